// The crossing search: horizontal edges taken out of the chain, and one
// intersection record for every pair of edges crossing strictly inside both.
// The steps are the engine's (edge_engine.h); this is the host library's
// profile, crossings in 16.16.

#include "render/geometry/edges.h"

namespace render {

using engine::horizontal;

bool NotCross(const edge* a, const edge* b)
{
    if (a->xBottom < a->xTop) {
        if (b->xTop < a->xTop) {
            return a->xBottom >= b->xTop && a->xBottom >= b->xBottom;
        }
        return b->xBottom >= a->xTop || (b->xBottom >= a->xBottom && b->yBottom >= a->yBottom);
    }
    if (a->xTop < b->xTop) {
        return b->xTop >= a->xBottom && b->xBottom >= a->xBottom;
    }
    return a->xTop >= b->xBottom || (a->xBottom >= b->xBottom && b->yBottom >= a->yBottom);
}

Result CalcCrossHoriz4(edge* a, edge* h, device* dev)
{
    return engine::crossHoriz(a, h, dev);
}

Result CalcCrossVert4(edge* a, edge* v, device* dev)
{
    return engine::crossVert(a, v, dev);
}

Result CalcCross4(edge* a, edge* b, device* dev)
{
    return engine::crossGeneral(a, b, dev);
}

Result dFindCross4(edge** horizontalOut, device* dev)
{
    return engine::findCross4(horizontalOut, dev);
}

edge* dFindHorizEdge(device* dev)
{
    return engine::takeHorizontals(&dev->edges.first);
}

}  // namespace render
