// TessaHB2's screens: tiles of one-bit patterns and gray images, their
// phase to the page, and their place in the page's pattern cache.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "job_fixture.h"
#include "render/mono/halftone.h"
#include "render/tessahb2/paint_setup.h"
#include "render/tessahb2/screens.h"

namespace {

using hb2test::Job;
using namespace render::tessahb2;

// Sets screens through VORASetScreen and calls the tile helpers beneath it, then checks the
// resulting dots one by one. A one-bit pattern is turned with the matrix, repeated to a wider tile
// and rolled into phase with the page; a gray image is turned into dots through a threshold table.
// Finished tiles are kept in the job's patternCache, and the state's screen points at the cached
// dots, so equal base addresses show that a tile was reused. The expected dots are computed here
// from the source pattern, read through this one-bit accessor.
bool bitAt(const vora::VORAImage& image, int32_t x, int32_t y)
{
    // The leftmost dot is the highest bit of its byte: x = 10 reads byte 1 shifted right by 7 - 2
    // = 5.
    return ((image.baseAddr[static_cast<size_t>(y) * image.rowBytes + x / 8] >> (7 - x % 8)) & 1) != 0;
}

int entries(const _pcachehead& cache)
{
    int n = 0;
    for (const PatternEntry* e = cache.first; e != nullptr; e = e->next) {
        ++n;
    }
    return n;
}

// The fixture owns the pattern's bytes. An image from pattern() points into bits, so it is good
// until the next call of pattern() refills the vector.
struct ScreenPage : ::testing::Test {
    Job job;
    std::vector<uint8_t> bits;
    void SetUp() override { ASSERT_TRUE(job.openUnitPage()); }
    // A one-bit pattern of random rows, rowBytes apart.
    vora::VORAImage pattern(int32_t width, int32_t height, int32_t rowBytes)
    {
        // Seeding from the size makes the dots the same on every run: 12 by 5 gives seed 377.
        std::mt19937 random(width * 31 + height);
        bits.assign(static_cast<size_t>(rowBytes) * height, 0);
        // The spare bits after the width are random too. A 12-dot row in 3 bytes carries 12 of
        // them, and a tile that took them in would fail the comparison.
        for (uint8_t& b : bits) {
            b = static_cast<uint8_t>(random());
        }
        return vora::VORAImage{bits.data(), width, height, rowBytes, 1};
    }
};

TEST_F(ScreenPage, ANewPageHasNoScreen)
{
    // Depth 0 is how the state says that there is no screen.
    EXPECT_EQ(job.state()->screen.depth, 0);
    EXPECT_EQ(job.state()->screenType, 2);
    EXPECT_EQ(job.state()->screenOpaque, 1);
}

// A 12-dot pattern repeats over 96 dots, rolled by (-100) % 96 = -4 + 96
// across and (-100) % 5 = 0 down at 600 dpi under the unit matrix; the
// same pattern again is found in the cache.
TEST_F(ScreenPage, AOneBitScreenRepeatsInPhaseWithThePageAndIsKeptOnce)
{
    vora::VORAImage p = pattern(12, 5, 3);
    // A value no screen sets, planted to show that a one-bit screen leaves screenType alone.
    job.state()->screenType = 7;
    ASSERT_EQ(VORASetScreen(&p, 0, job.handle), 0);
    const vora::VORAImage tile = job.state()->screen;
    EXPECT_EQ(tile.depth, 1);
    EXPECT_EQ(tile.width, 96);
    EXPECT_EQ(tile.rowBytes, 12);
    EXPECT_EQ(tile.height, 5);
    EXPECT_EQ(job.state()->screenOpaque, 0);
    EXPECT_EQ(job.state()->screenType, 7);
    int wrong = 0;
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 96; ++x) {
            // Undoes the roll of 92. Tile column 0 gives (0 - 92) % 96 = -92, raised to 4, so it
            // shows pattern column 4; column 92 shows column 0. Adding 96 is needed because %
            // keeps the sign of a negative number.
            const int32_t from = ((x - 92) % 96 + 96) % 96 % 12;
            wrong += bitAt(tile, x, y) != bitAt(p, from, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
    // The opaque flag differs from the first call, yet the same tile comes back: the flag lives in
    // the state and does not split the cache entry.
    ASSERT_EQ(VORASetScreen(&p, 1, job.handle), 0);
    EXPECT_EQ(job.state()->screen.baseAddr, tile.baseAddr);
    EXPECT_EQ(job.state()->screenOpaque, 1);
    EXPECT_EQ(entries(job.job()->patternCache), 1);
    // Painting through it: one composite of the two grays.
    ASSERT_EQ(GDSetDevicePattern(job.state(), job.job()->page->dev, &job.job()->patternCache), 0);
    // The composite is cached as an entry of its own beside the screen's tile.
    EXPECT_EQ(entries(job.job()->patternCache), 2);
}

// A one-bit screen is turned as a glyph cell: the quarter and half turns
// move its dots, other matrices (a mirror here) keep it as given. The tile
// is the cell repeated, in some phase with the page.
TEST_F(ScreenPage, OneBitScreensTurnAsGlyphCells)
{
    vora::VORAImage p = pattern(12, 5, 2);
    struct Case {
        vora::VORAMatrix m;
        int32_t cellWidth, cellHeight, tileWidth;
        // Gives the expected dot of the turned cell at a column and row, read from the unturned
        // pattern.
        bool (*cellDot)(const vora::VORAImage& p, int32_t column, int32_t row);
    };
    // In the first quarter turn the cell's dot (4, 0) comes from pattern dot (0, 0), so the top
    // left corner moves to the top right. In the other, dot (0, 11) comes from it, so it moves to
    // the bottom left.
    const Case cases[] = {
        {{0, 1, -1, 0, 99, 0},
         5,
         12,
         160,
         [](const vora::VORAImage& p, int32_t c, int32_t r) { return bitAt(p, r, 4 - c); }},
        {{-1, 0, 0, -1, 99, 99},
         12,
         5,
         96,
         [](const vora::VORAImage& p, int32_t c, int32_t r) { return bitAt(p, 11 - c, 4 - r); }},
        {{0, -1, 1, 0, 0, 99},
         5,
         12,
         160,
         [](const vora::VORAImage& p, int32_t c, int32_t r) { return bitAt(p, 11 - r, c); }},
        {{1, 0, 0, -1, 0, 99},
         12,
         5,
         96,
         [](const vora::VORAImage& p, int32_t c, int32_t r) { return bitAt(p, c, r); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m.a << " " << c.m.b << " " << c.m.c << " " << c.m.d);
        vora::VORAMatrix m = c.m;
        ASSERT_EQ(VORASetMatrix(&m, job.handle), 0);
        ASSERT_EQ(VORASetScreen(&p, 1, job.handle), 0);
        const vora::VORAImage tile = job.state()->screen;
        ASSERT_EQ(tile.width, c.tileWidth);
        ASSERT_EQ(tile.height, c.cellHeight);
        bool found = false;
        // Tries every phase, 5 * 12 = 60 for each matrix, and accepts one that matches the whole
        // tile. This pins down the turn alone; the exact roll is checked by the test before.
        for (int32_t rx = 0; rx < c.cellWidth && !found; ++rx) {
            for (int32_t ry = 0; ry < c.cellHeight && !found; ++ry) {
                bool same = true;
                for (int32_t y = 0; y < tile.height && same; ++y) {
                    for (int32_t x = 0; x < tile.width && same; ++x) {
                        same = bitAt(tile, x, y) == c.cellDot(p, (x + rx) % c.cellWidth, (y + ry) % c.cellHeight);
                    }
                }
                found = same;
            }
        }
        EXPECT_TRUE(found);
    }
}

// On PGI pages every dot of the tile is doubled: twice the width and rows.
TEST(Hb2Screens, APgiPageDoublesTheOneBitTile)
{
    Job job;
    // Set before the page is opened, since the page is opened from info.
    job.info.pgiType = 1;
    ASSERT_TRUE(job.openUnitPage());
    std::vector<uint8_t> rows = {0x80, 0x00, 0x40, 0x00};
    vora::VORAImage p{rows.data(), 12, 2, 2, 1};
    ASSERT_EQ(VORASetScreen(&p, 1, job.handle), 0);
    const vora::VORAImage tile = job.state()->screen;
    // The 96 dots of the plain tile become 192 and its 12 bytes a row become 24, while the height
    // stays at 2.
    EXPECT_EQ(tile.width, 192);
    EXPECT_EQ(tile.rowBytes, 24);
    EXPECT_EQ(tile.height, 2);
    // Each set dot of the one-bit tile is a pair of set bits.
    int pairs = 0;
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 192; x += 2) {
            EXPECT_EQ(bitAt(tile, x, y), bitAt(tile, x + 1, y)) << x << "," << y;
            pairs += bitAt(tile, x, y) ? 1 : 0;
        }
    }
    // The 96 undoubled dots hold 96 / 12 = 8 repeats, each with one set dot in a row; two rows
    // make 16.
    EXPECT_EQ(pairs, 16);  // a dot a row in each 12
    ASSERT_EQ(GDSetDevicePattern(job.state(), job.job()->page->dev, &job.job()->patternCache), 0);
    // The composite's rows are padded to whole 32-bit words.
    EXPECT_EQ(job.job()->page->dev->patternTile.rowBytes % 4, 0);
}

TEST_F(ScreenPage, BadScreensAreRefusedAndTheScreenKept)
{
    vora::VORAImage p = pattern(16, 4, 2);
    ASSERT_EQ(VORASetScreen(&p, 1, job.handle), 0);
    const vora::VORAImage kept = job.state()->screen;
    // Large enough for 4097 rows of 2 bytes and for one row of 4097, so those images are refused
    // for their size with real memory behind them.
    std::vector<uint8_t> big(4097 * 2, 0);
    // Each entry breaks one rule: no rows, too many rows, too wide, no row bytes, a depth other
    // than 1 or 8, no data, and last 17 dots, which need 3 bytes where the row has 2.
    const vora::VORAImage bad[] = {
        {bits.data(), 16, 0, 2, 1}, {big.data(), 16, 4097, 2, 1}, {big.data(), 4097, 1, 4097, 8},
        {bits.data(), 16, 4, 0, 1}, {bits.data(), 16, 4, 2, 4},   {nullptr, 16, 4, 2, 1},
        {bits.data(), 17, 4, 2, 1},  // rows shorter than the width
    };
    for (const vora::VORAImage& b : bad) {
        SCOPED_TRACE(testing::Message() << b.width << "x" << b.height << " rows " << b.rowBytes << " depth "
                                        << int(b.depth));
        vora::VORAImage copy = b;
        EXPECT_EQ(VORASetScreen(&copy, 1, job.handle), 0xFF02);
        EXPECT_EQ(job.state()->screen.baseAddr, kept.baseAddr);
    }
    // A null image is no error, unlike an image with null data: it removes the screen, puts the
    // type back to 2 and still takes the opaque flag from the call.
    ASSERT_EQ(VORASetScreen(nullptr, 0, job.handle), 0);
    EXPECT_EQ(job.state()->screen.baseAddr, nullptr);
    EXPECT_EQ(job.state()->screenType, 2);
    EXPECT_EQ(job.state()->screenOpaque, 0);
}

TEST(Hb2Screens, GrayTurnsAndRollsMoveEveryPixelWhereSaid)
{
    std::vector<uint8_t> data(6);
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<uint8_t>(i);
    }
    const vora::VORAImage image{data.data(), 3, 2, 3, 8};
    vora::VORAImage* right = GrayRotate90(&image);
    vora::VORAImage* left = GrayRotate270(&image);
    ASSERT_TRUE(right != nullptr && left != nullptr);
    EXPECT_EQ(right->width, 2);
    EXPECT_EQ(right->height, 3);
    EXPECT_EQ(right->rowBytes, 2);
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 3; ++x) {
            // Source pixel (x, y) goes to row x, column 1 - y, so the rows 0 1 2 and 3 4 5 become
            // 3 0, 4 1 and 5 2. The left turn gives 2 5, 1 4 and 0 3.
            EXPECT_EQ(right->baseAddr[x * 2 + (1 - y)], data[y * 3 + x]);
            EXPECT_EQ(left->baseAddr[(2 - x) * 2 + y], data[y * 3 + x]);
        }
    }
    // The turns return new images that the caller must free.
    render::mono::freeHalftone(right);
    render::mono::freeHalftone(left);

    // 600 dpi: the offset is 100; under the unit matrix a 16-dot tile is
    // rolled by (-100) % 16 = -4, raised to 12.
    std::vector<uint8_t> row(16);
    for (size_t i = 0; i < row.size(); ++i) {
        row[i] = static_cast<uint8_t>(i);
    }
    vora::VORAImage tile{row.data(), 16, 1, 16, 8};
    render::GMatrix unit = render::defaultGMatrix();
    gglobal job{nullptr, 200, 300, 64, 5, 0, 0, nullptr, nullptr};
    device dev{};
    dev.job = &job;
    // The half turn measures from the far side of the page, so its roll depends on this width: 200
    // + 100 = 300. The tile has one row, so a roll down cannot change it.
    dev.pageWidth = 200;
    dev.pageHeight = 300;
    FixedScreenOrigin(&tile, &unit, 100, &dev);
    for (int32_t x = 0; x < 16; ++x) {
        // The roll is done in place: value 0 lands at index 12 and value 4 at index 0.
        EXPECT_EQ(row[(x + 12) % 16], x);
    }
    // A half turn: (W + o) % 16 = 300 % 16 = 12 across again.
    render::GMatrix half = unit;
    half.a = half.d = -1;
    FixedScreenOrigin(&tile, &half, 100, &dev);
    for (int32_t x = 0; x < 16; ++x) {
        // The row was not reset after the first roll, so the two add up: 12 + 12 = 24, and value 0
        // now lies at index 8.
        EXPECT_EQ(row[(x + 24) % 16], x);
    }
}

