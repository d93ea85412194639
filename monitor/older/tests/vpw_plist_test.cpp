// VPW_Plist: first use, the default setup list of each model kind, the
// type-0 information list and the user defaults before 10.7, limit lists
// read back fresh, and stored lists of other shapes.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "common/os_version.h"
#include "monitor/older/stm_tabrix.h"
#include "monitor/older/vpw_plist.h"
#include "platform/cf/plist.h"
#include "platform/cf/value.h"
#include "popup_warning.h"
#include "test_support/model_files.h"
#include "test_support/run_command.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using platform::cf::Array;
using platform::cf::Dict;
using platform::cf::Value;
using statora3::STM_Tabrix;
using statora3::VPW_Plist;
using statora3_test::popupWarning;

// A VPW_Plist is filled for a model written into a temporary root, then checked through its
// getters, through a second object, or by Python reading the stored file. Reading is not passive:
// on first use stm_readPlistData also stores the defaults it made. The release set beforehand
// decides the place, the information list from 10.7 and the user defaults before it. Stored values
// of a wrong kind or length must come back as zeros or be cut to 16 entries.
constexpr int32_t kPageModel = 9631;
constexpr int32_t kHostModel = 9632;
constexpr const char* kUserFolder = "/Users/tester/Library/Preferences";

class OlderSettings : public ::testing::Test {
protected:
    OlderSettings()
    {
        // Both models share this list, so a difference in their rows comes from the other key each
        // one has.
        const Array popups{popupWarning(1, 1, 0), popupWarning(6, 0, 0), popupWarning(2, 1, 0), popupWarning(7, 0, 1)};
        test_support::writeModel(root_, kPageModel,
                                 {{"PopupWarningList", Value(popups)}, {"IncludingRestrictSupport", Value(1)}});
        test_support::writeModel(root_, kHostModel,
                                 {{"PopupWarningList", Value(popups)}, {"HostbasedPrinter", Value(1)}});
        // A release from 10.7 on is the starting point; a test for an older one calls setOS again
        // before it reads.
        setOS("10.9.5");
    }
    // The cache is shared by all tests in the process and must not carry this release into the
    // next one.
    ~OlderSettings() override { kernova::resetOSVersionCache(); }

    void setOS(const char* version)
    {
        root_.setOSVersion(version);
        kernova::resetOSVersionCache();
    }
    // Replaces the model held before, so a reference from an earlier call is no longer valid. A
    // test that needs the same model again uses tabrix_ instead.
    STM_Tabrix& model(int32_t id)
    {
        tabrix_ = std::make_unique<STM_Tabrix>();
        tabrix_->stm_Tabrix(id);
        EXPECT_TRUE(tabrix_->stm_IsOK());
        return *tabrix_;
    }
    // The folder follows the console user set by user_, so the two names have to agree.
    fs::path infoList() const { return root_.path(std::string(kUserFolder) + "/VORNALaser/Statora3.plist"); }
    fs::path defaultsFile() const
    {
        return root_.path(std::string(kUserFolder) + "/com.vorna.printer.page.Statora3.plist");
    }
    // The script finds the file as its first argument. A failing script is reported with its error
    // text, and the output it did give is still returned.
    std::string python(const char* script, const fs::path& file)
    {
        const test_support::CommandResult result = test_support::runCommand({"python3", "-c", script, file.string()});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result.out;
    }
    // The warning numbers in row order, up to the stored count and not the full 16 places.
    static std::vector<int16_t> warnings(const VPW_Plist& s)
    {
        std::vector<int16_t> out;
        for (int16_t j = 0; j < s.vpw_MonitorListCount(); ++j) {
            out.push_back(s.vpw_SetupListData_WarningNo(j));
        }
        return out;
    }

    test_support::TempRoot root_;
    test_support::ScopedEnv user_{"VORNA_CONSOLE_USER", std::string("tester")};
    std::unique_ptr<STM_Tabrix> tabrix_;
};

