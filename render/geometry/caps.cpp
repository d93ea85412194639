// Caps at the ends of wide stroke pieces: square caps (fixed and float) and
// round caps stamped with the round pen.

#include "render/core/arith.h"
#include "render/geometry/caps_joins.h"
#include "render/geometry/gstate.h"
#include "render/geometry/parallelogram.h"
#include "render/geometry/trapezoids.h"

namespace render {

Result MakeFixedSquareCap(const FixedGParallelo* piece, int32_t pos, gstate* state, device* dev)
{
    const GDPoint o = piece->offset;
    if (o.x == 0 && o.y == 0) {
        return kOK;
    }
    // The offset turned a quarter: the segment's direction at the half width.
    const int64_t tx = state->matrix.mirrored == 0 ? -int64_t{o.y} : o.y;
    const int64_t ty = state->matrix.mirrored == 0 ? int64_t{o.x} : -int64_t{o.x};
    auto moved = [&](GDPoint p, int64_t sign) {
        return GDPoint{saturateInt32(p.x + sign * tx), saturateInt32(p.y + sign * ty)};
    };
    GDPoint corners[4];
    if (pos == CapAtStart) {
        corners[0] = moved(piece->p0, -1);
        corners[1] = piece->p0;
        corners[2] = piece->p3;
        corners[3] = moved(piece->p3, -1);
    } else {
        corners[0] = piece->p1;
        corners[1] = moved(piece->p1, 1);
        corners[2] = moved(piece->p2, 1);
        corners[3] = piece->p2;
    }
    return GDPaintParallelogram(corners, &state->clip, GDFillPaint, dev);
}

Result MakeSquareCap(const GParallelo* piece, int32_t pos, gstate* state, device* dev)
{
    const DRPoint o = piece->offset;
    if (o.x == 0.0f && o.y == 0.0f) {
        return kOK;
    }
    const DRPoint t = state->matrix.mirrored == 0 ? DRPoint{-o.y, o.x} : DRPoint{o.y, -o.x};
    auto moved = [&](DRPoint p, float sign) { return DRPoint{p.x + sign * t.x, p.y + sign * t.y}; };
    DRPoint corners[4];
    if (pos == CapAtStart) {
        corners[0] = moved(piece->p0, -1.0f);
        corners[1] = piece->p0;
        corners[2] = piece->p3;
        corners[3] = moved(piece->p3, -1.0f);
    } else {
        corners[0] = piece->p1;
        corners[1] = moved(piece->p1, 1.0f);
        corners[2] = moved(piece->p2, 1.0f);
        corners[3] = piece->p2;
    }
    return ParallelogramProcess(corners, state, dev);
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
