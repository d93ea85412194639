// The image and bitmap entry points on an open page: argument checks and
// refusals, who releases the pixel data on each road, the white-image
// shortcut, the image origin of each pixel rule and the image table.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image_entry.h"
#include "image_entry_entries.h"
#include "image_page.h"
#include "render/core/image_emitters.h"
#include "render/core/memory.h"
#include "render/geometry/attributes.h"
#include "render/geometry/fill.h"
#include "render/geometry/gstate.h"
#include "render/geometry/matrix_state.h"
#include "render/geometry/rect_paths.h"
#include "render_standin/tracked_heap.h"

namespace tessahb4::image {
namespace {

using render::kBadArg;
using render::kMemFull;
using render::kOK;
using render_standin::TrackedHeap;
using vora::VORAImage;

using image_test::ImagePage;
using image_test::kSide;

// A caller's image: rows of rowBytes bytes filled with value.
VORAImage callerImage(TrackedHeap& heap, int32_t w, int32_t h, int32_t rowBytes, uint8_t depth, uint8_t value = 0x5A)
{
    // Both factors must be positive, as a negative one would become a huge size_t. Tests of bad
    // sizes therefore build a valid block first and change the descriptor afterwards.
    const size_t size = static_cast<size_t>(rowBytes) * static_cast<size_t>(h);
    // The block comes from the library's allocator because the entries release it themselves once
    // they have taken it.
    auto* data = static_cast<uint8_t*>(render::VORAMem_Alloc(static_cast<uint32_t>(size), 0));
    std::memset(data, value, size);
    // Registers the block, so that live() can later tell whether the library has released it.
    heap.adopt(data, "caller");
    return VORAImage{data, w, h, rowBytes, depth};
}

// kBadArg is the answer that leaves ownership with the caller, so each case checks that the block
// is still live and then frees it here.
TEST(ImageEntry, ShortRowsAndBadSizesAreRefusedAndTheDataStaysTheCallers)
{
    struct Case {
        const char* name;
        int32_t w, h, rowBytes;
        uint8_t depth;
    };
    // Each short row is one byte under its need. 17 pixels of 1 bit take 3 bytes and get 2, 5 of 4
    // bits take 3 and get 2, and 5 of depth 24 take 20, four bytes each, and get 19.
    const Case cases[] = {
        {"rowBytes 0", 4, 4, 0, 8},     {"width 0", 0, 4, 4, 8},        {"height -1", 4, -1, 4, 8},
        {"1-bit short", 17, 2, 2, 1},   {"4-bit short", 5, 2, 2, 4},    {"8-bit short", 5, 2, 4, 8},
        {"2-byte short", 5, 2, 9, 254}, {"24-bit short", 5, 2, 19, 24}, {"124 short", 3, 1, 11, 124},
        {"104 short", 9, 1, 4, 104},    {"255 short", 3, 1, 2, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePage page;
        // A page without these two settings refuses depths 124 and 255 for the depth alone, and
        // the row check would then not be what those cases test.
        page.dev()->alphaBlend = 1;
        page.dev()->pageSpace = render::kPageSpaceGray;
        TrackedHeap heap;
        VORAImage image =
            callerImage(heap, c.w > 0 ? c.w : 1, c.h > 0 ? c.h : 1, c.rowBytes > 0 ? c.rowBytes : 1, c.depth);
        // The bad values go in only now; the block behind them was sized with at least 1 for each.
        image.width = c.w;
        image.height = c.h;
        image.rowBytes = c.rowBytes;
        EXPECT_EQ(built::VORAPutImage(&image, 0, 0, 10, 10, page.handle()), kBadArg);
        EXPECT_TRUE(heap.live(image.baseAddr));
        render::VORAMem_Free(image.baseAddr);
    }
}

// One block goes through three refused calls, and the check at the end shows that none of them
// released it.
TEST(ImageEntry, AnImageOnAClosedPageOrWithoutAJobIsRefused)
{
    TrackedHeap heap;
    VORAImage image = callerImage(heap, 4, 4, 4, 8);
    EXPECT_EQ(built::VORAPutImage(&image, 0, 0, 4, 4, 0), kBadArg);
    {
        ImagePage page;
        // The handle is taken while the page is open, so the later calls reach a real job whose
        // page is closed, unlike the call with handle 0.
        const uint64_t job = page.handle();
        page.close();
        EXPECT_EQ(built::VORAPutImage(&image, 0, 0, 4, 4, job), kBadArg);
        EXPECT_EQ(built::VORAPutImageMask(&image, 0, 0, 1, job), kBadArg);
    }
    EXPECT_TRUE(heap.live(image.baseAddr));
    render::VORAMem_Free(image.baseAddr);
}

// The page is left at its defaults: no gray page space for depth 255 and no alpha blending for
// depth 124.
TEST(ImageEntry, DepthsThePageCannotTakeAreRefused)
{
    ImagePage page;
    TrackedHeap heap;
    VORAImage gray = callerImage(heap, 4, 4, 4, 255);
    EXPECT_EQ(built::VORAPutImage(&gray, 0, 0, 4, 4, page.handle()), kBadArg);
    VORAImage alpha = callerImage(heap, 4, 4, 16, 124);
    EXPECT_EQ(built::VORAPutImage(&alpha, 0, 0, 4, 4, page.handle()), kBadArg);
    EXPECT_TRUE(heap.live(gray.baseAddr));
    EXPECT_TRUE(heap.live(alpha.baseAddr));
    render::VORAMem_Free(gray.baseAddr);
    render::VORAMem_Free(alpha.baseAddr);
}

// Once the checks pass, every road releases the data exactly once.
TEST(ImageEntry, EveryRoadAfterTheChecksReleasesTheDataOnce)
{
    struct Road {
        const char* name;
        int32_t w, h, rowBytes;
        uint8_t depth;
        int32_t x, dw, dh;
        bool emptyClip;
        render::Result result;
    };
    // Here kOK and kMemFull both mean that the data is gone. The two rows of depth 2 show the
    // order of the checks: outside the clip the image is dropped with kOK before its depth
    // matters, inside it the depth gives kMemFull. The cap row claims 1025 rows of 1 MiB, one row
    // more than 1 GiB.
    const Road roads[] = {
        {"dw 0", 4, 4, 4, 8, 0, 0, 4, false, kOK},
        {"dh negative", 4, 4, 4, 8, 0, 4, -2, false, kOK},
        {"empty clip", 4, 4, 4, 8, 0, 4, 4, true, kOK},
        {"outside the clip", 4, 4, 4, 8, 10000, 4, 4, false, kOK},
        {"unknown depth, visible", 4, 4, 4, 2, 0, 4, 4, false, kMemFull},
        {"unknown depth, outside", 4, 4, 4, 2, 10000, 4, 4, false, kOK},
        {"over the size cap", 4, 1025, 1 << 20, 8, 0, 4, 4, false, kMemFull},
        {"white image", 4, 4, 16, 24, 0, 4, 4, false, kOK},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        ImagePage page;
        page.setMatrix(1, 0, 0, 1, 0, 0);
        ASSERT_EQ(render::VORASetLogicalFunc(0xCC, page.page()), kOK);
        TrackedHeap heap;
        // The cap case claims a larger image than its block: nothing reads it.
        const bool capped = road.rowBytes > 4096;
        VORAImage image = callerImage(heap, road.w, capped ? 1 : road.h, capped ? 4 : road.rowBytes, road.depth, 0xFF);
        image.height = road.h;
        image.rowBytes = road.rowBytes;
        uint8_t* data = image.baseAddr;
        // The region is only hidden for the call and put back after it, so that the page is torn
        // down with the region it owns.
        render::trapezoid* region = page.state().clip.activeRegion;
        if (road.emptyClip) {
            page.state().clip.activeRegion = nullptr;
        }
        EXPECT_EQ(built::VORAPutImage(&image, road.x, 0, road.dw, road.dh, page.handle()), road.result);
        page.state().clip.activeRegion = region;
        EXPECT_FALSE(heap.live(data));
        // The address is compared and not read, as the block behind it has been released by now.
        EXPECT_EQ(image.baseAddr, data) << "the caller's descriptor is left as it was";
    }
}

// The next test draws an 8-bit image of the same size under the same matrix and is accepted, so it
// is the 1-bit depth that cannot be scaled.
TEST(ImageEntry, AOneBitImageUnderTwiceTheUnitIsRefusedAndReleasedOnce)
{
    ImagePage page;
    page.setMatrix(1, 0, 0, 1, 0, 0);  // fixes the pixel rule and the page's clip
    page.setMatrix(2, 0, 0, 2, 0, 0);
    TrackedHeap heap;
    VORAImage image = callerImage(heap, 9, 3, 2, 1);
    EXPECT_EQ(built::VORAPutImage(&image, 0, 0, 9, 3, page.handle()), kMemFull);
    EXPECT_FALSE(heap.live(image.baseAddr));
}

TEST(ImageEntry, AnEightBitImageUnderTwiceTheUnitGoesToTheScaledEmitters)
{
    ImagePage page;
    page.setMatrix(1, 0, 0, 1, 0, 0);  // fixes the pixel rule and the page's clip
    page.setMatrix(2, 0, 0, 2, 0, 0);
    TrackedHeap heap;
    VORAImage image = callerImage(heap, 9, 3, 9, 8);
    built::VORAPutImage(&image, 0, 0, 9, 3, page.handle());
    // The choice of emitter shows in the device record, which has to be read while the page is
    // open.
    EXPECT_EQ(page.dev()->rectEmitter, &render::SetPCodeScaledImage8Block);
    // The scale is in 16.16 fixed point, so a factor of 2 is stored as 131072.
    EXPECT_EQ(page.dev()->scaleMatrix.a, 2 * 65536);
    EXPECT_EQ(page.dev()->scaleMatrix.d, 2 * 65536);
    // An accepted image belongs to the page and may be held until the page closes, so the release
    // is checked only after this.
    page.close();
    EXPECT_FALSE(heap.live(image.baseAddr));
    EXPECT_EQ(heap.liveCount(), 0U);
}

// With the destination equal to the image size and a unit matrix no scaling is left, and the plain
// 24-bit emitter is chosen. Nine pixels of four bytes make the 36-byte row.
TEST(ImageEntry, AnImageAtItsOwnSizeUnderTheUnitGoesToTheUnitEmitters)
{
    ImagePage page;
    page.setMatrix(1, 0, 0, 1, 0, 0);
    TrackedHeap heap;
    VORAImage image = callerImage(heap, 9, 3, 36, 24);
    built::VORAPutImage(&image, 0, 0, 9, 3, page.handle());
    EXPECT_EQ(page.dev()->rectEmitter, &render::SetPCodeImage24Block);
    page.close();
    EXPECT_FALSE(heap.live(image.baseAddr));
}

// The rule compares pixel counts and not sides. 100 x 100 into 50 x 200 is 10000 against 10000, so
// the image stays whole although its width is halved.
TEST(ImageEntry, ImagesLargerThanTheirDestinationAreReducedFirst)
{
    struct Case {
        int32_t w, h, dw, dh;
        int32_t keptW, keptH;
    };
    // 1000 pixels are not more than 50 x 20; they are more than 40 x 20.
    const Case cases[] = {{100, 10, 50, 20, 100, 10}, {100, 10, 40, 20, 40, 20}, {100, 100, 50, 200, 100, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dw) + "x" + std::to_string(c.dh));
        ImagePage page;
        page.setMatrix(1, 0, 0, 1, 0, 0);
        TrackedHeap heap;
        VORAImage image = callerImage(heap, c.w, c.h, c.w, 8);
        built::VORAPutImage(&image, 0, 0, c.dw, c.dh, page.handle());
        EXPECT_EQ(page.dev()->image.width, c.keptW);
        EXPECT_EQ(page.dev()->image.height, c.keptH);
        page.close();
        EXPECT_EQ(heap.liveCount(), 0U);
    }
}

// Under a scale factor the turn scales the pixels already; the emitters
// then scale by the image matrix alone, so a 4 x 2 image drawn 8 x 6 under
// scale 0.5 is 2 x 1 pixels magnified 2 x 3, and its block holds them all.
TEST(ImageEntry, TheScaleFactorIsAppliedOnce)
{
    ImagePage page;
    page.setMatrix(1, 0, 0, 1, 0, 0);
    ASSERT_EQ(render::VORASetScale(0.5F, page.page()), kOK);
    TrackedHeap heap;
    VORAImage image = callerImage(heap, 4, 2, 4, 8);
    built::VORAPutImage(&image, 10, 20, 8, 6, page.handle());
    EXPECT_EQ(page.dev()->image.width, 2);
    EXPECT_EQ(page.dev()->image.height, 1);
    // The destination is 4 x 3 dots and the turned image 2 x 1, which gives 2 and 3. Applying the
    // factor a second time would give 1 and 1.5.
    EXPECT_EQ(page.dev()->scaleMatrix.a, 2 * 65536);
    EXPECT_EQ(page.dev()->scaleMatrix.d, 3 * 65536);
    // The device extent is the scaled destination: 4 x 3 dots at (5, 10).
    EXPECT_EQ(page.dev()->imageX, 5);
    EXPECT_EQ(page.dev()->imageY, 10);
    page.close();
    EXPECT_EQ(heap.liveCount(), 0U);
}

TEST(ImageEntry, AnAxisSwappingMatrixWithZeroDiagonalIsRefusedWithoutDividing)
{
    ImagePage page;
    page.setMatrix(1, 0, 0, 1, 0, 0);
    // A quarter turn times two is not a unit form, so a and d stay 0 where a scale would be
    // divided by them. The translation keeps the destination visible, at x from 192 to 200 and y
    // from 0 to 12; outside the clip the answer would be kOK before the matrix mattered.
    page.setMatrix(0, 2, -2, 0, 200, 0);
    TrackedHeap heap;
    VORAImage image = callerImage(heap, 6, 4, 6, 8);
    EXPECT_EQ(built::VORAPutImage(&image, 0, 0, 6, 4, page.handle()), kMemFull);
    page.close();
    EXPECT_FALSE(heap.live(image.baseAddr));
    EXPECT_EQ(heap.liveCount(), 0U);
}

// A mirror times two is no form the turns take out: its negative axis scale
// is refused with the data released once, not handed to the emitters (which
// would refuse it as a bad argument after the data became the page's).
TEST(ImageEntry, AMirrorTimesTwoIsRefusedAndReleasedOnce)
{
    ImagePage page;
    page.setMatrix(1, 0, 0, 1, 0, 0);
    // The translation keeps the mirrored destination on the page, at x from 170 to 194 and y from
    // 189 to 196, so the call is not answered early as invisible.
    page.setMatrix(-2, 0, 0, -1, 200, 200);
    TrackedHeap heap;
    VORAImage image = callerImage(heap, 9, 5, 9, 8);
    EXPECT_EQ(built::VORAPutImage(&image, 3, 4, 12, 7, page.handle()), kMemFull);
    page.close();
    EXPECT_FALSE(heap.live(image.baseAddr));
    EXPECT_EQ(heap.liveCount(), 0U);
}

TEST(ImageEntry, TheImageOriginFollowsThePixelRule)
{
    // A 4 x 2 image at (10, 20) drawn 8 x 6 on a page of side 256.
    struct Rule {
        int32_t rule;
        int32_t a, b, c, d, tx, ty;
        int32_t x, y;
    };
    const int32_t s = kSide;
    // The origin is the left and top device pixel whatever the turn. Where an axis runs backwards
    // it is the start less the extent plus 1: under rule 2 with s = 256, x is 246 - 8 + 1 = 239
    // and y is 236 - 6 + 1 = 231.
    const Rule rules[] = {
        {0, 1, 0, 0, 1, 0, 0, 10, 20},
        // (0, 1, -1, 0): P0 = (s - 20, 10), extent 6 left and 8 down.
        {1, 0, 1, -1, 0, s, 0, s - 20 - 6 + 1, 10},
        {2, -1, 0, 0, -1, s, s, s - 10 - 8 + 1, s - 20 - 6 + 1},
        {3, 0, -1, 1, 0, 0, s, 20, s - 10 - 8 + 1},
    };
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.rule);
        ImagePage page;
        // The first matrix set on a page fixes its pixel rule, so unlike in the other tests no
        // identity may come before this one.
        page.setMatrix(r.a, r.b, r.c, r.d, r.tx, r.ty);
        ASSERT_EQ(page.dev()->gdiRule, r.rule);
        TrackedHeap heap;
        VORAImage image = callerImage(heap, 4, 2, 4, 8);
        built::VORAPutImage(&image, 10, 20, 8, 6, page.handle());
        EXPECT_EQ(page.dev()->imageX, r.x);
        EXPECT_EQ(page.dev()->imageY, r.y);
        page.close();
        EXPECT_FALSE(heap.live(image.baseAddr));
    }
}

