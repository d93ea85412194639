// Image turns: every member of every family against a per-pixel mapper on
// fixed-seed random images, nearest scaling, the bit tables, glyph cells,
// the one-line forms and the release of every block on every road.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "../turn_paths.h"
#include "render/core/memory.h"
#include "render/image/image_services.h"
#include "render/image/rotate.h"
#include "render_standin/render_standin.h"
#include "render_standin/tracked_heap.h"
#include "turn_matrix.h"

namespace render::image {
namespace {

using render_standin::TrackedHeap;

using turn_test::matrixOf;

// One right-angle orientation, held as data so that the tests can walk the eight of them in a
// loop. The floats are the matrix given to the code under test, and the lambda states
// independently which source pixel belongs at a result position. Because the lambda runs from
// result to source, the expected image can be read off without building it.
struct MemberCase {
    const char* name;
    float a, b, c, d;
    // True when result rows come from source columns, so that width and height swap. The tests
    // derive the expected size from it, and expectMapped derives the number of real rows from it.
    bool transposes;
    // Source (x, y) of result pixel (x', y') of a w x h source.
    std::function<std::pair<int32_t, int32_t>(int32_t, int32_t, int32_t, int32_t)> source;
};

// The order of this table is part of its contract, because later tests pick members by index: 0 to
// 3 are the plain rotations by 90, 180, 270 and 0, and 4 and 6 are the reflections that transpose.
// Insert new members at the end. The names matter too, since some tests compare them to decide on
// padded heights.
const std::vector<MemberCase>& members()
{
    static const std::vector<MemberCase> cases = {
        {"rotate 90", 0, 1, -1, 0, true,
         [](int x, int y, int, int h) {
             // Traced on a source 3 wide and 2 high, whose result is 2 wide and 3 high: result (0,
             // 0) reads source (0, 1), the bottom left pixel, and result (1, 0) reads (0, 0). The
             // bottom left corner moves to the top left.
             return std::pair{y, h - 1 - x};
         }},
        {"rotate 180", -1, 0, 0, -1, false,
         [](int x, int y, int w, int h) {
             return std::pair{w - 1 - x, h - 1 - y};
         }},
        {"rotate 270", 0, -1, 1, 0, true,
         [](int x, int y, int w, int) {
             return std::pair{w - 1 - y, x};
         }},
        {"rotate 0", 1, 0, 0, 1, false,
         [](int x, int y, int, int) {
             return std::pair{x, y};
         }},
        {"reflective 90", 0, -1, -1, 0, true,
         [](int x, int y, int w, int h) {
             return std::pair{w - 1 - y, h - 1 - x};
         }},
        {"reflective 180", 1, 0, 0, -1, false,
         [](int x, int y, int, int h) {
             return std::pair{x, h - 1 - y};
         }},
        {"reflective 270", 0, 1, 1, 0, true,
         [](int x, int y, int, int) {
             return std::pair{y, x};
         }},
        {"reflective 0", -1, 0, 0, 1, false,
         [](int x, int y, int w, int) {
             return std::pair{w - 1 - x, y};
         }},
    };
    return cases;
}

// A pixel layout: bits per pixel and how a row is laid out.
struct Layout {
    // The value stored in the image record. Several depths share one pixel size (8, 108 and 255
    // are one byte each), so it cannot stand in for bits. The turn must carry it over to the
    // result, apart from the 4-bit family, which changes it.
    uint8_t depth;
    int bits;  // 1, 4, 8, 16 or 32
};

int32_t rowBytesOf(int bits, int32_t width)
{
    // Rounds up to whole bytes: 13 pixels of 1 bit give (13 + 7) / 8 = 2. The product is formed in
    // 64 bits so that a wide image at 32 bits a pixel cannot overflow before the division.
    return static_cast<int32_t>((static_cast<int64_t>(width) * bits + 7) / 8);
}

uint32_t pixelAt(const uint8_t* data, int32_t rowBytes, int bits, int32_t x, int32_t y)
{
    const uint8_t* row = data + static_cast<size_t>(y) * static_cast<size_t>(rowBytes);
    switch (bits) {
    case 1:
        // The leftmost pixel is the highest bit: x = 10 lies in byte 1 and is shifted down by 7 -
        // 2 = 5.
        return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
        // Two pixels share a byte, the even column in the high half.
        return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    case 8:
        return row[x];
    case 16:
        // Sources and results are both read through this function, so the byte order chosen here
        // does not affect a comparison. It only has to keep the two bytes of a pixel
        // distinguishable.
        return static_cast<uint32_t>(row[2 * x] | (row[2 * x + 1] << 8));
    default: {
        uint32_t v;
        // Copied rather than read through a cast pointer, which would need the row to be aligned
        // for a 32-bit type.
        std::memcpy(&v, row + 4 * static_cast<size_t>(x), 4);
        return v;
    }
    }
}

// A caller's image in a block of the core's allocator, random bytes
// (spare bits included).
VORAImage randomImage(std::mt19937& rng, Layout layout, int32_t w, int32_t h)
{
    // Rows are packed, with no bytes between them. Tests that need wider rows ask for a larger
    // width here and then lower the width field of the returned record.
    const int32_t rowBytes = rowBytesOf(layout.bits, w);
    const size_t size = static_cast<size_t>(rowBytes) * static_cast<size_t>(h);
    auto* data = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(size), 0));
    for (size_t i = 0; i < size; ++i) {
        data[i] = static_cast<uint8_t>(rng());
    }
    // The caller owns the block and must release it, unless a turn takes it over.
    return VORAImage{data, w, h, rowBytes, layout.depth};
}

VORAImage copyOf(const VORAImage& image)
{
    const size_t size = static_cast<size_t>(image.rowBytes) * static_cast<size_t>(image.height);
    VORAImage copy = image;
    // The copied record still points at the original's pixels until this line gives it a block of
    // its own. Tests hand the copy to a turn that may release it and keep the original to compare
    // against.
    copy.baseAddr = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(size), 0));
    std::memcpy(copy.baseAddr, image.baseAddr, size);
    return copy;
}

