// TabrixAccess: the derived values of the edge cases on records the
// test shapes, the generated getters against Python's reading of every
// sample model file, and records whose counts overrun their lists.

#include "dialog/model/tabrix_access.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <type_traits>

#include "test_support/harness_rule.h"
#include "test_support/model_files.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace {

using dialog::model::TabrixAccess;
using Texts = std::vector<std::string>;

// The fixture writes this model without any changes, and shaped() then loads it by the same
// number.
constexpr int32_t kBlankModel = 9100;

// A blank model's records, shaped by the test, under a TabrixAccess.
std::unique_ptr<TabrixAccess> shaped(const std::function<void(_TabrixEnvironment&, _TabrixEnvironmentNext&)>& shape)
{
    // The record is cleared and given its major version before the load, which receives both
    // through the same pointer. Anything but 0 from the load means failure and ends in a null
    // result.
    auto depend = std::make_unique<_TabrixEnvironment>();
    std::memset(depend.get(), 0, sizeof *depend);
    depend->mMajorVersion = 1;
    if (PPGetDependEnvironment(kBlankModel, depend.get()) != 0) {
        return nullptr;
    }
    TabrixAccess::NextRecord next(PPCreateDependEnvironmentNext(kBlankModel));
    if (!next) {
        return nullptr;
    }
    // The test's changes come after the load, so they win over what the file gave. After that both
    // records pass into the TabrixAccess, which owns them from then on.
    shape(*depend, *next);
    return std::make_unique<TabrixAccess>(std::move(depend), std::move(next));
}

// The lists are counted from 1: the first value goes to list[1] and place 0 is left as it was. For
// {2, 18} that means list[1] = 2, list[2] = 18 and a count of 2. The length is not checked, so a
// caller may pass at most N - 1 values.
template <size_t N, typename Count>
void setList(int32_t (&list)[N], Count& count, std::initializer_list<int32_t> values)
{
    size_t i = 1;
    for (const int32_t v : values) {
        list[i++] = v;
    }
    count = static_cast<Count>(values.size());
}

class TabrixAccessTest : public ::testing::Test {
protected:
    // Has to run before shaped(), which returns null when there is no file for the blank model.
    void SetUp() override { test_support::writeModel(root_, kBlankModel, {}); }
    test_support::TempRoot root_;
};

TEST_F(TabrixAccessTest, KindAndPlaceComeFromTheColourHostBasedS04AndOverseasFlags)
{
    struct Case {
        uint8_t color, hostBased, s04, overseas;
        uint16_t kind, place;
    };
    // In these rows the place is 1 for colour and 2 for mono, plus 2 when overseas: mono overseas
    // gives 4. The kind looks at the other flags too: host-based gives 3 in colour, and S04 with
    // host-based gives 5 in colour and 6 in mono. Mono S04 without host-based gives 0.
    for (const Case& c :
         {Case{1, 1, 0, 0, 3, 1}, Case{0, 1, 1, 0, 6, 2}, Case{0, 0, 1, 0, 0, 2}, Case{1, 0, 0, 1, 1, 3},
          Case{0, 0, 0, 1, 2, 4}, Case{1, 1, 1, 0, 5, 1}, Case{0, 0, 0, 0, 2, 2}}) {
        // The plus signs turn the bytes into integers; otherwise the stream would print them as
        // characters.
        SCOPED_TRACE(::testing::Message() << +c.color << +c.hostBased << +c.s04 << +c.overseas);
        const auto access = shaped([&](_TabrixEnvironment& e, _TabrixEnvironmentNext& n) {
            e.mColorPrinter = c.color;
            e.mHostbasedPrinter = c.hostBased;
            n.mS04Printer = c.s04;
            e.misOverseas = c.overseas;
        });
        ASSERT_NE(access, nullptr);
        EXPECT_EQ(access->getPrinerKind(), c.kind);
        EXPECT_EQ(access->getPrinerPlace(), c.place);
    }
}

