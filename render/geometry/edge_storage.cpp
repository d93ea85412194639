// Block storage of edges, crossings and horizontal end points: blocks of
// fixed size chained newest first, so records never move and a paint makes
// few allocations; one block of each chain survives between paints.

#include "render/core/memory.h"
#include "render/geometry/edges.h"
#include "render/geometry/storage_chains.h"

namespace render {

using namespace chains;

_EdgeStorage** dCurrentEdgeStorage(device* dev)
{
    return dev->currentEdgeStorage != nullptr ? dev->currentEdgeStorage : &dev->edgeStorage;
}

edge* GDAllocEdge(_EdgeStorage** chain)
{
    return handOut(chain, kEdgesPerBlock);
}

cross* GDAllocCross(device* dev)
{
    return handOut(&dev->crossStorage, kCrossesPerBlock);
}

endpt* GDAllocEndPt(device* dev)
{
    return handOut(&dev->endPtStorage, kEndPtsPerBlock);
}

void dUnlinkEdgeStorage(_EdgeStorage** chain)
{
    keepOldest(chain);
}

void dUnlinkBigCross(device* dev)
{
    keepNewest(&dev->crossStorage);
}

void dUnlinkBigEndPt(device* dev)
{
    keepNewest(&dev->endPtStorage);
}

void DiseposeYLinkEdge(DEdgeList* list)
{
    freeLinks(list->yLinks);
}

void DiseposeYLinkCross(DCrossList* list)
{
    freeLinks(list->yLinks);
}

void dAllUnlinkEdgeStorage(_EdgeStorage** chain)
{
    freeAll(chain);
}

void dAllUnlinkBigCross(device* dev)
{
    freeAll(&dev->crossStorage);
}

void dAllUnlinkBigEndPt(device* dev)
{
    freeAll(&dev->endPtStorage);
}

void dDisposeStrokeEdge(device* dev)
{
    VORAMem_Free(dev->strokeEdges);
    dev->strokeEdges = nullptr;
}

}  // namespace render
