/*
 * Strokes a whole path by reducing it to straight pieces and painting these with their joins, caps
 * and dashes. MakeStrokeOutline sets up a Work record, picks fixed or float processes for it and
 * runs the sub-paths: OpenSubPath, a strokeCell per cell, CloseSubPath. Curves and arcs are
 * flattened to lines, and a line ends in keepAndPaint, which joins the new piece to
 * work->lastPiece and then paints it or cuts it by the pattern. The Work record carries the
 * current point, the last piece and the pattern state from one segment to the next, so segments
 * must come in path order.
 */
#pragma once
// The stroker over any library's state, device and work record: caps and
// joins, the dash cut, the segment processes with curve flattening and arc
// stepping, and the walk over a path's sub-paths. The library's own steps
// (edges, pre-clip, fills, parallelograms, round pens) are found with its
// device's type; StrokeProfile<Device> (stroke_pieces.h) picks its
// variations:
//   kPlainJoins     no convex painter for joins and far-out joins' sides as
//                   plain edges, miters measured from the offsets as
//                   they are and denominators below 1/256 pixel taken as
//                   none, round joins between long pieces stamped with the
//                   round pen, failing miters and fans passed over, and
//                   far-out fans their triangle alone
//   kDashShortcuts  pieces leftward cut end first, tiny patterns solid and
//                   dashes inside a rectangular clip painted directly
//   preClip, wideEnds, joinsPending, penRadius and keepsZeroSegments.
// Every library's dash cut steps over whole periods out of sight.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "render/core/arith.h"
#include "render/geometry/arcs.h"
#include "render/geometry/bezier_halves.h"
#include "render/geometry/caps_joins.h"
#include "render/geometry/region.h"
#include "render/geometry/stroke.h"
#include "render/geometry/stroke_pieces.h"

