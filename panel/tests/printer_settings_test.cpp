// The newer window's reading of what the printer reports.

#include "panel/printer_settings.h"

#include "test_models.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using panel::RCP_Plist;
using panel_test::setList;

// Tests how the panel's settings take values from a text reply, from MIB items, from a status
// record and from the model's own defaults. The parsing tests switch on just the support flags
// they need in model structures, give an RCP_Plist recognizable starting values, run one parsing
// function and read the result through the getters. A starting value that survives shows the
// parser left the field alone, which is a different outcome from resetting it. In a case, set
// prepares the model, reply is the text parsed, and get picks the field compared with expected.
struct ReplyCase {
    const char* name;
    std::function<void(_TabrixEnvironment&, _TabrixEnvironmentNext&, _ZRKStatus&)> set;
    std::string reply;
    std::function<int16_t(const RCP_Plist&)> get;
    int16_t expected;
};

TEST(PrinterSettingsTest, DefaultValueReplies)
{
    const auto pf = [](auto& e, auto&, auto&) { e.mParallelBufferSupport = 1; };
    const auto wa = [](auto&, auto& n, auto&) { n.mRCPA4WideSupport = 1; };
    const auto dl = [](auto&, auto& n, auto&) { n.mRCPThicknessSupport = 1; };
    const auto st = [](auto& e, auto&, auto&) { e.mStandBySupport = 1; };
    // PU=2 has no fixed meaning: the stored source depends on restOfCassette2 and on misOverseas.
    // With 0 here it becomes 4; with -1 it becomes 2, or 3 on an overseas model.
    const auto pu = [](auto&, auto& n, auto& z) {
        n.mRCPPaperSourceSupport = 1;
        z.restOfCassette2 = 0;
    };
    const auto buffer = [](const RCP_Plist& s) { return s.rcp_ParallelBufferSize(); };
    const auto wide = [](const RCP_Plist& s) { return s.rcp_WideA4(); };
    const auto density = [](const RCP_Plist& s) { return s.rcp_Density(); };
    const auto standby = [](const RCP_Plist& s) { return s.rcp_SleepMode(); };
    const auto source = [](const RCP_Plist& s) { return s.rcp_PaperSource(); };
    // A reply that can't be used has one of two outcomes. WA=OFF, DL=? and an empty DL= keep the
    // seeded 7, while a missing ST gives 1 and a missing DG gives 0, so absence overwrites those
    // two fields.
    const ReplyCase cases[] = {
        {"PF=MAX", pf, "@ZRK DEFAULTVALUE PF=MAX\r\n", buffer, 3},
        {"PF=SD", pf, "@ZRK DEFAULTVALUE PF=SD\r\n", buffer, 2},
        {"WA=OFF leaves it", wa, "@ZRK DEFAULTVALUE WA=OFF\r\n", wide, 7},
        {"WA=ON", wa, "@ZRK DEFAULTVALUE WA=ON\r\n", wide, 1},
        {"DL=? leaves it", dl, "@ZRK DEFAULTVALUE DL=?\r\n", density, 7},
        {"DL=4", dl, "@ZRK DEFAULTVALUE DL=4\r\n", density, 4},
        {"DL saturates", dl, "@ZRK DEFAULTVALUE DL=999999999999\r\n", density, 32767},
        {"DL at the end without a value", dl, "@ZRK DEFAULTVALUE DL=", density, 7},
        {"PU=2 with cassette 2", pu, "@ZRK DEFAULTVALUE PU=2\r\n", source, 4},
        {"PU=2 without cassette 2",
         [](auto&, auto& n, auto& z) {
             n.mRCPPaperSourceSupport = 1;
             z.restOfCassette2 = -1;
         },
         "@ZRK DEFAULTVALUE PU=2\r\n", source, 2},
        {"PU=2 overseas",
         [](auto& e, auto& n, auto& z) {
             n.mRCPPaperSourceSupport = e.misOverseas = 1;
             z.restOfCassette2 = -1;
         },
         "@ZRK DEFAULTVALUE PU=2\r\n", source, 3},
        {"ST=DI", st, "@ZRK DEFAULTVALUE ST=DI\r\n", standby, 1},
        {"no ST", st, "@ZRK DEFAULTVALUE TE=ON\r\n", standby, 1},
        {"ST=900", st, "@ZRK DEFAULTVALUE ST=900\r\n", standby, 3},
        // "ST" first stands in "STATUS": its value is the token behind that.
        {"first occurrence", st, "@ZRK STATUS=1 DEFAULTVALUE ST=900\r\n", standby, 1},
        {"no DG gives 0", [](auto&, auto& n, auto&) { n.mRCPDisplayLanguageListCount = 2; },
         "@ZRK DEFAULTVALUE TE=ON\r\n", [](const RCP_Plist& s) { return s.rcp_Language(); }, 0},
        {"DG=NORWEGIAN", [](auto&, auto& n, auto&) { n.mRCPDisplayLanguageListCount = 2; },
         "@ZRK DEFAULTVALUE DG=NORWEGIAN\r\n", [](const RCP_Plist& s) { return s.rcp_Language(); }, 12},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The structures are zeroed again for each case, so a support flag set by one case can't
        // let a later one through.
        _TabrixEnvironment env{};
        _TabrixEnvironmentNext next{};
        _ZRKStatus status{};
        c.set(env, next, status);
        RCP_Plist s;
        // No reply here yields 7, so an expected 7 can only mean the field was not written. The
        // buffer size and paper source are not seeded, because none of their cases expects the old
        // value to stay.
        s.rcp_setWideA4(7);
        s.rcp_setDensity(7);
        s.rcp_setSleepMode(7);
        s.rcp_setLanguage(7);
        panel::rcpParseCommandStr(s, c.reply, env, next, status);
        EXPECT_EQ(c.get(s), c.expected);
    }
}

