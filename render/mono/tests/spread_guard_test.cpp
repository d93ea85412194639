// The spread dispatchers' guard: a record outside the band, a source shorter
// than its span, or a state without a slot or function the chosen worker
// reads paints nothing and is counted on the state.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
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

// The libraries' tables without the debug assertion.
pc2m::SpreadTable quietPc2m()
{
    // This is a copy, so clearing the flag here leaves the library's own table as it was, and the
    // death test at the end still meets the assertion.
    pc2m::SpreadTable t = pc2m::spreadTable();
    t.assertRecords = false;
    return t;
}

hb2::SpreadTable quietHb2()
{
    // The same switch for the other library. Without it, a debug build could stop at the first
    // refused record instead of letting the test read the count.
    hb2::SpreadTable t = hb2::spreadTable();
    t.assertRecords = false;
    return t;
}

// Good rows are 0..5 and, at 4 bytes of 8 dots, good columns are 0..31. The cases build their
// limits from these two, so kHeight and kRowBytes * 8 are each the first value outside.
constexpr int kHeight = 6;
constexpr int kRowBytes = 4;

// One step of a table-driven test. `set` changes the band before its state is taken, then `paint`
// gets that state and sends one record through a dispatcher. The test of good records uses the
// same type.
struct BadCase {
    const char* name;
    std::function<void(SpreadBand&)> set;
    std::function<void(SpreadMode*)> paint;
};

// A band with every slot set and code 0x66; the cases take away what they test.
SpreadBand readyBand()
{
    // Every slot is filled so that a case which empties one slot, or spoils one extent, has a
    // single reason to be refused.
    SpreadBand band(kHeight, kRowBytes, 0, 9);
    // 0x66 is source XOR destination and ignores the pattern, yet the bitmap cases below expect an
    // empty pattern slot to be refused with it. Only codes such as 0xCC are expected to pass
    // without tiles.
    band.code = 0x66;
    // Differs from `code`, so a four-operand bitmap really has two operations to choose between.
    // Cases that want a single operation set code2 equal to code.
    band.code2 = 0x99;
    band.pattern = TestTile::of({0x35, 0xCA}, 2, 1);
    band.mask = TestTile::of({0x0F}, 1, 1);
    band.srcColor = TestTile::of({0xAA}, 1, 1);
    return band;
}

const TestSource& source()
{
    // Static because the painters below keep only the pointer and run later, when a local source
    // would be gone. It has 4 bytes for each of the kHeight rows, 32 dots a row.
    static const TestSource s = TestSource::of(std::vector<uint8_t>(4 * kHeight, 0x5A), 4);
    return s;
}

std::function<void(SpreadMode*)> bitmap(int first, int last, int x0, int x1, bool glyph = false, int rowBytes = 4,
                                        const uint8_t* data = source().data())
{
    // Captures by value, since the call's arguments are gone when the case runs. `data` is still
    // just a pointer, so its bytes must outlive the returned function.
    return [=](SpreadMode* mode) {
        // The extents narrow to the record's own field widths here. The limits used in these
        // tests, such as row 6 and column 32, fit and arrive unchanged.
        const IMBitmap b{data,
                         static_cast<uint16_t>(rowBytes),
                         static_cast<uint8_t>(first),
                         static_cast<uint8_t>(last),
                         static_cast<uint16_t>(x0),
                         static_cast<uint16_t>(x1)};
        if (glyph) {
            Spread(quietPc2m()).imCharSpread(mode, &b);
        } else {
            Spread(quietPc2m()).imBitmapSpread(mode, &b);
        }
    };
}

std::function<void(SpreadMode*)> fill(FillRecord record, bool hb2Library = false)
{
    // The record is copied into the closure, so its entry vectors live as long as the case does,
    // and the pointers handed to the library stay valid during the paint.
    return [record, hb2Library](SpreadMode* mode) {
        if (hb2Library) {
            record.paint(quietHb2(), mode);
        } else {
            record.paint(quietPc2m(), mode);
        }
    };
}

