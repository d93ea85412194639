#pragma once
// Trust patterns on the vector devices: the road a job's pattern takes,
// what a pattern record must hold for it, the tile grid and the palettes
// the page passes hand to the index operations.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/tint_block_data.h"
#include "filter/security/mark_drawer.h"

namespace filter::security {

// Bits of the model's trust-mark support mode.
inline constexpr int32_t kTrustSideStart = 0x1;   // the pattern may go under a side's content
inline constexpr int32_t kTrustTintBlock = 0x10;  // the tint block; the one-bit fills take the tint-block form
inline constexpr int32_t kTrustFillForms = 0x700;
inline constexpr int32_t kTrustFillIndex = 0x100;  // the one-bit fill pattern (and, in colour, the watermark)
inline constexpr int32_t kTrustBandLayer = 0x200;  // the rendering library's band layer

// The most tiles that cover one sheet side.
inline constexpr uint64_t kMostTrustTiles = 65536;

// The road of the pattern, by its bits per pixel; None where the device
// would draw nothing.
TrustRoad trustRoadOf(const PagePassTrust& device, uint32_t depth);
// Whether the road is drawn by the page pass at a side's start or end.
bool pagePassRoad(TrustRoad road);

// Why the record cannot take the road (held in form 0 or 5); nullopt when
// it can. Offsets, sizes and width x height x depth are checked against
// the record, tiles against the area.
std::optional<std::string> trustRecordProblem(const TintBlockDataImage& record, TrustRoad road,
                                              const PagePassTrust& device, int32_t form);

// The record's pixel data (its start plus the data offset).
const uint8_t* trustPatternData(const TintBlockDataImage& record);

// Tiles of a tile rectangle's size over an area: sizes truncated, negative
// ones 0; columns and rows rounded up in single precision.
struct TileGrid {
    uint32_t tileWidth = 0;
    uint32_t tileHeight = 0;
    uint32_t columns = 0;
    uint32_t rows = 0;
    uint64_t count() const { return uint64_t{columns} * rows; }
    // Calls at(x, y) with every tile's corner, row by row, each row column by
    // column; corners beyond the int range are held to it.
    template <class At>
    void forEach(At at) const
    {
        constexpr int64_t kMost = std::numeric_limits<int32_t>::max();
        for (uint32_t r = 0; r < rows; ++r) {
            for (uint32_t c = 0; c < columns; ++c) {
                at(static_cast<int32_t>(std::min<int64_t>(int64_t{c} * tileWidth, kMost)),
                   static_cast<int32_t>(std::min<int64_t>(int64_t{r} * tileHeight, kMost)));
            }
        }
    }
};
TileGrid tileGrid(double tileWidth, double tileHeight, double areaWidth, double areaHeight);

// Entries of an index palette: 2, 4, 16 or 256 for 1, 2, 4 or 8 bits (256
// for any other depth).
int trustPaletteEntries(int bits);

// 256 four-byte entries, the depth's first ones from the record's palette
// (first and third bytes exchanged when swap), the rest 0. A record without
// a palette gets white and black for 1 bit, a gray ramp from black to white
// otherwise; a palette shorter than the depth's entries is padded with 0.
std::vector<uint8_t> trustPalette(const TintBlockDataImage& record, int bits, bool swap);

// An index pattern (1, 2, 4 or 8 bits, rows from the top, first pixel in
// the high bits) through its palette (entries blue, green, red) as the
// bitmap road tiles it: R, G, B bytes in colour, else one luminance byte a
// pixel. nullopt for another
// depth or when the tile cannot be held. The record is one the pre-flight
// passed.
std::optional<std::vector<uint8_t>> expandedTile(const TintBlockDataImage& record, bool colour);

}  // namespace filter::security