TEST_F(OlderSettings, FirstUseStoresTheDefaultsInTheTypeZeroList)
{
    statora3::Plist holder;
    const std::shared_ptr<VPW_Plist> settings = holder.stm_iSTMPlistClass();
    // Nothing is stored yet, so this call builds the defaults from the model and writes them under
    // the printer name.
    settings->stm_readPlistData(&model(kPageModel), 4, "Queue", "Office");
    EXPECT_EQ(settings->vpw_PlistVer(), 1);
    EXPECT_EQ(settings->stm_TabInfo(), 2);
    EXPECT_EQ(settings->stm_DetailsWindowLeftPosition(), -999.0F);
    EXPECT_EQ(settings->stm_DetailsWindowBottomPosition(), -999.0F);
    EXPECT_EQ(settings->vpw_MonitorPrintMonitor(), 0);
    // Warning 1 takes the second row of a model that is not host-based.
    EXPECT_EQ(warnings(*settings), (std::vector<int16_t>{6, 1, 2, 7}));
    // Rows count from zero: row 2 is warning 2, which pops up by default, and row 3 is warning 7,
    // the one that may be mixed.
    EXPECT_EQ(settings->vpw_SetupListData_PopupDefault(2), 1);
    EXPECT_EQ(settings->vpw_SetupListData_IncludingRestrict(3), 1);
    EXPECT_EQ(settings->vpw_SetupListData_DefaultValue(1), 1);
    // The two lists are taken out and printed first, and the remaining keys are sorted, so the
    // text does not depend on the order in the file.
    EXPECT_EQ(python(R"(
import plistlib, sys
d = plistlib.load(open(sys.argv[1], 'rb'))['Office']
print(d.pop('SetupList'), d.pop('LimitList'))
print(sorted(d.items()))
)",
                     infoList()),
              "[[6, 0, 0], [1, 1, 0], [2, 1, 0], [7, 0, 1]] [[0, 0, 0, [0, 0, 0]]]\n"
              "[('DetailsBottom', -999.0), ('DetailsLeft', -999.0), ('MonitorJobEnd', 0), ('MonitorListCount', 4), "
              "('MonitorListLow', 0), ('MonitorShowJobInfo', 0), ('MonitorSound', 0), ('TabInfo', 2), "
              "('VPWPlistVer', 1)]\n");

    // Read back: the one-entry limit list is a fresh one.
    VPW_Plist again;
    // A second object has nothing in memory and shows what the file alone gives.
    again.stm_readPlistData(tabrix_.get(), 4, "Queue", "Office");
    EXPECT_EQ(warnings(again), (std::vector<int16_t>{6, 1, 2, 7}));
    // The file holds a single limit entry, yet all 16 places are filled, each numbered with its
    // own index.
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(again.vpw_SetupListData_warningBitsLimit(i), i);
    }
}

TEST_F(OlderSettings, AHostBasedModelHasWarningOneFirst)
{
    VPW_Plist settings;
    // The list type is 1 here instead of 4; the rows depend on the model.
    settings.stm_readPlistData(&model(kHostModel), 1, "Queue", "Office");
    // The same popups as the page model, but kept in the model's own order. The page model gives
    // 6, 1, 2, 7.
    EXPECT_EQ(warnings(settings), (std::vector<int16_t>{1, 6, 2, 7}));
    // Without the model's support no row takes the mixed state.
    EXPECT_EQ(settings.vpw_SetupListData_IncludingRestrict(3), 0);
}

