#pragma once
// TessaHB2's halftone tiles, the page's pattern cache and the paint set-up
// that turns a graphics state into the device's pattern, raster operation
// and emitter pair. Results: 0, kMemFull (a tile that could not be made or
// kept), kBadArg (a dither no tile can be made from).

#include <cstdint>

#include "render/core/results.h"
#include "render/tessahb2/job.h"
#include "render/vora_records.h"

namespace render::tessahb2 {

constexpr uint32_t kNoCacheNumber = 65535;
constexpr uint8_t kGrayTileDepth = 255;

// A gray level's tile thresholded against the dither (a PGI dither of
// print type 1 gives two bits a dot from three thresholds): rows of
// 4 x LCM32(dots a dither row) bytes, the dither's height, depth code 255.
// The gray goes through table first when one is given. Null when memory
// runs out or the dither cannot make a tile (a side not positive, no
// thresholds, a PGI width not a multiple of 3, rows past 8191 bytes).
// Record and data are the caller's (render::mono::freeHalftone).
vora::VORAImage* MakeHalftoneFromGray(uint8_t gray, const Dither* dither, const uint8_t* table, int32_t printType);
// True when MakeHalftoneFromGray can make a tile of the dither.
bool ditherMakesTiles(const Dither* dither, int32_t printType);

vora::VORAImage* SearchPatternWithGray(uint8_t gray, _pcachehead* cache);
// The cache keeps the record (and its data) under the gray; null (nothing
// kept) when the gray table cannot be made.
uint8_t* RegisterPatternWithGray(vora::VORAImage* tile, uint8_t gray, _pcachehead* cache);
// The key of the entry holding the screen's data, or kNoCacheNumber.
uint32_t SearchCacheNumber(const vora::VORAImage* screen, _pcachehead* cache);
vora::VORAImage* SearchPatternWithFBM(uint8_t fore, uint8_t back, int32_t number, _pcachehead* cache);
// Appends a copy of the record keyed by the two grays and the screen's
// number; the cache then owns the data. Null when memory runs out.
uint8_t* RegisterPatternWithFBM(vora::VORAImage* tile, uint8_t fore, uint8_t back, int32_t number, _pcachehead* cache);
// The data of a cached tile equal to the given one (whose data is then
// freed), or of the given record newly appended (one-bit tiles keyed from
// 0, halftone screens from 0xC000, counting per depth). Null, nothing
// freed, when memory runs out or 16384 tiles of the depth are kept.
uint8_t* SearchPatternWithMask(vora::VORAImage* tile, _pcachehead* cache);
uint8_t* SearchPatternWithImage(vora::VORAImage* tile, _pcachehead* cache);
// Frees every tile and the gray table.
void DisposePattern(_pcachehead* cache);

// The state's screen or fill gray as the device's pattern tile, kind and
// opaque flag.
Result GDSetDevicePattern(const gstate* state, device* dev, _pcachehead* cache);
// The gray's tile as the device's source tile.
Result GDSetDeviceSrcColor(uint8_t gray, const gstate* state, device* dev, _pcachehead* cache);
// The code as requested and reduced for the pattern kind (without a
// source the source is taken as 0).
void GDSetLogicalFunc(int32_t code, device* dev, uint8_t withSource);
void GDSetLogicalFunc2(int32_t code, device* dev);

// Fills: the pattern, the code without a source, the span emitters.
Result GDPreparePaint(const gstate* state, device* dev, _pcachehead* cache, int32_t code);
// Strokes: as fills, with the XOR emitters for the codes under which a dot
// painted twice would change again.
Result GDPrepareStroke(const gstate* state, device* dev, _pcachehead* cache, int32_t code);

// The bitmap emitters for the image matrix's quarter turn (16.16 linear
// terms); any other matrix leaves the emitters.
void GDSetBitmapWriteFunc(device* dev);
// One-bit bitmaps in the fore gray: the bitmap and its matrix, the pattern,
// the source tile and the copy code, the bitmap emitters of a quarter turn
// or, under any other matrix, the transparent one-bit image emitters. Stops
// at a failing pattern; otherwise answers the source tile's result.
Result GDPreparePaintBitmap(const vora::VORAImage* bitmap, const GDMatrix* matrix, const gstate* state, device* dev,
                            _pcachehead* cache);
// Images: the image, its matrix and, for a one-bit image, the state's
// background mode (a transparent one paints its set bits in the source tile
// of setBitGray); then the pattern and the code with a source, and the
// emitters of the image's depth, or the span emitters under a code that
// ignores the source (kVoraBadArgument for other depths). Stops at a
// failing source tile; otherwise answers the pattern's result.
Result GDPreparePaintImage(const vora::VORAImage* image, const GDMatrix* matrix, const gstate* state, device* dev,
                           _pcachehead* cache, int32_t code);
// Images with a mask plane: as images, under the state's rop and rop2 and
// the background mode for every depth, always with the image emitters.
Result GDPreparePaintRop4Image(const vora::VORAImage* image, const vora::VORAImage* mask, const GDMatrix* matrix,
                               const gstate* state, device* dev, _pcachehead* cache);
// Cached glyphs: as bitmaps, the emitters left to the glyph painter.
Result GDPrepareImageCache(const gstate* state, device* dev, _pcachehead* cache);

}  // namespace render::tessahb2
