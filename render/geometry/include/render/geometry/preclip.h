#pragma once
// Pre-clipping over a profile: a float segment becomes one to three edges
// inside a square box, the parts beyond it bent onto the box's border so
// that every point inside keeps its winding. The profile P gives the box's
// half side (kBound), the values written for a clamped end (kClampLow,
// kClampHigh) and for a corner or a crossing on the border (kCornerLow,
// kCornerHigh), the fixed conversion (fixed), the crossing arithmetic
// (calc3 answers false, with the border value written, when the crossing
// lies beyond the box; calc1 is unbounded) and the edge append.

#include <cmath>
#include <cstdint>

#include "render/core/results.h"
#include "render/geometry/fill.h"
#include "render/geometry/matrix.h"

namespace render::preclip {

struct Cut {
    GDPoint q1, q2;  // clamped ends
    int32_t c1, c2;
    bool plain;      // one edge will do
    GDPoint x1, x2;  // border crossings
    int inside;      // 1 or 2 when that end alone is inside, else 0
};

template <class P>
struct Engine {
    // Per axis 0 below, 1 inside, 2 above.
    static int32_t axisClass(float v, int32_t* out)
    {
        if (v < -P::kBound) {
            *out = P::kClampLow;
            return 0;
        }
        if (v > P::kBound) {
            *out = P::kClampHigh;
            return 2;
        }
        *out = P::fixed(v);
        return 1;
    }

    // 4 inside; 0, 2, 6 and 8 the outer corners.
    static int32_t clampToFixed(DRPoint p, GDPoint* out)
    {
        const int32_t xc = axisClass(p.x, &out->x);
        const int32_t yc = axisClass(p.y, &out->y);
        return xc + 3 * yc;
    }

    static void slant(DRPoint p1, DRPoint p2, Slant* s)
    {
        const double f = static_cast<double>(p2.y - p1.y) / static_cast<double>(p2.x - p1.x);
        const double limit = P::kBound;
        if (std::fabs(f) > limit) {
            s->dydx = f > 0 ? limit : -limit;
            s->dxdy = 0;
            return;
        }
        const double g = 1.0 / f;
        if (std::fabs(g) > limit) {
            s->dydx = 0;
            s->dxdy = f > 0 ? limit : -limit;
            return;
        }
        s->dydx = f;
        s->dxdy = g;
    }

    static int32_t corner(bool high) { return high ? P::kCornerHigh : P::kCornerLow; }
    static int32_t clamp(bool high) { return high ? P::kClampHigh : P::kClampLow; }

    // The crossing with a corner's two sides, else the corner itself.
    static void crossPoint3(DRPoint p, const Slant& s, GDPoint* out, bool xHigh, bool yHigh)
    {
        int32_t v = 0;
        if (P::calc3(&v, p.x, p.y, s.dydx, xHigh)) {
            *out = GDPoint{corner(xHigh), v};
            return;
        }
        if (P::calc3(&v, p.y, p.x, s.dxdy, yHigh)) {
            *out = GDPoint{v, corner(yHigh)};
            return;
        }
        *out = GDPoint{corner(xHigh), corner(yHigh)};
    }

    static bool cornerCode(int32_t code) { return code == 0 || code == 2 || code == 6 || code == 8; }

    // Both ends outside: the crossing on the side facing p.
    static void crossPoint2(DRPoint p, int32_t code, const Slant& s, GDPoint* out)
    {
        int32_t v = 0;
        if (cornerCode(code)) {
            crossPoint3(p, s, out, code % 3 == 2, code >= 6);
        } else if (code == 1 || code == 7) {
            P::calc3(&v, p.y, p.x, s.dxdy, code == 7);
            *out = GDPoint{v, clamp(code == 7)};
        } else if (code == 3 || code == 5) {
            P::calc3(&v, p.x, p.y, s.dydx, code == 5);
            *out = GDPoint{clamp(code == 5), v};
        }
    }

    // One end inside: the crossing on the side facing the outside end.
    static void crossPoint1(DRPoint pin, DRPoint pout, int32_t code, const Slant& s, GDPoint* out)
    {
        if (cornerCode(code)) {
            crossPoint3(pout, s, out, code % 3 == 2, code >= 6);
        } else if (code == 1 || code == 7) {
            *out = GDPoint{P::calc1(pin.y, pin.x, s.dxdy, code == 7), clamp(code == 7)};
        } else if (code == 3 || code == 5) {
            *out = GDPoint{clamp(code == 5), P::calc1(pin.x, pin.y, s.dydx, code == 5)};
        }
    }

