// Edge, crossing and end-point blocks, failed allocations while appending,
// and the clip stack's edge areas.

#include <gtest/gtest.h>

#include "geometry_fixture.h"
#include "render/geometry/edges.h"
#include "render_standin/render_standin.h"

namespace {

using namespace render;
using geometry_test::TestPage;

int32_t blocks(const _EdgeStorage* s)
{
    int32_t n = 0;
    for (; s != nullptr; s = s->older) {
        ++n;
    }
    return n;
}

int32_t chainLength(const edge* e)
{
    int32_t n = 0;
    for (; e != nullptr; e = e->next) {
        ++n;
    }
    return n;
}

TEST(EdgeStorageTest, TwentyFirstEdgeOpensABlockAndDisposeKeepsTheFirst)
{
    TestPage page;
    page.dev.gdiRule = 0;
    for (int32_t i = 0; i < 20; ++i) {
        ASSERT_EQ(GDAppendEdge4(0, i * 16, 32, i * 16 + 16, &page.dev), kOK);
    }
    EXPECT_EQ(blocks(page.dev.edgeStorage), 1);
    const _EdgeStorage* first = page.dev.edgeStorage;
    ASSERT_EQ(GDAppendEdge4(0, 320, 32, 336, &page.dev), kOK);
    EXPECT_EQ(blocks(page.dev.edgeStorage), 2);
    EXPECT_EQ(page.dev.edgeStorage->count, 1);
    ASSERT_NE(page.dev.crossStorage->older, nullptr);  // 21 end-point records
    GDDisposeEdge(&page.dev);
    EXPECT_EQ(page.dev.edgeStorage, first);
    EXPECT_EQ(blocks(page.dev.edgeStorage), 1);
    EXPECT_EQ(page.dev.edgeStorage->count, 0);
    EXPECT_EQ(page.dev.edges.first, nullptr);
    EXPECT_EQ(page.dev.crosses.first, nullptr);
    EXPECT_EQ(page.dev.crossStorage->older, nullptr);
    EXPECT_EQ(page.dev.crossStorage->count, 0);
}

TEST(EdgeStorageTest, StoredClipEdgesStayInTheirBlocks)
{
    TestPage page;
    page.dev.gdiRule = 0;
    for (int32_t i = 0; i < 25; ++i) {
        ASSERT_EQ(GDAppendEdge4(0, i * 16, 32, i * 16 + 16, &page.dev), kOK);
    }
    GDStoreClipEdge(&page.dev);
    EXPECT_EQ(blocks(page.dev.edgeStorage), 2);
    EXPECT_EQ(page.dev.edgeStorage->count, 5);
    EXPECT_EQ(page.dev.edges.first, nullptr);
    EXPECT_EQ(page.dev.edges.registType, kRegistLinear);
}

TEST(EdgeStorageTest, EndPointBlocksHoldForty)
{
    TestPage page;
    for (int32_t i = 0; i < 41; ++i) {
        ASSERT_NE(GDAllocEndPt(&page.dev), nullptr);
    }
    EXPECT_EQ(page.dev.endPtStorage->count, 1);
    ASSERT_NE(page.dev.endPtStorage->older, nullptr);
    dUnlinkBigEndPt(&page.dev);
    EXPECT_EQ(page.dev.endPtStorage->older, nullptr);
    EXPECT_EQ(page.dev.endPtStorage->count, 0);
}

TEST(EdgeStorageTest, EveryFailedAllocationOfAnAppendIsReported)
{
    // Bucketed lists: edge block, edge bucket, crossing block, crossing bucket.
    for (uint64_t n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        TestPage page;
        page.dev.gdiRule = 0;
        page.dev.edges.registType = kRegistBucketed;
        page.dev.crosses.registType = kRegistBucketed;
        render_standin::failAllocation(n);
        EXPECT_EQ(GDAppendEdge4(0, 0, 32, 48, &page.dev), kMemFull);
        render_standin::failAllocation(0);
        if (n <= 2) {
            // Neither in the chain nor with an end-point record.
            EXPECT_EQ(page.dev.edges.first, nullptr);
            EXPECT_EQ(page.dev.crosses.first, nullptr);
        } else {
            EXPECT_EQ(chainLength(page.dev.edges.first), 1);
            EXPECT_EQ(page.dev.crosses.first, nullptr);
        }
        GDDisposeEdge(&page.dev);
    }
}

TEST(EdgeStorageTest, NewAreasAreFreeWithOneEmptyBlock)
{
    _CEdgeStorage* set = newCEdgeStorage();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->count, 15);
    for (const _CEdgeArea* area : set->areas) {
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->status, VORA_EdgeFree);
        EXPECT_EQ(blocks(area->storage), 1);
        EXPECT_EQ(area->storage->count, 0);
    }
    // An area's chain takes edges like the device's own.
    _EdgeStorage* chain = CEdgeGetStorage(set, VORA_EdgeFree);
    ASSERT_EQ(chain, set->areas[0]->storage);
    for (int32_t i = 0; i < 21; ++i) {
        ASSERT_NE(GDAllocEdge(&chain), nullptr);
    }
    EXPECT_EQ(blocks(chain), 2);
    CEdgeChangeStorage1(set, VORA_EdgeFree, chain);
    EXPECT_EQ(set->areas[0]->storage, chain);
    InitCEdgeArea(set->areas[0]);
    EXPECT_EQ(blocks(set->areas[0]->storage), 1);
    deleteCEdgeStorage(set);
}

