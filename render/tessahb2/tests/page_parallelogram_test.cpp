// TessaHB2's parallelograms and simple outlines: the pieces the cut makes,
// and the dots painted against the reference rasteriser.

#include "render/tessahb2/page_parallelogram.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "page_fixture.h"
#include "render/core/results.h"
#include "render/tessahb2/page_edges.h"
#include "render/tessahb2/page_fills.h"
#include "render/tessahb2/page_paint.h"
#include "render_standin/reference_raster.h"

namespace {

using namespace render::tessahb2;
using render::GDPoint;
using render::trapezoid;
namespace reference = render_standin::reference;

using Page = tessahb2_test::MarkPage;
using tessahb2_test::kSize;
using tessahb2_test::nearCrossing;
using tessahb2_test::RectClip;

// Turns sixteenths of a dot into 16.16 fixed point: 4096 is 65536 / 16, so 16 becomes 0x10000, one
// dot. The product has to fit in 32 bits, which holds below 32768 dots either way.
GDPoint fixed(int64_t x16, int64_t y16)
{
    return GDPoint{static_cast<int32_t>(x16 * 4096), static_cast<int32_t>(y16 * 4096)};
}

// Collects the trapezoids in list order, which the piece-by-piece checks below rely on. The
// pointers are borrowed from the device's region list, so they are good only as long as the page
// that holds it.
std::vector<const trapezoid*> regionOf(const device* dev)
{
    std::vector<const trapezoid*> out;
    for (const trapezoid* t = dev->regionList.first; t != nullptr; t = t->next) {
        out.push_back(t);
    }
    return out;
}

TEST(Hb2Parallelogram, RandomParallelogramsPaintTheOraclesDotsUnclippedAndClipped)
{
    // The seed is fixed so that a case number in a failure trace leads back to the same shape.
    // Adding or reordering draws changes the cases that follow.
    std::mt19937 random(30121);
    // An origin of 30 to 34 dots and two sides of at most 14 dots each way keep every corner
    // between 2 and 62 dots.
    std::uniform_int_distribution<int64_t> origin(30 * 16, 34 * 16);
    std::uniform_int_distribution<int64_t> side(-14 * 16, 14 * 16);
    for (int i = 0; i < 400; ++i) {
        // Each run of eight cases pairs the four pixel rules with both clip states: case 5 is rule
        // 1, clipped. 400 cases give each pair 50 shapes.
        const int32_t rule = i % 4;
        const bool clipped = (i / 4) % 2 == 1;
        const int64_t px = origin(random), py = origin(random);
        const int64_t ux = side(random), uy = side(random), vx = side(random), vy = side(random);
        // The corners run round the outline (P, P+U, P+U+V, P+V) because the reference polygon
        // joins them in turn. The hand-written shapes further down list theirs with the second and
        // third corners opposite each other, so both orders are covered.
        const std::vector<int64_t> xy{px, py, px + ux, py + uy, px + ux + vx, py + uy + vy, px + vx, py + vy};
        SCOPED_TRACE(testing::Message() << "case " << i << " rule " << rule << " clipped " << clipped);
        Page page(rule);
        RectClip clip = clipped ? RectClip(200, 700, 150, 620, rule) : RectClip(0, kSize * 16, 0, kSize * 16, rule);
        const GDPoint corners[4] = {fixed(xy[0], xy[1]), fixed(xy[2], xy[3]), fixed(xy[4], xy[5]), fixed(xy[6], xy[7])};
        ASSERT_EQ(GDPaintParallelogram(corners, &clip.clip, GDFillPaint, page.dev.get()), render::kOK);
        reference::PixelSet want =
            reference::rasterise(reference::polygon(xy), rule, reference::kEvenOdd, kSize, kSize);
        // The reference has no clip of its own, so the clip is rasterised as a box under the same
        // pixel rule and intersected.
        if (clipped) {
            const std::vector<int64_t> box{200, 150, 700, 150, 700, 620, 200, 620};
            want = reference::intersect(
                want, reference::rasterise(reference::polygon(box), rule, reference::kEvenOdd, kSize, kSize));
        }
        for (int32_t y = 0; y < kSize; ++y) {
            for (int32_t x = 0; x < kSize; ++x) {
                const size_t at = static_cast<size_t>(y) * kSize + x;
                if (page.marks.bits[at] != want.bits[at]) {
                    // Unclipped, a single differing dot fails. Clipped, a difference passes only
                    // where nearCrossing accepts the dot.
                    EXPECT_TRUE(clipped && nearCrossing(xy, x, y)) << x << "," << y;
                }
            }
        }
    }
}

// With two corners on each of two heights there is no wedge above or below, so one piece is left.
// GDFillClip collects the pieces in the region list instead of painting them, which lets the test
// read their sides.
TEST(Hb2Parallelogram, HorizontalTopAndBottomMakeOnePieceInEitherCornerOrder)
{
    // Sheared both ways: the top-left corner first or second after sorting.
    const GDPoint rightLean[4] = {fixed(100, 80), fixed(300, 80), fixed(140, 240), fixed(340, 240)};
    const GDPoint leftLean[4] = {fixed(140, 80), fixed(340, 80), fixed(100, 240), fixed(300, 240)};
    for (const GDPoint* corners : {rightLean, leftLean}) {
        Page page(0);
        RectClip clip(0, kSize * 16, 0, kSize * 16, 0);
        ASSERT_EQ(GDPaintParallelogram(corners, &clip.clip, GDFillClip, page.dev.get()), render::kOK);
        const auto region = regionOf(page.dev.get());
        // Has to stop the test on a wrong count, since the next line reads the first element.
        ASSERT_EQ(region.size(), 1u);
        const trapezoid& t = *region[0];
        EXPECT_EQ(t.yTop, 80);
        EXPECT_EQ(t.yBottom, 240);
        EXPECT_LT(t.xLeftTop, t.xRightTop);
        EXPECT_LT(t.xLeftBottom, t.xRightBottom);
        // Both shapes are 200 wide at the top: 300 - 100 and 340 - 140.
        EXPECT_EQ(t.xRightTop - t.xLeftTop, 200);
    }
}

// The cut falls at each corner's height. Four different heights, 0, 80, 320 and 400 sixteenths,
// make three pieces: a wedge, a middle band and a closing wedge.
TEST(Hb2Parallelogram, ShearedParallelogramIsCutIntoThreePiecesWithTheSideThroughTheSecondCornerLeft)
{
    Page page(0);
    RectClip clip(0, kSize * 16, 0, kSize * 16, 0);
    const GDPoint corners[4] = {fixed(19 * 16, 20 * 16), fixed(30 * 16, 0), fixed(9 * 16, 25 * 16),
                                fixed(20 * 16, 5 * 16)};
    ASSERT_EQ(GDPaintParallelogram(corners, &clip.clip, GDFillClip, page.dev.get()), render::kOK);
    const auto region = regionOf(page.dev.get());
    ASSERT_EQ(region.size(), 3u);
    struct Want {
        int32_t top, bottom, xlt, xlb, xrt, xrb;
    };
    // The long side (30, 0)-(19, 20) crosses row 5 at 437 sixteenths (its
    // slope cut to 2^-20), so the side through (20, 5) reaches row 20 at
    // 304 + 320 - 437.
    const Want want[] = {{0, 80, 480, 320, 480, 437}, {80, 320, 320, 187, 437, 304}, {320, 400, 187, 144, 304, 144}};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(region[k]->yTop, want[k].top);
        EXPECT_EQ(region[k]->yBottom, want[k].bottom);
        EXPECT_EQ(region[k]->xLeftTop, want[k].xlt);
        EXPECT_EQ(region[k]->xLeftBottom, want[k].xlb);
        EXPECT_EQ(region[k]->xRightTop, want[k].xrt);
        EXPECT_EQ(region[k]->xRightBottom, want[k].xrb);
    }
}

