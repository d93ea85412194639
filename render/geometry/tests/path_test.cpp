// Paths: the cell pool, the path entry points with their cell kinds, and
// the undo of a call whose cells cannot all be had.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry_fixture.h"
#include "render/core/memory.h"
#include "render/geometry/matrix_state.h"
#include "render/geometry/path_entries.h"
#include "render_standin/render_standin.h"

namespace {

using namespace render;
using geometry_test::dumpPath;
using geometry_test::expectFailuresUndone;
using geometry_test::TestPage;

// The pool hands out cells in sequence from the current block, and releasing a cell also gives
// back the cells handed out after it. Pointers to later cells are therefore stale after a release,
// and callers must release back to a point they remember.
TEST(PathPoolTest, CellsFillABlockThenStartTheNext)
{
    pathstack* pool = InitPathCell();
    ASSERT_NE(pool, nullptr);
    std::vector<void*> cells;
    for (int i = 0; i < 30; ++i) {
        cells.push_back(GetPathCell(24, pool));
        ASSERT_NE(cells.back(), nullptr);
    }
    // 22 cells of 24 bytes fill 528 of the 548; the 23rd starts a block.
    EXPECT_EQ(pool->current->next, pool->first);
    // Cell index 22 is the 23rd: 22 * 24 = 528, and the 20 bytes left cannot hold another 24, so
    // it lands at the very start of the second block's room.
    EXPECT_EQ(cells[22], pool->current->room);
    EXPECT_EQ(pool->count, 30);

    // Releasing at the very start of the newer block frees it and keeps the count.
    FreePathCell(cells[22], pool);
    EXPECT_EQ(pool->current, pool->first);
    EXPECT_EQ(pool->current->used, 22u * 24u);
    EXPECT_EQ(pool->count, 30);

    // Within a block, a release only moves the fill mark back: cell 5 began at 5 * 24 = 120, so
    // that becomes the used size. Unlike the release above, it sets the count to 0.
    FreePathCell(cells[5], pool);
    EXPECT_EQ(pool->current->used, 5u * 24u);
    EXPECT_EQ(pool->count, 0);
    // The next request gets the same address again, since the fill mark stands where cell 5 began.
    EXPECT_EQ(GetPathCell(24, pool), cells[5]);
    // A cell never spans blocks, so a request one byte larger than a block's room yields null.
    EXPECT_EQ(GetPathCell(kPathBlockRoom + 1, pool), nullptr);
    EndPathCell(pool);
}

TEST(PathPoolTest, FortyCellsSwitchToBucketedRegistration)
{
    TestPage page;
    vora::VORAMatrix m{1, 0, 0, 1, 0, 0};
    ASSERT_EQ(VORASetMatrix(&m, &page.page), kOK);
    ASSERT_EQ(VORAMoveTo(0, 0, &page.page), kOK);
    std::vector<vora::VORAPoint> points(38, vora::VORAPoint{5, 5});
    // The move accounts for one cell and the lines for 38, which makes 39, one short of the
    // switch.
    ASSERT_EQ(VORALinesTo(points.data(), 38, &page.page), kOK);
    SetRegistType(&page.page);
    EXPECT_EQ(page.dev.edges.registType, 1);
    EXPECT_EQ(page.dev.crosses.registType, 1);  // 39 cells
    // The 40th cell. The type changes only when SetRegistType is called again, so it must run
    // after the path has grown.
    ASSERT_EQ(VORALinesTo(points.data(), 1, &page.page), kOK);
    SetRegistType(&page.page);
    EXPECT_EQ(page.dev.edges.registType, 2);
    EXPECT_EQ(page.dev.crosses.registType, 2);
}

TEST(PathTest, LinesNeedASubPath)
{
    TestPage page;
    vora::VORAPoint p{1, 1};
    EXPECT_EQ(VORALinesTo(&p, 1, &page.page), kNoCurrentPoint);
    // The arguments are checked before the current point: a zero count or a null array gives
    // kBadArg even though no subpath is open.
    EXPECT_EQ(VORALinesTo(&p, 0, &page.page), kBadArg);
    EXPECT_EQ(VORALinesTo(nullptr, 1, &page.page), kBadArg);
    EXPECT_EQ(VORABezier3To(&p, &page.page), kNoCurrentPoint);
    EXPECT_EQ(VORAGroupBezier3To(&p, 3, &page.page), kNoCurrentPoint);
    EXPECT_EQ(VORAGroupBezier3To(&p, 0, &page.page), kBadArg);
    ASSERT_EQ(VORAMoveTo(0, 0, &page.page), kOK);
    // The single-curve call answers a null array with kNoCurrentPoint even with a subpath open,
    // unlike VORALinesTo, and leaves the path as it was.
    EXPECT_EQ(VORABezier3To(nullptr, &page.page), kNoCurrentPoint);
    EXPECT_EQ(dumpPath(page.path()), "M(0,0)\n");
    ASSERT_EQ(VORANewPath(&page.page), kOK);
    EXPECT_EQ(VORALinesTo(&p, 1, &page.page), kNoCurrentPoint);
    EXPECT_EQ(dumpPath(page.path()), "");
}

TEST(PathTest, LinesAfterCloseStartAtTheClosedStart)
{
    TestPage page;
    ASSERT_EQ(VORAMoveTo(10, 10, &page.page), kOK);
    vora::VORAPoint two[] = {{20, 10}, {20, 20}};
    ASSERT_EQ(VORALinesTo(two, 2, &page.page), kOK);
    ASSERT_EQ(VORAClosePath(&page.page), kOK);
    vora::VORAPoint one{30, 30};
    // A line after a close has no open subpath to extend, so a second one is started at the closed
    // one's start (10,10), not at its last corner (20,20).
    ASSERT_EQ(VORALinesTo(&one, 1, &page.page), kOK);
    EXPECT_EQ(dumpPath(page.path()), "M(10,10) I(20,10) I(20,20) Z\nM(10,10) I(30,30)\n");
    EXPECT_EQ(page.path().box.xmax, 30.0f);
    EXPECT_EQ(page.state().currentPoint.x, 30.0f);
}

TEST(PathTest, ScaledMatrixMakesFloatCells)
{
    TestPage page;
    ASSERT_EQ(VORASetScale(2.0f, &page.page), kOK);
    ASSERT_EQ(VORAMoveTo16(1, 2, &page.page), kOK);
    vora::VORAPoint16 p{3, 4};
    ASSERT_EQ(VORALinesTo16(&p, 1, &page.page), kOK);
    vora::VORAPoint16 c[] = {{1, 1}, {2, 2}, {3, 3}};
    ASSERT_EQ(VORABezier3To16(c, &page.page), kOK);
    EXPECT_EQ(dumpPath(page.path()), "M(2,4) L(6,8) B(2,2)(4,4)(6,6)\n");
}

TEST(PathTest, GroupOfSixPointsMakesTwoCurves)
{
    TestPage page;
    // A matrix that only shifts by whole units keeps the integer kind, hence J and not B; x = 1
    // becomes 101.
    vora::VORAMatrix m{1, 0, 0, 1, 100, 0};
    ASSERT_EQ(VORASetMatrix(&m, &page.page), kOK);
    ASSERT_EQ(VORAMoveTo(0, 0, &page.page), kOK);
    vora::VORAPoint six[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}};
    ASSERT_EQ(VORAGroupBezier3To(six, 6, &page.page), kOK);
    EXPECT_EQ(dumpPath(page.path()), "M(100,0) J(101,1)(102,2)(103,3) J(104,4)(105,5)(106,6)\n");
    EXPECT_EQ(page.state().currentPoint.x, 106.0f);
    EXPECT_EQ(page.state().currentPoint.y, 6.0f);
}

