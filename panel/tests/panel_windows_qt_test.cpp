// The settings window "Setting_1" and the maintenance window on Qt's
// offscreen platform, each pinned as a reviewed picture.
// VORNA_UPDATE_GOLDEN=1 writes the pictures anew; review them before
// committing.

#include <gtest/gtest.h>

#include <cstring>

#include "modeltables/tabrix.h"
#include "panel/lite_panel.h"
#include "panel/main_controller.h"
#include "panel/meintenance_controller.h"
#include "panel/setting_controller.h"
#include "panel/setting_controller2.h"
#include "platform/bundle/bundle.h"
#include "presenter_test_support.h"
#include "test_models.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"
#include "ui_qt_testing/window_harness.h"

namespace panel {
namespace {

using ui_qt_testing::application;

// The staged program's English strings, as the windows show them.
platform::locale::LocalizedStrings programStrings(const test_support::TempRoot& root)
{
    // Pins the language for the length of this function, so the pictures do not depend on the
    // locale of the machine running the test.
    const test_support::ScopedEnv language("LANGUAGE", std::string("en"));
    const std::optional<platform::bundle::Bundle> bundle =
        platform::bundle::Bundle::open(root.path("/Library/Printers/VORNA/ZavadEduzero/Utilities/Panelix.app").string());
    // A bundle that does not open is a recorded failure, yet the caller goes on with empty strings
    // and its picture comparison then runs without the program's texts.
    EXPECT_TRUE(bundle.has_value());
    return bundle ? platform::locale::LocalizedStrings::load(*bundle) : platform::locale::LocalizedStrings();
}

// The log is captured by reference and must outlive the maker and each controller given it; the
// tests therefore declare it before their controllers.
LinkMaker fakeLink(PrinterLog& log)
{
    return [&log](_TabrixEnvironment&, _ZRKStatus& status, const char*, int16_t) {
        return std::make_unique<FakeLink>(log, status);
    };
}

// Builds the model by hand instead of reading the tables, so the pictures stay the same when a
// model file changes. The common settings come first, then those of one of two kinds of printer.
SettingPrinter samplePrinter(bool hostBased)
{
    SettingPrinter printer;
    printer.printerID = 181;
    printer.ioType = 4;
    printer.queue = "Office";
    _TabrixEnvironment& env = printer.env;
    env.mPrinterID = 181;
    env.mRCPSupport = env.mStandBySupport = env.mMPTrayPaperSizeMenuSupport = 1;
    // setList fills the list and its count together. The defaults are values from the lists, not
    // positions: paper size 8 could not be an index into three entries.
    panel_test::setList(env.mStandByList, env.mStandByCount, {21, 2, 3, 9});
    env.mStandByDefault = 3;
    panel_test::setList(env.mPaperSizeList, env.mPaperSizeCount, {6, 7, 8});
    env.mDefaultPaperSize = 8;
    env.mTonerOutErrorSupport = env.mOPCLevelClearSupport = env.mTonerLevelClearSupport = 1;
    env.mTonerModelNumberCount = 2;
    // With a count of 2 the entries filled are 1 and 2; this list is not filled from 0.
    env.mTonerModelNumberList[1] = 0;
    env.mTonerModelNumberList[2] = 1;
    if (hostBased) {
        // This kind gets no timeout, buffer or auto-continue settings, which is what sets its
        // picture apart from the page-language one.
        env.mHostbasedPrinter = env.mKLXPAGES02Support = 1;
        env.mTonerChangeColorCount = 4;
    } else {
        env.mIFTimeoutSupport = env.mUSBBufferSupport = env.mAutoContinueSupport = 1;
        // From 5 to 300 in steps of 5 makes 60 possible values; the default of 60 is the twelfth,
        // so it falls on a step.
        env.mIFTimeoutMin = 5;
        env.mIFTimeoutStep = 5;
        env.mIFTimeoutMax = 300;
        env.mIFTimeoutDefault = 60;
        panel_test::setList(env.mUSBBufferList, env.mUSBBufferCount, {1, 2, 3});
        env.mUSBBufferDefault = 2;
    }
    return printer;
}

// The window is modal, so the work on it is posted to the loop first and runs while
// showSettingWindow is waiting. The posted step takes the picture and clicks cancel, which lets
// that call return and the checks after it run.
TEST(PanelWindows, TheSettingWindowMatchesItsReviewedPictures)
{
    test_support::TempRoot root;
    test_support::ScopedEnv user("VORNA_CONSOLE_USER", std::string("tester"));
    const platform::locale::LocalizedStrings strings = programStrings(root);
    PrinterLog log;
    for (const bool hostBased : {false, true}) {
        SCOPED_TRACE(hostBased);
        // A new list for each round, so the comparison below also proves that closing notifies
        // exactly once.
        std::vector<std::string> closed;
        SettingController settings(application().views(), application().loop(), strings, fakeLink(log),
                                   [&](std::string_view name) { closed.emplace_back(name); });
        application().loop().post([&] {
            ui_qt_testing::settle();
            ui::Element* window = ui_qt_testing::findView("Setting_1");
            ASSERT_NE(window, nullptr);
            const std::string picture = hostBased ? "setting-host-based.png" : "setting-page-language.png";
            // compareScreenshot returns an empty string for a match; anything else is the text of
            // the failure.
            EXPECT_EQ(ui_qt_testing::compareScreenshot(*window, std::string(VORNA_PANEL_TESTS) + "/" + picture), "");
            ASSERT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("Setting_1", "iCancel")));
        });
        // The first settings window is shown without a next record, so null is a valid argument
        // here.
        settings.showSettingWindow(samplePrinter(hostBased), nullptr);
        EXPECT_EQ(closed, std::vector<std::string>{RCP_CLOSE_SETTING_WINDOW_NOTIFY});
        EXPECT_FALSE(settings.openSettingWindow());
    }
}