// The shape lies right of the clip (x from 800 against 700) and above it (y up to 100 against
// 150). That is answered as success with no emitter call, not as an error.
TEST(Hb2Parallelogram, OneOutsideTheClipPaintsNothing)
{
    Page page(0);
    RectClip clip(200, 700, 150, 620, 0);
    const GDPoint corners[4] = {fixed(800, 10), fixed(900, 10), fixed(850, 100), fixed(950, 100)};
    EXPECT_EQ(GDPaintParallelogram(corners, &clip.clip, GDFillPaint, page.dev.get()), render::kOK);
    EXPECT_EQ(page.calls, 0);
}

TEST(Hb2Parallelogram, TheDirectScanAnswersTheFirstFailureAndPaintsEveryRow)
{
    Page page(0);
    RectClip clip(0, kSize * 16, 0, kSize * 16, 0);
    // The emitter below captures nothing, so its counter must be static. It is set to zero
    // separately because a static keeps its value if the test runs again in the same process.
    static int rowsSeen;
    rowsSeen = 0;
    page.dev->rasterEmitter = [](int32_t, int32_t, int32_t y, device*) -> uint16_t {
        ++rowsSeen;
        // Two rows fail with different codes, so the result shows which one is kept: kMemFull from
        // row 10, not kBadArg from row 12.
        return y == 10 ? render::kMemFull : (y == 12 ? render::kBadArg : render::kOK);
    };
    // Standing on a corner, so the rows go straight to the raster emitter.
    const GDPoint corners[4] = {fixed(320, 16), fixed(560, 320), fixed(80, 400), fixed(320, 704)};
    EXPECT_EQ(GDPaintParallelogram(corners, &clip.clip, GDFillPaint, page.dev.get()), render::kMemFull);
    // The shape spans dots 1 to 44, about 43 rows. At least 40 calls prove that the scan went on
    // after the failure at row 10.
    EXPECT_GE(rowsSeen, 40);
}

