#pragma once
// TessaHB2's curves in 16.16 turned into device edges.

#include <cstdint>

#include "render/core/results.h"
#include "render/geometry/fill.h"
#include "render/tessahb2/page_device.h"

namespace render::tessahb2 {

// The curve p0..p3 halved at t = 1/2 (always at level 0) until the
// midpoint lies within tolerance of its chord's midpoint, then appended as
// edges p0->p3. Splitting also stops at the engine's depth cap. 0 or the
// first failing append.
Result FixedBezier3Fill(GDPoint p0, GDPoint p1, GDPoint p2, GDPoint p3, int16_t level, int32_t tolerance, device* dev);

}  // namespace render::tessahb2
