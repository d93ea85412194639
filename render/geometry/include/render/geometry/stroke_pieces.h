/*
 * Turns one straight segment into a parallelogram and paints it, in 16.16 or in float pixels.
 * FixedMakeParallelogram and MakeParallelogram work out an offset across the segment, and
 * setCorners lays the four corners on both sides of it; the two process functions then hand such
 * corners to the device. The cap functions read the same record afterwards: the cosmetic caps take
 * its start, the square caps its corners and offset. Float shapes are tested against the clip box
 * and FIXED_AREA, and what does not fit the area goes through the profile's pre-clip.
 */
#pragma once
// Stroke pieces over any library's state and device: the parallelogram of
// one segment (16.16 and float, thin pens as one-pixel bands), its painting,
// the cosmetic caps of thin lines and the square caps of wide ones. The
// state needs halfWidth, halfWidthFixed, matrix and clip; the device
// gdiRule. The device's own steps (GDAppendEdge, GDCloseEdge, GDDisposeEdge,
// GDPaintSimple, GDPaintParallelogram) are found with the device's type;
// StrokeProfile<Device>::preClip hands over a float edge.

#include <cmath>
#include <cstdlib>

#include "render/core/arith.h"
#include "render/geometry/fill.h"
#include "render/geometry/stroke.h"
#include "render/geometry/trapezoids.h"

