// TessaHB2's edges and crossings: the pixel rules of an edge, the crossing
// search with its end-point rules and crossings in whole 1/16 dot, and the
// vertex chain of a closed path.

#include "render/tessahb2/page_edges.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/geometry/edges.h"
#include "render_standin/render_standin.h"

namespace {

using namespace render::tessahb2;
using render::cross;
using render::edge;

struct DeviceDeleter {
    void operator()(device* dev) const { GDDisposeGDevice(dev); }
};

struct Page {
    gglobal job{nullptr, 64, 64, 64, 1, 0, 0, nullptr, nullptr};
    std::unique_ptr<device, DeviceDeleter> dev{GDNewGDevice(&job)};
    Page(int32_t rule = 0) { dev->gdiRule = rule; }
};

constexpr int32_t k16 = 4096;  // one 1/16 dot in 16.16

TEST(Hb2Edges, RowsAndFirstColumnFollowThePixelRule)
{
    struct Case {
        int32_t rule;
        int32_t x0, y0, x1, y1;  // 1/16 dot
        int32_t firstRow, lastRow, xStart;
    };
    const Case cases[] = {
        // (0, 0) to (0, 16): row 0 under rules 0 and 1, row 1 under 2 and 3.
        {0, 0, 0, 0, 16, 0, 0, 0},
        {1, 0, 0, 0, 16, 0, 0, 1},
        {2, 0, 0, 0, 16, 1, 1, 1},
        {3, 0, 0, 0, 16, 1, 1, 0},
        // A vertical edge on a column boundary moves right unless rule 0 or 3.
        {-1, 32, 0, 32, 16, 1, 1, 3},
        // x exactly 32 at the first row: column 2 under rules 0 and 3, 3 under 1 and 2.
        {0, 32, 0, 48, 16, 0, 0, 2},
        {1, 32, 0, 48, 16, 0, 0, 3},
        {2, 16, 0, 32, 16, 1, 1, 3},
        {3, 16, 0, 32, 16, 1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rule " << c.rule << " x0 " << c.x0 << " x1 " << c.x1);
        edge e{};
        render::dSetEdgeMember4(c.x0, c.y0, c.x1, c.y1, &e, c.rule);
        EXPECT_EQ(e.dlFirstRow, c.firstRow);
        EXPECT_EQ(e.dlLastRow, c.lastRow);
        EXPECT_EQ(e.dlColumn, c.xStart);
    }
    edge flat{};
    render::dSetEdgeMember4(0, 8, 40, 8, &flat, 0);
    EXPECT_LT(flat.dlLastRow, flat.dlFirstRow);
    EXPECT_EQ(flat.direction, 0);
}

TEST(Hb2Edges, TheDirectionIsDecidedBeforeTheEndsAreCut)
{
    edge e{};
    // Both y become 1/16 dot 1, but the segment ran upward.
    render::tessahb2::dSetEdgeMember(5 * k16, 0x1800, 9 * k16, 0x1000, &e, 0);
    EXPECT_EQ(e.direction, -1);
    EXPECT_EQ(e.xTop, 9);
    EXPECT_EQ(e.xBottom, 5);
    render::tessahb2::dSetEdgeMember(5 * k16, 0x1000, 9 * k16, 0x1800, &e, 0);
    EXPECT_EQ(e.direction, 1);
    EXPECT_EQ(e.xTop, 5);
}

// Four segments of a closed square: a vertex each, naming the arriving and
// leaving edges, sorted by y with ties in arrival order.
TEST(Hb2Edges, AClosedSquareGivesFourChainedVertices)
{
    Page page;
    device* dev = page.dev.get();
    const int32_t p[][2] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}, {0, 0}};
    std::vector<edge*> edges;
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(GDAppendEdge(p[i][0] * k16, p[i][1] * k16, p[i + 1][0] * k16, p[i + 1][1] * k16, dev), 0);
        edges.push_back(dev->crosses.last->edgeA);
    }
    GDCloseEdge(dev);
    struct Want {
        int32_t x, y, arriving, leaving;
    };
    // Vertices (64,0) and (0,0) share y 0: (64,0) arrived first.
    const Want want[] = {{64, 0, 0, 1}, {0, 0, 3, 0}, {64, 64, 1, 2}, {0, 64, 2, 3}};
    const cross* c = dev->crosses.first;
    for (const Want& w : want) {
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->x, int64_t{w.x} << 28);
        EXPECT_EQ(c->y, w.y);
        EXPECT_EQ(c->type, render::DCrossVertex);
        EXPECT_EQ(c->edgeA, edges[w.arriving]);
        EXPECT_EQ(c->edgeB, edges[w.leaving]);
        c = c->next;
    }
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(dev->edges.xmax, 64);
    edge* horizontals = nullptr;
    ASSERT_EQ(dFindCross4(&horizontals, dev), 0);
    ASSERT_NE(horizontals, nullptr);
    EXPECT_EQ(horizontals->yTop, 0);
    EXPECT_EQ(horizontals->next->yTop, 64);
    EXPECT_EQ(horizontals->next->next, nullptr);
    // Sides meet only at corners: no intersection.
    int count = 0;
    for (c = dev->crosses.first; c != nullptr; c = c->next) {
        count += c->type == render::DCrossIntersection ? 1 : 0;
    }
    EXPECT_EQ(count, 0);
    GDDisposeEdge(dev);
    EXPECT_EQ(dev->edges.first, nullptr);
    EXPECT_EQ(dev->crosses.first, nullptr);
}

