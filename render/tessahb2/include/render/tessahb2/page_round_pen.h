#pragma once
// TessaHB2's round pens: the disc of a half line width as spans in 1/16
// dot, one per 1/16-dot row from +R down to -R (R = half width >> 12),
// built once per width and page and kept in the device's list. The shape
// record and the walk are render/geometry's (round_pen.h): widthKey holds
// the half width in 16.16, xExtent the widest span, yExtent R.

#include <cstdint>

#include "render/geometry/round_pen.h"

namespace render::tessahb2 {

// Half widths (16.16) from which no pen is made: 4096 dots.
constexpr int32_t kRoundNoPenWidth = 0x10000000;

// The cached pen for the half width, null when there is none yet, or
// RoundNoShape() when no pen applies: a half width of -1 (past 16383 dots)
// or from 4096 dots, or a matrix of type -1, 0 or 1.
_roundshape* RoundGetShapeCache(int32_t halfWidthFixed, int32_t matrixType, _roundshape* head);
// A new pen (not linked) with room for ceil(half width) x 32 + 16 spans;
// null when memory runs out. Freed with the device's list (gRoundClear).
_roundshape* RoundGetShape(int32_t halfWidthFixed);
// Fills the pen's spans from its widthKey: 2R + 1 of them.
void RoundMakeShap(_roundshape* pen);

}  // namespace render::tessahb2
