#pragma once
// The colour p-code library's image encoders: emitter pairs the paint
// preparations install, each recording the device image's pixels under the
// device's image matrix (device to image) as one image record per band a
// call touches. Every emitter answers kOK, kMemFull, kBadArg for a band
// past the page's tables, or the failure of the band's list or state; a
// failure ends the call, the bands done before it keep their records.
// Columns lie on the page (x0 <= x1), rows y0 <= y1.

#include <cstdint>

#include "render/core/device.h"

namespace render::pcode::encode {

// Colour images (depth 24, 124): 32-bit pixels in the colour page space,
// the first byte (and for 124 the alpha byte) in the gray one. The plain
// pair walks in 16.16, or 28.4 for images 32768 pixels or more either way;
// the 64 pair walks exactly, for pages that large.
Result SetPCodeImageRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeImageBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
Result SetPCodeImageRaster64(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeImageBlock64(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);

// Gray images (255) and gray-plus images (254, two-byte units), rows of
// row bytes apart. A row whose first pixel lands on the image pixel the row
// above began on copies that row, within one record (not in the 64 pairs).
// Images 32768 pixels or more either way walk in 28.4 in the plain pairs.
Result SetPCodeGrayImageRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeGrayImageBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
Result SetPCodeGrayImageRaster64(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeGrayImageBlock64(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
Result SetPCodeGrayImage2Raster(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeGrayImage2Block(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
Result SetPCodeGrayImage2Raster64(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeGrayImage2Block64(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);

// Index images (4, 8, and 104, 108 whose palette holds alpha), rows of row
// bytes apart, with the gray pairs' row repeat: the indexes under the
// device's palette number in the colour page space, the gray bytes (and
// alpha bytes) of the device's gray palette in the gray one, which must
// hold entries for every index (kBadArg without one). Compressed only
// under job flag 0x2; the 64 raster's records always stay plain.
Result SetPCodeIndexImageRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeIndexImageBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
Result SetPCodeIndexImageRaster64(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeIndexImageBlock64(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);

// Colour images (24, 124) at the unit mapping in the colour page space:
// only the matrix's translation is read. A span is cut out of the image
// rows and ends at the image's last column (one starting right of it
// records nothing); rows below the image repeat its last row. A span of
// whole image rows that stays plain is recorded in place: the record points
// into the image and imageDataState becomes 2, also when a later band fails.
Result SetPCodeExceptiveImageRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeExceptiveImageBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);

// Colour images turned upright and enlarged (b = c = 0, a and d below 1.0
// in 16.16): ScaledImage records of the source block the device pixels
// fall on, with the scales a and d and the first pixel's phase (sent as the
// band's state). A block of the whole image width that stays plain is
// recorded in place, as the exceptive pairs do. The plain pair places in
// 28.4, the 64 pair in 16.16 exactly. Images 32768 columns or wider must
// not reach them.
Result SetPCodeScaleImageRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeScaleImageBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
Result SetPCodeScaleImageRaster64(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeScaleImageBlock64(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);

// 1-bit bitmaps (depth 1, rows of row bytes apart, the first pixel the
// most significant bit) as bitmap records painted in the current colour.
// Every row and column a call names is held inside the bitmap. Block
// records are run-length coded (type 3) in page modes 0 and 1 under job
// flag 0x2; Raster records never are.
//
// The unit pair reads only the matrix's translation. A span covering the
// stored row, while imageDataState is not 0, points into the bitmap (its
// first column sent as the band's state) and sets imageDataState to 2;
// otherwise the bits are copied left-aligned.
Result SetPCodeBitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeBitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
// The right-angle turns at unit scale: device row y takes bitmap column
// (tx - 16y) / 16 read downward (90), row (ty - 16y) / 16 read right to left
// (180), or column (16y + tx) / 16 read upward (270).
Result SetPCode90BitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCode90BitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
Result SetPCode180BitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCode180BitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
Result SetPCode270BitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCode270BitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
// Any other mapping, by the colour pairs' clamped nearest sampling (plain
// or 28.4 in the plain pair, exact in the 64 pair); records stay plain.
Result SetPCodeArbitraryBitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeArbitraryBitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
Result SetPCodeArbitraryBitmapRaster64(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeArbitraryBitmapBlock64(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
// One sampled row of n bits into the cleared out, from the start point
// (u, v) in the form's unit (16.16, 28.4, 16.16 exact) stepping by m: set
// bits only; answers out past the row's last byte.
uint8_t* dScanBitmap(uint8_t* out, int32_t n, const vora::VORAImage* image, int64_t u, int64_t v, const GDMatrix* m);
uint8_t* dScanBitmapFX4(uint8_t* out, int32_t n, const vora::VORAImage* image, int64_t u, int64_t v, const GDMatrix* m);
uint8_t* dScanBitmap64(uint8_t* out, int32_t n, const vora::VORAImage* image, int64_t u, int64_t v, const GDMatrix* m);

// 1-bit images (depth 1) as plain 1-bit image records (type 0x00) under
// the image matrix, the device's two image colours sent as the band's
// state: set bits in the foreground colour, clear ones in the background.
// The plain pair walks in 16.16, or 28.4 for images 32768 pixels or more
// either way, and copies a row starting on the pixel the row above started
// on; the 64 pair walks exactly, row by row.
Result SetPCodeMaskImageRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeMaskImageBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
Result SetPCodeMaskImageRaster64(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeMaskImageBlock64(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
// Their samplers: dScanBitmap's row from (u, v) in 16.16 or 28.4, copying
// the row before out instead when the row starts on the clamped pixel
// (lastColumn, lastRow), which then holds its start (-1, -1 at a buffer's
// start); and the exact row of the 64 pair.
uint8_t* dScanMaskImage(uint8_t* out, int32_t n, const vora::VORAImage* image, int32_t u, int32_t v, const GDMatrix* m,
                        int32_t* lastColumn, int32_t* lastRow);
uint8_t* dScanMaskImageFX4(uint8_t* out, int32_t n, const vora::VORAImage* image, int32_t u, int32_t v,
                           const GDMatrix* m, int32_t* lastColumn, int32_t* lastRow);
uint8_t* dScanMaskImage64(uint8_t* out, int32_t n, const vora::VORAImage* image, int64_t u, int64_t v,
                          const GDMatrix* m);

// The pre-rotated road (images magnified by whole numbers, the placement
// of xScale, yScale, orientation, an unused word, originX and originY in
// the image matrix slot): each source pixel becomes a solid block of device
// pixels. kBadArg before anything is made for an orientation or gdiRule
// with no walk, scales below 1, or a magnified side past 32 bits. A start
// outside the image is held at its nearest edge, as every later position.
// Mask images go as the mask pairs' records; a column walk going right is
// held at the row's last bit (8 x rowBytes - 1), showing the padding bits.
Result SetPCodeMaskImageRaster_I(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeMaskImageBlock_I(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
// The mask makers of the eight walks: rows x width pixels into the cleared
// out from the run state, yRun and yPhase left at the row after the block.
#define RENDER_DECLARE_MASK_MAKER(walk)                                                                                \
    void dMakeMaskImage##walk(uint8_t* out, int32_t width, int32_t rows, const vora::VORAImage* image,                 \
                              const int32_t* xRun, int32_t* yRun, const int32_t* xPhase, int32_t* yPhase,              \
                              int32_t xRep, int32_t yRep);
RENDER_DECLARE_MASK_MAKER(0)
RENDER_DECLARE_MASK_MAKER(90)
RENDER_DECLARE_MASK_MAKER(180)
RENDER_DECLARE_MASK_MAKER(270)
RENDER_DECLARE_MASK_MAKER(R0)
RENDER_DECLARE_MASK_MAKER(R90)
RENDER_DECLARE_MASK_MAKER(R180)
RENDER_DECLARE_MASK_MAKER(R270)
#undef RENDER_DECLARE_MASK_MAKER

// Colour images (24, 124) on the pre-rotated road: the whole word in the
// colour page space, byte 0 (and for 124 byte 3) in the gray one, rows of
// 4 x width bytes. Rasters keep the pairs' fixed coders; Blocks take
// compressType and, at scales 1, the not-enlarged flag (0x50, 0x30).
Result SetPCodeImageRaster_I(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeImageBlock_I(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
// Gray (255) and gray-plus (254, the two bytes as one unit) images on the
// pre-rotated road, rows of rowBytes apart, with the gray pairs' fixed
// coders (1 and 10) and at scales 1 the not-enlarged flag for 255 Blocks.
Result SetPCodeGrayImageRaster_I(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeGrayImageBlock_I(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
Result SetPCodeGrayImage2Raster_I(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeGrayImage2Block_I(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
// Their makers, the mask makers' walks: colour writing 4, 1 (_8) or 2 (_16)
// bytes a pixel, gray 1 or 2 (_a).
#define RENDER_DECLARE_PLACED_MAKER(name, walk, suffix)                                                                \
    void dMake##name##walk##suffix(uint8_t* out, int32_t width, int32_t rows, const vora::VORAImage* image,            \
                                   const int32_t* xRun, int32_t* yRun, const int32_t* xPhase, int32_t* yPhase,         \
                                   int32_t xRep, int32_t yRep);
#define RENDER_DECLARE_PLACED_MAKERS(walk)                                                                             \
    RENDER_DECLARE_PLACED_MAKER(Image, walk, )                                                                         \
    RENDER_DECLARE_PLACED_MAKER(Image, walk, _8)                                                                       \
    RENDER_DECLARE_PLACED_MAKER(Image, walk, _16)                                                                      \
    RENDER_DECLARE_PLACED_MAKER(GrayImage, walk, )                                                                     \
    RENDER_DECLARE_PLACED_MAKER(GrayImage, walk, _a)
RENDER_DECLARE_PLACED_MAKERS(0)
RENDER_DECLARE_PLACED_MAKERS(90)
RENDER_DECLARE_PLACED_MAKERS(180)
RENDER_DECLARE_PLACED_MAKERS(270)
RENDER_DECLARE_PLACED_MAKERS(R0)
RENDER_DECLARE_PLACED_MAKERS(R90)
RENDER_DECLARE_PLACED_MAKERS(R180)
RENDER_DECLARE_PLACED_MAKERS(R270)
#undef RENDER_DECLARE_PLACED_MAKERS
#undef RENDER_DECLARE_PLACED_MAKER

// Index images (4, 8, 104, 108) on the pre-rotated road, rows of rowBytes
// apart: the indexes under the device's palette number in the colour page
// space, the gray palette's gray (and alpha) bytes in the gray one (kBadArg
// without a gray palette; the image entry checks its size). Offered to the
// coder in page modes 0 and 1 whatever the job flags say.
Result SetPCodeIndexImageRaster_I(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeIndexImageBlock_I(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
// Their makers: the index, its gray byte (_8), or gray and alpha (_16).
#define RENDER_DECLARE_INDEX_MAKERS(walk)                                                                              \
    void dMakeIndexImage##walk(uint8_t* out, int32_t width, int32_t rows, const vora::VORAImage* image,                \
                               const int32_t* xRun, int32_t* yRun, const int32_t* xPhase, int32_t* yPhase,             \
                               int32_t xRep, int32_t yRep, const vora::VORAColor* palette);                            \
    void dMakeIndexImage##walk##_8(uint8_t* out, int32_t width, int32_t rows, const vora::VORAImage* image,            \
                                   const int32_t* xRun, int32_t* yRun, const int32_t* xPhase, int32_t* yPhase,         \
                                   int32_t xRep, int32_t yRep, const vora::VORAColor* palette);                        \
    void dMakeIndexImage##walk##_16(uint8_t* out, int32_t width, int32_t rows, const vora::VORAImage* image,           \
                                    const int32_t* xRun, int32_t* yRun, const int32_t* xPhase, int32_t* yPhase,        \
                                    int32_t xRep, int32_t yRep, const vora::VORAColor* palette);
RENDER_DECLARE_INDEX_MAKERS(0)
RENDER_DECLARE_INDEX_MAKERS(90)
RENDER_DECLARE_INDEX_MAKERS(180)
RENDER_DECLARE_INDEX_MAKERS(270)
RENDER_DECLARE_INDEX_MAKERS(R0)
RENDER_DECLARE_INDEX_MAKERS(R90)
RENDER_DECLARE_INDEX_MAKERS(R180)
RENDER_DECLARE_INDEX_MAKERS(R270)
#undef RENDER_DECLARE_INDEX_MAKERS

}  // namespace render::pcode::encode
