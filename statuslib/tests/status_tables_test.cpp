// The status-table block reader: sections inside the block, generation-3
// tables copied and converted field by field.

#include "statuslib/status_tables.h"

#include <gtest/gtest.h>

#include <random>

#include "test_support/status_block_v3.h"

namespace statlet_test {
namespace {

using statuslib::copyStatusTablesV3;
using statuslib::readStatusSections;
using statuslib::StatusTablesV3Layout;
using test_support::BitRecordRows;
using test_support::BitRow;
using test_support::StatusBlockRows;
using test_support::StatusRow;

// Builds status blocks, by hand for the section reader and through the shared writer for the
// generation-3 tables, and checks what comes back. A section is two big-endian 32-bit words, the
// payload size and a second value, and then the payload. This helper cuts payloads at a given
// length while the header keeps its claimed size, which makes blocks that promise more than they
// hold. The table tests copy first and swap afterwards, since the copy still has the file's byte
// order.
std::vector<uint8_t> sections(std::initializer_list<std::pair<uint32_t, uint32_t>> headers, size_t payload)
{
    std::vector<uint8_t> block;
    for (const auto& [size, second] : headers) {
        const size_t at = block.size();
        block.resize(at + 8);
        test_support::putBigEndian32(block, at, size);
        test_support::putBigEndian32(block, at + 4, second);
        block.resize(block.size() + std::min<size_t>(size, payload), 0xAB);
    }
    return block;
}

// The reader succeeds when all the sections asked for fit, and gives nothing otherwise. Bytes
// after the last one asked for are not judged: with one section asked, a second header claiming
// 2^32 - 1 bytes does no harm.
TEST(StatusSections, EachHeaderAndPayloadLiesInsideTheBlock)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        size_t count;
        bool read;
    } const cases[] = {
        {"none asked of an empty block", {}, 0, true},
        {"one asked of an empty block", {}, 1, false},
        {"two that fit", sections({{3, 7}, {0, 0}}, 3), 2, true},
        {"the second header short", sections({{3, 7}}, 3), 2, false},
        {"a payload past the end", sections({{3, 7}, {10, 0}}, 9), 2, false},
        {"a size of 2^32 - 1", sections({{0xFFFFFFFF, 0}}, 4), 1, false},
        {"more sections than asked", sections({{1, 0}, {0xFFFFFFFF, 0}}, 1), 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = readStatusSections(c.block, c.count);
        ASSERT_EQ(read.has_value(), c.read);
        if (c.read) {
            EXPECT_EQ(read->size(), c.count);
        }
    }
    // The second word is read as signed: 0xFFFFFFFE gives -2.
    const std::vector<uint8_t> block = sections({{3, 7}, {2, 0xFFFFFFFE}}, 3);
    const auto two = readStatusSections(block, 2);
    ASSERT_TRUE(two);
    EXPECT_EQ((*two)[0].payload.size(), 3u);
    EXPECT_EQ((*two)[0].count, 7);
    EXPECT_EQ((*two)[1].payload[0], 0xAB);
    EXPECT_EQ((*two)[1].count, -2);
}

// A width of n uses entries 0 to n, one more than n. With 41 entries in a record the largest width
// is therefore 40, and 41 would need a 42nd entry.
TEST(StatusTablesV3, WidthsThatA41EntryRecordCannotHoldAreRefused)
{
    const std::vector<uint8_t> block = test_support::statusBlockV3(StatusBlockRows{.statuses = {{1000}}});
    for (const int16_t width : {-1, 0, 41, 48, 64}) {
        SCOPED_TRACE(width);
        EXPECT_FALSE(copyStatusTablesV3(block, {.bitCount = width, .wholeRecords = true}));
    }
    EXPECT_TRUE(copyStatusTablesV3(block, {.bitCount = 40, .wholeRecords = true}));
}

// Random rows through the test's own writer, read back: every field of the
// entries the conversion covers, for every width and record form.
TEST(StatusTablesV3, RandomTablesReadBackFieldByField)
{
    // A fixed seed gives the same rows on every run, so a failing round can be repeated.
    std::mt19937 random(77);
    // Both ends are included: draw(-3, 3) takes a remainder of 7, 0 to 6, and adds -3.
    const auto draw = [&](int low, int high) { return static_cast<int>(random() % (high - low + 1)) + low; };
    const auto statusRow = [&](bool end) {
        StatusRow r;
        r.statusCode = end ? 0 : static_cast<uint16_t>(draw(1, 0xFFFF));
        for (int16_t* f :
             {&r.pictCode, &r.soundCode, &r.prefErrCode, &r.iconCode, &r.tonerErrCode, &r.orderErrCode, &r.temp3}) {
            *f = static_cast<int16_t>(draw(-32768, 32767));
        }
        return r;
    };
    // Width 16 is tried with two record sizes, to show that the reader finds the next record by
    // the size in the block and not by a fixed one.
    struct Form {
        int16_t width;
        bool whole;
        size_t recordSize;
    } const forms[] = {{16, false, 344}, {16, false, 500}, {24, true, 824}, {40, true, 824}};
    for (const Form& form : forms) {
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(testing::Message() << form.width << "/" << form.recordSize << " round " << round);
            StatusBlockRows rows{.withParts = true, .bitRecordSize = form.recordSize};
            for (int k = draw(0, 30); k > 0; --k) {
                rows.statuses.push_back(statusRow(false));
            }
            for (auto* table : {&rows.warningBits, &rows.printStatusBits}) {
                for (int k = draw(0, 6); k > 0; --k) {
                    BitRecordRows r{static_cast<int16_t>(draw(1, 32767)), static_cast<int16_t>(draw(-5, 50)), {}};
                    // The loop includes the width itself, because the entry after the last bit,
                    // the summary, is converted too.
                    for (int j = 0; j <= form.width; ++j) {
                        r.entries[j] = BitRow{static_cast<int16_t>(draw(-300, 300)),
                                              static_cast<int16_t>(draw(-300, 300)), statusRow(false)};
                    }
                    table->push_back(r);
                }
            }
            // Up to 50 parts are drawn, more than the largest width, so that some rounds go past
            // the limit checked below.
            for (int k = draw(0, 50); k > 0; --k) {
                rows.parts.emplace_back(static_cast<int16_t>(draw(-3, 3)), static_cast<int16_t>(draw(-32768, 32767)));
            }
            const std::vector<uint8_t> block = test_support::statusBlockV3(rows);
            auto tables = copyStatusTablesV3(
                block, {.bitCount = form.width, .wholeRecords = form.whole, .replacementParts = true});
            ASSERT_TRUE(tables);
            // Converts in place and needs the same width as the copy; until then the fields hold
            // the file's byte order and the comparisons would fail on a little-endian host.
            statuslib::swapStatusTablesV3(*tables, form.width);

            const auto sameEntry = [](const _StatusTabbardInfo& got, const StatusRow& want) {
                EXPECT_EQ(got.statusCode, want.statusCode);
                EXPECT_EQ(got.pictCode, want.pictCode);
                EXPECT_EQ(got.soundCode, want.soundCode);
                EXPECT_EQ(got.prefErrCode, want.prefErrCode);
                EXPECT_EQ(got.iconCode, want.iconCode);
                EXPECT_EQ(got.tonerErrCode, want.tonerErrCode);
                EXPECT_EQ(got.orderErrCode, want.orderErrCode);
                EXPECT_EQ(got.temp3, want.temp3);
            };
            ASSERT_EQ(tables->statusTable.size(), rows.statuses.size());
            for (size_t k = 0; k < rows.statuses.size(); ++k) {
                sameEntry(tables->statusTable[k], rows.statuses[k]);
            }
            const auto sameTable = [&](const std::vector<_StatusTabbardBitInfo3>& got,
                                       const std::vector<BitRecordRows>& want) {
                // A failed ASSERT leaves just this lambda, which is enough to keep the loop from
                // indexing past the shorter table.
                ASSERT_EQ(got.size(), want.size());
                for (size_t k = 0; k < want.size(); ++k) {
                    EXPECT_EQ(got[k].statusCode, want[k].statusCode);
                    EXPECT_EQ(got[k].count, want[k].count);
                    // A short record holds entries 0 to 16 of a 344-byte one.
                    const int kept = form.whole ? form.width : static_cast<int>((form.recordSize - 4) / 20) - 1;
                    // For 344 bytes, (344 - 4) / 20 - 1 is 16. For 500 bytes it is 23, and the
                    // width of 16 then sets the limit.
                    for (int j = 0; j <= std::min<int>(form.width, kept); ++j) {
                        EXPECT_EQ(got[k].bitEntries[j].btNum, want[k].entries.at(j).btNum);
                        EXPECT_EQ(got[k].bitEntries[j].strnNo, want[k].entries.at(j).strnNo);
                        sameEntry(got[k].bitEntries[j].bitMonitor, want[k].entries.at(j).bitMonitor);
                    }
                }
            };
            sameTable(tables->warningBitTable, rows.warningBits);
            sameTable(tables->printStatusBitTable, rows.printStatusBits);
            // The parts are cut at the width: 50 rows in the block leave 24 at width 24.
            ASSERT_EQ(tables->replacementParts.size(), std::min<size_t>(rows.parts.size(), form.width));
            for (size_t k = 0; k < tables->replacementParts.size(); ++k) {
                EXPECT_EQ(tables->replacementParts[k].code, rows.parts[k].first);
                // The value of a part with code 0 is not compared. Codes are drawn from -3 to 3,
                // so zeros do turn up among the rows.
                if (rows.parts[k].first != 0) {
                    EXPECT_EQ(tables->replacementParts[k].value, rows.parts[k].second);
                }
            }
        }
    }
}

