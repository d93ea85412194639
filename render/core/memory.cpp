// Plain blocks of the rendering core.

#include <cstring>

#include "render/core/memory.h"

namespace render {

// Wraps the raw allocator for the core: a block is zeroed only when clear is exactly 1, and a size
// of zero still asks for one byte.
void* VORAMem_Alloc(uint32_t size, int16_t clear)
{
    void* block = rawAllocate(size == 0 ? 1 : size);
    if (block != nullptr && clear == 1) {
        std::memset(block, 0, size);
    }
    return block;
}

int16_t VORAMem_Free(void* block)
{
    rawFree(block);
    return 0;
}

void* DMEReAlloc(void* block, uint64_t newSize, uint64_t /*oldSize*/)
{
    // A null block is refused, not allocated afresh.
    if (block == nullptr || newSize > SIZE_MAX) {
        return nullptr;
    }
    return rawResize(block, static_cast<size_t>(newSize == 0 ? 1 : newSize));
}

}  // namespace render
