// Rectangles, rounded rectangles, arcs, ellipses, fans and bows: their
// cells under the unit orientations and under scaled matrices, and the
// undo of a figure whose cells cannot all be had.

#include <cmath>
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
        EXPECT_EQ(page.state().currentPoint.x, page.path().first->start.x);
        EXPECT_EQ(page.state().currentPoint.y, page.path().first->start.y);
    }
}

TEST(RectPathTest, FloatCellsUnderOtherMatricesAndInPageModeThree)
{
    TestPage scaled;
    ASSERT_EQ(VORASetScale(0.5f, &scaled.page), kOK);
    ASSERT_EQ(VORARectPath(10, 20, 30, 40, &scaled.page), kOK);
    EXPECT_EQ(dumpPath(scaled.path()), "M(5,10) L(20,10) L(20,30) L(5,30) Z\n");

    TestPage general;
    setMatrix(general, {1, 1, -1, 1, 0, 0});
    ASSERT_EQ(VORARectPath(10, 20, 30, 40, &general.page), kOK);
    EXPECT_EQ(dumpPath(general.path()), "M(-10,30) L(20,60) L(-20,100) L(-50,70) Z\n");

    TestPage modeThree(1000, 2000, 3);
    setMatrix(modeThree, {-1, 0, 0, -1, 1000, 2000});
    ASSERT_EQ(VORARectPath(10, 20, 30, 40, &modeThree.page), kOK);
    EXPECT_EQ(dumpPath(modeThree.path()), "M(990,1980) L(960,1980) L(960,1940) L(990,1940) Z\n");
}

TEST(RectPathTest, IntegerCornersSaturate)
{
    TestPage page;
    setMatrix(page, {1, 0, 0, 1, 2147483000, 0});
    ASSERT_EQ(VORARectPath(0, 0, 2147483647, 10, &page.page), kOK);
    EXPECT_EQ(page.path().first->last->kind, CellI_Lineto);
    const auto* second = static_cast<const I_LinetoCell*>(page.path().first->first->next);
    EXPECT_EQ(second->p.x, 2147483647);
}

TEST(RectPathTest, EmptyOrOversizedCornersAreRefused)
{
    TestPage page;
    EXPECT_EQ(VORARectPath(10, 20, 0, 5, &page.page), kBadArg);
    EXPECT_EQ(VORARoundRectPath(0, 0, 100, 50, 51, 10, &page.page), kBadArg);
    EXPECT_EQ(VORARoundRectPath(0, 0, 5, 50, 3, 10, &page.page), kBadArg);
    EXPECT_EQ(VORARoundRectPath(0, 0, 100, 50, 0, 10, &page.page), kBadArg);
    EXPECT_EQ(page.path().first, nullptr);
    EXPECT_EQ(VORARoundRectPath(0, 0, 100, 50, 50, 10, &page.page), kOK);
    EXPECT_EQ(VORARoundRectPath(0, 0, 5, 50, 2, 10, &page.page), kOK);
}

TEST(RoundRectPathTest, CornersAreQuarterArcCells)
{
    TestPage page;
    ASSERT_EQ(VORARoundRectPath(0, 0, 100, 50, 10, 10, &page.page), kOK);
    EXPECT_EQ(dumpPath(page.path()), "M(10,0) L(90,0) A[655360,5898240](95.523,0)(100,4.477)(100,10)"
                                     " L(100,40) A[655360,5898240](100,45.523)(95.523,50)(90,50)"
                                     " L(10,50) A[655360,5898240](4.477,50)(0,45.523)(0,40)"
                                     " L(0,10) A[655360,5898240](0,4.477)(4.477,0)(10,0) Z\n");
    EXPECT_EQ(page.state().currentPoint.x, 0.0f);
    EXPECT_EQ(page.state().currentPoint.y, 10.0f);
}

TEST(RoundRectPathTest, NegativeExtentsTurnTheOtherWay)
{
    TestPage page;
    ASSERT_EQ(VORARoundRectPath(100, 50, -100, -50, 10, 10, &page.page), kOK);
    EXPECT_EQ(dumpPath(page.path()), "M(90,50) L(10,50) A[655360,5898240](4.477,50)(0,45.523)(0,40)"
                                     " L(0,10) A[655360,5898240](0,4.477)(4.477,0)(10,0)"
                                     " L(90,0) A[655360,5898240](95.523,0)(100,4.477)(100,10)"
                                     " L(100,40) A[655360,5898240](100,45.523)(95.523,50)(90,50) Z\n");
}

TEST(RoundRectPathTest, UnequalRadiiUseTheEllipseConstruction)
{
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
    EXPECT_NEAR(end.x, 100.0 * std::cos(end100), 1e-3);
    EXPECT_NEAR(end.y, 100.0 * std::sin(end100), 1e-3);
    EndPathCell(pool);
}

TEST(ArcTest, AnglesFromDirections)
{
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
    vora::VORAPoint quarter[] = {{0, 0}, {100, 100}, {50, 100}, {100, 50}};
    TestPage page;
    ASSERT_EQ(VORAArcTo(quarter, &page.page), kOK);
    EXPECT_EQ(dumpPath(page.path()), "M(50,100) A[3276800,5898240](77.614,100)(100,77.614)(100,50)\n");
    EXPECT_EQ(page.state().currentPoint.x, 100.0f);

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
    EXPECT_EQ(fan.state().currentPoint.y, 100.0f);
    TestPage bow;
    ASSERT_EQ(VORABowPath(quarter, &bow.page), kOK);
    EXPECT_EQ(dumpPath(bow.path()), "M(50,100) A[3276800,5898240](77.614,100)(100,77.614)(100,50) Z\n");
}

TEST(ArcTest, DegenerateBoxesAddNothing)
{
    vora::VORAPoint flat[] = {{5, 0}, {5, 100}, {0, 0}, {1, 1}};
    TestPage page;
    ASSERT_EQ(VORAMoveTo(1, 2, &page.page), kOK);
    const std::string before = dumpPath(page.path());
    EXPECT_EQ(VORAArcTo(flat, &page.page), kOK);
    EXPECT_EQ(VORAEllipsePath(flat, &page.page), kOK);
    EXPECT_EQ(VORAFanPath(flat, &page.page), kOK);
    EXPECT_EQ(VORABowPath(flat, &page.page), kOK);
    EXPECT_EQ(dumpPath(page.path()), before);
}

TEST(ShapeFailureTest, EachFigureUndoesItsOwnCells)
{
    static vora::VORAPoint box[] = {{0, 0}, {300, 200}, {300, 100}, {150, 200}};
    const auto close = [](TestPage& p) { VORAClosePath(&p.page); };
    const auto scale = [](TestPage& p) { VORASetScale(3.0f, &p.page); };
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
