// The notice settings window on the recording views over the sample
// model's settings: loading, the enabling rules before and from 10.7,
// saving, switching printers, the quick guide and its folder, and the
// order-online group.

#include "monitor/app/stm_notice_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "common/os_version.h"
#include "fake_notice_printer.h"
#include "statora_test_util.h"
#include "test_support/recording_views.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using statora::STM_NoticePrinter;
using statora::STM_NoticeWindow;
using statora::STM_Plist;
using statora_test::FakePrinter;
using statora_test::lastLineWith;

// Order online, 40 warning bits.
constexpr int32_t kSample = 197;

// Three printers read the same sample model and sit in the window's popup as "Office 0" to "Office
// 2". A test stores settings, hands show() the clicks to make while the window is modal, then
// checks the settings, the counters filled by the callbacks, and the lines that views_ recorded.
class NoticeWindowTest : public ::testing::Test {
protected:
    NoticeWindowTest()
    {
        // The members, window_ among them, are built before this body runs, so the version set
        // here reaches only code that asks for it after construction.
        setOS("10.9.5");
        tabrix_.stm_Tabrix(kSample);
        EXPECT_TRUE(tabrix_.stm_IsOK());
        for (size_t i = 0; i < printers_.size(); ++i) {
            const std::string name = "Office " + std::to_string(i);
            // Queue and printer names carry the index, and the popup gets the same name as the
            // settings. Tests can therefore pick printers_[2] with the title "Office 2".
            printers_[i].settings.stm_readPlistData(&tabrix_, 1, 0, ("Queue" + std::to_string(i)).c_str(),
                                                    name.c_str());
            window_.stm_addPopupList(name.c_str());
        }
    }
    // The cached version would otherwise outlive this fixture's root folder and be seen by the
    // next test in the process.
    ~NoticeWindowTest() override { kernova::resetOSVersionCache(); }

    // The cache is reset after the new version is written; in the other order an earlier answer
    // could be cached again. Tests call this before show() to change the rules the window follows.
    void setOS(const char* version)
    {
        root_.setOSVersion(version);
        kernova::resetOSVersionCache();
    }
    // The actions are registered first because stm_ShowWindow returns only when the modal run is
    // over, so they must end it themselves with a close or an accepted OK. A smaller count leaves
    // the later printers in the popup but without a window.
    int show(std::function<void()> actions, size_t count = 3)
    {
        views_.whileModal("notice", std::move(actions));
        std::vector<STM_NoticePrinter*> windows;
        for (size_t i = 0; i < count; ++i) {
            windows.push_back(&printers_[i]);
        }
        return window_.stm_ShowWindow(windows, viewerInstalled_);
    }
    platform::ui::CheckBox& box(const char* name) { return *views_.find<platform::ui::CheckBox>(name); }
    std::string field(const char* name) { return views_.find<platform::ui::TextField>(name)->text(); }
    // "on", "off" or "disabled" for a check box.
    std::string boxState(const char* name)
    {
        // The state comes from the last recorded "enabled" line, so a disabled box reports
        // "disabled" whether it is checked or not. With no such line the text is empty and the box
        // counts as enabled.
        const std::string line = lastLineWith(views_, std::string("checkbox ") + name + ": enabled");
        if (line.ends_with("off")) {
            return "disabled";
        }
        return box(name).isChecked() ? "on" : "off";
    }
    // The argument names the kind of view as well, as in "box jobEndRow". A view with no recorded
    // "hidden" line counts as visible.
    bool hidden(const std::string& view) { return lastLineWith(views_, view + ": hidden").ends_with("on"); }

