// Trust patterns on the vector devices: roads, record checks, the tile grid
// and the palettes.

#include "filter/security/trust_roads.h"

#include <gtest/gtest.h>

#include <vector>

#include "security_standin/recording_security.h"

namespace {

using filter::security::PagePassTrust;
using filter::security::TrustRoad;

// A pattern record whose data are dataBytes bytes.
std::vector<uint8_t> record(uint32_t width, uint32_t height, uint32_t depth, uint32_t dataBytes,
                            const std::vector<uint8_t>& palette = {})
{
    // The data size is given apart from the dimensions, so a case can store less than its tile
    // needs, such as 63 bytes for 8 x 8 pixels of 8 bits.
    return security_standin::patternRecord(width, height, depth, std::vector<uint8_t>(dataBytes, 0x5A), palette);
}

const TintBlockDataImage& header(const std::vector<uint8_t>& r)
{
    // Nothing is copied: the header is read in place, so the vector must outlive the reference. A
    // temporary passed straight into a call lives until that whole statement ends, which is long
    // enough there.
    return *reinterpret_cast<const TintBlockDataImage*>(r.data());
}

// The page set-up goes with the page language, so a library device has none. The band layer and
// the expansion of index patterns are not set here; the tests that depend on them set them on the
// result.
PagePassTrust device(bool pageLanguage, bool colour, int32_t support)
{
    PagePassTrust d;
    d.pageLanguage = pageLanguage;
    d.colour = colour;
    d.support = support;
    d.watermarkSetUp = pageLanguage;
    d.areaWidth = 4960;
    d.areaHeight = 7016;
    return d;
}

// Each row changes few inputs against a neighbour, so the table shows what decides. Support 0x101
// leads to the page set-up in colour but to the fill pattern in mono, and 0x001 at depth 8 gives
// image tiles on the mono page language but index tiles on the mono library.
TEST(TrustRoads, TheRoadFollowsDeviceJobAndDepth)
{
    struct Case {
        const char* name;
        bool pageLanguage;
        bool colour;
        int32_t support;
        uint32_t depth;
        TrustRoad road;
        // Rows that leave this out have the band-layer entry. On the library, 0x301 then takes the
        // band layer although bit 8 is set too; the rows with 0x209 and no entry end with no road.
        bool libraryLaysBands = true;
    };
    const Case cases[] = {
        {"page language, colour, fill form: the page set-up", true, true, 0x101, 1, TrustRoad::Watermark},
        {"page language, colour, bit 8 among others", true, true, 0x301, 1, TrustRoad::Watermark},
        {"page language, colour, no fill form, index", true, true, 0x001, 4, TrustRoad::IndexTiles},
        {"page language, colour, no fill form, RGB", true, true, 0x001, 24, TrustRoad::ImageTiles},
        {"page language, colour, another form", true, true, 0x201, 4, TrustRoad::None},
        {"page language, mono, fill form", true, false, 0x101, 1, TrustRoad::FillPattern},
        {"page language, mono, no fill form", true, false, 0x001, 8, TrustRoad::ImageTiles},
        {"page language, mono, another form", true, false, 0x401, 1, TrustRoad::None},
        {"library, band layer first", false, true, 0x301, 1, TrustRoad::BandLayer},
        {"library without a band-layer entry, mono", false, false, 0x209, 1, TrustRoad::None, false},
        {"library without a band-layer entry, colour", false, true, 0x209, 1, TrustRoad::None, false},
        {"library, colour, fill form: no set-up to take it", false, true, 0x101, 1, TrustRoad::None},
        {"library, mono, fill form", false, false, 0x101, 1, TrustRoad::FillPattern},
        {"library, index tiles", false, false, 0x001, 8, TrustRoad::IndexTiles},
        {"library, colour RGB tiles", false, true, 0x001, 24, TrustRoad::ImageTiles},
        {"library, mono RGB: nothing would draw", false, false, 0x001, 24, TrustRoad::None},
    };
    for (const Case& c : cases) {
        // Puts the row's name into a failure message. EXPECT_EQ does not stop the loop, so several
        // rows can fail in one run.
        SCOPED_TRACE(c.name);
        PagePassTrust d = device(c.pageLanguage, c.colour, c.support);
        // Also true for the page-language rows, where it must not matter: 0x301 in colour still
        // goes to the page set-up there.
        d.bandLayer = c.libraryLaysBands;
        EXPECT_EQ(filter::security::trustRoadOf(d, c.depth), c.road);
    }
}

// The bitmap road's sheet (a small one: the tiles are small).
PagePassTrust sheetRoad(bool colour)
{
    PagePassTrust d = device(false, colour, 0x208);
    d.expandsIndex = true;
    // The area bounds the number of tiles. A 4 x 4 tile repeats 25 x 25 = 625 times here, but on
    // the 4960 x 7016 area of device() it would repeat 1240 x 1754 times, far beyond the 65 536
    // tiles allowed.
    d.areaWidth = 100;
    d.areaHeight = 100;
    return d;
}

// Each case pairs a record with a road and a device, because the same record can be taken on one
// road and refused on another.
TEST(TrustRoads, RecordsAreCheckedAgainstTheRoad)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> r;
        TrustRoad road;
        PagePassTrust d;
        int32_t form;
        bool refused;
    };
    // These two records are built whole and then get one offset overwritten in their bytes, since
    // record() has no parameter for offsets.
    std::vector<uint8_t> badOffset = record(8, 8, 8, 64);
    reinterpret_cast<TintBlockDataImage*>(badOffset.data())->dataOffset = 4;
    std::vector<uint8_t> paletteAfterData = record(8, 8, 8, 64, std::vector<uint8_t>(16));
    reinterpret_cast<TintBlockDataImage*>(paletteAfterData.data())->paletteOffset = 100;
    // Rows of pixels fill whole bytes: width 10 at one bit takes 2 bytes, so 4 rows need 8 and a
    // record with 7 is refused. In the same way 64 x 64 at 2 bits needs 1024 bytes and 4 x 4 at 4
    // bits needs 8. The coded form, 5 in the form column, has no such relation between size and
    // dimensions: 3 bytes are enough for 64 x 64, and only an empty record is refused on the page
    // set-up road.
    const Case cases[] = {
        {"a gray tile", record(64, 64, 8, 4096), TrustRoad::ImageTiles, device(true, false, 0), 0, false},
        {"width 0: columns without end", record(0, 8, 8, 64), TrustRoad::ImageTiles, device(true, false, 0), 0, true},
        {"height 0", record(8, 0, 8, 64), TrustRoad::ImageTiles, device(true, false, 0), 0, true},
        {"data shorter than w x h x depth", record(8, 8, 8, 63), TrustRoad::ImageTiles, device(true, false, 0), 0,
         true},
        {"data offset inside the header", badOffset, TrustRoad::ImageTiles, device(true, false, 0), 0, true},
        {"palette after the data", paletteAfterData, TrustRoad::IndexTiles, device(true, true, 0), 0, true},
        {"65 536 tiles and no more", record(31, 31, 8, 961), TrustRoad::ImageTiles,
         [] {
             // The area is 7936 each way, which a 31 x 31 tile covers in 256 x 256 = 65 536 tiles,
             // exactly the limit. The lambda is called on the spot, giving this row its own area
             // inside the const table.
             PagePassTrust d = device(true, false, 0);
             d.areaWidth = 31 * 256;
             d.areaHeight = 31 * 256;
             return d;
         }(),
         0, false},
        {"one tile too many", record(31, 31, 8, 961), TrustRoad::ImageTiles,
         [] {
             PagePassTrust d = device(true, false, 0);
             // One unit more of width begins a 257th column, because a part of a tile counts as a
             // whole one: 257 x 256 = 65 792 tiles, over the limit.
             d.areaWidth = 31 * 256 + 1;
             d.areaHeight = 31 * 256;
             return d;
         }(),
         0, true},
        {"fill pattern of 4 bits", record(8, 8, 4, 32), TrustRoad::FillPattern, device(true, false, 0x100), 0, true},
        {"one-bit rows of width 10: 2 bytes", record(10, 4, 1, 8), TrustRoad::FillPattern, device(true, false, 0x100),
         0, false},
        {"one-bit rows one byte short", record(10, 4, 1, 7), TrustRoad::FillPattern, device(true, false, 0x100), 0,
         true},
        {"coded form: any stored size", record(64, 64, 1, 3), TrustRoad::Watermark, device(true, true, 0x100), 5,
         false},
        {"coded form: empty", record(64, 64, 1, 0), TrustRoad::Watermark, device(true, true, 0x100), 5, true},
        {"coded form: no tiles", record(64, 64, 1, 512), TrustRoad::ImageTiles, device(true, false, 0), 5, true},
        {"RGB tile in colour", record(64, 64, 24, 64 * 64 * 3), TrustRoad::ImageTiles, device(false, true, 0), 0,
         false},
        {"gray tile in a colour job", record(4, 4, 8, 16), TrustRoad::ImageTiles, device(false, true, 0), 0, true},
        {"2-bit index on the library", record(4, 4, 2, 4), TrustRoad::IndexTiles, device(false, false, 0), 0, true},
        {"2-bit index on the page language", record(64, 64, 2, 1024), TrustRoad::IndexTiles, device(true, true, 0), 0,
         false},
        // The bitmap road expands index patterns through their palette.
        {"one-bit tile on the bitmap road", record(10, 4, 1, 8), TrustRoad::ImageTiles, sheetRoad(false), 0, false},
        {"one-bit tile one byte short", record(10, 4, 1, 7), TrustRoad::ImageTiles, sheetRoad(false), 0, true},
        {"4-bit tile in colour on the bitmap road", record(4, 4, 4, 8), TrustRoad::ImageTiles, sheetRoad(true), 0,
         false},
        {"one-bit tile on the library", record(8, 8, 1, 8), TrustRoad::ImageTiles, device(false, false, 0), 0, true},
        {"RGB tile in gray on the bitmap road", record(4, 4, 24, 48), TrustRoad::ImageTiles, sheetRoad(false), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result is empty for a record that is taken and holds the reason for a refusal. The
        // reason is printed when the expectation fails, which tells why a good record was turned
        // down.
        const auto why = filter::security::trustRecordProblem(header(c.r), c.road, c.d, c.form);
        EXPECT_EQ(why.has_value(), c.refused) << why.value_or("");
    }
}

