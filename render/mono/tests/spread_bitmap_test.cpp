// The mono spread's bitmaps and glyphs: the worked edge cases, the tile test
// of glyphs, and every worker of both libraries against the dot-by-dot
// reference on fixed-seed random records.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "render/mono/spread.h"
#include "render/mono/spread_hb2.h"
#include "render/mono/spread_pc2m.h"
#include "spread_fixture.h"

namespace render::mono {
namespace {

using spread_test::RandomBitmap;
using spread_test::SpreadBand;
using spread_test::TestSource;
using spread_test::TestTile;

// Paints one-bit source records onto a small raster and checks the bytes that come out. A test
// puts code, flags, tiles and offsets into a SpreadBand, points an IMBitmap at a source it owns
// and hands both to a worker. band.mode() builds the worker's state from the band's fields at the
// moment of the call, so the settings have to be complete by then. The result is held against
// hand-worked rows, against the reference painter working on the band's second raster, or against
// a second band. In the sweeps a record paints over the dots the earlier ones left.
TestTile tile(std::vector<uint8_t> bytes, uint16_t height = 1)
{
    // The size is read before the next line moves the bytes away. Nine bytes at height 3 give rows
    // of 3; the height has to be nonzero and divide the size.
    const auto rowBytes = static_cast<uint16_t>(bytes.size() / height);
    return TestTile::of(std::move(bytes), height, rowBytes);
}

// One bitmap or glyph on a band of one or more rows; by default code 0xCC,
// both flags set, one-byte tiles, a one-byte source row, row 0.
struct BitmapCase {
    const char* name;
    // The case table names its fields, and designated initializers must follow declaration order,
    // so moving a field here can stop the table from compiling.
    bool glyph = false;
    uint8_t code = 0xCC;
    bool patternOpaque = true;
    bool srcOpaque = true;
    TestTile pattern = tile({0x5A});
    TestTile mask = tile({0x5A});
    TestTile srcColor = tile({0x5A});
    // Page row of the band's first row. A tile starts at its row top % height, so top 2 over a
    // tile of height 3 begins with tile row 2.
    int top = 0;
    // Source bit that lands on column x0, counted from the high bit of the source row's first
    // byte.
    int srcColumnOffset = 0;
    std::vector<uint8_t> source = {};
    int sourceRowBytes = 1;
    // Band rows with both ends included, as are the columns x0 and x1 below.
    int first = 0;
    int last = 0;
    int x0 = 0;
    int x1 = 7;
    uint8_t before = 0x00;                   // every raster byte
    // Also sets the band's size: one band row per entry, with as many bytes as the first entry
    // has. A trailing 0x00 beyond the span therefore checks that the worker stopped in time.
    std::vector<std::vector<uint8_t>> rows;  // the raster after, row by row
};

// Bitmaps and glyphs share one record type, so the flag alone decides which TessaPC2m dispatcher,
// and with it which paint rule, the record meets.
void spreadBitmap(bool glyph, SpreadMode* mode, const IMBitmap* record)
{
    if (glyph) {
        pc2m::spread().imCharSpread(mode, record);
    } else {
        pc2m::spread().imBitmapSpread(mode, record);
    }
}

TEST(MonoSpreadBitmaps, WorkedEdgeCases)
{
    // Column 0 is the high bit of byte 0, so columns 3..5 are 0x10 + 0x08 + 0x04 = 0x1C. With
    // offset 5 and x0 = 2, source bits 5..8 of 0x05 0x80 are 1, 0, 1, 1 and move left onto columns
    // 2..5, giving 0x2C. With offset 1 and x0 = 6 the bits 1, 1, 0, 1 move right and straddle two
    // bytes as 0x03 0x40. The gray glyph keeps 0x0F & ~0x3C = 0x03 and adds 0xAA & 0x3C = 0x28,
    // which makes 0x2B.
    const BitmapCase cases[] = {
        {.name = "columns 3..5 of one byte: mask 0x1C", .source = {0xFF}, .x0 = 3, .x1 = 5, .rows = {{0x1C, 0x00}}},
        {.name = "columns 8..15: byte 1 whole", .source = {0xFF}, .x0 = 8, .x1 = 15, .rows = {{0x00, 0xFF, 0x00}}},
        {.name = "columns 3..20: 3 leading and 3 trailing bits kept",
         .source = {0xFF, 0xFF, 0xFF},
         .sourceRowBytes = 3,
         .x0 = 3,
         .x1 = 20,
         .rows = {{0x1F, 0xFF, 0xF8, 0x00}}},
        {.name = "column offset 5, x0 = 2: column 2 takes bit 5",
         .srcColumnOffset = 5,
         .source = {0x05, 0x80},
         .sourceRowBytes = 2,
         .x0 = 2,
         .x1 = 5,
         .rows = {{0x2C, 0x00}}},
        {.name = "column offset 1, x0 = 6: column 6 takes bit 1",
         .srcColumnOffset = 1,
         .source = {0x68},
         .x0 = 6,
         .x1 = 9,
         .rows = {{0x03, 0x40}}},
        {.name = "transparent source, code 0x00: only set source bits clear",
         .code = 0x00,
         .srcOpaque = false,
         .source = {0x5A},
         .before = 0xFF,
         .rows = {{0xA5}}},
        {.name = "glyph, 0xCC, black source colour: raster OR glyph",
         .glyph = true,
         .srcColor = tile({0xFF, 0xFF}),
         .source = {0x18},
         .before = 0x21,
         .rows = {{0x39}}},
        {.name = "glyph, 0xCC, gray source colour: set glyph bits take the tile's",
         .glyph = true,
         .srcColor = tile({0xAA}),
         .source = {0x3C},
         .before = 0x0F,
         .rows = {{0x2B}}},
        {.name = "glyph with a transparent source flag paints the same",
         .glyph = true,
         .srcOpaque = false,
         .srcColor = tile({0xAA}),
         .source = {0x3C},
         .before = 0x0F,
         .rows = {{0x2B}}},
        {.name = "bitmap, 0xCC, both flags: a copy of the source",
         .source = {0x96, 0x69},
         .sourceRowBytes = 2,
         .x1 = 15,
         .before = 0x3C,
         .rows = {{0x96, 0x69}}},
        {.name = "transparent pattern, mask byte 0: that byte unchanged",
         .code = 0x00,
         .patternOpaque = false,
         .mask = tile({0x00, 0xFF}),
         .source = {0xFF, 0xFF},
         .sourceRowBytes = 2,
         .x1 = 15,
         .before = 0xFF,
         .rows = {{0xFF, 0x00}}},
        {.name = "pattern phase 2, height 3: rows take tile rows 2, 0, 1",
         .code = 0xF0,
         .pattern = tile({0x11, 0x22, 0x33}, 3),
         .top = 2,
         .source = {0x00, 0x00, 0x00},
         .last = 2,
         .rows = {{0x33}, {0x11}, {0x22}}},
        {.name = "pattern row bytes 3, bytes 4..7: tile bytes 1, 2, 0, 1",
         .code = 0xF0,
         .pattern = tile({0xA1, 0xB2, 0xC3}),
         .source = {0, 0, 0, 0},
         .sourceRowBytes = 4,
         .x0 = 32,
         .x1 = 63,
         .rows = {{0x00, 0x00, 0x00, 0x00, 0xB2, 0xC3, 0xA1, 0xB2, 0x00}}},
    };
    for (const BitmapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The seed has no effect on the outcome, because clear() overwrites the random dots on the
        // next line.
        SpreadBand band(static_cast<int>(c.rows.size()), static_cast<int>(c.rows[0].size()), c.top, 1);
        band.clear(c.before);
        band.code = c.code;
        band.patternOpaque = c.patternOpaque;
        band.srcOpaque = c.srcOpaque;
        band.pattern = c.pattern;
        band.mask = c.mask;
        band.srcColor = c.srcColor;
        band.srcColumnOffset = c.srcColumnOffset;
        const TestSource source = TestSource::of(c.source, c.sourceRowBytes);
        // Rows are narrowed to 8 bits and columns to 16, so a case must keep first and last within
        // 255 and x0 and x1 within 65535.
        const IMBitmap record{source.data(),
                              static_cast<uint16_t>(c.sourceRowBytes),
                              static_cast<uint8_t>(c.first),
                              static_cast<uint8_t>(c.last),
                              static_cast<uint16_t>(c.x0),
                              static_cast<uint16_t>(c.x1)};
        spreadBitmap(c.glyph, &band.mode(), &record);
        EXPECT_TRUE(band.rowsAre(c.rows));
        // A rejected record could leave a raster that happens to look right, so the count is
        // checked beside the dots.
        EXPECT_EQ(band.rejected(), 0u);
    }
}

TEST(MonoSpreadBitmaps, CheckPatternLooksAtEveryByteOfTheTile)
{
    // The answer is 1 when all bytes are 0xFF and 0 as soon as one bit is clear. The odd byte sits
    // inside a group of four, just after one (the fifth of five) or in the second row, so a check
    // that stopped at the first four bytes would take some of these tiles for black.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        uint16_t height;
        int black;
    } cases[] = {
        {"one row of four 0xFF", {0xFF, 0xFF, 0xFF, 0xFF}, 1, 1},
        {"one byte 0xFE among them", {0xFF, 0xFF, 0xFE, 0xFF}, 1, 0},
        {"a single white byte", {0x00}, 1, 0},
        {"a single black byte", {0xFF}, 1, 1},
        {"three bytes, the last gray", {0xFF, 0xFF, 0x7F}, 1, 0},
        {"five bytes a row, the fifth white", {0xFF, 0xFF, 0xFF, 0xFF, 0x00}, 1, 0},
        {"three rows of three black bytes", std::vector<uint8_t>(9, 0xFF), 3, 1},
        {"two rows, a white bit in the last", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF}, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Eight bytes at height 2 make rows of 4. The slot holds a non-const pointer, hence the
        // cast.
        const IMSrcColor slot{const_cast<uint8_t*>(c.bytes.data()), 0, c.height,
                              static_cast<uint16_t>(c.bytes.size() / c.height)};
        EXPECT_EQ(CheckPattern(&slot), c.black);
    }
}

// A glyph under code 0xCC over a white one-byte source-colour tile paints
// its dots white, not black.
TEST(MonoSpreadBitmaps, GlyphOverAWhiteOneByteSourceColourPaintsWhite)
{
    SpreadBand band(1, 1, 0, 1);
    band.clear(0xFF);
    band.srcColor = tile({0x00});
    const TestSource glyph = TestSource::of({0x3C}, 1);
    const IMBitmap record{glyph.data(), 1, 0, 0, 0, 7};
    pc2m::spread().imCharSpread(&band.mode(), &record);
    // The band keeps its default code 0xCC. The glyph's bits 0x3C take the tile's zeros and the
    // others keep their ones: 0xFF & ~0x3C = 0xC3.
    EXPECT_EQ(band.rasterByte(0, 0), 0xC3);
}

// Every way a bitmap reaches a worker: both libraries' dispatchers and the
// four operation workers called straight.
struct Route {
    const char* name;
    // Tells the reference painter which rule to apply, because the record itself looks the same
    // for a bitmap and a glyph.
    bool glyph;
    std::function<void(SpreadMode*, const IMBitmap*)> paint;
};

// The list depends on the flags because the straight worker is picked for one pair of them, while
// the dispatchers get the flags through the state. Build it again after changing the band's flags,
// or the straight worker no longer fits the state it is given.
std::vector<Route> routes(bool patternOpaque, bool srcOpaque)
{
    const SpreadWorker<IMBitmap> straight =
        patternOpaque ? (srcOpaque ? Pat_Opaque_Src_Opaque : Pat_Opaque_Src_Transparent)
                      : (srcOpaque ? Pat_Transparent_Src_Opaque : Pat_Transparent_Src_Transparent);
    return {
        {"TessaPC2m bitmap", false, [](SpreadMode* m, const IMBitmap* b) { pc2m::spread().imBitmapSpread(m, b); }},
        {"TessaPC2m glyph", true, [](SpreadMode* m, const IMBitmap* b) { pc2m::spread().imCharSpread(m, b); }},
        {"TessaHB2 bitmap", false, [](SpreadMode* m, const IMBitmap* b) { hb2::spread().imBitmapSpread(m, b); }},
        {"TessaHB2 glyph", true, [](SpreadMode* m, const IMBitmap* b) { hb2::spread().imCharSpread(m, b); }},
        {"operation worker", false, straight},
    };
}

TEST(MonoSpreadBitmaps, EveryWorkerMatchesTheReferenceOnRandomRecords)
{
    std::mt19937 rng(8410);
    spread_test::forSweepBands(rng, [&](SpreadBand& band) {
        // Counts the records of one band. randomBitmap takes the edge bits from it: i % 8 for one
        // end, (i / 8) % 8 for the other, (i / 64) % 8 for the source offset. A full round takes
        // 512 records, and a band gets 255 * 4 + 160 = 1180.
        int i = 0;
        for (int code = 0; code < 256; ++code) {
            // The copy code has workers of its own.
            const int repeats = code == 0xCC ? 40 : 1;
            // The two low bits are the flags, so a code meets each of the four pairs once, and
            // 0xCC meets them 40 times.
            for (int flags = 0; flags < 4 * repeats; ++flags) {
                band.code = static_cast<uint8_t>(code);
                band.patternOpaque = (flags & 1) != 0;
                band.srcOpaque = (flags & 2) != 0;
                const std::vector<Route> all = routes(band.patternOpaque, band.srcOpaque);
                const Route& route = all[rng() % all.size()];
                band.pattern = TestTile::random(rng, 9, 64);
                band.mask = TestTile::random(rng, 9, 64);
                band.srcColor = TestTile::random(rng, 9, 64);
                // Random bytes hardly ever make an all-black tile, so about half the tiles are
                // filled with 0xFF to reach the case where a glyph under 0xCC is simply ORed into
                // the raster.
                if (rng() % 2 == 0) {
                    std::fill(band.srcColor.bytes.begin(), band.srcColor.bytes.end(), uint8_t{0xFF});
                }
                // Has to come before band.mode(), because it also sets the band's source column
                // and row offsets, from which the source's size is worked out.
                const RandomBitmap r = spread_test::randomBitmap(rng, band, i++);
                const IMBitmap record{r.source.data(),
                                      static_cast<uint16_t>(r.source.rowBytes),
                                      static_cast<uint8_t>(r.first),
                                      static_cast<uint8_t>(r.last),
                                      static_cast<uint16_t>(r.x0),
                                      static_cast<uint16_t>(r.x1)};
                route.paint(&band.mode(), &record);
                // Points into the band's own second raster, which still holds the dots from before
                // this record, so the reference starts from the same dots as the worker did.
                mono_ref::Raster expected = band.expected();
                mono_ref::bitmap(expected, band.paint(), r.source.data(), r.source.rowBytes, r.first, r.last, r.x0,
                                 r.x1, route.glyph);
                // A failed ASSERT returns from this lambda only; forSweepBands then sees the fatal
                // failure and ends the sweep.
                ASSERT_TRUE(band.matches())
                    << route.name << ", code " << code << ", flags " << (flags & 3) << ", rows " << r.first << ".."
                    << r.last << ", columns " << r.x0 << ".." << r.x1 << ", column offset " << band.srcColumnOffset
                    << ", row offset " << band.srcRowOffset << ", source row bytes " << r.source.rowBytes;
                band.settle();
            }
        }
        // mode() leaves the rejected count alone, so this one check covers all the band's records.
        EXPECT_EQ(band.rejected(), 0u);
    });
}

// Spans longer than the workers' operand chunks, at every shift.
TEST(MonoSpreadBitmaps, LongSpansMatchTheReference)
{
    std::mt19937 rng(8412);
    SpreadBand band(3, 600, 11, 12);
    // Four cases in a row share a route and go through the four flag pairs, so flags and routes
    // repeat after 20 cases, while the bits of x0 and x1 repeat after 64. 320 is the least common
    // multiple of the two.
    for (int n = 0; n < 320; ++n) {
        // Sets code, flags, tiles and offsets on the band, so routes() has to come after it. x0 is
        // at most 31 and x1 at least 4768, which makes spans of at least 4738 of the 4800 columns.
        const RandomBitmap r = spread_test::longBitmap(rng, band, n);
        const std::vector<Route> all = routes(band.patternOpaque, band.srcOpaque);
        const Route& route = all[static_cast<size_t>(n / 4) % all.size()];
        const IMBitmap record{r.source.data(),
                              static_cast<uint16_t>(r.source.rowBytes),
                              0,
                              2,
                              static_cast<uint16_t>(r.x0),
                              static_cast<uint16_t>(r.x1)};
        route.paint(&band.mode(), &record);
        mono_ref::Raster expected = band.expected();
        mono_ref::bitmap(expected, band.paint(), r.source.data(), r.source.rowBytes, 0, 2, r.x0, r.x1, route.glyph);
        ASSERT_TRUE(band.matches()) << route.name << ", code " << int(band.code) << ", columns " << r.x0 << ".." << r.x1
                                    << ", column offset " << band.srcColumnOffset;
        band.settle();
    }
}

// A span that ends on the last bit of the source's last row reads no byte
// after it (the row ends its allocation), at every shift, and paints as
// the same source with a longer row.
TEST(MonoSpreadBitmaps, ASourceEndingOnItsLastBitIsNotReadPast)
{
    std::mt19937 rng(8411);
    for (int offset = 0; offset < 8; ++offset) {
        for (int x0 = 0; x0 < 8; ++x0) {
            for (int rowBytes : {1, 2, 3, 6}) {
                // Reaches from the offset to the row's last bit: 2 row bytes at offset 5 leave 11
                // columns, and 1 row byte at offset 7 leaves a single one.
                const int width = rowBytes * 8 - offset;
                SCOPED_TRACE(::testing::Message()
                             << "column offset " << offset << ", x0 " << x0 << ", width " << width);
                const TestSource exact = TestSource::random(rng, rowBytes, 2);
                std::vector<uint8_t> longer;
                for (int row = 0; row < 2; ++row) {
                    longer.insert(longer.end(), exact.data() + row * rowBytes, exact.data() + (row + 1) * rowBytes);
                    // The extra byte is random and lies outside the span, so a worker that let
                    // bits from beyond the row into the raster would be likely to paint the two
                    // bands differently.
                    longer.push_back(static_cast<uint8_t>(rng()));
                }
                const TestSource wide = TestSource::of(longer, rowBytes + 1);
                // -1 marks the glyph round, which paints with code 0xCC.
                for (const int code : {0xCC, 0x66, -1}) {
                    const bool glyph = code < 0;
                    // Equal seeds give both bands the same dots, so a difference can come only
                    // from the source. Eight bytes a row are enough, since the largest x1 is 7 +
                    // 48 - 1 = 54.
                    SpreadBand a(2, 8, 0, 5);
                    SpreadBand b(2, 8, 0, 5);
                    for (SpreadBand* band : {&a, &b}) {
                        band->code = static_cast<uint8_t>(glyph ? 0xCC : code);
                        band->srcColumnOffset = offset;
                        band->srcColor = tile({0x6B});
                        band->pattern = tile({0x35});
                    }
                    const auto x1 = static_cast<uint16_t>(x0 + width - 1);
                    const IMBitmap shortRows{
                        exact.data(), static_cast<uint16_t>(rowBytes), 0, 1, static_cast<uint16_t>(x0), x1};
                    const IMBitmap longRows{wide.data(), static_cast<uint16_t>(rowBytes + 1), 0,
                                            1,           static_cast<uint16_t>(x0),           x1};
                    spreadBitmap(glyph, &a.mode(), &shortRows);
                    spreadBitmap(glyph, &b.mode(), &longRows);
                    for (int y = 0; y < 2; ++y) {
                        // Runs over whole rows, so dots outside the span are compared too.
                        for (int k = 0; k < 8; ++k) {
                            ASSERT_EQ(a.rasterByte(y, k), b.rasterByte(y, k)) << "row " << y << " byte " << k;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace render::mono
