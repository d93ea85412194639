// The band row bytes and the matrix correction of turned images.

#include "render/pcode/page_values.h"

#include "render/core/band.h"

namespace render::pcode {

uint16_t CalcBandWidth(uint32_t /*typeFlags*/, int32_t pageSpace, int32_t width)
{
    const auto pixels = static_cast<uint32_t>(width);
    // For 101 pixels the colour space gives 404 + 7 = 411, cut to 408, and the gray space 108, cut
    // to 104.
    const uint32_t bytes = pageSpace == kPageSpaceColour ? ((pixels & 0xFFFF) * 4 + 7) & ~7u : (pixels + 7) & ~7u;
    return static_cast<uint16_t>(bytes);
}

void FixedMatrix(DRMatrix* m, int32_t width, int32_t height, GMat_Type type)
{
    // The turned cases write a and d from the old b and c and zero those two, so the source values
    // are read from a copy.
    const DRMatrix in = *m;
    switch (type) {
    case GMat_RevsUnit:
        m->a = -in.c;
        m->b = 0;
        m->c = 0;
        m->d = in.b;
        // Uses the a just assigned: with c = -3 and height 10, a becomes 3 and tx drops by 30. The
        // assignments must come first.
        m->tx -= static_cast<float>(height) * m->a;
        break;
    case GMat_RevsUnit270:
        m->a = in.c;
        m->b = 0;
        m->c = 0;
        m->d = -in.b;
        m->ty -= static_cast<float>(width) * m->d;
        break;
    // A half turn keeps the axes, so only a and d change sign and b and c stay as they are; both
    // sides then move the origin.
    case GMat_Unit180:
        m->a = -in.a;
        m->d = -in.d;
        m->tx -= static_cast<float>(width) * m->a;
        m->ty -= static_cast<float>(height) * m->d;
        break;
    default:
        break;
    }
}

}  // namespace render::pcode