    test_support::TempRoot root_;
    test_support::ScopedEnv user_{"VORNA_CONSOLE_USER", std::string("tester")};
    statora::STM_Tabrix tabrix_;
    std::array<FakePrinter, 3> printers_;
    test_support::RecordingViews views_;
    // Left empty, so titles and alert texts are recorded as their keys, for example
    // PDF_Description.
    platform::locale::LocalizedStrings strings_;
    int beeps_ = 0;
    std::vector<std::string> documents_;
    // The answer the window gets when it asks for a document to be opened; false plays a failed
    // open. The path is noted in documents_ either way.
    bool documentOpens_ = true;
    // Read anew by show() at each call, so a test can change it between two runs of the same
    // window.
    bool viewerInstalled_ = true;
    // Declared last so that the views, strings and counters used by it and its callbacks are built
    // before it and destroyed after it.
    STM_NoticeWindow window_{views_, strings_,
                             statora::STM_NoticeServices{[this] { ++beeps_; },
                                                         [this](const std::string& path) {
                                                             documents_.push_back(path);
                                                             return documentOpens_;
                                                         }}};
};

// The first run edits and closes, which must leave the settings and the write count alone. The
// second uses Save and then OK, which write once each.
TEST_F(NoticeWindowTest, TheChosenPrintersSettingsAreShownAndOnlyOKOrSaveKeepEdits)
{
    STM_Plist& settings = printers_[0].settings;
    settings.stm_setNoticeErr(1);
    settings.stm_setNoticeWarning(0);
    settings.stm_setNoticeJobEnd(1);
    settings.stm_setNoticeQGuidePath("");
    EXPECT_EQ(show([&] {
                  EXPECT_TRUE(box("error").isChecked());
                  EXPECT_FALSE(box("warning").isChecked());
                  EXPECT_TRUE(box("jobEnd").isChecked());
                  // An empty guide path appears as a single space, and the same space is what the
                  // settings hold after the save below.
                  EXPECT_EQ(field("installPath"), " ");
                  views_.click("error");
                  views_.close("notice");
              }),
              STM_NoticeWindow::kNoticeClose);
    EXPECT_EQ(settings.stm_NoticeErr(), 1);
    EXPECT_EQ(printers_[0].writes, 0);

    show([&] {
        views_.click("error");
        views_.click("warning");
        // Save writes while the window stays open, so its effect is checked inside the run. The
        // jobEnd edit that follows needs the OK to be kept, which brings the writes to 2.
        views_.click("save");
        EXPECT_EQ(settings.stm_NoticeErr(), 0);
        EXPECT_EQ(settings.stm_NoticeWarning(), 1);
        EXPECT_EQ(printers_[0].writes, 1);
        views_.click("jobEnd");
        views_.click("notice/ok");
    });
    EXPECT_EQ(settings.stm_NoticeJobEnd(), 0);
    EXPECT_EQ(settings.stm_QuickGuidePath(), std::string(" "));
    EXPECT_EQ(printers_[0].writes, 2);
}

// A stored -1 means not set and shows the default of the connection: 10 for type 1, 20 for type 4.
// The typed values lie one step outside the range, so 5 becomes 6, 14 becomes 15 and 61 becomes
// 60.
TEST_F(NoticeWindowTest, TheIntervalFollowsTheConnectionAndAnUnsetOneShowsTheDefault)
{
    const struct {
        int32_t ioType;
        int16_t stored;
        const char* shown;
        const char* typed;
        const char* clamped;
    } cases[] = {{1, -1, "10", "5", "6"}, {4, -1, "20", "14", "15"}, {10, 30, "30", "61", "60"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ioType);
        printers_[0].ioType = c.ioType;
        printers_[0].settings.stm_setNoticeInterval(c.stored);
        // The fixture is shared by all rounds, so the count starts again to let each round expect
        // exactly one beep.
        beeps_ = 0;
        show([&] {
            // The dialog's script is set before the click on intervalButton, because that click
            // runs the dialog to its end before it returns.
            views_.whileModal("interval", [&] {
                EXPECT_EQ(views_.find<platform::ui::TextField>("interval/value")->text(), c.shown);
                views_.type("interval/value", c.typed);
                // After the first OK the field holds the nearest limit instead of the typed value;
                // the second OK hands that limit to the notice window.
                views_.click("interval/ok");
                EXPECT_EQ(views_.find<platform::ui::TextField>("interval/value")->text(), c.clamped);
                views_.click("interval/ok");
            });
            views_.click("intervalButton");
            views_.click("notice/ok");
        });
        EXPECT_EQ(beeps_, 1);
        EXPECT_EQ(printers_[0].settings.stm_NoticeInterval(), std::stoi(c.clamped));
    }
}