// The newer window with the page of a sample model, its values read from
// the printer when it opens.
TEST(PanelWindows, TheNewerSettingWindowMatchesItsReviewedPictures)
{
    test_support::TempRoot root;
    test_support::ScopedEnv user("VORNA_CONSOLE_USER", std::string("tester"));
    const platform::locale::LocalizedStrings strings = programStrings(root);
    PrinterLog log;
    Reports reports;
    // Both models read the same three values, so a change to one of them can alter both pictures.
    reports.mib = {{"vpPrtDensity", 4}, {"vpPrtStandbyTimeout", 30}, {"vpPrtStandbyOnOff", 1}};
    for (const int32_t model : {179, 189}) {
        SCOPED_TRACE(model);
        _TabrixEnvironment env{};
        env.mMajorVersion = 1;
        ASSERT_EQ(PPGetDependEnvironment(model, &env), 0);
        // The pointer carries the tables' own release function. It does not call it for null, so
        // the check on the next line may follow the construction.
        const std::unique_ptr<_TabrixEnvironmentNext, void (*)(_TabrixEnvironmentNext*)> next(
            PPCreateDependEnvironmentNext(model), PPReleaseTabrixEnvironmentNext);
        ASSERT_NE(next, nullptr);
        SettingPrinter printer;
        printer.printerID = model;
        printer.ioType = 4;
        printer.queue = "Office" + std::to_string(model);
        printer.env = env;
        SettingController2 settings(
            application().views(), application().loop(), strings, "en", fakeLink(log),
            [&](SettingPrinter&, const _TabrixEnvironmentNext&) { return std::make_unique<FakeRoad>(reports); },
            [](std::string_view) {});
        application().loop().post([&] {
            // The order matters: wait until the worker has handed its result to the loop, run that
            // result so the window takes in the values, then settle and take the picture. Taken
            // earlier, it would show the page before the printer's values arrived.
            ASSERT_TRUE(application().loop().waitForWork(10000));
            application().loop().runPending();
            ui_qt_testing::settle();
            ui::Element* window = ui_qt_testing::findView("Setting_2");
            ASSERT_NE(window, nullptr);
            // Any model other than 179 is compared with the overseas picture, so a third model in
            // the list needs its own choice here.
            const std::string picture = model == 179 ? "setting2-179.png" : "setting2-overseas.png";
            EXPECT_EQ(ui_qt_testing::compareScreenshot(*window, std::string(VORNA_PANEL_TESTS) + "/" + picture), "");
            ASSERT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("Setting_2", "iCancel")));
        });
        // The window only borrows the next record, which this round of the loop owns until after
        // the controller is destroyed.
        settings.showSettingWindow(printer, next.get());
        EXPECT_FALSE(settings.openSettingWindow());
    }
}

