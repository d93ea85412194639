// Edges: rows and columns of the digital lines against the reference
// rasteriser, the worked cases of each pixel rule, appending and linking in
// both registrations, and the crossing search.

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "geometry_fixture.h"
#include "render/geometry/edges.h"
#include "render_standin/reference_raster.h"

namespace {

using namespace render;
using geometry_test::TestPage;
namespace ref = render_standin::reference;

// Checks that an edge given in 1/16 dot yields the right pixel rows and columns, that appended
// edges land in ordered chains with their crossing records, and that the search finds crossings
// and takes horizontal edges out. The digital-line tests build edges through makeEdge and compare
// them with fixed numbers, the reference rasteriser or the stroke form of the same line. The later
// tests append to a TestPage device and read its edge and crossing lists by way of chain and
// count. Both lists live in the device, so the pixel rule is set before the first append and
// GDDisposeEdge comes last.
constexpr int32_t kRules[] = {-1, 0, 1, 2, 3};

// The ends may come in either vertical order: dSetEdgeMember4 sorts them into top and bottom and
// keeps the drawn sense in direction, so (10,50)-(3,2) comes back with top (3,2) and direction -1.
// Value-initialising the edge leaves next null.
edge makeEdge(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t rule)
{
    edge e{};
    dSetEdgeMember4(x0, y0, x1, y1, &e, rule);
    return e;
}

// Tuples put y before x and the top end before the bottom, so an edge from (0,32) to (64,32) reads
// {32, 0, 32, 64}. Comparing the vectors checks ends and link order together, without the
// addresses, which differ between two pages.
std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> chain(const edge* e)
{
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> out;
    for (; e != nullptr; e = e->next) {
        out.emplace_back(e->yTop, e->xTop, e->yBottom, e->xBottom);
    }
    return out;
}

// Counts vertices and intersections alike; a null head gives 0.
int32_t count(const cross* c)
{
    int32_t n = 0;
    for (; c != nullptr; c = c->next) {
        ++n;
    }
    return n;
}

// Row n lies at y 16n and column n at x 16n. Rules 0 and 1 take a row that falls on the top end
// and leave one on the bottom end; rules 2, 3 and -1 do the reverse, so y 0 to 64 gives rows 0 to
// 3 or rows 1 to 4.
TEST(EdgesTest, WorkedCasesOfEachRule)
{
    struct Case {
        int32_t x0, y0, x1, y1, rule;
        int32_t firstRow, lastRow, column;
    } cases[] = {
        // y 0..16 covers row 0 under rules 0 and 1, row 1 under the others.
        {0, 0, 0, 16, 0, 0, 0, 0},
        {0, 0, 0, 16, 1, 0, 0, 1},
        {0, 0, 0, 16, 2, 1, 1, 1},
        {0, 0, 0, 16, 3, 1, 1, 0},
        {0, 0, 0, 16, -1, 1, 1, 1},
        // Vertical at x 32: column 2 under rules 0 and 3, 3 otherwise.
        {32, 0, 32, 64, 0, 0, 3, 2},
        {32, 0, 32, 64, 3, 1, 4, 2},
        {32, 0, 32, 64, 1, 0, 3, 3},
        {32, 0, 32, 64, 2, 1, 4, 3},
        {32, 0, 32, 64, -1, 1, 4, 3},
        // Through the corner (2, 1) of row 1 after starting on row 0.
        {0, 0, 64, 32, 0, 0, 1, 0},
        {0, 0, 64, 32, 1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rule " << c.rule << " (" << c.x0 << "," << c.y0 << ")-(" << c.x1 << ","
                                        << c.y1 << ")");
        const edge e = makeEdge(c.x0, c.y0, c.x1, c.y1, c.rule);
        EXPECT_EQ(e.dlFirstRow, c.firstRow);
        EXPECT_EQ(e.dlLastRow, c.lastRow);
        EXPECT_EQ(e.dlColumn, c.column);
    }
    for (int32_t rule : kRules) {
        SCOPED_TRACE(rule);
        // No multiple of 16 lies between y 1 and y 15, so no rule finds a row here. An empty range
        // shows as a first row greater than the last.
        const edge shortOne = makeEdge(0, 1, 0, 15, rule);
        EXPECT_GT(shortOne.dlFirstRow, shortOne.dlLastRow);
        const edge flat = makeEdge(40, 23, 7, 23, rule);
        EXPECT_EQ(flat.direction, 0);
        EXPECT_EQ(flat.slope, -1);
        EXPECT_GT(flat.dlFirstRow, flat.dlLastRow);
        const edge corner = makeEdge(0, 0, 64, 32, rule);
        // At row 1 this line stands exactly at x 32. Rule -1 gives column 2 here, although it
        // gives column 3 to the vertical edge at x 32 in the table above, so the two kinds of edge
        // cannot share one expectation under that rule.
        const bool nextColumn = rule == 1 || rule == 2;
        EXPECT_EQ(dEdgeColumn(&corner, rule, 1), nextColumn ? 3 : 2);
    }
    // The step is rounded down, not towards zero, so that the remainder stays non-negative: -5
    // over 16 is -1 with 11 left, as -1 * 16 + 11 = -5.
    const edge step = makeEdge(0, 0, -5, 16, 0);
    EXPECT_EQ(step.dlStep, -1);
    EXPECT_EQ(step.dlRemainder, 11);
    const edge up = makeEdge(10, 50, 3, 2, 0);
    EXPECT_EQ(up.direction, -1);
    EXPECT_EQ(up.xTop, 3);
    EXPECT_EQ(up.yTop, 2);
    // xDivide holds the top x with 28 fraction bits. It needs 64 bits, since an x of 8 would
    // already overflow a signed 32-bit value when shifted.
    EXPECT_EQ(up.xDivide, int64_t{3} << 28);
}

// The narrow range makes short edges and ends on pixel corners likely; the widest reaches almost
// the whole 32-bit range, where the difference of two coordinates no longer fits 32 signed bits.
TEST(EdgesTest, DigitalLinesMatchTheReferenceColumns)
{
    std::mt19937 random(42);
    struct Range {
        int32_t lo, hi;
    } ranges[] = {{-40, 400}, {-5000, 5000}, {-2147483647, 2147483647}};
    for (const Range& range : ranges) {
        std::uniform_int_distribution<int32_t> coord(range.lo, range.hi);
        for (int32_t i = 0; i < 400; ++i) {
            const int32_t x0 = coord(random), y0 = coord(random), x1 = coord(random), y1 = coord(random);
            for (int32_t rule : kRules) {
                SCOPED_TRACE(testing::Message()
                             << "rule " << rule << " (" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ")");
                const edge e = makeEdge(x0, y0, x1, y1, rule);
                const ref::RasterEdge r{x0, y0, x1, y1};
                if (y0 == y1) {
                    continue;
                }
                // The three checks pin the range from both sides: its first row is covered, and
                // the rows just before and just after it are not. With an empty range the first
                // check passes by itself and the other two still hold the reference to covering
                // neither neighbour.
                ASSERT_TRUE(e.dlFirstRow > e.dlLastRow || ref::coversRow(r, rule, e.dlFirstRow));
                EXPECT_FALSE(ref::coversRow(r, rule, int64_t{e.dlFirstRow} - 1));
                EXPECT_FALSE(ref::coversRow(r, rule, int64_t{e.dlLastRow} + 1));
                if (e.dlFirstRow > e.dlLastRow) {
                    continue;
                }
                // First, last and a few rows between.
                const int64_t span = int64_t{e.dlLastRow} - e.dlFirstRow;
                // An edge over the widest range can cover some 268 million rows, so a sample has
                // to do. A span of 0 gives the offsets 0, 0, 0, 0 and -1, and the last is skipped
                // below.
                for (int64_t k : {int64_t{0}, span, span / 3, span / 2, span - 1}) {
                    if (k < 0 || k > span) {
                        continue;
                    }
                    const auto row = static_cast<int32_t>(e.dlFirstRow + k);
                    ASSERT_EQ(dEdgeColumn(&e, rule, row), ref::edgeColumn(r, rule, row)) << "row " << row;
                }
            }
        }
    }
}

// A strokeedge takes its ends in 16.16 dots, where 1/16 dot is 4096. The scaled ends therefore
// name the same points as the edge, and both must arrive at the same digital line.
TEST(EdgesTest, StrokeEdgesTakeTheSameColumns)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> coord(-3000, 3000);
    for (int32_t i = 0; i < 300; ++i) {
        int32_t x0 = coord(random), y0 = coord(random), x1 = coord(random), y1 = coord(random);
        // The stroke members are filled in directly, so the ends must be put in top-to-bottom
        // order here; x moves with y, or the line would lean the other way.
        if (y1 < y0) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        for (int32_t rule : kRules) {
            SCOPED_TRACE(testing::Message() << "rule " << rule << " " << i);
            strokeedge s{};
            s.xTop = x0 * 4096;
            s.yTop = y0 * 4096;
            s.xBottom = x1 * 4096;
            s.yBottom = y1 * 4096;
            dSetStrokeLineParms(&s, rule);
            const edge e = makeEdge(x0, y0, x1, y1, rule);
            // Where the edge covers no row, as a horizontal one does, the stroke form must be
            // empty too; its starting column and error are then not compared.
            if (e.dlFirstRow > e.dlLastRow) {
                EXPECT_LT(s.dlLastRow, s.dlFirstRow);
                continue;
            }
            EXPECT_EQ(s.dlFirstRow, e.dlFirstRow);
            EXPECT_EQ(s.dlLastRow, e.dlLastRow);
            EXPECT_EQ(s.dlColumn, e.dlColumn);
            EXPECT_EQ(s.dlError, e.dlError);
            EXPECT_EQ(s.dlStep, e.dlStep);
        }
    }
}

TEST(EdgesTest, ParallelStrokeEdgesShareTheSlopeOnly)
{
    // A side set up with a parallel side's slope gets what it gets on its
    // own; moved by fractions of a sixteenth it may no longer be parallel
    // in 1/16 dot, and is then found anew.
    std::mt19937 random(11);
    // These ends are not multiples of 4096, so they can fall between two sixteenths. The shift
    // reaches 200 sixteenths, or 12.5 dots, either way.
    std::uniform_int_distribution<int32_t> coord(-3000 * 4096, 3000 * 4096);
    std::uniform_int_distribution<int32_t> shift(-200 * 4096, 200 * 4096);
    auto setUp = [](strokeedge* s, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        *s = strokeedge{};
        s->xTop = x0;
        s->yTop = y0;
        s->xBottom = x1;
        s->yBottom = y1;
    };
    for (int32_t i = 0; i < 300; ++i) {
        int32_t x0 = coord(random), y0 = coord(random), x1 = coord(random), y1 = coord(random);
        if (y1 < y0) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        const int32_t mx = shift(random), my = shift(random);
        for (int32_t rule : kRules) {
            SCOPED_TRACE(testing::Message() << "rule " << rule << " " << i);
            strokeedge first{};
            setUp(&first, x0, y0, x1, y1);
            dSetStrokeLineParms(&first, rule);
            strokeedge alone{};
            strokeedge like{};
            setUp(&alone, x0 + mx, y0 + my, x1 + mx, y1 + my);
            setUp(&like, x0 + mx, y0 + my, x1 + mx, y1 + my);
            dSetStrokeLineParms(&alone, rule);
            // first must already be set up under the same rule, because its slope is what this
            // call may take over. alone has the same ends and works everything out by itself, so
            // any slope taken over wrongly shows as a difference in the members below.
            dSetStrokeLineParmsLike(&like, rule, &first);
            EXPECT_EQ(like.dlFirstRow, alone.dlFirstRow);
            EXPECT_EQ(like.dlLastRow, alone.dlLastRow);
            EXPECT_EQ(like.dlColumn, alone.dlColumn);
            EXPECT_EQ(like.dlError, alone.dlError);
            EXPECT_EQ(like.dlStep, alone.dlStep);
            EXPECT_EQ(like.dlRemainder, alone.dlRemainder);
            EXPECT_EQ(like.dlDy, alone.dlDy);
        }
    }
}

// The 16.16 form judges emptiness after reduction to 1/16 dot: 0x10000 and 0x10FFF both become 16,
// and 0x20000 and 0x20ABC both become 32, so the second edge vanishes although its ends differ.
TEST(EdgesTest, EmptyEdgesAreNotAppended)
{
    TestPage page;
    page.dev.gdiRule = 0;
    EXPECT_EQ(GDAppendEdge(0x10000, 0x20000, 0x10000, 0x20000, &page.dev), kOK);
    EXPECT_EQ(GDAppendEdge(0x10000, 0x20000, 0x10FFF, 0x20ABC, &page.dev), kOK);
    EXPECT_EQ(page.dev.edges.first, nullptr);
    EXPECT_EQ(page.dev.crosses.first, nullptr);
    // For a joiner the piece decides, not its line: the line runs 16 dots each way, but both ends
    // of the piece reduce to (1, 1).
    EXPECT_EQ(GDAppendJoinerEdge(0, 0, 0x100000, 0x100000, 0x1000, 0x1000, 0x1FFF, 0x1FFF, &page.dev), kOK);
    EXPECT_EQ(page.dev.edges.first, nullptr);
    // The 1/16-dot form has no empty test: a horizontal edge of length zero.
    EXPECT_EQ(GDAppendEdge4(5, 6, 5, 6, &page.dev), kOK);
    ASSERT_NE(page.dev.edges.first, nullptr);
    EXPECT_EQ(page.dev.edges.first->direction, 0);
    ASSERT_NE(page.dev.crosses.first, nullptr);
    // A crossing record keeps x with 28 fraction bits but y in plain 1/16 dot.
    EXPECT_EQ(page.dev.crosses.first->x, int64_t{5} << 28);
    EXPECT_EQ(page.dev.crosses.first->y, 6);
    GDDisposeEdge(&page.dev);
}

// A joiner piece has its own ends in yTop and yBottom but carries the digital line of the whole
// line it was cut from. Code that walks the piece must take its extent from the ends, not from
// dlFirstRow.
TEST(EdgesTest, JoinerPieceCoversTheColumnsOfItsLine)
{
    TestPage page;
    page.dev.gdiRule = 0;
    // The line (0,0)-(100,50) dots; the piece is its middle.
    ASSERT_EQ(GDAppendJoinerEdge4(0, 0, 1600, 800, 320, 160, 1280, 640, &page.dev), kOK);
    const edge* e = page.dev.edges.first;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->yTop, 160);
    EXPECT_EQ(e->yBottom, 640);
    EXPECT_EQ(e->dlFirstRow, 0);  // the line's rows
    const ref::RasterEdge line{0, 0, 1600, 800};
    // Rows 10 to 39 are the piece's under rule 0: y 160 is row 10, and y 640 would be row 40,
    // which the bottom end leaves out.
    for (int32_t row = 10; row < 40; ++row) {
        EXPECT_EQ(dEdgeColumn(e, 0, row), ref::edgeColumn(line, 0, row));
    }
    GDDisposeEdge(&page.dev);
}

