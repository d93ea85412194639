#pragma once
// LargeBlock: zeroed memory straight from the system, made present in one
// call and backed by huge pages where the system offers them.

#include <cstddef>
#include <cstdint>

namespace platform::core {

// Meant for buffers filled soon after they are made (a page's sheet, a
// large hash table built at once). Touching fresh pages one by one costs a
// fault each, which on a virtual machine can outweigh the work done in
// them: here every page asked for is present when the block is made, and
// from half a huge page on the block spans whole aligned huge pages, so
// the kernel can back it with them. Builds with the address checker take
// it from the heap instead, where overruns are caught.
class LargeBlock {
public:
    LargeBlock() = default;
    // A block of size bytes, all zero; empty (data() null) when the system
    // refuses it or size is 0.
    static LargeBlock allocate(size_t size);

    ~LargeBlock();
    LargeBlock(LargeBlock&& other) noexcept;
    LargeBlock& operator=(LargeBlock&& other) noexcept;
    LargeBlock(const LargeBlock&) = delete;
    LargeBlock& operator=(const LargeBlock&) = delete;

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return data_ == nullptr; }

private:
    void release();

    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t mapped_ = 0;  // the whole mapping, size_ rounded up (0 on the heap)
};

}  // namespace platform::core
