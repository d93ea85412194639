// The core's allocator for tests: the C heap, with one planted failure and
// an optional record of every live block's owner.

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "render/core/memory.h"
#include "render_standin/render_standin.h"
#include "render_standin/tracked_heap.h"

namespace {

// Serves the core's raw allocate, resize and free calls from the C heap, and can make one chosen
// call return null. Allocations and resizes share one counter, which failAllocation restarts.
// While a TrackedHeap lives, the same calls also keep a record of blocks by address in a single
// shared Tracking object, under its lock, and the TrackedHeap methods query or edit that record.
std::atomic<uint64_t> gCount{0};
std::atomic<uint64_t> gFailAt{0};
std::atomic<bool> gFailed{false};

// The atomic increment gives each call its own number, so just one call can match: after
// failAllocation(3) the third returns null and the fourth goes to the heap again. A target of 0
// matches nothing.
bool failNow()
{
    const uint64_t n = ++gCount;
    if (gFailAt != 0 && n == gFailAt) {
        gFailed = true;
        return true;
    }
    return false;
}

struct Block {
    std::string owner;
    size_t size;
};

struct Tracking {
    std::mutex lock;
    bool on = false;
    std::string owner = "library";
    std::map<const void*, Block> blocks;
    uint64_t allocations = 0;
    uint64_t bytes = 0;
    uint64_t foreignFrees = 0;
};

// Built on first use, so an allocation made during static initialisation already finds it ready.
Tracking& tracking()
{
    static Tracking t;
    return t;
}

void noteAllocated(const void* block, size_t size)
{
    Tracking& t = tracking();
    std::lock_guard guard(t.lock);
    if (t.on && block != nullptr) {
        t.blocks[block] = Block{t.owner, size};
        ++t.allocations;
        t.bytes += size;
    }
}

// A block's record, taken out before the block is freed or moved: a moved
// block's old address must not be used after the move, and a failed move
// puts the record back.
struct TakenRecord {
    // A map node holds the entry outside the map, so putBack can return it with its owner and size
    // unchanged.
    std::map<const void*, Block>::node_type record;
    bool foreign = false;  // not the library's: a free the count reports
};

// A block is foreign when tracking is on and its address has no record. Null, or tracking being
// off, gives an empty result that is not foreign.
TakenRecord takeRecord(const void* block)
{
    Tracking& t = tracking();
    std::lock_guard guard(t.lock);
    TakenRecord taken;
    if (t.on && block != nullptr) {
        taken.record = t.blocks.extract(block);
        taken.foreign = taken.record.empty();
    }
    return taken;
}

void putBack(TakenRecord taken)
{
    Tracking& t = tracking();
    std::lock_guard guard(t.lock);
    if (!taken.record.empty()) {
        t.blocks.insert(std::move(taken.record));
    }
}

// Kept apart from takeRecord so that a resize that fails, and so frees nothing, adds nothing to
// the count.
void countFreed(const TakenRecord& taken)
{
    Tracking& t = tracking();
    std::lock_guard guard(t.lock);
    if (taken.foreign) {
        ++t.foreignFrees;
    }
}

void noteFreed(const void* block)
{
    countFreed(takeRecord(block));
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

// Starts from an empty record, so blocks allocated earlier count as foreign when freed. The state
// is shared by all instances, and destroying one switches tracking off, so use one at a time.
TrackedHeap::TrackedHeap()
{
    Tracking& t = tracking();
    std::lock_guard guard(t.lock);
    t.on = true;
    t.owner = "library";
    t.blocks.clear();
    t.allocations = 0;
    t.bytes = 0;
    t.foreignFrees = 0;
}

TrackedHeap::~TrackedHeap()
{
    Tracking& t = tracking();
    std::lock_guard guard(t.lock);
    t.on = false;
    t.blocks.clear();
}

// Applies to blocks recorded from now on; adopt changes the owner of one already recorded.
void TrackedHeap::setOwner(std::string owner)
{
    Tracking& t = tracking();
    std::lock_guard guard(t.lock);
    t.owner = std::move(owner);
}

void TrackedHeap::adopt(const void* block, std::string owner)
{
    Tracking& t = tracking();
    std::lock_guard guard(t.lock);
    auto it = t.blocks.find(block);
    if (it != t.blocks.end()) {
        it->second.owner = std::move(owner);
    }
}

bool TrackedHeap::live(const void* block) const
{
    Tracking& t = tracking();
    std::lock_guard guard(t.lock);
    return t.blocks.count(block) != 0;
}

// Gives one entry for each live block, in address order, so an owner with several blocks appears
// several times.
std::vector<std::string> TrackedHeap::liveOwners() const
{
    Tracking& t = tracking();
    std::lock_guard guard(t.lock);
    std::vector<std::string> owners;
    for (const auto& [block, entry] : t.blocks) {
        owners.push_back(entry.owner);
    }
    return owners;
}

size_t TrackedHeap::liveCount() const
{
    Tracking& t = tracking();
    std::lock_guard guard(t.lock);
    return t.blocks.size();
}

uint64_t TrackedHeap::allocations() const
{
    Tracking& t = tracking();
    std::lock_guard guard(t.lock);
    return t.allocations;
}

// A running total that frees do not lower. A resize adds its full new size: 100 bytes resized to
// 150 give 250 bytes and two allocations, with one live block.
uint64_t TrackedHeap::allocatedBytes() const
{
    Tracking& t = tracking();
    std::lock_guard guard(t.lock);
    return t.bytes;
}

uint64_t TrackedHeap::foreignFrees() const
{
    Tracking& t = tracking();
    std::lock_guard guard(t.lock);
    return t.foreignFrees;
}

}  // namespace render_standin

namespace render {

void* rawAllocate(size_t size)
{
    void* block = failNow() ? nullptr : std::malloc(size);
    noteAllocated(block, size);
    return block;
}

void* rawResize(void* block, size_t size)
{
    // The planted failure leaves before the record or the heap is touched, so the old block stays
    // valid and recorded, as after a failed realloc.
    if (failNow()) {
        return nullptr;
    }
    TakenRecord taken = takeRecord(block);
    void* moved = std::realloc(block, size);
    if (moved == nullptr) {
        putBack(std::move(taken));
        return nullptr;
    }
    countFreed(taken);
    // The resized block is recorded anew under the current owner, not the one it had before.
    noteAllocated(moved, size);
    return moved;
}

void rawFree(void* block)
{
    // The record goes before the memory does: once freed, the address could be given to another
    // thread, whose new record would then be removed instead.
    noteFreed(block);
    std::free(block);
}

}  // namespace render
