#pragma once
// The stroke outline of the mono page device: the shared stroker
// (render/geometry/stroker.h) over this library's state and device, with
// the engine's own profile. Results: 0, kMemFull, kBadArg for points that
// are not finite, or a painting failure.

#include "render/core/results.h"
#include "render/geometry/stroke.h"
#include "render/mono/device.h"

namespace render::tessapc2m {

struct gstate;

// One per stroke.
struct _st_work : StrokeWork<_st_work, gstate, mono::device> {};

// Strokes every sub-path of the state's path into the device's emitters.
Result MakeStrokeOutline(gstate* state, mono::device* dev);

}  // namespace render::tessapc2m
