// The settings window's presenter on the recording views, its printer played
// by a link that records what reaches it.

#include "panel/setting_controller.h"

#include "presenter_test_support.h"
#include "test_models.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/app_state_files.h"
#include "platform/core/clock.h"
#include "test_support/recording_views.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace panel {
namespace {

// Drives the settings window through scripted visits and compares the exact bytes its printer
// receives and the values left in the stored entry for "Office". The fixture supplies a
// page-language printer or a host-based one of a chosen command set, and the controller's link
// records into printer_. Each test queues its clicks with whileModal, and they run inside
// showSettingWindow; settle() must follow a click that starts printer work, or the result is
// checked too early. Alert answers are queued before the click that raises the alert. hb02 builds
// one expected 15-byte settings record: nine header bytes, a function, a value and four zeros.
std::string hb02(uint8_t function, uint8_t value)
{
    // The literal is split after \x1d because the following 8 is a hex digit and would otherwise
    // be read as part of the escape. The 9 is one byte for the escape plus the eight characters
    // after it.
    return std::string("\x1d"
                       "8vrn{I``",
                       9) +
           std::string{static_cast<char>(function), static_cast<char>(value)} + std::string(4, '\0');
}

// The fixture keeps the printer log, the views and the stored entry for the whole test, so a test
// that opens several windows has to clear what must not carry over from one to the next.
class SettingControllerTest : public ::testing::Test {
protected:
    SettingControllerTest() { root_.setOSVersion("10.9.5"); }

    // The base model for these tests; hostPrinter() changes a copy of it. The toner model list is
    // filled from index 1, and its values 0 and 1 become the items TonerLevelCrear_0 and
    // TonerLevelCrear_1.
    SettingPrinter pagePrinter()
    {
        SettingPrinter printer;
        printer.printerID = 181;
        printer.ioType = 4;
        printer.queue = "Office";
        printer.entity = "laser.local";
        printer.env = panel_test::pageModel();
        _TabrixEnvironment& env = printer.env;
        env.mPrinterID = 181;
        env.mRCPSupport = env.mStandBySupport = env.mMPTrayPaperSizeMenuSupport = 1;
        env.mTonerOutErrorSupport = 1;
        env.mTonerLevelClearSupport = 1;
        env.mTonerModelNumberCount = 2;
        env.mTonerModelNumberList[1] = 0;
        env.mTonerModelNumberList[2] = 1;
        return printer;
    }

    // HB01 has no flag of its own: it is a host-based printer with both other flags at 0.
    SettingPrinter hostPrinter(CommandSet set)
    {
        SettingPrinter printer = pagePrinter();
        printer.env.mHostbasedPrinter = 1;
        printer.env.mKLXPAGES02Support = set == CommandSet::HB02 ? 1 : 0;
        printer.env.mClassicHostbase = set == CommandSet::HBS ? 1 : 0;
        return printer;
    }

    // The link is given printer_ by the fixture, so what was sent outlives the link and the
    // controller.
    std::unique_ptr<SettingController> controller()
    {
        return std::make_unique<SettingController>(
            views_, loop_, strings_,
            [this](_TabrixEnvironment&, _ZRKStatus& status, const char*, int16_t) {
                return std::make_unique<FakeLink>(printer_, status);
            },
            [this](std::string_view name) { closed_.emplace_back(name); });
    }

    void settle() { settleWorker(loop_); }

    std::string last(const std::string& prefix) { return lastValue(views_, prefix); }

    // Gives the titles in popup order, so a comparison checks the order as well as the contents.
    // The popup must exist, since the result of find is used unchecked.
    std::vector<std::string> titles(const char* popup)
    {
        std::vector<std::string> out;
        for (const ui::MenuItem& item : views_.find<ui::Popup>(popup)->items()) {
            out.push_back(item.title);
        }
        return out;
    }

