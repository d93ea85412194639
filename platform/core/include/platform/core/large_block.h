#pragma once
// LargeBlock: a zero-filled block of many megabytes straight from the
// system, backed by huge pages where the system offers them.

#include <cstddef>
#include <cstdint>

namespace platform::core {

// Meant for buffers written whole soon after they are made (a page's
// sheet): on huge pages the first touch faults once every 2 MB rather than
// once every 4 KB, which on a virtual machine is most of the cost of
// making such a buffer. Builds with the address checker take it from the
// heap instead, where overruns are caught.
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
