#pragma once
// The row loops of the edge-aware bilinear scaler: a plain one and one that
// blends in packed 16-bit lanes, with the pixel layout helpers they share.

#include <cstdint>

#include "filter/pagelang/image_scaling.h"

namespace klxpage::bilinear {

// Bytes a pixel; 0 for a format that produces no pixels.
constexpr unsigned pixelBytes(uint32_t format)
{
    return format == 1 || format == 2 ? 3 : format >= 3 && format <= 5 ? 4 : 0;
}

// Offset of the colour bytes in a pixel.
constexpr unsigned colourOffset(uint32_t format)
{
    return format == 3 ? 1 : 0;
}

// Offset of the extra byte; only for 4-byte formats.
constexpr unsigned fillOffset(uint32_t format)
{
    return format == 3 ? 0 : 3;
}

enum class RowsPath : uint8_t {
    kPlain,   // one pixel at a time, no working memory
    kPacked,  // per-column plan and packed lanes; the plain loop where the target has no SIMD
};

// Writes every target row of the scale of source (checked by the caller,
// format with pixels, rowBytes covering a target row) into buffer. False,
// with nothing written, when the packed path cannot get its working memory.
bool scaleRows(RowsPath path, const _ScaleImage& source, uint8_t* buffer, int32_t rowBytes, int32_t targetWidth,
               int32_t targetHeight);

}  // namespace klxpage::bilinear
