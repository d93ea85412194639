// Buffers handed to a band with dConstructBand, and the device's own
// buffer blocks freed with the page: each block is released exactly once.

#include <gtest/gtest.h>

#include "fill_page.h"
#include "render/core/memory.h"
#include "render/geometry/trapezoids.h"
#include "render_standin/tracked_heap.h"

namespace geometry_test {
namespace {

using namespace render;

BufBlock* bufList(FillPage& page, int32_t band)
{
    return page.dev()->pcodeGlobal->GetBandTbl(static_cast<uint16_t>(band))->GetBufList();
}

// Rows 20 to 40 of a 16-row band page: bands 1 and 2 get lists.
void fillBandsOneAndTwo(FillPage& page)
{
    page.subpath({{4, 20}, {50, 20}, {50, 40}, {4, 40}}, nullptr);
    ASSERT_EQ(VORAFill(0, page.page()), kOK);
    ASSERT_EQ(page.dev()->pcodeBandMin, 1);
    ASSERT_EQ(page.dev()->pcodeBandMax, 2);
}

TEST(TrapezoidOutput, BuffersWithoutPendingBandsAreFreedAtOnce)
{
    render_standin::TrackedHeap heap;
    FillPage page(64, 64, 16);
    page.fixRule(0, false);
    void* buffer = VORAMem_Alloc(64, 0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(dConstructBand(buffer, page.dev()), kOK);
    EXPECT_FALSE(heap.live(buffer));
}

// The last band with a list takes the buffer, the first on a reverse
// side; it lives until that band has gone out.
TEST(TrapezoidOutput, PendingBandsKeepTheBufferUntilTheyAreSent)
{
    for (const uint8_t reverse : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(reverse));
        render_standin::TrackedHeap heap;
        void* buffer = nullptr;
        {
            FillPage page(64, 64, 16);
            page.fixRule(0, false);
            fillBandsOneAndTwo(page);
            page.dev()->reverseSide = reverse;
            buffer = VORAMem_Alloc(64, 0);
            ASSERT_NE(buffer, nullptr);
            ASSERT_EQ(dConstructBand(buffer, page.dev()), kOK);
            const int32_t band = reverse != 0 ? 1 : 2;
            BufBlock* list = bufList(page, band);
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->count, 1);
            EXPECT_EQ(list->entries()[0].buffer, buffer);
            EXPECT_EQ(list->entries()[0].second, nullptr);
            EXPECT_EQ(bufList(page, 3 - band), nullptr);
            EXPECT_TRUE(heap.live(buffer));
            page.close();
            EXPECT_FALSE(heap.live(buffer));
        }
        EXPECT_EQ(heap.foreignFrees(), 0u);
    }
}

// With band windows the window's last band takes it, whatever has a list.
TEST(TrapezoidOutput, BandWindowsHandTheBufferToTheWindowsLastBand)
{
    render_standin::TrackedHeap heap;
    FillPage page(64, 64, 16, 0, 2);
    page.fixRule(0, false);
    ASSERT_EQ(jobNextBand(page.dev()->job, 2), kOK);
    ASSERT_EQ(page.dev()->pcodeBandMin, kNoBandMin);
    void* buffer = VORAMem_Alloc(32, 0);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(dConstructBand(buffer, page.dev()), kOK);
    BufBlock* list = bufList(page, 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->entries()[0].buffer, buffer);
    // Sending the window frees it.
    ASSERT_EQ(jobNextBand(page.dev()->job, 2), kOK);
    EXPECT_FALSE(heap.live(buffer));
}

// A block's first buffers go with it; the second of a pair stays its
// giver's. Blocks listed on the device go when the page closes.
TEST(TrapezoidOutput, DisposeBuffersFreesFirstBuffersAndBlocks)
{
    render_standin::TrackedHeap heap;
    auto block = [](BufBlock* next, int32_t count) {
        auto* b = static_cast<BufBlock*>(VORAMem_Alloc(sizeof(BufBlock) + 8 * sizeof(DBufTbl), 0));
        b->next = next;
        b->capacity = 8;
        b->count = count;
        for (int32_t i = 0; i < count; ++i) {
            b->entries()[i] = DBufTbl{VORAMem_Alloc(16, 0), nullptr};
        }
        return b;
    };
    BufBlock* older = block(nullptr, 3);
    BufBlock* newer = block(older, 2);
    void* second = VORAMem_Alloc(8, 0);
    newer->entries()[1].second = second;
    dDisposeBuffers(newer);
    EXPECT_TRUE(heap.live(second));
    VORAMem_Free(second);
    EXPECT_EQ(heap.liveCount(), 0u);
    dDisposeBuffers(nullptr);

    {
        FillPage page(64, 64, 16);
        page.fixRule(0, false);
        page.dev()->bufBlocks = block(block(nullptr, 1), 8);
        page.close();
    }
    EXPECT_EQ(heap.liveCount(), 0u);
    EXPECT_EQ(heap.foreignFrees(), 0u);
}

}  // namespace
}  // namespace geometry_test