Rotated turn(const Layout& layout, VORAImage* image, const GMatrix& m, Consume consume)
{
    // Chosen by pixel size and not by depth, so that depths of equal size reach the same function.
    // The depth is passed on to the byte and 2-byte families, and Rotate2bitImage is the one that
    // gets 16-bit pixels.
    switch (layout.bits) {
    case 1:
        return Rotate1bitImage(image, &m, consume);
    case 4:
        // This family has no mode that keeps the source: both values release it. Consume is
        // therefore reused to select between the scaled and the unscaled form, and callers must
        // expect a null baseAddr even after kKeep.
        return Rotate4bitImage(image, &m, consume == Consume::kTake ? FourBitTake::kScaled : FourBitTake::kAtSize);
    case 8:
        return Rotate8bitImage(image, &m, consume, layout.depth);
    case 16:
        return Rotate2bitImage(image, &m, consume, layout.depth);
    default:
        return RotateRGBImage(image, &m, consume);
    }
}

// Bits of a result pixel: the 4-bit family hands out one byte a pixel.
int resultBits(const Layout& layout)
{
    return layout.bits == 4 ? 8 : layout.bits;
}

uint8_t resultDepth(const Layout& layout)
{
    if (layout.bits == 4) {
        // Depth 4 becomes 8 and depth 104 becomes 108, so the distinction between the two groups
        // of depths survives the widening to bytes.
        return layout.depth <= 100 ? 8 : 108;
    }
    return layout.depth;
}

// Compares a result with the mapper: every real pixel, and 1-bit spare bits 0.
void expectMapped(const Layout& layout, const VORAImage& source, const VORAImage& result, const MemberCase& member,
                  int32_t expectW, int32_t expectH, bool checkSpare)
{
    // The shape is settled before any pixel is read, since the loops below index the result by
    // these expected sizes. A failed ASSERT leaves this helper but not the calling test, which
    // carries on to its own cleanup and checks.
    ASSERT_EQ(result.width, expectW);
    ASSERT_EQ(result.depth, resultDepth(layout));
    const int bits = resultBits(layout);
    ASSERT_EQ(result.rowBytes, rowBytesOf(bits, expectW));
    // The number of rows that hold pixels, which can be less than expectH. A 1-bit source 9 wide
    // under a transposing reflection reports 16 rows: 9 real ones, then 7 that must be zero.
    const int32_t realH = member.transposes ? source.width : source.height;
    ASSERT_EQ(result.height, expectH);
    for (int32_t y = 0; y < realH; ++y) {
        for (int32_t x = 0; x < expectW; ++x) {
            const auto [sx, sy] = member.source(x, y, source.width, source.height);
            const uint32_t want = pixelAt(source.baseAddr, source.rowBytes, layout.bits, sx, sy);
            const uint32_t got = pixelAt(result.baseAddr, result.rowBytes, bits, x, y);
            ASSERT_EQ(got, want) << "at " << x << "," << y;
        }
        // A width that is a multiple of 8 has no spare bits, and without this test the mask would
        // be the whole 0xFF and cover real pixels.
        if (checkSpare && bits == 1 && expectW % 8 != 0) {
            const uint8_t last = result.baseAddr[static_cast<size_t>(y) * result.rowBytes + result.rowBytes - 1];
            // For width 11 the last byte holds 3 pixels, so the mask is 0xFF >> 3 = 0x1F, its low
            // five bits.
            ASSERT_EQ(last & (0xFF >> (expectW % 8)), 0) << "spare bits of row " << y;
        }
    }
    for (int32_t y = realH; y < expectH; ++y) {
        for (int32_t i = 0; i < result.rowBytes; ++i) {
            ASSERT_EQ(result.baseAddr[static_cast<size_t>(y) * result.rowBytes + i], 0) << "padding row " << y;
        }
    }
}

const std::vector<Layout>& layouts()
{
    // The five pixel sizes under the depths that use them. Adding a pair here extends the loops
    // over layouts(), and turn, resultBits and resultDepth must then be able to answer for it.
    static const std::vector<Layout> all = {{1, 1},   {4, 4},    {104, 4}, {8, 8},   {108, 8},
                                            {255, 8}, {254, 16}, {24, 32}, {124, 32}};
    return all;
}

TEST(ImageTurns, EveryMemberOfEveryFamilyEqualsThePerPixelMapper)
{
    std::mt19937 rng(53);
    std::vector<std::pair<int32_t, int32_t>> sizes;
    // Widths from 1 to 17 fall on, just before and just after the byte boundaries at 8 and 16. The
    // heights do the same for the transposing members, where they become the width of the result.
    for (int32_t w = 1; w <= 17; ++w) {
        for (int32_t h : {1, 3, 7, 9, 17}) {
            sizes.emplace_back(w, h);
        }
    }
    sizes.emplace_back(64, 5);
    sizes.emplace_back(4960, 3);
    for (const Layout& layout : layouts()) {
        for (const MemberCase& member : members()) {
            const GMatrix m = matrixOf(member.a, member.b, member.c, member.d);
            for (const auto& [w, h] : sizes) {
                SCOPED_TRACE(std::string(member.name) + " depth " + std::to_string(layout.depth) + " " +
                             std::to_string(w) + "x" + std::to_string(h));
                // Set up before the source is made, so that the source's block is counted too and
                // the final live count can be compared with zero.
                TrackedHeap heap;
                VORAImage source = randomImage(rng, layout, w, h);
                const bool padded = layout.bits == 1 && (std::string(member.name) == "reflective 90" ||
                                                         std::string(member.name) == "reflective 270");
                const int32_t expectW = member.transposes ? h : w;
                // Of the six members that do not scale by name here, the two 1-bit transposing
                // reflections round the height up to a multiple of 8 (w = 9 gives 16), while the
                // plain 1-bit quarter turns report w itself.
                const int32_t expectH = member.transposes ? (padded ? (w + 7) / 8 * 8 : w) : h;
                // An unturned result may carry the source's own last bytes, whose spare bits are
                // random, so they are not expected to be zero for this member.
                const bool rotate0 = std::string(member.name) == "rotate 0";
                // The caller keeps its data (the 4-bit family always takes it).
                VORAImage kept = copyOf(source);
                Rotated result = turn(layout, &kept, m, Consume::kKeep);
                ASSERT_TRUE(result);
                expectMapped(layout, source, *result, member, expectW, expectH, !rotate0);
                VORAMem_Free(result->baseAddr);
                if (layout.bits == 4) {
                    EXPECT_EQ(kept.baseAddr, nullptr);
                } else {
                    // The result's block has already been released above, so finding the caller's
                    // block still live also shows that a kept source was not shared with the
                    // result, even for the unturned member.
                    EXPECT_TRUE(heap.live(kept.baseAddr));
                    VORAMem_Free(kept.baseAddr);
                }
                // Handed over: released once, or shared by an unrotated result.
                VORAImage taken = copyOf(source);
                Rotated owned = turn(layout, &taken, m, Consume::kTake);
                ASSERT_TRUE(owned);
                // The turn clears the caller's pointer when it takes the data. The comparison that
                // follows reads source, the separate copy, because the taken block may be gone or
                // may now be the result.
                EXPECT_EQ(taken.baseAddr, nullptr);
                expectMapped(layout, source, *owned, member, expectW, expectH, !rotate0);
                VORAMem_Free(owned->baseAddr);
                VORAMem_Free(source.baseAddr);
                EXPECT_EQ(heap.liveCount(), 0U);
                EXPECT_EQ(heap.foreignFrees(), 0U);
            }
        }
    }
}

