// The monitor's settings against the monitor's sample models, stored where
// the running OS keeps them.

#include "monitor/app/stm_plist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "common/app_state_files.h"
#include "common/os_version.h"
#include "platform/cf/plist.h"
#include "test_support/model_files.h"
#include "test_support/run_command.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

namespace cf = platform::cf;
namespace fs = std::filesystem;
using statora::STM_Plist;
using statora::STM_Tabrix;

// Order online with the information service, replacement parts, 40 bits.
constexpr int32_t kFullSample = 197;
// A model that its test writes as an empty dictionary, so it has neither online ordering nor a
// parts page and uses 16 limit entries.
constexpr int32_t kPlainModel = 9501;
constexpr int32_t kNetwork = 3;
constexpr int32_t kSecureJobs = 4;
constexpr const char* kUserFolder = "/Users/tester/Library/Preferences";

// Gives each test a private root with OS 10.9.5 and the console user "tester". Tests fill
// STM_Plist objects with stm_readPlistData, change them, save with stm_writePlistData, and then
// check the result through a second object or by reading the file from outside with Python.
class STMPlistTest : public ::testing::Test {
protected:
    STMPlistTest() { setOS("10.9.5"); }
    // The version cache outlives the fixture, so it is dropped here and the next test doesn't see
    // this root's version.
    ~STMPlistTest() override { kernova::resetOSVersionCache(); }

    void setOS(const char* version)
    {
        // The version is written first and the cache dropped afterwards; the other way round, a
        // read in between could bring the old version back.
        root_.setOSVersion(version);
        kernova::resetOSVersionCache();
    }

    // The fixture owns the model, and a second call replaces it, which leaves references from the
    // first call dangling. The check is an EXPECT because googletest's ASSERT macros can't be used
    // in a function that returns a value.
    STM_Tabrix& model(int32_t id)
    {
        tabrix_ = std::make_unique<STM_Tabrix>();
        tabrix_->stm_Tabrix(id);
        EXPECT_TRUE(tabrix_->stm_IsOK());
        return *tabrix_;
    }

    // The store used under 10.9.5. Its records carry the plain printer name, such as "Office".
    fs::path infoList() const { return root_.path(std::string(kUserFolder) + "/VORNALaser/Statora.plist"); }
    // The store used under 10.6.8, where the same record is named "STMOffice".
    fs::path defaultsFile() const
    {
        return root_.path(std::string(kUserFolder) + "/com.vorna.printer.page.Statora.plist");
    }

    // Runs the script with the file as sys.argv[1] and returns what it prints, including the final
    // newline that expected texts must therefore contain. Reading with plistlib checks the file
    // independently of the project's own plist code.
    std::string python(const char* script, const fs::path& file)
    {
        const test_support::CommandResult result = test_support::runCommand({"python3", "-c", script, file.string()});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result.out;
    }

    test_support::TempRoot root_;
    // Has to name the same user as kUserFolder, since the tests look for the stored files there.
    test_support::ScopedEnv user_{"VORNA_CONSOLE_USER", std::string("tester")};
    std::unique_ptr<STM_Tabrix> tabrix_;
};

