// TessaPC2's own entry points over the stand-in encoders: the job's limits,
// page modes, the page-space switch, the alpha switch, screens, and the
// entries that accept and draw nothing.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "pc2_job.h"
#include "render/core/band.h"
#include "render/core/caches.h"
#include "render/core/device.h"
#include "render/geometry/gstate.h"
#include "render/vora_entries.h"
#include "render_standin/render_standin.h"
#include "test_support/pcode_capture.h"

namespace {

using pc2_test::Job;

// Drives the entry points through a Job and compares the code each call answers with the state it
// leaves behind the handle. Tests that need a page call open() before drawing or setting screens,
// then look at the job, device or graphics state directly. Those that judge the output close the
// page first and then read the capture. Case tables build a new Job for each row, so no screen,
// space or switch carries over from one row to the next.
TEST(TessaPC2Init, PageValuesOutsideTheLimitsGiveNoHandle)
{
    struct Case {
        int32_t lastX, lastY, bandHeight;
        uint32_t flags;
        bool accepted;
    };
    // The values are last coordinates, so each size is one more: 16381 gives 16382 pixels and is
    // the widest accepted, while flag 0x100000 lowers that to 16376. Band heights run from 1 to
    // 255. With one-row bands, a last y of 32765 gives 32766 bands, and one more is refused.
    const Case cases[] = {
        {0, 100, 64, 0, false},          {-1, 100, 64, 0, false},
        {99, -1, 64, 0, false},          {99, 99, 0, 0, false},
        {99, 99, -3, 0, false},          {99, 99, 255, 0, true},
        {99, 99, 256, 0, false},         {16381, 99, 64, 0, true},
        {16382, 99, 64, 0, false},  // 16383 pixels: past the colour row fields
        {16375, 99, 64, 0x100000, true}, {16376, 99, 64, 0x100000, false},
        {99, 32765, 1, 0, true},  // 32766 bands
        {99, 32766, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lastX << "," << c.lastY << "," << c.bandHeight);
        Job job(c.lastX, c.lastY, c.bandHeight, c.flags);
        // A handle of 0 is how a refusal shows.
        EXPECT_EQ(job.handle != 0, c.accepted);
    }
}

TEST(TessaPC2Init, APageOfNinetyNineLastPixelsIsAHundredSquareInTwoBands)
{
    Job job(99, 99, 64, 0x200000);
    ASSERT_NE(job.handle, 0u);
    // 100 rows in bands of 64 round up to two: 64 rows, then 36.
    EXPECT_EQ(job.job()->bandCount, 2);
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_EQ(VORAGetPageResource(&width, &height, job.handle), 0);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 100);
    // Flag 0x200000 brings 0x20000 into the caller's record.
    EXPECT_EQ(job.info.capabilities, 0x220000u);
}

TEST(TessaPC2Pages, ModeWordsOpenMirroredPagesAndRefuseModesPastNine)
{
    Job job(99, 99, 20);
    // The mode word carries two things: 0x8003 is page mode 3 with the top bit, 0x8000, asking for
    // mirroring.
    ASSERT_EQ(VORANewPage(static_cast<vora::VORAPageMode>(0x8003), job.handle), 0);
    EXPECT_EQ(job.dev()->pageMode, 3);
    EXPECT_EQ(job.dev()->mirrored, 1);
    // Five bands of 20 would hold the 100 rows exactly; this page counts one more.
    EXPECT_EQ(job.dev()->bandCount, 6);
    EXPECT_EQ(VORAClosePage(job.handle), 0);
    // The earlier page is closed by now, so the null page checked next shows that the refused mode
    // 10 opened nothing. The calls after it are refused for want of a page.
    EXPECT_EQ(VORANewPage(static_cast<vora::VORAPageMode>(0x000A), job.handle), vora::kVoraBadArgument);
    EXPECT_EQ(job.job()->page, nullptr);
    EXPECT_EQ(VORAClosePage(job.handle), vora::kVoraBadArgument);
    EXPECT_EQ(VORANextBand(1, job.handle), vora::kVoraBadArgument);
    EXPECT_EQ(VORADisposePage(job.handle), vora::kVoraBadArgument);
}

