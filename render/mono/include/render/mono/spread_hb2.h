#pragma once
// TessaHB2's band spread: its worker table over its record layouts (span
// lists with the pointer first, vertical sets with a 16-bit count), its
// dispatchers with the four-operand bitmap spread and workers, and three
// quicker loops that give the bytes of TessaPC2m's workers (code 0xA5 in
// line and the constant fill in one memset on spans and rectangles,
// rectangle pattern copies four bytes at a time). It has no rectangle sets.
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

// The rows hold the workers of spread_pc2m.h's table, but that spans and
// rectangles of an opaque pattern or none and rectangles of a pattern copy
// take the quicker loops.
struct SpreadTable : SpreadTableRows<IMPolyRaster, IMVerticalLine> {
    Rop4Workers rop4;
};

// The library's table (constant).
const SpreadTable& spreadTable();
// The dispatchers over the library's table.
Spread<SpreadTable> spread();

// When the two raster operations are the same function the mask plane
// cannot matter and the source plane goes to imBitmapSpread; else the
// worker of the pattern and source flags. Answers 0, which no caller reads.
// Through the library's table and through a given one.
uint8_t imRop4BitmapSpread(SpreadMode* mode, const IMRop4Bitmap* bitmap);
uint8_t imRop4BitmapSpread(const SpreadTable& table, SpreadMode* mode, const IMRop4Bitmap* bitmap);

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
