#pragma once
// VORADotPaint: a dot of 2 by 2 device pixels at a user-space point, in the
// current colour and ROP, subject to the clip.

#include <cstdint>

#include "render/core/device.h"
#include "render/core/edge_records.h"
#include "render/core/results.h"
#include "render/geometry/edges.h"
#include "render/geometry/raster_rules.h"
#include "render/geometry/trapezoids.h"

namespace render {

// 0, or the first failure of the dot's emission or of the flushes. Nothing
// is painted before the page has a pixel rule and a clip, for a point
// outside the clip, or for a point that does not transform to finite values.
Result VORADotPaint(int32_t x, int32_t y, pageres* page);

// The 2 by 2 dot whose corner is dot's (1/16 dot), below it or above it as
// the pixel rule takes rows, as a trapezoid painted through any device's
// dOutputTrapezoid or, when the clip cuts it, dClipTrapezoid (found by
// argument lookup).
template <class Device>
Result paintDot(const GDBox& dot, const GClip* clip, int32_t visibility, Device* dev)
{
    const int32_t x = dot.xmin;
    const int32_t y = dot.ymin;
    const bool top = raster::topRows(dev->gdiRule);
    const int32_t y0 = top ? y : y - 32;
    const int32_t y1 = top ? y + 32 : y;
    edge left{};
    edge right{};
    dSetEdgeMember4(x, y0, x, y1, &left, dev->gdiRule);
    dSetEdgeMember4(x + 32, y0, x + 32, y1, &right, dev->gdiRule);
    trapezoid t{nullptr, y0, y1, x, x, x + 32, x + 32, &left, &right};
    if (visibility == GDVisibleInside) {
        return dOutputTrapezoid(&t, GDFillPaint, dev);
    }
    GClip copy = *clip;
    return dClipTrapezoid(&t, &copy, GDFillPaint, dev);
}

}  // namespace render
