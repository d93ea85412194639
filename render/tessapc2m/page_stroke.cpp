// The shared stroker over the mono page device under the engine's own
// profile: joins with joiner edges and the convex painter, round pens per
// page, pieces through the parallelogram walks.

#include "render/tessapc2m/page_stroke.h"

#include "render/geometry/stroker.h"
#include "render/tessapc2m/job.h"
#include "render/tessapc2m/page_geometry.h"

namespace render::tessapc2m {

Result MakeStrokeOutline(gstate* state, mono::device* dev)
{
    dev->edges.registType = kRegistLinear;
    dev->crosses.registType = kRegistLinear;
    return stroker::MakeStrokeOutline<_st_work>(&state->path, state, dev);
}

}  // namespace render::tessapc2m
