// ST_Table: loading a model's generation-3 tables and the lookups of a
// status code and its set bits.

#include "st_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>

#include "st_tabrix.h"
#include "st_zrk_status.h"
#include "status_models.h"

namespace statlet_test {
namespace {

using statlet::ST_Table;
using statlet::ST_Tabrix;
using statlet::ST_ZRKStatus;
using test_support::BitRecordRows;
using test_support::BitRow;
using test_support::StatusBlockRows;
using test_support::StatusRow;

// Tests that need several models at once count up from this ID.
constexpr int16_t kModel = 9401;
// The code of the unknown entry, -20 when read as a signed 16-bit number. Tables store it
// unsigned, while stm_StatusStringCode returns it signed, hence the casts in the tests.
constexpr uint16_t kUnknown = 0xFFEC;

StatusRow status(uint16_t code, int16_t order = 0)
{
    StatusRow row;
    row.statusCode = code;
    row.orderErrCode = order;
    return row;
}

// Codes of bit entries are often negative, so they are passed signed and stored in the unsigned
// field: -1 becomes 0xFFFF.
BitRow bit(int16_t btNum, int16_t strnNo, int16_t code, int16_t order = 0)
{
    return BitRow{btNum, strnNo, status(static_cast<uint16_t>(code), order)};
}

// One bit record: its bits in entries 0, 1, ... and the summary at N.
BitRecordRows record(int16_t code, std::vector<BitRow> bits, BitRow summary, int n = 16)
{
    // The count covers the listed bits only. The summary at entry n is left out of it, so a lookup
    // that walks count entries does not meet the summary as a bit.
    BitRecordRows rows{code, static_cast<int16_t>(bits.size()), {}};
    for (size_t j = 0; j < bits.size(); ++j) {
        rows.entries[static_cast<int>(j)] = bits[j];
    }
    // n has to match the width of the model: 16 by default, 24 for a Bits24 model. At another
    // index the lookup would not find the summary.
    rows.entries[n] = summary;
    return rows;
}

// Bits by number for the lookups: 64 entries, the listed ones set.
std::array<int16_t, 64> bitsSet(std::initializer_list<int> set)
{
    std::array<int16_t, 64> bits{};
    for (const int b : set) {
        bits[static_cast<size_t>(b)] = 1;
    }
    return bits;
}

// The list is sized by the table's own bit count, so it holds every place the lookup can fill;
// unused places read -1.
std::vector<int16_t> orderBits(const ST_Table& table)
{
    std::vector<int16_t> out(static_cast<size_t>(table.bitCount()));
    table.stm_BitStatusTableForOrderBits(out);
    return out;
}

// The three holders of one model, loaded the way the library loads them.
struct Loaded {
    // The tables are loaded in the constructor body, after all three members exist. A failed load
    // leaves a usable object whose init is -1, which the tests check themselves.
    explicit Loaded(int16_t id) : tabrix(id) { init = table.stm_TableInit(&tabrix, &zrk); }
    // Declared before the table that is given its address, so it is built first and destroyed
    // last.
    ST_Tabrix tabrix;
    ST_ZRKStatus zrk;
    ST_Table table;
    int16_t init = 0;
};

class StTable : public StatusRootTest {
protected:
    // Writes the model before the holder is built, because building it already reads the files.
    // The holder lives on the heap, so the member addresses given to the table stay the same when
    // the pointer is returned.
    std::unique_ptr<Loaded> load(const StatusModel& model, const std::vector<uint8_t>& block, int16_t id = kModel)
    {
        writeStatusModel(root, id, model, block);
        return std::make_unique<Loaded>(id);
    }