TEST(EdgeStorageTest, AFailedAreaFailsTheWholeSet)
{
    // One set and two blocks per area.
    for (uint64_t n = 1; n <= 31; ++n) {
        SCOPED_TRACE(n);
        render_standin::failAllocation(n);
        _CEdgeStorage* set = newCEdgeStorage();
        const bool failed = render_standin::allocationFailed();
        render_standin::failAllocation(0);
        EXPECT_TRUE(failed);
        EXPECT_EQ(set, nullptr);  // nothing left behind (the leak checker sees the rest)
    }
}

TEST(EdgeStorageTest, StatusesFollowTheClipStack)
{
    _CEdgeStorage* set = newCEdgeStorage();
    ASSERT_NE(set, nullptr);
    // A region is made in the first free area, then becomes current.
    _EdgeStorage* a = CEdgeGetStorage(set, VORA_EdgeFree);
    CEdgeChangeStatus2(set, a, VORA_EdgeNew);
    CEdgeChangeStatus1(set);
    EXPECT_EQ(set->areas[0]->status, VORA_EdgeCurrent);
    // A push keeps it; the next region takes the second area.
    CEdgeSetStatus(set, VORA_EdgeCurrent, VORA_EdgePushed);
    _EdgeStorage* b = CEdgeGetStorage(set, VORA_EdgeFree);
    EXPECT_EQ(b, set->areas[1]->storage);
    CEdgeChangeStatus2(set, b, VORA_EdgeNew);
    CEdgeChangeStatus1(set);
    EXPECT_EQ(set->areas[0]->status, VORA_EdgePushed);
    EXPECT_EQ(set->areas[1]->status, VORA_EdgeCurrent);
    // A failed region goes back to free.
    _EdgeStorage* c = CEdgeGetStorage(set, VORA_EdgeFree);
    CEdgeChangeStatus2(set, c, VORA_EdgeNew);
    CEdgeSetStatus(set, VORA_EdgeNew, VORA_EdgeFree);
    EXPECT_EQ(set->areas[2]->status, VORA_EdgeFree);
    // A pop restores the pushed area and frees the dropped one.
    CEdgeChangeStorage2(set, b);
    CEdgeChangeStatus2(set, a, VORA_EdgeCurrent);
    EXPECT_EQ(set->areas[0]->status, VORA_EdgeCurrent);
    EXPECT_EQ(set->areas[1]->status, VORA_EdgeFree);
    EXPECT_EQ(CEdgeGetStorage(set, VORA_EdgePushed), nullptr);
    // An expired area is never handed out again.
    CEdgeExpireStorage(set, b);
    EXPECT_EQ(set->areas[1], nullptr);
    EXPECT_EQ(CEdgeGetStorage(set, VORA_EdgeFree), set->areas[2]->storage);
    InitCEdgeStorage(set);
    EXPECT_EQ(set->areas[0]->status, VORA_EdgeFree);
    deleteCEdgeStorage(set);
}

}  // namespace

namespace {

using namespace render;
using geometry_test::TestPage;

TEST(EdgeStorageTest, BoxTakesInEveryEdgeSinceTheListWasEmptied)
{
    TestPage page;
    page.dev.gdiRule = 0;
    ASSERT_EQ(GDAppendEdge4(50, 10, 20, 40, &page.dev), kOK);
    ASSERT_EQ(GDAppendEdge4(-5, 30, 70, 90, &page.dev), kOK);
    EXPECT_EQ(page.dev.edges.xmin, -5);
    EXPECT_EQ(page.dev.edges.xmax, 70);
    EXPECT_EQ(page.dev.edges.ymin, 10);
    EXPECT_EQ(page.dev.edges.ymax, 90);
    GDDisposeEdge(&page.dev);
    ASSERT_EQ(GDAppendEdge4(100, 200, 300, 400, &page.dev), kOK);
    EXPECT_EQ(page.dev.edges.xmin, 100);
    EXPECT_EQ(page.dev.edges.ymax, 400);
    GDDisposeEdge(&page.dev);
}

TEST(EdgeStorageTest, CrossingSearchStopsAtAFailedRecord)
{
    TestPage page;
    page.dev.gdiRule = 0;
    // 20 vertex records fill the crossing block; the first crossing needs a new one.
    for (int32_t i = 0; i < 19; ++i) {
        ASSERT_EQ(GDAppendEdge4(1000, i * 16, 1000, i * 16 + 16, &page.dev), kOK);
    }
    ASSERT_EQ(GDAppendEdge4(0, 0, 160, 160, &page.dev), kOK);
    ASSERT_EQ(GDAppendEdge4(0, 80, 160, 80, &page.dev), kOK);  // block 2 for this vertex
    GDCloseEdge(&page.dev);
    for (int32_t i = 0; i < 19; ++i) {
        ASSERT_NE(GDAllocCross(&page.dev), nullptr);  // fill block 2
    }
    ASSERT_EQ(GDAppendEdge4(160, 0, 0, 160, &page.dev), kOK);  // block 3, one slot used
    GDCloseEdge(&page.dev);
    for (int32_t i = 0; i < 19; ++i) {
        ASSERT_NE(GDAllocCross(&page.dev), nullptr);
    }
    render_standin::failAllocation(1);
    edge* horizontal = nullptr;
    EXPECT_EQ(dFindCross4(&horizontal, &page.dev), kMemFull);
    render_standin::failAllocation(0);
    // The horizontal edge lies after the failing pair in the chain.
    EXPECT_EQ(horizontal, nullptr);
    GDDisposeEdge(&page.dev);
}

}  // namespace