TEST(StatusTablesV3, EntriesAfterTheSummaryStayAsTheFileHoldsThem)
{
    StatusBlockRows rows{.statuses = {{1000}}};
    BitRecordRows record{2571, 1, {}};
    record.entries[24] = BitRow{0x0102, 0x0304, {}};
    // With width 24 the swap covers entries 0 to 24, which makes this the first entry it must
    // leave alone. Both entries get the same numbers, so the difference lies in the conversion.
    record.entries[25] = BitRow{0x0102, 0x0304, {}};
    rows.warningBits = {record};
    auto tables = copyStatusTablesV3(test_support::statusBlockV3(rows), {.bitCount = 24, .wholeRecords = true});
    ASSERT_TRUE(tables);
    statuslib::swapStatusTablesV3(*tables, 24);
    const _StatusTabbardBitInfo3& r = tables->warningBitTable.at(0);
    EXPECT_EQ(r.bitEntries[24].btNum, 0x0102);
    EXPECT_EQ(r.bitEntries[24].strnNo, 0x0304);
    // Looks at the bytes instead of the field: 01 02 is the file's big-endian order, and the check
    // then means the same on any host.
    const auto* raw = reinterpret_cast<const uint8_t*>(&r.bitEntries[25]);
    EXPECT_EQ(raw[0], 0x01);
    EXPECT_EQ(raw[1], 0x02);
}

}  // namespace
}  // namespace statlet_test
