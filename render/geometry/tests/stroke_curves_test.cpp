// Strokes of curves and of pens under general matrices: fixed-point Bezier
// strokes against the reference rasteriser's union of their flattened
// pieces, arc stepping when a piece fails or the coefficients are extreme,
// and piece offsets beside the user-space normal carried through the matrix.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "fill_page.h"
#include "geometry_fixture.h"
#include "oracle_support.h"
#include "render/core/arith.h"
#include "render/core/fill_emitters.h"
#include "render/core/paint_prep.h"
#include "render/geometry/matrix_state.h"
#include "render/geometry/stroke.h"
#include "render_standin/render_standin.h"
#include "stroke_oracle.h"

namespace geometry_test {
namespace {

using namespace render;

// A float keeps 24 significant bits, enough for 8 bits of whole pixels and the 16 of the fraction.
// Larger coordinates would lose low bits, and the oracle would be given points slightly off the
// fixed-point ones.
DRPoint pixels16(GDPoint p)
{
    // Exact below 256 pixels.
    return DRPoint{static_cast<float>(p.x / 65536.0), static_cast<float>(p.y / 65536.0)};
}

// The end points a cubic flattens to in 16.16: halves by arithmetic shifts,
// split until the curve's midpoint lies within the flatness of the chord's
// (the first call always splits).
void flattenModel(GDPoint p0, GDPoint p1, GDPoint p2, GDPoint p3, bool first, int32_t flatness,
                  std::vector<GDPoint>& out)
{
    // The sum is formed in 64 bits, since two large 16.16 values can overflow 32. The shift rounds
    // toward minus infinity: a sum of -3 gives -2, where the division used for the chord's
    // midpoint below gives -1.
    auto half = [](GDPoint a, GDPoint b) {
        return GDPoint{static_cast<int32_t>((int64_t{a.x} + b.x) >> 1),
                       static_cast<int32_t>((int64_t{a.y} + b.y) >> 1)};
    };
    // De Casteljau's construction at t = 1/2: m lies on the curve, p0, a, l, m control its left
    // half and m, r, c, p3 its right half.
    const GDPoint a = half(p0, p1), b = half(p1, p2), c = half(p2, p3);
    const GDPoint l = half(a, b), r = half(b, c), m = half(l, r);
    const int32_t mx = static_cast<int32_t>(m.x - (int64_t{p0.x} + p3.x) / 2);
    const int32_t my = static_cast<int32_t>(m.y - (int64_t{p0.y} + p3.y) / 2);
    // Only the end point is recorded, so neighbouring pieces give their shared point once and the
    // caller must put the start in first. The comparison is strict, so the flatness must be above
    // 0: with 0 even a midpoint right on the chord's would split again without end.
    if (!first && CORDIC_HYPOT(mx, my) < flatness) {
        out.push_back(p3);
        return;
    }
    // The left half goes first, which leaves the points in out in the order of the curve.
    flattenModel(p0, a, l, m, false, flatness, out);
    flattenModel(m, r, c, p3, false, flatness, out);
}

// Puts each curve straight into the path, flattens the same control points with flattenModel and
// lets strokeOracle stroke the resulting polyline. What VORAStroke paints must equal that set
// under four rules, in short bands and in tall ones.
TEST(StrokeOracle, FixedBezierStrokesEqualTheUnionOfTheirFlattenedPieces)
{
    Seeded r(4348);
    for (int k = 0; k < 16; ++k) {
        const bool integer = k % 2 == 1;
        // Inside the page, so that the widened curve lies in the fixed area.
        std::vector<DRPoint> ctl;
        // End points keep 12 pixels from the page's edges and inner control points 4, in steps of
        // 1/16 pixel. A cubic lies in the hull of its control points, so it too stays 4 pixels
        // inside, more than the 3 pixel half width of the widest pen.
        for (int i = 0; i < 4; ++i) {
            const int32_t lo = i == 0 || i == 3 ? 12 * 16 : 4 * 16;
            const int32_t hi = i == 0 || i == 3 ? (kSide - 12) * 16 : (kSide - 4) * 16;
            const float x = r.in(lo, hi) / 16.0f, y = r.in(lo, hi) / 16.0f;
            // Rounding down cannot leave the range, as its lower bound is a whole pixel.
            ctl.push_back(integer ? DRPoint{std::floor(x), std::floor(y)} : DRPoint{x, y});
        }
        const int32_t width = r.in(0, 6);
        // The cap changes with each curve and the join after three, so k = 0 to 11 gives each of
        // the twelve pairs once: k = 7 is cap 1 with join 2.
        const auto cap = static_cast<uint16_t>(k % 3);
        const auto join = static_cast<uint16_t>((k / 3) % 4);
        for (int32_t rule = 0; rule < 4; ++rule) {
            for (int32_t bandHeight : {7, 64}) {
                SCOPED_TRACE(::testing::Message()
                             << "curve " << k << (integer ? " integer" : " float") << " width " << width << " cap "
                             << cap << " join " << join << " rule " << rule << " band " << bandHeight);
                FillPage page(kSide, kSide, bandHeight);
                page.fixRule(rule, false);
                ASSERT_EQ(VORASetLineWidth(width, page.page()), kOK);
                ASSERT_EQ(VORASetLineCap(cap, page.page()), kOK);
                ASSERT_EQ(VORASetLineJoin(join, page.page()), kOK);
                // Cells in device pixels whatever the matrix.
                ASSERT_EQ(VORAMoveTo(0, 0, page.page()), kOK);
                subpath* sub = page.page()->path->last;
                // The MoveTo serves only to make the sub-path; its start is replaced by the first
                // control point.
                sub->start = ctl[0];
                if (integer) {
                    const vora::VORAPoint p[3] = {{static_cast<int32_t>(ctl[1].x), static_cast<int32_t>(ctl[1].y)},
                                                  {static_cast<int32_t>(ctl[2].x), static_cast<int32_t>(ctl[2].y)},
                                                  {static_cast<int32_t>(ctl[3].x), static_cast<int32_t>(ctl[3].y)}};
                    ASSERT_EQ(gMakeI_Bezier3to(&p[0], &p[1], &p[2], sub, page.page()->path->pool), kOK);
                } else {
                    ASSERT_EQ(gMakeBezier3to(&ctl[1], &ctl[2], &ctl[3], sub, page.page()->path->pool), kOK);
                }
                // The test fills the boxes of the path and the sub-path itself. Enclosing the
                // inner control points too may make them larger than the curve, but they are
                // certain to contain it.
                GBox box{ctl[0].x, ctl[0].x, ctl[0].y, ctl[0].y};
                for (const DRPoint& p : ctl) {
                    gEncloseWithBox(&box, p.x, p.y);
                }
                page.page()->path->box = box;
                sub->box = box;

                std::vector<GDPoint> ends{fx(ctl[0].x, ctl[0].y)};
                // ends[0] is passed by value, so the vector may reallocate during the recursion.
                // The flatness is the page's own, not a constant of the test.
                flattenModel(ends[0], fx(ctl[1].x, ctl[1].y), fx(ctl[2].x, ctl[2].y), fx(ctl[3].x, ctl[3].y), true,
                             page.state().flatnessFixed, ends);
                // The start and the ends of at least two pieces, because the first call splits
                // whatever the flatness.
                ASSERT_GE(ends.size(), 3u);
                std::vector<DRPoint> pts;
                for (const GDPoint& p : ends) {
                    pts.push_back(pixels16(p));
                }
                const PixelSet want = strokeOracle(page, pts, rule, true);
                // With no ink in the expected set, a stroke that paints nothing would pass.
                ASSERT_GT(want.count(), 0);
                ASSERT_EQ(VORAStroke(page.page()), kOK);
                EXPECT_EQ(differences(page.close(), want), 0);
            }
        }
    }
}

// A page prepared for stroke pieces as VORAStroke prepares it, and the work
// record of a sub-path starting at s.
struct StepPage {
    FillPage page{kSide, kSide, 16};
    _st_work work{};

