// The division of a cut polygon into trapezoids: the side list that
// AddEdge and AddLEdge keep, and the pieces SimpleDivide stores.

#include <gtest/gtest.h>

#include <vector>

#include "geometry_fixture.h"
#include "render/geometry/trapezoid_clip.h"

namespace geometry_test {
namespace {

using render::_LEdge;
using render::edge;
using render::LNode;
using render::Node;
using render::sedge;

edge gEdges[5]{};

struct SideRow {
    int32_t xTop, yTop, xBottom, yBottom;
    edge* sideEdge;
};

template <class S>
std::vector<SideRow> rows(const S* list)
{
    std::vector<SideRow> out;
    for (; list != nullptr; list = list->next) {
        EXPECT_EQ(list->xCurrent, list->xTop);
        out.push_back(SideRow{list->xTop, static_cast<int32_t>(list->yTop), list->xBottom,
                              static_cast<int32_t>(list->yBottom), list->sideEdge});
    }
    return out;
}

void expectRows(const std::vector<SideRow>& got, const std::vector<SideRow>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(got[k].xTop, want[k].xTop);
        EXPECT_EQ(got[k].yTop, want[k].yTop);
        EXPECT_EQ(got[k].xBottom, want[k].xBottom);
        EXPECT_EQ(got[k].yBottom, want[k].yBottom);
        EXPECT_EQ(got[k].sideEdge, want[k].sideEdge);
    }
}

// A ring of four nodes: a horizontal top, sides that start on one row and
// one that starts lower; each side takes the edge of the node it leaves.
TEST(AddEdge, KeepsSidesSortedByTopNewestFirstAndSkipsHorizontals)
{
    const Node ring[4] = {{10, 0, nullptr}, {50, 0, &gEdges[0]}, {40, 64, &gEdges[1]}, {0, 32, &gEdges[2]}};
    sedge sides[4];
    sedge* list = nullptr;
    std::vector<bool> added;
    for (int k = 0; k < 4; ++k) {
        added.push_back(render::AddEdge(ring[k == 0 ? 3 : k - 1], ring[k], &sides[k], &list));
    }
    EXPECT_EQ(added, (std::vector<bool>{true, false, true, true}));
    // Sides 3->0 (top 0), 1->2 (top 0, added later, so first), 2->3 (top 32).
    expectRows(rows(list), {{50, 0, 40, 64, &gEdges[0]}, {10, 0, 0, 32, &gEdges[2]}, {0, 32, 40, 64, &gEdges[1]}});
}

TEST(AddLEdge, KeepsSixteenSixteenRows)
{
    const int64_t big = int64_t{3} << 40;  // past 32 bits
    const LNode ring[3] = {{0, 100, &gEdges[0]}, {big, 200, &gEdges[1]}, {big / 2, 0, &gEdges[3]}};
    _LEdge sides[3];
    _LEdge* list = nullptr;
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(render::AddLEdge(ring[k == 0 ? 2 : k - 1], ring[k], &sides[k], &list));
    }
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->yTop, 0);
    EXPECT_EQ(list->next->yTop, 0);
    EXPECT_EQ(list->next->next->yTop, big / 2);
    EXPECT_EQ(list->next->next->yBottom, big);
    // Newest of the two top sides first: 0->1, then 2->0 with node 2's edge.
    EXPECT_EQ(list->sideEdge, &gEdges[0]);
    EXPECT_EQ(list->xBottom, 200);
    EXPECT_EQ(list->next->sideEdge, &gEdges[3]);
    EXPECT_EQ(list->next->xBottom, 0);
    const LNode flat[2] = {{7, 1, nullptr}, {7, 9, nullptr}};
    _LEdge unused{};
    EXPECT_FALSE(render::AddLEdge(flat[0], flat[1], &unused, &list));
}

// A pentagon stored under the clip fill type: pieces from top to bottom,
// bounded by the sides' edges, with x at the piece borders from the sides.
TEST(SimpleDivide, StoresPiecesTopToBottomOnTheSidesEdges)
{
    TestPage page;
    page.dev.gdiRule = 0;
    render::Intersect poly{};
    poly.count = 5;
    poly.nodes[0] = {100, 0, &gEdges[0]};
    poly.nodes[1] = {200, 64, &gEdges[1]};
    poly.nodes[2] = {200, 128, &gEdges[2]};
    poly.nodes[3] = {0, 128, &gEdges[4]};
    poly.nodes[4] = {0, 64, &gEdges[3]};
    ASSERT_EQ(render::SimpleDivide(&poly, render::GDFillClip, &page.dev), render::kOK);
    std::vector<render::trapezoid> got;
    for (const render::trapezoid* t = page.dev.trapezoids.first; t != nullptr; t = t->next) {
        got.push_back(*t);
    }
    ASSERT_EQ(got.size(), 2u);
    const render::trapezoid& top = got[0];
    EXPECT_EQ(top.yTop, 0);
    EXPECT_EQ(top.yBottom, 64);
    EXPECT_EQ(top.xLeftTop, 100);
    EXPECT_EQ(top.xRightTop, 100);
    EXPECT_EQ(top.xLeftBottom, 0);
    EXPECT_EQ(top.xRightBottom, 200);
    EXPECT_EQ(top.left, &gEdges[3]);
    EXPECT_EQ(top.right, &gEdges[0]);
    const render::trapezoid& low = got[1];
    EXPECT_EQ(low.yTop, 64);
    EXPECT_EQ(low.yBottom, 128);
    EXPECT_EQ(low.xLeftTop, 0);
    EXPECT_EQ(low.xRightBottom, 200);
    EXPECT_EQ(low.left, &gEdges[4]);
    EXPECT_EQ(low.right, &gEdges[1]);
    render::dUnlinkTrapezList(page.dev.trapezoids.first);
    page.dev.trapezoids = render::DTrapezList{};
}

// The sum is truncated with 1/16 rows, the quotient with 16.16 rows: a
// side from x -5 to 4 meets the middle row at -0.5: 0 or -1.
TEST(SimpleDivide, SideXTruncatesTheSumOrTheQuotient)
{
    TestPage page;
    page.dev.gdiRule = 0;
    render::Intersect poly{};
    poly.count = 3;
    poly.nodes[0] = {-5, 0, &gEdges[0]};
    poly.nodes[1] = {20, 16, &gEdges[1]};
    poly.nodes[2] = {4, 32, &gEdges[2]};
    ASSERT_EQ(render::SimpleDivide(&poly, render::GDFillClip, &page.dev), render::kOK);
    ASSERT_NE(page.dev.trapezoids.first, nullptr);
    EXPECT_EQ(page.dev.trapezoids.first->xLeftBottom, 0);
    render::dUnlinkTrapezList(page.dev.trapezoids.first);
    page.dev.trapezoids = render::DTrapezList{};

    render::LIntersect lpoly{};
    lpoly.count = 3;
    lpoly.nodes[0] = {0, -5, &gEdges[0]};
    lpoly.nodes[1] = {16 << 12, 20, &gEdges[1]};
    lpoly.nodes[2] = {32 << 12, 4, &gEdges[2]};
    ASSERT_EQ(render::SimpleDivide64(&lpoly, render::GDFillClip, &page.dev), render::kOK);
    ASSERT_NE(page.dev.trapezoids.first, nullptr);
    EXPECT_EQ(page.dev.trapezoids.first->xLeftBottom, -1);
    render::dUnlinkTrapezList(page.dev.trapezoids.first);
    page.dev.trapezoids = render::DTrapezList{};
}

}  // namespace
}  // namespace geometry_test
