// Caps at the ends of wide stroke pieces: square caps (fixed and float) and
// round caps stamped with the round pen.

#include "render/geometry/caps_joins.h"
#include "render/geometry/edges.h"
#include "render/geometry/gstate.h"
#include "render/geometry/parallelogram.h"
#include "render/geometry/region.h"
#include "render/geometry/stroke_pieces.h"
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
    return state->halfWidth * state->matrix.scale > 0.5f &&
           (state->lineCap == kCapSquare || state->lineCap == kCapRound);
}

Result gMakeCap(_st_work* work, const RectAngle* piece, int32_t where, gstate* state, device* dev)
{
    if (!gCapPaints(state)) {
        return kOK;
    }
    switch (state->lineCap) {
    case kCapSquare:
        return piece->isFloat != 0 ? MakeSquareCap(&piece->flt, where, state, dev)
                                   : MakeFixedSquareCap(&piece->fixed, where, state, dev);
    case kCapRound:
        return gRoundMake(piece, where, work, state, dev);
    default:
        return kOK;
    }
}

}  // namespace render