TEST_F(TabrixAccessTest, FeederTrayAndLastCassetteFollowThePaperSources)
{
    struct Case {
        std::initializer_list<int32_t> sources;
        bool optionalTray;
        uint16_t tray;
        int64_t last;
    };
    // The last cassette is the last source listed, or 7 when there is none. For the tray, sources
    // 2 and 20 count by themselves, while 18 after source 1 counts only with the optional tray
    // switched on: the same {1, 18} gives 0 without it and 18 with it.
    for (const Case& c : {Case{{2, 18}, false, 2, 18}, Case{{1, 18}, false, 0, 18}, Case{{1, 18}, true, 18, 18},
                          Case{{20}, false, 20, 20}, Case{{}, false, 0, 7}}) {
        SCOPED_TRACE(::testing::Message() << c.sources.size() << " sources, optional tray " << c.optionalTray);
        const auto access = shaped([&](_TabrixEnvironment& e, _TabrixEnvironmentNext&) {
            setList(e.mPaperSourceList, e.mPaperSourceCount, c.sources);
        });
        ASSERT_NE(access, nullptr);
        // The switch is not part of the records, so it is set on the finished object, before the
        // tray is asked for.
        access->setFeederOptMPTrayMode(c.optionalTray);
        EXPECT_EQ(access->getFeederTrayNo(), c.tray);
        EXPECT_EQ(access->getLastFeederCasset(), c.last);
    }
}

TEST_F(TabrixAccessTest, PrintAndPresetModesFollowTheModel)
{
    // Page support alone leaves a single printing mode, and the default has to be that mode.
    const auto pageOnly = shaped([](_TabrixEnvironment& e, _TabrixEnvironmentNext&) {
        e.mColorPrinter = 1;
        e.mPrinterPageSupportLevel = 1;
    });
    ASSERT_NE(pageOnly, nullptr);
    EXPECT_EQ(pageOnly->getPrinerKind(), 1);
    EXPECT_EQ(pageOnly->getPrintingModeList(true), (Texts{"3"}));
    EXPECT_EQ(pageOnly->getPrintingModeDefault(true), 3);
    EXPECT_TRUE(pageOnly->isPrintModeSupport(true));

    const auto s04 = shaped([](_TabrixEnvironment& e, _TabrixEnvironmentNext& n) {
        e.mHostbasedPrinter = 1;
        n.mS04Printer = 1;
        e.mCMXSupportLevel = 1;
    });
    EXPECT_EQ(s04->getPrintingModeList(false), (Texts{"2", "4"}));
    // With no support level set there is no mode to offer; the default is then 0 and the support
    // check is false.
    const auto none = shaped([](_TabrixEnvironment&, _TabrixEnvironmentNext&) {});
    EXPECT_EQ(none->getPrintingModeDefault(false), 0);
    EXPECT_FALSE(none->isPrintModeSupport(false));

    const auto presets = shaped([](_TabrixEnvironment& e, _TabrixEnvironmentNext&) {
        e.mColorPrinter = 1;
        setList(e.mPresetList, e.mPresetListCount, {2, 8});
    });
    // The model's own list keeps its order, and "7" is added behind it although the record does
    // not name it.
    EXPECT_EQ(presets->getPresetModeList(true), (Texts{"2", "8", "7"}));
    const auto plain = shaped([](_TabrixEnvironment& e, _TabrixEnvironmentNext&) {
        e.mColorPrinter = 1;
        e.mEconomyColorSupport = 1;
    });
    // Without a stored list the modes are worked out from the model's flags. The result is not
    // simply a run of numbers: 6 is absent.
    EXPECT_EQ(plain->getPresetModeList(true), (Texts{"1", "2", "3", "4", "5", "7", "8", "9", "10", "11", "12"}));
    const auto mono = shaped([](_TabrixEnvironment& e, _TabrixEnvironmentNext& n) {
        setList(e.mResolutionList, e.mResolutionCount, {1, 2, 3});
        n.mAutomaticMoreHighQuality = 1;
    });
    // For a mono model the list holds 1 and the numbers from 15 on, and none of the colour numbers
    // above.
    EXPECT_EQ(mono->getPresetModeList(false), (Texts{"1", "15", "16", "17"}));
}

