// The program's window over the Qt views on the offscreen platform: typed
// copies reach the job, Help opens the panel's page; a reviewed screenshot
// is pinned in screenshots/ (rerun with VORNA_UPDATE_GOLDEN=1 after a
// reviewed change).

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "dialog/program/bound_plugin.h"
#include "dialog/program/print_window.h"
#include "platform/printcore/fake_print_core.h"
#include "program_samples.h"
#include "test_support/recording_help_opener.h"
#include "test_support/temp_root.h"
#include "ui_qt_testing/window_harness.h"

namespace {

namespace qt_testing = ui_qt_testing;
using program_test::samplePpd;

TEST(PrintWindowQt, OpensPrintsAndOpensHelp)
{
    test_support::TempRoot root;
    root.setOSVersion("10.15.7");
    root.writeFile("/doc.pdf", "%PDF-1.4\n");
    platform::printcore::FakePrintCore core;
    core.addQueue("q", {"Office", false, {}, {}, samplePpd(179)});
    platform::ui::ViewFactory& views = qt_testing::application().views();
    std::string error;
    const auto plugIn = dialog::program::BoundPlugIn::load(root.path(program_test::kPlugin).string(), views,
                                                           qt_testing::application().loop(), error);
    ASSERT_NE(plugIn, nullptr) << error;
    const auto window = dialog::program::PrintWindow::open(
        views, qt_testing::application().loop(), core, *plugIn,
        {.queue = "q", .options = {}, .files = {root.path("/doc.pdf").string()}}, error);
    ASSERT_NE(window, nullptr) << error;
    window->window().show();
    qt_testing::settle();
    EXPECT_EQ(qt_testing::compareScreenshot(window->window(),
                                            std::string(VORNA_PROGRAM_SCREENSHOT_DIR) + "/vornaprint179.png"),
              "");

    test_support::openedHelpURLs().clear();
    ASSERT_TRUE(qt_testing::click(*qt_testing::findView("Print", "HelpButton")));
    ASSERT_EQ(test_support::openedHelpURLs().size(), 1U);
    EXPECT_EQ(test_support::openedHelpURLs()[0].rfind("file://", 0), 0U);

    // Return in the field presses Print.
    ASSERT_TRUE(qt_testing::typeText(*qt_testing::findView("Print", "Copies"), "4"));
    // The job goes out on the window's worker; its answer comes back
    // through the event loop.
    for (int turn = 0; turn < 100 && !window->result(); ++turn) {
        qt_testing::application().loop().waitForWork(100);
        qt_testing::settle();
    }
    EXPECT_EQ(window->result(), 0);
    ASSERT_EQ(core.submissions().size(), 1U);
    bool fourCopies = false;
    for (const auto& option : core.submissions()[0].options) {
        fourCopies = fourCopies || (option.name == "copies" && option.value == "4");
    }
    EXPECT_TRUE(fourCopies);
}

}  // namespace
