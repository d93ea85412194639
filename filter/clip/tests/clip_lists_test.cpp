// The clip engine's list operations, and every allocation failure leaving
// the lists whole.
#include <gtest/gtest.h>

#include <cmath>

#include "clip_test_lists.h"

using cliptest::ListGuard;
using cliptest::makeList;
using cliptest::Poly;
using cliptest::rect;
using cliptest::toPolys;

TEST(ClipLists, The257thPointMovesTheInlineBufferToTheHeap)
{
    Clip clip;
    _CoordinatePoint* pts = clip.inlinePoints();
    int32_t capacity = Clip::kInlinePoints;
    int32_t count = 0;
    for (int i = 0; i < 257; ++i)
        ASSERT_EQ(clip.addPoint(&pts, &capacity, &count, i, -i), 0);
    EXPECT_NE(pts, clip.inlinePoints());
    // The full inline buffer grows by 32 points: 256 + 32 = 288.
    EXPECT_EQ(capacity, 288);
    EXPECT_EQ(count, 257);
    // Index 255 is the last point carried over from the inline buffer and 256 the first one
    // written on the heap.
    EXPECT_EQ(pts[255].x, 255);
    EXPECT_EQ(pts[256].y, -256);
    // The move copies the points and leaves the inline buffer as it was.
    EXPECT_EQ(clip.inlinePoints()[255].x, 255);
    gfree(pts);
}

TEST(ClipLists, SimilarityAllowsAnotherStartButNotAnotherDirection)
{
    ListGuard a{makeList({{{0, 0}, {0, 10}, {10, 10}, {10, 0}}})};
    // Same corners in the same cyclic order, entered at (10,10) instead of (0,0). The reversed
    // list visits them the other way round and must not match.
    ListGuard rotated{makeList({{{10, 10}, {10, 0}, {0, 0}, {0, 10}}})};
    ListGuard reversed{makeList({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}})};
    EXPECT_EQ(Clip::checkSimilarityPath(1, a.list, 1, rotated.list), 1);
    EXPECT_EQ(Clip::checkSimilarityPath(1, a.list, 1, reversed.list), 0);
    ListGuard three{makeList({rect(0, 0, 1, 1), rect(0, 0, 2, 2), rect(0, 0, 3, 3)})};
    // Differs from the first list in the last rectangle alone, so the comparison has to reach the
    // third polygon to notice.
    ListGuard other{makeList({rect(0, 0, 1, 1), rect(0, 0, 2, 2), rect(0, 0, 3, 4)})};
    EXPECT_EQ(Clip::checkSimilarityPath(3, three.list, 3, other.list), 0);
    EXPECT_EQ(Clip::checkSimilarityPath(3, three.list, 3, three.list), 1);
    // The same list with two different counts is not similar.
    EXPECT_EQ(Clip::checkSimilarityPath(3, three.list, 2, three.list), 0);
}

TEST(ClipLists, PolyPathComparesPointByPoint)
{
    ListGuard a{makeList({rect(0, 0, 1, 1), rect(0, 0, 2, 2)})};
    ListGuard b{makeList({rect(0, 0, 1, 1), rect(0, 0, 2, 3)})};
    // A count of 0 compares nothing and reports a match. With 1 just the equal first rectangles
    // are read, and 2 reaches the differing pair.
    EXPECT_EQ(Clip::checkPolyPath(0, a.list, b.list), 1);
    EXPECT_EQ(Clip::checkPolyPath(1, a.list, b.list), 1);
    EXPECT_EQ(Clip::checkPolyPath(2, a.list, b.list), 0);
}

TEST(ClipLists, CopyFitsTheTargetToTheSource)
{
    Clip clip;
    ListGuard one{makeList({rect(0, 0, 1, 1)})};
    ListGuard three{makeList({rect(0, 0, 1, 1), rect(0, 0, 2, 2), {{0, 0}, {5, 0}, {5, 5}, {2, 7}, {0, 5}}})};
    ListGuard target{makeList({rect(9, 9, 9, 9), rect(8, 8, 8, 8), rect(7, 7, 7, 7)})};
    // Copying one polygon over three must drop the two spare nodes, so countPath, which counts the
    // nodes after the head, gives 0.
    ASSERT_EQ(clip.copyCurrentClipPath(1, one.list, 3, target.list), 0);
    EXPECT_EQ(Clip::countPath(target.list), 0);
    EXPECT_EQ(toPolys(target.list, 1), toPolys(one.list, 1));
    // The other direction: the target now has to gain two nodes, and the third needs room for five
    // points.
    ASSERT_EQ(clip.copyCurrentClipPath(3, three.list, 1, target.list), 0);
    EXPECT_EQ(Clip::countPath(target.list), 2);
    EXPECT_EQ(toPolys(target.list, 3), toPolys(three.list, 3));
    EXPECT_EQ(target.list->next->next->capacity, 5);
}

TEST(ClipLists, InitLeavesOnlyTheHeadWithTheRectangle)
{
    Clip clip;
    ListGuard list{makeList({rect(0, 0, 1, 1), rect(0, 0, 2, 2)})};
    int32_t count = 2;
    // The last two arguments are a width and a height: 1.5 + 100.25 = 101.75 and 2 + 50 = 52.
    // These values are exact in float, so comparing with == is sound.
    clip.initGClipPath(&count, list.list, 1.5f, 2.0f, 100.25f, 50.0f);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Clip::countPath(list.list), 0);
    EXPECT_EQ(toPolys(list.list, 1)[0], rect(1.5, 2.0, 101.75, 52.0));
}

