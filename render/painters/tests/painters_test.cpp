// Every painter against the reference painter on fixed-seed random bands,
// states and records: every band height, every pattern kind, sampled raster
// operations (all 256 in the run labelled slow), start bits, magnifications
// whole and fractional, RGBX and gray, SSE2 and AVX2.

#include <algorithm>

#include "painter_fixture.h"
#include "test_support/test_rounds.h"

namespace render::painters::testing {
namespace {

namespace ref = render_standin::reference;

// Each check paints one random record into band 0 with the reference and into one further band for
// each painter context, then compares those bands with band 0. checkOnce sets the order: draw the
// state, draw the record, which may still change the state, apply the state, then paint. Every
// random value comes from one seeded generator passed by reference, so adding or removing a draw
// changes all the cases after it. One test walks the band heights with random codes, the other
// walks a list of codes with random heights.
enum class Primitive { Rectangle, PolyRectangle, CmpPolyRaster, Bitmap, Glyph, GrayRectangle, GrayPolyRectangle };
constexpr Primitive kPrimitives[] = {Primitive::Rectangle,        Primitive::PolyRectangle, Primitive::CmpPolyRaster,
                                     Primitive::Bitmap,           Primitive::Glyph,         Primitive::GrayRectangle,
                                     Primitive::GrayPolyRectangle};

// Both ends are included: pick(random, 0, 4) takes random() % 5 and gives 0 to 4. high must not be
// below low, since high == low - 1 would make the divisor zero.
int32_t pick(std::mt19937& random, int32_t low, int32_t high)
{
    return low + static_cast<int32_t>(random() % static_cast<uint32_t>(high - low + 1));
}

// One random record of a primitive, and the source bits it reads.
struct Record {
    IMCRectangle rectangle{};
    // poly.entries, cmp.entries and image.data point into rects, spans and bits. Returning a
    // Record by value keeps them valid, because a moved vector hands over its buffer, but a copy
    // would still point into the original.
    std::vector<PcodeRectsetData> rects;
    IMCPolyRectangle poly{};
    std::vector<PcodeCMPLsetData> spans;
    IMCCMPPolyRaster cmp{};
    std::vector<uint8_t> bits;
    SPImage image{};
};

// state is read and written: byteMask sizes the source rows, and a magnified bitmap replaces
// xMagnify and yMagnify. The caller must therefore apply the state to the bands after this call.
Record randomRecord(std::mt19937& random, Primitive primitive, int32_t width, int32_t rows, State& state)
{
    Record r;
    const auto rect = [&] {
        PcodeRectsetData e{};
        e.left = static_cast<uint16_t>(pick(random, 0, width - 1));
        // right is drawn from left upwards and bottom from top upwards, so a rectangle is never
        // reversed and is at least one pixel each way. The edges are inclusive, hence the limits
        // width - 1 and rows - 1.
        e.right = static_cast<uint16_t>(pick(random, e.left, width - 1));
        e.top = static_cast<uint8_t>(pick(random, 0, rows - 1));
        e.bottom = static_cast<uint8_t>(pick(random, e.top, std::min(rows - 1, e.top + 40)));
        return e;
    };
    switch (primitive) {
    case Primitive::Rectangle:
    case Primitive::GrayRectangle: {
        const PcodeRectsetData e = rect();
        r.rectangle.top = e.top;
        r.rectangle.bottom = e.bottom;
        r.rectangle.left = e.left;
        r.rectangle.right = e.right;
        break;
    }
    case Primitive::PolyRectangle:
    case Primitive::GrayPolyRectangle:
        // The count is drawn once, in the loop's initialiser, and may be 0, so empty lists are
        // tested too.
        for (int i = pick(random, 0, 4); i > 0; --i) {
            r.rects.push_back(rect());
        }
        r.poly.count = static_cast<uint16_t>(r.rects.size());
        // Taken only after the last push_back, since a growing vector moves its entries and would
        // leave an earlier pointer dangling.
        r.poly.entries = r.rects.data();
        break;
    case Primitive::CmpPolyRaster: {
        r.cmp.firstRow = static_cast<uint8_t>(pick(random, 0, rows - 1));
        // Each span takes one row from firstRow down, so the count stops at the band's last row:
        // with 10 rows and firstRow 7 it is 0 to 3.
        const int32_t count = pick(random, 0, std::min(rows - r.cmp.firstRow, 24));
        const int32_t x = pick(random, 0, width - 1);
        for (int i = 0; i < count; ++i) {
            PcodeCMPLsetData e{};
            // Mostly from one column, growing or shrinking; sometimes past the row end.
            e.x = static_cast<uint16_t>(random() % 4 == 0 ? pick(random, 0, width + 3) : x);
            // A span may start or end beyond the band, yet checkOnce expects no refusals, so the
            // painters have to clip such spans instead of rejecting the record.
            e.width = static_cast<uint16_t>(pick(random, 1, width + 4));
            r.spans.push_back(e);
        }
        r.cmp.count = static_cast<uint16_t>(count);
        r.cmp.entries = r.spans.data();
        break;
    }
    case Primitive::Bitmap:
    case Primitive::Glyph: {
        SPImage& p = r.image;
        p.x = pick(random, 0, width - 1);
        p.width = pick(random, 1, width - p.x);
        p.row = pick(random, 0, rows - 1);
        p.height = pick(random, 1, std::min(rows - p.row, 40));
        // The source size is drawn apart from the painted size, so the source may run out before
        // the painted area does or have columns and rows left over.
        p.srcWidth = pick(random, 1, p.width + 3);
        p.srcHeight = pick(random, 1, p.height + 2);
        const bool magnified = primitive == Primitive::Bitmap && random() % 2 == 0;
        if (magnified) {
            const auto magnification = [&] {
                // Magnifications are 16.16 fixed point: half of them are whole, 1.0 to 8.0, the
                // rest lie between 0.25 (0x4000) and 4.5 (0x48000).
                return random() % 2 == 0 ? 0x10000 * pick(random, 1, 8) : pick(random, 0x4000, 0x48000);
            };
            state.xMagnify = magnification();
            state.yMagnify = magnification();
            // The first pair lies 0 to 30 columns and rows before the image's own position, which
            // is the second pair, and can be negative: x 5 less 30 gives -25.
            p.carried[0] = p.x - pick(random, 0, 30);
            p.carried[1] = p.row - pick(random, 0, 30);
            p.carried[2] = p.x;
            p.carried[3] = p.row;
        }
        // A row must hold the start bit offset as well as the columns: offset 5 and 12 columns
        // make 17 bits, so 3 bytes, plus up to 2 spare bytes that make a wrong pitch show.
        p.srcPitch = (state.byteMask + p.srcWidth + 7) / 8 + pick(random, 0, 2);
        r.bits.resize(static_cast<size_t>(p.srcPitch * p.srcHeight));
        const uint32_t flavour = random() % 4;  // all set, all clear or mixed bytes
        for (uint8_t& b : r.bits) {
            const uint32_t v = random();
            // Flavour 1 makes about two thirds of the bytes all set or all clear and leaves the
            // rest mixed; flavours 2 and 3 are mixed throughout. v is drawn even when flavour 0
            // ignores it.
            b = flavour == 0 ? 0xFF : flavour == 1 && v % 3 != 0 ? (v % 2 ? 0xFF : 0) : static_cast<uint8_t>(v >> 8);
        }
        p.data = r.bits.data();
        break;
    }
    }
    return r;
}

// Paints one record; every dispatcher answers its family's fixed code, refused records included.
void paint(const PainterContext& c, CGBand& band, Primitive primitive, Record& r)
{
    switch (primitive) {
    case Primitive::Rectangle:
        EXPECT_EQ(imRectangleSpread(c, &band, band.GetColourEnv(), &r.rectangle), kRectangleResult);
        break;
    case Primitive::GrayRectangle:
        EXPECT_EQ(imRectangleSpreadGray(c, &band, band.GetGrayEnv(), &r.rectangle), kRectangleResult);
        break;
    case Primitive::PolyRectangle:
        EXPECT_EQ(imPolyRectangleSpread(c, &band, band.GetColourEnv(), &r.poly), kListResult);
        break;
    case Primitive::GrayPolyRectangle:
        EXPECT_EQ(imPolyRectangleSpreadGray(c, &band, band.GetGrayEnv(), &r.poly), kListResult);
        break;
    case Primitive::CmpPolyRaster:
        EXPECT_EQ(imCmpPolyRasterSpread(c, &band, band.GetColourEnv(), &r.cmp), kListResult);
        break;
    case Primitive::Bitmap:
        EXPECT_EQ(imBitmapSpread(c, &band, band.GetColourEnv(), &r.image), kImageResult);
        break;
    case Primitive::Glyph:
        EXPECT_EQ(imFontSpread(c, &band, band.GetColourEnv(), &r.image), kImageResult);
        break;
    }
}

// The reference is handed the raster code directly, while paint relies on the environment that
// bands.apply has set. Colour and gray share the same reference functions and differ only in the
// environment passed; glyphs take no code.
void paintReference(CGBand& band, uint8_t code, Primitive primitive, const Record& r)
{
    switch (primitive) {
    case Primitive::Rectangle:
        ref::rectangle(&band, band.GetColourEnv(), code, &r.rectangle);
        break;
    case Primitive::GrayRectangle:
        ref::rectangle(&band, band.GetGrayEnv(), code, &r.rectangle);
        break;
    case Primitive::PolyRectangle:
        ref::polyRectangle(&band, band.GetColourEnv(), code, &r.poly);
        break;
    case Primitive::GrayPolyRectangle:
        ref::polyRectangle(&band, band.GetGrayEnv(), code, &r.poly);
        break;
    case Primitive::CmpPolyRaster:
        ref::cmpPolyRaster(&band, band.GetColourEnv(), code, &r.cmp);
        break;
    case Primitive::Bitmap:
        ref::bitmap(&band, band.GetColourEnv(), code, &r.image);
        break;
    case Primitive::Glyph:
        ref::glyph(&band, band.GetColourEnv(), &r.image);
        break;
    }
}

// Decides which kind of band and state checkOnce builds, so it must agree with the primitives for
// which paint and paintReference ask for the gray environment.
bool isGray(Primitive p)
{
    return p == Primitive::GrayRectangle || p == Primitive::GrayPolyRectangle;
}

// One random paint by the reference and by the painters in every context.
void checkOnce(std::mt19937& random, int32_t rows, Primitive primitive, PatternState pattern, uint8_t code)
{
    const bool colour = !isGray(primitive);
    const int32_t width = pick(random, 1, 90);
    const std::vector<PainterContext> all = contexts();
    Bands bands(1 + static_cast<int>(all.size()), width, rows, colour, random);
    State state = randomState(random, colour, pattern, code);
    Record record = randomRecord(random, primitive, width, rows, state);
    bands.apply(state);
    paintReference(bands[0], code, primitive, record);
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].routines->name);
        paint(all[i], bands[static_cast<int>(i) + 1], primitive, record);
        bands.expectSame(static_cast<int>(i) + 1);
        // Needed beside the comparison: a wrongly refused record that paints nothing anyway, such
        // as an empty list, would leave the bands equal.
        EXPECT_EQ(bands[static_cast<int>(i) + 1].GetRejectedRecords(), 0u);
    }
}

