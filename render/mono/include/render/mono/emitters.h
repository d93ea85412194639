#pragma once
// The mono emitters: spans and rectangles of fills, strokes and bitmaps
// turned into the bands' line sets, rectangles, vertical and rectangle
// sets, CMPL sets, XOR line sets and character records; the CMPL-set
// trapezoid fill; and the flushes at the end of a paint. Rows and columns
// are page pixels, bounds inclusive; rows outside the page's bands are
// refused (kBadArg), columns held to the page. Results: 0 or the first
// error met (kMemFull, or a band writer's code).

#include <cstdint>

#include "render/core/edge_records.h"
#include "render/mono/device.h"

namespace render::mono {

Result SetPCodeLset(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeRectangle(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
Result SetPCodeVset(int32_t x, int32_t y0, int32_t y1, device* dev);
Result SetPCodeRectset(int32_t x0, int32_t x1, int32_t y, device* dev);
// Rows top..bottom of one band.
Result SetPCodeRectsetBlock(int32_t x0, int32_t x1, int32_t top, int32_t bottom, uint16_t band, device* dev);
Result SetPCodeXORLset(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeXORRectangle(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
// The CMPL work area (64 entries, cleared) into cmplArea; kMemFull when it cannot be had.
Result CMPLsetInitArea(device* dev);
// area (VORAMem_Alloc) passes to the band on every path: freed by the band
// writer when the record cannot be made.
Result SetPCodeCMPLset(int32_t band, uint8_t startRow, _cmplsetdata* area, int16_t count, device* dev);
// Rows first..last of a trapezoid whose two sides slope: the rows of every
// band it covers wholly go as one CMPL set (or one rectangle set when they
// are all alike and rectangle sets are on), the others through the Raster
// emitter. Only bands of up to 64 rows are collected.
Result GDITrapezoidFillforCMPLset(trapezoid* t, int32_t first, int32_t last, device* dev);
// The XOR spans as line sets, band by band, and the lists emptied.
Result dFlushXORLset(device* dev);
// The pending line, vertical and rectangle sets of the paint's bands.
Result dEncodeRemainedLset(device* dev);
Result dEncodeRemainedVset(device* dev);
Result dEncodeRemainedRectset(device* dev);
// All three, each one flushed whatever the others answer; the first failure.
Result dEncodeRemainedSets(device* dev);
// Forgets the last rectangle of every band with p-code, so that the next
// paint's rectangles are not merged into this one's.
void dClearPCodeRect(device* dev);
// Unturned 1-bit bitmaps at device resolution: image and imageMatrix's
// translation place the bits.
Result SetPCodeBitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeBitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
// 1-bit bitmaps turned by 90, 180 and 270 degrees: only imageMatrix's
// translation is read, the turn being the pair's. One record a band; reads
// the mapping puts off the bitmap are held to its edge.
Result SetPCode90BitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
Result SetPCode90BitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCode180BitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
Result SetPCode180BitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCode270BitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
Result SetPCode270BitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev);

// Images halftoned against the page-anchored screen into one bitmap record
// a band (a PGI bitmap record on a PGI page): gray (depth 255), index
// (depth 4 and 8, through imageTable) and opaque 1-bit masks. Block calls
// use a position table when the matrix is diagonal or anti-diagonal.
Result SetPCodeImageRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeImageBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
Result SetPCodeIndexImageRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeIndexImageBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
Result SetPCodeOpaqueMaskRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeOpaqueMaskBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
// Transparent 1-bit masks: the mask bits as one-plane bitmap records.
Result SetPCodeMaskRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeMaskBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);

// TessaPC2m's emitter pairs.
const MonoEmitterTable& pc2mEmitters();

// Bands of more rows are drawn row by row: the work area holds 64.
constexpr int32_t kCMPLRows = 64;

}  // namespace render::mono
