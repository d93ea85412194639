#pragma once
// A dot-by-dot painter of the mono band spread, written from its rules alone
// (no byte machinery, no edge masks), as the oracle of the spread's workers
// and of the records and emitters built on them.
//
// A dot of a 1-bit raster is bit 7 - (x mod 8) of byte x / 8 of its row, set
// for black. Tiles are anchored to page row 0 and raster byte 0: band row y
// of a band whose first row is page row `top` uses tile row (top + y) mod
// the tile's height, and column x tile column x mod (row bytes x 8).

#include <cstdint>

namespace mono_ref {

// A caller's 1-bit raster.
struct Raster {
    uint8_t* bytes;
    int height;
    int rowBytes;
    int top;  // page row of band row 0
};

// A caller's tile.
struct Tile {
    const uint8_t* bytes;
    int height;
    int rowBytes;
};

// What the state records set.
struct Paint {
    uint8_t code;   // ternary raster operation
    uint8_t code2;  // the second one, for four-operand bitmaps
    bool patternOpaque;
    bool srcOpaque;
    Tile pattern;
    Tile mask;      // pattern mask of a transparent pattern
    Tile srcColor;  // paints a transparent source's set bits
    int srcColumnOffset;
    int srcRowOffset;
};

// Bit (4 P + 2 S + D) of the code.
bool ropBit(uint8_t code, bool s, bool p, bool d);

bool dot(const Raster& raster, int y, int x);
void setDot(Raster& raster, int y, int x, bool black);
// An empty tile reads as white (only codes that ignore it meet one).
bool tileDot(const Tile& tile, int pageRow, int x);

// A bitmap: dot (y, x), first <= y <= last, x0 <= x <= x1, takes source bit
// (column offset + x - x0) of source row (y - first + row offset) as S. An
// opaque source is the operation's source operand; a transparent source
// (and every glyph's) writes only where S is set, with the source-colour
// tile as the operand. A transparent pattern writes only where its mask
// tile is set.
void bitmap(Raster& raster, const Paint& paint, const uint8_t* data, int rowBytes, int first, int last, int x0, int x1,
            bool glyph);

// A bitmap with a mask plane: where the mask bit is set `code` paints,
// elsewhere `code2`.
void rop4Bitmap(Raster& raster, const Paint& paint, const uint8_t* data, const uint8_t* maskData, int rowBytes,
                int first, int last, int x0, int x1);

// Fills: the source operand is 1 everywhere.
void span(Raster& raster, const Paint& paint, int row, int x0, int x1);
void verticalLine(Raster& raster, const Paint& paint, int x, int row, int length);

}  // namespace mono_ref
