// The panel's settings before OS 10.7: the program's user defaults.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "panel/rcp_plist.h"
#include "test_models.h"
#include "test_support/run_command.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using panel::RCP_Plist;

// Follows one queue through the store used on 10.6.8. The version and console user are set before
// the first panel call, since they decide which file is used. Reading a queue that has no entry
// creates one, a later write replaces it, and a second object reads the same settings back.
TEST(RcpPlistOlderTest, BeforeLionTheUserDefaultsHoldTheSettings)
{
    test_support::TempRoot root;
    test_support::ScopedEnv user{"VORNA_CONSOLE_USER", std::string("tester")};
    root.setOSVersion("10.6.8");
    const fs::path defaults = root.path(std::string("/Users/tester/Library/Preferences/") + panel::kPanelDefaultsName);
    EXPECT_FALSE(panel::hasDefaultsEntry("Office"));
    RCP_Plist settings;
    settings.rcp_setPlistDefaultData(panel_test::pageModel(), nullptr);
    settings.rcp_readPlistData("Office", _TabrixEnvironment{}, nullptr);
    EXPECT_TRUE(panel::hasDefaultsEntry("Office"));
    settings.rcp_setDensity(4);
    settings.rcp_writePlistData("Office");
    // The file used by later systems must stay absent, so that settings live in one store only.
    EXPECT_FALSE(fs::exists(root.path("/Users/tester/Library/Preferences/VORNALaser/Panelix.plist")));
    const test_support::CommandResult read = test_support::runCommand(
        {"python3", "-c",
         "import plistlib, sys; d = plistlib.load(open(sys.argv[1], 'rb')); "
         "print(sorted(d), len(d['RCP_Office']), d['RCP_Office']['Density'], d['RCP_Office']['ChTimeOut'])",
         defaults.string()});
    // The queue's key carries the prefix RCP_ in this store. The 12 is the model's default
    // time-out, which the first read left in place.
    EXPECT_EQ(read.out, "['RCP_Office'] 29 4 12\n") << read.err;
    RCP_Plist again;
    again.rcp_readPlistData("Office", _TabrixEnvironment{}, nullptr);
    EXPECT_EQ(again.settingsDictionary(), settings.settingsDictionary());
}

}  // namespace
