// Pre-clipping: float segments handed to the edge engine in 1/16 pixel,
// with every coordinate beyond 2^27 pixels saturated and the segment bent
// onto the border, so that the edge engine only sees 32-bit values.

#include <cmath>

#include "render/geometry/edges.h"
#include "render/geometry/fill.h"

namespace render {

namespace {

constexpr float kLow = -kPreclipBound;
constexpr float kHigh = kPreclipBound;
// The exact border times 16: 2^31 does not fit and saturates.
constexpr int32_t kBorderLow = INT32_MIN;
constexpr int32_t kBorderHigh = kSaturatedHigh;

int32_t border(float bound)
{
    return bound < 0 ? kBorderLow : kBorderHigh;
}

// value * 16 truncated, saturated to 32 bits (NaN gives 0).
int32_t sixteenths(double v)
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

int32_t axisClass(float v, int32_t* out)
{
    if (v < kLow) {
        *out = kSaturatedLow;
        return 0;
    }
    if (v > kHigh) {
        *out = kSaturatedHigh;
        return 2;
    }
    *out = sixteenths(v);
    return 1;
}

bool samePoint(const GDPoint& a, const GDPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

Result append(const GDPoint& a, const GDPoint& b, device* dev)
{
    return GDAppendEdge4(a.x, a.y, b.x, b.y, dev);
}

Result appendJoiner(const GDPoint& v0, const GDPoint& v1, const GDPoint& c0, const GDPoint& c1, device* dev)
{
    return GDAppendJoinerEdge4(v0.x, v0.y, v1.x, v1.y, c0.x, c0.y, c1.x, c1.y, dev);
}

struct Cut {
    GDPoint q1, q2;  // clamped ends
    int32_t c1, c2;
    bool plain;      // one edge will do
    GDPoint x1, x2;  // border crossings
    int inside;      // 1 or 2 when that end alone is inside, else 0
};

Cut decide(DRPoint p1, DRPoint p2)
{
    Cut c{};
    c.c1 = ClampToFixed(p1, &c.q1);
    c.c2 = ClampToFixed(p2, &c.q2);
    c.plain = p1.x == p2.x || p1.y == p2.y || c.q1.x == c.q2.x || c.q1.y == c.q2.y || (c.c1 == 4 && c.c2 == 4);
    if (c.plain) {
        return c;
    }
    Slant s{};
    GetSlant(p1, p2, &s);
    if (c.c1 == 4) {
        c.inside = 1;
        GetCrossPoint1(p1, p2, c.c2, s, &c.x1);
    } else if (c.c2 == 4) {
        c.inside = 2;
        GetCrossPoint1(p2, p1, c.c1, s, &c.x1);
    } else {
        GetCrossPoint2(p1, c.c1, s, &c.x1);
        GetCrossPoint2(p2, c.c2, s, &c.x2);
    }
    return c;
}

}  // namespace

int32_t ClampToFixed(DRPoint p, GDPoint* out)
{
    const int32_t xc = axisClass(p.x, &out->x);
    const int32_t yc = axisClass(p.y, &out->y);
    return xc + 3 * yc;
}

void GetSlant(DRPoint p1, DRPoint p2, Slant* s)
{
    const double f = static_cast<double>(p2.y - p1.y) / static_cast<double>(p2.x - p1.x);
    const double limit = kHigh;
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

int CalcPoint3(int32_t* out, float a, float b, double slope, float bound)
{
    const double v = static_cast<double>(bound - a) * slope + b;
    if (v < kLow) {
        *out = kSaturatedLow;
        return 0;
    }
    if (v > kHigh) {
        *out = kSaturatedHigh;
        return 0;
    }
    *out = sixteenths(v);
    return 1;
}

int32_t CalcPoint1(float a, float b, double slope, float bound)
{
    return sixteenths(static_cast<double>(bound - a) * slope + b);
}

void GetCrossPoint3(DRPoint p, const Slant& s, GDPoint* out, float xb, float yb)
{
    int32_t v = 0;
    if (CalcPoint3(&v, p.x, p.y, s.dydx, xb) == 1) {
        *out = GDPoint{border(xb), v};
        return;
    }
    if (CalcPoint3(&v, p.y, p.x, s.dxdy, yb) == 1) {
        *out = GDPoint{v, border(yb)};
        return;
    }
    *out = GDPoint{border(xb), border(yb)};
}

void GetCrossPoint2(DRPoint p, int32_t code, const Slant& s, GDPoint* out)
{
    int32_t v = 0;
    switch (code) {
    case 0:
        GetCrossPoint3(p, s, out, kLow, kLow);
        break;
    case 1:
        CalcPoint3(&v, p.y, p.x, s.dxdy, kLow);
        *out = GDPoint{v, kSaturatedLow};
        break;
    case 2:
        GetCrossPoint3(p, s, out, kHigh, kLow);
        break;
    case 3:
        CalcPoint3(&v, p.x, p.y, s.dydx, kLow);
        *out = GDPoint{kSaturatedLow, v};
        break;
    case 5:
        CalcPoint3(&v, p.x, p.y, s.dydx, kHigh);
        *out = GDPoint{kSaturatedHigh, v};
        break;
    case 6:
        GetCrossPoint3(p, s, out, kLow, kHigh);
        break;
    case 7:
        CalcPoint3(&v, p.y, p.x, s.dxdy, kHigh);
        *out = GDPoint{v, kSaturatedHigh};
        break;
    case 8:
        GetCrossPoint3(p, s, out, kHigh, kHigh);
        break;
    default:
        break;
    }
}

void GetCrossPoint1(DRPoint pin, DRPoint pout, int32_t code, const Slant& s, GDPoint* out)
{
    switch (code) {
    case 0:
        GetCrossPoint3(pout, s, out, kLow, kLow);
        break;
    case 2:
        GetCrossPoint3(pout, s, out, kHigh, kLow);
        break;
    case 6:
        GetCrossPoint3(pout, s, out, kLow, kHigh);
        break;
    case 8:
        GetCrossPoint3(pout, s, out, kHigh, kHigh);
        break;
    case 1:
        *out = GDPoint{CalcPoint1(pin.y, pin.x, s.dxdy, kLow), kSaturatedLow};
        break;
    case 3:
        *out = GDPoint{kSaturatedLow, CalcPoint1(pin.x, pin.y, s.dydx, kLow)};
        break;
    case 5:
        *out = GDPoint{kSaturatedHigh, CalcPoint1(pin.x, pin.y, s.dydx, kHigh)};
        break;
    case 7:
        *out = GDPoint{CalcPoint1(pin.y, pin.x, s.dxdy, kHigh), kSaturatedHigh};
        break;
    default:
        break;
    }
}

Result gPreClip(DRPoint p1, DRPoint p2, device* dev)
{
    const Cut c = decide(p1, p2);
    if (c.plain) {
        return append(c.q1, c.q2, dev);
    }
    if (c.inside != 0) {
        const Result r = append(c.q1, c.x1, dev);
        return r != kOK ? r : append(c.x1, c.q2, dev);
    }
    Result r = append(c.q1, c.x1, dev);
    if (r == kOK && !samePoint(c.x1, c.x2)) {
        r = append(c.x1, c.x2, dev);
    }
    return r != kOK ? r : append(c.x2, c.q2, dev);
}

Result gPreClipForJoin(DRPoint p1, DRPoint p2, DRPoint p3, DRPoint p4, device* dev)
{
    GDPoint v1{};
    GDPoint v2{};
    ClampToFixed(p1, &v1);
    ClampToFixed(p2, &v2);
    const Cut c = decide(p3, p4);
    if (c.plain) {
        return appendJoiner(v1, v2, c.q1, c.q2, dev);
    }
    if (c.inside != 0) {
        const Result r = appendJoiner(v1, c.x1, c.q1, c.x1, dev);
        return r != kOK ? r : appendJoiner(c.x1, v2, c.x1, c.q2, dev);
    }
    Result r = appendJoiner(v1, c.x1, c.q1, c.x1, dev);
    if (r == kOK && !samePoint(c.x1, c.x2)) {
        r = appendJoiner(c.x1, c.x2, c.x1, c.x2, dev);
    }
    return r != kOK ? r : appendJoiner(c.x2, v2, c.x2, c.q2, dev);
}

}  // namespace render
