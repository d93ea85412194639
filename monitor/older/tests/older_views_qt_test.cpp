// The older monitor's windows and views on Qt's offscreen platform, pinned
// as pictures (regenerate with VORNA_UPDATE_GOLDEN=1): the how-to page and
// message windows, the end-of-job notice, the job view and its print sheet,
// the consumables view of a colour model, of a mono model with an oil roll
// and of a colour model printing in black, the simple-status tab with the
// host-based error buttons, the status window with its details in the box,
// in tabs and closed and with its model's texts, and the monitoring
// settings window with a mixed row; the views take Statora3.app's own
// strings and pictures.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/os_version.h"
#include "how_to_bundle.h"
#include "job_printer_double.h"
#include "monitor/older/stm_doc_info.h"
#include "monitor/older/stm_end_job_window.h"
#include "monitor/older/stm_job_info.h"
#include "monitor/older/stm_tab1_view.h"
#include "monitor/older/stm_tab2_view.h"
#include "monitor/older/stm_tab3_view.h"
#include "monitor/older/stm_window_views.h"
#include "monitor/older/vpw_how_to_window.h"
#include "monitor/older/vpw_monitor_window.h"
#include "older_check_rig.h"
#include "older_window_doubles.h"
#include "own_resources.h"
#include "platform/bundle/bundle.h"
#include "platform/ui/bundle_images.h"
#include "platform/ui/layout.h"
#include "popup_warning.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"
#include "ui_qt_testing/window_harness.h"

namespace {

namespace ui = platform::ui;
using namespace statora3;
using namespace statora3_test;
using ui_qt_testing::application;

// The folder comes from the VORNA_OLDER_TESTS macro, so pinned("STM_Tab3View.png") gives that
// folder followed by /screenshots/STM_Tab3View.png, whatever the working directory is.
std::string pinned(const char* name)
{
    return std::string(VORNA_OLDER_TESTS) + "/screenshots/" + name;
}

// A close request only hides the window, so the test's own pointer to it stays valid. Windows are
// given this listener by reference, so declare it before the window that uses it.
struct Hider : ui::Window::Listener {
    void windowShouldClose(ui::Window& sender) override { sender.hide(); }
};

// One VPW_HowToWindow object is used for two troubles in turn: the first opens the paged window,
// the second the message window, which is looked up and closed separately.
TEST(OlderViewsQt, HowToPageAndMessageWindows)
{
    test_support::TempRoot root;
    HowToBundle data;
    // A fatal failure inside make() returns from make() alone; the wrapper ends this test too,
    // before data.pictures is dereferenced below.
    ASSERT_NO_FATAL_FAILURE(data.make(root));
    VPW_HowToWindow window(application().views());
    const _TroubleInfo jam = trouble(3, 2, {{1, 7, 2, {1, 2}}, {2, 8, 2, {3, 5}}});
    window.vpw_showWindow(&jam, &data.strings, &*data.pictures, {}, "Office printer");
    ui_qt_testing::settle();
    ASSERT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("VPW_HowToWindow", "next")));
    ui_qt_testing::settle();
    // Pages count from 1: the window opens on page 1 and one click on next leads to page 2, the
    // last of this trouble's two entries.
    EXPECT_EQ(window.currentPage(), 2);
    EXPECT_EQ(ui_qt_testing::compareScreenshot(window.stm_isWindow(), pinned("VPW_HowToWindow.png")), "");
    window.stm_CloseBtn();

    // With a single entry and zeros in the first and picture places, the same call shows the
    // message window instead of the pages.
    const _TroubleInfo message = trouble(0, 1, {{1, 0, 2, {2, 3}}});
    window.vpw_showWindow(&message, &data.strings, &*data.pictures, {}, "Office printer");
    ui_qt_testing::settle();
    const ui::Element* shown = ui_qt_testing::findView("VPW_HowToMessage");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(ui_qt_testing::compareScreenshot(*shown, pinned("VPW_HowToMessage.png")), "");
    // The message has its own close call; stm_CloseBtn above closed the paged window.
    window.stm_CloseMsgBtn();
    ui_qt_testing::settle();
}

