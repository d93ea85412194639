// The monitoring settings window on the recording views over settings read
// for a test model: the table and boxes a printer shows, the check cells
// with and without the mixed state, Save, OK, Close and Default, switching
// printers, the boxes before 10.5 and from 10.7, the job boxes' alert, and
// the refresh every status window gets when the run ends.

#include "monitor/older/vpw_monitor_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/os_version.h"
#include "monitor/app/stm_menu_bar.h"
#include "monitor/older/stm_tabrix.h"
#include "platform/cf/plist.h"
#include "platform/cf/value.h"
#include "popup_warning.h"
#include "statora_test_util.h"
#include "test_support/model_files.h"
#include "test_support/recording_views.h"
#include "test_support/run_command.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using platform::cf::Array;
using platform::cf::Dict;
using platform::cf::Value;
using statora3::STM_Tabrix;
using statora3::VPW_MonitorPrinter;
using statora3::VPW_MonitorWindow;
using statora3::VPW_Plist;
using statora3_test::popupWarning;
using statora_test::lastLineWith;

// Two printers get their settings from one model file in a temporary root, and the window runs
// over both on views that record what they are told. A callback clicks and checks while the modal
// run is open, and ends it with Close, OK or the window's close. What the run left behind is then
// read from the return code, the count of writes, the settings objects or the stored file. The
// settings in memory and the rows being edited are separate, and much of what is checked here is
// when one reaches the other.
constexpr int32_t kModel = 9641;
constexpr const char* kInfoList = "/Users/tester/Library/Preferences/VORNALaser/Statora3.plist";

// Counts the writes the window asks for and also carries them out, so a test can check both how
// often a store happened and what landed in the file.
struct Printer : VPW_MonitorPrinter {
    VPW_Plist* stm_PlistClass() override { return &settings; }
    bool stm_IsOverseas() const override { return overseas; }
    bool stm_isJobControlMode() const override { return jobs; }
    // The list type 4 and the two names match the read in the fixture, so a write lands on the
    // entry that was read.
    void stm_writePlistData() override
    {
        ++writes;
        settings.stm_writePlistData(4, queue.c_str(), name.c_str());
    }

    std::string queue;
    std::string name;
    VPW_Plist settings;
    bool overseas = false;
    bool jobs = true;
    int writes = 0;
};

