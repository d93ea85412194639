// TessaHB2's band spread: its worked edge cases, and its quicker loops
// against TessaPC2m's plain workers on the same random records.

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
using spread_test::TestSource;
using spread_test::TestTile;

// `set` prepares the band and `paint` must apply the same record twice, to the band and to the
// reference raster. The loop then compares the two.
struct Hb2Case {
    const char* name;
    int height;
    int rowBytes;
    std::function<void(SpreadBand&)> set;
    // Paints through TessaHB2's dispatchers and the same through the reference.
    std::function<void(SpreadBand&, mono_ref::Raster&)> paint;
    // Spelled-out bytes check a case without leaning on the reference painter. Cases that leave
    // this empty rest on the comparison with the reference.
    std::vector<std::vector<uint8_t>> rows;  // the raster after, when given
};

TEST(MonoSpreadHb2, WorkedEdgeCases)
{
    std::mt19937 rng(8430);
    const auto fill = [](const FillRecord& record) {
        return [record](SpreadBand& band, mono_ref::Raster& expected) {
            record.paint(hb2::spreadTable(), &band.mode());
            record.paintReference(expected, band.paint());
        };
    };
    std::vector<PcodeVsetData> lines;
    for (int k = 0; k < 300; ++k) {
        // 300 is more than an 8-bit count can hold. Rows start at 0..12 and run for at most 7, so
        // the lowest row touched is 18 of a band of 20, and column 299 lies within its 320.
        lines.push_back({static_cast<uint8_t>(k % 13), static_cast<uint8_t>(1 + k % 7), static_cast<uint16_t>(k)});
    }
    const TestTile eight = TestTile::of({0x01, 0x12, 0x23, 0x34, 0x45, 0x56, 0x67, 0x78}, 1, 8);
    // Nine rows of 48 dots. The bitmap case reads columns 13..50 from offset 3, which is source
    // dots 3..40, so the record fits.
    const TestSource shifted = TestSource::random(rng, 6, 9);
    const Hb2Case cases[] = {
        {"a vertical record of 300 lines is painted whole",
         20,
         40,
         [](SpreadBand& band) {
             // 0x5A is pattern XOR destination, so a line left out, or painted twice, shows in the
             // raster.
             band.code = 0x5A;
             band.pattern = TestTile::of({0x3C, 0x99}, 2, 1);
         },
         fill(FillRecord::verticals(lines)),
         {}},
        {"code 0xA5 on a rectangle three bytes wide: NOT (P XOR D)",
         4,
         5,
         [](SpreadBand& band) {
             // Columns 8..31 are whole bytes 1..3, so there are no edge bits to mask. The four
             // rows outrun the tile's three, which makes it repeat downwards.
             band.code = 0xA5;
             band.pattern = TestTile::of({0x0F, 0x33, 0x55}, 3, 1);
         },
         fill(FillRecord::rectangle(8, 31, 0, 3)),
         {}},
        {"code 0xFF on columns 3..60: 3 leading and 3 trailing bits kept",
         1,
         9,
         [](SpreadBand& band) { band.code = 0xFF; },
         fill(FillRecord::spans({{3, 60, 0, 0}})),
         {{0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF8, 0x00}}},
        {"code 0xF0 on raster bytes 6..25, tile of 8 bytes: byte b takes tile byte b mod 8",
         2,
         28,
         [eight](SpreadBand& band) {
             // Columns 48..207 are bytes 6..25. The fill starts inside the tile, at tile byte 6
             // (0x67), and byte 8 is back at tile byte 0 (0x01).
             band.code = 0xF0;
             band.pattern = eight;
         },
         fill(FillRecord::rectangle(48, 207, 0, 1)),
         {}},
        {"transparent pattern and source, shifted, mask and colour tiles of other widths",
         9,
         8,
         [](SpreadBand& band) {
             // 0x6C is S XOR (P AND D), so the result depends on all three operands and a mistake
             // in any of them can show.
             band.code = 0x6C;
             band.patternOpaque = false;
             band.srcOpaque = false;
             band.srcColumnOffset = 3;
             // The three tiles have different heights and widths, so each must be repeated by its
             // own size. One shared row or byte index would go wrong.
             band.pattern = TestTile::of({0x35, 0xCA, 0x0F, 0xF0}, 2, 2);
             band.mask = TestTile::of({0xF3, 0x00, 0x7E, 0xFF, 0x81}, 5, 1);
             band.srcColor = TestTile::of({0xAA, 0x55, 0xCC, 0x33, 0x0F, 0xF0}, 2, 3);
         },
         [&shifted](SpreadBand& band, mono_ref::Raster& expected) {
             const IMBitmap record{shifted.data(), 6, 0, 8, 13, 50};
             hb2::spread().imBitmapSpread(&band.mode(), &record);
             mono_ref::bitmap(expected, band.paint(), shifted.data(), 6, 0, 8, 13, 50, false);
         },
         {}},
    };
    for (const Hb2Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpreadBand band(c.height, c.rowBytes, 7, 3);
        if (!c.rows.empty()) {
            // Cleared so that kept bits are known. For columns 3..60 the first byte becomes 0x1F
            // and byte 7, with columns 56..60 painted, becomes 0xF8.
            band.clear(0x00);
        }
        c.set(band);
        mono_ref::Raster expected = band.expected();
        c.paint(band, expected);
        EXPECT_TRUE(band.matches());
        EXPECT_TRUE(band.rowsAre(c.rows));
        // Without this, a refused record would only show up as a mismatch, with no hint of the
        // cause.
        EXPECT_EQ(band.rejected(), 0u);
    }
    // The tile of 8 bytes really repeats from raster byte 0.
    SpreadBand band(1, 28, 0, 3);
    band.code = 0xF0;
    band.pattern = eight;
    FillRecord::rectangle(48, 207, 0, 0).paint(hb2::spreadTable(), &band.mode());
    // Compares with the tile's own bytes rather than the reference, so a wrong starting point
    // shared by library and reference would still be found.
    for (int b = 6; b <= 25; ++b) {
        EXPECT_EQ(band.rasterByte(0, b), eight.bytes[static_cast<size_t>(b % 8)]) << "byte " << b;
    }
}

