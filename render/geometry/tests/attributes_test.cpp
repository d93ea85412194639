// Line and paint attributes: widths and limits with their 16.16 forms,
// dash patterns and phases, caps, joins, colours and raster operations.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry_fixture.h"
#include "render/geometry/attributes.h"
#include "render_standin/render_standin.h"

namespace {

using namespace render;
using geometry_test::TestPage;

// The half width is kept both as a float and in 16.16: width 1 gives 0.5 and 0x8000. Width 0 is
// accepted and brings the miter length, half width times miter limit, down to 0.
TEST(AttributesTest, LineWidthKeepsHalfWidthAndItsFixedForm)
{
    TestPage page;
    EXPECT_EQ(VORASetLineWidth(-1, &page.page), kBadArg);
    EXPECT_EQ(VORASetLineWidth(1, &page.page), kOK);  // already 0.5
    EXPECT_EQ(page.state().halfWidthFixed, 0x8000);
    EXPECT_EQ(VORASetLineWidth(0, &page.page), kOK);
    EXPECT_EQ(page.state().halfWidth, 0.0f);
    EXPECT_EQ(page.state().halfWidthFixed, 0);
    EXPECT_EQ(page.state().miterLength, 0.0f);
}

// Half width, miter limit and their product each get a 16.16 form on their own, with -1 for a
// value past 16383. Width 40000 halves to 20000 and has none, while its limit 10 keeps 0xA0000.
// Width 4 with limit 16383 keeps both forms, yet the product 2 * 16383 = 32766 is -1.
TEST(AttributesTest, ValuesPast16383HaveNoFixedForm)
{
    struct Case {
        int32_t width;
        int32_t limit;
        int32_t halfFixed;
        int32_t limitFixed;
        int32_t lengthFixed;
    } cases[] = {
        {40000, 10, -1, 0xA0000, -1},         {32766, 1, 16383 << 16, 0x10000, 16383 << 16},
        {2, 20000, 0x10000, -1, -1},          {2, 16383, 0x10000, 16383 << 16, 16383 << 16},
        {4, 16383, 0x20000, 16383 << 16, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "/" + std::to_string(c.limit));
        TestPage page;
        ASSERT_EQ(VORASetMiterLimit(c.limit, &page.page), kOK);
        // The width is set after the limit, so the length has to be worked out with the limit
        // already stored.
        ASSERT_EQ(VORASetLineWidth(c.width, &page.page), kOK);
        EXPECT_EQ(page.state().halfWidthFixed, c.halfFixed);
        EXPECT_EQ(page.state().miterLimitFixed, c.limitFixed);
        EXPECT_EQ(page.state().miterLengthFixed, c.lengthFixed);
        // The products are whole numbers small enough for a float to hold exactly, so plain
        // equality works.
        EXPECT_EQ(page.state().miterLength, page.state().halfWidth * page.state().miterLimit);
    }
}

// A refused limit leaves the state as it was; 10 is what a new page starts with.
TEST(AttributesTest, MiterLimitBelowOneIsRefused)
{
    TestPage page;
    EXPECT_EQ(VORASetMiterLimit(0, &page.page), kBadArg);
    EXPECT_EQ(page.state().miterLimit, 10.0f);
}

// The index names the element after the one that holds the offset, and the remainder is what is
// left of the holding element. With {3, 2}, offset 4 lies 1 into the gap: 1 remains, dashing is
// off and the index wraps to 0. Offset 0 has begun no element, hence index 0, on, and nothing
// left.
TEST(AttributesTest, DashPhaseLandsInTheElementThatHoldsTheOffset)
{
    struct Case {
        std::vector<int32_t> lengths;
        uint32_t offset;
        int32_t index;
        uint8_t on;
        float remain;
    } cases[] = {
        {{3, 2}, 4, 0, 0, 1.0f}, {{3, 2}, 0, 0, 1, 0.0f},       {{3, 2}, 5, 1, 1, 3.0f},
        {{3, 2}, 2, 1, 1, 1.0f}, {{0, 4, 0, 6}, 4, 0, 0, 6.0f}, {{1, 1, 1}, 4000000000u, 2, 0, 1.0f},
    };
    // In {0, 4, 0, 6}, offset 4 uses up the second element, passes the empty third and stands in
    // the last. For three ones, 4000000000 mod 3 is 1, which is the second element, off; a doubled
    // period of 6 would give 4, which is on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        TestPage page;
        ASSERT_EQ(VORASetLineDash(c.lengths.data(), static_cast<uint32_t>(c.lengths.size()), c.offset, &page.page),
                  kOK);
        EXPECT_EQ(page.state().dashIndex, c.index);
        EXPECT_EQ(page.state().dashOn, c.on);
        EXPECT_EQ(page.state().dashRemain, c.remain);
        EXPECT_EQ(page.state().dashFixedRemain, static_cast<int32_t>(c.remain * 65536));
        EXPECT_EQ(page.state().dashCount, c.lengths.size());
        EXPECT_EQ(page.state().dashFixedOK, 1);
        EXPECT_EQ(page.state().dashFixedArray[0], c.lengths[0] << 16);
    }
}