TEST(Hb2Screens, PatternTypesTellAllWhiteAllBlackAndTheRest)
{
    std::vector<uint8_t> data(8, 0);
    // The dots are one bit each although the depth says 8, as in the tiles made from gray screens:
    // 32 dots fill 4 bytes, and two rows fill the 8.
    vora::VORAImage tile{data.data(), 32, 2, 4, 8};
    EXPECT_EQ(SearchPatternType(&tile), 1);
    std::fill(data.begin(), data.end(), 255);
    EXPECT_EQ(SearchPatternType(&tile), 0);
    data[7] = 0;
    EXPECT_EQ(SearchPatternType(&tile), 2);
    // A single clear bit, the very last of the tile, must be enough to make it mixed, so the
    // search has to reach the end of the data.
    data[7] = 254;
    EXPECT_EQ(SearchPatternType(&tile), 2);
}

// Tile sizes of gray screens; a screen byte of 255 is white even where a
// threshold is 255.
TEST(Hb2Screens, GrayScreenTilesHaveTheirSizesAndDots)
{
    std::vector<uint8_t> thresholds(256);
    for (size_t i = 0; i < thresholds.size(); ++i) {
        // 37 is odd, so the products modulo 256 take each value from 0 to 255 once, and 255 is
        // sure to be among the thresholds.
        thresholds[i] = static_cast<uint8_t>(i * 37);
    }
    const Dither dither{16, 16, 0, thresholds.data()};
    struct Case {
        int32_t width, height, rowBytes, tileHeight;
    };
    // Each tile holds whole repeats of both the screen and the 16 by 16 thresholds: 20 bytes are
    // 160 dots, a multiple of 5 and 16, and 48 rows are a multiple of 3 and 16. The second tile
    // has 64 dots and 16 rows.
    for (const Case c : {Case{5, 3, 20, 48}, Case{32, 16, 8, 16}}) {
        SCOPED_TRACE(c.width);
        std::vector<uint8_t> screen(static_cast<size_t>(c.width) * c.height, 255);
        // The first row alone is gray; the rows below stay at 255 and must give no marks.
        std::fill(screen.begin(), screen.begin() + c.width, 17);
        const vora::VORAImage image{screen.data(), c.width, c.height, c.width, 8};
        vora::VORAImage* tile = MakeHalftoneFromImage(&image, &dither, nullptr, 0);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->rowBytes, c.rowBytes);
        EXPECT_EQ(tile->width, 8 * c.rowBytes);
        EXPECT_EQ(tile->height, c.tileHeight);
        EXPECT_EQ(tile->depth, 8);
        int marks = 0;
        for (int32_t y = 0; y < tile->height; ++y) {
            for (int32_t x = 0; x < tile->width; ++x) {
                const bool gray = y % c.height == 0;
                // A dot is marked where its threshold is at least the gray value. In row 0, column
                // 0 has threshold 0 and stays blank, while column 1 has 37 and is marked.
                const bool want = gray && thresholds[(y % 16) * 16 + x % 16] >= 17;
                marks += bitAt(*tile, x, y) ? 1 : 0;
                ASSERT_EQ(bitAt(*tile, x, y), want) << x << "," << y;
            }
        }
        EXPECT_GT(marks, 0);
        render::mono::freeHalftone(tile);
    }
}

TEST(Hb2Screens, AGrayScreenBecomesAnOpaqueHalftoneOfItsType)
{
    Job job;
    ASSERT_TRUE(job.openUnitPage());
    std::vector<uint8_t> black(16, 0);
    vora::VORAImage screen{black.data(), 4, 4, 4, 8};
    ASSERT_EQ(VORASetScreen(&screen, 0, job.handle), 0);
    EXPECT_EQ(job.state()->screen.depth, 8);
    // The call asked for a screen that is not opaque, but a gray one is made opaque regardless.
    EXPECT_EQ(job.state()->screenOpaque, 1);
    // Gray 0 is reached by every threshold, so the whole tile is marked.
    EXPECT_EQ(job.state()->screenType, 0);  // all marks
    ASSERT_EQ(VORASetScreen(&screen, 0, job.handle), 0);
    EXPECT_EQ(entries(job.job()->patternCache), 1);
    const _pcachehead& cache = job.job()->patternCache;
    EXPECT_EQ(cache.first->key, 0xC000u);
}

}  // namespace
