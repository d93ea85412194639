// LargeBlock: zero-filled, aligned blocks of the asked size, refusals, and
// ownership moving with the object.

#include "platform/core/large_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

using platform::core::LargeBlock;

TEST(LargeBlock, GivesZeroedAlignedBlocksOfTheAskedSize)
{
    for (const size_t size : {size_t{1}, size_t{4096}, (size_t{2} << 20) + 1, size_t{9} << 20}) {
        SCOPED_TRACE(size);
        LargeBlock block = LargeBlock::allocate(size);
        ASSERT_FALSE(block.empty());
        EXPECT_EQ(block.size(), size);
#if !defined(__SANITIZE_ADDRESS__)
        // Mapped on huge page boundaries (the address checker's builds
        // take the block from the heap).
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block.data()) % (size_t{2} << 20), 0u);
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
