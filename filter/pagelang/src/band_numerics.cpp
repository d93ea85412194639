// Small band helpers of the host-based writers: two-bit planes, the
// half-turn of an RGBX band and the test for a path drawn as one stroke.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "filter/interp/gfx_path.h"
#include "filter/pagelang/page_command.h"

void PageCommand::EffectiveBits4X(uint8_t* buffer, int32_t width, int32_t lines)
{
    if (buffer == nullptr || width <= 0 || lines <= 0) {
        return;
    }
    // Plane rows are padded to whole groups of 8 samples.
    const size_t count = ((static_cast<size_t>(width) + 7) & ~size_t{7}) * static_cast<size_t>(lines);
    for (size_t i = 0; i < count; ++i) {
        buffer[i] &= 3;
    }
}

void PageCommand::RGBQUADRotate180(uint32_t* pixels, int32_t width, int32_t lines)
{
    if (pixels == nullptr || width <= 0 || lines <= 0) {
        return;
    }
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(lines);
    for (size_t i = 0, j = count - 1; i < j; ++i, --j) {
        std::swap(pixels[i], pixels[j]);
    }
}

bool PageCommand::isStrokeFillPath(const GfxPath* path)
{
    if (path == nullptr || path->getNumSubpaths() != 1) {
        return false;
    }
    const GfxSubpath* sub = path->getSubpath(0);
    int distinct = 0;
    for (int i = 0; i < sub->getNumPoints(); ++i) {
        if (sub->getCurve(i) != 0) {
            return false;
        }
        if (i == 0 || sub->getX(i) != sub->getX(i - 1) || sub->getY(i) != sub->getY(i - 1)) {
            ++distinct;
        }
    }
    return distinct <= 2;
}
