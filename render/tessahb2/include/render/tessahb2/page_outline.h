#pragma once
// TessaHB2's path turned into device edges, and its curves in 16.16.

#include <cstdint>

#include "render/core/results.h"
#include "render/geometry/fill.h"
#include "render/tessahb2/job.h"
#include "render/tessahb2/page_device.h"

namespace render::tessahb2 {

// The edges of every sub-path of the state's path that reaches into the
// visible box, each sub-path closed; kBadArg for a point that is not finite.
Result gMakeFillOutline(const GBox& visible, const gstate* state, device* dev);
// A cubic from the info's point, flattened in 16.16 at level 0.
Result FixedBezier3(_pre_info* info, const DRPoint* p, const gstate* state, device* dev);

// The curve p0..p3 halved at t = 1/2 (always at level 0) until the
// midpoint lies within tolerance of its chord's midpoint, then appended as
// edges p0->p3. Splitting also stops at the engine's depth cap. 0 or the
// first failing append.
Result FixedBezier3Fill(GDPoint p0, GDPoint p1, GDPoint p2, GDPoint p3, int16_t level, int32_t tolerance, device* dev);

}  // namespace render::tessahb2
