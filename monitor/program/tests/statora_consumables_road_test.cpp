// Statora's consumables tab and ordering windows on the printer road, in
// process on Qt's offscreen platform: a private scheduler whose queue leads
// to the printer simulator, the application taking the user's request for
// the queue as the program does, with Statora.app's own strings and
// pictures. The bars show the levels the printer reports, a cassette taken
// out greys its roller at the next poll, a supply running low opens the
// order window once that day, the unit-error status shows the
// toner-collection panel once, and on a status-list model a supplies warning
// turns the tab, as it is selected, to the warned part's page. The window's
// time is simulated: its first read, which looks for the queue's status
// file a while before it asks the printer, comes within moments, and the
// tab's slides step with the test.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/os_version.h"
#include "common/status_files.h"
#include "monitor/app/stm_application.h"
#include "monitor/status/stm_printer_data.h"
#include "platform/cf/plist.h"
#include "statora_road_app.h"
#include "test_support/cupsd.h"
#include "test_support/harness_rule.h"
#include "test_support/model_files.h"
#include "test_support/preferred_languages.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/temp_root.h"
#include "ui_qt_testing/window_harness.h"
#include "window_time.h"

namespace {

using namespace statora;
using ui_qt_testing::application;
namespace ui = platform::ui;

constexpr int16_t kSample = 197;
constexpr int32_t kReady = 1000;
constexpr int32_t kSuppliesLow = 2571;
constexpr int32_t kUnitError = 4236;
// Warning bit 6 of the supplies-low status: black toner low.
constexpr uint32_t kBlackTonerLowBit = 1U << 6;
// The unit-error status's black toner empty: print-status bit 0 of the
// extended bits, which the print status's error state 130 marks valid.
constexpr uint8_t kExtendedErrorState = 130;
constexpr uint32_t kBlackTonerEmptyBit = 1U << 0;
// The paper roller of cassette 2 on the parts pages.
constexpr int16_t kCassette2Roller = 7;
constexpr const char* kQueue = "c6100";
// The status-list sample, and its black developer unit: the part of warning
// bit 4 of the supplies-low status, shown on the fourth page.
constexpr int16_t kListSample = 198;
constexpr uint32_t kDeveloperLowBit = 1U << 4;
constexpr int16_t kDeveloperUnit = 16;
constexpr const char* kDeveloperPage = "4/4";

class ConsumablesRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The status is read at the printer itself on this system.
        root_.setOSVersion("10.5.8");
        kernova::resetOSVersionCache();
        ASSERT_TRUE(printer_.running()) << printer_.error();
        if (!cupsd_.running()) {
            VORNA_SKIP_OR_FAIL("no private scheduler: " << cupsd_.error());
        }
        ASSERT_TRUE(cupsd_.addQueue(kQueue, printer_.deviceUri(),
                                    std::string(VORNA_PPD_BUILD_DIR) + "/Printer" + std::to_string(sample_) + ".ppd"))
            << cupsd_.error();
        ASSERT_TRUE(app_.load(root_));
    }
    void TearDown() override
    {
        app_.end();
        ui_qt_testing::settle();
        kernova::resetOSVersionCache();
    }

    static test_support::Cupsd::Options stubbedSocket()
    {
        test_support::Cupsd::Options options;
        options.stubBackends = {"socket"};
        return options;
    }

    // The printer reports the status, with toner and paper in stock:
    // black, cyan, magenta and yellow toner 80, 60, 45 and 30 %, cassette 2
    // in place.
    void report(int32_t statusCode, const std::function<void(_ZRKStatus&)>& more = {})
    {
        test_support::PrinterState state;
        state.kind = test_support::PrinterKind::PageLanguage;
        _ZRKStatus& s = state.status;
        s.printerID = sample_;
        s.statusCode = static_cast<int16_t>(statusCode);
        s.restOfToner = 80;
        s.restOfCToner = 60;
        s.restOfMToner = 45;
        s.restOfYToner = 30;
        s.amountOfCassette1 = 250;
        s.restOfCassette1 = 50;
        s.amountOfCassette2 = 250;
        s.restOfCassette2 = 50;
        if (more) {
            more(s);
        }
        printer_.reportStatus(state);
    }

    // Statora takes the user's request for the queue, as the program does.
    STM_Window* openWindow()
    {
        return app_.open(
            kQueue, [](STM_WindowEnvironment& environment) { environment.openAddress = [](const std::string&) {}; });
    }

    // Turns the loop until done holds.
    void waitUntil(const char* what, const std::function<bool()>& done)
    {
        ASSERT_TRUE(ui_qt_testing::turnUntil(what, done, [&] { return printer_.describe(); }));
    }
    // Until the window has shown the status, which it keeps in the queue's
    // status file.
    void waitForStatus(STM_Window& window, int32_t statusCode)
    {
        _ZRKStatus stored{};
        waitUntil("the printer's status", [&] {
            return window.statusRead() && !window.stm_StmComErrpOrNoStatus() &&
                   readZRKStatusFromDF(&stored, kQueue, window.stm_PIOXType()) == 0 && stored.statusCode == statusCode;
        });
    }
    // The printer's status changes, and the window polls now rather than at
    // its next interval.
    void changeAndPoll(STM_Window& window, const std::function<void(_ZRKStatus&)>& edit)
    {
        printer_.change([&](test_support::PrinterModel& m) { edit(m.state->status); });
        window.stm_Status();
    }
    static double level(const char* bar)
    {
        const platform::ui::Element* view = ui_qt_testing::findView("details", bar);
        return view != nullptr ? ui_qt_testing::barFraction(*view).value_or(-1) : -1;
    }
    static bool shows(const char* window) { return ui_qt_testing::findView(window) != nullptr; }

    window_time::WindowTime time_;
    int16_t sample_ = kSample;
    test_support::TempRoot root_;
    test_support::PrinterSim printer_;
    test_support::Cupsd cupsd_{stubbedSocket()};
    statora_test::StatoraRoadApp app_;
};

