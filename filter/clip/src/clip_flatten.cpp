// Clip: curve flattening, polygon trimming and the staircase reduction.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "filter/clip/clip.h"
#include "filter/core/gmem.h"

using filter::clip::kClipDone;
using filter::clip::kClipMemoryFull;

namespace {

// Turns curves into short straight segments and thins out polygons afterwards. doCurve halves a
// cubic curve on a fixed stack until its parts are flat and appends their end points through
// addPoint. TrimPolygon hands list nodes to simplify, which drops collinear points; polygons with
// many points first go through Approximation, which replaces staircase runs by straight lines.
// Approximation sets up shortestPattern_, longestPattern_, stepX_ and stepY_, and getVertex and
// cmpPattern depend on that setup until the step arrays are released.
struct CurveEntry {
    double x0, y0;  // start
    double x1, y1;  // first control point
    double x2, y2;  // second control point
    int32_t end;
};

float f32(double v)
{
    return static_cast<float>(v);
}

bool equal32(const _CoordinatePoint& p, const _CoordinatePoint& q)
{
    return f32(p.x) == f32(q.x) && f32(p.y) == f32(q.y);
}

// Mean deviation below this keeps a run's input points out of the result.
constexpr double kStaircaseError = 0.5571;

}  // namespace

// Slot p1 of the stack holds a part's start and control points; the slot named by its end holds
// the point where the part ends. The curve's own start is not written, so the caller must already
// have it in the list. A failed addPoint ends the work with the points so far left in place.
int32_t Clip::doCurve(_CoordinatePoint** points, int32_t* capacity, int32_t* count, double x0, double y0, double x1,
                      double y1, double x2, double y2, double x3, double y3)
{
    constexpr int32_t kLast = kMaxCurveSegments;
    CurveEntry stack[kLast + 1];
    // d1 and d2 below are squared distances, so the flatness is squared too, with 1 as the least
    // value: a flatness of 0.5 gives 1, one of 3 gives 9.
    double tolerance = std::max(1.0, static_cast<double>(flatness_) * static_cast<double>(flatness_));
    stack[0] = {x0, y0, x1, y1, x2, y2, kLast};
    stack[kLast] = {x3, y3, 0, 0, 0, 0, kLast};
    int32_t p1 = 0;
    while (p1 < kLast) {
        CurveEntry& e = stack[p1];
        int32_t p2 = e.end;
        double xr3 = stack[p2].x0;
        double yr3 = stack[p2].y0;
        double mx = (e.x0 + xr3) / 2;
        double my = (e.y0 + yr3) / 2;
        // Flatness is judged by the distance of the control points from the chord's midpoint, not
        // from its line. With a tolerance of 1, a straight curve from 0 to 30 with controls at 10
        // and 20 is still split, as 5 squared is 25.
        double d1 = (e.x1 - mx) * (e.x1 - mx) + (e.y1 - my) * (e.y1 - my);
        double d2 = (e.x2 - mx) * (e.x2 - mx) + (e.y2 - my) * (e.y2 - my);
        // Neighbouring slots leave no room for another half, so the part is taken as flat however
        // curved; this bounds the number of segments by kLast.
        if (p2 - p1 == 1 || (d1 <= tolerance && d2 <= tolerance)) {
            int32_t r = addPoint(points, capacity, count, filter::clip::saturateToInt(xr3 + 0.5),
                                 filter::clip::saturateToInt(yr3 + 0.5));
            if (r != kClipDone)
                return r;
            p1 = p2;
            continue;
        }
        double xl1 = (e.x0 + e.x1) / 2, yl1 = (e.y0 + e.y1) / 2;
        double xc = (e.x1 + e.x2) / 2, yc = (e.y1 + e.y2) / 2;
        double xr2 = (e.x2 + xr3) / 2, yr2 = (e.y2 + yr3) / 2;
        double xl2 = (xl1 + xc) / 2, yl2 = (yl1 + yc) / 2;
        double xr1 = (xc + xr2) / 2, yr1 = (yc + yr2) / 2;
        double xr0 = (xl2 + xr1) / 2, yr0 = (yl2 + yr1) / 2;
        // At least one slot lies between p1 and p2 here. The right half goes there and the left
        // half stays in slot p1, which the next turn takes first, so the points come out in curve
        // order.
        int32_t p3 = (p1 + p2) / 2;
        stack[p3] = {xr0, yr0, xr1, yr1, xr2, yr2, p2};
        e.x1 = xl1;
        e.y1 = yl1;
        e.x2 = xl2;
        e.y2 = yl2;
        e.end = p3;
    }
    return kClipDone;
}