TEST(ImageEntry, AWhiteImageOnAnEmptyPageDrawsNothing)
{
    ImagePage page;
    page.setMatrix(1, 0, 0, 1, 0, 0);
    ASSERT_EQ(render::VORASetLogicalFunc(0xCC, page.page()), kOK);
    TrackedHeap heap;
    VORAImage image = callerImage(heap, 4, 4, 16, 24, 0xFF);
    // The pad bytes do not count.
    image.baseAddr[3] = 0x12;
    image.baseAddr[7] = 0x00;
    EXPECT_EQ(built::VORAPutImage(&image, 0, 0, 40, 40, page.handle()), kOK);
    EXPECT_FALSE(heap.live(image.baseAddr));
    // Zero means that nothing has been recorded for the page, so the white image left no drawing
    // behind.
    EXPECT_EQ(render::GDCheckPcode(page.dev()), 0);
}

TEST(ImageEntry, AWhiteImageAfterDrawingFillsWhiteAndRestoresTheRopAndScreen)
{
    ImagePage page;
    page.setMatrix(1, 0, 0, 1, 0, 0);
    const vora::VORAColor ink{10, 20, 30, 0};
    ASSERT_EQ(render::VORASetColor(&ink, 0, page.page()), kOK);
    ASSERT_EQ(render::VORARectPath(0, 0, 50, 50, page.page()), kOK);
    ASSERT_EQ(render::VORAFill(0, page.page()), kOK);
    // The page must hold a drawing by now, or the white image would be dropped as in the test
    // before and no fill would take place.
    ASSERT_NE(render::GDCheckPcode(page.dev()), 0);
    ASSERT_EQ(render::VORASetLogicalFunc(0xCC, page.page()), kOK);
    // A screen in force: its record and number come back afterwards.
    uint8_t screenBits[4] = {0xF0, 0x0F, 0xF0, 0x0F};
    page.state().screen = VORAImage{screenBits, 32, 4, 4, 1};
    page.state().patternType = 0;
    page.state().patBgMode = 0;
    page.dev()->patternNo = 7;
    TrackedHeap heap;
    VORAImage image = callerImage(heap, 4, 4, 4, 255, 0xFF);
    // Gray page space is set for this one call, because depth 255 is refused without it.
    page.dev()->pageSpace = render::kPageSpaceGray;
    EXPECT_EQ(built::VORAPutImage(&image, 60, 60, 30, 30, page.handle()), kOK);
    page.dev()->pageSpace = render::kPageSpaceColour;
    EXPECT_FALSE(heap.live(image.baseAddr));
    // The white fill needs its own rop and no screen, so the caller's values must be back in place
    // once the entry returns.
    EXPECT_EQ(page.state().rop, 0xCC);
    EXPECT_EQ(page.state().screen.baseAddr, screenBits);
    EXPECT_EQ(page.state().patternType, 0);
    EXPECT_EQ(page.state().patBgMode, 0);
    EXPECT_EQ(page.dev()->patternNo, 7);
    // The screen points at a local array that is destroyed before the page, which was declared
    // earlier, so the pointer must not stay in the state.
    page.state().screen = VORAImage{};
}

