#pragma once
// TessaHB2's round pens: the disc of a half line width as spans in 1/16
// dot, one per 1/16-dot row from +R down to -R (R = half width >> 12),
// built once per width and page and kept in the device's list. The shape
// record and the walk are render/geometry's (round_pen.h): widthKey holds
// the half width in 16.16, xExtent the widest span, yExtent R.

#include <cstdint>

#include "render/core/results.h"
#include "render/geometry/round_pen.h"
#include "render/geometry/stroke.h"
#include "render/tessahb2/job.h"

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

// The pen a stroke of the state stamps: none below half a dot or where
// RoundGetShapeCache gives none, else the page's pen of that half width,
// made and put at the head of the device's list on first use. 0, or
// kMemFull with nothing added.
Result chooseRoundPen(const gstate* state, device* dev, _roundshape** pen);
// Stamps the pen at the piece's start (CapAtStart) or end (CapAtEnd) in the
// state's clip: nothing without a pen, for a float centre past 16383 dots
// or out of the clip. 0 or the first painting failure.
Result stampRoundPen(const RectAngle* piece, int32_t position, const _roundshape* pen, gstate* state, device* dev);

// The stroker's steps over its work record, whose roundShape holds the pen.
template <class Work>
Result gInitRound(Work* work, const gstate* state, device* dev)
{
    return chooseRoundPen(state, dev, &work->roundShape);
}
template <class Work>
Result gRoundMake(const RectAngle* piece, int32_t position, const Work* work, gstate* state, device* dev)
{
    return stampRoundPen(piece, position, work->roundShape, state, dev);
}

}  // namespace render::tessahb2
