// Random records, good and bad, through every dispatcher: a bounded
// fixed-seed run that must stay inside the band and the records' memory.

#include "painter_fixture.h"
#include "test_support/test_rounds.h"

namespace render::painters::testing {
namespace {

// Feeds randomly built drawing records to the colour and gray painter dispatchers, with a new band
// and state each round. A round picks colour or gray once, and that choice decides which
// environment and which set of dispatchers receive the records. All painters of a round draw into
// the same band, one after another, and its count of rejected records is added to a running total.
// The body compares no pixels; its one expectation is that some records were refused.
TEST(PaintersFuzz, RandomRecordsStayInBounds)
{
    // Every draw comes from this one generator, also inside the helpers it is passed to, so adding
    // or removing a draw changes all records that follow.
    std::mt19937 random(5104);
    uint64_t rejected = 0;
    const PainterContext context{&bestRoutines(), false};
    // About a third of the values span the full 16 bits; the rest are 0 to 79, close enough to the
    // band's size to land on, across or just past its edges.
    const auto any16 = [&random] { return static_cast<uint16_t>(random() % 3 == 0 ? random() : random() % 80); };
    for (int round = 0; round < test_support::scaledRounds(3000); ++round) {
        const bool colour = random() % 4 != 0;
        const int32_t rows = 1 + static_cast<int32_t>(random() % 40);
        Bands bands(1, 1 + static_cast<int32_t>(random() % 70), rows, colour, random);
        State state = randomState(random, colour, kPatternStates[random() % 4], static_cast<uint8_t>(random()));
        // One round in eight overrides the pattern size with a width of 0, 64 or 128 and a height
        // of 0 or 1, so empty patterns turn up often.
        if (random() % 8 == 0) {
            state.patternWidth = static_cast<int32_t>(random() % 3) * 64;
            state.patternHeight = static_cast<int32_t>(random() % 2);
        }
        // The cast keeps all 32 bits, so a magnification can also be zero, negative or huge.
        state.xMagnify = random() % 3 == 0 ? static_cast<int32_t>(random()) : 0x10000;
        state.yMagnify = random() % 3 == 0 ? static_cast<int32_t>(random()) : 0x10000;
        bands.apply(state);
        CGBand& band = bands[0];
        std::vector<PcodeRectsetData> rects(random() % 4);
        for (PcodeRectsetData& e : rects) {
            e = {any16(), any16(), static_cast<uint8_t>(random() % 50), static_cast<uint8_t>(random() % 50)};
        }
        IMCRectangle r{0, static_cast<uint8_t>(random() % 50), any16(),
                       0, static_cast<uint8_t>(random() % 50), any16()};
        // The record only points into the vector, which must stay alive and unresized until the
        // dispatchers have run.
        IMCPolyRectangle poly{0, static_cast<uint16_t>(rects.size()), rects.data()};
        if (colour) {
            std::vector<PcodeCMPLsetData> spans(random() % 6);
            for (PcodeCMPLsetData& e : spans) {
                e = {any16(), any16()};
            }
            IMCCMPPolyRaster cmp{0, static_cast<uint8_t>(random() % 50), static_cast<uint16_t>(spans.size()),
                                 spans.data()};
            std::vector<uint8_t> bits(64 * 64);
            SPImage p{};
            p.x = static_cast<int32_t>(random() % 90) - 5;
            p.row = static_cast<int32_t>(random() % 50) - 5;
            p.width = static_cast<int32_t>(random() % 80);
            p.height = static_cast<int32_t>(random() % 50);
            // Keeps the source inside the buffer: a 64-byte pitch holds 512 bits, the width stops
            // at 503, and at most 63 of the 64 rows are used.
            p.srcWidth = static_cast<int32_t>(random() % (64 * 8 - 8));
            p.srcHeight = static_cast<int32_t>(random() % 64);
            p.srcPitch = 64;
            p.data = bits.data();
            for (int32_t& c : p.carried) {
                c = static_cast<int32_t>(random());
            }
            imRectangleSpread(context, &band, band.GetColourEnv(), &r);
            imPolyRectangleSpread(context, &band, band.GetColourEnv(), &poly);
            imCmpPolyRasterSpread(context, &band, band.GetColourEnv(), &cmp);
            imBitmapSpread(context, &band, band.GetColourEnv(), &p);
            imFontSpread(context, &band, band.GetColourEnv(), &p);
        } else {
            imRectangleSpreadGray(context, &band, band.GetGrayEnv(), &r);
            imPolyRectangleSpreadGray(context, &band, band.GetGrayEnv(), &poly);
        }
        // The list and gray glyph dispatchers.
        std::vector<PcodeLsetData> runs(random() % 70);
        for (PcodeLsetData& e : runs) {
            e = {static_cast<uint8_t>(random() % 50), any16(), any16()};
        }
        // At most 139 entries, so the size survives the cast to the 8-bit count below.
        std::vector<PcodeVsetData> lines(random() % 140);
        for (PcodeVsetData& e : lines) {
            e = {static_cast<uint8_t>(random() % 50), static_cast<uint8_t>(random() % 50), any16()};
        }
        std::vector<PcodeCMPLsetData> spans(random() % 300);
        for (PcodeCMPLsetData& e : spans) {
            e = {any16(), any16()};
        }
        IMCPolyRaster list{0, static_cast<uint16_t>(random() % 4 == 0 ? random() % 80 : runs.size()), runs.data()};
        // The random count may exceed the entries that exist, so it is capped to keep reads inside
        // the vector. With 12 runs, a draw of 75 becomes 12, while a draw of 5 stays and leaves
        // seven unread.
        list.count = static_cast<uint16_t>(std::min<size_t>(list.count, runs.size()));
        IMCVerticalLine vertical{0, static_cast<uint8_t>(lines.size()), lines.data()};
        IMCCMPPolyRaster gray{0, static_cast<uint8_t>(random() % 50), static_cast<uint16_t>(spans.size()),
                              spans.data()};
        std::vector<uint8_t> glyphBits(64 * 64);
        SPImage g{};
        g.x = static_cast<int32_t>(random() % 90) - 5;
        g.row = static_cast<int32_t>(random() % 50) - 5;
        g.width = static_cast<int32_t>(random() % 80);
        g.height = static_cast<int32_t>(random() % 50);
        g.srcWidth = static_cast<int32_t>(random() % (64 * 8 - 8));
        g.srcHeight = static_cast<int32_t>(random() % 64);
        g.srcPitch = 64;
        g.data = glyphBits.data();
        if (colour) {
            imPolyRasterSpread(context, &band, band.GetColourEnv(), &list);
            imVerticalSpread(context, &band, band.GetColourEnv(), &vertical);
        } else {
            imPolyRasterSpreadGray(context, &band, band.GetGrayEnv(), &list);
            imVerticalSpreadGray(context, &band, band.GetGrayEnv(), &vertical);
            imCmpPolyRasterSpreadGray(context, &band, band.GetGrayEnv(), &gray);
            imFontSpreadGray(context, &band, band.GetGrayEnv(), &g);
        }
        rejected += band.GetRejectedRecords();
    }
    // Guards the generator: if every record were accepted, the rejection paths would have gone
    // unexercised.
    EXPECT_GT(rejected, 0u);
}

}  // namespace
}  // namespace render::painters::testing
