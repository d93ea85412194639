#pragma once
// An image found all white under ROP 0xCC is not drawn as an image: its
// destination rectangle is filled white instead.

#include <cstdint>

#include "render/core/device.h"

namespace render {

// Fills (x, y, w, h) of the current matrix under ROP 0xFF with no screen,
// then puts back the ROP, the screen record and the device's current
// pattern number. The fill's answer is not kept: a white image that could
// not be drawn leaves the page as it was.
void fillWhiteImage(int32_t x, int32_t y, int32_t w, int32_t h, pageres* page);

}  // namespace render
