#pragma once
// Size of the tile to which the camouflage image is scaled before it is
// repeated over the output.

#include <cstdint>

namespace tindrel {

struct BackLayerTile {
    uint64_t width = 0;
    uint64_t height = 0;
};

// Of the camouflage size rounded to the nearest, the next higher and the
// next lower multiples of the step, the one whose aspect is closest to the
// image's (ties: nearest, then higher). A candidate with an empty side is
// never chosen. The step must not be zero.
BackLayerTile chooseBackLayerTile(uint32_t width, uint32_t height, uint32_t stepX, uint32_t stepY);

}  // namespace tindrel