// Writes a small application bundle under the root and loads its English texts. A bundle that does
// not open gives empty strings instead of a failure, and translated texts would then be missing
// from the rows.
platform::locale::LocalizedStrings appStrings(const test_support::TempRoot& root, const std::string& table)
{
    root.writeFile("/App.app/Contents/Info.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                   "<string>x.app</string></dict></plist>");
    root.writeFile("/App.app/Contents/Resources/English.lproj/Localizable.strings", table);
    const auto bundle = platform::bundle::Bundle::open(root.path("/App.app").string());
    return bundle ? platform::locale::LocalizedStrings::load(*bundle) : platform::locale::LocalizedStrings();
}

class MonitorWindowTest : public ::testing::Test {
protected:
    MonitorWindowTest()
    {
        // Warning 7 may be mixed; warning 1 comes second on a page model.
        const Array popups{popupWarning(1, 1, 0), popupWarning(6, 0, 0), popupWarning(2, 1, 0), popupWarning(7, 0, 1)};
        // The numbers of a popup are warning, default state and whether it may be mixed, so 7, 0,
        // 1 is warning 7, off, mixed allowed. That last number only counts because the model has
        // IncludingRestrictSupport. The rows come out as 6, 1, 2, 7, so row 3 is the mixed one.
        test_support::writeModel(root_, kModel,
                                 {{"PopupWarningList", Value(popups)}, {"IncludingRestrictSupport", Value(1)}});
        // The release decides where settings are stored, so it has to be set before the settings
        // are read below.
        setOS("10.9.5");
        tabrix_.stm_Tabrix(kModel);
        EXPECT_TRUE(tabrix_.stm_IsOK());
        // Names enter the popup in the order the printers are later passed to the window, so item
        // i and printer i belong together.
        for (size_t i = 0; i < printers_.size(); ++i) {
            printers_[i].queue = "Queue" + std::to_string(i);
            printers_[i].name = "Office " + std::to_string(i);
            printers_[i].settings.stm_readPlistData(&tabrix_, 4, printers_[i].queue.c_str(), printers_[i].name.c_str());
            window_.stm_addPopupList(printers_[i].name.c_str());
        }
    }
    // The cached release outlives the fixture; without the reset the next test could start with
    // this one's version.
    ~MonitorWindowTest() override { kernova::resetOSVersionCache(); }

    // Writing the version is not enough, because an earlier answer stays cached until it is
    // dropped.
    void setOS(const char* version)
    {
        root_.setOSVersion(version);
        kernova::resetOSVersionCache();
    }
    // The actions are registered first because stm_ShowWindow returns only after the run has
    // ended. The result is the code the run ended with.
    int show(std::function<void()> actions)
    {
        views_.whileModal("monitor", std::move(actions));
        return window_.stm_ShowWindow({&printers_[0], &printers_[1]}, center_);
    }
    // The table's rows as the view shows them last.
    std::string rows() { return lastLineWith(views_, "table warnings: rows"); }
    // The record grows with each change, so the last matching line holds the present state.
    bool hidden(const std::string& view) { return lastLineWith(views_, view + ": hidden").ends_with("on"); }
    // The name must be that of a check box the window has already made, as the result is
    // dereferenced at once.
    platform::ui::CheckBox& box(const char* name) { return *views_.find<platform::ui::CheckBox>(name); }

    test_support::TempRoot root_;
    // The user name picks the home folder, which is why the stored list appears at kInfoList.
    test_support::ScopedEnv user_{"VORNA_CONSOLE_USER", std::string("tester")};
    STM_Tabrix tabrix_;
    std::array<Printer, 2> printers_;
    test_support::RecordingViews views_;
    platform::ui::NotificationCenter center_;
    // Initialised from root_, which must therefore stay declared above it. The STRN_202 keys end
    // in the warning number; 2 and 7 are left out to show the fallback to the key.
    platform::locale::LocalizedStrings strings_ =
        appStrings(root_, "\"STRN_202_1\" = \"Paper\";\n\"STRN_202_6\" = \"Toner\";\n\"STRN_143_1\" = \"No\";\n"
                          "\"STRN_143_2\" = \"Yes\";\n\"STRN_143_3\" = \"Some\";\n");
    // Declared last so that the views and strings it is given exist before it and are destroyed
    // after it.
    VPW_MonitorWindow window_{views_, strings_};
};

TEST_F(MonitorWindowTest, AMixedRowCyclesThroughThreeStatesAndOthersThroughTwo)
{
    // The arguments are value, then row: row 3, warning 7, starts out mixed.
    printers_[0].settings.vpw_setSetupListData_PopupDefault(-1, 3);
    show([&] {
        EXPECT_EQ(window_.numberOfRowsInTableView(), 4);
        // Texts of the first family that has a translation; a key without
        // one shows as the key.
        EXPECT_EQ(rows(), "table warnings: rows 4 [0 | Toner | No; 1 | Paper | Yes; 1 | STRN_202_2 | Yes; "
                          "-1 | STRN_202_7 | Some]");
        // Row 3 starts at -1 and goes to 1, 0, -1 and 1 again. Row 0 starts at 0 and has no mixed
        // state, so it only alternates.
        const struct {
            int row;
            std::vector<std::string> shown;
        } cases[] = {{3, {"1", "0", "-1", "1"}}, {0, {"1", "0", "1"}}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.row);
            for (const std::string& expected : c.shown) {
                views_.clickCell("warnings", c.row, "CButton");
                EXPECT_EQ(window_.tableView_objectValueForTableColumn("CButton", c.row), expected);
            }
        }
        // Four clicks have left row 3 at 1, and the text column follows the check cell.
        EXPECT_EQ(window_.tableView_objectValueForTableColumn("Notification", 3), "Yes");
        // A mixed value on a row without the mixed state shows checked; a
        // click turns it off.
        window_.tableView_setObjectValue(-1, "CButton", 2);
        // The row still holds -1, as its text Some shows; only the check cell turns it into 1.
        EXPECT_EQ(window_.tableView_objectValueForTableColumn("CButton", 2), "1");
        EXPECT_EQ(window_.tableView_objectValueForTableColumn("Notification", 2), "Some");
        views_.clickCell("warnings", 2, "CButton");
        EXPECT_EQ(window_.tableView_objectValueForTableColumn("CButton", 2), "0");
        views_.click("monitor/close");
    });
    // Close keeps nothing.
    EXPECT_EQ(printers_[0].writes, 0);
    // The row stood at 1 when the window closed, yet the settings keep the -1 given before the
    // run.
    EXPECT_EQ(printers_[0].settings.vpw_SetupListData_PopupDefault(3), -1);
}