TEST_F(TabrixAccessTest, FlagsAndMenusOfTheirFields)
{
    struct Case {
        int16_t trustMark;
        int16_t security;
    };
    // The mode is a set of bits, not a plain number: 3 contains both 1 and 2 and gives the same
    // answer as 1, so that bit goes first. The value 4 alone gives no security mode.
    for (const Case& c : {Case{8, 1}, Case{2, 2}, Case{4, 0}, Case{1, 1}, Case{3, 1}}) {
        const auto access =
            shaped([&](_TabrixEnvironment& e, _TabrixEnvironmentNext&) { e.mTrustMarkSupportMode = c.trustMark; });
        EXPECT_EQ(access->getSecurityMode(), c.security) << c.trustMark;
    }
    const auto access = shaped([](_TabrixEnvironment& e, _TabrixEnvironmentNext& n) {
        n.mDotCorrectionDefaultList = {1, 2, 3};
        e.mPaperTypeCount = 0;
        e.mPaperSizeCount = -4;
        n.mCollateSeparateMode = 1;
        // 0xA1 sets bits 0, 5 and 7, and the second field below sets only bit 1. The mixture lets
        // the flag getters answer true as well as false, so a getter that tests the wrong bit can
        // be noticed.
        e.mPDEItemDisplayMode = 0xA1;
        n.mPDEItemDisplayMode2 = 2;
        e.mWebSmoothingMode = 3;
    });
    // The valid resolution codes tried here are 1, 4 and 5, which pick the three entries 1, 2 and
    // 3 in that order. The codes 0 and 6 lie just outside and give no value, not "0".
    EXPECT_EQ(access->getDotCorrectionDefaultListWithResolution(0), std::nullopt);
    EXPECT_EQ(access->getDotCorrectionDefaultListWithResolution(6), std::nullopt);
    EXPECT_EQ(access->getDotCorrectionDefaultListWithResolution(1), "1");
    EXPECT_EQ(access->getDotCorrectionDefaultListWithResolution(4), "2");
    EXPECT_EQ(access->getDotCorrectionDefaultListWithResolution(5), "3");
    // A count of 0 and a count of -4 both give an empty list; a negative count must never turn
    // into a huge unsigned length.
    EXPECT_TRUE(access->getPaperTypeList().empty());
    EXPECT_TRUE(access->getPaperSizeList().empty());
    EXPECT_EQ(access->getOutputDirectionStringList(), (Texts{"1", "2", "3"}));
    EXPECT_EQ(access->getOutputPaperDirectionMenuList(), (Texts{"1", "2", "3"}));
    EXPECT_EQ(access->getOutputDirectionMenuSecond(), 2);
    EXPECT_TRUE(access->getResolutionTitleHide());
    EXPECT_FALSE(access->isFeedingIsNotControlledToFeederAuto());
    EXPECT_TRUE(access->getFullSpeedFrom1200dpi());
    EXPECT_TRUE(access->isChangePaperTypeName());
    EXPECT_FALSE(access->isBookletBindDiapray());
    EXPECT_TRUE(access->isBookletBindLRChange());
    EXPECT_TRUE(access->isLineClearDiapray());
    // The stored mode is 3, so any test for exactly 1 would fail here.
    EXPECT_TRUE(access->isWebSmoothingMode());
    EXPECT_FALSE(access->getIsColorSyncTuningResetMode());
    EXPECT_EQ(access->getNotStaplePaperSize(), (Texts{"19", "18", "15"}));

    // A negative count empties both direction lists, yet the menu default is still 1.
    const auto negative =
        shaped([](_TabrixEnvironment&, _TabrixEnvironmentNext& n) { n.mOutputPaperDirectionStringListCount = -1; });
    EXPECT_TRUE(negative->getOutputDirectionStringList().empty());
    EXPECT_TRUE(negative->getOutputPaperDirectionMenuList().empty());
    EXPECT_EQ(negative->getOutputDirectionMenuDefault(), 1);
}

