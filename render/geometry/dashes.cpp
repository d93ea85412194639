// Dashes of this engine's strokes: the shared stroker's dash cut.

#include "render/geometry/gstate.h"
#include "render/geometry/parallelogram.h"
#include "render/geometry/stroker.h"

namespace render {

// Passes the four dash cuts straight to the shared stroker: piece, work record, state and device
// go on unchanged and the stroker's result comes back as it stands, so nothing is kept or checked
// at this level.
Result FixedMakeDash(const RectAngle* piece, _st_work* work, gstate* state, device* dev)
{
    return stroker::FixedMakeDash(piece, work, state, dev);
}

Result MakeDash(const RectAngle* piece, _st_work* work, gstate* state, device* dev)
{
    return stroker::MakeDash(piece, work, state, dev);
}

Result FixedMakeDashRev(const RectAngle* piece, _st_work* work, gstate* state, device* dev)
{
    return stroker::FixedMakeDashRev(piece, work, state, dev);
}

Result MakeDashRev(const RectAngle* piece, _st_work* work, gstate* state, device* dev)
{
    return stroker::MakeDashRev(piece, work, state, dev);
}

}  // namespace render
