// The image-cache cell list: blocks of 100 in registration order.

#include <gtest/gtest.h>

#include <vector>

#include "render/core/memory.h"
#include "render/mono/image_register.h"
#include "render_standin/render_standin.h"

namespace render::mono {
namespace {

// Exercises a linked list of cell blocks: PcodeCacheCell hands out the next unused cell, adds a
// block when the last one is full and keeps the caller's first and last pointers up to date.
// PcodeDeleteImageAll ends both tests.
TEST(MonoImageRegister, HandsOutZeroCellsInBlocksOfAHundred)
{
    _im_register* first = nullptr;
    _im_register* last = nullptr;
    std::vector<ImageCacheCell*> cells;
    for (int k = 0; k < 250; ++k) {
        ImageCacheCell* cell = PcodeCacheCell(&first, &last);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->number, 0);
        EXPECT_EQ(cell->data, nullptr);
        cell->number = static_cast<uint16_t>(k);
        // The list takes this memory over, so the test must not free it itself.
        cell->data = static_cast<uint8_t*>(VORAMem_Alloc(16, 1));
        cells.push_back(cell);
    }
    std::vector<int32_t> counts;
    int next = 0;
    for (_im_register* block = first; block != nullptr; block = block->next) {
        counts.push_back(block->count);
        for (int32_t k = 0; k < block->count; ++k) {
            // The numbers run on from block to block, which shows that cells are handed out in
            // order with none skipped.
            EXPECT_EQ(block->cells[k].number, next++);
        }
        if (block->next == nullptr) {
            EXPECT_EQ(block, last);
        }
    }
    EXPECT_EQ(counts, (std::vector<int32_t>{100, 100, 50}));
    // A list whose last block is not known is walked to its end.
    last = nullptr;
    ImageCacheCell* more = PcodeCacheCell(&first, &last);
    // 250 cells fill two blocks and half of the third, so the next one is index 50 there.
    EXPECT_EQ(more, &first->next->next->cells[50]);
    EXPECT_EQ(last, first->next->next);
    // Frees every cell's data and every block: the leak check shows what is left.
    PcodeDeleteImageAll(first);
}

TEST(MonoImageRegister, TheListStaysAsItWasWhenMemoryRunsOut)
{
    _im_register* first = nullptr;
    _im_register* last = nullptr;
    render_standin::failAllocation(1);
    EXPECT_EQ(PcodeCacheCell(&first, &last), nullptr);
    EXPECT_EQ(first, nullptr);
    render_standin::failAllocation(0);
    // Fills the block exactly, so the following call has to allocate.
    for (int k = 0; k < 100; ++k) {
        ASSERT_NE(PcodeCacheCell(&first, &last), nullptr);
    }
    _im_register* const full = last;
    render_standin::failAllocation(1);
    EXPECT_EQ(PcodeCacheCell(&first, &last), nullptr);
    render_standin::failAllocation(0);
    // A failed call must leave the full block at the end, with nothing half linked behind it.
    EXPECT_EQ(last, full);
    EXPECT_EQ(full->next, nullptr);
    EXPECT_EQ(full->count, 100);
    PcodeDeleteImageAll(first);
}

}  // namespace
}  // namespace render::mono