TEST_F(ConsumablesRoad, TheBarsShowThePrintersLevelsAndACassetteTakenOutGreysItsRoller)
{
    report(kReady);
    STM_Window* window = openWindow();
    ASSERT_NE(window, nullptr);
    waitForStatus(*window, kReady);
    const struct {
        const char* bar;
        double level;
    } bars[] = {{"iTonerK", 0.80}, {"iTonerC", 0.60}, {"iTonerM", 0.45}, {"iTonerY", 0.30}};
    for (const auto& b : bars) {
        EXPECT_NEAR(level(b.bar), b.level, 0.001) << b.bar;
    }
    STM_Tab2Main* tab = window->consumablesTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_FALSE(tab->parts().isGrayIcon(kCassette2Roller));

    changeAndPoll(*window, [](_ZRKStatus& s) { s.amountOfCassette2 = -1; });
    waitUntil("the roller of cassette 2 grey", [&] { return tab->parts().isGrayIcon(kCassette2Roller); });
}

TEST_F(ConsumablesRoad, ATonerRunningLowOpensTheOrderWindowOnceThatDay)
{
    report(kSuppliesLow, [](_ZRKStatus& s) { s.consumptionWarningStatus3.lo = kBlackTonerLowBit; });
    STM_Window* window = openWindow();
    ASSERT_NE(window, nullptr);
    waitForStatus(*window, kSuppliesLow);
    ASSERT_TRUE(shows("order"));
    ASSERT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("order", "closeOrder")));
    ASSERT_FALSE(shows("order"));

    // The printer reports anew, still low: the window stays closed.
    changeAndPoll(*window, [](_ZRKStatus& s) { s.restOfToner = 5; });
    waitUntil("black toner at 5 %", [] { return std::abs(level("iTonerK") - 0.05) < 0.001; });
    EXPECT_FALSE(shows("order"));
}

