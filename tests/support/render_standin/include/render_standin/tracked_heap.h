#pragma once
// A record of every live block of the rendering core's allocator, each with
// the owner that was current when it was made, for tests that prove a block
// is released exactly once on every road.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace render_standin {

// Tracks while it lives (one at a time). Blocks made before it are not
// tracked; freeing one counts as a foreign free.
class TrackedHeap {
public:
    TrackedHeap();
    ~TrackedHeap();
    TrackedHeap(const TrackedHeap&) = delete;
    TrackedHeap& operator=(const TrackedHeap&) = delete;

    // Labels the blocks made from now on.
    void setOwner(std::string owner);
    // Marks a block (made by the test) with an owner label.
    void adopt(const void* block, std::string owner);

    // True while the block is allocated and tracked.
    bool live(const void* block) const;
    // Owners of the blocks still live, one entry per block.
    std::vector<std::string> liveOwners() const;
    size_t liveCount() const;
    // Allocations and bytes since the heap started tracking.
    uint64_t allocations() const;
    uint64_t allocatedBytes() const;
    // Frees of blocks the heap never saw made.
    uint64_t foreignFrees() const;
};

}  // namespace render_standin
