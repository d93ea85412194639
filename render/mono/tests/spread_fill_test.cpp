// The mono spread's fills (span lists, compressed span lists, vertical
// lines, rectangle sets, rectangles): the worked edge cases and every
// worker of both libraries against the dot-by-dot reference on fixed-seed
// random records.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "render/mono/spread_hb2.h"
#include "render/mono/spread_pc2m.h"
#include "spread_fixture.h"
#include "spread_records_builder.h"

namespace render::mono {
namespace {

using spread_test::FillRecord;
using spread_test::SpreadBand;
using spread_test::TestTile;

// Paints fill records, which carry no source bitmap, through the libraries' worker tables and
// checks the raster. A worked case clears a band, applies its settings, paints through the
// TessaPC2m table and compares with rows written out by hand. The random sweep picks a library for
// each record, lets the reference paint the same record on the band's second raster and compares
// the two. Settings must be on the band before band.mode() is called, because that call builds the
// state the workers read.
struct FillCase {
    const char* name;
    // Runs after the band is cleared and before the record is painted.
    std::function<void(SpreadBand&)> set;
    FillRecord record;
    uint8_t before;                          // every raster byte
    std::vector<std::vector<uint8_t>> rows;  // the raster after, row by row
};

TEST(MonoSpreadFills, WorkedEdgeCases)
{
    // Returns a setter that captures by value, since the parameters are gone by the time it runs.
    // A tile left at its default has no bytes and becomes a slot with a null pointer.
    const auto code = [](uint8_t c, TestTile pattern = {}, bool opaque = true, TestTile mask = {}) {
        return [=](SpreadBand& band) {
            band.code = c;
            band.pattern = pattern;
            band.patternOpaque = opaque;
            band.mask = mask;
        };
    };
    const TestTile tile3 = TestTile::of({0x11, 0x22, 0x33}, 1, 3);
    const TestTile any = TestTile::of({0x5A}, 1, 1);
    // Tiles are anchored at raster byte 0, not at the span: a span from byte 1 starts with tile
    // byte 1 (0x22), and one from byte 2 with tile byte 2 (0x33). Columns 4..19 cover the low half
    // of byte 0, byte 1 and the high half of byte 2, so clearing them leaves 0xF0 0x00 0x0F.
    // Column 13 is bit 5 of byte 1, mask 0x04. 0x5A XORs the pattern in, so a second pass undoes
    // the first.
    const FillCase cases[] = {
        {"0xF0, opaque pattern: the tile from raster byte 0",
         code(0xF0, tile3),
         FillRecord::rectangle(8, 47, 0, 0),
         0x00,
         {{0x00, 0x22, 0x33, 0x11, 0x22, 0x33, 0x00}}},
        {"0x00 with an empty pattern slot: the span clears",
         code(0x00),
         FillRecord::rectangle(4, 19, 0, 1),
         0xFF,
         {{0xF0, 0x00, 0x0F}, {0xF0, 0x00, 0x0F}}},
        {"0xFF with an empty pattern slot: the span sets",
         code(0xFF),
         FillRecord::rectangle(4, 19, 0, 0),
         0x00,
         {{0x0F, 0xFF, 0xF0}}},
        {"0x00, transparent pattern: only the mask's dots clear",
         code(0x00, any, false, TestTile::of({0x0F}, 1, 1)),
         FillRecord::rectangle(0, 15, 0, 0),
         0xFF,
         {{0xF0, 0xF0}}},
        {"0xCC on a fill: the source is all ones",
         code(0xCC, any),
         FillRecord::rectangle(0, 15, 0, 0),
         0x00,
         {{0xFF, 0xFF}}},
        {"x0 = x1 = 10: byte 1, mask 0x20",
         code(0xFF),
         FillRecord::spans({{10, 10, 0, 0}}),
         0x00,
         {{0x00, 0x20, 0x00}}},
        {"two 0x5A spans on the same dots: the raster comes back",
         code(0x5A, tile3),
         FillRecord::spans({{3, 20, 1, 0}, {3, 20, 1, 0}}),
         0x3C,
         {{0x3C, 0x3C, 0x3C}, {0x3C, 0x3C, 0x3C}}},
        {"compressed spans from row 3: rows 3 and 4",
         code(0xFF),
         FillRecord::compressedSpans(3, {{0, 7}, {8, 15}}),
         0x00,
         {{0, 0}, {0, 0}, {0, 0}, {0xFF, 0}, {0, 0xFF}, {0, 0}}},
        {"vertical line at 13, 4 rows from row 2: byte 1, mask 0x04",
         code(0xFF),
         FillRecord::verticals({{2, 4, 13}}),
         0x00,
         {{0, 0}, {0, 0}, {0, 0x04}, {0, 0x04}, {0, 0x04}, {0, 0x04}, {0, 0}}},
        {"vertical line, transparent pattern, mask bit 0 on row 3",
         code(0x00, any, false, TestTile::of({0x04, 0x04, 0x04, 0x00}, 4, 1)),
         FillRecord::verticals({{0, 5, 5}}),
         0xFF,
         {{0xFB}, {0xFB}, {0xFB}, {0xFF}, {0xFB}}},
        {"tile of 3 bytes under bytes 2..6: tile bytes 2, 0, 1, 2, 0",
         code(0xF0, tile3),
         FillRecord::rectangleSet({{16, 55, 0, 1}}),
         0x00,
         {{0, 0, 0x33, 0x11, 0x22, 0x33, 0x11, 0}, {0, 0, 0x33, 0x11, 0x22, 0x33, 0x11, 0}}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Page row 0 gives each tile phase 0, so band row 0 takes tile row 0.
        SpreadBand band(static_cast<int>(c.rows.size()), static_cast<int>(c.rows[0].size()), 0, 1);
        band.clear(c.before);
        c.set(band);
        c.record.paint(pc2m::spreadTable(), &band.mode());
        EXPECT_TRUE(band.rowsAre(c.rows));
        EXPECT_EQ(band.rejected(), 0u);
    }
}

TEST(MonoSpreadFills, EveryWorkerMatchesTheReferenceOnRandomRecords)
{
    std::mt19937 rng(8420);
    spread_test::forSweepBands(rng, [&](SpreadBand& band) {
        int i = 0;
        for (int code = 0; code < 256; ++code) {
            // The codes with workers of their own, and TessaHB2's 0xA5.
            const bool own = code == 0x00 || code == 0xFF || code == 0xF0 || code == 0xA5;
            for (int n = 0; n < (own ? 64 : 4); ++n) {
                band.code = static_cast<uint8_t>(code);
                band.patternOpaque = (n & 1) != 0;
                band.pattern = TestTile::random(rng, 9, 64);
                band.mask = TestTile::random(rng, 9, 64);
                const FillRecord record = FillRecord::random(rng, band, i++);
                // The random number is drawn before the kind is looked at, so the sequence does
                // not depend on the kind. Rectangle sets go to TessaPC2m whatever the draw.
                const bool hb2Library = rng() % 2 == 0 && record.kind != FillRecord::Kind::rectangleSet;
                if (hb2Library) {
                    record.paint(hb2::spreadTable(), &band.mode());
                } else {
                    record.paint(pc2m::spreadTable(), &band.mode());
                }
                // The reference paints after the worker but on the other raster, which still holds
                // the dots from before this record.
                mono_ref::Raster expected = band.expected();
                record.paintReference(expected, band.paint());
                ASSERT_TRUE(band.matches()) << (hb2Library ? "TessaHB2 " : "TessaPC2m ") << record.describe()
                                            << ", code " << code << ", pattern opaque " << band.patternOpaque;
                // The raster is not cleared between records, so the next fill meets the mixed dots
                // this one left.
                band.settle();
            }
        }
        // The count adds up over the band, so one rejected record among them fails here.
        EXPECT_EQ(band.rejected(), 0u);
    });
}

}  // namespace
}  // namespace render::mono
