// The consumables tab and the ordering windows of a status window over the
// Qt views on the offscreen platform, with Statora.app's own strings and
// pictures and a printer that reports ready: the paged tab of the sample
// with parts pages (its first page and a parts page, the page buttons
// shown), the one-page tab of the status-list sample, the order window with
// its connect warning, and the toner-collection panel. Each is compared with
// its reviewed picture in screenshots/; after a reviewed change, rerun with
// VORNA_UPDATE_GOLDEN=1 to write them anew.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/os_version.h"
#include "monitor/app/stm_window.h"
#include "platform/bundle/bundle.h"
#include "platform/core/clock.h"
#include "platform/ui/bundle_images.h"
#include "ready_printer.h"
#include "test_support/temp_root.h"
#include "ui_qt_testing/window_harness.h"

namespace {

using namespace statora;
using ui_qt_testing::application;
namespace ui = platform::ui;

constexpr int32_t kPartsSample = 197;
constexpr int32_t kListSample = 198;
constexpr int32_t kUSB = 1;
constexpr int32_t kTonerCollection = 4236;
constexpr int16_t kA4 = 8;
constexpr int16_t kTonerKEmptyBits = (1 << 14) | (1 << 13) | 1;
constexpr const char* kApp = "/Library/Printers/VORNA/ZavadEduzero/Utilities/Statora.app";

// A printer with supplies and paper in its trays; nothing is low, so
// nothing blinks while a picture is taken. With the unit-error status it
// reports its black toner empty in the print-status bits (bit 0, with bits
// 13 and 14 marking an error).
class StockedPrinter : public statora_test::ReadyPrinter {
public:
    int32_t readStatus(_ZRKStatus& record) override
    {
        record.restOfToner = 80;
        record.restOfCToner = 60;
        record.restOfMToner = 45;
        record.restOfYToner = 30;
        record.lifeOfExposureUnit = 90;
        record.lifeOfExposureKUnit = 90;
        record.lifeOfExposureCUnit = 70;
        record.lifeOfExposureMUnit = 50;
        record.lifeOfExposureYUnit = 40;
        record.restOfTray = 20;
        record.amountOfTray = 100;
        record.sizeCodeOfTray = kA4;
        record.restOfCassette1 = 75;
        record.amountOfCassette1 = 250;
        record.sizeCodeOfCassette1 = kA4;
        if (statusCode == kTonerCollection) {
            record.printStatus = kTonerKEmptyBits;
        }
        return ReadyPrinter::readStatus(record);
    }
};

class ConsumablesQt : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_.setOSVersion("10.6.8");
        kernova::resetOSVersionCache();
        // The administrator's preferences folder, whose right to write lets
        // the connect warning offer its check box; the staged tree has it
        // only when a program that installs there was built.
        std::filesystem::create_directories(root_.path("/Library/Preferences"));
        bundle_ = platform::bundle::Bundle::open(root_.path(kApp).string());
        ASSERT_TRUE(bundle_);
        strings_ = platform::locale::LocalizedStrings::load(*bundle_);
        images_.emplace(*bundle_);
        own_ = STM_Bundle::open(bundle_->path());
        environment_.emplace(STM_WindowEnvironment{.loop = application().loop(),
                                                   .views = application().views(),
                                                   .strings = strings_,
                                                   .images = &*images_,
                                                   .applicationBundle = own_ ? &*own_ : nullptr,
                                                   .center = &center_});
        environment_->bundleVersion = std::string(bundle_->version());
        environment_->measure = [](std::string_view text) { return 6.0 * static_cast<double>(text.size()); };
        environment_->openAddress = [this](const std::string& address) { opened_.push_back(address); };
        environment_->makePrinter = [this](STM_StatusHandOff&, STM_WindowPrinterSetup) {
            auto printer = std::make_unique<StockedPrinter>();
            printer->statusCode = statusCode_;
            return printer;
        };
    }
    void TearDown() override
    {
        window_.reset();
        ui_qt_testing::settle();
    }

    void open(int32_t model)
    {
        window_ = std::make_unique<STM_Window>(*environment_, STM_ManagerRequest{.windowID = 0,
                                                                                 .launchedByUser = true,
                                                                                 .printerID = model,
                                                                                 .ioType = kUSB,
                                                                                 .queueName = "Office",
                                                                                 .displayName = "Office Printer",
                                                                                 .entityName = "",
                                                                                 .pdfViewerExists = false});
        runUntil([&] { return window_->statusRead() && !window_->stm_StmComErrpOrNoStatus(); });
    }
    // Turns the loop, the simulated clock 50 ms a turn, until done holds
    // (at most 10 s of it).
    void runUntil(const std::function<bool()>& done)
    {
        for (int turns = 0; turns < 200 && !done(); ++turns) {
            ui_qt_testing::settle();
            clock_.advance(50);
            application().loop().waitForWork(20);
        }
        ui_qt_testing::settle();
        ASSERT_TRUE(done());
    }
    void chooseTab(const char* title)
    {
        ui::Element* tabs = ui_qt_testing::findView("details", "tabs");
        ASSERT_NE(tabs, nullptr);
        ASSERT_TRUE(ui_qt_testing::choose(*tabs, title));
        ui_qt_testing::settle();
    }
    static std::string pinned(const std::string& name) { return std::string(VORNA_STATORA_SCREENSHOTS) + "/" + name; }

    platform::core::SimulatedClock clock_{1000000};
    platform::core::ScopedClock guard_{clock_};
    test_support::TempRoot root_;
    std::optional<platform::bundle::Bundle> bundle_;
    platform::locale::LocalizedStrings strings_;
    std::optional<platform::ui::BundleImages> images_;
    std::optional<STM_Bundle> own_;
    platform::ui::NotificationCenter center_;
    std::optional<STM_WindowEnvironment> environment_;
    int32_t statusCode_ = 1000;
    std::vector<std::string> opened_;
    std::unique_ptr<STM_Window> window_;
};