// For masks the mode decides who owns the data: in mode 1 the library releases it on kOK and on
// kMemFull, in mode 0 it stays with the caller on both. A wrong depth gives kBadArg and leaves it
// with the caller in either mode.
TEST(ImageEntry, MasksAreTakenOnlyInStorageModeOne)
{
    for (uint16_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        ImagePage page;
        page.setMatrix(1, 0, 0, 1, 0, 0);
        TrackedHeap heap;
        VORAImage mask = callerImage(heap, 9, 3, 2, 1);
        render::trapezoid* region = page.state().clip.activeRegion;
        page.state().clip.activeRegion = nullptr;
        EXPECT_EQ(built::VORAPutImageMask(&mask, 0, 0, mode, page.handle()), kOK);
        // The region comes back before the second call, which would otherwise end with kOK at the
        // empty clip and never reach the matrix.
        page.state().clip.activeRegion = region;
        EXPECT_EQ(heap.live(mask.baseAddr), mode == 0);
        // A matrix no turn serves: refused, released only when taken.
        page.setMatrix(2, 0, 0, 2, 0, 0);
        VORAImage again = callerImage(heap, 9, 3, 2, 1);
        EXPECT_EQ(built::VORAPutImageMask(&again, 0, 0, mode, page.handle()), kMemFull);
        EXPECT_EQ(heap.live(again.baseAddr), mode == 0);
        if (mode == 0) {
            render::VORAMem_Free(mask.baseAddr);
            render::VORAMem_Free(again.baseAddr);
        }
        VORAImage wrongDepth = callerImage(heap, 2, 2, 2, 8);
        EXPECT_EQ(built::VORAPutImageMask(&wrongDepth, 0, 0, mode, page.handle()), kBadArg);
        render::VORAMem_Free(wrongDepth.baseAddr);
    }
}