// Both registrations must give the same chains whether edges arrive from the top down or from the
// bottom up. The y values come from only 41 choices, so 300 edges share many tops and the order
// among equals is tested as well.
TEST(EdgesTest, BucketedChainEqualsLinearChain)
{
    std::mt19937 random(3);
    std::uniform_int_distribution<int32_t> coord(0, 40);
    std::vector<std::array<int32_t, 4>> edges;
    for (int32_t i = 0; i < 300; ++i) {
        edges.push_back({coord(random) * 16, coord(random) * 4, coord(random) * 16, coord(random) * 4});
    }
    // The page is passed in because ASSERT_EQ needs a function returning void. registType is set
    // on both lists while they are empty, since an append links into the edge list and the
    // crossing list alike.
    auto build = [&](int32_t type, bool falling, TestPage& page) {
        page.dev.gdiRule = 0;
        page.dev.edges.registType = type;
        page.dev.crosses.registType = type;
        std::vector<std::array<int32_t, 4>> order = edges;
        std::stable_sort(order.begin(), order.end(), [falling](const auto& a, const auto& b) {
            return falling ? std::min(a[1], a[3]) > std::min(b[1], b[3]) : std::min(a[1], a[3]) < std::min(b[1], b[3]);
        });
        for (const auto& e : order) {
            ASSERT_EQ(GDAppendEdge4(e[0], e[1], e[2], e[3], &page.dev), kOK);
        }
    };
    for (bool falling : {false, true}) {
        SCOPED_TRACE(falling ? "falling" : "rising");
        TestPage bucketed;
        build(kRegistBucketed, falling, bucketed);
        TestPage linearSame;
        build(kRegistLinear, falling, linearSame);
        EXPECT_EQ(chain(bucketed.dev.edges.first), chain(linearSame.dev.edges.first));
        // One bucket per distinct yTop.
        int32_t buckets = 0;
        int32_t lastY = INT32_MIN;
        for (const YLink<edge>* b = bucketed.dev.edges.yLinks; b != nullptr; b = b->next, ++buckets) {
            EXPECT_GT(b->y, lastY);
            lastY = b->y;
        }
        // The linear chain is ordered by yTop, so equal tops stand together and comparing with the
        // last one kept is enough to count the distinct values.
        std::vector<int32_t> tops;
        for (const edge* e = linearSame.dev.edges.first; e != nullptr; e = e->next) {
            if (tops.empty() || tops.back() != e->yTop) {
                tops.push_back(e->yTop);
            }
        }
        EXPECT_EQ(buckets, static_cast<int32_t>(tops.size()));
        // Crossing records in the same y order, equal y kept in making order.
        std::vector<std::pair<int32_t, int64_t>> a, b;
        for (const cross* c = bucketed.dev.crosses.first; c != nullptr; c = c->next) {
            a.emplace_back(c->y, c->x);
        }
        for (const cross* c = linearSame.dev.crosses.first; c != nullptr; c = c->next) {
            b.emplace_back(c->y, c->x);
        }
        EXPECT_EQ(a, b);
        // Each append makes one record, even though this sub-path is never closed.
        EXPECT_EQ(a.size(), edges.size());
        GDDisposeEdge(&bucketed.dev);
        GDDisposeEdge(&linearSame.dev);
    }
}

