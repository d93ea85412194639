// The page's default clip until the clip stack lands.

#include "render/geometry/default_clip.h"

#include "render/geometry/gstate.h"

namespace render {

Result DefaultClip(gstate* state, device*)
{
    // Region coordinates are 1/16 pixel.
    state->clip.box = GDBox{0, state->pageWidth * 16, 0, state->pageHeight * 16};
    state->clip.made = 1;
    return kOK;
}

Result RectClip(gstate* state, device*)
{
    state->clip.inForce = state->clip.made;
    return kOK;
}

}  // namespace render
