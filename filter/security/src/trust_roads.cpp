// Trust patterns on the vector devices: roads, record checks, the tile grid
// and palettes.

#include "filter/security/trust_roads.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "filter/security/mark_transfer.h"
#include "filter/security/security.h"

namespace filter::security {
namespace {

// The header fills the first 32 bytes of a record, so a palette or data offset below that would
// point into the header itself.
constexpr uint32_t kRecordHeaderBytes = 32;
constexpr uint32_t kPaletteEntryBytes = 4;
// The image commands take at most this many bytes a block.
constexpr uint64_t kMostImageBytes = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
constexpr uint32_t kMostTileSide = 32767;

// These depths divide a byte evenly, so one index never straddles two bytes; expandedTile's bit
// arithmetic depends on it.
bool indexDepth(uint32_t depth)
{
    return depth == 1 || depth == 2 || depth == 4 || depth == 8;
}

// Bytes of one row of the road's data, or nullopt (with why) for a depth
// the road cannot send.
std::optional<uint64_t> rowBytesOf(TrustRoad road, const PagePassTrust& device, uint32_t depth, uint64_t width,
                                   std::string* why)
{
    switch (road) {
    case TrustRoad::Watermark:
    case TrustRoad::FillPattern:
        if (depth != 1) {
            *why = "its pattern is not a one-bit pattern";
            return std::nullopt;
        }
        // Rows are padded to whole bytes: 600 dots take 75 bytes, 601 take 76.
        return (width + 7) / 8;
    case TrustRoad::IndexTiles:
        // The library takes index images of 1, 4 and 8 bits only.
        if (!indexDepth(depth) || (!device.pageLanguage && depth == 2)) {
            *why = "its pattern has " + std::to_string(depth) + " bits a dot, which no index image takes";
            return std::nullopt;
        }
        return (width * depth + 7) / 8;
    case TrustRoad::ImageTiles:
        // This comes before the colour test, because a device that expands indexes also takes low
        // depths in a colour job. The size returned is that of the packed row in the record, not
        // of the expanded one.
        if (device.expandsIndex && indexDepth(depth)) {
            return (width * depth + 7) / 8;
        }
        if (device.colour) {
            if (depth != 24) {
                *why = "its pattern has " + std::to_string(depth) + " bits a dot, not RGB";
                return std::nullopt;
            }
            return width * 3;
        }
        if (depth == 8) {
            return width;
        }
        if (depth == 1 && device.pageLanguage) {
            return (width + 7) / 8;
        }
        *why = "its pattern has " + std::to_string(depth) + " bits a dot, which no gray image takes";
        return std::nullopt;
    default:
        *why = "this print mode cannot print it in this build";
        return std::nullopt;
    }
}

}  // namespace

// The order of the tests matters: the band layer is settled first, then colour jobs with the fill
// index, and only then the split by page language and depth. Because colour with the fill index
// has returned by then, the FillPattern results further down are reached by monochrome jobs only.
TrustRoad trustRoadOf(const PagePassTrust& d, uint32_t depth)
{
    const int32_t m = d.support;
    const bool fillIndex = (m & kTrustFillIndex) != 0;
    const bool noFillForm = (m & kTrustFillForms) == 0;
    if (!d.pageLanguage && (m & kTrustBandLayer) != 0) {
        // A band-layer model gets no second choice: without the layer the answer is None, even if
        // its other bits would allow tiles.
        return d.bandLayer ? TrustRoad::BandLayer : TrustRoad::None;
    }
    // The page pass leaves colour jobs of these models to the page set-up.
    if (d.colour && fillIndex) {
        return d.watermarkSetUp ? TrustRoad::Watermark : TrustRoad::None;
    }
    if (d.pageLanguage) {
        if (d.colour && depth <= 8) {
            return noFillForm ? TrustRoad::IndexTiles : TrustRoad::None;
        }
        return noFillForm ? TrustRoad::ImageTiles : fillIndex ? TrustRoad::FillPattern : TrustRoad::None;
    }
    if (depth > 8) {
        // Only colour tiles draw: a monochrome job has no road for them.
        return d.colour ? TrustRoad::ImageTiles : TrustRoad::None;
    }
    return noFillForm ? TrustRoad::IndexTiles : fillIndex ? TrustRoad::FillPattern : TrustRoad::None;
}

// The watermark, the band layer and None are not the page pass's to draw, so they answer false.
bool pagePassRoad(TrustRoad road)
{
    return road == TrustRoad::FillPattern || road == TrustRoad::IndexTiles || road == TrustRoad::ImageTiles;
}

// Returns nullopt when the road can print the record, else the end of a sentence giving the
// reason. The checks build on each other: the sides are bounded before they are multiplied, and
// the offsets are checked before the data length is compared.
std::optional<std::string> trustRecordProblem(const TintBlockDataImage& record, TrustRoad road,
                                              const PagePassTrust& device, int32_t form)
{
    if (road == TrustRoad::BandLayer) {
        return holdsBandLayer(record)
                   ? std::nullopt
                   : std::optional<std::string>("its pattern is not a one-bit pattern with two colours");
    }
    if (record.width == 0 || record.height == 0) {
        return "its pattern has no width or no height";
    }
    if (record.width > kMostTileSide || record.height > kMostTileSide) {
        return "its pattern is larger than " + std::to_string(kMostTileSide) + " dots a side";
    }
    // A palette offset of 0 means no palette. Otherwise the palette must start after the header
    // and not beyond the data: palette at 32 and data at 40 pass and leave room for two entries.
    if (record.dataOffset < kRecordHeaderBytes ||
        (record.paletteOffset != 0 &&
         (record.paletteOffset < kRecordHeaderBytes || record.paletteOffset > record.dataOffset))) {
        return "its pattern record is damaged";
    }
    std::string why;
    const std::optional<uint64_t> rowBytes = rowBytesOf(road, device, record.depth, record.width, &why);
    if (!rowBytes) {
        return why;
    }
    const uint64_t bytes = *rowBytes * record.height;
    // A coded pattern's length says nothing about its size in dots, so only emptiness can be
    // checked. Plain rows must all be there: 600 x 400 one-bit dots need 75 * 400 = 30000 bytes.
    if (form == 5) {
        if (record.dataLength == 0) {
            return "its coded pattern is empty";
        }
        // Tiles are sent from the pattern's rows.
        if (road == TrustRoad::IndexTiles || road == TrustRoad::ImageTiles) {
            return "its pattern is coded, and tiles need its rows";
        }
    } else if (bytes > record.dataLength || bytes > kMostImageBytes) {
        return "its pattern record holds fewer bytes than its size needs";
    }
    if (road == TrustRoad::IndexTiles || road == TrustRoad::ImageTiles) {
        const TileGrid grid = tileGrid(record.width, record.height, device.areaWidth, device.areaHeight);
        if (grid.count() > kMostTrustTiles) {
            return "its tiles are too small: " + std::to_string(grid.count()) + " of them would cover a side, " +
                   "more than " + std::to_string(kMostTrustTiles);
        }
    }
    return std::nullopt;
}

// The data lies in the same block of memory as the header, so the pointer is good only as long as
// the record is, and the offset should have passed trustRecordProblem.
const uint8_t* trustPatternData(const TintBlockDataImage& record)
{
    return reinterpret_cast<const uint8_t*>(&record) + record.dataOffset;
}

// Counts the tiles needed to cover the area, a partly used tile counting as a whole one: 256 x 256
// tiles over 600 x 400 give 3 columns and 2 rows. A tile side that comes to 0 returns early,
// before the division.
TileGrid tileGrid(double tileWidth, double tileHeight, double areaWidth, double areaHeight)
{
    const auto side = [](double v) -> uint32_t {
        // NaN fails the comparison and becomes 0 like a negative side; the upper bound keeps the
        // conversion to an integer defined.
        return v > 0 ? static_cast<uint32_t>(std::min(v, double{std::numeric_limits<uint32_t>::max()})) : 0u;
    };
    TileGrid g;
    g.tileWidth = side(tileWidth);
    g.tileHeight = side(tileHeight);
    if (g.tileWidth == 0 || g.tileHeight == 0) {
        return g;
    }
    const float columns = std::ceil(static_cast<float>(side(areaWidth)) / static_cast<float>(g.tileWidth));
    const float rows = std::ceil(static_cast<float>(side(areaHeight)) / static_cast<float>(g.tileHeight));
    g.columns = side(columns);
    g.rows = side(rows);
    return g;
}

int trustPaletteEntries(int bits)
{
    switch (bits) {
    case 1:
        return 2;
    case 2:
        return 4;
    case 4:
        return 16;
    default:
        return 256;
    }
}

// The result has 256 entries of four bytes whatever the depth, so any index up to 255 finds one;
// entries not filled stay zero.
std::vector<uint8_t> trustPalette(const TintBlockDataImage& record, int bits, bool swap)
{
    constexpr size_t kEntries = 256;
    std::vector<uint8_t> palette(kEntries * kPaletteEntryBytes, 0);
    const auto n = static_cast<uint32_t>(trustPaletteEntries(bits));
    if (record.paletteOffset == 0) {
        for (uint32_t i = 0; i < n; ++i) {
            // Without a palette, one-bit patterns get white for 0 and black for 1, while deeper
            // ones rise from black to white: two bits give 0, 85, 170, 255.
            const auto v = static_cast<uint8_t>(n == 2 ? (i == 0 ? 255 : 0) : i * 255 / (n - 1));
            std::memset(&palette[i * kPaletteEntryBytes], v, 3);
        }
        return palette;
    }
    // Only the entries that fit between palette and data are copied, so pattern bytes are not
    // taken for colours.
    const uint32_t held =
        record.dataOffset > record.paletteOffset ? (record.dataOffset - record.paletteOffset) / kPaletteEntryBytes : 0;
    const uint8_t* from = reinterpret_cast<const uint8_t*>(&record) + record.paletteOffset;
    for (uint32_t i = 0; i < std::min(n, held); ++i) {
        uint8_t* entry = &palette[i * kPaletteEntryBytes];
        std::memcpy(entry, from + i * kPaletteEntryBytes, kPaletteEntryBytes);
        if (swap) {
            std::swap(entry[0], entry[2]);
        }
    }
    return palette;
}

// Unpacks each index into three colour bytes or one gray byte. Rows are read by the record's sizes
// without a look at dataLength, so the record must be in plain rows and accepted by
// trustRecordProblem beforehand.
std::optional<std::vector<uint8_t>> expandedTile(const TintBlockDataImage& record, bool colour)
{
    if (!indexDepth(record.depth)) {
        return std::nullopt;
    }
    const auto bits = static_cast<int>(record.depth);
    // Entries are stored blue, green, red, as the library road reads them.
    const std::vector<uint8_t> palette = trustPalette(record, bits, true);
    const size_t rowBytes = (size_t{record.width} * record.depth + 7) / 8;
    const size_t pixelBytes = colour ? 3 : 1;
    std::vector<uint8_t> out;
    try {
        out.resize(size_t{record.width} * record.height * pixelBytes);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    const uint8_t* data = trustPatternData(record);
    const uint32_t mask = (1u << record.depth) - 1;
    uint8_t* to = out.data();
    for (uint32_t y = 0; y < record.height; ++y) {
        const uint8_t* row = data + y * rowBytes;
        for (uint32_t x = 0; x < record.width; ++x) {
            const size_t bit = size_t{x} * record.depth;
            // The leftmost dot sits in the highest bits. At two bits a dot, dot 5 starts at bit
            // 10: byte 1, shifted right by 8 - 2 - 2 = 4, then masked with 3.
            const uint32_t index = (row[bit / 8] >> (8 - record.depth - bit % 8)) & mask;
            const uint8_t* entry = &palette[index * kPaletteEntryBytes];
            if (colour) {
                std::memcpy(to, entry, 3);
            } else {
                *to = luminanceByte(markLuminance(entry));
            }
            to += pixelBytes;
        }
    }
    return out;
}

}  // namespace filter::security
