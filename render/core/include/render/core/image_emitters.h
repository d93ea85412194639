#pragma once
// The image and bitmap emitter pairs that paint preparation installs: a block
// emitter and a span emitter per depth, scaled or not, and for 1-bit bitmaps.

#include <cstdint>

#include "render/core/device.h"

namespace render {

#define RENDER_IMAGE_EMITTERS(X)                                                                                       \
    X(Image1)                                                                                                          \
    X(Image8)                                                                                                          \
    X(Image24)                                                                                                         \
    X(Image2)                                                                                                          \
    X(ScaledImage1)                                                                                                    \
    X(ScaledImage8)                                                                                                    \
    X(ScaledImage24)                                                                                                   \
    X(ScaledImage2)                                                                                                    \
    X(Bitmap)

#define RENDER_DECLARE_IMAGE_EMITTER(name)                                                                             \
    Result SetPCode##name##Block(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);                         \
    Result SetPCode##name##Raster(int32_t x0, int32_t x1, int32_t y, device* dev);
RENDER_IMAGE_EMITTERS(RENDER_DECLARE_IMAGE_EMITTER)
#undef RENDER_DECLARE_IMAGE_EMITTER

}  // namespace render
