// The edges a new clip region shares with the region it was intersected
// with: each trapezoid pointing into the old region's storage gets its own
// copy of the edge in the new storage, one copy per edge.

#include "render/core/memory.h"
#include "render/geometry/edges.h"
#include "render/geometry/trapezoid_clip.h"

namespace render {

// Gives trapezoids their own copies of edges that live in another region's storage.
// CopyEdgeinTrapez walks the list and passes both sides of each trapezoid to ChechEachEdge, which
// looks the edge up in a temporary source-to-copy map before allocating. The map lasts for one
// walk, so sharing between trapezoids survives the copying.
constexpr int32_t kCopyPairs = 100;

// A block of the map. Pairs are added to the head block, and a new head is made when it is full,
// so the blocks behind it are full.
struct _copylist {
    _copylist* next;  // older block
    int32_t count;
    struct Pair {
        edge* source;
        edge* copy;
    } pairs[kCopyPairs];
};

bool ISstorage(const edge* e, const _EdgeStorage* chain)
{
    for (const _EdgeStorage* b = chain; b != nullptr; b = b->older) {
        // Ownership is decided by address: the edge must lie within the slots of one block, the
        // end address excluded.
        if (e >= b->slots && e < b->slots + kEdgesPerBlock) {
            return true;
        }
    }
    return false;
}

edge* IScopylist(const edge* e, const _copylist* copies)
{
    for (const _copylist* b = copies; b != nullptr; b = b->next) {
        for (int32_t i = 0; i < b->count; ++i) {
            if (b->pairs[i].source == e) {
                return b->pairs[i].copy;
            }
        }
    }
    return nullptr;
}

Result Setcopylist(edge* source, edge* copy, _copylist** copies)
{
    // The 101st pair opens a second block. Its count is used as an index without being set here,
    // so the allocation must return zeroed memory.
    if (*copies == nullptr || (*copies)->count == kCopyPairs) {
        auto* block = static_cast<_copylist*>(VORAMem_Alloc(sizeof(_copylist), 1));
        if (block == nullptr) {
            return kMemFull;
        }
        block->next = *copies;
        *copies = block;
    }
    (*copies)->pairs[(*copies)->count++] = _copylist::Pair{source, copy};
    return kOK;
}

void Deletecopylist(_copylist* copies)
{
    while (copies != nullptr) {
        _copylist* next = copies->next;
        VORAMem_Free(copies);
        copies = next;
    }
}

Result ChechEachEdge(edge** slot, _EdgeStorage* oldStorage, _EdgeStorage** newStorage, _copylist** copies)
{
    edge* e = *slot;
    // A side that is null or lies outside the old storage keeps its pointer.
    if (e == nullptr || !ISstorage(e, oldStorage)) {
        return kOK;
    }
    edge* copy = IScopylist(e, *copies);
    if (copy == nullptr) {
        copy = GDAllocEdge(newStorage);
        if (copy == nullptr) {
            return kMemFull;
        }
        *copy = *e;
        const Result result = Setcopylist(e, copy, copies);
        if (result != kOK) {
            return result;
        }
    }
    *slot = copy;
    return kOK;
}

Result CopyEdgeinTrapez(trapezoid* list, _EdgeStorage* oldStorage, _EdgeStorage** newStorage)
{
    // One map serves left and right sides alike: an edge that is the right side of one trapezoid
    // and the left side of the next is copied once, and both point to that copy.
    _copylist* copies = nullptr;
    Result result = kOK;
    for (trapezoid* t = list; t != nullptr && result == kOK; t = t->next) {
        result = ChechEachEdge(&t->left, oldStorage, newStorage, &copies);
        if (result == kOK) {
            result = ChechEachEdge(&t->right, oldStorage, newStorage, &copies);
        }
    }
    // Frees the pairs only; the copied edges belong to the new storage. This runs after a failure
    // too, when some sides may already point to copies.
    Deletecopylist(copies);
    return result;
}

}  // namespace render