TEST_F(NoticeWindowTest, SwitchingPrintersDropsEditsAndWarningsOffClearTheDatesAtOnce)
{
    STM_Plist& first = printers_[0].settings;
    first.stm_setNoticeErr(1);
    first.stm_setNoticeWarning(1);
    // Any date with a year other than 0 will do: the checks below take year 0 as the sign of a
    // cleared entry. Entries 0 and 5 are filled to show that more than the first one is cleared.
    const DateTimeRec seen{2026, 12, 14, 9, 0, 0, 1};
    first.stm_setSetupListData_popupTime(&seen, 0);
    first.stm_setSetupListData_popupTime(&seen, 5);
    printers_[1].settings.stm_setNoticeErr(0);
    show([&] {
        views_.click("error");
        views_.choose("printer", "Office 1");
        EXPECT_FALSE(box("error").isChecked());
        views_.choose("printer", "Office 0");
        // Error was stored as 1 and clicked off before the switch. Seeing it checked again proves
        // that the box was loaded from the settings and the edit was dropped.
        EXPECT_TRUE(box("error").isChecked());
        // Turning warnings off clears the stored popup times immediately, even though the window
        // is then closed without saving. That is why the warning setting is still 1 below while
        // both years are 0.
        views_.click("warning");
        views_.close("notice");
    });
    EXPECT_EQ(first.stm_NoticeWarning(), 1);
    EXPECT_EQ(first.stm_SetupListData_popupTime(0)->year, 0);
    EXPECT_EQ(first.stm_SetupListData_popupTime(5)->year, 0);
    // The window opens again on the printer chosen last while it has a window.
    show([&] {
        views_.choose("printer", "Office 2");
        views_.close("notice");
    });
    EXPECT_EQ(window_.stm_menuID(), 2);
    // Two printers are passed this time, so the remembered index 2 has no window and the choice
    // falls back to index 0.
    show([&] { views_.close("notice"); }, 2);
    EXPECT_EQ(window_.stm_menuID(), 0);
}