    // A default model, 16 bits wide and of the generation that has tables, under kModel. A second
    // call in one test overwrites the files of the first.
    std::unique_ptr<Loaded> load(const StatusBlockRows& rows) { return load({}, test_support::statusBlockV3(rows)); }
};

// The order of the rows matters: the search runs from the front and stops at the code or at the
// -20 entry, whichever comes first. With 1000, -20, 4000 the row for 4000 is therefore out of
// reach.
TEST_F(StTable, TheUnknownEntryMetBeforeAnEqualEntryIsTaken)
{
    const auto t = load(StatusBlockRows{.statuses = {status(1000, 5), status(kUnknown, 7), status(4000, 9)}});
    ASSERT_EQ(t->init, 0);
    struct Case {
        // Expected return value of the lookup, which is true for an unknown code. Asking for -20
        // itself gives false although it ends at the same row as an unknown code.
        int32_t code;
        bool unknown;
        int16_t stringCode;
        int16_t order;
    } const cases[] = {
        {1000, false, 1000, 5}, {4000, true, -20, 7},          // 4000 comes after the -20 entry
        {-20, false, -20, 7},                                  // the -20 entry is the code's own
        {3000, true, -20, 7},   {65536 + 1000, true, -20, 7},  // compared as a signed 16-bit code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The code is passed as 32 bits. 65536 + 1000 has the same low 16 bits as 1000, and must
        // still not be taken for it.
        EXPECT_EQ(t->table.stm_StatusTableData_V3(c.code), c.unknown);
        // The bit arrays are empty, which is allowed for codes without a bit record; the string
        // number then stays 0.
        t->table.stm_TableInfo(c.code, {}, {}, false, 0, false);
        EXPECT_EQ(t->table.stm_StatusStringCode(), c.stringCode);
        EXPECT_EQ(t->table.bitsStrnNo(), 0);
        EXPECT_EQ(t->table.orderErrCodes()[0], c.order);
    }
}

// Without a -20 row there is no order code to take, so it is 0, where the test above got 7 from
// the row.
TEST_F(StTable, ATableWithoutTheUnknownEntryAnswersAsIfItHadBeenMet)
{
    const auto t = load(StatusBlockRows{.statuses = {status(1000, 5), status(2000, 6)}});
    ASSERT_EQ(t->init, 0);
    EXPECT_TRUE(t->table.stm_StatusTableData_V3(3000));
    EXPECT_EQ(t->table.stm_StatusStringCode(), static_cast<int16_t>(kUnknown));
    EXPECT_EQ(t->table.orderErrCodes()[0], 0);
    // A known code after an unknown one must replace all that the failed lookup left behind:
    // string code -20 turns into 2000 and order code 0 into 6.
    EXPECT_FALSE(t->table.stm_StatusTableData_V3(2000));
    EXPECT_EQ(t->table.stm_StatusStringCode(), 2000);
    EXPECT_EQ(t->table.orderErrCodes()[0], 6);
}

TEST_F(StTable, SetBitsThatAgreeGiveTheirStatusAndDisagreeingOnesTheSummary)
{
    // Bits 1 to 3 carry a and bit 7 carries b, so any set with bit 7 and one of the others
    // disagrees. The summary has the code several.
    constexpr int16_t a = -2571, b = -2572, several = -2570;
    StatusBlockRows rows{.statuses = {status(2571), status(kUnknown)}};
    // String numbers are 10 plus the bit and order codes 20 plus the bit, so a wrong value shows
    // which entry it came from.
    rows.warningBits = {record(2571, {bit(1, 11, a, 21), bit(2, 12, a, 22), bit(3, 13, a, 23), bit(7, 17, b, 27)},
                               bit(0, 99, several))};
    const auto t = load(rows);
    ASSERT_EQ(t->init, 0);
    struct Case {
        std::array<int16_t, 64> bits;
        int16_t stringCode;
        // When the bits agree, the number comes from the first set bit in the record: 11 for bits
        // 1, 2 and 3, but 13 for bit 3 alone. When they disagree it is the summary's 99.
        int16_t strnNo;
        std::vector<int16_t> order;  // the listed bits, then -1
        // One code for each set bit, in the same order as the bits. They are collected even when
        // the bits disagree: bits 2 and 7 give 22 and 27 beside the summary's status.
        std::vector<int16_t> orderCodes;
    } const cases[] = {
        {bitsSet({1, 2, 3}), a, 11, {1, 2, 3}, {21, 22, 23}},
        {bitsSet({3}), a, 13, {3}, {23}},
        {bitsSet({2, 7}), several, 99, {2, 7}, {22, 27}},
        {bitsSet({7, 1, 2}), several, 99, {1, 2, 7}, {21, 22, 27}},
        // No listed bit set: the status entry's code stays, with the
        // summary's string number.
        {bitsSet({9}), 2571, 99, {}, {0}},
    };
    // All cases share one table, so each lookup has to clear the lists of the one before. After
    // bits 1, 2, 3 the case with only bit 3 must read 3 and then -1, not 3, 2, 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.order));
        t->table.stm_TableInfo(2571, c.bits, {}, false, 0, false);
        EXPECT_TRUE(t->table.usedCBitsTable());
        EXPECT_FALSE(t->table.usedSBitsTable());
        EXPECT_EQ(t->table.stm_StatusStringCode(), c.stringCode);
        EXPECT_EQ(t->table.bitsStrnNo(), c.strnNo);
        std::vector<int16_t> want = c.order;
        // Fills up to the 16 places of this model with -1, the mark of an unused place.
        want.resize(16, -1);
        EXPECT_EQ(orderBits(t->table), want);
        // Only the expected codes are compared; the rest of the list is left open.
        for (size_t k = 0; k < c.orderCodes.size(); ++k) {
            EXPECT_EQ(t->table.orderErrCodes()[k], c.orderCodes[k]) << k;
        }
    }
}

TEST_F(StTable, PrintStatusBitsAreLookedUpWhenTheCodeHasNoWarningBitRecord)
{
    StatusBlockRows rows{.statuses = {status(4010), status(4236), status(kUnknown)}};
    // 4236 stands in both bit tables with different string numbers, 90 and 92 in the summaries, so
    // the result tells which table answered.
    rows.warningBits = {record(4236, {bit(1, 1, -1)}, bit(0, 90, -2))};
    rows.printStatusBits = {record(4010, {bit(6, 5, -4010)}, bit(0, 91, -4012)),
                            record(4236, {bit(4, 6, -4236)}, bit(0, 92, -4238))};
    const auto t = load(rows);
    ASSERT_EQ(t->init, 0);
    // Bit 6 is set in both arrays, but 4010 has only a print-status record. Its warning bits must
    // play no part.
    t->table.stm_TableInfo(4010, bitsSet({6}), bitsSet({6}), false, 0, false);
    EXPECT_TRUE(t->table.usedSBitsTable());
    EXPECT_EQ(t->table.stm_StatusStringCode(), -4010);
    EXPECT_EQ(t->table.bitsStrnNo(), 5);
    // A code with both records takes the warning bits only.
    t->table.stm_TableInfo(4236, bitsSet({}), bitsSet({4}), false, 0, false);
    // No warning bit is set and bit 4 is a listed print-status bit, yet the warning record still
    // wins: having the record decides, not having a set bit. The status keeps its code and the
    // number is the summary's 90.
    EXPECT_TRUE(t->table.usedCBitsTable());
    EXPECT_FALSE(t->table.usedSBitsTable());
    EXPECT_EQ(t->table.stm_StatusStringCode(), 4236);
    EXPECT_EQ(t->table.bitsStrnNo(), 90);
}

// Records in the file may be shorter than the 824 bytes in memory. Each must be copied to the
// start of its own record; copying the section as one run would shift the second record by 824 -
// 344 = 480 bytes.
TEST_F(StTable, ShortRecordsOfAWidth16ModelStartTheirOwn824ByteRecords)
{
    StatusBlockRows rows{.statuses = {status(2571), status(2572), status(kUnknown)}, .bitRecordSize = 344};
    rows.warningBits = {record(2571, {bit(15, 1, -1)}, bit(0, 2, -3)), record(2572, {bit(0, 4, -5)}, bit(0, 6, -7))};
    const std::vector<uint8_t> block = test_support::statusBlockV3(rows);
    // Two records and the end record: 3 records in 1032 bytes.
    const size_t at = test_support::sectionOffset(block, 3);
    // Size and count are big-endian 32-bit numbers. Their low bytes are enough here: 3 x 344 =
    // 1032. This makes sure the block really has short records before the reader is judged.
    ASSERT_EQ(block[at + 2] << 8 | block[at + 3], 1032);
    ASSERT_EQ(block[at + 7], 3);

    const auto t = load({}, block);
    ASSERT_EQ(t->init, 0);
    const auto& table = t->table.tables().warningBitTable;
    // The end record is counted in the file but not kept in the table.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].statusCode, 2571);
    EXPECT_EQ(table[0].bitEntries[0].btNum, 15);
    EXPECT_EQ(table[0].bitEntries[16].strnNo, 2);
    EXPECT_EQ(table[1].statusCode, 2572);
    EXPECT_EQ(table[1].bitEntries[16].bitMonitor.statusCode, static_cast<uint16_t>(-7));
    for (const _StatusTabbardBitInfo3& r : table) {
        // A short record ends with entry 16. Entries 17 to 40 must read as zero and not as bytes
        // of the record that follows it in the file.
        for (int j = 17; j < 41; ++j) {
            EXPECT_EQ(r.bitEntries[j].btNum, 0);
            EXPECT_EQ(r.bitEntries[j].bitMonitor.statusCode, 0);
        }
    }
    // Proves that the second record also works in a lookup: bit 0 is its only entry and carries
    // -5.
    t->table.stm_TableInfo(2572, bitsSet({0}), {}, false, 0, false);
    EXPECT_EQ(t->table.stm_StatusStringCode(), -5);
}

TEST_F(StTable, Codes2017To2031AreNeverUnknownByTheirBits)
{
    StatusBlockRows rows;
    // The range goes one code beyond both ends, so the limits themselves are tested. All codes get
    // the same record, and only the number of the code can make a difference.
    for (int16_t code = 2016; code <= 2032; ++code) {
        rows.statuses.push_back(status(static_cast<uint16_t>(code)));
        rows.warningBits.push_back(record(code, {bit(3, 1, -1)}, bit(0, 2, -2)));
    }
    const auto t = load(rows);
    ASSERT_EQ(t->init, 0);
    const auto none = bitsSet({});
    for (int32_t code = 2016; code <= 2032; ++code) {
        SCOPED_TRACE(code);
        // No bit is set, which normally makes a status with a bit record unknown. That holds for
        // 2016 and 2032 here, while 2017 to 2031 are exempt.
        EXPECT_EQ(t->table.stm_IsUnknownErrByStsCodeAndMultiBit(code, none, none), code == 2016 || code == 2032);
    }
}

// The check looks for a set bit that the record lists, in the array belonging to the record's
// table. A code without any bit record is not unknown by this check, even if it has no status row
// either, as 1000 shows.
TEST_F(StTable, AStatusIsUnknownByBitsWhenNoneOfItsRecordsListedBitsIsSet)
{
    StatusBlockRows rows{.statuses = {status(2571), status(4010), status(kUnknown)}};
    rows.warningBits = {record(2571, {bit(3, 1, -1), bit(5, 2, -1)}, bit(0, 2, -2))};
    rows.printStatusBits = {record(4010, {bit(6, 1, -1)}, bit(0, 2, -2))};
    const auto t = load(rows);
    ASSERT_EQ(t->init, 0);
    struct Case {
        int32_t code;
        // Warning bits first, then print-status bits. Swapping them turns the expected answers
        // around, as the two cases for 4010 show.
        std::array<int16_t, 64> cBits, sBits;
        bool unknown;
    } const cases[] = {
        {2571, bitsSet({5}), bitsSet({}), false}, {2571, bitsSet({4}), bitsSet({3, 5}), true},   // set, but not listed
        {2571, bitsSet({}), bitsSet({}), true},   {2571, bitsSet({16, 20}), bitsSet({}), true},  // beyond N
        {4010, bitsSet({6}), bitsSet({}), true},  // its bits are print-status bits
        {4010, bitsSet({}), bitsSet({6}), false}, {1000, bitsSet({}), bitsSet({}), false},  // no bit record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(t->table.stm_IsUnknownErrByStsCodeAndMultiBit(c.code, c.cBits, c.sBits), c.unknown);
    }
}

// The table needs its numbers in the machine's byte order, while the block is big-endian. The
// conversion must happen in a copy: converted in place, the block would be swapped back by a
// second load and give wrong values.
TEST_F(StTable, LoadingLeavesTheModelsBlockAsItWas)
{
    StatusBlockRows rows{.statuses = {status(1000, 3), status(kUnknown)}, .withParts = true, .parts = {{10, 1}}};
    rows.warningBits = {record(2571, {bit(1, 2, -3)}, bit(0, 4, -5))};
    const std::vector<uint8_t> block = test_support::statusBlockV3(rows);
    // The model has to show replacement parts, otherwise that section is not read and its
    // conversion would go untested.
    writeStatusModel(root, kModel, {.replacementParts = true}, block);
    const ST_Tabrix tabrix(kModel);
    // A view of the bytes held by tabrix, not a copy, so it sees any change the loading makes and
    // must not outlive tabrix.
    const std::span<const uint8_t> loaded = tabrix.vpwDataBlock();
    // Checked first because the comparison below takes its length from the loaded bytes only and
    // would run past the end of a shorter block.
    ASSERT_EQ(loaded.size(), block.size());
    ST_ZRKStatus zrk;
    ST_Table first;
    ASSERT_EQ(first.stm_TableInit(&tabrix, &zrk), 0);
    EXPECT_TRUE(std::equal(loaded.begin(), loaded.end(), block.begin()));
    // So a second table over the same holder reads the same values.
    ST_Table second;
    ASSERT_EQ(second.stm_TableInit(&tabrix, &zrk), 0);
    // The first table is read again after the second load, so the test also shows that the two do
    // not disturb each other.
    for (const ST_Table* table : {&first, &second}) {
        EXPECT_EQ(table->tables().statusTable[0].statusCode, 1000);
        EXPECT_EQ(table->tables().statusTable[0].orderErrCode, 3);
        EXPECT_EQ(table->tables().warningBitTable[0].bitEntries[16].strnNo, 4);
        EXPECT_EQ(table->tables().replacementParts[0].value, 1);
    }
}

TEST_F(StTable, ReplacementPartsAreReadForModelsThatShowThem)
{
    StatusBlockRows rows{.statuses = {status(kUnknown)}, .withParts = true};
    // Writes 20 pairs, more than the 16 that a model of this width reads. Pairs 0 to 2 have the
    // codes 10 to 12 and the others have code 0; the values count up from 0x0102.
    for (int16_t k = 0; k < 20; ++k) {
        rows.parts.emplace_back(k < 3 ? static_cast<int16_t>(10 + k) : 0, static_cast<int16_t>(0x0102 + k));
    }
    const std::vector<uint8_t> block = test_support::statusBlockV3(rows);
    const auto shown = load({.replacementParts = true}, block);
    ASSERT_EQ(shown->init, 0);
    const auto& parts = shown->table.tables().replacementParts;
    ASSERT_EQ(parts.size(), 16u);  // N pairs
    EXPECT_EQ(parts[0].code, 10);
    EXPECT_EQ(parts[0].value, 0x0102);
    EXPECT_EQ(parts[2].code, 12);
    // The value of a pair whose code is 0 stays as the file holds it.
    EXPECT_EQ(parts[3].code, 0);
    // Pair 3 has the value 0x0105, in the file as the bytes 01 05. Left unconverted, they read as
    // 0x0501 on a little-endian machine, which this expectation relies on.
    EXPECT_EQ(static_cast<uint16_t>(parts[3].value), 0x0501);

    // The same block under a model that does not show parts: loading succeeds and the section is
    // ignored, so the list stays empty.
    const auto hidden = load({}, block, kModel + 1);
    ASSERT_EQ(hidden->init, 0);
    EXPECT_TRUE(hidden->table.tables().replacementParts.empty());
}

TEST_F(StTable, OnlyModelsOfTheThirdTableGenerationHaveTables)
{
    const std::vector<uint8_t> block =
        test_support::statusBlockV3(StatusBlockRows{.statuses = {status(1000), status(kUnknown)}});
    // The block is valid each time, so the refusal comes from the generation alone. The accepted
    // value is 2, hence 3 is refused as well as the older ones.
    for (const int generation : {0, 1, 3}) {
        SCOPED_TRACE(generation);
        EXPECT_EQ(load({.tableGeneration = generation}, block)->init, -1);
    }
    // Replaces the model file with one that states the accepted generation but names no block, so
    // the failure comes from the absent block and not from the generation.
    writeModelFile(root, kModel, {{"VPWNewTableSupport", platform::cf::Value(2)}});
    EXPECT_EQ(Loaded(kModel).init, -1);      // no block named
    EXPECT_EQ(Loaded(kModel + 7).init, -1);  // no model
}

TEST_F(StTable, EverySampleButTheGeneration3OneAnswersNoTables)
{
    const std::vector<int16_t> ids = sampleModelIDs(root);
    // Guards the loop below: with no samples found it would pass without checking anything.
    ASSERT_GE(ids.size(), 19u);
    for (const int16_t id : ids) {
        SCOPED_TRACE(id);
        const Loaded t(id);
        EXPECT_EQ(t.init, id == kGeneration3Sample ? 0 : -1);
    }
}

// Blocks the reader refuses, and records whose bit entries it skips.
TEST_F(StTable, MalformedBlocksGiveNoTablesAndBadEntriesAreSkipped)
{
    // The starting point of all cases, valid as it stands. Bits 1 and 3 have the same code -1, so
    // together they give -1 and not the summary's -2.
    StatusBlockRows base{.statuses = {status(2571, 4), status(kUnknown)}};
    base.warningBits = {record(2571, {bit(1, 11, -1, 31), bit(3, 13, -1, 33)}, bit(0, 99, -2))};
    base.printStatusBits = {record(4010, {bit(6, 1, -4010)}, bit(0, 2, -4012))};
    using Block = std::vector<uint8_t>;
    struct Case {
        const char* name;
        StatusModel model;
        // Changes the rows before the block is built, so sizes and counts still fit together. Use
        // it for odd values inside valid sections.
        std::function<void(StatusBlockRows&)> rows;
        // Changes the finished bytes, for sizes and counts that the builder would not produce
        // itself. It runs after the rows were changed, so its offsets are worked out from the
        // final block.
        std::function<void(Block&)> bytes;
        int16_t init;
        // Runs for failed loads as well if it is set; an empty function skips the step.
        std::function<void(ST_Table&)> check;
    };
    const auto sectionAt = [](const Block& b, int k) { return test_support::sectionOffset(b, k); };
    // Looks up 2571, the one code with a warning-bit record in the base rows. Results stay in the
    // table, so checks read them right after the call.
    const auto lookup = [](ST_Table& t, std::initializer_list<int> set) {
        t.stm_TableInfo(2571, bitsSet(set), {}, false, 0, false);
    };
    // In the case names S is the size of a section, in its first four bytes, and K its record
    // count, in the next four; the records follow from byte 8. A bad S or K refuses the whole
    // block with -1, while a bad count or bit number within a record only affects that record's
    // lookups.
    const Case cases[] = {
        {"a truncated section", {}, {}, [&](Block& b) { b.resize(sectionAt(b, 3) + 8 + 100); }, -1, {}},
        {"a header cut short", {}, {}, [&](Block& b) { b.resize(sectionAt(b, 4) + 5); }, -1, {}},
        {"S past the block",
         {},
         {},
         [&](Block& b) { test_support::putBigEndian32(b, sectionAt(b, 4), static_cast<uint32_t>(b.size())); },
         -1,
         {}},
        {"S of 2^32 - 1",
         {},
         {},
         [&](Block& b) { test_support::putBigEndian32(b, sectionAt(b, 1), 0xFFFFFFFF); },
         -1,
         {}},
        {"K = 0", {}, {}, [&](Block& b) { test_support::putBigEndian32(b, sectionAt(b, 3) + 4, 0); }, -1, {}},
        {"K < 0", {}, {}, [&](Block& b) { test_support::putBigEndian32(b, sectionAt(b, 4) + 4, 0xFFFFFFFF); }, -1, {}},
        {"S / K = 825", {}, [](StatusBlockRows& r) { r.bitRecordSize = 825; }, {}, -1, {}},
        {"K x 824 past 32 bits",
         {},
         {},
         [&](Block& b) { test_support::putBigEndian32(b, sectionAt(b, 3) + 4, 0x7FFFFFFF); },
         -1,
         {}},
        {"no section 6 for a model that shows parts", {.replacementParts = true}, {}, {}, -1, {}},
        {"count 41",
         {},
         [](StatusBlockRows& r) {
             // The count exceeds both the 16 entries of the model's width and the 40 bit entries a
             // full record has room for before its last one.
             r.warningBits[0].count = 41;
             r.warningBits[0].entries[20] = bit(5, 7, -9);
         },
         {},
         0,
         [&](ST_Table& t) {
             lookup(t, {5});  // entry 20 lies beyond N and is never walked
             EXPECT_EQ(t.stm_StatusStringCode(), 2571);
             EXPECT_EQ(orderBits(t)[0], -1);
             lookup(t, {1, 3});
             EXPECT_EQ(t.stm_StatusStringCode(), -1);
         }},
        {"count 1000",
         {},
         [](StatusBlockRows& r) { r.warningBits[0].count = 1000; },
         {},
         0,
         [&](ST_Table& t) {
             // With all 16 bits set, every entry walked leaves its bit in the order list, so the
             // list shows how far the walk went: 16 entries, not 1000.
             lookup(t, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
             EXPECT_EQ(orderBits(t)[0], 1);
             EXPECT_EQ(orderBits(t)[1], 3);
             // The zero entries after the two bits all name bit 0.
             EXPECT_EQ(orderBits(t)[15], 0);
         }},
        {"count -3",
         {},
         [](StatusBlockRows& r) { r.warningBits[0].count = -3; },
         {},
         0,
         [&](ST_Table& t) {
             // Bits 1 and 3 have entries, but a negative count means that none is walked. The
             // status keeps its own code and counts as unknown by its bits.
             lookup(t, {1, 3});
             EXPECT_EQ(t.stm_StatusStringCode(), 2571);
             EXPECT_TRUE(t.stm_IsUnknownErrByStsCodeAndMultiBit(2571, bitsSet({1, 3}), {}));
         }},
        {"btNum -1 and 64",
         {},
         [](StatusBlockRows& r) {
             // Neither number is an index into the 64 bits a caller passes, which run from 0 to
             // 63.
             r.warningBits[0].entries[0].btNum = -1;
             r.warningBits[0].entries[1].btNum = 64;
         },
         {},
         0,
         [&](ST_Table& t) {
             std::array<int16_t, 64> all;
             // All bits are set, so an entry whose number was wrapped or clamped into the range
             // would be taken as set and change the results below.
             all.fill(1);
             t.stm_TableInfo(2571, all, {}, false, 0, false);
             EXPECT_EQ(t.stm_StatusStringCode(), 2571);
             EXPECT_EQ(orderBits(t)[0], -1);
             EXPECT_TRUE(t.stm_IsUnknownErrByStsCodeAndMultiBit(2571, all, {}));
         }},
        {"no status end entry",
         {},
         [](StatusBlockRows& r) { r.statusEnd = false; },
         {},
         0,
         [&](ST_Table& t) {
             // The section's own size bounds the table when no end entry closes it, so both rows
             // are kept and searching for 3000 stops after the last one.
             EXPECT_EQ(t.tables().statusTable.size(), 2u);
             EXPECT_TRUE(t.stm_StatusTableData_V3(3000));
             EXPECT_FALSE(t.stm_StatusTableData_V3(2571));
         }},
        {"no unknown and no end entry",
         {},
         [](StatusBlockRows& r) {
             // The unknown entry is the last of the base rows, so this leaves only the row for
             // 2571.
             r.statuses.pop_back();
             r.statusEnd = false;
         },
         {},
         0,
         [&](ST_Table& t) {
             EXPECT_TRUE(t.stm_StatusTableData_V3(3000));
             EXPECT_EQ(t.stm_StatusStringCode(), static_cast<int16_t>(kUnknown));
         }},
        {"no bit-table end record",
         {},
         [](StatusBlockRows& r) { r.bitEnd = false; },
         {},
         0,
         [&](ST_Table& t) {
             EXPECT_EQ(t.tables().warningBitTable.size(), 1u);
             // A search for a code that is not there has to stop at the end of the table and
             // answer null, without an end record to stop it.
             EXPECT_EQ(t.stm_cBitsTbl_V3(2572), nullptr);
             lookup(t, {3});
             EXPECT_EQ(t.bitsStrnNo(), 13);
         }},
        {"whole records cut by the section end",
         {.width = Width::Bits24},
         [](StatusBlockRows& r) {
             // At this width the summary belongs in entry 24, hence the 24 for the new record.
             // Without an end record, the second record is the last one in the section.
             r.bitEnd = false;
             r.warningBits.push_back(record(2572, {bit(2, 1, -1)}, bit(0, 2, -2), 24));
         },
         [&](Block& b) {
             // Section 4 loses the last 100 bytes of its second record.
             const size_t at = sectionAt(b, 3);
             // S becomes 1548: one whole record of 824 bytes and 724 bytes of the second. Only the
             // whole one may be kept.
             test_support::putBigEndian32(b, at, 824 * 2 - 100);
             // Takes the same 100 bytes out of the block, so the next section still begins where S
             // says. Otherwise the later sections would be misread and the case would fail for
             // another reason.
             b.erase(b.begin() + static_cast<ptrdiff_t>(at + 8 + 824 * 2 - 100),
                     b.begin() + static_cast<ptrdiff_t>(at + 8 + 824 * 2));
         },
         0,
         [&](ST_Table& t) {
             EXPECT_EQ(t.tables().warningBitTable.size(), 1u);
             EXPECT_EQ(t.stm_cBitsTbl_V3(2572), nullptr);
         }},
    };
    int16_t id = kModel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, so that the change of one case does not reach the next.
        StatusBlockRows rows = base;
        if (c.rows) {
            c.rows(rows);
        }
        Block block = test_support::statusBlockV3(rows);
        if (c.bytes) {
            c.bytes(block);
        }
        const auto t = load(c.model, block, id++);
        // Every case has its own model ID. The assertion ends the test at the first wrong result,
        // because the checks after it depend on whether tables were loaded.
        ASSERT_EQ(t->init, c.init);
        if (c.init != 0) {
            EXPECT_TRUE(t->table.tables().statusTable.empty());
            EXPECT_TRUE(t->table.tables().warningBitTable.empty());
            // The lookups still answer, from no tables.
            EXPECT_TRUE(t->table.stm_StatusTableData_V3(2571));
            // With no tables there is no bit record for 2571, and a code without one is not
            // unknown by its bits, though the lookup above calls it unknown.
            EXPECT_FALSE(t->table.stm_IsUnknownErrByStsCodeAndMultiBit(2571, bitsSet({1}), {}));
        }
        if (c.check) {
            c.check(t->table);
        }
    }
}

TEST_F(StTable, OrderBitsAreCopiedAsFarAsTheCallersListGoes)
{
    StatusBlockRows rows{.statuses = {status(2571), status(kUnknown)}};
    rows.warningBits = {record(2571, {bit(4, 1, -1), bit(9, 2, -1)}, bit(0, 3, -2))};
    const auto t = load(rows);
    ASSERT_EQ(t->init, 0);
    t->table.stm_TableInfo(2571, bitsSet({4, 9}), {}, false, 0, false);
    // Filled with 7, which the lookup does not produce here, so places that were not written can
    // be told from those set to -1. Three places receive bits 4 and 9 and the first -1.
    std::array<int16_t, 3> shorter{7, 7, 7};
    t->table.stm_BitStatusTableForOrderBits(shorter);
    EXPECT_EQ(shorter, (std::array<int16_t, 3>{4, 9, -1}));
    // Longer than the 16 places of the model: place 15 is the last one written and from 16 on the
    // caller's values stay. Callers must not expect the rest to be cleared.
    std::array<int16_t, 20> longer;
    longer.fill(7);
    t->table.stm_BitStatusTableForOrderBits(longer);
    EXPECT_EQ(longer[15], -1);
    EXPECT_EQ(longer[16], 7);
}

}  // namespace
}  // namespace statlet_test