std::function<void(SpreadMode*)> rop4(const uint8_t* maskData, int last = 1)
{
    return [=](SpreadMode* mode) {
        // Here the columns 0..31 come before the rows 0..last, while IMBitmap has its rows first.
        // The span is the full width of both the band and the 4-byte source row.
        const IMRop4Bitmap b{source().data(), maskData, 4, 0, 31, 0, static_cast<uint8_t>(last)};
        hb2::imRop4BitmapSpread(quietHb2(), mode, &b);
    };
}

// For cases where the record or the state is at fault and the band stays as readyBand made it.
const auto keep = [](SpreadBand&) {};

TEST(MonoSpreadGuard, ABadRecordPaintsNothingAndIsCounted)
{
    const uint8_t* plane = source().data();
    // Each case breaks one rule. A 2-byte source row has 16 dots, but columns 0..16 need 17. With
    // column offset 9, columns 0..23 need dots 9..32 of a row that ends at 31. Compressed spans
    // from row 5 with two entries reach row 6, and a vertical line of 4 rows from row 3 does too.
    // Where a list starts with a good entry, that entry must not be painted either.
    const BadCase cases[] = {
        {"bitmap: last row past the band", keep, bitmap(0, kHeight, 0, 7)},
        {"bitmap: first row after the last", keep, bitmap(3, 2, 0, 7)},
        {"bitmap: x0 after x1", keep, bitmap(0, 1, 9, 8)},
        {"bitmap: x1 past the row", keep, bitmap(0, 1, 0, kRowBytes * 8)},
        {"bitmap: source row shorter than the span", keep, bitmap(0, 1, 0, 16, false, 2)},
        {"bitmap: source row shorter past the column offset", [](SpreadBand& b) { b.srcColumnOffset = 9; },
         bitmap(0, 1, 0, 23)},
        {"bitmap: no source", keep, bitmap(0, 1, 0, 7, false, 4, nullptr)},
        {"bitmap: negative column offset", [](SpreadBand& b) { b.srcColumnOffset = -1; }, bitmap(0, 1, 0, 7)},
        {"bitmap: negative row offset", [](SpreadBand& b) { b.srcRowOffset = -1; }, bitmap(0, 1, 0, 7)},
        {"bitmap: empty pattern slot", [](SpreadBand& b) { b.pattern = {}; }, bitmap(0, 1, 0, 7)},
        {"bitmap: pattern of no rows",
         [](SpreadBand& b) { b.pattern = TestTile::of({0xFF}, 0, 1); }, bitmap(0, 1, 0, 7)},
        {"bitmap: pattern of no row bytes",
         [](SpreadBand& b) { b.pattern = TestTile::of({0xFF}, 1, 0); }, bitmap(0, 1, 0, 7)},
        {"bitmap: transparent pattern, empty mask slot",
         [](SpreadBand& b) {
             // A transparent pattern brings in the mask tile, so the slot that an opaque pattern
             // may leave empty is now required.
             b.patternOpaque = false;
             b.mask = {};
         },
         bitmap(0, 1, 0, 7)},
        {"bitmap: transparent source, empty source-colour slot",
         [](SpreadBand& b) {
             // Likewise for the source: once it is transparent, the source-colour tile is read and
             // an empty slot is a reason to refuse.
             b.srcOpaque = false;
             b.srcColor = {};
         },
         bitmap(0, 1, 0, 7)},
        {"glyph, code 0xCC: empty source-colour slot",
         [](SpreadBand& b) {
             // 0xCC copies the source. A glyph still needs the source-colour tile with it, whereas
             // the plain bitmap with 0xCC passes with every slot empty in the next test.
             b.code = 0xCC;
             b.srcColor = {};
         },
         bitmap(0, 1, 0, 7, true)},
        {"bitmap: no raster operation", keep,
         [](SpreadMode* mode) {
             // Changed on the state itself, after band.mode() has been taken. It needs no putting
             // back because each case has its own band.
             mode->logicalFunc = nullptr;
             bitmap(0, 1, 0, 7)(mode);
         }},
        {"bitmap: a state without a raster", keep,
         [](SpreadMode* mode) {
             // The pointer is kept and put back after the paint, before the loop goes on to
             // compare the band's bytes.
             uint8_t* raster = mode->raster;
             mode->raster = nullptr;
             bitmap(0, 1, 0, 7)(mode);
             mode->raster = raster;
         }},
        {"bitmap: no record", keep, [](SpreadMode* mode) { Spread(quietPc2m()).imBitmapSpread(mode, nullptr); }},
        {"span list: a row past the band", keep, fill(FillRecord::spans({{0, 7, 0, 0}, {0, 7, kHeight, 0}}))},
        {"span list: x0 after x1", keep, fill(FillRecord::spans({{9, 8, 0, 0}}), true)},
        {"span list: x1 past the row", keep, fill(FillRecord::spans({{0, kRowBytes * 8, 1, 0}}))},
        {"span list: entries missing", keep,
         [](SpreadMode* mode) {
             // The count promises three entries but there is no array, so the refusal has to come
             // before the first entry is read.
             const pc2m::IMPolyRaster r{3, nullptr};
             Spread(quietPc2m()).imPolyRasterSpread(mode, &r);
         }},
        {"compressed spans: rows past the band", keep,
         fill(FillRecord::compressedSpans(kHeight - 1, {{0, 7}, {0, 7}}))},
        {"vertical lines: a line past the band's last row", keep, fill(FillRecord::verticals({{3, kHeight - 2, 5}}))},
        {"vertical lines: a column past the row", keep, fill(FillRecord::verticals({{0, 1, kRowBytes * 8}}), true)},
        {"rectangle set: a last row past the band", keep,
         fill(FillRecord::rectangleSet({{0, 7, 0, 1}, {0, 7, 2, kHeight}}))},
        {"rectangle: x0 after x1", keep, fill(FillRecord::rectangle(20, 19, 0, 0), true)},
        {"rectangle: first row after the last", keep, fill(FillRecord::rectangle(0, 7, 2, 1))},
        {"rectangle: opaque pattern, empty pattern slot", [](SpreadBand& b) { b.pattern = {}; },
         fill(FillRecord::rectangle(0, 7, 0, 0))},
        {"rectangle: pattern copy, empty pattern slot",
         [](SpreadBand& b) {
             // 0xF0 copies the pattern, so it cannot do without the tile. Code 0x00, which reads
             // no operand, passes with the same empty slot in the next test.
             b.code = 0xF0;
             b.pattern = {};
         },
         fill(FillRecord::rectangle(0, 7, 0, 0), true)},
        {"rectangle: transparent pattern, empty mask slot",
         [](SpreadBand& b) {
             // The mask rule holds for fills as well as for bitmaps.
             b.patternOpaque = false;
             b.mask = {};
         },
         fill(FillRecord::rectangle(0, 7, 0, 0))},
        {"four-operand bitmap: no mask plane", keep, rop4(nullptr)},
        {"four-operand bitmap: transparent source, empty source-colour slot",
         [](SpreadBand& b) {
             // The four-operand path has to make the same source-colour check as the bitmap path.
             // Its mask plane is given here, so that the empty slot is the only fault.
             b.srcOpaque = false;
             b.srcColor = {};
         },
         rop4(plane)},
        {"four-operand bitmap, one operation: rows past the band",
         [](SpreadBand& b) { b.code2 = b.code; }, rop4(plane, kHeight)},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh band for each case, so the bytes and the count start clean and one case can't
        // hide another's result.
        SpreadBand band = readyBand();
        c.set(band);
        c.paint(&band.mode());
        EXPECT_TRUE(band.unchanged());
        // Exactly one, so a record that is refused but also counted a second time on its way
        // through the dispatchers fails here.
        EXPECT_EQ(band.rejected(), 1u);
    }
}

