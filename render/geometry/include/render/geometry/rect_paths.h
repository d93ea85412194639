#pragma once
// Rectangles and rounded rectangles added to the path as closed sub-paths.

#include <cstdint>

#include "render/core/device.h"
#include "render/core/results.h"
#include "render/geometry/path_entries.h"

namespace render {

// kBadArg when w or h is 0; kMemFull (path unchanged).
Result VORARectPath(int32_t x, int32_t y, int32_t w, int32_t h, const PathTarget& t);
// kBadArg unless w, h are not 0 and 0 < rx <= |w|/2, 0 < ry <= |h|/2; kMemFull.
Result VORARoundRectPath(int32_t x, int32_t y, int32_t w, int32_t h, int32_t rx, int32_t ry, const PathTarget& t);

}  // namespace render
