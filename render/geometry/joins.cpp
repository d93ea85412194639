// Joins between consecutive stroke pieces: bevel, miter (with the right and
// obtuse shortcut of unit matrices) and round fans, the side and angle tests,
// and gMakeJoin choosing among them.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "render/core/arith.h"
#include "render/geometry/arcs.h"
#include "render/geometry/caps_joins.h"
#include "render/geometry/edges.h"
#include "render/geometry/gstate.h"
#include "render/geometry/region.h"

namespace render {

namespace {

constexpr double kOne = 65536.0;
constexpr int32_t kEighth = 0x2000;
constexpr int32_t kMiterRootTwo = 0x16A08;  // just under sqrt(2) in 16.16

// A point in pixels; doubles hold every 16.16 value exactly.
struct Pt {
    double x, y;
};

Pt operator+(Pt a, Pt b)
{
    return Pt{a.x + b.x, a.y + b.y};
}
Pt operator-(Pt a, Pt b)
{
    return Pt{a.x - b.x, a.y - b.y};
}

Pt ofFixed(GDPoint p)
{
    return Pt{p.x / kOne, p.y / kOne};
}
Pt ofFloat(DRPoint p)
{
    return Pt{p.x, p.y};
}

// A piece's shape in pixels, from either form.
struct Para {
    Pt p0, p1, p2, p3, start, end, offset;
};

Para paraOf(const FixedGParallelo& g)
{
    return Para{ofFixed(g.p0),    ofFixed(g.p1),  ofFixed(g.p2),    ofFixed(g.p3),
                ofFixed(g.start), ofFixed(g.end), ofFixed(g.offset)};
}
Para paraOf(const GParallelo& g)
{
    return Para{ofFloat(g.p0),    ofFloat(g.p1),  ofFloat(g.p2),    ofFloat(g.p3),
                ofFloat(g.start), ofFloat(g.end), ofFloat(g.offset)};
}

// v · 65536 within ±4·10^18, NaN taken as the upper bound (as fmin and fmax
// would take it), without the library calls.
int64_t fixed64(double v)
{
    const double f = v * kOne;
    return static_cast<int64_t>(!(f < 4.0e18) ? 4.0e18 : (f < -4.0e18 ? -4.0e18 : f));
}

int32_t fixedOf(double v)
{
    return saturateInt32(fixed64(v));
}
DRPoint floatOf(Pt p)
{
    return DRPoint{static_cast<float>(p.x), static_cast<float>(p.y)};
}

// The sides of a join outline, pre-clipped in pixels or taken in 16.16.
// In 16.16 a small outline is held back and painted by the convex painter,
// and goes to the edge list and the general region maker only when it is
// longer or of another shape (or always, when direct is off).
class Outline {
public:
    Outline(bool preclip, bool direct, device* dev) : preclip_(preclip), held_(!preclip && direct), dev_(dev) {}
    void edge(Pt a, Pt b)
    {
        if (preclip_) {
            if (r_ == kOK) {
                r_ = gPreClip(floatOf(a), floatOf(b), dev_);
            }
            return;
        }
        const int32_t x0 = fixedOf(a.x), y0 = fixedOf(a.y), x1 = fixedOf(b.x), y1 = fixedOf(b.y);
        add(OutlineSide{x0, y0, x1, y1, x0, y0, x1, y1});
    }
    // Covers a..b of the digital line l0..l1 of a piece's side.
    void joiner(Pt l0, Pt l1, Pt a, Pt b)
    {
        if (preclip_) {
            if (r_ == kOK) {
                r_ = gPreClipForJoin(floatOf(l0), floatOf(l1), floatOf(a), floatOf(b), dev_);
            }
            return;
        }
        add(OutlineSide{fixedOf(l0.x), fixedOf(l0.y), fixedOf(l1.x), fixedOf(l1.y), fixedOf(a.x), fixedOf(a.y),
                        fixedOf(b.x), fixedOf(b.y)});
    }
    Result paint(gstate* state)
    {
        if (held_) {
            Result r = kOK;
            if (GDPaintConvex(sides_.data(), count_, &state->clip, dev_, &r)) {
                return r;
            }
            release();
        }
        if (r_ != kOK) {
            GDDisposeEdge(dev_);
            return r_;
        }
        GDCloseEdge(dev_);
        return GDPaintSimple(&state->clip, GDFillPaint, dev_);
    }

private:
    void add(const OutlineSide& side)
    {
        if (held_ && count_ == kConvexSides) {
            release();
        }
        if (held_) {
            sides_[count_++] = side;
        } else if (r_ == kOK) {
            r_ = GDAppendOutline(&side, 1, dev_);
        }
    }
    // The held sides to the edge list.
    void release()
    {
        held_ = false;
        r_ = GDAppendOutline(sides_.data(), count_, dev_);
    }

