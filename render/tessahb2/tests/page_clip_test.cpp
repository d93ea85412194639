// TessaHB2's trapezoid clipping and dots: the visibility shortcuts, the
// precision switch, dots under each rule, and random trapezoids clipped by
// random regions against the reference rasteriser.

#include "render/tessahb2/page_clip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "page_fixture.h"
#include "render/geometry/clip_polygon.h"
#include "render/geometry/clip_stack.h"
#include "render/geometry/edges.h"
#include "render/geometry/region.h"
#include "render/tessahb2/page_edges.h"
#include "render/tessahb2/page_fills.h"
#include "render/tessahb2/page_paint.h"
#include "render_standin/reference_raster.h"
#include "render_standin/render_standin.h"

namespace {

using namespace render::tessahb2;
using render::edge;
using render::GClip;
using render::trapezoid;
namespace reference = render_standin::reference;

using Page = tessahb2_test::MarkPage;
using tessahb2_test::kSize;

// Trapezoids with edges of their own (kept at stable addresses).
struct Shapes {
    // Trapezoids point to their edges and are chained through next, so growth must not move an
    // element. Adding at the end of a deque leaves the others in place; a vector could move them.
    std::deque<edge> edges;
    std::deque<trapezoid> traps;
    // Coordinates are in sixteenths of a dot, the left side's top and bottom x before the right
    // side's. The returned pointer is good as long as the Shapes object lives.
    trapezoid* add(int32_t top, int32_t bottom, int32_t xlt, int32_t xlb, int32_t xrt, int32_t xrb, int32_t rule)
    {
        edge& l = edges.emplace_back();
        edge& r = edges.emplace_back();
        render::dSetEdgeMember4(xlt, top, xlb, bottom, &l, rule);
        render::dSetEdgeMember4(xrt, top, xrb, bottom, &r, rule);
        traps.push_back({nullptr, top, bottom, xlt, xlb, xrt, xrb, &l, &r});
        return &traps.back();
    }
};

reference::PixelSet oracle(const trapezoid& t, int32_t rule)
{
    // The corners go round the outline: left top, right top, right bottom, left bottom. Swapping
    // the last two would make two crossing triangles instead.
    const int64_t xy[] = {t.xLeftTop, t.yTop, t.xRightTop, t.yTop, t.xRightBottom, t.yBottom, t.xLeftBottom, t.yBottom};
    return reference::rasterise(reference::polygon(xy), rule, reference::kEvenOdd, kSize, kSize);
}

// Wraps a chain of trapezoids in a clip without taking them over; they still belong to the Shapes
// they came from, which must outlive the clip.
GClip regionOf(trapezoid* first)
{
    GClip clip{};
    clip.region = first;
    // The box starts inside out so that the first piece sets all four sides. An empty chain leaves
    // it that way.
    clip.box = {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
    for (const trapezoid* r = first; r != nullptr; r = r->next) {
        clip.box.xmin = std::min({clip.box.xmin, r->xLeftTop, r->xLeftBottom});
        clip.box.xmax = std::max({clip.box.xmax, r->xRightTop, r->xRightBottom});
        clip.box.ymin = std::min(clip.box.ymin, r->yTop);
        clip.box.ymax = std::max(clip.box.ymax, r->yBottom);
    }
    // Only a single piece with two upright sides counts as a rectangle; stacked pieces do not,
    // even if together they form one.
    clip.isRect = first != nullptr && first->next == nullptr && first->xLeftTop == first->xLeftBottom &&
                  first->xRightTop == first->xRightBottom;
    return clip;
}

TEST(Hb2Clip, OutsideTheClipNothingIsPaintedAndInsideTheTrapezoidIsWhole)
{
    Shapes shapes;
    // The clip covers dots 10 to 30 both ways. The first trapezoid starts at 600, beyond its end
    // at 480; the second, 200 to 300, lies wholly inside.
    GClip clip = regionOf(shapes.add(160, 480, 160, 160, 480, 480, 0));
    {
        Page page(0);
        trapezoid* t = shapes.add(600, 700, 600, 600, 700, 700, 0);
        EXPECT_EQ(dClipTrapezoid(t, &clip, 0, page.dev.get()), 0);
        EXPECT_EQ(page.calls, 0);
    }
    {
        Page page(0);
        trapezoid* t = shapes.add(200, 300, 200, 200, 300, 300, 0);
        EXPECT_EQ(dClipTrapezoid(t, &clip, 0, page.dev.get()), 0);
        EXPECT_EQ(page.calls, 1);  // the rectangle as it is: one block
        EXPECT_EQ(page.marks, oracle(*t, 0));
    }
}

TEST(Hb2ClipDeathTest, ATrapezoidWithoutASideEdgeIsRefusedInDebugBuilds)
{
    Shapes shapes;
    GClip clip = regionOf(shapes.add(0, 480, 0, 0, 480, 480, 0));
    // The right side at 600 runs past the clip's at 480, so the trapezoid is neither outside the
    // clip nor whole inside it.
    trapezoid* t = shapes.add(16, 64, 16, 16, 600, 600, 0);
    t->right = nullptr;
    Page page(0);
    // With NDEBUG set, gtest runs the statement and expects no death; in other builds the process
    // has to die.
    EXPECT_DEBUG_DEATH(dClipTrapezoid(t, &clip, 0, page.dev.get()), "");
}

// A side moving 40 sixteenths over 2 rows of sixteenths is cut with 16.16
// rows, over 3 it is not; the answer concerns the trapezoid alone.
TEST(Hb2Clip, ShallowSidesSwitchToHighPrecision)
{
    Shapes shapes;
    // The left side moves 20 sixteenths a row here and about 13 in the next one, so the switch
    // lies between these slopes. The third has upright sides.
    trapezoid* two = shapes.add(0, 2, 0, 40, 100, 100, 0);
    trapezoid* three = shapes.add(0, 3, 0, 40, 100, 100, 0);
    trapezoid* plain = shapes.add(0, 64, 0, 0, 100, 100, 0);
    EXPECT_EQ(trapezChecker(two), 1);
    EXPECT_EQ(trapezChecker(three), 0);
    EXPECT_EQ(render::tessahb2::isHighPrecision(plain, two), 1);
    EXPECT_EQ(render::tessahb2::isHighPrecision(three, plain), 0);
}

TEST(Hb2Clip, ADotSpansTwoDotsDownOrUpByTheRule)
{
    struct Case {
        int32_t rule, y0, y1;
    };
    for (const Case& c : {Case{0, 10, 11}, Case{1, 10, 11}, Case{2, 9, 10}, Case{3, 9, 10}}) {
        SCOPED_TRACE(c.rule);
        Page page(c.rule);
        // A box without width or height, at dot 20 across and dot 10 down, which is still painted
        // as a block of two by two.
        const render::GDBox dot{320, 320, 160, 160};
        EXPECT_EQ(GDDotPaint(&dot, nullptr, 0, page.dev.get()), 0);
        EXPECT_EQ(page.marks.count(), 4);
        // Rules 1 and 2 put the block one column further right, at 21 and 22 instead of 20 and 21.
        // The count of four and two opposite corners stand for the whole block.
        const int32_t x0 = c.rule == 1 || c.rule == 2 ? 21 : 20;
        EXPECT_TRUE(page.marks.at(x0, c.y0) && page.marks.at(x0 + 1, c.y1));
        // Clipped by a region that holds only its left column.
        Page clipped(c.rule);
        Shapes shapes;
        // The region ends half a dot into column x0. For x0 = 20 that is 328, between 320 and 336,
        // so column 20 stays, column 21 goes and two dots are left.
        GClip clip = regionOf(shapes.add(0, 1024, 0, 0, x0 * 16 + 8, x0 * 16 + 8, c.rule));
        EXPECT_EQ(GDDotPaint(&dot, &clip, 2, clipped.dev.get()), 0);
        EXPECT_EQ(clipped.marks.count(), 2);
    }
}

// Random trapezoids in random regions of stacked pieces (rectangles and
// trapezoids), every rule: the clipped fill is the oracle's intersection.
TEST(Hb2Clip, RandomClippedTrapezoidsEqualTheOracleIntersection)
{
    std::mt19937 random(30107);
    std::uniform_int_distribution<int32_t> xs(0, kSize * 16);
    // Two draws put in order, so that a left x is never beyond its right x. Equal draws are kept
    // and give a side of no width.
    const auto pair = [&](int32_t& a, int32_t& b) {
        a = xs(random);
        b = xs(random);
        if (a > b) {
            std::swap(a, b);
        }
    };
    for (int i = 0; i < 300; ++i) {
        // Rules run from -1 to 3. Five rules against three piece counts repeat every 15 cases, so
        // each pairing is met 20 times in 300.
        const int32_t rule = i % 5 - 1;
        Shapes shapes;
        // The region: 1 to 3 pieces stacked from top to bottom.
        const int pieces = 1 + i % 3;
        std::vector<int32_t> ys;
        // One more height than there are pieces: once sorted, each piece starts where the one
        // above ends, so they touch but do not overlap. Equal heights give an empty piece.
        for (int k = 0; k <= pieces; ++k) {
            ys.push_back(xs(random));
        }
        std::sort(ys.begin(), ys.end());
        trapezoid* first = nullptr;
        // Points at the slot the next piece goes into, first the head and then the last piece's
        // next, so the chain keeps the order from top to bottom.
        trapezoid** link = &first;
        reference::PixelSet region(kSize, kSize);
        for (int k = 0; k < pieces; ++k) {
            int32_t xlt = 0, xrt = 0, xlb = 0, xrb = 0;
            pair(xlt, xrt);
            pair(xlb, xrb);
            // Copying the top x to the bottom makes a rectangle, and neighbouring pieces alternate
            // between the two kinds. The bottom draws are made either way, so the choice does not
            // shift the random sequence.
            if ((i + k) % 2 == 0) {
                xlb = xlt;
                xrb = xrt;
            }
            trapezoid* r = shapes.add(ys[k], ys[k + 1], xlt, xlb, xrt, xrb, rule);
            *link = r;
            link = &r->next;
            const reference::PixelSet piece = oracle(*r, rule);
            // The region's pixels are the union of its pieces, each rasterised alone under the
            // same rule as the fill.
            for (size_t b = 0; b < region.bits.size(); ++b) {
                region.bits[b] |= piece.bits[b];
            }
        }
        GClip clip = regionOf(first);
        int32_t top = xs(random), bottom = xs(random);
        if (top > bottom) {
            std::swap(top, bottom);
        }
        int32_t xlt = 0, xrt = 0, xlb = 0, xrb = 0;
        pair(xlt, xrt);
        pair(xlb, xrb);
        trapezoid* t = shapes.add(top, bottom, xlt, xlb, xrt, xrb, rule);
        SCOPED_TRACE(testing::Message() << "case " << i << " rule " << rule << " y " << top << ".." << bottom << " x "
                                        << xlt << "," << xlb << " " << xrt << "," << xrb);
        Page page(rule);
        // The bytes compared include next and both edge pointers, so linking t into a list and
        // leaving it there would show as well.
        const trapezoid before = *t;
        ASSERT_EQ(dClipTrapezoid(t, &clip, 0, page.dev.get()), 0);
        EXPECT_EQ(std::memcmp(&before, t, sizeof before), 0);  // t is the caller's, unchanged
        // Both shapes are rasterised whole and then intersected by pixel, and the marks must match
        // exactly, with no allowance at the borders.
        const reference::PixelSet want = reference::intersect(oracle(*t, rule), region);
        EXPECT_EQ(page.marks, want);
    }
}

}  // namespace

namespace {

TEST(Hb2Clip, TheDefaultClipIsThePageAndHalfItsRasterColumnsForPgi)
{
    struct Case {
        int32_t printType;
        int32_t width;
        int32_t columns;
    };
    // Print type 1 halves the columns, 9920 to 4960, and type 0 keeps them; the height is kSize in
    // each case.
    for (const Case& c : {Case{1, 9920, 4960}, Case{0, 9920, 9920}, Case{0, 64, 64}}) {
        SCOPED_TRACE(c.printType);
        Page page(0);
        device* dev = page.dev.get();
        dev->printType = c.printType;
        dev->pageWidth = c.width;
        ASSERT_EQ(DefaultClip(dev), render::kOK);
        // Built twice: the first region is freed.
        ASSERT_EQ(DefaultClip(dev), render::kOK);
        // A reference to the job's own clip, so the checks after the failed build and after the
        // disposal see its state at that moment.
        const GClip& clip = page.job.defaultClip;
        ASSERT_NE(clip.region, nullptr);
        EXPECT_EQ(clip.activeRegion, clip.region);
        EXPECT_EQ(clip.storage, nullptr);
        EXPECT_EQ(clip.isRect, 1);
        // The integer box is in sixteenths, 4960 * 16 = 79360, while fbox holds the same limits in
        // whole dots.
        EXPECT_EQ(clip.box.xmax, c.columns * 16);
        EXPECT_EQ(clip.box.ymax, kSize * 16);
        EXPECT_EQ(clip.fbox.xmax, static_cast<float>(c.columns));
        EXPECT_EQ(clip.fbox.ymax, static_cast<float>(kSize));
        EXPECT_EQ(clip.region->xLeftTop, 0);
        EXPECT_EQ(clip.region->xRightTop, c.columns * 16);
        EXPECT_EQ(clip.region->yBottom, kSize * 16);
        // Without memory the default in force stays.
        const trapezoid* before = clip.region;
        // The very first allocation fails, so DefaultClip must have its new region before it gives
        // up the old one. The zero afterwards turns the failure off for the rest of the test.
        render_standin::failAllocation(1);
        EXPECT_EQ(DefaultClip(dev), render::kMemFull);
        render_standin::failAllocation(0);
        EXPECT_EQ(clip.region, before);
        DisposeDefaultClip(&page.job);
        EXPECT_EQ(clip.region, nullptr);
    }
}

}  // namespace

namespace {

// xy holds x and y in turn, in sixteenths. ASSERT_EQ needs a void function and leaves only this
// one, so after a failure the polygon stays unclosed while the calling test goes on.
void appendPolygon(const std::vector<int64_t>& xy, device* dev)
{
    const size_t n = xy.size() / 2;
    for (size_t k = 0; k < n; ++k) {
        const size_t j = (k + 1) % n;
        ASSERT_EQ(GDAppendEdge(static_cast<int32_t>(xy[2 * k] << 12), static_cast<int32_t>(xy[2 * k + 1] << 12),
                               static_cast<int32_t>(xy[2 * j] << 12), static_cast<int32_t>(xy[2 * j + 1] << 12), dev),
                  render::kOK);
    }
    GDCloseEdge(dev);
}

// True when sides of the two polygons cross within 1.5 dots of pixel (x, y).
bool nearSidesCrossing(const std::vector<int64_t>& a, const std::vector<int64_t>& b, int32_t x, int32_t y)
{
    const double px = x * 16 + 8;
    const double py = y * 16 + 8;
    const size_t na = a.size() / 2;
    const size_t nb = b.size() / 2;
    for (size_t i = 0; i < na; ++i) {
        const double ax = a[2 * i], ay = a[2 * i + 1];
        const double adx = a[2 * ((i + 1) % na)] - ax, ady = a[2 * ((i + 1) % na) + 1] - ay;
        for (size_t k = 0; k < nb; ++k) {
            const double bx = b[2 * k], by = b[2 * k + 1];
            const double bdx = b[2 * ((k + 1) % nb)] - bx, bdy = b[2 * ((k + 1) % nb) + 1] - by;
            // The cross product of the two directions; zero means parallel sides, which have no
            // single crossing point, and the division below would fail.
            const double den = adx * bdy - ady * bdx;
            if (den == 0) {
                continue;
            }
            // s and t tell how far along each side the crossing lies, and both must be within 0 to
            // 1. A side from (0,0) by (16,0) and one from (8,-8) by (0,16) give 256, s = 0.5 and t
            // = 0.5, a crossing at (8,0). The 24 is 1.5 dots, measured on each axis by itself.
            const double s = ((bx - ax) * bdy - (by - ay) * bdx) / den;
            const double t = ((bx - ax) * ady - (by - ay) * adx) / den;
            if (s >= 0 && s <= 1 && t >= 0 && t <= 1 && std::abs(ax + s * adx - px) <= 24 &&
                std::abs(ay + s * ady - py) <= 24) {
                return true;
            }
        }
    }
    return false;
}

// A clip region made by a clip fill of one polygon, then a fill of another
// under it: the oracle's intersection, but beside the crossings of sides.
TEST(Hb2Clip, AClipRegionMadeByAFillClipsTheNextFillToTheOracleIntersection)
{
    std::mt19937 random(30113);
    for (int i = 0; i < 120; ++i) {
        const int32_t rule = i % 4;
        SCOPED_TRACE(testing::Message() << "case " << i << " rule " << rule);
        Page page(rule);
        device* dev = page.dev.get();
        const std::vector<int64_t> outline = tessahb2_test::simplePolygon(random);
        const std::vector<int64_t> shape = tessahb2_test::simplePolygon(random);
        // The region's edges in storage of their own, as a clip keeps them.
        render::_EdgeStorage* pageEdges = dev->edgeStorage;
        // With no storage on the device, the outline's edges go into a new one instead of among
        // the page's edges.
        dev->edgeStorage = nullptr;
        appendPolygon(outline, dev);
        tessahb2_test::RectClip page16(0, kSize * 16, 0, kSize * 16, rule);
        // GDFillClip gathers the fill's trapezoids in the device's region list instead of marking
        // dots.
        ASSERT_EQ(GDPaint(render::VORARuleEvenOdd, &page16.clip, GDFillClip, dev), render::kOK);
        GClip clip{};
        // The region's trapezoids point to these edges, so the clip keeps the storage, and the
        // device gets its own back before the next polygon is appended.
        clip.storage = dev->edgeStorage;
        dev->edgeStorage = pageEdges;
        clip.region = GDGetRegion(&clip.box, dev);
        clip.activeRegion = clip.region;
        clip.isRect = render::GDIsRegionRect(clip.region) ? 1 : 0;
        // GDGetRegion has to hand the list over whole; pieces left on the device would belong to
        // two owners.
        EXPECT_EQ(dev->regionList.first, nullptr);
        appendPolygon(shape, dev);
        ASSERT_EQ(GDPaint(render::VORARuleNonZero, &clip, GDFillPaint, dev), render::kOK);
        // Each polygon keeps the winding rule it was filled with, even-odd for the region and
        // non-zero for the shape.
        const reference::PixelSet want = reference::intersect(
            reference::rasterise(reference::polygon(outline), rule, reference::kEvenOdd, kSize, kSize),
            reference::rasterise(reference::polygon(shape), rule, reference::kNonZero, kSize, kSize));
        for (int32_t y = 0; y < kSize; ++y) {
            for (int32_t x = 0; x < kSize; ++x) {
                const size_t at = static_cast<size_t>(y) * kSize + x;
                // The region's sides are rounded before the second fill is cut by them, so pixels
                // may differ near a crossing of the two outlines, and nowhere else.
                if (page.marks.bits[at] != want.bits[at]) {
                    EXPECT_TRUE(nearSidesCrossing(outline, shape, x, y)) << x << "," << y;
                }
            }
        }
        // The region goes before the edge storage, because its trapezoids point to the edges in
        // it.
        render::GDClearRegion(&clip);
        // A pool area would keep its block; this one is the test's.
        render::dAllUnlinkEdgeStorage(&clip.storage);
    }
}

}  // namespace

namespace {

// Eight corners whose every other one lies outside the cut: the kept part
// would need twelve. Refused in debug builds; release builds drop it.
TEST(Hb2ClipDeathTest, APieceWithMoreCornersThanAPolygonHoldsIsRefused)
{
    render::Node nodes[render::kMaxNodes]{};
    for (int32_t k = 0; k < render::kMaxNodes; ++k) {
        nodes[k].x = k;
        nodes[k].y = k % 2;
    }
    int32_t count = render::kMaxNodes;
    // Corners with even k are inside and odd ones outside, so all eight sides cross the cut: four
    // kept corners and eight crossings make the twelve.
    auto inside = [](const render::Node& p) { return p.y == 0 ? 2 : 0; };
    auto crossing = [](const render::Node& a, const render::Node& b) {
        return render::Node{a.x + b.x + 100, 7, nullptr};
    };
    // A debug build must die with the given words in its message; a release build runs the inner
    // check instead, where cutPass has to return false.
    EXPECT_DEBUG_DEATH(EXPECT_FALSE(render::polygon::cutPass(nodes, &count, nullptr, inside, crossing)),
                       "more corners");
}

}  // namespace