TEST(TrustRoads, TheGridRoundsUpAndOverhangs)
{
    struct Case {
        const char* name;
        // Tile width and height first, then area width and height, in the order tileGrid takes
        // them.
        double tw, th, aw, ah;
        uint32_t columns, rows;
    };
    // In the first row 250 / 100 = 2.5 rounds up to 3 rows. In the second, 100.9 and 300.7 count
    // as 100 and 300, giving 3 columns, and 50.5 counts as 50, giving 2 rows. A negative area
    // width empties the columns alone, while the rows are still 100 / 10 = 10; a tile width of 0
    // empties both.
    const Case cases[] = {
        {"3 x 2.5 tiles give 3 x 3", 100, 100, 300, 250, 3, 3},
        {"sizes truncate", 100.9, 50.5, 300.7, 100, 3, 2},
        {"a negative area is empty", 10, 10, -5, 100, 0, 10},
        {"a tile of 0 tiles nothing", 0, 10, 100, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const filter::security::TileGrid g = filter::security::tileGrid(c.tw, c.th, c.aw, c.ah);
        EXPECT_EQ(g.columns, c.columns);
        EXPECT_EQ(g.rows, c.rows);
    }
    std::vector<std::pair<int32_t, int32_t>> corners;
    // Corners come row by row with x running fastest, so corner 1 is one tile to the right and
    // corner 3 starts the second row. The last row starts at 200 and reaches 300, past the area's
    // height of 250.
    filter::security::tileGrid(100, 100, 300, 250).forEach([&](int32_t x, int32_t y) { corners.emplace_back(x, y); });
    // Must stop the test on failure, as the lines below index up to corner 8.
    ASSERT_EQ(corners.size(), 9u);
    EXPECT_EQ(corners[1], std::make_pair(100, 0));
    EXPECT_EQ(corners[3], std::make_pair(0, 100));
    EXPECT_EQ(corners[8], std::make_pair(200, 200));
}

TEST(TrustRoads, PalettesComeFromTheRecordOrAreMadeUp)
{
    const std::vector<uint8_t> none = record(8, 1, 1, 1);
    // Without a palette in the record, one bit gets white for index 0 and black for index 1, the
    // reverse of the ramps for deeper patterns, which start at black. Entries take 4 bytes, the
    // last one 0.
    std::vector<uint8_t> p = filter::security::trustPalette(header(none), 1, false);
    // 256 entries of 4 bytes, whatever the depth; a one-bit pattern uses only the first 8 bytes.
    ASSERT_EQ(p.size(), 1024u);
    EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + 8), (std::vector<uint8_t>{255, 255, 255, 0, 0, 0, 0, 0}));
    const std::vector<uint8_t> ramp = record(4, 1, 2, 1);
    // Two bits give four grays in steps of 255 / 3 = 85.
    p = filter::security::trustPalette(header(ramp), 2, false);
    EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + 16),
              (std::vector<uint8_t>{0, 0, 0, 0, 85, 85, 85, 0, 170, 170, 170, 0, 255, 255, 255, 0}));

    // A palette of two entries for a 4-bit pattern: the rest stays 0.
    const std::vector<uint8_t> held = record(2, 1, 4, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    // The last argument swaps the first and third byte of each entry and leaves the fourth alone:
    // 1, 2, 3, 4 becomes 3, 2, 1, 4. With false, below, the bytes keep the record's order.
    p = filter::security::trustPalette(header(held), 4, true);
    EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + 12),
              (std::vector<uint8_t>{3, 2, 1, 4, 7, 6, 5, 8, 0, 0, 0, 0}));
    p = filter::security::trustPalette(header(held), 4, false);
    EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(filter::security::trustPaletteEntries(8), 256);
    // The count stays at 256 for 24 bits and does not grow to 2 to the power of 24.
    EXPECT_EQ(filter::security::trustPaletteEntries(24), 256);
}