// 0xFF02 means "not taken, still the caller's", as the callers free on it:
// a record the emitters cannot keep (wider than a record field) after the
// library has taken the data is released by the library and not answered
// as refused, or its caller would free it a second time.
TEST(ImageEntry, DataTakenAndThenNotDrawnIsNeverAnsweredAsRefused)
{
    // 70000 is past 65535, the largest 16-bit value, and divides by 8, so the mask row is exactly
    // 8750 bytes.
    constexpr int32_t kWide = 70000;
    {
        ImagePage page;
        page.setMatrix(1, 0, 0, 1, 0, 0);
        TrackedHeap heap;
        VORAImage image = callerImage(heap, kWide, 1, kWide, 8);
        uint8_t* data = image.baseAddr;
        // Which other code comes back is left open; what matters is that a caller who frees on
        // kBadArg does not free here.
        EXPECT_NE(built::VORAPutImage(&image, 0, 0, kWide, 1, page.handle()), kBadArg);
        page.close();
        EXPECT_FALSE(heap.live(data));
    }
    {
        ImagePage page;
        page.setMatrix(1, 0, 0, 1, 0, 0);
        TrackedHeap heap;
        VORAImage mask = callerImage(heap, kWide, 1, kWide / 8, 1);
        uint8_t* data = mask.baseAddr;
        EXPECT_NE(built::VORAPutImageMask(&mask, 0, 0, 1, page.handle()), kBadArg);
        page.close();
        EXPECT_FALSE(heap.live(data));
    }
}