// Builds a list with one finished job, shows its notice, then clicks the button that takes the
// last notice off the list.
TEST(OlderViewsQt, EndOfJobNotice)
{
    STM_DocInfo list;
    list.stm_initDocInfo("Q", 4, 1, "myhost", "me", nullptr, nullptr);
    list.stm_vAddCopyJobEndWindow(STM_STMJobInfo(), 5);
    // This refers to the entry just added at the back, so the setters below fill the list's own
    // record in place.
    STM_DocInfoData& record = *list.stm_DocInfoList().back();
    record.stm_setJobTitle("Quarterly report");
    record.stm_setJobUserID("u42");
    record.stm_setHostName("myhost");
    record.stm_setSucceeded(3);
    // The record is marked as waiting to be shown before stm_CreateDocIifoList and the window go
    // through the list.
    record.stm_setLastStatus(kNoticeToShow);
    list.stm_CreateDocIifoList();
    test_support::TempRoot root;
    OwnResources own(root);
    STM_EndJobWindow window(application().views(), &own.strings, &own.pictures);
    window.stm_CreateWindow(true, 1, {}, list);
    window.stm_showEndJobWindow("Office printer");
    ui_qt_testing::settle();
    EXPECT_EQ(ui_qt_testing::compareScreenshot(window.stm_isWindow(), pinned("STM_EndJobWindow.png")), "");
    ASSERT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("STM_EndJobWindow", "before")));
    ui_qt_testing::settle();
    // The list held one record, so a single click on the notice's button must leave it empty.
    EXPECT_TRUE(list.stm_DocInfoList().empty());
    window.stm_closeEndJobWindow();
    ui_qt_testing::settle();
}

// The job view of a monitoring model in a window of its own, over the
// printer double's job records.
struct JobViewHost {
    // Members with initializers, such as host and view, already exist when this body runs; it
    // fills them in order. The model is written before it is read, the records are set before the
    // printer lists them, and the jobs are checked before the view takes them.
    explicit JobViewHost(const std::function<void(PrinterDouble&)>& records)
    {
        test_support::writeModel(root, 9515, {{"IsJobMonitoringMib", Value(1)}});
        model.stm_Tabrix(9515);
        opened = openOnDouble(model, 4);
        // The test's callback changes the double's records here; listRecords must follow, so that
        // the check below finds them.
        records(*opened.printer);
        opened.printer->listRecords();
        // The identity goes in as host, user, system, while the tests' jobRecord lists give host,
        // system, user, title. Swapping two of them would make the user's own jobs look like
        // another's.
        jobs.stm_setInformation(4, &model, opened.access.get(), 4, false, "myhost", "me", "myos", "Q");
        jobs.stm_checkJobInfo(0, 1);
        view.stm_setInformation(jobs, *opened.access, worker, {}, 4);
        host->setContent(ui::column({ui::LayoutItem(view.stm_view())}));
        host->show();
        ui_qt_testing::settle();
    }
    // Members are destroyed in reverse order, the view before the window that holds its element,
    // so the window is taken off the screen first.
    ~JobViewHost() { host->hide(); }

    // The declaration order below matters: own reads from root, host takes hider, and view takes
    // host and own. Each must be built before its user and destroyed after it.
    test_support::TempRoot root;
    STM_Tabrix model;
    OpenedAccess opened;
    STM_CheckJobInfo jobs;
    Hider hider;
    std::unique_ptr<ui::Window> host = application().views().window("Jobs", ui::WindowKind::Normal, hider);
    ui::SerialWorker worker{application().loop()};
    OwnResources own{root};
    STM_Tab3View view{application().views(), *host, &own.strings, &own.pictures};
};

