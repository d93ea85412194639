// TessaHB2's edges and crossings over the engine's shared steps.

#include "render/tessahb2/page_edges.h"

#include "render/geometry/convex_paint.h"
#include "render/geometry/edges.h"

namespace render::tessahb2 {

// Turns 16.16 path lines into the edge and crossing lists that the region sweep reads. An edge is
// stored top end first, with its direction recording which way the path ran, and the path's end
// point is registered as a vertex crossing. Coordinates drop 12 bits on the way in, leaving
// sixteenths of a pixel, so 0x18000 (1.5) becomes 24. The device owns the lists and their storage,
// and the last two functions here empty them for the next path.
void dSetEdgeMember(int32_t x0, int32_t y0, int32_t x1, int32_t y1, edge* e, int32_t rule)
{
    const bool up = y0 > y1;
    if (up) {
        render::dSetEdgeMember4(x1 >> 12, y1 >> 12, x0 >> 12, y0 >> 12, e, rule);
    } else {
        render::dSetEdgeMember4(x0 >> 12, y0 >> 12, x1 >> 12, y1 >> 12, e, rule);
    }
    // The direction uses the unshifted ends: 0x10000 and 0x10800 both shift to 16, yet the edge
    // still counts as going down.
    e->direction = static_cast<int16_t>(up ? -1 : (y0 != y1 ? 1 : 0));
}

namespace {

// A set-up edge into the list, its end (x1, y1 in 16.16) a vertex.
Result linkEdge(edge* e, int32_t x1, int32_t y1, device* dev)
{
    SetBBox(e->xTop, e->yTop, e->xBottom, e->yBottom, &dev->edges);
    LinkEdge(e, &dev->edges);
    // The vertex is where the path line ends, which is the edge's top for a line going up. Its
    // second edge stays null until the chain is closed.
    return dAppendCross(x1 >> 12, y1 >> 12, e, nullptr, DCrossVertex, &dev->crosses, dev);
}

}  // namespace

Result GDAppendEdge(int32_t x0, int32_t y0, int32_t x1, int32_t y1, device* dev)
{
    edge* e = GDAllocEdge(&dev->edgeStorage);
    if (e == nullptr) {
        return kMemFull;
    }
    tessahb2::dSetEdgeMember(x0, y0, x1, y1, e, dev->gdiRule);
    return linkEdge(e, x1, y1, dev);
}

Result GDAppendJoinerEdge(int32_t lx0, int32_t ly0, int32_t lx1, int32_t ly1, int32_t x0, int32_t y0, int32_t x1,
                          int32_t y1, device* dev)
{
    edge* e = GDAllocEdge(&dev->edgeStorage);
    if (e == nullptr) {
        return kMemFull;
    }
    // The edge is first set up from the whole line, and the part's ends are put in afterwards, so
    // these two steps cannot be swapped.
    tessahb2::dSetEdgeMember(lx0, ly0, lx1, ly1, e, dev->gdiRule);
    // The part's ends in the order and direction dSetEdgeMember gives them.
    const bool up = y0 > y1;
    if (up) {
        render::dSetConcreteEdgeMember(x1, y1, x0, y0, e);
    } else {
        render::dSetConcreteEdgeMember(x0, y0, x1, y1, e);
    }
    e->direction = static_cast<int16_t>(up ? -1 : (y0 != y1 ? 1 : 0));
    return linkEdge(e, x1, y1, dev);
}

Result GDAppendOutline(const OutlineSide* sides, int32_t count, device* dev)
{
    return convex::appendOutline(sides, count, dev);
}

void GDCloseEdge(device* dev)
{
    engine::closeEdge(dev);
}

Result dAppendCross(int32_t x, int32_t y, edge* e1, edge* e2, int32_t type, DCrossList* list, device* dev)
{
    cross* c = GDAllocCross(dev);
    if (c == nullptr) {
        return kMemFull;
    }
    // Here x gains 12 fraction bits while y stays in sixteenths: x = 24 is stored as 98304, which
    // is 1.5 in 16.16. The product is 64-bit so that a large x does not overflow.
    return dLinkCross(c, int64_t{x} * 4096, y, e1, e2, type, list);
}

cross* GDAllocCross(device* dev)
{
    return chains::handOut(&dev->crossStorage, kCrossesPerBlock);
}

Result dFindCross4(edge** horizontals, device* dev)
{
    edge* found = nullptr;
    const Result result = engine::findCross4(&found, dev);
    // Ties of top y and x keep the newest first, as LinkEdge puts them.
    DEdgeList list;
    // Relinking reverses the order among ties. The next pointer is read first because LinkEdge
    // reuses it. Edges found before a failure are still handed back.
    while (found != nullptr) {
        edge* next = found->next;
        LinkEdge(found, &list);
        found = next;
    }
    *horizontals = list.first;
    return result;
}

edge* dFindHorizEdge(device* dev)
{
    DEdgeList list;
    // The link points at the pointer leading to the current edge, so the head needs no special
    // case. After a removal it stays put, since the following edge has moved into that place.
    edge** link = &dev->edges.first;
    while (*link != nullptr) {
        edge* e = *link;
        if (engine::horizontal(e)) {
            *link = e->next;
            LinkEdge(e, &list);
        } else {
            link = &e->next;
        }
    }
    return list.first;
}

Result CalcCross4(edge* a, edge* b, device* dev)
{
    return engine::crossGeneral(a, b, dev);
}

Result CalcCrossVert4(edge* a, edge* b, device* dev)
{
    return engine::crossVert(a, b, dev);
}

Result CalcCrossHoriz4(edge* a, edge* b, device* dev)
{
    return engine::crossHoriz(a, b, dev);
}

void GDStoreClipEdge(device* dev)
{
    // The edges are only unlinked. Their storage is left alone, so pointers to them stay usable
    // until GDDisposeEdge trims it.
    dev->edges.first = nullptr;
    dev->edges.subpathFirst = nullptr;
    chains::keepNewest(&dev->crossStorage);
    // The row links are released while the list still refers to them, and the pointers are cleared
    // after that.
    DiseposeYLinkCross(&dev->crosses);
    dev->crosses.yLinks = nullptr;
    dev->crosses.cursor = nullptr;
    dev->crosses.first = nullptr;
    dev->crosses.last = nullptr;
}

void GDDisposeEdge(device* dev)
{
    chains::keepOldest(&dev->edgeStorage);
    GDStoreClipEdge(dev);
}

}  // namespace render::tessahb2
