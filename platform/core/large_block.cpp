// LargeBlock: an anonymous mapping aligned to the huge page size and
// advised to use huge pages.

#include "platform/core/large_block.h"

#include <sys/mman.h>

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

// The huge page size of x86-64 and arm64 with 4 KB pages.
constexpr size_t kHugePage = size_t{2} << 20;

}  // namespace

LargeBlock LargeBlock::allocate(size_t size)
{
    LargeBlock block;
    if (size == 0 || size > SIZE_MAX - 2 * kHugePage) {
        return block;
    }
#ifdef VORNA_LARGE_BLOCK_ON_HEAP
    // The address checker guards heap blocks only: an overrun of a sheet
    // must still be caught there.
    block.data_ = new (std::nothrow) uint8_t[size]();
    block.size_ = block.data_ != nullptr ? size : 0;
    return block;
#else
    const size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    // Over-map by one huge page so that an aligned start can be cut out.
    const size_t span = rounded + kHugePage;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) {
        return block;
    }
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    const size_t head = aligned - start;
    if (head != 0) {
        ::munmap(raw, head);
    }
    const size_t tail = span - head - rounded;
    if (tail != 0) {
        ::munmap(reinterpret_cast<void*>(aligned + rounded), tail);
    }
    // Advice only: without huge pages the block works the same, slower.
    ::madvise(reinterpret_cast<void*>(aligned), rounded, MADV_HUGEPAGE);
    block.data_ = reinterpret_cast<uint8_t*>(aligned);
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