// One polygon's failure does not stop the others; the last failure is returned.
int32_t Clip::TrimPolygon(int32_t n, _PolyStorage* list)
{
    int32_t result = kClipDone;
    _PolyStorage* p = list;
    for (int32_t i = 0; i < n && p; ++i, p = p->next) {
        int32_t r = simplify(p);
        if (r != kClipDone)
            result = r;
    }
    return result;
}

int32_t Clip::simplify(_PolyStorage* poly)
{
    if (poly->count < 4)
        return kClipDone;
    if (poly->count >= kApproximationPoints) {
        int32_t r = Approximation(poly);
        if (r != kClipDone)
            return r;
    }
    int32_t c = poly->count;
    const _CoordinatePoint* pts = poly->points;
    // Repeats of the first point give no direction, so the first line runs to the first point that
    // differs.
    int32_t k = 1;
    while (k < c && equal32(pts[k], pts[0]))
        ++k;
    if (k >= c - 1)
        return kClipDone;
    auto* w =
        static_cast<_CoordinatePoint*>(allocate(static_cast<long>(c) * static_cast<long>(sizeof(_CoordinatePoint))));
    if (!w)
        return kClipMemoryFull;
    std::memset(w, 0, sizeof(_CoordinatePoint) * static_cast<size_t>(c));
    w[0] = pts[0];
    w[1] = pts[k];
    int32_t m = 2;
    // a and b span the line being extended. A point on it replaces the last kept point: (0,0),
    // (0,5), (0,9) keeps (0,0) and (0,9). A point off it is added, and the line moves on to the
    // last two points.
    _CoordinatePoint a = pts[0];
    _CoordinatePoint b = pts[k];
    for (int32_t i = k + 1; i <= c - 2; ++i) {
        const _CoordinatePoint& q = pts[i];
        if (rawSign(crossValue(a, b, q)) == 0) {
            w[m - 1] = q;
            b = q;
        } else {
            w[m++] = q;
            a = b;
            b = q;
        }
    }
    const _CoordinatePoint& q = pts[c - 1];
    if (equal32(q, pts[0])) {
        // dropped: the polygon closes by itself
    } else if (rawSign(crossValue(a, b, q)) == 0) {
        w[m - 1] = q;
        if (rawSign(crossValue(a, b, pts[0])) == 0)
            --m;
    } else {
        // If the first point lies on the line from the last point to the second, it is no corner:
        // the others move down one place, and before is just the count that remains.
        int32_t before = m;
        w[m++] = q;
        if (rawSign(crossValue(q, pts[1], pts[0])) == 0) {
            std::memmove(w, w + 1, sizeof(_CoordinatePoint) * static_cast<size_t>(before));
            m = before;
        }
    }
    if (m != c) {
        std::memcpy(poly->points, w, sizeof(_CoordinatePoint) * static_cast<size_t>(m));
        poly->count = m;
        if (m < poly->capacity && m > 0) {
            auto* shrunk = static_cast<_CoordinatePoint*>(
                reallocate(poly->points, static_cast<long>(m) * static_cast<long>(sizeof(_CoordinatePoint))));
            // A failed shrink keeps the larger array, which is still valid.
            if (shrunk) {
                poly->points = shrunk;
                poly->capacity = m;
            }
        }
    }
    gfree(w);
    return kClipDone;
}

