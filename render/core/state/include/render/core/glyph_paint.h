#pragma once
// Drawing a cached glyph: placed by the state's matrix and the cell's
// origin offsets, emitted as one bitmap block inside a rectangular clip, or
// painted as a rectangle through the region fill under any other clip.

#include <cstdint>

#include "render/core/device.h"
#include "render/core/font_cache.h"
#include "render/geometry/matrix.h"

namespace render {

// Draws the glyph of slot at page point (x, y). kBadArg for an empty slot, a
// slot past the count or no slot table; otherwise 0 or the first failure of
// the emitters or the fill. Nothing is drawn without a clip region.
Result VORAPutImageCache(int32_t x, int32_t y, uint16_t slot, pageres* page);
// Paints the cell with its top-left at point (device pixels) through the
// state's clip.
Result ImageCache_to_Data(DRPoint point, const CImageCell* cell, pageres* page);

// A cell placed at page point (x, y): its top-left in device pixels (the
// point through the state's matrix, less the cell's origin offsets) and its
// box in 1/16 pixel, each side truncated toward zero and saturated.
struct GlyphPlacement {
    DRPoint topLeft;
    GDBox box;
};
GlyphPlacement placeGlyph(int32_t x, int32_t y, const CImageCell& cell, const gstate* state);

// Pixel columns and rows a glyph box (1/16 pixel, already clipped) covers
// under pixel rule r, bounds inclusive; false when it covers none.
struct GlyphPixels {
    int32_t x0, x1, y0, y1;
};
bool glyphPixels(const GDBox& box, int32_t rule, GlyphPixels& out);

}  // namespace render
