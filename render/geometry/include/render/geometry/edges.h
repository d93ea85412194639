#pragma once
// The page device's edges: edge and digital-line set-up, the y-ordered edge
// chain and crossing chain, the crossing search, the storage blocks and the
// clip stack's edge areas. Every record lives in blocks of the device; the
// device frees them (GDDisposeEdge per paint, the page-end forms at page end).

#include <cstdint>

#include "render/core/device.h"
#include "render/core/edge_records.h"
#include "render/core/results.h"
#include "render/geometry/edge_engine.h"

namespace render {

// The host libraries' profile: crossings kept in 16.16.
template <>
struct EdgeProfile<device> {
    static constexpr bool kCrossSixteenths = false;
};

// Record set-up. x and y in 16.16 with the low 12 bits clear (or 1/16 dot
// for the "4" forms), in drawing order; rule is the device's pixel rule.
void dSetEdgeMember(int32_t x0, int32_t y0, int32_t x1, int32_t y1, edge* e, int32_t rule);
void dSetEdgeMember4(int32_t x0, int32_t y0, int32_t x1, int32_t y1, edge* e, int32_t rule);
// The same without the digital-line parameters.
void dSetConcreteEdgeMember(int32_t x0, int32_t y0, int32_t x1, int32_t y1, edge* e);
void dSetConcreteEdgeMember4(int32_t x0, int32_t y0, int32_t x1, int32_t y1, edge* e);
// dlFirstRow .. dlError from the end points.
void dSetDigitalLineParms(edge* e, int32_t rule);
void dSetStrokeLineParms(strokeedge* e, int32_t rule);
// The same, taking the step and remainder of parallel (set up before) when
// its ends differ by as much; null or another slope is found anew.
void dSetStrokeLineParmsLike(strokeedge* e, int32_t rule, const strokeedge* parallel);
// The column the edge covers on row j (dlFirstRow <= j <= dlLastRow), from
// its digital-line parameters.
int64_t dEdgeColumn(const edge* e, int32_t rule, int32_t row);

// Building the edge list. Results: kOK, kMemFull.
Result GDAppendEdge(int32_t x0, int32_t y0, int32_t x1, int32_t y1, device* dev);
Result GDAppendEdge4(int32_t x0, int32_t y0, int32_t x1, int32_t y1, device* dev);
Result GDAppendJoinerEdge(int32_t lx0, int32_t ly0, int32_t lx1, int32_t ly1, int32_t x0, int32_t y0, int32_t x1,
                          int32_t y1, device* dev);
Result GDAppendJoinerEdge4(int32_t lx0, int32_t ly0, int32_t lx1, int32_t ly1, int32_t x0, int32_t y0, int32_t x1,
                           int32_t y1, device* dev);
void GDCloseEdge(device* dev);
// Empty both lists and storages, keeping one block of each chain.
void GDDisposeEdge(device* dev);
// As GDDisposeEdge, but the edges stay: a clip region's trapezoids point at them.
void GDStoreClipEdge(device* dev);

void SetBBox(int32_t xTop, int32_t yTop, int32_t xBottom, int32_t yBottom, DEdgeList* list);
Result LinkEdge(edge* e, DEdgeList* list);
// x in 16.16 (64-bit), y in 1/16 dot.
Result dAppendCross(int64_t x, int32_t y, edge* edgeA, edge* edgeB, int32_t type, DCrossList* list, device* dev);

// Crossings. dFindCross4 moves the horizontal edges out of the chain into
// *horizontal (chain order) and appends an intersection record for every
// strictly crossing pair; on failure *horizontal holds those found so far.
Result dFindCross4(edge** horizontal, device* dev);
edge* dFindHorizEdge(device* dev);
bool NotCross(const edge* a, const edge* b);
Result CalcCrossHoriz4(edge* a, edge* h, device* dev);
Result CalcCrossVert4(edge* a, edge* v, device* dev);
Result CalcCross4(edge* a, edge* b, device* dev);

// Storage. The Alloc forms hand out the next slot; null when no block can be had.
edge* GDAllocEdge(_EdgeStorage** chain);
cross* GDAllocCross(device* dev);
endpt* GDAllocEndPt(device* dev);
void dUnlinkEdgeStorage(_EdgeStorage** chain);
void dUnlinkBigCross(device* dev);
void dUnlinkBigEndPt(device* dev);
void DiseposeYLinkEdge(DEdgeList* list);
void DiseposeYLinkCross(DCrossList* list);
void dAllUnlinkEdgeStorage(_EdgeStorage** chain);
void dAllUnlinkBigCross(device* dev);
void dAllUnlinkBigEndPt(device* dev);
void dDisposeStrokeEdge(device* dev);
// The chain new edges go into.
_EdgeStorage** dCurrentEdgeStorage(device* dev);

// Edge areas. newCEdgeStorage: null when the set or any of its areas
// cannot be had (nothing is left behind); the caller owns the set and
// deletes it with deleteCEdgeStorage.
_CEdgeStorage* newCEdgeStorage();
void deleteCEdgeStorage(_CEdgeStorage* set);
void InitCEdgeStorage(_CEdgeStorage* set);
_CEdgeArea* newCEdgeArea();
void InitCEdgeArea(_CEdgeArea* area);
void deleteCEdgeArea(_CEdgeArea* area);
_EdgeStorage* CEdgeGetStorage(_CEdgeStorage* set, int32_t status);
void CEdgeSetStatus(_CEdgeStorage* set, int32_t from, int32_t to);
void CEdgeChangeStatus1(_CEdgeStorage* set);
void CEdgeChangeStatus2(_CEdgeStorage* set, _EdgeStorage* storage, int32_t status);
void CEdgeChangeStorage1(_CEdgeStorage* set, int32_t status, _EdgeStorage* storage);
void CEdgeChangeStorage2(_CEdgeStorage* set, _EdgeStorage* storage);
// Deletes the area owning that block; its slot stays empty from then on.
void CEdgeExpireStorage(_CEdgeStorage* set, _EdgeStorage* storage);

}  // namespace render