// The answer is kOK although nothing is drawn, so the caller must treat both blocks as gone.
TEST(ImageEntry, ImageWithMaskDrawsNothingAndReleasesBoth)
{
    ImagePage page;
    TrackedHeap heap;
    VORAImage source = callerImage(heap, 4, 4, 16, 24);
    VORAImage mask = callerImage(heap, 4, 4, 1, 1);
    EXPECT_EQ(built::VORAPutImageWithMask(&source, &mask, 0, 0, 4, 4, page.handle()), kOK);
    EXPECT_EQ(heap.liveCount(), 0U);
    EXPECT_EQ(render::GDCheckPcode(page.dev()), 0);
}

TEST(ImageEntry, TheImageTableSetsTheBitColoursOrTheCurrentPalette)
{
    ImagePage page;
    const vora::VORAColor two[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    EXPECT_EQ(built::VORASetImageTable(2, const_cast<vora::VORAColor*>(two), nullptr, page.handle()), kOK);
    // Entry 1 of a two-colour table becomes the foreground and entry 0 the background.
    EXPECT_EQ(page.state().srcForeColor.red, 5);
    EXPECT_EQ(page.state().srcBackColor.red, 1);
    EXPECT_EQ(built::VORASetImageTable(3, const_cast<vora::VORAColor*>(two), nullptr, page.handle()), kBadArg);

    // 16 and 256 colours go to the job's registry: equal palettes once,
    // counts never mixed.
    render::CIndexTableControl& registry = *page.page()->dev->job->indexTable;
    std::vector<vora::VORAColor> colours(256, vora::VORAColor{9, 9, 9, 0});
    vora::VORAColor* table = colours.data();
    EXPECT_EQ(built::VORASetImageTable(16, table, nullptr, page.handle()), kOK);
    const int32_t first = page.dev()->indexColorNo;
    EXPECT_EQ(built::VORASetImageTable(16, table, nullptr, page.handle()), kOK);
    EXPECT_EQ(page.dev()->indexColorNo, first);
    EXPECT_EQ(registry.count, 1);
    // The first 16 colours equal those of the palette already held, so only the count tells the
    // two apart, and a second entry must appear.
    EXPECT_EQ(built::VORASetImageTable(256, table, nullptr, page.handle()), kOK);
    EXPECT_NE(page.dev()->indexColorNo, first);
    EXPECT_EQ(registry.count, 2);
    const render::CIndexTable* current = registry.GetIndexTable(static_cast<uint16_t>(page.dev()->indexColorNo));
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetIndexNumber(), 256);
    // Reading the last colour shows that the whole table was registered and not just its first 16
    // entries.
    EXPECT_EQ(current->GetIndexTable()[255].red, 9);
    EXPECT_EQ(built::VORASetImageTable(16, table, nullptr, page.handle()), kOK);
    EXPECT_EQ(page.dev()->indexColorNo, first);
    // A full registry's refusal comes back as the entry's answer, and the
    // current palette stays.
    colours[3].red = 1;
    // Only the count is raised, no palettes are added. The changed colour above matters too: an
    // unchanged palette would be found again and need no room. The true count of 2 is put back
    // below.
    registry.count = render::kPaletteCapacity;
    EXPECT_EQ(built::VORASetImageTable(16, table, nullptr, page.handle()), kBadArg);
    EXPECT_EQ(page.dev()->indexColorNo, first);
    registry.count = 2;
    // With room in the registry again, these refusals come from the null last argument here and
    // from the zero handle in the next call.
    EXPECT_EQ(VORASetImageTable(16, table, nullptr, page.page(), nullptr), kBadArg);
    EXPECT_EQ(built::VORASetImageTable(16, table, nullptr, 0), kBadArg);
}