TEST(MonoSpreadGuard, GoodRecordsAtTheBandsEdgesAreNotCounted)
{
    // The same limits from the good side. Offset 8 plus column 23 is dot 31, the last of a 4-byte
    // source row. A line of 4 rows from row 2 ends on row 5. A line of no rows may even start at
    // row 6, since it touches nothing. Compressed spans from row 4 with two entries end on row 5.
    const BadCase cases[] = {
        {"bitmap over the whole band", keep, bitmap(0, kHeight - 1, 0, kRowBytes * 8 - 1)},
        {"bitmap ending on its source's last bit", [](SpreadBand& b) { b.srcColumnOffset = 8; }, bitmap(0, 1, 0, 23)},
        {"code 0x00 with an empty pattern slot",
         [](SpreadBand& b) {
             // 0x00 gives the same result whatever the operands are, so the guard must not ask for
             // a pattern tile.
             b.code = 0x00;
             b.pattern = {};
         },
         fill(FillRecord::rectangle(0, kRowBytes * 8 - 1, 0, kHeight - 1))},
        {"code 0xCC bitmap with every slot empty",
         [](SpreadBand& b) {
             // An opaque bitmap that copies its source needs no tile at all. A guard that demanded
             // all slots would refuse this good record.
             b.code = 0xCC;
             b.pattern = {};
             b.mask = {};
             b.srcColor = {};
         },
         bitmap(0, 1, 0, 7)},
        {"an empty span list", keep, fill(FillRecord::spans({}))},
        {"vertical lines down to the last row, one of no rows", keep,
         fill(FillRecord::verticals({{2, kHeight - 2, 31}, {kHeight, 0, 0}}))},
        {"compressed spans ending on the last row", keep,
         fill(FillRecord::compressedSpans(kHeight - 2, {{0, 7}, {8, 9}}))},
        {"four-operand bitmap, one operation, no mask plane", [](SpreadBand& b) { b.code2 = b.code; }, rop4(nullptr)},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        SpreadBand band = readyBand();
        c.set(band);
        c.paint(&band.mode());
        // Only the count is checked here, because some of these records change the raster and
        // others paint nothing.
        EXPECT_EQ(band.rejected(), 0u);
    }
}

