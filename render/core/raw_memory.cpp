// The libraries' allocator underneath the core: the C heap.

#include <cstdlib>

#include "render/core/memory.h"

namespace render {

void* rawAllocate(size_t size)
{
    return std::malloc(size);
}

void* rawResize(void* block, size_t size)
{
    return std::realloc(block, size);
}

void rawFree(void* block)
{
    std::free(block);
}

}  // namespace render