TEST(ImageEntry, DtoImatSaturatesAndRefusesWhatDoesNotFit)
{
    render::GDMatrix inverse{};
    render::GDMatrix forward{};
    const render::DRMatrix fits{2, 0, 0, 0.5F, 10, 20};
    // The axis factors are 16.16 and the translation has 4 fraction bits: 2 becomes 131072, 0.5
    // becomes 32768 and 10 becomes 160. The inverse of 2 is 0.5, again 32768.
    EXPECT_EQ(DtoImat(&fits, &inverse, &forward), kOK);
    EXPECT_EQ(forward.a, 131072);
    EXPECT_EQ(forward.d, 32768);
    EXPECT_EQ(forward.tx, 160);
    EXPECT_EQ(inverse.a, 32768);
    const render::DRMatrix huge{70000, 0, 0, 1, 0, 0};
    // 70000 times 65536 is about 4.6 billion, beyond int32, so the value is held at INT32_MAX and
    // the answer tells of it.
    EXPECT_EQ(DtoImat(&huge, &inverse, &forward), kMemFull);
    EXPECT_EQ(forward.a, INT32_MAX);
    const render::DRMatrix flat{1, 2, 2, 4, 0, 0};
    // The determinant is 1 * 4 - 2 * 2 = 0, so there is no inverse to give.
    EXPECT_EQ(DtoImat(&flat, &inverse, &forward), kBadArg);
}

