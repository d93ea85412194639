// The graphics state and the state entry points: push and pop with the clip
// in force, page space switching, page information, quantization, reverse
// side, colour attributes and the alpha settings.

#include <gtest/gtest.h>

#include "page_fixture.h"
#include "render/core/gstate.h"

namespace render {
namespace {

using testing::Page;

// A refused pop must leave the current state as it was: the same pointer stays in force, and the
// fields checked here still hold their starting values.
TEST(GState, PopOfTheBaseStateIsRefused)
{
    Page p(99, 99, 64);
    gstate* base = p.job->page->state;
    EXPECT_EQ(VORAPopGStateJob(p.job), kStackEmpty);
    EXPECT_EQ(p.job->page->state, base);
    EXPECT_EQ(base->rop, 0xA8);
    EXPECT_EQ(base->lineJoin, 2);
    EXPECT_EQ(base->miterLengthFixed, 0x50000);
    EXPECT_EQ(base->backColor.red, 255);
}

TEST(GState, PopBringsBackTheStateButNotAnOlderClip)
{
    Page p(99, 99, 64);
    pageres* page = p.job->page;
    // The region is set before the push, so the pointer comparison after the push can tell a
    // shared region from a fresh copy.
    page->state->clip.region = newObject<trapezoid>(trapezoid{nullptr});
    const trapezoid* baseRegion = page->state->clip.region;
    ASSERT_EQ(VORAPushGStateJob(p.job), kOK);
    EXPECT_EQ(page->state->depthLevel, 1);
    EXPECT_EQ(page->state->clip.region, baseRegion);  // shared, not copied
    // This changes the pushed state alone. After the pop, the base state's own 0.5 has to show
    // again, so a push that reused the base object would fail here.
    page->state->halfWidth = 7.0F;
    // The clip stack's top is what the restored state gets.
    trapezoid* stackRegion = newObject<trapezoid>(trapezoid{nullptr});
    page->clip->entries[0].region = stackRegion;
    // The count is what makes entry 0 the top of the clip stack. With it left at 0, the pop would
    // take the empty-stack path that the next test covers.
    page->clip->count = 1;
    ASSERT_EQ(VORAPopGStateJob(p.job), kOK);
    EXPECT_EQ(page->state->halfWidth, 0.5F);
    EXPECT_EQ(page->state->clip.region, stackRegion);
    // The popped state's region went with it; the stack's goes with the base state.
}

// With nothing on the clip stack there is no region to put into the restored state, so the popped
// state's clip moves down to it. Ownership moves too: freeing the region along with the popped
// state would leave the base state with a dangling pointer.
TEST(GState, PopWithAnEmptyClipStackKeepsThePoppedRegion)
{
    Page p(99, 99, 64);
    pageres* page = p.job->page;
    ASSERT_EQ(VORAPushGStateJob(p.job), kOK);
    trapezoid* region = newObject<trapezoid>(trapezoid{nullptr});
    page->state->clip.region = region;
    page->state->clip.activeRegion = region;
    ASSERT_EQ(VORAPopGStateJob(p.job), kOK);
    EXPECT_EQ(page->state->clip.region, region);  // in force, not freed (the leak checker sees it freed once)
    EXPECT_EQ(page->state->clip.activeRegion, region);
}

TEST(GState, PopSetsNoPatternWhenTheCacheDoesNotKnowTheScreen)
{
    Page p(99, 99, 64, kFlagSpaceAndVset);
    ASSERT_EQ(VORASelectSpaceJob(p.job, kPageSpaceColour), kOK);
    ASSERT_EQ(VORAPushGStateJob(p.job), kOK);
    // A nonzero number is planted so that the 0 expected after the pop must have been written by
    // the pop itself.
    p.dev()->patternNo = 0x4005;
    ASSERT_EQ(VORAPopGStateJob(p.job), kOK);
    EXPECT_EQ(p.dev()->patternNo, 0);
}

// A request that is not honoured still returns kOK, so the result alone tells a caller nothing.
// The page space and the pattern cache show whether the switch took place, and it needs both the
// flag and a space the code knows.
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
        // The cache appears together with the accepted switch to gray; in the three ignored cases
        // the page has none.
        EXPECT_EQ(p.job->patternCache != nullptr, c.pageSpace == kPageSpaceGray);
    }
}