// Result pixel (i, j) of nearest scaling by s samples floor(i * step) with
// step trunc(65536 / s) in 16.16.
TEST(ImageTurns, ScaledTurnsSampleNearestThenTurn)
{
    std::mt19937 rng(5301);
    const float s = 1.5F;
    // The truncation matters. 65536 / 1.5 is 43690.67, so column 3 samples (3 * 43690) >> 16 =
    // 131070 >> 16 = 1, while exact arithmetic would give 3 / 1.5 = 2. The expected pixels must
    // use the same truncated step as the code under test.
    const int64_t step = 43690;
    struct Turn {
        const char* name;
        float a, b, c, d;
        int memberIndex;  // into members(); -1 unturned
    };
    const Turn turns[] = {{"scaled 90", 0, s, -s, 0, 0},
                          {"scaled 180", -s, 0, 0, -s, 1},
                          {"scaled 270", 0, -s, s, 0, 2},
                          {"scaled 0", s, 0, 0, s, 3}};
    for (const Layout& layout : layouts()) {
        for (const Turn& t : turns) {
            for (const auto& [w, h] : {std::pair{3, 3}, std::pair{5, 7}, std::pair{13, 9}}) {
                SCOPED_TRACE(std::string(t.name) + " depth " + std::to_string(layout.depth) + " " + std::to_string(w) +
                             "x" + std::to_string(h));
                TrackedHeap heap;
                VORAImage source = randomImage(rng, layout, w, h);
                VORAImage taken = copyOf(source);
                const GMatrix m = matrixOf(t.a, t.b, t.c, t.d, s);
                Rotated result = turn(layout, &taken, m, Consume::kTake);
                ASSERT_TRUE(result);
                // A partly covered last column or row is kept: 5 * 1.5 = 7.5 becomes 8 columns.
                // Column 7 still samples inside the source, as (7 * 43690) >> 16 = 4, its last
                // column.
                const int32_t ws = static_cast<int32_t>(std::ceil(w * s));
                const int32_t hs = static_cast<int32_t>(std::ceil(h * s));
                const MemberCase& member = members()[static_cast<size_t>(t.memberIndex)];
                const int32_t expectW = member.transposes ? hs : ws;
                int32_t expectH = member.transposes ? ws : hs;
                // Among the scaled 1-bit turns it is the 90 degree one that reports a padded
                // height: 13 columns scale to 20, which rounds up to 24. The 270 degree one stays
                // at 20.
                if (layout.bits == 1 && t.memberIndex == 0) {
                    expectH = (ws + 7) / 8 * 8;
                }
                ASSERT_EQ(result->width, expectW);
                ASSERT_EQ(result->height, expectH);
                // Rows of the 2-byte and 4-bit scalers are rowBytes apart, the
                // others packed; all our sources are packed.
                const int bits = resultBits(layout);
                // Walks the rows that hold pixels, not expectH, since the mapper has no source
                // pixel for a padding row.
                for (int32_t y = 0; y < (member.transposes ? ws : hs); ++y) {
                    for (int32_t x = 0; x < expectW; ++x) {
                        // The two steps are undone in reverse: the mapper, given the scaled size,
                        // finds the pixel (i, j) of the scaled image, and the step then takes that
                        // back to a source pixel. Using w and h in the mapper would mirror about
                        // the wrong edge.
                        const auto [i, j] = member.source(x, y, ws, hs);
                        const auto sx = static_cast<int32_t>((i * step) >> 16);
                        const auto sy = static_cast<int32_t>((j * step) >> 16);
                        ASSERT_EQ(pixelAt(result->baseAddr, result->rowBytes, bits, x, y),
                                  pixelAt(source.baseAddr, source.rowBytes, layout.bits, sx, sy))
                            << x << "," << y;
                    }
                }
                VORAMem_Free(result->baseAddr);
                VORAMem_Free(source.baseAddr);
                EXPECT_EQ(heap.liveCount(), 0U);
            }
        }
    }
}

TEST(ImageTurns, OneAndAHalfTimesSamplesColumnsZeroZeroOneOneTwo)
{
    // Checks the grid apart from the pixels, so that a failure tells a wrong size or step from a
    // wrong copy. Three columns at 1.5 give ceil(4.5) = 5.
    const auto grid = scaleGrid(3, 1, 1.5F, true);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->width, 5);
    EXPECT_EQ(grid->step, 43690);
    auto* data = static_cast<uint8_t*>(VORAMem_Alloc(3, 0));
    data[0] = 10;
    data[1] = 20;
    data[2] = 30;
    VORAImage image{data, 3, 1, 3, 8};
    const GMatrix m = matrixOf(1.5F, 0, 0, 1.5F, 1.5F);
    Rotated result = Rotate8bitImage(&image, &m, Consume::kTake, 8);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->width, 5);
    ASSERT_EQ(result->height, 2);
    // The columns sampled are i * 43690 >> 16 for i from 0 to 4, that is 0, 0, 1, 1, 2, which
    // picks 10, 10, 20, 20, 30.
    EXPECT_EQ(std::vector<uint8_t>(result->baseAddr, result->baseAddr + 5), (std::vector<uint8_t>{10, 10, 20, 20, 30}));
    VORAMem_Free(result->baseAddr);
}