TEST_F(MonitorWindowTest, SaveWritesTheRowsAndBoxesReadBackWithPlistlib)
{
    // Save stores and leaves the window open, while OK stores once more and ends the run. Hence
    // one write inside the callback and two after it.
    const int code = show([&] {
        views_.clickCell("warnings", 3, "CButton");  // 0 to -1
        views_.clickCell("warnings", 1, "CButton");  // 1 to 0
        views_.click("sound");
        views_.click("monitor/save");
        EXPECT_EQ(printers_[0].writes, 1);
        views_.click("monitor/ok");
    });
    EXPECT_EQ(code, VPW_MonitorWindow::kMonitorOK);
    EXPECT_EQ(printers_[0].writes, 2);
    // Only the printer chosen in the popup is written, though both were passed to the window.
    EXPECT_EQ(printers_[1].writes, 0);

    // Python reads the file on its own, so a mistake shared by the program's writer and reader
    // would still show.
    const test_support::CommandResult read =
        test_support::runCommand({"python3", "-c",
                                  "import plistlib,sys\n"
                                  "d = plistlib.load(open(sys.argv[1], 'rb'))['Office 0']\n"
                                  "print(d['SetupList'], d['MonitorSound'])\n",
                                  root_.path(kInfoList).string()});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    // Each row is warning, state, mixed allowed. Warning 1 went from 1 to 0 and warning 7 from 0
    // to -1; the other two keep their defaults, and the final 1 is the sound box.
    EXPECT_EQ(read.out, "[[6, 0, 0], [1, 0, 0], [2, 1, 0], [7, -1, 1]] 1\n");
}

TEST_F(MonitorWindowTest, CloseAndDefaultStoreNothing)
{
    // These three values all differ from the defaults, otherwise a Default button that did nothing
    // would pass.
    printers_[0].settings.vpw_setSetupListData_PopupDefault(0, 1);
    printers_[0].settings.vpw_setSetupListData_PopupDefault(-1, 3);
    printers_[0].settings.stm_setNoticeSounds(1);
    const int code = show([&] {
        EXPECT_TRUE(box("sound").isChecked());
        views_.click("monitor/default");
        EXPECT_FALSE(box("sound").isChecked());
        // The model's defaults: warning 1 pops up, warning 7 does not.
        EXPECT_EQ(window_.tableView_objectValueForTableColumn("CButton", 1), "1");
        EXPECT_EQ(window_.tableView_objectValueForTableColumn("CButton", 3), "0");
        // Closes the window itself instead of clicking its button; the code returned is the same
        // as for Close.
        views_.close("monitor");
    });
    EXPECT_EQ(code, VPW_MonitorWindow::kMonitorClose);
    EXPECT_EQ(printers_[0].writes, 0);
    // Default changed the rows and the box in the window only, so the settings still hold 0 and 1
    // from before the run.
    EXPECT_EQ(printers_[0].settings.vpw_SetupListData_PopupDefault(1), 0);
    EXPECT_EQ(printers_[0].settings.stm_NoticeSounds(), 1);
}

