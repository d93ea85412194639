#pragma once
// The hit tests and the angle step the mark views share.

#include "platform/gfx/geometry.h"

namespace dialog::security {

// Inside when min <= coordinate < max on both axes.
inline bool pointInRect(platform::gfx::Point p, const platform::gfx::Rect& r)
{
    return p.x >= r.minX() && p.x < r.maxX() && p.y >= r.minY() && p.y < r.maxY();
}

// The 8 x 8 square a knob answers presses in, around its corner.
inline platform::gfx::Rect knobArea(platform::gfx::Point corner)
{
    return platform::gfx::Rect::make(corner.x - 4, corner.y - 4, 8, 8);
}

// Whether the point lies inside the closed polygon (even-odd rule).
inline bool polygonContains(const platform::gfx::Point (&corners)[4], platform::gfx::Point p)
{
    bool inside = false;
    for (size_t i = 0, j = 3; i < 4; j = i++) {
        const platform::gfx::Point& a = corners[i];
        const platform::gfx::Point& b = corners[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

// A direction in whole degrees to the nearest 15 (7 goes up, 6 down).
inline int snapTo15(int angle)
{
    return ((angle + 8) / 15) * 15;
}

}  // namespace dialog::security