// A refusal must come before the state is touched, so the array pointer, count and phase of the
// first call are compared afterwards.
TEST(AttributesTest, RefusedDashesKeepTheEarlierPattern)
{
    TestPage page;
    int32_t kept[] = {3, 2};
    ASSERT_EQ(VORASetLineDash(kept, 2, 4, &page.page), kOK);
    const float* array = page.state().dashArray;

    int32_t zeros[] = {0, 0};
    int32_t negative[] = {5, -5};
    // Only two lengths back this array, while the later count of 0x40000000 claims 2^32 bytes at 4
    // bytes each, which is 0 in 32 bits. That count has to be refused before the lengths are read.
    int32_t huge[] = {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()};
    EXPECT_EQ(VORASetLineDash(zeros, 2, 0, &page.page), kBadArg);
    EXPECT_EQ(VORASetLineDash(negative, 2, 3, &page.page), kBadArg);
    EXPECT_EQ(VORASetLineDash(nullptr, 2, 0, &page.page), kBadArg);
    // A count whose arrays pass 32-bit sizes.
    EXPECT_EQ(VORASetLineDash(huge, 0x40000000u, 0, &page.page), kBadArg);
    EXPECT_EQ(page.state().dashArray, array);
    EXPECT_EQ(page.state().dashCount, 2u);
    EXPECT_EQ(page.state().dashRemain, 1.0f);

    // Lengths whose sum passes 32 bits still place the phase.
    ASSERT_EQ(VORASetLineDash(huge, 2, 4000000000u, &page.page), kOK);
    // The phase passes the first 2147483647 and stands 1852516353 into the second element, so
    // dashing is off and the index wraps to 0.
    EXPECT_EQ(page.state().dashIndex, 0);
    EXPECT_EQ(page.state().dashOn, 0);
    EXPECT_EQ(page.state().dashFixedOK, 0);
}

// Count 0 means a solid line and needs no array, whereas a null array with a count is an error.
TEST(AttributesTest, SolidAndLongDashes)
{
    TestPage page;
    EXPECT_EQ(VORASetLineDash(nullptr, 0, 0, &page.page), kOK);
    EXPECT_EQ(page.state().dashArray, nullptr);

    int32_t longDash[] = {20000, 5};
    ASSERT_EQ(VORASetLineDash(longDash, 2, 0, &page.page), kOK);
    EXPECT_EQ(page.state().dashArray[0], 20000.0f);
    // One length past 16383 drops the fixed array for the whole pattern, though 5 alone would fit.
    EXPECT_EQ(page.state().dashFixedOK, 0);
    EXPECT_EQ(page.state().dashFixedArray, nullptr);

    EXPECT_EQ(VORASetLineDash(nullptr, 0, 0, &page.page), kOK);
    EXPECT_EQ(page.state().dashCount, 0u);
    EXPECT_EQ(page.state().dashFixedOK, 1);
    EXPECT_EQ(page.state().dashOn, 1);
}

// Setting equal lengths keeps the arrays already allocated, as the unchanged pointer shows, while
// the phase is worked out anew.
TEST(AttributesTest, RepeatedPatternOnlyMovesThePhase)
{
    TestPage page;
    int32_t lengths[] = {3, 2};
    ASSERT_EQ(VORASetLineDash(lengths, 2, 0, &page.page), kOK);
    const float* array = page.state().dashArray;
    ASSERT_EQ(VORASetLineDash(lengths, 2, 4, &page.page), kOK);
    EXPECT_EQ(page.state().dashArray, array);
    EXPECT_EQ(page.state().dashRemain, 1.0f);
}

