// TessaHB2's gray tiles, pattern cache and paint set-up, alone and through
// the fill and dot entries of a job on the tests' heap.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "job_fixture.h"
#include "render/core/memory.h"
#include "render/mono/halftone.h"
#include "render/tessahb2/band_table.h"
#include "render/tessahb2/bitmap_emitters.h"
#include "render/tessahb2/image_emitters.h"
#include "render/tessahb2/paint_setup.h"

namespace {

using hb2test::Job;
using namespace render::tessahb2;

// A dither of the given sides, thresholds from a fixed seed.
struct TestDither {
    // The dither below points into this vector's block, so a copied TestDither would still point
    // at the thresholds of the one it was copied from. The tests use it in place.
    std::vector<uint8_t> thresholds;
    Dither dither;
    TestDither(int16_t width, int16_t height) : thresholds(static_cast<size_t>(width) * height)
    {
        // The seed comes from the sides, 16 by 16 giving 16016, so a size has the same thresholds
        // in every run and a failure can be repeated.
        std::mt19937 random(width * 1000 + height);
        for (uint8_t& t : thresholds) {
            t = static_cast<uint8_t>(random());
        }
        dither = Dither{width, height, 0, thresholds.data()};
    }
};

// Owns a halftone and gives it to freeHalftone at the end of the scope, also when an ASSERT leaves
// the test. Copying is deleted because two owners would free the same image twice.
struct Tile {
    vora::VORAImage* image;
    explicit Tile(vora::VORAImage* made) : image(made) {}
    ~Tile() { render::mono::freeHalftone(image); }
    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;
};

// A new data block holding bytes copies of value, as a tile of depth 1.
vora::VORAImage oneBitTile(int32_t rowBytes, int32_t height, uint8_t value)
{
    // The block comes from VORAMem_Alloc because the pattern cache takes it over and frees it
    // itself, as it does with the data of a duplicate tile.
    auto* data = static_cast<uint8_t*>(render::VORAMem_Alloc(static_cast<uint32_t>(rowBytes * height), 0));
    std::memset(data, value, static_cast<size_t>(rowBytes * height));
    return vora::VORAImage{data, rowBytes * 8, height, rowBytes, 1};
}

TEST(Hb2GrayTiles, SizesFollowTheDitherRowInBothModes)
{
    struct Case {
        int16_t width, height;
        int32_t printType;
        int32_t rowBytes;
    };
    // The expected row is the smallest multiple of four bytes that holds whole dither periods. A
    // dither 12 wide repeats after 12 bits and meets a 32-bit boundary at 96 bits, 12 bytes. In
    // print type 1 three thresholds make one dot of two bits, so 36 thresholds are 24 bits and
    // again need 12 bytes, while 48 are 32 bits and need 4.
    for (const Case c : {Case{16, 16, 0, 4}, Case{12, 12, 0, 12}, Case{48, 16, 1, 4}, Case{36, 12, 1, 12}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " type " << c.printType);
        TestDither d(c.width, c.height);
        Tile tile(MakeHalftoneFromGray(128, &d.dither, nullptr, c.printType));
        ASSERT_NE(tile.image, nullptr);
        EXPECT_EQ(tile.image->rowBytes, c.rowBytes);
        // The width counts bits in both modes, not dots: a four-byte row of print type 1 has width
        // 32 but holds 16 dots.
        EXPECT_EQ(tile.image->width, 8 * c.rowBytes);
        EXPECT_EQ(tile.image->height, c.height);
        EXPECT_EQ(tile.image->depth, kGrayTileDepth);
    }
}

// Every dot against its thresholds: a one-bit dot is set at a threshold
// at or above the gray, a PGI dot's level counts its three such thresholds;
// gray 0 is all marks and 255 none; the table maps the gray first.
TEST(Hb2GrayTiles, DotsMeetTheirThresholds)
{
    std::vector<uint8_t> halve(256);
    for (int g = 0; g < 256; ++g) {
        // Halving moves grays across the solid limits: 1 becomes 0 and must be all marks, 255
        // becomes 127 and must be dithered. A tile that tested for solid grays before using the
        // table would fail at both.
        halve[g] = static_cast<uint8_t>(g / 2);
    }
    for (const int32_t printType : {0, 1}) {
        TestDither d(printType == 1 ? 36 : 12, 12);
        for (const int gray : {0, 1, 77, 128, 200, 254, 255}) {
            for (const uint8_t* table : std::vector<const uint8_t*>{nullptr, halve.data()}) {
                SCOPED_TRACE(testing::Message()
                             << "type " << printType << " gray " << gray << " table " << (table != nullptr));
                const uint8_t level = table != nullptr ? table[gray] : static_cast<uint8_t>(gray);
                Tile tile(MakeHalftoneFromGray(static_cast<uint8_t>(gray), &d.dither, table, printType));
                ASSERT_NE(tile.image, nullptr);
                const int32_t bits = printType == 1 ? 2 : 1;
                const int32_t dots = tile.image->rowBytes * 8 / bits;
                // Wrong dots are counted and checked once per tile, so a broken tile gives one
                // message instead of one per dot.
                int wrong = 0;
                for (int32_t y = 0; y < tile.image->height; ++y) {
                    for (int32_t x = 0; x < dots; ++x) {
                        const uint8_t byte = tile.image->baseAddr[y * tile.image->rowBytes + x * bits / 8];
                        // The first dot sits in the highest bits of the byte. With two bits per
                        // dot, x = 1 gives a shift of 8 - 2 - 2 = 4.
                        const int shift = 8 - bits - (x * bits) % 8;
                        const uint32_t got = (byte >> shift) & (bits == 2 ? 3U : 1U);
                        uint32_t want = 0;
                        // Level 0 agrees with the threshold rule, since no threshold is below 0.
                        // Level 255 does need its own case: a threshold of 255 would otherwise set
                        // a dot in what must be an empty tile.
                        if (level == 0) {
                            want = bits == 2 ? 3 : 1;
                        } else if (level != 255) {
                            const int32_t per = printType == 1 ? 3 : 1;
                            // The dither repeats along the row. With width 36 and three thresholds
                            // per dot, dot 13 starts at 39 % 36 = 3 and uses thresholds 3, 4 and
                            // 5. As the width is a multiple of three, t + k stays inside the row.
                            // Rows need no wrapping because the tile is as high as the dither.
                            const int32_t t = (x * per) % d.dither.width;
                            for (int32_t k = 0; k < per; ++k) {
                                want += d.thresholds[y * d.dither.width + t + k] >= level ? 1 : 0;
                            }
                        }
                        wrong += got != want ? 1 : 0;
                    }
                }
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}

TEST(Hb2GrayTiles, DithersThatMakeNoTileAreRefused)
{
    // Sixteen thresholds do not divide into groups of three, so print type 1 has no whole dots to
    // repeat. The same sides are accepted in type 0.
    TestDither pgiOdd(16, 16);
    EXPECT_EQ(MakeHalftoneFromGray(128, &pgiOdd.dither, nullptr, 1), nullptr);
    const Dither empty{0, 0, 0, nullptr};
    // Gray 0 would need no thresholds to be drawn, yet a dither without sides, or none at all, is
    // still refused.
    EXPECT_EQ(MakeHalftoneFromGray(0, &empty, nullptr, 0), nullptr);
    EXPECT_EQ(MakeHalftoneFromGray(0, nullptr, nullptr, 0), nullptr);
}

TEST(Hb2PatternCache, AScreenSetTwiceIsKeptOnceAndKeysCountPerDepth)
{
    _pcachehead cache{};
    vora::VORAImage first = oneBitTile(4, 2, 0x5A);
    // The cache keeps the caller's own block rather than a copy, so the returned address is that
    // of the tile passed in, and the test must not free it afterwards.
    uint8_t* kept = SearchPatternWithMask(&first, &cache);
    EXPECT_EQ(kept, first.baseAddr);
    vora::VORAImage again = oneBitTile(4, 2, 0x5A);  // its data is freed
    // The match is by content, not by address. The caller has to go on with the returned address,
    // as its own block is gone after this call.
    EXPECT_EQ(SearchPatternWithMask(&again, &cache), kept);
    vora::VORAImage other = oneBitTile(4, 2, 0x0F);
    EXPECT_EQ(SearchPatternWithMask(&other, &cache), other.baseAddr);
    // These are the same bytes as the first tile, but at depth 8 they make an entry of their own.
    vora::VORAImage gray = oneBitTile(4, 2, 0x5A);
    gray.depth = 8;
    EXPECT_EQ(SearchPatternWithImage(&gray, &cache), gray.baseAddr);

    // Numbers run separately per depth: the two one-bit tiles get 0 and 1, and the first tile of
    // depth 8 gets 0 again under the high bits 0xC000.
    EXPECT_EQ(SearchCacheNumber(&first, &cache), 0u);
    EXPECT_EQ(SearchCacheNumber(&other, &cache), 1u);
    EXPECT_EQ(SearchCacheNumber(&gray, &cache), 0xC000u);
    vora::VORAImage stranger{nullptr, 8, 1, 1, 1};
    EXPECT_EQ(SearchCacheNumber(&stranger, &cache), kNoCacheNumber);

    vora::VORAImage composite = oneBitTile(4, 2, 0x33);
    composite.depth = 0;
    // The key packs the fore gray 0x12, the back gray 0x34, the bit 0x4000 for a composite and the
    // low bits of the screen number. Of 0x10001 just the 1 remains, so the key is 0x12344001 and
    // the search below finds it with number 1.
    ASSERT_EQ(RegisterPatternWithFBM(&composite, 0x12, 0x34, 0x10001, &cache), composite.baseAddr);
    const vora::VORAImage* found = SearchPatternWithFBM(0x12, 0x34, 1, &cache);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->baseAddr, composite.baseAddr);
    // The order of the grays counts: fore and back swapped are another composite.
    EXPECT_EQ(SearchPatternWithFBM(0x34, 0x12, 1, &cache), nullptr);
    int entries = 0;
    for (const PatternEntry* e = cache.first; e != nullptr; e = e->next) {
        ++entries;
        if (e->tile.baseAddr == composite.baseAddr) {
            EXPECT_EQ(e->key, 0x12344001u);
        }
    }
    // The two different one-bit tiles, the tile of depth 8 and the composite; the duplicate added
    // nothing.
    EXPECT_EQ(entries, 4);
    DisposePattern(&cache);
    EXPECT_EQ(cache.first, nullptr);
}

// After the key 16383 of a depth no tile of that depth is taken, and the
// caller keeps its data.
TEST(Hb2PatternCache, TheKeyLimitRefusesTheTileAndFreesNothing)
{
    _pcachehead cache{};
    vora::VORAImage last = oneBitTile(4, 1, 0x01);
    ASSERT_NE(SearchPatternWithMask(&last, &cache), nullptr);
    // Stands in for 16384 kept tiles. 16383 is 0x3FFF, the largest number below the composite bit
    // 0x4000, so one more would run into that bit.
    cache.first->key = 16383;
    vora::VORAImage next = oneBitTile(4, 1, 0x02);
    EXPECT_EQ(SearchPatternWithMask(&next, &cache), nullptr);
    EXPECT_EQ(cache.first->next, nullptr);
    next.baseAddr[0] = 0x03;  // still the caller's
    render::VORAMem_Free(next.baseAddr);
    DisposePattern(&cache);
}

// Opens a page for each test and reads the device and pattern cache through the job. A fatal
// failure in SetUp keeps the test body from running, so the bodies can use the page's pointers
// without checking them.
struct PaintSetup : ::testing::Test {
    Job job;
    void SetUp() override { ASSERT_TRUE(job.openUnitPage()); }
    device* dev() const { return job.job()->page->dev; }
    _pcachehead* cache() const { return &job.job()->patternCache; }
};

// A solid gray folds into the code: kind 0 for black, 1 for white.
TEST_F(PaintSetup, SolidGraysFoldIntoTheCodes)
{
    gstate* s = job.state();
    s->foreGray = 0;
    // The pattern has to be set before the codes, because the folding below follows the
    // patternKind this call leaves in the device.
    ASSERT_EQ(GDSetDevicePattern(s, dev(), cache()), 0);
    EXPECT_EQ(dev()->patternKind, 0u);
    GDSetLogicalFunc2(0xE2, dev());
    // The high four bits of a code are its results where the pattern marks, the low four where it
    // does not. Black marks everywhere, so the high half is used twice: 0xE2 becomes 0xEE and 0xF0
    // becomes 0xFF. White uses the low half: 0x22 and 0x00. The requested fields keep the code as
    // it was given.
    EXPECT_EQ(dev()->logicalFunc2, 0xEE);
    EXPECT_EQ(dev()->requestedFunc2, 0xE2);
    GDSetLogicalFunc(0xF0, dev(), 0);
    EXPECT_EQ(dev()->logicalFunc, 0xFF);
    EXPECT_EQ(dev()->requestedFunc, 0xF0);
    s->foreGray = 255;
    ASSERT_EQ(GDSetDevicePattern(s, dev(), cache()), 0);
    EXPECT_EQ(dev()->patternKind, 1u);
    GDSetLogicalFunc2(0xE2, dev());
    EXPECT_EQ(dev()->logicalFunc2, 0x22);
    GDSetLogicalFunc(0xF0, dev(), 0);
    EXPECT_EQ(dev()->logicalFunc, 0x00);
    // A gray between the solids needs a real tile, kind 2, and the code then stays unfolded.
    s->foreGray = 128;
    ASSERT_EQ(GDSetDevicePattern(s, dev(), cache()), 0);
    EXPECT_EQ(dev()->patternKind, 2u);
    EXPECT_EQ(dev()->patternOpaque, 1);
    GDSetLogicalFunc2(0xE2, dev());
    EXPECT_EQ(dev()->logicalFunc2, 0xE2);
}

TEST_F(PaintSetup, AFillUsesTheTileOfTheCorrectedGrayMadeOnce)
{
    std::vector<uint8_t> table(256);
    for (int g = 0; g < 256; ++g) {
        table[g] = static_cast<uint8_t>(g);
    }
    // The table is the identity except here, so a tile found under 100 and none under 128 shows
    // that the cache is keyed by the corrected gray.
    table[128] = 100;
    gstate* s = job.state();
    s->correction.table = table.data();
    s->foreGray = 128;
    ASSERT_EQ(GDPreparePaint(s, dev(), cache(), 0xF0), 0);
    const vora::VORAImage* tile = SearchPatternWithGray(100, cache());
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(SearchPatternWithGray(128, cache()), nullptr);
    EXPECT_EQ(dev()->patternTile.baseAddr, tile->baseAddr);
    ASSERT_EQ(GDPreparePaint(s, dev(), cache(), 0xF0), 0);
    // The same entry pointer after a second call means the tile was found again, not made again.
    // The source colour below goes through the same correction and shares that tile.
    EXPECT_EQ(SearchPatternWithGray(100, cache()), tile);
    ASSERT_EQ(GDSetDeviceSrcColor(128, s, dev(), cache()), 0);
    EXPECT_EQ(dev()->sourceTile.baseAddr, tile->baseAddr);
    // The table is local to the test while the state lives on in the fixture, so the pointer is
    // taken out before the table goes.
    s->correction.table = nullptr;
}

TEST_F(PaintSetup, StrokesPaintOnceUnderTheCodesThatWouldChangeTwice)
{
    gstate* s = job.state();
    // These codes have a half equal to 5, which inverts the destination. Where the pieces of a
    // stroke overlap, a second inversion would undo the first, so they need the XOR emitters. The
    // codes of the second loop have no such half: painting twice leaves the same result as once.
    for (const int32_t code : {0x5A, 0xA5, 0x05, 0x50, 0x55, 0x5F, 0xF5}) {
        SCOPED_TRACE(code);
        ASSERT_EQ(GDPrepareStroke(s, dev(), cache(), code), 0);
        EXPECT_EQ(dev()->blockEmitter, &SetPCodeXORRectangle);
        EXPECT_EQ(dev()->rasterEmitter, &SetPCodeXORLset);
    }
    for (const int32_t code : {0xEA, 0xF0, 0x00, 0xFF}) {
        SCOPED_TRACE(code);
        ASSERT_EQ(GDPrepareStroke(s, dev(), cache(), code), 0);
        EXPECT_EQ(dev()->blockEmitter, &SetPCodeRectangle);
        EXPECT_EQ(dev()->rasterEmitter, &SetPCodeLset);
        // The same 0x5A prepared as ordinary paint gets the plain emitters; the choice by code
        // belongs to strokes.
        ASSERT_EQ(GDPreparePaint(s, dev(), cache(), 0x5A), 0);
        EXPECT_EQ(dev()->rasterEmitter, &SetPCodeLset);
    }
}

// A one-bit screen: transparent, the fore gray's tile through the screen
// as mask; opaque, one composite of the two grays found again by its key.
TEST_F(PaintSetup, OneBitScreensGiveMaskedOrCompositeTiles)
{
    gstate* s = job.state();
    vora::VORAImage screen = oneBitTile(4, 4, 0xF0);
    // The cache takes over the screen's block. It stays valid through the local copy too, which
    // the comparison further down reads.
    ASSERT_EQ(SearchPatternWithMask(&screen, cache()), screen.baseAddr);
    s->screen = screen;
    s->foreGray = 0;
    s->backGray = 255;
    s->screenOpaque = 0;
    ASSERT_EQ(GDSetDevicePattern(s, dev(), cache()), 0);
    EXPECT_EQ(dev()->patternOpaque, 0);
    // Black alone would fold into kind 0. Through a transparent screen it marks just some of the
    // dots, so it has to stay a tile under a mask.
    EXPECT_EQ(dev()->patternKind, 2u);
    EXPECT_EQ(dev()->patternMaskTile.baseAddr, screen.baseAddr);
    EXPECT_EQ(dev()->patternTile.baseAddr, SearchPatternWithGray(0, cache())->baseAddr);

    s->screenOpaque = 1;
    ASSERT_EQ(GDSetDevicePattern(s, dev(), cache()), 0);  // the back gray made: a new composite
    ASSERT_EQ(GDSetDevicePattern(s, dev(), cache()), 0);  // found by its key
    const vora::VORAImage composite = dev()->patternTile;
    EXPECT_EQ(dev()->patternOpaque, 1);
    EXPECT_EQ(dev()->patternKind, 2u);
    // The third argument is the screen's number, 0 here because it was the first one-bit tile
    // kept.
    const vora::VORAImage* found = SearchPatternWithFBM(0, 255, 0, cache());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->baseAddr, composite.baseAddr);
    int composites = 0;
    for (const PatternEntry* e = cache()->first; e != nullptr; e = e->next) {
        composites += (e->key & 0x4000) != 0 ? 1 : 0;
    }
    EXPECT_EQ(composites, 1);
    // Screen marks take the fore gray (black), the rest the back gray.
    const vora::VORAImage* fore = SearchPatternWithGray(0, cache());
    for (int32_t y = 0; y < composite.height; ++y) {
        for (int32_t i = 0; i < composite.rowBytes; ++i) {
            const uint8_t mask = screen.baseAddr[(y % 4) * 4 + i % 4];
            // The full rule is fore where the screen marks and back where it does not. The back
            // gray 255 has no marks, so its half drops out and the fore tile under the mask
            // remains. Screen and gray tile both repeat within the composite, hence the
            // remainders.
            const uint8_t want = mask & fore->baseAddr[(y % fore->height) * fore->rowBytes + i % fore->rowBytes];
            ASSERT_EQ(composite.baseAddr[y * composite.rowBytes + i], want) << y << "," << i;
        }
    }

    vora::VORAImage halftone = oneBitTile(4, 4, 0x81);
    halftone.depth = 8;
    s->screen = halftone;
    s->screenType = 2;
    ASSERT_EQ(GDSetDevicePattern(s, dev(), cache()), 0);
    EXPECT_EQ(dev()->patternTile.baseAddr, halftone.baseAddr);
    EXPECT_EQ(dev()->patternKind, 2u);
    EXPECT_EQ(dev()->patternOpaque, 1);
    // A screen of depth 8 is used straight from the state and not taken into the cache, so the
    // test frees it. The state's screen is then emptied so that it does not keep the freed block.
    render::VORAMem_Free(halftone.baseAddr);
    s->screen = vora::VORAImage{};
}

TEST_F(PaintSetup, CodesAreKeptAsTheirDualsAndLargeOnesRefused)
{
    gstate* s = job.state();
    // The dual is the code with its bits in reverse order and then inverted: 0xA8 is 10101000,
    // reversed 00010101, inverted 11101010, which is 0xEA. 0xF0 is its own dual and 0xFF turns
    // into 0x00.
    ASSERT_EQ(VORASetLogicalFunc(0xA8, job.handle), 0);
    EXPECT_EQ(s->rop, 0xEA);
    ASSERT_EQ(VORASetLogicalFunc(0xF0, job.handle), 0);
    EXPECT_EQ(s->rop, 0xF0);
    EXPECT_EQ(VORASetLogicalFunc(0x100, job.handle), 0xFF02);
    EXPECT_EQ(s->rop, 0xF0);
    ASSERT_EQ(VORASetLogicalFunc2(0xFF, job.handle), 0);
    EXPECT_EQ(s->rop2, 0x00);
    // The code is refused whole, not cut to its low byte: 0xCC is its own dual and would have
    // shown up in rop2.
    EXPECT_EQ(VORASetLogicalFunc2(0x1CC, job.handle), 0xFF02);
    EXPECT_EQ(s->rop2, 0x00);
}

// Bitmaps take the fore gray as source through the copy code; the quarter
// turns choose the emitters, any other matrix samples the bitmap as a
// transparent one-bit image.
TEST_F(PaintSetup, BitmapsPaintTheForeGrayByTheirTurn)
{
    gstate* s = job.state();
    s->foreGray = 0;
    std::vector<uint8_t> rows(8, 0xFF);
    const vora::VORAImage bitmap{rows.data(), 16, 4, 2, 1};
    constexpr int32_t one = 0x10000;
    struct Case {
        render::GDMatrix m;
        BlockEmitter block;
        RasterEmitter raster;
    };
    // The first four entries are the quarter turns, told by the signs and places of the ones.
    // Doubling keeps the axes but is no pure turn, so it falls to the mask emitters.
    const Case cases[] = {
        {{one, 0, 0, one, 0, 0}, SetPCodeBitmapBlock, SetPCodeBitmapRaster},
        {{0, one, -one, 0, 0, 0}, SetPCode90BitmapBlock, SetPCode90BitmapRaster},
        {{-one, 0, 0, -one, 0, 0}, SetPCode180BitmapBlock, SetPCode180BitmapRaster},
        {{0, -one, one, 0, 0, 0}, SetPCode270BitmapBlock, SetPCode270BitmapRaster},
        {{2 * one, 0, 0, 2 * one, 0, 0}, SetPCodeMaskBlock, SetPCodeMaskRaster},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m.a);
        ASSERT_EQ(GDPreparePaintBitmap(&bitmap, &c.m, s, dev(), cache()), 0);
        EXPECT_EQ(dev()->blockEmitter, c.block);
        EXPECT_EQ(dev()->rasterEmitter, c.raster);
        EXPECT_EQ(dev()->image.baseAddr, rows.data());
        EXPECT_EQ(dev()->imageMatrix.b, c.m.b);
        EXPECT_EQ(dev()->patternKind, 2u);  // the source tile's
        EXPECT_EQ(dev()->requestedFunc, 0xCC);
        EXPECT_EQ(dev()->logicalFunc, 0xCC);
        EXPECT_EQ(dev()->sourceTile.baseAddr, SearchPatternWithGray(0, cache())->baseAddr);
    }
    // Cleared to show that GDPrepareImageCache sets the source tile and code but leaves the
    // emitters alone.
    dev()->blockEmitter = nullptr;
    s->foreGray = 77;
    ASSERT_EQ(GDPrepareImageCache(s, dev(), cache()), 0);
    EXPECT_EQ(dev()->blockEmitter, nullptr);
    EXPECT_EQ(dev()->sourceTile.baseAddr, SearchPatternWithGray(77, cache())->baseAddr);
    EXPECT_EQ(dev()->logicalFunc, 0xCC);
    const Dither empty{0, 0, 0, nullptr};
    s->dither = &empty;
    // Gray 78 has no kept tile yet, so both calls have to make one and run into the empty dither.
    // Gray 77 could be answered from the cache.
    s->foreGray = 78;
    EXPECT_EQ(GDPreparePaintBitmap(&bitmap, &cases[0].m, s, dev(), cache()), 0xFF02);
    EXPECT_EQ(GDPrepareImageCache(s, dev(), cache()), 0xFF02);
    s->dither = job.job()->dither;
}

TEST_F(PaintSetup, ImageTablesSetTheOneBitGraysOrThePalette)
{
    std::vector<vora::VORAColor> table(256);
    for (size_t i = 0; i < table.size(); ++i) {
        // The first byte differs in each entry and the others are constant: the grays below are
        // that first byte as it stands, not a weighted mix of the colours.
        table[i] = vora::VORAColor{static_cast<uint8_t>(255 - i), 1, 2, 3};
    }
    uint32_t out = 7;
    ASSERT_EQ(VORASetImageTable(2, table.data(), &out, job.handle), 0);
    // A table of two entries goes to the one-bit grays, entry 0 for clear bits and entry 1 for set
    // bits, and makes no palette.
    EXPECT_EQ(job.state()->clearBitGray, 255);
    EXPECT_EQ(job.state()->setBitGray, 254);
    EXPECT_EQ(dev()->palette, nullptr);
    ASSERT_EQ(VORASetImageTable(16, table.data(), &out, job.handle), 0);
    ASSERT_NE(dev()->palette, nullptr);
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(dev()->palette[15], 240);
    // Entries past a table of 16 read as zero. With 256 entries the same place holds 255 - 16 =
    // 239.
    EXPECT_EQ(dev()->palette[16], 0);
    ASSERT_EQ(VORASetImageTable(256, table.data(), &out, job.handle), 0);
    EXPECT_EQ(dev()->palette[255], 0);
    EXPECT_EQ(dev()->palette[16], 239);
    for (const int16_t bad : {0, 1, 3, 15, 17, 255, 257, -2}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(VORASetImageTable(bad, table.data(), &out, job.handle), 0xFF02);
    }
    EXPECT_EQ(VORASetImageTable(2, nullptr, &out, job.handle), 0xFF02);
}

TEST_F(PaintSetup, AStateWithoutAUsableDitherIsRefused)
{
    gstate* s = job.state();
    const Dither empty{0, 0, 0, nullptr};
    s->dither = &empty;
    s->foreGray = 64;
    EXPECT_EQ(GDPreparePaint(s, dev(), cache(), 0xF0), 0xFF02);
    // The empty dither is local, so the state gets the job's own back before the fixture is torn
    // down.
    s->dither = job.job()->dither;
}

TEST_F(PaintSetup, ImagesGetTheEmittersOfTheirDepthAndBackground)
{
    gstate* s = job.state();
    s->foreGray = 0;
    s->setBitGray = 90;
    s->clearBitGray = 210;
    std::vector<uint8_t> pixels(64, 0x5A);
    const render::GDMatrix m{0x10000, 0, 0, 0x10000, 16, 32};
    struct Case {
        uint8_t depth;
        uint8_t bgMode;
        int32_t code;
        BlockEmitter block;
        RasterEmitter raster;
        BlockEmitter rop4Block;
        RasterEmitter rop4Raster;
    };
    // A code ignores the source when, in both halves, the upper and lower pairs of bits are equal.
    // 0xAA and 0x5A are such codes and get the outline emitters; 0xCC and 0x88 are not. The last
    // two columns still name image emitters for them, because the four-operand call takes its
    // codes from the state.
    const Case cases[] = {
        {255, 0, 0xCC, SetPCodeImageBlock, SetPCodeImageRaster, SetPCodeRop4ImageBlock, SetPCodeRop4ImageRaster},
        {8, 1, 0xCC, SetPCodeIndexImageBlock, SetPCodeIndexImageRaster, SetPCodeRop4IndexImageBlock,
         SetPCodeRop4IndexImageRaster},
        {4, 0, 0x88, SetPCodeIndexImageBlock, SetPCodeIndexImageRaster, SetPCodeRop4IndexImageBlock,
         SetPCodeRop4IndexImageRaster},
        {1, 1, 0xCC, SetPCodeOpaqueMaskBlock, SetPCodeOpaqueMaskRaster, SetPCodeRop4OpaqueMaskBlock,
         SetPCodeRop4OpaqueMaskRaster},
        {1, 0, 0xCC, SetPCodeMaskBlock, SetPCodeMaskRaster, SetPCodeRop4MaskBlock, SetPCodeRop4MaskRaster},
        // A code that ignores the source paints the outline.
        {255, 0, 0xAA, SetPCodeRectangle, SetPCodeLset, SetPCodeRop4ImageBlock, SetPCodeRop4ImageRaster},
        {1, 0, 0x5A, SetPCodeRectangle, SetPCodeLset, SetPCodeRop4MaskBlock, SetPCodeRop4MaskRaster},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << int{c.depth} << ", background " << int{c.bgMode} << ", code "
                                        << c.code);
        s->bgMode = c.bgMode;
        const vora::VORAImage image{pixels.data(), 8, 8, 8, c.depth};
        // Cleared in each round, so that a tile left by an earlier transparent case cannot hide a
        // missing or an unwanted source tile.
        dev()->sourceTile = {};
        ASSERT_EQ(GDPreparePaintImage(&image, &m, s, dev(), cache(), c.code), 0);
        EXPECT_EQ(dev()->blockEmitter, c.block);
        EXPECT_EQ(dev()->rasterEmitter, c.raster);
        EXPECT_EQ(dev()->image.depth, c.depth);
        EXPECT_EQ(dev()->imageMatrix.ty, 32);
        // Depths above one bit cover their whole area and count as opaque whatever the background
        // mode. The four-operand call below takes the mode unchanged for these depths too.
        EXPECT_EQ(dev()->opaque, c.depth == 1 ? c.bgMode : 1);
        EXPECT_EQ(dev()->setBitGray, 90);
        EXPECT_EQ(dev()->clearBitGray, 210);
        EXPECT_EQ(dev()->requestedFunc, c.code);
        // Only a transparent one-bit image paints in the set-bit gray's tile.
        const bool transparentBits = c.depth == 1 && c.bgMode == 0;
        EXPECT_EQ(dev()->sourceTile.baseAddr, transparentBits ? SearchPatternWithGray(90, cache())->baseAddr : nullptr);

        s->rop = 0xCC;
        s->rop2 = 0xAA;
        // One image serves as both source and mask, so maskImage must point at the same pixels.
        ASSERT_EQ(GDPreparePaintRop4Image(&image, &image, &m, s, dev(), cache()), 0);
        EXPECT_EQ(dev()->blockEmitter, c.rop4Block);
        EXPECT_EQ(dev()->rasterEmitter, c.rop4Raster);
        EXPECT_EQ(dev()->maskImage.baseAddr, pixels.data());
        EXPECT_EQ(dev()->opaque, c.bgMode);
        EXPECT_EQ(dev()->requestedFunc, 0xCC);
        EXPECT_EQ(dev()->requestedFunc2, 0xAA);
    }
    const vora::VORAImage colour{pixels.data(), 2, 2, 8, 24};
    EXPECT_EQ(GDPreparePaintImage(&colour, &m, s, dev(), cache(), 0xCC), 0xFF02);
    EXPECT_EQ(GDPreparePaintRop4Image(&colour, &colour, &m, s, dev(), cache()), 0xFF02);
}

}  // namespace