TEST_F(TabrixAccessTest, AModelOfAnotherRecordVersionGivesNoObject)
{
    // This model can be found but has another major version, while 9199 was never written. Both
    // end in null, so a caller cannot tell the two reasons apart.
    test_support::writeModel(root_, 9101, {{"MajorVersion", platform::cf::Value(2)}});
    EXPECT_EQ(TabrixAccess::initWithParam(9101), nullptr);
    EXPECT_EQ(TabrixAccess::initWithParam(9199), nullptr);
    // The counterpart to the two refusals: the blank model from the fixture loads, so the null
    // results do not come from the setup.
    const auto blank = TabrixAccess::initWithParam(kBlankModel);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->getPrinterID(), kBlankModel);
    // The number can be replaced afterwards without loading anything again.
    blank->setPrinterID(5);
    EXPECT_TRUE(blank->isPrinterID(5));
}

// Counts past every list's places and a paper-area count past its 50
// entries: every getter stays inside its record (ASan would stop it).
TEST_F(TabrixAccessTest, CountsAboveCapacityStayInside)
{
    // The counts are far too large, moderately too large, 32 as one past the 31 places checked
    // below, and negative.
    for (const int32_t count : {INT32_MAX, 1000, 32, -5}) {
        SCOPED_TRACE(count);
        const auto access = shaped([&](_TabrixEnvironment& e, _TabrixEnvironmentNext& n) {
#define TABRIX_FIELD(getter, record, key, result)
#define TABRIX_COUNT(getter, record, listKey, countField, result)
#define TABRIX_BIT(getter, record, key, bit)
// The byte 0xFF occurs in no valid UTF-8 text, so each text field starts with something that
// cannot be decoded as such. The getters must still return a value.
#define TABRIX_TEXT(getter, key) e.m##key[0] = 0xFF;
#define TABRIX_RECORD(getter, record, key, type)
// The count is cast to the type of its field, which can change it: INT32_MAX stored in a signed
// 16-bit field becomes -1. For this reason the check further down reads the stored count back and
// does not use the loop's value.
#define TABRIX_LIST(getter, record, key, countField, capacity)                                                         \
    (record##Record(e, n)).countField = static_cast<decltype((record##Record(e, n)).countField)>(count);
            // The list macro joins the record's tag with "Record", so the names of these two
            // helpers are fixed by the tags env and next. Both take both records, which lets one
            // macro body serve either.
            const auto envRecord = [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) -> _TabrixEnvironment& {
                return env;
            };
            const auto nextRecord = [](_TabrixEnvironment&, _TabrixEnvironmentNext& next) -> _TabrixEnvironmentNext& {
                return next;
            };
#include "modeltables/tabrix_getters.h"
            e.mPaperRecord.paperSizeCount = count;
            n.mOutputPaperDirectionStringListCount = count;
            for (auto& area : e.mPaperRecord.paperArea) {
                area.paperName[0] = 0xFF;
            }
        });
        ASSERT_NE(access, nullptr);
        // The records now belong to the access, so the stored counts are read through it.
        const _TabrixEnvironment& env = access->getDependEnv();
        const _TabrixEnvironmentNext& next = access->getDependEnvNext();
// The tag in the table picks the local variable of that record. These helpers are undefined after
// use, whereas the entry macros are defined anew in this file without an #undef, so the included
// table has to drop them itself.
#define TABRIX_RECORD_OF_env env
#define TABRIX_RECORD_OF_next next
#define TABRIX_RECORD_OF(record) TABRIX_RECORD_OF_##record
#define TABRIX_FIELD(getter, record, key, result)
#define TABRIX_COUNT(getter, record, listKey, countField, result)
#define TABRIX_BIT(getter, record, key, bit)
#define TABRIX_TEXT(getter, key) EXPECT_TRUE(access->getter().has_value()) << #getter;
#define TABRIX_RECORD(getter, record, key, type)
// Worked out from the stored count: with a capacity of 31 a stored 1000 gives 31 entries, and -1
// or -5 gives none.
#define TABRIX_LIST(getter, record, key, countField, capacity)                                                         \
    {                                                                                                                  \
        const int64_t stored = TABRIX_RECORD_OF(record).countField;                                                    \
        EXPECT_EQ(access->getter().size(), stored > 0 ? std::min<size_t>(static_cast<size_t>(stored), capacity) : 0U)  \
            << #getter;                                                                                                \
    }
#include "modeltables/tabrix_getters.h"
#undef TABRIX_RECORD_OF_env
#undef TABRIX_RECORD_OF_next
#undef TABRIX_RECORD_OF
        EXPECT_LE(access->getOutputDirectionStringList().size(), 31U);
        EXPECT_LE(access->getAllPaperSizeList().size(), 50U);
        // No paper area of the blank model has the code 1000: the name is then absent, and the
        // rectangle is empty.
        EXPECT_EQ(access->getPageSizeName(1000), std::nullopt);
        EXPECT_EQ(access->getPageSizeRect(1000).size.width, 0);
        // These calls are made only for the reads they do on the overlong counts; no result is
        // compared.
        access->getPresetModeList(true);
        access->getFeederTrayNo();
        access->isFeederOptMPTray();
        access->getLastFeederCasset();
    }
}

// Python's plistlib reads the model file: top-level and nested keys joined
// by ".", one per line as "key kind value".
constexpr const char* kModelDump = R"PY(
import plistlib, sys
def emit(key, value):
    if isinstance(value, bool):
        print(key, 'int', int(value))
    elif isinstance(value, int):
        print(key, 'int', value)
    elif isinstance(value, str):
        print(key, 'str', value)
    elif isinstance(value, dict):
        for k, v in value.items():
            emit(key + '.' + k if key else k, v)
    elif isinstance(value, list):
        if all(isinstance(v, int) and not isinstance(v, bool) for v in value):
            print(key, 'list', ','.join(str(v) for v in value) or '-')
        else:
            for i, v in enumerate(value):
                emit(key + '.' + str(i), v)
with open(sys.argv[1], 'rb') as f:
    emit('', plistlib.load(f))
)PY";

