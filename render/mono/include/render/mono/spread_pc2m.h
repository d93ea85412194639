#pragma once
// TessaPC2m's band spread: its worker table over its record layouts (span
// lists with the count first, vertical sets of at most 255 lines, rectangle
// sets), its dispatchers, and the rectangle-set dispatcher of its own.
//
// Every dispatcher checks the record once before painting: the state has a
// raster, every row and column the record paints lies inside the band
// (x0 <= x1 < row bytes x 8, first <= last < height, row + length <= height),
// a bitmap's source rows hold bit (column offset + x1 - x0) with both
// offsets >= 0, and every slot and function the chosen worker reads is set
// (tile, height >= 1, row bytes >= 1). A record that fails paints nothing
// and adds one to mode->rejectedRecords (a null state is not counted); with
// the table's assertRecords a debug build also stops at an assertion.

#include "render/mono/spread.h"

namespace render::mono::pc2m {

// Each fill row holds the workers of an opaque pattern, a transparent
// pattern, no pattern and a pattern copy (PolyRasterWithOpaquePattern to
// RectangleWithOpaquePatternP, made from the fill-worker templates over this
// library's layouts), all in the plain byte-at-a-time form.
struct SpreadTable : SpreadTableRows<IMPolyRaster, IMVerticalLine> {
    FillWorkers<IMPolyRectangle> polyRectangle;
};

// The library's table (constant).
const SpreadTable& spreadTable();
// The dispatchers over the library's table.
Spread<SpreadTable> spread();

// The rectangle-set dispatcher, through the library's table and through a
// given one (tests hand in a copy that does not assert).
void imPolyRectangleSpread(SpreadMode* mode, const IMPolyRectangle* list);
void imPolyRectangleSpread(const SpreadTable& table, SpreadMode* mode, const IMPolyRectangle* list);

}  // namespace render::mono::pc2m
