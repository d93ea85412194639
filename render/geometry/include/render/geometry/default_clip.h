#pragma once
// The page's default clip until the clip stack lands: the rectangle of the
// whole page, made and put in force.

#include "render/core/results.h"

namespace render {

struct gstate;
struct device;

// Makes the state's default region, the page rectangle in 1/16 pixel. Always 0.
Result DefaultClip(gstate* state, device* dev);
// Puts the state's rectangular region in force. Always 0.
Result RectClip(gstate* state, device* dev);

}  // namespace render
