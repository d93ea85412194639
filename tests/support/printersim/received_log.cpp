// The simulated printer's record of received bytes.

#include "test_support/received_log.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace test_support {

namespace {

// Blocks on huge-page bounds: a long job then takes a page fault per 2 MB,
// not per 4 KB.
constexpr size_t kHugePageBytes = size_t{2} << 20;
static_assert(ReceivedLog::kBlockBytes % kHugePageBytes == 0);

}  // namespace

void ReceivedLog::FreeBlock::operator()(char* block) const
{
    std::free(block);
}

void ReceivedLog::addBlock()
{
    char* block = static_cast<char*>(std::aligned_alloc(kHugePageBytes, kBlockBytes));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    ::madvise(block, kBlockBytes, MADV_HUGEPAGE);
    blocks_.emplace_back(block);
}

void ReceivedLog::reserve(size_t bytes)
{
    while (blocks_.size() * kBlockBytes < bytes) {
        addBlock();
        // Touched now, so that the pages are not faulted in while bytes arrive.
        std::memset(blocks_.back().get(), 0, kBlockBytes);
    }
}

std::span<char> ReceivedLog::tail()
{
    const size_t index = size_ / kBlockBytes;
    if (index == blocks_.size()) {
        addBlock();
    }
    const size_t used = size_ % kBlockBytes;
    return {blocks_[index].get() + used, kBlockBytes - used};
}

void ReceivedLog::commit(size_t count)
{
    size_ += count;
}

std::string ReceivedLog::str() const
{
    std::string all;
    all.reserve(size_);
    for (size_t at = 0, block = 0; at < size_; at += kBlockBytes, ++block) {
        all.append(blocks_[block].get(), std::min(kBlockBytes, size_ - at));
    }
    return all;
}

}  // namespace test_support
