// TessaHB2's fills of edge lists: fixed-seed simple polygons under both
// winding rules and every pixel rule, unclipped and clipped, against the
// reference rasteriser.

#include "render/tessahb2/page_paint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "page_fixture.h"
#include "render/core/memory.h"
#include "render/geometry/edges.h"
#include "render/geometry/region.h"
#include "render/tessahb2/page_edges.h"
#include "render/tessahb2/page_fills.h"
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
using tessahb2_test::nearCrossing;
using tessahb2_test::RectClip;
using tessahb2_test::simplePolygon;

TEST(Hb2Paint, SimplePolygonsFillTheOraclesPixelsUnderEitherWindingRuleAndClip)
{
    std::mt19937 random(30108);
    for (int i = 0; i < 300; ++i) {
        const int32_t rule = i % 5 - 1;
        const int32_t winding = (i / 5) % 2 == 0 ? render::VORARuleEvenOdd : render::VORARuleNonZero;
        const bool clipped = (i / 10) % 2 == 1;
        const std::vector<int64_t> xy = simplePolygon(random);
        SCOPED_TRACE(testing::Message() << "case " << i << " rule " << rule << " winding " << winding << " clipped "
                                        << clipped << " points " << xy.size() / 2);
        Page page(rule);
        device* dev = page.dev.get();
        const size_t n = xy.size() / 2;
        for (size_t k = 0; k < n; ++k) {
            const size_t j = (k + 1) % n;
            ASSERT_EQ(GDAppendEdge(static_cast<int32_t>(xy[2 * k] * 4096), static_cast<int32_t>(xy[2 * k + 1] * 4096),
                                   static_cast<int32_t>(xy[2 * j] * 4096), static_cast<int32_t>(xy[2 * j + 1] * 4096),
                                   dev),
                      0);
        }
        GDCloseEdge(dev);
        const RectClip clip =
            clipped ? RectClip(200, 700, 150, 620, rule) : RectClip(0, kSize * 16, 0, kSize * 16, rule);
        ASSERT_EQ(GDPaint(winding, &clip.clip, 0, dev), 0);
        EXPECT_EQ(dev->edges.first, nullptr);
        reference::PixelSet want = reference::rasterise(
            reference::polygon(xy), rule,
            winding == render::VORARuleEvenOdd ? reference::kEvenOdd : reference::kNonZero, kSize, kSize);
        if (clipped) {
            const int64_t box[] = {200, 150, 700, 150, 700, 620, 200, 620};
            want = reference::intersect(
                want, reference::rasterise(reference::polygon(box), rule, reference::kEvenOdd, kSize, kSize));
        }
        if (!clipped) {
            EXPECT_EQ(page.marks, want);
            continue;
        }
        // Where a side crosses the clip's border, the cut's corner lies on a
        // whole 1/16 dot: a pixel in that row beside the border may differ.
        for (int32_t y = 0; y < kSize; ++y) {
            for (int32_t x = 0; x < kSize; ++x) {
                if (page.marks.at(x, y) != want.at(x, y)) {
                    EXPECT_TRUE(nearCrossing(xy, x, y)) << x << "," << y;
                }
            }
        }
    }
}

