// Stroke pieces of this engine's state and device: the shared steps of
// stroke_pieces.h.

#include "render/geometry/stroke_pieces.h"

#include "render/geometry/edges.h"
#include "render/geometry/gstate.h"
#include "render/geometry/parallelogram.h"
#include "render/geometry/region.h"
#include "render/geometry/stroke.h"

namespace render {

// Parallelograms and cosmetic caps for strokes are passed on unchanged to the shared stroker
// functions, for this engine's state and device types. Each step has a fixed form and a float
// form, and their point and shape types are not interchangeable.
RectAngle* FixedMakeParallelogram(RectAngle* out, const GDPoint* start, const GDPoint* end, const gstate* state,
                                  const device* dev)
{
    return stroker::FixedMakeParallelogram(out, start, end, state, dev);
}

RectAngle* MakeParallelogram(RectAngle* out, const DRPoint* start, const DRPoint* end, const gstate* state)
{
    return stroker::MakeParallelogram(out, start, end, state);
}

// The corners come without a count, so the caller must supply as many as the shared step reads.
Result FixedParallelogramProcess(const GDPoint* corners, gstate* state, device* dev)
{
    return stroker::FixedParallelogramProcess(corners, state, dev);
}

Result ParallelogramProcess(const DRPoint* corners, gstate* state, device* dev)
{
    return stroker::ParallelogramProcess(corners, state, dev);
}

// The clip is passed as non-const, so callers should not assume that it comes back unchanged.
Result CosmeticCap(const GParallelo* shape, int32_t pos, GClip* clip, device* dev)
{
    return stroker::CosmeticCap(shape, pos, clip, dev);
}

Result FixedCosmeticCap(const FixedGParallelo* shape, int32_t pos, GClip* clip, device* dev)
{
    return stroker::FixedCosmeticCap(shape, pos, clip, dev);
}

}  // namespace render