// Returns how many of the steps after the pattern repeat it in order; a result equal to length is
// a full repeat.
int32_t Clip::cmpPattern(const _PolyStorage* polygon, int32_t start, int32_t length)
{
    int32_t n = polygon->count;
    if (static_cast<int64_t>(start) + length + 1 >= n)
        return 0;
    // The last point read is start + length + window, which must stay below n: with n = 20, start
    // = 0 and length = 12, window is 7.
    int32_t window = std::min(length, n - start - length - 1);
    if (window < 1)
        return 0;
    const _CoordinatePoint* p = polygon->points;
    int32_t matched = 0;
    for (int32_t i = 0; i < window; ++i) {
        // Pattern steps are taken as they are compared: a mismatch ends the
        // comparison, so most steps are never needed.
        stepX_[i] = p[start + i + 1].x - p[start + i].x;
        stepY_[i] = p[start + i + 1].y - p[start + i].y;
        int32_t j = start + length + i;
        if (p[j + 1].x - p[j].x != stepX_[i] || p[j + 1].y - p[j].y != stepY_[i])
            break;
        ++matched;
    }
    return matched;
}

// Finds the next candidate corner after start. It tries step patterns from *patternLength downward
// by two; a repeat gives the point where the repetition breaks off, and no repeat gives the very
// next point. The result may be n, which tells Approximation to stop.
int32_t Clip::getVertex(const _PolyStorage* polygon, int32_t start, int32_t* patternLength, int32_t repeats,
                        int32_t* found)
{
    // The search for shorter patterns runs as a loop, not by recursion,
    // so that a wide polygon cannot exhaust the stack.
    int32_t n = polygon->count;
    int32_t t = shortestPattern_;
    int32_t length = *patternLength;
    int32_t shortest = length - 2 * ((length - t - 1) / 2);
    int32_t s = start;
    for (;;) {
        int32_t r = cmpPattern(polygon, s, length);
        while (length > 0 && r == length) {
            s += length;
            ++repeats;
            r = cmpPattern(polygon, s, length);
        }
        if (repeats > 0) {
            *found = 1;
            *patternLength = length;
            return s + length + r;
        }
        if (length - 2 <= t) {
            *found = 1;
            *patternLength = length;
            return s + 1;
        }
        length -= 2;
        // Lengths that reach past the end never match: skip them at once.
        int32_t fits = n - s - 2;
        if (length > fits) {
            // The longest length of the same parity that fits: 18 with fits = 15 becomes 14.
            int32_t next = length - 2 * ((length - fits + 1) / 2);
            if (next < shortest) {
                *found = 1;
                *patternLength = shortest;
                return s + 1;
            }
            length = next;
        }
    }
}

double Clip::calcError(const _PolyStorage* polygon, const _CoordinatePoint* candidates, const int32_t* indices,
                       int32_t segment)
{
    const _CoordinatePoint& a = candidates[segment];
    const _CoordinatePoint& b = candidates[segment + 1];
    int32_t from = indices[segment];
    int32_t to = indices[segment + 1];
    double n = static_cast<double>(to - from + 1);
    const _CoordinatePoint* p = polygon->points;
    double sum = 0;
    if (a.x == b.x) {
        for (int32_t i = from; i <= to; ++i)
            sum += std::fabs(a.x - p[i].x);
        return sum / n;
    }
    if (a.y == b.y) {
        for (int32_t i = from; i <= to; ++i)
            sum += std::fabs(a.y - p[i].y);
        return sum / n;
    }
    double s = (b.y - a.y) / (b.x - a.x);
    double c = a.y - a.x * s;
    double norm = std::sqrt(s * s + 1);
    for (int32_t i = from; i <= to; ++i)
        sum += std::fabs(s * p[i].x - p[i].y + c) / norm;
    return sum / n;
}