// The owner recorded with a pattern is the depth level of the state that set it, here 1 for the
// pushed copy.
TEST(AttributesTest, DashArraysBelongToTheStateThatMadeThem)
{
    TestPage page;
    int32_t first[] = {3, 2};
    int32_t second[] = {7, 1};
    ASSERT_EQ(VORASetLineDash(first, 2, 0, &page.page), kOK);
    float* base = page.state().dashArray;
    // A pushed copy shares the arrays; its own pattern leaves them alone.
    gstate pushed = page.state();
    pushed.depthLevel = 1;
    pageres upper{&page.dev, &pushed, page.page.path};
    ASSERT_EQ(VORASetLineDash(second, 2, 0, &upper), kOK);
    EXPECT_EQ(pushed.dashOwner, 1);
    EXPECT_EQ(base[0], 3.0f);
    // The pushed state is a local copy, so the test frees the arrays made for it; the page's own
    // stay in place.
    VORAMem_Free(pushed.dashArray);
    VORAMem_Free(pushed.dashFixedArray);
    EXPECT_EQ(page.state().dashArray, base);
}

// The call makes two allocations, and each is made to fail in turn. Offset 4 would turn dashing
// off, so dashOn still at 1 shows that no phase was stored either.
TEST(AttributesTest, DashMemoryFailureChangesNothing)
{
    int32_t lengths[] = {3, 2};
    for (uint64_t failing = 1; failing <= 2; ++failing) {
        SCOPED_TRACE(failing);
        TestPage page;
        render_standin::failAllocation(failing);
        EXPECT_EQ(VORASetLineDash(lengths, 2, 4, &page.page), kMemFull);
        render_standin::failAllocation(0);
        EXPECT_EQ(page.state().dashArray, nullptr);
        EXPECT_EQ(page.state().dashCount, 0u);
        EXPECT_EQ(page.state().dashOn, 1);
    }
}

// Each refused value is the first past its range: caps end at 2, joins at 3, both raster
// operations at 255. The 0xA8 is the operation a new page starts with.
TEST(AttributesTest, CapsJoinsAndRasterOperationsInRange)
{
    TestPage page;
    EXPECT_EQ(VORASetLineCap(3, &page.page), kBadArg);
    EXPECT_EQ(VORASetLineCap(2, &page.page), kOK);
    EXPECT_EQ(page.state().lineCap, 2);
    EXPECT_EQ(VORASetLineJoin(4, &page.page), kBadArg);
    EXPECT_EQ(VORASetLineJoin(3, &page.page), kOK);
    EXPECT_EQ(page.state().lineJoin, 3);
    EXPECT_EQ(VORASetLogicalFunc(256, &page.page), kBadArg);
    EXPECT_EQ(page.state().rop, 0xA8);
    EXPECT_EQ(VORASetLogicalFunc(255, &page.page), kOK);
    EXPECT_EQ(page.state().rop, 255);
    EXPECT_EQ(VORASetLogicalFunc2(256, &page.page), kBadArg);
    EXPECT_EQ(VORASetLogicalFunc2(0x66, &page.page), kOK);
    EXPECT_EQ(page.state().rop2, 0x66);
    EXPECT_EQ(VORASetBackground(7, &page.page), kOK);
    EXPECT_EQ(page.state().bkMode, 7);
}

TEST(AttributesTest, AnyPositionButZeroSetsTheBackground)
{
    TestPage page;
    vora::VORAColor red{255, 0, 0, 0};
    vora::VORAColor blue{0, 0, 255, 0};
    EXPECT_EQ(VORASetColor(&red, 0, &page.page), kOK);
    EXPECT_EQ(VORASetColor(&blue, 7, &page.page), kOK);
    EXPECT_EQ(page.state().foreColor.red, 255);
    EXPECT_EQ(page.state().backColor.blue, 255);
    EXPECT_EQ(page.state().backColor.red, 0);
}

// Without the flag even a valid 4 is unsupported. The threshold is kept halved, as line widths
// are: 4 becomes 2.0.
TEST(AttributesTest, ThresholdNeedsTheJobFlag)
{
    TestPage page;
    EXPECT_EQ(VORASetThresholdAsLine(4, &page.page), kUnsupported);
    page.dev.flags = kThresholdAsLineFlag;
    EXPECT_EQ(VORASetThresholdAsLine(-1, &page.page), kBadArg);
    EXPECT_EQ(VORASetThresholdAsLine(4, &page.page), kOK);
    EXPECT_EQ(page.state().lineThreshold, 2.0f);
}

}  // namespace
