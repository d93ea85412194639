#pragma once
// Round pens over any library's state and page device: the pen a state's
// width and scale give, found in or added to the device's roundShapes, and
// stamped at a cap point with and without clipping. The state needs
// halfWidth, halfWidthFixed, stateScale, matrix and clip; the device
// roundShapes and gdiRule. The device's library supplies GDLineSpan (one
// row's span to the paint's row emitter) and dClipTrapezoid, found by
// argument lookup.

#include <cmath>
#include <cstdint>

#include "render/core/arith.h"
#include "render/core/memory.h"
#include "render/geometry/edges.h"
#include "render/geometry/raster_rules.h"
#include "render/geometry/round_pen.h"
#include "render/geometry/stroke.h"
#include "render/geometry/trapezoids.h"

namespace render::roundpen {

// Float cap points beyond this (in dots) have no 1/16 dot form.
constexpr float kRoundPointLimit = 268435456.0f;

// Marks a scaled half width too wide for a shape.
constexpr int64_t kTooWide = -1;

template <class State>
float scaleOf(const State* state)
{
    return state->stateScale == 1.0f ? 1.0f : state->matrix.scale;
}

// The scaled half width in 16.16, or kTooWide.
template <class State>
int64_t scaledHalfWidth(const State* state)
{
    if (state->stateScale == 1.0f) {
        return state->halfWidthFixed;
    }
    const double a = static_cast<double>(state->halfWidthFixed) * state->matrix.scale;
    if (!std::isfinite(a) || a >= kRoundMaxHalfWidth || a < 0.0) {
        return kTooWide;
    }
    return static_cast<int64_t>(a);
}

// The column bound of one side at the row starting at ys (1/16 dot).
inline int32_t sideColumn(int32_t xt, int32_t xb, int32_t yTop, int32_t yBot, int32_t ys, int32_t rule)
{
    const int64_t dy = int64_t{yBot} - yTop;
    const int64_t xr = ((int64_t{xt} + 8) >> 4) << 4;
    const int64_t num = (int64_t{ys} - yTop) * (int64_t{xb} - xt) + (xt - xr) * dy;
    const int64_t div = 16 * dy;
    int64_t x = (xr >> 4) + num / div;
    const int64_t rem = num % div;
    if (rem > 0 || (rem == 0 && raster::closesRight(rule))) {
        ++x;
    }
    return saturateInt32(x);
}

// The row a segment of the outline covers, or false when none.
inline bool segmentRow(int32_t yTop, int32_t yBot, int32_t rule, int32_t* row)
{
    const int32_t first = raster::firstRowOf(yTop, rule);
    const int32_t last = raster::lastRowOf(yBot, rule);
    *row = first;
    return first <= last;
}

// RoundGetShapeCache (round_pen.h).
template <class State>
_roundshape* shapeCache(const State* state, _roundshape* head)
{
    if (state->halfWidthFixed == -1 || state->matrix.type == GMat_General ||
        state->halfWidthFixed >= kRoundMaxHalfWidth || state->halfWidthFixed < 0 ||
        scaledHalfWidth(state) == kTooWide) {
        return RoundNoShape();
    }
    const float scale = scaleOf(state);
    for (_roundshape* s = head; s != nullptr; s = s->next) {
        if (s->widthKey == state->halfWidthFixed && s->scaleKey == scale) {
            return s;
        }
    }
    return nullptr;
}

// RoundGetShape (round_pen.h).
template <class State>
_roundshape* newShape(const State* state)
{
    const int64_t a = scaledHalfWidth(state);
    if (a == kTooWide || a < 0) {
        return nullptr;
    }
    const int64_t h = (a + 0xFFFF) >> 16;
    const int64_t capacity = (2 * h + 1) * 8;
    const uint64_t size = sizeof(_roundshape) + static_cast<uint64_t>(capacity) * sizeof(GDPoint);
    auto* shape = static_cast<_roundshape*>(VORAMem_Alloc(static_cast<uint32_t>(size), 0));
    if (shape == nullptr) {
        return nullptr;
    }
    shape->next = nullptr;
    shape->points = reinterpret_cast<GDPoint*>(shape + 1);
    shape->count = static_cast<int32_t>(capacity);
    shape->widthKey = state->halfWidthFixed;
    shape->scaleKey = scaleOf(state);
    RoundMakeShap(shape, static_cast<int32_t>(a));
    return shape;
}

// gInitRound: sets work->roundShape; 0, or kMemFull with no shape attached.
template <class Work, class State, class Device>
Result init(Work* work, const State* state, Device* dev)
{
    work->roundShape = nullptr;
    if (!(state->halfWidth * state->matrix.scale > 0.5f)) {
        return kOK;
    }
    _roundshape* shape = shapeCache(state, dev->roundShapes);
    if (shape == RoundNoShape()) {
        return kOK;
    }
    if (shape == nullptr) {
        shape = newShape(state);
        if (shape == nullptr) {
            return kMemFull;
        }
        shape->next = dev->roundShapes;
        dev->roundShapes = shape;
    }
    work->roundShape = shape;
    return kOK;
}

// Each segment of the pen's outline about the centre (1/16 dot) that
// covers a row: paint(a, b, yTop, yBot, row) until one fails.
template <class Paint>
Result eachRow(const GDPoint* centre, const _roundshape* shape, int32_t rule, Paint&& paint)
{
    Result result = kOK;
    for (int32_t k = 1; k < shape->count && result == kOK; ++k) {
        const GDPoint a = shape->points[k - 1];
        const GDPoint b = shape->points[k];
        const int32_t yTop = centre->y - a.y;
        const int32_t yBot = centre->y - b.y;
        int32_t row = 0;
        if (segmentRow(yTop, yBot, rule, &row)) {
            result = paint(a, b, yTop, yBot, row);
        }
    }
    return result;
}

// GDRoundLset: centre in 1/16 dot.
template <class Device>
Result stamp(const GDPoint* centre, const _roundshape* shape, Device* dev)
{
    const int32_t rule = dev->gdiRule;
    const int32_t cx = centre->x;
    return eachRow(centre, shape, rule, [&](GDPoint a, GDPoint b, int32_t yTop, int32_t yBot, int32_t row) {
        const int32_t ys = 16 * row;
        const int32_t left = sideColumn(cx - a.x, cx - b.x, yTop, yBot, ys, rule);
        const int32_t right = sideColumn(cx + a.x, cx + b.x, yTop, yBot, ys, rule);
        return left <= right - 1 ? GDLineSpan(left, right - 1, row, dev) : kOK;
    });
}

// GDClipedRoundLset.
template <class Device>
Result stampClipped(const GDPoint* centre, const _roundshape* shape, const GClip* clip, Device* dev)
{
    const int32_t rule = dev->gdiRule;
    const int32_t cx = centre->x;
    return eachRow(centre, shape, rule, [&](GDPoint a, GDPoint b, int32_t yTop, int32_t yBot, int32_t) {
        edge left{};
        edge right{};
        dSetEdgeMember4(cx - a.x, yTop, cx - b.x, yBot, &left, rule);
        dSetEdgeMember4(cx + a.x, yTop, cx + b.x, yBot, &right, rule);
        trapezoid t{nullptr, yTop, yBot, cx - a.x, cx - b.x, cx + a.x, cx + b.x, &left, &right};
        GClip copy = *clip;
        return dClipTrapezoid(&t, &copy, GDFillPaint, dev);
    });
}

// gRoundMake: the work record's shape stamped at the piece's start or end
// (CapAtStart, CapAtEnd) in the state's clip; nothing without a shape.
template <class Work, class State, class Device>
Result make(const RectAngle* piece, int32_t pos, const Work* work, State* state, Device* dev)
{
    GDPoint c{};
    if (piece->isFloat != 0) {
        const DRPoint p = pos == CapAtEnd ? piece->flt.end : piece->flt.start;
        const float h = state->halfWidth;
        if (!(p.x - h > -kRoundPointLimit && p.x + h < kRoundPointLimit && p.y - h > -kRoundPointLimit &&
              p.y + h < kRoundPointLimit)) {
            return kOK;
        }
        c = GDPoint{truncToInt32(16.0f * p.x), truncToInt32(16.0f * p.y)};
    } else {
        const GDPoint p = pos == CapAtEnd ? piece->fixed.end : piece->fixed.start;
        c = GDPoint{p.x >> 12, p.y >> 12};
    }
    const _roundshape* shape = work->roundShape;
    if (shape == nullptr) {
        return kOK;
    }
    const GDBox box{saturateInt32(int64_t{c.x} - shape->xExtent), saturateInt32(int64_t{c.x} + shape->xExtent),
                    saturateInt32(int64_t{c.y} - shape->yExtent), saturateInt32(int64_t{c.y} + shape->yExtent)};
    switch (dIsVisible(box, state->clip.box, state->clip.isRect)) {
    case GDVisibleInside:
        return stamp(&c, shape, dev);
    case GDVisibleClip:
        return stampClipped(&c, shape, &state->clip, dev);
    default:
        return kOK;
    }
}

}  // namespace render::roundpen