TEST(ImageTurns, TwiceAQuarterTurnScalesThenTurns)
{
    auto* data = static_cast<uint8_t*>(VORAMem_Alloc(50, 1));
    VORAImage image{data, 10, 5, 10, 8};
    const GMatrix m = matrixOf(0, 2, -2, 0, 2);
    Rotated result = Rotate8bitImage(&image, &m, Consume::kTake, 8);
    ASSERT_TRUE(result);
    // The 10 x 5 source becomes 20 x 10 when scaled and then swaps its sides, so the width is
    // twice the old height. The pixels are not compared here.
    EXPECT_EQ(result->width, 10);
    EXPECT_EQ(result->height, 20);
    VORAMem_Free(result->baseAddr);
}

TEST(ImageTurns, ABadScaleIsRefusedAndTheTakenDataReleasedOnce)
{
    // Zero, a negative, not-a-number, a finite value far too large for an image size, and
    // infinity. These cover the distinct ways in which a size computed from the scale could be
    // unusable.
    for (float s : {0.0F, -1.0F, std::nanf(""), 1e30F, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(s);
        for (const Layout& layout : layouts()) {
            TrackedHeap heap;
            std::mt19937 rng(7);
            VORAImage image = randomImage(rng, layout, 9, 3);
            const GMatrix m = matrixOf(3, 0, 0, 3, s);
            EXPECT_FALSE(turn(layout, &image, m, Consume::kTake));
            // Refusal does not hand the block back: with kTake the caller has lost its data
            // whether or not a result comes out, and must not release it again.
            EXPECT_EQ(image.baseAddr, nullptr);
            EXPECT_EQ(heap.liveCount(), 0U);
        }
    }
}

TEST(ImageTurns, AOneBitImageUnderAMatrixNoTurnServesGivesNothingAndReleasesOnce)
{
    TrackedHeap heap;
    std::mt19937 rng(8);
    VORAImage image = randomImage(rng, {1, 1}, 9, 3);
    const GMatrix m = matrixOf(2, 0, 0, 2);  // scale factor 1: not (s, 0, 0, s)
    EXPECT_FALSE(Rotate1bitImage(&image, &m, Consume::kTake));
    EXPECT_EQ(image.baseAddr, nullptr);
    EXPECT_EQ(heap.liveCount(), 0U);
}

TEST(ImageTurns, AnUnrotatedImageHandedOverIsNotCopied)
{
    for (const Layout& layout : layouts()) {
        if (layout.bits == 4) {
            continue;  // always expands
        }
        SCOPED_TRACE(layout.depth);
        std::mt19937 rng(9);
        VORAImage image = randomImage(rng, layout, 33, 5);
        uint8_t* data = image.baseAddr;
        // Built after the image on purpose, so that allocations() counts what the turn itself asks
        // for. The block being released below predates the tracker, which is why this test does
        // not go on to check live blocks.
        TrackedHeap heap;
        Rotated result = turn(layout, &image, defaultGMatrix(), Consume::kTake);
        ASSERT_TRUE(result);
        // The same address shows that ownership moved to the result, so releasing the result's
        // data is the one release this block needs.
        EXPECT_EQ(result->baseAddr, data);
        EXPECT_EQ(heap.allocations(), 0U);
        VORAMem_Free(result->baseAddr);
    }
}

TEST(ImageTurns, AFourBitImageBecomesBytesAndLosesItsData)
{
    auto* data = static_cast<uint8_t*>(VORAMem_Alloc(3, 0));
    data[0] = 0x12;
    data[1] = 0x34;
    // Five pixels need two and a half bytes. The low half of this byte is spare and holds F, so it
    // would show up as a sixth value if the width were not respected.
    data[2] = 0x5F;
    VORAImage image{data, 5, 1, 3, 104};
    const GMatrix m = defaultGMatrix();
    Rotated result = Rotate4bitImage(&image, &m, FourBitTake::kAtSize);
    ASSERT_TRUE(result);
    EXPECT_EQ(image.baseAddr, nullptr);
    EXPECT_EQ(result->depth, 108);
    EXPECT_EQ(result->rowBytes, 5);
    EXPECT_EQ(std::vector<uint8_t>(result->baseAddr, result->baseAddr + 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    VORAMem_Free(result->baseAddr);
}

TEST(ImageTurns, BitTablesFollowTheirRules)
{
    // The spot values pin the direction. The loop that follows shows that reversing twice gives
    // the start value, which the identity table would also pass, so both parts are needed.
    EXPECT_EQ(RevTbl[0x01], 0x80);
    EXPECT_EQ(RevTbl[0x03], 0xC0);
    for (int n = 0; n < 256; ++n) {
        EXPECT_EQ(RevTbl[RevTbl[n]], n);
    }
    for (uint32_t n = 0; n < 16; ++n) {
        for (uint32_t k = 0; k < 4; ++k) {
            // Spreads four bits over four bytes. Byte k is 0x80 when bit 3 - k is set: n = 8 gives
            // 0x00000080 and n = 1 gives 0x80000000.
            EXPECT_EQ((Rot270Tbl8x8[n] >> (8 * k)) & 0xFF, ((n >> (3 - k)) & 1) != 0 ? 0x80U : 0U);
            // Here byte k takes bit k in its lowest place, so n = 8 gives 0x01000000 and n = 1
            // gives 0x00000001. The bytes run in the opposite order to the other table, and the
            // two must not be exchanged.
            EXPECT_EQ((Rot90Tbl8x8[n] >> (8 * k)) & 0xFF, ((n >> k) & 1) != 0 ? 0x01U : 0U);
        }
    }
}

TEST(ImageTurns, GlyphCellsHaveTheirSizesAndOffsets)
{
    // The expected offsets are how far the turned glyph box reaches below zero. Under (0, 1, -1,
    // 0) x becomes -y, running from -20 to 0, so ox is 20, and y becomes x, so oy is 0. Padding
    // changes the height but not the offset: "reflective 90" is 16 high and still has oy 10.
    struct Row {
        const char* name;
        float a, b, c, d, scale;
        bool scaleFlag;
        int16_t width, height;
        float ox, oy;
    };
    // A 10 x 20 glyph; 1.5 x gives 15 x 30.
    const Row rows[] = {
        {"rotate 90", 0, 1, -1, 0, 1, false, 20, 10, 20, 0},
        {"rotate 180", -1, 0, 0, -1, 1, false, 10, 20, 10, 20},
        {"rotate 270", 0, -1, 1, 0, 1, false, 20, 10, 0, 10},
        {"rotate 0", 1, 0, 0, 1, 1, false, 10, 20, 0, 0},
        {"reflective 90", 0, -1, -1, 0, 1, false, 20, 16, 20, 10},
        {"reflective 180", 1, 0, 0, -1, 1, false, 10, 20, 0, 20},
        {"reflective 270", 0, 1, 1, 0, 1, false, 20, 16, 0, 0},
        {"reflective 0", -1, 0, 0, 1, 1, false, 10, 20, 10, 0},
        {"scaled 90", 0, 1.5F, -1.5F, 0, 1.5F, true, 30, 16, 30, 0},
        {"scaled 180", -1.5F, 0, 0, -1.5F, 1.5F, true, 15, 30, 15, 30},
        {"scaled 270", 0, -1.5F, 1.5F, 0, 1.5F, true, 30, 15, 0, 15},
        {"scaled 0", 1.5F, 0, 0, 1.5F, 1.5F, true, 15, 30, 0, 0},
    };
    std::mt19937 rng(10);
    // Ten columns of one bit take 2 bytes a row, for 20 rows.
    std::vector<uint8_t> glyph(2 * 20);
    for (auto& b : glyph) {
        b = static_cast<uint8_t>(rng());
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TrackedHeap heap;
        const GMatrix m = matrixOf(row.a, row.b, row.c, row.d, row.scale);
        {
            // The inner scope ends the cell's life before the live count is read. With the cell
            // still held, the count could not be zero.
            Owned<CImageCell> cell = RotateImageCache(10, 20, glyph.data(), &m, row.scaleFlag ? 1 : 0);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->GetWidth(), row.width);
            EXPECT_EQ(cell->GetHeight(), row.height);
            EXPECT_EQ(cell->GetOffsets()[0], row.ox);
            EXPECT_EQ(cell->GetOffsets()[1], row.oy);
            EXPECT_EQ(cell->GetCmpType(), 0);
        }
        EXPECT_EQ(heap.liveCount(), 0U);
    }
    const GMatrix skew = matrixOf(1, 0.5F, 0, 1);
    // The matrix has a shear term and fits none of the orientations above, so no cell is made,
    // even with the scale flag set.
    EXPECT_FALSE(RotateImageCache(10, 20, glyph.data(), &skew, 1));
}

// Every allocation of every member fails in turn: the result is either
// whole or absent, and every block is released exactly once.
TEST(ImageTurns, EachFailingAllocationLeavesEveryBlockReleasedOnce)
{
    std::vector<GMatrix> matrices;
    for (const MemberCase& member : members()) {
        matrices.push_back(matrixOf(member.a, member.b, member.c, member.d));
    }
    matrices.push_back(matrixOf(0, 2, -2, 0, 2));
    matrices.push_back(matrixOf(2, 0, 0, 2, 2));
    for (const Layout& layout : layouts()) {
        for (const GMatrix& m : matrices) {
            for (Consume consume : {Consume::kKeep, Consume::kTake}) {
                SCOPED_TRACE(std::to_string(layout.depth) + " " + std::to_string(m.a) + "," + std::to_string(m.b) +
                             (consume == Consume::kTake ? " take" : " keep"));
                // Raises the failing position by one until the turn finishes without reaching it,
                // so the number of allocations a turn makes need not be known here. A turn that
                // allocates nothing, such as an unturned image handed over, ends the loop at n =
                // 1.
                for (uint64_t n = 1;; ++n) {
                    // Seeded anew for each n, so that the runs differ in the failing allocation
                    // and not in the image.
                    std::mt19937 rng(11);
                    TrackedHeap heap;
                    VORAImage image = randomImage(rng, layout, 11, 7);
                    uint8_t* data = image.baseAddr;
                    // Armed after the image exists, so position 1 is the first allocation made by
                    // the turn itself.
                    render_standin::failAllocation(n);
                    Rotated result = turn(layout, &image, m, consume);
                    // Read while the failure is still armed, then disarmed before anything else
                    // can allocate. Leaving it armed would let it strike in the next round's
                    // setup.
                    const bool failed = render_standin::allocationFailed();
                    render_standin::failAllocation(0);
                    if (result) {
                        VORAMem_Free(result->baseAddr);
                    }
                    const bool takes = consume == Consume::kTake || layout.bits == 4;
                    if (takes) {
                        EXPECT_EQ(image.baseAddr, nullptr);
                    } else {
                        // With kKeep the pointer must be untouched on success and on failure
                        // alike, and the caller still has the block to release.
                        EXPECT_EQ(image.baseAddr, data);
                        VORAMem_Free(data);
                    }
                    EXPECT_EQ(heap.liveCount(), 0U);
                    EXPECT_EQ(heap.foreignFrees(), 0U);
                    // The outcome must agree with the injected failure both ways: no failure hit
                    // means a result and the end of the loop, a failure hit means no result.
                    if (!failed) {
                        EXPECT_TRUE(result);
                        break;
                    }
                    EXPECT_FALSE(result);
                }
            }
        }
    }
}

TEST(ImageTurns, AQuarterTurnOfAnImageWiderThanSixteenBitsHoldsEveryPixel)
{
    std::mt19937 rng(12);
    TrackedHeap heap;
    // 70000 is above 65535, so a coordinate or size held in 16 bits would wrap. The quarter turn
    // moves the long side from columns to rows, which exercises both directions.
    VORAImage source = randomImage(rng, {8, 8}, 70000, 3);
    VORAImage taken = copyOf(source);
    const GMatrix unit = defaultGMatrix();
    // An unturned pass over the wide image first, checked for success. Its data is released before
    // the real turn, which works on a fresh copy.
    Rotated result = Rotate8bitImage(&taken, &unit, Consume::kTake, 8);
    ASSERT_TRUE(result);
    VORAMem_Free(result->baseAddr);
    const GMatrix m = matrixOf(0, 1, -1, 0);
    VORAImage again = copyOf(source);
    Rotated turned = Rotate8bitImage(&again, &m, Consume::kTake, 8);
    ASSERT_TRUE(turned);
    expectMapped({8, 8}, source, *turned, members()[0], 3, 70000, false);
    VORAMem_Free(turned->baseAddr);
    VORAMem_Free(source.baseAddr);
    EXPECT_EQ(heap.liveCount(), 0U);
}

TEST(ImageTurns, WholeImageAndOneLineFormsMatchTheMapper)
{
    std::mt19937 rng(13);
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{10, 7}, std::pair{17, 9}, std::pair{64, 3}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        VORAImage source = randomImage(rng, {1, 1}, w, h);
        struct Whole {
            void (*fn)(const VORAImage*, VORAImage*);
            int memberIndex;
        };
        // Mind the pairing: RotateImage90 matches the member "rotate 270" and RotateImage270
        // matches "rotate 90". These functions count their angle the other way round from the
        // matrices, so choosing a member by the number in the name would give an upside-down
        // expectation.
        for (const Whole& whole : {Whole{RotateImage90, 2}, Whole{RotateImage180, 1}, Whole{RotateImage270, 0}}) {
            const MemberCase& member = members()[static_cast<size_t>(whole.memberIndex)];
            const int32_t rw = member.transposes ? h : w;
            // The buffer for a transposing turn has room for rows in groups of eight: a source 10
            // wide gets 16 rows, although 10 carry pixels.
            const int32_t rh = member.transposes ? (w + 7) / 8 * 8 : h;
            std::vector<uint8_t> out(static_cast<size_t>(rowBytesOf(1, rw)) * static_cast<size_t>(rh));
            VORAImage destination{out.data(), rw, rh, rowBytesOf(1, rw), 1};
            whole.fn(&source, &destination);
            // Put back to the rows that hold pixels, since expectMapped insists on the height it
            // is told and would otherwise expect the padding rows as well.
            destination.height = member.transposes ? w : h;
            expectMapped({1, 1}, source, destination, member, rw, destination.height, true);
        }
        // One line each way, with the segment not starting at a byte.
        const int32_t x0 = w > 3 ? 2 : 0;
        const int32_t x1 = w - 1;
        // Both ends are inclusive, so the count is x1 - x0 + 1 and this rounds it up to bytes: for
        // w = 17, columns 2 to 16 are 15 pixels in 2 bytes. The 0xAA fill makes bits that the
        // function leaves unwritten visible.
        std::vector<uint8_t> line(static_cast<size_t>((x1 - x0 + 8) / 8), 0xAA);
        RotateRaster180(&source, h - 1, x0, x1, line.data());
        for (int32_t i = 0; i < 8 * static_cast<int32_t>(line.size()); ++i) {
            const uint32_t bit = (line[static_cast<size_t>(i / 8)] >> (7 - i % 8)) & 1;
            // Bit 0 is the pixel at x1 and the line runs leftwards from there. Positions past the
            // segment must have been written as 0, not left as they were.
            const uint32_t want = i <= x1 - x0 ? pixelAt(source.baseAddr, source.rowBytes, 1, x1 - i, h - 1) : 0;
            EXPECT_EQ(bit, want) << "raster 180 bit " << i;
        }
        const int32_t x = w - 1;
        std::vector<uint8_t> column(static_cast<size_t>((h - 1 + 8) / 8), 0xAA);
        // Reads one column from the top row down, bit 0 being row 0. The 270 form further on reads
        // the same column from the bottom up.
        RotateRaster90(&source, x, 0, h - 1, column.data());
        for (int32_t i = 0; i < 8 * static_cast<int32_t>(column.size()); ++i) {
            const uint32_t bit = (column[static_cast<size_t>(i / 8)] >> (7 - i % 8)) & 1;
            EXPECT_EQ(bit, i < h ? pixelAt(source.baseAddr, source.rowBytes, 1, x, i) : 0U) << "raster 90 bit " << i;
        }
        RotateRaster270(&source, x, 0, h - 1, column.data());
        for (int32_t i = 0; i < 8 * static_cast<int32_t>(column.size()); ++i) {
            const uint32_t bit = (column[static_cast<size_t>(i / 8)] >> (7 - i % 8)) & 1;
            EXPECT_EQ(bit, i < h ? pixelAt(source.baseAddr, source.rowBytes, 1, x, h - 1 - i) : 0U)
                << "raster 270 bit " << i;
        }
        VORAMem_Free(source.baseAddr);
    }
}

// The block turns read in place, on every path, equal the one-line forms
// (90, 270: bit by bit from the rows) and the pixels (180), over blocks of
// odd sizes at every bit offset, up to the image's last column and row; the
// bytes past each written row stay as they were.
TEST(ImageTurns, BlockTurnsOnEveryPathEqualTheLineFormsAtAnyOffset)
{
    using detail::TurnPath;
    std::mt19937 rng(92);
    struct Block {
        int32_t w, h, x0, x1, y0, y1;
    };
    // Both ends of each range are inclusive. The shapes run from a single pixel through a single
    // row of 193 columns to blocks that start in the middle of a byte and end at the image's last
    // column, so edge handling meets several alignments.
    const Block blocks[] = {
        {1, 1, 0, 0, 0, 0},           {9, 7, 3, 8, 1, 6},       {70, 130, 0, 69, 0, 129},
        {70, 130, 5, 68, 3, 128},     {200, 67, 1, 130, 2, 66}, {200, 67, 7, 199, 0, 0},
        {131, 300, 64, 130, 13, 299}, {331, 90, 6, 262, 5, 77}, {640, 9, 255, 639, 0, 8},
    };
    constexpr uint8_t kGuard = 0xAA;
    for (const Block& b : blocks) {
        VORAImage source = randomImage(rng, {1, 1}, b.w, b.h);
        const int32_t bytes = (b.y1 - b.y0 + 8) / 8;
        // Three bytes more than a row needs, to leave guard bytes between rows. For rows 3 to 128
        // that is 126 bits, 16 bytes of output and a stride of 19.
        const size_t stride = static_cast<size_t>(bytes) + 3;
        const int32_t rows = b.x1 - b.x0 + 1;
        // The path is passed in explicitly, so each implementation is run by name and neither
        // depends on which one would be selected in normal use.
        for (const TurnPath path : {TurnPath::baseline, TurnPath::wide}) {
            for (const bool at90 : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << b.w << "x" << b.h << " columns " << b.x0 << "-" << b.x1 << " rows " << b.y0 << "-"
                             << b.y1 << (at90 ? " 90" : " 270") << " path " << static_cast<int>(path));
                std::vector<uint8_t> out(stride * static_cast<size_t>(rows), kGuard);
                (at90 ? detail::rotateBlock90On : detail::rotateBlock270On)(path, &source, b.x0, b.x1, b.y0, b.y1,
                                                                            out.data(), stride);
                std::vector<uint8_t> line(static_cast<size_t>(bytes));
                for (int32_t j = 0; j < rows; ++j) {
                    if (at90) {
                        // Row j of the 90 block is column x1 - j, from the right edge leftwards.
                        // The 270 block takes column x0 + j, from the left edge rightwards. Mixing
                        // them up would mirror the block.
                        RotateRaster90(&source, b.x1 - j, b.y0, b.y1, line.data());
                    } else {
                        RotateRaster270(&source, b.x0 + j, b.y0, b.y1, line.data());
                    }
                    const auto row = out.begin() + static_cast<ptrdiff_t>(stride) * j;
                    // Whole bytes are compared, so the unused low bits at the end of each row must
                    // agree with the line form too.
                    ASSERT_TRUE(std::equal(line.begin(), line.end(), row)) << "row " << j;
                    // A block turn that stores whole words past the row's end would overwrite
                    // these bytes, which in real use could belong to a neighbour.
                    EXPECT_TRUE(std::all_of(row + bytes, row + static_cast<ptrdiff_t>(stride),
                                            [](uint8_t v) { return v == kGuard; }));
                }
            }
            SCOPED_TRACE(testing::Message() << b.w << "x" << b.h << " 180 of columns " << b.x0 << "-" << b.x1
                                            << " path " << static_cast<int>(path));
            const int32_t count = b.x1 - b.x0 + 1;
            // The first and last row of the block are enough here, since this form works on one
            // row at a time. For a block of a single row the same row is run twice.
            for (const int32_t y : {b.y0, b.y1}) {
                // The last two bytes are guards: 130 columns need 17 bytes, so the buffer has 19.
                std::vector<uint8_t> line(static_cast<size_t>((count + 7) / 8) + 2, kGuard);
                detail::rotateRaster180On(path, &source, y, b.x0, b.x1, line.data());
                for (int32_t i = 0; i < 8 * ((count + 7) / 8); ++i) {
                    const uint32_t bit = (line[static_cast<size_t>(i / 8)] >> (7 - i % 8)) & 1;
                    ASSERT_EQ(bit, i < count ? pixelAt(source.baseAddr, source.rowBytes, 1, b.x1 - i, y) : 0U)
                        << "bit " << i << " of row " << y;
                }
                EXPECT_EQ(line[line.size() - 2], kGuard);
                EXPECT_EQ(line[line.size() - 1], kGuard);
            }
        }
        VORAMem_Free(source.baseAddr);
    }
}