// Two jobs carry the identity given in JobViewHost and one belongs to another host and user, so
// the picture covers both kinds of row.
TEST(OlderViewsQt, JobView)
{
    JobViewHost shown([](PrinterDouble& printer) {
        // The map key repeats the record's first argument, the job number; keep the two equal when
        // adding records.
        printer.records[1] = jobRecord(1, 3, {"myhost", "myos", "me", "report.pdf"});
        printer.records[2] = jobRecord(2, 5, {"otherhost", "otheros", "you", "secret.pdf"});
        printer.records[2].JobStatusReasons1 = 0x1000;
        // The long title puts a long document name into the picture beside the short ones.
        printer.records[3] =
            jobRecord(3, 3, {"myhost", "myos", "me", "quarterly-results-of-the-northern-branch-final.pdf"});
    });
    EXPECT_EQ(ui_qt_testing::compareScreenshot(*shown.host, pinned("STM_Tab3View.png")), "");
}

// The print sheet of a job held at the printer, asking its copies; Cancel
// prints nothing.
TEST(OlderViewsQt, JobViewPrintSheet)
{
    JobViewHost shown([](PrinterDouble& printer) {
        printer.records[1] = jobRecord(1, 4, {"myhost", "myos", "me", "held plans.pdf"});
        printer.records[1].JobAttr313 = 4;
    });
    ui::Element* table = ui_qt_testing::findView("Jobs", "jobs");
    ASSERT_NE(table, nullptr);
    // The row is selected first, since the print button acts on the selected job.
    ASSERT_TRUE(ui_qt_testing::clickRow(*table, 0));
    ui::Element* print = ui_qt_testing::findView("Jobs", "print");
    ASSERT_NE(print, nullptr);

    // Set as the callback's first step, so the waiting loop below ends even when a later check in
    // the callback fails and returns early.
    bool sheetShown = false;
    // Registered before the click, so that the sheet is met whenever it comes up; the callback
    // compares it and then cancels it.
    ui_qt_testing::whenShown("printWin", [&] {
        sheetShown = true;
        ui::Element* sheet = ui_qt_testing::findView("printWin");
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(ui_qt_testing::compareScreenshot(*sheet, pinned("STM_Tab3View-print.png")), "");
        ui::Element* cancel = ui_qt_testing::findView("printWin", "printCancel");
        ASSERT_NE(cancel, nullptr);
        EXPECT_TRUE(ui_qt_testing::click(*cancel));
    });
    ASSERT_TRUE(ui_qt_testing::click(*print));
    // The copies are read on the worker before the sheet shows.
    while (!sheetShown && application().loop().waitForWork(10000)) {
        // Each turn handles the work that arrived. If waitForWork gives up with no work, the loop
        // ends and the expectation below reports the absent sheet.
        ui_qt_testing::settle();
    }
    EXPECT_TRUE(sheetShown);
    // The whole request list is compared: reading the copies of job 1 is the one entry allowed, so
    // a print request sent after Cancel would fail here.
    EXPECT_EQ(shown.opened.printer->requests, std::vector<std::string>{"read copies 1"});
}

