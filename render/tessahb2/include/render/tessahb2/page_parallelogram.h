#pragma once
// TessaHB2's parallelograms (stroke pieces, square caps, placed images and
// bitmaps): four corners sorted, then scan-converted straight from their
// sides when they stand on a corner inside a rectangular clip, or cut into
// one or three trapezoids for output or clipping. Results: 0 or the first
// failure.

#include <cstdint>

#include "render/core/edge_records.h"
#include "render/core/results.h"
#include "render/geometry/fill.h"
#include "render/tessahb2/page_device.h"

namespace render::tessahb2 {

// One row's span (dots, inclusive) to the paint's raster emitter.
Result GDLineSpan(int32_t x0, int32_t x1, int32_t row, device* dev);
// Corners in 16.16 in any order.
Result GDPaintParallelogram(const GDPoint* corners, GClip* clip, int32_t fill, device* dev);
// Sorted 16.16 corners (RevisedPoints) standing on a corner, inside a
// rectangular clip: the device's stroke edges, rows straight to the raster
// emitter. Every row is tried; the first failure is answered.
Result GDPaintParallelogramForVisible(const GDPoint* q, int32_t fill, device* dev);
// Sorted 16.16 corners: one trapezoid when the top and bottom sides are
// horizontal in 1/16 dot, else three.
Result GDPaintParallelogramForGeneral(const GDPoint* q, int32_t visibility, GClip* clip, int32_t fill, device* dev);
// s in 1/16 dot as the trapezoid takes it: s0 top left, s1 top right,
// s2 bottom left, s3 bottom right; e[0] left, e[1] right.
Result GD1PieceParallelogram(const GDPoint* s, edge* e, int32_t visibility, GClip* clip, int32_t fill, device* dev);
// Sorted s in 1/16 dot; edges s0-s2, s0-s1, s1-s3, s2-s3.
Result GD3PiecesParallelogram(const GDPoint* s, edge* e, int32_t visibility, GClip* clip, int32_t fill, device* dev);

}  // namespace render::tessahb2