namespace render {

// A library's stroke variations (stroker.h lists them); this engine's own
// are the primary ones, another library specialises the profile.
template <class Device>
struct StrokeProfile {
    // Both switches are constants because stroker.h tests them with if constexpr: a device whose
    // profile sets them the other way needs no GDPaintConvex and no GDPaintParallelogramInside.
    static constexpr bool kPlainJoins = false;
    static constexpr bool kDashShortcuts = true;
    // A float edge through the pre-clip.
    static Result preClip(DRPoint a, DRPoint b, Device* dev) { return gPreClip(a, b, dev); }
    // Whether caps, joins and round pens apply to the pen.
    template <class State>
    static bool wideEnds(const State* s)
    {
        // The complement of thinPen for a half width of zero or more: at exactly 0.5 pixel the pen
        // is thin, so a segment is either a one-pixel band without caps and joins or a wide piece
        // that may have them.
        return s->halfWidth * s->matrix.scale > 0.5f;
    }
    // Whether an undashed stroke joins its pieces.
    template <class State>
    static bool joinsPending(const State* s)
    {
        return wideEnds(s);
    }
    template <class State>
    static float penRadius(const State* s)
    {
        return s->halfWidth * s->stateScale;
    }
    static bool keepsZeroSegments(const Device* dev)
    {
        return dev->job != nullptr && (dev->job->jobFlags & kFlagKeepZeroSegments) != 0;
    }
};

namespace stroker {

constexpr int32_t kHalfPixel = 0x8000;
constexpr int32_t kTwoPixels = 0x20000;
constexpr float kFixedOne = 65536.0f;

// Within ±4·10^18 first, NaN taken as the upper bound.
inline int32_t fixedOf(double v)
{
    // The bound comes before the cast because converting a double outside the int64_t range is
    // undefined; saturateInt32 then makes the cut to 32 bits.
    return saturateInt32(static_cast<int64_t>(!(v < 4.0e18) ? 4.0e18 : (v < -4.0e18 ? -4.0e18 : v)));
}

template <class State>
bool thinPen(const State* state)
{
    return state->halfWidth >= 0.0f && state->halfWidth * state->matrix.scale <= 0.5f;
}

// The quotient with a negative dividend moved down first.
inline int64_t floorish(int64_t n, int64_t m)
{
    // For n = -7 and m = 2 this gives (-7 - 2 + 1) / 2 = -4, where plain division gives -3. The
    // callers compare the magnitude with 16, to find segments that are nearly level or nearly
    // upright.
    return (n < 0 ? n - m + 1 : n) / m;
}

inline void setCorners(FixedGParallelo* g, GDPoint s, GDPoint e, GDPoint o)
{
    // The sums are made in 64 bits and cut to the 16.16 range, so a corner beyond it sticks at the
    // limit instead of wrapping round to the other side.
    auto at = [](GDPoint p, GDPoint d, int64_t sign) {
        return GDPoint{saturateInt32(p.x + sign * d.x), saturateInt32(p.y + sign * d.y)};
    };
    g->p0 = at(s, o, 1);
    g->p1 = at(e, o, 1);
    g->p2 = at(e, o, -1);
    g->p3 = at(s, o, -1);
    g->start = s;
    g->end = e;
    g->offset = o;
}

inline void setCorners(GParallelo* g, DRPoint s, DRPoint e, DRPoint o)
{
    g->p0 = DRPoint{s.x + o.x, s.y + o.y};
    g->p1 = DRPoint{e.x + o.x, e.y + o.y};
    g->p2 = DRPoint{e.x - o.x, e.y - o.y};
    g->p3 = DRPoint{s.x - o.x, s.y - o.y};
    g->start = s;
    g->end = e;
    g->offset = o;
}

// The offset of a wide pen under a matrix that is not a unit one, in pixels.
inline DRPoint matrixOffset(float dx, float dy, const GMatrix& m, float h)
{
    // The result is the user-space perpendicular of length h carried back to the device. The root
    // is the segment's user length times |det|, so the determinant cancels except for its sign,
    // which the callers put back through detSign. Scaling dx and dy together changes nothing,
    // which is why 16.16 differences may be passed as they are.
    if (m.type == GMat_General) {
        const float p = m.yNorm2 * dx;
        const float q = m.xNorm2 * dy;
        const float k = h / std::sqrt(p * dx - 2.0f * m.xyDot * dx * dy + q * dy);
        return DRPoint{(q - m.xyDot * dx) * k, (m.xyDot * dy - p) * k};
    }
    const bool revs = m.type < 0;
    // With a = 3 and h = 2 an upright segment gets an offset of 6 pixels along x, negative when it
    // runs toward smaller y. For a negative type c and b stand in for a and d.
    if (dx == 0.0f) {
        const float ox = std::fabs(revs ? m.c : m.a) * h;
        return DRPoint{dy < 0.0f ? -ox : ox, 0.0f};
    }
    if (dy == 0.0f) {
        const float oy = -std::fabs(revs ? m.b : m.d) * h;
        return DRPoint{0.0f, dx < 0.0f ? -oy : oy};
    }
    const float p = m.yNorm2 * dx;
    const float q = m.xNorm2 * dy;
    const float k = h / std::sqrt(p * dx + q * dy);
    return DRPoint{q * k, -p * k};
}

template <class State, class Device>
RectAngle* FixedMakeParallelogram(RectAngle* out, const GDPoint* start, const GDPoint* end, const State* state,
                                  const Device* dev)
{
    out->isFloat = 0;
    out->cosmeticCap = CosmeticNone;
    out->length = 0;
    const GDPoint s = *start;
    const GDPoint e = *end;
    const int64_t dx = int64_t{e.x} - s.x;
    const int64_t dy = int64_t{e.y} - s.y;
    // No direction, so no offset: the four corners fall on the start, and the square caps return
    // early on the zero offset.
    if (dx == 0 && dy == 0) {
        setCorners(&out->fixed, s, s, GDPoint{0, 0});
        return out;
    }
    GDPoint o{0, 0};
    if (thinPen(state)) {
        const bool fractional = (s.x & 0xFFFF) != 0 && (s.y & 0xFFFF) != 0;
        const int32_t rule = dev->gdiRule;
        // The band is one pixel wide across the longer direction. The comparison is strict, so dx
        // = dy = 3 pixels counts as sideways and is widened by half a pixel up and down. A start
        // with a fraction in both coordinates gets a cosmetic cap; otherwise gdiRule and the
        // direction decide.
        if (std::llabs(dx) < std::llabs(dy)) {
            o = GDPoint{kHalfPixel, 0};
            if (fractional) {
                out->cosmeticCap = dy < 0 ? CosmeticUp : CosmeticDown;
            } else if (dy < 0 && (rule == 0 || rule == 1)) {
                out->cosmeticCap = CosmeticUp;
            } else if (dy >= 0 && (rule == 2 || rule == 3)) {
                out->cosmeticCap = CosmeticDown;
            }
        } else {
            o = GDPoint{0, kHalfPixel};
            if (fractional) {
                out->cosmeticCap = dx < 0 ? CosmeticLeft : CosmeticRight;
            } else if (dx < 0 && (rule == 0 || rule == 3)) {
                out->cosmeticCap = CosmeticLeft;
            } else if (dx >= 0 && (rule == 1 || rule == 2)) {
                out->cosmeticCap = CosmeticRight;
            }
        }
        setCorners(&out->fixed, s, e, o);
        return out;
    }
    const int32_t hF = state->halfWidthFixed;
    if (state->matrix.unitAxes == 1) {
        if (dx == 0) {
            o = GDPoint{dy > 0 ? hF : -hF, 0};
        } else if (dy == 0) {
            o = GDPoint{0, dx > 0 ? -hF : hF};
        } else {
            const int64_t t = floorish(dx, dy);
            const int64_t u = floorish(dy, dx);
            // At a slope of 16 or more and a half width up to 2 pixels the across part is taken as
            // the full half width, which spares the length. With dx = 32, dy = 1 and a half width
            // of 1 pixel, t is 32 and the offset is (2048, -65536), that is 1/32 and -1 pixel.
            if (std::llabs(t) >= 16 && hF <= kTwoPixels) {
                o.x = fixedOf(static_cast<double>((dy * hF) >> 16) / static_cast<double>(std::llabs(dx)) * 65536.0);
                o.y = dx >= 0 ? -hF : hF;
            } else if (std::llabs(u) >= 16 && hF <= kTwoPixels) {
                o.x = dy >= 0 ? hF : -hF;
                o.y = -fixedOf(static_cast<double>((dx * hF) >> 16) / static_cast<double>(std::llabs(dy)) * 65536.0);
            } else {
                const int64_t length = CORDIC_HYPOT(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
                // The hypotenuse was taken of values cut to 32 bits, so the length is kept for the
                // dash cut only when neither difference lost bits; 0 makes the cut measure for
                // itself.
                if (dx == static_cast<int32_t>(dx) && dy == static_cast<int32_t>(dy)) {
                    out->length = length;
                }
                const int64_t w =
                    hF == 0 ? 0 : (length == 0 ? -1 : fixedOf(static_cast<double>(hF) / length * 65536.0));
                // For dx = 3, dy = 4 and a half width of 1 pixel, w is about 0.2 and the offset
                // about (0.8, -0.6), a quarter turn from the direction.
                o.x = saturateInt32((dy * w) >> 16);
                o.y = saturateInt32(-((dx * w) >> 16));
            }
        }
    } else {
        const DRPoint f = matrixOffset(static_cast<float>(dx), static_cast<float>(dy), state->matrix, state->halfWidth);
        o = GDPoint{fixedOf(static_cast<double>(f.x) * 65536.0), fixedOf(static_cast<double>(f.y) * 65536.0)};
    }
    // Under a mirroring matrix the offset would point to the other user-space side. Turning it
    // about keeps p0 and p1 on the side that whichSide in stroker.h expects, as that flips its
    // sign with detSign too.
    if (state->matrix.detSign == -1) {
        o = GDPoint{saturateInt32(-int64_t{o.x}), saturateInt32(-int64_t{o.y})};
    }
    setCorners(&out->fixed, s, e, o);
    return out;
}

template <class State>
RectAngle* MakeParallelogram(RectAngle* out, const DRPoint* start, const DRPoint* end, const State* state)
{
    out->isFloat = 1;
    out->cosmeticCap = CosmeticNone;
    out->length = 0;
    const DRPoint s = *start;
    const DRPoint e = *end;
    const float dx = e.x - s.x;
    const float dy = e.y - s.y;
    if (dx == 0.0f && dy == 0.0f) {
        setCorners(&out->flt, s, s, DRPoint{0.0f, 0.0f});
        return out;
    }
    DRPoint o{0.0f, 0.0f};
    if (thinPen(state)) {
        if (std::fabs(dy) > std::fabs(dx)) {
            o = DRPoint{0.5f, 0.0f};
            out->cosmeticCap = dy < 0.0f ? CosmeticUp : CosmeticDown;
        } else {
            o = DRPoint{0.0f, 0.5f};
            out->cosmeticCap = dx < 0.0f ? CosmeticLeft : CosmeticRight;
        }
        setCorners(&out->flt, s, e, o);
        return out;
    }
    const float h = state->halfWidth;
    if (state->matrix.unitAxes == 1) {
        if (dx == 0.0f) {
            o = DRPoint{dy > 0.0f ? h : -h, 0.0f};
        } else if (dy == 0.0f) {
            o = DRPoint{0.0f, dx > 0.0f ? -h : h};
        } else {
            const double t = std::trunc(static_cast<double>(dx) / dy);
            const double u = std::trunc(static_cast<double>(dy) / dx);
            if (std::fabs(t) >= 16.0 && h <= 2.0f) {
                o = DRPoint{dy * h / std::fabs(dx), dx >= 0.0f ? -h : h};
            } else if (std::fabs(u) >= 16.0 && state->halfWidthFixed <= kTwoPixels) {
                o = DRPoint{dy >= 0.0f ? h : -h, -(dx * h) / std::fabs(dy)};
            } else {
                const float k = h / std::hypot(dx, dy);
                o = DRPoint{dy * k, -dx * k};
            }
        }
    } else {
        o = matrixOffset(dx, dy, state->matrix, h);
    }
    if (state->matrix.detSign == -1) {
        o = DRPoint{-o.x, -o.y};
    }
    setCorners(&out->flt, s, e, o);
    return out;
}

template <class State, class Device>
Result FixedParallelogramProcess(const GDPoint* corners, State* state, Device* dev)
{
    return GDPaintParallelogram(corners, &state->clip, GDFillPaint, dev);
}

template <class State, class Device>
Result ParallelogramProcess(const DRPoint* corners, State* state, Device* dev)
{
    GBox box{corners[0].x, corners[0].x, corners[0].y, corners[0].y};
    for (int i = 1; i < 4; ++i) {
        gEncloseWithBox(&box, corners[i].x, corners[i].y);
    }
    if (gIsVisible(box, state->clip.fbox) == 1) {
        return kOK;
    }
    // An outline that leaves FIXED_AREA is not converted to 16.16; its sides go one by one through
    // the pre-clip to the edge list. After a failure the edges gathered so far are disposed of, or
    // they would mix with the device's next outline.
    if (gIsVisible(box, FIXED_AREA) != 0) {
        for (int i = 0; i < 4; ++i) {
            const Result r = StrokeProfile<Device>::preClip(corners[i], corners[(i + 1) % 4], dev);
            if (r != kOK) {
                GDDisposeEdge(dev);
                return r;
            }
        }
        GDCloseEdge(dev);
        return GDPaintSimple(&state->clip, GDFillPaint, dev);
    }
    GDPoint fixed[4];
    for (int i = 0; i < 4; ++i) {
        fixed[i] = GDPoint{truncToInt32(corners[i].x * kFixedOne), truncToInt32(corners[i].y * kFixedOne)};
    }
    return GDPaintParallelogram(fixed, &state->clip, GDFillPaint, dev);
}

template <class Clip, class Device>
Result CosmeticCap(const GParallelo* shape, int32_t pos, Clip* clip, Device* dev)
{
    // The cap is a triangle half a pixel deep behind the start, its tip pointing against the
    // direction: from (10, 20) downward the tip is (10, 19.5) and the base runs from (9.5, 20) to
    // (10.5, 20).
    const float a = shape->start.x;
    const float b = shape->start.y;
    DRPoint v[3];
    switch (pos) {
    case CosmeticDown:
        v[0] = {a, b - 0.5f}, v[1] = {a - 0.5f, b}, v[2] = {a + 0.5f, b};
        break;
    case CosmeticRight:
        v[0] = {a, b - 0.5f}, v[1] = {a - 0.5f, b}, v[2] = {a, b + 0.5f};
        break;
    case CosmeticUp:
        v[0] = {a - 0.5f, b}, v[1] = {a, b + 0.5f}, v[2] = {a + 0.5f, b};
        break;
    case CosmeticLeft:
        v[0] = {a, b - 0.5f}, v[1] = {a, b + 0.5f}, v[2] = {a + 0.5f, b};
        break;
    default:
        return kOK;
    }
    GBox box{v[0].x, v[0].x, v[0].y, v[0].y};
    gEncloseWithBox(&box, v[1].x, v[1].y);
    gEncloseWithBox(&box, v[2].x, v[2].y);
    if (gIsVisible(box, clip->fbox) == 1) {
        return kOK;
    }
    const bool inside = gIsVisible(box, FIXED_AREA) == 0;
    for (int i = 0; i < 3; ++i) {
        const DRPoint p = v[i];
        const DRPoint q = v[(i + 1) % 3];
        const Result r = inside ? GDAppendEdge(truncToInt32(p.x * kFixedOne), truncToInt32(p.y * kFixedOne),
                                               truncToInt32(q.x * kFixedOne), truncToInt32(q.y * kFixedOne), dev)
                                : StrokeProfile<Device>::preClip(p, q, dev);
        if (r != kOK) {
            GDDisposeEdge(dev);
            return r;
        }
    }
    GDCloseEdge(dev);
    return GDPaintSimple(clip, GDFillPaint, dev);
}

template <class Clip, class Device>
Result FixedCosmeticCap(const FixedGParallelo* shape, int32_t pos, Clip* clip, Device* dev)
{
    // CosmeticCap reads nothing but the start, so the corners can stay zero.
    GParallelo g{};
    g.start = DRPoint{static_cast<float>(shape->start.x / 65536.0), static_cast<float>(shape->start.y / 65536.0)};
    return CosmeticCap(&g, pos, clip, dev);
}

// The square caps: the piece's end pushed out by its offset turned a quarter.
template <class State, class Device>
Result MakeFixedSquareCap(const FixedGParallelo* piece, int32_t pos, State* state, Device* dev)
{
    const GDPoint o = piece->offset;
    if (o.x == 0 && o.y == 0) {
        return kOK;
    }
    // The quarter turn makes the offset point along the segment: a piece running right has the
    // offset (0, -h), which turns to (h, 0). The start corners move by minus this vector and the
    // end corners by plus it, so the cap reaches half a pen width beyond its end. A mirrored
    // matrix has the offset on the other side and needs the opposite turn.
    const int64_t tx = state->matrix.mirrored == 0 ? -int64_t{o.y} : o.y;
    const int64_t ty = state->matrix.mirrored == 0 ? int64_t{o.x} : -int64_t{o.x};
    auto moved = [&](GDPoint p, int64_t sign) {
        return GDPoint{saturateInt32(p.x + sign * tx), saturateInt32(p.y + sign * ty)};
    };
    GDPoint corners[4];
    if (pos == CapAtStart) {
        corners[0] = moved(piece->p0, -1);
        corners[1] = piece->p0;
        corners[2] = piece->p3;
        corners[3] = moved(piece->p3, -1);
    } else {
        corners[0] = piece->p1;
        corners[1] = moved(piece->p1, 1);
        corners[2] = moved(piece->p2, 1);
        corners[3] = piece->p2;
    }
    return GDPaintParallelogram(corners, &state->clip, GDFillPaint, dev);
}

template <class State, class Device>
Result MakeSquareCap(const GParallelo* piece, int32_t pos, State* state, Device* dev)
{
    const DRPoint o = piece->offset;
    if (o.x == 0.0f && o.y == 0.0f) {
        return kOK;
    }
    const DRPoint t = state->matrix.mirrored == 0 ? DRPoint{-o.y, o.x} : DRPoint{o.y, -o.x};
    auto moved = [&](DRPoint p, float sign) { return DRPoint{p.x + sign * t.x, p.y + sign * t.y}; };
    DRPoint corners[4];
    if (pos == CapAtStart) {
        corners[0] = moved(piece->p0, -1.0f);
        corners[1] = piece->p0;
        corners[2] = piece->p3;
        corners[3] = moved(piece->p3, -1.0f);
    } else {
        corners[0] = piece->p1;
        corners[1] = moved(piece->p1, 1.0f);
        corners[2] = moved(piece->p2, 1.0f);
        corners[3] = piece->p2;
    }
    return stroker::ParallelogramProcess(corners, state, dev);
}

}  // namespace stroker

}  // namespace render
