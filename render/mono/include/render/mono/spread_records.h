#pragma once
// The primitive records the mono band spread paints, the entries of their
// lists, and the two records whose layout differs between TessaPC2m and
// TessaHB2. Records are built for one call and read during it only; every
// pointer in them stays the caller's.

#include <cstddef>
#include <cstdint>

#include "render/core/primitives.h"

namespace render::mono {

// A span list entry: columns x0..x1 of band row `row`.
struct _lsetdata {
    uint16_t x0;
    uint16_t x1;
    uint8_t row;
    uint8_t unused;
};
static_assert(sizeof(_lsetdata) == 6 && offsetof(_lsetdata, row) == 4);

// A compressed span list entry: columns x0..x1 of its row.
struct _cmplsetdata {
    uint16_t x0;
    uint16_t x1;
};
static_assert(sizeof(_cmplsetdata) == 4);

// Vertical-line entries (row, length in rows, x) and rectangle-set entries
// (x0, x1, first row, last row) have the colour libraries' layouts.
using render::PcodeRectsetData;
using render::PcodeVsetData;

// A 1-bit bitmap or glyph: source row first + i paints band row first + i
// over columns x0..x1.
struct IMBitmap {
    const uint8_t* data;  // the source's first row
    uint16_t rowBytes;    // bytes a source row
    uint8_t first;
    uint8_t last;
    uint16_t x0;
    uint16_t x1;
};

// Entry i paints columns x0..x1 of band row first + i.
struct IMPolyRaster2 {
    const _cmplsetdata* data;
    uint16_t count;
    uint8_t first;
};

struct IMPolyRectangle {
    uint16_t count;
    const PcodeRectsetData* data;
};

// Columns x0..x1 of band rows first..last.
struct IMRectangle {
    uint16_t x0;
    uint16_t x1;
    uint8_t first;
    uint8_t last;
};

// A bitmap with a mask plane of the same row bytes: where a mask bit is set
// the first raster operation paints the dot, elsewhere the second.
struct IMRop4Bitmap {
    const uint8_t* data;
    const uint8_t* maskData;
    uint16_t rowBytes;
    uint16_t x0;
    uint16_t x1;
    uint8_t first;
    uint8_t last;
};

namespace pc2m {

struct IMPolyRaster {
    uint16_t count;
    const _lsetdata* data;
};

// The count is one byte: a vertical set holds at most 128 lines.
struct IMVerticalLine {
    uint8_t count;
    const PcodeVsetData* data;
};

}  // namespace pc2m

namespace hb2 {

struct IMPolyRaster {
    const _lsetdata* data;
    uint16_t count;
};

struct IMVerticalLine {
    const PcodeVsetData* data;
    uint16_t count;
};

}  // namespace hb2

}  // namespace render::mono