TEST_F(STMPlistTest, FirstUseStoresTheWholeNewRecord)
{
    STM_Tabrix& tabrix = model(kFullSample);
    statora::Plist holder;
    const std::shared_ptr<STM_Plist> settings = holder.stm_iSTMPlistClass();
    // Nothing is stored for "Office" yet. The read fills in the new record and stores it at once:
    // the file is checked below without any call to stm_writePlistData.
    settings->stm_readPlistData(&tabrix, kNetwork, kSecureJobs, "Queue", "Office");

    EXPECT_EQ(settings->stm_NoticeErr(), 1);
    EXPECT_EQ(settings->stm_NoticeInterval(), tabrix.stm_STMIntervalDefaultNetwork());
    // No guide path is held as a single space, not as an empty string.
    EXPECT_STREQ(settings->stm_QuickGuidePath(), " ");
    EXPECT_EQ(settings->stm_TabInfo(), 1);
    EXPECT_EQ(settings->stm_OrderOnline_IsDisplay(), 1);
    EXPECT_EQ(settings->stm_ReplacePartsPage(), 1);
    // In a new record each limit equals its own index, so entry 39 holds 39. The model has 40
    // entries, which makes 40 the first index out of range; it reads as 0, and the popup time of
    // index -1 is null.
    EXPECT_EQ(settings->stm_SetupListData_warningBitsLimit(39), 39);
    EXPECT_EQ(settings->stm_SetupListData_OrderOnlineWarningBitsLimit(39), 39);
    EXPECT_EQ(settings->stm_SetupListData_warningBitsLimit(40), 0);
    EXPECT_EQ(settings->stm_SetupListData_popupTime(-1), nullptr);

    // The script pops the bulky or separately checked keys and prints everything left over, so a
    // key added to or lost from the record changes the output.
    EXPECT_EQ(python(R"(
import plistlib, sys
d = plistlib.load(open(sys.argv[1], 'rb'))['Office']
limits = d.pop('LimitList')
order = d.pop('OrderOnlineSetting')
print(len(limits), limits[0], limits[-1])
print(sorted(order.keys()), order['IsDisplay'], order['PopupAtOneParts'], len(order['LimitList(Order)']))
print(d.pop('JobListColumnWidth'))
print(d.pop('DetailsBottom'), d.pop('DetailsLeft'), repr(d.pop('PathQGuide')), d.pop('NoticeInterval') > 0)
print(sorted(d.items()))
)",
                     infoList()),
              "40 [0, [0, 0, 0]] [39, [0, 0, 0]]\n"
              "['IsDisplay', 'LimitList(Order)', 'PopupAtOneParts'] 1 0 40\n"
              "[[1, 0, 36], [1, 1, 76], [1, 2, 76], [1, 3, 71], [1, 4, 81], [1, 5, 75]]\n"
              "-999.0 -999.0 ' ' True\n"
              "[('DisplayMode', 0), ('JobListOrder', 0), ('NoticeErr', 1), ('NoticeJobEnd', 0), ('NoticeQGuide', " +
                  std::to_string(settings->stm_NoticeQGuide()) +
                  "), ('NoticeSound', 0), ('NoticeVer', 1), ('NoticeWarning', 0), ('ReplacePartsPage', 1), "
                  "('ReserveDisplay', 0), ('StatusBottom', -1), ('StatusLeft', -1), ('TabInfo', 1)]\n");
}

