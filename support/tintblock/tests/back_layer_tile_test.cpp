/*
 * Runs chooseBackLayerTile over a table of sizes and grid steps. In each case the expected sides
 * are multiples of the steps, taken from the size rounded to nearest, up or down, whichever keeps
 * the aspect ratio closest without an empty side.
 */
#include <gtest/gtest.h>

#include "back_layer_tile.h"

namespace {

struct TileCase {
    uint32_t width, height, stepX, stepY;
    // Wider than the inputs, because rounding a side near 2^32 up to its step can pass 32 bits.
    uint64_t tileWidth, tileHeight;
};

class BackLayerTileChoice : public testing::TestWithParam<TileCase> {};

TEST_P(BackLayerTileChoice, PicksTheClosestAspect)
{
    const TileCase& c = GetParam();
    const tindrel::BackLayerTile tile = tindrel::chooseBackLayerTile(c.width, c.height, c.stepX, c.stepY);
    EXPECT_EQ(tile.width, c.tileWidth);
    EXPECT_EQ(tile.height, c.tileHeight);
}

INSTANTIATE_TEST_SUITE_P(Cases, BackLayerTileChoice,
                         testing::Values(TileCase{100, 70, 16, 16, 112, 80},   // upper: distances 334, 142, 334
                                         TileCase{100, 50, 16, 16, 96, 48},    // nearest wins its tie with lower
                                         TileCase{120, 100, 16, 16, 112, 96},  // lower: 833, 417, 238
                                         TileCase{96, 64, 16, 16, 96, 64},     // already multiples
                                         TileCase{5, 5, 16, 16, 16, 16},       // nearest and lower empty: upper
                                         TileCase{40, 9, 16, 16, 48, 16},      // lower empty in one side
                                         TileCase{4000000000u, 3, 16, 4, 4000000000u, 4}));

}  // namespace
