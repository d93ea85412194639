#pragma once
// PrefaultedBlock: anonymous zeroed memory made present in one call instead of page by page.

#include <cstddef>

namespace platform::core {

// Memory for a large structure built at once: every page is made present
// when the block is made, in huge pages where the system offers them, so
// filling it takes no page fault. Touching fresh pages one by one costs a
// fault each, which on a virtual machine can outweigh the work done in them.
class PrefaultedBlock {
public:
    PrefaultedBlock() = default;
    // At least `bytes` of zeroed memory; an empty block when the system has none.
    static PrefaultedBlock allocate(size_t bytes);

    PrefaultedBlock(PrefaultedBlock&& other) noexcept;
    PrefaultedBlock& operator=(PrefaultedBlock&& other) noexcept;
    PrefaultedBlock(const PrefaultedBlock&) = delete;
    PrefaultedBlock& operator=(const PrefaultedBlock&) = delete;
    ~PrefaultedBlock();

    void* data() const { return base_; }
    // The usable size: `bytes` rounded up to whole pages (from 1 MB on, to
    // whole 2 MB huge pages, whose tail is present only where the system
    // gave huge pages).
    size_t size() const { return size_; }
    explicit operator bool() const { return base_ != nullptr; }

private:
    PrefaultedBlock(void* base, size_t size) : base_(base), size_(size) {}
    void release();

    void* base_ = nullptr;
    size_t size_ = 0;
};

}  // namespace platform::core
