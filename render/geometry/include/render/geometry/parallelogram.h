#pragma once
// Parallelogram painting: stroke pieces, square caps and image outlines
// given by four corners, sorted and drawn directly (a rectangle by one block
// call, a corner-standing shape inside a rectangular clip by its four stroke
// edges) or cut into one or three trapezoids for output or clipping.

#include <cstdint>

#include "render/core/device.h"
#include "render/core/results.h"
#include "render/geometry/fill.h"
#include "render/geometry/trapezoids.h"

namespace render {

// Corners in 16.16 pixel, or in 1/16 pixel for the "4" form, in any order.
// Results: 0, kMemFull, or the first failure of the emitters or clipping.
Result GDPaintParallelogram(const GDPoint* corners, GClip* clip, int32_t fill, device* dev);
Result GDPaintParallelogram4(const GDPoint* corners, GClip* clip, int32_t fill, device* dev);
// An image's corners in page pixels in drawing order (origin, end of the
// first row, far corner, start of the last row) and their box.
struct ImageCorners {
    DRPoint corners[4];
    GBox box;
};
// The corners of a width x height image that m places at (m.tx, m.ty). With
// extentForms an axis-parallel or axis-swapping m spans the destination
// extents w (along the first row) and h, signed as m's entries; any other m
// spans the pixel counts through m.
ImageCorners gImageCorners(const DRMatrix& m, float w, float h, int32_t width, int32_t height, bool extentForms);
// An image's or bitmap's four corners in page pixels, in drawing order, with
// their box: filled inside the clip as a parallelogram in 1/16 pixel when
// the box lies inside FIXED_AREA, else through its four sides pre-clipped
// to 32 bits. 0, or the first failure of the clipping or the emitters.
Result GDPaintCorners(const DRPoint corners[4], const GBox& box, GClip* clip, device* dev);
Result GDPaintParallelogramCommon(const GDPoint* corners, GClip* clip, int32_t fill, device* dev, int32_t in16ths);

// 16.16 corners in any order whose box in 1/16 pixel the caller knows to lie
// inside the rectangular clip: GDPaintParallelogram with GDFillPaint
// without finding the box again.
Result GDPaintParallelogramInside(const GDPoint* corners, GClip* clip, device* dev);

// Rows y0..y1 of columns x0..x1 (inclusive) to the device's block emitter.
Result GDRectSpan(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);

// Sorts four corners in place by y, then by x.
void RevisedPoints(GDPoint* q);

// Sorted corners in 16.16, standing on a corner inside a rectangular clip.
Result GDPaintParallelogramForVisible(const GDPoint* q, device* dev);
// Sorted corners of an axis-parallel rectangle: one emitter call, no page clipping.
Result GDPaintRectParallelogram(const GDPoint* q, device* dev, int32_t in16ths);
// Any sorted corner set: one or three trapezoids.
Result GDPaintParallelogramForGeneral(const GDPoint* q, int32_t visibility, GClip* clip, int32_t fill, device* dev,
                                      int32_t in16ths);
// q in 1/16 pixel as the trapezoid takes it: q0 top left, q1 top right,
// q2 bottom left, q3 bottom right; edges[0] left, edges[1] right.
Result GD1PieceParallelogram(const GDPoint* q, edge* edges, int32_t visibility, GClip* clip, int32_t fill, device* dev);
// Sorted q in 1/16 pixel; edges q0-q2, q0-q1, q1-q3, q2-q3.
Result GD3PiecesParallelogram(const GDPoint* q, edge* edges, int32_t visibility, GClip* clip, int32_t fill,
                              device* dev);
// The device's four stroke edges for sorted 16.16 corners, chained; box in
// 16.16. 0 or kMemFull (the buffer is made on first use and kept).
Result GetEdgeParallelogram(const GDPoint* q, GDBox* box, device* dev);
// Spans of the chained stroke edges, row by row; not clipped. The first
// failing emitter call is the result, the rows after it are still painted.
Result GDIParallelogram(strokeedge* first, const GDBox* box, device* dev);

}  // namespace render