    test_support::TempRoot root_;
    test_support::ScopedEnv user_{"VORNA_CONSOLE_USER", std::string("tester")};
    platform::core::SimulatedClock clock_{0};
    // Declared after clock_, so it is built on a live clock and is destroyed before it.
    platform::core::ScopedClock scoped_{clock_};
    platform::locale::LocalizedStrings strings_;
    ui::MainLoop loop_;
    test_support::RecordingViews views_;
    PrinterLog printer_;
    std::vector<std::string> closed_;
};

TEST_F(SettingControllerTest, ATransmissionSendsTheDefaultLineStoresAndCloses)
{
    auto settings = controller();
    views_.whileModal("Setting_1", [&] {
        using Titles = std::vector<std::string>;
        // The off item is absent because pagePrinter() does not set sleepOffFlag. Index 1 is
        // Standby_3, the model's default.
        EXPECT_EQ(titles("iSleepMode"), (Titles{"Standby_2", "Standby_3", "Standby_4"}));
        EXPECT_EQ(views_.find<ui::Popup>("iSleepMode")->selectedIndex(), 1);
        EXPECT_EQ(views_.find<ui::Popup>("iTimeOut")->items().size(), 60u);
        EXPECT_EQ(views_.find<ui::Popup>("iTimeOut")->selectedRepresented(), "60");
        EXPECT_EQ(titles("iTonerLevelCrear"), (Titles{"TonerLevelCrear_0", "TonerLevelCrear_1"}));
        views_.choose("iSleepMode", "Standby_3");
        views_.choose("iTraySize", "PaperSize_8");
        views_.choose("iTonerOutError", "ON");
        views_.click("iTransmission");
        settle();
    });
    settings->showSettingWindow(pagePrinter(), nullptr);
    ASSERT_EQ(printer_.sent.size(), 1u);
    // ST=900 comes from Standby_3, MS=A4 from PaperSize_8 and TE=ON from the toner choice. CM=60
    // is the time-out the popup already showed, so untouched settings are sent too.
    EXPECT_EQ(printer_.sent[0], "\x1b\x01@ZRK \r\n@ZRK DEFAULT ST=EN ST=900 MS=A4 CM=60 TE=ON \r\n@ZRK \r\n");
    EXPECT_EQ(closed_, std::vector<std::string>{RCP_CLOSE_SETTING_WINDOW_NOTIFY});
    EXPECT_FALSE(settings->openSettingWindow());
    platform::cf::Value stored;
    // An assertion, because the lookups below dereference what they find in the entry.
    ASSERT_EQ(getSTMInfoDict(kPanelInfoListType, "Office", &stored), 0);
    // Stored positions count from 1 while popup indexes count from 0: Standby_3 has index 1 and is
    // stored as 2.
    EXPECT_EQ(stored.find("Standby")->asInteger(), 2);
    EXPECT_EQ(stored.find("TonerError")->asBool(), true);
    // Pins the number of keys in the entry, so adding or dropping a stored setting means changing
    // this figure.
    EXPECT_EQ(stored.asDict()->size(), 29u);
}

TEST_F(SettingControllerTest, AStoredOffEntryShowsTheFirstItemUnlessOffIsOffered)
{
    RCP_Plist stored;
    stored.rcp_setPlistDefaultData(pagePrinter().env, nullptr);
    // Position 4 exists in the popup when off is offered, where it is index 3. With three items it
    // has no counterpart and the popup falls back to index 0.
    stored.rcp_setSleepMode(4);  // the entry 8
    stored.rcp_writePlistData("Office");
    for (const bool offOffered : {false, true}) {
        SCOPED_TRACE(offOffered);
        auto settings = controller();
        views_.whileModal("Setting_1", [&] {
            const ui::Popup* standby = views_.find<ui::Popup>("iSleepMode");
            EXPECT_EQ(standby->items().size(), offOffered ? 4u : 3u);
            EXPECT_EQ(standby->selectedIndex(), offOffered ? 3 : 0);
            // Cancelling leaves the stored position 4 in place, which the second pass depends on.
            views_.click("iCancel");
        });
        SettingPrinter printer = pagePrinter();
        printer.sleepOffFlag = offOffered;
        settings->showSettingWindow(printer, nullptr);
    }
    EXPECT_TRUE(printer_.sent.empty());
}

TEST_F(SettingControllerTest, FailuresKeepTheWindowOpenAndStoreNothing)
{
    struct Case {
        const char* name;
        int32_t statusResult;
        // Set along with statusResult, since the fake printer takes the in-use state separately
        // from the result of the status read.
        uint8_t inUse;
        int32_t sendResult;
        const char* alert;
        size_t sends;
        bool hostBased = false;
    };
    const Case cases[] = {
        {"status read fails", -1, 0, 0, kAlertGetStatus, 0},
        {"printer in use", RCP_STATUS_PRINTER_IN_USE, 1, 0, kAlertInUse, 0},
        {"send fails", 0, 0, -9, kAlertConnection, 1},
        // The command-filter road refuses bytes holding a zero (-50).
        {"HB02 records refused", 0, 0, -50, kAlertConnection, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printer_.statusResult = c.statusResult;
        printer_.inUse = c.inUse;
        printer_.sendResult = c.sendResult;
        printer_.sent.clear();
        // Drops the alerts recorded for the previous case, so that last() can find only one raised
        // in this case.
        views_.clear();
        auto settings = controller();
        views_.whileModal("Setting_1", [&] {
            views_.answerAlert("SettingAlert", 0);
            // Moves away from the stored position 2 to Standby_4, so a choice saved in spite of
            // the failure would show up as 3.
            views_.choose("iSleepMode", "Standby_4");
            views_.click("iTransmission");
            settle();
            EXPECT_TRUE(settings->openSettingWindow());
            EXPECT_EQ(last("alert SettingAlert: run "),
                      "warning \"       \" \"" + std::string(c.alert) + "\" [ok*] on Setting_1");
            views_.click("iCancel");
        });
        // The refused case needs the HB02 printer because its records end in zero bytes, unlike
        // the text line of a page printer.
        settings->showSettingWindow(c.hostBased ? hostPrinter(CommandSet::HB02) : pagePrinter(), nullptr);
        EXPECT_EQ(printer_.sent.size(), c.sends);
        platform::cf::Value stored;
        ASSERT_EQ(getSTMInfoDict(kPanelInfoListType, "Office", &stored), 0);
        EXPECT_EQ(stored.find("Standby")->asInteger(), 2);  // as loaded, not as chosen
    }
}

TEST_F(SettingControllerTest, HostBasedModelsSendTheirRecordsAndTheChordRevealsEEPROMClear)
{
    auto settings = controller();
    views_.whileModal("Setting_1", [&] {
        views_.holdModifiers("Setting_1", kEEPROMClearChord);
        EXPECT_EQ(last("button iEEPROMClear: hidden "), "off");
        // The button shows only while the exact chord is held; Control with Alt hides it again.
        // The chord is then held once more so that the button can be clicked.
        views_.holdModifiers("Setting_1", ui::Modifier::Control | ui::Modifier::Alt);
        EXPECT_EQ(last("button iEEPROMClear: hidden "), "on");
        views_.holdModifiers("Setting_1", kEEPROMClearChord);
        views_.answerAlert("SettingAlert", 0);
        views_.click("iEEPROMClear");
        settle();
        // The clear hides the button by itself, with no change of modifiers in the script.
        EXPECT_EQ(last("button iEEPROMClear: hidden "), "on");
        views_.choose("iSleepMode", "Standby_4");
        views_.click("iTransmission");
        settle();
    });
    settings->showSettingWindow(hostPrinter(CommandSet::HB02), nullptr);
    ASSERT_EQ(printer_.sent.size(), 2u);
    EXPECT_EQ(printer_.sent[0], std::string("\x1d"
                                            "2vrn{Ioo",
                                            9));
    // Standby_4 goes out as 3, one less than its entry number. The 14 is the number for paper size
    // 8, and the last record carries the toner-out switch as off.
    EXPECT_EQ(printer_.sent[1], hb02(0, 3) + hb02(1, 14) + hb02(3, 0));
}

TEST_F(SettingControllerTest, TheChordDoesNothingWhereNoEEPROMClearExists)
{
    // A page-language printer and an HB01 printer both lack the command, so the chord must leave
    // the button hidden for each.
    for (const bool hostBasedHB01 : {false, true}) {
        SCOPED_TRACE(hostBasedHB01);
        views_.clear();
        auto settings = controller();
        views_.whileModal("Setting_1", [&] {
            views_.holdModifiers("Setting_1", kEEPROMClearChord);
            EXPECT_EQ(last("button iEEPROMClear: hidden "), "on");
            views_.click("iCancel");
        });
        settings->showSettingWindow(hostBasedHB01 ? hostPrinter(CommandSet::HB01) : pagePrinter(), nullptr);
    }
}

TEST_F(SettingControllerTest, HBSTakesItsEEPROMClearAsAList)
{
    auto settings = controller();
    views_.whileModal("Setting_1", [&] {
        views_.holdModifiers("Setting_1", kEEPROMClearChord);
        views_.answerAlert("SettingAlert", 0);
        views_.click("iEEPROMClear");
        settle();
        views_.click("iCancel");
    });
    settings->showSettingWindow(hostPrinter(CommandSet::HBS), nullptr);
    ASSERT_EQ(printer_.sent.size(), 1u);
    // The leading 0x0d is the length of the command after it: two 0x0f bytes and the eleven
    // characters of the text make 13.
    EXPECT_EQ(printer_.sent[0], "\x0d\x0f\x0fINIT EEPROM");
}

TEST_F(SettingControllerTest, ATonerCounterClearOnAPageLanguagePrinterSendsTwoLines)
{
    auto settings = controller();
    views_.whileModal("Setting_1", [&] {
        views_.choose("iTonerLevelCrear", "TonerLevelCrear_1");
        views_.answerAlert("SettingAlert", 0);
        views_.click("iTonerResetButton");
        settle();
        views_.click("iCancel");
    });
    settings->showSettingWindow(pagePrinter(), nullptr);
    // One click makes two sends here, the opening line and then the command with its closing line,
    // whereas the DEFAULT command goes out as a single send.
    EXPECT_EQ(printer_.sent,
              (std::vector<std::string>{"\x1b\x01@ZRK \r\n", "@ZRK PRINTERRESET CLEARLARGETONER\r\n@ZRK \r\n"}));
}

TEST_F(SettingControllerTest, ATonerChangeStartsTheMonitorAndReportsAFailedStart)
{
    SettingPrinter printer = hostPrinter(CommandSet::HB02);
    printer.env.mTonerChangeColorCount = 4;
    // Makes the fake launch fail, so the test can see that the failure is reported and that the
    // toner command is sent all the same.
    printer_.launchResult = -10814;
    auto settings = controller();
    views_.whileModal("Setting_1", [&] {
        views_.choose("iTonerChange", "TonerChange_M");
        // Two answers are queued because two alerts come up: the one raised by the click, then the
        // one for the failed launch.
        views_.answerAlert("SettingAlert", 0);
        views_.answerAlert("SettingAlert", 0);
        views_.click("iTonerChangeExe");
        settle();
        EXPECT_EQ(last("alert SettingAlert: run "), "warning \"       \" \"ALERT_AEError\" [ok*] on Setting_1");
        views_.click("iCancel");
    });
    settings->showSettingWindow(printer, nullptr);
    ASSERT_EQ(printer_.launches.size(), 1u);
    EXPECT_EQ(printer_.launches[0].Signature, 0x457A6177u);
    EXPECT_STREQ(reinterpret_cast<const char*>(printer_.launches[0].EntityName), "laser.local");
    ASSERT_EQ(printer_.sent.size(), 1u);
    // The length 15 is required: the literal holds zero bytes, and without a length the string
    // would end at the first of them.
    EXPECT_EQ(printer_.sent[0], std::string("\x1d"
                                            "8vrn{Iuu\x01\x02\0\0\0\0",
                                            15));
}

TEST_F(SettingControllerTest, ResetSendsTheChoicesThenTheModelDefaults)
{
    auto settings = controller();
    views_.whileModal("Setting_1", [&] {
        views_.choose("iSleepMode", "Standby_4");
        views_.answerAlert("SettingAlert", 0);
        views_.click("iReset");
        // One round for each of the two sends.
        settle();
        settle();
        // After the reset the popup is back on Standby_3, in step with the 900 seconds of the
        // second command and the stored position 2.
        EXPECT_EQ(views_.find<ui::Popup>("iSleepMode")->selectedIndex(), 1);
        views_.click("iCancel");
    });
    settings->showSettingWindow(pagePrinter(), nullptr);
    ASSERT_EQ(printer_.sent.size(), 2u);
    EXPECT_NE(printer_.sent[0].find("ST=EN ST=1800 "), std::string::npos);
    EXPECT_NE(printer_.sent[1].find("ST=EN ST=900 "), std::string::npos);
    platform::cf::Value stored;
    ASSERT_EQ(getSTMInfoDict(kPanelInfoListType, "Office", &stored), 0);
    EXPECT_EQ(stored.find("Standby")->asInteger(), 2);
}

TEST_F(SettingControllerTest, WithoutRemotePanelSupportTheStoredValuesAreSentUnread)
{
    SettingPrinter printer = pagePrinter();
    // The popup can still be operated with this flag off, but its choice is not taken over when
    // transmitting.
    printer.env.mRCPSupport = 0;
    auto settings = controller();
    views_.whileModal("Setting_1", [&] {
        views_.choose("iSleepMode", "Standby_4");
        views_.click("iTransmission");
        settle();
    });
    settings->showSettingWindow(printer, nullptr);
    ASSERT_EQ(printer_.sent.size(), 1u);
    // The model default (position 2, 900 s), not the choice.
    EXPECT_NE(printer_.sent[0].find("ST=EN ST=900 "), std::string::npos);
}

}  // namespace
}  // namespace panel