TEST_F(OlderSettings, ValuesComeBackAndPopupRecordsAreWrittenWhole)
{
    {
        // Lives only in this block, so the values checked below can come from nowhere but the
        // file.
        VPW_Plist settings;
        settings.stm_readPlistData(&model(kPageModel), 4, "Queue", "Office");
        settings.stm_setNoticeSounds(1);
        settings.stm_setTabInfo(3);
        settings.stm_setDetailsWindowPosition(12.5F, 40.0F);
        // A negative state has to survive the store, since -1 is the mixed one.
        settings.vpw_setSetupListData_PopupDefault(-1, 3);
        settings.vpw_setSetupListData_statusCodeLimit(4030, 2);
        // Year, month, day, then the time. Only the date part is stored, so the 23 in the hour is
        // there to be lost.
        const DateTimeRec date{2026, 12, 14, 23, 10, 0, 1};
        settings.vpw_setSetupListData_popupTime(&date, 2);
        settings.stm_writePlistData(4, "Queue", "Office");
    }
    VPW_Plist settings;
    settings.stm_readPlistData(tabrix_.get(), 4, "Queue", "Office");
    EXPECT_EQ(settings.stm_NoticeSounds(), 1);
    EXPECT_EQ(settings.stm_TabInfo(), 3);
    EXPECT_EQ(settings.stm_DetailsWindowLeftPosition(), 12.5F);
    EXPECT_EQ(settings.vpw_SetupListData_PopupDefault(3), -1);
    EXPECT_EQ(settings.vpw_SetupListData_statusCodeLimit(2), 4030);
    // The day of the month comes back, 14 from the date above.
    EXPECT_EQ(settings.stm_SetupListData_popupDate(2), 14);
    // The limit entry has room for three date numbers, so the hour set as 23 reads as 0.
    EXPECT_EQ(settings.vpw_SetupListData_popupTime(2)->hour, 0);
    EXPECT_EQ(settings.vpw_SetupListData_warningBitsLimit(15), 15);
    // Places run from 0 to 15; the first index past them gives null.
    EXPECT_EQ(settings.vpw_SetupListData_popupTime(16), nullptr);
    // Rows up to the first without a limit: row 0 has none.
    settings.vpw_resetAllWarningLimit_popupTime();
    EXPECT_EQ(settings.stm_SetupListData_popupDate(2), 14);
    // Clearing one row does not look at the rows before it, so row 2 is cleared although row 0 has
    // no limit.
    settings.stm_resetSetupListData_popupTime(2);
    EXPECT_EQ(settings.stm_SetupListData_popupDate(2), 0);
}

TEST_F(OlderSettings, BeforeTenSevenTheUserDefaultsHoldThemUnderVPW)
{
    // Must come before the read, which picks the store by release.
    setOS("10.6.8");
    VPW_Plist settings;
    // No queue name is needed here: the entry is found by the printer name with VPW in front,
    // giving VPWOffice.
    settings.stm_readPlistData(&model(kPageModel), 4, nullptr, "Office");
    EXPECT_EQ(python(R"(
import plistlib, sys
d = plistlib.load(open(sys.argv[1], 'rb'))
print(sorted(d.keys()), d['VPWOffice']['TabInfo'])
)",
                     defaultsFile()),
              "['VPWOffice'] 2\n");
    // The older store is used instead of the information list, not along with it.
    EXPECT_FALSE(fs::exists(infoList()));
}

TEST_F(OlderSettings, StoredListsOfOtherShapesAndLengths)
{
    Array rows;
    // Twenty rows for 16 places; row j carries warning j + 1, so each place shows which stored row
    // it came from.
    for (int j = 0; j < 20; ++j) {
        rows.emplace_back(Array{Value(j + 1), Value(1), Value(0)});
    }
    // One text among the numbers is enough to drop the row: its warning reads as 0, although the 3
    // in front is sound.
    rows[2] = Value(Array{Value(3), Value("x"), Value(0)});
    rows[4] = Value("row");
    Array limits;
    for (int j = 0; j < 20; ++j) {
        // The day equals the index, so place 15 must show day 15.
        limits.emplace_back(Array{Value(j), Value(j), Value(0), Value(Array{Value(2026), Value(1), Value(j)})});
    }
    // Two items where four belong. The entry reads as 0 and not as the 1 it starts with.
    limits[1] = Value(Array{Value(1), Value(1)});
    // The printer already has an entry, so this is not a first use: TabInfo and DetailsLeft of a
    // wrong kind read as 0, not as the defaults 2 and -999.
    const Value stored(Dict{{"MonitorListCount", Value(20)},
                            {"TabInfo", Value("three")},
                            {"SetupList", Value(rows)},
                            {"LimitList", Value(limits)},
                            {"DetailsLeft", Value(Array{})}});
    Dict list{{"Office", stored}};
    // No settings have been written yet, so the folder has to be made by hand.
    fs::create_directories(infoList().parent_path());
    ASSERT_EQ(platform::cf::writePlistFile(infoList().string(), Value(list)), 0);
    VPW_Plist settings;
    settings.stm_readPlistData(&model(kPageModel), 4, "Queue", "Office");
    EXPECT_EQ(settings.vpw_MonitorListCount(), 16);
    EXPECT_EQ(settings.stm_TabInfo(), 0);
    EXPECT_EQ(settings.stm_DetailsWindowLeftPosition(), 0.0F);
    EXPECT_EQ(settings.vpw_SetupListData_WarningNo(15), 16);
    EXPECT_EQ(settings.vpw_SetupListData_WarningNo(2), 0);
    EXPECT_EQ(settings.vpw_SetupListData_WarningNo(4), 0);
    // The file has warning 17 at this index, but it lies past the 16 places and reads as 0.
    EXPECT_EQ(settings.vpw_SetupListData_WarningNo(16), 0);
    EXPECT_EQ(settings.stm_SetupListData_popupDate(15), 15);
    EXPECT_EQ(settings.vpw_SetupListData_warningBitsLimit(1), 0);
    settings.stm_writePlistData(4, "Queue", "Office");
    // Writing back stores the cut lists; the four extra entries of each are gone from the file.
    EXPECT_EQ(python(R"(
import plistlib, sys
d = plistlib.load(open(sys.argv[1], 'rb'))['Office']
print(len(d['SetupList']), len(d['LimitList']))
)",
                     infoList()),
              "16 16\n");
}

