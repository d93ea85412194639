#pragma once
// The colour p-code library's image turns by depth: the eight right-angle
// members of the gray, gray-plus, RGB and index images, the dispatchers that
// pick one from the current matrix, nearest scaling by the matrix's scale
// factor, and the glyph cell with its uncompressed copy. The pixel work is
// the shared kernels of rotate.h; only the p-code library's shapes differ
// (new descriptors, sharing or copying, 4-bit pixels kept in nibbles).
//
// Sources have packed rows (width, 2 x width, 4 x width, (width + 1) / 2
// bytes); callers refuse other row lengths. A result is a new descriptor
// from VORAMem_Alloc with its own data block (also VORAMem_Alloc), unless
// said otherwise; the caller frees both. Null when memory runs out, a block
// would pass kMaxImageBytes or the scale is not finite and positive; the
// source is then as it was.

#include <cstdint>

#include "render/core/font_cache.h"
#include "render/geometry/matrix.h"
#include "render/vora_records.h"

namespace render::image::pc2 {

using vora::VORAColor;
using vora::VORAImage;

// 8-bit gray (a screen in the gray page space); the result keeps the depth.
VORAImage* GrayRotate0(const VORAImage* image);
VORAImage* GrayRotate90(const VORAImage* image);
VORAImage* GrayRotate180(const VORAImage* image);
VORAImage* GrayRotate270(const VORAImage* image);
VORAImage* ReflectiveGrayRotate0(const VORAImage* image);
VORAImage* ReflectiveGrayRotate90(const VORAImage* image);
VORAImage* ReflectiveGrayRotate180(const VORAImage* image);
VORAImage* ReflectiveGrayRotate270(const VORAImage* image);

// Gray-plus (254): a gray byte and its alpha moved as one unit.
VORAImage* GrayplusRotate0(const VORAImage* image);
VORAImage* GrayplusRotate90(const VORAImage* image);
VORAImage* GrayplusRotate180(const VORAImage* image);
VORAImage* GrayplusRotate270(const VORAImage* image);
VORAImage* ReflectiveGrayplusRotate0(const VORAImage* image);
VORAImage* ReflectiveGrayplusRotate90(const VORAImage* image);
VORAImage* ReflectiveGrayplusRotate180(const VORAImage* image);
VORAImage* ReflectiveGrayplusRotate270(const VORAImage* image);

// RGB (24, 124): one 32-bit word a pixel. RGBRotate0 with share set gives
// a descriptor that shares the source's data (the caller then frees only the
// descriptor); otherwise a copy of rowBytes x height bytes.
VORAImage* RGBRotate0(const VORAImage* image, uint8_t share);
VORAImage* RGBRotate90(const VORAImage* image);
VORAImage* RGBRotate180(const VORAImage* image);
VORAImage* RGBRotate270(const VORAImage* image);
VORAImage* ReflectiveRGBRotate0(const VORAImage* image);
VORAImage* ReflectiveRGBRotate90(const VORAImage* image);
VORAImage* ReflectiveRGBRotate180(const VORAImage* image);
VORAImage* ReflectiveRGBRotate270(const VORAImage* image);
// Mirrors every row of width x height packed pixels in place.
void ReflectiveRGB(int16_t width, int16_t height, VORAColor* pixels);

// Palette indexes: 8-bit (8, 108) and 4-bit (4, 104), the 4-bit ones kept
// two a byte, the left pixel in the high nibble; a result's unused low
// nibble at the end of an odd row is 0.
VORAImage* Index8Rotate90(const VORAImage* image);
VORAImage* Index8Rotate180(const VORAImage* image);
VORAImage* Index8Rotate270(const VORAImage* image);
VORAImage* Index4Rotate90(const VORAImage* image);
VORAImage* Index4Rotate180(const VORAImage* image);
VORAImage* Index4Rotate270(const VORAImage* image);

// The image for the matrix: its type (-3, 2, -2, 3), then the four mirror
// matrices compared exactly, else the depth's scale function with the flag.
// The gray and gray-plus identity always copies; the RGB one shares the
// data when flag is set (the flag is also the scale flag).
VORAImage* RotateGrayImage(const VORAImage* image, const GMatrix* matrix, uint8_t scale);
VORAImage* RotateGrayplusImage(const VORAImage* image, const GMatrix* matrix, uint8_t scale);
VORAImage* RotateRGBImage(const VORAImage* image, const GMatrix* matrix, uint8_t flag);

// Nearest scaling by the matrix's scale factor s (size ceil(s x side), step
// trunc(65536 / s) in 16.16; with scale clear the size stays and the step is
// 65536), then the quarter or half turn that the matrix is times s, or none.
// The result keeps the source's depth code, so an alpha image stays one.
VORAImage* ScaleGrayImage(const VORAImage* image, const GMatrix* matrix, uint8_t scale);
VORAImage* ScaleGrayplusImage(const VORAImage* image, const GMatrix* matrix, uint8_t scale);
VORAImage* ScaleRGBImage(const VORAImage* image, const GMatrix* matrix, uint8_t scale);

// Index images know only the four unit types. Types -3, 2 and -2 turn; the
// source data is then freed and the source's pointer nulled (a failed turn
// leaves it). Type 3 gives a descriptor sharing the source's data. Any other
// type gives null and changes nothing.
VORAImage* RotateIndex4Image(VORAImage* image, const GMatrix* matrix);
VORAImage* RotateIndex8Image(VORAImage* image, const GMatrix* matrix);

// The glyph or 1-bit screen turned for the matrix (scaled first with scale
// set, for the matrices no unit form serves) as a cell owning its turned
// rows, with an uncompressed copy of them; null for a matrix outside the
// twelve forms or when memory runs out. The rows stay the caller's.
CImageCell* RotateImageCache(int16_t width, int16_t height, const uint8_t* rows, const GMatrix* matrix, uint8_t scale);

}  // namespace render::image::pc2
