// Block storage of edges, crossings and horizontal end points: blocks of
// fixed size chained newest first, so records never move and a paint makes
// few allocations; one block of each chain survives between paints.

#include "render/core/memory.h"
#include "render/geometry/edges.h"

namespace render {

namespace {

template <class Block>
auto* handOut(Block** chain, int32_t perBlock)
{
    if (*chain == nullptr || (*chain)->count >= perBlock) {
        auto* block = static_cast<Block*>(VORAMem_Alloc(sizeof(Block), 0));
        if (block == nullptr) {
            return static_cast<decltype(block->current)>(nullptr);
        }
        block->older = *chain;
        block->current = block->slots;
        block->count = 0;
        *chain = block;
    }
    Block* block = *chain;
    auto* slot = block->current;
    ++block->current;
    ++block->count;
    return slot;
}

template <class Block>
void empty(Block* block)
{
    block->older = nullptr;
    block->current = block->slots;
    block->count = 0;
}

// Frees every block but the oldest, which is emptied and becomes the chain.
template <class Block>
void keepOldest(Block** chain)
{
    Block* block = *chain;
    if (block == nullptr) {
        return;
    }
    while (block->older != nullptr) {
        Block* older = block->older;
        VORAMem_Free(block);
        block = older;
    }
    empty(block);
    *chain = block;
}

// Frees every block but the newest, which is emptied.
template <class Block>
void keepNewest(Block** chain)
{
    Block* newest = *chain;
    if (newest == nullptr) {
        return;
    }
    Block* block = newest->older;
    while (block != nullptr) {
        Block* older = block->older;
        VORAMem_Free(block);
        block = older;
    }
    empty(newest);
}

template <class Block>
void freeAll(Block** chain)
{
    Block* block = *chain;
    while (block != nullptr) {
        Block* older = block->older;
        VORAMem_Free(block);
        block = older;
    }
    *chain = nullptr;
}

template <class Link>
void freeLinks(Link* link)
{
    while (link != nullptr) {
        Link* next = link->next;
        VORAMem_Free(link);
        link = next;
    }
}

}  // namespace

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
