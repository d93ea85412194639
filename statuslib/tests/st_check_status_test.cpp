// ST_CheckStatus: the bit arrays of a record, the status looked up and the
// one-line text, on the generation-3 sample and on models written here.

#include "st_check_status.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "st_cca.h"
#include "status_models.h"

namespace statlet_test {
namespace {

using statlet::ST_cca;
using statlet::ST_CheckStatus;
using test_support::BitRecordRows;
using test_support::BitRow;
using test_support::StatusBlockRows;
using test_support::StatusRow;

// The sample answers with this text for a status it cannot find. The tests below append a newline
// and the status data to it, so the sentence and its full stop must match the sample's string
// exactly.
constexpr const char* kUnknownText = "The printer reports a status this driver does not know.";

// Everything not set here is zero, so a test only fills in the fields it is about. The printer ID
// is that of the sample; tests on models written here must overwrite it with their own ID.
_ZRKStatus record(int16_t status, int16_t version = 144)
{
    _ZRKStatus out{};
    out.version = version;
    out.printerID = kGeneration3Sample;
    out.statusCode = status;
    return out;
}

// Splits the 64-bit value over the two 32-bit words of the record: bit 35, for example, lands in
// hi as bit 3, and bit 6 stays in lo.
void setWarnings3(_ZRKStatus& r, uint64_t bits)
{
    r.consumptionWarningStatus3.lo = static_cast<uint32_t>(bits);
    r.consumptionWarningStatus3.hi = static_cast<uint32_t>(bits >> 32);
}

// Copies of what the context holds after one evaluation, taken because the context is destroyed
// when evaluate returns. A text of nullopt means no text at all, which the tests keep apart from
// an empty string.
struct Evaluation {
    std::optional<std::string> text;
    int32_t thisStatus = 0;
    ST_CheckStatus::BitArray cBits{};
    ST_CheckStatus::BitArray sBits{};
};

class CheckStatus : public StatusRootTest {
protected:
    // The strings written by writeModel go into the English file, so the preferred language is
    // fixed before a context is opened. A fixture that overrides this must call it first, as
    // CheckStatusModel does.
    void SetUp() override { languages.set({"en"}); }

    // Opens a new context for each call, so no bits or status of an earlier case can leak into the
    // next one. The ID names the model to open, while the record carries its own printer ID;
    // callers keep the two equal.
    Evaluation evaluate(int16_t id, const _ZRKStatus& r)
    {
        const std::unique_ptr<statlet::StatusContext> context = ST_cca::st_openStatusString(id, "queue", 1);
        Evaluation out;
        // This is the call that receives the record, so it has to come before thisStatus and the
        // bit arrays are read.
        out.text = ST_cca::st_getStatusString(*context, &r, 1, "queue");
        out.thisStatus = context->checkStatus.thisStatus();
        out.cBits = context->checkStatus.cBits();
        out.sBits = context->checkStatus.sBits();
        return out;
    }