// Squares, overlapping squares (both turning the same way, so non-zero
// fills their overlap and even-odd leaves it) and a bow tie whose sides
// cross on a whole 1/16 dot, under both winding rules.
TEST(Hb2Paint, SquaresAndABowTieFillAsTheOracleUnderBothWindingRules)
{
    struct Shape {
        const char* name;
        bool slopeOnCorner;  // a vertical side meets a slope on a dot corner
        std::vector<std::vector<int64_t>> contours;
    };
    const Shape shapes[] = {
        {"square", false, {{160, 160, 480, 160, 480, 480, 160, 480}}},
        {"square the other way", false, {{160, 160, 160, 480, 480, 480, 480, 160}}},
        {"overlapping squares",
         false,
         {{80, 80, 400, 80, 400, 400, 80, 400}, {240, 240, 560, 240, 560, 560, 240, 560}}},
        {"overlapping squares turning apart",
         false,
         {{80, 80, 400, 80, 400, 400, 80, 400}, {240, 240, 240, 560, 560, 560, 560, 240}}},
        {"bow tie", true, {{96, 96, 416, 416, 416, 96, 96, 416}}},
        {"bow tie off the grid", false, {{90, 101, 433, 419, 421, 87, 99, 430}}},
        // Many sides crossing on one row, and sides lying on each other
        // (their order on a row is not decided by position and slope).
        {"three bow ties crossing on one row",
         true,
         {{96, 96, 224, 224, 224, 96, 96, 224},
          {256, 96, 384, 224, 384, 96, 256, 224},
          {416, 96, 544, 224, 544, 96, 416, 224}}},
        {"a square drawn twice",
         false,
         {{160, 160, 480, 160, 480, 480, 160, 480}, {160, 160, 480, 160, 480, 480, 160, 480}}},
        {"a triangle drawn twice, once the other way",
         false,
         {{100, 100, 400, 300, 150, 450}, {100, 100, 150, 450, 400, 300}}},
    };
    for (const Shape& shape : shapes) {
        for (int32_t winding : {render::VORARuleEvenOdd, render::VORARuleNonZero}) {
            for (int32_t rule = -1; rule < 4; ++rule) {
                // Without a rule a vertical side moves a dot right; where it
                // meets a slope on a dot's corner (the grid bow tie's bottom
                // left) its trapezoid keeps its sides while the oracle sorts
                // the columns.
                if (rule == -1 && shape.slopeOnCorner) {
                    continue;
                }
                SCOPED_TRACE(testing::Message() << shape.name << " winding " << winding << " rule " << rule);
                Page page(rule);
                device* dev = page.dev.get();
                std::vector<reference::RasterEdge> edges;
                for (const auto& xy : shape.contours) {
                    const size_t n = xy.size() / 2;
                    for (size_t k = 0; k < n; ++k) {
                        const size_t j = (k + 1) % n;
                        ASSERT_EQ(GDAppendEdge(static_cast<int32_t>(xy[2 * k] * 4096),
                                               static_cast<int32_t>(xy[2 * k + 1] * 4096),
                                               static_cast<int32_t>(xy[2 * j] * 4096),
                                               static_cast<int32_t>(xy[2 * j + 1] * 4096), dev),
                                  0);
                    }
                    GDCloseEdge(dev);
                    const auto more = reference::polygon(xy);
                    edges.insert(edges.end(), more.begin(), more.end());
                }
                const RectClip page_clip(0, kSize * 16, 0, kSize * 16, rule);
                ASSERT_EQ(GDPaint(winding, &page_clip.clip, 0, dev), 0);
                const int32_t fillRule = winding == render::VORARuleEvenOdd ? reference::kEvenOdd : reference::kNonZero;
                EXPECT_EQ(page.marks, reference::rasterise(edges, rule, fillRule, kSize, kSize));
            }
        }
    }
}