TEST(EdgesTest, VertexRecordsJoinEachEdgeToTheNext)
{
    TestPage page;
    page.dev.gdiRule = 0;
    ASSERT_EQ(GDAppendEdge4(0, 0, 64, 32, &page.dev), kOK);
    // Taken now, because GDCloseEdge clears subpathFirst.
    edge* first = page.dev.edges.subpathFirst;
    ASSERT_EQ(GDAppendEdge4(64, 32, 0, 64, &page.dev), kOK);
    ASSERT_EQ(GDAppendEdge4(0, 64, 0, 0, &page.dev), kOK);
    GDCloseEdge(&page.dev);
    EXPECT_EQ(page.dev.edges.subpathFirst, nullptr);
    EXPECT_EQ(page.dev.crosses.last, nullptr);
    int32_t vertices = 0;
    for (const cross* c = page.dev.crosses.first; c != nullptr; c = c->next, ++vertices) {
        EXPECT_EQ(c->type, DCrossVertex);
        ASSERT_NE(c->edgeB, nullptr);
        EXPECT_NE(c->edgeA, c->edgeB);
        if (c->y == 0) {
            EXPECT_EQ(c->edgeB, first);  // closed onto the sub-path's first edge
        }
    }
    EXPECT_EQ(vertices, 3);
    // With no sub-path open, a second close adds no record.
    GDCloseEdge(&page.dev);
    EXPECT_EQ(count(page.dev.crosses.first), 3);
    GDDisposeEdge(&page.dev);
}