// The eleven sampled codes and five random ones, scaled by the rounds
// setting; at 256 or more, every code.
std::vector<uint8_t> runCodes(std::mt19937& random)
{
    constexpr int kSampled = 16;
    const int count = test_support::scaledRounds(kSampled);
    if (count >= 256) {
        std::vector<uint8_t> all;
        // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
        for (int c = 0; c < 256; ++c) {
            all.push_back(static_cast<uint8_t>(c));
        }
        return all;
    }
    // Eleven codes are fixed, so a count of 16 asks for 5 random ones; a count of 8 would give -3,
    // which is held at 0.
    return sampledCodes(random, std::max(0, count - (kSampled - 5)));
}

TEST(Painters, EqualTheReferenceAtEveryBandHeight)
{
    std::mt19937 random(5101);
    for (int32_t rows = 1; rows <= 255; ++rows) {
        for (Primitive primitive : kPrimitives) {
            for (PatternState pattern : kPatternStates) {
                const uint8_t code = static_cast<uint8_t>(random());
                SCOPED_TRACE(::testing::Message() << "rows " << rows << " primitive " << int(primitive) << " pattern "
                                                  << int(pattern) << " code " << int(code));
                checkOnce(random, rows, primitive, pattern, code);
                // Stops at the first failing case, as HasFailure stays true for the rest of the
                // test.
                if (HasFailure()) {
                    return;
                }
            }
        }
    }
}

TEST(Painters, EqualTheReferenceUnderTheRunsCodes)
{
    std::mt19937 random(5102);
    // The range is evaluated once, so the draws for the random codes come before those of the
    // first case.
    for (uint8_t code : runCodes(random)) {
        for (Primitive primitive : kPrimitives) {
            for (PatternState pattern : kPatternStates) {
                for (int round = 0; round < 3; ++round) {
                    SCOPED_TRACE(::testing::Message() << "code " << int(code) << " primitive " << int(primitive)
                                                      << " pattern " << int(pattern));
                    checkOnce(random, pick(random, 1, 64), primitive, pattern, code);
                    if (HasFailure()) {
                        return;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace render::painters::testing