// Builds a closed chain by hand, the last side returning to the first corner, and closes it before
// the fill. The outline does not cross itself, so the even-odd reference serves although
// GDPaintSimple takes no winding rule.
TEST(Hb2Parallelogram, PaintSimpleFillsAnUncrossedOutlineAndReleasesTheEdges)
{
    for (int32_t rule = 0; rule < 4; ++rule) {
        SCOPED_TRACE(rule);
        Page page(rule);
        RectClip clip(0, kSize * 16, 0, kSize * 16, rule);
        // An L shape, whose horizontal sides leave the list before the sweep.
        const std::vector<int64_t> xy{80, 80, 480, 80, 480, 240, 240, 240, 240, 560, 80, 560};
        device* dev = page.dev.get();
        for (size_t k = 0; k < xy.size() / 2; ++k) {
            const size_t n = (k + 1) % (xy.size() / 2);
            ASSERT_EQ(GDAppendEdge(static_cast<int32_t>(xy[2 * k] << 12), static_cast<int32_t>(xy[2 * k + 1] << 12),
                                   static_cast<int32_t>(xy[2 * n] << 12), static_cast<int32_t>(xy[2 * n + 1] << 12),
                                   dev),
                      render::kOK);
        }
        GDCloseEdge(dev);
        ASSERT_EQ(GDPaintSimple(&clip.clip, GDFillPaint, dev), render::kOK);
        // The fill empties the edge list itself, so no GDDisposeEdge follows on success.
        EXPECT_EQ(dev->edges.first, nullptr);
        const reference::PixelSet want =
            reference::rasterise(reference::polygon(xy), rule, reference::kEvenOdd, kSize, kSize);
        EXPECT_EQ(page.marks.bits, want.bits);
    }
}

}  // namespace
