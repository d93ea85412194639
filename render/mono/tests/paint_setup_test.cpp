// The mono paint set-up: logical-function reduction, gray, bitmap,
// inverted and composite patterns registered and queued once, the source
// colour, and the emitter pair each paint gets.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "page_device_fixture.h"
#include "render/mono/halftone.h"
#include "render/mono/paint_setup.h"
#include "render/mono/pattern_cache.h"
#include "render_standin/render_standin.h"

namespace render::mono {
namespace {

using Log = std::vector<std::string>;

// The emitters do nothing, because these tests compare their addresses and never paint. N makes
// every instance a separate function, which is what lets installed() tell the pairs apart.
template <int N>
Result block(int32_t, int32_t, int32_t, int32_t, device*)
{
    return kOK;
}
template <int N>
Result raster(int32_t, int32_t, int32_t, device*)
{
    return kOK;
}
template <int N>
constexpr EmitterPair pair()
{
    return EmitterPair{&block<N>, &raster<N>};
}

// Numbers 1 to 11 are used once each, so a pair put in the wrong slot cannot pass for the right
// one. The last four form the bitmaps array, indexed by quarter turn.
const MonoEmitterTable kTable = {pair<1>(), pair<2>(), pair<3>(), pair<4>(),
                                 pair<5>(), pair<6>(), pair<7>(), {pair<8>(), pair<9>(), pair<10>(), pair<11>()}};

// Everything a paint needs: dither, pattern registry, page, graphics state and an open device. The
// job and graphics state hold pointers to the other members, so copying is deleted, and the
// registry is declared before the page so that it outlives it.
struct Paint {
    explicit Paint(bool pgi = false) : thresholds(pgi ? 48 : 16)
    {
        for (size_t i = 0; i < thresholds.size(); ++i) {
            // Sixteen thresholds run 8, 24, up to 248. The 48 of the PGI form wrap in the 8-bit
            // cast (i = 16 gives 264, stored as 8), so the same ramp comes three times.
            thresholds[i] = uint8_t(i * 16 + 8);
        }
        // Width times height must match the threshold count: 4 x 4 is 16, and 12 x 4 is 48.
        dither = VORADither{uint16_t(pgi ? 12 : 4), 4, thresholds.data()};
        registry = pgi ? std::unique_ptr<CMonoPatternControl>(new CPGIMonoControl)
                       : std::unique_ptr<CMonoPatternControl>(new CNormalMonoControl);
        // The job is filled in before open(), because the device takes its start values from it.
        page.job.patterns = registry.get();
        page.job.emitters = &kTable;
        page.job.pgiType = pgi ? 1 : 0;
        gs.dither = &dither;
        dev = page.open();
    }
    // The destructor body runs before the members go, so the device is disposed of while its job,
    // writer and registry still exist.
    ~Paint() { GDDisposeGDevice(dev); }
    Paint(const Paint&) = delete;
    Paint& operator=(const Paint&) = delete;

    bool installed(const EmitterPair& p) const
    {
        return dev->blockEmitter == p.block && dev->rasterEmitter == p.raster;
    }
    // A 32 x 2 bitmap pattern registered as a mask (as the screen entry does).
    void bitmapPattern(uint8_t fill)
    {
        // Two rows of 4 bytes hold the 32 x 2 bits. The block is handed to the registry and not
        // freed here; from then on the address the registry returns is used, not this one.
        auto* bits = static_cast<uint8_t*>(VORAMem_Alloc(8, 0));
        std::memset(bits, fill, 8);
        vora::VORAImage m{bits, 32, 2, 4, 1};
        uint8_t* data = registry->SearchPatternWithMask(&m);
        m.baseAddr = data;
        // The PGI form looks for the bitmap in the second plane's record.
        gs.patternImage = m;
        gs.patternImage2 = m;
        // The cache number is looked up by the registered data's address, so the search above has
        // to come first.
        gs.patternNumber = registry->SearchCacheNumber(data, nullptr);
    }

