// LargeBlock: zero-filled blocks of the asked size, present before first
// touch and huge-page aligned when large, refusals, and ownership moving
// with the object.

#include "platform/core/large_block.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using platform::core::LargeBlock;

constexpr size_t kHugePage = size_t{2} << 20;

#if !defined(__SANITIZE_ADDRESS__)
size_t residentPages(const LargeBlock& block)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> present((block.size() + page - 1) / page);
    if (mincore(const_cast<uint8_t*>(block.data()), block.size(), present.data()) != 0) {
        return 0;
    }
    return static_cast<size_t>(std::count_if(present.begin(), present.end(), [](unsigned char p) { return p & 1; }));
}
#endif

TEST(LargeBlock, GivesZeroedBlocksOfTheAskedSizeAlreadyPresent)
{
    for (const size_t size :
         {size_t{1}, size_t{4096}, size_t{4097}, kHugePage / 2 - 1, kHugePage / 2, kHugePage + 1, size_t{9} << 20}) {
        SCOPED_TRACE(size);
        LargeBlock block = LargeBlock::allocate(size);
        ASSERT_FALSE(block.empty());
        EXPECT_EQ(block.size(), size);
#if !defined(__SANITIZE_ADDRESS__)
        // The address checker's builds take the block from the heap; the
        // others map it, huge-page aligned from half a huge page on, with
        // every page asked for present before anything touches it.
        if (size >= kHugePage / 2) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block.data()) % kHugePage, 0u);
        }
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        EXPECT_GE(residentPages(block), (size + page - 1) / page);
#endif
        EXPECT_TRUE(std::all_of(block.data(), block.data() + size, [](uint8_t b) { return b == 0; }));
        // Every byte is writable, the last included.
        std::fill(block.data(), block.data() + size, uint8_t{0xFF});
        EXPECT_EQ(block.data()[size - 1], 0xFF);
    }
}

TEST(LargeBlock, RefusesZeroAndImpossibleSizes)
{
    EXPECT_TRUE(LargeBlock::allocate(0).empty());
    EXPECT_TRUE(LargeBlock::allocate(SIZE_MAX).empty());
    EXPECT_EQ(LargeBlock().data(), nullptr);
}

TEST(LargeBlock, OwnershipMovesWithTheObject)
{
    LargeBlock a = LargeBlock::allocate(1000);
    a.data()[999] = 7;
    uint8_t* const bytes = a.data();
    LargeBlock b = std::move(a);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(b.data(), bytes);
    EXPECT_EQ(b.data()[999], 7);
    LargeBlock c = LargeBlock::allocate(10);
    c = std::move(b);
    EXPECT_EQ(c.data(), bytes);
    EXPECT_EQ(c.size(), 1000u);
    c = LargeBlock();
    EXPECT_TRUE(c.empty());
}

}  // namespace
