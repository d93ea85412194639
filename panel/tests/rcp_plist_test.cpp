// The panel's settings: model defaults, the store of each OS version, and
// the EEPROM-clear chord.

#include "panel/rcp_plist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/app_state_files.h"
#include "platform/cf/plist.h"
#include "test_models.h"
#include "test_support/run_command.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

namespace cf = platform::cf;
namespace fs = std::filesystem;
using panel::RCP_Plist;
using platform::ui::Modifier;

// Exercises RCP_Plist on system 10.9.5 inside a temporary folder tree. Model defaults are stored
// as positions in the model's lists, counted from 1; reading a queue then replaces just the fields
// its entry holds, and creates an entry if there is none; writing changes that queue's entry in a
// file shared by all queues. Several tests have Python open the file, which checks the stored
// format independently of the code that wrote it. The last test covers the notifications a
// settings window posts when modifier keys change.
constexpr const char* kUserFolder = "/Users/tester/Library/Preferences";

// Each test gets a new temporary root and console user, so no entry stored by one test is there
// for the next. The constructor sets the version before any test body can make the panel read it.
class RcpPlistTest : public ::testing::Test {
protected:
    // The library keeps the first version it reads: one per program.
    RcpPlistTest() { root_.setOSVersion("10.9.5"); }

    fs::path infoList() const { return root_.path(std::string(kUserFolder) + "/VORNALaser/Panelix.plist"); }
    fs::path defaultsFile() const { return root_.path(std::string(kUserFolder) + "/" + panel::kPanelDefaultsName); }
    // Runs the script with the file's path as its first argument and returns what it printed. A
    // failing script is reported with its error text, but the output is still returned, so the
    // caller's comparison runs too.
    std::string python(const char* script, const fs::path& file)
    {
        const test_support::CommandResult result = test_support::runCommand({"python3", "-c", script, file.string()});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result.out;
    }

    test_support::TempRoot root_;
    test_support::ScopedEnv user_{"VORNA_CONSOLE_USER", std::string("tester")};
};

using panel_test::pageModel;

// The numbers are positions, not values: a standby of 2 means the second list entry. The time-out
// 12 fits a walk from 5 in steps of 5, as 5 + 11 × 5 = 60.
TEST_F(RcpPlistTest, ModelDefaultsFollowTheModelLists)
{
    _TabrixEnvironment env = pageModel();
    _TabrixEnvironmentNext next{};
    next.mRCPAutoEjectSupport = 1;
    next.mRCPAutoEjectDefault = 1;
    env.misOverseas = 1;
    RCP_Plist settings;
    // The defaults don't cover the toner colour, so this 7 has to survive them.
    settings.rcp_setTonerColor(7);
    settings.rcp_setPlistDefaultData(env, &next);
    EXPECT_EQ(settings.rcp_SleepMode(), 2);
    EXPECT_EQ(settings.rcp_MPTraySize(), 3);
    EXPECT_EQ(settings.rcp_PaperSourcePriority(), 1);
    EXPECT_EQ(settings.rcp_ChTimeOut(), 12);
    EXPECT_EQ(settings.rcp_LC3Type(), 1);
    EXPECT_EQ(settings.rcp_LC4Size(), 1);
    EXPECT_EQ(settings.rcp_USBBufferSize(), 2);
    EXPECT_EQ(settings.rcp_USBSpeed(), 1);
    EXPECT_EQ(settings.rcp_Language(), 1);
    EXPECT_EQ(settings.rcp_AutoEjectPage(), 1);
    EXPECT_EQ(settings.rcp_Density(), 3);
    EXPECT_EQ(settings.rcp_PaperSource(), 1);
    EXPECT_EQ(settings.rcp_TonerColor(), 7);
}