TEST_F(STMPlistTest, SavedValuesComeBackTruncatedWhereTheStoreKeepsIntegers)
{
    STM_Tabrix& tabrix = model(kFullSample);
    {
        // The inner scope ends the first object before the second one reads, so the values checked
        // below can have come just from the store.
        STM_Plist settings;
        settings.stm_readPlistData(&tabrix, 1, 0, "Queue", "Office");
        settings.stm_setDetailsWindowPosition(100.75F, 80.5F);
        // The width loses its fraction as soon as it is set: 80.9 reads back as 80 before any
        // save. The window position 100.75 is checked after the reload, where it is 100.
        settings.stm_setColumnWidth(2, 80.9F);
        EXPECT_EQ(settings.stm_ColumnWidth(2), 80.0F);
        settings.stm_setColumnIndex(5, 3);
        settings.stm_setNoticePrintMonitor(1);
        // Half past nine is set on purpose: the store keeps year, month and day, so the hour comes
        // back as 0.
        const DateTimeRec day{2026, 12, 14, 9, 30, 0, 2};
        settings.stm_setSetupListData_popupTime(&day, 7);
        settings.stm_setSetupListData_OrderOnlinePopupTime(&day, 3);
        settings.stm_setTabInfo(3);
        settings.stm_writePlistData(1, "Queue", "Office");
    }
    STM_Plist again;
    again.stm_readPlistData(&tabrix, 1, 0, "Queue", "Office");
    EXPECT_EQ(again.stm_DetailsWindowLeftPosition(), 100.0F);
    EXPECT_EQ(again.stm_DetailsWindowBottomPosition(), 80.0F);
    EXPECT_EQ(again.stm_ColumnWidth(2), 80.0F);
    EXPECT_EQ(again.stm_ColumnIndex(5), 3);
    EXPECT_EQ(again.stm_TabInfo(), 3);
    EXPECT_EQ(again.stm_SetupListData_popupDate(7), 14);
    EXPECT_EQ(again.stm_SetupListData_popupTime(7)->year, 2026);
    EXPECT_EQ(again.stm_SetupListData_popupTime(7)->hour, 0);
    EXPECT_EQ(again.stm_SetupListData_OrderOnlinePopupDate(3), 14);
    // From 10.7 the flag is offered disabled; the save still stored it.
    EXPECT_EQ(again.stm_NoticePrintMonitor(), 0);
    EXPECT_EQ(isVPWPrintMonitorFlag("Queue"), 1);

    // Tabs run from 1 to 3; a value on either side of that range selects tab 1 and doesn't keep
    // the previous tab, which was 3.
    for (const int16_t tab : {0, 4, -1}) {
        SCOPED_TRACE(tab);
        again.stm_setTabInfo(tab);
        EXPECT_EQ(again.stm_TabInfo(), 1);
    }
    // There are six columns, 0 to 5, so 6 and -1 are out of range and read as 0.
    EXPECT_EQ(again.stm_ShowColumn(6), 0);
    EXPECT_EQ(again.stm_ColumnWidth(-1), 0.0F);
}

TEST_F(STMPlistTest, AListOfAnotherWidthResetsToTheModelsWidth)
{
    STM_Tabrix& tabrix = model(kFullSample);
    STM_Plist probe;
    // Sixteen entries, each with a real date, in a record for a model that needs forty. The dates
    // make it visible whether old entries survive.
    cf::Array sixteen;
    for (int i = 0; i < 16; ++i) {
        sixteen.emplace_back(
            cf::Array{cf::Value(i), cf::Value(cf::Array{cf::Value(2020), cf::Value(1), cf::Value(5)})});
    }
    const cf::Value stored(cf::Dict{{"LimitList", cf::Value(sixteen)}, {"TabInfo", cf::Value(2)}});
    // Puts the record straight into the store, so stm_readPlistData meets it as saved data and
    // does not create a new one.
    ASSERT_EQ(setSTMInfoDict(1, "Office", &stored), 0);

    STM_Plist settings;
    settings.stm_readPlistData(&tabrix, 1, 0, "Queue", "Office");
    // The other stored keys are kept; the mismatch resets the limit list alone.
    EXPECT_EQ(settings.stm_TabInfo(), 2);
    // Index 23 lies past the sixteen stored entries, so its value proves that the list was rebuilt
    // to the model's forty.
    EXPECT_EQ(settings.stm_SetupListData_warningBitsLimit(23), 23);
    EXPECT_EQ(settings.stm_SetupListData_warningBitsLimit(39), 39);
    // Entry 0 was stored with day 5. A day of 0 shows that the reset drops the old dates and
    // doesn't copy them over.
    EXPECT_EQ(settings.stm_SetupListData_popupDate(0), 0);
    // Missing keys stay 0.
    EXPECT_EQ(settings.stm_NoticeErr(), 0);
    settings.stm_writePlistData(1, "Queue", "Office");
    EXPECT_EQ(python("import plistlib, sys; print(len(plistlib.load(open(sys.argv[1], 'rb'))['Office']['LimitList']))",
                     infoList()),
              "40\n");
}