TEST(MonoSpreadHb2, QuickLoopsGiveThePlainWorkersBytes)
{
    std::mt19937 rng(8431);
    for (const int code : {0xA5, 0x00, 0xFF, 0xF0, 0x5A, 0xB8}) {
        for (int n = 0; n < 400; ++n) {
            const int rowBytes = 1 + static_cast<int>(rng() % 90u);
            // Both bands get the same seed and so start from the same bytes, which codes that read
            // the destination need for a fair comparison.
            const auto seed = static_cast<uint32_t>(rng());
            SpreadBand plain(8, rowBytes, 5, seed);
            SpreadBand quick(8, rowBytes, 5, seed);
            const TestTile pattern = TestTile::random(rng, 9, 8);
            const bool spans = rng() % 2 == 0;
            FillRecord record;
            if (spans) {
                // Half the lists have runs of whole rows, mostly one row
                // after another, broken by narrower spans and wraps.
                const bool wholeRows = rng() % 2 == 0;
                std::vector<_lsetdata> entries;
                uint8_t row = static_cast<uint8_t>(rng() % 8u);
                // The case number n + k moves on with each entry, so the spans of one list differ
                // in their edge bits.
                for (int k = 0; k < (wholeRows ? 8 : 4); ++k) {
                    int x0 = 0;
                    int x1 = 0;
                    spread_test::randomColumns(rng, plain, n + k, x0, x1);
                    // About three in four spans are widened to the full row. The rest keep their
                    // random columns and break the run.
                    if (wholeRows && rng() % 4 != 0) {
                        x0 = 0;
                        x1 = rowBytes * 8 - 1;
                    }
                    // Mostly the next row, with 7 going on to 0, otherwise any row. Rows may
                    // repeat, so the order of painting can matter.
                    row = static_cast<uint8_t>(wholeRows && rng() % 4 != 0 ? (row + 1) % 8 : rng() % 8u);
                    entries.push_back({static_cast<uint16_t>(x0), static_cast<uint16_t>(x1), row, 0});
                }
                record = FillRecord::spans(entries);
            } else {
                int x0 = 0;
                int x1 = 0;
                spread_test::randomColumns(rng, plain, n, x0, x1);
                record = FillRecord::rectangle(x0, x1, 0, 7);
            }
            // Set after the record is drawn and alike on both bands, leaving the library as the
            // only difference.
            for (SpreadBand* band : {&plain, &quick}) {
                band->code = static_cast<uint8_t>(code);
                band->pattern = pattern;
            }
            record.paint(pc2m::spreadTable(), &plain.mode());
            record.paint(hb2::spreadTable(), &quick.mode());
            // Goes over the whole raster rather than just the record's extent, so a stray write
            // beside a span is caught too.
            for (int y = 0; y < 8; ++y) {
                for (int b = 0; b < rowBytes; ++b) {
                    ASSERT_EQ(quick.rasterByte(y, b), plain.rasterByte(y, b))
                        << "code " << code << ", " << record.describe() << ", tile row bytes " << pattern.rowBytes
                        << ", row " << y << " byte " << b;
                }
            }
        }
    }
}

}  // namespace
}  // namespace render::mono