// What the script printed, sorted by kind. Booleans arrive as the numbers 0 and 1, and nested keys
// keep their dotted form, such as "PaperAreaList.0.paperCode".
struct ModelDump {
    std::map<std::string, int64_t> numbers;
    std::map<std::string, std::string> texts;
    std::map<std::string, std::vector<int64_t>> lists;
};

ModelDump readDump(const std::string& out)
{
    ModelDump dump;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string key;
        std::string kind;
        // Key and kind are single words, but a text may contain blanks, so the remainder of the
        // line is taken whole. After an empty text nothing remains and an empty string is stored.
        fields >> key >> kind;
        std::string rest;
        std::getline(fields >> std::ws, rest);
        if (kind == "int") {
            dump.numbers[key] = std::stoll(rest);
        } else if (kind == "str") {
            dump.texts[key] = rest;
        } else if (kind == "list") {
            std::vector<int64_t>& list = dump.lists[key];
            // The script prints "-" for a list without members, which must not reach the number
            // conversion. A line ending in "1,2" gives the two numbers 1 and 2.
            std::istringstream items(rest == "-" ? std::string() : rest);
            for (std::string item; std::getline(items, item, ',');) {
                list.push_back(std::stoll(item));
            }
        }
    }
    return dump;
}

// A number as the loader stores it into a field of type Field, then as the
// getter hands it on.
template <typename Result, typename Field>
Result throughField(int64_t value)
{
    // Both casts are needed. A file value of -1 in an unsigned 8-bit field is 255 by the time the
    // getter widens it, and a direct cast to the result type would expect -1.
    return static_cast<Result>(static_cast<Field>(value));
}

