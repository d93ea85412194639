// A whole status window over the Qt views on the offscreen platform: the
// details window with a status and with its no-status box, and the compact
// window, each compared with its reviewed picture in screenshots/; after a
// reviewed change, rerun with VORNA_UPDATE_GOLDEN=1 to write them anew.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/os_version.h"
#include "monitor/app/stm_application.h"
#include "monitor/app/stm_window.h"
#include "platform/printcore/fake_print_core.h"
#include "ready_printer.h"
#include "statora_test_util.h"
#include "test_support/temp_root.h"
#include "ui_qt_testing/window_harness.h"
#include "user_request.h"

namespace {

using namespace statora;
using ui_qt_testing::application;

constexpr int32_t kSample = 197;
constexpr int32_t kUSB = 1;

class WindowQt : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_.setOSVersion("10.6.8");
        kernova::resetOSVersionCache();
        strings_ = statora_test::statoraStrings(
            root_, "\"Status\" = \"Status\";\n\"Replacement Parts\" = \"Replacement Parts\";\n\"Close\" = "
                   "\"Close\";\n\"Details\" = \"Details\";\n\"TEXT_9050\" = \"Statora\";\n");
        environment_.bundleVersion = "5.10";
        environment_.measure = [](std::string_view text) { return 6.0 * static_cast<double>(text.size()); };
        environment_.makePrinter = [this](STM_StatusHandOff&, STM_WindowPrinterSetup) {
            auto printer = std::make_unique<statora_test::ReadyPrinter>();
            printer_ = printer.get();
            return printer;
        };
        window_ = std::make_unique<STM_Window>(environment_, STM_ManagerRequest{.windowID = 0,
                                                                                .launchedByUser = true,
                                                                                .printerID = kSample,
                                                                                .ioType = kUSB,
                                                                                .queueName = "Office",
                                                                                .displayName = "Office Printer",
                                                                                .entityName = "",
                                                                                .pdfViewerExists = false});
        pollUntil([&] { return window_->stm_detailsWindowVisible(); });
    }
    void TearDown() override
    {
        window_.reset();
        ui_qt_testing::settle();
    }
    // Turns the loop (the worker answering meanwhile) until done holds.
    static void pollUntil(const std::function<bool()>& done)
    {
        for (int turns = 0; turns < 100 && !done(); ++turns) {
            ui_qt_testing::settle();
            application().loop().waitForWork(100);
        }
        ui_qt_testing::settle();
        ASSERT_TRUE(done());
    }
    static std::string pinned(const std::string& name) { return std::string(VORNA_STATORA_SCREENSHOTS) + "/" + name; }

    test_support::TempRoot root_;
    platform::locale::LocalizedStrings strings_;
    platform::ui::NotificationCenter center_;
    STM_WindowEnvironment environment_{
        .loop = application().loop(), .views = application().views(), .strings = strings_, .center = &center_};
    statora_test::ReadyPrinter* printer_ = nullptr;
    std::unique_ptr<STM_Window> window_;
};

TEST_F(WindowQt, TheDetailsWindowOfAReadyPrinter)
{
    EXPECT_EQ(ui_qt_testing::compareScreenshot(window_->detailsWindow(), pinned("status-window-ready.png")), "");
}

// The page buttons stand in the details window as overlays over its
// consumables pages.
TEST_F(WindowQt, ThePageButtonsAreOverlaysInTheDetailsWindow)
{
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right);
        stm_Tab2ButtonCtrPanel* panel = window_->pageButtonPanel(right);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(ui_qt_testing::findView("details", right ? "nextPage" : "prevPage"), &panel->view());
    }
}

// The views a window makes stand in it: a bar or label that is not placed
// (yet), or no longer, never shows on the desktop as a window of its own.
TEST_F(WindowQt, TheProgramsWindowsAreTheOnlyWindowsItShows)
{
    window_.reset();
    ui_qt_testing::settle();
    const ui_qt_testing::WindowShows shows;
    window_ = std::make_unique<STM_Window>(environment_, STM_ManagerRequest{.windowID = 0,
                                                                            .launchedByUser = true,
                                                                            .printerID = kSample,
                                                                            .ioType = kUSB,
                                                                            .queueName = "Office",
                                                                            .displayName = "Office Printer",
                                                                            .entityName = "",
                                                                            .pdfViewerExists = false});
    pollUntil([&] { return window_->stm_detailsWindowVisible(); });
    // The pages a turn leaves are refreshed out of the window.
    window_->stm_setTabInfo(2);
    for (int turn = 0; turn < 3; ++turn) {
        window_->pageButtonPanel(true)->pointerReleased({1, 1}, {});
        ui_qt_testing::settle();
    }
    const int32_t reads = printer_->reads;
    printer_->statusCode = 3000;
    window_->stm_Status();
    pollUntil([&] { return printer_->reads > reads; });
    window_->stm_showStatusWindow();
    ui_qt_testing::settle();
    EXPECT_EQ(shows.names(), (std::vector<std::string>{"details", "simple"}));
}

TEST_F(WindowQt, TheNoStatusBoxAndTheCompactWindow)
{
    printer_->result = -1;
    window_->stm_Status();
    pollUntil([&] { return window_->stm_StmComErrpOrNoStatus(); });
    EXPECT_EQ(ui_qt_testing::compareScreenshot(window_->detailsWindow(), pinned("status-window-no-status.png")), "");
    window_->stm_showStatusWindow();
    ui_qt_testing::settle();
    EXPECT_EQ(ui_qt_testing::compareScreenshot(window_->statusWindow(), pinned("compact-window.png")), "");
}

// A window the application opened for the user's request carries the
// menus the delegate makes for it.
TEST_F(WindowQt, TheMenuBarOfAWindowTheApplicationOpened)
{
    window_.reset();
    ui_qt_testing::settle();
    platform::printcore::FakePrintCore printCore;
    STM_MenuServices services = STM_MenuServices::system();
    services.pdfViewerExists = [] { return false; };
    STM_Application application(
        environment_, printCore, [] {}, services);
    ASSERT_TRUE(application.delegate().stm_myEventHandler(statora_test::userRequest(kSample, kUSB)));
    ASSERT_EQ(application.delegate().windows().size(), 1u);
    auto* window = dynamic_cast<STM_Window*>(application.delegate().windows()[0].get());
    ASSERT_NE(window, nullptr);
    pollUntil([&] { return window->stm_detailsWindowVisible(); });
    EXPECT_EQ(ui_qt_testing::compareScreenshot(window->detailsWindow(), pinned("status-window-menus.png")), "");
}

}  // namespace