// Long lists are checked several entries at once: one bad field at any
// place refuses the list, and every field at its limit passes.
TEST(MonoSpreadGuard, EveryEntryOfALongListIsChecked)
{
    const int lastColumn = kRowBytes * 8 - 1;
    // Whole groups of eight, and lengths with one or seven left over, so that both a grouped check
    // and the loop over its remainder are reached.
    for (const int count : {8, 9, 16, 17, 23, 24, 40}) {
        std::vector<_lsetdata> spans;
        std::vector<_cmplsetdata> compressed;
        for (int k = 0; k < count; ++k) {
            // The x1 values run over 29..31 and x0 over 1..5, so many entries already sit at the
            // last column and each stays in order.
            spans.push_back({static_cast<uint16_t>(1 + k % 5), static_cast<uint16_t>(lastColumn - k % 3),
                             static_cast<uint8_t>(k % kHeight), 0xFF});
            // Entry 3 is a single dot, with x0 equal to x1, which must pass.
            compressed.push_back({static_cast<uint16_t>(k % 8), static_cast<uint16_t>(k == 3 ? 3 : lastColumn)});
        }
        // Puts the greatest good row in the middle of the list too, whatever k % kHeight gave
        // there.
        spans[static_cast<size_t>(count / 2)].row = kHeight - 1;
        // Compressed spans take one row each from row 0, so the band needs as many rows as there
        // are entries. The spans carry their own rows and can use the ordinary band.
        const SpreadBand big(count, kRowBytes, 0, 9);
        // Each list goes through both libraries on the same band, so one bad list adds two to the
        // count.
        const auto paintSpans = [&](const std::vector<_lsetdata>& list, SpreadBand& band) {
            fill(FillRecord::spans(list))(&band.mode());
            fill(FillRecord::spans(list), true)(&band.mode());
        };
        const auto paintCompressed = [&](const std::vector<_cmplsetdata>& list, SpreadBand& band) {
            fill(FillRecord::compressedSpans(0, list))(&band.mode());
            fill(FillRecord::compressedSpans(0, list), true)(&band.mode());
        };
        {
            SCOPED_TRACE(::testing::Message() << count << " good entries");
            SpreadBand band = readyBand();
            paintSpans(spans, band);
            EXPECT_EQ(band.rejected(), 0u);
            SpreadBand tall(count, kRowBytes, 0, 9);
            // This band isn't given readyBand's tiles, and 0xFF reads none, so the entries alone
            // decide the outcome.
            tall.code = 0xFF;
            paintCompressed(compressed, tall);
            EXPECT_EQ(tall.rejected(), 0u);
        }
        for (int at = 0; at < count; ++at) {
            for (int fault = 0; fault < 3; ++fault) {
                SCOPED_TRACE(::testing::Message() << count << " entries, fault " << fault << " at " << at);
                std::vector<_lsetdata> bad = spans;
                _lsetdata& e = bad[static_cast<size_t>(at)];
                if (fault == 0) {
                    // Only the order is broken: with x1 at 29, x0 becomes 30, which is still a
                    // column of the row.
                    e.x0 = static_cast<uint16_t>(e.x1 + 1);
                } else if (fault == 1) {
                    // Column 32 is one past the row, while x0 stays below x1, so the order check
                    // alone would not find it.
                    e.x1 = static_cast<uint16_t>(lastColumn + 1);
                } else {
                    e.row = kHeight;
                }
                SpreadBand band = readyBand();
                paintSpans(bad, band);
                EXPECT_TRUE(band.unchanged());
                EXPECT_EQ(band.rejected(), 2u);
                // Compressed entries have no row field, so the third fault doesn't apply to them.
                if (fault < 2) {
                    std::vector<_cmplsetdata> badCompressed = compressed;
                    _cmplsetdata& c = badCompressed[static_cast<size_t>(at)];
                    if (fault == 0) {
                        c.x0 = static_cast<uint16_t>(c.x1 + 1);
                    } else {
                        c.x1 = static_cast<uint16_t>(lastColumn + 1);
                    }
                    // A copy for each fault, so its count starts from zero again.
                    SpreadBand tall = big;
                    paintCompressed(badCompressed, tall);
                    EXPECT_TRUE(tall.unchanged());
                    EXPECT_EQ(tall.rejected(), 2u);
                }
            }
        }
    }
}