// The table pairs each getter with the key it is named for, but for the
// few names that differ.
TEST(TabrixAccessTable, EveryGetterReadsTheKeyItIsNamedFor)
{
    // A getter listed here must have exactly the key given; the rule for prefixes is not tried for
    // it.
    const std::map<std::string, std::string> renamed = {
        {"getIsOverseas", "isOverseas"},
        {"getTrustMarkMessageTypee", "TrustMarkMessageType"},
        {"getTextPrintedBlackSupport", "TextPrintedBlack"},
        {"getWaterMarkAngleDefault", "WaterMarkAngle"},
        {"getQWDLibrary", "QWDLibraryURL"},
    };
    const auto check = [&](const std::string& getter, const std::string& key) {
        const auto it = renamed.find(getter);
        if (it != renamed.end()) {
            EXPECT_EQ(key, it->second) << getter;
            return;
        }
        // Takes off a leading "get" or "is" and compares the rest with the key. For getQWDLibrary
        // that would leave "QWDLibrary" where the key is "QWDLibraryURL", which is why it is in
        // the map above.
        const size_t prefix = getter.rfind("get", 0) == 0 ? 3 : getter.rfind("is", 0) == 0 ? 2 : 0;
        EXPECT_EQ(key, getter.substr(prefix)) << getter;
    };
// Only the names in the table are compared, as text, so no model is loaded. Count and bit entries
// expand to nothing here; the samples test below compares them by value.
#define TABRIX_FIELD(getter, record, key, result) check(#getter, #key);
#define TABRIX_COUNT(getter, record, listKey, countField, result)
#define TABRIX_BIT(getter, record, key, bit)
#define TABRIX_TEXT(getter, key) check(#getter, #key);
#define TABRIX_RECORD(getter, record, key, type) check(#getter, #key);
#define TABRIX_LIST(getter, record, key, countField, capacity) check(#getter, #key);
#include "modeltables/tabrix_getters.h"
}

