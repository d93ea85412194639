#pragma once
// TessaHB2's band spread: its worker table, its dispatchers (with the
// four-operand bitmap spread), and the workers of its own: span lists with
// the pointer first, vertical sets with a 16-bit count, the four-operand
// workers, and three quicker loops that give the bytes of TessaPC2m's
// workers (code 0xA5 in line and the constant fill in one memset on spans
// and rectangles, rectangle pattern copies four bytes at a time). It has no
// rectangle sets.
//
// The dispatchers check each record as TessaPC2m's do (spread_pc2m.h): a
// refused record paints nothing and adds one to mode->rejectedRecords.

#include "render/mono/spread.h"

namespace render::mono::hb2 {

// The four-operand workers.
struct Rop4Workers {
    SpreadWorker<IMRop4Bitmap> Rop4_Pat_Opaque_Src_Opaque;
    SpreadWorker<IMRop4Bitmap> Rop4_Pat_Transparent_Src_Opaque;
    SpreadWorker<IMRop4Bitmap> Rop4_Pat_Opaque_Src_Transparent;
    SpreadWorker<IMRop4Bitmap> Rop4_Pat_Transparent_Src_Transparent;
};

struct SpreadTable {
    BitmapWorkers bitmap;
    FillWorkers<IMPolyRaster> polyRaster;
    FillWorkers<IMPolyRaster2> cmpPolyRaster;
    FillWorkers<IMVerticalLine> verticalLine;
    FillWorkers<IMRectangle> rectangle;
    Rop4Workers rop4;
    bool assertRecords;  // debug builds assert on a refused record
};

// The library's table (constant).
const SpreadTable& spreadTable();

void imBitmapSpread(SpreadMode* mode, const IMBitmap* bitmap);
void imCharSpread(SpreadMode* mode, const IMBitmap* glyph);
void imPolyRasterSpread(SpreadMode* mode, const IMPolyRaster* list);
void imCMPPolyRasterSpread(SpreadMode* mode, const IMPolyRaster2* list);
void imVerticalSpread(SpreadMode* mode, const IMVerticalLine* list);
void imRectangleSpread(SpreadMode* mode, const IMRectangle* r);
// When the two raster operations are the same function the mask plane
// cannot matter and the source plane goes to imBitmapSpread; else the
// worker of the pattern and source flags. Answers 0, which no caller reads.
uint8_t imRop4BitmapSpread(SpreadMode* mode, const IMRop4Bitmap* bitmap);

void imBitmapSpread(const SpreadTable& table, SpreadMode* mode, const IMBitmap* bitmap);
void imCharSpread(const SpreadTable& table, SpreadMode* mode, const IMBitmap* glyph);
void imPolyRasterSpread(const SpreadTable& table, SpreadMode* mode, const IMPolyRaster* list);
void imCMPPolyRasterSpread(const SpreadTable& table, SpreadMode* mode, const IMPolyRaster2* list);
void imVerticalSpread(const SpreadTable& table, SpreadMode* mode, const IMVerticalLine* list);
void imRectangleSpread(const SpreadTable& table, SpreadMode* mode, const IMRectangle* r);
uint8_t imRop4BitmapSpread(const SpreadTable& table, SpreadMode* mode, const IMRop4Bitmap* bitmap);

// Fill workers; the bytes are those of render/mono/spread.h.
void PolyRasterWithOpaquePattern(SpreadMode* mode, const IMPolyRaster* list);
void PolyRasterWithTransparentPattern(SpreadMode* mode, const IMPolyRaster* list);
void PolyRasterWithNoPattern(SpreadMode* mode, const IMPolyRaster* list);
void PolyRasterWithOpaquePatternP(SpreadMode* mode, const IMPolyRaster* list);

void VerticalLineWithOpaquePattern(SpreadMode* mode, const IMVerticalLine* list);
void VerticalLineWithTransparentPattern(SpreadMode* mode, const IMVerticalLine* list);
void VerticalLineWithNoPattern(SpreadMode* mode, const IMVerticalLine* list);
void VerticalLineWithOpaquePatternP(SpreadMode* mode, const IMVerticalLine* list);

void RectangleWithOpaquePattern(SpreadMode* mode, const IMRectangle* r);
void RectangleWithTransparentPattern(SpreadMode* mode, const IMRectangle* r);
void RectangleWithNoPattern(SpreadMode* mode, const IMRectangle* r);
void RectangleWithOpaquePatternP(SpreadMode* mode, const IMRectangle* r);

// Four-operand workers: with R = M ? F1(X, P, D) : F2(X, P, D) bit by bit
// (M the mask plane, F1 and F2 the state's two operations, X the source
// bits for an opaque source and the source-colour tile for a transparent
// one), each byte of the span becomes
//   Rop4_Pat_Opaque_Src_Opaque            R
//   Rop4_Pat_Transparent_Src_Opaque       PM ? R : D
//   Rop4_Pat_Opaque_Src_Transparent       S ? R : D
//   Rop4_Pat_Transparent_Src_Transparent  S AND PM ? R : D
void Rop4_Pat_Opaque_Src_Opaque(SpreadMode* mode, const IMRop4Bitmap* bitmap);
void Rop4_Pat_Transparent_Src_Opaque(SpreadMode* mode, const IMRop4Bitmap* bitmap);
void Rop4_Pat_Opaque_Src_Transparent(SpreadMode* mode, const IMRop4Bitmap* bitmap);
void Rop4_Pat_Transparent_Src_Transparent(SpreadMode* mode, const IMRop4Bitmap* bitmap);

}  // namespace render::mono::hb2
