#pragma once
// TessaHB2's emitters of gray and index images, plain and with a mask plane
// (the four-operand forms): each maps the span's dots back into the device's
// image through imageMatrix (16.16, translation in 1/16 dot), halftones them
// against the job's dither anchored to the page (two-bit levels on PGI
// pages) and paints each band's rows as one bitmap record. Results are 0,
// kVoraNoMemory, or kVoraBadArgument for spans off the page or an index
// image without a palette.

#include <cstdint>

#include "render/tessahb2/page_device.h"

namespace render::tessahb2 {

uint16_t SetPCodeImageRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
uint16_t SetPCodeImageBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
uint16_t SetPCodeIndexImageRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
uint16_t SetPCodeIndexImageBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
uint16_t SetPCodeRop4ImageRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
uint16_t SetPCodeRop4ImageBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
uint16_t SetPCodeRop4IndexImageRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
uint16_t SetPCodeRop4IndexImageBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);

// One-bit images: opaque ones halftone the device's setBitGray and
// clearBitGray (through the gamma table), transparent ones (Mask) send their
// bits for the band to paint in its image colour.
uint16_t SetPCodeOpaqueMaskRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
uint16_t SetPCodeOpaqueMaskBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
uint16_t SetPCodeMaskRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
uint16_t SetPCodeMaskBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
uint16_t SetPCodeRop4OpaqueMaskRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
uint16_t SetPCodeRop4OpaqueMaskBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
uint16_t SetPCodeRop4MaskRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
uint16_t SetPCodeRop4MaskBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);

}  // namespace render::tessahb2