// The pointer over each page button fades it in; a click on the right one
// slides the first parts page in.
TEST_F(ConsumablesQt, ThePagedTabWithItsPageButtonsShown)
{
    open(kPartsSample);
    STM_Tab2Main* tab = window_->consumablesTab();
    ASSERT_NE(tab, nullptr);
    // The stored page slides in as the window opens.
    runUntil([&] { return !tab->slidePosition(); });
    chooseTab("Replacement Parts");
    EXPECT_EQ(tab->stm_CurrentPageNum(), "1/4");
    EXPECT_EQ(tab->consumables().tonerIcon(0), "TonerK");
    for (const bool right : {false, true}) {
        ASSERT_NE(window_->pageButtonPanel(right), nullptr);
        window_->pageButtonPanel(right)->mouseEntered();
    }
    runUntil(
        [&] { return window_->pageButtonPanel(false)->alpha() == 1 && window_->pageButtonPanel(true)->alpha() == 1; });
    EXPECT_EQ(ui_qt_testing::compareScreenshot(window_->detailsWindow(), pinned("consumables-page-1.png")), "");

    // A press and release in the middle of the right button.
    ASSERT_TRUE(
        ui_qt_testing::dragPointer(window_->pageButtonPanel(true)->view(),
                                   {{stm_Tab2ButtonCtrPanel::kWidth / 2.0, stm_Tab2ButtonCtrPanel::kHeight / 2.0}}));
    runUntil([&] { return !tab->slidePosition(); });
    EXPECT_EQ(tab->stm_CurrentPageNum(), "2/4");
    EXPECT_EQ(ui_qt_testing::compareScreenshot(window_->detailsWindow(), pinned("consumables-parts-page.png")), "");
}

TEST_F(ConsumablesQt, TheOnePageTabOfTheStatusListSample)
{
    open(kListSample);
    chooseTab("Consumables");
    EXPECT_EQ(window_->pageButtonPanel(true), nullptr);
    EXPECT_EQ(ui_qt_testing::compareScreenshot(window_->detailsWindow(), pinned("consumables-one-page.png")), "");
}

// The order button of the window opens the order window; its order button
// asks first, and a Cancel there opens nothing.
TEST_F(ConsumablesQt, TheOrderWindowAndItsConnectWarning)
{
    open(kPartsSample);
    chooseTab("Replacement Parts");
    ui::Element* orderOpen = ui_qt_testing::findView("details", "orderOnlineOpen");
    ASSERT_NE(orderOpen, nullptr);
    ASSERT_TRUE(ui_qt_testing::click(*orderOpen));
    ui::Element* order = ui_qt_testing::findView("order");
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(ui_qt_testing::compareScreenshot(*order, pinned("order-window.png")), "");

    bool warned = false;
    ui_qt_testing::whenShown("connectWarning", [&] {
        warned = true;
        EXPECT_EQ(ui_qt_testing::compareScreenshot(*ui_qt_testing::findView("connectWarning"),
                                                   pinned("order-connect-warning.png")),
                  "");
        EXPECT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("connectWarning", "cancelConnect")));
    });
    ASSERT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("order", "orderOnline")));
    EXPECT_TRUE(warned);
    EXPECT_TRUE(opened_.empty());
}

TEST_F(ConsumablesQt, TheTonerCollectionPanel)
{
    statusCode_ = kTonerCollection;
    open(kPartsSample);
    runUntil([] { return ui_qt_testing::findView("tonerGuidance") != nullptr; });
    EXPECT_EQ(ui_qt_testing::compareScreenshot(*ui_qt_testing::findView("tonerGuidance"), pinned("toner-panel.png")),
              "");
}

}  // namespace