// A key with nothing usable behind it gives nullopt, whether the key is absent, the text ends at
// the equals sign, or only blanks and line ends follow. Callers can therefore tell no value from a
// real one.
TEST(PrinterSettingsTest, ExtractedValuesStayWithinTheReply)
{
    EXPECT_EQ(panel::rcpExtractString("AB=CD", "AB"), "CD");
    EXPECT_EQ(panel::rcpExtractString("AB=", "AB"), std::nullopt);
    EXPECT_EQ(panel::rcpExtractString("XY=1", "AB"), std::nullopt);
    EXPECT_EQ(panel::rcpExtractString("AB= \r\n", "AB"), std::nullopt);
    // A value longer than the limit is cut, not refused: of 400 characters, kExtractedValueBytes
    // remain.
    EXPECT_EQ(panel::rcpExtractString("AB=" + std::string(400, 'x'), "AB")->size(), panel::kExtractedValueBytes);
}

// Standby needs two items together: the time counts only when the on/off item is 1, and 30 then
// gives 4. Off, or a time that isn't known such as 7, gives 1. If one of the pair is missing, the
// field keeps its 9.
TEST(PrinterSettingsTest, MibValues)
{
    _TabrixEnvironment env{};
    env.mStandBySupport = env.mAutoContinueSupport = env.mTonerOutErrorSupport = 1;
    _TabrixEnvironmentNext next{};
    next.mRCPDisplayLanguageListCount = 3;
    next.mRCPThicknessSupport = 1;
    struct Case {
        const char* name;
        // An item can be present with nullopt, which stands for a question the printer did not
        // answer. That is handled apart from an item that is missing from the list.
        panel::MibItems items;
        int16_t standby;
        int16_t language;
    };
    const Case cases[] = {
        {"on with 30 minutes", {{"vpPrtStandbyTimeout", 30}, {"vpPrtStandbyOnOff", 1}}, 4, 9},
        {"off", {{"vpPrtStandbyTimeout", 30}, {"vpPrtStandbyOnOff", 0}}, 1, 9},
        {"on with an unknown time", {{"vpPrtStandbyTimeout", 7}, {"vpPrtStandbyOnOff", 1}}, 1, 9},
        {"one of the pair missing", {{"vpPrtStandbyTimeout", 30}}, 9, 9},
        {"language 11", {{"prtConsoleLocalization", 11}}, 9, 12},
        {"language 12", {{"prtConsoleLocalization", 12}}, 9, 20},
        {"language 5", {{"prtConsoleLocalization", 5}}, 9, 5},
        {"an unanswered group keeps the values",
         {{"prtConsoleLocalization", std::nullopt},
          {"vpPrtStandbyTimeout", std::nullopt},
          {"vpPrtStandbyOnOff", std::nullopt}},
         9,
         9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RCP_Plist s;
        s.rcp_setSleepMode(9);
        s.rcp_setLanguage(9);
        s.rcp_setDensity(4);
        // These two start at 1 because no case supplies items for them; the 0 expected below must
        // therefore come from the parser and not from a fresh object.
        s.rcp_setAutoContinue(1);
        s.rcp_setTonerError(1);
        panel::rcpParseMibStr(s, c.items, env, next);
        EXPECT_EQ(s.rcp_SleepMode(), c.standby);
        EXPECT_EQ(s.rcp_Language(), c.language);
        // Missing: the density keeps its value, these two become 0.
        EXPECT_EQ(s.rcp_Density(), 4);
        EXPECT_EQ(s.rcp_AutoContinue(), 0);
        EXPECT_EQ(s.rcp_TonerError(), 0);
    }
}

TEST(PrinterSettingsTest, TrayTypesAndSizesOfTheStatusRecord)
{
    _TabrixEnvironment env{};
    env.mMPTrayPaperSizeMenuSupport = 1;
    _ZRKStatus status{};
    // The record uses its own codes, which are translated and not copied: cassette type 10 becomes
    // 26 and 3 becomes 4, while size code 14 becomes 8, 200 becomes 1 and 77 becomes 35.
    status.typeOfCassette1 = 10;
    status.typeOfCassette2 = 3;
    status.sizeCodeOfTray = 14;
    status.sizeCodeOfCassette1 = 200;
    status.sizeCodeOfCassette2 = 77;
    RCP_Plist s;
    panel::rcpParseZRKStatus(s, status, env);
    EXPECT_EQ(s.rcp_LC1Type(), 26);
    EXPECT_EQ(s.rcp_LC2Type(), 4);
    EXPECT_EQ(s.rcp_MPTrayType(), 1);
    EXPECT_EQ(s.rcp_MPTraySize(), 8);
    EXPECT_EQ(s.rcp_LC1Size(), 1);
    EXPECT_EQ(s.rcp_LC2Size(), 35);
    // Without the tray size menu the record's size is ignored: it still holds 14, yet the stored 5
    // stays instead of becoming 8.
    env.mMPTrayPaperSizeMenuSupport = 0;
    s.rcp_setMPTraySize(5);
    panel::rcpParseZRKStatus(s, status, env);
    EXPECT_EQ(s.rcp_MPTraySize(), 5);
}

// With mHideOperationStandby set, a stored 1 or 8 is replaced by the list's first entry, unless
// the list itself ends in 8 or the flag is passed. Stored 8 with the list 2, 3, 4 becomes 2; a
// stored 3 is untouched.
TEST(PrinterSettingsTest, StandbyTheOperationCannotShowBecomesTheFirstEntry)
{
    struct Case {
        const char* name;
        std::vector<int32_t> list;
        bool flag;
        int16_t stored;
        int16_t expected;
    };
    const Case cases[] = {
        {"list 2, 3, 4", {2, 3, 4}, false, 8, 2},          {"stored 1", {2, 3, 4}, false, 1, 2},
        {"list 2, 3, 8 keeps it", {2, 3, 8}, false, 8, 8}, {"the standby-off flag keeps it", {2, 3, 4}, true, 8, 8},
        {"another value is kept", {2, 3, 4}, false, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _TabrixEnvironment env{};
        env.mHideOperationStandby = 1;
        env.mStandByCount = static_cast<int32_t>(c.list.size());
        // The model's lists are filled from index 1, so the first entry is mStandByList[1] and the
        // count does not include index 0.
        std::copy(c.list.begin(), c.list.end(), env.mStandByList + 1);
        RCP_Plist s;
        s.rcp_setSleepMode(c.stored);
        panel::standbyFixUp(s, env, c.flag);
        EXPECT_EQ(s.rcp_SleepMode(), c.expected);
    }
}

// These defaults are the values themselves, not positions in the model's lists. The time-out is
// stored as 60, where RCP_Plist's own rcp_setPlistDefaultData stores 12 for the same page model.
TEST(PrinterSettingsTest, ValueDefaultsAreCodes)
{
    _TabrixEnvironment env = panel_test::pageModel();
    env.mMPTrayAutoDetectSupport = env.misOverseas = 1;
    _TabrixEnvironmentNext next{};
    next.mRCPAutoEjectDefault = 1;
    RCP_Plist s;
    panel::rcpSetPlistDefaultData(s, env, next);
    EXPECT_EQ(s.rcp_MPTraySize(), 100);
    EXPECT_EQ(s.rcp_LC3Size(), 8);
    EXPECT_EQ(s.rcp_SleepMode(), 3);
    EXPECT_EQ(s.rcp_ChTimeOut(), 60);
    EXPECT_EQ(s.rcp_Language(), 1);
    EXPECT_EQ(s.rcp_AutoEjectPage(), 1);
    EXPECT_EQ(s.rcp_USBBufferSize(), 2);
    EXPECT_EQ(s.rcp_Density(), 3);
}

}  // namespace
