// Arcs and ellipses as cubic pieces: angles from directions, the circle
// construction, the ellipse reduced to a circle, and the four entry points.

#include "render/geometry/arcs.h"

#include <algorithm>
#include <cmath>

#include "render/geometry/path_entries.h"

namespace render {

namespace {

// Turns arcs and ellipses, given by a box and two direction points, into cubic pieces on a
// sub-path. The box gives centre and half-extents, Get_Angle turns the directions into degrees,
// and addArc sends equal radii straight to Arc_to_Bezier3 and others through Ellipse_to_Bezier3,
// which moves the ratio of the radii into a copy of the matrix. VORAArcTo hands its pieces to
// appendToPath, while ellipse, fan and bow build a sub-path of their own and close it.
float fcos(float radians)
{
    return static_cast<float>(std::cos(static_cast<double>(radians)));
}

float fsin(float radians)
{
    return static_cast<float>(std::sin(static_cast<double>(radians)));
}

DRPoint add(DRPoint p, DRPoint q)
{
    return DRPoint{p.x + q.x, p.y + q.y};
}

DRPoint neg(DRPoint p)
{
    return DRPoint{-p.x, -p.y};
}

DRPoint scaled(float k, DRPoint p)
{
    return DRPoint{k * p.x, k * p.y};
}

// A box without width or height draws nothing and is answered with kOK. Turning it away also keeps
// both radii non-zero for the divisions in Get_Angle and Ellipse_to_Bezier3.
bool degenerate(const vora::VORAPoint* p)
{
    return p[0].x == p[1].x || p[0].y == p[1].y;
}

// The user start point of an arc at its start angle.
DRPoint arcStart(const DRArc& arc)
{
    const float t = arc.start * kPi / 180.0f;
    return DRPoint{arc.cx + arc.rx * fcos(t), arc.cy + arc.ry * fsin(t)};
}

// The radius of an arc cell, when it fits 16.16 (radius below 32768 px).
bool arcCellRadius(float rx, int32_t* radius)
{
    // The range is tested as a double because casting a larger value to int32_t would be
    // undefined; the negated test turns away NaN too. 32767.5 gives 2147450880 and passes, 32768
    // gives 2147483648 and does not.
    const double fixed = std::trunc(static_cast<double>(rx) * 65536.0);
    if (!(std::fabs(fixed) < 2147483648.0)) {
        return false;
    }
    *radius = static_cast<int32_t>(fixed);
    return true;
}

// The largest sweep of one arc: a full turn.
constexpr int kMaxQuadrants = 4;

// Adds an elliptical figure as one closed sub-path starting at the user point start.
template <class AddMore>
Result closedArcFigure(const PathTarget& t, const DRArc& arc, DRPoint start, AddMore addMore)
{
    GPath* path = t.path;
    const GMatrix& m = *t.matrix;
    // The sub-path is built apart and linked in only when all its pieces are made, so a failure
    // leaves the path and the current point unchanged.
    subpath* sub = gNewSubPath(path->pool);
    if (sub == nullptr) {
        return kMemFull;
    }
    const DRPoint p = transPoint(m, start);
    gMakeMoveto(p.x, p.y, sub);
    DRPoint end{};
    Result result = addArc(&arc, &start, &m, sub, &end, path->pool);
    if (result == kOK) {
        result = addMore(sub, path->pool);
    }
    if (result != kOK) {
        gDisposeSubPath(sub, path->pool);
        return result;
    }
    // Closing leads back to the start, so the current point becomes the start and not the arc's
    // end.
    sub->closed = 1;
    gAppendSubPath(path, sub);
    *t.currentPoint = p;
    return kOK;
}

// Centre and half-extents of the box p[0], p[1].
void boxArc(const vora::VORAPoint* p, DRArc* out)
{
    // Taken in 64 bits, since the sum or difference of two int32 corners can overflow. The corners
    // are not sorted, so p[1] left of p[0] gives a negative rx. A box from (0, 0) to (100, 40)
    // gives radii 50 and 20 and centre (50, 20).
    const int64_t dx = static_cast<int64_t>(p[1].x) - p[0].x;
    const int64_t dy = static_cast<int64_t>(p[1].y) - p[0].y;
    const int64_t sx = static_cast<int64_t>(p[0].x) + p[1].x;
    const int64_t sy = static_cast<int64_t>(p[0].y) + p[1].y;
    out->rx = static_cast<float>(dx) / 2.0f;
    out->ry = static_cast<float>(dy) / 2.0f;
    out->cx = static_cast<float>(sx) / 2.0f;
    out->cy = static_cast<float>(sy) / 2.0f;
}

}  // namespace

// p[2] and p[3] only give directions from the centre, so they need not lie on the ellipse.
// Direction 0 makes the arc run from start to end with falling angles.
void Vector_to_Angle(const vora::VORAPoint* p, DRArc* out)
{
    boxArc(p, out);
    out->direction = 0;
    const DRPoint v2{static_cast<float>(p[2].x) - out->cx, static_cast<float>(p[2].y) - out->cy};
    const DRPoint v3{static_cast<float>(p[3].x) - out->cx, static_cast<float>(p[3].y) - out->cy};
    out->start = Get_Angle(out->rx, out->ry, &v2);
    out->end = Get_Angle(out->rx, out->ry, &v3);
}

// Gives the ellipse's parameter angle and not the plain direction of v, as arcStart scales the
// cosine by rx and the sine by ry. With a 50, b 20 and v (50, 20) the quotient is 1 and the result
// 45.
float Get_Angle(float a, float b, const DRPoint* v)
{
    // Axes, and the diagonals of a circle, are answered exactly, free of atan rounding. This test
    // also keeps v->x from being zero in the division below; a zero vector gives 90.
    if (v->x == 0.0f) {
        return v->y < 0.0f ? 270.0f : 90.0f;
    }
    if (v->y == 0.0f) {
        return v->x < 0.0f ? 180.0f : 0.0f;
    }
    if (std::fabs(v->x) == std::fabs(v->y) && a == b) {
        if (v->x > 0.0f) {
            return v->y > 0.0f ? 45.0f : 315.0f;
        }
        return v->y > 0.0f ? 135.0f : 225.0f;
    }
    if (a == b) {
        const float t = static_cast<float>(std::atan2(static_cast<double>(v->y), static_cast<double>(v->x)));
        const float degrees = t * 180.0f / kPi;
        return degrees < 0.0f ? degrees + 360.0f : degrees;
    }
    // atan covers only -90 to 90 degrees, so negative x adds half a turn and positive x with
    // negative y a full one. With a 2 and b 1, v (-1, -1) gives 63.4 + 180 = 243.4.
    float t = static_cast<float>(std::atan(static_cast<double>((v->y * a) / (v->x * b))));
    if (v->x < 0.0f) {
        t += kPi;
    } else if (v->y < 0.0f) {
        t += kTwoPi;
    }
    return t * 180.0f / kPi;
}

// Expects equal radii. Full quarter turns come first, then one piece for the remainder. The
// vectors pass through the matrix once, and each further quarter is made from them by swaps and
// sign changes in device space.
Result Arc_to_Bezier3(const DRArc* arc, const DRPoint* start, const GMatrix* m, subpath* sub, DRPoint* endOut,
                      pathstack* pool)
{
    // Start 30 and end 300 with direction 0 give -270, which one added turn makes 90: one quarter
    // and no remainder.
    float sweep = arc->direction == 1 ? arc->end - arc->start : arc->start - arc->end;
    // Angles lie within one turn of each other; the bound keeps odd input finite.
    for (int i = 0; i < 4 && sweep < 0.0f; ++i) {
        sweep += 360.0f;
    }
    if (!(sweep >= 0.0f)) {
        sweep = 0.0f;
    }
    // Cutting to a tenth of a degree drops sliver pieces: 90.04 becomes 90 and the arc ends with
    // its quarter.
    sweep = std::floor(sweep * 10.0f) / 10.0f;
    const int quadrants = std::min(static_cast<int>(sweep / 90.0f), kMaxQuadrants);
    const float rem = sweep - 90.0f * static_cast<float>(quadrants);

    const DRPoint r{start->x - arc->cx, start->y - arc->cy};
    const bool increasing = arc->direction == 1;
    // A quarter turn takes (x, y) to (-y, x) for rising angles and to (y, -x) for falling ones;
    // kKappa times that is the first control arm.
    const DRPoint t1 = increasing ? scaled(kKappa, DRPoint{-r.y, r.x}) : scaled(kKappa, DRPoint{r.y, -r.x});
    const DRPoint r90 = increasing ? DRPoint{-r.y, r.x} : DRPoint{r.y, -r.x};
    const DRPoint t2 = scaled(kKappa, r);

    int32_t radius = 0;
    // An arc cell carries a single radius, so cells need unitAxes and a radius that fits;
    // otherwise plain cubic pieces are made.
    const bool arcCells = m->unitAxes == 1 && arcCellRadius(arc->rx, &radius);

    DRPoint d = dtransVector(*m, r);
    DRPoint dt1 = dtransVector(*m, t1);
    DRPoint dr90 = dtransVector(*m, r90);
    DRPoint dt2 = dtransVector(*m, t2);
    const DRPoint q = transPoint(*m, DRPoint{arc->cx, arc->cy});
    DRPoint s = add(q, d);
    *endOut = s;

    Result result = kOK;
    for (int i = 0; i < quadrants; ++i) {
        const DRPoint e = add(q, dr90);
        const DRPoint pts[3] = {add(s, dt1), add(e, dt2), e};
        result = arcCells ? gMakeArcto(&s, pts, kQuadrantFixed, radius, sub, pool)
                          : gMakeBezier3to(&pts[0], &pts[1], &pts[2], sub, pool);
        *endOut = e;
        if (result != kOK) {
            return result;
        }
        // Moves on by a quarter. With r (10, 0), rising angles and a unit matrix, d becomes (0,
        // 10) and dr90 (-10, 0); the arms follow in the same way. The old values are kept because
        // d and dt2 are overwritten before they are used.
        const DRPoint oldD = d;
        const DRPoint oldDt2 = dt2;
        d = dr90;
        dr90 = neg(oldD);
        dt2 = dt1;
        dt1 = neg(oldDt2);
        s = e;
    }
    if (rem != 0.0f) {
        // The end point comes from arc->end itself, so the cut to tenths does not move it.
        const float te = arc->end * kPi / 180.0f;
        const DRPoint re{arc->rx * fcos(te), arc->ry * fsin(te)};
        const float phi = (rem / 2.0f) * kPi / 180.0f;
        // The arm for a cubic over twice phi, as a share of the radius. A remainder of 60 degrees
        // gives phi 30 and h about 0.357. rem is not zero here, so neither is the sine.
        const float h = 4.0f * (1.0f - fcos(phi)) / (3.0f * fsin(phi));
        const DRPoint tangent = increasing ? scaled(h, DRPoint{re.y, -re.x}) : scaled(h, DRPoint{-re.y, re.x});
        // dt1 already contains kKappa; dividing by it swaps the quarter's arm length for h.
        dt1 = scaled(h / kKappa, dt1);
        const DRPoint e = add(q, dtransVector(*m, re));
        const DRPoint pts[3] = {add(s, dt1), add(e, dtransVector(*m, tangent)), e};
        const int32_t remFixed = static_cast<int32_t>(rem * 65536.0f);
        result = arcCells ? gMakeArcto(&s, pts, remFixed, radius, sub, pool)
                          : gMakeBezier3to(&pts[0], &pts[1], &pts[2], sub, pool);
        *endOut = e;
    }
    return result;
}

Result Ellipse_to_Bezier3(const DRArc* arc, const DRPoint* start, const GMatrix* m, subpath* sub, DRPoint* endOut,
                          pathstack* pool)
{
    // The circle takes rx when rx is above ry, else ry, and the matrix shrinks the other axis.
    // Centre and start are divided by the same factor so that they land where they did: with radii
    // 50 and 20, s is 0.4 and a centre y of 20 becomes 50.
    GMatrix squeezed = *m;
    DRArc circle = *arc;
    DRPoint from = *start;
    if (arc->rx > arc->ry) {
        const float s = arc->ry / arc->rx;
        squeezed.c *= s;
        squeezed.d *= s;
        circle.ry = arc->rx;
        circle.cy /= s;
        from.y /= s;
    } else {
        const float s = arc->rx / arc->ry;
        squeezed.a *= s;
        squeezed.b *= s;
        circle.rx = arc->ry;
        circle.cx /= s;
        from.x /= s;
    }
    // Type, coefficients and transform still describe the unsqueezed matrix and must be worked out
    // again before the copy is used.
    squeezed.type = Check_Mat_Type(&squeezed);
    CalcCoefficient(&squeezed);
    SetTransFunc(&squeezed);
    return Arc_to_Bezier3(&circle, &from, &squeezed, sub, endOut, pool);
}

Result addArc(const DRArc* arc, const DRPoint* start, const GMatrix* m, subpath* sub, DRPoint* endOut, pathstack* pool)
{
    return arc->rx == arc->ry ? Arc_to_Bezier3(arc, start, m, sub, endOut, pool)
                              : Ellipse_to_Bezier3(arc, start, m, sub, endOut, pool);
}

Result VORAArcTo(const vora::VORAPoint* p, const PathTarget& t)
{
    if (p == nullptr) {
        return kBadArg;
    }
    if (degenerate(p)) {
        return kOK;
    }
    DRArc arc;
    Vector_to_Angle(p, &arc);
    const DRPoint s0 = arcStart(arc);
    const DRPoint start = transPoint(*t.matrix, s0);
    // A path that already has a sub-path is joined to the arc's start by a line, left out when the
    // current point is exactly there.
    const bool joinLine = t.path->last != nullptr;
    const DRPoint current = *t.currentPoint;
    return appendToPath(
        t,
        [&](subpath* sub, pathstack* pool) {
            AppendEnd end{kOK, start};
            if (joinLine && (current.x != start.x || current.y != start.y)) {
                end.result = gMakeLineto(start.x, start.y, sub, pool);
            }
            if (end.result == kOK) {
                end.result = addArc(&arc, &s0, t.matrix, sub, &end.end, pool);
            }
            return end;
        },
        &start);
}

Result VORAEllipsePath(const vora::VORAPoint* p, const PathTarget& t)
{
    if (p == nullptr) {
        return kBadArg;
    }
    if (degenerate(p)) {
        return kOK;
    }
    DRArc arc;
    boxArc(p, &arc);
    arc.start = 0.0f;
    arc.end = 360.0f;
    arc.direction = 1;
    return closedArcFigure(t, arc, DRPoint{arc.cx + arc.rx, arc.cy}, [](subpath*, pathstack*) { return kOK; });
}

Result VORAFanPath(const vora::VORAPoint* p, const PathTarget& t)
{
    if (p == nullptr) {
        return kBadArg;
    }
    if (degenerate(p)) {
        return kOK;
    }
    DRArc arc;
    Vector_to_Angle(p, &arc);
    // Goes through the caller's matrix, not the squeezed copy. The line to this point and the
    // closing side make the two straight sides of the slice.
    const DRPoint centre = transPoint(*t.matrix, DRPoint{arc.cx, arc.cy});
    return closedArcFigure(t, arc, arcStart(arc),
                           [&](subpath* sub, pathstack* pool) { return gMakeLineto(centre.x, centre.y, sub, pool); });
}

Result VORABowPath(const vora::VORAPoint* p, const PathTarget& t)
{
    if (p == nullptr) {
        return kBadArg;
    }
    if (degenerate(p)) {
        return kOK;
    }
    DRArc arc;
    Vector_to_Angle(p, &arc);
    // Nothing follows the arc, so closing the sub-path makes the chord.
    return closedArcFigure(t, arc, arcStart(arc), [](subpath*, pathstack*) { return kOK; });
}

}  // namespace render
