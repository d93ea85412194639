// The image-cache cell list of the mono p-code writer.

#include "render/mono/image_register.h"

#include "render/core/memory.h"

namespace render::mono {

static_assert(sizeof(_im_register) <= UINT32_MAX, "a block is one allocation");

// Hands out the next free cell, emptied and already counted as used, and adds a block when the
// tail is full. Null means a missing argument or no memory.
ImageCacheCell* PcodeCacheCell(_im_register** first, _im_register** last)
{
    if (first == nullptr || last == nullptr) {
        return nullptr;
    }
    // With no first block, the last pointer is ignored, even if it holds an old value.
    _im_register* tail = *first != nullptr ? *last : nullptr;
    if (*first != nullptr && tail == nullptr) {
        // If the last pointer was lost, the tail is found by walking the chain.
        for (tail = *first; tail->next != nullptr; tail = tail->next) {
        }
    }
    if (tail != nullptr && tail->count >= 0 && tail->count < kCellsPerBlock) {
        *last = tail;
        ImageCacheCell* cell = &tail->cells[tail->count++];
        *cell = {};
        return cell;
    }
    auto* block = static_cast<_im_register*>(VORAMem_Alloc(sizeof(_im_register), 1));
    if (block == nullptr) {
        return nullptr;
    }
    // The rest of the block isn't set here, so it must come cleared: next has to be null for the
    // walks to end.
    block->count = 1;
    if (tail != nullptr) {
        tail->next = block;
    } else {
        *first = block;
    }
    *last = block;
    return &block->cells[0];
}

void PcodeDeleteImageAll(_im_register* first)
{
    while (first != nullptr) {
        // The link is read before its block is freed.
        _im_register* next = first->next;
        // Capped so that a count that is too large can't run past the array.
        const int32_t used = first->count < kCellsPerBlock ? first->count : kCellsPerBlock;
        for (int32_t k = 0; k < used; ++k) {
            VORAMem_Free(first->cells[k].data);
        }
        VORAMem_Free(first);
        first = next;
    }
}

}  // namespace render::mono
