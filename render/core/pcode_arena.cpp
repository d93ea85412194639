// The band's record arena.

#include "render/core/pcode_arena.h"

#include "render/core/memory.h"

namespace render {

// Hands out aligned record memory from a linked list of chunks, newest first, and gives it back
// only when the arena is destroyed, without running destructors for what was stored there.
struct PcodeArena::Chunk {
    Chunk* next;
    alignas(std::max_align_t) unsigned char bytes[1];
};

namespace {
constexpr size_t kChunkBytes = 16 * 1024;
constexpr size_t kAlign = alignof(std::max_align_t);
}  // namespace

PcodeArena::~PcodeArena()
{
    while (chunks_ != nullptr) {
        Chunk* next = chunks_->next;
        rawFree(chunks_);
        chunks_ = next;
    }
}

void* PcodeArena::allocate(size_t size)
{
    size = (size + kAlign - 1) & ~(kAlign - 1);
    // What remains of the current chunk is abandoned; an oversized request gets a chunk of its own
    // size.
    if (chunks_ == nullptr || used_ + size > capacity_) {
        const size_t capacity = size > kChunkBytes ? size : kChunkBytes;
        auto* chunk = static_cast<Chunk*>(rawAllocate(offsetof(Chunk, bytes) + capacity));
        if (chunk == nullptr) {
            return nullptr;
        }
        chunk->next = chunks_;
        chunks_ = chunk;
        used_ = 0;
        capacity_ = capacity;
    }
    void* memory = chunks_->bytes + used_;
    used_ += size;
    return memory;
}

}  // namespace render
