// The clip stack's edge areas: fifteen block chains, each free, receiving a
// new clip region, holding the region in force or a pushed one.

#include "render/core/memory.h"
#include "render/geometry/edges.h"

namespace render {

namespace {

// Keeps a set of block chains, each tagged with a status, and finds a chain either by that status
// or by its head block. Status changes leave the stored edges alone; InitCEdgeArea is what empties
// a chain, and CEdgeExpireStorage takes one out of the set for good. freeOlder releases the blocks
// behind the head but not the head, whose older pointer is stale until the caller resets it or
// frees the block.
void freeOlder(_EdgeStorage* block)
{
    _EdgeStorage* older = block->older;
    while (older != nullptr) {
        _EdgeStorage* next = older->older;
        VORAMem_Free(older);
        older = next;
    }
}

template <class Match>
_CEdgeArea* firstArea(_CEdgeStorage* set, Match match)
{
    // Array order decides between several matches. The null test is needed because
    // CEdgeExpireStorage leaves empty slots.
    for (_CEdgeArea* area : set->areas) {
        if (area != nullptr && match(area)) {
            return area;
        }
    }
    return nullptr;
}

}  // namespace

_CEdgeArea* newCEdgeArea()
{
    auto* area = static_cast<_CEdgeArea*>(VORAMem_Alloc(sizeof(_CEdgeArea), 1));
    if (area == nullptr) {
        return nullptr;
    }
    auto* block = static_cast<_EdgeStorage*>(VORAMem_Alloc(sizeof(_EdgeStorage), 1));
    if (block == nullptr) {
        VORAMem_Free(area);
        return nullptr;
    }
    // Neither count nor older is assigned here, so the allocation has to deliver zeroed memory for
    // the chain to start empty.
    block->current = block->slots;  // the next edge goes into the first slot
    area->status = VORA_EdgeFree;
    area->storage = block;
    return area;
}

void InitCEdgeArea(_CEdgeArea* area)
{
    // Must come before older is cleared, or the older blocks could no longer be reached. The head
    // block is kept, so an emptied area still has somewhere to put edges.
    freeOlder(area->storage);
    area->storage->older = nullptr;
    area->storage->current = area->storage->slots;
    area->storage->count = 0;
    area->status = VORA_EdgeFree;
}

void deleteCEdgeArea(_CEdgeArea* area)
{
    if (area == nullptr) {
        return;
    }
    freeOlder(area->storage);
    VORAMem_Free(area->storage);
    VORAMem_Free(area);
}

_CEdgeStorage* newCEdgeStorage()
{
    auto* set = static_cast<_CEdgeStorage*>(VORAMem_Alloc(sizeof(_CEdgeStorage), 1));
    if (set == nullptr) {
        return nullptr;
    }
    set->count = kEdgeAreas;
    for (_CEdgeArea*& area : set->areas) {
        area = newCEdgeArea();
        if (area == nullptr) {
            // A set short of an area would hand out a null chain later.
            deleteCEdgeStorage(set);
            return nullptr;
        }
    }
    return set;
}

void deleteCEdgeStorage(_CEdgeStorage* set)
{
    if (set == nullptr) {
        return;
    }
    for (int32_t i = kEdgeAreas - 1; i >= 0; --i) {
        deleteCEdgeArea(set->areas[i]);
    }
    // The areas go first because their pointers live inside the set; null slots are accepted by
    // deleteCEdgeArea.
    VORAMem_Free(set);
}

void InitCEdgeStorage(_CEdgeStorage* set)
{
    for (int32_t i = kEdgeAreas - 1; i >= 0; --i) {
        if (set->areas[i] != nullptr) {
            InitCEdgeArea(set->areas[i]);
        }
    }
}

_EdgeStorage* CEdgeGetStorage(_CEdgeStorage* set, int32_t status)
{
    _CEdgeArea* area = firstArea(set, [status](const _CEdgeArea* a) { return a->status == status; });
    return area != nullptr ? area->storage : nullptr;
}

void CEdgeSetStatus(_CEdgeStorage* set, int32_t from, int32_t to)
{
    for (_CEdgeArea* area : set->areas) {
        if (area != nullptr && area->status == from) {
            area->status = to;
        }
    }
}

void CEdgeChangeStatus1(_CEdgeStorage* set)
{
    for (_CEdgeArea* area : set->areas) {
        if (area == nullptr) {
            continue;
        }
        // The else-if gives an area one step per call: a chain just made current is not freed in
        // the same pass.
        if (area->status == VORA_EdgeNew) {
            area->status = VORA_EdgeCurrent;
        } else if (area->status == VORA_EdgeCurrent) {
            area->status = VORA_EdgeFree;
        }
    }
}

void CEdgeChangeStatus2(_CEdgeStorage* set, _EdgeStorage* storage, int32_t status)
{
    if (_CEdgeArea* area = firstArea(set, [storage](const _CEdgeArea* a) { return a->storage == storage; })) {
        area->status = status;
    }
}

void CEdgeChangeStorage1(_CEdgeStorage* set, int32_t status, _EdgeStorage* storage)
{
    if (_CEdgeArea* area = firstArea(set, [status](const _CEdgeArea* a) { return a->status == status; })) {
        // The old head is overwritten, not freed, so its blocks stay with the area only if the new
        // chain reaches them through older.
        area->storage = storage;
    }
}

void CEdgeChangeStorage2(_CEdgeStorage* set, _EdgeStorage* storage)
{
    // Compares head blocks only; a pointer to an older block of a chain finds nothing and leaves
    // the set unchanged.
    if (_CEdgeArea* area = firstArea(set, [storage](const _CEdgeArea* a) { return a->storage == storage; })) {
        InitCEdgeArea(area);
    }
}

void CEdgeExpireStorage(_CEdgeStorage* set, _EdgeStorage* storage)
{
    for (_CEdgeArea*& area : set->areas) {
        if (area != nullptr && area->storage == storage) {
            deleteCEdgeArea(area);
            area = nullptr;  // never handed out again
            return;
        }
    }
}

}  // namespace render
