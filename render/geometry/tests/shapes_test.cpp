// Rectangles, rounded rectangles, arcs, ellipses, fans and bows: their
// cells under the unit orientations and under scaled matrices, and the
// undo of a figure whose cells cannot all be had.

#include <cmath>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "geometry_fixture.h"
#include "render/geometry/arcs.h"
#include "render/geometry/matrix_state.h"
#include "render/geometry/rect_paths.h"

namespace {

using namespace render;
using geometry_test::dumpPath;
using geometry_test::expectFailuresUndone;
using geometry_test::TestPage;

// Takes the matrix by value so that a test can pass a braced literal and the call still gets an
// address. The assertion sits in a void helper, so a failure is recorded and leaves this helper,
// but the calling test runs on.
void setMatrix(TestPage& page, vora::VORAMatrix m)
{
    ASSERT_EQ(VORASetMatrix(&m, &page.page), kOK);
}

TEST(RectPathTest, IntegerCellsFollowTheUnitOrientation)
{
    struct Case {
        vora::VORAMatrix m;
        int32_t w;
        const char* cells;
    } cases[] = {
        {{1, 0, 0, 1, 0, 0}, 30, "M(10,20) I(40,20) I(40,60) I(10,60) Z\n"},
        {{-1, 0, 0, -1, 1000, 2000}, 30, "M(990,1980) I(960,1980) I(960,1940) I(990,1940) Z\n"},
        {{0, 1, -1, 0, 1000, 0}, 30, "M(980,10) I(980,40) I(940,40) I(940,10) Z\n"},
        {{0, -1, 1, 0, 0, 1000}, 30, "M(20,990) I(20,960) I(60,960) I(60,990) Z\n"},
        {{1, 0, 0, 1, 0, 0}, -30, "M(10,20) I(-20,20) I(-20,60) I(10,60) Z\n"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.cells);
        TestPage page;
        setMatrix(page, c.m);
        ASSERT_EQ(VORARectPath(10, 20, c.w, 40, &page.page), kOK);
        EXPECT_EQ(dumpPath(page.path()), c.cells);
        // After a rectangle the current point is back at the subpath's start, in device
        // coordinates. That differs from the rounded rectangle below, which leaves it elsewhere.
        EXPECT_EQ(page.state().currentPoint.x, page.path().first->start.x);
        EXPECT_EQ(page.state().currentPoint.y, page.path().first->start.y);
    }
}

TEST(RectPathTest, FloatCellsUnderOtherMatricesAndInPageModeThree)
{
    // A scale of 0.5 is no unit orientation, so the corners are kept as float cells although the
    // scaled values happen to be whole numbers.
    TestPage scaled;
    ASSERT_EQ(VORASetScale(0.5f, &scaled.page), kOK);
    ASSERT_EQ(VORARectPath(10, 20, 30, 40, &scaled.page), kOK);
    EXPECT_EQ(dumpPath(scaled.path()), "M(5,10) L(20,10) L(20,30) L(5,30) Z\n");

    TestPage general;
    // This matrix turns by 45 degrees and stretches: (10,20) becomes (10 - 20, 10 + 20) =
    // (-10,30). A rectangle under it needs four separately mapped corners, since no side stays
    // parallel to an axis.
    setMatrix(general, {1, 1, -1, 1, 0, 0});
    ASSERT_EQ(VORARectPath(10, 20, 30, 40, &general.page), kOK);
    EXPECT_EQ(dumpPath(general.path()), "M(-10,30) L(20,60) L(-20,100) L(-50,70) Z\n");

    // The half turn is one of the matrices that gave integer cells in the test above. Here the
    // page's third argument, 3, is what makes the same corners come out as float cells.
    TestPage modeThree(1000, 2000, 3);
    setMatrix(modeThree, {-1, 0, 0, -1, 1000, 2000});
    ASSERT_EQ(VORARectPath(10, 20, 30, 40, &modeThree.page), kOK);
    EXPECT_EQ(dumpPath(modeThree.path()), "M(990,1980) L(960,1980) L(960,1940) L(990,1940) Z\n");
}

TEST(RectPathTest, IntegerCornersSaturate)
{
    // The right edge would be 2147483000 + 2147483647 = 4294966647, which does not fit in 32
    // signed bits. It must stop at 2147483647 rather than wrap round to a negative coordinate.
    TestPage page;
    setMatrix(page, {1, 0, 0, 1, 2147483000, 0});
    ASSERT_EQ(VORARectPath(0, 0, 2147483647, 10, &page.page), kOK);
    EXPECT_EQ(page.path().first->last->kind, CellI_Lineto);
    // The moveto is held as the subpath's start and not as a cell, so the first cell ends at the
    // top right corner and its successor at the bottom right one. Both lie on the saturated edge.
    // The cast relies on integer cells, as no kind is checked at run time.
    const auto* second = static_cast<const I_LinetoCell*>(page.path().first->first->next);
    EXPECT_EQ(second->p.x, 2147483647);
}

TEST(RectPathTest, EmptyOrOversizedCornersAreRefused)
{
    // A corner radius may be at most half the side, with the half not rounded: 51 exceeds 100/2,
    // and 3 exceeds 5/2 = 2.5. A zero width and a zero radius are refused as well.
    TestPage page;
    EXPECT_EQ(VORARectPath(10, 20, 0, 5, &page.page), kBadArg);
    EXPECT_EQ(VORARoundRectPath(0, 0, 100, 50, 51, 10, &page.page), kBadArg);
    EXPECT_EQ(VORARoundRectPath(0, 0, 5, 50, 3, 10, &page.page), kBadArg);
    EXPECT_EQ(VORARoundRectPath(0, 0, 100, 50, 0, 10, &page.page), kBadArg);
    // The refusals must come before a cell is added, so this check has to stand ahead of the
    // accepted calls below, which do build a path.
    EXPECT_EQ(page.path().first, nullptr);
    // The limits themselves are allowed: 50 is exactly half of 100, which leaves no straight part
    // on that side, and 2 is below 2.5.
    EXPECT_EQ(VORARoundRectPath(0, 0, 100, 50, 50, 10, &page.page), kOK);
    EXPECT_EQ(VORARoundRectPath(0, 0, 5, 50, 2, 10, &page.page), kOK);
}

TEST(RoundRectPathTest, CornersAreQuarterArcCells)
{
    TestPage page;
    ASSERT_EQ(VORARoundRectPath(0, 0, 100, 50, 10, 10, &page.page), kOK);
    // The bracket after A holds the radius and the sweep in 16.16 fixed point: 10 * 65536 = 655360
    // and 90 * 65536 = 5898240. The control points lie 0.5523 of the radius along the tangents, so
    // the first is 90 + 5.523 = 95.523.
    EXPECT_EQ(dumpPath(page.path()), "M(10,0) L(90,0) A[655360,5898240](95.523,0)(100,4.477)(100,10)"
                                     " L(100,40) A[655360,5898240](100,45.523)(95.523,50)(90,50)"
                                     " L(10,50) A[655360,5898240](4.477,50)(0,45.523)(0,40)"
                                     " L(0,10) A[655360,5898240](0,4.477)(4.477,0)(10,0) Z\n");
    // The current point stays at (0,10), the end of the last straight side, and not at (10,0),
    // where the closing arc ends and the subpath began.
    EXPECT_EQ(page.state().currentPoint.x, 0.0f);
    EXPECT_EQ(page.state().currentPoint.y, 10.0f);
}

TEST(RoundRectPathTest, NegativeExtentsTurnTheOtherWay)
{
    // With both extents negative the given point (100,50) is the far corner and the figure starts
    // one radius in from it, at (90,50). Negating both is a half turn, not a mirror image, so the
    // corners still follow one another in the same cyclic order as in the test above.
    TestPage page;
    ASSERT_EQ(VORARoundRectPath(100, 50, -100, -50, 10, 10, &page.page), kOK);
    EXPECT_EQ(dumpPath(page.path()), "M(90,50) L(10,50) A[655360,5898240](4.477,50)(0,45.523)(0,40)"
                                     " L(0,10) A[655360,5898240](0,4.477)(4.477,0)(10,0)"
                                     " L(90,0) A[655360,5898240](95.523,0)(100,4.477)(100,10)"
                                     " L(100,40) A[655360,5898240](100,45.523)(95.523,50)(90,50) Z\n");
}

TEST(RoundRectPathTest, UnequalRadiiUseTheEllipseConstruction)
{
    // An arc cell carries a single radius, so corners of 20 by 10 become Bezier cells even under
    // the unit matrix. The 0.5523 factor applies to each radius by itself: 80 + 11.046 = 91.046 in
    // x, and 10 - 5.523 = 4.477 in y.
    TestPage page;
    ASSERT_EQ(VORARoundRectPath(0, 0, 100, 50, 20, 10, &page.page), kOK);
    EXPECT_EQ(dumpPath(page.path()), "M(20,0) L(80,0) B(91.046,0)(100,4.477)(100,10)"
                                     " L(100,40) B(100,45.523)(91.046,50)(80,50)"
                                     " L(20,50) B(8.954,50)(0,45.523)(0,40)"
                                     " L(0,10) B(0,4.477)(8.954,0)(20,0) Z\n");
}

TEST(EllipsePathTest, CircleUnderUnitAxesIsFourArcCells)
{
    TestPage page;
    // The two points are opposite corners of the bounding box, which gives centre (50,50) and
    // radius 50, or 3276800 in 16.16. The outline starts at angle 0, at (100,50), and takes one
    // cell per quadrant towards growing y.
    vora::VORAPoint box[] = {{0, 0}, {100, 100}};
    ASSERT_EQ(VORAEllipsePath(box, &page.page), kOK);
    EXPECT_EQ(dumpPath(page.path()), "M(100,50) A[3276800,5898240](100,77.614)(77.614,100)(50,100)"
                                     " A[3276800,5898240](22.386,100)(0,77.614)(0,50)"
                                     " A[3276800,5898240](0,22.386)(22.386,0)(50,0)"
                                     " A[3276800,5898240](77.614,0)(100,22.386)(100,50) Z\n");
    EXPECT_EQ(page.state().currentPoint.x, 100.0f);
    EXPECT_EQ(page.state().currentPoint.y, 50.0f);
}

TEST(EllipsePathTest, ScaledCircleAndEllipseAreBezierCells)
{
    // The scaled figure is still a circle, of radius 100 in device space, yet it gets Bezier
    // cells: a round shape is not enough, the matrix has to be a unit one too. The second page has
    // the unit matrix and fails on the other condition, with radii 100 and 50.
    TestPage scaled;
    ASSERT_EQ(VORASetScale(2.0f, &scaled.page), kOK);
    vora::VORAPoint box[] = {{0, 0}, {100, 100}};
    ASSERT_EQ(VORAEllipsePath(box, &scaled.page), kOK);
    EXPECT_EQ(dumpPath(scaled.path()), "M(200,100) B(200,155.228)(155.228,200)(100,200) B(44.772,200)(0,155.228)(0,100)"
                                       " B(0,44.772)(44.772,0)(100,0) B(155.228,0)(200,44.772)(200,100) Z\n");

    TestPage wide;
    vora::VORAPoint wideBox[] = {{0, 0}, {200, 100}};
    ASSERT_EQ(VORAEllipsePath(wideBox, &wide.page), kOK);
    EXPECT_EQ(dumpPath(wide.path()), "M(200,50) B(200,77.614)(155.228,100)(100,100) B(44.772,100)(0,77.614)(0,50)"
                                     " B(0,22.386)(44.772,0)(100,0) B(155.228,0)(200,22.386)(200,50) Z\n");
}

TEST(EllipsePathTest, RadiusPast32767PixelsTakesBezierCells)
{
    // The radius here is 40000, and 40000 * 65536 = 2621440000 is past the largest signed 32-bit
    // value, so an arc cell could not hold it in 16.16. The circle and unit matrix would otherwise
    // qualify for arc cells.
    TestPage page(100000, 100000);
    vora::VORAPoint box[] = {{0, 0}, {80000, 80000}};
    ASSERT_EQ(VORAEllipsePath(box, &page.page), kOK);
    int cells = 0;
    for (const pathcell* c = page.path().first->first; c != nullptr; c = c->next) {
        EXPECT_EQ(c->kind, CellBezier3to);
        ++cells;
    }
    EXPECT_EQ(cells, 4);
}

TEST(ArcTest, SweepIsRoundedDownToATenthOfADegree)
{
    pathstack* pool = InitPathCell();
    subpath* sub = gNewSubPath(pool);
    const GMatrix unit = defaultGMatrix();
    // The sweep of 100.05 degrees is cut to 100.0 and split into a full quadrant and a rest of 10
    // degrees. The arc is centred on the origin with radius 100, so the start point for angle 0 is
    // (100,0), and the caller must supply it to match.
    const DRArc arc{0, 0, 100, 100, 0.0f, 100.05f, 1};
    const DRPoint start{100, 0};
    DRPoint end{};
    gMakeMoveto(100, 0, sub);
    ASSERT_EQ(Arc_to_Bezier3(&arc, &start, &unit, sub, &end, pool), kOK);
    ASSERT_NE(sub->first, nullptr);
    const auto* quadrant = static_cast<const ArctoCell*>(sub->first);
    ASSERT_NE(quadrant->next, nullptr);
    const auto* piece = static_cast<const ArctoCell*>(quadrant->next);
    EXPECT_EQ(piece->next, nullptr);
    EXPECT_EQ(quadrant->sweep, kQuadrantFixed);
    EXPECT_EQ(piece->sweep, 10 * 65536);
    // The last piece ends at the end angle itself.
    const double end100 = 100.05 * M_PI / 180.0;
    // The tolerance is tight enough to tell the two angles apart: 0.05 degrees on a radius of 100
    // moves the point by about 0.087, far more than 1e-3.
    EXPECT_NEAR(end.x, 100.0 * std::cos(end100), 1e-3);
    EXPECT_NEAR(end.y, 100.0 * std::sin(end100), 1e-3);
    EndPathCell(pool);
}

TEST(ArcTest, AnglesFromDirections)
{
    // The angle is the ellipse's parameter and not the plain direction: each component is first
    // divided by its radius. For radii 10 and 5 and the vector (1,1) that is atan((1/5) / (1/10))
    // = atan(2) = 63.43 degrees, where a circle gives 45. Results run from 0 up to 360, so
    // downward vectors give 270 or 315 and not negatives, and the zero vector answers 90.
    struct Case {
        float a;
        float b;
        DRPoint v;
        float angle;
    } cases[] = {
        {5, 5, {0, 0}, 90},
        {5, 5, {0, -3}, 270},
        {5, 5, {-3, 0}, 180},
        {5, 5, {3, 0}, 0},
        {5, 5, {2, 2}, 45},
        {5, 5, {2, -2}, 315},
        {5, 5, {-2, 2}, 135},
        {5, 5, {-2, -2}, 225},
        {5, 5, {1, -1.7320508f}, 300},
        {10, 5, {1, 1}, 63.434948f},
        {10, 5, {-1, -1}, 243.43495f},
        {10, 5, {1, -1}, 296.56506f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_NEAR(Get_Angle(c.a, c.b, &c.v), c.angle, 1e-4);
    }
}

TEST(ArcTest, ArcToSweepsFromStartToEndWithDecreasingAngle)
{
    // The first two points span the ellipse's box, the third gives the start direction and the
    // fourth the end direction. From (50,100) at 90 degrees to (100,50) at 0 is one quadrant
    // downwards. With no current point, the arc opens a subpath at its start.
    vora::VORAPoint quarter[] = {{0, 0}, {100, 100}, {50, 100}, {100, 50}};
    TestPage page;
    ASSERT_EQ(VORAArcTo(quarter, &page.page), kOK);
    EXPECT_EQ(dumpPath(page.path()), "M(50,100) A[3276800,5898240](77.614,100)(100,77.614)(100,50)\n");
    EXPECT_EQ(page.state().currentPoint.x, 100.0f);

    // Swapping start and end does not reverse the quarter: the angle still has to fall, from 0
    // through 270 and 180 to 90, which takes three quadrants. As a subpath is open at (0,0), a
    // line first joins it to the arc's start.
    vora::VORAPoint threeQuarters[] = {{0, 0}, {100, 100}, {100, 50}, {50, 100}};
    TestPage other;
    ASSERT_EQ(VORAMoveTo(0, 0, &other.page), kOK);
    ASSERT_EQ(VORAArcTo(threeQuarters, &other.page), kOK);
    EXPECT_EQ(dumpPath(other.path()), "M(0,0) L(100,50) A[3276800,5898240](100,22.386)(77.614,0)(50,0)"
                                      " A[3276800,5898240](22.386,0)(0,22.386)(0,50)"
                                      " A[3276800,5898240](0,77.614)(22.386,100)(50,100)\n");
}

TEST(ArcTest, ArcToInOneDirectionOnlyJoinsTheStart)
{
    // Seen from the centre (50,50), both (100,50) and (200,50) lie at angle 0, so the sweep is
    // zero. It is not taken as a full turn. The joining line is still drawn, and because the
    // previous subpath was closed, a new one is opened at its start, (0,0).
    vora::VORAPoint same[] = {{0, 0}, {100, 100}, {100, 50}, {200, 50}};
    TestPage page;
    ASSERT_EQ(VORAMoveTo(0, 0, &page.page), kOK);
    ASSERT_EQ(VORAClosePath(&page.page), kOK);
    ASSERT_EQ(VORAArcTo(same, &page.page), kOK);
    EXPECT_EQ(dumpPath(page.path()), "M(0,0) Z\nM(0,0) L(100,50)\n");
    EXPECT_EQ(page.state().currentPoint.x, 100.0f);
    EXPECT_EQ(page.state().currentPoint.y, 50.0f);
}

TEST(ArcTest, FanClosesThroughTheCentreAndBowByItsChord)
{
    vora::VORAPoint quarter[] = {{0, 0}, {100, 100}, {50, 100}, {100, 50}};
    TestPage fan;
    ASSERT_EQ(VORAFanPath(quarter, &fan.page), kOK);
    EXPECT_EQ(dumpPath(fan.path()), "M(50,100) A[3276800,5898240](77.614,100)(100,77.614)(100,50) L(50,50) Z\n");
    // Although the last line ends in the centre, closing puts the current point back at the arc's
    // start, (50,100).
    EXPECT_EQ(fan.state().currentPoint.y, 100.0f);
    TestPage bow;
    ASSERT_EQ(VORABowPath(quarter, &bow.page), kOK);
    EXPECT_EQ(dumpPath(bow.path()), "M(50,100) A[3276800,5898240](77.614,100)(100,77.614)(100,50) Z\n");
}

TEST(ArcTest, DegenerateBoxesAddNothing)
{
    // Both box corners have x = 5, so the ellipse has no width. These calls succeed without adding
    // cells, unlike the rectangle with zero width, which is refused with kBadArg. The ellipse call
    // reads the first two points only as its box.
    vora::VORAPoint flat[] = {{5, 0}, {5, 100}, {0, 0}, {1, 1}};
    TestPage page;
    ASSERT_EQ(VORAMoveTo(1, 2, &page.page), kOK);
    // The comparison covers the whole dump, so it would also show a stray joining line from the
    // open point (1,2) to the arc's start.
    const std::string before = dumpPath(page.path());
    EXPECT_EQ(VORAArcTo(flat, &page.page), kOK);
    EXPECT_EQ(VORAEllipsePath(flat, &page.page), kOK);
    EXPECT_EQ(VORAFanPath(flat, &page.page), kOK);
    EXPECT_EQ(VORABowPath(flat, &page.page), kOK);
    EXPECT_EQ(dumpPath(page.path()), before);
}

// Calls fn(P0, P1, P2, P3) for every curve cell of the path.
template <class Fn>
void forEachCurve(const GPath& path, Fn fn)
{
    for (const subpath* s = path.first; s != nullptr; s = s->next) {
        // Cells store no start point of their own. p0 therefore has to be carried from cell to
        // cell and reset for each subpath.
        DRPoint p0 = s->start;
        for (const pathcell* c = s->first; c != nullptr; c = c->next) {
            if (c->kind == CellBezier3to) {
                const auto* b = static_cast<const Bezier3Cell*>(c);
                fn(p0, b->p[0], b->p[1], b->p[2]);
                p0 = b->p[2];
            } else if (c->kind == CellArcto) {
                const auto* a = static_cast<const ArctoCell*>(c);
                // An arc cell holds the cubic's polynomial coefficients per axis, a1 = 3(P1-P0),
                // a2 = 3(P2-2*P1+P0) and a3 as the remainder to P3, and these lines undo them.
                // With P0 = 0 and coefficients 3, 3, -2 they give P1 = 1, P2 = 1 - 0 + 2 = 3 and
                // P3 = 0 + 3 + 3 - 2 = 4.
                const DRPoint p1{p0.x + a->a1.x / 3, p0.y + a->a1.y / 3};
                const DRPoint p2{a->a2.x / 3 - p0.x + 2 * p1.x, a->a2.y / 3 - p0.y + 2 * p1.y};
                const DRPoint p3{p0.x + a->a1.x + a->a2.x + a->a3.x, p0.y + a->a1.y + a->a2.y + a->a3.y};
                fn(p0, p1, p2, p3);
                p0 = p3;
            } else if (c->kind == CellLineto) {
                // Integer line cells are passed over without moving p0, so a path given to this
                // function must not have one ahead of a curve in the same subpath.
                p0 = static_cast<const LinetoCell*>(c)->p;
            }
        }
    }
}

TEST(ArcTest, SeededFiguresStayOnTheirEllipseUnderAnyMatrix)
{
    std::mt19937 random(4114);
    std::uniform_int_distribution<int32_t> coord(-3000, 3000);
    std::uniform_real_distribution<float> coef(-3, 3);
    std::uniform_int_distribution<int> shape(0, 3);
    for (int i = 0; i < 2000; ++i) {
        SCOPED_TRACE(i);
        TestPage page;
        DRMatrix m{coef(random), coef(random), coef(random), coef(random), coef(random) * 100, coef(random) * 100};
        // shape is drawn afresh at each test, so the kinds are not equally likely: 16/64 keep the
        // axes, 12/64 swap them, 9/64 are unit matrices with a shifted origin, and 27/64 stay
        // general. The unit ones are needed to reach the arc cells.
        if (shape(random) == 0) {
            m.b = m.c = 0;
        } else if (shape(random) == 1) {
            m.a = m.d = 0;
        } else if (shape(random) == 2) {
            m = DRMatrix{1, 0, 0, 1, m.tx, m.ty};
        }
        // The check below divides by the determinant, and a nearly flat matrix would magnify float
        // rounding past the tolerance.
        if (std::fabs(m.a * m.d - m.b * m.c) < 0.5f) {
            continue;
        }
        ASSERT_EQ(DRSetMatrix(&m, 1.0f, &page.page), kOK);
        vora::VORAPoint p[4];
        for (auto& q : p) {
            q = vora::VORAPoint{coord(random), coord(random)};
        }
        // Such a box adds no cells, and its zero radius would be a divisor in the check below.
        if (p[0].x == p[1].x || p[0].y == p[1].y) {
            continue;
        }
        const int figure = i % 3;
        const Result result = figure == 0   ? VORAEllipsePath(p, &page.page)
                              : figure == 1 ? VORAFanPath(p, &page.page)
                                            : VORAArcTo(p, &page.page);
        ASSERT_EQ(result, kOK);

        const GMatrix& g = page.state().matrix;
        const double cx = (static_cast<double>(p[0].x) + p[1].x) / 2;
        const double cy = (static_cast<double>(p[0].y) + p[1].y) / 2;
        const double rx = std::fabs(static_cast<double>(p[1].x) - p[0].x) / 2;
        const double ry = std::fabs(static_cast<double>(p[1].y) - p[0].y) / 2;
        const double det = static_cast<double>(g.a) * g.d - static_cast<double>(g.b) * g.c;
        // The radius of a device point in the user ellipse's own units.
        const auto radius = [&](DRPoint q) {
            const double x = q.x - g.tx;
            const double y = q.y - g.ty;
            // This applies the inverse of the matrix after the translation is taken off, which
            // brings the point back to user space. Dividing by the radii then turns the ellipse
            // into the unit circle, so 1.0 means on the curve whatever the matrix was.
            const double ux = (x * g.d - y * g.c) / det;
            const double uy = (y * g.a - x * g.b) / det;
            return std::hypot((ux - cx) / rx, (uy - cy) / ry);
        };
        int curves = 0;
        forEachCurve(page.path(), [&](DRPoint p0, DRPoint p1, DRPoint p2, DRPoint p3) {
            ++curves;
            // This is the cubic at t = 1/2. End points alone would pass with wrong control points;
            // for a unit quadrant the midpoint is x = (1 + 3 + 1.6569 + 0) / 8 = 0.7071, which is
            // again at radius 1.
            const DRPoint mid{(p0.x + 3 * p1.x + 3 * p2.x + p3.x) / 8, (p0.y + 3 * p1.y + 3 * p2.y + p3.y) / 8};
            EXPECT_NEAR(radius(p0), 1.0, 2e-3);
            EXPECT_NEAR(radius(p3), 1.0, 2e-3);
            EXPECT_NEAR(radius(mid), 1.0, 2e-3);
        });
        EXPECT_LE(curves, 5);
        if (figure == 0) {
            EXPECT_EQ(curves, 4);
        }
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
}

TEST(RectPathTest, IntegerAndFloatFormsGiveTheSameCorners)
{
    std::mt19937 random(4113);
    std::uniform_int_distribution<int32_t> coord(-5000, 5000);
    const vora::VORAMatrix units[] = {
        {1, 0, 0, 1, 300, 400}, {-1, 0, 0, -1, 300, 400}, {0, 1, -1, 0, 300, 400}, {0, -1, 1, 0, 300, 400}};
    for (int i = 0; i < 1000; ++i) {
        SCOPED_TRACE(i);
        vora::VORAMatrix m = units[i % 4];
        const int32_t x = coord(random);
        const int32_t y = coord(random);
        // Setting the lowest bit makes the extent odd and so never zero, as a zero extent would be
        // refused. Negative values keep their sign: -4 becomes -3.
        const int32_t w = coord(random) | 1;
        const int32_t h = coord(random) | 1;
        TestPage integer;
        // Both pages get the same matrix and rectangle, and the mode alone selects the cell kind.
        // The coordinates stay near 10000, where a float holds whole numbers exactly, so the two
        // dumps can be compared as text.
        TestPage floating(1000, 2000, 3);
        ASSERT_EQ(VORASetMatrix(&m, &integer.page), kOK);
        ASSERT_EQ(VORASetMatrix(&m, &floating.page), kOK);
        ASSERT_EQ(VORARectPath(x, y, w, h, &integer.page), kOK);
        ASSERT_EQ(VORARectPath(x, y, w, h, &floating.page), kOK);
        std::string text = dumpPath(integer.path());
        std::string expected = dumpPath(floating.path());
        size_t at = 0;
        while ((at = expected.find(" L(", at)) != std::string::npos) {
            // The replacement is as long as the match and no longer matches itself, so searching
            // again from the same position moves on and the loop ends.
            expected.replace(at, 3, " I(");
        }
        EXPECT_EQ(text, expected);
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
}

TEST(ShapeFailureTest, EachFigureUndoesItsOwnCells)
{
    // Static storage lets the lambdas use the box without capturing it. The box is 300 by 200, so
    // its figures take the Bezier route, and the arc runs from angle 0 down to 90 through three
    // quadrants, which gives several cells to undo.
    static vora::VORAPoint box[] = {{0, 0}, {300, 200}, {300, 100}, {150, 200}};
    const auto close = [](TestPage& p) { VORAClosePath(&p.page); };
    const auto scale = [](TestPage& p) { VORASetScale(3.0f, &p.page); };
    // Each entry is a name, a preparation step that may be empty, and the figure. The preparations
    // pick different routes: a scale of 3 forces float cells, and a closed subpath makes the arc
    // open a new one before it adds its own cells.
    expectFailuresUndone({
        {"rectangle", {}, [](TestPage& p) { return VORARectPath(1, 2, 30, 40, &p.page); }},
        {"float rectangle", scale, [](TestPage& p) { return VORARectPath(1, 2, 30, 40, &p.page); }},
        {"rounded", {}, [](TestPage& p) { return VORARoundRectPath(0, 0, 100, 50, 10, 10, &p.page); }},
        {"rounded ellipse", {}, [](TestPage& p) { return VORARoundRectPath(0, 0, 100, 50, 20, 10, &p.page); }},
        {"ellipse", {}, [](TestPage& p) { return VORAEllipsePath(box, &p.page); }},
        {"arc on open", {}, [](TestPage& p) { return VORAArcTo(box, &p.page); }},
        {"arc after close", close, [](TestPage& p) { return VORAArcTo(box, &p.page); }},
        {"fan", {}, [](TestPage& p) { return VORAFanPath(box, &p.page); }},
        {"bow", scale, [](TestPage& p) { return VORABowPath(box, &p.page); }},
    });
}

}  // namespace