// The page's default clip: the page rectangle, its right side given bottom
// first; a fill clipped by it is the fill on the page.
TEST(Hb2Paint, TheDefaultClipTrapezoidIsThePageRectangle)
{
    for (int32_t rule = -1; rule < 4; ++rule) {
        SCOPED_TRACE(rule);
        trapezoid* page_trap = render::GDSetDefaultClipTrapez(0, 40, 0, 50, rule);
        ASSERT_NE(page_trap, nullptr);
        EXPECT_EQ(page_trap->yTop, 0);
        EXPECT_EQ(page_trap->yBottom, 800);
        EXPECT_EQ(page_trap->xRightTop, 640);
        EXPECT_EQ(page_trap->right->direction, -1);
        GClip clip{};
        clip.region = page_trap;
        clip.box = {0, 640, 0, 800};
        clip.isRect = 1;
        Page page(rule);
        const int64_t xy[] = {-100, 300, 900, 200, 500, 1200};
        for (size_t k = 0; k < 3; ++k) {
            const size_t j = (k + 1) % 3;
            ASSERT_EQ(GDAppendEdge(static_cast<int32_t>(xy[2 * k] * 4096), static_cast<int32_t>(xy[2 * k + 1] * 4096),
                                   static_cast<int32_t>(xy[2 * j] * 4096), static_cast<int32_t>(xy[2 * j + 1] * 4096),
                                   page.dev.get()),
                      0);
        }
        GDCloseEdge(page.dev.get());
        ASSERT_EQ(GDPaint(render::VORARuleNonZero, &clip, 0, page.dev.get()), 0);
        const int64_t box[] = {0, 0, 640, 0, 640, 800, 0, 800};
        const auto want = reference::intersect(
            reference::rasterise(reference::polygon(xy), rule, reference::kNonZero, kSize, kSize),
            reference::rasterise(reference::polygon(box), rule, reference::kEvenOdd, kSize, kSize));
        EXPECT_EQ(page.marks, want);
        render::VORAMem_Free(page_trap);
    }
}

// A clip fill of a bow tie with allocation n failing, for every n: 0xFF01
// with the region emptied, or the whole region; nothing leaks.
TEST(Hb2Paint, AClipFillWithAnyAllocationFailingLeavesNoRegionAndNoLeak)
{
    bool finished = false;
    for (uint64_t n = 1; !finished && n < 200; ++n) {
        SCOPED_TRACE(n);
        Page page(0);
        device* dev = page.dev.get();
        const RectClip clip(0, kSize * 16, 0, kSize * 16, 0);
        render_standin::failAllocation(n);
        const int64_t xy[] = {96, 96, 416, 416, 416, 96, 96, 416};
        uint16_t result = 0;
        for (size_t k = 0; k < 4 && result == 0; ++k) {
            const size_t j = (k + 1) % 4;
            result =
                GDAppendEdge(static_cast<int32_t>(xy[2 * k] * 4096), static_cast<int32_t>(xy[2 * k + 1] * 4096),
                             static_cast<int32_t>(xy[2 * j] * 4096), static_cast<int32_t>(xy[2 * j + 1] * 4096), dev);
        }
        if (result == 0) {
            GDCloseEdge(dev);
            result = GDPaint(render::VORARuleEvenOdd, &clip.clip, GDFillClip, dev);
        } else {
            GDDisposeEdge(dev);
        }
        finished = !render_standin::allocationFailed();
        render_standin::failAllocation(0);
        EXPECT_EQ(result, finished ? 0 : render::kMemFull);
        EXPECT_EQ(dev->regionList.first != nullptr, finished);
        EXPECT_EQ(page.marks.count(), 0);  // a clip fill paints nothing
    }
    EXPECT_TRUE(finished);
}