namespace render::stroker {

// True when the pen's fixed forms exist.
template <class Work, class State>
bool FixedAttributesValid(const Work* work, const State* state)
{
    // A fixed form of -1 means the value has none. One missing form is enough to send the stroke
    // to the float processes, and a dashed stroke needs its fixed pattern as well, since fixedCut
    // reads dashFixedArray.
    return state->halfWidthFixed != -1 && state->miterLimitFixed != -1 && state->flatnessFixed != -1 &&
           state->miterLengthFixed != -1 && (work->dashed == 0 || state->dashFixedOK == 1);
}

template <class Device, class State>
bool gCapPaints(const State* state)
{
    return StrokeProfile<Device>::wideEnds(state) && (state->lineCap == kCapSquare || state->lineCap == kCapRound);
}

template <class Work, class State, class Device>
Result gMakeCap(Work* work, const RectAngle* piece, int32_t where, State* state, Device* dev)
{
    if (!gCapPaints<Device>(state)) {
        return kOK;
    }
    switch (state->lineCap) {
    case kCapSquare:
        return piece->isFloat != 0 ? stroker::MakeSquareCap(&piece->flt, where, state, dev)
                                   : stroker::MakeFixedSquareCap(&piece->fixed, where, state, dev);
    case kCapRound:
        // The round pen must be ready by now: MakeStrokeOutline runs gInitRound before the first
        // segment when the cap or the join is round.
        return gRoundMake(piece, where, work, state, dev);
    default:
        return kOK;
    }
}

constexpr double kOne = 65536.0;
constexpr int32_t kMiterRootTwo = 0x16A08;  // just under sqrt(2) in 16.16

// A point in pixels; doubles hold every 16.16 value exactly.
struct Pt {
    double x, y;
};

inline Pt operator+(Pt a, Pt b)
{
    return Pt{a.x + b.x, a.y + b.y};
}
inline Pt operator-(Pt a, Pt b)
{
    return Pt{a.x - b.x, a.y - b.y};
}

inline Pt ofFixed(GDPoint p)
{
    return Pt{p.x / kOne, p.y / kOne};
}
inline Pt ofFloat(DRPoint p)
{
    return Pt{p.x, p.y};
}

// A piece's shape in pixels, from either form.
struct Para {
    Pt p0, p1, p2, p3, start, end, offset;
};

// A 16.16 corner survives the trip to pixels and back through pixelsFixed bit for bit, so a join's
// corners fall exactly on those of the pieces it fills between.
inline Para paraOf(const FixedGParallelo& g)
{
    return Para{ofFixed(g.p0),    ofFixed(g.p1),  ofFixed(g.p2),    ofFixed(g.p3),
                ofFixed(g.start), ofFixed(g.end), ofFixed(g.offset)};
}
inline Para paraOf(const GParallelo& g)
{
    return Para{ofFloat(g.p0),    ofFloat(g.p1),  ofFloat(g.p2),    ofFloat(g.p3),
                ofFloat(g.start), ofFloat(g.end), ofFloat(g.offset)};
}

// v · 65536 within ±4·10^18, NaN taken as the upper bound (as fmin and fmax
// would take it), without the library calls.
inline int64_t fixed64(double v)
{
    const double f = v * kOne;
    return static_cast<int64_t>(!(f < 4.0e18) ? 4.0e18 : (f < -4.0e18 ? -4.0e18 : f));
}

inline int32_t pixelsFixed(double v)
{
    return saturateInt32(fixed64(v));
}
inline DRPoint floatOf(Pt p)
{
    return DRPoint{static_cast<float>(p.x), static_cast<float>(p.y)};
}

// The sides of a join outline, pre-clipped in pixels or taken in 16.16; a
// side along a piece's side follows that side's digital line, or a dot
// between the two would be painted by neither. In 16.16 a small outline is
// held back and painted by the convex painter, and goes to the edge list
// and the general region maker only when it is longer or of another shape
// (or always, when direct is off).
template <class Device>
class Outline {
public:
    Outline(bool preclip, bool direct, Device* dev) : preclip_(preclip), held_(kConvex && !preclip && direct), dev_(dev)
    {}
    void edge(Pt a, Pt b)
    {
        // The first failure sticks in r_: later sides are passed over, and paint reports it after
        // disposing of the edges.
        if (preclip_) {
            if (r_ == kOK) {
                r_ = StrokeProfile<Device>::preClip(floatOf(a), floatOf(b), dev_);
            }
            return;
        }
        const int32_t x0 = pixelsFixed(a.x), y0 = pixelsFixed(a.y), x1 = pixelsFixed(b.x), y1 = pixelsFixed(b.y);
        add(OutlineSide{x0, y0, x1, y1, x0, y0, x1, y1});
    }
    // Covers a..b of the digital line l0..l1 of a piece's side.
    void joiner(Pt l0, Pt l1, Pt a, Pt b)
    {
        if (preclip_) {
            if constexpr (StrokeProfile<Device>::kPlainJoins) {
                edge(a, b);
            } else if (r_ == kOK) {
                r_ = gPreClipForJoin(floatOf(l0), floatOf(l1), floatOf(a), floatOf(b), dev_);
            }
        } else {
            add(OutlineSide{pixelsFixed(l0.x), pixelsFixed(l0.y), pixelsFixed(l1.x), pixelsFixed(l1.y),
                            pixelsFixed(a.x), pixelsFixed(a.y), pixelsFixed(b.x), pixelsFixed(b.y)});
        }
    }
    template <class State>
    Result paint(State* state)
    {
        if constexpr (kConvex) {
            // GDPaintConvex tells by its return value whether it dealt with the outline, with the
            // outcome in r. When it declines, none of this outline is in the edge list yet, so the
            // held sides are sent there and the general way goes on from that point.
            if (held_) {
                Result r = kOK;
                if (GDPaintConvex(sides_.data(), count_, &state->clip, dev_, &r)) {
                    return r;
                }
                release();
            }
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
        // The side after the last free place turns the outline over to the edge list: first the
        // held sides, then this one, so the order round the outline is kept.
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
        // Clearing held_ sends the sides that follow straight to the edge list. r_ can be
        // overwritten because while sides are held none has been appended, and so none has failed.
        held_ = false;
        r_ = GDAppendOutline(sides_.data(), count_, dev_);
    }

    static constexpr bool kConvex = !StrokeProfile<Device>::kPlainJoins;
    bool preclip_;
    bool held_;
    Device* dev_;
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
template <class State>
FloatBox floatBox(std::initializer_list<Pt> pts, const State* state)
{
    const Pt first = *pts.begin();
    GBox box{static_cast<float>(first.x), static_cast<float>(first.x), static_cast<float>(first.y),
             static_cast<float>(first.y)};
    for (const Pt& p : pts) {
        gEncloseWithBox(&box, static_cast<float>(p.x), static_cast<float>(p.y));
    }
    return FloatBox{gIsVisible(box, state->clip.fbox) == 1, gIsVisible(box, FIXED_AREA) != 0};
}

inline int32_t whichSide(Pt p, Pt j, Pt q, int16_t detSign)
{
    // The cross product of the incoming and outgoing directions. For p = (0, 0), j = (10, 0) and q
    // = (10, 10) it is 10 * 10 - 0 * 0 = 100, so the gap opens on the offset side, p0/p1. A
    // straight run, an exact reversal or a piece without length gives 0, and a value that is not
    // finite is treated the same way: no join.
    double x = (j.x - p.x) * (q.y - j.y) - (q.x - j.x) * (j.y - p.y);
    if (x == 0.0 || !std::isfinite(x)) {
        return JoinNone;
    }
    if (detSign == -1) {
        x = -x;
    }
    return x > 0.0 ? JoinOuterPlus : JoinOuterMinus;
}

template <class Device>
void bevelSides(Outline<Device>& o, const Para& a, const Para& b, int32_t side)
{
    // The outline is the triangle j, a.p1, b.p0 on the plus side and j, a.p2, b.p3 on the minus
    // side. Its two sides at j lie on the end side of a and the start side of b, hence joiner; the
    // outer side belongs to no piece and is a plain edge.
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

template <class Device>
void miterSides(Outline<Device>& o, const Para& a, const Para& b, int32_t side, Pt tip)
{
    // The bevel triangle with its outer side broken at the tip: j, a.p1, tip, b.p0 for the plus
    // side. The minus side runs the other way round, from b's start side through the tip to a's
    // end side.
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

template <class State, class Device>
Result bevel(const Para& a, const Para& b, bool isFloat, bool direct, State* state, Device* dev)
{
    // Besides being a join style of its own, this is where miter and obtuse go when the limit is
    // passed, so it works out the side again from the pieces.
    const int32_t side = whichSide(a.start, a.end, b.end, state->matrix.detSign);
    if (side == JoinNone) {
        return kOK;
    }
    bool preclip = false;
    if (isFloat) {
        // Float pieces may lie far out, so their corners are tested first: a join that misses the
        // clip counts as painted, and one that leaves FIXED_AREA is pre-clipped. Fixed pieces are
        // in 16.16 range already and skip the test.
        const FloatBox fb = floatBox({a.end, a.p1, a.p2, b.p0, b.p3}, state);
        if (fb.hidden) {
            return kOK;
        }
        preclip = fb.preclip;
    }
    Outline<Device> o(preclip, direct, dev);
    bevelSides(o, a, b, side);
    return o.paint(state);
}

// Toward zero to a multiple of 1/8 pixel.
inline double eighths(double v)
{
    return std::trunc(v * 8.0) / 8.0;
}

inline bool insideFixedArea(Pt p)
{
    return FIXED_AREA.xmin <= p.x && p.x <= FIXED_AREA.xmax && FIXED_AREA.ymin <= p.y && p.y <= FIXED_AREA.ymax;
}

template <class State, class Device>
Result obtuse(const Para& a, const Para& b, int32_t side, bool direct, State* state, Device* dev)
{
    // Finds the miter tip without a root or the inverse matrix. s is the tangent of half the turn,
    // and the tip vector is a's offset plus s times that offset turned a quarter. Going right and
    // then down with a half width of 1, the offsets are (0, -1) and (1, 0): m = -1, n = -1, s = 1
    // and w = (1, -1), the outer corner of the square.
    const int64_t aox = fixed64(a.offset.x), aoy = fixed64(a.offset.y);
    const int64_t box = fixed64(b.offset.x), boy = fixed64(b.offset.y);
    const int64_t sx = aox + box;
    const int64_t sy = aoy + boy;
    int64_t m = 0;
    int64_t n = 0;
    if constexpr (StrokeProfile<Device>::kPlainJoins) {
        // Sums below 1/256 pixel count as none.
        constexpr int64_t kLeast = 0x100;
        if (std::llabs(sy) >= kLeast) {
            m = sy;
            n = aox - box;
        } else {
            m = sx;
            n = boy - aoy;
            if (std::llabs(m) < kLeast) {
                return kOK;
            }
        }
    } else if (std::fabs(static_cast<float>(sx)) > std::fabs(static_cast<float>(sy))) {
        // Both quotients give the same tangent; the larger sum is the divisor because the smaller
        // one can be near zero and spoil the result.
        m = sx;
        n = boy - aoy;
    } else {
        m = sy;
        n = aox - box;
    }
    // Both sums are zero when the offsets are opposite, as in a reversal: the miter would have no
    // end, and nothing is painted.
    if (m == 0) {
        return kOK;
    }
    const int64_t s = n == 0 ? 0 : static_cast<int64_t>(static_cast<double>(n) / static_cast<double>(m) * kOne);
    const int64_t wx = aox - ((s * aoy) >> 16);
    const int64_t wy = aoy + ((s * aox) >> 16);
    // At a right angle the miter ratio is sqrt(2). A limit below that turns the corner into a
    // bevel without measuring its own ratio; -1 marks a limit without a fixed form and is let
    // through.
    if (state->miterLimitFixed != -1 && state->miterLimitFixed < kMiterRootTwo) {
        return bevel(a, b, false, direct, state, dev);
    }
    const Pt w{static_cast<double>(wx) / kOne, static_cast<double>(wy) / kOne};
    const Pt tip = side == JoinOuterPlus ? a.end + w : a.end - w;
    Outline<Device> o(false, direct, dev);
    miterSides(o, a, b, side, tip);
    return o.paint(state);
}

template <class State, class Device>
Result miter(const Para& a, const Para& b, bool isFloat, bool direct, State* state, Device* dev)
{
    const Pt o1{eighths(a.offset.x), eighths(a.offset.y)};
    const Pt o2{eighths(b.offset.x), eighths(b.offset.y)};
    // A fixed piece with a zero offset has no direction to prolong. Float pieces are tested below
    // on the offsets cut to eighths, so one with 0.1 pixel in both parts counts as zero there.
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
    // With unit axes the pen is a circle in the device already, so turns that CheckAngle puts no
    // higher than kAngleRight are handed to obtuse, which needs no inverse matrix. The others go
    // on to have their miter measured.
    if (!isFloat && mat.unitAxes == 1) {
        const GDPoint p{pixelsFixed(a.start.x), pixelsFixed(a.start.y)};
        const GDPoint j{pixelsFixed(a.end.x), pixelsFixed(a.end.y)};
        const GDPoint q{pixelsFixed(b.end.x), pixelsFixed(b.end.y)};
        const int16_t k = CheckAngle(&p, &j, &q);
        if (k <= kAngleRight) {
            return obtuse(a, b, side, direct, state, dev);
        }
    }
    // Back to user space, where the pen is a circle.
    DRPoint u1{};
    DRPoint u2{};
    // Offsets cut to 1/8 pixel would put the tip of a sharp turn far short
    // of the miter it measures: the plain profile measures the offsets.
    constexpr bool kExact = StrokeProfile<Device>::kPlainJoins;
    const DRPoint f1 = floatOf(kExact ? a.offset : o1);
    const DRPoint f2 = floatOf(kExact ? b.offset : o2);
    // In user space both offsets have the pen's radius, so the half-angle quotient of obtuse holds
    // there as well, even when the matrix stretches or shears.
    DTransform(&f1, &u1, &mat.inverse);
    DTransform(&f2, &u2, &mat.inverse);
    double m = 0.0;
    double n = 0.0;
    if constexpr (StrokeProfile<Device>::kPlainJoins) {
        m = static_cast<double>(u1.y) + u2.y;
        n = static_cast<double>(u1.x) - u2.x;
        if (m == 0.0) {
            m = static_cast<double>(u1.x) + u2.x;
            n = static_cast<double>(u2.y) - u1.y;
        }
    } else if (std::fabs(u1.x + u2.x) > std::fabs(u1.y + u2.y)) {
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
    // Written as a negated <= so that a length that is NaN also falls back to the bevel. The test
    // is in user units, so a stretched pen is limited by its shape before the matrix.
    if (!(length <= state->miterLength)) {
        return bevel(a, b, isFloat, direct, state, dev);
    }
    const DRPoint dw = dtransVector(mat, w);
    const Pt wd{dw.x, dw.y};
    const Pt tip = side == JoinOuterPlus ? a.end + wd : a.end - wd;
    // Even with both pieces inside FIXED_AREA the tip of a sharp turn can lie outside it, so a
    // fixed join may need the pre-clip here, unlike a bevel.
    bool preclip = !insideFixedArea(tip);
    if (isFloat) {
        const FloatBox fb = floatBox({a.end, tip, a.p1, a.p2, b.p0, b.p3}, state);
        if (fb.hidden) {
            return kOK;
        }
        preclip = fb.preclip;
    }
    Outline<Device> o(preclip, direct, dev);
    miterSides(o, a, b, side, tip);
    return o.paint(state);
}

// The fan's chords between the outer corners c and d about j.
template <class State, class Device>
Result fan(const Para& a, const Para& b, bool isFloat, bool direct, State* state, Device* dev)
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
        // First the triangle j, c, d, whose sides at j follow the pieces' own digital lines. The
        // round part outside the chord from c to d is a second outline further down, so the
        // triangle alone has to match the pieces.
        Outline<Device> o(preclip, direct, dev);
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
    if (StrokeProfile<Device>::kPlainJoins && preclip) {
        return kOK;  // far out, the triangle stands for the whole fan
    }
    const float radius = StrokeProfile<Device>::penRadius(state);
    const DRPoint vc = floatOf(c - j);
    const DRPoint vd = floatOf(d - j);
    // The angles are in degrees. The sweep is cut to tenths and brought to the short way round,
    // and c is made the corner from which a positive turn reaches d. For ac = 20 and ad = 350 the
    // difference is 330, so t becomes 30 and the corners swap: from 350 by 30 to 380, which is 20.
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
    // The angle of one chord in radians: t = 90 with v = 3 gives 30 degrees, about 0.5236.
    const double step = t / v * 3.1415927 / 180.0;
    Outline<Device> o(preclip, direct, dev);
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
        // Here the points are turned in 16.16 with 64-bit products. px and py stay integers from
        // step to step, so the end of one chord and the start of the next are the same number.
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
    // The steps may stop a little short of d, as the sweep was cut to tenths and the products are
    // cut too; this side closes the outline exactly.
    o.edge(p, d);
    return o.paint(state);
}

template <class State, class Device>
Result MakeFixedBevelJoin(const FixedGParallelo* prev, const FixedGParallelo* next, State* state, Device* dev)
{
    return bevel(paraOf(*prev), paraOf(*next), false, true, state, dev);
}

template <class State, class Device>
Result MakeBevelJoin(const GParallelo* prev, const GParallelo* next, State* state, Device* dev)
{
    return bevel(paraOf(*prev), paraOf(*next), true, true, state, dev);
}

template <class State, class Device>
Result MakeFixedMiterBevelJoin(const FixedGParallelo* prev, const FixedGParallelo* next, State* state, Device* dev)
{
    return miter(paraOf(*prev), paraOf(*next), false, true, state, dev);
}

template <class State, class Device>
Result MakeMiterBevelJoin(const GParallelo* prev, const GParallelo* next, State* state, Device* dev)
{
    return miter(paraOf(*prev), paraOf(*next), true, true, state, dev);
}

template <class State, class Device>
Result ObtuseMiterBevelJoin(const FixedGParallelo* prev, const FixedGParallelo* next, int32_t side, int16_t,
                            State* state, Device* dev)
{
    return obtuse(paraOf(*prev), paraOf(*next), side, true, state, dev);
}

template <class State, class Device>
Result gMakeFixedFanJoin(const FixedGParallelo* prev, const FixedGParallelo* next, State* state, Device* dev)
{
    return fan(paraOf(*prev), paraOf(*next), false, true, state, dev);
}

template <class State, class Device>
Result gMakeFanJoin(const GParallelo* prev, const GParallelo* next, State* state, Device* dev)
{
    return fan(paraOf(*prev), paraOf(*next), true, true, state, dev);
}

// work is null where no round pen is taken.
template <class Work, class State, class Device>
Result makeJoin(const Work* work, const RectAngle* last, const RectAngle* next, bool direct, State* state, Device* dev)
{
    using P = StrokeProfile<Device>;
    if (!P::wideEnds(state)) {
        return kOK;
    }
    // The change is written into the caller's graphics state and stays after the stroke, so the
    // next join and the next stroke find kJoinRound.
    if (state->lineJoin == kJoinRoundOnce) {
        state->lineJoin = kJoinRound;
    }
    // One float piece makes the join a float one: its corners may be far out, and then the clip
    // test and the pre-clip are needed. Para hides which form a piece had.
    const bool isFloat = last->isFloat != 0 || next->isFloat != 0;
    const Para a = last->isFloat != 0 ? paraOf(last->flt) : paraOf(last->fixed);
    const Para b = next->isFloat != 0 ? paraOf(next->flt) : paraOf(next->fixed);
    if constexpr (P::kPlainJoins) {
        // Miters and fans leave a failure unpainted and the stroke goes on;
        // a round join between long pieces is the round pen at the joint.
        switch (state->lineJoin) {
        case kJoinBevel:
            return bevel(a, b, isFloat, direct, state, dev);
        case kJoinMiter:
            miter(a, b, isFloat, direct, state, dev);
            return kOK;
        case kJoinRound: {
            const double half = state->halfWidth;
            // The round pen stamped at the joint would reach past the far end of a piece shorter
            // than half the pen's width, so such joins take the fan, as do callers without a work
            // record.
            if (work == nullptr || std::hypot(a.end.x - a.start.x, a.end.y - a.start.y) < half ||
                std::hypot(b.end.x - b.start.x, b.end.y - b.start.y) < half) {
                fan(a, b, isFloat, direct, state, dev);
                return kOK;
            }
            return gRoundMake(last, CapAtEnd, work, state, dev);
        }
        default:
            return kOK;
        }
    }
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

template <class Work, class State, class Device>
Result gMakeJoin(Work* work, const RectAngle* last, const RectAngle* next, State* state, Device* dev)
{
    return makeJoin(work, last, next, true, state, dev);
}

inline int32_t withoutEnd(int32_t g)
{
    // For a dash that runs on past the end of the segment: Both and Start become Start, End and
    // None become None.
    return g == DashCapEnd || g == DashCapNone ? DashCapNone : DashCapStart;
}

inline bool hasStart(int32_t g)
{
    return g == DashCapBoth || g == DashCapStart;
}

inline bool hasEnd(int32_t g)
{
    return g == DashCapBoth || g == DashCapEnd;
}

// Caps of a dash that begins inside a segment, by the element it is.
inline int32_t capsOfElement(uint32_t taken, uint32_t count)
{
    // taken is the element's index plus one. In a pattern of three, elements 0 and 2 are dashes,
    // and 2 runs into the next 0 because the walk starts the pattern over with a dash: element 2
    // gets Start, element 0 gets End, and together they look like one dash. In a pattern of two,
    // element 0 gets Both.
    if (taken == count) {
        return DashCapStart;  // the last element runs on into element 0
    }
    if (count % 2 == 1 && taken == 1) {
        return DashCapEnd;  // element 0 after the last one
    }
    return DashCapBoth;
}

// Whole periods that may be stepped over from a position with rest left,
// leaving some of the segment after them.
template <typename T>
T wholePeriods(T span, T period, T rest)
{
    // Something of the segment has to remain for the walk to end on, so m * period stays below
    // rest. With span 1000, period 300 and rest 900 the span would allow 3, but (900 - 1) / 300 =
    // 2, and 300 are left.
    if (span <= 0 || rest <= period) {
        return 0;
    }
    T m = 0;
    if constexpr (std::is_integral_v<T>) {
        m = std::min(span / period, (rest - 1) / period);
    } else {
        m = std::floor(span / period);
        while (m > 0 && m * period >= rest) {
            m -= 1;
        }
    }
    return std::max<T>(m, 0);
}

// The segment in user units (16.16 for the fixed form) and where along it a
// dash piece can be seen at all.
template <typename T>
struct Span {
    T length;
    T period;
    T seenFrom;
    T seenTo;
};

// What the backward walk needs of the forward one.
template <typename T>
struct WalkInfo {
    int32_t firstOn = 0;
    int32_t firstCaps = 0;  // caps of the first piece
    uint32_t steps = 0;     // pieces after the first
    // Two entries are enough: one jump up to the seen stretch and one from behind it toward the
    // segment's end. walkForward counts its jumps and stops at two, as these arrays hold no more.
    uint32_t skipStep[2] = {0, 0};
    T skipped[2] = {0, 0};     // periods stepped over at those steps
    T lastStart = 0;           // start of the last piece
    uint32_t lastElement = 0;  // its element
    int32_t lastCaps = 0;      // its caps (the first piece's when it is the only one)
};

// The pattern walk of one segment. paint(k0, k1, caps) is called for every
// dash piece from k0 to k1 along the segment when painting; the state in
// work is left as the segment's end needs it.
template <typename T, typename Elem, typename Paint, class Work>
Result walkForward(Work* w, T* remain, Elem elem, const Span<T>& span, bool painting, Paint paint, WalkInfo<T>* info)
{
    // dashIndex is the index of the next element to take, one past the element in progress, and
    // remain is what is left of that one. With the pattern 10, 5 and a segment of 8 from a fresh
    // start, e = 10 and dashIndex = 1; rest falls to -2, so the walk leaves remain = 2, dashOn =
    // 1, joinPending = 1 and capMode = DashCapEnd, and the next segment goes on with 2 units of
    // dash.
    const uint32_t count = w->dashCount;
    T e = *remain;
    // The phase set by the state names the last element in progress as
    // index 0; the walk names it by the count, so that element 0 follows as a dash.
    if (e > 0 && w->dashIndex == 0) {
        w->dashIndex = static_cast<int32_t>(count);
    }
    if (e == 0) {
        e = elem(w->dashIndex);
        w->dashIndex += 1;
    }
    int32_t f = w->dashOn;
    int32_t g = w->capMode;
    // A dash that is the pattern's last element runs on into element 0, so it has no end of its
    // own.
    if (f == 1 && static_cast<uint32_t>(w->dashIndex) == count) {
        g = withoutEnd(g);
    }
    uint32_t element = w->dashIndex == 0 ? count - 1 : static_cast<uint32_t>(w->dashIndex) - 1;
    info->firstOn = f;
    info->firstCaps = g;
    int skips = 0;
    T k0 = 0;
    T rest = span.length;
    while (true) {
        // k1 stops at the segment's end while rest may go below zero; that deficit is the part of
        // the element left for the next segment.
        const T k1 = k0 + std::min(e, rest);
        rest -= e;
        bool last = false;
        if (rest == 0) {
            // On the closing line the dash meets the first piece in a join, which takes the place
            // of its end cap.
            if (f == 1 && w->closing != 0) {
                g = withoutEnd(g);
            }
            if (static_cast<uint32_t>(w->dashIndex) == count) {
                // The next element is 0, a dash. If this one was a dash too, the two run together
                // round the corner, so a join is due and the next piece keeps its end cap alone;
                // after a gap the next dash has both caps.
                w->joinPending = static_cast<uint8_t>(f);
                w->capMode = f == 1 ? DashCapEnd : DashCapBoth;
                w->dashIndex = 0;
                w->dashOn = 1;
            } else {
                // The next element is of the other kind. After a dash comes a gap, and the join
                // stays due only on the closing line, where CloseSubPath joins the last piece to
                // the first.
                w->joinPending = f == 1 ? w->closing : 0;
                w->capMode = f == 1 ? DashCapNone : DashCapBoth;
                w->dashOn = static_cast<uint8_t>(1 - f);
            }
            *remain = 0;
            last = true;
        } else if (rest < 0) {
            if (f == 1) {
                // The dash turns the corner: no cap on either side of it, and a join before the
                // next piece.
                g = withoutEnd(g);
                w->joinPending = 1;
                w->capMode = DashCapEnd;
            } else {
                w->joinPending = 0;
                w->capMode = DashCapNone;
            }
            *remain = -rest;
            w->dashOn = static_cast<uint8_t>(f);
            last = true;
        }
        // Dashes that touch the seen stretch at one point still count. The state of the walk does
        // not depend on this test, so an unseen segment leaves the pattern where a painted one
        // would.
        if (f == 1 && painting && k1 >= span.seenFrom && k0 <= span.seenTo) {
            const Result r = paint(k0, k1, g);
            if (r != kOK) {
                return r;
            }
        }
        if (last) {
            info->lastStart = k0;
            info->lastElement = element;
            info->lastCaps = g;
            return kOK;
        }
        k0 = k1;
        f = 1 - f;
        info->steps += 1;
        // At the wrap f is set to 1 rather than flipped, so an element is a dash exactly when its
        // index is even, whatever the count; walkBackward relies on this.
        if (static_cast<uint32_t>(w->dashIndex) == count) {
            w->dashIndex = 0;
            f = 1;
            // A period begins here; whole periods out of sight are stepped over.
            T m = 0;
            if (k0 + span.period <= span.seenFrom) {
                // Whole periods bring the walk back to the same element, so just k0 and rest
                // change. At k0 = 15 with a period of 15, seenFrom = 100 and rest = 500, m = 85 /
                // 15 = 5 and k0 becomes 90, still before the seen stretch.
                m = wholePeriods<T>(span.seenFrom - k0, span.period, rest);
            } else if (k0 > span.seenTo) {
                // Past the seen stretch the jump goes as near to the end as wholePeriods allows,
                // and the last few elements are walked to find the closing state.
                m = wholePeriods<T>(rest, span.period, rest);
            }
            if (m > 0 && skips < 2) {
                info->skipStep[skips] = info->steps;
                info->skipped[skips] = m * span.period;
                ++skips;
                k0 += m * span.period;
                rest -= m * span.period;
            }
        }
        element = static_cast<uint32_t>(w->dashIndex);
        e = elem(w->dashIndex);
        w->dashIndex += 1;
        if (f == 1) {
            g = capsOfElement(static_cast<uint32_t>(w->dashIndex), count);
        }
    }
}

// The same dash pieces with the same caps as the forward walk, painted from
// the segment's end back to its start; the state is found first by a
// forward walk that paints nothing.
template <typename T, typename Elem, typename Paint, class Work>
Result walkBackward(Work* w, T* remain, Elem elem, const Span<T>& span, Paint paint)
{
    const uint32_t count = w->dashCount;
    WalkInfo<T> info;
    // This leaves the pattern state in w and remain as the segment's end needs it; the walk back
    // below reads info and changes none of it.
    walkForward<T>(
        w, remain, elem, span, false, [](T, T, int32_t) { return kOK; }, &info);
    uint32_t n = info.steps;
    uint32_t element = info.lastElement;
    // The walk back starts from the last piece. When that is also the first (n = 0) it starts at
    // 0, and its kind and caps come from info, as it may be an element begun in an earlier
    // segment.
    T k0 = n == 0 ? T{0} : info.lastStart;
    T k1 = span.length;
    int32_t g = info.lastCaps;
    int32_t on = n == 0 ? info.firstOn : (element % 2 == 0 ? 1 : 0);
    while (true) {
        if (on == 1 && k1 >= span.seenFrom && k0 <= span.seenTo) {
            const Result r = paint(k0, k1, g);
            if (r != kOK) {
                return r;
            }
        }
        if (n == 0) {
            return kOK;
        }
        k1 = k0;
        for (int i = 0; i < 2; ++i) {
            // Piece n - 1 ends where piece n starts, less the periods jumped over between them.
            // walkForward notes a jump under the number of the piece that follows it, so the test
            // comes before n is lowered.
            if (info.skipped[i] > 0 && info.skipStep[i] == n) {
                k1 -= info.skipped[i];
            }
        }
        --n;
        element = element == 0 ? count - 1 : element - 1;
        // For the pattern 10, 5 on a fresh segment of 22 the pieces come as 15 to 22, 10 to 15 and
        // 0 to 10. The first piece starts at 0 without asking for its element's length, of which
        // an earlier segment may have used a part.
        k0 = n == 0 ? T{0} : k1 - elem(static_cast<int32_t>(element));
        g = n == 0 ? info.firstCaps : capsOfElement(element + 1, count);
        on = n == 0 ? info.firstOn : (element % 2 == 0 ? 1 : 0);
    }
}

// Direction of a segment: the device step per user unit and the user length.
struct Direction {
    double length;  // user units
    double ux, uy;  // device pixels per user unit
};

// known is the fixed piece's measured length (16.16) or 0.
inline Direction directionOf(double dx, double dy, const GMatrix& m, bool fixedUnit, int64_t known = 0)
{
    Direction d{0.0, 0.0, 0.0};
    if (m.type == GMat_General) {
        d.length = std::sqrt(m.yNorm2 * dx * dx - 2.0 * m.xyDot * dx * dy + m.xNorm2 * dy * dy) / std::fabs(m.det);
    } else if (m.unitAxes == 1) {
        if (dx == 0.0) {
            return Direction{std::fabs(dy), 0.0, dy > 0.0 ? 1.0 : -1.0};
        }
        if (dy == 0.0) {
            return Direction{std::fabs(dx), dx > 0.0 ? 1.0 : -1.0, 0.0};
        }
        // The length measured by FixedMakeParallelogram is taken again when there is one;
        // otherwise the same CORDIC routine measures here, so dashes are laid out by the same kind
        // of length either way.
        d.length = fixedUnit && known > 0 ? static_cast<double>(known) / kOne
                   : fixedUnit            ? CORDIC_HYPOT(saturateInt32(static_cast<int64_t>(dx * kOne)),
                                                         saturateInt32(static_cast<int64_t>(dy * kOne))) /
                                     kOne
                               : std::hypot(dx, dy);
    } else {
        const bool revs = m.type < 0;
        // Along an axis one matrix entry is the whole scale: a = 2 and dx = -10 give a user length
        // of 5 and a step of -2 pixels per unit.
        if (dy == 0.0 && dx != 0.0) {
            const double k = revs ? m.c : m.a;
            return Direction{std::fabs(dx / k), std::copysign(std::fabs(k), dx), 0.0};
        }
        if (dx == 0.0 && dy != 0.0) {
            const double k = revs ? m.b : m.d;
            return Direction{std::fabs(dy / k), 0.0, std::copysign(std::fabs(k), dy)};
        }
        d.length = std::sqrt(m.yNorm2 * dx * dx + m.xNorm2 * dy * dy) / std::fabs(m.det);
    }
    // A zero-length piece (kept by its job flag) gets no step at all.
    if (d.length > 0.0 && std::isfinite(d.length)) {
        d.ux = dx / d.length;
        d.uy = dy / d.length;
    } else {
        d.length = 0.0;
    }
    return d;
}

// Where along the segment (as a fraction) its pieces, widened by the pen
// and the caps, can meet the clip box.
template <class Work, class State>
void seenFraction(DRPoint s, DRPoint e, const Work* w, const State* state, double* t0, double* t1)
{
    // A generous margin, twice the pen's largest reach plus 2 pixels, to leave room for caps and
    // rounding.
    const double pen = 2.0 * std::max({std::fabs(w->penMin.x), std::fabs(w->penMin.y), std::fabs(w->penMax.x),
                                       std::fabs(w->penMax.y)}) +
                       2.0;
    const GBox& b = state->clip.fbox;
    const double lo[2] = {b.xmin - pen, b.ymin - pen};
    const double hi[2] = {b.xmax + pen, b.ymax + pen};
    const double p0[2] = {s.x, s.y};
    const double d[2] = {static_cast<double>(e.x) - s.x, static_cast<double>(e.y) - s.y};
    *t0 = 0.0;
    *t1 = 1.0;
    for (int i = 0; i < 2; ++i) {
        if (d[i] == 0.0) {
            // A segment without extent along an axis does not cross that axis's bounds. Outside
            // them t0 = 2 and t1 = -1 mark it as unseen, and the max and min of the other axis
            // keep t0 above t1.
            if (p0[i] < lo[i] || p0[i] > hi[i]) {
                *t0 = 2.0;
                *t1 = -1.0;
            }
            continue;
        }
        // For x from 0 to 100, a clip from 40 to 60 and a margin of 4, a = 0.36 and c = 0.64:
        // dashes outside 36 to 64 need not be painted. A segment running the other way gives the
        // bounds in reverse, hence the swap.
        double a = (lo[i] - p0[i]) / d[i];
        double c = (hi[i] - p0[i]) / d[i];
        if (a > c) {
            std::swap(a, c);
        }
        *t0 = std::max(*t0, a);
        *t1 = std::min(*t1, c);
    }
}

template <class Work, class State, class Device>
Result paintCaps(const RectAngle& sub, int32_t caps, Work* w, State* state, Device* dev)
{
    Result r = kOK;
    if (hasStart(caps)) {
        r = gMakeCap(w, &sub, CapAtStart, state, dev);
    }
    if (r == kOK && hasEnd(caps)) {
        r = gMakeCap(w, &sub, CapAtEnd, state, dev);
    }
    return r;
}

// The pattern period in user units of each form.
template <typename T, typename Elem, class Work>
T periodOf(const Work* w, Elem elem)
{
    T p = 0;
    // One pass over the elements even for an odd count, since the walk starts again with a dash
    // after dashCount elements.
    for (uint32_t i = 0; i < w->dashCount; ++i) {
        p += elem(static_cast<int32_t>(i));
    }
    return p;
}

template <class Work, class State, class Device>
Result fixedCut(const RectAngle* piece, Work* w, State* state, Device* dev, bool backward)
{
    const FixedGParallelo& g = piece->fixed;
    const double dx = (static_cast<double>(g.end.x) - g.start.x) / kOne;
    const double dy = (static_cast<double>(g.end.y) - g.start.y) / kOne;
    // A dropped zero-length piece returns before the walk, so it uses up nothing of the pattern.
    if (dx == 0.0 && dy == 0.0 && !StrokeProfile<Device>::keepsZeroSegments(dev)) {
        return kOK;
    }
    const Direction d = directionOf(dx, dy, state->matrix, true, piece->length);
    // Steps in 16.16 device units per 16.16 user unit.
    const int64_t ux = static_cast<int64_t>(d.ux * kOne);
    const int64_t uy = static_cast<int64_t>(d.uy * kOne);
    const int32_t* lengths = w->dashFixedArray;
    auto elem = [lengths](int32_t i) { return static_cast<int64_t>(lengths[i]); };
    Span<int64_t> span{static_cast<int64_t>(d.length * kOne), periodOf<int64_t>(w, elem), 0, 0};
    const DRPoint s{static_cast<float>(g.start.x / kOne), static_cast<float>(g.start.y / kOne)};
    const DRPoint e{static_cast<float>(g.end.x / kOne), static_cast<float>(g.end.y / kOne)};
    double t0 = 0.0, t1 = 0.0;
    seenFraction(s, e, w, state, &t0, &t1);
    // A period of 0.5 pixel, say dashes and gaps of 0.25 at scale 1, is finer than the pixels can
    // show: the whole piece is painted once.
    const bool solid =
        StrokeProfile<Device>::kDashShortcuts && static_cast<double>(span.period) / kOne * std::hypot(d.ux, d.uy) < 1.0;
    if (solid || t0 > t1) {
        // An empty stretch, from past the end to -1: no dash passes the walk's test, yet the walk
        // still runs to carry the pattern on to the next segment.
        span.seenFrom = span.length + 1;
        span.seenTo = -1;
    } else {
        span.seenFrom = static_cast<int64_t>(std::floor(t0 * span.length)) - 1;
        span.seenTo = static_cast<int64_t>(std::ceil(t1 * span.length)) + 1;
    }
    // The products are made in 128 bits, as a long segment in small user units times a large step
    // can pass 64. 10 user units are 655360; with ux = 39321 (about 0.6) the shift leaves 393210,
    // just under 6 pixels.
    auto at = [&](int64_t k) {
        const int64_t ox = static_cast<int64_t>((static_cast<__int128>(k) * ux) >> 16);
        const int64_t oy = static_cast<int64_t>((static_cast<__int128>(k) * uy) >> 16);
        return GDPoint{saturateInt32(g.start.x + ox), saturateInt32(g.start.y + oy)};
    };
    // A dash's corners lie within a 16.16 unit of the box of the segment's
    // corners; when that box, widened by a sixteenth, is inside a
    // rectangular clip, so is every dash's.
    bool inside = StrokeProfile<Device>::kDashShortcuts && state->clip.isRect == 1;
    if (inside) {
        // Shifted down by 12, 16.16 becomes sixteenths of a pixel, 65536 giving 16, so the 1 added
        // all round below is the sixteenth spoken of above.
        GDBox box{g.p0.x >> 12, g.p0.x >> 12, g.p0.y >> 12, g.p0.y >> 12};
        for (const GDPoint& p : {g.p1, g.p2, g.p3}) {
            box.xmin = std::min(box.xmin, p.x >> 12);
            box.xmax = std::max(box.xmax, p.x >> 12);
            box.ymin = std::min(box.ymin, p.y >> 12);
            box.ymax = std::max(box.ymax, p.y >> 12);
        }
        const GDBox widened{box.xmin - 1, box.xmax + 1, box.ymin - 1, box.ymax + 1};
        inside = dIsVisible(widened, state->clip.box, 1) == GDVisibleInside;
    }
    // Most dashes need only their corners; the whole piece is made for the
    // caps and the thin pen's cap alone.
    const bool wholePiece = piece->cosmeticCap != CosmeticNone || gCapPaints<Device>(state);
    auto paint = [&](int64_t k0, int64_t k1, int32_t caps) {
        const GDPoint s0 = at(k0);
        const GDPoint s1 = at(k1);
        const GDPoint o = g.offset;
        const GDPoint corners[4] = {
            GDPoint{saturateInt32(int64_t{s0.x} + o.x), saturateInt32(int64_t{s0.y} + o.y)},
            GDPoint{saturateInt32(int64_t{s1.x} + o.x), saturateInt32(int64_t{s1.y} + o.y)},
            GDPoint{saturateInt32(int64_t{s1.x} - o.x), saturateInt32(int64_t{s1.y} - o.y)},
            GDPoint{saturateInt32(int64_t{s0.x} - o.x), saturateInt32(int64_t{s0.y} - o.y)},
        };
        Result r = kOK;
        if constexpr (StrokeProfile<Device>::kDashShortcuts) {
            r = inside ? GDPaintParallelogramInside(corners, &state->clip, dev)
                       : FixedParallelogramProcess(corners, state, dev);
        } else {
            r = FixedParallelogramProcess(corners, state, dev);
        }
        if (r != kOK || !wholePiece) {
            return r;
        }
        // The copy keeps the piece's offset and cosmetic cap, which the cap makers need, while the
        // ends and corners become those of the dash.
        RectAngle sub = *piece;
        FixedGParallelo& q = sub.fixed;
        q.start = s0;
        q.end = s1;
        q.p0 = corners[0];
        q.p1 = corners[1];
        q.p2 = corners[2];
        q.p3 = corners[3];
        if (sub.cosmeticCap != CosmeticNone) {
            r = FixedCosmeticCap(&q, sub.cosmeticCap, &state->clip, dev);
        }
        return r == kOK ? paintCaps(sub, caps, w, state, dev) : r;
    };
    int64_t remain = w->dashFixedRemain;
    Result r = kOK;
    if (solid) {
        const GDPoint corners[4] = {g.p0, g.p1, g.p2, g.p3};
        r = FixedParallelogramProcess(corners, state, dev);
    }
    if (r == kOK) {
        WalkInfo<int64_t> info;
        r = backward ? walkBackward<int64_t>(w, &remain, elem, span, paint)
                     : walkForward<int64_t>(w, &remain, elem, span, true, paint, &info);
    }
    // Both forms of the remainder are written, also after a failure, so that a later segment made
    // in float goes on from the same place in the pattern.
    w->dashFixedRemain = saturateInt32(remain);
    w->dashRemain = static_cast<float>(static_cast<double>(w->dashFixedRemain) / kOne);
    return r;
}

template <class Work, class State, class Device>
Result floatCut(const RectAngle* piece, Work* w, State* state, Device* dev, bool backward)
{
    const GParallelo& g = piece->flt;
    const double dx = static_cast<double>(g.end.x) - g.start.x;
    const double dy = static_cast<double>(g.end.y) - g.start.y;
    if (dx == 0.0 && dy == 0.0 && !StrokeProfile<Device>::keepsZeroSegments(dev)) {
        return kOK;
    }
    const Direction d = directionOf(dx, dy, state->matrix, false);
    const float* lengths = w->dashArray;
    auto elem = [lengths](int32_t i) { return static_cast<double>(lengths[i]); };
    Span<double> span{d.length, periodOf<double>(w, elem), 0.0, 0.0};
    double t0 = 0.0, t1 = 0.0;
    seenFraction(g.start, g.end, w, state, &t0, &t1);
    const bool solid = StrokeProfile<Device>::kDashShortcuts && span.period * std::hypot(d.ux, d.uy) < 1.0;
    if (solid || t0 > t1) {
        span.seenFrom = span.length + 1.0;
        span.seenTo = -1.0;
    } else {
        // A whole period of margin on both sides, in place of the single unit of the fixed form,
        // leaves ample room for rounding in the walk's sums.
        span.seenFrom = t0 * span.length - span.period;
        span.seenTo = t1 * span.length + span.period;
    }
    auto at = [&](double k) {
        return DRPoint{static_cast<float>(g.start.x + k * d.ux), static_cast<float>(g.start.y + k * d.uy)};
    };
    auto paint = [&](double k0, double k1, int32_t caps) {
        RectAngle sub = *piece;
        GParallelo& q = sub.flt;
        q.start = at(k0);
        q.end = at(k1);
        const DRPoint o = g.offset;
        q.p0 = DRPoint{q.start.x + o.x, q.start.y + o.y};
        q.p1 = DRPoint{q.end.x + o.x, q.end.y + o.y};
        q.p2 = DRPoint{q.end.x - o.x, q.end.y - o.y};
        q.p3 = DRPoint{q.start.x - o.x, q.start.y - o.y};
        const DRPoint corners[4] = {q.p0, q.p1, q.p2, q.p3};
        Result r = ParallelogramProcess(corners, state, dev);
        if (r == kOK && sub.cosmeticCap != CosmeticNone) {
            r = CosmeticCap(&q, sub.cosmeticCap, &state->clip, dev);
        }
        return r == kOK ? paintCaps(sub, caps, w, state, dev) : r;
    };
    double remain = w->dashRemain;
    Result r = kOK;
    if (solid) {
        const DRPoint corners[4] = {g.p0, g.p1, g.p2, g.p3};
        r = ParallelogramProcess(corners, state, dev);
    }
    if (r == kOK) {
        WalkInfo<double> info;
        r = backward ? walkBackward<double>(w, &remain, elem, span, paint)
                     : walkForward<double>(w, &remain, elem, span, true, paint, &info);
    }
    w->dashRemain = static_cast<float>(remain);
    // Without a fixed pattern there is no fixed remainder to keep in step; with one, later fixed
    // pieces read it.
    if (state->dashFixedOK == 1) {
        w->dashFixedRemain = saturateInt32(static_cast<int64_t>(static_cast<double>(w->dashRemain) * kOne));
    }
    return r;
}

template <class Work, class State, class Device>
Result FixedMakeDash(const RectAngle* piece, Work* work, State* state, Device* dev)
{
    // Either direction leaves the same pattern state, because walkBackward gets it from a forward
    // walk.
    return fixedCut(piece, work, state, dev,
                    StrokeProfile<Device>::kDashShortcuts && piece->fixed.end.x < piece->fixed.start.x);
}

template <class Work, class State, class Device>
Result MakeDash(const RectAngle* piece, Work* work, State* state, Device* dev)
{
    return floatCut(piece, work, state, dev,
                    StrokeProfile<Device>::kDashShortcuts && piece->flt.end.x < piece->flt.start.x);
}

template <class Work, class State, class Device>
Result FixedMakeDashRev(const RectAngle* piece, Work* work, State* state, Device* dev)
{
    return fixedCut(piece, work, state, dev, true);
}

template <class Work, class State, class Device>
Result MakeDashRev(const RectAngle* piece, Work* work, State* state, Device* dev)
{
    return floatCut(piece, work, state, dev, true);
}

inline GDPoint toFixed(DRPoint p)
{
    return GDPoint{truncToInt32(p.x * kFixedOne), truncToInt32(p.y * kFixedOne)};
}

inline GDPoint shifted(vora::VORAPoint p)
{
    return GDPoint{saturateInt32(int64_t{p.x} * 65536), saturateInt32(int64_t{p.y} * 65536)};
}

inline DRPoint floats(vora::VORAPoint p)
{
    return DRPoint{static_cast<float>(p.x), static_cast<float>(p.y)};
}

inline bool finite(DRPoint p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

template <class Work>
bool penBoxInside(const Work* work, DRPoint p)
{
    // Tests the pen's box around the point rather than the point, since the piece's corners stick
    // out by the offset.
    return FIXED_AREA.xmin <= p.x + work->penMin.x && p.x + work->penMax.x <= FIXED_AREA.xmax &&
           FIXED_AREA.ymin <= p.y + work->penMin.y && p.y + work->penMax.y <= FIXED_AREA.ymax;
}

template <class Work>
GBox penBox(const DRPoint* p, int n, const Work* work)
{
    // A cubic lies inside the hull of its control points, so the box of the four points, widened
    // by the pen, holds the stroked curve without its joins and caps.
    GBox box{p[0].x, p[0].x, p[0].y, p[0].y};
    for (int i = 1; i < n; ++i) {
        box.xmin = std::fmin(box.xmin, p[i].x);
        box.xmax = std::fmax(box.xmax, p[i].x);
        box.ymin = std::fmin(box.ymin, p[i].y);
        box.ymax = std::fmax(box.ymax, p[i].y);
    }
    return GBox{box.xmin + work->penMin.x, box.xmax + work->penMax.x, box.ymin + work->penMin.y,
                box.ymax + work->penMax.y};
}

inline bool samePoint(const GDPoint& a, const GDPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// Steps 3 to 6 of a segment once its piece is made.
template <class Work, class State, class Device>
Result keepAndPaint(Work* work, const RectAngle& piece, bool zeroLength, State* state, Device* dev)
{
    // A dropped zero-length segment leaves lastPiece alone, so the next join still has a piece
    // with a direction.
    if (zeroLength && !StrokeProfile<Device>::keepsZeroSegments(dev)) {
        return kOK;
    }
    // The first piece is kept for the end of the sub-path, where CloseSubPath needs it for the
    // closing join or the start cap.
    if (work->firstSegment != 0) {
        work->firstPiece = piece;
        work->lastPiece = piece;
        work->firstSegment = 0;
    } else if (work->joinPending != 0) {
        // The join comes before the dash cut because the cut overwrites joinPending with the
        // answer for the next corner, and before lastPiece is replaced because it needs the old
        // one.
        const Result r = gMakeJoin(work, &work->lastPiece, &piece, state, dev);
        if (r != kOK) {
            return r;
        }
    }
    // A kept zero-length piece has a zero offset and would give the next join nothing to work
    // with, so unless it opens the sub-path the older piece stays.
    if (!zeroLength) {
        work->lastPiece = piece;
    }
    if (work->dashed != 0) {
        return piece.isFloat != 0 ? MakeDash(&piece, work, state, dev) : FixedMakeDash(&piece, work, state, dev);
    }
    Result r = kOK;
    if (piece.isFloat != 0) {
        const GParallelo& g = piece.flt;
        const DRPoint corners[4] = {g.p0, g.p1, g.p2, g.p3};
        r = ParallelogramProcess(corners, state, dev);
        if (r == kOK && piece.cosmeticCap != CosmeticNone) {
            r = CosmeticCap(&g, piece.cosmeticCap, &state->clip, dev);
        }
    } else {
        const FixedGParallelo& g = piece.fixed;
        const GDPoint corners[4] = {g.p0, g.p1, g.p2, g.p3};
        r = FixedParallelogramProcess(corners, state, dev);
        if (r == kOK && piece.cosmeticCap != CosmeticNone) {
            r = FixedCosmeticCap(&g, piece.cosmeticCap, &state->clip, dev);
        }
    }
    return r;
}

template <class Work>
GDPoint fixedStart(const Work* work)
{
    // The end of the last fixed piece is taken as it stands, so the next piece starts on the same
    // 16.16 point without a gap or a second rounding.
    return work->lastPiece.isFloat != 0 ? toFixed(work->current) : work->lastPiece.fixed.end;
}

// The cubic's control points of an arc cell from the current point.
inline void arcControls(DRPoint p0, const ArctoCell* a, DRPoint* c)
{
    // The cell holds the coefficients of p0 + a1 t + a2 t^2 + a3 t^3, and these are the Bezier
    // points of the same curve; c[2] is its value at t = 1.
    c[0] = DRPoint{p0.x + a->a1.x / 3, p0.y + a->a1.y / 3};
    c[1] = DRPoint{p0.x + a->a2.x / 3 + 2 * a->a1.x / 3, p0.y + a->a2.y / 3 + 2 * a->a1.y / 3};
    c[2] = DRPoint{p0.x + a->a3.x + a->a2.x + a->a1.x, p0.y + a->a3.y + a->a2.y + a->a1.y};
}

template <class Work, class State, class Device>
Result FixedStrokeLine(Work* work, const GDPoint* end, State* state, Device* dev)
{
    // work->current is left to the callers, as the flattening and the arc stepping call this for
    // inner points too.
    const GDPoint s = fixedStart(work);
    RectAngle piece{};
    FixedMakeParallelogram(&piece, &s, end, state, dev);
    return keepAndPaint(work, piece, samePoint(s, *end), state, dev);
}

template <class Work, class State, class Device>
Result StrokeLine(Work* work, const DRPoint* end, State* state, Device* dev)
{
    const DRPoint e = *end;
    if (!finite(e)) {
        return kBadArg;
    }
    RectAngle piece{};
    // Float mode still makes fixed pieces while the last piece is fixed and the pen's box at the
    // new end is inside FIXED_AREA. After a float piece the lines stay float, until a curve inside
    // the area or a new sub-path brings back the fixed form.
    if (work->lastPiece.isFloat == 0 && FixedAttributesValid(work, state) && penBoxInside(work, e)) {
        const GDPoint fe = toFixed(e);
        FixedMakeParallelogram(&piece, &work->lastPiece.fixed.end, &fe, state, dev);
    } else {
        MakeParallelogram(&piece, &work->current, &e, state);
    }
    const bool zero = work->current.x == e.x && work->current.y == e.y;
    const Result r = keepAndPaint(work, piece, zero, state, dev);
    work->current = e;
    return r;
}

template <class Work, class State, class Device>
Result FixedSTLine(Work* work, const DRPoint* end, State* state, Device* dev)
{
    // The float point is kept in step with the fixed pieces, since arcs take their start from it
    // and CloseSubPath measures the closing gap from it.
    work->current = *end;
    const GDPoint e = toFixed(*end);
    return FixedStrokeLine(work, &e, state, dev);
}

template <class Work, class State, class Device>
Result FixedSTI_Line(Work* work, const vora::VORAPoint* end, State* state, Device* dev)
{
    work->current = floats(*end);
    const GDPoint e = shifted(*end);
    return FixedStrokeLine(work, &e, state, dev);
}

template <class Work, class State, class Device>
Result StrokeI_Line(Work* work, const vora::VORAPoint* end, State* state, Device* dev)
{
    const DRPoint e = floats(*end);
    return StrokeLine(work, &e, state, dev);
}

template <class Work, class State, class Device>
Result FixedBezier3_Line(GDPoint p0, GDPoint p1, GDPoint p2, GDPoint p3, int16_t depth, Work* work, State* state,
                         Device* dev)
{
    const FixedHalves h = halveFixed(p0, p1, p2, p3);
    const GDPoint m = h.mid;
    const int64_t cx = (int64_t{p0.x} + p3.x) / 2;
    const int64_t cy = (int64_t{p0.y} + p3.y) / 2;
    const int32_t deviation = CORDIC_HYPOT(saturateInt32(m.x - cx), saturateInt32(m.y - cy));
    // Depth 0 is split whatever the deviation: an S-shaped curve can have its midpoint on the
    // middle of the chord and would pass for straight. kMaxFlattenDepth ends the recursion for
    // curves that stay above the flatness.
    if ((deviation < state->flatnessFixed && depth != 0) || depth >= kMaxFlattenDepth) {
        return FixedStrokeLine(work, &p3, state, dev);
    }
    const auto next = static_cast<int16_t>(depth + 1);
    // The first half must come first, because a line starts where the last piece ended and the
    // dash pattern runs on in that order.
    const Result result = FixedBezier3_Line(p0, h.m01, h.l, m, next, work, state, dev);
    if (result != kOK) {
        return result;
    }
    return FixedBezier3_Line(m, h.r, h.m23, p3, next, work, state, dev);
}

template <class Work, class State, class Device>
Result Bezier3_Line(DRPoint p0, DRPoint p1, DRPoint p2, DRPoint p3, int16_t depth, Work* work, State* state,
                    Device* dev)
{
    if (depth != 0) {
        // A half whose pen box misses the clip is drawn as its chord.
        const DRPoint pts[4] = {p0, p1, p2, p3};
        // The chord still goes through StrokeLine, so the current point, the last piece and the
        // dash pattern move on past the unseen half.
        if (depth >= kMaxFlattenDepth || gIsVisible(penBox(pts, 4, work), state->clip.fbox) == 1) {
            return StrokeLine(work, &p3, state, dev);
        }
    }
    // Half the sum of the differences in x and y, which needs no root: for (0, 0), (0, 4), (8, 4),
    // (8, 0) it is (0 + 8) * 0.5 = 4, while the curve's middle is 3 from its chord.
    const float deviation = (std::fabs(p0.x + p3.x - p1.x - p2.x) + std::fabs(p0.y + p3.y - p1.y - p2.y)) * 0.5f;
    if (deviation < state->flatness && depth != 0) {
        return StrokeLine(work, &p3, state, dev);
    }
    auto mid = [](DRPoint a, DRPoint b) { return DRPoint{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; };
    const DRPoint m01 = mid(p0, p1);
    const DRPoint m12 = mid(p1, p2);
    const DRPoint m23 = mid(p2, p3);
    const DRPoint l = mid(m01, m12);
    const DRPoint r = mid(m12, m23);
    const DRPoint m = mid(l, r);
    const auto next = static_cast<int16_t>(depth + 1);
    const Result result = Bezier3_Line(p0, m01, l, m, next, work, state, dev);
    if (result != kOK) {
        return result;
    }
    return Bezier3_Line(m, r, m23, p3, next, work, state, dev);
}

template <class Work, class State, class Device>
Result FixedSTBezier3(Work* work, const DRPoint* p, State* state, Device* dev)
{
    const GDPoint p0 = fixedStart(work);
    const GDPoint p1 = toFixed(p[0]);
    const GDPoint p2 = toFixed(p[1]);
    const GDPoint p3 = toFixed(p[2]);
    // Without a fixed flatness there is nothing to hold the deviation against, and the curve is
    // drawn as its chord.
    const Result r = state->flatnessFixed == -1 ? FixedStrokeLine(work, &p3, state, dev)
                                                : FixedBezier3_Line(p0, p1, p2, p3, 0, work, state, dev);
    work->current = p[2];
    return r;
}

template <class Work, class State, class Device>
Result FixedSTI_Bezier3(Work* work, const vora::VORAPoint* p, State* state, Device* dev)
{
    const GDPoint p0 = fixedStart(work);
    const GDPoint p1 = shifted(p[0]);
    const GDPoint p2 = shifted(p[1]);
    const GDPoint p3 = shifted(p[2]);
    const Result r = state->flatnessFixed == -1 ? FixedStrokeLine(work, &p3, state, dev)
                                                : FixedBezier3_Line(p0, p1, p2, p3, 0, work, state, dev);
    work->current = floats(p[2]);
    return r;
}

template <class Work, class State, class Device>
Result StrokeBezier3(Work* work, const DRPoint* p, State* state, Device* dev)
{
    const DRPoint pts[4] = {work->current, p[0], p[1], p[2]};
    for (const DRPoint& q : pts) {
        if (!finite(q)) {
            return kBadArg;
        }
    }
    const GBox box = penBox(pts, 4, work);
    // Class 0 is a pen box wholly inside FIXED_AREA, where the curve can be flattened in 16.16; 3
    // stands for a stroke without fixed forms.
    const int32_t cls = FixedAttributesValid(work, state) ? gIsVisible(box, FIXED_AREA) : 3;
    Result r = kOK;
    if (cls == 0) {
        const GDPoint p0 = fixedStart(work);
        const GDPoint p3 = toFixed(p[2]);
        r = state->flatnessFixed == -1 ? FixedStrokeLine(work, &p3, state, dev)
                                       : FixedBezier3_Line(p0, toFixed(p[0]), toFixed(p[1]), p3, 0, work, state, dev);
    } else if (cls == 3 || state->lineJoin == 2 || gIsVisible(box, state->clip.fbox) != 1) {
        r = Bezier3_Line(work->current, p[0], p[1], p[2], 0, work, state, dev);
    } else {
        // The curve's pen box misses the clip, so its chord is enough to move the current point
        // and the pattern on.
        r = StrokeLine(work, &p[2], state, dev);
    }
    work->current = p[2];
    return r;
}

template <class Work, class State, class Device>
Result StrokeI_Bezier3(Work* work, const vora::VORAPoint* p, State* state, Device* dev)
{
    const DRPoint f[3] = {floats(p[0]), floats(p[1]), floats(p[2])};
    return StrokeBezier3(work, f, state, dev);
}

template <class Work, class State, class Device>
Result Get_STSolution(Work* work, const GDPoint* k, int32_t n, State* state, Device* dev)
{
    // Reads the fixed end without asking for the piece's form: this runs from the arc process of
    // fixed mode, where the last piece is fixed.
    const GDPoint start = work->lastPiece.fixed.end;
    const GDPoint end{saturateInt32(int64_t{start.x} + k[0].x + k[1].x + k[2].x),
                      saturateInt32(int64_t{start.y} + k[0].y + k[1].y + k[2].y)};
    // Fewer than one piece would divide by zero: one piece to the end.
    n = std::max(n, 1);
    // Dividing by n in turn truncates as dividing by n^2 or n^3 would, without overflow.
    const int64_t k1x = k[0].x / n, k1y = k[0].y / n;
    const int64_t k2x = k[1].x / n / n, k2y = k[1].y / n / n;
    const int64_t k3x = k[2].x / n / n / n, k3y = k[2].y / n / n / n;
    int64_t px = start.x, py = start.y;
    // Forward differences of k1 t + k2 t^2 + k3 t^3 at steps of 1/n, so that a point costs
    // additions alone. With n = 2, k1 = 8, k2 = 4 and k3 = 0 the first difference is 4 + 1 = 5,
    // the value at t = 0.5, and the end point lies at 12.
    int64_t d1x = k3x + k2x + k1x, d1y = k3y + k2y + k1y;
    int64_t d2x = 6 * k3x + 2 * k2x, d2y = 6 * k3y + 2 * k2y;
    const int64_t d3x = 6 * k3x, d3y = 6 * k3y;
    Result result = kOK;
    // This makes n - 1 stepped points; the last one is the exact end below, so what the divisions
    // cut off does not shift the end of the arc.
    for (int32_t i = 1; i < n && result == kOK; ++i) {
        px += d1x;
        py += d1y;
        d1x += d2x;
        d1y += d2y;
        d2x += d3x;
        d2y += d3y;
        const GDPoint p{saturateInt32(px), saturateInt32(py)};
        result = FixedStrokeLine(work, &p, state, dev);
    }
    // The last piece ends exactly at the end point; an earlier failure is kept.
    const Result last = FixedStrokeLine(work, &end, state, dev);
    work->current = DRPoint{static_cast<float>(end.x / 65536.0), static_cast<float>(end.y / 65536.0)};
    return result != kOK ? result : last;
}

template <class Work, class State, class Device>
Result FixedSTDiffBezier3(Work* work, const ArctoCell* cell, State* state, Device* dev)
{
    DRPoint c[3];
    arcControls(work->current, cell, c);
    const int32_t n = Get_Section(cell->radius, cell->sweep, state->flatnessFixed);
    if (n == kNoSection) {
        return FixedSTBezier3(work, c, state, dev);
    }
    // One piece needs no differences. Its end comes from arcControls, so the current point keeps
    // the float value instead of one read back from 16.16.
    if (n <= 1) {
        const GDPoint e = toFixed(c[2]);
        const Result r = FixedStrokeLine(work, &e, state, dev);
        work->current = c[2];
        return r;
    }
    const GDPoint k[3] = {toFixed(cell->a1), toFixed(cell->a2), toFixed(cell->a3)};
    return Get_STSolution(work, k, n, state, dev);
}

template <class Work, class State, class Device>
Result STDiffBezier3(Work* work, const ArctoCell* cell, State* state, Device* dev)
{
    DRPoint c[3];
    arcControls(work->current, cell, c);
    return StrokeBezier3(work, c, state, dev);
}

template <class Work>
GBox widened(const GBox& box, const Work* work)
{
    return GBox{box.xmin + work->penMin.x, box.xmax + work->penMax.x, box.ymin + work->penMin.y,
                box.ymax + work->penMax.y};
}

template <class Work, class State, class Device>
void fixedMode(Work* work)
{
    // Has to run before OpenSubPath, which looks at floatMode to choose the form in which it puts
    // the start into lastPiece.
    work->floatMode = 0;
    work->firstPiece.isFloat = 0;
    work->lastPiece.isFloat = 0;
    work->lineProc = FixedSTLine<Work, State, Device>;
    work->bezierProc = FixedSTBezier3<Work, State, Device>;
    work->iLineProc = FixedSTI_Line<Work, State, Device>;
    work->iBezierProc = FixedSTI_Bezier3<Work, State, Device>;
    // With another matrix the arc is flattened as a cubic: the section count works from one
    // radius, and in the device such an arc may have no single radius.
    work->arcProc =
        work->nonUnitMatrix != 0 ? STDiffBezier3<Work, State, Device> : FixedSTDiffBezier3<Work, State, Device>;
}

template <class Work, class State, class Device>
void floatMode(Work* work)
{
    work->floatMode = 1;
    work->lineProc = StrokeLine<Work, State, Device>;
    work->bezierProc = StrokeBezier3<Work, State, Device>;
    work->iLineProc = StrokeI_Line<Work, State, Device>;
    work->iBezierProc = StrokeI_Bezier3<Work, State, Device>;
    work->arcProc = STDiffBezier3<Work, State, Device>;
}

// Points that are not finite have no pixels; the stroke ends there.
inline bool finiteCell(const pathcell* c)
{
    switch (c->kind) {
    case CellLineto:
        return finite(static_cast<const LinetoCell*>(c)->p);
    case CellBezier3to: {
        const DRPoint* p = static_cast<const Bezier3Cell*>(c)->p;
        return finite(p[0]) && finite(p[1]) && finite(p[2]);
    }
    case CellArcto: {
        const auto* a = static_cast<const ArctoCell*>(c);
        return finite(a->a1) && finite(a->a2) && finite(a->a3);
    }
    default:
        return true;
    }
}

template <class Work, class State, class Device>
Result strokeCell(Work* work, const pathcell* c, State* state, Device* dev)
{
    // Checked here because the fixed processes turn points into 16.16 without a test of their own.
    if (!finiteCell(c)) {
        return kBadArg;
    }
    switch (c->kind) {
    case CellLineto:
        return work->lineProc(work, &static_cast<const LinetoCell*>(c)->p, state, dev);
    case CellBezier3to:
        return work->bezierProc(work, static_cast<const Bezier3Cell*>(c)->p, state, dev);
    case CellArcto:
        return work->arcProc(work, static_cast<const ArctoCell*>(c), state, dev);
    case CellI_Lineto:
        return work->iLineProc(work, &static_cast<const I_LinetoCell*>(c)->p, state, dev);
    case CellI_Bezier3to:
        return work->iBezierProc(work, static_cast<const I_Bezier3Cell*>(c)->p, state, dev);
    default:
        return kOK;
    }
}

template <class State>
void GetLwVct(DRPoint* min, DRPoint* max, const State* state)
{
    const float h = state->halfWidth;
    const GMatrix& m = state->matrix;
    // Without a general matrix a device axis depends on one user axis, so two opposite corners of
    // the pen's square give the box: with h = 2, a = 3 and d = -1 they are (6, -2) and (-6, 2),
    // and the swap leaves (-6, -2) and (6, 2).
    if (m.type != GMat_General) {
        *min = dtransVector(m, DRPoint{h, h});
        *max = dtransVector(m, DRPoint{-h, -h});
        if (min->x > max->x) {
            std::swap(min->x, max->x);
        }
        if (min->y > max->y) {
            std::swap(min->y, max->y);
        }
        return;
    }
    const DRPoint first = dtransVector(m, DRPoint{h, h});
    // A general matrix can take any of the four corners to an extreme, so the box goes round all
    // of them.
    GBox box{first.x, first.x, first.y, first.y};
    for (const DRPoint v : {DRPoint{h, -h}, DRPoint{-h, -h}, DRPoint{-h, h}}) {
        const DRPoint d = dtransVector(m, v);
        gEncloseWithBox(&box, d.x, d.y);
    }
    *min = DRPoint{box.xmin, box.ymin};
    *max = DRPoint{box.xmax, box.ymax};
}

template <class Work, class State>
void OpenSubPath(const subpath* sub, Work* work, const State* state)
{
    work->firstSegment = 1;
    // Remembered for CloseSubPath: a figure that begins in a gap gets neither the closing join nor
    // a late start cap.
    work->firstDashOn = work->dashed != 0 ? work->dashOn : 1;
    work->current = sub->start;
    work->closing = 0;
    const DRPoint s = sub->start;
    const GDPoint fixedStart{truncToInt32(s.x * kFixedOne), truncToInt32(s.y * kFixedOne)};
    const bool inside = FIXED_AREA.xmin <= s.x + work->penMin.x && s.x + work->penMax.x <= FIXED_AREA.xmax &&
                        FIXED_AREA.ymin <= s.y + work->penMin.y && s.y + work->penMax.y <= FIXED_AREA.ymax;
    // The start is stored as the end of a last piece that was not painted, which is where the
    // first line begins. In float mode it is fixed too if the pen's box there fits FIXED_AREA, so
    // StrokeLine can begin with fixed pieces.
    if (work->floatMode == 0 || (FixedAttributesValid(work, state) && inside)) {
        work->lastPiece.isFloat = 0;
        work->lastPiece.fixed.end = fixedStart;
    } else {
        work->lastPiece.isFloat = 1;
        work->lastPiece.flt.end = s;
    }
    if (work->dashed != 0) {
        // The first dash of a closed figure waits for the closing point.
        work->capMode = sub->closed != 0 ? DashCapEnd : DashCapBoth;
    }
}

template <class Work, class State, class Device>
Result CloseSubPath(const subpath* sub, Work* work, State* state, Device* dev)
{
    // No piece was kept, so there is nothing to cap or join.
    if (work->firstSegment != 0) {
        return kOK;
    }
    if (sub->closed != 0) {
        // A gap below 1/8 pixel in both directions counts as closed: 0.1 gives floor(0.8) / 8 = 0,
        // and no closing line is drawn.
        const double dx = std::floor(std::fabs(static_cast<double>(work->current.x) - sub->start.x) * 8.0) / 8.0;
        const double dy = std::floor(std::fabs(static_cast<double>(work->current.y) - sub->start.y) * 8.0) / 8.0;
        if (dx != 0.0 || dy != 0.0) {
            // Tells the pattern walk that a dash ending exactly here meets the first piece, so
            // that it leaves off the end cap and keeps the join due.
            work->closing = 1;
            const Result r = work->lineProc(work, &sub->start, state, dev);
            if (r != kOK) {
                return r;
            }
        }
        if (work->joinPending != 0 && work->firstDashOn != 0) {
            return gMakeJoin(work, &work->lastPiece, &work->firstPiece, state, dev);
        }
        // Without the closing join the first dash still needs its start cap,
        // but only when the figure begins with a dash.
        if (work->dashed != 0 && work->firstDashOn != 0 &&
            ((work->dashOn == 0 && work->dashRemain > 0.0f) ||
             (work->dashOn == 1 && work->dashRemain == 0.0f && (work->dashCount % 2 == 0 || work->dashIndex != 0)))) {
            return gMakeCap(work, &work->firstPiece, CapAtStart, state, dev);
        }
        return kOK;
    }
    if (work->dashed != 0) {
        // The walk leaves the end cap off a dash still running at the segment's end, and off the
        // last dash of an odd pattern, expecting both to run on. In an open figure nothing
        // follows, so the cap is added here.
        const bool endsInDash = work->dashOn == 1 && work->dashRemain > 0.0f;
        const bool lastDashEnded =
            work->dashOn == 1 && work->dashRemain == 0.0f && work->dashCount % 2 == 1 && work->dashIndex == 0;
        const bool dashEnded = work->dashOn == 0 && work->dashRemain == 0.0f;
        return endsInDash || lastDashEnded || dashEnded ? gMakeCap(work, &work->lastPiece, CapAtEnd, state, dev) : kOK;
    }
    const Result r = gMakeCap(work, &work->firstPiece, CapAtStart, state, dev);
    return r != kOK ? r : gMakeCap(work, &work->lastPiece, CapAtEnd, state, dev);
}

// The pattern state of the graphics state, from which every sub-path starts.
template <class Work, class State>
void loadDash(Work* work, State* state)
{
    // work runs its own copy of the position, so the graphics state keeps the phase it had;
    // dashArray is shared by pointer and has to outlive the stroke.
    work->dashIndex = state->dashIndex;
    work->dashOn = state->dashOn;
    work->dashCount = state->dashCount;
    work->dashRemain = state->dashRemain;
    work->dashArray = state->dashArray;
    work->dashFixedRemain = dashFixedRemainOf(*state);
    work->dashFixedArray = dashFixedArrayOf(*state);
}

// Strokes every sub-path of the path; the first failure is the result.
template <class Work, class State, class Device>
Result MakeStrokeOutline(const GPath* path, State* state, Device* dev)
{
    Work work{};
    // The pen's box comes first, because the classes of the path and its sub-paths are found from
    // boxes widened by it.
    GetLwVct(&work.penMin, &work.penMax, state);
    work.nonUnitMatrix = state->matrix.unitAxes != 1 ? 1 : 0;
    if (state->dashCount > 0) {
        // FixedAttributesValid below looks at dashed, so this has to be settled before the path's
        // class.
        work.dashed = 1;
        loadDash(&work, state);
        work.joinPending = 0;
    } else {
        work.dashed = 0;
        work.joinPending = StrokeProfile<Device>::joinsPending(state) ? 1 : 0;
    }
    if (state->lineCap == kCapRound || state->lineJoin == kJoinRoundOnce || state->lineJoin == kJoinRound) {
        // Whatever gInitRound reports, its failure comes out as kMemFull, before a segment is
        // painted.
        if (gInitRound(&work, state, dev) != kOK) {
            return kMemFull;
        }
    }
    // 0 is a path wholly inside FIXED_AREA, stroked in fixed mode throughout; 3, no fixed forms,
    // stays in float. For 1 and 2 a part of the path may fit, so the mode is chosen again for each
    // sub-path.
    const int32_t pathClass =
        FixedAttributesValid(&work, state) ? gIsVisible(widened(path->box, &work), FIXED_AREA) : 3;
    if (pathClass == 0) {
        fixedMode<Work, State, Device>(&work);
    } else {
        floatMode<Work, State, Device>(&work);
    }
    Result result = kOK;
    for (const subpath* s = path->first; s != nullptr && result == kOK; s = s->next) {
        // Passes over a sub-path without cells and one whose first cell is also the next one's;
        // such shared cells are stroked with the later sub-path.
        if (s->first == nullptr || (s->next != nullptr && s->next->first == s->first)) {
            continue;
        }
        if (pathClass == 1 || pathClass == 2) {
            if (gIsVisible(widened(s->box, &work), FIXED_AREA) == 0) {
                fixedMode<Work, State, Device>(&work);
            } else {
                floatMode<Work, State, Device>(&work);
            }
        }
        if (!finite(s->start)) {
            return kBadArg;
        }
        if (work.dashed != 0) {
            // Each sub-path begins the pattern at the state's own phase, and a join left due by
            // the one before is forgotten.
            loadDash(&work, state);
            work.joinPending = 0;
        }
        OpenSubPath(s, &work, state);
        // The list is left at s->last as well as at null, so cells linked on behind it are not
        // drawn as part of this sub-path.
        for (const pathcell* c = s->first; c != nullptr && result == kOK; c = c == s->last ? nullptr : c->next) {
            result = strokeCell(&work, c, state, dev);
        }
        // After a failing cell the closing line, join and caps are skipped, and the loop over the
        // sub-paths ends.
        if (result == kOK) {
            result = CloseSubPath(s, &work, state, dev);
        }
    }
    return result;
}

}  // namespace render::stroker