TEST(GState, SelectSpaceClearsTheScreensOfEveryState)
{
    Page p(99, 99, 64, kFlagSpaceAndVset);
    uint8_t bits[8] = {};
    // The screen is set on the base state before the push, so the walk below reaches a state under
    // the current one that had a screen to lose.
    p.job->page->state->screen = vora::VORAImage{bits, 8, 8, 1, 1};
    ASSERT_EQ(VORAPushGStateJob(p.job), kOK);
    p.dev()->patternNo = 3;
    // This puts a record into band 0 before the switch, and the last check then looks at how that
    // band is marked.
    SetPCodeLset(0, 4, 0, p.dev());
    ASSERT_EQ(VORASelectSpaceJob(p.job, kPageSpaceGray), kOK);
    for (const gstate* s = p.job->page->state; s != nullptr; s = s->next) {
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
    // The failure is armed just before the call under test and disarmed right after it, so the
    // setup above and the teardown allocate normally.
    render_standin::failAllocation(1);
    EXPECT_EQ(VORASelectSpaceJob(p.job, kPageSpaceGray), kMemFull);
    render_standin::failAllocation(0);
    // The old cache and the old page space must survive together. Dropping the cache before the
    // new one is allocated, or changing the space first, would leave the two out of step after
    // kMemFull.
    EXPECT_EQ(p.job->patternCache.get(), old);
    EXPECT_EQ(p.dev()->pageSpace, kPageSpaceColour);
}

TEST(GState, PageInfoOfAReverseSide)
{
    // The first two arguments are the last column and row, so the page is 4961 x 7016 dots. Mode 9
    // is one of the modes that accept a reverse side.
    Page p(4960, 7015, 64, 0, 9);
    vora::VORAReturnColorPageInfo info{};
    ASSERT_EQ(VORAGetPageInfoJob(p.job, &info), kOK);
    EXPECT_EQ(info.topSkip, 0);
    ASSERT_EQ(VORASetReverseSideJob(p.job), kOK);
    ASSERT_EQ(VORAGetPageInfoJob(p.job, &info), kOK);
    // 19848 is 4 x 4962, one pixel more than the dot width.
    EXPECT_EQ(info.bandByte, 19848);
    // 7016 rows in bands of 64 need 110 bands, since 109 hold just 6976.
    EXPECT_EQ(info.bandNum, 110);
    EXPECT_EQ(info.bandDotWidth, 4961);
    EXPECT_EQ(info.bandDotHeight, 7016);
    // The 110 bands hold 7040 rows, 24 more than the page; the skip expected is one more than
    // that. The left skip of 2 likewise is one more than the single padding pixel.
    EXPECT_EQ(info.topSkip, 25);
    EXPECT_EQ(info.leftSkip, 2);
}

TEST(GState, ReverseSideOnlyWithoutBandWindows)
{
    for (uint32_t mode = 0; mode < 10; ++mode) {
        SCOPED_TRACE(mode);
        // A new page for each mode keeps an accepted reverse side from carrying over into the next
        // mode's check.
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
        // 1200 is accepted with kOK but gives type 0, while 300 and 600 are stored as they are.
        // The band's environment is checked as well, because it holds its own value that must
        // agree with the global one.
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
    // Four bytes are offered but the fourth entry stays 0 without the flag; the surplus is dropped
    // without an error.
    EXPECT_EQ(std::vector<uint8_t>(t, t + 5), (std::vector<uint8_t>{9, 8, 7, 0, 0}));
    Page five(99, 99, 64, kFlagFiveAttributes);
    ASSERT_EQ(VORAColorAttributeJob(five.job, four, 4), kOK);
    t = five.job->pcodeGlobal->GetAttributeTable();
    // With the flag, the fifth entry stays 0 because the caller passed four bytes, so the count
    // given limits the copy too.
    EXPECT_EQ(std::vector<uint8_t>(t, t + 5), (std::vector<uint8_t>{9, 8, 7, 6, 0}));
}

TEST(GState, AlphaSettings)
{
    Page p(99, 99, 64);
    // 256 and -1 lie just outside the range 0 to 255. The 0 that follows is a valid setting, not a
    // sign for "unset".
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
    // A null mask table resets the alpha to 255 whatever value is passed, here 40, and leaves the
    // stored masks in place, as the last check shows.
    ASSERT_EQ(VORASetAlphaBlendTableJob(q.job, nullptr, 40, 0), kOK);
    EXPECT_EQ(q.dev()->fillTableAlpha, 255);
    EXPECT_EQ(q.dev()->fillMasks[1].low, 3);
}

TEST(GState, EntriesWithoutAPageAreRefused)
{
    // The flag is on and the space asked for below is a known one, so the missing page is what is
    // left to refuse.
    Page p(99, 99, 64, kFlagSpaceAndVset);
    ASSERT_EQ(jobDisposePage(p.job), kOK);
    vora::VORAReturnColorPageInfo info{};
    EXPECT_EQ(VORAPushGStateJob(p.job), kBadArg);
    EXPECT_EQ(VORAPopGStateJob(p.job), kBadArg);
    EXPECT_EQ(VORASelectSpaceJob(p.job, kPageSpaceGray), kBadArg);
    EXPECT_EQ(VORAGetPageInfoJob(p.job, &info), kBadArg);
    EXPECT_EQ(VORASetReverseSideJob(p.job), kBadArg);
    EXPECT_EQ(VORAAlphaBlendJob(p.job, 1), kBadArg);
    EXPECT_EQ(VORASetConstAlphaBlendJob(p.job, 1), kBadArg);
    // Null masks are accepted while a page is open, so this kBadArg comes from the page and not
    // from the pointer.
    EXPECT_EQ(VORASetAlphaBlendTableJob(p.job, nullptr, 1, 0), kBadArg);
}

}  // namespace
}  // namespace render