TEST(Hb2Edges, CrossingsFollowTheEndPointRulesAndAreCutToSixteenths)
{
    struct Case {
        const char* what;
        int32_t a[4];
        int32_t b[4];
        bool found;
        int32_t x, y;
    };
    const Case cases[] = {
        // General: strictly inside both; x -2.5 is cut toward zero.
        {"horizontal of no length", {-10, 0, 5, 30}, {-5, 0, -5, 0}, false, 0, 0},
        {"general inside", {-20, 0, 15, 35}, {15, 0, -20, 35}, true, -2, 17},
        {"general at an end", {0, 0, 16, 16}, {16, 16, 32, 0}, false, 0, 0},
        // Vertical partner: an end of the vertical edge counts.
        {"vertical end", {0, 0, 32, 32}, {16, 16, 16, 40}, true, 16, 16},
        {"vertical past", {0, 0, 32, 32}, {16, 20, 16, 40}, false, 0, 0},
        // Horizontal partner: an end of the horizontal edge does not.
        {"horizontal end", {0, 0, 32, 32}, {16, 16, 40, 16}, false, 0, 0},
        {"horizontal inside", {0, 0, 32, 32}, {10, 16, 40, 16}, true, 16, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Page page;
        device* dev = page.dev.get();
        edge a{};
        edge b{};
        render::dSetEdgeMember4(c.a[0], c.a[1], c.a[2], c.a[3], &a, 0);
        render::dSetEdgeMember4(c.b[0], c.b[1], c.b[2], c.b[3], &b, 0);
        uint16_t result = 0;
        if (b.yTop == b.yBottom) {
            result = CalcCrossHoriz4(&a, &b, dev);
        } else if (b.xTop == b.xBottom) {
            result = CalcCrossVert4(&a, &b, dev);
        } else {
            result = CalcCross4(&a, &b, dev);
        }
        ASSERT_EQ(result, 0);
        const cross* got = dev->crosses.first;
        ASSERT_EQ(got != nullptr, c.found);
        if (c.found) {
            EXPECT_EQ(got->x, int64_t{c.x} << 28);
            EXPECT_EQ(got->y, c.y);
            EXPECT_EQ(got->type, render::DCrossIntersection);
            EXPECT_EQ(got->edgeA, &a);
            EXPECT_EQ(got->edgeB, &b);
        }
        GDDisposeEdge(dev);
    }
}

TEST(Hb2Edges, AFailedAllocationIsReported)
{
    for (uint64_t n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        Page page;
        render_standin::failAllocation(n);
        const uint16_t result = GDAppendEdge(0, 0, 16 * k16, 16 * k16, page.dev.get());
        EXPECT_TRUE(render_standin::allocationFailed());
        render_standin::failAllocation(0);
        EXPECT_EQ(result, render::kMemFull);
    }
}

}  // namespace