// Each curve takes three points. The count is checked before any cell is made, so a refused call
// leaves just the move and not a first curve from the leading points.
TEST(PathTest, GroupCountThatIsNoMultipleOfThreeIsRefused)
{
    TestPage page;
    ASSERT_EQ(VORAMoveTo(0, 0, &page.page), kOK);
    vora::VORAPoint four[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
    vora::VORAPoint16 four16[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
    EXPECT_EQ(VORAGroupBezier3To(four, 4, &page.page), kBadArg);
    EXPECT_EQ(VORAGroupBezier3To16(four16, 2, &page.page), kBadArg);
    EXPECT_EQ(dumpPath(page.path()), "M(0,0)\n");
}

TEST(PathTest, IntegerCellsSaturate)
{
    TestPage page;
    vora::VORAMatrix m{1, 0, 0, 1, 2147483647, -2147483647};
    ASSERT_EQ(VORASetMatrix(&m, &page.page), kOK);
    ASSERT_EQ(VORAMoveTo(0, 0, &page.page), kOK);
    // Adding the shift gives x = 4294967294 and y = -4294967294, both beyond 32 bits. They clamp
    // to the nearest limit instead of wrapping, so y ends at -2147483648. The move's point is kept
    // as a float and needs no clamp.
    vora::VORAPoint far{2147483647, -2147483647};
    ASSERT_EQ(VORALinesTo(&far, 1, &page.page), kOK);
    EXPECT_EQ(dumpPath(page.path()), "M(2.14748e+09,-2.14748e+09) I(2147483647,-2147483648)\n");
}

TEST(PathTest, MergedSubPathJoinsTheLastAndWidensTheBoxes)
{
    TestPage page;
    ASSERT_EQ(VORAMoveTo(0, 0, &page.page), kOK);
    vora::VORAPoint p{10, 10};
    ASSERT_EQ(VORALinesTo(&p, 1, &page.page), kOK);
    // The merged record comes from the memory service, its cells from the pool.
    auto* extra = static_cast<subpath*>(VORAMem_Alloc(sizeof(subpath), 1));
    ASSERT_NE(extra, nullptr);
    gMakeMoveto(50, -5, extra);
    ASSERT_EQ(gMakeLineto(60, 70, extra, page.path().pool), kOK);
    gMergeSubPath(&page.path(), extra);
    // Only the cells of the merged record are appended: its start (50,-5) is absent from the dump,
    // yet it still counts in the boxes, where ymin becomes -5.
    EXPECT_EQ(dumpPath(page.path()), "M(0,0) I(10,10) L(60,70)\n");
    EXPECT_EQ(page.path().last->box.ymin, -5.0f);
    EXPECT_EQ(page.path().box.xmax, 60.0f);
    EXPECT_EQ(page.path().box.ymax, 70.0f);
}

TEST(PathTest, ScanLinesMakeOpenOneLineSubPaths)
{
    TestPage page;
    vora::IMMDXPoint spans[] = {{0, 10}, {20, 30}};
    ASSERT_EQ(VORAScanLines(spans, 5, 2, &page.page), kOK);
    EXPECT_EQ(dumpPath(page.path()), "M(0,5) L(10,5)\nM(20,5) L(30,5)\n");
    // The current point is left at the start of the last span, x = 20, not at its end, x = 30.
    EXPECT_EQ(page.state().currentPoint.x, 20.0f);
    EXPECT_EQ(page.state().currentPoint.y, 5.0f);
    vora::IMMDXPoint16 spans16[] = {{1, 2}};
    ASSERT_EQ(VORAScanLines16(spans16, -3, 1, &page.page), kOK);
    EXPECT_EQ(VORAScanLines(spans, 5, 0, &page.page), kBadArg);
    EXPECT_EQ(VORAScanLines16(nullptr, 5, 1, &page.page), kBadArg);
}

TEST(PathTest, NewPathEmptiesAndSealedMarksTheState)
{
    TestPage page;
    ASSERT_EQ(VORAMoveTo(0, 0, &page.page), kOK);
    EXPECT_EQ(VORASealedPath(&page.page), kOK);
    EXPECT_EQ(page.state().sealed, 1);
    EXPECT_EQ(VORANewPath(&page.page), kOK);
    EXPECT_EQ(page.path().first, nullptr);
    // Closing is accepted on an empty path.
    EXPECT_EQ(VORAClosePath(&page.page), kOK);
    EXPECT_EQ(page.path().pool->current, page.path().pool->first);
}

// The 200 points need more than one pool block, so an allocation can fail with part of a call's
// cells already linked. Curve counts are multiples of three (198, 99), because others would be
// refused before any cell is made. The cases after a close also cover undoing the subpath that the
// call itself starts.
TEST(PathFailureTest, EachPathCallUndoesItsOwnCells)
{
    std::vector<vora::VORAPoint> many(200);
    for (int i = 0; i < 200; ++i) {
        many[i] = vora::VORAPoint{i, 2 * i};
    }
    const auto close = [](TestPage& p) { VORAClosePath(&p.page); };
    const auto scale = [](TestPage& p) { VORASetScale(1.5f, &p.page); };
    expectFailuresUndone({
        {"lines on open", {}, [&](TestPage& p) { return VORALinesTo(many.data(), 200, &p.page); }},
        {"one line", {}, [&](TestPage& p) { return VORALinesTo(many.data(), 1, &p.page); }},
        {"curves on open", {}, [&](TestPage& p) { return VORAGroupBezier3To(many.data(), 198, &p.page); }},
        {"lines after close", close, [&](TestPage& p) { return VORALinesTo(many.data(), 100, &p.page); }},
        {"curve after close", close, [&](TestPage& p) { return VORABezier3To(many.data(), &p.page); }},
        {"float lines", scale, [&](TestPage& p) { return VORALinesTo(many.data(), 100, &p.page); }},
        {"float curves", scale, [&](TestPage& p) { return VORAGroupBezier3To(many.data(), 99, &p.page); }},
        {"move", {}, [&](TestPage& p) { return VORAMoveTo(3, 4, &p.page); }},
    });
}

TEST(PathFailureTest, OpenSubPathKeepsExactlyItsCells)
{
    TestPage page;
    ASSERT_EQ(VORAMoveTo(0, 0, &page.page), kOK);
    std::vector<vora::VORAPoint> many(100, vora::VORAPoint{1, 1});
    ASSERT_EQ(VORALinesTo(many.data(), 3, &page.page), kOK);
    const pathcell* last = page.path().last->last;
    // The 100 lines outgrow the block that holds the first three, and the allocation of the next
    // block is made to fail.
    render_standin::failAllocation(1);
    EXPECT_EQ(VORALinesTo(many.data(), 100, &page.page), kMemFull);
    render_standin::failAllocation(0);
    EXPECT_EQ(page.path().last->last, last);
    // The old last cell must end the list again; a leftover link would lead a walk of the path
    // into released cells.
    EXPECT_EQ(last->next, nullptr);
}

// Unlike the line and curve calls, a failing scan-line call is not undone as a whole: the spans
// finished before the failure stay in the path.
TEST(PathFailureTest, ScanLinesKeepTheSpansMadeBeforeAFailure)
{
    TestPage page;
    std::vector<vora::IMMDXPoint> spans(40, vora::IMMDXPoint{1, 9});
    render_standin::failAllocation(2);
    EXPECT_EQ(VORAScanLines(spans.data(), 0, 40, &page.page), kMemFull);
    render_standin::failAllocation(0);
    int made = 0;
    for (const subpath* s = page.path().first; s != nullptr; s = s->next) {
        ++made;
        // A subpath without its line would be a half-made span, so the failing span must leave no
        // bare move behind.
        ASSERT_NE(s->first, nullptr);
    }
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 40);
}

}  // namespace
