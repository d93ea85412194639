#pragma once
// Colour comparisons and averages shared by the shading fills.

#include <cstdlib>

#include "filter/interp/gfx_color.h"

namespace shading_fill {

// Components within 1/256 of each other count as the same colour.
inline constexpr GfxColorComp kColorDelta = 256;

// Whether every component below n differs by at most kColorDelta.
inline bool isSameColor(const GfxColor& a, const GfxColor& b, int n)
{
    for (int i = 0; i < n && i < gfxColorMaxComps; ++i) {
        const long long d = static_cast<long long>(a.c[i]) - static_cast<long long>(b.c[i]);
        if (std::llabs(d) > kColorDelta) {
            return false;
        }
    }
    return true;
}

// (a + b) / 2 per component below n, truncated toward zero; the other
// components of r are left as they are.
inline void averageColor(const GfxColor& a, const GfxColor& b, int n, GfxColor* r)
{
    for (int i = 0; i < n && i < gfxColorMaxComps; ++i) {
        r->c[i] = static_cast<GfxColorComp>((static_cast<long long>(a.c[i]) + b.c[i]) / 2);
    }
}

}  // namespace shading_fill