// Segments that fit well shrink to their end candidate, the others keep their input points.
// Candidate indices rise, so the result needs no more than n points. One-pixel stairs at 45
// degrees lie 0 or 0.707 off the line, about 0.35 on average, and collapse; two-pixel stairs with
// points at their corners average about 0.7 and stay.
int32_t Clip::judgeLine(_PolyStorage* polygon, const _CoordinatePoint* candidates, const int32_t* indices,
                        int32_t candidateCount)
{
    int32_t n = polygon->count;
    auto* out =
        static_cast<_CoordinatePoint*>(allocate(static_cast<long>(n) * static_cast<long>(sizeof(_CoordinatePoint))));
    if (!out)
        return kClipMemoryFull;
    const _CoordinatePoint* p = polygon->points;
    int32_t m = 0;
    out[m++] = p[0];
    for (int32_t i = 0; i + 1 < candidateCount; ++i) {
        if (calcError(polygon, candidates, indices, i) >= kStaircaseError) {
            for (int32_t j = indices[i] + 1; j <= indices[i + 1]; ++j)
                out[m++] = p[j];
        } else {
            out[m++] = candidates[i + 1];
        }
    }
    auto* fitted = static_cast<_CoordinatePoint*>(
        reallocate(out, static_cast<long>(m) * static_cast<long>(sizeof(_CoordinatePoint))));
    // A failed shrink keeps the full-size array; its first m points are
    // the polygon.
    if (fitted)
        out = fitted;
    // The polygon owns the new array from here; pointers to its old points, such as p in
    // Approximation, are dead.
    gfree(polygon->points);
    polygon->points = out;
    polygon->count = m;
    polygon->capacity = fitted ? m : n;
    return m;
}

int32_t Clip::Approximation(_PolyStorage* polygon)
{
    int32_t n = polygon->count;
    const _CoordinatePoint* p = polygon->points;
    double maxX = 0, maxY = 0, minX = 65536, minY = 65536;
    for (int32_t i = 0; i < n; ++i) {
        maxX = std::max(maxX, p[i].x);
        maxY = std::max(maxY, p[i].y);
        minX = std::min(minX, p[i].x);
        minY = std::min(minY, p[i].y);
    }
    // Half the sum of the box's width and height, over 50: a box of 600 by 400 gives 10, so
    // patterns of 20 down to 12 steps are tried.
    double t = ((maxX - minX) + (maxY - minY)) / 2 / 50;
    // Saturated: a box far off the page cannot overflow the lengths.
    int32_t shortest = t >= 1e8 ? 100000000 : static_cast<int32_t>(t);
    shortestPattern_ = std::max<int32_t>(10, shortest);
    longestPattern_ = 2 * shortestPattern_;
    // Patterns never reach past the polygon, so n steps are enough.
    long steps = std::min<long>(longestPattern_, n);
    stepX_ = static_cast<double*>(allocate(steps * static_cast<long>(sizeof(double))));
    stepY_ = static_cast<double*>(allocate(steps * static_cast<long>(sizeof(double))));
    auto* cand =
        static_cast<_CoordinatePoint*>(allocate(static_cast<long>(n) * static_cast<long>(sizeof(_CoordinatePoint))));
    auto* idx = static_cast<int32_t*>(allocate(static_cast<long>(n) * static_cast<long>(sizeof(int32_t))));
    int32_t result = kClipDone;
    if (!stepX_ || !stepY_ || !cand || !idx) {
        result = kClipMemoryFull;
    } else {
        int32_t j = 0;
        cand[j] = p[0];
        idx[j++] = 0;
        int32_t s = 0;
        // getVertex moves ahead by at least one point, so the walk ends; a repeat breaks off at n
        // - 1 at the latest, so the last point becomes a candidate as well.
        for (;;) {
            int32_t found = 0;
            int32_t length = longestPattern_;
            int32_t k = getVertex(polygon, s, &length, 0, &found);
            if (k >= n || j >= n)
                break;
            cand[j] = p[k];
            idx[j++] = k;
            s = k;
        }
        if (j < n / 2 && judgeLine(polygon, cand, idx, j) == kClipMemoryFull)
            result = kClipMemoryFull;
    }
    gfree(stepX_);
    gfree(stepY_);
    stepX_ = nullptr;
    stepY_ = nullptr;
    gfree(cand);
    gfree(idx);
    return result;
}