    // A model of these tables and keys with English strings.
    void writeModel(int16_t id, const StatusBlockRows& rows, const test_support::StatusModel& model,
                    std::string_view strings, platform::cf::Dict keys = {})
    {
        // The tables are written as a generation-3 block whatever generation the model states.
        // That lets a test name another generation and still have a complete block on disk.
        writeStatusModel(root, id, model, test_support::statusBlockV3(rows), std::move(keys));
        root.writeFile(modelStringsFile(id, "English"), utf16(strings));
    }
};

TEST_F(CheckStatus, TheSamplesStatusesGiveTheirTexts)
{
    struct Case {
        const char* name;
        int16_t status;
        int16_t version;
        // Bits given as one 64-bit number. Those from 32 upwards need a uint64_t operand, since
        // shifting 1u that far is undefined.
        uint64_t warnings;  // consumptionWarningStatus3
        // Records of version 144 are judged by this 16-bit field and those of version 145 by the
        // 32-bit one below. The fuser case sets 0x40 with 144, the fan case sets bit 21 with 145.
        uint16_t printStatus;
        uint32_t printStatusBit;
        const char* text;
    } const cases[] = {
        {"a plain status", 1000, 144, 0, 0, 0, "Ready"},
        // The sample lists 2572 and 4010 for this library's bit road.
        {"one warning bit", 2572, 144, 1u << 6, 0, 0, "Toner is low."},
        {"warning bits that agree", 2572, 144, 1u << 7 | 1u << 8, 0, 0, "Toner is low."},
        {"warning bits that disagree", 2572, 144, 1u << 1 | uint64_t{1} << 35, 0, 0,
         "The waste toner box is nearly full."},
        {"a warning bit of the high word", 2572, 144, uint64_t{1} << 35, 0, 0, "Parts are near the end of their life."},
        {"a print-status bit", 4010, 144, 0, 0x40, 0, "Fuser error."},
        {"a 32-bit print-status bit", 4010, 145, 0, 0, 1u << 21, "Fan error."},
        {"a folded status", 2019, 144, 0, 0, 0, "Toner is low."},
        {"no answer", -1, 144, 0, 0, 0, "The printer does not answer."},
        {"a status of a service-call code", 6123, 144, 0, 0, 0, "Service call. Contact your dealer. Error code: 123"},
        {"the service call without a code", 6000, 144, 0, 0, 0, "Service call"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _ZRKStatus r = record(c.status, c.version);
        setWarnings3(r, c.warnings);
        r.printStatus = static_cast<int16_t>(c.printStatus);
        r.printStatusBit = c.printStatusBit;
        // Compares an optional with a plain string, so a result without a text fails here too and
        // does not crash the test.
        EXPECT_EQ(evaluate(kGeneration3Sample, r).text, c.text);
    }
}

// Checks the code used for the lookup, not the text. 6000 stays itself but 6001 to 6999 share
// 6001; 4116 to 4199 share 4116 while 4200 is its own; 40003 to 40999 become 4999. 41000 is
// outside these ranges and stays the signed value 41000 - 65536 = -24536.
TEST_F(CheckStatus, StatusesAreLookedUpByTheirRanges)
{
    // The codes are unsigned here so that those above 32767 can be written plainly. The record
    // holds them signed, for instance 40001 as -25535.
    const std::pair<uint16_t, int32_t> cases[] = {
        {6123, 6001},   {6000, 6000},   {6999, 6001},  {4116, 4116},  {4150, 4116},  {4199, 4116},    {4200, 4200},
        {40001, 20001}, {40002, 20002}, {40003, 4999}, {40500, 4999}, {40999, 4999}, {41000, -24536},
    };
    for (const auto& [status, lookedUp] : cases) {
        SCOPED_TRACE(status);
        EXPECT_EQ(evaluate(kGeneration3Sample, record(static_cast<int16_t>(status))).thisStatus, lookedUp);
    }
}

TEST_F(CheckStatus, AnUnknownStatusEndsWithItsStatusData)
{
    struct Case {
        int16_t status;
        int16_t version;
        // Status in decimal, then the high and the low word of the warning bits in hex, then the
        // print status: four digits for version 144, eight for 145.
        const char* data;
    } const cases[] = {
        {4321, 144, "4321-00000001 00000002-0040"},
        {4321, 145, "4321-00000001 00000002-00000040"},
        // 40001 is looked up as 20001, which the sample does not know.
        {static_cast<int16_t>(40001), 144, "-25535-00000001 00000002-0040"},
        // Status 2571 without any of its bits.
        {2571, 144, "2571-00000001 00000000-0040"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        _ZRKStatus r = record(c.status, c.version);
        // Bit 32 gives the high word 00000001 and bit 1 the low word 00000002. Bit 1 is left out
        // for 2571, whose case needs none of its own bits set, so its low word is all zeros.
        setWarnings3(r, c.status == 2571 ? uint64_t{1} << 32 : uint64_t{1} << 32 | 1u << 1);
        // Both print-status fields get 64, that is 0x40, so only the number of digits tells which
        // one was printed.
        r.printStatus = 64;
        r.printStatusBit = 64;
        EXPECT_EQ(evaluate(kGeneration3Sample, r).text, std::string(kUnknownText) + "\n" + c.data);
    }
}

// A 16-bit model whose status 2571 takes its text from bit 8 (or bit 5,
// whose text has no end marker), and bit 3 has none; no entry for -1.
class CheckStatusModel : public CheckStatus {
protected:
    static constexpr int16_t kModel = 9501;

    void SetUp() override
    {
        CheckStatus::SetUp();
        StatusBlockRows rows;
        // 0xFFEC is -20 as a signed 16-bit code, the entry taken for unknown statuses.
        rows.statuses = {StatusRow{1000}, StatusRow{2571}, StatusRow{0xFFEC}};
        // The 3 is the count of listed bits. The summary in entry 16 is not part of it, as a
        // 16-bit model keeps its summary right after 16 possible bit entries.
        BitRecordRows bits{2571, 3, {}};
        bits.entries[0] = BitRow{8, 1, StatusRow{static_cast<uint16_t>(-2571)}};
        bits.entries[1] = BitRow{3, 2, StatusRow{static_cast<uint16_t>(-2571)}};
        bits.entries[2] = BitRow{5, 3, StatusRow{static_cast<uint16_t>(-2571)}};
        bits.entries[16] = BitRow{0, 100, StatusRow{static_cast<uint16_t>(-2570)}};
        rows.warningBits = {bits};
        // The STRN_2571 keys run one above the bit numbers of the record: 9, 4 and 6 for bits 8, 3
        // and 5. Their values 1 and 2 match the endings of the STRN_-2571 keys, whose text is
        // shown from <<U>> to <</U>>, so "Bit eight and more" is cut to "Bit eight".
        writeModel(kModel, rows, {},
                   "\"STR_1000\" = \"Ready\";\n\"STR_2571\" = \"^0\";\n\"STR_1999\" = \"Unknown\";\n"
                   "\"STRN_2571_9\" = \"1\";\n\"STRN_2571_4\" = \"none2\";\n\"STRN_2571_6\" = \"2\";\n"
                   "\"STRN_-2571_1\" = \"<<U>>Bit eight<</U>> and more\";\n"
                   "\"STRN_-2571_2\" = \"Open <<U>>ended\";\n");
    }

    Evaluation withWarnings(uint16_t warnings, int16_t mode = 0)
    {
        _ZRKStatus r = record(2571);
        r.printerID = kModel;
        r.consumptionWarningStatus = static_cast<int16_t>(warnings);
        r.optionPrintMode = mode;
        return evaluate(kModel, r);
    }
};

TEST_F(CheckStatusModel, OptionPrintMode2SilencesWarningBits7To9)
{
    EXPECT_EQ(withWarnings(1u << 8).text, "Bit eight");
    // Bit 8 alone would give a text, as the line above shows, so an unknown status here can only
    // come from the print mode.
    const Evaluation silenced = withWarnings(1u << 7 | 1u << 8 | 1u << 9, 2);
    // The entries are 0 or 1, so a sum of 0 means that all three are clear.
    EXPECT_EQ(silenced.cBits[7] + silenced.cBits[8] + silenced.cBits[9], 0);
    // No listed bit is left: the status is unknown.
    EXPECT_EQ(silenced.thisStatus, -20);
    EXPECT_EQ(silenced.text, "Unknown");
    // Another mode than 2 leaves the bit alone.
    EXPECT_EQ(withWarnings(1u << 8, 1).text, "Bit eight");
}

TEST_F(CheckStatusModel, WarningBitsWithoutATextGiveAnEmptyText)
{
    // Bit 3 is listed in the record, yet its string value "none2" leads to no text. The result is
    // an empty string, not nullopt.
    EXPECT_EQ(withWarnings(1u << 3).text, "");
    // A text without its end marker is shown to its end.
    EXPECT_EQ(withWarnings(1u << 5).text, "ended");
}

TEST_F(CheckStatusModel, NoAnswerWithoutItsEntryGivesTheUnknownText)
{
    _ZRKStatus r = record(-1);
    r.printerID = kModel;
    const Evaluation e = evaluate(kModel, r);
    // The status stays -1 and is not replaced by -20, although the text is that of the unknown
    // entry.
    EXPECT_EQ(e.thisStatus, -1);
    // The model does not show the data of unknown statuses.
    EXPECT_EQ(e.text, "Unknown");
}

// Each case fills the fields that its width or version must ignore with ones where it can, so
// reading the wrong field shows up as extra bits.
TEST_F(CheckStatus, BitArraysFollowTheWidthsOfTheModelAndTheRecord)
{
    struct Case {
        const char* name;
        test_support::StatusWidth width;
        int16_t status;
        int16_t version;
        // With 16 bits only this word counts. With Bits24 the second word continues at bit 16, so
        // its 0x0081 gives bits 16 and 23. With Bits40 only the 64-bit value counts, and its bit
        // 50 is dropped.
        uint16_t warnings;
        uint16_t warnings2;
        uint64_t warnings3;
        uint16_t printStatus;
        uint32_t printStatusBit;
        // With 1, status 4245 takes its print-status bits from the code: 4245 is 4240 + 5, and 5
        // is bits 0 and 2. With 0 the record's 0x000A gives bits 1 and 3. 4256 keeps the record's
        // bits even with 1.
        int judgeByStatus;
        std::vector<int> cSet;
        std::vector<int> sSet;
    } const cases[] = {
        {"16 bits", Width::Bits16, 1000, 144, 0x8001, 0xFFFF, ~uint64_t{0}, 0x8002, ~0u, 0, {0, 15}, {1, 15}},
        {"20-bit warnings", Width::Bits24, 1000, 144, 0x0001, 0x0081, 0, 0, 0, 0, {0, 16, 23}, {}},
        {"40 bits",
         Width::Bits40,
         1000,
         144,
         0xFFFF,
         0,
         uint64_t{1} << 39 | uint64_t{1} << 50 | 1,
         0,
         0,
         0,
         {0, 39},
         {}},
        // Print-status bits beyond the model's 16 warning bits.
        {"32-bit print status", Width::Bits16, 1000, 145, 0, 0, 0, 0xFFFF, 1u << 31 | 1u << 20, 0, {}, {20, 31}},
        {"4234 folds bits 7 and 8 into 6", Width::Bits16, 4234, 144, 0, 0, 0, 1u << 8 | 1u << 7, 0, 0, {}, {6}},
        {"4234 keeps bit 6", Width::Bits16, 4234, 144, 0, 0, 0, 1u << 6 | 1u << 9, 0, 0, {}, {6, 9}},
        {"bits from the status code", Width::Bits16, 4245, 144, 0, 0, 0, 0x000A, 0, 1, {}, {0, 2}},
        {"bits from the status code, off", Width::Bits16, 4245, 144, 0, 0, 0, 0x000A, 0, 0, {}, {1, 3}},
        {"4256 is no coded status", Width::Bits16, 4256, 144, 0, 0, 0, 0x000A, 0, 1, {}, {1, 3}},
    };
    int16_t id = 9510;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatusBlockRows rows;
        rows.statuses = {StatusRow{1000}, StatusRow{0xFFEC}};
        // The ID goes up before use, so the cases get 9511, 9512 and so on, and none reads a model
        // written for another.
        writeModel(++id, rows, {.width = c.width}, "\"STR_1000\" = \"Ready\";",
                   {{"VPWJudgebyStatusCode", platform::cf::Value(c.judgeByStatus)}});
        _ZRKStatus r = record(c.status, c.version);
        r.printerID = id;
        r.consumptionWarningStatus = static_cast<int16_t>(c.warnings);
        r.consumptionWarningStatus2 = static_cast<int16_t>(c.warnings2);
        setWarnings3(r, c.warnings3);
        r.printStatus = static_cast<int16_t>(c.printStatus);
        r.printStatusBit = c.printStatusBit;
        const Evaluation e = evaluate(id, r);
        // Most statuses here have no entry of their own, but the -20 entry still yields a text, so
        // the evaluation has run and the arrays hold its result.
        ASSERT_TRUE(e.text);
        ST_CheckStatus::BitArray cWant{}, sWant{};
        for (const int b : c.cSet) {
            cWant[static_cast<size_t>(b)] = 1;
        }
        for (const int b : c.sSet) {
            sWant[static_cast<size_t>(b)] = 1;
        }
        // Whole arrays are compared, so a bit set in excess fails as well as one left out.
        EXPECT_EQ(e.cBits, cWant);
        EXPECT_EQ(e.sBits, sWant);
    }
}

TEST_F(CheckStatus, AModelWithoutGeneration3TablesGivesNoText)
{
    // Tables of an older generation, with strings in the data bundle; and
    // the status-list sample, which has none.
    constexpr int16_t kOlder = 9530;
    // The block and strings are complete; only the generation of 1 differs from the models above,
    // so that alone must stop the lookup.
    writeModel(kOlder, StatusBlockRows{.statuses = {StatusRow{1000}, StatusRow{0xFFEC}}}, {.tableGeneration = 1},
               "\"STR_1000\" = \"Ready\";");
    for (const int16_t id : {kOlder, kStatusListSample}) {
        SCOPED_TRACE(id);
        _ZRKStatus r = record(1000);
        r.printerID = id;
        EXPECT_EQ(evaluate(id, r).text, std::nullopt);
    }
}

}  // namespace
}  // namespace statlet_test
