// PrefaultedBlock: zeroed, writable, whole pages, present before first touch, and moved not copied.

#include "platform/core/prefaulted_block.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

using platform::core::PrefaultedBlock;

// mincore fills in one byte per page, and its low bit says whether that page is in memory. On
// failure the count is 0, which makes the caller's expectation fail instead of passing unnoticed.
size_t residentPages(const PrefaultedBlock& block)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> present((block.size() + page - 1) / page);
    if (mincore(block.data(), block.size(), present.data()) != 0)
        return 0;
    size_t n = 0;
    for (unsigned char p : present)
        n += p & 1;
    return n;
}

TEST(PrefaultedBlock, IsZeroedWholePagesAlreadyPresent)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t huge = size_t{2} << 20;
    struct Row {
        size_t bytes;
        size_t size;
    };
    // Small blocks round to pages; from half a huge page on, to whole huge pages.
    const Row rows[] = {{1, page}, {page, page}, {page + 1, 2 * page}, {huge / 2, huge}, {3'400'000, 2 * huge}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bytes);
        PrefaultedBlock block = PrefaultedBlock::allocate(r.bytes);
        ASSERT_TRUE(block);
        EXPECT_EQ(block.size(), r.size);
        if (r.size >= huge) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block.data()) % huge, 0U);
        }
        // Every page asked for is there before anything touches it.
        EXPECT_GE(residentPages(block), (r.bytes + page - 1) / page);
        const auto* bytes = static_cast<const unsigned char*>(block.data());
        size_t nonZero = 0;
        for (size_t i = 0; i < block.size(); ++i)
            nonZero += bytes[i] != 0;
        EXPECT_EQ(nonZero, 0U);
        // Writing the last byte shows that the rounded-up tail is usable too.
        static_cast<unsigned char*>(block.data())[block.size() - 1] = 1;
    }
}

TEST(PrefaultedBlock, EmptyForNothingAndMovesItsMapping)
{
    EXPECT_FALSE(PrefaultedBlock::allocate(0));
    PrefaultedBlock a = PrefaultedBlock::allocate(100);
    void* data = a.data();
    PrefaultedBlock b = std::move(a);
    EXPECT_FALSE(a);
    EXPECT_EQ(b.data(), data);
    PrefaultedBlock c = PrefaultedBlock::allocate(100);
    // The target already owns a block here, so this covers assignment over a live mapping, unlike
    // the move construction above.
    c = std::move(b);
    EXPECT_EQ(c.data(), data);
    EXPECT_EQ(c.size(), static_cast<size_t>(sysconf(_SC_PAGESIZE)));
}

}  // namespace