TEST_F(ConsumablesRoad, TheUnitErrorShowsTheTonerCollectionPanelOnce)
{
    report(kUnitError, [](_ZRKStatus& s) {
        s.printStatus = kExtendedErrorState;
        s.printStatusBit = kBlackTonerEmptyBit;
    });
    STM_Window* window = openWindow();
    ASSERT_NE(window, nullptr);
    waitForStatus(*window, kUnitError);
    ASSERT_TRUE(shows("tonerGuidance"));
    ASSERT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("tonerGuidance", "closePanel")));
    ASSERT_FALSE(shows("tonerGuidance"));

    changeAndPoll(*window, [](_ZRKStatus& s) { s.restOfCToner = 10; });
    waitUntil("cyan toner at 10 %", [] { return std::abs(level("iTonerC") - 0.10) < 0.001; });
    EXPECT_FALSE(shows("tonerGuidance"));
}

// The status-list sample with the parts pages: four pages, and warning bit
// 4 of the supplies-low status naming the black developer unit. The session
// names no language (the C locale, no languages preference), and still reads
// the list: in English, as a desktop session always lists a language.
class StatusListConsumablesRoad : public ConsumablesRoad {
protected:
    void SetUp() override
    {
        sample_ = kListSample;
        editPlist(test_support::modelFolder(kListSample) + "Printer" + std::to_string(kListSample) + ".xml",
                  [](platform::cf::Dict& model) {
                      model["STMAttribute"] = int64_t{1 << 6};
                      model["STMIsShowReplacementPage"] = int64_t{1};
                  });
        editPlist(printerDataBundlePath(kListSample) + "/Contents/Resources/TypicalSettings.plist",
                  [](platform::cf::Dict& settings) {
                      settings["ReplacementParts"] =
                          platform::cf::Dict{{"Page", platform::cf::Dict{{"PageNum", int64_t{4}}}}};
                      settings["TonerErrCode"] =
                          platform::cf::Dict{{"2571", platform::cf::Dict{{"4", int64_t{kDeveloperUnit}}}}};
                  });
        ConsumablesRoad::SetUp();
    }

private:
    // LANG=C, no other locale variable and no languages preference.
    test_support::PreferredLanguages cLocale_{root_};
    void editPlist(const std::string& systemPath, const std::function<void(platform::cf::Dict&)>& edit)
    {
        platform::cf::ReadResult read = platform::cf::readPlistFile(root_.path(systemPath).string());
        ASSERT_TRUE(read.ok() && read.value.asDict() != nullptr) << systemPath;
        edit(*read.value.asDict());
        root_.writeFile(systemPath, platform::cf::writeXmlPlist(read.value));
    }
};

TEST_F(StatusListConsumablesRoad, SelectingTheTabOnASuppliesWarningSlidesToThePartsPage)
{
    report(kSuppliesLow, [](_ZRKStatus& s) { s.consumptionWarningStatus3.lo = kDeveloperLowBit; });
    STM_Window* window = openWindow();
    ASSERT_NE(window, nullptr);
    waitForStatus(*window, kSuppliesLow);
    STM_Tab2Main* tab = window->consumablesTab();
    ASSERT_NE(tab, nullptr);
    // A slide moves a step each time its timer comes.
    const auto slideEnds = [&](const char* what) {
        return time_.turnWithTime(
            what, window->controller()->stm_worker(), [&] { return !tab->slidePosition(); },
            [&] { return printer_.describe(); }, STM_Tab2Main::kSlideStepMillis);
    };
    ASSERT_TRUE(slideEnds("the tab's opening slide"));
    ASSERT_EQ(tab->stm_CurrentPageNum(), "1/4");

    ui::Element* tabs = ui_qt_testing::findView("details", "tabs");
    ASSERT_NE(tabs, nullptr);
    ASSERT_TRUE(ui_qt_testing::choose(*tabs, "Replacement Parts"));
    EXPECT_EQ(tab->stm_CurrentPageNum(), kDeveloperPage);
    EXPECT_TRUE(tab->slidePosition());
    ASSERT_TRUE(slideEnds("the slide to the developer page"));
    EXPECT_EQ(tab->stm_CurrentPageNum(), kDeveloperPage);
}

}  // namespace
