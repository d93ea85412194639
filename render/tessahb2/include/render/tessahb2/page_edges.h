#pragma once
// TessaHB2's edges and crossings: the geometry engine's steps
// (render/geometry/edge_engine.h) under this library's profile, crossings
// cut to whole 1/16 dot. Results: kOK, kMemFull (0xFF01).

#include <cstdint>

#include "render/core/edge_records.h"
#include "render/core/results.h"
#include "render/geometry/edge_engine.h"
#include "render/geometry/region.h"
#include "render/tessahb2/page_device.h"

namespace render {

template <>
struct EdgeProfile<tessahb2::device> {
    static constexpr bool kCrossSixteenths = true;
};

}  // namespace render

namespace render::tessahb2 {

// A segment in 16.16, in drawing order: the direction is decided before the
// ends are cut to 1/16 dot, so a segment that becomes horizontal keeps it.
void dSetEdgeMember(int32_t x0, int32_t y0, int32_t x1, int32_t y1, edge* e, int32_t rule);
// Appends the segment as an edge and its end (in drawing order) as a vertex.
Result GDAppendEdge(int32_t x0, int32_t y0, int32_t x1, int32_t y1, device* dev);
// The same for the part x0,y0 -> x1,y1 of the digital line lx0,ly0 ->
// lx1,ly1 (16.16), so that a join's side covers the same dots as the side
// of its piece: a dot between the two is then painted by one of them.
Result GDAppendJoinerEdge(int32_t lx0, int32_t ly0, int32_t lx1, int32_t ly1, int32_t x0, int32_t y0, int32_t x1,
                          int32_t y1, device* dev);
// A join's sides as joiner edges; 0 or the first failure.
Result GDAppendOutline(const OutlineSide* sides, int32_t count, device* dev);
// Names the sub-path's first edge as the leaving edge of its last vertex.
void GDCloseEdge(device* dev);
// x and y in 1/16 dot; kept in the list in y order, ties in arrival order.
Result dAppendCross(int32_t x, int32_t y, edge* e1, edge* e2, int32_t type, DCrossList* list, device* dev);
cross* GDAllocCross(device* dev);

// The crossing search: horizontal edges move out into *horizontals (in
// LinkEdge order); every pair crossing strictly inside both gets a crossing.
Result dFindCross4(edge** horizontals, device* dev);
edge* dFindHorizEdge(device* dev);
Result CalcCross4(edge* a, edge* b, device* dev);
Result CalcCrossVert4(edge* a, edge* b, device* dev);
Result CalcCrossHoriz4(edge* a, edge* b, device* dev);

// Forget the edge list and crossings; GDDisposeEdge also releases the edges
// (one block kept), GDStoreClipEdge leaves them to a clip region.
void GDStoreClipEdge(device* dev);
void GDDisposeEdge(device* dev);

}  // namespace render::tessahb2