// The transposing reflections of a 1-bit image mirror a scratch copy first:
// without it there is no result (never a blank one), and a taken source is
// still released once.
TEST(ImageTurns, AOneBitReflectionWithoutItsScratchGivesNothing)
{
    // Indices 4 and 6 are the 90 and 270 degree reflections, the two members that need the extra
    // block.
    for (const MemberCase* member : {&members()[4], &members()[6]}) {
        SCOPED_TRACE(member->name);
        const GMatrix m = matrixOf(member->a, member->b, member->c, member->d);
        std::mt19937 rng(14);
        TrackedHeap heap;
        VORAImage image = randomImage(rng, {1, 1}, 9, 5);
        render_standin::failAllocation(2);  // the result block, then the scratch
        Rotated result = Rotate1bitImage(&image, &m, Consume::kTake);
        EXPECT_TRUE(render_standin::allocationFailed());
        render_standin::failAllocation(0);
        EXPECT_FALSE(result);
        // The taken source is gone although no result came out, and the live count of zero shows
        // that the result block obtained before the failure was released as well.
        EXPECT_EQ(image.baseAddr, nullptr);
        EXPECT_EQ(heap.liveCount(), 0U);
    }
}

// The services' 1-bit turn keeps the caller's data, reads rows rowBytes
// apart, and shares the data of an unturned image only when asked to.
TEST(ImageTurns, TheServicesTurnKeepsTheSourceAndReadsItsRows)
{
    std::mt19937 rng(15);
    TrackedHeap heap;
    // 11 x 5 in rows of 4 bytes (2 would do).
    VORAImage padded = randomImage(rng, {1, 1}, 32, 5);
    // Lowered after the rows were laid out 4 bytes wide, so the record now has 21 unused random
    // bits in each row. A turn that assumed packed rows would read them as pixels.
    padded.width = 11;
    VORAImage packed = randomImage(rng, {1, 1}, 11, 5);
    for (int32_t y = 0; y < 5; ++y) {
        // Keeps the first 2 bytes of each row, which gives the same 11 x 5 picture without gaps to
        // serve as the expected source.
        std::memcpy(packed.baseAddr + 2 * y, padded.baseAddr + 4 * y, 2);
    }
    const MemberCase& turn90 = members()[0];
    const GMatrix m = matrixOf(turn90.a, turn90.b, turn90.c, turn90.d);
    VORAImage* record = serviceRotate1bitImage(&padded, &m, 1, 0);
    ASSERT_NE(record, nullptr);
    expectMapped({1, 1}, packed, *record, turn90, 5, 11, true);
    EXPECT_TRUE(heap.live(padded.baseAddr));
    // The service hands out two blocks, the pixels and the record that points to them. The pixels
    // go first, since their address is read from the record.
    VORAMem_Free(record->baseAddr);
    VORAMem_Free(record);
    const GMatrix unit = defaultGMatrix();
    record = serviceRotate1bitImage(&padded, &unit, 1, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->baseAddr, padded.baseAddr);
    // The record alone is released here. Its pixels are the caller's own block, which is still
    // used below and released once at the end.
    VORAMem_Free(record);
    // With the third argument 0 the unturned image is copied, so this time the record brings
    // pixels of its own that need releasing.
    record = serviceRotate1bitImage(&padded, &unit, 0, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->baseAddr, padded.baseAddr);
    VORAMem_Free(record->baseAddr);
    VORAMem_Free(record);
    const GMatrix skew = matrixOf(1, 0.5F, 0, 1);
    // A matrix that is no right-angle turn gives a null record and leaves the source with the
    // caller, who releases it next.
    EXPECT_EQ(serviceRotate1bitImage(&padded, &skew, 0, 0), nullptr);
    VORAMem_Free(padded.baseAddr);
    VORAMem_Free(packed.baseAddr);
    EXPECT_EQ(heap.liveCount(), 0U);
}