// This window is not modal, so nothing is posted: the test shows it, takes the picture and clicks
// in plain sequence.
TEST(PanelWindows, TheMaintenanceWindowMatchesItsReviewedPicture)
{
    const test_support::TempRoot root;
    const platform::locale::LocalizedStrings strings = programStrings(root);
    PrinterLog log;
    std::vector<std::string> closed;
    MeintenanceController maintenance(
        application().views(), application().loop(), strings, fakeLink(log),
        [](const _LaunchParam3&, const _ZRKStatus&) { return 0; },
        [&](std::string_view name) { closed.emplace_back(name); });
    MaintenancePrinter printer;
    printer.queue = "Office";
    printer.env.mHighHumiditySupport = printer.env.mHideOperationStandby = 1;
    printer.env.mFrontSidePhysicalOffsetSupport = printer.env.mBackSidePhysicalOffsetSupport = 1;
    printer.env.mEnginStatusSheetSupport = 1;
    _TabrixEnvironmentNext next{};
    next.mPaperTypeAdjustmentListCount = 2;
    // The third number is the length of the list that follows: 3 for -1 to 1 here, and 4 for -1 to
    // 2 in the next entry. It has to be kept in step by hand.
    next.mPaperTypeAdjustmentList[0] = {2, 0, 3, {-1, 0, 1}};
    next.mPaperTypeAdjustmentList[1] = {13, 1, 4, {-1, 0, 1, 2}};
    // The count must agree with the entries set below. The default of 5 is the middle value, not
    // an index, as there are only three entries.
    next.mRCPFogDensityListCount = 3;
    next.mRCPFogDensityList[0] = 3;
    next.mRCPFogDensityList[1] = 5;
    next.mRCPFogDensityList[2] = 7;
    next.mRCPFogDensityDefault = 5;
    next.mRCPMonoDiagnosisSheetSupport = 1;
    maintenance.showMeintenanceWindow(printer, &next);
    ui_qt_testing::settle();
    ui::Element* window = ui_qt_testing::findView("Meintenance");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ui_qt_testing::compareScreenshot(*window, std::string(VORNA_PANEL_TESTS) + "/meintenance.png"), "");
    ASSERT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("Meintenance", "iCloseButton")));
    // The maintenance window announces its closing under the same name as the settings window,
    // once per close.
    EXPECT_EQ(closed, std::vector<std::string>{RCP_CLOSE_SETTING_WINDOW_NOTIFY});
}

// Fills the names in two places, and they cross over: the outer PrinterName holds the display
// name, while the PrinterName inside LaunchParamInfo holds the queue name.
_LaunchPrefInfo queueRecord(const char* queue, const char* display, int32_t id)
{
    // Zeroing matters for the copies below: strncpy adds no terminator when it cuts a long name,
    // so the byte left over at the end has to be zero already.
    _LaunchPrefInfo record{};
    std::strncpy(record.QueueName, queue, sizeof record.QueueName - 1);
    std::strncpy(record.PrinterName, display, sizeof record.PrinterName - 1);
    std::strncpy(reinterpret_cast<char*>(record.LaunchParamInfo.PrinterName), queue, 255);
    std::strncpy(reinterpret_cast<char*>(record.LaunchParamInfo.PrinterNameIOType), display, 255);
    record.LaunchParamInfo.ID = id;
    record.LaunchParamInfo.PIOXType = 4;
    return record;
}

