#pragma once
// Round pen shapes: the disc outline of a line width made by a midpoint
// walk, the page's cache of them, and stamping a disc at a cap point.

#include <cstdint>

#include "render/core/device.h"
#include "render/core/results.h"
#include "render/geometry/fill.h"

namespace render {

struct gstate;
struct _st_work;
struct RectAngle;

// The right half of a disc in 1/16 dot, one point per 1/8 dot row from
// y = yExtent down to -yExtent. points lies in the same block.
struct _roundshape {
    _roundshape* next;
    int32_t widthKey;  // halfWidthFixed the shape was made for
    float scaleKey;    // and the scale it was made under
    int32_t xExtent;
    int32_t yExtent;
    int32_t count;
    GDPoint* points;
};

// Half widths (16.16, after scaling) from which no shape is made: 4096 dots.
constexpr int32_t kRoundMaxHalfWidth = 0x10000000;

// Sets work->roundShape; 0, or kMemFull with no shape attached.
Result gInitRound(_st_work* work, const gstate* state, device* dev);
// The cached shape for the state's width and scale, null when none is cached,
// or RoundNoShape() when that pen gets no shape at all.
_roundshape* RoundGetShapeCache(const gstate* state, _roundshape* head);
_roundshape* RoundNoShape();
// A new shape for the state's pen; null when memory runs out.
_roundshape* RoundGetShape(const gstate* state);
// Fills points, count, xExtent and yExtent for the half width a (16.16).
void RoundMakeShap(_roundshape* shape, int32_t a);
// The midpoint walk of a quarter circle of radius r, one point per row of
// the walk, each coordinate times unit, mirrored below the middle row.
void RoundWalkShape(_roundshape* shape, int32_t r, int32_t unit);
// Frees every shape of the chain and empties it.
void gRoundClear(_roundshape** head);
// Stamps the work record's shape at the piece's start or end (CapAtStart,
// CapAtEnd); nothing without a shape.
Result gRoundMake(const RectAngle* piece, int32_t pos, const _st_work* work, gstate* state, device* dev);
// Centre in 1/16 dot.
Result GDRoundLset(const GDPoint* centre, const _roundshape* shape, device* dev);
Result GDClipedRoundLset(const GDPoint* centre, const _roundshape* shape, const GClip* clip, device* dev);
// One row's span (inclusive, page dots) to the device's line emitter.
Result GDLineSpan(int32_t x0, int32_t x1, int32_t row, device* dev);

}  // namespace render
