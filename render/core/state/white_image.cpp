// The white fill that stands in for an all-white image.

#include "render/core/white_image.h"

#include "render/core/paint_prep.h"
#include "render/geometry/attributes.h"
#include "render/geometry/fill.h"
#include "render/geometry/gstate.h"
#include "render/geometry/rect_paths.h"

namespace render {

// Fills the rectangle under the function 0xFF with the screen taken away, then puts the caller's
// function, screen and pattern number back. The results of path and fill are dropped, so the state
// is restored either way.
void fillWhiteImage(int32_t x, int32_t y, int32_t w, int32_t h, pageres* page)
{
    constexpr uint16_t kRopWhite = 0xFF;
    gstate* state = page->state;
    device* dev = page->dev;
    const auto rop = static_cast<uint16_t>(state->rop);
    // Saved before the logical function changes and put back after its last change, so nothing
    // done to it in between lasts.
    const int32_t screenNumber = dev->patternNo;
    VORASetLogicalFunc(kRopWhite, page);
    const bool replace = state->screen.baseAddr != nullptr;
    const uint8_t flag = state->patBgMode;
    const vora::VORAImage screen = state->screen;
    const int32_t kind = state->patternType;
    if (replace) {
        state->screen = vora::VORAImage{};
        state->patternType = kPatternOther;
        state->patBgMode = 1;
        dev->patternNo = 0;
    }
    static_cast<void>(VORARectPath(x, y, w, h, page));
    static_cast<void>(VORAFill(0, page));
    VORASetLogicalFunc(rop, page);
    if (replace) {
        state->screen = screen;
        state->patternType = kind;
        state->patBgMode = flag;
    }
    dev->patternNo = screenNumber;
}

}  // namespace render