// The installed turns fill every rotation entry and agree with the stand-in
// turns, byte for byte, in all eight right-angle orientations; the byte
// turns read rows rowBytes apart (depth 24: 4 x width whatever it says) and
// keep the caller's data.
TEST(ImageTurns, TheInstalledTurnsEqualTheStandInTurns)
{
    // Cleared first, so that an entry which installImageServices did not fill would still be null
    // in the checks below.
    RenderServices installed{};
    installImageServices(installed);
    const RenderServices& standin = render_standin::services();
    ASSERT_NE(installed.RotateImageCache, nullptr);
    ASSERT_NE(installed.Rotate1bitImage, nullptr);
    ASSERT_NE(installed.RotateGrayImage, nullptr);
    ASSERT_NE(installed.RotateRGBImage, nullptr);
    ASSERT_NE(installed.RotateGrayplusImage, nullptr);

    using Turn = std::function<VORAImage*(const RenderServices&, const VORAImage*, const GMatrix*)>;
    struct Entry {
        const char* name;
        Layout layout;
        int32_t rowPad;   // bytes past the pixels of each row
        int packedBytes;  // bytes a pixel in the result, 0 for bits
        // The service functions take different numbers of trailing arguments. This wrapper hides
        // that, so one loop can run the same entry on both tables.
        Turn turn;
    };
    const Entry entries[] = {
        {"gray",
         {8, 8},
         3,
         1,
         [](const RenderServices& s, const VORAImage* i, const GMatrix* m) { return s.RotateGrayImage(i, m, 0); }},
        {"rgb",
         {24, 32},
         0,
         4,
         [](const RenderServices& s, const VORAImage* i, const GMatrix* m) { return s.RotateRGBImage(i, m, 0, 0); }},
        {"gray plus",
         {254, 16},
         2,
         2,
         [](const RenderServices& s, const VORAImage* i, const GMatrix* m) { return s.RotateGrayplusImage(i, m, 0); }},
        {"1 bit",
         {1, 1},
         1,
         0,
         [](const RenderServices& s, const VORAImage* i, const GMatrix* m) { return s.Rotate1bitImage(i, m, 0, 0); }},
    };
    std::mt19937 rng(53);
    TrackedHeap heap;
    for (const Entry& entry : entries) {
        for (const MemberCase& member : members()) {
            SCOPED_TRACE(::testing::Message() << entry.name << ", " << member.name);
            const GMatrix m = matrixOf(member.a, member.b, member.c, member.d);
            // Each unit of rowPad widens the rows by 8 pixels, and the width is then cut to 13. A
            // gray row is 37 bytes with 13 in use, a 1-bit row 3 bytes with 2 in use. The rgb
            // entry has no gap.
            VORAImage image = randomImage(rng, entry.layout, 13 + entry.rowPad * 8, 7);
            image.width = 13;
            const VORAImage before = copyOf(image);
            VORAImage* ours = entry.turn(installed, &image, &m);
            VORAImage* theirs = entry.turn(standin, &image, &m);
            ASSERT_NE(ours, nullptr);
            ASSERT_NE(theirs, nullptr);
            // The last arguments are 0 in these calls, so even the unturned member must come back
            // as a copy.
            EXPECT_NE(ours->baseAddr, image.baseAddr);
            EXPECT_EQ(ours->width, theirs->width);
            EXPECT_EQ(ours->rowBytes, theirs->rowBytes);
            // The transposing 1-bit reflections report the height padded
            // to whole bytes of the source row; the padding rows are blank.
            const bool padded = entry.packedBytes == 0 && (member.name == std::string("reflective 90") ||
                                                           member.name == std::string("reflective 270"));
            EXPECT_EQ(ours->height, padded ? 16 : theirs->height);
            EXPECT_EQ(ours->depth, image.depth);
            const int32_t row = entry.packedBytes == 0 ? (ours->width + 7) / 8 : ours->width * entry.packedBytes;
            EXPECT_EQ(ours->rowBytes, row);
            EXPECT_EQ(std::memcmp(ours->baseAddr, theirs->baseAddr, static_cast<size_t>(row) * theirs->height), 0);
            for (size_t i = static_cast<size_t>(row) * theirs->height; i < static_cast<size_t>(row) * ours->height;
                 ++i) {
                EXPECT_EQ(ours->baseAddr[i], 0) << i;
            }
            // Covers whole source rows, gaps included, against the copy taken before either turn
            // ran.
            EXPECT_EQ(std::memcmp(image.baseAddr, before.baseAddr, static_cast<size_t>(image.rowBytes) * 7), 0);
            for (VORAImage* r : {ours, theirs}) {
                VORAMem_Free(r->baseAddr);
                VORAMem_Free(r);
            }
            VORAMem_Free(image.baseAddr);
            VORAMem_Free(before.baseAddr);
        }
    }
    // Glyph cells: the same bits and sizes.
    std::vector<uint8_t> glyph(2 * 9);
    for (uint8_t& b : glyph) {
        b = static_cast<uint8_t>(rng());
    }
    for (const MemberCase& member : members()) {
        SCOPED_TRACE(member.name);
        const GMatrix m = matrixOf(member.a, member.b, member.c, member.d);
        CImageCell* ours = installed.RotateImageCache(11, 9, glyph.data(), &m, 0);
        CImageCell* theirs = standin.RotateImageCache(11, 9, glyph.data(), &m, 0);
        ASSERT_NE(ours, nullptr);
        ASSERT_NE(theirs, nullptr);
        EXPECT_EQ(ours->GetWidth(), theirs->GetWidth());
        EXPECT_GE(ours->GetHeight(), theirs->GetHeight());
        const size_t row = static_cast<size_t>((ours->GetWidth() + 7) / 8);
        EXPECT_EQ(std::memcmp(ours->GetImage(), theirs->GetImage(), row * theirs->GetHeight()), 0);
        for (size_t i = row * theirs->GetHeight(); i < row * ours->GetHeight(); ++i) {
            EXPECT_EQ(ours->GetImage()[i], 0) << i;
        }
        // The service returns plain pointers, unlike the owning handle of the direct call, so the
        // cells have to be deleted by hand before the final count.
        deleteObject(ours);
        deleteObject(theirs);
    }
    EXPECT_EQ(heap.liveCount(), 0U);
}

}  // namespace
}  // namespace render::image