// On 10.6.8 the monitor box can be used and governs the others: when it is off, error and jobEnd
// are disabled. On 10.9.5 the monitor box itself is disabled and the other two work whatever its
// stored value.
TEST_F(NoticeWindowTest, ThePrintMonitorBoxRulesBeforeAndFromLion)
{
    const struct {
        const char* os;
        int32_t monitor;
        const char* monitorBox;
        const char* errorBox;
        const char* jobEndBox;
    } cases[] = {
        {"10.6.8", 1, "on", "on", "on"},
        {"10.6.8", 0, "off", "disabled", "disabled"},
        {"10.9.5", 1, "disabled", "on", "on"},
        {"10.9.5", 0, "disabled", "on", "on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.os) + " monitor " + std::to_string(c.monitor));
        setOS(c.os);
        STM_Plist& settings = printers_[0].settings;
        settings.stm_setNoticePrintMonitor(c.monitor);
        // Stored again in each round, so that what the previous round's OK saved cannot decide
        // whether these boxes show "on".
        settings.stm_setNoticeErr(1);
        settings.stm_setNoticeJobEnd(1);
        show([&] {
            EXPECT_EQ(boxState("monitor"), c.monitorBox);
            EXPECT_EQ(boxState("error"), c.errorBox);
            EXPECT_EQ(boxState("jobEnd"), c.jobEndBox);
            views_.click("notice/ok");
        });
        // A disabled monitor box is saved as 0. In the third row a stored 1 on 10.9.5 therefore
        // turns into 0 after OK.
        EXPECT_EQ(settings.stm_NoticePrintMonitor(), std::string(c.monitorBox) == "on" ? 1 : 0);
    }
}

TEST_F(NoticeWindowTest, SoundsAndTheJobEndRowFollowTheirBoxesAndTheModel)
{
    printers_[0].settings.stm_setNoticeErr(0);
    printers_[0].settings.stm_setNoticeWarning(0);
    // Office 1 loses the job-end row through its job mode. Office 2, being overseas, keeps the row
    // but loses the sound box, and its missing job control leaves jobEnd disabled.
    printers_[1].jobMode = 0;
    printers_[2].overseas = true;
    printers_[2].jobControl = 0;
    show([&] {
        EXPECT_EQ(boxState("sound"), "disabled");
        views_.click("error");
        // Only the enabling is checked: error and warning were both off, and one of them is now
        // on. Whether sound is checked depends on a setting this test does not store.
        EXPECT_NE(boxState("sound"), "disabled");
        EXPECT_FALSE(hidden("box jobEndRow"));
        views_.choose("printer", "Office 1");
        EXPECT_TRUE(hidden("box jobEndRow"));
        views_.choose("printer", "Office 2");
        EXPECT_TRUE(hidden("checkbox sound"));
        EXPECT_FALSE(hidden("box jobEndRow"));
        EXPECT_EQ(boxState("jobEnd"), "disabled");
        views_.close("notice");
    });
}

TEST_F(NoticeWindowTest, TheQuickGuideRowShowsForGuidesWithAViewerAndItsButtonsFollowTheBox)
{
    // With the guide off, the row is visible but its button and label are disabled until the box
    // is clicked.
    printers_[0].settings.stm_setNoticeQGuide(0);
    printers_[1].guide = false;
    // This printer keeps its guide, so being overseas is what hides the row for it, while Office 1
    // has the row hidden for want of a guide.
    printers_[2].overseas = true;
    show([&] {
        EXPECT_FALSE(hidden("box qGuideRow"));
        EXPECT_EQ(lastLineWith(views_, "button qGuideOpen: enabled"), "button qGuideOpen: enabled off");
        EXPECT_EQ(lastLineWith(views_, "label install: enabled"), "label install: enabled off");
        EXPECT_EQ(lastLineWith(views_, "checkbox qGuide: title"), "checkbox qGuide: title PDF_Description");
        views_.click("qGuide");
        EXPECT_EQ(lastLineWith(views_, "button qGuideChoose: enabled"), "button qGuideChoose: enabled on");
        EXPECT_EQ(lastLineWith(views_, "field installPath: enabled"), "field installPath: enabled on");
        views_.choose("printer", "Office 1");
        EXPECT_TRUE(hidden("box qGuideRow"));
        views_.choose("printer", "Office 2");
        EXPECT_TRUE(hidden("box qGuideRow"));
        views_.close("notice");
    });
    viewerInstalled_ = false;
    show([&] {
        // The window opens again on Office 2, where the row is hidden anyway. Going back to Office
        // 0, which showed the row before, leaves the absent viewer as the reason.
        views_.choose("printer", "Office 0");
        EXPECT_TRUE(hidden("box qGuideRow"));
        views_.close("notice");
    });
}

TEST_F(NoticeWindowTest, OpeningTheGuideAndItsFailures)
{
    const std::string folder = root_.path("/Guides/good").string();
    const std::string tooLong(300, 'g');
    printers_[0].settings.stm_setNoticeQGuide(0);
    show([&] {
        views_.click("qGuide");
        views_.type("installPath", folder);
        views_.click("qGuideOpen");
        // While the printer has a PDF guide, the folder goes to the printer and not to the
        // document callback, which is why documents_ is still empty when the next route is tried.
        EXPECT_EQ(printers_[0].opened, std::vector<std::string>{folder});

        printers_[0].opens = false;
        // The answer is queued before the click because the alert runs inside it.
        views_.answerAlert("guideAlert", 0);
        views_.click("qGuideOpen");
        EXPECT_EQ(lastLineWith(views_, "alert guideAlert: run"),
                  "alert guideAlert: run warning \"UsersGuide\" \"UsersGuideOpenErr\" [OK*] on notice");

        // Without a PDF guide the window asks the callback for INDEX.HTM in the folder, and the
        // alert's title changes from UsersGuide to Troubleshooting.
        printers_[0].pdf = false;
        documentOpens_ = false;
        views_.answerAlert("guideAlert", 0);
        views_.click("qGuideOpen");
        EXPECT_EQ(documents_, std::vector<std::string>{folder + "/INDEX.HTM"});
        EXPECT_EQ(lastLineWith(views_, "alert guideAlert: run"),
                  "alert guideAlert: run warning \"Troubleshooting\" \"QuickGuideOpenErr\" [OK*] on notice");

        // Too long for the guide's buffers: refused before anything opens.
        views_.type("installPath", tooLong);
        views_.answerAlert("guideAlert", 0);
        views_.click("qGuideOpen");
        EXPECT_EQ(documents_.size(), 1u);
        EXPECT_EQ(lastLineWith(views_, "alert guideAlert: run"),
                  "alert guideAlert: run warning \"Troubleshooting\" \"IncorrectPath\" [OK*] on notice");
        // and not saved either.
        views_.answerAlert("guideAlert", 0);
        // The refused OK leaves the window open with its alert answered, so the path can be
        // corrected. The second OK is accepted and ends the run.
        views_.click("notice/ok");
        views_.type("installPath", folder);
        views_.click("notice/ok");
    });
    EXPECT_EQ(printers_[0].settings.stm_QuickGuidePath(), folder);
}

TEST_F(NoticeWindowTest, ARefusedFolderAsksAgainAndAnAcceptedOneIsShown)
{
    root_.writeFile("/Guides/good/INDEX.HTM", "x");
    const std::string bad = root_.path("/Guides").string();
    const std::string good = root_.path("/Guides/good").string();
    // More than 260 characters long, yet it ends in "good" like the folder that is accepted, so
    // the ending cannot be the reason it is refused.
    const std::string tooLong = good + "/" + std::string(260, 'x') + "good";
    printers_[0].settings.stm_setNoticeQGuide(1);
    printers_[0].settings.stm_setNoticeQGuidePath(bad.c_str());
    show([&] {
        // Refused, OK: the chooser again; too long: refused without asking.
        views_.answerFileChooser("folder", bad);
        views_.answerAlert("guideAlert", 0);
        views_.answerFileChooser("folder", tooLong);
        views_.answerAlert("guideAlert", 0);
        views_.answerFileChooser("folder", good);
        views_.click("qGuideChoose");
        // The too long folder is missing here because its length is tested before the printer is
        // asked.
        EXPECT_EQ(printers_[0].offered, (std::vector<std::string>{bad, good}));
        EXPECT_EQ(field("installPath"), good);
        // This is the last of the three chooser runs, and it still starts in the stored path: a
        // refused folder does not move the starting point.
        EXPECT_EQ(lastLineWith(views_, "chooser folder: run"),
                  "chooser folder: run folder \"\" in " + bad + " on notice");
        EXPECT_EQ(lastLineWith(views_, "alert guideAlert: run"),
                  "alert guideAlert: run warning \"UsersGuide\" \"IncorrectPath\" [OK*, Cancel (cancel)] on notice");

        // Refused, Cancel: the field keeps its path.
        views_.answerFileChooser("folder", bad);
        views_.answerAlert("guideAlert", 1);
        views_.click("qGuideChoose");
        EXPECT_EQ(field("installPath"), good);
        views_.click("notice/ok");
    });
    EXPECT_EQ(printers_[0].settings.stm_QuickGuidePath(), good);
}

TEST_F(NoticeWindowTest, TheOrderOnlineGroupShowsOnceAndSwitchingPrintersDropsItsEdits)
{
    printers_[0].orderOnline = 1;
    printers_[1].orderOnline = 1;
    STM_Plist& settings = printers_[0].settings;
    settings.stm_setOrderOnline_IsDisplay(1);
    settings.stm_setOrderOnline_PopupAtOneParts(1);
    settings.stm_setOrderOnline_ConnectAlert(0);
    // Drops the lines recorded while the fixture was built, so the count of "hidden off" below
    // covers this run alone.
    views_.clear();
    show([&] {
        EXPECT_EQ(views_.find<platform::ui::RadioGroup>("orderOnlinePopup")->selectedRepresented(), "1");
        views_.choose("printer", "Office 1");
        views_.choose("printer", "Office 0");
        const auto& lines = views_.lines();
        // Both printers have the group, so going to Office 1 and back must not show it a second
        // time.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "box orderOnlineGroup: hidden off"), 1);
        views_.click("orderOnline");
        EXPECT_EQ(lastLineWith(views_, "radio orderOnlinePopup: enabled"), "radio orderOnlinePopup: enabled off");
        EXPECT_EQ(lastLineWith(views_, "checkbox connectAlert: enabled"), "checkbox connectAlert: enabled off");
        // Turns the group back on, since the radio buttons and the alert box are disabled without
        // it and the next edits need them.
        views_.click("orderOnline");
        views_.choose("orderOnlinePopup", "OrderOnlinePopupAllParts");
        views_.click("connectAlert");
        views_.choose("printer", "Office 2");
        EXPECT_TRUE(hidden("box orderOnlineGroup"));
        // Coming back loads the stored values again, so the OK saves those and not the edits made
        // before Office 2 was chosen.
        views_.choose("printer", "Office 0");
        views_.click("notice/ok");
    });
    EXPECT_EQ(settings.stm_OrderOnline_IsDisplay(), 1);
    EXPECT_EQ(settings.stm_OrderOnline_PopupAtOneParts(), 1);  // the edits went with the switch
    // The same edits without a switch in between are kept: the popup choice goes from 1 to 0 and
    // the connect alert from 0 to 1.
    show([&] {
        views_.choose("orderOnlinePopup", "OrderOnlinePopupAllParts");
        views_.click("connectAlert");
        views_.click("notice/ok");
    });
    EXPECT_EQ(settings.stm_OrderOnline_PopupAtOneParts(), 0);
    EXPECT_EQ(settings.stm_OrderOnline_ConnectAlert(), 1);
}

TEST_F(NoticeWindowTest, PrinterItemsComeAndGoByTitleAndNoWindowShowsNothing)
{
    window_.stm_removePopupList("Office 1");
    // An unknown title is ignored: three items less "Office 1" leaves two, and "Office 2" moves up
    // to index 1.
    window_.stm_removePopupList("Nobody");
    const auto& items = views_.find<platform::ui::Popup>("printer")->items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].title, "Office 2");
    // With no printers the call returns at once as if closed. No script is registered for it, and
    // the empty line below shows that no modal run was recorded.
    EXPECT_EQ(window_.stm_ShowWindow({}, true), STM_NoticeWindow::kNoticeClose);
    EXPECT_EQ(lastLineWith(views_, "window notice: run"), "");

    test_support::RecordingViews others;
    statora::Notice holder(others, strings_, {});
    // Asking twice must give the same window object, not a new one for each call.
    EXPECT_EQ(&holder.stm_NoticeWindowClass(), &holder.stm_NoticeWindowClass());
    EXPECT_NE(holder.stm_NoticeWindowClass().stm_isWindow(), nullptr);
}

}  // namespace
