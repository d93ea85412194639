// The REP3 word coder: its examples, both entry points, room and round trips.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "codec/rep3.h"
#include "test_codecs/rep3_decoder.h"

namespace codec {
namespace {

// Codes small sample blocks through REP3Compress and compressREP3 and checks bytes, sizes and
// result codes. The helper rep3 gives the first entry point one margin of room per row and cuts
// the output to the reported size; the second is called directly. Both must give the same stream,
// so the round trip decodes just one of them. The last test looks for the least room that works.
std::vector<uint8_t> rep3(const std::vector<uint8_t>& data, int32_t width, int32_t rows)
{
    std::vector<uint8_t> out(rep3RowMargin(static_cast<uint64_t>(width)) * static_cast<size_t>(rows));
    int32_t size = 0;
    EXPECT_EQ(REP3Compress(data.data(), width, rows, out.data(), static_cast<int32_t>(out.size()), &size), kRep3Done);
    out.resize(static_cast<size_t>(size));
    return out;
}

TEST(Rep3, CodesTheKnownRows)
{
    // 10, then 1110 and the chunk 0: 13 bits in one unit.
    EXPECT_EQ(rep3(std::vector<uint8_t>(100, 0), 100, 1), (std::vector<uint8_t>{0x00, 0x1D}));
    // Cached literal 7 (00 + slot 7), then 110 and the length 1.
    EXPECT_EQ(rep3({7, 7}, 2, 1), (std::vector<uint8_t>{0x00, 0xDC}));
    // Four zeros: 10 and the length 4.
    std::vector<uint8_t> out(16);
    size_t written = 0;
    const std::vector<uint8_t> zeros(4, 0);
    // The width is in bits here: 32 stands for four samples. The bits 10 1101, sent from bit 0 up,
    // make the unit 0x002D.
    ASSERT_EQ(compressREP3(zeros.data(), 32, 1, out.data(), out.size(), &written), kRep3HostDone);
    out.resize(written);
    EXPECT_EQ(out, (std::vector<uint8_t>{0x00, 0x2D}));
}

TEST(Rep3, TheSeventeenthUncachedValueEvictsTheFirst)
{
    std::vector<uint8_t> row;
    for (uint8_t v = 16; v <= 32; ++v) {
        row.push_back(v);
    }
    auto evicted = row;
    evicted.push_back(16);  // took slot 0 first, gone: 10 bits
    auto kept = row;
    kept.push_back(17);  // still cached: 6 bits
    // 18 x 10 = 180 bits need 12 units, or 24 bytes; below, 17 x 10 + 6 = 176 bits fill exactly
    // 11, or 22 bytes. The size alone tells a miss from a hit.
    EXPECT_EQ(rep3(evicted, 18, 1).size(), 24u);
    EXPECT_EQ(rep3(kept, 18, 1).size(), 22u);
}

TEST(Rep3, BothEntryPointsAgreeAndRoundTrip)
{
    std::mt19937 rng(52);
    for (int round = 0; round < 60; ++round) {
        const auto width = 1 + static_cast<int32_t>(rng() % 700);
        const auto rows = 1 + static_cast<int32_t>(rng() % 20);
        SCOPED_TRACE(testing::Message() << width << "x" << rows);
        std::vector<uint8_t> data(static_cast<size_t>(width * rows));
        const unsigned spread = 1u << (rng() % 9);
        for (size_t k = 0; k < data.size(); ++k) {
            data[k] = rng() % 4 == 0 && k >= static_cast<size_t>(width) ? data[k - static_cast<size_t>(width)]
                                                                        : static_cast<uint8_t>(rng() % spread);
        }
        const auto a = rep3(data, width, rows);
        // This is more room than the first call had, so equal streams also show that spare room
        // does not change the bytes.
        std::vector<uint8_t> b(a.size() + rep3RowMargin(static_cast<uint64_t>(width)) * static_cast<size_t>(rows));
        size_t written = 0;
        ASSERT_EQ(compressREP3(data.data(), static_cast<uint32_t>(width) * 8, static_cast<uint32_t>(rows), b.data(),
                               b.size(), &written),
                  kRep3HostDone);
        b.resize(written);
        EXPECT_EQ(a, b);
        const auto back = test_codecs::decodeRep3(a, static_cast<size_t>(width), static_cast<size_t>(rows));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, data);
    }
}

TEST(Rep3, RoomIsCheckedBeforeEveryRowTheFirstIncluded)
{
    std::mt19937 rng(3);
    for (int32_t rows : {1, 5}) {
        const int32_t width = 300;
        std::vector<uint8_t> data(static_cast<size_t>(width * rows));
        for (auto& b : data) {
            b = static_cast<uint8_t>(rng());
        }
        // The smallest room that works, found by search; one byte less fails.
        int32_t lo = 0;
        // The search relies on this bound being enough and on more room never turning success into
        // failure. The midpoint rounds down, so hi = mid always shortens the range.
        int32_t hi = static_cast<int32_t>(rep3RowMargin(width)) * rows;
        while (lo < hi) {
            const int32_t mid = (lo + hi) / 2;
            std::vector<uint8_t> out(static_cast<size_t>(mid));
            int32_t size = 0;
            if (REP3Compress(data.data(), width, rows, out.data(), mid, &size) == kRep3Done) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        SCOPED_TRACE(testing::Message() << "rows " << rows << " room " << lo);
        std::vector<uint8_t> exact(static_cast<size_t>(lo));
        int32_t size = 0;
        EXPECT_EQ(REP3Compress(data.data(), width, rows, exact.data(), lo, &size), kRep3Done);
        std::vector<uint8_t> less(static_cast<size_t>(lo - 1));
        EXPECT_EQ(REP3Compress(data.data(), width, rows, less.data(), lo - 1, &size), kRep3NoRoom);
        // A single row needs the full margin even if it codes to fewer bytes, because the check
        // comes before the coding. With five rows the figure depends on the lengths of the earlier
        // ones.
        if (rows == 1) {
            EXPECT_EQ(lo, static_cast<int32_t>(rep3RowMargin(width)));
        }
    }
    std::vector<uint8_t> out(8);
    size_t written = 0;
    // Seven bits are no whole sample, so the call is refused; out can double as the source because
    // only the result matters.
    EXPECT_EQ(compressREP3(out.data(), 7, 1, out.data(), out.size(), &written), kRep3HostFailed);
}

}  // namespace
}  // namespace codec