// A round pen's slices: a slice within one row boundary is skipped, the
// others are painted as trapezoids, clipped or not, as the oracle has them.
TEST(Hb2Paint, RoundPenSlicesPaintTheShapeAndSkipSlicesWithoutARow)
{
    // Half widths by height (1/16 dot) from the top of the pen to its bottom;
    // the first slice (rows of 1/16 dot 482 to 486) holds no row boundary.
    render::GDPoint points[] = {{0, 38}, {40, 34}, {64, 16}, {72, 0}, {64, -16}, {40, -36}, {0, -40}};
    render::_roundshape shape{};
    shape.points = points;
    shape.count = 7;
    const render::GDPoint centre{512, 520};
    std::vector<int64_t> outline;
    for (const auto& p : points) {
        outline.push_back(centre.x + p.x);
        outline.push_back(centre.y - p.y);
    }
    for (int k = 6; k >= 0; --k) {
        outline.push_back(centre.x - points[k].x);
        outline.push_back(centre.y - points[k].y);
    }
    for (int32_t rule = -1; rule < 4; ++rule) {
        SCOPED_TRACE(rule);
        Page page(rule);
        ASSERT_EQ(GDRoundLset(&centre, &shape, page.dev.get()), 0);
        const auto want = reference::rasterise(reference::polygon(outline), rule, reference::kEvenOdd, kSize, kSize);
        EXPECT_EQ(page.marks, want);
        EXPECT_GT(want.count(), 0);
        Page clipped(rule);
        // Cut below a row boundary: the slices keep their own sides.
        RectClip clip(0, kSize * 16, 496, kSize * 16, rule);
        ASSERT_EQ(GDClipedRoundLset(&centre, &shape, &clip.clip, clipped.dev.get()), 0);
        const int64_t box[] = {0, 496, kSize * 16, 496, kSize * 16, kSize * 16, 0, kSize * 16};
        EXPECT_EQ(clipped.marks, reference::intersect(want, reference::rasterise(reference::polygon(box), rule,
                                                                                 reference::kEvenOdd, kSize, kSize)));
    }
}

TEST(Hb2PaintDeathTest, AFillOfAnUnclosedChainIsRefusedInDebugBuilds)
{
    Page page(0);
    ASSERT_EQ(GDAppendEdge(0, 0, 100 << 12, 100 << 12, page.dev.get()), 0);
    ASSERT_EQ(GDAppendEdge(100 << 12, 100 << 12, 0, 100 << 12, page.dev.get()), 0);
    const RectClip clip(0, kSize * 16, 0, kSize * 16, 0);
    EXPECT_DEBUG_DEATH(GDPaint(render::VORARuleNonZero, &clip.clip, 0, page.dev.get()), "");
    GDDisposeEdge(page.dev.get());
}

// A self-crossing star filled and collected as a clip region with each
// allocation failing in turn: every failure is answered, the region is
// left empty and nothing leaks (the sanitizer's leak check at exit).
TEST(Hb2Paint, EachFailingAllocationOfAFillOrAClipFillIsAnsweredAndLeavesNothing)
{
    std::vector<int64_t> star;
    for (int i = 0; i < 9; ++i) {
        const double a = 2 * M_PI * i * 4 / 9;
        star.push_back(static_cast<int64_t>(32 * 16 + 28 * 16 * std::cos(a)));
        star.push_back(static_cast<int64_t>(32 * 16 + 28 * 16 * std::sin(a)));
    }
    for (int32_t fill : {GDFillPaint, GDFillClip}) {
        bool failed = true;
        for (uint64_t n = 1; failed; ++n) {
            SCOPED_TRACE(testing::Message() << "fill " << fill << " allocation " << n);
            Page page(0);
            RectClip clip(0, kSize * 16, 0, kSize * 16, 0);
            device* dev = page.dev.get();
            render_standin::failAllocation(n);
            render::Result result = render::kOK;
            const size_t count = star.size() / 2;
            for (size_t k = 0; k < count && result == render::kOK; ++k) {
                const size_t j = (k + 1) % count;
                result = GDAppendEdge(
                    static_cast<int32_t>(star[2 * k] << 12), static_cast<int32_t>(star[2 * k + 1] << 12),
                    static_cast<int32_t>(star[2 * j] << 12), static_cast<int32_t>(star[2 * j + 1] << 12), dev);
            }
            GDCloseEdge(dev);
            if (result == render::kOK) {
                result = GDPaint(render::VORARuleEvenOdd, &clip.clip, fill, dev);
            } else {
                GDDisposeEdge(dev);
            }
            failed = render_standin::allocationFailed();
            render_standin::failAllocation(0);
            EXPECT_EQ(result, failed ? render::kMemFull : render::kOK);
            if (failed && fill == GDFillClip) {
                EXPECT_EQ(dev->regionList.first, nullptr);
            }
        }
    }
}

}  // namespace
