// Caps at the ends of wide stroke pieces: square caps (fixed and float) and
// round caps stamped with the round pen.

#include "render/geometry/caps_joins.h"
#include "render/geometry/edges.h"
#include "render/geometry/gstate.h"
#include "render/geometry/parallelogram.h"
#include "render/geometry/region.h"
#include "render/geometry/stroker.h"
#include "render/geometry/trapezoids.h"

namespace render {

Result MakeFixedSquareCap(const FixedGParallelo* piece, int32_t pos, gstate* state, device* dev)
{
    return stroker::MakeFixedSquareCap(piece, pos, state, dev);
}

Result MakeSquareCap(const GParallelo* piece, int32_t pos, gstate* state, device* dev)
{
    return stroker::MakeSquareCap(piece, pos, state, dev);
}

bool gCapPaints(const gstate* state)
{
    return stroker::gCapPaints<device>(state);
}

Result gMakeCap(_st_work* work, const RectAngle* piece, int32_t where, gstate* state, device* dev)
{
    return stroker::gMakeCap(work, piece, where, state, dev);
}

}  // namespace render
