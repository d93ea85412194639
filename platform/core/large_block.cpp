// LargeBlock: an anonymous mapping, aligned to huge pages when large,
// advised to use them and populated in one call.

#include "platform/core/large_block.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define VORNA_LARGE_BLOCK_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORNA_LARGE_BLOCK_ON_HEAP 1
#endif
#endif

namespace platform::core {
namespace {

// The huge page size of x86-64 and arm64 with 4 KB pages; elsewhere the
// advice is a hint that costs nothing.
constexpr size_t kHugePage = size_t{2} << 20;

[[maybe_unused]] size_t roundUp(size_t n, size_t step)
{
    return (n + step - 1) / step * step;
}

}  // namespace

LargeBlock LargeBlock::allocate(size_t size)
{
    LargeBlock block;
    if (size == 0 || size > SIZE_MAX - 2 * kHugePage) {
        return block;
    }
#ifdef VORNA_LARGE_BLOCK_ON_HEAP
    // The address checker guards heap blocks only: an overrun must still be
    // caught there.
    block.data_ = new (std::nothrow) uint8_t[size]();
    block.size_ = block.data_ != nullptr ? size : 0;
    return block;
#else
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const bool huge = size >= kHugePage / 2;
    const size_t rounded = roundUp(size, huge ? kHugePage : page);
    // A huge block is over-mapped by one huge page so that an aligned run
    // can be cut out of it.
    const size_t slack = huge ? kHugePage : 0;
    void* raw = ::mmap(nullptr, rounded + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) {
        return block;
    }
    auto* base = static_cast<uint8_t*>(raw);
    if (huge) {
        const auto start = reinterpret_cast<uintptr_t>(raw);
        const size_t head = roundUp(start, kHugePage) - start;
        if (head != 0) {
            ::munmap(base, head);
        }
        if (slack - head != 0) {
            ::munmap(base + head + rounded, slack - head);
        }
        base += head;
        // Advice only: without huge pages the block works the same, slower.
        ::madvise(base, rounded, MADV_HUGEPAGE);
    }
    // Only the pages asked for. A kernel without populate-on-advice leaves
    // them to be faulted in on first touch, as any memory is.
#ifdef MADV_POPULATE_WRITE
    ::madvise(base, roundUp(size, page), MADV_POPULATE_WRITE);
#endif
    block.data_ = base;
    block.size_ = size;
    block.mapped_ = rounded;
    return block;
#endif
}

LargeBlock::~LargeBlock()
{
    release();
}

LargeBlock::LargeBlock(LargeBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0))
{}

LargeBlock& LargeBlock::operator=(LargeBlock&& other) noexcept
{
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
    }
    return *this;
}

void LargeBlock::release()
{
    if (data_ != nullptr) {
#ifdef VORNA_LARGE_BLOCK_ON_HEAP
        delete[] data_;
#else
        ::munmap(data_, mapped_);
#endif
        data_ = nullptr;
        size_ = 0;
        mapped_ = 0;
    }
}

}  // namespace platform::core
