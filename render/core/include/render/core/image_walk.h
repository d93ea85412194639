#pragma once
// The walk of device pixels through an image matrix: the image point under
// a span's first pixel and the steps along a row and down the rows, in the
// three coordinate forms the image encoders of both p-code libraries use.

#include <cstdint>

#include "render/core/device.h"

namespace render {

enum class ImageCoordForm : uint8_t {
    kPlain,  // 16.16, the start held to 1/16 image pixel
    kFX4,    // 28.4, for images 32768 pixels or more wide or high
    kWide,   // 16.16 exact, for pages 32768 pixels or more wide or high
};

// Start point and steps, all in the form's unit; the image column of a
// point is u >> shift (a floor), its row v >> shift. Products and sums are
// taken in 64 bits, so no start point wraps; FX4 steps keep the matrix's
// floor / 4096 and so drift by up to 1/16 pixel per step.
struct ImageWalk {
    int64_t u;
    int64_t v;
    int64_t stepU;  // per pixel along a device row
    int64_t stepV;
    int64_t rowU;  // per device row
    int64_t rowV;
    int32_t shift;  // 16, or 4 in the FX4 form
};

// The walk from device pixel (x, y) under m, a to d in 16.16, tx and ty in 28.4.
ImageWalk GDImageWalk(const GDMatrix& m, int32_t x, int32_t y, ImageCoordForm form);

// The origin m's own translation gives.
GDImageOrigin GDImageOriginOf(const GDMatrix& m);
// The walk from device pixel (x, y) under m's linear terms from origin:
// exact in 16.16 (the plain and wide forms alike), or in 28.4.
ImageWalk GDImageWalk(const GDMatrix& m, const GDImageOrigin& origin, int32_t x, int32_t y, ImageCoordForm form);

// The plain encoders' form for an image of width x height pixels: FX4 when
// either side is 32768 or more.
ImageCoordForm GDImageCoordForm(int32_t width, int32_t height);

}  // namespace render
