// Dots: the point's position in 1/16 pixel, the 2 by 2 pixels under every
// rule against the reference rasteriser, and the cases that paint nothing.

#include <gtest/gtest.h>

#include <limits>

#include "fill_page.h"
#include "oracle_support.h"
#include "render/geometry/dot_paint.h"

namespace geometry_test {
namespace {

using namespace render;

// The 2 by 2 dot at d (1/16 pixel) as the oracle paints it under the rule.
PixelSet dotPixels(int32_t rule, int64_t x, int64_t y)
{
    const bool topRows = rule == 0 || rule == 1;
    const int64_t y0 = topRows ? y : y - 32;
    const int64_t xy[] = {x, y0, x + 32, y0, x + 32, y0 + 32, x, y0 + 32};
    return rasterise(polygon(xy), rule, 0, kSide, kSide);
}

TEST(DotPaint, PlacesTheDotInSixteenthsUnderEveryRule)
{
    for (int32_t rule = 0; rule < 4; ++rule) {
        for (int32_t bandHeight : {1, 7, 64}) {
            SCOPED_TRACE(::testing::Message() << "rule " << rule << " band " << bandHeight);
            FillPage page(kSide, kSide, bandHeight);
            page.fixRule(rule, false);
            // User (1099, 500) at scale 0.01 is (10.99, 5.0) before the rule's turn.
            ASSERT_EQ(VORASetScale(0.01f, page.page()), kOK);
            const DRPoint d = transPoint(page.state().matrix, DRPoint{1099.0f, 500.0f});
            const int64_t x = static_cast<int64_t>(16.0 * static_cast<double>(d.x));
            const int64_t y = static_cast<int64_t>(16.0 * static_cast<double>(d.y));
            if (rule == 0) {
                EXPECT_EQ(x, 175);
                EXPECT_EQ(y, 80);
            }
            ASSERT_EQ(VORADotPaint(1099, 500, page.page()), kOK);
            const PixelSet want = dotPixels(rule, x, y);
            EXPECT_EQ(want.count(), 4);
            EXPECT_EQ(differences(page.close(), want), 0);
        }
    }
}

TEST(DotPaint, PaintsNothingOutsideTheClipBeforeTheRuleOrForHugePoints)
{
    struct Case {
        const char* name;
        bool fixRule;
        int32_t x, y;
    };
    const int32_t big = std::numeric_limits<int32_t>::max();
    const Case cases[] = {
        {"outside", true, kSide + 5, 10},
        {"left of the page", true, -3, 10},
        {"no rule yet", false, 10, 10},
        {"huge", true, big, big},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillPage page(kSide, kSide, 16);
        if (c.fixRule) {
            page.fixRule(0, false);
        }
        ASSERT_EQ(VORADotPaint(c.x, c.y, page.page()), kOK);
        EXPECT_EQ(page.close().count(), 0);
    }
    // A matrix that makes the point huge saturates instead of wrapping.
    FillPage page(kSide, kSide, 16);
    page.fixRule(0, false);
    ASSERT_EQ(VORASetScale(1.0e15f, page.page()), kOK);
    ASSERT_EQ(VORADotPaint(5, 5, page.page()), kOK);
    EXPECT_EQ(page.close().count(), 0);
}

TEST(DotPaint, IsDrawnAfterAWhiteFill)
{
    FillPage page(kSide, kSide, 8);
    page.fixRule(0, false);
    ASSERT_EQ(VORADotPaint(2, 2, page.page()), kOK);
    // A white fill on a page with p-code leaves new bands unmade.
    ASSERT_EQ(VORASetLogicalFunc(0xFF, page.page()), kOK);
    page.subpath({{20, 20}, {30, 20}, {30, 30}}, nullptr);
    ASSERT_EQ(VORAFill(0, page.page()), kOK);
    EXPECT_EQ(page.dev()->createBands, 0);
    ASSERT_EQ(VORASetLogicalFunc(0xF0, page.page()), kOK);
    ASSERT_EQ(VORADotPaint(50, 60, page.page()), kOK);
    const PixelSet got = page.close();
    EXPECT_TRUE(got.at(50, 60));
    EXPECT_TRUE(got.at(51, 61));
    EXPECT_EQ(got.count(), 8);
}

}  // namespace
}  // namespace geometry_test