// Each unit form's image matrix (x scale 2, y scale 3) becomes the positive
// axis scale of the turned image: (2, 3), or (3, 2) when the turn swaps axes.
TEST(ImageEntry, FixedMatrixGivesTheTurnedImagesPositiveScale)
{
    struct Form {
        const char* name;
        float ga, gb, gc, gd;
        render::DRMatrix imageMatrix;  // as ImageProcess makes it
        float a, d;
    };
    // When the axes swap, the factors sit in b and c. For class -3 the image's x scale 2 is in b
    // and runs along device y, so it ends up in d, and the 3 from c loses its sign and ends up in
    // a.
    const Form forms[] = {
        {"class 3", 1, 0, 0, 1, {2, 0, 0, 3, 0, 0}, 2, 3},
        {"class 2", -1, 0, 0, -1, {-2, 0, 0, -3, 0, 0}, 2, 3},
        {"class -3", 0, 1, -1, 0, {0, 2, -3, 0, 0, 0}, 3, 2},
        {"class -2", 0, -1, 1, 0, {0, -2, 3, 0, 0, 0}, 3, 2},
        {"reflective 90", 0, -1, -1, 0, {0, -2, -3, 0, 0, 0}, 3, 2},
        {"reflective 180", 1, 0, 0, -1, {2, 0, 0, -3, 0, 0}, 2, 3},
        {"reflective 270", 0, 1, 1, 0, {0, 2, 3, 0, 0, 0}, 3, 2},
        {"reflective 0", -1, 0, 0, 1, {-2, 0, 0, 3, 0, 0}, 2, 3},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        render::GMatrix g = render::defaultGMatrix();
        g.a = f.ga;
        g.b = f.gb;
        g.c = f.gc;
        g.d = f.gd;
        // Worked out after a to d are set, since the default matrix carries the identity's type.
        g.type = render::Check_Mat_Type(&g);
        render::DRMatrix m = f.imageMatrix;
        FixedMatrix(&m, 4, 4, &g);
        EXPECT_EQ(m.a, f.a);
        EXPECT_EQ(m.d, f.d);
        // The matrix is changed in place, so the old b and c must be cleared or the turn would be
        // applied again to an image already turned.
        EXPECT_EQ(m.b, 0);
        EXPECT_EQ(m.c, 0);
    }
}

}  // namespace
}  // namespace tessahb4::image
