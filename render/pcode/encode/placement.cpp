// The pre-rotated road's walk and run state.

#include "placement.h"

#include "render/pcode/encoders.h"

namespace render::pcode::encode {

namespace {

// Truncating division of the offsets: an offset of -1 on a reversed axis
// gives run 0 with phase -1, a first run one pixel longer.
void runOf(int32_t offset, int32_t rep, int32_t& run, int32_t& phase)
{
    run = offset / rep;
    phase = offset % rep;
}

}  // namespace

bool chooseRoad(const device* dev, int32_t x, int32_t y, Road& road)
{
    const ImagePlacement p = placementOf(dev);
    if (!wholeNumberWalks(p.orientation, dev->gdiRule)) {
        return false;
    }
    Walk walk{};
    switch (p.orientation) {
    case 3:
        walk = kWalk0;
        break;
    case -3:
        walk = kWalk90;
        break;
    case 2:
        walk = kWalk180;
        break;
    case -2:
        walk = kWalk270;
        break;
    case 1:
        walk = dev->gdiRule == 1 ? kWalkR0 : kWalkR180;
        break;
    default:  // -1
        walk = dev->gdiRule == 0 ? kWalkR90 : kWalkR270;
        break;
    }
    // Runs are divided by the scales, and a magnified side must stay a
    // 32-bit device length.
    if (p.xScale < 1 || p.yScale < 1 || int64_t{p.xScale} * dev->image.width > INT32_MAX ||
        int64_t{p.yScale} * dev->image.height > INT32_MAX) {
        return false;
    }
    road.walk = walk;
    road.xRep = walk.xAlongColumns ? p.xScale : p.yScale;
    road.yRep = walk.xAlongColumns ? p.yScale : p.xScale;
    const int64_t offX = int64_t{x} - p.originX - (walk.xReversed ? 1 : 0);
    const int64_t offY = int64_t{y} - p.originY - (walk.yReversed ? 1 : 0);
    if (offX < INT32_MIN || offX > INT32_MAX || offY < INT32_MIN || offY > INT32_MAX) {
        return false;
    }
    runOf(static_cast<int32_t>(offX), road.xRep, road.runs.xRun, road.runs.xPhase);
    runOf(static_cast<int32_t>(offY), road.yRep, road.runs.yRun, road.runs.yPhase);
    return true;
}

}  // namespace render::pcode::encode
