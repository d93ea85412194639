// TessaHB2's four-operand bitmap spread: its worked edge cases and every
// worker against the reference's per-dot rule (mask set: the first
// operation, else the second) on fixed-seed random records.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "render/mono/spread_hb2.h"
#include "spread_fixture.h"

namespace render::mono {
namespace {

using spread_test::RandomBitmap;
using spread_test::SpreadBand;
using spread_test::TestSource;
using spread_test::TestTile;

// One four-operand record on one row; by default opaque pattern and
// source, one-byte tiles, columns 0..7.
struct Rop4Case {
    const char* name;
    // Applied where the mask bit is set; code2 applies where it is clear. With code 0xCC, code2
    // 0xAA, source 0x3C, mask 0x0F and 0xF0 already in the raster, the high nibble keeps F and the
    // low nibble takes C, giving 0xFC.
    uint8_t code;
    uint8_t code2;
    bool patternOpaque = true;
    bool srcOpaque = true;
    TestTile pattern = TestTile::of({0x5A}, 1, 1);
    TestTile mask = TestTile::of({0x5A}, 1, 1);
    TestTile srcColor = TestTile::of({0x5A}, 1, 1);
    std::vector<uint8_t> source = {};
    std::vector<uint8_t> maskPlane = {};  // empty: a null plane
    int x0 = 0;
    // Inclusive, like x0, so 0..7 covers exactly one byte; column 0 is that byte's most
    // significant bit.
    int x1 = 7;
    uint8_t before = 0x00;       // every raster byte
    std::vector<uint8_t> after;  // the one row
};

// Each case compares the painted row with literal bytes and does not call the reference painter,
// so a mistake shared by worker and reference would still show here.
TEST(MonoSpreadRop4, WorkedEdgeCases)
{
    // Three results traced. With srcOpaque false, the low nibble of source 0x3C is 1100, so two
    // columns take 10 from colour 0xAA and two stay 00: 0xF8. For columns 13..15 the source's
    // leading bits 101 land in the low three bits of byte 1, whose upper five keep 11110 from
    // 0xF0: 0xF5. Tile bytes go by band byte, not by distance from x0: from column 11, byte 1
    // takes 0x21 with its first three columns left out, hence 0x01.
    const Rop4Case cases[] = {
        {.name = "both operations 0xCC: the mask plane is not read",
         .code = 0xCC,
         .code2 = 0xCC,
         .source = {0x3C},
         .before = 0xF0,
         .after = {0x3C}},
        {.name = "0xCC where the mask is set, 0xAA elsewhere",
         .code = 0xCC,
         .code2 = 0xAA,
         .source = {0x3C},
         .maskPlane = {0x0F},
         .before = 0xF0,
         .after = {0xFC}},
        {.name = "the same with a transparent source: mask and source set take the colour",
         .code = 0xCC,
         .code2 = 0xAA,
         .srcOpaque = false,
         .srcColor = TestTile::of({0xAA}, 1, 1),
         .source = {0x3C},
         .maskPlane = {0x0F},
         .before = 0xF0,
         .after = {0xF8}},
        {.name = "transparent pattern, mask tile 0 in byte 0: byte 0 unchanged",
         .code = 0x00,
         .code2 = 0xFF,
         .patternOpaque = false,
         .mask = TestTile::of({0x00, 0xFF}, 1, 2),
         .source = {0xFF, 0xFF},
         .maskPlane = {0x0F, 0x0F},
         .x1 = 15,
         .before = 0x5A,
         .after = {0x5A, 0xF0}},
        {.name = "columns 3..5: bits 3, 4, 5 of one byte",
         .code = 0xFF,
         .code2 = 0x00,
         .source = {0xFF},
         .maskPlane = {0xFF},
         .x0 = 3,
         .x1 = 5,
         .after = {0x1C}},
        {.name = "three bytes from a byte boundary: the first byte by the whole rule",
         .code = 0xCC,
         .code2 = 0x33,
         .source = {0x0F, 0x0F, 0x0F},
         .maskPlane = {0xFF, 0x00, 0xF0},
         .x0 = 8,
         .x1 = 31,
         .after = {0x00, 0x0F, 0xF0, 0x00, 0x00}},
        {.name = "tile of 4 bytes from x0 = 11: tile bytes 1, 2, ..., byte 6 tile byte 2",
         .code = 0xF0,
         .code2 = 0x00,
         .pattern = TestTile::of({0x10, 0x21, 0x32, 0x43}, 1, 4),
         .source = std::vector<uint8_t>(6, 0),
         .maskPlane = std::vector<uint8_t>(6, 0xFF),
         .x0 = 11,
         .x1 = 55,
         .after = {0x00, 0x01, 0x32, 0x43, 0x10, 0x21, 0x32, 0x00}},
        {.name = "shift -5: columns 8..12 kept, the planes' first three bits in 13..15",
         .code = 0xCC,
         .code2 = 0x00,
         .source = {0xA0},
         .maskPlane = {0xFF},
         .x0 = 13,
         .x1 = 15,
         .before = 0xF0,
         .after = {0xF0, 0xF5}},
    };
    for (const Rop4Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected row sets the band's width, so bytes outside x0..x1 are checked too: they
        // must still hold c.before.
        SpreadBand band(1, static_cast<int>(c.after.size()), 0, 1);
        band.clear(c.before);
        band.code = c.code;
        band.code2 = c.code2;
        band.patternOpaque = c.patternOpaque;
        band.srcOpaque = c.srcOpaque;
        band.pattern = c.pattern;
        band.mask = c.mask;
        band.srcColor = c.srcColor;
        // The record carries one row size for both planes, so a mask plane, when given, needs as
        // many bytes as the source.
        const auto rowBytes = static_cast<uint16_t>(c.source.size());
        const TestSource source = TestSource::of(c.source, rowBytes);
        const TestSource mask = c.maskPlane.empty() ? TestSource{} : TestSource::of(c.maskPlane, rowBytes);
        // The last two fields are the first and last row, both 0 for the single row.
        const IMRop4Bitmap record{
            source.data(), mask.data(), rowBytes, static_cast<uint16_t>(c.x0), static_cast<uint16_t>(c.x1), 0, 0};
        hb2::imRop4BitmapSpread(&band.mode(), &record);
        EXPECT_TRUE(band.rowsAre({c.after}));
        EXPECT_EQ(band.rejected(), 0u);
    }
}

// Each band receives 256 codes times 4 opacity combinations, 1024 records. The worker paints
// first, then the reference applies the same record to the expected raster and the two are
// compared.
TEST(MonoSpreadRop4, EveryWorkerMatchesTheReferenceOnRandomRecords)
{
    // The order of draws decides every later record, so adding or removing one draw changes the
    // whole sequence that this seed stands for.
    std::mt19937 rng(8440);
    spread_test::forSweepBands(rng, [&](SpreadBand& band) {
        int i = 0;
        for (int code = 0; code < 256; ++code) {
            for (int flags = 0; flags < 4; ++flags) {
                band.code = static_cast<uint8_t>(code);
                // About one record in eight uses the same code twice, so the case where the mask
                // plane makes no difference comes up often; independent bytes would agree only
                // once in 256.
                band.code2 = rng() % 8 == 0 ? band.code : static_cast<uint8_t>(rng());
                band.patternOpaque = (flags & 1) != 0;
                band.srcOpaque = (flags & 2) != 0;
                band.pattern = TestTile::random(rng, 9, 64);
                band.mask = TestTile::random(rng, 9, 64);
                band.srcColor = TestTile::random(rng, 9, 64);
                const RandomBitmap r = spread_test::randomBitmap(rng, band, i++);
                const IMRop4Bitmap record{r.source.data(),
                                          r.maskPlane.data(),
                                          static_cast<uint16_t>(r.source.rowBytes),
                                          static_cast<uint16_t>(r.x0),
                                          static_cast<uint16_t>(r.x1),
                                          static_cast<uint8_t>(r.first),
                                          static_cast<uint8_t>(r.last)};
                hb2::imRop4BitmapSpread(&band.mode(), &record);
                // matches() is not given this raster, so the comparison relies on it referring to
                // the band's own expected bytes; a detached copy would leave the reference's work
                // unseen.
                mono_ref::Raster expected = band.expected();
                mono_ref::rop4Bitmap(expected, band.paint(), r.source.data(), r.maskPlane.data(), r.source.rowBytes,
                                     r.first, r.last, r.x0, r.x1);
                // A failed ASSERT returns from the lambda only: it ends this band's records and
                // skips the rejected() check below, but that return does not by itself stop
                // forSweepBands.
                ASSERT_TRUE(band.matches()) << "codes " << code << " and " << int(band.code2) << ", flags " << flags
                                            << ", rows " << r.first << ".." << r.last << ", columns " << r.x0 << ".."
                                            << r.x1 << ", column offset " << band.srcColumnOffset << ", row offset "
                                            << band.srcRowOffset << ", plane row bytes " << r.source.rowBytes;
                band.settle();
            }
        }
        EXPECT_EQ(band.rejected(), 0u);
    });
}

// Spans longer than the workers' operand chunks, at every shift.
TEST(MonoSpreadRop4, LongSpansMatchTheReference)
{
    std::mt19937 rng(8441);
    // Three rows of 600 bytes, 4800 columns each, leave room for long spans; each record below
    // covers all three rows, 0..2.
    SpreadBand band(3, 600, 11, 12);
    for (int n = 0; n < 128; ++n) {
        const RandomBitmap r = spread_test::longBitmap(rng, band, n);
        const IMRop4Bitmap record{r.source.data(),
                                  r.maskPlane.data(),
                                  static_cast<uint16_t>(r.source.rowBytes),
                                  static_cast<uint16_t>(r.x0),
                                  static_cast<uint16_t>(r.x1),
                                  0,
                                  2};
        hb2::imRop4BitmapSpread(&band.mode(), &record);
        mono_ref::Raster expected = band.expected();
        mono_ref::rop4Bitmap(expected, band.paint(), r.source.data(), r.maskPlane.data(), r.source.rowBytes, 0, 2, r.x0,
                             r.x1);
        ASSERT_TRUE(band.matches()) << "codes " << int(band.code) << " and " << int(band.code2) << ", columns " << r.x0
                                    << ".." << r.x1 << ", column offset " << band.srcColumnOffset;
        band.settle();
    }
}

}  // namespace
}  // namespace render::mono