TEST(OlderViewsQt, ConsumablesViews)
{
    struct Case {
        const char* picture;
        Dict keys;
        // Goes into the record's optionPrintMode: 1 for the colour case, 0 for the mono one and 2
        // for the colour model printing in black.
        int16_t colourModel;
    };
    const Case cases[] = {
        {"STM_Tab2View-colour.png",
         {{"ColorPrinter", Value(1)}, {"MultiPhotoconductorSupport", Value(1)}, {"WasteTonerSupport", Value(1)}},
         1},
        {"STM_Tab2View-mono.png", {{"PhotoconductorSupport", Value(1)}, {"OilRollSupport", Value(1)}}, 0},
        // A colour model printing in black: the colour toners' names grey.
        {"STM_Tab2View-black.png", {{"ColorPrinter", Value(1)}, {"PhotoconductorSupport", Value(1)}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        test_support::TempRoot root;
        root.setOSVersion("10.9.5");
        test_support::ScopedEnv user("VORNA_CONSOLE_USER", std::string("tester"));
        // The case is const, so its keys are copied; the copy gets the paper sources common to the
        // three cases and is then moved into the rig.
        Dict keys = c.keys;
        keys.emplace("PaperSourceList", Value(Array{Value(2), Value(3)}));
        Rig rig(root, 9667, 1, std::move(keys));
        // This is the rig's own status record, not a copy, and it must be filled before rig.run so
        // that the check works on these values.
        _ZRKStatus& record = *rig.zrk.stm_ZRKStatus();
        record.optionPrintMode = c.colourModel;
        // The four toners, the photoconductor and the two paper sources all have different levels
        // (40, 70, 20, 90, 60, 50, 100), so a bar fed from the wrong field changes the picture.
        record.restOfToner = 40;
        record.restOfCToner = 70;
        record.restOfMToner = 20;
        record.restOfYToner = 90;
        record.lifeOfExposureUnit = 60;
        record.sizeCodeOfTray = 4;
        record.restOfTray = 50;
        record.sizeCodeOfCassette1 = 5;
        record.restOfCassette1 = 100;
        rig.run(1000);
        Hider hider;
        auto host = application().views().window("Consumables", ui::WindowKind::Normal, hider);
        ui::SerialWorker worker(application().loop());
        OwnResources own(root);
        STM_Tab2View view(application().views(), &own.strings, nullptr, &own.pictures);
        view.stm_setInformation(rig.tabrix, rig.check, rig.zrk, "Q", worker, {});
        view.stm_upDateSTMStatus();
        view.stm_BlinkIcon(1);
        host->setContent(ui::column({ui::LayoutItem(view.stm_view())}));
        host->show();
        ui_qt_testing::settle();
        EXPECT_EQ(ui_qt_testing::compareScreenshot(*host, pinned(c.picture)), "");
        host->hide();
        // The system version is cached for the whole process; dropping it keeps this root's 10.9.5
        // from reaching later tests.
        kernova::resetOSVersionCache();
    }
}

}  // namespace

namespace {

// Status 4116 stands in both button lists of the model, so running the check with it must bring up
// the retry and cancel buttons together.
TEST(OlderViewsQt, SimpleStatusTabWithErrorButtons)
{
    test_support::TempRoot root;
    root.setOSVersion("10.9.5");
    test_support::ScopedEnv user("VORNA_CONSOLE_USER", std::string("tester"));
    Rig rig(root, 9668, 1,
            {{"HostbasedPrinter", Value(1)},
             {"KLXPAGES02Support", Value(1)},
             {"ShowReprintButtonWarningList", Value(Array{Value(4116)})},
             {"ShowCancelButtonWarningList", Value(Array{Value(4116)})}});
    // The name is padded with blanks to 63 characters: 4 letters and 59 spaces. snprintf then adds
    // the ending null and keeps within the field's size.
    std::string mine = "mine";
    mine.resize(63, ' ');
    std::snprintf(rig.zrk.stm_ZRKStatus()->jobHostName, sizeof rig.zrk.stm_ZRKStatus()->jobHostName, "%s",
                  mine.c_str());
    rig.run(4116);
    Hider hider;
    auto host = application().views().window("Status", ui::WindowKind::Normal, hider);
    OwnResources own(root);
    STM_Tab1View view(application().views(), &own.strings, nullptr, &own.pictures);
    // The buttons are shown but not clicked here, so the callback has nothing to do.
    view.stm_setInformation([](std::string_view) {}, rig.tabrix, rig.check, 4, "Q", "Office");
    view.stm_upDateSTMStatus({}, {}, 0, {});
    // Checked before the picture, so that a button left out is reported as such and not just as a
    // picture that differs.
    ASSERT_TRUE(view.retryShown());
    ASSERT_TRUE(view.cancelShown());
    host->setContent(ui::column({ui::LayoutItem(view.stm_view())}));
    host->show();
    ui_qt_testing::settle();
    EXPECT_EQ(ui_qt_testing::compareScreenshot(*host, pinned("STM_Tab1View-errors.png")), "");
    host->hide();
}

}  // namespace

namespace {

TEST(OlderViewsQt, StatusWindowWithItsDetailsOpenClosedAndInTabs)
{
    struct Case {
        const char* picture;
        STM_TabArea area;
        bool detailsOpen;
    };
    // Fields not named in an area keep their defaults, so the closed case, with an empty area,
    // shows neither the box nor the tabs.
    const Case cases[] = {
        {"STM_MainWindow-box.png", {.boxShown = true}, true},
        {"STM_MainWindow-tabs.png", {.tabViewShown = true, .tabNumber = 2}, true},
        {"STM_MainWindow-closed.png", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        test_support::TempRoot root;
        root.setOSVersion("10.9.5");
        test_support::ScopedEnv user("VORNA_CONSOLE_USER", std::string("tester"));
        Rig rig(root, 9669, 1, {{"ColorPrinter", Value(1)}, {"PaperSourceList", Value(Array{Value(2)})}});
        rig.run(1000);
        OwnResources own(root);
        STM_StatusWindowViews views(application().views(), own.strings, nullptr, &own.pictures, {});
        views.stm_setInformation(windowState(rig, 4, 1));
        ui::SerialWorker worker(application().loop());
        // The consumables tab takes its data through its own call, apart from the window's; both
        // come before updateTabs, which refreshes the tabs from them.
        views.tab2().stm_setInformation(rig.tabrix, rig.check, rig.zrk, "Q", worker, {});
        views.updateTabs();
        views.vpw_setArrowBtnState(c.detailsOpen ? 1 : 0);
        // Everything is hidden first, so that the area applied next decides alone what shows.
        views.hideTabArea();
        views.applyTabArea(c.area);
        // Open details add kDetailsHeight to the status part; closed, the window is kStatusHeight
        // high. No controller sizes the window in this test, so the height must agree with the
        // arrow state and the area set above.
        const double height =
            STM_StatusWindowViews::kStatusHeight + (c.detailsOpen ? STM_StatusWindowViews::kDetailsHeight : 0.0);
        views.setFrame(platform::gfx::Rect::make(100, 100, STM_StatusWindowViews::kWidth, height), false);
        views.bringToFront();
        ui_qt_testing::settle();
        EXPECT_EQ(ui_qt_testing::compareScreenshot(views.window(), pinned(c.picture)), "");
        views.orderOut();
        kernova::resetOSVersionCache();
    }
}

// The model bundle's texts on screen: the status window with its details
// open, over a model whose strings table has the status's texts, in the
// user's language with Statora3.app's own strings of that language.
TEST(OlderViewsQt, StatusWindowShowsTheModelBundlesTexts)
{
    // The language is the code given to the app's own strings, while table names the model's
    // .lproj folder: "ja" goes with Japanese.lproj.
    struct Case {
        const char* language;
        const char* table;
        const char* outline;
        const char* main;
        const char* picture;
    };
    const Case cases[] = {
        {"en", "English", "Ready to print", "The printer is waiting for jobs.", "STM_MainWindow-texts.png"},
        {"ja", "Japanese", "印刷できます", "プリンタはジョブを待っています。", "STM_MainWindow-texts-ja.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        test_support::TempRoot root;
        root.setOSVersion("10.9.5");
        test_support::ScopedEnv user("VORNA_CONSOLE_USER", std::string("tester"));
        Rig rig(root, 9671, 1, {{"PaperSourceList", Value(Array{Value(2)})}});
        // The keys end in the status number that rig.run gets below: for 1000 the check looks up
        // STR_1000, which is "Ready to print" in the English case. The file must be written before
        // the bundle's strings are loaded.
        root.writeFile("/Model.bundle/Contents/Resources/" + std::string(c.table) + ".lproj/Localizable.strings",
                       "\"STR_1000\" = \"" + std::string(c.outline) + "\";\n\"TEXT_1000\" = \"" + c.main + "\";\n");
        OwnResources own(root, c.language);
        const auto bundle = platform::bundle::Bundle::open(root.path("/Model.bundle").string());
        ASSERT_TRUE(bundle);
        const platform::locale::LocalizedStrings modelStrings = platform::locale::LocalizedStrings::load(*bundle);
        // Both tables must be set before rig.run, which forms the status texts from them.
        rig.check.setStrings(&own.strings, &modelStrings);
        rig.run(1000);
        // Tests the text in the check itself first, so a failed lookup is told apart from a
        // drawing difference.
        ASSERT_EQ(rig.check.stm_OutlineStatus(), c.outline);
        STM_StatusWindowViews views(application().views(), own.strings, &modelStrings, &own.pictures, {});
        views.stm_setInformation(windowState(rig, 4, 1));
        ui::SerialWorker worker(application().loop());
        views.tab2().stm_setInformation(rig.tabrix, rig.check, rig.zrk, "Q", worker, {});
        views.updateTabs();
        views.vpw_setArrowBtnState(1);
        views.hideTabArea();
        views.applyTabArea({.boxShown = true});
        views.setFrame(
            platform::gfx::Rect::make(100, 100, STM_StatusWindowViews::kWidth,
                                      STM_StatusWindowViews::kStatusHeight + STM_StatusWindowViews::kDetailsHeight),
            false);
        views.bringToFront();
        ui_qt_testing::settle();
        EXPECT_EQ(ui_qt_testing::compareScreenshot(views.window(), pinned(c.picture)), "");
        views.orderOut();
        kernova::resetOSVersionCache();
    }
}

// The least a printer must offer the settings window: fixed answers and the rig's settings, held
// by reference, so the plist must outlive this object.
struct SettingsOf : VPW_MonitorPrinter {
    explicit SettingsOf(VPW_Plist& plist) : settings(plist) {}
    VPW_Plist* stm_PlistClass() override { return &settings; }
    bool stm_IsOverseas() const override { return false; }
    bool stm_isJobControlMode() const override { return true; }
    // Does nothing, so changes made in the window stay in memory.
    void stm_writePlistData() override {}
    VPW_Plist& settings;
};

// The settings window with a mixed row; a toggle of the row's check cell
// goes to the presenter, which sets the next state.
TEST(OlderViewsQt, MonitoringSettingsWindow)
{
    test_support::TempRoot root;
    root.setOSVersion("10.9.5");
    test_support::ScopedEnv user("VORNA_CONSOLE_USER", std::string("tester"));
    Rig rig(root, 9670, 1,
            {{"PopupWarningList",
              Value(Array{popupWarning(1, 1, 0), popupWarning(6, 0, 0), popupWarning(2, 1, 0), popupWarning(7, 0, 1)})},
             {"IncludingRestrictSupport", Value(1)}});
    // Gives the fourth warning, row 3 counted from 0, the mixed state -1; this comes before the
    // window reads the settings.
    rig.settings.vpw_setSetupListData_PopupDefault(-1, 3);
    OwnResources own(root);
    VPW_MonitorWindow window(application().views(), own.strings);
    window.stm_addPopupList("Office printer");
    SettingsOf printer(rig.settings);
    ui::NotificationCenter center;
    bool shown = false;
    // stm_ShowWindow below does not return until the window is closed, so the checks are posted to
    // the loop beforehand and run while it is open.
    application().loop().post([&] {
        ui_qt_testing::settle();
        const ui::Element* table = ui_qt_testing::findView("monitor", "warnings");
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(ui_qt_testing::compareScreenshot(*window.stm_isWindow(), pinned("VPW_MonitorWindow.png")), "");
        // The mixed row cycles on, off, mixed with the space bar on its cell.
        for (const char* next : {"1", "0", "-1"}) {
            ASSERT_TRUE(ui_qt_testing::toggleCheckCell(*table, 3, 0));
            // From the initial -1 the presenter steps to 1, then 0, then back to -1, so three
            // toggles leave the row as it began.
            EXPECT_EQ(window.tableView_objectValueForTableColumn("CButton", 3), next);
        }
        // Column 1 holds no check cell, so there the toggle must be refused.
        EXPECT_FALSE(ui_qt_testing::toggleCheckCell(*table, 3, 1));
        // Set after the checks, so that a callback which never ran, or returned early, cannot
        // count as a pass.
        shown = true;
        window.vpw_MonitorWin_close();
    });
    EXPECT_EQ(window.stm_ShowWindow({&printer}, center), VPW_MonitorWindow::kMonitorClose);
    EXPECT_TRUE(shown);
    kernova::resetOSVersionCache();
}

}  // namespace
