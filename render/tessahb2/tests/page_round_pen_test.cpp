// TessaHB2's round pens: the disc's spans, the page's cache and its refusals.

#include "render/tessahb2/page_round_pen.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "render_standin/render_standin.h"

namespace {

using namespace render::tessahb2;
using render::_roundshape;

// Owns a linked list of pens for one test. The destructor hands the whole list to gRoundClear, so
// a test that leaves early at an ASSERT still gives its pens back. The newest pen is the head, and
// a null pen is not linked.
struct Pens {
    _roundshape* head = nullptr;
    ~Pens() { render::gRoundClear(&head); }
    _roundshape* add(int32_t halfWidthFixed)
    {
        _roundshape* pen = RoundGetShape(halfWidthFixed);
        if (pen != nullptr) {
            pen->next = head;
            head = pen;
        }
        return pen;
    }
};

std::vector<std::pair<int32_t, int32_t>> spansOf(const _roundshape* pen)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t i = 0; i < pen->count; ++i) {
        out.emplace_back(pen->points[i].x, pen->points[i].y);
    }
    return out;
}

TEST(Hb2RoundPen, HalfADotGivesTheSeventeenSpansOfRadiusEight)
{
    Pens pens;
    const _roundshape* pen = pens.add(0x8000);
    ASSERT_NE(pen, nullptr);
    // Pairs are reach in x, then row. Inner rows are the rounded circle of radius 8: row 4 gives
    // sqrt(64 - 16) = 6.93, so 7. The outermost rows reach 2, not the 0 of that formula.
    const std::vector<std::pair<int32_t, int32_t>> want{{2, 8},  {4, 7},  {5, 6},  {6, 5},  {7, 4},  {7, 3},
                                                        {8, 2},  {8, 1},  {8, 0},  {8, -1}, {8, -2}, {7, -3},
                                                        {7, -4}, {6, -5}, {5, -6}, {4, -7}, {2, -8}};
    EXPECT_EQ(spansOf(pen), want);
    EXPECT_EQ(pen->xExtent, 8);
    EXPECT_EQ(pen->yExtent, 8);
}

TEST(Hb2RoundPen, OneDotGivesThirtyThreeSpansMirroredAboutTheMiddleRow)
{
    Pens pens;
    const _roundshape* pen = pens.add(0x10000);
    ASSERT_NE(pen, nullptr);
    const auto spans = spansOf(pen);
    ASSERT_EQ(spans.size(), 33u);
    EXPECT_EQ(spans.front(), std::make_pair(3, 16));
    EXPECT_EQ(spans[16], std::make_pair(16, 0));
    EXPECT_EQ(spans.back(), std::make_pair(3, -16));
    for (size_t i = 0; i < spans.size(); ++i) {
        SCOPED_TRACE(i);
        // Rows fall by one from 16 to -16, so index 16 is the middle row, and i and 32 - i lie
        // equally far from it.
        EXPECT_EQ(spans[i].second, 16 - static_cast<int32_t>(i));
        EXPECT_EQ(spans[i].first, spans[32 - i].first);
    }
    EXPECT_EQ(pen->xExtent, 16);
}

TEST(Hb2RoundPen, TheCacheFindsAPenByWidthAndRefusesWhereNoPenApplies)
{
    Pens pens;
    _roundshape* half = pens.add(0x8000);
    _roundshape* whole = pens.add(0x10000);
    // Two answers must stay apart: null says the list holds no pen of this width, RoundNoShape()
    // says no pen applies at all, as for negative widths, kRoundNoPenWidth and the types -1 to 1
    // below.
    for (int32_t type : {3, 2, -2, -3}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(RoundGetShapeCache(0x8000, type, pens.head), half);
        EXPECT_EQ(RoundGetShapeCache(0x10000, type, pens.head), whole);
        EXPECT_EQ(RoundGetShapeCache(0x18000, type, pens.head), nullptr);
        EXPECT_EQ(RoundGetShapeCache(-1, type, pens.head), render::RoundNoShape());
        EXPECT_EQ(RoundGetShapeCache(kRoundNoPenWidth, type, pens.head), render::RoundNoShape());
    }
    EXPECT_NE(RoundGetShapeCache(kRoundNoPenWidth - 1, 3, pens.head), render::RoundNoShape());
    for (int32_t type : {-1, 0, 1}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(RoundGetShapeCache(0x8000, type, pens.head), render::RoundNoShape());
    }
}

TEST(Hb2RoundPen, APenThatCannotBeAllocatedIsNull)
{
    // Makes the next allocation fail; the closing call with 0 turns this off again.
    render_standin::failAllocation(1);
    EXPECT_EQ(RoundGetShape(0x8000), nullptr);
    EXPECT_TRUE(render_standin::allocationFailed());
    render_standin::failAllocation(0);
}

}  // namespace
