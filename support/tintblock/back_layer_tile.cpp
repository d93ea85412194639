// Choosing the tile size to which the camouflage image is scaled.

#include "back_layer_tile.h"

#include <limits>

namespace tindrel {
namespace {

// Rounds a size to whole steps in three ways and keeps the tile whose shape strays least from the
// image's. Shapes are compared as integers, height times 10000 over width, so very small
// differences can count as ties.
uint64_t nearestMultiple(uint64_t v, uint64_t step)
{
    const uint64_t shifted = v + step / 2;
    return shifted - shifted % step;
}

uint64_t upperMultiple(uint64_t v, uint64_t step)
{
    return v % step == 0 ? v : v + step - v % step;
}

uint64_t lowerMultiple(uint64_t v, uint64_t step)
{
    return v - v % step;
}

uint64_t aspect(uint64_t width, uint64_t height)
{
    return height * 10000 / width;
}

uint64_t distance(const BackLayerTile& t, uint64_t imageAspect)
{
    // A side shorter than the step can round to 0; the largest distance rules such a tile out
    // before aspect would divide by zero.
    if (t.width == 0 || t.height == 0) {
        return std::numeric_limits<uint64_t>::max();
    }
    const uint64_t a = aspect(t.width, t.height);
    return a > imageAspect ? a - imageAspect : imageAspect - a;
}

}  // namespace

BackLayerTile chooseBackLayerTile(uint32_t width, uint32_t height, uint32_t stepX, uint32_t stepY)
{
    const BackLayerTile nearest{nearestMultiple(width, stepX), nearestMultiple(height, stepY)};
    const BackLayerTile upper{upperMultiple(width, stepX), upperMultiple(height, stepY)};
    const BackLayerTile lower{lowerMultiple(width, stepX), lowerMultiple(height, stepY)};
    const uint64_t imageAspect = aspect(width, height);
    const uint64_t dn = distance(nearest, imageAspect);
    const uint64_t du = distance(upper, imageAspect);
    const uint64_t dl = distance(lower, imageAspect);
    // 100 x 50 with a step of 16 gives 96 x 48 as nearest and 112 x 64 as upper; aspects of 5000
    // and 5714 against the image's 5000 pick the nearest.
    if (dn <= du && dn <= dl && dn != std::numeric_limits<uint64_t>::max()) {
        return nearest;
    }
    return du <= dl ? upper : lower;
}

}  // namespace tindrel