TEST_F(STMPlistTest, AModelWithoutOrderOnlineOrPartsStoresNeitherKey)
{
    // The model file has to exist before model() loads it by its number.
    test_support::writeModel(root_, kPlainModel, cf::Dict{});
    STM_Tabrix& tabrix = model(kPlainModel);
    ASSERT_EQ(tabrix.stm_OrderOnline(), 0);
    // Both keys and the connect alert are set although the model supports neither feature, so the
    // zeros below come from the model check and not from an empty store.
    const cf::Value stored(cf::Dict{{"ReplacePartsPage", cf::Value(3)},
                                    {"OrderOnlineSetting", cf::Value(cf::Dict{{"IsDisplay", cf::Value(1)}})}});
    ASSERT_EQ(setSTMInfoDict(1, "Plain", &stored), 0);
    ASSERT_EQ(setOrderOnlineConnectAlert("Queue", 1), 0);

    STM_Plist settings;
    settings.stm_readPlistData(&tabrix, 1, 0, "Queue", "Plain");
    EXPECT_EQ(settings.stm_ReplacePartsPage(), 0);
    EXPECT_EQ(settings.stm_OrderOnline_IsDisplay(), 0);
    EXPECT_EQ(settings.stm_OrderOnline_ConnectAlert(), 0);
    // The stored record has no LimitList, so the entry stays 0 where a newly made list would hold
    // its index.
    EXPECT_EQ(settings.stm_SetupListData_warningBitsLimit(15), 0);
    // Saving replaces the record: the two unsupported keys disappear from the file, and a list of
    // the model's 16 entries is written.
    settings.stm_writePlistData(1, "Queue", "Plain");
    EXPECT_EQ(python("import plistlib, sys; d = plistlib.load(open(sys.argv[1], 'rb'))['Plain']; "
                     "print('ReplacePartsPage' in d, 'OrderOnlineSetting' in d, len(d['LimitList']))",
                     infoList()),
              "False False 16\n");
}

TEST_F(STMPlistTest, BeforeLionTheUserDefaultsConnectAlertFileAndPrinterRecordAreUsed)
{
    // Replaces the version set by the constructor, before any settings object exists.
    setOS("10.6.8");
    STM_Tabrix& tabrix = model(kFullSample);
    // The connect alert goes to a file in this system-wide folder, so the folder is made first.
    fs::create_directories(root_.path("/Library/Preferences"));
    {
        STM_Plist settings;
        settings.stm_readPlistData(&tabrix, 1, 0, "Queue", "Office");
        // On this OS a printer without a stored flag reads as 1. The test then saves 0, so the
        // reload at the end can't pass on the default.
        EXPECT_EQ(settings.stm_NoticePrintMonitor(), 1);
        settings.stm_setNoticePrintMonitor(0);
        settings.stm_setOrderOnline_ConnectAlert(1);
        settings.stm_setNoticeInterval(7);
        settings.stm_writePlistData(1, "Queue", "Office");
    }
    EXPECT_FALSE(fs::exists(infoList()));
    // The connect alert is stored twice, in the user's printer record here and in the system-wide
    // file checked next.
    EXPECT_EQ(python("import plistlib, sys; d = plistlib.load(open(sys.argv[1], 'rb'))['STMOffice']; "
                     "print(d['NoticeInterval'], d['OrderOnlineSetting']['ConnectAlert'])",
                     defaultsFile()),
              "7 1\n");
    EXPECT_EQ(python("import plistlib, sys; print(plistlib.load(open(sys.argv[1], 'rb')))",
                     root_.path("/Library/Preferences/com.vorna.printer.page.Statora.plist")),
              "{'OrderOnlineSetting': {'ConnectAlert': 1}}\n");
    STM_Plist again;
    again.stm_readPlistData(&tabrix, 1, 0, "Queue", "Office");
    EXPECT_EQ(again.stm_NoticeInterval(), 7);
    EXPECT_EQ(again.stm_OrderOnline_ConnectAlert(), 1);
    EXPECT_EQ(again.stm_NoticePrintMonitor(), 0);
}

