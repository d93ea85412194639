// The rectangle alpha dispatchers and span workers: the worked cases, the
// refusal of a rectangle outside the band, seeded rectangles of every
// pattern kind, alpha and table against the reference (with and without an
// alpha plane), and the solid and image blends against pixman and cairo.

#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <cstdlib>

#include "rect_alpha_reference.h"

namespace render::painters::testing {
namespace {

const PainterContext kContext{&bestRoutines(), false};

// For colour bands only, as a pixel is taken to be 4 bytes. Copying the bytes out avoids reading
// the byte buffer through a pointer of another type.
uint32_t wordAt(CGBand& band, int32_t x, int32_t y)
{
    uint32_t w = 0;
    std::memcpy(&w, band.GetBuf() + int64_t{y} * band.GetRowBytes() + 4 * x, 4);
    return w;
}

// The band supplies just the row stride here, so content must be a copy of a buffer with that same
// stride.
uint32_t wordIn(const std::vector<uint8_t>& content, CGBand& band, int32_t x, int32_t y)
{
    uint32_t w = 0;
    std::memcpy(&w, content.data() + int64_t{y} * band.GetRowBytes() + 4 * x, 4);
    return w;
}

// Puts red in the lowest byte, as wordAt returns it on a little-endian machine: {10, 20, 30, 255}
// becomes 0xFF1E140A.
uint32_t packed(const IMRgbColor& c)
{
    return uint32_t{c.red} | uint32_t{c.green} << 8 | uint32_t{c.blue} << 16 | uint32_t{c.extra} << 24;
}

// Rows are cut to 8 bits and columns to 16, so a row above 255 would wrap silently; the tests keep
// their bands at 255 rows or fewer.
IMCRectangle rect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return IMCRectangle{0, static_cast<uint8_t>(top),    static_cast<uint16_t>(left),
                        0, static_cast<uint8_t>(bottom), static_cast<uint16_t>(right)};
}

// Paints the rectangle as the dispatcher would and as the reference does.
void paintBoth(Bands& bands, const AlphaState& s, IMCRectangle r)
{
    const reference::Choice choice = reference::choose(s, false);
    if (s.colour) {
        // The same return value is expected for every state, including those that paint nothing.
        EXPECT_EQ(imRectangleSpread_A(kContext, &bands[0], bands[0].GetColourEnv(), &r), kRectangleResult);
    } else {
        EXPECT_EQ(imRectangleSpreadGray_A(kContext, &bands[0], bands[0].GetGrayEnv(), &r), kRectangleResult);
    }
    // No alpha is left in this case, so band 1 gets the ordinary rectangle with the raster
    // operation code.
    if (choice.worker == reference::Worker::Plain) {
        if (s.colour) {
            render_standin::reference::rectangle(&bands[1], bands[1].GetColourEnv(), s.code, &r);
        } else {
            render_standin::reference::rectangle(&bands[1], bands[1].GetGrayEnv(), s.code, &r);
        }
    } else if (choice.worker != reference::Worker::Nothing) {
        // A choice of Nothing skips this call and leaves band 1 as it was, so the comparison fails
        // if the dispatcher painted anything.
        reference::block(bands[1], s, choice, r.left, r.top, r.right, r.bottom);
    }
}

TEST(RectangleAlpha, EqualsTheReferenceOverKindsAlphasTablesAndPlanes)
{
    std::mt19937 random(5601);
    // These are both ends, their neighbours and the middle, where the choice of worker and the
    // rounding change. The 255 must stay last, because the table alpha below is drawn from the
    // first four.
    const uint8_t alphas[] = {0, 1, 128, 254, 255};
    for (const bool colour : {true, false}) {
        for (const bool plane : {false, true}) {
            // Kind 77 is no known pattern in either form, so the reference chooses Nothing for it.
            const int32_t kinds[] = {0, 1, imageKind(colour), maskKind(colour), 77};
            for (const int32_t kind : kinds) {
                for (const uint8_t k : alphas) {
                    for (int round = 0; round < 12; ++round) {
                        AlphaState s;
                        s.colour = colour;
                        s.kind = kind;
                        s.constant = k;
                        // About a third of the rounds use 0x5A, which combines with the old pixel.
                        // The reference looks at the code only when the choice is Plain.
                        s.code = static_cast<uint8_t>(random() % 3 == 0 ? 0x5A : random());
                        s.attribute = static_cast<int>(random() % 5);
                        // Taking the colours' alphas from the short list makes 255 common enough
                        // that a bitmap often has one translucent colour or none, not mostly two.
                        const auto pick = [&] { return alphas[random() % 5]; };
                        s.fg = IMRgbColor{uint8_t(random()), uint8_t(random()), uint8_t(random()), pick()};
                        s.bg = IMRgbColor{uint8_t(random()), uint8_t(random()), uint8_t(random()), pick()};
                        if (round % 2 == 1) {
                            // Leaves out 255, which would switch the table off again; even rounds
                            // keep the default and run without a table.
                            s.tableAlpha = alphas[random() % 4];
                            for (ColorMask& m : s.ranges) {
                                const auto a = static_cast<uint8_t>(random());
                                const auto b = static_cast<uint8_t>(random());
                                // Rounds 1, 5 and 9 use the full range, so every colour is inside.
                                // Rounds 3, 7 and 11 use a random one, sorted because a low bound
                                // above the high one would match nothing.
                                m = round % 4 == 1 ? ColorMask{0, 255} : ColorMask{std::min(a, b), std::max(a, b)};
                            }
                        }
                        const int32_t width = 1 + static_cast<int32_t>(random() % 120);
                        // Round 0 has 255 rows, so its last row is 254 and still fits the
                        // rectangle's 8-bit fields.
                        const int32_t rows = round == 0 ? 255 : 1 + static_cast<int32_t>(random() % 20);
                        if (kind != 0) {
                            const int32_t unit = colour ? 32 : 8;
                            makePattern(s, random,
                                        kind == 1 ? unit * (1 + static_cast<int32_t>(random() % 3))
                                                  : 1 + static_cast<int32_t>(random() % 40),
                                        1 + static_cast<int32_t>(random() % 9), static_cast<int32_t>(random() % 3));
                            // Offsets reach 299 while patterns have at most 9 rows, so the row
                            // index has to wrap many times.
                            s.patternOffset = static_cast<int32_t>(random() % 300);
                        }
                        SCOPED_TRACE(::testing::Message() << (colour ? "RGBX" : "gray") << (plane ? " plane" : "")
                                                          << " kind " << kind << " k " << int(k) << " round " << round);
                        Bands bands(2, width, rows, colour, random);
                        if (plane) {
                            // The planes must be in place before painting, as each blend reads the
                            // plane's alpha at its pixel and writes a new one.
                            randomPlanes(bands, random);
                        }
                        applyAlpha(bands[0], s);
                        applyAlpha(bands[1], s);
                        const auto x0 = static_cast<int32_t>(random() % static_cast<uint32_t>(width));
                        const auto y0 = static_cast<int32_t>(random() % static_cast<uint32_t>(rows));
                        // The divisor is at least 1 because x0 is at most width - 1. With width
                        // 120 and x0 = 100, x1 falls in 100 to 119, so the rectangle lies inside
                        // the band and has at least one column.
                        const auto x1 = x0 + static_cast<int32_t>(random() % static_cast<uint32_t>(width - x0));
                        const auto y1 = y0 + static_cast<int32_t>(random() % static_cast<uint32_t>(rows - y0));
                        paintBoth(bands, s, rect(x0, y0, x1, y1));
                        bands.expectSame(1);
                        expectSamePlanes(bands, 1);
                        // Every rectangle here is inside the band, so none may be counted as
                        // refused, not even one with an unknown kind.
                        EXPECT_EQ(bands[0].GetRejectedRecords(), 0u);
                    }
                }
            }
        }
    }
}

// A band of the given size whose state is s, painted with one rectangle by
// the dispatcher; the reference paints band 1.
void paintAndCompare(AlphaState s, int32_t width, int32_t rows, IMCRectangle r, uint32_t seed)
{
    // The state comes by value, and its pattern has to outlive both paints because applyAlpha
    // passes on a pointer to the data.
    std::mt19937 random(seed);
    Bands bands(2, width, rows, s.colour, random);
    applyAlpha(bands[0], s);
    applyAlpha(bands[1], s);
    paintBoth(bands, s, r);
    bands.expectSame(1);
}

// The blocks share one generator, so adding or removing a random draw in one block changes the
// band content of those after it. Most expected values are therefore taken from the band itself
// before painting.
TEST(RectangleAlpha, WorkedCases)
{
    std::mt19937 random(5602);
    // One pixel: exactly that pixel changes.
    {
        AlphaState s;
        s.fg = IMRgbColor{200, 100, 50, 128};
        Bands bands(1, 6, 3, true, random);
        applyAlpha(bands[0], s);
        const std::vector<uint8_t> before(bands[0].GetBuf(), bands[0].GetBuf() + bands[0].GetLength());
        IMCRectangle r = rect(2, 1, 2, 1);
        imRectangleSpread_A(kContext, &bands[0], bands[0].GetColourEnv(), &r);
        for (int32_t y = 0; y < 3; ++y) {
            for (int32_t x = 0; x < 6; ++x) {
                uint32_t old = 0;
                std::memcpy(&old, before.data() + y * bands[0].GetRowBytes() + 4 * x, 4);
                if (x == 2 && y == 1) {
                    // Just a change is asked for here; the exact blend is checked against the
                    // reference in the test above. The top byte is exact because attribute 1
                    // selects 0x20 and is written without blending.
                    EXPECT_NE(wordAt(bands[0], x, y), old);
                    EXPECT_EQ(wordAt(bands[0], x, y) >> 24, 0x20u);
                } else {
                    EXPECT_EQ(wordAt(bands[0], x, y), old) << x << "," << y;
                }
            }
        }
    }
    // x1 = x0 - 1 paints nothing but the box reaches both columns.
    for (const bool colour : {true, false}) {
        AlphaState s;
        s.colour = colour;
        s.fg.extra = 128;
        Bands bands(1, 20, 4, colour, random);
        applyAlpha(bands[0], s);
        const std::vector<uint8_t> before(bands[0].GetBuf(), bands[0].GetBuf() + bands[0].GetLength());
        // The sweep above does not produce this shape, since it draws x1 from x0 upwards.
        IMCRectangle r = rect(9, 1, 8, 2);
        if (colour) {
            imRectangleSpread_A(kContext, &bands[0], bands[0].GetColourEnv(), &r);
        } else {
            imRectangleSpreadGray_A(kContext, &bands[0], bands[0].GetGrayEnv(), &r);
        }
        EXPECT_EQ(std::memcmp(before.data(), bands[0].GetBuf(), before.size()), 0);
        const CBoundingBox* box = bands[0].GetEnv()->GetBBox();
        // The box keeps the bounds as given, left 9 and right 8, without putting them in order.
        EXPECT_EQ(box->GetLx(), 9);
        EXPECT_EQ(box->GetRx(), 8);
        EXPECT_EQ(box->GetTy(), 1);
        EXPECT_EQ(box->GetDy(), 2);
    }
    // A solid colour whose own alpha is 255 under no constant alpha and no
    // table goes to the plain painter, raster operation included.
    {
        AlphaState s;
        s.fg = IMRgbColor{0xFF, 0, 0xFF, 255};
        s.code = 0x5A;
        Bands bands(1, 8, 2, true, random);
        applyAlpha(bands[0], s);
        const uint32_t old = wordAt(bands[0], 3, 1);
        IMCRectangle r = rect(0, 0, 7, 1);
        imRectangleSpread_A(kContext, &bands[0], bands[0].GetColourEnv(), &r);
        // The colour is combined by XOR, so red and blue flip and green stays. The top byte stays
        // too: the attribute 0x20 that an alpha worker would write must not appear.
        EXPECT_EQ(wordAt(bands[0], 3, 1), old ^ 0xFF00FFu);
    }
    // Bitmap pattern whose background alone carries alpha (case 16): set bits
    // take the foreground exactly, clear bits blend, all take the attribute.
    {
        AlphaState s;
        s.kind = 1;
        s.fg = IMRgbColor{10, 20, 30, 255};
        s.bg = IMRgbColor{250, 240, 230, 64};
        s.attribute = 3;
        // 0xAA is 10101010 with the leftmost pixel in the high bit, so even columns are set and
        // odd ones clear.
        s.pattern = {0xAA, 0xAA, 0xAA, 0xAA};
        s.patternWidth = 32;
        s.patternHeight = 1;
        s.patternRowLength = 1;
        Bands bands(1, 8, 1, true, random);
        applyAlpha(bands[0], s);
        const uint32_t old = wordAt(bands[0], 1, 0);
        IMCRectangle r = rect(0, 0, 7, 0);
        imRectangleSpread_A(kContext, &bands[0], bands[0].GetColourEnv(), &r);
        // Column 0 is set and its alpha is 255, so no trace of the old pixel remains; 0x40 is
        // entry 3 of the attributes.
        EXPECT_EQ(wordAt(bands[0], 0, 0), 0x40000000u | (packed(s.fg) & 0xFFFFFF));
        CBlend blend;
        IMRgbColor was{};
        std::memcpy(&was, &old, 4);
        const uint32_t attribute = 0x40000000u;
        // The destination alpha passed is 255 because this band has no alpha plane.
        EXPECT_EQ(wordAt(bands[0], 1, 0), blend.Blender(&s.bg, 64, &was, 255, &attribute));
        // The same with background alpha 0 paints nothing, set bits included.
        s.bg.extra = 0;
        Bands none(1, 8, 1, true, random);
        applyAlpha(none[0], s);
        const std::vector<uint8_t> before(none[0].GetBuf(), none[0].GetBuf() + none[0].GetLength());
        imRectangleSpread_A(kContext, &none[0], none[0].GetColourEnv(), &r);
        EXPECT_EQ(std::memcmp(before.data(), none[0].GetBuf(), before.size()), 0);
        // A box that has not grown has its left above its right; painting r would have made them 0
        // and 7.
        EXPECT_GT(none[0].GetEnv()->GetBBox()->GetLx(), none[0].GetEnv()->GetBBox()->GetRx());
        // Both colours with their own alpha (case 32): the plain painter.
        s.bg.extra = 64;
        s.fg.extra = 64;
        s.code = 0xF0;
        Bands plain(1, 8, 1, true, random);
        applyAlpha(plain[0], s);
        imRectangleSpread_A(kContext, &plain[0], plain[0].GetColourEnv(), &r);
        // The two alphas of 64 add up to case 32 and are then ignored: both colours arrive in
        // full, not blended.
        EXPECT_EQ(wordAt(plain[0], 0, 0), 0x40000000u | (packed(s.fg) & 0xFFFFFF));
        EXPECT_EQ(wordAt(plain[0], 1, 0), 0x40000000u | (packed(s.bg) & 0xFFFFFF));
    }
    // Constant alpha 1 with foreground alpha 1: the product is 0 and the
    // worker still runs: colours stay, every word takes the attribute.
    {
        AlphaState s;
        // The sum is 17 and neither alpha is zero by itself, so the early way out does not apply.
        // The product is (257 + 32768) >> 16 = 0.
        s.fg = IMRgbColor{1, 2, 3, 1};
        s.constant = 1;
        s.attribute = 4;
        Bands bands(1, 5, 2, true, random);
        applyAlpha(bands[0], s);
        const std::vector<uint8_t> before(bands[0].GetBuf(), bands[0].GetBuf() + bands[0].GetLength());
        IMCRectangle r = rect(0, 0, 4, 1);
        imRectangleSpread_A(kContext, &bands[0], bands[0].GetColourEnv(), &r);
        for (int32_t i = 0; i < 10; ++i) {
            const uint32_t old = wordIn(before, bands[0], i % 5, i / 5);
            EXPECT_EQ(wordAt(bands[0], i % 5, i / 5), (old & 0xFFFFFF) | 0x50000000u);
        }
        // The grown box shows that the worker ran, which unchanged colours alone would not prove.
        EXPECT_EQ(bands[0].GetEnv()->GetBBox()->GetRx(), 4);
    }
    // Bitmap 32 wide from x0 = 40: the first pixel reads bit 0x00800000 of
    // word 0, column 31 is followed by column 0.
    {
        AlphaState s;
        s.kind = 1;
        s.constant = 128;
        s.fg = IMRgbColor{0, 0, 0, 255};
        s.bg = IMRgbColor{255, 255, 255, 255};
        s.pattern = {0x80, 0x80, 0x00, 0x01};  // columns 0, 8 and 31
        s.patternWidth = 32;
        s.patternHeight = 1;
        s.patternRowLength = 1;
        Bands bands(1, 80, 1, true, random);
        // On a white band the white background blends to 255 again, so only the black set bits can
        // show.
        std::memset(bands[0].GetBuf(), 0xFF, static_cast<size_t>(bands[0].GetLength()));
        applyAlpha(bands[0], s);
        IMCRectangle r = rect(40, 0, 72, 0);
        imRectangleSpread_A(kContext, &bands[0], bands[0].GetColourEnv(), &r);
        for (int32_t x = 40; x <= 72; ++x) {
            // The walk starts at column 40 % 32 = 8, which is set. Column 31 falls on x = 63,
            // column 0 on x = 64, and column 8 comes round again at x = 72. Black at alpha 128
            // over 255 leaves 127.
            const bool set = x == 40 || x == 63 || x == 64 || x == 72;
            EXPECT_EQ(wordAt(bands[0], x, 0) & 0xFF, set ? 127u : 255u) << x;
        }
    }
    // Pattern offset 3, height 8, y0 = 6: rows 1 then 2 of the pattern.
    {
        AlphaState s;
        s.kind = imageKind(true);
        s.constant = 255;
        s.pattern.assign(4 * 8, 0);
        for (int r = 0; r < 8; ++r) {
            // Red holds ten times the row number, so the painted value tells which pattern row was
            // read.
            s.pattern[static_cast<size_t>(4 * r)] = static_cast<uint8_t>(r * 10);
        }
        s.patternWidth = 1;
        s.patternHeight = 8;
        s.patternRowLength = 1;
        s.patternOffset = 3;
        // The table must be on, or an image at constant alpha 255 would go to the plain painter
        // instead of the keyed worker.
        s.tableAlpha = 254;
        s.ranges[0] = {200, 255};  // no pixel inside: all opaque copies
        Bands bands(1, 2, 8, true, random);
        applyAlpha(bands[0], s);
        IMCRectangle r = rect(0, 6, 1, 7);
        imRectangleSpread_A(kContext, &bands[0], bands[0].GetColourEnv(), &r);
        // Row 6 reads (6 + 3) % 8 = 1 and row 7 reads 2, giving 10 and 20. The largest red in the
        // pattern is 70, well below the range.
        EXPECT_EQ(wordAt(bands[0], 0, 6) & 0xFF, 10u);
        EXPECT_EQ(wordAt(bands[0], 1, 7) & 0xFF, 20u);
    }
    // Keyed image without alpha: inside the table the table alpha, outside
    // an opaque copy.
    {
        AlphaState s;
        s.kind = imageKind(true);
        s.pattern = {100, 0, 0, 0, 10, 0, 0, 0};
        s.patternWidth = 2;
        s.patternHeight = 1;
        s.patternRowLength = 2;
        s.tableAlpha = 128;
        // Green and blue keep their full ranges, so red alone decides: 100 is inside and 10 is
        // outside.
        s.ranges[0] = {50, 255};
        Bands bands(1, 2, 1, true, random);
        std::memset(bands[0].GetBuf(), 0, 8);
        applyAlpha(bands[0], s);
        IMCRectangle r = rect(0, 0, 1, 0);
        imRectangleSpread_A(kContext, &bands[0], bands[0].GetColourEnv(), &r);
        EXPECT_EQ(wordAt(bands[0], 0, 0) & 0xFF, 50u);  // 100 at 128 over 0
        EXPECT_EQ(wordAt(bands[0], 1, 0) & 0xFF, 10u);
    }
    // Image with alpha under constant alpha 0: the masked constant worker
    // runs with alpha 0: colours stay, the attribute is written.
    for (const bool colour : {true, false}) {
        AlphaState s;
        s.colour = colour;
        s.kind = maskKind(colour);
        // A solid colour with constant alpha 0 would be dropped before any worker; images have no
        // such test, so their worker still runs.
        s.constant = 0;
        // The 5 by 2 pattern is smaller than the 9 by 3 band, so columns and rows both wrap.
        makePattern(s, random, 5, 2);
        Bands bands(1, 9, 3, colour, random);
        applyAlpha(bands[0], s);
        const std::vector<uint8_t> before(bands[0].GetBuf(), bands[0].GetBuf() + bands[0].GetLength());
        IMCRectangle r = rect(0, 0, 8, 2);
        if (colour) {
            imRectangleSpread_A(kContext, &bands[0], bands[0].GetColourEnv(), &r);
            for (int32_t i = 0; i < 27; ++i) {
                const uint32_t old = wordIn(before, bands[0], i % 9, i / 9);
                // 0x20 is entry 1 of the attributes, the state's default.
                EXPECT_EQ(wordAt(bands[0], i % 9, i / 9), (old & 0xFFFFFF) | 0x20000000u);
            }
        } else {
            imRectangleSpreadGray_A(kContext, &bands[0], bands[0].GetGrayEnv(), &r);
            // Gray pixels have no attribute byte, so with alpha 0 the whole buffer must stay the
            // same.
            EXPECT_EQ(std::memcmp(before.data(), bands[0].GetBuf(), before.size()), 0);
        }
        EXPECT_EQ(bands[0].GetEnv()->GetBBox()->GetDy(), 2);
    }
    // Other kinds paint nothing and leave the box.
    {
        AlphaState s;
        s.kind = 32;
        // Kind 32 is neither 24 nor 124, yet it still gets valid 4-byte pixels, so the refusal to
        // paint rests on the kind alone.
        makePattern(s, random, 4, 1);
        s.constant = 128;
        paintAndCompare(s, 8, 2, rect(0, 0, 7, 1), 5603);
    }
}

TEST(RectangleAlpha, ARectangleOutsideTheBandIsRefusedAndCounted)
{
    std::mt19937 random(5604);
    for (const bool colour : {true, false}) {
        AlphaState s;
        s.colour = colour;
        // A constant alpha of 128 leads to the solid alpha worker, not to the plain painter.
        s.constant = 128;
        Bands bands(1, 16, 4, colour, random);
        applyAlpha(bands[0], s);
        const std::vector<uint8_t> before(bands[0].GetBuf(), bands[0].GetBuf() + bands[0].GetLength());
        // In a 16 by 4 band the first is one column too wide and the second one row too deep. The
        // third is empty in the same way as 9 to 8 above, but lies outside the band, and that is
        // refused too.
        for (IMCRectangle r : {rect(0, 0, 16, 1), rect(3, 2, 5, 4), rect(18, 0, 17, 0)}) {
            if (colour) {
                imRectangleSpread_A(kContext, &bands[0], bands[0].GetColourEnv(), &r);
            } else {
                imRectangleSpreadGray_A(kContext, &bands[0], bands[0].GetGrayEnv(), &r);
            }
        }
        EXPECT_EQ(bands[0].GetRejectedRecords(), 3u);
        EXPECT_EQ(std::memcmp(before.data(), bands[0].GetBuf(), before.size()), 0);
        // The box has not grown either, so the refusal has to come before the box is touched.
        EXPECT_GT(bands[0].GetEnv()->GetBBox()->GetLx(), bands[0].GetEnv()->GetBBox()->GetRx());
        // A bitmap pattern whose rows are shorter than its width is refused.
        s.kind = 1;
        makePattern(s, random, colour ? 32 : 8, 2);
        // Only the width is doubled; the row length stays at one unit, so each row holds 32 of 64
        // columns, or 8 of 16 in gray.
        s.patternWidth = colour ? 64 : 16;
        // Together with the constant 128 this makes case 17 with products 5 and 64. A bitmap
        // worker would run, so an ordinary choice of Nothing cannot explain the unpainted result.
        s.fg.extra = 9;
        applyAlpha(bands[0], s);
        // This rectangle fits the 16 by 4 band, which leaves the pattern as the one reason to
        // refuse it.
        IMCRectangle r = rect(0, 0, 3, 3);
        if (colour) {
            imRectangleSpread_A(kContext, &bands[0], bands[0].GetColourEnv(), &r);
        } else {
            imRectangleSpreadGray_A(kContext, &bands[0], bands[0].GetGrayEnv(), &r);
        }
        // The count carries on from the three refusals above.
        EXPECT_EQ(bands[0].GetRejectedRecords(), 4u);
    }
}

// pixman's a8b8g8r8 is the band's byte order (red first in memory).
TEST(RectangleAlphaPeers, SolidAndConstantImageBlendsWithinOneOfPixmanAndCairo)
{
    std::mt19937 random(5605);
    for (int round = 0; round < 60; ++round) {
        const int32_t width = 1 + static_cast<int32_t>(random() % 90);
        const int32_t rows = 1 + static_cast<int32_t>(random() % 12);
        // Band 0 takes the workers under test, band 1 pixman and band 2 cairo, all from the same
        // starting pixels.
        Bands bands(3, width, rows, true, random);
        AlphaState s;
        const uint8_t alphas[] = {0, 1, 128, 254, 255};
        const uint8_t k = round % 3 == 0 ? alphas[random() % 5] : static_cast<uint8_t>(random());
        const bool image = round % 2 == 1;
        s.constant = k;
        s.fg = IMRgbColor{uint8_t(random()), uint8_t(random()), uint8_t(random()), 255};
        if (image) {
            s.kind = imageKind(true);
            // The pattern has exactly the band's size and no padding, so pixman can use it as an
            // ordinary image and nothing wraps.
            makePattern(s, random, width, rows);
            s.patternOffset = 0;
        }
        applyAlpha(bands[0], s);
        SCOPED_TRACE(::testing::Message() << "round " << round << " k " << int(k));
        if (k == 255) {
            continue;  // the plain painter's copy; not a blend
        }
        if (image) {
            // The workers are called directly, past the dispatcher. That lets k = 0 reach the
            // solid worker too, where the reference choice would be Nothing.
            RectangleNOMaskChannel_C(kContext, &bands[0], bands[0].GetColourEnv(), 0, 0, width - 1, rows - 1, k);
        } else {
            RectangleSingleChannel(kContext, &bands[0], bands[0].GetColourEnv(), 0, 0, width - 1, rows - 1, k);
        }
        // pixman: OVER of the (premultiplied) source, solid or IN a constant mask.
        const int stride = bands[1].GetRowBytes();
        // The x8 format ignores the top byte, which holds the attribute in the band and random
        // bytes in the pattern, so source and destination both count as opaque.
        pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8b8g8r8, width, rows,
                                                       reinterpret_cast<uint32_t*>(bands[1].GetBuf()), stride);
        if (image) {
            std::vector<uint32_t> opaque(static_cast<size_t>(width * rows));
            std::memcpy(opaque.data(), s.pattern.data(), opaque.size() * 4);
            pixman_image_t* src = pixman_image_create_bits(PIXMAN_x8b8g8r8, width, rows, opaque.data(), 4 * width);
            // Multiplying by 257 spreads 8 bits over 16 exactly: 128 becomes 0x8080 and 255
            // becomes 0xFFFF.
            const pixman_color_t m{0, 0, 0, static_cast<uint16_t>(k * 257)};
            pixman_image_t* mask = pixman_image_create_solid_fill(&m);
            pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, width, rows);
            pixman_image_unref(mask);
            pixman_image_unref(src);
        } else {
            // pixman expects the colour already multiplied by its alpha. For c = 200 and k = 128
            // this is (25600 + 127) / 255 = 100, widened to 25700.
            const auto pre = [&](uint8_t c) { return static_cast<uint16_t>((c * k + 127) / 255 * 257); };
            const pixman_color_t c{pre(s.fg.red), pre(s.fg.green), pre(s.fg.blue), static_cast<uint16_t>(k * 257)};
            pixman_image_t* src = pixman_image_create_solid_fill(&c);
            pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, width, rows);
            pixman_image_unref(src);
        }
        // pixman painted straight into band 1's memory; this releases the wrapper and leaves the
        // pixels.
        pixman_image_unref(dst);
        // cairo: an rgba fill of the rectangle on RGB24 (blue first in memory).
        auto* words = reinterpret_cast<uint32_t*>(bands[2].GetBuf());
        const int32_t rowWords = bands[2].GetRowWords();
        const auto swap = [&] {
            // Swaps red and blue, turning 0x00112233 into 0x00332211. Doing it twice restores the
            // order, so it runs once before cairo paints and once after, over the padding words as
            // well.
            for (int32_t i = 0; i < rowWords * rows; ++i) {
                const uint32_t w = words[i];
                words[i] = (w & 0xFF00FF00u) | (w & 0xFF) << 16 | (w >> 16 & 0xFF);
            }
        };
        // Images are compared with pixman alone, so band 2 stays unpainted in those rounds.
        if (!image) {
            swap();
            cairo_surface_t* surface = cairo_image_surface_create_for_data(bands[2].GetBuf(), CAIRO_FORMAT_RGB24, width,
                                                                           rows, bands[2].GetRowBytes());
            cairo_t* cr = cairo_create(surface);
            // The rectangle lies on whole pixels, and without antialiasing each one is either
            // fully covered or not at all.
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            // Unlike pixman, cairo takes the colour not yet multiplied by its alpha.
            cairo_set_source_rgba(cr, s.fg.red / 255.0, s.fg.green / 255.0, s.fg.blue / 255.0, k / 255.0);
            cairo_rectangle(cr, 0, 0, width, rows);
            cairo_fill(cr);
            cairo_destroy(cr);
            // Drawing has to be finished before swap reads and changes the words directly.
            cairo_surface_flush(surface);
            cairo_surface_destroy(surface);
            swap();
        }
        for (int32_t y = 0; y < rows; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t ours = wordAt(bands[0], x, y);
                for (int peer = 1; peer <= (image ? 1 : 2); ++peer) {
                    const uint32_t theirs = wordAt(bands[peer], x, y);
                    // Stops below bit 24, since the top byte holds the attribute in band 0 and
                    // means nothing to the peers.
                    for (int shift = 0; shift < 24; shift += 8) {
                        const int a = static_cast<int>(ours >> shift & 0xFF);
                        const int b = static_cast<int>(theirs >> shift & 0xFF);
                        // The libraries round the product and the sum at different steps, so a
                        // difference of one is allowed in each channel.
                        ASSERT_LE(std::abs(a - b), 1) << "peer " << peer << " at " << x << "," << y;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace render::painters::testing
