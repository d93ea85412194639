#pragma once
// Rules the page card's pictures are made by: where a resource picture or
// the photo sample lands in its target, and the grey of mono pictures.

#include <cstdint>
#include <span>

#include "platform/gfx/geometry.h"

namespace dialog::preview {

// The rectangle an image of a pixel size is drawn in, keeping its aspect
// ratio: contained in the target, or covering it (and cut by the caller's
// clip). The ratios are compared in single precision, the size rounded up,
// the picture centred and its origin rounded down. The zero rectangle for
// an empty image or target.
platform::gfx::Rect fitPicture(platform::gfx::Size image, platform::gfx::Rect target, bool cover);

// Turns premultiplied R,G,B,A pixels grey in place: each colour component
// becomes the truncated luma 0.30 red + 0.59 green + 0.11 blue; alpha stays.
// A trailing partial pixel is left alone.
void greyPixels(std::span<uint8_t> rgba);

}  // namespace dialog::preview