// Records with extents drawn across the band's limits: each either paints
// as the reference does or is refused and leaves every byte alone; none
// reads or writes outside its buffers (the sanitizers watch).
TEST(MonoSpreadGuard, RandomRecordsAcrossTheLimitsPaintRightOrNothing)
{
    // A fixed seed makes a failing round come back on the next run.
    std::mt19937 rng(8450);
    // Gives 0..2 * limit + 1, so about half the draws lie past the limit. For a limit of 4 the
    // values are 0..9.
    const auto around = [&rng](int limit) { return static_cast<int>(rng() % static_cast<uint32_t>(2 * limit + 2)); };
    for (int n = 0; n < 3000; ++n) {
        const int height = 1 + static_cast<int>(rng() % 9u);
        const int rowBytes = 1 + static_cast<int>(rng() % 6u);
        const int columns = rowBytes * 8;
        SpreadBand band(height, rowBytes, static_cast<int>(rng() % 50u), rng());
        band.code = static_cast<uint8_t>(rng());
        band.patternOpaque = rng() % 2 == 0;
        band.srcOpaque = rng() % 2 == 0;
        // Empty slots are the table tests' business.
        band.pattern = TestTile::random(rng, 3, 5);
        band.mask = TestTile::random(rng, 3, 5);
        band.srcColor = TestTile::random(rng, 3, 5);
        // Gives -2..9. A negative offset makes a bitmap bad but has no part in the verdict on a
        // span list.
        band.srcColumnOffset = static_cast<int>(rng() % 12u) - 2;
        mono_ref::Raster expected = band.expected();
        // The test's own verdict, worked out from the int values before they are narrowed into the
        // record.
        bool inside = false;
        std::string what;
        if (rng() % 2 == 0) {
            // `first` is 0..height and `last` runs from first - 1, so empty ranges occur too. A
            // `last` of -1 becomes 255 in the record, and an x1 of -2 becomes 65534. Both are
            // still far outside these small bands.
            const int first = around(height) / 2;
            const int last = first + around(height) / 2 - 1;
            const int x0 = around(columns);
            const int x1 = x0 + around(columns / 2) - 2;
            const int sourceRowBytes = 1 + static_cast<int>(rng() % 4u);
            // Holds just the rows the record names, so that a read past them leaves the buffer. An
            // inverted range still gets one row.
            const TestSource source = TestSource::random(rng, sourceRowBytes, std::max(1, last - first + 1));
            const IMBitmap b{source.data(),
                             static_cast<uint16_t>(sourceRowBytes),
                             static_cast<uint8_t>(first),
                             static_cast<uint8_t>(last),
                             static_cast<uint16_t>(x0),
                             static_cast<uint16_t>(x1)};
            // The last source dot read is the offset plus x1 - x0. With offset 3 and columns
            // 10..20 that is dot 13, which fits a 2-byte row but not a 1-byte one.
            inside = first <= last && last < height && x0 <= x1 && x1 < columns && band.srcColumnOffset >= 0 &&
                     band.srcColumnOffset + x1 - x0 < sourceRowBytes * 8;
            what = "bitmap rows " + std::to_string(first) + ".." + std::to_string(last) + " columns " +
                   std::to_string(x0) + ".." + std::to_string(x1);
            Spread(quietPc2m()).imBitmapSpread(&band.mode(), &b);
            // A refused record leaves `expected` unpainted, so the comparison below then demands
            // an untouched raster.
            if (inside) {
                mono_ref::bitmap(expected, band.paint(), source.data(), sourceRowBytes, first, last, x0, x1, false);
            }
        } else {
            std::vector<_lsetdata> spans;
            // Starts true because an empty list is a good record: it paints nothing and must not
            // be counted.
            inside = true;
            for (int k = static_cast<int>(rng() % 12u); k > 0; --k) {
                const int x0 = around(columns);
                const int x1 = x0 + around(columns / 2) - 2;
                const int row = around(height) / 2;
                spans.push_back({static_cast<uint16_t>(x0), static_cast<uint16_t>(x1), static_cast<uint8_t>(row), 0});
                // One bad entry spoils the whole list, even if it comes after good ones.
                inside = inside && x0 <= x1 && x1 < columns && row < height;
            }
            const FillRecord record = FillRecord::spans(spans);
            what = record.describe();
            record.paint(quietHb2(), &band.mode());
            if (inside) {
                record.paintReference(expected, band.paint());
            }
        }
        SCOPED_TRACE(::testing::Message()
                     << what << ", band " << height << " x " << rowBytes << ", column offset " << band.srcColumnOffset);
        ASSERT_TRUE(band.matches());
        // One count for a refused list, however many of its entries are bad.
        ASSERT_EQ(band.rejected(), inside ? 0u : 1u);
    }
}

TEST(MonoSpreadGuard, DebugBuildsStopAtARefusedRecord)
{
    SpreadBand band = readyBand();
    // Row 6 is one past the last row. In a build with NDEBUG, EXPECT_DEBUG_DEATH just runs the
    // statement and expects no death.
    const IMRectangle outside{0, 7, 0, kHeight};
    EXPECT_DEBUG_DEATH(pc2m::spread().imRectangleSpread(&band.mode(), &outside), "outside the band");
}

}  // namespace
}  // namespace render::mono
