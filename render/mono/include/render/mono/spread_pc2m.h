#pragma once
// TessaPC2m's band spread: its worker table, its dispatchers, and the fill
// workers of its record layouts (span lists with the count first, vertical
// sets of at most 255 lines, rectangle sets).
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

struct SpreadTable {
    BitmapWorkers bitmap;
    FillWorkers<IMPolyRaster> polyRaster;
    FillWorkers<IMPolyRaster2> cmpPolyRaster;
    FillWorkers<IMVerticalLine> verticalLine;
    FillWorkers<IMPolyRectangle> polyRectangle;
    FillWorkers<IMRectangle> rectangle;
    bool assertRecords;  // debug builds assert on a refused record
};

// The library's table (constant).
const SpreadTable& spreadTable();

// Each dispatcher in two forms: through the library's table, and through a
// given one (tests hand in a copy that does not assert).
void imBitmapSpread(SpreadMode* mode, const IMBitmap* bitmap);
void imCharSpread(SpreadMode* mode, const IMBitmap* glyph);
void imPolyRasterSpread(SpreadMode* mode, const IMPolyRaster* list);
void imCMPPolyRasterSpread(SpreadMode* mode, const IMPolyRaster2* list);
void imVerticalSpread(SpreadMode* mode, const IMVerticalLine* list);
void imPolyRectangleSpread(SpreadMode* mode, const IMPolyRectangle* list);
void imRectangleSpread(SpreadMode* mode, const IMRectangle* r);

void imBitmapSpread(const SpreadTable& table, SpreadMode* mode, const IMBitmap* bitmap);
void imCharSpread(const SpreadTable& table, SpreadMode* mode, const IMBitmap* glyph);
void imPolyRasterSpread(const SpreadTable& table, SpreadMode* mode, const IMPolyRaster* list);
void imCMPPolyRasterSpread(const SpreadTable& table, SpreadMode* mode, const IMPolyRaster2* list);
void imVerticalSpread(const SpreadTable& table, SpreadMode* mode, const IMVerticalLine* list);
void imPolyRectangleSpread(const SpreadTable& table, SpreadMode* mode, const IMPolyRectangle* list);
void imRectangleSpread(const SpreadTable& table, SpreadMode* mode, const IMRectangle* r);

// The fill workers, as render/mono/spread.h describes their bytes.
void PolyRasterWithOpaquePattern(SpreadMode* mode, const IMPolyRaster* list);
void PolyRasterWithTransparentPattern(SpreadMode* mode, const IMPolyRaster* list);
void PolyRasterWithNoPattern(SpreadMode* mode, const IMPolyRaster* list);
void PolyRasterWithOpaquePatternP(SpreadMode* mode, const IMPolyRaster* list);

void VerticalLineWithOpaquePattern(SpreadMode* mode, const IMVerticalLine* list);
void VerticalLineWithTransparentPattern(SpreadMode* mode, const IMVerticalLine* list);
void VerticalLineWithNoPattern(SpreadMode* mode, const IMVerticalLine* list);
void VerticalLineWithOpaquePatternP(SpreadMode* mode, const IMVerticalLine* list);

void PolyRectangleWithOpaquePattern(SpreadMode* mode, const IMPolyRectangle* list);
void PolyRectangleWithTransparentPattern(SpreadMode* mode, const IMPolyRectangle* list);
void PolyRectangleWithNoPattern(SpreadMode* mode, const IMPolyRectangle* list);
void PolyRectangleWithOpaquePatternP(SpreadMode* mode, const IMPolyRectangle* list);

void RectangleWithOpaquePattern(SpreadMode* mode, const IMRectangle* r);
void RectangleWithTransparentPattern(SpreadMode* mode, const IMRectangle* r);
void RectangleWithNoPattern(SpreadMode* mode, const IMRectangle* r);
void RectangleWithOpaquePatternP(SpreadMode* mode, const IMRectangle* r);

}  // namespace render::mono::pc2m
