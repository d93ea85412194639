// Mark geometry: the worked examples, the turned box against a plain float
// turn of the rectangle for every whole degree, and sizes past any page.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "filter/security/security.h"
#include "platform/gfx/context.h"
#include "security_job.h"

namespace filter::security {
namespace {

using platform::gfx::Point;
using platform::gfx::Rect;

// Checks where a mark lands once it is turned: its bounding box and corners, the context's matrix
// and the text's start point. Each test picks a print mode first, because mode 4, the bitmap path,
// keeps page coordinates where mode 2 works relative to the turned box. Expected values are either
// worked by hand from a 100 x 40 rectangle or come from an independent trigonometric box. The
// fixture keeps one Security over the job's parameters, and it must follow a mode changed between
// two calls.
class MarkGeometry : public ::testing::Test {
protected:
    void printMode(int mode) { job_.params->setCurrentPrintMode(static_cast<short>(mode)); }

    // Must stay above security_, which is constructed from its params.
    security_test::SecurityJob job_;
    Security security_{*job_.params};
};

void expectNear(const Point& p, double x, double y, double tolerance = 1e-3)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
}

TEST_F(MarkGeometry, TheBoxOfAnUnturnedRectangleHoldsItsLastDots)
{
    printMode(2);
    const Rect rect = Rect::make(0, 0, 100, 40);
    Rect box;
    Point c[4];
    security_.getTergetRect(0, &rect, &box, c);
    // Dots 0 to 100 are 101 dots, hence one more than the size each way. The corners run from the
    // top left counterclockwise, y up: top left, bottom left, bottom right, top right.
    EXPECT_EQ(box, Rect::make(0, 0, 101, 41));
    expectNear(c[0], 0, 40);
    expectNear(c[1], 0, 0);
    expectNear(c[2], 100, 0);
    expectNear(c[3], 100, 40);
    security_.getTergetRect(90, &rect, &box, c);
    // A quarter turn swaps the sides, and the extra dot is added after the swap: 41 x 101.
    EXPECT_NEAR(box.size.width, 41, 1e-3);
    EXPECT_NEAR(box.size.height, 101, 1e-3);
}

TEST_F(MarkGeometry, QuarterTurnedMatricesLoseTheirTurnAndOthersKeepIt)
{
    const double s = 2.5;
    struct Row {
        const char* name;
        double m[4];
        bool turnDropped;
    };
    // Both parts of a 45 degree turn at scale 2.5, about 1.768. Through that matrix (3, 4) becomes
    // about (-1.768, 12.374).
    const double h = std::sqrt(0.5) * s;
    const Row rows[] = {
        {"0", {s, 0, 0, s}, true},    {"90", {0, s, -s, 0}, true},  {"180", {-s, 0, 0, -s}, true},
        {"270", {0, -s, s, 0}, true}, {"45", {h, h, -h, h}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        double x = 0;
        double y = 0;
        // For the 90 degree row the plain matrix product would be (-10, 7.5); the expected result
        // is (7.5, 10), scaled but not turned.
        Security::transformDelta(row.m, 3, 4, &x, &y);
        if (row.turnDropped) {
            EXPECT_NEAR(x, 3 * s, 1e-5);
            EXPECT_NEAR(y, 4 * s, 1e-5);
        } else {
            EXPECT_NEAR(x, row.m[0] * 3 + row.m[2] * 4, 1e-5);
            EXPECT_NEAR(y, row.m[1] * 3 + row.m[3] * 4, 1e-5);
        }
    }
}

TEST_F(MarkGeometry, PointsTurnAboutTheRectanglesCentre)
{
    const Rect rect = Rect::make(0, 0, 100, 40);
    // The fifth slot is output: getPoint turns the first four points about the origin and writes
    // there the offset that moves the turn to the rectangle's centre. The centre (50, 20) turns to
    // (-20, 50), so the offset is (70, -30). The array must have room for all five.
    Point pts[5] = {{0, 0}, {100, 0}, {100, 40}, {0, 40}, {}};
    Security::getPoint(&rect, 90, pts);
    expectNear(pts[0], 0, 0);
    expectNear(pts[1], 0, 100);
    expectNear(pts[2], -40, 100);
    expectNear(pts[3], -40, 0);
    expectNear(pts[4], 70, -30);
    // This one takes radians, while getPoint takes degrees.
    expectNear(Security::getRotatePoint(static_cast<float>(M_PI / 2), {1, 0}), 0, 1, 1e-6);
}

TEST_F(MarkGeometry, AnUnturnedMarkMovesOnlyOutsideTheBitmapPath)
{
    const Rect rect = Rect::make(30, 50, 100, 40);
    auto ctx = platform::gfx::Context::createRecording();
    printMode(4);
    security_.setContextCTM(ctx.get(), rect, 0);
    EXPECT_EQ(ctx->ctm(), platform::gfx::AffineTransform{});
    printMode(2);
    // Uses the same context again, which works only because the mode 4 call left its matrix
    // untouched; in the other order the half dot would still be there.
    security_.setContextCTM(ctx.get(), rect, 0);
    EXPECT_EQ(ctx->ctm(), platform::gfx::AffineTransform::translation(0.5, 0.5));
}

TEST_F(MarkGeometry, OnTheBitmapPathAMarkTurnsAboutItsCentre)
{
    const Rect rect = Rect::make(30, 50, 100, 40);
    auto ctx = platform::gfx::Context::createRecording();
    printMode(4);
    security_.setContextCTM(ctx.get(), rect, 90);
    // The centre is (30 + 50, 50 + 20), the one point that a turn about it leaves in place.
    const Point centre = ctx->ctm().apply(Point{80, 70});
    expectNear(centre, 80, 70);
    // Elsewhere the turned mark's centre lands in the middle of its box.
    auto other = platform::gfx::Context::createRecording();
    // A fresh context, since the first already carries a turn.
    printMode(2);
    security_.setContextCTM(other.get(), rect, 30);
    // Outside the bitmap path the mark is drawn from its own origin, so its centre is (50, 20)
    // here, not (80, 70).
    const Rect size = Rect::make(0, 0, 100, 40);
    Rect box;
    Point corners[4];
    security_.getTergetRect(30, &size, &box, corners);
    expectNear(other->ctm().apply(Point{50, 20}), box.size.width / 2, box.size.height / 2);
}

// The box of the rectangle's four corners turned exactly, and its last dot.
Rect referenceBox(int angle, double w, double h)
{
    // The absolute values make one formula hold in all four quadrants. A 100 x 40 rectangle at 30
    // degrees gives 86.6 + 20 + 1 = 107.6 wide and 50 + 34.6 + 1 = 85.6 high.
    const double radians = angle * M_PI / 180;
    const double cs = std::cos(radians);
    const double sn = std::sin(radians);
    return Rect::make(0, 0, std::fabs(w * cs) + std::fabs(h * sn) + 1, std::fabs(w * sn) + std::fabs(h * cs) + 1);
}

// The box is built from edges of whole dots, each rounded up: it holds the
// turned rectangle and is never more than a dot and a half larger.
TEST_F(MarkGeometry, TheTurnedBoxHoldsTheTurnedRectangleForEveryDegree)
{
    // Needed for the corner checks below, which take the corners as relative to the box; mode 4
    // would give them on the page.
    printMode(2);
    std::mt19937 random(7201);
    std::uniform_real_distribution<double> side(1, 8000);
    for (int n = 0; n < 1000; ++n) {
        const double w = std::round(side(random));
        const double h = std::round(side(random));
        const Rect rect = Rect::make(0, 0, w, h);
        for (int angle = -360; angle <= 360; ++angle) {
            Rect box;
            Point c[4];
            security_.getTergetRect(angle, &rect, &box, c);
            const Rect exact = referenceBox(angle, w, h);
            const double overW = box.size.width - exact.size.width;
            const double overH = box.size.height - exact.size.height;
            // The small negative margin allows for float rounding. ASSERT ends the test at the
            // first miss, where EXPECT could report hundreds of thousands.
            ASSERT_TRUE(overW > -0.01 && overW < 1.5) << w << "x" << h << " at " << angle << ": " << overW;
            ASSERT_TRUE(overH > -0.01 && overH < 1.5) << w << "x" << h << " at " << angle << ": " << overH;
            // Relative to the box, every corner lies inside it.
            for (const Point& p : c) {
                ASSERT_GE(p.x, -1e-3);
                ASSERT_GE(p.y, -1e-3);
                // One dot less than the box, because its size counts the last dot as well.
                ASSERT_LE(p.x, box.size.width - 1 + 1e-3);
                ASSERT_LE(p.y, box.size.height - 1 + 1e-3);
            }
        }
    }
}

TEST_F(MarkGeometry, EmptyNanAndHugeSizesGiveDefinedBoxes)
{
    printMode(2);
    struct Row {
        const char* name;
        double w, h;
        bool single;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One side of zero or NaN collapses the whole box to a single dot: 0 x 40 gives 1 x 1, not 1 x
    // 41. 1e30 fits a float but no int, and 1e39 is beyond float's range too, so it would turn
    // into infinity if it were not limited.
    const Row rows[] = {
        {"zero", 0, 0, true},   {"no width", 0, 40, true},   {"no height", 100, 0, true},
        {"NaN", nan, 40, true}, {"1e30", 1e30, 1e30, false}, {"1e39", 1e39, 40, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const int angle : {0, 30, 90, 135}) {
            const Rect rect = Rect::make(0, 0, row.w, row.h);
            Rect box;
            Point c[4];
            security_.getTergetRect(angle, &rect, &box, c);
            EXPECT_TRUE(std::isfinite(box.size.width) && std::isfinite(box.size.height));
            if (row.single) {
                EXPECT_EQ(box, Rect::make(0, 0, 1, 1));
            } else {
                EXPECT_GE(box.size.width, 1);
                EXPECT_GE(box.size.height, 1);
            }
        }
    }
    int x = 0;
    int y = 0;
    const Rect huge = Rect::make(1e30, -1e30, 10, 10);
    security_.getTextPoint(&huge, 0, &x, &y);
    // Coordinates beyond int stop at its limits instead of overflowing.
    EXPECT_EQ(x, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(y, std::numeric_limits<int32_t>::min());
    const Rect notANumber = Rect::make(nan, 5, 10, 10);
    x = 3;
    y = 4;
    security_.getTextPoint(&notANumber, 0, &x, &y);
    // Only the rectangle's x is NaN, yet both results are 0, and the 3 and 4 passed in are not
    // added.
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(MarkGeometry, TheTextPointAddsTheCentreOffsetAndDropsTheOriginOnTheBitmapPath)
{
    const Rect rect = Rect::make(10, 20, 100, 40);
    int x = 5;
    int y = 6;
    printMode(2);
    security_.getTextPoint(&rect, 90, &x, &y);
    // (10, 20) turned a quarter is (-20, 10); the offset is (70, -30).
    EXPECT_EQ(x, -20 + 70 + 5);
    EXPECT_EQ(y, 10 - 30 + 6);
    // The point is both input and output: the call above left 55 and -14 here, so the start values
    // must be set again.
    x = 5;
    y = 6;
    printMode(4);
    security_.getTextPoint(&rect, 90, &x, &y);
    // The origin (10, 20) is taken off again, giving 45 and -34.
    EXPECT_EQ(x, -20 + 70 + 5 - 10);
    EXPECT_EQ(y, 10 - 30 + 6 - 20);
}

TEST_F(MarkGeometry, OnlyTheBitmapPathKeepsTheCornersWhereTheyAre)
{
    const Rect rect = Rect::make(0, 0, 100, 40);
    Rect box;
    Point inBox[4];
    Point onPage[4];
    printMode(2);
    security_.getTergetRect(30, &rect, &box, inBox);
    printMode(4);
    security_.getTergetRect(30, &rect, &box, onPage);
    // The shift is measured at the first corner, and the loop then requires the same shift of the
    // others, so the two modes differ by a move and not in shape or corner order.
    const double dx = onPage[0].x - inBox[0].x;
    const double dy = onPage[0].y - inBox[0].y;
    for (int i = 0; i < 4; ++i) {
        expectNear(onPage[i], inBox[i].x + dx, inBox[i].y + dy);
    }
    // The first corner is the turned rectangle's top left: (-h sin, h cos).
    expectNear(onPage[0], -40 * std::sin(M_PI / 6), 40 * std::cos(M_PI / 6), 1e-3);
    // The negative value shows that the comparison is by value, not by magnitude.
    EXPECT_DOUBLE_EQ(Security::getMinimumValue(3, -1, 7, 2), -1);
    EXPECT_DOUBLE_EQ(Security::getMaximumValue(3, -1, 7, 2), 7);
}

}  // namespace
}  // namespace filter::security
