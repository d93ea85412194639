// C-heap blocks handed across the library boundary.

#include "common/mem_alloc.h"

#include <cstdlib>

extern "C" void* MemAlloc(uint32_t size, int32_t clear)
{
    // malloc and calloc may return a non-null pointer for size 0; answering here gives NULL with
    // every C library.
    if (size == 0) {
        return nullptr;
    }
    return clear != 0 ? std::calloc(1, size) : std::malloc(size);
}

extern "C" int32_t MemFree(void* block)
{
    if (block == nullptr) {
        return 0;
    }
    std::free(block);
    return 1;
}
