// The newer settings window's presenter on the recording views; its printer
// is played by a link that records what it is sent and a road that reports
// the settings the test sets.

#include "panel/setting_controller2.h"

#include "presenter_test_support.h"
#include "test_models.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/app_state_files.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace panel {
namespace {

// Plays one visit to the settings window per test or case and checks what was read, sent, stored
// and announced. A test fills reports_ and log_, queues a script with whileModal and then calls
// showSettingWindow, during which the script runs, so the script has to be queued first. Inside
// it, settleWorker lets the worker's steps finish before popups, alerts or the next click are
// dealt with. The fake link and road write into log_ and reports_, which belong to the fixture, so
// the counts can still be read once the window has closed.
class SettingController2Test : public ::testing::Test, protected PresenterWorld {
protected:
    SettingController2Test() { root_.setOSVersion("10.9.5"); }

    // Also switches on three flags in next_, so it has to run before the window or stored() uses
    // next_. The ioType decides which read the tests see: 4 leads to a MIB read, 1 to a read of
    // the default values.
    SettingPrinter printer(int32_t ioType)
    {
        SettingPrinter p;
        p.printerID = 179;
        p.ioType = ioType;
        p.queue = "Office";
        p.entity = "laser.local";
        p.env = panel_test::pageModel();
        p.env.mRCPSupport = p.env.mStandBySupport = 1;
        p.status.typeOfCassette1 = 3;
        next_.mRCPDisplayType = 1;
        next_.mRCPPrinterInformationReflect = 1;
        next_.mRCPThicknessSupport = 1;
        return p;
    }

    // The callbacks capture the fixture, so a controller must not outlive it. Controllers made in
    // one test share its views, loop and logs.
    std::unique_ptr<SettingController2> controller()
    {
        return std::make_unique<SettingController2>(
            views_, loop_, strings_, "en",
            [this](_TabrixEnvironment&, _ZRKStatus& status, const char*, int16_t) {
                return std::make_unique<FakeLink>(log_, status);
            },
            [this](SettingPrinter&, const _TabrixEnvironmentNext&) { return std::make_unique<FakeRoad>(reports_); },
            [this](std::string_view name) { closed_.emplace_back(name); });
    }

    // Reads the entry back through a fresh RCP_Plist, so it shows what was written out and not
    // what a window holds in memory. The queue name must match the one printer() sets.
    RCP_Plist stored()
    {
        RCP_Plist s;
        s.rcp_readPlistData("Office", panel_test::pageModel(), &next_);
        return s;
    }