// a and b hold x0, y0, x1, y1 in 1/16 dot; records is the number of intersections expected, vertex
// records left out.
struct CrossCase {
    const char* name;
    std::array<int32_t, 4> a, b;
    int32_t records;
};

TEST(EdgesTest, OneRecordPerStrictCrossing)
{
    // Touching at an end is not treated alike for all edges: a vertical edge ending on the
    // diagonal at (80, 80) counts as a crossing, while a horizontal one ending at the same point
    // does not.
    const CrossCase cases[] = {
        {"X", {0, 0, 160, 160}, {160, 0, 0, 160}, 1},
        {"shared end", {0, 0, 160, 160}, {0, 0, -160, 160}, 0},
        {"meeting at a lower end", {0, 0, 80, 160}, {160, 0, 80, 160}, 0},
        {"parallel", {0, 0, 160, 160}, {32, 0, 192, 160}, 0},
        {"apart", {0, 0, 16, 160}, {100, 0, 200, 160}, 0},
        {"vertical crossed", {0, 0, 160, 160}, {80, 0, 80, 160}, 1},
        {"vertical met at its end", {0, 0, 160, 160}, {80, 0, 80, 80}, 1},
        {"horizontal crossed", {0, 0, 160, 160}, {0, 80, 160, 80}, 1},
        {"horizontal met at its end", {0, 0, 160, 160}, {0, 80, 80, 80}, 0},
        // Ends near the saturation values: differences pass 32 bits.
        {"huge X",
         {-2147483000, -2147483000, 2147483000, 2147483000},
         {2147483000, -2147483000, -2147483000, 2147483000},
         1},
    };
    for (const CrossCase& c : cases) {
        // The result must not depend on which edge was appended first.
        for (bool swapped : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (swapped ? " swapped" : ""));
            TestPage page;
            page.dev.gdiRule = 0;
            const auto& p = swapped ? c.b : c.a;
            const auto& q = swapped ? c.a : c.b;
            ASSERT_EQ(GDAppendEdge4(p[0], p[1], p[2], p[3], &page.dev), kOK);
            // Closing after each edge makes two sub-paths, so no vertex record joins one edge to
            // the other.
            GDCloseEdge(&page.dev);
            ASSERT_EQ(GDAppendEdge4(q[0], q[1], q[2], q[3], &page.dev), kOK);
            GDCloseEdge(&page.dev);
            edge* horizontal = nullptr;
            ASSERT_EQ(dFindCross4(&horizontal, &page.dev), kOK);
            int32_t found = 0;
            for (const cross* x = page.dev.crosses.first; x != nullptr; x = x->next) {
                if (x->type == DCrossIntersection) {
                    ++found;
                    if (std::string(c.name) == "huge X") {
                        EXPECT_EQ(x->y, 0);
                        EXPECT_EQ(x->x, 0);
                    }
                }
            }
            EXPECT_EQ(found, c.records);
            GDDisposeEdge(&page.dev);
        }
    }
}