TEST(TabrixAccessSamples, GeneratedGettersEqualPythonsReadingOfTheModelFile)
{
    test_support::TempRoot root;
    const std::vector<std::string> ids = test_support::modelIDList(VORNA_SAMPLE_MODEL_IDS);
    ASSERT_FALSE(ids.empty());
    for (const std::string& text : ids) {
        const int32_t id = std::stoi(text);
        SCOPED_TRACE(id);
        const std::string file =
            root.path(test_support::modelFolder(id) + "Printer" + std::to_string(id) + ".xml").string();
        const test_support::CommandResult python = test_support::runCommand({"python3", "-c", kModelDump, file});
        // Without a usable Python there is nothing to compare with, so the test ends here, as the
        // harness rule decides.
        if (python.exitCode != 0) {
            VORNA_SKIP_OR_FAIL("python3 cannot read the model file: " << python.err);
        }
        ModelDump dump = readDump(python.out);
        // The expected number is the one the model was asked for, whatever the file itself says.
        dump.numbers["PrinterID"] = id;
        const auto access = TabrixAccess::initWithParam(id);
        ASSERT_NE(access, nullptr);
        const _TabrixEnvironment& env = access->getDependEnv();
        const _TabrixEnvironmentNext& next = access->getDependEnvNext();
        // A key missing from the file is expected as 0, and a missing list as empty, just as a
        // cleared record would give them.
        const auto number = [&](const char* key) { return dump.numbers.count(key) ? dump.numbers.at(key) : 0; };
        const auto list = [&](const char* key) {
            return dump.lists.count(key) ? dump.lists.at(key) : std::vector<int64_t>{};
        };

#define TABRIX_RECORD_OF_env env
#define TABRIX_RECORD_OF_next next
#define TABRIX_RECORD_OF(record) TABRIX_RECORD_OF_##record
// Takes the type from the record's own field, so the expected value is narrowed just as the stored
// one is. If a field changes its width, the expectation follows.
#define TABRIX_FIELD_TYPE(record, field) std::remove_cvref_t<decltype(TABRIX_RECORD_OF(record).field)>
// The field's name is the key with an "m" in front. The extra parentheses keep the comma between
// the template arguments from splitting the macro's argument.
#define TABRIX_FIELD(getter, record, key, result)                                                                      \
    EXPECT_EQ(access->getter(), (throughField<result, TABRIX_FIELD_TYPE(record, m##key)>(number(#key)))) << #getter;
// The expected count is the length of the list in the file, held to 31, and not a count given by
// the file.
#define TABRIX_COUNT(getter, record, listKey, countField, result)                                                      \
    EXPECT_EQ(access->getter(), static_cast<result>(std::min<size_t>(list(#listKey).size(), 31))) << #getter;
// The number passes through its field first, then the single bit is taken out. For 0xA1 and bit 5,
// shifting gives 5, whose lowest bit is 1, so the getter has to be true.
#define TABRIX_BIT(getter, record, key, bit)                                                                           \
    EXPECT_EQ(access->getter(),                                                                                        \
              ((throughField<uint32_t, TABRIX_FIELD_TYPE(record, m##key)>(number(#key)) >> (bit)) & 1U) != 0)          \
        << #getter;
// A text missing from the file is expected as an empty string and not as an absent value.
#define TABRIX_TEXT(getter, key)                                                                                       \
    EXPECT_EQ(access->getter(), dump.texts.count(#key) ? dump.texts.at(#key) : std::string()) << #getter;
// Whole records cannot be compared with one number, so they are skipped here and sampled by hand
// after the table.
#define TABRIX_RECORD(getter, record, key, type)
// Every value is narrowed to the list's element type before it becomes text, and values beyond the
// capacity are left out, as the record has no place for them.
#define TABRIX_LIST(getter, record, key, countField, capacity)                                                         \
    {                                                                                                                  \
        using Element = std::remove_extent_t<TABRIX_FIELD_TYPE(record, m##key)>;                                       \
        Texts expected;                                                                                                \
        for (const int64_t v : list(#key)) {                                                                           \
            if (expected.size() < (capacity)) {                                                                        \
                expected.push_back(std::to_string(static_cast<int64_t>(static_cast<Element>(v))));                     \
            }                                                                                                          \
        }                                                                                                              \
        EXPECT_EQ(access->getter(), expected) << #getter;                                                              \
    }
#include "modeltables/tabrix_getters.h"

        // The script joins nested keys with dots, so each key below repeats the path of the field
        // it is compared with.
        const _DotCorrectionListRecord values = access->getDotCorrectionList();
        EXPECT_EQ(values.dotCorrectionedWithOFF2.dotValue1200dpi,
                  number("DotCorrectionList.dotCorrectionedWithOFF2.dotValue1200dpi"));
        EXPECT_EQ(values.dotWillCorrectionWithON.dotValue300dpi,
                  number("DotCorrectionList.dotWillCorrectionWithON.dotValue300dpi"));
        EXPECT_EQ(access->getDotCorrectionEnable().dotCorrectionEnableFor600dpi.OFF,
                  number("DotCorrectionEnable.dotCorrectionEnableFor600dpi.OFF"));
        EXPECT_EQ(access->getDotCorrectionDefaultList().value300dpi, number("DotCorrectionDefaultList.value300dpi"));

        // The paper areas: each entry's name by its code (the first of a
        // code answers), and the whole list.
        const platform::cf::Array areas = access->getAllPaperSizeList();
        size_t count = 0;
        // The script numbers the entries from 0 without gaps, so the first number without a paper
        // code ends the list.
        while (dump.numbers.count("PaperAreaList." + std::to_string(count) + ".paperCode")) {
            ++count;
        }
        // The record holds at most 50 areas, so a longer list in the file is cut there. The check
        // is fatal because the loop uses the same positions in both lists.
        ASSERT_EQ(areas.size(), std::min<size_t>(count, 50));
        for (size_t i = 0; i < areas.size(); ++i) {
            const std::string at = "PaperAreaList." + std::to_string(i) + ".";
            const int64_t code = dump.numbers.at(at + "paperCode");
            EXPECT_EQ(*areas[i].find("PaperCode")->asString(), std::to_string(code));
            // An area without a name in the file gives an empty string here, because the lookup
            // adds the missing entry.
            EXPECT_EQ(*areas[i].find("PaperName")->asString(), dump.texts[at + "paperName"]);
            // Only the presence of a name is checked: with two areas of one code, the later one
            // would get the name of the first.
            EXPECT_TRUE(access->getPageSizeName(code).has_value());
        }
    }
}

}  // namespace