    static Cut decide(DRPoint p1, DRPoint p2)
    {
        Cut c{};
        c.c1 = clampToFixed(p1, &c.q1);
        c.c2 = clampToFixed(p2, &c.q2);
        c.plain = p1.x == p2.x || p1.y == p2.y || c.q1.x == c.q2.x || c.q1.y == c.q2.y || (c.c1 == 4 && c.c2 == 4);
        if (c.plain) {
            return c;
        }
        Slant s{};
        slant(p1, p2, &s);
        if (c.c1 == 4) {
            c.inside = 1;
            crossPoint1(p1, p2, c.c2, s, &c.x1);
        } else if (c.c2 == 4) {
            c.inside = 2;
            crossPoint1(p2, p1, c.c1, s, &c.x1);
        } else {
            crossPoint2(p1, c.c1, s, &c.x1);
            crossPoint2(p2, c.c2, s, &c.x2);
        }
        return c;
    }

    // The segment as one to three edges; the first failing append ends it.
    template <class Device>
    static Result segment(DRPoint p1, DRPoint p2, Device* dev)
    {
        const Cut c = decide(p1, p2);
        if (c.plain) {
            return P::append(c.q1, c.q2, dev);
        }
        if (c.inside != 0) {
            const Result r = P::append(c.q1, c.x1, dev);
            return r != kOK ? r : P::append(c.x1, c.q2, dev);
        }
        Result r = P::append(c.q1, c.x1, dev);
        if (r == kOK && (c.x1.x != c.x2.x || c.x1.y != c.x2.y)) {
            r = P::append(c.x1, c.x2, dev);
        }
        return r != kOK ? r : P::append(c.x2, c.q2, dev);
    }

    // A join's side: the part p3..p4 of the digital line p1..p2, as one to
    // three joiner edges (the device library's GDAppendJoinerEdge4).
    template <class Device>
    static Result join(DRPoint p1, DRPoint p2, DRPoint p3, DRPoint p4, Device* dev)
    {
        GDPoint v1{};
        GDPoint v2{};
        clampToFixed(p1, &v1);
        clampToFixed(p2, &v2);
        auto joiner = [dev](const GDPoint& l0, const GDPoint& l1, const GDPoint& c0, const GDPoint& c1) {
            return GDAppendJoinerEdge4(l0.x, l0.y, l1.x, l1.y, c0.x, c0.y, c1.x, c1.y, dev);
        };
        const Cut c = decide(p3, p4);
        if (c.plain) {
            return joiner(v1, v2, c.q1, c.q2);
        }
        if (c.inside != 0) {
            const Result r = joiner(v1, c.x1, c.q1, c.x1);
            return r != kOK ? r : joiner(c.x1, v2, c.x1, c.q2);
        }
        Result r = joiner(v1, c.x1, c.q1, c.x1);
        if (r == kOK && (c.x1.x != c.x2.x || c.x1.y != c.x2.y)) {
            r = joiner(c.x1, c.x2, c.x1, c.x2);
        }
        return r != kOK ? r : joiner(c.x2, v2, c.x2, c.q2);
    }
};

// value * 16 truncated, saturated to 32 bits (NaN gives 0).
inline int32_t sixteenths(double v)
{
    const double s = v * 16.0;
    if (!(s == s)) {
        return 0;
    }
    if (s >= 2147483647.0) {
        return kSaturatedHigh;
    }
    if (s <= -2147483648.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(s);
}

// The host engine's profile: edges in 1/16 pixel inside the pre-clip box,
// appended with the device library's GDAppendEdge4 (found by argument
// lookup); the exact border times 16 (2^31) does not fit and saturates.
template <class Device>
struct Sixteenths {
    static constexpr float kBound = kPreclipBound;
    static constexpr int32_t kClampLow = kSaturatedLow;
    static constexpr int32_t kClampHigh = kSaturatedHigh;
    static constexpr int32_t kCornerLow = INT32_MIN;
    static constexpr int32_t kCornerHigh = kSaturatedHigh;

    static int32_t fixed(float v) { return sixteenths(v); }
    static bool calc3(int32_t* out, float a, float b, double slope, bool high)
    {
        return CalcPoint3(out, a, b, slope, high ? kPreclipBound : -kPreclipBound) == 1;
    }
    static int32_t calc1(float a, float b, double slope, bool high)
    {
        return CalcPoint1(a, b, slope, high ? kPreclipBound : -kPreclipBound);
    }
    static Result append(const GDPoint& a, const GDPoint& b, Device* dev)
    {
        return GDAppendEdge4(a.x, a.y, b.x, b.y, dev);
    }
};

}  // namespace render::preclip