TEST_F(STMPlistTest, StoredValuesOfTheWrongShapeReadAsTheNewRecord)
{
    STM_Tabrix& tabrix = model(kFullSample);
    // Each key has its own kind of damage: text for a number, a fraction for an integer, a path of
    // 300 characters, an array for a position, column entries that are not lists, and forty limits
    // that are text.
    const cf::Value stored(cf::Dict{
        {"NoticeErr", cf::Value("yes")},
        {"TabInfo", cf::Value(3.9)},
        {"PathQGuide", cf::Value(std::string(300, 'p'))},
        {"DetailsLeft", cf::Value(cf::Array{})},
        {"JobListColumnWidth", cf::Value(cf::Array{cf::Value(1), cf::Value(2)})},
        {"LimitList", cf::Value(cf::Array(40, cf::Value("x")))},
    });
    ASSERT_EQ(setSTMInfoDict(1, "Odd", &stored), 0);
    STM_Plist settings;
    settings.stm_readPlistData(&tabrix, 1, 0, "Queue", "Odd");
    EXPECT_EQ(settings.stm_NoticeErr(), 1);
    // A fraction is still a number, so 3.9 is accepted and truncated to 3, whereas the text in
    // NoticeErr is replaced by the new record's 1.
    EXPECT_EQ(settings.stm_TabInfo(), 3);
    EXPECT_STREQ(settings.stm_QuickGuidePath(), " ");
    EXPECT_EQ(settings.stm_DetailsWindowLeftPosition(), -999.0F);
    // Width 96 and index -1 are what an unreadable column list leaves. They differ from the file
    // made on first use, which has 76 for this column.
    EXPECT_EQ(settings.stm_ColumnWidth(1), 96.0F);
    EXPECT_EQ(settings.stm_ColumnIndex(5), -1);
    // The list has the right length of 40, yet its entries are unusable, so entry 12 gets its own
    // index again.
    EXPECT_EQ(settings.stm_SetupListData_warningBitsLimit(12), 12);

    // The two-byte character brings the text to 256 bytes, one more than a 256-byte buffer holds
    // beside its terminator. Cutting at 255 would leave half a character, so the whole character
    // goes and 254 bytes remain.
    settings.stm_setNoticeQGuidePath(std::string(254, 'a').append("\xC3\xA9").c_str());
    EXPECT_EQ(std::string(settings.stm_QuickGuidePath()), std::string(254, 'a'));
}

// Random bytes and damaged copies of a real record: each load gives a whole
// settings object and never reads outside the file.
TEST_F(STMPlistTest, FuzzedStoresLoad)
{
    STM_Tabrix& tabrix = model(kFullSample);
    {
        // Reading once makes the store write a complete record, which then serves as the undamaged
        // sample.
        STM_Plist first;
        first.stm_readPlistData(&tabrix, 1, 4, "Queue", "Office");
    }
    // The same record is damaged in both encodings: even rounds use the XML text, odd rounds the
    // binary form.
    const std::string good = cf::writeXmlPlist(cf::readPlistFile(infoList().string()).value);
    const std::string binary = cf::writeBinaryPlist(cf::readPlistFile(infoList().string()).value);
    // A fixed seed gives the same damage on every run, so a failing round can be repeated.
    std::mt19937 random(118);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = round % 2 == 0 ? good : binary;
        // One to eight bytes are overwritten; the same position can be hit twice.
        const int changes = 1 + static_cast<int>(random() % 8);
        for (int c = 0; c < changes; ++c) {
            bytes[random() % bytes.size()] = static_cast<char>(random());
        }
        // Every fifth round also cuts the file short, possibly down to nothing. As 5 is odd, these
        // rounds alternate between the two encodings.
        if (round % 5 == 0) {
            bytes.resize(random() % bytes.size());
        }
        root_.writeFile(std::string(kUserFolder) + "/VORNALaser/Statora.plist", bytes);
        STM_Plist settings;
        settings.stm_readPlistData(&tabrix, 1, 4, "Queue", "Office");
        // Entry 39 is the last of this model's list; a non-null time means the list has its full
        // width however little of the file could be read.
        ASSERT_NE(settings.stm_SetupListData_popupTime(39), nullptr);
        // Building the string reads up to the terminator, so the length shows that the path still
        // ends inside its 256 bytes.
        EXPECT_LT(std::string(settings.stm_QuickGuidePath()).size(), 256u);
    }
}

}  // namespace