// Drives the real controller with services made of fixed answers, first for the window itself and
// then for the sheet that its status-sheet button opens.
TEST(PanelWindows, TheMainWindowAndItsChoiceSheetMatchTheirReviewedPictures)
{
    const test_support::TempRoot root;
    const platform::locale::LocalizedStrings strings = programStrings(root);
    MainServices services;
    services.queues = [] {
        // Both queues have model 181 and display names that differ only in case; only the queue
        // names tell them apart.
        return std::vector{queueRecord("Office", "Laser 5", 181), queueRecord("Hall", "laser 5", 181)};
    };
    services.model = [](int32_t, _TabrixEnvironment& env) {
        // Clearing first drops whatever the caller's record held, so only the flag set next is on.
        env = {};
        env.mRCPSupport = 1;
        return true;
    };
    services.modelNext = [](int32_t, _TabrixEnvironmentNext& next) {
        next = {};
        // Bit 0 offers the choice and bits 1 to 4 are its rows, so 0x1F gives the sheet pictured
        // below its full set. Without bit 0 there would be no choice to open.
        next.mRCPStatusSheetVariation = 0x1F;
        next.mRCPDisplayType = 1;
        return true;
    };
    services.ioTypeForQueue = [](const char*) { return -1; };
    // Reports success and leaves the status record as the controller passed it in.
    services.readStatus = [](_TabrixEnvironment&, _ZRKStatus&, const char*, int16_t) { return 0; };
    services.osVersion = 0x100905;
    int quits = 0;
    MainController main(application().views(), application().loop(), strings, services, {}, {}, [&quits] { ++quits; });
    main.setPrinterPopupMenu();
    ui_qt_testing::settle();
    ui::Element* window = ui_qt_testing::findView("MainWindow");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ui_qt_testing::compareScreenshot(*window, std::string(VORNA_PANEL_TESTS) + "/main-window.png"), "");
    ASSERT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("MainWindow", "iStatusSheetButton")));
    // The click returns with the sheet open, so the loop is settled again before the sheet is
    // looked up and pictured.
    ui_qt_testing::settle();
    ui::Element* sheet = ui_qt_testing::findView("iStatuSheetDialog");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(ui_qt_testing::compareScreenshot(*sheet, std::string(VORNA_PANEL_TESTS) + "/choice-sheet.png"), "");
    ASSERT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("iStatuSheetDialog", "iCloseButton")));
    // Closing the sheet must leave the program running; the quit callback is counted to prove it
    // was not called.
    EXPECT_EQ(quits, 0);
}

// The lite dialog has its own set of services, and here its button ends the program, where closing
// the sheet in the test before did not.
TEST(PanelWindows, TheLiteDialogMatchesItsReviewedPicture)
{
    const test_support::TempRoot root;
    const platform::locale::LocalizedStrings strings = programStrings(root);
    LiteServices services;
    services.queues = [] {
        LiteQueue queue;
        // Only the record is filled; the other fields of the queue keep their defaults.
        queue.record = queueRecord("Office", "Laser 5", 181);
        return std::vector{queue};
    };
    services.model = [](int32_t, _TabrixEnvironment& env) {
        // Both model records are handed back cleared, so the picture shows the dialog for a model
        // with no optional feature set.
        env = {};
        return true;
    };
    services.modelNext = [](int32_t, _TabrixEnvironmentNext& next) {
        next = {};
        return true;
    };
    int quits = 0;
    PanelixLiteDialog lite(application().views(), application().loop(), strings, services, [&quits] { ++quits; });
    // Cocoa calls this method itself once a nib has loaded; here the test calls it to bring up the
    // dialog.
    lite.awakeFromNib();
    ui_qt_testing::settle();
    ui::Element* window = ui_qt_testing::findView("PanelixLiteDialog");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ui_qt_testing::compareScreenshot(*window, std::string(VORNA_PANEL_TESTS) + "/lite-dialog.png"), "");
    ASSERT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("PanelixLiteDialog", "iStatusEnd")));
    // A count rather than a flag, so that quitting twice would fail as well.
    EXPECT_EQ(quits, 1);
}

}  // namespace
}  // namespace panel
