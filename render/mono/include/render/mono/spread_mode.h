#pragma once
// The band spread's state: the band's 1-bit raster, the painting state
// the records set and the count of records the spread refused, and the copy
// that gives the PGI second plane its own raster.

#include <cstdint>

#include "render/core/services.h"

namespace render::mono {

// A tile slot: height rows of rowBytes, 1 bit a dot, the tile's row phase
// meeting the band's top row. Empty: all zero. The tile is not owned.
struct IMSrcColor {
    uint8_t* tile;
    uint16_t phase;
    uint16_t height;
    uint16_t rowBytes;
};

struct SpreadMode {
    uint8_t* raster;  // rowBytes x height bytes, owned by the state
    int32_t width;
    int32_t height;
    int32_t rowBytes;
    int32_t depth;         // bits a dot: 1
    GrayRop logicalFunc;   // entry of the current raster-operation code
    GrayRop logicalFunc2;  // the second code's, for four-operand painting
    IMSrcColor srcColor;   // paints the set bits of a transparent source
    int32_t srcOpaque;     // 1 opaque source, 0 transparent
    IMSrcColor mask;       // pattern mask of a transparent pattern
    IMSrcColor pattern;
    int32_t patternOpaque;    // 1 opaque pattern, 0 transparent
    int32_t srcColumnOffset;  // bits skipped at the start of every source row
    int32_t srcRowOffset;     // source rows skipped before the first used
    // Records the dispatchers refused (outside the band, an empty slot the
    // worker needs, a source shorter than the span): painted nothing.
    uint64_t rejectedRecords;
};

// A new state (VORAMem_Alloc) with every member of area and its own copy
// of area's raster; tiles and functions stay shared with area. The caller
// frees the raster and the state with VORAMem_Free. Null when memory runs
// out (nothing is left allocated), for a null area, or when area's size
// (rowBytes x height, neither negative) passes 32 bits.
SpreadMode* VORAExpandCopyArea(const SpreadMode* area);

}  // namespace render::mono
