// STM_Table over status-table blocks of every generation written from rows:
// the lookups of one poll, the refinements by bits, the unknown-status
// test, the judges and the replacement parts, and blocks that are refused.

#include "monitor/status/stm_table.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>

#include "common/zrk_status.h"
#include "monitor/status/stm_tabrix.h"
#include "monitor/status/stm_zrk_status.h"
#include "platform/cf/value.h"
#include "status_blocks.h"
#include "test_support/status_block_v3.h"
#include "test_support/temp_root.h"

namespace statora_test {
namespace {

using platform::cf::Dict;
using platform::cf::Value;
using statora::STM_Table;
using statora::STM_Tabrix;
using statora::STM_ZRKStatus;
using test_support::BitRecordRows;
using test_support::BitRow;
using test_support::StatusBlockRows;
using test_support::StatusModel;
using test_support::StatusRow;
using Width = test_support::StatusWidth;

std::vector<int16_t> bitsSet(std::initializer_list<int> set, size_t size = 16)
{
    std::vector<int16_t> bits(size, 0);
    for (const int b : set) {
        bits[static_cast<size_t>(b)] = 1;
    }
    return bits;
}

template <size_t N = 16>
std::array<int16_t, N> orderBits(const STM_Table& t)
{
    std::array<int16_t, N> out{};
    t.stm_BitStatusTableForOrderBits(out);
    return out;
}

std::vector<int16_t> pictures(const STM_Table& t)
{
    std::array<int16_t, 16> out{};
    int16_t count = 0;
    t.stm_AlertID(out, &count);
    return {out.begin(), out.begin() + count};
}

std::vector<int16_t> first(std::span<const int16_t> list, size_t n)
{
    return {list.begin(), list.begin() + static_cast<ptrdiff_t>(std::min(n, list.size()))};
}

// A model in a private root and the table over it.
class TableTest : public ::testing::Test {
protected:
    void load(int16_t id, const StatusModel& model, const std::vector<uint8_t>& block, Dict keys = {},
              int16_t expected = 0)
    {
        test_support::writeStatusModel(root, id, model, block, std::move(keys));
        tabrix.stm_Tabrix(id);
        ASSERT_TRUE(tabrix.stm_IsOK());
        ASSERT_EQ(table.stm_TableInit(&tabrix, &zrk), expected);
    }
    void setPrinterStatus(int16_t code)
    {
        _ZRKStatus record{};
        record.statusCode = code;
        zrk.ST_setZRKStatus(&record);
    }

