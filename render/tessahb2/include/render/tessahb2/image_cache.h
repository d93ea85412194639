#pragma once
// TessaHB2's glyph cache: numbered slots, each a chain of 1-bit glyphs
// already turned to the page (the newest first). Cells replaced or cleared
// during a page stay readable until the page ends.

#include <cstdint>

#include "render/geometry/matrix.h"

namespace render::tessahb2 {

// A cached glyph: the header, then height rows of (width + 7) / 8 bytes
// (twice that for a PGI cell, width unchanged).
struct _IMGCell {
    _IMGCell* next;  // the cell this one replaced
    int16_t width;
    int16_t height;
    uint32_t code;
    uint16_t number;
    float originX;
    float originY;
    // Columns and rows at each side known to hold no dot: a glyph's cell
    // is its font's box, mostly white, and only the rest is painted.
    int16_t blankLeft;
    int16_t blankTop;
    int16_t blankRight;
    int16_t blankBottom;
};
// Bytes of a glyph row: the spare bits of the last byte are 0.
inline int32_t cellRowBytes(int32_t width)
{
    return (width + 7) / 8;
}
// The bitmap bytes after the header.
inline uint8_t* cellBits(_IMGCell* cell)
{
    return reinterpret_cast<uint8_t*>(cell + 1);
}
inline const uint8_t* cellBits(const _IMGCell* cell)
{
    return reinterpret_cast<const uint8_t*>(cell + 1);
}

struct IMGSlot {
    _IMGCell* cell;  // the newest
    uint8_t inUse;
};
struct IMGhead {
    uint16_t slotCount;
    IMGSlot* slots;
    uint8_t enable;
};

constexpr uint16_t kImageCacheSlots = 32;
// Glyph sides the cache takes: 0 to 248.
constexpr int16_t kImageCacheSideLimit = 249;

// A new zero-filled cell (VORAMem_Alloc) of the w x h glyph as it lands on
// the page under the matrix's linear part: turned by 90, 180 or 270 degrees
// for the three exact quarter-turn forms, else copied unturned. Its origin
// offsets give where the glyph's top-left lands inside the cell, its blank
// sides the white columns and rows around its dots (all columns for a
// white glyph); code and number are the caller's. Null for a negative side
// or when memory runs out.
_IMGCell* RotateImageCache(int16_t width, int16_t height, const uint8_t* bitmap, const GMatrix& matrix);

// The number the next cell of the slot gets: the slot itself for its first
// cell, else the newest cell's number plus the slot count, starting again
// at the slot once the sum passes 16 bits.
uint16_t nextCellNumber(const IMGhead& head, uint16_t slot);

// Frees every cell of every chain and the slot table (the job's end).
void dTerminateImageCache(IMGhead* head);

}  // namespace render::tessahb2
