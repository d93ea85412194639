// Round pen shapes: the midpoint walk, the per-page cache keyed by width and
// scale, and stamping a disc with and without clipping.

#include "render/geometry/round_pen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "render/core/arith.h"
#include "render/core/memory.h"
#include "render/geometry/edges.h"
#include "render/geometry/gstate.h"
#include "render/geometry/raster_rules.h"
#include "render/geometry/stroke.h"
#include "render/geometry/trapezoid_clip.h"
#include "render/geometry/trapezoids.h"

namespace render {

namespace {

// Float cap points beyond this (in dots) have no 1/16 dot form.
constexpr float kRoundPointLimit = 268435456.0f;

float scaleOf(const gstate* state)
{
    return state->stateScale == 1.0f ? 1.0f : state->matrix.scale;
}

// Marks a scaled half width too wide for a shape.
constexpr int64_t kTooWide = -1;

// The scaled half width in 16.16, or kTooWide.
int64_t scaledHalfWidth(const gstate* state)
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
int32_t sideColumn(int32_t xt, int32_t xb, int32_t yTop, int32_t yBot, int32_t ys, int32_t rule)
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
bool segmentRow(int32_t yTop, int32_t yBot, int32_t rule, int32_t* row)
{
    const int32_t first = raster::firstRowOf(yTop, rule);
    const int32_t last = raster::lastRowOf(yBot, rule);
    *row = first;
    return first <= last;
}

}  // namespace

_roundshape* RoundNoShape()
{
    // Only its address is used: it marks pens that get no shape.
    static const _roundshape marker{};
    return const_cast<_roundshape*>(&marker);
}

void RoundWalkShape(_roundshape* shape, int32_t r, int32_t unit)
{
    GDPoint* pts = shape->points;
    int32_t x = 0;
    int32_t y = r;
    int32_t d = 2 * (1 - r);
    int32_t e = 0;
    int32_t n = 0;
    int32_t most = 0;
    while (true) {
        const GDPoint p{unit * x, unit * y};
        if (n == 0) {
            pts[n++] = p;
            shape->yExtent = p.y;
            most = p.x;
        } else if (p.y != pts[n - 1].y) {
            pts[n++] = p;
            most = std::max(most, p.x);
        } else if (p.x > pts[n - 1].x) {
            pts[n - 1].x = p.x;
            most = std::max(most, p.x);
        }
        if (y <= 0) {
            break;
        }
        if (d < 0) {
            e = 2 * (d + y) - 1;
        } else if (d > 0) {
            e = 2 * (d - x) - 1;
        }
        if (d >= 0 || e > 0) {
            --y;
            d -= 2 * y - 1;
        }
        if (d <= 0 || e <= 0) {
            ++x;
            d += 2 * x + 1;
        }
    }
    for (int32_t j = n - 2; j >= 0; --j) {
        pts[n + (n - 2 - j)] = GDPoint{pts[j].x, -pts[j].y};
    }
    shape->xExtent = most;
    shape->count = 2 * n - 1;
}

void RoundMakeShap(_roundshape* shape, int32_t a)
{
    RoundWalkShape(shape, a >> 13, 2);
}

_roundshape* RoundGetShapeCache(const gstate* state, _roundshape* head)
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

_roundshape* RoundGetShape(const gstate* state)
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

Result gInitRound(_st_work* work, const gstate* state, device* dev)
{
    work->roundShape = nullptr;
    if (!(state->halfWidth * state->matrix.scale > 0.5f)) {
        return kOK;
    }
    _roundshape* shape = RoundGetShapeCache(state, dev->roundShapes);
    if (shape == RoundNoShape()) {
        return kOK;
    }
    if (shape == nullptr) {
        shape = RoundGetShape(state);
        if (shape == nullptr) {
            return kMemFull;
        }
        shape->next = dev->roundShapes;
        dev->roundShapes = shape;
    }
    work->roundShape = shape;
    return kOK;
}

void gRoundClear(_roundshape** head)
{
    _roundshape* s = *head;
    while (s != nullptr) {
        _roundshape* next = s->next;
        VORAMem_Free(s);
        s = next;
    }
    *head = nullptr;
}

Result gRoundMake(const RectAngle* piece, int32_t pos, const _st_work* work, gstate* state, device* dev)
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
        return GDRoundLset(&c, shape, dev);
    case GDVisibleClip:
        return GDClipedRoundLset(&c, shape, &state->clip, dev);
    default:
        return kOK;
    }
}

Result GDRoundLset(const GDPoint* centre, const _roundshape* shape, device* dev)
{
    const int32_t rule = dev->gdiRule;
    const int32_t cx = centre->x;
    const int32_t cy = centre->y;
    Result result = kOK;
    for (int32_t k = 1; k < shape->count && result == kOK; ++k) {
        const GDPoint a = shape->points[k - 1];
        const GDPoint b = shape->points[k];
        const int32_t yTop = cy - a.y;
        const int32_t yBot = cy - b.y;
        int32_t row = 0;
        if (!segmentRow(yTop, yBot, rule, &row)) {
            continue;
        }
        const int32_t ys = 16 * row;
        const int32_t left = sideColumn(cx - a.x, cx - b.x, yTop, yBot, ys, rule);
        const int32_t right = sideColumn(cx + a.x, cx + b.x, yTop, yBot, ys, rule);
        if (left <= right - 1) {
            result = dev->lineEmitter(left, right - 1, row, dev);
        }
    }
    return result;
}

Result GDClipedRoundLset(const GDPoint* centre, const _roundshape* shape, const GClip* clip, device* dev)
{
    const int32_t rule = dev->gdiRule;
    const int32_t cx = centre->x;
    const int32_t cy = centre->y;
    Result result = kOK;
    for (int32_t k = 1; k < shape->count && result == kOK; ++k) {
        const GDPoint a = shape->points[k - 1];
        const GDPoint b = shape->points[k];
        const int32_t yTop = cy - a.y;
        const int32_t yBot = cy - b.y;
        int32_t row = 0;
        if (!segmentRow(yTop, yBot, rule, &row)) {
            continue;
        }
        edge left{};
        edge right{};
        dSetEdgeMember4(cx - a.x, yTop, cx - b.x, yBot, &left, rule);
        dSetEdgeMember4(cx + a.x, yTop, cx + b.x, yBot, &right, rule);
        trapezoid t{nullptr, yTop, yBot, cx - a.x, cx - b.x, cx + a.x, cx + b.x, &left, &right};
        GClip copy = *clip;
        result = dClipTrapezoid(&t, &copy, GDFillPaint, dev);
    }
    return result;
}

}  // namespace render
