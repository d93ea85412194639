#pragma once
// VORADotPaint: a dot of 2 by 2 device pixels at a user-space point, in the
// current colour and ROP, subject to the clip.

#include <cstdint>

#include "render/core/device.h"
#include "render/core/results.h"

namespace render {

// 0, or the first failure of the dot's emission or of the flushes. Nothing
// is painted before the page has a pixel rule and a clip, for a point
// outside the clip, or for a point that does not transform to finite values.
Result VORADotPaint(int32_t x, int32_t y, pageres* page);

}  // namespace render