    test_support::TempRoot root_;
    test_support::ScopedEnv user_{"VORNA_CONSOLE_USER", std::string("tester")};
    _TabrixEnvironmentNext next_{};
    PrinterLog log_;
    Reports reports_;
    std::vector<std::string> closed_;
};

TEST_F(SettingController2Test, TheMibReportIsStoredBeforeAnyEditAndTransmitted)
{
    auto window = controller();
    reports_.mib = {{"vpPrtStandbyTimeout", 15}, {"vpPrtStandbyOnOff", 1}, {"vpPrtDensity", 2}};
    const SettingPrinter p = printer(4);
    views_.whileModal("Setting_2", [&] {
        // The report arrives through the worker; without this round the popups would be checked
        // before it is in.
        settleWorker(loop_);
        EXPECT_EQ(views_.find<ui::Popup>("iDensity")->selectedRepresented(), "2");
        // Taken as minutes, the reported 15 is 900 seconds, the time that goes with Standby_3.
        EXPECT_EQ(views_.find<ui::Popup>("iSleepMode")->selectedRepresented(), "3");
        // Stored as the printer reported, before the user changed anything.
        EXPECT_EQ(stored().rcp_Density(), 2);
        EXPECT_EQ(stored().rcp_SleepMode(), 3);
        EXPECT_EQ(stored().rcp_LC1Type(), 4);
        views_.choose("iDensity", "5");
        views_.choose("iSleepMode", "Standby_4");
        views_.click("iTransmission");
        // Two rounds are needed: the refused cases of the failure test end within the first, while
        // a send needs the second.
        settleWorker(loop_);
        settleWorker(loop_);
    });
    window->showSettingWindow(p, &next_);
    EXPECT_EQ(reports_.totalStatusReads, 1);
    EXPECT_EQ(reports_.mibReads, 1);
    EXPECT_EQ(reports_.defaultsReads, 0);
    ASSERT_EQ(log_.sent.size(), 1u);
    // ST=1800 comes from Standby_4 and DL=5 from the density choice. The double space before DL is
    // part of the compared bytes.
    EXPECT_EQ(log_.sent[0], "\x1b\x01@ZRK \r\n@ZRK DEFAULT ST=EN ST=1800 CM=60  DL=5 \r\n@ZRK \r\n");
    EXPECT_EQ(stored().rcp_Density(), 5);
    EXPECT_EQ(closed_, std::vector<std::string>{RCP_CLOSE_SETTING_WINDOW_NOTIFY});
}

TEST_F(SettingController2Test, AUsbPrinterIsAskedItsDefaultValues)
{
    auto window = controller();
    reports_.defaults = "@ZRK DEFAULTVALUE DL=4 ST=300\r\n";
    views_.whileModal("Setting_2", [&] {
        settleWorker(loop_);
        EXPECT_EQ(views_.find<ui::Popup>("iDensity")->selectedRepresented(), "4");
        EXPECT_EQ(views_.find<ui::Popup>("iSleepMode")->selectedRepresented(), "2");
        views_.click("iCancel");
    });
    window->showSettingWindow(printer(1), &next_);
    EXPECT_EQ(reports_.defaultsReads, 1);
    EXPECT_EQ(reports_.mibReads, 0);
    EXPECT_TRUE(log_.sent.empty());
    // The printer's DL=4 is stored although the window was cancelled, because the report is saved
    // on reading and not on transmission.
    EXPECT_EQ(stored().rcp_Density(), 4);
}

TEST_F(SettingController2Test, FailuresKeepTheWindowOpenAndStoreNothing)
{
    struct Case {
        const char* name;
        int32_t statusResult;
        int32_t sendResult;
        const char* alert;
        // Counts commands handed to the link, so a send that fails still counts as 1.
        size_t sends;
    };
    const Case cases[] = {
        {"printer in use", RCP_STATUS_PRINTER_IN_USE, 0, kAlertInUse, 0},
        {"no answer", RCP_STATUS_NO_ANSWER, 0, kAlertGetStatus, 0},
        {"failed send", 0, 5, kAlertConnection, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = controller();
        log_.sent.clear();
        log_.statusResult = c.statusResult;
        log_.sendResult = c.sendResult;
        reports_.mib = {{"vpPrtDensity", 2}};
        views_.whileModal("Setting_2", [&] {
            settleWorker(loop_);
            // Differs from the reported 2, so the stored value shows afterwards whether the unsent
            // choice leaked into it.
            views_.choose("iDensity", "5");
            views_.answerAlert("Setting2Alert", 0);
            views_.click("iTransmission");
            settleWorker(loop_);
            if (c.sends != 0) {
                settleWorker(loop_);
            }
            EXPECT_TRUE(window->openSettingWindow());
            EXPECT_NE(views_.text().find(strings_.lookup(c.alert)), std::string::npos);
            views_.click("iCancel");
        });
        window->showSettingWindow(printer(4), &next_);
        EXPECT_EQ(log_.sent.size(), c.sends);
        // The 2 is the printer's own report; the failure kept the chosen 5 out.
        EXPECT_EQ(stored().rcp_Density(), 2);
    }
}

TEST_F(SettingController2Test, AHostBasedModelHasNoSettingsAndClosesWithoutSending)
{
    auto window = controller();
    SettingPrinter p = printer(4);
    // This flag alone leaves the window without a density popup, and iTransmission then just
    // closes it, with no MIB read even for ioType 4.
    p.env.mHostbasedPrinter = 1;
    views_.whileModal("Setting_2", [&] {
        EXPECT_FALSE(views_.has("iDensity"));
        views_.click("iTransmission");
        settleWorker(loop_);
    });
    window->showSettingWindow(p, &next_);
    EXPECT_TRUE(log_.sent.empty());
    EXPECT_EQ(reports_.mibReads, 0);
    EXPECT_EQ(closed_, std::vector<std::string>{RCP_CLOSE_SETTING_WINDOW_NOTIFY});
}

TEST_F(SettingController2Test, TheEEPROMClearSendsTheSetsClear)
{
    auto window = controller();
    SettingPrinter p = printer(4);
    // The two flags together select the HB02 command set, which has an EEPROM clear.
    p.env.mHostbasedPrinter = p.env.mKLXPAGES02Support = 1;
    views_.whileModal("Setting_2", [&] {
        views_.holdModifiers("Setting_2", kEEPROMClearChord);
        EXPECT_EQ(lastValue(views_, "button iEEPROMClear: hidden "), "off");
        // The answer is queued before the click because the alert comes up while the click is
        // being handled.
        views_.answerAlert("Setting2Alert", 0);
        views_.click("iEEPROMClear");
        settleWorker(loop_);
        EXPECT_EQ(lastValue(views_, "button iEEPROMClear: hidden "), "on");
        views_.click("iCancel");
    });
    window->showSettingWindow(p, &next_);
    ASSERT_EQ(log_.sent.size(), 1u);
    EXPECT_EQ(log_.sent[0].size(), kHB02EEPROMBytes);
}

TEST_F(SettingController2Test, WithoutAnExtendedRecordTheWindowDoesNotOpen)
{
    auto window = controller();
    window->showSettingWindow(printer(4), nullptr);
    EXPECT_FALSE(window->openSettingWindow());
    // The close notice is still given once, so whoever waits for it learns that the visit is over.
    EXPECT_EQ(closed_, std::vector<std::string>{RCP_CLOSE_SETTING_WINDOW_NOTIFY});
    EXPECT_EQ(reports_.mibReads, 0);
}

}  // namespace
}  // namespace panel
