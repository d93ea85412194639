#pragma once
// The generator's allocator: cleared C-heap blocks whose sizes add up to
// the memory size that the library reports.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace tindrel {

struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<uint8_t[], FreeDeleter>;

class C_os_memory {
public:
    virtual ~C_os_memory() = default;

    // size bytes, cleared; null when not available.
    Buffer os_calloc(size_t size);

    // Frees the block and sets the running total back to 0.
    void os_free(Buffer& block);

    uint64_t total() const { return total_; }

private:
    uint64_t total_ = 0;
};

}  // namespace tindrel