TEST(ClipLists, SaturationKeepsFarCoordinatesInRange)
{
    // Converting an out-of-range double with a plain cast is undefined in C++. Here far values
    // stop at the limits, fractions are cut towards zero and NaN becomes 0.
    EXPECT_EQ(filter::clip::saturateToInt(1e300), INT32_MAX);
    EXPECT_EQ(filter::clip::saturateToInt(-1e300), INT32_MIN);
    EXPECT_EQ(filter::clip::saturateToInt(-2.9), -2);
    EXPECT_EQ(filter::clip::saturateToInt(std::nan("")), 0);
    EXPECT_EQ(filter::clip::saturateToInt16(70000.0), 32767);
    EXPECT_EQ(filter::clip::saturateToInt16(-70000.0), -32768);
}

// Each allocation of an operation fails in turn: the operation reports it
// and leaves its lists whole (ASan checks leaks and stray frees).
TEST(ClipLists, EveryAllocationFailureIsReportedAndLeavesListsWhole)
{
    const std::vector<Poly> star = {{{0, 0}, {40, 10}, {10, 15}, {45, 30}, {5, 35}, {20, 18}}};
    // The budget is the number of allocations that still succeed. At 0 the first one fails, and
    // each round lets one more through, so the failure point moves step by step through the
    // operation.
    for (long budget = 0; budget < 60; ++budget) {
        SCOPED_TRACE(budget);
        Clip clip;
        clip.failAllocationAfter(budget);
        ListGuard path{makeList(star)};
        // A rectangle, a triangle and a dented U, which meets the star in
        // several pieces.
        ListGuard clipList{makeList({rect(3, 3, 30, 30),
                                     {{0, 0}, {50, 0}, {25, 40}},
                                     {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}}})};
        int32_t count = -7;
        _PolyStorage* out = nullptr;
        int32_t r = clip.GetClipRegion(1, path.list, 3, clipList.list, &count, &out);
        if (r == filter::clip::kClipMemoryFull) {
            // On failure neither output is written: the list is still null and the count keeps its
            // starting value.
            EXPECT_EQ(out, nullptr);
            EXPECT_EQ(count, -7);
        } else {
            EXPECT_GE(count, 1);
            ListGuard result{out};
            ListGuard target{makeList({rect(0, 0, 1, 1)})};
            // A second engine with its own budget makes the copy fail at its own early
            // allocations, independently of how many the intersection used.
            Clip copier;
            copier.failAllocationAfter(budget);
            int32_t c = copier.copyCurrentClipPath(count, out, 1, target.list);
            // After a failed copy the target's contents are not compared, but its guard still has
            // to be able to free it.
            if (c == 0) {
                EXPECT_EQ(toPolys(target.list, count), toPolys(out, count));
            }
        }
    }
}

TEST(ClipLists, FailedGrowthKeepsThePoints)
{
    Clip clip;
    _CoordinatePoint* pts = clip.inlinePoints();
    int32_t capacity = Clip::kInlinePoints;
    // The buffer is declared full without filling it, so the next point has to grow it and meets
    // the refused allocation.
    int32_t count = Clip::kInlinePoints;
    clip.failAllocationAfter(0);
    EXPECT_EQ(clip.addPoint(&pts, &capacity, &count, 1, 1), filter::clip::kClipMemoryFull);
    EXPECT_EQ(pts, clip.inlinePoints());
    EXPECT_EQ(count, Clip::kInlinePoints);
    // The curve has to fail in the same way and must not leave some of its points counted.
    EXPECT_EQ(clip.doCurve(&pts, &capacity, &count, 0, 0, 1, 1, 2, 2, 3, 3), filter::clip::kClipMemoryFull);
    EXPECT_EQ(count, Clip::kInlinePoints);

    // A staircase of exactly 1000 points is the shortest that TrimPolygon approximates.
    // Approximation allocates, and if that fails the polygon must keep all its points.
    Poly big;
    for (int i = 0; i < 1000; ++i)
        big.emplace_back(i / 2 + i % 2, i / 2);
    for (long budget = 0; budget < 8; ++budget) {
        SCOPED_TRACE(budget);
        Clip trimmer;
        ListGuard g{makeList({big})};
        trimmer.failAllocationAfter(budget);
        int32_t r = trimmer.TrimPolygon(1, g.list);
        if (r == filter::clip::kClipMemoryFull)
            EXPECT_EQ(g.list->count, 1000);
        else
            EXPECT_LT(g.list->count, 1000);
    }
}

TEST(ClipLists, ACancelledJobStopsBetweenPairs)
{
    Clip clip;
    // The flag is already set when the call is made, so even a single pair must not be delivered.
    // Both arguments are the same square, which would otherwise have an area to return.
    std::atomic<int32_t> cancel = 1;
    clip.setCancelFlag(&cancel);
    ListGuard a{makeList({rect(0, 0, 10, 10)})};
    int32_t count = -7;
    _PolyStorage* out = nullptr;
    EXPECT_EQ(clip.GetClipRegion(1, a.list, 1, a.list, &count, &out), filter::clip::kClipCancelled);
    EXPECT_EQ(out, nullptr);
}