    std::vector<uint8_t> thresholds;
    VORADither dither{};
    std::unique_ptr<CMonoPatternControl> registry;
    MonoPage page;
    gstate gs;
    device* dev = nullptr;
};

// Reads one entry of the 8-bit truth table, whose index is pattern * 4 + source * 2 + destination.
// For 0xF0 with p = 1, s = 0, d = 0 that is bit 4, which is 1: the result follows the pattern.
int ropBit(uint32_t rop, int p, int s, int d)
{
    return int(rop >> (4 * p + 2 * s + d)) & 1;
}

TEST(MonoPaintSetup, ReductionKeepsEveryMintermThePaintCanReach)
{
    Paint t;
    for (int mode = 0; mode <= 2; ++mode) {
        for (bool withSource : {false, true}) {
            for (uint32_t rop = 0; rop < 256; ++rop) {
                // The mode is an input to the reduction, so it is set before each call.
                t.dev->patternMode = mode;
                GDSetLogicalFunc(rop, t.dev, withSource);
                ASSERT_EQ(t.dev->requestedRop, rop);
                for (int p = 0; p < 2; ++p) {
                    for (int s = 0; s < 2; ++s) {
                        for (int d = 0; d < 2; ++d) {
                            // Mode 0 fixes the pattern at 1 and mode 1 at 0, while mode 2 leaves
                            // it free. So 0xF0 becomes 0xFF in mode 0 and 0x00 in mode 1.
                            const int pp = mode == 0 ? 1 : mode == 1 ? 0 : p;
                            // Without a source the source bit counts as 0: 0xEE (source or
                            // destination) shrinks to 0xAA, the destination alone.
                            const int ss = withSource ? s : 0;
                            ASSERT_EQ(ropBit(t.dev->effectiveRop, p, s, d), ropBit(rop, pp, ss, d))
                                << "rop " << rop << " mode " << mode << " source " << withSource;
                        }
                    }
                }
            }
        }
    }
}

TEST(MonoPaintSetup, PatternCopyBecomesInkNoInkOrStaysByTheGray)
{
    struct Case {
        uint8_t gray;
        uint32_t rop;
        uint32_t effective;
        int32_t mode;
    };
    for (const Case& c :
         {Case{0, 0xF0, 0xFF, 0}, Case{255, 0xF0, 0x00, 1}, Case{128, 0xF0, 0xF0, 2}, Case{128, 0xEE, 0xAA, 2}}) {
        SCOPED_TRACE(::testing::Message() << int(c.gray) << " " << c.rop);
        Paint t;
        t.gs.fgGray = c.gray;
        ASSERT_EQ(GDPreparePaint(&t.gs, t.dev, c.rop), kOK);
        EXPECT_EQ(t.dev->effectiveRop, c.effective);
        EXPECT_EQ(t.dev->patternMode, c.mode);
        // A gray halftone's number is the gray with the top bit set: gray 128 gives 0x8080.
        EXPECT_EQ(t.dev->pattern.number, 0x8000u | c.gray);
        EXPECT_EQ(t.dev->pattern.height, 4u);
        // Black and white too are registered and queued, once.
        EXPECT_EQ(t.page.writer.log, Log{"PatternCache 32x4 #" + std::to_string(0x8000 | c.gray)});
        EXPECT_TRUE(t.installed(kTable.lineSets));
        // The same paint again finds its halftone already registered, so the log must not grow.
        ASSERT_EQ(GDPreparePaint(&t.gs, t.dev, c.rop), kOK);
        EXPECT_EQ(t.page.writer.log.size(), 1u);
    }
    Paint t;
    // Set on the device after the start, so this shows that the flag is read when the paint is
    // prepared.
    t.dev->jobFlags = kJobRectsets;
    ASSERT_EQ(GDPreparePaint(&t.gs, t.dev, 0xF0), kOK);
    EXPECT_TRUE(t.installed(kTable.rectangleSets));
}

TEST(MonoPaintSetup, ThePGIFormQueuesBothPlanesUnderItsOwnFields)
{
    Paint t(true);
    t.gs.fgGray = 90;
    ASSERT_EQ(GDPreparePaint(&t.gs, t.dev, 0xF0), kOK);
    EXPECT_EQ(t.dev->pgiPattern.number, 0x8000u | 90);
    // The plain field must stay empty, since the PGI form fills pgiPattern instead.
    EXPECT_EQ(t.dev->pattern.number, kNoPattern);
    ASSERT_EQ(GDPrepareImageCache(&t.gs, t.dev), kOK);
    EXPECT_EQ(t.dev->pgiSrcColor.number, 0x8000u | 90);
    EXPECT_EQ(t.dev->pgiSrcColor.height, 4u);
    // 32858 is 0x8000 + 90. One entry covers both calls, because the source colour uses the
    // halftone the paint has already queued.
    EXPECT_EQ(t.page.writer.log, Log{"PGIPatternCache 32x4 #32858"});
    const auto* h = static_cast<const IMMDPGIImage*>(t.registry->SearchPatternWithGray(90));
    ASSERT_NE(h, nullptr);
    EXPECT_NE(h->data2, nullptr);
}

TEST(MonoPaintSetup, TheToneTableChoosesTheHalftone)
{
    Paint t;
    uint8_t table[256];
    for (int i = 0; i < 256; ++i) {
        table[i] = uint8_t(255 - i);
    }
    // The table inverts the gray, so 55 becomes 255 - 55 = 200, and the halftone is numbered and
    // registered under the mapped value.
    t.gs.toneTable = table;
    t.gs.fgGray = 55;
    ASSERT_EQ(GDPreparePaint(&t.gs, t.dev, 0xF0), kOK);
    EXPECT_EQ(t.dev->pattern.number, 0x8000u | 200);
    EXPECT_NE(t.registry->SearchPatternWithGray(200), nullptr);
}

TEST(MonoPaintSetup, NonIdempotentStrokesGoThroughTheXorLineSets)
{
    for (uint32_t rop = 0; rop < 256; ++rop) {
        // A fresh device for every code, so a pair left by the previous code cannot satisfy the
        // check.
        Paint t;
        t.gs.fgGray = 128;
        ASSERT_EQ(GDPrepareStroke(&t.gs, t.dev, rop), kOK);
        const bool xorCodes =
            rop == 0x05 || rop == 0x50 || rop == 0x55 || rop == 0x5A || rop == 0x5F || rop == 0xA5 || rop == 0xF5;
        EXPECT_EQ(t.installed(kTable.xorLineSets), xorCodes) << rop;
        // Exactly the source-independent codes that differ when painted twice.
        const auto twice = [&](int p, int d) { return ropBit(rop, p, 0, ropBit(rop, p, 0, d)); };
        bool idempotent = true;
        for (int p = 0; p < 2; ++p) {
            for (int d = 0; d < 2; ++d) {
                idempotent = idempotent && twice(p, d) == ropBit(rop, p, 0, d);
            }
        }
        // Codes that use the source are left out of this comparison. 0x11, for one, flips the
        // destination where the source is 0 but still gets the ordinary line sets.
        if (ropIgnoresSource(rop)) {
            EXPECT_EQ(xorCodes, !idempotent) << rop;
        }
    }
}

TEST(MonoPaintSetup, ImagesGetTheirPairByDepthAndBackground)
{
    struct Case {
        uint8_t depth;
        uint8_t backgroundMode;
        uint32_t rop;
        const EmitterPair* pair;
        Result result;
    };
    // Depth 255 takes the gray pair, and 8 and 4 the index pair. Depth 1 depends on the background
    // mode: 0 gives the transparent mask, and nonzero values (1 and 7 here) the opaque one. 0x5A
    // ignores the source, so even a gray image is painted as line sets, and as the plain ones, not
    // the xor sets a stroke would get. Depths 2 and 24 are refused.
    const Case cases[] = {
        {255, 1, 0xCC, &kTable.grayImage, kOK}, {8, 1, 0xCC, &kTable.indexImage, kOK},
        {4, 1, 0xCC, &kTable.indexImage, kOK},  {1, 1, 0xCC, &kTable.opaqueMask, kOK},
        {1, 7, 0xCC, &kTable.opaqueMask, kOK},  {1, 0, 0xCC, &kTable.mask, kOK},
        {255, 1, 0x5A, &kTable.lineSets, kOK},  {2, 1, 0xCC, nullptr, kBadArg},
        {24, 1, 0xCC, nullptr, kBadArg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.depth) << " " << int(c.backgroundMode) << " " << c.rop);
        Paint t;
        t.gs.backgroundMode = c.backgroundMode;
        t.gs.maskOneGray = 77;
        t.gs.fgGray = 128;
        std::vector<uint8_t> pixels(16);
        const vora::VORAImage image{pixels.data(), 4, 4, 4, c.depth};
        const GDMatrix identity{0x10000, 0, 0, 0x10000, 0, 0};
        std::vector<uint8_t> grays(256);
        // A full table is present in every case, so a refusal here is due to the depth and not to
        // a missing table.
        t.dev->imageTable = grays.data();
        t.dev->imageTableEntries = 256;
        EXPECT_EQ(GDPreparePaintImage(&image, &identity, &t.gs, t.dev, c.rop), c.result);
        t.dev->imageTable = nullptr;            // the test's
        EXPECT_EQ(t.dev->requestedRop, c.rop);  // the function is set even when refused
        if (c.pair != nullptr) {
            EXPECT_TRUE(t.installed(*c.pair));
        } else {
            // A refused image leaves no emitter installed.
            EXPECT_EQ(t.dev->rasterEmitter, nullptr);
        }
        EXPECT_EQ(t.dev->maskOpaque, c.depth == 1 && c.backgroundMode == 0 ? 0 : 1);
        // Just the transparent mask needs a colour for its one bits: maskOneGray 77 gives number
        // 0x8000 + 77. The others queue no source colour.
        EXPECT_EQ(t.dev->srcColor.number, c.depth == 1 && c.backgroundMode == 0 ? 0x8000u | 77 : kNoPattern);
    }
}

// For black, GDPreparePaint would reduce to mode 0; this path must keep mode 2 and the unreduced
// 0xCC, so that the source still shapes the result. Gray 0 has number 0x8000, and no emitter pair
// is chosen here.
TEST(MonoPaintSetup, GlyphsKeepSourceCopyOverSolidBlack)
{
    Paint t;
    t.gs.fgGray = 0;
    ASSERT_EQ(GDPrepareImageCache(&t.gs, t.dev), kOK);
    EXPECT_EQ(t.dev->effectiveRop, 0xCCu);
    EXPECT_EQ(t.dev->patternMode, 2);
    EXPECT_EQ(t.dev->srcColor.number, 0x8000u);
    EXPECT_EQ(t.dev->rasterEmitter, nullptr);
}

TEST(MonoPaintSetup, BitmapsGetThePairOfTheirRightAngle)
{
    constexpr int32_t one = 0x10000;
    struct Case {
        GDMatrix m;
        const EmitterPair* pair;
    };
    // The translation plays no part, as the first case with its offset of 5, 5 shows. A skew of 1,
    // the smallest nonzero step, or a scale of 2 is enough to lose the right-angle pair.
    const Case cases[] = {
        {{one, 0, 0, one, 5, 5}, &kTable.bitmaps[0]},
        {{0, one, -one, 0, 0, 0}, &kTable.bitmaps[1]},
        {{-one, 0, 0, -one, 0, 0}, &kTable.bitmaps[2]},
        {{0, -one, one, 0, 0, 0}, &kTable.bitmaps[3]},
        // Anything else: a transparent mask image.
        {{2 * one, 0, 0, one, 0, 0}, &kTable.mask},
        {{one, 1, 0, one, 0, 0}, &kTable.mask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.m.a << " " << c.m.b << " " << c.m.c << " " << c.m.d);
        Paint t;
        std::vector<uint8_t> bits(8);
        const vora::VORAImage bitmap{bits.data(), 8, 8, 1, 1};
        // The code is not passed in: bitmaps are set up with source copy, 0xCC, whichever pair
        // they get.
        ASSERT_EQ(GDPreparePaintBitmap(&bitmap, &c.m, &t.gs, t.dev), kOK);
        EXPECT_TRUE(t.installed(*c.pair));
        EXPECT_EQ(t.dev->effectiveRop, 0xCCu);
        EXPECT_EQ(t.dev->maskOpaque, c.pair == &kTable.mask ? 0 : 1);
    }
}

TEST(MonoPaintSetup, BitmapPatternsByTheirTwoGrays)
{
    // Transparent: the foreground's halftone through the bitmap as a mask.
    {
        Paint t;
        t.bitmapPattern(0x0F);
        t.gs.patternOpaque = 0;
        t.gs.fgGray = 100;
        ASSERT_EQ(GDPreparePaint(&t.gs, t.dev, 0xF0), kOK);
        EXPECT_EQ(t.dev->patternOpaque, 0);
        EXPECT_EQ(t.dev->pattern.number, 0x8000u | 100);
        // The bitmap was registered first and so has number 0. It keeps its own height of 2 as the
        // mask, while the pattern itself is the halftone of gray 100.
        EXPECT_EQ(t.dev->maskPattern.number, 0u);
        EXPECT_EQ(t.dev->maskPattern.height, 2u);
        EXPECT_EQ(t.dev->patternMode, 2);
    }
    // Black on white: the bitmap itself.
    {
        Paint t;
        t.bitmapPattern(0x0F);
        t.gs.fgGray = 0;
        t.gs.bgGray = 255;
        ASSERT_EQ(GDPreparePaint(&t.gs, t.dev, 0xF0), kOK);
        // Black and white need no halftone: the registered bitmap is queued under its own number 0
        // and with its own 2 rows.
        EXPECT_EQ(t.page.writer.log, Log{"PatternCache 32x2 #0"});
        EXPECT_EQ(t.dev->pattern.number, 0u);
    }
    // White on black: an inverted copy registered as a mask.
    {
        Paint t;
        t.bitmapPattern(0x0F);
        t.gs.fgGray = 255;
        t.gs.bgGray = 0;
        ASSERT_EQ(GDPreparePaint(&t.gs, t.dev, 0xF0), kOK);
        EXPECT_EQ(t.page.writer.log, Log{"PatternCache 32x2 #1"});
        EXPECT_EQ(t.dev->pattern.number, 1u);
        // The inverted copy takes the next free number, 1, and its first byte is 0x0F inverted.
        EXPECT_EQ(t.registry->GetPattern(1)->GetImageSrc()[0], 0xF0);
        // The copy cannot be made: 0xFF01 and the previous pattern kept.
        t.gs.patternImage.baseAddr[0] = 0x33;
        // The byte just changed means that the registered inverse no longer matches, so a new copy
        // is needed and its first allocation fails.
        render_standin::failAllocation(1);
        EXPECT_EQ(GDPreparePaint(&t.gs, t.dev, 0xF0), kMemFull);
        render_standin::failAllocation(0);
        EXPECT_EQ(t.dev->pattern.number, 1u);
    }
}

// A composite merges the foreground and background halftones through the bitmap, in both the plain
// and the PGI form. It is kept under a key, so repeating the paint must not build it again.
TEST(MonoPaintSetup, CompositesAreMadeOnceAndFoundByTheirKey)
{
    for (bool pgi : {false, true}) {
        SCOPED_TRACE(pgi);
        Paint t(pgi);
        t.bitmapPattern(0xF0);
        t.gs.fgGray = 40;
        t.gs.bgGray = 200;
        const std::string queue = pgi ? "PGIPatternCache " : "PatternCache ";
        ASSERT_EQ(GDPreparePaint(&t.gs, t.dev, 0xF0), kOK);
        // The two halftones are queued before the composite that is built from them: 32808 is
        // 0x8000 + 40, 32968 is 0x8000 + 200, and 16385 is 0x4001, the first composite number. The
        // 2-row bitmap is repeated to fill the halftones' 4 rows.
        const Log made = {queue + "32x4 #32808", queue + "32x4 #32968", queue + "32x4 #16385"};
        EXPECT_EQ(t.page.writer.log, made);
        // A reference, so the checks after the later paints read the field as it is then.
        const DevicePattern& p = pgi ? t.dev->pgiPattern : t.dev->pattern;
        EXPECT_EQ(p.number, 0x4001u);
        EXPECT_EQ(p.height, 4u);
        // Both halftones exist now: found by key, nothing queued.
        ASSERT_EQ(GDPreparePaint(&t.gs, t.dev, 0xF0), kOK);
        EXPECT_EQ(t.page.writer.log, made);
        EXPECT_EQ(p.number, 0x4001u);
        // Another mask number is another composite.
        t.gs.patternNumber = 7;
        // The bits and both grays are unchanged, but the mask number is part of the key, so 7
        // misses the stored entry and the next number, 0x4002, is given out.
        ASSERT_EQ(GDPreparePaint(&t.gs, t.dev, 0xF0), kOK);
        EXPECT_EQ(p.number, 0x4002u);
    }
}

TEST(MonoPaintSetup, FailuresAreReportedAndNothingLeaks)
{
    {
        Paint t;
        t.page.writer.refuseQueue = true;
        t.gs.fgGray = 128;
        EXPECT_EQ(GDPreparePaint(&t.gs, t.dev, 0xF0), kMemFull);
        // When the queue refuses the pattern the set-up stops before choosing emitters.
        EXPECT_EQ(t.dev->rasterEmitter, nullptr);
    }
    {
        Paint t;
        // A dither with no width cannot make a halftone, and is reported as a bad argument, not as
        // lack of memory.
        t.dither.width = 0;
        EXPECT_EQ(GDPreparePaint(&t.gs, t.dev, 0xF0), kBadArg);
    }
    {
        // Every allocation of a composite's making failing in turn.
        for (uint64_t n = 1; n <= 8; ++n) {
            SCOPED_TRACE(n);
            Paint t;
            t.bitmapPattern(0xF0);
            t.gs.fgGray = 40;
            t.gs.bgGray = 200;
            // Armed after bitmapPattern(), so the count starts with the allocations of the paint
            // itself.
            render_standin::failAllocation(n);
            const Result r = GDPreparePaint(&t.gs, t.dev, 0xF0);
            // If n lies beyond the last allocation made, nothing fails and the paint must succeed;
            // otherwise the failure must come back as kMemFull.
            EXPECT_EQ(r, render_standin::allocationFailed() ? kMemFull : kOK);
            render_standin::failAllocation(0);
        }
    }
}

TEST(MonoImageSetup, RefusesShortRowsAndMissingIndexTablesAndReopensBands)
{
    // One device serves all the cases, so the loop sets the table, its size and newBandsAllowed
    // afresh each time.
    Paint t;
    std::vector<uint8_t> pixels(64);
    std::vector<uint8_t> grays(256);
    const GDMatrix identity{0x10000, 0, 0, 0x10000, 0, 0};
    struct Case {
        const char* name;
        vora::VORAImage image;
        uint8_t* table;
        int32_t entries;
        Result result;
    };
    // A row must hold its pixels: 9 gray pixels do not fit in 8 bytes, nor 9 one-bit pixels in 1,
    // while 8 pixels of depth 4 just fill 4 bytes. An index table needs an entry for every value
    // of the depth, so 16 are enough for depth 4 but not for depth 8.
    const Case cases[] = {
        {"gray", {pixels.data(), 8, 4, 8, 255}, nullptr, 0, kOK},
        {"gray rows short", {pixels.data(), 9, 4, 8, 255}, nullptr, 0, kBadArg},
        {"1-bit rows short", {pixels.data(), 9, 4, 1, 1}, nullptr, 0, kBadArg},
        {"index without a table", {pixels.data(), 8, 4, 8, 8}, nullptr, 0, kBadArg},
        {"depth 8 with 16 entries", {pixels.data(), 8, 4, 8, 8}, grays.data(), 16, kBadArg},
        {"depth 4 with 16 entries", {pixels.data(), 8, 4, 4, 4}, grays.data(), 16, kOK},
        {"depth 8 with 256 entries", {pixels.data(), 8, 4, 8, 8}, grays.data(), 256, kOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.dev->imageTable = c.table;
        t.dev->imageTableEntries = c.entries;
        t.dev->newBandsAllowed = 0;  // as a white fill leaves it
        EXPECT_EQ(GDPreparePaintImage(&c.image, &identity, &t.gs, t.dev, 0xCC), c.result);
        // A paint that is accepted allows new bands again; a refused one must leave the 0 in
        // place.
        EXPECT_EQ(t.dev->newBandsAllowed, c.result == kOK ? 1 : 0);
    }
    t.dev->imageTable = nullptr;  // the test's
    // 17 one-bit pixels need 3 bytes, and the row has 2.
    const vora::VORAImage shortBitmap{pixels.data(), 17, 2, 2, 1};
    EXPECT_EQ(GDPreparePaintBitmap(&shortBitmap, &identity, &t.gs, t.dev), kBadArg);
}

}  // namespace
}  // namespace render::mono