// Horizontal edges leave the device's chain for a list of their own, and both lists keep their y
// order. The edges are appended alternately, so taking one out has to relink its neighbours.
TEST(EdgesTest, CrossingSearchTakesHorizontalEdgesOutInChainOrder)
{
    TestPage page;
    page.dev.gdiRule = 0;
    ASSERT_EQ(GDAppendEdge4(0, 32, 64, 32, &page.dev), kOK);
    ASSERT_EQ(GDAppendEdge4(0, 0, 0, 64, &page.dev), kOK);
    ASSERT_EQ(GDAppendEdge4(16, 48, 48, 48, &page.dev), kOK);
    ASSERT_EQ(GDAppendEdge4(64, 0, 64, 64, &page.dev), kOK);
    GDCloseEdge(&page.dev);
    edge* horizontal = nullptr;
    ASSERT_EQ(dFindCross4(&horizontal, &page.dev), kOK);
    using Chain = std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>>;
    EXPECT_EQ(chain(horizontal), (Chain{{32, 0, 32, 64}, {48, 16, 48, 48}}));
    EXPECT_EQ(chain(page.dev.edges.first), (Chain{{0, 0, 64, 0}, {0, 64, 64, 64}}));
    GDDisposeEdge(&page.dev);
}

// The diagonals and the horizontal edge all meet at (80, 80), yet the count stays at the three
// vertex records: dFindHorizEdge takes the horizontal edge out without looking for intersections.
TEST(EdgesTest, HorizontalSearchLeavesTheCrossingsAlone)
{
    TestPage page;
    page.dev.gdiRule = 2;
    ASSERT_EQ(GDAppendEdge4(0, 0, 160, 160, &page.dev), kOK);
    ASSERT_EQ(GDAppendEdge4(160, 0, 0, 160, &page.dev), kOK);
    ASSERT_EQ(GDAppendEdge4(0, 80, 160, 80, &page.dev), kOK);
    GDCloseEdge(&page.dev);
    const edge* horizontal = dFindHorizEdge(&page.dev);
    ASSERT_NE(horizontal, nullptr);
    EXPECT_EQ(horizontal->next, nullptr);
    EXPECT_EQ(count(page.dev.crosses.first), 3);
    EXPECT_EQ(chain(page.dev.edges.first).size(), 2u);
    GDDisposeEdge(&page.dev);
}

}  // namespace
