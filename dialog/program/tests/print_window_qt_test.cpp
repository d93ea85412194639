// The program's window over the Qt views on the offscreen platform: typed
// copies reach the job, Help opens the panel's page; a reviewed screenshot
// is pinned in screenshots/ (rerun with VORNA_UPDATE_GOLDEN=1 after a
// reviewed change).

#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "dialog/program/bound_plugin.h"
#include "dialog/program/print_window.h"
#include "platform/printcore/fake_print_core.h"
#include "platform/ui/window_geometry.h"
#include "program_samples.h"
#include "qt_common.h"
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
    window->show();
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

// The window's least size follows no queue: its panes scroll, upward and
// downward only. On a laptop's screen, lower than the window wants, it
// opens inside the screen's area for windows with the page preview whole.
TEST(PrintWindowQt, FitsTheScreenWhateverTheQueue)
{
    test_support::TempRoot root;
    root.setOSVersion("10.15.7");
    root.writeFile("/doc.pdf", "%PDF-1.4\n");
    platform::printcore::FakePrintCore core;
    platform::ui::ViewFactory& views = qt_testing::application().views();
    std::string error;
    const auto plugIn = dialog::program::BoundPlugIn::load(root.path(program_test::kPlugin).string(), views,
                                                           qt_testing::application().loop(), error);
    ASSERT_NE(plugIn, nullptr) << error;
    std::vector<int> leastHeights;
    for (const int model : {179, 178, 186, 384}) {
        SCOPED_TRACE(model);
        core.addQueue("q" + std::to_string(model), {"", false, {}, {}, samplePpd(model)});
        const auto window = dialog::program::PrintWindow::open(
            views, qt_testing::application().loop(), core, *plugIn,
            {.queue = "q" + std::to_string(model), .options = {}, .files = {root.path("/doc.pdf").string()}}, error);
        ASSERT_NE(window, nullptr) << error;
        window->show();
        qt_testing::settle();
        platform::ui::WindowGeometry* geometry = platform::ui::windowGeometry(window->window());
        ASSERT_NE(geometry, nullptr);
        const platform::gfx::Rect frame = geometry->frame();
        const platform::gfx::Rect area = geometry->availableArea();
        EXPECT_GE(frame.origin.y, area.origin.y);
        EXPECT_LE(frame.origin.y + frame.size.height, area.origin.y + area.size.height);
        EXPECT_LE(frame.size.width, area.size.width);
        QWidget* widget = platform::ui::qt::widgetOf(&window->window());
        ASSERT_NE(widget, nullptr);
        leastHeights.push_back(widget->minimumSizeHint().height());
        EXPECT_LE(leastHeights.back(), 768 - 48 - 40);
        EXPECT_LE(widget->minimumSizeHint().width(), 1366);
        // Made as narrow as it goes, the window still shows the whole preview.
        widget->resize(widget->minimumSizeHint().width(), widget->height());
        qt_testing::settle();
        const auto* preview = widget->findChild<QWidget*>(QStringLiteral("Preview"));
        ASSERT_NE(preview, nullptr);
        EXPECT_GE(preview->width(), 250);
        EXPECT_EQ(preview->visibleRegion().boundingRect(), preview->rect()) << "the preview is cut";
    }
    EXPECT_EQ(std::count(leastHeights.begin(), leastHeights.end(), leastHeights.front()),
              static_cast<std::ptrdiff_t>(leastHeights.size()));
}

}  // namespace
