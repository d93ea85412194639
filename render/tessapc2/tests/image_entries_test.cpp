// TessaPC2's image and bitmap entries over the stand-in encoders: refusals
// that leave the data with the caller, every later road releasing it once,
// the white-image shortcut, the three routes to the encoders, the fill of
// boxes inside and past the fixed area, masks in each storage mode and the
// image tables.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pc2_job.h"
#include "pcode_standin/encoders.h"
#include "placement_oracle.h"
#include "render/core/memory.h"
#include "render/image/rotate.h"
#include "render_standin/render_standin.h"
#include "render_standin/tracked_heap.h"
#include "test_support/pcode_replay.h"

namespace {

using pc2_test::callerImage;
using pc2_test::Job;
using pc2_test::occurrences;
using render_standin::TrackedHeap;
using vora::VORAImage;

constexpr uint16_t kBad = vora::kVoraBadArgument;
constexpr uint16_t kNoMemory = vora::kVoraNoMemory;

// An RGB image whose pixel i is (i, 2i, 3i, 0).
VORAImage rampImage(TrackedHeap& heap, int32_t w, int32_t h)
{
    // Pixels are written at 4 * i with no regard to rows, which relies on 24-bit rows being packed
    // at 4 bytes a pixel.
    VORAImage image = callerImage(heap, w, h, 24, 0);
    for (int32_t i = 0; i < w * h; ++i) {
        const uint8_t px[4] = {static_cast<uint8_t>(i), static_cast<uint8_t>(2 * i), static_cast<uint8_t>(3 * i), 0};
        std::memcpy(image.baseAddr + 4 * i, px, 4);
    }
    return image;
}

// The replayed value of ramp pixel i.
int64_t rampValue(int32_t i)
{
    // Red sits in the top byte of the low 32 bits and the lowest byte is 0. Pixel 200 is (200,
    // 144, 88) after wrapping, so its value is 0xC8905800. The 64-bit operands keep the shift by
    // 24 from overflowing an int.
    return int64_t{i & 0xFF} << 24 | int64_t{(2 * i) & 0xFF} << 16 | int64_t{(3 * i) & 0xFF} << 8;
}

// The mode and space must be those the page was made with, so callers with another page mode or
// the gray space pass them. A failed dump is reported here and its text still returned.
std::string dump(const Job& job, int mode = 0, const char* space = "colour")
{
    const test_support::CommandResult r = job.capture.dump({"--mode", std::to_string(mode), "--space", space});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return r.out;
}

// The tests compare the device's current emitter with the entries of this table to learn which
// route a call took.
const render::PcodeEncoders& standins()
{
    return pcode_standin::encoders();
}

// Each case spoils one property of an otherwise drawable image. The call must answer kBad, the
// block must still be live, and the closed page must have sent nothing.
TEST(TessaPC2Images, RefusalsAtTheEntryLeaveTheDataWithTheCaller)
{
    struct Case {
        const char* name;
        int32_t w, h;
        uint8_t depth;
        // Added to the packed row length after allocation, so the descriptor disagrees with the
        // block without the block changing.
        int32_t rowBytesDelta;
        uint32_t flags;
        bool gray;
        int16_t paletteEntries = 0;  // a palette set before, 0 none
    };
    const Case cases[] = {
        {"depth 255 in the colour space", 4, 4, 255, 0, 0, false},
        {"an index image in the gray space without its palette", 4, 4, 4, 0, 0, true},
        {"an 8-bit image under a gray palette of 16", 4, 4, 8, 0, 0, true, 16},
        {"an index image in the colour space before any palette", 4, 4, 8, 0, 0, false},
        {"an 8-bit image under a colour palette of 16", 4, 4, 8, 0, 0, false, 16},
        {"depth 124 without alpha blending", 4, 4, 124, 0, 0, false},
        {"depth 254 without alpha blending", 4, 4, 254, 0, 0, false},
        {"depth 104 without alpha blending", 4, 4, 104, 0, 0, false},
        {"an unlisted depth", 4, 4, 2, 0, 0, false},
        {"a row below its packed length", 9, 2, 1, -1, 0, false},
        {"a row past its packed length", 4, 2, 24, 4, 0, false},
        {"width 0", 0, 4, 8, 0, 0, false},
        {"height 0", 4, 0, 8, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(99, 99, 20, c.flags);
        job.open();
        // The space is selected before the palette is set, because the current space decides
        // whether the table becomes the gray palette or a registered colour one.
        if (c.gray) {
            ASSERT_EQ(VORASelectSpace(1, job.handle), 0);
        }
        if (c.paletteEntries != 0) {
            std::vector<vora::VORAColor> palette(static_cast<size_t>(c.paletteEntries));
            ASSERT_EQ(VORASetImageTable(c.paletteEntries, palette.data(), nullptr, job.handle), 0);
        }
        TrackedHeap heap;
        // The block is made with a size and depth that can be allocated, at least 1 x 1 and 8-bit
        // in place of depth 2; the refused values are written into the descriptor afterwards.
        VORAImage image = callerImage(heap, std::max(c.w, 1), std::max(c.h, 1), c.depth == 2 ? 8 : c.depth, 0x11);
        image.width = c.w;
        image.height = c.h;
        image.depth = c.depth;
        image.rowBytes += c.rowBytesDelta;
        EXPECT_EQ(VORAPutImage(&image, 0, 0, 10, 10, job.handle), kBad);
        // Checked before the free below, which is the caller's duty after a refusal and would be a
        // second release if the library had taken the block.
        EXPECT_TRUE(heap.live(image.baseAddr));
        render::VORAMem_Free(image.baseAddr);
        ASSERT_EQ(VORAClosePage(job.handle), 0);
        EXPECT_TRUE(job.capture.calls.empty());
    }
    TrackedHeap heap;
    VORAImage image = callerImage(heap, 4, 4, 24, 0);
    // A handle of 0 is refused like a bad image and leaves the data alone, and a null image is
    // refused without being read.
    EXPECT_EQ(VORAPutImage(&image, 0, 0, 4, 4, 0), kBad);
    EXPECT_EQ(VORAPutImage(nullptr, 0, 0, 4, 4, 0), kBad);
    EXPECT_TRUE(heap.live(image.baseAddr));
    render::VORAMem_Free(image.baseAddr);
}

// Past the checks the data is the library's on every road.
TEST(TessaPC2Images, EveryRoadAfterTheChecksReleasesTheDataOnce)
{
    struct Road {
        const char* name;
        int32_t x, dw, dh;
        uint16_t rop;
        float scale;
        // kNoMemory is also the answer for geometry that cannot be inverted. Unlike kBad it means
        // the data has been taken, so the caller must not free it.
        uint16_t result;
        bool records;
    };
    // At scale 1e-4 a box 1 wide holds 16 source columns in 0.0001 pixel, or 160000 columns a
    // pixel, too much for the inverse. A box of width 0 has no inverse at all.
    const Road roads[] = {
        {"drawn", 10, 8, 8, 0xCC, 1, 0, true},
        {"outside the clip", 500, 8, 8, 0xCC, 1, 0, false},
        {"ROP 0xAA", 10, 8, 8, 0xAA, 1, 0, false},
        {"an inverse past 32 bits", 10, 1, 1, 0xCC, 1e-4F, kNoMemory, false},
        {"a singular placement", 10, 0, 8, 0xCC, 1, kNoMemory, false},
        {"a mirrored destination", 30, -8, 8, 0xCC, 1, 0, true},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // Declared before the job, so it is destroyed after it and is still tracking while the job
        // is torn down.
        TrackedHeap heap;
        Job job(99, 99, 20);
        job.open();
        ASSERT_EQ(VORASetLogicalFunc(road.rop, job.handle), 0);
        if (road.scale != 1) {
            ASSERT_EQ(VORASetScale(road.scale, job.handle), 0);
        }
        VORAImage image = rampImage(heap, 16, 4);
        uint8_t* data = image.baseAddr;
        EXPECT_EQ(VORAPutImage(&image, road.x, 5, road.dw, road.dh, job.handle), road.result);
        EXPECT_EQ(image.baseAddr, data) << "the caller's descriptor is left as it was";
        ASSERT_EQ(VORAClosePage(job.handle), 0);
        // Checked once the page is closed, so it holds whether a road releases the data during the
        // call or while writing bands.
        EXPECT_FALSE(heap.live(data));
        EXPECT_EQ(heap.foreignFrees(), 0u);
        // The box covers rows 5 to 12, inside the first band of 20, so a drawn image gives exactly
        // one record; one crossing a border would give more.
        EXPECT_EQ(occurrences(dump(job), "Image row="), road.records ? 1u : 0u);
    }
}

// With copy as the logical function and a band pending, an all-white image is replaced by a
// rectangle the size of its destination. Screen, pattern number and logical function are changed
// for that and must be back afterwards.
TEST(TessaPC2Images, AWhiteImageUnderCopyIsOneWhiteRectangleWithTheStateRestored)
{
    struct Case {
        const char* name;
        uint8_t depth;
        bool pending;
        // A byte offset into the image, not a pixel number: 3 is the fourth byte of the first
        // pixel.
        int32_t notWhiteAt;  // -1: every pixel white
        bool screen;
    };
    const Case cases[] = {
        {"24-bit, a band pending", 24, true, -1, false}, {"24-bit under a screen", 24, true, -1, true},
        {"255 in the gray space", 255, true, -1, false}, {"nothing pending", 24, false, -1, false},
        {"an alpha byte of 1", 24, true, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(99, 99, 20, 0x2);
        job.open();
        // Depth 255 is refused in the colour space, so the gray space has to be current before the
        // image is put.
        if (c.depth == 255) {
            ASSERT_EQ(VORASelectSpace(1, job.handle), 0);
        }
        // One row of 32 one-bit pixels, 4 bytes long. A screen left active would pattern the white
        // rectangle, which is why the shortcut has to suspend it.
        std::vector<uint8_t> tile(4, 0x5A);
        vora::VORAImage screen{tile.data(), 32, 1, 4, 1};
        if (c.screen) {
            ASSERT_EQ(VORASetScreen(&screen, 0, job.handle), 0);
        }
        // The small square covers rows 5 and 6, in the same band as the image's box from row 4 to
        // 12. Without it the page is still blank there and white needs no record.
        if (c.pending) {
            ASSERT_EQ(VORARectPath(0, 5, 2, 2, job.handle), 0);
            ASSERT_EQ(VORAFill(1, job.handle), 0);
        }
        ASSERT_EQ(VORASetLogicalFunc(0xCC, job.handle), 0);
        // Taken after the whole setup, so the comparisons after the call show only what the image
        // call changed.
        const VORAImage screenBefore = job.state()->screen;
        const int32_t patternBefore = job.dev()->patternNo;
        TrackedHeap heap;
        VORAImage image = callerImage(heap, 6, 3, c.depth, 0xFF);
        if (c.depth == 24) {
            // The seed fills the fourth bytes too, and they must be 0 for a 24-bit pixel to count
            // as white. 6 x 3 gives the 18 pixels.
            for (int32_t i = 0; i < 18; ++i) {
                image.baseAddr[4 * i + 3] = 0;
            }
        }
        if (c.notWhiteAt >= 0) {
            image.baseAddr[c.notWhiteAt] = 1;
        }
        uint8_t* data = image.baseAddr;
        EXPECT_EQ(VORAPutImage(&image, 12, 4, 30, 9, job.handle), 0);
        EXPECT_FALSE(heap.live(data));
        EXPECT_EQ(job.state()->rop, 0xCC);
        EXPECT_EQ(job.state()->screen.baseAddr, screenBefore.baseAddr);
        EXPECT_EQ(job.state()->screen.width, screenBefore.width);
        EXPECT_EQ(job.dev()->patternNo, patternBefore);
        ASSERT_EQ(VORAClosePage(job.handle), 0);
        const std::string out = dump(job, 0, c.depth == 255 ? "gray" : "colour");
        // Three outcomes: an image that is not quite white goes as an ordinary image, a white one
        // over nothing pending leaves the page empty, and a white one over a pending band becomes
        // the rectangle.
        if (c.notWhiteAt >= 0) {
            EXPECT_EQ(occurrences(out, "Image row="), 1u) << out;
        } else if (!c.pending) {
            EXPECT_TRUE(job.capture.calls.empty()) << out;
        } else {
            EXPECT_EQ(occurrences(out, "Image row="), 0u) << out;
            // The rectangle has the destination's 30 x 9 at (12, 4), not the image's own 6 x 3.
            EXPECT_NE(out.find("Rectangle row=4 x=12 width=30 height=9"), std::string::npos) << out;
            // Function FF sets every pixel whatever is drawn, so the record differs from the 0xCC
            // that the state holds again after the call.
            EXPECT_NE(out.find("LogicalFunc rop=FF"), std::string::npos) << out;
        }
    }
}

// The encoder pair the preparation installed tells the route.
TEST(TessaPC2Images, EnlargementsTakeTheirRouteByFactorFlagAndPageMode)
{
    struct Case {
        const char* name;
        uint32_t flags;
        uint16_t mode;
        int32_t dw, dh;
        render::PcodeEmitters standinsRoute;
        const char* record;
    };
    // The image is 16 x 4, so a 32 x 8 box is 2x and 17 x 4 is about 1.06x across. Flag 0x20 takes
    // the whole-number route at (2, 1) and (2, 2), but 1x keeps the identity's pair.
    const Case cases[] = {
        {"2x in page mode 0 is turned beforehand", 0, 0, 32, 8, standins().scaleImage, "ScaledImage"},
        {"2x in page mode 9 is turned beforehand", 0, 9, 32, 8, standins().scaleImage, "ScaledImage"},
        {"2x in page mode 2 is plain", 0, 2, 32, 8, standins().image, "Image row="},
        {"1.05x is plain", 0, 0, 17, 4, standins().image, "Image row="},
        {"1x is the identity's pair", 0, 0, 16, 4, standins().exceptiveImage, "Image row="},
        {"flag 0x20 at 1x is not whole-number", 0x20, 0, 16, 4, standins().exceptiveImage, "Image row="},
        {"flag 0x20 at (2, 1)x is whole-number", 0x20, 0, 32, 4, standins().image_I, "Image row="},
        {"flag 0x20 at (2, 2)x is whole-number", 0x20, 0, 32, 8, standins().image_I, "Image row="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A band height of 100 puts the whole page into one band, so each drawing yields a single
        // record to count.
        Job job(99, 99, 100, c.flags);
        job.open(c.mode);
        // Page mode 2 draws within a window of bands, which NextBand has to open first; one band
        // is the whole page here.
        if (c.mode == 2) {
            ASSERT_EQ(VORANextBand(1, job.handle), 0);
        }
        TrackedHeap heap;
        VORAImage image = rampImage(heap, 16, 4);
        EXPECT_EQ(VORAPutImage(&image, 10, 10, c.dw, c.dh, job.handle), 0);
        // Read straight after the call, while the device still holds the pair installed for this
        // image.
        EXPECT_EQ(job.dev()->rectEmitter, c.standinsRoute.block);
        // Under the unit matrix every route paints the caller's block itself.
        EXPECT_EQ(job.dev()->image.baseAddr, image.baseAddr);
        ASSERT_EQ(VORAClosePage(job.handle), 0);
        EXPECT_EQ(occurrences(dump(job, c.mode), c.record), 1u);
    }
}

// The scaled records' whole-width phase cannot hold column 32768.
TEST(TessaPC2Images, AColourImageOf32768ColumnsStaysOffTheScaledRoad)
{
    // The two widths lie on either side of the limit: 32767 columns still take the scaled route,
    // one more falls back to the plain one.
    for (const int32_t w : {32767, 32768}) {
        SCOPED_TRACE(w);
        Job job(99, 99, 100, 0);
        job.open(0);
        TrackedHeap heap;
        VORAImage image = rampImage(heap, w, 1);
        // 40000 x 4 enlarges both images, about 1.22x across and 4x down, so the width alone
        // decides the route.
        EXPECT_EQ(VORAPutImage(&image, 0, 0, 40000, 4, job.handle), 0);
        EXPECT_EQ(job.dev()->rectEmitter, w < 32768 ? standins().scaleImage.block : standins().image.block);
        ASSERT_EQ(VORAClosePage(job.handle), 0);
    }
}

// Under flag 0x20 there are two kinds of failure. A sign pattern that cannot be walked answers
// kBad and leaves the data with the caller; a factor of 0 answers kNoMemory after the data has
// been taken.
TEST(TessaPC2Images, TheWholeNumberRouteRefusesWhatItCannotWalkOrDivideBy)
{
    struct Case {
        const char* name;
        vora::VORAMatrix matrix;
        float scale;
        int32_t dw;
        uint16_t result;
        bool callersData;
    };
    // The truncated factor: 16 columns into a box of 16 at scale 0.5 give half a pixel a column,
    // which as a whole number is 0. The mirrored case has the same half but ends in success, since
    // it is painted by the general road.
    const Case cases[] = {
        {"type 1 with both factors positive", {2, 0, 0, 3, 0, 0}, 1, 32, kBad, true},
        {"type 1 mirrored", {-1, 0, 0, 1, 90, 0}, 1, 32, 0, false},
        {"type -1 with both factors positive", {0, 2, 2, 0, 0, 0}, 1, 32, 0, false},
        {"type -1 with mixed signs", {0, 2, -2, 0, 90, 0}, 1, 32, kBad, true},
        {"a factor of 0", {1, 0, 0, 1, 0, 0}, 1, 0, kNoMemory, false},
        {"a factor truncated to 0", {0, 1, 1, 0, 0, 0}, 0.5F, 16, kNoMemory, false},
        // The page's rule has no whole-number walk for a mirror: the general
        // road paints it at any scale.
        {"type 1 mirrored at half a column a pixel", {-1, 0, 0, 1, 90, 0}, 0.5F, 16, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(99, 99, 20, 0x20);
        job.open();
        vora::VORAMatrix matrix = c.matrix;
        ASSERT_EQ(VORASetMatrix(&matrix, job.handle), 0);
        if (c.scale != 1) {
            ASSERT_EQ(VORASetScale(c.scale, job.handle), 0);
        }
        TrackedHeap heap;
        VORAImage image = rampImage(heap, 16, 4);
        EXPECT_EQ(VORAPutImage(&image, 2, 2, c.dw, 8, job.handle), c.result);
        // Asked before the page is closed: in the cases the library accepts, the block is already
        // gone when the call returns.
        EXPECT_EQ(heap.live(image.baseAddr), c.callersData);
        // Only a refused block is freed here; in the other cases this would be a second release.
        if (c.callersData) {
            render::VORAMem_Free(image.baseAddr);
        }
        ASSERT_EQ(VORAClosePage(job.handle), 0);
    }
}

// A page taller than the fixed area: a box past row 16383 goes through
// clipped edges, one inside as a parallelogram, and both land where the
// image matrix puts them.
TEST(TessaPC2Images, BoxesInsideAndPastTheFixedAreaPaintTheirPlace)
{
    // With a height of 150 the first box ends at row 16149, inside the area, and the second runs
    // from 16300 to 16449, across row 16383.
    for (const int32_t top : {16000, 16300}) {
        SCOPED_TRACE(top);
        // The arguments are the last column and row, so the page is 64 x 17000, the size passed to
        // the replay and to the oracle.
        Job job(63, 16999, 255);
        job.open();
        TrackedHeap heap;
        VORAImage image = rampImage(heap, 4, 3);
        ASSERT_EQ(VORAPutImage(&image, 5, top, 8, 150, job.handle), 0);
        ASSERT_EQ(VORAClosePage(job.handle), 0);
        const auto records = test_support::replayRecords(job.capture, 0);
        const test_support::ReplayedImage page = test_support::replayImages(records, 64, 17000, 255);
        // A 4 x 3 image in an 8 x 150 box has factors 2 and 50. Pixel (9, top + 60) falls on
        // column 2, row 1, which is ramp pixel 2 + 4 * 1 = 6.
        const pc2_test::ImagePlacementOracle oracle{
            2, 0, 0, 50, 5, static_cast<float>(top), 4, 3, [](int32_t u, int32_t v) { return rampValue(u + 4 * v); }};
        const render_standin::reference::PixelSet covered = oracle.covered(64, 17000, 0);
        // One row above and one below the box are included, so that paint spilling over either
        // edge is caught.
        for (int32_t y = top - 1; y <= top + 150; ++y) {
            for (int32_t x = 0; x < 64; ++x) {
                const int64_t got = page.at(x, y);
                // Coverage is compared first, in both directions: a gap inside the box fails as
                // much as a pixel painted outside it.
                ASSERT_EQ(got != test_support::ReplayedImage::kUnpainted, covered.at(x, y)) << x << "," << y;
                if (covered.at(x, y)) {
                    ASSERT_TRUE(oracle.allows(x, y, got)) << x << "," << y << ": " << got;
                }
            }
        }
        // Guards the oracle itself: an empty or cut covered set would let the loop pass without
        // testing the full box.
        EXPECT_EQ(covered.count(), 8 * 150);
    }
}

TEST(TessaPC2Images, TheTwoColourTableGivesTheForegroundAsItsSecondEntryEndToEnd)
{
    Job job(99, 99, 20);
    job.open();
    const vora::VORAColor colours[2] = {{10, 20, 30, 0}, {200, 100, 50, 0}};
    // A table of 3 entries is refused; the accepted call after it uses 2. The const_cast is there
    // because the entry takes a pointer to non-const colours.
    EXPECT_EQ(VORASetImageTable(3, const_cast<vora::VORAColor*>(colours), nullptr, job.handle), kBad);
    ASSERT_EQ(VORASetImageTable(2, const_cast<vora::VORAColor*>(colours), nullptr, job.handle), 0);
    // The order is background first: entry 0 becomes srcBackColor and entry 1 srcForeColor.
    EXPECT_EQ(job.state()->srcForeColor.red, 200);
    EXPECT_EQ(job.state()->srcBackColor.red, 10);
    TrackedHeap heap;
    VORAImage bits = callerImage(heap, 8, 2, 1, 0xF0);
    ASSERT_EQ(VORAPutImage(&bits, 4, 4, 8, 2, job.handle), 0);
    ASSERT_EQ(VORAClosePage(job.handle), 0);
    const std::string out = dump(job);
    // The records carry the colours in hex: 200, 100, 50 is C86432 and 10, 20, 30 is 0A141E.
    EXPECT_NE(out.find("ImageColor fore C86432"), std::string::npos) << out;
    EXPECT_NE(out.find("ImageColor back 0A141E"), std::string::npos) << out;
}

// In the gray space there is one palette at a time, copied by the library. A new table frees the
// old copy, the next image uses it up, and closing the page frees one that was never used.
TEST(TessaPC2Images, AGrayPaletteLastsUntilTheNextImageAndASecondReplacesTheFirst)
{
    Job job(99, 99, 20, 0x2);
    job.open();
    ASSERT_EQ(VORASelectSpace(1, job.handle), 0);
    std::vector<vora::VORAColor> first(16, vora::VORAColor{1, 1, 1, 0});
    std::vector<vora::VORAColor> second(16, vora::VORAColor{2, 2, 2, 0});
    // Created after the page is open, so the live counts below start from zero and show just the
    // palette copies and the image.
    TrackedHeap heap;
    ASSERT_EQ(VORASetImageTable(16, first.data(), nullptr, job.handle), 0);
    ASSERT_EQ(VORASetImageTable(16, second.data(), nullptr, job.handle), 0);
    ASSERT_NE(job.dev()->grayPalette, nullptr);
    EXPECT_EQ(job.dev()->grayPalette[15].red, 2);
    EXPECT_EQ(heap.liveCount(), 1u) << "the first copy is freed";
    EXPECT_EQ(job.dev()->indexColorNo, -1) << "the registry is the colour space's";
    VORAImage image = callerImage(heap, 4, 2, 4, 0x12);
    ASSERT_EQ(VORAPutImage(&image, 0, 0, 4, 2, job.handle), 0);
    // The palette is gone after one image, so a second index image needs its own table first.
    EXPECT_EQ(job.dev()->grayPalette, nullptr);
    // A palette no image used goes with the page.
    ASSERT_EQ(VORASetImageTable(256, std::vector<vora::VORAColor>(256).data(), nullptr, job.handle), 0);
    ASSERT_EQ(VORAClosePage(job.handle), 0);
    // The zero covers the image as well as the unused palette of 256.
    EXPECT_EQ(heap.liveCount(), 0u);
}

// In the colour space palettes are kept and numbered from 0 in order of first use. Setting a again
// finds number 0 instead of adding an entry, which the empty place 2 confirms.
TEST(TessaPC2Images, AColourPaletteIsRegisteredOnceAndItsNumberIsCurrent)
{
    Job job(99, 99, 20);
    job.open();
    std::vector<vora::VORAColor> a(16, vora::VORAColor{1, 2, 3, 0});
    std::vector<vora::VORAColor> b(16, vora::VORAColor{4, 5, 6, 0});
    ASSERT_EQ(VORASetImageTable(16, a.data(), nullptr, job.handle), 0);
    ASSERT_EQ(VORASetImageTable(16, b.data(), nullptr, job.handle), 0);
    EXPECT_EQ(job.dev()->indexColorNo, 1);
    ASSERT_EQ(VORASetImageTable(16, a.data(), nullptr, job.handle), 0);
    EXPECT_EQ(job.dev()->indexColorNo, 0);
    EXPECT_EQ(job.job()->indexTable->GetIndexTable(2), nullptr);
    ASSERT_EQ(VORAClosePage(job.handle), 0);
}

// Mode 0 leaves the mask with the caller throughout, mode 1 has released it when the call returns,
// and mode 2 keeps the caller's block in use until its band is written.
TEST(TessaPC2Masks, EachStorageModeLeavesTheMaskWhereItBelongs)
{
    struct Case {
        uint16_t mode;
        bool callersAfterCall;
        bool liveUntilTheBandIsWritten;
    };
    for (const Case c : {Case{0, true, false}, Case{1, false, false}, Case{2, false, true}}) {
        SCOPED_TRACE(c.mode);
        Job job(99, 99, 20);
        job.open();
        TrackedHeap heap;
        VORAImage mask = callerImage(heap, 12, 3, 1, 0xA5, 3);  // masks may have longer rows
        uint8_t* data = mask.baseAddr;
        ASSERT_EQ(VORAPutImageMask(&mask, 20, 30, c.mode, job.handle), 0);
        // Mode 1 is the one whose block is gone at this point. A mode 2 mask is still live but no
        // longer the caller's, so it must not be freed or changed before the band is written.
        EXPECT_EQ(heap.live(data), c.callersAfterCall || c.liveUntilTheBandIsWritten);
        ASSERT_EQ(VORAClosePage(job.handle), 0);
        EXPECT_EQ(heap.live(data), c.callersAfterCall);
        if (c.callersAfterCall) {
            render::VORAMem_Free(data);
        }
        // Rows 30 to 32 lie within the band of rows 20 to 39, so each mode gives one record.
        EXPECT_EQ(occurrences(dump(job), "Bitmap row="), 1u);
    }
    Job job(99, 99, 20);
    job.open();
    TrackedHeap heap;
    VORAImage mask = callerImage(heap, 12, 3, 1, 0xA5);
    // Storage modes end at 2. The same mask serves all three refusals, since each leaves it with
    // the caller.
    EXPECT_EQ(VORAPutImageMask(&mask, 20, 30, 3, job.handle), kBad);
    mask.depth = 8;
    EXPECT_EQ(VORAPutImageMask(&mask, 20, 30, 1, job.handle), kBad);
    mask.depth = 1;
    // Twelve one-bit pixels need 2 bytes a row, so 1 is too short; longer rows are accepted, as
    // the cases above show.
    mask.rowBytes = 1;
    EXPECT_EQ(VORAPutImageMask(&mask, 20, 30, 1, job.handle), kBad);
    EXPECT_TRUE(heap.live(mask.baseAddr));
    render::VORAMem_Free(mask.baseAddr);
}

// Bitmaps are not turned beforehand: the bitmap encoders get the turn.
TEST(TessaPC2Masks, TheBitmapPairFollowsTheMatrix)
{
    struct Case {
        const char* name;
        vora::VORAMatrix matrix;
        uint16_t mode;
        render::PcodeEmitters pair;
    };
    // A quarter turn has three quarters as its inverse and so takes bitmap270, and the other way
    // round; a half turn is its own inverse. Page mode 2 and any enlargement use the arbitrary
    // pair instead.
    const Case cases[] = {
        {"unit", {1, 0, 0, 1, 0, 0}, 0, standins().bitmap},
        // The pairs are named by the inverse matrix they read.
        {"quarter turn", {0, 1, -1, 0, 90, 0}, 0, standins().bitmap270},
        {"half turn", {-1, 0, 0, -1, 90, 90}, 0, standins().bitmap180},
        {"three quarters", {0, -1, 1, 0, 0, 90}, 0, standins().bitmap90},
        {"quarter turn in page mode 2", {0, 1, -1, 0, 90, 0}, 2, standins().arbitraryBitmap},
        {"twice the unit", {2, 0, 0, 2, 0, 0}, 0, standins().arbitraryBitmap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(99, 99, 100);
        job.open(c.mode);
        vora::VORAMatrix matrix = c.matrix;
        ASSERT_EQ(VORASetMatrix(&matrix, job.handle), 0);
        if (c.mode == 2) {
            ASSERT_EQ(VORANextBand(1, job.handle), 0);
        }
        TrackedHeap heap;
        VORAImage mask = callerImage(heap, 12, 3, 1, 0xA5);
        // Storage mode 1 hands the mask to the library, so the loop has nothing to free.
        ASSERT_EQ(VORAPutImageMask(&mask, 20, 30, 1, job.handle), 0);
        EXPECT_EQ(job.dev()->rectEmitter, c.pair.block);
        ASSERT_EQ(VORAClosePage(job.handle), 0);
    }
}

// Both blocks are taken although nothing is drawn, so a caller must not free either of them after
// the call.
TEST(TessaPC2Images, ImagesWithMasksDrawNothingAndFreeBoth)
{
    TrackedHeap heap;
    VORAImage image = callerImage(heap, 4, 4, 24, 1);
    VORAImage mask = callerImage(heap, 4, 4, 1, 1);
    EXPECT_EQ(VORAPutImageWithMask(&image, &mask, 0, 0, 4, 4, 0), 0);
    EXPECT_EQ(heap.liveCount(), 0u);
    // Null descriptors are accepted too and answer 0, with nothing to release.
    EXPECT_EQ(VORAPutImageWithMask(nullptr, nullptr, 0, 0, 4, 4, 0), 0);
}

}  // namespace
