#pragma once
// The colour p-code library's image and bitmap placement: where an image
// lands under the current matrix, which of the three routes it takes to the
// paint preparation (magnified by whole numbers, turned beforehand, plain),
// the fixed-point inverse its encoders read, and the fill of its
// parallelogram; the bitmap (mask) form; and the image table.
//
// Ownership of VORAPutImage's data (and of a mask's in storage modes 1 and
// 2): a refusal with kBadArg leaves it with the caller; once the checks pass
// it is the library's, which frees it or hands it to a band (dConstructBand)
// on every road, failures included, and answers kMemFull, never kBadArg,
// for a failure after that point. The caller's descriptor is not changed.

#include <cstdint>

#include "render/core/caches.h"
#include "render/core/device.h"
#include "render/geometry/gstate.h"
#include "render/geometry/matrix.h"
#include "render/vora_records.h"

namespace render::pcode {

// Job flag: images magnified by whole numbers go to the printer unmagnified
// with their factors.
constexpr uint32_t kFlagIntegerImages = 0x20;

// Draws the image into the destination rectangle (x, y, dw, dh) of the
// current matrix. kBadArg, the data the caller's: no open page or image, a
// side or the row bytes below 1, row bytes other than the depth's packed
// row, a depth code the page does not take (255 off the gray page space,
// 104, 108, 124 and 254 without alpha blending, any code the depth table
// does not list), or a placement the whole-number route cannot serve.
// Otherwise 0 or kMemFull.
Result VORAPutImage(vora::VORAImage* image, int32_t x, int32_t y, int32_t dw, int32_t dh, pageres* page);
// Paints a 1-bit mask in the current colour with its origin at (x, y).
// storageMode 0 leaves the data with the caller, 1 gives it to the library
// (encoders may refer into it), 2 gives it to the band that the page's
// records end in. kBadArg, the data the caller's: no open page or mask, a
// side or the row bytes below 1, rows shorter than (width + 7) / 8, a depth
// other than 1, a storage mode above 2.
Result VORAPutImageMask(vora::VORAImage* mask, int32_t x, int32_t y, uint16_t storageMode, pageres* page);
// Draws nothing and frees the data of both images (either may be null).
// Always 0.
Result VORAPutImageWithMask(vora::VORAImage* image, vora::VORAImage* mask);
// Type 2: colours[1] becomes the foreground of two-colour images and
// colours[0] their background. Types 16 and 256: in the gray page space a
// copy of the colours is the next image's palette (kMemFull when it cannot
// be made; a copy no image used is freed), in the colour space the job's
// registry's equal palette, registered when new, becomes current (its
// refusal is the answer). kBadArg for other types, no page or colours.
Result VORASetImageTable(int16_t type, const vora::VORAColor* colours, pageres* page, CIndexTableControl* palettes);

// The steps behind the entries. The data of image is the library's.
Result ImageProcess(vora::VORAImage* image, const DRMatrix* imageMatrix, int32_t w, int32_t h, gstate* state,
                    device* dev);
Result PaintImage(vora::VORAImage* image, const DRPoint corners[4], const GBox& box, DRMatrix* placement, gstate* state,
                  device* dev, uint8_t integerMagnified);
// The image turned to the page for depths 1, 4, 8, 104 and 108 under a
// unit-type matrix, as a new descriptor (freed by the caller; its data is
// the source's for type 3); the source's data is freed when the result has
// a block of its own. Null, the source as it was, otherwise.
vora::VORAImage* RotateImage(vora::VORAImage* image, const GMatrix* matrix);
// A 1-bit bitmap of the library's or the caller's (the device's data state
// says which) placed with its origin at (x, y) under the current matrix.
Result BitmapProcess(vora::VORAImage* bitmap, int32_t x, int32_t y, gstate* state, device* dev);
Result PaintBitmap(vora::VORAImage* bitmap, const DRPoint corners[4], const GBox& box, const DRMatrix* placement,
                   gstate* state, device* dev);

}  // namespace render::pcode