    explicit StepPage(GDPoint s)
    {
        page.fixRule(0, false);
        // EXPECT, here and in close, because a gtest ASSERT leaves by a plain return, which
        // neither a constructor nor a function with a result allows.
        EXPECT_EQ(VORASetLineWidth(3, page.page()), kOK);
        page.dev()->createBands = 1;
        GDPrepareStroke(&page.state(), page.dev(), page.state().rop);
        work.firstSegment = 1;
        // The current point is held in 16.16 and in float; both are set to s so that they agree
        // before the first step.
        work.lastPiece.fixed.end = s;
        work.current = pixels16(s);
    }
    PixelSet close()
    {
        // These tests call the stepping directly, so they also write out what the device's sets
        // still hold; this has to come before the page is closed and its pixels are read.
        EXPECT_EQ(dEncodeRemainedLset(page.dev()), kOK);
        EXPECT_EQ(dEncodeRemainedVset(page.dev()), kOK);
        EXPECT_EQ(dEncodeRemainedRectset(page.dev()), kOK);
        dClearPCodeRect(page.dev());
        return page.close();
    }
};

// The parabola (10 + 60t, 10 + 40t^2) in ten pieces: its middle lies more
// than six pixels off the chord from the first piece's end to its end.
const GDPoint kStart = fx(10, 10);
// Coefficients of t, t^2 and t^3, relative to the start. At t = 1 they add up: 10 + 60 = 70 and 10
// + 40 = 50, the end below.
const GDPoint kParabola[3] = {fx(60, 0), fx(0, 40), fx(0, 0)};
const GDPoint kParabolaEnd = fx(70, 50);

TEST(StrokeArcs, AFailingPieceEndsTheSteppingButTheLastPieceIsStillMade)
{
    // Makes the first allocation fail, then the second and so on, each time on a fresh page, until
    // a run ends without reaching the one chosen.
    int failures = 0;
    for (uint64_t n = 1;; ++n) {
        SCOPED_TRACE(n);
        StepPage p(kStart);
        render_standin::failAllocation(n);
        const Result result = Get_STSolution(&p.work, kParabola, 10, &p.page.state(), p.page.dev());
        const bool failed = render_standin::allocationFailed();
        // Disarmed before anything else, so that closing the page cannot meet the failure; the
        // flag was read first.
        render_standin::failAllocation(0);
        // The end is reached exactly in any case.
        EXPECT_EQ(p.work.lastPiece.fixed.end.x, kParabolaEnd.x);
        EXPECT_EQ(p.work.lastPiece.fixed.end.y, kParabolaEnd.y);
        EXPECT_FLOAT_EQ(p.work.current.x, 70.0f);
        EXPECT_FLOAT_EQ(p.work.current.y, 50.0f);
        if (!failed) {
            EXPECT_EQ(result, kOK);
            const PixelSet got = p.close();
            // At x = 40.5 the curve runs near y = 20.3 and the 3 pixel pen covers this pixel. The
            // chord from the first piece's end, (16, 10.4), passes there near y = 28.4, so the
            // pixel tells the arc from the chord.
            EXPECT_TRUE(got.at(40, 19));
            break;
        }
        ++failures;
        // A failure is not turned into success by the last piece.
        EXPECT_EQ(result, kMemFull);
        if (n == 1) {
            // The first piece failed: no piece follows but the chord to the end.
            const PixelSet got = p.close();
            EXPECT_FALSE(got.at(40, 19));
            EXPECT_TRUE(got.at(43, 30));
            EXPECT_TRUE(got.at(69, 49));
        }
    }
    // At least one run must have failed later than the first allocation, or the n == 1 case would
    // be the only one tried.
    EXPECT_GT(failures, 1);
}

TEST(StrokeArcs, SteppingSaturatesAtTheExtremesAndTakesAnyCount)
{
    struct Case {
        const char* name;
        GDPoint start;
        GDPoint k[3];
        int32_t n;
        GDPoint end;
    };
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // The end is the start plus the sum of the coefficients, held at the limits: 10 pixels plus
    // three times kMax stays kMax and does not wrap. Counts of 0, 1 and 5000 must reach (70, 50)
    // just as ten pieces do.
    const Case cases[] = {
        {"sum beyond int32", fx(10, 10), {{kMax, kMin}, {kMax, kMin}, {kMax, kMin}}, 40, {kMax, kMin}},
        {"sum below int32", fx(10, 10), {{kMin, kMax}, {kMin, kMax}, {kMin, kMax}}, 40, {kMin, kMax}},
        {"one piece", fx(10, 10), {kParabola[0], kParabola[1], kParabola[2]}, 1, kParabolaEnd},
        {"no pieces asked", fx(10, 10), {kParabola[0], kParabola[1], kParabola[2]}, 0, kParabolaEnd},
        {"many pieces", fx(10, 10), {kParabola[0], kParabola[1], kParabola[2]}, 5000, kParabolaEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StepPage p(c.start);
        EXPECT_EQ(Get_STSolution(&p.work, c.k, c.n, &p.page.state(), p.page.dev()), kOK);
        EXPECT_EQ(p.work.lastPiece.fixed.end.x, c.end.x);
        EXPECT_EQ(p.work.lastPiece.fixed.end.y, c.end.y);
        p.close();
    }
}

// The device offset of a pen of half width h for the device direction d:
// the user-space right-hand normal of length h, carried through the matrix.
DRPoint expectedOffset(const DRMatrix& m, double dx, double dy, double h)
{
    // The matrix takes (x, y) to (a x + c y, b x + d y) and must be invertible. Its translation is
    // left out, since it does not affect a direction.
    const double det = static_cast<double>(m.a) * m.d - static_cast<double>(m.b) * m.c;
    const double ux = (m.d * dx - m.c * dy) / det;
    const double uy = (m.a * dy - m.b * dx) / det;
    const double len = std::hypot(ux, uy);
    // For the stretched matrix (3, 0, 0, 0.5), h = 3 and direction (0, 7), the user direction is
    // (0, 14), the normal (3, 0) and the offset (9, 0). The length is taken in user space, so the
    // device width varies with the direction.
    const double nx = uy / len * h, ny = -ux / len * h;
    return DRPoint{static_cast<float>(m.a * nx + m.c * ny), static_cast<float>(m.b * nx + m.d * ny)};
}

TEST(StrokePiece, OffsetsFollowThePenThroughEveryMatrix)
{
    const double kRoot = std::sqrt(0.75);
    struct Matrix {
        const char* name;
        DRMatrix m;
        bool unitAxes;
    };
    const Matrix matrices[] = {
        {"rotated 30 degrees", {static_cast<float>(kRoot), 0.5f, -0.5f, static_cast<float>(kRoot), 0, 0}, false},
        {"rotated and scaled", {1.2f, -1.6f, 1.6f, 1.2f, 0, 0}, false},
        {"sheared", {1.0f, 0.0f, 0.7f, 1.0f, 0, 0}, false},
        {"sheared both ways", {2.0f, 0.4f, -0.3f, 0.8f, 0, 0}, false},
        {"mirrored and sheared", {1.0f, 0.3f, 0.5f, -1.5f, 0, 0}, false},
        {"mirrored in x", {-1.0f, 0.0f, 0.0f, 1.0f, 0, 0}, false},
        {"stretched", {3.0f, 0.0f, 0.0f, 0.5f, 0, 0}, false},
        {"stretched and mirrored", {-0.5f, 0.0f, 0.0f, 2.0f, 0, 0}, false},
        {"axes exchanged", {0.0f, 2.0f, 1.5f, 0.0f, 0, 0}, false},
        {"axes exchanged and turned", {0.0f, -0.5f, 3.0f, 0.0f, 0, 0}, false},
        {"quarter turn", {0.0f, 1.0f, -1.0f, 0.0f, 0, 0}, true},
        {"half turn", {-1.0f, 0.0f, 0.0f, -1.0f, 0, 0}, true},
    };
    const double directions[][2] = {{20, 0},  {0, -20},   {0, 7},   {-9, 0}, {17, 5},
                                    {-3, 11}, {-13, -13}, {40, -1}, {2, 35}};
    for (const Matrix& mx : matrices) {
        TestPage page;
        page.dev.gdiRule = 0;
        ASSERT_EQ(VORASetLineWidth(6, &page.page), kOK);
        ASSERT_EQ(DRSetMatrix(&mx.m, 1.0f, &page.page), kOK);
        // Confirms the kind of matrix first, as the tolerance below depends on it. The mirrored
        // matrices are not unit axes here, though their scales may be 1.
        ASSERT_EQ(page.state().matrix.unitAxes == 1, mx.unitAxes) << mx.name;
        for (const auto& d : directions) {
            SCOPED_TRACE(::testing::Message() << mx.name << " direction " << d[0] << "," << d[1]);
            const DRPoint want = expectedOffset(mx.m, d[0], d[1], 3.0);
            // The integer pen of unit axes measures with the integer hypotenuse.
            const double slack = mx.unitAxes ? 0.0025 * 3.0 : 0.0;
            // Quarters and halves are exact in 16.16 and in float, so both versions start from the
            // same points.
            const GDPoint s = fx(30.25, 40.5);
            const GDPoint e = fx(30.25 + d[0], 40.5 + d[1]);
            RectAngle piece{};
            FixedMakeParallelogram(&piece, &s, &e, &page.state(), &page.dev);
            const FixedGParallelo& g = piece.fixed;
            EXPECT_NEAR(g.offset.x / 65536.0, want.x, slack + 4.0 / 65536);
            EXPECT_NEAR(g.offset.y / 65536.0, want.y, slack + 4.0 / 65536);
            // Corners are compared exactly: they must come from the offset already rounded, with
            // p0 beside the start and p2 diagonally opposite, beside the end.
            EXPECT_EQ(g.p0.x, s.x + g.offset.x);
            EXPECT_EQ(g.p0.y, s.y + g.offset.y);
            EXPECT_EQ(g.p2.x, e.x - g.offset.x);
            EXPECT_EQ(g.p2.y, e.y - g.offset.y);

            const DRPoint fs{30.25f, 40.5f};
            const DRPoint fe{static_cast<float>(30.25 + d[0]), static_cast<float>(40.5 + d[1])};
            MakeParallelogram(&piece, &fs, &fe, &page.state());
            EXPECT_NEAR(piece.flt.offset.x, want.x, slack + 1e-4);
            EXPECT_NEAR(piece.flt.offset.y, want.y, slack + 1e-4);
            // The two corners not looked at above: p3 lies across the start from p0, and p1 across
            // the end from p2.
            EXPECT_FLOAT_EQ(piece.flt.p3.x, fs.x - piece.flt.offset.x);
            EXPECT_FLOAT_EQ(piece.flt.p1.y, fe.y + piece.flt.offset.y);
        }
    }
}

}  // namespace
}  // namespace geometry_test
