// The host-based road tests' page comparisons on small hand-made pages.

#include <gtest/gtest.h>

#include "hb_pages.h"

namespace {

using namespace hb_pages;

ColourPage cyanBlock(int width, int height, int x0, int y0, int x1, int y1)
{
    ColourPage page;
    page.width = width;
    page.height = height;
    for (auto& plane : page.ink) {
        plane.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    }
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            page.ink[0][static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = 200;
        }
    }
    return page;
}

// A printed ink box taller than the reference's is laid bottom to bottom;
// its rows above the reference are not compared, and nothing above the
// reference's first row is read.
TEST(HbPages, APrintedBoxTallerThanTheReferenceIsComparedInsideIt)
{
    const ColourPage printed = cyanBlock(16, 16, 5, 2, 10, 9);
    const ColourPage reference = cyanBlock(8, 8, 1, 0, 6, 3);
    const Comparison same = compareColour(printed, reference, 0);
    EXPECT_EQ(same.differing, 0.0);
    EXPECT_EQ(same.farFromEdge, 0);

    ColourPage holed = printed;
    holed.ink[0][7 * 16 + 7] = 0;  // inside the block, away from its edges
    const Comparison c = compareColour(holed, reference, 0);
    EXPECT_EQ(c.differing, 1.0 / 64);
    EXPECT_EQ(c.farFromEdge, 1);
}

}  // namespace