// Damaged stores, drawn from a fixed seed: every value replaced by another
// kind or a list of another length; each loads without leaving the blocks.
TEST_F(OlderSettings, DamagedStoresLoad)
{
    // The generator gives the same sequence on each run, so the round number in a failure is
    // enough to get the same store again.
    std::mt19937 draw(0x5E77);
    // A lambda cannot call itself by name, so it is passed to itself as the second argument. The
    // recursion also needs the written return type.
    const auto anyValue = [&](int depth, auto& self) -> Value {
        // Cases 4 and 5 both reach the default, so a third of the values are lists.
        switch (draw() % 6) {
        case 0:
            // Moves the range 0 to 4294967295 down to -2147483648 to 2147483647, which brings in
            // negative counts and both ends of 32 bits.
            return Value(static_cast<int64_t>(draw()) - int64_t{1} * 2147483648);
        case 1:
            return Value(static_cast<double>(draw()) / 7.0);
        case 2:
            return Value("text");
        case 3:
            return Value(Dict{});
        default: {
            Array items;
            // Up to 23 items, more than the 16 places. Lists at depth 3 are empty, which ends the
            // recursion.
            const size_t n = depth > 2 ? 0 : draw() % 24;
            for (size_t k = 0; k < n; ++k) {
                items.push_back(self(depth + 1, self));
            }
            return Value(items);
        }
        }
    };
    // One model serves all rounds, as only the stored file changes.
    STM_Tabrix& tabrix = model(kPageModel);
    fs::create_directories(infoList().parent_path());
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        Dict stored;
        for (const char* key : {"VPWPlistVer", "MonitorListCount", "MonitorSound", "TabInfo", "SetupList", "LimitList",
                                "DetailsBottom", "DetailsLeft"}) {
            // About a third of the keys are left out, so missing values are mixed with damaged
            // ones.
            if (draw() % 3 != 0) {
                stored.emplace(key, anyValue(0, anyValue));
            }
        }
        ASSERT_EQ(platform::cf::writePlistFile(infoList().string(), Value(Dict{{"Office", Value(stored)}})), 0);
        VPW_Plist settings;
        settings.stm_readPlistData(&tabrix, 4, "Queue", "Office");
        // The count sizes the loops over the rows, so whatever was stored it must end up from 0 to
        // 16.
        EXPECT_GE(settings.vpw_MonitorListCount(), 0);
        EXPECT_LE(settings.vpw_MonitorListCount(), 16);
        // What was made of a damaged store must also be writable; the next round then replaces the
        // whole file.
        settings.stm_writePlistData(4, "Queue", "Office");
    }
}

}  // namespace
