// The graphics state and the state entry points: push and pop with the clip
// in force, page space switching, page information, quantization, reverse
// side, colour attributes and the alpha settings.

#include <gtest/gtest.h>

#include "render/core/gstate_stack.h"
#include "render/core/state_entries.h"
#include "state_page.h"

namespace render {
namespace {

using Page = testing::StatePage;

TEST(GState, PopOfTheBaseStateIsRefused)
{
    Page p(99, 99, 64);
    gstate* base = p.state();
    EXPECT_EQ(VORAPopGStateJob(p.job), kStackEmpty);
    EXPECT_EQ(p.state(), base);
    EXPECT_EQ(base->rop, 0xA8);
}

TEST(GState, PushCopiesAndPopBringsBackTheState)
{
    Page p(99, 99, 64);
    float* dashes = static_cast<float*>(VORAMem_Alloc(2 * sizeof(float), 1));
    p.state()->dashArray = dashes;
    p.state()->dashCount = 2;
    ASSERT_EQ(VORAPushGStateJob(p.job), kOK);
    EXPECT_EQ(p.state()->depthLevel, 1);
    EXPECT_EQ(p.state()->dashArray, dashes);  // shared; the base state owns it
    p.state()->halfWidth = 7.0F;
    ASSERT_EQ(VORAPopGStateJob(p.job), kOK);
    EXPECT_EQ(p.state()->halfWidth, 0.5F);
    EXPECT_EQ(p.state()->dashArray, dashes);
    EXPECT_EQ(p.state()->next, nullptr);
}

GClip clipOf(const GDBox& box)
{
    GClip clip{};
    clip.box = box;
    clip.isRect = 1;
    return clip;
}

TEST(GState, PopTakesTheClipInForce)
{
    const GClip stackTop = clipOf(GDBox{0, 160, 0, 320});
    const GClip popped = clipOf(GDBox{16, 32, 48, 64});
    struct Case {
        const char* name;
        const GClip* top;
        const GClip& expected;
    };
    // Without a stack entry the popped state's clip stays in force.
    for (const Case& c : {Case{"stack top", &stackTop, stackTop}, Case{"empty stack", nullptr, popped}}) {
        SCOPED_TRACE(c.name);
        Page p(99, 99, 64);
        p.state()->clip = clipOf(GDBox{0, 1, 0, 1});
        ASSERT_EQ(VORAPushGStateJob(p.job), kOK);
        p.state()->clip = popped;
        ASSERT_EQ(VORAPopGStateJob(p.job, c.top), kOK);
        EXPECT_EQ(p.state()->clip.box.xmax, c.expected.box.xmax);
        EXPECT_EQ(p.state()->clip.box.ymin, c.expected.box.ymin);
        EXPECT_EQ(p.state()->clip.isRect, 1);
    }
}

TEST(GState, PushOutOfMemoryLeavesTheStack)
{
    Page p(99, 99, 64);
    gstate* base = p.state();
    render_standin::failAllocation(1);
    EXPECT_EQ(VORAPushGStateJob(p.job), kMemFull);
    render_standin::failAllocation(0);
    EXPECT_EQ(p.state(), base);
}

TEST(GState, PopSetsNoPatternWhenTheCacheDoesNotKnowTheScreen)
{
    Page p(99, 99, 64, kFlagSpaceAndVset);
    ASSERT_EQ(VORASelectSpaceJob(p.job, kPageSpaceColour), kOK);
    ASSERT_EQ(VORAPushGStateJob(p.job), kOK);
    p.dev()->patternNo = 0x4005;
    ASSERT_EQ(VORAPopGStateJob(p.job), kOK);
    EXPECT_EQ(p.dev()->patternNo, 0);
}

TEST(GState, SelectSpaceNeedsFlag2AndAKnownSpace)
{
    struct Case {
        const char* name;
        uint32_t flags;
        uint16_t space;
        int32_t pageSpace;
    };
    const Case cases[] = {
        {"gray without flag 0x2", 0, kPageSpaceGray, kPageSpaceColour},
        {"space 2 without flag 0x2", 0, 2, kPageSpaceColour},
        {"space 2", kFlagSpaceAndVset, 2, kPageSpaceColour},
        {"gray", kFlagSpaceAndVset, kPageSpaceGray, kPageSpaceGray},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page p(99, 99, 64, c.flags);
        EXPECT_EQ(VORASelectSpaceJob(p.job, c.space), kOK);
        EXPECT_EQ(p.dev()->pageSpace, c.pageSpace);
        EXPECT_EQ(dynamic_cast<CGrayPatternControl*>(p.job->patternCache.get()) != nullptr,
                  c.pageSpace == kPageSpaceGray);
    }
}

TEST(GState, SelectSpaceClearsTheScreensOfEveryState)
{
    Page p(99, 99, 64, kFlagSpaceAndVset);
    uint8_t bits[8] = {};
    p.state()->screen = vora::VORAImage{bits, 8, 8, 1, 1};
    ASSERT_EQ(VORAPushGStateJob(p.job), kOK);
    p.dev()->patternNo = 3;
    SetPCodeLset(0, 4, 0, p.dev());
    ASSERT_EQ(VORASelectSpaceJob(p.job, kPageSpaceGray), kOK);
    for (const gstate* s = p.state(); s != nullptr; s = s->next) {
        EXPECT_EQ(s->screen.baseAddr, nullptr);
    }
    EXPECT_EQ(p.dev()->patternNo, 0);
    EXPECT_EQ(p.table(0)->IsPSEUDO(), 0);
}

TEST(GState, SelectSpaceOutOfMemoryKeepsTheOldCache)
{
    Page p(99, 99, 64, kFlagSpaceAndVset);
    ASSERT_EQ(VORASelectSpaceJob(p.job, kPageSpaceColour), kOK);
    const CPatternControl* old = p.job->patternCache.get();
    render_standin::failAllocation(1);
    EXPECT_EQ(VORASelectSpaceJob(p.job, kPageSpaceGray), kMemFull);
    render_standin::failAllocation(0);
    EXPECT_EQ(p.job->patternCache.get(), old);
    EXPECT_EQ(p.dev()->pageSpace, kPageSpaceColour);
}

TEST(GState, PageInfoOfAReverseSide)
{
    Page p(4960, 7015, 64, 0, 9);
    vora::VORAReturnColorPageInfo info{};
    ASSERT_EQ(VORAGetPageInfoJob(p.job, &info), kOK);
    EXPECT_EQ(info.topSkip, 0);
    ASSERT_EQ(VORASetReverseSideJob(p.job), kOK);
    ASSERT_EQ(VORAGetPageInfoJob(p.job, &info), kOK);
    EXPECT_EQ(info.bandByte, 19848);
    EXPECT_EQ(info.bandNum, 110);
    EXPECT_EQ(info.bandDotWidth, 4961);
    EXPECT_EQ(info.bandDotHeight, 7016);
    EXPECT_EQ(info.topSkip, 25);
    EXPECT_EQ(info.leftSkip, 2);
}

TEST(GState, ReverseSideOnlyWithoutBandWindows)
{
    for (uint32_t mode = 0; mode < 10; ++mode) {
        SCOPED_TRACE(mode);
        Page p(99, 99, 64, 0, mode);
        const bool allowed = mode == 0 || mode == 3 || mode == 5 || mode == 7 || mode == 9;
        EXPECT_EQ(VORASetReverseSideJob(p.job), allowed ? kOK : kBadArg);
        EXPECT_EQ(p.dev()->reverseSide, allowed ? 1 : 0);
    }
}

TEST(GState, QuantizationFollowsTheResolution)
{
    for (const int16_t dpi : {300, 600, 1200}) {
        SCOPED_TRACE(dpi);
        Page p(99, 99, 64, 0, 2, dpi);
        ASSERT_EQ(VORASetQuantizationJob(p.job), kOK);
        EXPECT_EQ(p.job->pcodeGlobal->GetQuantType(), dpi == 1200 ? 0 : dpi);
        EXPECT_EQ(p.job->pcodeGlobal->GetBand()->GetEnv()->GetQuantType(), dpi == 1200 ? 0 : dpi);
    }
}

TEST(GState, ColourAttributesTakeThreeBytesWithoutFlag80000)
{
    const uint8_t four[4] = {9, 8, 7, 6};
    Page three(99, 99, 64);
    ASSERT_EQ(VORAColorAttributeJob(three.job, four, 4), kOK);
    const uint8_t* t = three.job->pcodeGlobal->GetAttributeTable();
    EXPECT_EQ(std::vector<uint8_t>(t, t + 5), (std::vector<uint8_t>{9, 8, 7, 0, 0}));
    Page five(99, 99, 64, kFlagFiveAttributes);
    ASSERT_EQ(VORAColorAttributeJob(five.job, four, 4), kOK);
    t = five.job->pcodeGlobal->GetAttributeTable();
    EXPECT_EQ(std::vector<uint8_t>(t, t + 5), (std::vector<uint8_t>{9, 8, 7, 6, 0}));
}

TEST(GState, AlphaSettings)
{
    Page p(99, 99, 64);
    EXPECT_EQ(VORASetConstAlphaBlendJob(p.job, 256), kBadArg);
    EXPECT_EQ(VORASetConstAlphaBlendJob(p.job, -1), kBadArg);
    EXPECT_EQ(VORASetConstAlphaBlendJob(p.job, 0), kOK);
    EXPECT_EQ(p.dev()->constAlpha, 0);
    // Without flag 0x200 blending stays off, but the page has used it: no band is pseudo-gray.
    EXPECT_EQ(VORAAlphaBlendJob(p.job, 1), kOK);
    EXPECT_EQ(p.dev()->alphaBlend, 0);
    EXPECT_EQ(p.table(0)->IsPSEUDO(), 0);
    Page q(99, 99, 64, kFlagAlphaAllowed);
    EXPECT_EQ(VORAAlphaBlendJob(q.job, 1), kOK);
    EXPECT_EQ(q.dev()->alphaBlend, 1);
    // Kind 0 is the fill table, any other the image table.
    const vora::VORAColorMask masks[3] = {{1, 2}, {3, 4}, {5, 6}};
    ASSERT_EQ(VORASetAlphaBlendTableJob(q.job, masks, 40, 0), kOK);
    ASSERT_EQ(VORASetAlphaBlendTableJob(q.job, masks, 50, 7), kOK);
    EXPECT_EQ(q.dev()->fillTableAlpha, 40);
    EXPECT_EQ(q.dev()->imageTableAlpha, 50);
    EXPECT_EQ(q.dev()->fillMasks[2].high, 6);
    ASSERT_EQ(VORASetAlphaBlendTableJob(q.job, nullptr, 40, 0), kOK);
    EXPECT_EQ(q.dev()->fillTableAlpha, 255);
    EXPECT_EQ(q.dev()->fillMasks[1].low, 3);
}

TEST(GState, BandLayerGetsThePageValues)
{
    Page p(99, 99, 64);
    VORAPcodeSetBandLayerParam(p.job->pcodeGlobal, 2, 1, 100, nullptr, 64);  // no layer: nothing
    auto* bits = static_cast<uint8_t*>(VORAMem_Alloc(2, 1));
    const vora::VORAImage image{bits, 1, 2, 1, 1};
    const vora::VORAColor colors[2] = {{200, 200, 200, 0}, {10, 10, 10, 0}};
    ASSERT_EQ(VORASetBandLayerJob(p.job, &image, colors, 1, 15), kOK);
    CGBand* band = p.job->pcodeGlobal->GetBand();
    ASSERT_NE(band->GetBuf(), nullptr);
    CBoundingBox box;
    EXPECT_EQ(band->LayImageOnTheBand(&box), 0);  // no page values yet: skipped
    VORAPcodeSetBandLayerParam(p.job->pcodeGlobal, 2, 1, 100, &p.state()->matrix, 64);
    // Reverse side: band number 0 is the page's last band, rows 64..99.
    ASSERT_EQ(band->LayImageOnTheBand(&box), 1);
    EXPECT_EQ(box.GetTy(), 0);
    EXPECT_EQ(box.GetDy(), 35);
}

TEST(GState, EntriesWithoutAPageAreRefused)
{
    Page p(99, 99, 64, kFlagSpaceAndVset);
    gClosePageGeometry(p.job->page);
    ASSERT_EQ(jobDisposePage(p.job), kOK);
    vora::VORAReturnColorPageInfo info{};
    EXPECT_EQ(VORAPushGStateJob(p.job), kBadArg);
    EXPECT_EQ(VORAPopGStateJob(p.job), kBadArg);
    EXPECT_EQ(VORASelectSpaceJob(p.job, kPageSpaceGray), kBadArg);
    EXPECT_EQ(VORAGetPageInfoJob(p.job, &info), kBadArg);
    EXPECT_EQ(VORASetReverseSideJob(p.job), kBadArg);
    EXPECT_EQ(VORAAlphaBlendJob(p.job, 1), kBadArg);
    EXPECT_EQ(VORASetConstAlphaBlendJob(p.job, 1), kBadArg);
    EXPECT_EQ(VORASetAlphaBlendTableJob(p.job, nullptr, 1, 0), kBadArg);
}

}  // namespace
}  // namespace render
