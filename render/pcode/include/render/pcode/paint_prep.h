#pragma once
// The colour p-code library's paint preparations: the device takes the
// image or bitmap to paint and its image matrix (the inverse, in 16.16 with
// the translation in 1/16 dot), the pattern state and the reduced raster
// operation, and gets the compression type and the pair of encoders (the
// job form's table) the next fill calls. A raster operation that does not
// read the source paints the area as a plain fill. The image and its data
// stay the caller's; the device only refers to them.

#include <cstdint>

#include "render/core/device.h"
#include "render/geometry/gstate.h"

namespace render::pcode {

// The device's source colours become the state's colours and the pattern
// kind general, so that the ROP is not reduced for a black or white pattern.
void GDSetDeviceColor(const gstate* state, device* dev);
// The bitmap encoders for the image matrix: the unturned and the three
// right-angle pairs (not in page mode 2), else the arbitrary pair (its 64
// form on a page past 32767 pixels).
void GDSetBitmapWriteFunc(device* dev);
// A 1-bit bitmap painted in the state's colours under ROP 0xCC.
void GDPreparePaintBitmap(const vora::VORAImage* bitmap, const GDMatrix* matrix, const gstate* state, device* dev);
// A cached glyph: colours and ROP only (the cache records its own p-code).
void GDPrepareImageCache(const gstate* state, device* dev);
// An image under its image matrix by depth: index, mask, colour (identity
// matrices in the colour space of a page up to 32767 pixels take the
// exceptive pair), gray and gray-plus encoders, each with its 64 form.
void GDPreparePaintImage(const vora::VORAImage* image, const GDMatrix* matrix, const gstate* state, device* dev,
                         int32_t rop);
// An image magnified by whole numbers (matrix holds the factors).
void GDPreparePaintScaleimage_I(const vora::VORAImage* image, const GDMatrix* matrix, const gstate* state, device* dev,
                                int32_t rop);
// An image turned beforehand, placed by a scaling image matrix.
void GDPreparePaintScaleimage(const vora::VORAImage* image, const GDMatrix* matrix, const gstate* state, device* dev,
                              int32_t rop);

}  // namespace render::pcode
