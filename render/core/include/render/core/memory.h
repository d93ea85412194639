#pragma once
// The rendering core's memory: plain blocks, objects and their ownership.
// Every allocation of the core goes through rawAllocate, so that a test can
// make any one of them fail.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace render {

// The one allocator underneath; defined once for the libraries (raw_memory.cpp)
// and once by the tests' stand-in, which can fail a chosen allocation.
void* rawAllocate(size_t size);
void* rawResize(void* block, size_t size);
void rawFree(void* block);

// A block of size bytes, zero-filled when clear is 1; null when memory is exhausted.
// The caller owns it and frees it with VORAMem_Free.
void* VORAMem_Alloc(uint32_t size, int16_t clear);
// Frees a block of VORAMem_Alloc; null is ignored. Always 0.
int16_t VORAMem_Free(void* block);
// Resizes a block (the old size is not used); null when the resize fails or block is null.
void* DMEReAlloc(void* block, uint64_t newSize, uint64_t oldSize);

// Creates an object in memory of rawAllocate; null when memory is exhausted.
template <class T, class... Args>
T* newObject(Args&&... args)
{
    void* memory = rawAllocate(sizeof(T));
    if (memory == nullptr) {
        return nullptr;
    }
    return new (memory) T(std::forward<Args>(args)...);
}

template <class T>
void deleteObject(T* object)
{
    if (object != nullptr) {
        object->~T();
        rawFree(object);
    }
}

struct ObjectDeleter {
    template <class T>
    void operator()(T* object) const
    {
        deleteObject(object);
    }
};

template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

template <class T, class... Args>
Owned<T> makeOwned(Args&&... args)
{
    return Owned<T>(newObject<T>(std::forward<Args>(args)...));
}

// A plain block freed with VORAMem_Free.
struct BlockDeleter {
    void operator()(void* block) const { VORAMem_Free(block); }
};
template <class T>
using OwnedBlock = std::unique_ptr<T, BlockDeleter>;

}  // namespace render
