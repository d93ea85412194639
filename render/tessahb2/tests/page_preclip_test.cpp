// TessaHB2's pre-clip: the edges a far segment becomes, the saturated
// conversions, and fills of shapes far past the page.

#include "render/tessahb2/page_preclip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "page_fixture.h"
#include "render/geometry/preclip.h"
#include "render/geometry/region.h"
#include "render/tessahb2/page_edges.h"
#include "render/tessahb2/page_fills.h"
#include "render/tessahb2/page_paint.h"
#include "render_standin/reference_raster.h"

namespace {

using namespace render::tessahb2;
using render::DRPoint;
using render::GDPoint;
namespace reference = render_standin::reference;

// One above INT32_MIN, so the two clamps are exact negatives of each other. INT32_MIN itself can
// still come out of a conversion, as the saturation test shows.
constexpr int32_t kLowClamp = static_cast<int32_t>(0x80000001);
constexpr int32_t kHighClamp = 0x7FFFFFFF;

struct Segment {
    GDPoint a, b;
};

// The profile with its appends recorded; failAt (1-based) fails one.
struct Recording : Preclip16 {
    // Static because the engine is given the profile as a type, not an object. The record
    // therefore outlives each test, and has to be cleared before every cut.
    static inline std::vector<Segment> edges;
    static inline size_t failAt = 0;
    static render::Result append(const GDPoint& a, const GDPoint& b, device*)
    {
        // The size plus one is the number of the append under way, so a failAt of 0 never matches.
        // A failed append is not recorded.
        if (edges.size() + 1 == failAt) {
            return render::kMemFull;
        }
        edges.push_back({a, b});
        return render::kOK;
    }
};

// Runs one segment through the engine with no failure set and returns a copy of the edges, so a
// later cut cannot change them. The null device is enough because Recording's append ignores it.
// The check is an EXPECT since ASSERT cannot be used in a function that returns a value.
std::vector<Segment> cut(DRPoint a, DRPoint b)
{
    Recording::edges.clear();
    Recording::failAt = 0;
    EXPECT_EQ(render::preclip::Engine<Recording>::segment(a, b, static_cast<device*>(nullptr)), render::kOK);
    return Recording::edges;
}

// Whole dots to 16.16, cut toward zero: 10 becomes 655360. Only for values inside the box, as
// 32768 would not fit.
int32_t fixed(double v)
{
    return static_cast<int32_t>(v * 65536);
}

// Sliding the far end along its own row leaves the line where it was, so no crossing and no second
// edge are needed.
TEST(Hb2Preclip, AHorizontalEdgeFromFarLeftBecomesOneClampedEdge)
{
    const auto edges = cut({-40000, 10}, {100, 10});
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_EQ(edges[0].a.x, kLowClamp);
    EXPECT_EQ(edges[0].a.y, fixed(10));
    EXPECT_EQ(edges[0].b.x, fixed(100));
    EXPECT_EQ(edges[0].b.y, fixed(10));
}

// The side is moved to the border but keeps its heights, 10 to 300. Dropping it would leave the
// outline open on those rows.
TEST(Hb2Preclip, AnEdgeWhollyLeftOfTheBoxRunsDownItsBorder)
{
    const auto edges = cut({-40000, 10}, {-50000, 300});
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_EQ(edges[0].a.x, kLowClamp);
    EXPECT_EQ(edges[0].b.x, kLowClamp);
    EXPECT_EQ(edges[0].a.y, fixed(10));
    EXPECT_EQ(edges[0].b.y, fixed(300));
}

TEST(Hb2Preclip, AnEdgeLeavingPastTheUpperRightCornerCrossesTheSideItMeets)
{
    struct Case {
        DRPoint to;
        bool onRightSide;  // else on the top side
        double along;      // the crossing's other coordinate
    };
    // At x = 32768 the first line has reached -33000 x 32768 / 40000 = -27033.6, still inside the
    // box, so it leaves by the right side. The second has the coordinates swapped and leaves by
    // the top at x = 27033.6.
    const Case cases[] = {{{40000, -33000}, true, -27033.6}, {{33000, -40000}, false, 27033.6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onRightSide);
        const auto edges = cut({0, 0}, c.to);
        ASSERT_EQ(edges.size(), 2u);
        EXPECT_EQ(edges[0].a.x, 0);
        EXPECT_EQ(edges[0].a.y, 0);
        const GDPoint x = edges[0].b;
        // The second edge must start exactly where the first ends, then follow the border to the
        // clamped corner; a gap would break the chain.
        EXPECT_EQ(edges[1].a.x, x.x);
        EXPECT_EQ(edges[1].a.y, x.y);
        EXPECT_EQ(edges[1].b.x, kHighClamp);
        EXPECT_EQ(edges[1].b.y, kLowClamp);
        EXPECT_EQ(c.onRightSide ? x.x : x.y, c.onRightSide ? kHighClamp : kLowClamp);
        EXPECT_NEAR((c.onRightSide ? x.y : x.x) / 65536.0, c.along, 0.01);
    }
    // A line passing beside the corner meets neither side within the box.
    render::Slant s{};
    // This line is y = x - 74000. It meets x = 32768 at y = -41232 and y = -32768 at x = 41232,
    // both outside the box, so the answer is the corner itself.
    const DRPoint from{34000, -40000};
    const DRPoint to{40000, -34000};
    GetSlant(&from, &to, &s);
    GDPoint corner{};
    GetCrossPoint3(&to, &s, &corner, kHighClamp, kLowClamp);
    EXPECT_EQ(corner.x, kHighClamp);
    EXPECT_EQ(corner.y, kLowClamp);
}

TEST(Hb2Preclip, ConversionsSaturateAtTheBoxBorder)
{
    GDPoint p{};
    // The two borders are not alike: 32768 x 65536 is 2^31, one too many for 32 bits, and is held
    // at the high clamp, while -32768 x 65536 is exactly INT32_MIN and is kept.
    const DRPoint edge{32768, -32768};
    EXPECT_EQ(ClampToFixed(&edge, &p), 4);
    EXPECT_EQ(p.x, kHighClamp);
    EXPECT_EQ(p.y, INT32_MIN);
    const DRPoint corner{-40000, 40000};
    EXPECT_EQ(ClampToFixed(&corner, &p), 6);
    EXPECT_EQ(p.x, kLowClamp);
    EXPECT_EQ(p.y, kHighClamp);
    int32_t v = 0;
    // Held at the low border: -32768 x 65536.
    EXPECT_FALSE(CalcPoint3(&v, 0, -30000, 1.0, kLowClamp, -32768, 32768));
    EXPECT_EQ(v, static_cast<int32_t>(0x80000000));
    EXPECT_FALSE(CalcPoint3(&v, 0, 30000, 1.0, kHighClamp, -32768, 32768));
    EXPECT_EQ(v, kHighClamp);
    // With a slope of 0.0 the value stays at 10, within the limits, and the answer is true. In the
    // two calls above, the value is held at a limit and the answer is false.
    EXPECT_TRUE(CalcPoint3(&v, 0, 10, 0.0, kHighClamp, -32768, 32768));
    EXPECT_EQ(v, fixed(10));
    EXPECT_EQ(CalcPoint1(0, 0, 2.0, 32768), kHighClamp);
    // The float range's ends: corner to corner along the border.
    const auto edges = cut({3e38f, -3e38f}, {-3e38f, 3e38f});
    ASSERT_FALSE(edges.empty());
    EXPECT_EQ(edges.front().a.x, kHighClamp);
    EXPECT_EQ(edges.front().a.y, kLowClamp);
    EXPECT_EQ(edges.back().b.x, kLowClamp);
    EXPECT_EQ(edges.back().b.y, kHighClamp);
}

// The line climbs 20 dots over 80000. It follows the left border from y = 20 to about 21.8,
// crosses the box to about 38.2, then follows the right border to 40: three edges.
TEST(Hb2Preclip, BothEndsOutsideGiveThreeEdgesAndTheFirstFailureEndsTheCut)
{
    const DRPoint a{-40000, 20};
    const DRPoint b{40000, 40};
    ASSERT_EQ(cut(a, b).size(), 3u);
    for (size_t failAt = 1; failAt <= 3; ++failAt) {
        SCOPED_TRACE(failAt);
        // Set up by hand because cut() would reset failAt and expect success.
        Recording::edges.clear();
        Recording::failAt = failAt;
        EXPECT_EQ(render::preclip::Engine<Recording>::segment(a, b, static_cast<device*>(nullptr)), render::kMemFull);
        // Only the edges before the failing append are on record: none for the first, two for the
        // third.
        EXPECT_EQ(Recording::edges.size(), failAt - 1);
    }
}

// Polygons whose corners lie far past the box, filled through the
// pre-clip, against the reference rasteriser of the unclipped polygon.
// Every side that crosses the page has an end near it: a side between two
// far corners is cut to 1/16 dot where it meets the box and may move by
// that much on the page. No side is near horizontal where it meets the
// clip's border, whose cut holds its corners on whole 1/16 dots.
TEST(Hb2Preclip, FarPolygonsFillThePagesDotsOfTheWholePolygon)
{
    // Corners are x, y pairs in whole dots. The third shape surrounds the whole page with all its
    // corners far off, so its expected result is the full clip box.
    const std::vector<std::vector<int64_t>> shapes{{-100000, 20, 40, 30, 100000, 45, 30, 100000},
                                                   {-100000, 10, 50, 30, 10, 100000},
                                                   {-50000, -50000, 50000, -60000, 60000, 50000, -40000, 60000},
                                                   {-70000, -60000, 32, 33, 70000, 35000, 20, 40}};
    for (int32_t rule = 0; rule < 4; ++rule) {
        for (int32_t winding : {render::VORARuleEvenOdd, render::VORARuleNonZero}) {
            for (size_t i = 0; i < shapes.size(); ++i) {
                SCOPED_TRACE(testing::Message() << "shape " << i << " rule " << rule << " winding " << winding);
                tessahb2_test::MarkPage page(rule);
                tessahb2_test::RectClip clip(200, 700, 150, 620, rule);
                const auto& xy = shapes[i];
                const size_t n = xy.size() / 2;
                for (size_t k = 0; k < n; ++k) {
                    // The coordinates are whole numbers far below 2^24, so the floats hold them
                    // exactly. Each corner is passed twice, as the end of one side and the start
                    // of the next, the last side wrapping to the first corner.
                    const DRPoint a{static_cast<float>(xy[2 * k]), static_cast<float>(xy[2 * k + 1])};
                    const DRPoint b{static_cast<float>(xy[2 * ((k + 1) % n)]),
                                    static_cast<float>(xy[2 * ((k + 1) % n) + 1])};
                    ASSERT_EQ(gPreClip(&a, &b, page.dev.get()), render::kOK);
                }
                // Closed once, after all sides: one side may have become several edges, but they
                // form a single chain.
                GDCloseEdge(page.dev.get());
                ASSERT_EQ(GDPaint(winding, &clip.clip, GDFillPaint, page.dev.get()), render::kOK);
                std::vector<int64_t> sixteenths;
                for (int64_t v : xy) {
                    // The reference takes the uncut polygon in 64-bit sixteenths. A corner at
                    // 100000 dots would not fit in 16.16, which is why the fill goes through the
                    // pre-clip and the reference does not.
                    sixteenths.push_back(v * 16);
                }
                const std::vector<int64_t> box{200, 150, 700, 150, 700, 620, 200, 620};
                const reference::PixelSet want = reference::intersect(
                    reference::rasterise(reference::polygon(sixteenths), rule,
                                         winding == render::VORARuleEvenOdd ? reference::kEvenOdd : reference::kNonZero,
                                         tessahb2_test::kSize, tessahb2_test::kSize),
                    reference::rasterise(reference::polygon(box), rule, reference::kEvenOdd, tessahb2_test::kSize,
                                         tessahb2_test::kSize));
                for (int32_t y = 0; y < tessahb2_test::kSize; ++y) {
                    for (int32_t x = 0; x < tessahb2_test::kSize; ++x) {
                        const size_t at = static_cast<size_t>(y) * tessahb2_test::kSize + x;
                        if (page.marks.bits[at] != want.bits[at]) {
                            // Each shape is clipped here, so a differing dot is excused only where
                            // nearCrossing accepts it for the whole polygon's sides.
                            EXPECT_TRUE(tessahb2_test::nearCrossing(sixteenths, x, y))
                                << x << "," << y << " got " << int(page.marks.bits[at]);
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
