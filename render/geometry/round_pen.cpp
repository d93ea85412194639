// Round pen shapes: the midpoint walk, the per-page cache keyed by width and
// scale, and stamping a disc with and without clipping.

#include "render/geometry/round_pen.h"

#include <algorithm>
#include <cstdint>

#include "render/core/memory.h"
#include "render/geometry/gstate.h"
#include "render/geometry/round_pen_steps.h"
#include "render/geometry/trapezoid_clip.h"

namespace render {

// Round pens get their outline from an integer circle walk, and caching, setup and stamping are
// passed on to the roundpen functions. The walk keeps one point per row, from the top of the pen
// to the bottom. Shapes are chained through next, and gRoundClear frees the chain, so the static
// marker must never be linked into it.
_roundshape* RoundNoShape()
{
    // Only its address is used: it marks pens that get no shape.
    static const _roundshape marker{};
    return const_cast<_roundshape*>(&marker);
}

// Walks a quarter circle from (0, r) to the x axis and mirrors it downwards. Radius 1 with unit 2
// gives (0, 2), (2, 0) and (0, -2). The points array needs room for 2r + 1 entries.
void RoundWalkShape(_roundshape* shape, int32_t r, int32_t unit)
{
    GDPoint* pts = shape->points;
    int32_t x = 0;
    int32_t y = r;
    // Throughout the walk d equals (x + 1)^2 + (y - 1)^2 - r^2, the error of the next diagonal
    // point: negative inside the circle, positive outside.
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
            // Further steps on the same row only widen it, so a row keeps its largest x.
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
        // The y step changes d before the next test reads it, so the two steps cannot be swapped.
        // When both run, the move is diagonal.
        if (d >= 0 || e > 0) {
            --y;
            d -= 2 * y - 1;
        }
        if (d <= 0 || e <= 0) {
            ++x;
            d += 2 * x + 1;
        }
    }
    // The point on the axis is not copied, which is why the count is 2n - 1.
    for (int32_t j = n - 2; j >= 0; --j) {
        pts[n + (n - 2 - j)] = GDPoint{pts[j].x, -pts[j].y};
    }
    shape->xExtent = most;
    shape->count = 2 * n - 1;
}

void RoundMakeShap(_roundshape* shape, int32_t a)
{
    // Doubling after the shift keeps the coordinates even: 24576 gives radius 3 and a yExtent of
    // 6.
    RoundWalkShape(shape, a >> 13, 2);
}

_roundshape* RoundGetShapeCache(const gstate* state, _roundshape* head)
{
    return roundpen::shapeCache(state, head);
}

_roundshape* RoundGetShape(const gstate* state)
{
    return roundpen::newShape(state);
}

Result gInitRound(_st_work* work, const gstate* state, device* dev)
{
    return roundpen::init(work, state, dev);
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
    return roundpen::make(piece, pos, work, state, dev);
}

Result GDRoundLset(const GDPoint* centre, const _roundshape* shape, device* dev)
{
    return roundpen::stamp(centre, shape, dev);
}

Result GDClipedRoundLset(const GDPoint* centre, const _roundshape* shape, const GClip* clip, device* dev)
{
    return roundpen::stampClipped(centre, shape, clip, dev);
}

Result GDLineSpan(int32_t x0, int32_t x1, int32_t row, device* dev)
{
    return dev->lineEmitter(x0, x1, row, dev);
}

}  // namespace render
