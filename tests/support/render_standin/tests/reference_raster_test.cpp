// The reference rasteriser against shapes whose pixels are counted by hand:
// rows and columns under each pixel rule, both fill rules, clip intersection.

#include <gtest/gtest.h>

#include <string>

#include "render_standin/reference_raster.h"

namespace {

using namespace render_standin::reference;

// Rows of the set as text, '#' for a pixel.
std::string picture(const PixelSet& s)
{
    std::string out;
    for (int32_t y = 0; y < s.height; ++y) {
        for (int32_t x = 0; x < s.width; ++x) {
            out += s.at(x, y) ? '#' : '.';
        }
        out += '\n';
    }
    return out;
}

TEST(ReferenceRasterTest, RowsFollowTheRuleOfEachSide)
{
    struct Case {
        RasterEdge e;
        int32_t rule;
        int64_t row;
        bool covered;
    } cases[] = {
        {{0, 0, 0, 16}, 0, 0, true},  {{0, 0, 0, 16}, 0, 1, false},  {{0, 0, 0, 16}, 1, 0, true},
        {{0, 0, 0, 16}, 2, 0, false}, {{0, 0, 0, 16}, 2, 1, true},   {{0, 0, 0, 16}, 3, 1, true},
        {{0, 0, 0, 16}, -1, 1, true}, {{0, 0, 0, 16}, -1, 0, false}, {{0, 1, 0, 15}, 0, 0, false},
        {{0, 1, 0, 15}, 0, 1, false}, {{0, 1, 0, 15}, 2, 0, false},  {{0, 1, 0, 15}, 2, 1, false},
        {{0, 16, 0, 0}, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rule " << c.rule << " row " << c.row << " y " << c.e.y0 << ".." << c.e.y1);
        EXPECT_EQ(coversRow(c.e, c.rule, c.row), c.covered);
    }
}

TEST(ReferenceRasterTest, ColumnsFollowTheRuleOfEachSide)
{
    struct Case {
        RasterEdge e;
        int32_t rule;
        int64_t column;
    } cases[] = {
        // Vertical at x 32 (two dots): the corner itself, or the next column.
        {{32, 0, 32, 64}, 0, 2},
        {{32, 0, 32, 64}, 3, 2},
        {{32, 0, 32, 64}, 1, 3},
        {{32, 0, 32, 64}, 2, 3},
        {{32, 0, 32, 64}, -1, 3},
        // Through the corner (2, 1): sloped edges take ceil under the undecided rule.
        {{0, 0, 64, 32}, 0, 2},
        {{0, 0, 64, 32}, 3, 2},
        {{0, 0, 64, 32}, -1, 2},
        {{0, 0, 64, 32}, 1, 3},
        {{0, 0, 64, 32}, 2, 3},
        // Between corners: x = 2.5 dots on row 1.
        {{0, 0, 80, 32}, 0, 3},
        {{0, 0, 80, 32}, 1, 3},
        // Negative x: x = -0.5 dots on row 1.
        {{0, 0, -16, 32}, 0, 0},
        {{0, 0, -16, 32}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rule " << c.rule << " edge to " << c.e.x1 << "," << c.e.y1);
        EXPECT_EQ(edgeColumn(c.e, c.rule, 1), c.column);
    }
}

TEST(ReferenceRasterTest, SquareTakesTheClosedSidesOfItsRule)
{
    // Dots 1..3 in both axes.
    const int64_t square[] = {16, 16, 48, 16, 48, 48, 16, 48};
    const auto edges = polygon(square);
    EXPECT_EQ(picture(rasterise(edges, 0, kEvenOdd, 5, 5)), ".....\n.##..\n.##..\n.....\n.....\n");
    EXPECT_EQ(picture(rasterise(edges, 2, kEvenOdd, 5, 5)), ".....\n.....\n..##.\n..##.\n.....\n");
    EXPECT_EQ(picture(rasterise(edges, 1, kNonZero, 5, 5)), ".....\n..##.\n..##.\n.....\n.....\n");
    EXPECT_EQ(picture(rasterise(edges, 3, kNonZero, 5, 5)), ".....\n.....\n.##..\n.##..\n.....\n");
}

TEST(ReferenceRasterTest, TriangleCoversTheDotsWhoseCornersLieInside)
{
    // (0,0) (64,0) (0,64) in 1/16: corners with x + y < 4 dots, plus the
    // closed top and left sides under rule 0.
    const int64_t triangle[] = {0, 0, 64, 0, 0, 64};
    EXPECT_EQ(picture(rasterise(polygon(triangle), 0, kEvenOdd, 5, 5)), "####.\n###..\n##...\n#....\n.....\n");
}

TEST(ReferenceRasterTest, FillRulesDifferOnDoubledAndNestedShapes)
{
    const int64_t outer[] = {0, 0, 64, 0, 64, 64, 0, 64};
    const int64_t innerSame[] = {16, 16, 48, 16, 48, 48, 16, 48};
    const int64_t innerReverse[] = {16, 16, 16, 48, 48, 48, 48, 16};
    auto same = polygon(outer);
    for (const auto& e : polygon(innerSame)) {
        same.push_back(e);
    }
    auto reverse = polygon(outer);
    for (const auto& e : polygon(innerReverse)) {
        reverse.push_back(e);
    }
    const std::string ring = "####\n#..#\n#..#\n####\n";
    const std::string full = "####\n####\n####\n####\n";
    EXPECT_EQ(picture(rasterise(same, 0, kEvenOdd, 4, 4)), ring);
    EXPECT_EQ(picture(rasterise(same, 0, kNonZero, 4, 4)), full);
    EXPECT_EQ(picture(rasterise(reverse, 0, kNonZero, 4, 4)), ring);
    // The same square twice: even-odd cancels it, non-zero keeps it.
    auto twice = polygon(innerSame);
    for (const auto& e : polygon(innerSame)) {
        twice.push_back(e);
    }
    EXPECT_EQ(rasterise(twice, 0, kEvenOdd, 4, 4).count(), 0);
    EXPECT_EQ(rasterise(twice, 0, kNonZero, 4, 4).count(), 4);
}

TEST(ReferenceRasterTest, ShapesFarOffThePageAreCutExactly)
{
    // A band 2 dots high reaching 2^27 dots left and right of the page.
    const int64_t far = int64_t{1} << 31;
    const int64_t band[] = {-far, 16, far, 16, far, 48, -far, 48};
    const PixelSet s = rasterise(polygon(band), 0, kEvenOdd, 3, 4);
    EXPECT_EQ(picture(s), "...\n###\n###\n...\n");
}

TEST(ReferenceRasterTest, ClipsIntersectAsPixelSets)
{
    const int64_t left[] = {0, 0, 48, 0, 48, 64, 0, 64};
    const int64_t top[] = {0, 0, 64, 0, 64, 32, 0, 32};
    const PixelSet a = rasterise(polygon(left), 0, kEvenOdd, 4, 4);
    const PixelSet b = rasterise(polygon(top), 0, kEvenOdd, 4, 4);
    EXPECT_EQ(picture(intersect(a, b)), "###.\n###.\n....\n....\n");
}

}  // namespace
