#pragma once
// The mono page device under the host geometry engine: the steps the
// shared templates (render/geometry: fill outline, pre-clip, edge engine,
// region sweep, polygon cut) find by argument lookup, so they are declared
// in the device's namespace. The engine's rules are the host libraries':
// edges in 16.16, crossings kept in 16.16, spans held to the page, and the
// CMPL-set fill for tall sloped trapezoids drawn with line sets.
// Results: kOK, kMemFull, or the first failure of the emitters.

#include <cstdint>

#include "render/core/edge_records.h"
#include "render/core/results.h"
#include "render/geometry/edge_engine.h"
#include "render/geometry/fill.h"
#include "render/geometry/region.h"
#include "render/geometry/round_pen_steps.h"
#include "render/geometry/trapezoids.h"
#include "render/mono/device.h"

namespace render {

template <>
struct EdgeProfile<mono::device> {
    static constexpr bool kCrossSixteenths = false;
};

}  // namespace render

namespace render::tessapc2m {
struct gstate;
}

namespace render::mono {

// A segment in 16.16 (cut to 1/16 dot; nothing for one shorter than that)
// or in 1/16 dot, appended as an edge and its end as a vertex.
Result GDAppendEdge(int32_t x0, int32_t y0, int32_t x1, int32_t y1, device* dev);
Result GDAppendEdge4(int32_t x0, int32_t y0, int32_t x1, int32_t y1, device* dev);
// The part x0,y0 -> x1,y1 (16.16; 1/16 dot for the 4 form) of the digital
// line lx0,ly0 -> lx1,ly1, so that a join's side covers the same dots as
// its piece's side.
Result GDAppendJoinerEdge(int32_t lx0, int32_t ly0, int32_t lx1, int32_t ly1, int32_t x0, int32_t y0, int32_t x1,
                          int32_t y1, device* dev);
Result GDAppendJoinerEdge4(int32_t lx0, int32_t ly0, int32_t lx1, int32_t ly1, int32_t x0, int32_t y0, int32_t x1,
                           int32_t y1, device* dev);
// A join's sides as joiner edges; 0 or the first failure.
Result GDAppendOutline(const OutlineSide* sides, int32_t count, device* dev);
// A convex join of at most kConvexSides sides painted without the edge
// lists; false, with nothing painted, for another outline (region.h).
bool GDPaintConvex(const OutlineSide* sides, int32_t count, const GClip* clip, device* dev, Result* result);
// Names the sub-path's first edge as the leaving edge of its last vertex.
void GDCloseEdge(device* dev);
// A float segment pre-clipped into one to three 1/16-dot edges.
Result gPreClip(DRPoint a, DRPoint b, device* dev);
// A join's side: the part p3..p4 of the digital line p1..p2, pre-clipped
// into one to three 1/16-dot joiner edges.
Result gPreClipForJoin(DRPoint p1, DRPoint p2, DRPoint p3, DRPoint p4, device* dev);
// Horizontal edges out into *horizontals; a crossing for every crossing pair.
Result dFindCross4(edge** horizontals, device* dev);
// The horizontal edges taken out of the edge list.
edge* dFindHorizEdge(device* dev);
// Forget the edge list and crossings: GDDisposeEdge also releases the
// edges (one block kept), GDStoreClipEdge leaves them to a clip region.
void GDDisposeEdge(device* dev);
void GDStoreClipEdge(device* dev);
// Every block of the geometry work and the round pens, at page end.
void disposeGeometry(device* dev);

// The edges of every sub-path of the state's path reaching into the
// visible box; kBadArg for a point that is not finite.
Result gMakeFillOutline(const GBox& visible, const tessapc2m::gstate* state, device* dev);
// Fills the edge list under the clip (rule 0 even-odd, 1 non-zero); the
// edges are released, or kept for a clip region (fill type GDFillClip).
Result GDPaint(int32_t rule, const GClip* clip, int32_t fill, device* dev);
// An outline whose edges do not cross (joins, caps): even-odd with no
// crossing search; the edges are always released.
Result GDPaintSimple(const GClip* clip, int32_t fill, device* dev);

// A region trapezoid's rows: painted (fill type 0), stored in regionList
// (GDFillClip), or cut against the clip first.
Result dOutputTrapezoid(trapezoid* t, int32_t fill, device* dev);
// Rows of y0 to y1 (1/16 dot) instead of the trapezoid's own.
Result dOutputTrapezoid2(trapezoid* t, int32_t y0, int32_t y1, int32_t fill, device* dev);
Result dOutputTrapezoid64(const DLTrapez* t, int32_t fill, device* dev);
Result dClipTrapezoid(trapezoid* t, GClip* clip, int32_t fill, device* dev);
// Rows first..last by the fill the sides call for: a rectangle through the
// Block emitter, other rows through the Raster emitter, spans held to the
// page; tall sloped trapezoids drawn with line sets take the CMPL-set fill.
Result GDIFill(trapezoid* t, int32_t first, int32_t last, device* dev);
// One row's span (page dots, inclusive) to the paint's Raster emitter,
// rows y0..y1 to its Block emitter.
Result GDLineSpan(int32_t x0, int32_t x1, int32_t row, device* dev);
Result GDRectSpan(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
// Four 16.16 corners in any order filled under the clip: a rectangle as
// one block, a shape inside a rectangular clip by one walk of its sides,
// else one or three trapezoids (parallelogram.h). The Inside form is for
// corners whose box the caller knows to lie inside the rectangular clip.
Result GDPaintParallelogram(const GDPoint* corners, GClip* clip, int32_t fill, device* dev);
Result GDPaintParallelogramInside(const GDPoint* corners, GClip* clip, device* dev);

// The stroker's round pens: the page's pen for the state's width and scale
// into work->roundShape (none below half a dot; kMemFull with none
// attached), and stamped at a piece's start or end in the state's clip.
template <class Work>
Result gInitRound(Work* work, const tessapc2m::gstate* state, device* dev)
{
    return roundpen::init(work, state, dev);
}
template <class Work>
Result gRoundMake(const RectAngle* piece, int32_t pos, const Work* work, tessapc2m::gstate* state, device* dev)
{
    return roundpen::make(piece, pos, work, state, dev);
}

}  // namespace render::mono
