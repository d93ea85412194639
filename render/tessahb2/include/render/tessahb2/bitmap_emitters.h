#pragma once
// TessaHB2's emitters of upright 1-bit bitmaps and cached glyphs: each band
// gets its part of the bitmap as a glyph record, painted in the source
// tile's gray. Also the image cache's PGI widening of a cell and its page-end
// release of replaced cells. Results are 0 or kVoraNoMemory.

#include <cstdint>

#include "render/core/edge_records.h"
#include "render/tessahb2/band_table.h"
#include "render/tessahb2/image_cache.h"
#include "render/tessahb2/page_device.h"

namespace render::tessahb2 {

// The device's image placed by translation (imageMatrix tx, ty): device dot
// (x, y) shows bitmap dot ((16x + tx) >> 4, (16y + ty) >> 4). The first
// source column and row are clamped into the bitmap, and a block's rows are
// cut where the bitmap ends.
uint16_t SetPCodeBitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
uint16_t SetPCodeBitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
// The same for a bitmap turned by 90, 180 or 270 degrees: device dot (x, y)
// shows bitmap dot ((tx - 16y) >> 4, (16x + ty) >> 4) at 90 degrees,
// ((tx - 16x) >> 4, (ty - 16y) >> 4) at 180 and ((16y + tx) >> 4,
// (ty - 16x) >> 4) at 270. Columns and rows whose dots would lie off the
// bitmap are cut (nothing is painted for them).
uint16_t SetPCode90BitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
uint16_t SetPCode90BitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
uint16_t SetPCode180BitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
uint16_t SetPCode180BitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
uint16_t SetPCode270BitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev);
uint16_t SetPCode270BitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
// A cached glyph (the device's image) with its top-left corner at (x, y),
// the part inside box (1/16 dot, right and bottom exclusive, cut to the
// glyph within its blank sides); an empty box paints nothing.
uint16_t SetPCodeImageCache(int32_t x, int32_t y, const GDBox* box, _IMGCell* cell, device* dev);

// A new cell (VORAMem_Alloc) with the cell's size, origin, blank sides and
// doubled bits; the caller fills the rest. Null when memory runs out.
_IMGCell* charactor2pgi(const _IMGCell* cell);
// Frees the cells slots in use replaced during the page and the whole chain
// of slots cleared, and enables the cache again. Always 0.
uint16_t dClearImageCache(IMGhead* head);

}  // namespace render::tessahb2
