// The core's allocator for tests: the C heap, with one planted failure.

#include <atomic>
#include <cstdlib>

#include "render/core/memory.h"
#include "render_standin/render_standin.h"

namespace {

std::atomic<uint64_t> gCount{0};
std::atomic<uint64_t> gFailAt{0};
std::atomic<bool> gFailed{false};

bool failNow()
{
    const uint64_t n = ++gCount;
    if (gFailAt != 0 && n == gFailAt) {
        gFailed = true;
        return true;
    }
    return false;
}

}  // namespace

namespace render_standin {

void failAllocation(uint64_t n)
{
    gCount = 0;
    gFailAt = n;
    gFailed = false;
}

uint64_t allocationCount()
{
    return gCount;
}

bool allocationFailed()
{
    return gFailed;
}

}  // namespace render_standin

namespace render {

void* rawAllocate(size_t size)
{
    return failNow() ? nullptr : std::malloc(size);
}

void* rawResize(void* block, size_t size)
{
    return failNow() ? nullptr : std::realloc(block, size);
}

void rawFree(void* block)
{
    std::free(block);
}

}  // namespace render
