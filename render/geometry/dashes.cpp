// Dashes: a segment's piece cut along the dash pattern into dash pieces with
// their caps, forward or end first, the pattern state carried from segment
// to segment, and the bounds that keep tiny patterns cheap.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "render/core/arith.h"
#include "render/geometry/gstate.h"
#include "render/geometry/parallelogram.h"
#include "render/geometry/stroke.h"

namespace render {

namespace {

constexpr double kOne = 65536.0;

int32_t withoutEnd(int32_t g)
{
    return g == DashCapEnd || g == DashCapNone ? DashCapNone : DashCapStart;
}

bool hasStart(int32_t g)
{
    return g == DashCapBoth || g == DashCapStart;
}

bool hasEnd(int32_t g)
{
    return g == DashCapBoth || g == DashCapEnd;
}

// Caps of a dash that begins inside a segment, by the element it is.
int32_t capsOfElement(uint32_t taken, uint32_t count)
{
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
    uint32_t skipStep[2] = {0, 0};
    T skipped[2] = {0, 0};     // periods stepped over at those steps
    T lastStart = 0;           // start of the last piece
    uint32_t lastElement = 0;  // its element
    int32_t lastCaps = 0;      // its caps (the first piece's when it is the only one)
};

// The pattern walk of one segment. paint(k0, k1, caps) is called for every
// dash piece from k0 to k1 along the segment when painting; the state in
// work is left as the segment's end needs it.
template <typename T, typename Elem, typename Paint>
Result walkForward(_st_work* w, T* remain, Elem elem, const Span<T>& span, bool painting, Paint paint,
                   WalkInfo<T>* info)
{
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
        const T k1 = k0 + std::min(e, rest);
        rest -= e;
        bool last = false;
        if (rest == 0) {
            if (f == 1 && w->closing != 0) {
                g = withoutEnd(g);
            }
            if (static_cast<uint32_t>(w->dashIndex) == count) {
                w->joinPending = static_cast<uint8_t>(f);
                w->capMode = f == 1 ? DashCapEnd : DashCapBoth;
                w->dashIndex = 0;
                w->dashOn = 1;
            } else {
                w->joinPending = f == 1 ? w->closing : 0;
                w->capMode = f == 1 ? DashCapNone : DashCapBoth;
                w->dashOn = static_cast<uint8_t>(1 - f);
            }
            *remain = 0;
            last = true;
        } else if (rest < 0) {
            if (f == 1) {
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
        if (static_cast<uint32_t>(w->dashIndex) == count) {
            w->dashIndex = 0;
            f = 1;
            // A period begins here; whole periods out of sight are stepped over.
            T m = 0;
            if (k0 + span.period <= span.seenFrom) {
                m = wholePeriods<T>(span.seenFrom - k0, span.period, rest);
            } else if (k0 > span.seenTo) {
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
template <typename T, typename Elem, typename Paint>
Result walkBackward(_st_work* w, T* remain, Elem elem, const Span<T>& span, Paint paint)
{
    const uint32_t count = w->dashCount;
    WalkInfo<T> info;
    walkForward<T>(
        w, remain, elem, span, false, [](T, T, int32_t) { return kOK; }, &info);
    uint32_t n = info.steps;
    uint32_t element = info.lastElement;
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
            if (info.skipped[i] > 0 && info.skipStep[i] == n) {
                k1 -= info.skipped[i];
            }
        }
        --n;
        element = element == 0 ? count - 1 : element - 1;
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
Direction directionOf(double dx, double dy, const GMatrix& m, bool fixedUnit, int64_t known = 0)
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
        d.length = fixedUnit && known > 0 ? static_cast<double>(known) / kOne
                   : fixedUnit            ? CORDIC_HYPOT(saturateInt32(static_cast<int64_t>(dx * kOne)),
                                                         saturateInt32(static_cast<int64_t>(dy * kOne))) /
                                     kOne
                               : std::hypot(dx, dy);
    } else {
        const bool revs = m.type < 0;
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
void seenFraction(DRPoint s, DRPoint e, const _st_work* w, const gstate* state, double* t0, double* t1)
{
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
            if (p0[i] < lo[i] || p0[i] > hi[i]) {
                *t0 = 2.0;
                *t1 = -1.0;
            }
            continue;
        }
        double a = (lo[i] - p0[i]) / d[i];
        double c = (hi[i] - p0[i]) / d[i];
        if (a > c) {
            std::swap(a, c);
        }
        *t0 = std::max(*t0, a);
        *t1 = std::min(*t1, c);
    }
}

bool keepsZeroSegments(const device* dev)
{
    return dev->job != nullptr && (dev->job->jobFlags & kFlagKeepZeroSegments) != 0;
}

Result paintCaps(const RectAngle& sub, int32_t caps, _st_work* w, gstate* state, device* dev)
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
template <typename T, typename Elem>
T periodOf(const _st_work* w, Elem elem)
{
    T p = 0;
    for (uint32_t i = 0; i < w->dashCount; ++i) {
        p += elem(static_cast<int32_t>(i));
    }
    return p;
}

Result fixedCut(const RectAngle* piece, _st_work* w, gstate* state, device* dev, bool backward)
{
    const FixedGParallelo& g = piece->fixed;
    const double dx = (static_cast<double>(g.end.x) - g.start.x) / kOne;
    const double dy = (static_cast<double>(g.end.y) - g.start.y) / kOne;
    if (dx == 0.0 && dy == 0.0 && !keepsZeroSegments(dev)) {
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
    const bool solid = static_cast<double>(span.period) / kOne * std::hypot(d.ux, d.uy) < 1.0;
    if (solid || t0 > t1) {
        span.seenFrom = span.length + 1;
        span.seenTo = -1;
    } else {
        span.seenFrom = static_cast<int64_t>(std::floor(t0 * span.length)) - 1;
        span.seenTo = static_cast<int64_t>(std::ceil(t1 * span.length)) + 1;
    }
    auto at = [&](int64_t k) {
        const int64_t ox = static_cast<int64_t>((static_cast<__int128>(k) * ux) >> 16);
        const int64_t oy = static_cast<int64_t>((static_cast<__int128>(k) * uy) >> 16);
        return GDPoint{saturateInt32(g.start.x + ox), saturateInt32(g.start.y + oy)};
    };
    // A dash's corners lie within a 16.16 unit of the box of the segment's
    // corners; when that box, widened by a sixteenth, is inside a
    // rectangular clip, so is every dash's.
    bool inside = state->clip.isRect == 1;
    if (inside) {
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
    const bool wholePiece = piece->cosmeticCap != CosmeticNone || gCapPaints(state);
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
        Result r = inside ? GDPaintParallelogramInside(corners, &state->clip, dev)
                          : FixedParallelogramProcess(corners, state, dev);
        if (r != kOK || !wholePiece) {
            return r;
        }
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
    w->dashFixedRemain = saturateInt32(remain);
    w->dashRemain = static_cast<float>(static_cast<double>(w->dashFixedRemain) / kOne);
    return r;
}

Result floatCut(const RectAngle* piece, _st_work* w, gstate* state, device* dev, bool backward)
{
    const GParallelo& g = piece->flt;
    const double dx = static_cast<double>(g.end.x) - g.start.x;
    const double dy = static_cast<double>(g.end.y) - g.start.y;
    if (dx == 0.0 && dy == 0.0 && !keepsZeroSegments(dev)) {
        return kOK;
    }
    const Direction d = directionOf(dx, dy, state->matrix, false);
    const float* lengths = w->dashArray;
    auto elem = [lengths](int32_t i) { return static_cast<double>(lengths[i]); };
    Span<double> span{d.length, periodOf<double>(w, elem), 0.0, 0.0};
    double t0 = 0.0, t1 = 0.0;
    seenFraction(g.start, g.end, w, state, &t0, &t1);
    const bool solid = span.period * std::hypot(d.ux, d.uy) < 1.0;
    if (solid || t0 > t1) {
        span.seenFrom = span.length + 1.0;
        span.seenTo = -1.0;
    } else {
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
    if (state->dashFixedOK == 1) {
        w->dashFixedRemain = saturateInt32(static_cast<int64_t>(static_cast<double>(w->dashRemain) * kOne));
    }
    return r;
}

}  // namespace

Result FixedMakeDash(const RectAngle* piece, _st_work* work, gstate* state, device* dev)
{
    return fixedCut(piece, work, state, dev, piece->fixed.end.x < piece->fixed.start.x);
}

Result MakeDash(const RectAngle* piece, _st_work* work, gstate* state, device* dev)
{
    return floatCut(piece, work, state, dev, piece->flt.end.x < piece->flt.start.x);
}

Result FixedMakeDashRev(const RectAngle* piece, _st_work* work, gstate* state, device* dev)
{
    return fixedCut(piece, work, state, dev, true);
}

Result MakeDashRev(const RectAngle* piece, _st_work* work, gstate* state, device* dev)
{
    return floatCut(piece, work, state, dev, true);
}

}  // namespace render