    bool preclip_;
    bool held_;
    device* dev_;
    Result r_ = kOK;
    std::array<OutlineSide, kConvexSides> sides_;
    int32_t count_ = 0;
};

// The visibility of a float join's box: 1 disjoint from the clip, else
// whether it needs pre-clipping.
struct FloatBox {
    bool hidden;
    bool preclip;
};
FloatBox floatBox(std::initializer_list<Pt> pts, const gstate* state)
{
    const Pt first = *pts.begin();
    GBox box{static_cast<float>(first.x), static_cast<float>(first.x), static_cast<float>(first.y),
             static_cast<float>(first.y)};
    for (const Pt& p : pts) {
        gEncloseWithBox(&box, static_cast<float>(p.x), static_cast<float>(p.y));
    }
    return FloatBox{gIsVisible(box, state->clip.fbox) == 1, gIsVisible(box, FIXED_AREA) != 0};
}

int32_t whichSide(Pt p, Pt j, Pt q, int16_t detSign)
{
    double x = (j.x - p.x) * (q.y - j.y) - (q.x - j.x) * (j.y - p.y);
    if (x == 0.0 || !std::isfinite(x)) {
        return JoinNone;
    }
    if (detSign == -1) {
        x = -x;
    }
    return x > 0.0 ? JoinOuterPlus : JoinOuterMinus;
}

void bevelSides(Outline& o, const Para& a, const Para& b, int32_t side)
{
    const Pt j = a.end;
    if (side == JoinOuterPlus) {
        o.joiner(a.p2, a.p1, j, a.p1);
        o.edge(a.p1, b.p0);
        o.joiner(b.p0, b.p3, b.p0, j);
    } else {
        o.joiner(a.p1, a.p2, j, a.p2);
        o.edge(a.p2, b.p3);
        o.joiner(b.p3, b.p0, b.p3, j);
    }
}

void miterSides(Outline& o, const Para& a, const Para& b, int32_t side, Pt tip)
{
    const Pt j = a.end;
    if (side == JoinOuterPlus) {
        o.joiner(a.p2, a.p1, j, a.p1);
        o.edge(a.p1, tip);
        o.edge(tip, b.p0);
        o.joiner(b.p0, b.p3, b.p0, j);
    } else {
        o.joiner(b.p0, b.p3, j, b.p3);
        o.edge(b.p3, tip);
        o.edge(tip, a.p2);
        o.joiner(a.p2, a.p1, a.p2, j);
    }
}

Result bevel(const Para& a, const Para& b, bool isFloat, bool direct, gstate* state, device* dev)
{
    const int32_t side = whichSide(a.start, a.end, b.end, state->matrix.detSign);
    if (side == JoinNone) {
        return kOK;
    }
    bool preclip = false;
    if (isFloat) {
        const FloatBox fb = floatBox({a.end, a.p1, a.p2, b.p0, b.p3}, state);
        if (fb.hidden) {
            return kOK;
        }
        preclip = fb.preclip;
    }
    Outline o(preclip, direct, dev);
    bevelSides(o, a, b, side);
    return o.paint(state);
}

// Toward zero to a multiple of 1/8 pixel.
double eighths(double v)
{
    return std::trunc(v * 8.0) / 8.0;
}

bool insideFixedArea(Pt p)
{
    return FIXED_AREA.xmin <= p.x && p.x <= FIXED_AREA.xmax && FIXED_AREA.ymin <= p.y && p.y <= FIXED_AREA.ymax;
}

Result obtuse(const Para& a, const Para& b, int32_t side, bool direct, gstate* state, device* dev)
{
    const int64_t aox = fixed64(a.offset.x), aoy = fixed64(a.offset.y);
    const int64_t box = fixed64(b.offset.x), boy = fixed64(b.offset.y);
    const int64_t sx = aox + box;
    const int64_t sy = aoy + boy;
    int64_t m = 0;
    int64_t n = 0;
    if (std::fabs(static_cast<float>(sx)) > std::fabs(static_cast<float>(sy))) {
        m = sx;
        n = boy - aoy;
    } else {
        m = sy;
        n = aox - box;
    }
    if (m == 0) {
        return kOK;
    }
    const int64_t s = n == 0 ? 0 : static_cast<int64_t>(static_cast<double>(n) / static_cast<double>(m) * kOne);
    const int64_t wx = aox - ((s * aoy) >> 16);
    const int64_t wy = aoy + ((s * aox) >> 16);
    if (state->miterLimitFixed != -1 && state->miterLimitFixed < kMiterRootTwo) {
        return bevel(a, b, false, direct, state, dev);
    }
    const Pt w{static_cast<double>(wx) / kOne, static_cast<double>(wy) / kOne};
    const Pt tip = side == JoinOuterPlus ? a.end + w : a.end - w;
    Outline o(false, direct, dev);
    miterSides(o, a, b, side, tip);
    return o.paint(state);
}

Result miter(const Para& a, const Para& b, bool isFloat, bool direct, gstate* state, device* dev)
{
    const Pt o1{eighths(a.offset.x), eighths(a.offset.y)};
    const Pt o2{eighths(b.offset.x), eighths(b.offset.y)};
    if (!isFloat && ((a.offset.x == 0.0 && a.offset.y == 0.0) || (b.offset.x == 0.0 && b.offset.y == 0.0))) {
        return kOK;
    }
    const int32_t side = whichSide(a.start, a.end, b.end, state->matrix.detSign);
    if (side == JoinNone) {
        return kOK;
    }
    if (isFloat && ((o1.x == 0.0 && o1.y == 0.0) || (o2.x == 0.0 && o2.y == 0.0))) {
        return kOK;
    }
    const GMatrix& mat = state->matrix;
    if (!isFloat && mat.unitAxes == 1) {
        const GDPoint p{fixedOf(a.start.x), fixedOf(a.start.y)};
        const GDPoint j{fixedOf(a.end.x), fixedOf(a.end.y)};
        const GDPoint q{fixedOf(b.end.x), fixedOf(b.end.y)};
        const int16_t k = CheckAngle(&p, &j, &q);
        if (k <= kAngleRight) {
            return obtuse(a, b, side, direct, state, dev);
        }
    }
    // Back to user space, where the pen is a circle.
    DRPoint u1{};
    DRPoint u2{};
    const DRPoint f1 = floatOf(o1);
    const DRPoint f2 = floatOf(o2);
    DTransform(&f1, &u1, &mat.inverse);
    DTransform(&f2, &u2, &mat.inverse);
    double m = 0.0;
    double n = 0.0;
    if (std::fabs(u1.x + u2.x) > std::fabs(u1.y + u2.y)) {
        m = static_cast<double>(u1.x) + u2.x;
        n = static_cast<double>(u2.y) - u1.y;
    } else {
        m = static_cast<double>(u1.y) + u2.y;
        n = static_cast<double>(u1.x) - u2.x;
    }
    if (m == 0.0) {
        return kOK;
    }
    const double s = n / m;
    const DRPoint w{static_cast<float>(u1.x - s * u1.y), static_cast<float>(u1.y + s * u1.x)};
    const double length = w.x == 0.0f   ? std::fabs(w.y)
                          : w.y == 0.0f ? std::fabs(w.x)
                                        : std::hypot(static_cast<double>(w.x), static_cast<double>(w.y));
    if (!(length <= state->miterLength)) {
        return bevel(a, b, isFloat, direct, state, dev);
    }
    const DRPoint dw = dtransVector(mat, w);
    const Pt wd{dw.x, dw.y};
    const Pt tip = side == JoinOuterPlus ? a.end + wd : a.end - wd;
    bool preclip = !insideFixedArea(tip);
    if (isFloat) {
        const FloatBox fb = floatBox({a.end, tip, a.p1, a.p2, b.p0, b.p3}, state);
        if (fb.hidden) {
            return kOK;
        }
        preclip = fb.preclip;
    }
    Outline o(preclip, direct, dev);
    miterSides(o, a, b, side, tip);
    return o.paint(state);
}

// The fan's chords between the outer corners c and d about j.
Result fan(const Para& a, const Para& b, bool isFloat, bool direct, gstate* state, device* dev)
{
    const int32_t side = whichSide(a.start, a.end, b.end, state->matrix.detSign);
    if (side == JoinNone) {
        return kOK;
    }
    const Pt j = a.end;
    Pt c = side == JoinOuterMinus ? b.p3 : a.p1;
    Pt d = side == JoinOuterMinus ? a.p2 : b.p0;
    bool preclip = false;
    if (isFloat) {
        const FloatBox fb = floatBox({j, a.p1, a.p2, b.p0, b.p3}, state);
        if (fb.hidden) {
            return kOK;
        }
        preclip = fb.preclip;
    }
    {
        Outline o(preclip, direct, dev);
        if (side == JoinOuterPlus) {
            o.joiner(a.p2, a.p1, j, c);
            o.edge(c, d);
            o.joiner(b.p0, b.p3, d, j);
        } else {
            o.joiner(b.p0, b.p3, j, c);
            o.edge(c, d);
            o.joiner(a.p1, a.p2, d, j);
        }
        const Result r = o.paint(state);
        if (r != kOK) {
            return r;
        }
    }
    const float radius = state->halfWidth * state->stateScale;
    const DRPoint vc = floatOf(c - j);
    const DRPoint vd = floatOf(d - j);
    const double ac = Get_Angle(radius, radius, &vc);
    const double ad = Get_Angle(radius, radius, &vd);
    double t = 0.0;
    if (ad > ac) {
        t = std::floor((ad - ac) * 10.0) / 10.0;
        if (t > 180.0) {
            t = 360.0 - t;
            std::swap(c, d);
        }
    } else {
        t = std::floor((ac - ad) * 10.0) / 10.0;
        if (t > 180.0) {
            t = 360.0 - t;
        } else {
            std::swap(c, d);
        }
    }
    const int32_t v = gFanChords(radius, t, state->flatnessFixed);
    if (v <= 0) {
        return kOK;
    }
    const double step = t / v * 3.1415927 / 180.0;
    Outline o(preclip, direct, dev);
    o.edge(d, c);
    Pt p = c;
    if (preclip) {
        const double sn = std::sin(step);
        const double cs = std::cos(step);
        for (int32_t i = 0; i < v; ++i) {
            const Pt rel = p - j;
            const Pt next{j.x + rel.x * cs - rel.y * sn, j.y + rel.x * sn + rel.y * cs};
            o.edge(p, next);
            p = next;
        }
    } else {
        const int64_t sn = static_cast<int64_t>(std::sin(step) * kOne);
        const int64_t cs = static_cast<int64_t>(std::cos(step) * kOne);
        const int64_t jx = fixed64(j.x), jy = fixed64(j.y);
        int64_t px = fixed64(c.x), py = fixed64(c.y);
        for (int32_t i = 0; i < v; ++i) {
            const int64_t rx = px - jx;
            const int64_t ry = py - jy;
            const int64_t nx = jx + ((rx * cs) >> 16) - ((ry * sn) >> 16);
            const int64_t ny = jy + ((rx * sn) >> 16) + ((ry * cs) >> 16);
            const Pt next{static_cast<double>(nx) / kOne, static_cast<double>(ny) / kOne};
            o.edge(p, next);
            p = next;
            px = nx;
            py = ny;
        }
    }
    o.edge(p, d);
    return o.paint(state);
}

}  // namespace

int32_t gFanChords(float radius, double sweep, int32_t flatness)
{
    if (!std::isfinite(sweep) || !std::isfinite(radius) || sweep <= 0.0) {
        return 0;
    }
    const int32_t r16 = fixedOf(radius);
    const int32_t q = static_cast<int32_t>(std::fmin(sweep, 360.0) / 90.0);
    int32_t v = q > 0 ? Get_Section(r16, 0x5A0000, flatness) * q : 0;
    v += Get_Section(r16, fixedOf(sweep - 90.0 * q), flatness);
    return std::min(v, kMaxFanChords);
}

int32_t FixedWhichSide(const GDPoint* p, const GDPoint* j, const GDPoint* q, int16_t detSign)
{
    return whichSide(ofFixed(*p), ofFixed(*j), ofFixed(*q), detSign);
}

int32_t WhichSide(const DRPoint* p, const DRPoint* j, const DRPoint* q, int16_t detSign)
{
    return whichSide(ofFloat(*p), ofFloat(*j), ofFloat(*q), detSign);
}

int16_t CheckAngle(const GDPoint* p, const GDPoint* j, const GDPoint* q)
{
    auto eighth = [](int64_t v) { return v / kEighth * kEighth; };
    const int64_t ux = eighth(int64_t{p->x} - j->x), uy = eighth(int64_t{p->y} - j->y);
    const int64_t vx = eighth(int64_t{q->x} - j->x), vy = eighth(int64_t{q->y} - j->y);
    // Products of 33-bit values: the sum fits in 128 bits, its sign is all we need.
    const __int128 d = static_cast<__int128>(ux) * vx + static_cast<__int128>(uy) * vy;
    return d > 0 ? kAngleAcute : (d < 0 ? kAngleObtuse : kAngleRight);
}

Result MakeFixedBevelJoin(const FixedGParallelo* prev, const FixedGParallelo* next, gstate* state, device* dev)
{
    return bevel(paraOf(*prev), paraOf(*next), false, true, state, dev);
}

Result MakeBevelJoin(const GParallelo* prev, const GParallelo* next, gstate* state, device* dev)
{
    return bevel(paraOf(*prev), paraOf(*next), true, true, state, dev);
}

Result MakeFixedMiterBevelJoin(const FixedGParallelo* prev, const FixedGParallelo* next, _st_work*, gstate* state,
                               device* dev)
{
    return miter(paraOf(*prev), paraOf(*next), false, true, state, dev);
}

Result MakeMiterBevelJoin(const GParallelo* prev, const GParallelo* next, gstate* state, device* dev)
{
    return miter(paraOf(*prev), paraOf(*next), true, true, state, dev);
}

Result ObtuseMiterBevelJoin(const FixedGParallelo* prev, const FixedGParallelo* next, int32_t side, int16_t,
                            gstate* state, device* dev)
{
    return obtuse(paraOf(*prev), paraOf(*next), side, true, state, dev);
}

Result gMakeFixedFanJoin(const FixedGParallelo* prev, const FixedGParallelo* next, gstate* state, device* dev)
{
    return fan(paraOf(*prev), paraOf(*next), false, true, state, dev);
}

Result gMakeFanJoin(const GParallelo* prev, const GParallelo* next, gstate* state, device* dev)
{
    return fan(paraOf(*prev), paraOf(*next), true, true, state, dev);
}

namespace {

Result makeJoin(const RectAngle* last, const RectAngle* next, bool direct, gstate* state, device* dev)
{
    if (!(state->halfWidth * state->matrix.scale > 0.5f)) {
        return kOK;
    }
    if (state->lineJoin == kJoinRoundOnce) {
        state->lineJoin = kJoinRound;
    }
    const bool isFloat = last->isFloat != 0 || next->isFloat != 0;
    const Para a = last->isFloat != 0 ? paraOf(last->flt) : paraOf(last->fixed);
    const Para b = next->isFloat != 0 ? paraOf(next->flt) : paraOf(next->fixed);
    // A failing miter or round join stops the stroke as a failing bevel does.
    switch (state->lineJoin) {
    case kJoinBevel:
        return bevel(a, b, isFloat, direct, state, dev);
    case kJoinMiter:
        return miter(a, b, isFloat, direct, state, dev);
    case kJoinRound:
        return fan(a, b, isFloat, direct, state, dev);
    default:
        return kOK;
    }
}

}  // namespace

Result gMakeJoin(_st_work*, const RectAngle* last, const RectAngle* next, gstate* state, device* dev)
{
    return makeJoin(last, next, true, state, dev);
}

Result gMakeJoinThroughRegion(const RectAngle* last, const RectAngle* next, gstate* state, device* dev)
{
    return makeJoin(last, next, false, state, dev);
}

}  // namespace render
