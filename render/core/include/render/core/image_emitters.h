#pragma once
// The image and bitmap emitter pairs that paint preparation installs: a block
// emitter and a span emitter per depth, scaled or not, and for 1-bit bitmaps;
// and the extraction of a block of source pixels.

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

// Copies rows y0..y1 of a 1-bit image from bit column x into dst's data,
// dst->rowBytes a row; bytes past the source row and rows off the image are 0.
void extractBlock(const vora::VORAImage* src, vora::VORAImage* dst, int32_t x, int32_t ignored, int32_t y0, int32_t y1);
// A zero-filled block of count x rows 32-bit pixels (free with VORAMem_Free)
// holding what lies on the image from pixel (x, y); rows are 4 x width bytes
// apart whatever rowBytes says. Null when memory runs out or nothing is asked.
uint8_t* extractRGBBlock(const vora::VORAImage* src, int32_t x, int32_t count, int32_t y, uint8_t rows);

}  // namespace render
