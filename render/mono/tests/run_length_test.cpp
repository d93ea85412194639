// The mono run-length record: the form's examples, padded rows, the long
// last run, round trips through its own and the reference decoder, and what
// the decoder reports.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "mono_rasters.h"
#include "render/core/memory.h"
#include "render/image/run_length.h"
#include "render/mono/run_length.h"
#include "render_standin/render_standin.h"
#include "test_codecs/run_length_decoder.h"

namespace render::mono {
namespace {

using Bytes = std::vector<uint8_t>;

// The buffer is sized by CountRunLength alone and PutRunLength is not told that size, so the two
// must agree to the byte.
Bytes runs(const Bytes& row, int32_t width, int32_t rowBytes)
{
    Bytes out(CountRunLength(row.data(), width, rowBytes));
    EXPECT_EQ(PutRunLength(row.data(), width, rowBytes, out.data()), out.size());
    return out;
}

// The record as bytes, or empty for none.
Bytes compress(const Bytes& raster, int32_t width, int32_t rows, int32_t rowBytes)
{
    uint8_t* r = RunLength_compress(width, rows, rowBytes, raster.data());
    if (r == nullptr) {
        return {};
    }
    // The first four bytes hold the record's whole length, themselves included. The caller owns
    // the block, so it is copied out before VORAMem_Free releases it.
    uint32_t length = 0;
    std::memcpy(&length, r, 4);
    Bytes out(r, r + length);
    VORAMem_Free(r);
    return out;
}

// The raster with every dot past the width cleared, padding bytes included.
Bytes clipped(Bytes raster, uint32_t width, size_t rowBytes)
{
    for (size_t at = 0; at < raster.size(); ++at) {
        // x is the byte's first dot within its row. With a width of 12, the byte at x = 8 keeps 4
        // dots: 0xFF00 >> 4 is 0x0FF0, whose low byte 0xF0 is the mask. The byte at x = 16 is all
        // padding and becomes 0.
        const size_t x = 8 * (at % rowBytes);
        raster[at] = x >= width       ? 0
                     : x + 8 <= width ? raster[at]
                                      : static_cast<uint8_t>(raster[at] & (0xFF00u >> (width - x)));
    }
    return raster;
}

TEST(MonoRunLength, RowsAsTheFormShowsThem)
{
    struct Example {
        const char* name;
        Bytes row;
        int32_t width;
        Bytes expected;
    };
    // Width 257 ends at the first dot of byte 32, which is not the last of the 34, so that byte
    // counts whole and the run goes on to dot 264. From dot 1 that is 263 dots, written 255, 0, 8,
    // since 1 + 255 stops one dot short of the width.
    Bytes longLast(34, 0xFF);
    longLast[0] = 0x7F;
    // This run starts at dot 2, and 2 + 255 is exactly 257: the 7 dots left over are all padding,
    // so no 0, 7 follows.
    Bytes reaching(34, 0xFF);
    reaching[0] = 0x3F;
    // Counts alternate between clear and set dots, clear first. In the 12-dot rows the second byte
    // is clear: with four bytes to the row it is not the last and adds all 8 dots, with two it is
    // the last and adds only the 4 inside the width.
    const Example examples[] = {
        {"a first dot that is a mark: a leading 0", {0x80}, 8, {0, 1, 7}},
        {"the last run is always written", {0x00, 0x0F}, 16, {12, 4}},
        {"a run past 255 goes on after 255, 0", Bytes(38, 0xFF), 300, {0, 255, 0, 45}},
        {"a whole white byte that is not the last counts its padding", {0xFF, 0x00, 0x00, 0x00}, 12, {0, 8, 8}},
        {"its last byte is walked dot by dot", {0xFF, 0x00}, 12, {0, 8, 4}},
        {"a long last run whose 255 dots reach the width ends at 255", reaching, 257, {2, 255}},
        {"a long last run whose 255 dots fall short keeps its rest", longLast, 257, {1, 255, 0, 8}},
    };
    for (const Example& e : examples) {
        SCOPED_TRACE(e.name);
        const auto rowBytes = static_cast<int32_t>(e.row.size());
        EXPECT_EQ(runs(e.row, e.width, rowBytes), e.expected);
        // The reader clips at the width and stops there.
        Bytes back(e.row.size(), 0);
        // Counted padding must not pass for damage: 0, 8, 8 adds up to 16 dots for a width of 12,
        // yet cut stays false.
        bool cut = false;
        EXPECT_EQ(RLSpread(e.expected.data(), e.expected.size(), e.width, back.data(), &cut), e.expected.size());
        EXPECT_FALSE(cut);
        EXPECT_EQ(back, clipped(e.row, static_cast<uint32_t>(e.width), e.row.size()));
    }
}

TEST(MonoRunLength, UnpaddedRowsCodeAsTheImageLibrarysRows)
{
    std::mt19937 rng(12);
    for (int round = 0; round < 200; ++round) {
        const uint32_t width = 1 + rng() % 3000;
        const auto kind = static_cast<samples::RasterKind>(round % 3);
        // With no padding bytes the width ends in the row's last byte, so both coders have to
        // agree byte for byte.
        const Bytes row = samples::makeRaster(kind, image::bitRowBytes(width), 1, static_cast<uint32_t>(round));
        SCOPED_TRACE(width);
        Bytes theirs(image::CountRunLength(row.data(), width));
        image::PutRunLength(row.data(), width, theirs.data());
        EXPECT_EQ(runs(row, static_cast<int32_t>(width), static_cast<int32_t>(row.size())), theirs);
    }
}

TEST(MonoRunLength, RecordsOnlyWhenSmallerThanTheRows)
{
    // Equal rows of one black byte: header, 0, 8 behind the length word: 7 bytes.
    EXPECT_TRUE(compress(Bytes(7, 0xFF), 8, 7, 1).empty());
    // Eight rows are the first to beat 7 bytes; at seven the sizes are equal and no record is
    // made. A repeat header is 257 less the row count: 257 - 8 = 249 = 0xF9.
    EXPECT_EQ(compress(Bytes(8, 0xFF), 8, 8, 1), (Bytes{7, 0, 0, 0, 0xF9, 0, 8}));
    EXPECT_TRUE(compress(Bytes(8, 0xFF), 8, 8, 0).empty()) << "rows narrower than the width";
}

TEST(MonoRunLength, ThreeHundredEqualRowsMakeThreeRepeatGroups)
{
    // A repeat group holds at most 129 rows (257 - 129 = 0x80), so 300 splits into 129 + 129 + 42,
    // the last with header 257 - 42 = 0xD7. Each group codes its row once, as one clear run of 32.
    const Bytes record = compress(Bytes(300 * 4, 0), 32, 300, 4);
    EXPECT_EQ(record, (Bytes{10, 0, 0, 0, 0x80, 32, 0x80, 32, 0xD7, 32}));
    const Bytes rows = {1, 2, 3, 4, 1, 2, 3, 5};
    // CmpScanline answers 1 for equal bytes, unlike memcmp. The rows differ only in their fourth
    // byte, so the count decides.
    EXPECT_EQ(CmpScanline(rows.data(), rows.data() + 4, 3), 1);
    EXPECT_EQ(CmpScanline(rows.data(), rows.data() + 4, 4), 0);
    const auto back = test_codecs::decodeMonoRunLength(record, 32, 300, 4);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, Bytes(1200, 0));
}

TEST(MonoRunLength, RoundTripsThroughBothDecoders)
{
    std::mt19937 rng(29);
    int recorded = 0;
    for (int round = 0; round < 90; ++round) {
        const auto kind = static_cast<samples::RasterKind>(round % 3);
        const size_t rowBytes = 1 + rng() % 700;
        const size_t rows = 1 + rng() % 255;
        // Up to three padding bytes and the width ending anywhere in the last byte.
        const size_t used = std::max<size_t>(1, rowBytes - rng() % 4);
        const auto width = static_cast<uint32_t>(8 * used - rng() % 8);
        SCOPED_TRACE(testing::Message() << "kind " << round % 3 << ", " << width << " dots in " << rowBytes
                                        << " bytes x " << rows);
        // Text and halftone rows keep their repeats; a few rows repeat on random data too.
        Bytes raster = samples::makeRaster(kind, rowBytes, rows, static_cast<uint32_t>(round));
        // Going forward lets a copied row be copied again, so repeats longer than two rows arise.
        for (size_t r = 1; r < rows; ++r) {
            if (rng() % 4 == 0) {
                std::memcpy(&raster[r * rowBytes], &raster[(r - 1) * rowBytes], rowBytes);
            }
        }
        const auto w = static_cast<int32_t>(width);
        const auto h = static_cast<int32_t>(rows);
        const auto b = static_cast<int32_t>(rowBytes);
        const Bytes record = compress(raster, w, h, b);
        // RunLengthSize leaves out the length word, hence the + 4. The sum foretells both whether
        // a record is made and how long it is.
        const uint64_t size = RunLengthSize(raster.data(), b, w, h) + 4;
        if (record.empty()) {
            EXPECT_GE(size, rowBytes * rows);
            continue;
        }
        ++recorded;
        EXPECT_EQ(record.size(), size);
        const Bytes expected = clipped(raster, width, rowBytes);
        Bytes back(raster.size(), 0);
        // This decoder takes the groups behind the length word, the reference decoder the whole
        // record. Both are held to the clipped raster, since dots past the width do not survive
        // coding.
        EXPECT_EQ(Runlength_decompress(w, h, b, record.data() + 4, record.size() - 4, back.data(), back.size()),
                  Decoded::complete);
        EXPECT_EQ(back, expected);
        EXPECT_EQ(test_codecs::decodeMonoRunLength(record, width, static_cast<uint32_t>(rows),
                                                   static_cast<uint32_t>(rowBytes)),
                  expected);
    }
    // Without this floor the loop could pass on refusals alone; each kind gets 30 of the 90
    // rounds.
    EXPECT_GE(recorded, 25) << "text rows record, random and halftone rows seldom do";
}

// Small rasters (glyphs) are coded in one pass that gives up once the
// groups reach the rows' size; they record exactly what the two-pass
// writing of large rasters gives, and nothing where it gives nothing.
TEST(MonoRunLength, SmallRastersRecordAsTheCountedWriting)
{
    std::mt19937 rng(41);
    int recorded = 0;
    int refused = 0;
    for (int round = 0; round < 600; ++round) {
        const auto kind = static_cast<samples::RasterKind>(round % 3);
        const size_t rowBytes = 1 + rng() % 12;
        const size_t rows = 1 + rng() % 48;
        const size_t used = std::max<size_t>(1, rowBytes - rng() % 2);
        const auto width = static_cast<int32_t>(8 * used - rng() % 8);
        SCOPED_TRACE(testing::Message() << "kind " << round % 3 << ", " << width << " dots in " << rowBytes
                                        << " bytes x " << rows);
        Bytes raster = samples::makeRaster(kind, rowBytes, rows, static_cast<uint32_t>(round));
        for (size_t r = 1; r < rows; ++r) {
            if (rng() % 3 == 0) {
                std::memcpy(&raster[r * rowBytes], &raster[(r - 1) * rowBytes], rowBytes);
            }
        }
        const auto h = static_cast<int32_t>(rows);
        const auto b = static_cast<int32_t>(rowBytes);
        const uint64_t size = RunLengthSize(raster.data(), b, width, h) + 4;
        const Bytes record = compress(raster, width, h, b);
        if (size >= rowBytes * rows) {
            EXPECT_TRUE(record.empty());
            ++refused;
            continue;
        }
        Bytes counted(size, 0);
        // The groups land behind the buffer's first four bytes. The length word is filled in
        // afterwards, so that the comparison covers the whole record.
        CreateRunLength(raster.data(), b, width, h, counted.data());
        const auto length = static_cast<uint32_t>(size);
        std::memcpy(counted.data(), &length, 4);
        EXPECT_EQ(record, counted);
        ++recorded;
    }
    // Both floors are needed so that neither outcome goes untested.
    EXPECT_GE(recorded, 100);
    EXPECT_GE(refused, 100);
}

TEST(MonoRunLength, DecoderReportsWhatItCouldNotTakeWhole)
{
    Bytes out(8, 0);
    // Each row is 16 dots in 2 bytes. The capacity is passed apart from the 8 bytes out really
    // has, so a buffer that is too small can be claimed without being one.
    const auto decode = [&](const Bytes& groups, int32_t rows, size_t capacity) {
        std::fill(out.begin(), out.end(), 0);
        return Runlength_decompress(16, rows, 2, groups.data(), groups.size(), out.data(), capacity);
    };
    // Two literal rows: 0, 16 and 4, 8, 4.
    const Bytes groups = {1, 0, 16, 4, 8, 4};
    EXPECT_EQ(decode(groups, 2, 4), Decoded::complete);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), (Bytes{0xFF, 0xFF, 0x0F, 0xF0}));
    EXPECT_EQ(decode(Bytes(groups.begin(), groups.end() - 1), 2, 4), Decoded::truncated);
    Bytes longer = groups;
    longer.push_back(0);
    EXPECT_EQ(decode(longer, 2, 4), Decoded::overlong);
    EXPECT_EQ(decode(groups, 1, 2), Decoded::clamped) << "a group past the rows";
    // 0x85 is 133, a repeat of 257 - 133 = 124 rows where 3 fit. Those three are still written, as
    // the next check shows.
    EXPECT_EQ(decode({0x85, 0, 16}, 3, 8), Decoded::clamped) << "a repeat past the rows";
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 6), Bytes(6, 0xFF));
    EXPECT_EQ(decode(groups, 2, 3), Decoded::refused);
}

TEST(MonoRunLength, NoRecordWhenMemoryRunsOut)
{
    render_standin::failAllocation(1);
    // The same raster gives a 7-byte record when memory is at hand, so null here comes from the
    // failed allocation and not from the size rule.
    EXPECT_EQ(RunLength_compress(8, 8, 1, Bytes(8, 0xFF).data()), nullptr);
    EXPECT_TRUE(render_standin::allocationFailed());
    render_standin::failAllocation(0);
}

}  // namespace
}  // namespace render::mono