// The bitmap road's tiles: index pixels from the high bits of each row's
// bytes, through the record's palette (or the made-up one), its entries
// blue, green, red as the tint-block generator writes them (colour 2's
// 255, 255, 0 is cyan, as the library road prints it): R, G, B bytes in
// colour, the luminance byte otherwise.
TEST(TrustRoads, IndexTilesAreExpandedThroughTheirPalette)
{
    // 10 x 2 one-bit pixels: rows 0b10110000 0b01000000, 0b01000000 0b10000000.
    const std::vector<uint8_t> white = {255, 255, 255, 0, 10, 20, 30, 0};
    // Each row starts on a new byte, so the low 6 bits of its second byte are padding. In the
    // first row, 0xB0 gives pixels 1, 0, 1, 1, 0, 0, 0, 0 and 0x40 gives 0, 1.
    const std::vector<uint8_t> bits = {0xB0, 0x40, 0x40, 0x80};
    const std::vector<uint8_t> oneBit = security_standin::patternRecord(10, 2, 1, bits, white);
    // In gray the tile has one byte per pixel, 20 in all. The luminance 21.85 of entry 1 is cut to
    // 21, not rounded to 22.
    const auto gray = filter::security::expandedTile(header(oneBit), false);
    ASSERT_TRUE(gray);
    // 0.299 x 30 + 0.587 x 20 + 0.114 x 10 = 21.85.
    EXPECT_EQ(*gray, (std::vector<uint8_t>{21,  255, 21,  21,  255, 255, 255, 255, 255, 21,  //
                                           255, 21,  255, 255, 255, 255, 255, 255, 21,  255}));
    const auto rgb = filter::security::expandedTile(header(oneBit), true);
    ASSERT_TRUE(rgb);
    // 10 x 2 pixels of 3 bytes.
    ASSERT_EQ(rgb->size(), 60u);
    // The first pixel has index 1, stored as blue 10, green 20, red 30 and so written out as 30,
    // 20, 10. The second has index 0, which is white.
    EXPECT_EQ(std::vector<uint8_t>(rgb->begin(), rgb->begin() + 6), (std::vector<uint8_t>{30, 20, 10, 255, 255, 255}));
    const std::vector<uint8_t> colourTwo = {255, 255, 255, 0, 255, 255, 0, 0};
    const auto cyan =
        filter::security::expandedTile(header(security_standin::patternRecord(1, 1, 1, {0x80}, colourTwo)), true);
    // An empty result compares unequal to any vector, so this line needs no check for a value
    // before it.
    EXPECT_EQ(cyan, (std::vector<uint8_t>{0, 255, 255}));

    // Without a palette: a 2-bit pattern over the gray ramp, a 4-bit one over
    // the ramp of 16.
    const std::vector<uint8_t> twoBit = security_standin::patternRecord(4, 1, 2, {0x1B});
    // 0x1B is 00 01 10 11 in bits, the indexes 0 to 3 from left to right.
    EXPECT_EQ(filter::security::expandedTile(header(twoBit), false), (std::vector<uint8_t>{0, 85, 170, 255}));
    // The pixels are the half bytes 0, 15 and 8, and the last half byte is padding. The ramp of 16
    // rises by 255 / 15 = 17, so index 8 becomes 136.
    const std::vector<uint8_t> fourBit = security_standin::patternRecord(3, 1, 4, {0x0F, 0x80});
    EXPECT_EQ(filter::security::expandedTile(header(fourBit), false), (std::vector<uint8_t>{0, 255, 136}));
    // RGB patterns are not index ones.
    EXPECT_FALSE(filter::security::expandedTile(header(record(1, 1, 24, 3)), true));
}

}  // namespace
