// A whole status window over the Qt views on the offscreen platform: the
// details window with a status and with its no-status box, and the compact
// window, each compared with its reviewed picture in screenshots/; after a
// reviewed change, rerun with VORNA_UPDATE_GOLDEN=1 to write them anew.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "blinking_icon.h"
#include "common/os_version.h"
#include "monitor/app/stm_application.h"
#include "monitor/app/stm_window.h"
#include "platform/bundle/bundle.h"
#include "platform/printcore/fake_print_core.h"
#include "platform/ui/bundle_images.h"
#include "ready_printer.h"
#include "statora_test_util.h"
#include "test_support/temp_root.h"
#include "ui_qt_testing/window_harness.h"
#include "user_request.h"

namespace {

using namespace statora;
using ui_qt_testing::application;
namespace ui = platform::ui;

constexpr int32_t kSample = 197;
constexpr int32_t kUSB = 1;
constexpr const char* kApp = "/Library/Printers/VORNA/ZavadEduzero/Utilities/Statora.app";

class WindowQt : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_.setOSVersion("10.6.8");
        kernova::resetOSVersionCache();
        strings_ = statora_test::statoraStrings(
            root_,
            "\"Status\" = \"Status\";\n\"Replacement Parts\" = \"Replacement Parts\";\n\"Close\" = "
            "\"Close\";\n\"Details\" = \"Details\";\n\"TEXT_9050\" = \"Statora\";\n"
            "\"PaperBox\" = \"Paper\";\n\"TonerBox\" = \"Toner\";\n\"PhotoconductorBox\" = \"Photoconductor\";\n");
        // The program's own pictures: the page arrows and the bars' colours.
        bundle_ = platform::bundle::Bundle::open(root_.path(kApp).string());
        ASSERT_TRUE(bundle_);
        images_.emplace(*bundle_);
        environment_.images = &*images_;
        environment_.bundleVersion = "5.10";
        environment_.measure = [](std::string_view text) { return 6.0 * static_cast<double>(text.size()); };
        environment_.makePrinter = [this](STM_StatusHandOff&, STM_WindowPrinterSetup) {
            auto printer = std::make_unique<statora_test::ReadyPrinter>();
            printer_ = printer.get();
            return printer;
        };
        openWindow();
    }
    // The user's window on the sample, once its first status shows.
    void openWindow()
    {
        window_ = std::make_unique<STM_Window>(environment_, STM_ManagerRequest{.windowID = 0,
                                                                                .launchedByUser = true,
                                                                                .printerID = kSample,
                                                                                .ioType = kUSB,
                                                                                .queueName = "Office",
                                                                                .displayName = "Office Printer",
                                                                                .entityName = "",
                                                                                .pdfViewerExists = false});
        pollUntil([&] { return window_->statusRead() && !window_->stm_StmComErrpOrNoStatus(); });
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
    std::optional<platform::bundle::Bundle> bundle_;
    std::optional<platform::ui::BundleImages> images_;
    platform::locale::LocalizedStrings strings_;
    platform::ui::NotificationCenter center_;
    STM_WindowEnvironment environment_{
        .loop = application().loop(), .views = application().views(), .strings = strings_, .center = &center_};
    statora_test::ReadyPrinter* printer_ = nullptr;
    std::unique_ptr<STM_Window> window_;
};

TEST_F(WindowQt, TheDetailsWindowOfAReadyPrinter)
{
    // The tray takes the picture of the status shown.
    EXPECT_NE(window_->stm_statusPicture(), nullptr);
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

// The arrows beside the parts pages turn them with a click (or the
// keyboard) and no pointer over the hover buttons, which the desktop may
// never report.
TEST_F(WindowQt, TheArrowsBesideThePagesTurnThemWithoutHovering)
{
    const ui::Element* tabs = ui_qt_testing::findView("details", "tabs");
    ASSERT_TRUE(tabs != nullptr && ui_qt_testing::choose(*tabs, "Replacement Parts"));
    ui_qt_testing::settle();
    const ui::Element* indicator = ui_qt_testing::findView("details", "iThisPage");
    const ui::Element* next = ui_qt_testing::findView("details", "iNextBtnImageView");
    const ui::Element* previous = ui_qt_testing::findView("details", "iPrevBtnImageView");
    ASSERT_TRUE(indicator != nullptr && next != nullptr && previous != nullptr);
    ASSERT_EQ(ui_qt_testing::labelText(*indicator), "1/4");
    struct Step {
        const ui::Element* arrow;
        const char* shown;
    };
    for (const Step& step :
         {Step{next, "2/4"}, Step{next, "3/4"}, Step{previous, "2/4"}, Step{previous, "1/4"}, Step{previous, "4/4"}}) {
        SCOPED_TRACE(step.shown);
        ASSERT_TRUE(ui_qt_testing::click(*step.arrow));
        ui_qt_testing::settle();
        EXPECT_EQ(ui_qt_testing::labelText(*indicator), step.shown);
    }
}

// The views a window makes stand in it: a bar or label that is not placed
// (yet), or no longer, never shows on the desktop as a window of its own.
TEST_F(WindowQt, TheProgramsWindowsAreTheOnlyWindowsItShows)
{
    window_.reset();
    ui_qt_testing::settle();
    const ui_qt_testing::WindowShows shows;
    openWindow();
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
    // The status icon blinks: the timers stopped in the phase that shows it,
    // as a loaded machine may take a picture in either.
    window_->controller()->stm_stopTimer();
    statora_test::showBlinkingIcon(*window_->controller());
    ui_qt_testing::settle();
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
    pollUntil([&] { return window->statusRead() && !window->stm_StmComErrpOrNoStatus(); });
    EXPECT_EQ(ui_qt_testing::compareScreenshot(window->detailsWindow(), pinned("status-window-menus.png")), "");
}

}  // namespace
