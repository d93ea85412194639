#pragma once
// Trapezoid clipping: the intersection of a trapezoid with a clip region
// (itself trapezoids), cut as a polygon and divided back into trapezoids
// bounded by real edges; and the copying of the edges a new region shares
// with the region it was intersected with.

#include <cstdint>

#include "render/core/device.h"
#include "render/core/results.h"
#include "render/geometry/trapezoids.h"

namespace render {

// A node of the clip polygon; sideEdge bounds the side leaving it.
struct Node {
    int32_t x, y;
    edge* sideEdge;
};
constexpr int32_t kMaxNodes = 8;
struct Intersect {
    int32_t count;
    Node nodes[kMaxNodes];
};
struct LNode {
    int64_t y;  // 16.16
    int32_t x;
    edge* sideEdge;
};
struct LIntersect {
    int32_t count;
    LNode nodes[kMaxNodes];
};

// A polygon side while dividing; xCurrent is its x at the top of the piece
// being made.
struct sedge {
    sedge* next;
    int32_t xTop, yTop, xBottom, yBottom;
    int32_t xCurrent;
    edge* sideEdge;
};
// The same with 16.16 rows.
struct _LEdge {
    _LEdge* next;
    int32_t xTop, xBottom;
    int64_t yTop, yBottom;
    int32_t xCurrent;
    edge* sideEdge;
};

// Outputs the intersection of t with the clip region; clip is the paint's
// working copy, whose activeRegion advances.
Result dClipTrapezoid(trapezoid* t, GClip* clip, int32_t fill, device* dev);
Result ClipsToTrapez(trapezoid* first, int32_t fill, device* dev);
Result GeneralRegionClip(trapezoid* t, trapezoid** region, int32_t fill, device* dev);
Result RectRegionClip(trapezoid* t, trapezoid* r, int32_t fill, device* dev);
Result TrapezRegionClip(trapezoid* t, trapezoid* r, int32_t fill, device* dev);
bool isHighPrecision(const trapezoid* t, const trapezoid* r);
Result GetIntersect(trapezoid* t, trapezoid* r, int32_t fill, device* dev);
Result GetIntersectWithRect(trapezoid* t, trapezoid* r, int32_t fill, device* dev);
void GetIntersect64(const trapezoid* t, const trapezoid* r, LIntersect* out, int32_t fill);
void GetIntersectWithRectRegion64(const trapezoid* t, const trapezoid* r, LIntersect* out, int32_t fill);
Result OutputIntersect64(const LIntersect* poly, int32_t fill, device* dev);
// r's rows cut from t; may shorten t itself when r's successor continues it.
void TopBottomClip(trapezoid* t, const trapezoid* r, trapezoid* out);
void TopBottomClip64(const trapezoid* t, const trapezoid* r, DLTrapez* out);
// 0 outside, 1 on the edge, 2 inside; side 1 left, 0 right.
int IsInside(int32_t x, int32_t y, int side, const edge* e);
int IsInside64(int32_t x, int64_t y, int side, const edge* e);
int IsInsideWithRect(int32_t x, int side, const GDBox& box);
int IsInsideWithRect64(int32_t x, int side, const GDBox& box);
Node CalcIntersect4(const Node& i, const Node& j, int side, const trapezoid* r);
LNode CalcIntersect64(const LNode& i, const LNode& j, int side, const trapezoid* r);
Node CalcIntersectWithRect(const Node& i, const Node& j, int side, const GDBox& box);
LNode CalcIntersectWithRect64(const LNode& i, const LNode& j, int side, const GDBox& box);
Result SimpleDivide(const Intersect* poly, int32_t fill, device* dev);
Result SimpleDivide64(const LIntersect* poly, int32_t fill, device* dev);
// Fills side with the polygon side from node to next (upper end first, the
// sideEdge of node) and links it into the list, sorted by yTop and before
// sides of the same yTop. A horizontal side is skipped: false, side unused.
bool AddEdge(const Node& node, const Node& next, sedge* side, sedge** list);
bool AddLEdge(const LNode& node, const LNode& next, _LEdge* side, _LEdge** list);

// Gives every trapezoid whose edge lies in oldStorage its own copy in
// *newStorage; kOK or kMemFull.
Result CopyEdgeinTrapez(trapezoid* list, _EdgeStorage* oldStorage, _EdgeStorage** newStorage);
bool ISstorage(const edge* e, const _EdgeStorage* chain);

struct _copylist;
Result ChechEachEdge(edge** slot, _EdgeStorage* oldStorage, _EdgeStorage** newStorage, _copylist** copies);
edge* IScopylist(const edge* e, const _copylist* copies);
Result Setcopylist(edge* source, edge* copy, _copylist** copies);
void Deletecopylist(_copylist* copies);

}  // namespace render