TEST(TessaPC2Space, OnlyColourOrGrayUnderFlagTwoSwitchesAndTheGrayBandsSaySo)
{
    {
        Job job(99, 99, 20);
        job.open();
        // Kept so that a later comparison shows whether the cache object was replaced, not just
        // whether the space changed.
        render::CPatternControl* cache = job.job()->patternCache.get();
        EXPECT_EQ(VORASelectSpace(1, job.handle), 0);  // no flag 0x2
        EXPECT_EQ(job.dev()->pageSpace, render::kPageSpaceColour);
        EXPECT_EQ(job.job()->patternCache.get(), cache);
    }
    Job job(99, 99, 20, 0x2);
    job.open();
    render::CPatternControl* cache = job.job()->patternCache.get();
    // Space 2 is answered with 0 although nothing switches, so the return code alone does not tell
    // a caller that the space changed.
    EXPECT_EQ(VORASelectSpace(2, job.handle), 0);
    EXPECT_EQ(job.dev()->pageSpace, render::kPageSpaceColour);
    EXPECT_EQ(job.job()->patternCache.get(), cache);
    // No memory for the new cache: the old one stays.
    render_standin::failAllocation(1);
    EXPECT_EQ(VORASelectSpace(1, job.handle), vora::kVoraNoMemory);
    // Ends the forced failure, so the same call can succeed below.
    render_standin::failAllocation(0);
    EXPECT_EQ(job.job()->patternCache.get(), cache);
    EXPECT_EQ(job.dev()->pageSpace, render::kPageSpaceColour);

    EXPECT_EQ(VORASelectSpace(1, job.handle), 0);
    EXPECT_EQ(job.dev()->pageSpace, render::kPageSpaceGray);
    // The cast gives null unless the cache really is the gray kind, so this checks the object's
    // type, not just that one exists.
    EXPECT_NE(dynamic_cast<render::CGrayPatternControl*>(job.job()->patternCache.get()), nullptr);
    EXPECT_EQ(job.job()->streamGlobal->GetSpool()->GetPageSpace(), render::kPageSpaceGray);
    EXPECT_EQ(job.job()->streamGlobal->GetBandTbl(0)->IsPSEUDO(), 0);
    // A gray band opens with the PageSpace record.
    ASSERT_EQ(VORARectPath(0, 0, 10, 10, job.handle), 0);
    ASSERT_EQ(VORAFill(1, job.handle), 0);
    // The page is closed before the dump, so the capture holds its finished bands.
    ASSERT_EQ(VORAClosePage(job.handle), 0);
    const test_support::CommandResult r = job.capture.dump({"--space", "gray"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("announce band 0 length"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  AE PageSpace\n"), std::string::npos) << r.out;
    // The space is the page's; the cache kind stays with the job.
    job.open();
    EXPECT_EQ(job.dev()->pageSpace, render::kPageSpaceColour);
    EXPECT_NE(dynamic_cast<render::CGrayPatternControl*>(job.job()->patternCache.get()), nullptr);
}

TEST(TessaPC2Alpha, TheSwitchNeedsFlag0x200YetMarksThePageEither)
{
    struct Case {
        uint32_t flags;
        uint8_t alpha;
    };
    // Both rows expect the page to be marked as using alpha; only the device's own switch depends
    // on flag 0x200.
    for (const Case c : {Case{0, 0}, Case{0x200, 1}}) {
        SCOPED_TRACE(c.flags);
        Job job(99, 99, 20, c.flags);
        job.open();
        // Checked before the switch, so that the 0 found after it is a real change.
        EXPECT_EQ(job.job()->streamGlobal->GetBandTbl(1)->IsPSEUDO(), 1);
        EXPECT_EQ(VORAAlphaBlend(1, job.handle), 0);
        EXPECT_EQ(job.dev()->alphaBlend, c.alpha);
        EXPECT_EQ(job.job()->pageAlphaUsed, 1);
        EXPECT_EQ(job.job()->streamGlobal->GetAlphaBlend(), 1);
        // The first switch on a colour page clears the pseudo-gray marks.
        EXPECT_EQ(job.job()->streamGlobal->GetBandTbl(1)->IsPSEUDO(), 0);
        // A new page starts switched off.
        ASSERT_EQ(VORAClosePage(job.handle), 0);
        job.open();
        EXPECT_EQ(job.job()->pageAlphaUsed, 0);
        EXPECT_EQ(job.dev()->alphaBlend, 0);
    }
}

// The image only points at the vector's bytes, so the vector must outlive it and must not be
// resized while it is in use.
vora::VORAImage screenOf(std::vector<uint8_t>& bytes, int32_t width, int32_t height, int32_t rowBytes, uint8_t depth)
{
    return vora::VORAImage{bytes.data(), width, height, rowBytes, depth};
}

TEST(TessaPC2Screens, OneBitScreensWidenToWholeWordPeriods)
{
    struct Case {
        int32_t width;
        int32_t tile;
    };
    // The tile is the smallest width that is a multiple of both the screen's width and 32: 12
    // gives 96, 5 gives 160, and 32 stays as it is.
    for (const Case c : {Case{12, 96}, Case{32, 32}, Case{5, 160}}) {
        SCOPED_TRACE(c.width);
        Job job(99, 99, 20);
        job.open();
        // Two rows, each rounded up to whole bytes: a width of 12 takes 2 bytes a row, 4 in all.
        std::vector<uint8_t> bits(2 * ((c.width + 7) / 8), 0xA5);
        vora::VORAImage screen = screenOf(bits, c.width, 2, (c.width + 7) / 8, 1);
        ASSERT_EQ(VORASetScreen(&screen, 0, job.handle), 0);
        EXPECT_EQ(job.state()->screen.width, c.tile);
        EXPECT_EQ(job.state()->screen.rowBytes, c.tile / 8);
        EXPECT_EQ(job.state()->patBgMode, 0);
        EXPECT_NE(job.dev()->patternNo, 0);
        // The caller's bytes are neither kept nor changed.
        EXPECT_NE(job.state()->screen.baseAddr, bits.data());
        EXPECT_EQ(bits[0], 0xA5);
    }
}

TEST(TessaPC2Screens, RefusalsLeaveTheScreenInForce)
{
    struct Case {
        const char* name;
        int32_t width, height, rowBytes;
        uint8_t depth;
        uint32_t flags;
        uint16_t result;
    };
    // Rows must be exactly packed: 12 one-bit pixels take 2 bytes, so 4 and 1 are both refused. A
    // width of 9 widens to 288 pixels, which needs flag 0x4. A width of 16383 widens to 524256
    // pixels, or 65532 bytes a row; 257 rows make 16841724 bytes, just past 16 MB (16777216),
    // where 256 would fit. The 16385 row is packed and its tile small, so its width alone is at
    // fault.
    const Case cases[] = {
        {"depth 24", 4, 2, 16, 24, 0, 0},
        {"depth 124 without alpha blending", 4, 2, 16, 124, 0, vora::kVoraBadArgument},
        {"depth 254 without alpha blending", 4, 2, 8, 254, 0, vora::kVoraBadArgument},
        {"depth 8 in the colour space", 4, 2, 4, 8, 0, vora::kVoraBadArgument},
        {"another depth", 4, 2, 4, 4, 0, vora::kVoraBadArgument},
        {"a padded 1-bit row", 12, 2, 4, 1, 0, vora::kVoraBadArgument},
        {"a padded depth-24 row", 4, 2, 20, 24, 0, vora::kVoraBadArgument},
        {"a short row", 12, 2, 1, 1, 0, vora::kVoraBadArgument},
        {"a tile of 288 pixels without flag 0x4", 9, 2, 2, 1, 0, vora::kVoraBadArgument},
        {"a tile of 288 pixels with flag 0x4", 9, 2, 2, 1, 0x4, 0},
        {"a tile past 16 MB", 16383, 257, 2048, 1, 0x4, vora::kVoraBadArgument},
        {"no rows", 4, 0, 4, 1, 0, vora::kVoraBadArgument},
        {"too wide", 16385, 1, 2049, 1, 0x4, vora::kVoraBadArgument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(99, 99, 20, c.flags);
        job.open();
        std::vector<uint8_t> first(4, 0xF0);
        // A valid screen goes in first, so that a refusal has something to leave in place.
        vora::VORAImage installed = screenOf(first, 32, 1, 4, 1);
        ASSERT_EQ(VORASetScreen(&installed, 1, job.handle), 0);
        const vora::VORAImage before = job.state()->screen;
        const int32_t number = job.dev()->patternNo;
        // At least one byte, so the case with no rows still passes a real address and is refused
        // for its height.
        std::vector<uint8_t> bytes(static_cast<size_t>(std::max(c.rowBytes * c.height, 1)), 0x33);
        vora::VORAImage screen = screenOf(bytes, c.width, c.height, c.rowBytes, c.depth);
        EXPECT_EQ(VORASetScreen(&screen, 1, job.handle), c.result);
        if (c.result != 0) {
            EXPECT_EQ(job.state()->screen.baseAddr, before.baseAddr);
            EXPECT_EQ(job.dev()->patternNo, number);
        } else {
            // An accepted screen gets a new pattern number, even though one was already installed.
            EXPECT_NE(job.dev()->patternNo, number);
        }
    }
}

// An 8-bit gray screen's type with alpha blending off, byte by byte.
TEST(TessaPC2Screens, GrayScreensAreBlackWhiteOrGeneralByTheirBytes)
{
    struct Case {
        uint8_t a, b;
        int32_t type;
    };
    // Type 0 needs every byte 0 and type 1 every byte 255. The 7,7 row shows that an even gray is
    // still the general type 2.
    for (const Case c : {Case{0, 0, 0}, Case{255, 255, 1}, Case{0, 255, 2}, Case{7, 7, 2}}) {
        SCOPED_TRACE(testing::Message() << int(c.a) << "," << int(c.b));
        Job job(99, 99, 20, 0x2);
        job.open();
        // Depth 8 is refused in the colour space, and the switch to gray takes effect only under
        // flag 0x2, hence the job's flag.
        ASSERT_EQ(VORASelectSpace(1, job.handle), 0);
        std::vector<uint8_t> bytes = {c.a, c.b, c.a, c.b};
        vora::VORAImage screen = screenOf(bytes, 2, 2, 2, 8);
        ASSERT_EQ(VORASetScreen(&screen, 0, job.handle), 0);
        EXPECT_EQ(job.state()->patternType, c.type);
        // The one-bit screens above end with 0 here for the same second argument.
        EXPECT_EQ(job.state()->patBgMode, 1);
    }
}

TEST(TessaPC2Entries, AttributesAndFittingAcceptAndDrawNothingAndTheWholeCacheIsNotCleared)
{
    Job job(99, 99, 20);
    job.open();
    EXPECT_EQ(VORAColorAttribute(1, 2, 3, job.handle), 0);
    // Even an entry that does nothing checks its handle.
    EXPECT_EQ(VORAColorAttribute(1, 2, 3, 0), vora::kVoraBadArgument);
    std::vector<uint8_t> pixels(16, 9);
    vora::VORAImage image{pixels.data(), 2, 2, 8, 24};
    EXPECT_EQ(VORAFitImage(&image, 0, 0, 10, 10, job.handle), 0);
    // The pixels belong to the vector, so the call must neither free nor alter them.
    EXPECT_EQ(pixels[0], 9);
    EXPECT_EQ(VORASetImageCacheInfo(8, job.handle), 0);
    EXPECT_EQ(VORAClearImageCacheAll(job.handle), vora::kVoraUnsupported);
    ASSERT_EQ(VORAClosePage(job.handle), 0);
    // A page that was opened and closed with nothing drawn sends nothing to the callback.
    EXPECT_TRUE(job.capture.calls.empty());
}

TEST(TessaPC2Entries, AScaleOfZeroOrLessOrNotFiniteIsRefused)
{
    Job job(99, 99, 20);
    job.open();
    // NaN fails every ordered comparison and infinity is above zero, so a test for zero or less
    // would miss both.
    for (float s : {0.0F, -1.0F, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(VORASetScale(s, job.handle), vora::kVoraBadArgument) << s;
    }
    // A good scale is still taken after the four refusals on the same page.
    EXPECT_EQ(VORASetScale(2.0F, job.handle), 0);
}

}  // namespace
