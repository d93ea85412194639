// The libraries' allocator underneath the core: the C heap, each block
// counted on the host's job memory budget when the host offers one (the
// filter does, so that a page's display list and bands cannot take the
// print server's memory; other hosts and the tests' stand-in heap do not).

#include <malloc.h>

#include <cstdint>
#include <cstdlib>

#include "render/core/memory.h"

// The host's budget, found by the dynamic linker in the program that loaded
// the library; absent, every block is served as the heap serves it.
extern "C" {
__attribute__((weak)) bool vornaJobMemoryTake(uint64_t bytes);
__attribute__((weak)) void vornaJobMemoryTakeAnyway(uint64_t bytes);
__attribute__((weak)) void vornaJobMemoryGiveBack(uint64_t bytes);
}

namespace render {
namespace {

bool counted()
{
    return vornaJobMemoryTake != nullptr && vornaJobMemoryTakeAnyway != nullptr && vornaJobMemoryGiveBack != nullptr;
}

}  // namespace

void* rawAllocate(size_t size)
{
    void* block = std::malloc(size);
    if (block != nullptr && counted() && !vornaJobMemoryTake(malloc_usable_size(block))) {
        std::free(block);
        return nullptr;
    }
    return block;
}

void* rawResize(void* block, size_t size)
{
    if (!counted()) {
        return std::realloc(block, size);
    }
    // Taken before the resize, so that a refusal leaves the block as it was.
    const size_t before = block != nullptr ? malloc_usable_size(block) : 0;
    const size_t grown = size > before ? size - before : 0;
    if (grown != 0 && !vornaJobMemoryTake(grown)) {
        return nullptr;
    }
    void* resized = std::realloc(block, size);
    if (resized == nullptr) {
        vornaJobMemoryGiveBack(grown);
        return nullptr;
    }
    // The heap rounds sizes up: the count follows what it gave.
    const size_t counted = before + grown;
    const size_t after = malloc_usable_size(resized);
    if (after > counted) {
        vornaJobMemoryTakeAnyway(after - counted);
    } else if (after < counted) {
        vornaJobMemoryGiveBack(counted - after);
    }
    return resized;
}

void rawFree(void* block)
{
    if (block != nullptr && counted()) {
        vornaJobMemoryGiveBack(malloc_usable_size(block));
    }
    std::free(block);
}

}  // namespace render
