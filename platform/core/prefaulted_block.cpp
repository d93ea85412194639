// PrefaultedBlock: an anonymous mapping advised into huge pages and populated in one call.
#include "platform/core/prefaulted_block.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

namespace platform::core {

namespace {

// The transparent huge page size of x86-64 and most arm64 kernels; elsewhere
// the advice is a hint that costs nothing.
constexpr size_t kHugePage = size_t{2} << 20;

size_t roundUp(size_t n, size_t step)
{
    return (n + step - 1) / step * step;
}

}  // namespace

PrefaultedBlock PrefaultedBlock::allocate(size_t bytes)
{
    if (bytes == 0)
        return {};
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // From half a huge page on, the mapping spans whole aligned huge pages,
    // so the kernel can back all of it with them.
    const bool huge = bytes >= kHugePage / 2;
    const size_t size = roundUp(bytes, huge ? kHugePage : page);
    if (size < bytes)
        return {};
    const size_t slack = huge ? kHugePage : 0;
    void* raw = mmap(nullptr, size + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return {};
    auto* base = static_cast<char*>(raw);
    if (huge) {
        // Trim the mapping to an aligned run of huge pages.
        const auto start = reinterpret_cast<uintptr_t>(raw);
        const size_t head = roundUp(start, kHugePage) - start;
        if (head)
            munmap(base, head);
        if (slack - head)
            munmap(base + head + size, slack - head);
        base += head;
        madvise(base, size, MADV_HUGEPAGE);
    }
    // Only the pages asked for: without huge pages the rest of the last one
    // stays unbacked. A kernel without populate-on-advice leaves the pages
    // to be faulted in on first touch, as any memory is.
#ifdef MADV_POPULATE_WRITE
    madvise(base, roundUp(bytes, page), MADV_POPULATE_WRITE);
#endif
    return {base, size};
}

PrefaultedBlock::PrefaultedBlock(PrefaultedBlock&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)), size_(std::exchange(other.size_, 0))
{}

PrefaultedBlock& PrefaultedBlock::operator=(PrefaultedBlock&& other) noexcept
{
    if (this != &other) {
        release();
        base_ = std::exchange(other.base_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

PrefaultedBlock::~PrefaultedBlock()
{
    release();
}

void PrefaultedBlock::release()
{
    if (base_)
        munmap(base_, size_);
    base_ = nullptr;
    size_ = 0;
}

}  // namespace platform::core
