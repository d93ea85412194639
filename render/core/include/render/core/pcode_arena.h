#pragma once
// A band's record arena: records are carved from chunks and all go at once
// when the band's list is deleted.

#include <cstddef>
#include <cstdint>
#include <new>

namespace render {

class PcodeArena {
public:
    PcodeArena() = default;
    ~PcodeArena();
    PcodeArena(const PcodeArena&) = delete;
    PcodeArena& operator=(const PcodeArena&) = delete;

    // Uninitialised memory for one record, or null when memory is exhausted.
    void* allocate(size_t size);

    template <class T>
    T* make()
    {
        void* memory = allocate(sizeof(T));
        return memory != nullptr ? new (memory) T() : nullptr;
    }

private:
    struct Chunk;
    Chunk* chunks_ = nullptr;
    size_t used_ = 0;
    size_t capacity_ = 0;
};

}  // namespace render