TEST_F(RcpPlistTest, DefaultsOutsideTheListsTakeTheFallbacks)
{
    struct Case {
        const char* name;
        // Each case alters its own copy of the page model, so a change never carries over to the
        // next case.
        void (*change)(_TabrixEnvironment&);
        int16_t standby, traySize, timeout, priority;
    };
    // There are two kinds of fallback. A default missing from a list that has entries gives a
    // fixed position: 2 for standby and priority, 1 for the paper size. A walk that finds nothing
    // to offer, or a time-out off the grid, writes nothing and leaves the field as it was.
    const Case cases[] = {
        {"standby default not in the list", [](_TabrixEnvironment& e) { e.mStandByDefault = 9; }, 2, 3, 12, 1},
        {"paper default not in the list", [](_TabrixEnvironment& e) { e.mDefaultPaperSize = 11; }, 2, 1, 12, 1},
        {"automatic MP tray", [](_TabrixEnvironment& e) { e.mMPTrayAutoDetectSupport = 1; }, 2, 1, 12, 1},
        {"host-based", [](_TabrixEnvironment& e) { e.mHostbasedPrinter = 1; }, 2, 3, 1, 1},
        {"no time-out support", [](_TabrixEnvironment& e) { e.mIFTimeoutSupport = 0; }, 2, 3, 1, 1},
        {"priority default not in the list", [](_TabrixEnvironment& e) { e.mPaperSourcePriorityDefault = 5; }, 2, 3, 12,
         2},
        // The walk never meets 60; the field keeps its value.
        {"time-out default off the grid", [](_TabrixEnvironment& e) { e.mIFTimeoutDefault = 62; }, 2, 3, -4, 1},
        {"time-out step 0", [](_TabrixEnvironment& e) { e.mIFTimeoutStep = 0; }, 2, 3, -4, 1},
        {"time-out step 0 at the minimum",
         [](_TabrixEnvironment& e) {
             // A step below 1 leaves the minimum as the only time-out. A default equal to that
             // minimum is found at position 1, while any other default is not found.
             e.mIFTimeoutStep = -3;
             e.mIFTimeoutDefault = 5;
         },
         2, 3, 1, 1},
        {"empty lists",
         [](_TabrixEnvironment& e) {
             // Zero and negative counts both mean there is nothing to search, so these three
             // fields keep their -4. The time-out has no list and still gets 12.
             e.mStandByCount = 0;
             e.mPaperSizeCount = -1;
             e.mPaperSourcePriorityCount = 0;
         },
         -4, -4, 12, -4},
        {"counts past the lists",
         [](_TabrixEnvironment& e) {
             // The count is larger than the list, so the search has to stop at the list's own
             // length. It ends there without meeting 77 and gives the fallback 2.
             e.mStandByCount = 1000;
             e.mStandByDefault = 77;
         },
         2, 3, 12, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _TabrixEnvironment env = pageModel();
        c.change(env);
        RCP_Plist settings;
        // No position can be -4, so finding it afterwards proves that the defaults did not write
        // the field.
        settings.rcp_setSleepMode(-4);
        settings.rcp_setMPTraySize(-4);
        settings.rcp_setChTimeOut(-4);
        settings.rcp_setPaperSourcePriority(-4);
        settings.rcp_setPlistDefaultData(env, nullptr);
        EXPECT_EQ(settings.rcp_SleepMode(), c.standby);
        EXPECT_EQ(settings.rcp_MPTraySize(), c.traySize);
        EXPECT_EQ(settings.rcp_ChTimeOut(), c.timeout);
        EXPECT_EQ(settings.rcp_PaperSourcePriority(), c.priority);
    }
}

// The changes build on one another in the same model. A step of 0 counts as one time-out, a huge
// maximum is held to kMaxTimeoutSteps, and a minimum above the maximum gives none.
TEST_F(RcpPlistTest, TimeoutWalksAreBounded)
{
    _TabrixEnvironment env = pageModel();
    EXPECT_EQ(panel::timeoutStepCount(env), 60);
    env.mIFTimeoutStep = 0;
    EXPECT_EQ(panel::timeoutStepCount(env), 1);
    env.mIFTimeoutStep = 1;
    env.mIFTimeoutMax = 1 << 30;
    EXPECT_EQ(panel::timeoutStepCount(env), panel::kMaxTimeoutSteps);
    env.mIFTimeoutMin = 400;
    env.mIFTimeoutMax = 300;
    EXPECT_EQ(panel::timeoutStepCount(env), 0);
}

TEST_F(RcpPlistTest, AFreshObjectStoresTwentyNineZeroEntriesThatPythonReads)
{
    RCP_Plist settings;
    settings.rcp_readPlistData("Office", _TabrixEnvironment{}, nullptr);
    // Python treats False as equal to 0, so the seven booleans are among the 29 zeros. The exact
    // type check then shows which entries were stored as booleans and not as numbers.
    EXPECT_EQ(python("import plistlib, sys; d = plistlib.load(open(sys.argv[1], 'rb'))['Office']; "
                     "print(len(d), sum(1 for v in d.values() if v == 0), "
                     "sorted(k for k, v in d.items() if type(v) is bool))",
                     infoList()),
              "29 29 ['AutoContinue', 'AutoEjectPage', 'AvoidPageError', 'DotCorrect', 'SizeIgnore', 'TonerError', "
              "'WideA4']\n");
    EXPECT_FALSE(fs::exists(defaultsFile()));
}

TEST_F(RcpPlistTest, AStoredDictionaryChangesOnlyTheFieldsItHolds)
{
    const cf::Value stored(cf::Dict{{"Density", cf::Value(5)}});
    // The entry is written without RCP_Plist so that it can hold a single key, which RCP_Plist's
    // own writing would not produce.
    ASSERT_EQ(setSTMInfoDict(panel::kPanelInfoListType, "Office", &stored), 0);
    _TabrixEnvironment env = pageModel();
    RCP_Plist settings;
    settings.rcp_setPlistDefaultData(env, nullptr);
    // Copied before the read, so that it holds the pure defaults; with the density set to 5 it
    // must then match in all the other fields too.
    RCP_Plist expected = settings;
    settings.rcp_readPlistData("Office", env, nullptr);
    expected.rcp_setDensity(5);
    EXPECT_EQ(settings.settingsDictionary(), expected.settingsDictionary());
}

// Whatever kind an entry has, its number is used: 3.9 loses its fraction, " 12abc" gives its
// leading 12, and true gives 1. TonerError is a yes/no field, so 4 becomes 1. An array has no
// number and leaves the field alone.
TEST_F(RcpPlistTest, EntriesOfOtherKindsAreTakenByTheirNumber)
{
    RCP_Plist settings;
    settings.rcp_setUSBSpeed(9);
    settings.takeSettings(cf::Value(cf::Dict{
        {"Standby", cf::Value(70000)},
        {"MPTraySize", cf::Value(3.9)},
        {"ChTimeOut", cf::Value(" 12abc")},
        {"TonerError", cf::Value(4)},
        {"Density", cf::Value(true)},
        {"USBSpeed", cf::Value(cf::Array{})},
    }));
    // The value is cut to 16 bits and not clamped: 70000 - 65536 = 4464.
    EXPECT_EQ(settings.rcp_SleepMode(), static_cast<int16_t>(70000));
    EXPECT_EQ(settings.rcp_MPTraySize(), 3);
    EXPECT_EQ(settings.rcp_ChTimeOut(), 12);
    EXPECT_EQ(settings.rcp_TonerError(), 1);
    EXPECT_EQ(settings.rcp_Density(), 1);
    EXPECT_EQ(settings.rcp_USBSpeed(), 9);
}

TEST_F(RcpPlistTest, WritesRoundTripAndKeepOtherPrinters)
{
    RCP_Plist first;
    first.rcp_setPlistDefaultData(pageModel(), nullptr);
    first.rcp_setWideA4(1);
    first.rcp_writePlistData("Office");
    RCP_Plist second;
    second.rcp_setLC2Type(4);
    // Storing a second queue must merge into the existing file; a plain overwrite would lose
    // Office.
    second.rcp_writePlistData("Lab");
    RCP_Plist again;
    again.rcp_readPlistData("Office", _TabrixEnvironment{}, nullptr);
    EXPECT_EQ(again.settingsDictionary(), first.settingsDictionary());
    EXPECT_EQ(python("import plistlib, sys; d = plistlib.load(open(sys.argv[1], 'rb')); "
                     "print(sorted(d), d['Lab']['LC2Type'], d['Office']['WideA4'])",
                     infoList()),
              "['Lab', 'Office'] 4 True\n");
}

// Each write reads the whole file, changes one queue and stores it all again. Without mutual
// exclusion, one thread could put back an old copy and drop the other's entry. Each thread has its
// own settings object, so the file is the only thing they share.
TEST_F(RcpPlistTest, TwoPanelsStoringAtOnceBothKeepTheirQueue)
{
    const auto store = [](const char* queue, int16_t density) {
        RCP_Plist settings;
        settings.rcp_setDensity(density);
        for (int i = 0; i < 20; ++i) {
            settings.rcp_writePlistData(queue);
        }
    };
    std::thread first(store, "Office", 4);
    std::thread second(store, "Lab", 5);
    // Both threads must finish before Python opens the file, or it could see a state in which one
    // queue is not stored yet.
    first.join();
    second.join();
    EXPECT_EQ(python("import plistlib, sys; d = plistlib.load(open(sys.argv[1], 'rb')); "
                     "print(d['Office']['Density'], d['Lab']['Density'])",
                     infoList()),
              "4 5\n");
}

TEST_F(RcpPlistTest, TheChordPostsEEPROMClearAndAnyOtherChangeTransmission)
{
    panel::RCP_SettingWindw window;
    window.flagsChanged(panel::kEEPROMClearChord);  // no centre yet: nothing
    std::vector<std::string> posted;
    // The posted object must be the window itself, since receivers may use it to tell windows
    // apart. The name is copied into a string, so the list doesn't depend on the view staying
    // valid.
    window.setNotification([&](std::string_view name, const panel::RCP_SettingWindw* object) {
        EXPECT_EQ(object, &window);
        posted.emplace_back(name);
    });
    window.flagsChanged(panel::kEEPROMClearChord);
    window.flagsChanged(Modifier::Control | Modifier::Alt);
    // Further modifiers don't spoil the chord: with Meta added it still posts the clear. Control
    // with Alt, or Shift with Alt, is not enough and counts as an ordinary change.
    window.flagsChanged(panel::kEEPROMClearChord | Modifier::Meta);
    window.flagsChanged(Modifier::Shift | Modifier::Alt);
    EXPECT_EQ(posted, (std::vector<std::string>{RCP_EEPROM_CLEAR_NOTIFY, RCP_TRANSMISSION_NOTIFY,
                                                RCP_EEPROM_CLEAR_NOTIFY, RCP_TRANSMISSION_NOTIFY}));
}

}  // namespace