    test_support::TempRoot root;
    STM_Tabrix tabrix;
    STM_ZRKStatus zrk;
    STM_Table table;
};

constexpr int16_t kSecond = 9601;
constexpr int16_t kFirst = 9602;
constexpr int16_t kThird = 9603;

TEST_F(TableTest, SecondGenerationLookupsAndRefinements)
{
    load(kSecond, {.tableGeneration = 1}, oldBlock(secondGenerationRows(), 2), {{"MultiJamSupport", Value(1)}});
    const auto none = bitsSet({});

    // A code with its own entry ahead of the catch-all: no refinement.
    table.stm_TableInfo(1000, bitsSet({0}), none, false);
    EXPECT_FALSE(table.stm_WarningBitStatus());
    EXPECT_EQ(table.stm_StatusStringCode(), 1000);
    EXPECT_EQ(table.stm_StatusIconCode(), 1);
    EXPECT_EQ(pictures(table), (std::vector<int16_t>{101}));
    // The catch-all placed ahead of 1600 wins.
    EXPECT_TRUE(table.stm_StatusTableData(1600));
    EXPECT_EQ(table.stm_StatusStringCode(), -20);

    // Two warning bits with differing status codes: entry 16.
    table.stm_TableInfo(2571, bitsSet({0, 2}), none, false);
    EXPECT_TRUE(table.stm_WarningBitStatus());
    EXPECT_EQ(table.stm_StatusStringCode(), 2571);
    EXPECT_EQ(table.stm_BitStatusTableForStrnNo(), 100);
    EXPECT_EQ(first(orderBits(table), 3), (std::vector<int16_t>{0, 2, -1}));
    EXPECT_EQ(table.vpw_BitsTroubleStrnNo(), 55);
    // Two bits with the same status: the first one's.
    table.stm_TableInfo(2572, bitsSet({0, 1}), none, false);
    EXPECT_EQ(table.stm_StatusStringCode(), 2010);
    EXPECT_EQ(table.stm_BitStatusTableForStrnNo(), 1);

    // Trouble codes 5, 5, 7, 5 are reported as 5, 7, 5, then 99.
    table.stm_TableInfo(2571, bitsSet({0, 1, 2, 3}), none, false);
    EXPECT_EQ(first(table.troubleCodes(), 4), (std::vector<int16_t>{5, 7, 5, 99}));

    // One multi-warning bit: its sound, class and icon; its picture code,
    // or the requested code's entry (none here: the catch-all's stay).
    table.stm_TableInfo(2571, bitsSet({1}), none, false);
    EXPECT_EQ(table.stm_StatusSoundCode(), 1);
    EXPECT_EQ(table.stm_StatusIconCode(), 3);
    EXPECT_EQ(pictures(table), (std::vector<int16_t>{107, 117, 127}));
    table.stm_TableInfo(2571, bitsSet({2}), none, false);
    EXPECT_EQ(table.stm_StatusPrefErrCode(), 2);
    EXPECT_EQ(table.stm_StatusIconCode(), 4);
    EXPECT_EQ(pictures(table), (std::vector<int16_t>{102}));

    // One print-status bit: its status entry, icon and pictures.
    table.stm_TableInfo(4236, none, bitsSet({4}), false);
    EXPECT_TRUE(table.stm_ErrBitStatus());
    EXPECT_EQ(table.stm_StatusStringCode(), 4030);
    EXPECT_EQ(table.vpw_BitsTroubleStrnNo(), 77);
    EXPECT_EQ(table.stm_StatusSoundCode(), 3);
    EXPECT_EQ(table.stm_StatusIconCode(), 5);
    EXPECT_EQ(pictures(table), (std::vector<int16_t>{106, 116}));
    EXPECT_EQ(first(table.troubleCodes(), 2), (std::vector<int16_t>{30, 99}));
    // Two print-status bits take their entry from the printer's own code;
    // their icons differ, so the icon is that entry's.
    setPrinterStatus(3050);
    table.stm_TableInfo(4236, none, bitsSet({4, 13}), false);
    EXPECT_EQ(table.stm_StatusStringCode(), 4236);
    EXPECT_EQ(table.stm_BitStatusTableForStrnNo(), 101);
    EXPECT_EQ(table.stm_StatusSoundCode(), 2);
    EXPECT_EQ(table.stm_StatusIconCode(), 5);
    EXPECT_EQ(pictures(table), (std::vector<int16_t>{107, 116, 117, 127}));
    EXPECT_EQ(first(table.troubleCodes(), 3), (std::vector<int16_t>{30, 31, 99}));

    // A communication error takes the -1 entry and nothing else.
    table.stm_TableInfo(2571, bitsSet({0}), none, true);
    EXPECT_TRUE(table.stm_HobnelComErr());
    EXPECT_EQ(table.stm_StatusStringCode(), -1);
    EXPECT_EQ(table.stm_StatusSoundCode(), 4);
    EXPECT_FALSE(table.stm_WarningBitStatus());

    // A picture entry with all eight pictures.
    table.stm_PictCode(8);
    EXPECT_EQ(pictures(table).size(), 8u);

    // Unknown: a bit-table status none of whose bits is set; never 2020.
    EXPECT_TRUE(table.stm_IsUnknownErrByStsCodeAndMultiBit(2571, none, none));
    EXPECT_FALSE(table.stm_IsUnknownErrByStsCodeAndMultiBit(2571, bitsSet({3}), none));
    EXPECT_FALSE(table.stm_IsUnknownErrByStsCodeAndMultiBit(2572, none, none));  // not the first code
    EXPECT_TRUE(table.stm_IsUnknownErrByStsCodeAndMultiBit(4236, none, none));
    EXPECT_FALSE(table.stm_IsUnknownErrByStsCodeAndMultiBit(4236, none, bitsSet({13})));
    EXPECT_FALSE(table.stm_IsUnknownErrByStsCodeAndMultiBit(2020, none, none));
    EXPECT_FALSE(table.stm_IsUnknownErrByStsCodeAndMultiBit(1000, none, none));

    // Options: entries up to the bit count; an id outside answers 0.
    EXPECT_EQ(table.stm_OptionResourceCode(1), 201);
    EXPECT_EQ(table.stm_OptionResourceCode(3), 0);
    EXPECT_EQ(table.stm_OptionResourceCode(-1), 0);
    EXPECT_EQ(table.stm_OptionResourceCode(16), 0);
}

TEST_F(TableTest, A24BitSecondGenerationModelKeepsBits16To23InsideItsRecords)
{
    OldBlockRows r = secondGenerationRows();
    r.warningBits = {
        bitRecordRow({2571}, {{0, {18, 2010, 1}}, {1, {23, 2010, 2}}, {2, {30, 3050, 3}}, {16, {0, 2571, 100}}})};
    load(kSecond, {.width = Width::Bits24, .tableGeneration = 1}, oldBlock(r, 2));
    ASSERT_EQ(table.bitCount(), 24);
    std::vector<int16_t> all(24, 1);
    table.stm_TableInfo(2571, all, all, false);
    EXPECT_EQ(first(orderBits<24>(table), 3), (std::vector<int16_t>{18, 23, -1}));
    EXPECT_EQ(table.stm_StatusStringCode(), 2010);
    EXPECT_FALSE(table.stm_IsUnknownErrByStsCodeAndMultiBit(2571, bitsSet({23}, 24), {}));
    // Bit 30 lies outside a 24-bit array: never set.
    EXPECT_TRUE(table.stm_IsUnknownErrByStsCodeAndMultiBit(2571, bitsSet({}, 24), all));
}

TEST_F(TableTest, FirstGenerationLookupsAndRefinements)
{
    OldBlockRows r;
    r.statuses = statusRows();
    r.pictures = pictureRows();
    r.multiWarning = {multiWarningRow({2571}, {{1, 0, 5, 1, 3}, {1, 1, 7, 2, 4}}, 66, true)};
    Words full;  // an entry whose entry 15 (bit count - 1) names a status
    std::map<int, Words> fullBits;
    for (int j = 0; j < 16; ++j) {
        fullBits[j] = {1, static_cast<int16_t>(j == 0 ? 8 : 20), static_cast<int16_t>(j == 15 ? 4031 : 4030)};
    }
    r.printStatus = {printStatusRow({4236}, {{0, {1, 4, 4030}}, {1, {1, 13, 4031}}}, 77),
                     printStatusRow({4236}, {{0, {1, 5, 4030}}}, 78),  // entry 15 empty: a restart
                     printStatusRow({4236}, fullBits, 79)};
    r.troubles = {troubleRow(10)};
    load(kFirst, {.tableGeneration = 0}, oldBlock(r, 1), {{"MultiJamSupport", Value(1)}});
    const auto none = bitsSet({});

    // One warning bit: its class and icon, the mono string number.
    table.stm_TableInfo(2571, bitsSet({1}), none, false);
    EXPECT_TRUE(table.stm_WarningBitStatus());
    EXPECT_EQ(table.stm_StatusStringCode(), 2571);
    EXPECT_EQ(table.stm_BitStatusTableForStrnNo(), 132);
    EXPECT_EQ(table.vpw_BitsTroubleStrnNo(), 66);
    EXPECT_EQ(table.stm_StatusPrefErrCode(), 2);
    EXPECT_EQ(table.stm_StatusIconCode(), 4);
    EXPECT_EQ(first(orderBits(table), 2), (std::vector<int16_t>{1, -1}));
    EXPECT_EQ(first(table.troubleCodes(), 2), (std::vector<int16_t>{7, 99}));
    EXPECT_EQ(table.stm_Parenthesis(), 1);
    // Two: the catch-all's class and icon stay.
    table.stm_TableInfo(2571, bitsSet({0, 1}), none, false);
    EXPECT_EQ(table.stm_StatusIconCode(), 9);
    EXPECT_EQ(first(table.troubleCodes(), 3), (std::vector<int16_t>{5, 7, 99}));

    // Print-status bits of the first entry.
    setPrinterStatus(3050);
    table.stm_TableInfo(4236, none, bitsSet({4, 13}), false);
    EXPECT_TRUE(table.stm_ErrBitStatus());
    EXPECT_EQ(first(orderBits(table), 3), (std::vector<int16_t>{4, 13, -1}));
    // The multi-jam refinement: the printer's own status (two bits).
    EXPECT_EQ(table.stm_StatusSoundCode(), 2);
    EXPECT_EQ(table.stm_StatusIconCode(), 5);
    EXPECT_EQ(first(table.troubleCodes(), 3), (std::vector<int16_t>{30, 31, 99}));

    // A bit of a second entry whose entry 15 is empty clears the list and
    // restarts; a later entry whose entry 15 names a status takes over.
    table.stm_TableInfo(4236, none, bitsSet({4, 5, 8}), false);
    EXPECT_EQ(first(orderBits(table), 2), (std::vector<int16_t>{8, -1}));
    EXPECT_EQ(table.stm_StatusStringCode(), 4031);
    EXPECT_EQ(table.stm_Parenthesis(), 1);

    // Unknown (the generation-2 rule over these tables).
    EXPECT_TRUE(table.stm_IsUnknownErrByStsCodeAndMultiBit(2571, none, none));
    EXPECT_FALSE(table.stm_IsUnknownErrByStsCodeAndMultiBit(2571, bitsSet({0}), none));
    EXPECT_TRUE(table.stm_IsUnknownErrByStsCodeAndMultiBit(4236, none, none));
    EXPECT_FALSE(table.stm_IsUnknownErrByStsCodeAndMultiBit(4236, none, bitsSet({13})));
    EXPECT_FALSE(table.stm_IsUnknownErrByStsCodeAndMultiBit(1000, none, none));
    EXPECT_FALSE(table.stm_IsUnknownErrByStsCodeAndMultiBit(2020, none, none));
}

TEST_F(TableTest, ThirdGenerationLookupsJudgesAndParts)
{
    load(kThird, {.replacementParts = true}, test_support::statusBlockV3(thirdGenerationRows()));
    // 344-byte records expanded to 824: entries past 16 read as zeros.
    ASSERT_EQ(table.tablesV3().warningBitTable.size(), 1u);
    EXPECT_EQ(table.tablesV3().warningBitTable[0].bitEntries[17].btNum, 0);
    EXPECT_EQ(table.tablesV3().warningBitTable[0].bitEntries[40].bitMonitor.statusCode, 0);
    const auto none = bitsSet({});

    table.stm_TableInfo(2010, none, none, false);
    EXPECT_EQ(table.stm_StatusStringCode(), 2010);
    // No string number set: 137, kept.
    EXPECT_EQ(table.stm_BitStatusTableForStrnNo(), 137);
    EXPECT_EQ(table.stm_BitStatusTableForStrnNo(), 137);
    EXPECT_EQ(table.orderErrCodes()[0], 1);
    EXPECT_EQ(pictures(table), (std::vector<int16_t>{103, 113}));

    // Two bits of differing status codes: the several-conditions entry's
    // string; sound, class and icon stay 0; both bits' codes listed.
    table.stm_TableInfo(2571, bitsSet({0, 1}), none, false);
    EXPECT_TRUE(table.stm_WarningBitStatus());
    EXPECT_EQ(table.stm_StatusStringCode(), static_cast<int16_t>(0xF5F6));
    EXPECT_EQ(table.stm_BitStatusTableForStrnNo(), 99);
    EXPECT_EQ(table.stm_StatusSoundCode(), 0);
    EXPECT_EQ(table.stm_StatusIconCode(), 0);
    std::array<int16_t, 16> toner{};
    table.stm_TonerErrCode(toner);
    EXPECT_EQ(first(toner, 3), (std::vector<int16_t>{1, 9, 0}));
    EXPECT_EQ(first(table.orderErrCodes(), 2), (std::vector<int16_t>{1, 0}));
    // The same status code: the first bit's description and pictures.
    table.stm_TableInfo(2571, bitsSet({2, 15}), none, false);
    EXPECT_EQ(table.stm_StatusStringCode(), static_cast<int16_t>(0xF5F5));
    EXPECT_EQ(table.stm_BitStatusTableForStrnNo(), 13);
    EXPECT_EQ(table.stm_StatusSoundCode(), 1);
    EXPECT_EQ(table.stm_StatusIconCode(), 3);
    EXPECT_EQ(pictures(table), (std::vector<int16_t>{103, 113}));
    EXPECT_EQ(first(orderBits(table), 3), (std::vector<int16_t>{2, 15, -1}));

    // Print-status bits: pictures of every set bit's picture code.
    table.stm_TableInfo(4236, none, bitsSet({4, 13}), false);
    EXPECT_TRUE(table.stm_ErrBitStatus());
    EXPECT_EQ(pictures(table), (std::vector<int16_t>{106, 117, 127, 116}));

    // Unknown.
    EXPECT_TRUE(table.stm_IsUnknownErrByStsCodeAndMultiBit(2571, none, none));
    EXPECT_FALSE(table.stm_IsUnknownErrByStsCodeAndMultiBit(2571, bitsSet({15}), none));
    EXPECT_TRUE(table.stm_IsUnknownErrByStsCodeAndMultiBit(4236, none, bitsSet({5})));
    EXPECT_FALSE(table.stm_IsUnknownErrByStsCodeAndMultiBit(2020, none, none));
    EXPECT_FALSE(table.stm_IsUnknownErrByStsCodeAndMultiBit(1000, none, none));

    // Judges of 2571 and 4236.
    EXPECT_EQ(table.stm_judgeCBitsConsumeItem(1), 9);
    EXPECT_EQ(table.stm_judgeCBitsConsumeItem(7), 0);
    EXPECT_TRUE(table.stm_judgeCBitsItemIsOrderItem(0));
    EXPECT_FALSE(table.stm_judgeCBitsItemIsOrderItem(1));
    EXPECT_EQ(table.stm_judgeSBitsConsumeItem(4), 9);
    EXPECT_TRUE(table.stm_judgeSBitsItemIsOrderItem(4, 4236));
    EXPECT_FALSE(table.stm_judgeSBitsItemIsOrderItem(13, 4236));
    EXPECT_FALSE(table.stm_judgeSBitsItemIsOrderItem(4, 4010));

    // Replacement parts; an absent code answers the page count.
    EXPECT_EQ(table.stm_ReplacementPartsCode(1), 11);
    EXPECT_EQ(table.stm_ReplacementPartsCode(16), 0);
    EXPECT_EQ(table.stm_IsReplacementPartsChengeByServiceman(11), 1);
    EXPECT_EQ(table.stm_IsReplacementPartsChengeByServiceman(42), 3);
    EXPECT_EQ(table.stm_ReplacementPartsPageCount(), 3);
}

// Blocks that do not fit: -1 (no tables) or a lookup that skips the bad
// part, ASan-clean either way.
TEST_F(TableTest, BlocksThatDoNotFitAreRefusedOrSkipped)
{
    using Block = std::vector<uint8_t>;
    const auto sectionAt = [](const Block& b, int k) { return test_support::sectionOffset(b, k); };
    const auto put32 = [](Block& b, size_t at, uint32_t v) { test_support::putBigEndian32(b, at, v); };
    struct Case {
        const char* name;
        StatusModel model;
        Dict keys;
        std::function<Block()> block;
        int16_t init;
        std::function<void(STM_Table&)> check;
    };
    const auto second = [] { return oldBlock(secondGenerationRows(), 2); };
    const auto third = [](const std::function<void(StatusBlockRows&)>& change) {
        StatusBlockRows r = thirdGenerationRows();
        r.withParts = false;
        r.bitRecordSize = 824;
        change(r);
        return test_support::statusBlockV3(r);
    };
    const StatusModel forty{.width = Width::Bits40};
    const Case cases[] = {
        {"a truncated section",
         {.tableGeneration = 1},
         {},
         [&] {
             Block b = second();
             b.resize(sectionAt(b, 6) + 8 + 100);
             return b;
         },
         -1,
         {}},
        {"a negative L",
         {.tableGeneration = 1},
         {},
         [&] {
             Block b = second();
             put32(b, sectionAt(b, 2), 0xFFFFFFF0);
             return b;
         },
         -1,
         {}},
        {"L past the block",
         {.tableGeneration = 0},
         {},
         [&] {
             OldBlockRows r = secondGenerationRows();
             r.multiWarning.clear();
             Block b = oldBlock(r, 1);
             put32(b, sectionAt(b, 5), static_cast<uint32_t>(b.size()));
             return b;
         },
         -1,
         {}},
        {"N = 0",
         forty,
         {},
         [&] {
             Block b = third([](StatusBlockRows&) {});
             put32(b, sectionAt(b, 3) + 4, 0);
             return b;
         },
         -1,
         {}},
        {"L / N = 825", {}, {}, [&] { return third([](StatusBlockRows& r) { r.bitRecordSize = 825; }); }, -1, {}},
        {"whole records that are not N",
         forty,
         {},
         [&] {
             Block b = third([](StatusBlockRows&) {});
             put32(b, sectionAt(b, 4) + 4, 7);
             return b;
         },
         -1,
         {}},
        {"a 64-bit model with generation-3 tables",
         forty,
         {{"STMWarning64bit", Value(1)}},
         [&] { return third([](StatusBlockRows&) {}); },
         -1,
         {}},
        {"count 1000",
         forty,
         {},
         [&] { return third([](StatusBlockRows& r) { r.warningBits[0].count = 1000; }); },
         0,
         [](STM_Table& t) {
             std::vector<int16_t> all(40, 1);
             t.stm_TableInfo(2571, all, all, false);
             // The 41 entries are walked, the lists stop at 40.
             EXPECT_EQ(orderBits<40>(t)[39], 0);
             EXPECT_TRUE(t.stm_IsUnknownErrByStsCodeAndMultiBit(2571, bitsSet({}, 40), {}));
         }},
        {"btNum -1 and 64",
         forty,
         {},
         [&] {
             return third([](StatusBlockRows& r) {
                 r.warningBits[0].entries[0].btNum = -1;
                 r.warningBits[0].entries[1].btNum = 64;
                 r.warningBits[0].count = 2;
             });
         },
         0,
         [](STM_Table& t) {
             std::vector<int16_t> all(64, 1);
             t.stm_TableInfo(2571, all, all, false);
             EXPECT_EQ(orderBits<40>(t)[0], -1);
             EXPECT_TRUE(t.stm_IsUnknownErrByStsCodeAndMultiBit(2571, all, all));
         }},
        {"a missing status end entry",
         {.tableGeneration = 1},
         {},
         [&] {
             OldBlockRows r = secondGenerationRows();
             r.statusEnd = false;
             return oldBlock(r, 2);
         },
         0,
         [](STM_Table& t) {
             EXPECT_EQ(t.tables().statusTable.size(), 8u);
             EXPECT_TRUE(t.stm_StatusTableData(5555));
         }},
        {"no trouble-number table after the block's end",
         {.tableGeneration = 1},
         {},
         second,
         0,
         [](STM_Table& t) { EXPECT_TRUE(t.tables().troubleNumberTable.empty()); }},
    };
    int16_t id = 9650;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::writeStatusModel(root, id, c.model, c.block(), c.keys);
        STM_Tabrix model;
        model.stm_Tabrix(id++);
        ASSERT_TRUE(model.stm_IsOK());
        STM_Table t;
        ASSERT_EQ(t.stm_TableInit(&model, &zrk), c.init);
        if (c.check) {
            c.check(t);
        } else {
            // No tables: every lookup finds nothing.
            t.stm_TableInfo(2571, bitsSet({0}), bitsSet({0}), false);
            EXPECT_EQ(t.stm_StatusStringCode(), 0);
            EXPECT_FALSE(t.stm_IsUnknownErrByStsCodeAndMultiBit(2571, bitsSet({}), bitsSet({})));
            EXPECT_EQ(t.stm_judgeCBitsConsumeItem(0), 0);
        }
    }
}

}  // namespace
}  // namespace statora_test