TEST_F(MonitorWindowTest, ThePopupChoosesThePrinterAndUnsavedEditsAreDropped)
{
    // The second printer differs from the first in both answers, so switching must hide the sound
    // box and the job box.
    printers_[1].overseas = true;
    printers_[1].jobs = false;
    printers_[1].settings.stm_setNoticeJobEnd(1);
    show([&] {
        EXPECT_FALSE(hidden("checkbox sound"));
        EXPECT_FALSE(hidden("box jobManagement"));
        // Turns row 0 from 0 to 1 without saving; coming back to this printer has to show 0 again.
        views_.clickCell("warnings", 0, "CButton");
        views_.choose("printer", "Office 1");
        // The menu number counts from zero and serves as the index into the printers passed in.
        EXPECT_EQ(window_.stm_menuID(), 1);
        EXPECT_TRUE(hidden("checkbox sound"));
        EXPECT_TRUE(hidden("box jobManagement"));
        EXPECT_TRUE(box("jobEnd").isChecked());
        views_.choose("printer", "Office 0");
        EXPECT_EQ(window_.tableView_objectValueForTableColumn("CButton", 0), "0");
        views_.click("monitor/close");
    });
    // The next run opens on the printer chosen last; a removed printer's
    // item goes and the choice falls back to the first.
    window_.stm_removePopupList("Office 1");
    // No item has this name, so the removal must leave the list as it is.
    window_.stm_removePopupList("Office 9");
    // Registered directly, as show() would pass both printers while the popup now holds one.
    views_.whileModal("monitor", [&] {
        EXPECT_EQ(window_.stm_menuID(), 0);
        views_.click("monitor/close");
    });
    EXPECT_EQ(window_.stm_ShowWindow({&printers_[0]}, center_), VPW_MonitorWindow::kMonitorClose);
}

TEST_F(MonitorWindowTest, ThePrintMonitorBoxByRelease)
{
    // The stored value is 1 for all three releases, so an unchecked box below comes from the
    // release and not from the setting.
    printers_[0].settings.vpw_setMonitorPrintMonitor(1);
    const struct {
        const char* os;
        bool hidden;
        bool enabled;
        bool checked;
    } cases[] = {{"10.4.11", true, true, false}, {"10.5.8", false, true, true}, {"10.9.5", false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.os);
        setOS(c.os);
        show([&] {
            EXPECT_EQ(hidden("checkbox printMonitor"), c.hidden);
            EXPECT_EQ(!lastLineWith(views_, "checkbox printMonitor: enabled").ends_with("off"), c.enabled);
            EXPECT_EQ(box("printMonitor").isChecked(), c.checked);
            // The cases share one settings object. Saving on 10.4.11, where the box is hidden and
            // unchecked, must keep the stored 1, or the box on 10.5.8 would not be checked.
            views_.click("monitor/save");
            views_.click("monitor/close");
        });
    }
}

TEST_F(MonitorWindowTest, CheckingAJobBoxRefersToTheUserGuide)
{
    // Counts over the whole record, so the expected numbers add up: 1 after the first check, still
    // 1 after unchecking, 2 after the second box.
    const auto runs = [&] {
        return std::count_if(views_.lines().begin(), views_.lines().end(),
                             [](const std::string& line) { return line.starts_with("alert guideAlert: run"); });
    };
    show([&] {
        // The answer has to be ready before the click, because the click runs the alert. It is
        // given again before the second box is checked.
        views_.answerAlert("guideAlert", 0);
        views_.click("jobEnd");
        EXPECT_EQ(runs(), 1);
        const std::string shown = lastLineWith(views_, "alert guideAlert: run");
        EXPECT_NE(shown.find("Statora3"), std::string::npos) << shown;
        EXPECT_NE(shown.find("Refer the User Guide"), std::string::npos) << shown;
        EXPECT_NE(shown.find("[Close*]"), std::string::npos) << shown;
        views_.click("jobEnd");  // unchecked: no alert
        EXPECT_EQ(runs(), 1);
        views_.answerAlert("guideAlert", 0);
        views_.click("showJob");
        EXPECT_EQ(runs(), 2);
        views_.click("monitor/close");
    });
}

TEST_F(MonitorWindowTest, TheRunsEndRefreshesEveryStatusWindow)
{
    std::vector<const void*> heard;
    // The observer keeps the object each notice carries, which lets the test check sender and
    // count together.
    const auto registration =
        center_.addObserver(statora::kNotifyNtcUpdate, [&](const void* object) { heard.push_back(object); });
    show([&] {
        // Nothing may be sent while the window is still open.
        EXPECT_TRUE(heard.empty());
        views_.click("monitor/close");
    });
    // Exactly one notice, with the window as its object; a second one would make the lists differ.
    EXPECT_EQ(heard, std::vector<const void*>{&window_});
}

}  // namespace
