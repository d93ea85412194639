// The settings window's commands: the job-language DEFAULT line item by item
// and the host-based settings records.

#include "panel/settings_commands.h"

#include "test_models.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "modeltables/tabrix.h"
#include "test_support/temp_root.h"

namespace {

using Bytes = std::vector<uint8_t>;
using panel::RCP_Plist;

using panel_test::setList;

// Only the item a case switches on is sent.
_TabrixEnvironment bareModel()
{
    // Lists are filled from index 1, so a setting's position p means the entry at index p: standby
    // position 2 is entry 3 and position 4 is the off entry 8.
    _TabrixEnvironment env{};
    const int32_t standby[] = {2, 3, 4, 8};
    setList(env.mStandByList, env.mStandByCount, standby);
    // Position 3 is size 8, which is sent as A4.
    const int32_t sizes[] = {6, 7, 8};
    setList(env.mPaperSizeList, env.mPaperSizeCount, sizes);
    // These limits give 60 items. Position 12 is 5 + 11 * 5 = 60, position 60 is 300, and position
    // 61 has no item.
    env.mIFTimeoutMin = 5;
    env.mIFTimeoutStep = 5;
    env.mIFTimeoutMax = 300;
    const int32_t buffers[] = {1, 2, 3, 4};
    // Takes the length of the USB list, which is not kept in the model; only the parallel count
    // is.
    int32_t ignored = 0;
    setList(env.mParallelBufferList, env.mParallelBufferCount, buffers);
    setList(env.mUSBBufferList, ignored, buffers);
    return env;
}

// Each item brings its own trailing space, so nothing is added between the items and the line end.
// With no items the DEFAULT line is still sent.
std::string framed(const std::string& items)
{
    return "\x1b\x01@ZRK \r\n@ZRK DEFAULT " + items + "\r\n@ZRK \r\n";
}

TEST(SettingsCommandTest, ItemsOfTheDefaultCommand)
{
    struct Case {
        const char* name;
        // Changes a fresh model, extended record and settings, so a case states just what differs
        // from the bare model and no case affects the next.
        std::function<void(_TabrixEnvironment&, _TabrixEnvironmentNext&, RCP_Plist&)> set;
        std::string items;
    };
    const Case cases[] = {
        {"nothing supported", [](auto&, auto&, auto&) {}, ""},
        {"standby 900 s",
         [](auto& e, auto&, auto& s) {
             e.mStandBySupport = 1;
             s.rcp_setSleepMode(2);
         },
         "ST=EN ST=900 "},
        {"standby off",
         [](auto& e, auto&, auto& s) {
             // Position 4 is entry 8, which disables standby and so carries no time.
             e.mStandBySupport = 1;
             s.rcp_setSleepMode(4);
         },
         "ST=DI "},
        {"standby position 0 takes the default",
         [](auto& e, auto&, auto& s) {
             e.mStandBySupport = 1;
             // A code and not a position: 22 is not in the list at all, yet it yields 180 seconds.
             e.mStandByDefault = 22;
             s.rcp_setSleepMode(0);
         },
         "ST=EN ST=180 "},
        {"standby without a time",
         [](auto& e, auto&, auto& s) {
             e.mStandBySupport = 1;
             // Entry 10 has no time, so the item stops right after the equals sign, without even a
             // trailing space.
             e.mStandByList[1] = 10;
             s.rcp_setSleepMode(1);
         },
         "ST="},
        {"overseas standby, entry 8",
         [](auto& e, auto&, auto& s) {
             e.mStandBySupport = e.misOverseas = 1;
             s.rcp_setSleepMode(4);
         },
         "ST=DI "},
        {"overseas standby, entry 3",
         [](auto& e, auto&, auto& s) {
             // The overseas flag drops the time: the same position gives ST=EN ST=900 without it.
             e.mStandBySupport = e.misOverseas = 1;
             s.rcp_setSleepMode(2);
         },
         "ST=EN "},
        {"MP tray A4",
         [](auto& e, auto&, auto& s) {
             e.mMPTrayPaperSizeMenuSupport = 1;
             s.rcp_setMPTraySize(3);
         },
         "MS=A4 "},
        {"MP tray A4 after the automatic item",
         [](auto& e, auto&, auto& s) {
             // The automatic item takes position 1 and pushes the listed sizes up by one, so A4
             // moves from position 3 to 4.
             e.mMPTrayPaperSizeMenuSupport = e.mMPTrayAutoDetectSupport = 1;
             s.rcp_setMPTraySize(4);
         },
         "MS=A4 "},
        {"the automatic item sends no MS",
         [](auto& e, auto&, auto& s) {
             e.mMPTrayPaperSizeMenuSupport = e.mMPTrayAutoDetectSupport = 1;
             s.rcp_setMPTraySize(1);
         },
         ""},
        {"a paper size outside the names sends no MS",
         [](auto& e, auto&, auto& s) {
             e.mMPTrayPaperSizeMenuSupport = 1;
             // The last paper size with a name is 34, so 35 is just past the end of the names.
             e.mPaperSizeList[1] = 35;
             s.rcp_setMPTraySize(1);
         },
         ""},
        {"time-out position 12",
         [](auto& e, auto&, auto& s) {
             e.mIFTimeoutSupport = 1;
             s.rcp_setChTimeOut(12);
         },
         "CM=60 "},
        {"a time-out position without an item sends no CM",
         [](auto& e, auto&, auto& s) {
             e.mIFTimeoutSupport = 1;
             s.rcp_setChTimeOut(61);
         },
         ""},
        {"buffers: entry 4 has an empty name, entry 3 is MAX",
         [](auto& e, auto&, auto& s) {
             e.mParallelBufferSupport = e.mUSBBufferSupport = 1;
             s.rcp_setParallelBufferSize(4);
             s.rcp_setUSBBufferSize(3);
         },
         "PF=UB=MAX "},
        {"switches",
         [](auto& e, auto&, auto& s) {
             // Three flags bring four items. TE and SG are on through the two setters below; AC
             // and DC stay off because their settings are left unset.
             e.mTonerOutErrorSupport = e.mAutoContinueSupport = e.mDotCorrectionSupport = 1;
             s.rcp_setTonerError(1);
             s.rcp_setAvoidPageError(1);
         },
         "TE=ON AC=OFF SG=ON DC=OFF "},
        {"cassette types",
         [](auto& e, auto&, auto& s) {
             // Three types give an item for the first cassette alone. A list of two gives none,
             // and the list of six further down gives all four.
             const int32_t types[] = {2, 3, 4};
             setList(e.mRCPCassettePaperTypeList, e.mRCPCassettePaperTypeCount, types);
             s.rcp_setLC1Type(1);
         },
         "1T=PL "},
        {"cassette types, a list of two",
         [](auto& e, auto&, auto& s) {
             const int32_t types[] = {2, 3};
             setList(e.mRCPCassettePaperTypeList, e.mRCPCassettePaperTypeCount, types);
             s.rcp_setLC1Type(1);
         },
         ""},
        {"cassette types, four cassettes",
         [](auto& e, auto&, auto& s) {
             // Positions pick from this list: 1 is type 2 (PL), 2 is type 3 (PP) and 6 is type 13
             // (TN). Position 0, which has no entry, comes out as PL as well.
             const int32_t types[] = {2, 3, 4, 5, 6, 13};
             setList(e.mRCPCassettePaperTypeList, e.mRCPCassettePaperTypeCount, types);
             s.rcp_setLC1Type(1);
             s.rcp_setLC2Type(2);
             s.rcp_setLC3Type(0);
             s.rcp_setLC4Type(6);
         },
         "1T=PL 2T=PP 3T=PL 4T=TN "},
        {"MP tray type",
         [](auto& e, auto&, auto& s) {
             // Position 2 is type 9, sent as TR; the type code is looked up, not the position.
             const int32_t types[] = {2, 9};
             setList(e.mRCPTrayPaperTypeList, e.mRCPTrayPaperTypeCount, types);
             s.rcp_setMPTrayType(2);
         },
         "MT=TR "},
        {"paper-source priority",
         [](auto& e, auto&, auto& s) {
             e.mPaperSourcePrioritySupport = 1;
             const int32_t sources[] = {1, 2};
             setList(e.mPaperSourcePriorityList, e.mPaperSourcePriorityCount, sources);
             s.rcp_setPaperSourcePriority(2);
         },
         "MM=LS "},
        {"USB high speed",
         [](auto&, auto& n, auto& s) {
             // This flag lives in the extended record, which is why the command takes a pointer to
             // it besides the model.
             n.mRCPUSBSpeedSupport = 1;
             s.rcp_setUSBSpeed(1);
         },
         "US=HS "},
        {"USB full speed",
         [](auto&, auto& n, auto& s) {
             n.mRCPUSBSpeedSupport = 1;
             s.rcp_setUSBSpeed(2);
         },
         "US=FS "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _TabrixEnvironment env = bareModel();
        _TabrixEnvironmentNext next{};
        RCP_Plist settings;
        c.set(env, next, settings);
        EXPECT_EQ(panel::settingsCommand(env, &next, settings), framed(c.items));
    }
}

TEST(SettingsCommandTest, NameTablesAndPaperNumbers)
{
    // Checks both ends of each table. Names include their trailing space, and a code outside the
    // table gives no value.
    EXPECT_EQ(panel::paperSizeName(1), "None ");
    EXPECT_EQ(panel::paperSizeName(34), "K3 ");
    EXPECT_EQ(panel::paperSizeName(0), std::nullopt);
    EXPECT_EQ(panel::paperTypeName(26), "HQ ");
    EXPECT_EQ(panel::paperTypeName(33), "TH ");
    EXPECT_EQ(panel::paperTypeName(34), std::nullopt);
    // A zero is a valid answer inside the range 0 to 63 and differs from no value, which is
    // returned for 64 and -1. Callers have to keep the two apart.
    EXPECT_EQ(panel::postoGsNum(4), 0);
    EXPECT_EQ(panel::postoGsNum(5), 75);
    EXPECT_EQ(panel::postoGsNum(8), 14);
    EXPECT_EQ(panel::postoGsNum(34), 53);
    EXPECT_EQ(panel::postoGsNum(63), 0);
    EXPECT_EQ(panel::postoGsNum(64), std::nullopt);
    EXPECT_EQ(panel::postoGsNum(-1), std::nullopt);
}

// Builds one 15-byte HB02 record; 0x60 0x60 marks a settings record, and function and value are
// the two bytes that vary.
Bytes record(uint8_t function, uint8_t value)
{
    Bytes bytes{0x1D, '8', 'v', 'r', 'n', '{', 'I', 0x60, 0x60, function, value, 0, 0, 0, 0};
    return bytes;
}

TEST(SettingsCommandTest, HB02SettingsRecords)
{
    _TabrixEnvironment env = bareModel();
    // Both flags are needed for hostSettingCommand to choose HB02 and return its bytes as a
    // packet.
    env.mHostbasedPrinter = env.mKLXPAGES02Support = 1;
    env.mStandBySupport = env.mTonerOutErrorSupport = env.mPaperSourcePrioritySupport = 1;
    env.mCassettePaperSizeMenuSupport = 1;
    RCP_Plist settings;
    settings.rcp_setSleepMode(2);   // entry 3
    settings.rcp_setMPTraySize(3);  // A4
    settings.rcp_setTonerError(1);
    settings.rcp_setPaperSourcePriority(2);
    settings.rcp_setLC1Size(2);
    Bytes expected;
    // Entry 3 is sent as 2 and A4 as 14; cassette position 2 is size 7 and is sent as 0x1E.
    // Function 3 comes before 2, and the order counts because the bytes are compared as one run.
    // The tray record appears even though mMPTrayPaperSizeMenuSupport is 0.
    for (const Bytes& r : {record(0, 2), record(1, 14), record(3, 1), record(2, 0), record(5, 0x1E)}) {
        expected.insert(expected.end(), r.begin(), r.end());
    }
    EXPECT_EQ(panel::hb02SettingRecords(env, settings, false), expected);
    EXPECT_EQ(panel::hostSettingCommand(env, settings, false).packet, expected);

    // The off entry as 0; the automatic MP-tray item as 0; the next entry.
    env.mStandByList[5] = 9;
    // Raised along with the new fifth entry, so that position 5 lies within the list.
    env.mStandByCount = 5;
    // Switches off the other records, leaving standby and tray for the cases below.
    env.mTonerOutErrorSupport = env.mPaperSourcePrioritySupport = env.mCassettePaperSizeMenuSupport = 0;
    env.mMPTrayAutoDetectSupport = 1;
    struct Case {
        int16_t standby, tray;
        Bytes records;
    };
    const auto join = [](const Bytes& a, const Bytes& b) {
        Bytes out = a;
        out.insert(out.end(), b.begin(), b.end());
        return out;
    };
    // Entries below the off entry 8 are sent as one less, but 9 is sent as 7, because off takes
    // the value 0 and leaves no gap. Standby position 8 lies past the five entries and also gives
    // 0. With the automatic item at tray position 1, position 2 is size 6, sent as 13, and
    // position 4 is A4.
    const Case cases[] = {
        {4, 1, join(record(0, 0), record(1, 0))},
        {5, 2, join(record(0, 7), record(1, 13))},
        {8, 4, join(record(0, 0), record(1, 14))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.standby);
        settings.rcp_setSleepMode(c.standby);
        settings.rcp_setMPTraySize(c.tray);
        EXPECT_EQ(panel::hb02SettingRecords(env, settings, false), c.records);
    }
    // A paper code past the number table sends no paper record.
    env.mPaperSizeList[1] = 70;
    // Position 2 is the first listed size here, now 70, while the number table ends at 63. Standby
    // is still at position 8 from the last case, hence the single record with value 0.
    settings.rcp_setMPTraySize(2);
    EXPECT_EQ(panel::hb02SettingRecords(env, settings, false), record(0, 0));

    // With the clear flag set, the nine clear bytes replace the settings records entirely.
    EXPECT_EQ(panel::hb02SettingRecords(env, settings, true), (Bytes{0x1D, '2', 'v', 'r', 'n', '{', 'I', 'o', 'o'}));
}

// Flattens a list into one run of bytes with each command's length in front, so a single
// comparison covers the count, order, lengths and contents. The length is cut to one byte, so
// commands must stay under 256 bytes.
Bytes entries(const panel::CommandList& list)
{
    Bytes out;
    for (int32_t i = 0; i < list.count(); ++i) {
        const std::span<const uint8_t> command = list.command(i);
        out.push_back(static_cast<uint8_t>(command.size()));
        out.insert(out.end(), command.begin(), command.end());
    }
    return out;
}

TEST(SettingsCommandTest, HBSAndHB01SettingsLists)
{
    _TabrixEnvironment env = bareModel();
    env.mStandBySupport = env.mTonerOutErrorSupport = 1;
    RCP_Plist settings;
    settings.rcp_setSleepMode(3);  // entry 4
    settings.rcp_setTonerError(1);
    const std::string standby = "\x0d\x0dSET STANDBY";
    // Two 0x0d bytes, eleven characters and the value byte make 14. The value is 3 for entry 4.
    Bytes hbs{14};
    hbs.insert(hbs.end(), standby.begin(), standby.end());
    hbs.push_back(3);
    EXPECT_EQ(entries(panel::hbsSettingList(env, settings, false)), hbs);
    const std::string eeprom = "\x0f\x0fINIT EEPROM";
    // The clear has no value byte, so its length is 2 + 11 = 13.
    Bytes clear{13};
    clear.insert(clear.end(), eeprom.begin(), eeprom.end());
    EXPECT_EQ(entries(panel::hbsSettingList(env, settings, true)), clear);

    // The same settings give two commands here, standby as 3 and toner-out as 1, while the HBS
    // list above has no toner-out command.
    EXPECT_EQ(entries(panel::hb01SettingList(env, settings, false)), (Bytes{3, 0x24, 0x24, 3, 3, 0x2D, 0x2D, 1}));
    // HB01 has no EEPROM clear, so asking for one gives an empty list and not the settings.
    EXPECT_EQ(panel::hb01SettingList(env, settings, true).count(), 0);
    env.mStandBySupport = 0;
    // Toner-out support is still on, but HBS has nothing to send for it, so the list is empty
    // without standby.
    EXPECT_EQ(panel::hbsSettingList(env, settings, false).count(), 0);
}

}  // namespace

namespace {

using panel::RCP_Plist;

// The sample models' lists hold the settings' codes, so their defaults name
// every item.
TEST(SettingsCommandTest, TheSampleModelsDefaultsAreNamedItems)
{
    test_support::TempRoot root;
    _TabrixEnvironment env{};
    env.mMajorVersion = 1;
    ASSERT_EQ(PPGetDependEnvironment(179, &env), 0);
    // Allocated by the call and has to be given back with PPReleaseTabrixEnvironmentNext once both
    // users below are done with it. The command is a string of its own and stays valid after that.
    _TabrixEnvironmentNext* next = PPCreateDependEnvironmentNext(179);
    ASSERT_NE(next, nullptr);
    RCP_Plist settings;
    settings.rcp_setPlistDefaultData(env, next);
    const std::string command = panel::settingsCommand(env, next, settings);
    PPReleaseTabrixEnvironmentNext(next);
    EXPECT_NE(command.find("ST=EN ST=900 "), std::string::npos) << command;
    EXPECT_NE(command.find("UB=SD "), std::string::npos) << command;
    EXPECT_NE(command.find("AF=SD "), std::string::npos) << command;
    // An item with an empty name would run straight into the next one, as in the "PF=UB=MAX "
    // case, so "=UB" would betray a default that names nothing.
    EXPECT_EQ(command.find("=UB"), std::string::npos) << command;
}

}  // namespace
