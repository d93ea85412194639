// The bitmap and glyph alpha painters: their worked examples, the alpha
// asymmetries of the two dispatcher families, the record checks, a seeded
// comparison with a pixel-by-pixel reference written from the painting
// rules, pixman's OVER through a mask as a peer, and the replay's choice
// between plain and alpha dispatchers.

#include <pixman.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "../bitmap_alpha.h"
#include "painter_fixture.h"
#include "render/core/pcode_manager.h"
#include "render/painters/magnification.h"

namespace render::painters::testing {
namespace {

// The second member leaves the context's checking off. Records that a worker refuses then show up
// in the band's rejected-record counter instead of stopping the process, and the refusal test
// reads that counter.
const PainterContext kQuiet{&bestRoutines(), false};

// Source-over of one channel onto an opaque band pixel.
int over(int s, int a, int t)
{
    // Multiplying by 257 and adding 0x8000 before the 16-bit shift divides by 255 with rounding,
    // in one step for the whole sum. Black at alpha 128 over 255 gives 127 * 255 = 32385, which
    // comes out as 127. With inputs in 0..255 the sum peaks at 65025, which yields 255.
    return std::min(255, ((a * s + (255 - a) * t) * 257 + 0x8000) >> 16);
}

// Combines two alphas with the same rounded division by 255 as the blend above. 128 times 90 gives
// 45, 128 times 128 gives 64, and 128 times 200 gives 100; the tests below rely on these values.
int product(int k, int a)
{
    return (k * a * 257 + 0x8000) >> 16;
}

// A band of one content byte everywhere, its environment at the start of a
// band with alpha blending on.
struct OneBand {
    std::unique_ptr<CGBand> band;
    // The band borrows the fixture's services and behaviour objects, and each test owns its band
    // through the unique pointer. The fill byte goes into every byte of the buffer, so in a colour
    // band it also lands in the attribute byte of each pixel.
    OneBand(int32_t width, int32_t rows, bool colour, uint8_t fill = 0xFF)
        : band(std::make_unique<CGBand>(&paintersServices(), &behaviour()))
    {
        EXPECT_EQ(band->InitGBand(0, noOutput, 0, 0), kOK);
        // Five distinct values, so an expected pixel shows which entry was used: bitmaps are
        // expected to carry 0x20 (entry 1) and glyphs 0x30 (entry 2).
        const uint8_t attributes[5] = {0x10, 0x20, 0x30, 0x40, 0x50};
        EXPECT_EQ(band->AllocBuffer(width, rows, colour ? kPageSpaceColour : kPageSpaceGray, 8, attributes, 5), kOK);
        std::memset(band->GetBuf(), fill, static_cast<size_t>(band->GetLength()));
        if (colour) {
            band->GetColourEnv()->InitEnvironment(width, rows);
            band->GetColourEnv()->SetParamEx(attributes, 5);
        } else {
            band->GetGrayEnv()->InitEnvironment(width, rows);
        }
        // Tests that call a dispatcher directly pick the alpha or plain one themselves. The choice
        // made from this flag is tested in the replay test at the end.
        band->GetEnv()->SetExecuteAlphaBlend(1);
    }
    CRGBXEnvironment* colour() { return band->GetColourEnv(); }
    CGrayEnvironment* gray() { return band->GetGrayEnv(); }
    // Reads one colour pixel by pixel coordinates; the column is scaled by four bytes and the row
    // offset is computed in 64 bits. The copy avoids reading the byte buffer through a wider
    // pointer type.
    uint32_t word(int32_t x, int32_t y) const
    {
        uint32_t w = 0;
        std::memcpy(&w, band->GetBuf() + static_cast<int64_t>(y) * band->GetRowBytes() + 4 * x, 4);
        return w;
    }
    uint8_t byte(int32_t x, int32_t y) const
    {
        return band->GetBuf()[static_cast<int64_t>(y) * band->GetRowBytes() + x];
    }
};

// Everything not passed in stays zero, including srcX and srcY. Tests that begin inside the source
// set those two on the returned record.
SPImage record(const uint8_t* data, int32_t x, int32_t row, int32_t width, int32_t height, int32_t srcWidth,
               int32_t srcHeight, int32_t pitch)
{
    SPImage p{};
    p.row = row;
    p.x = x;
    p.data = data;
    p.width = width;
    p.height = height;
    p.srcWidth = srcWidth;
    p.srcHeight = srcHeight;
    p.srcPitch = pitch;
    return p;
}

// The range is inclusive at both ends, so it holds any channel value. A table built from it keys
// every colour, and only the table's alpha then decides what happens.
const ColorMask kAll{0, 255};

// One of the four colour or gray dispatchers of a bitmap record.
int32_t paint(bool glyph, bool alpha, const PainterContext& context, CGBand* band, SPImage* p)
{
    // The family follows the band's own page space rather than a parameter, so a caller cannot
    // pair a gray band with a colour environment. Any page space other than gray takes the colour
    // path.
    if (band->GetPageSpace() != kPageSpaceGray) {
        CRGBXEnvironment* env = band->GetColourEnv();
        if (glyph) {
            return alpha ? imFontSpread_A(context, band, env, p) : imFontSpread(context, band, env, p);
        }
        return alpha ? imBitmapSpread_A(context, band, env, p) : imBitmapSpread(context, band, env, p);
    }
    CGrayEnvironment* env = band->GetGrayEnv();
    if (glyph) {
        return alpha ? imFontSpreadGray_A(context, band, env, p) : imFontSpreadGray(context, band, env, p);
    }
    return alpha ? imBitmapSpreadGray_A(context, band, env, p) : imBitmapSpreadGray(context, band, env, p);
}

// Red sits in the lowest byte and the attribute in the highest. The attribute is widened to
// unsigned before the shift by 24, since a promoted int would shift into its sign bit.
uint32_t pixelOf(int r, int g, int b, uint8_t attribute)
{
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
           uint32_t{attribute} << 24;
}

// Both colours keyed by the image table (case 4), or both with their own
// alpha (case 32), with or without constant alpha: the plain dispatcher
// paints, raster operation included.
TEST(BitmapAlpha, BothColoursKeyedOrWithTheirOwnAlphaHandOverToThePlainDispatcher)
{
    const uint8_t bits[2] = {0xA5, 0x3C};
    // The case number is a sum: 1 for a constant alpha other than 255, 2 for each colour keyed by
    // the table, 16 for each colour with its own alpha. Two keyed colours give 4, or 5 with k =
    // 100; two own alphas give 32 or 33.
    struct Row {
        const char* name;
        bool table;
        uint8_t k;
    } rows[] = {{"case 4", true, 255}, {"case 5", true, 100}, {"case 32", false, 255}, {"case 33", false, 100}};
    for (const Row& r : rows) {
        for (int32_t mode : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << r.name << " source mode " << mode);
            // Twin bands with the same content and state: one goes through the alpha dispatcher
            // and the other through the plain one, so a byte comparison shows whether the first
            // handed over.
            OneBand a(16, 4, true, 0x5A);
            OneBand b(16, 4, true, 0x5A);
            for (OneBand* o : {&a, &b}) {
                CRGBXEnvironment* env = o->colour();
                // A raster operation that depends on the old pixel makes the hand-over visible,
                // because a blended or merely copied colour would give different bytes.
                env->SetLogicalFunc(0x66);
                env->SetSrcMode(mode);
                const IMRgbColor fg{10, 20, 30, static_cast<uint8_t>(r.table ? 255 : 77)};
                const IMRgbColor bg{200, 210, 220, static_cast<uint8_t>(r.table ? 255 : 88)};
                env->SetSrcFGColorA(&fg);
                env->SetSrcBGColorA(&bg);
                // The plain colours differ from the ones set through the alpha setters above. The
                // expected XOR value therefore also proves that the plain pair was used.
                env->SetSrcFGColor(20, 40, 60, 0);
                env->SetSrcBGColor(90, 80, 70, 0);
                env->SetConstAlphaBlend(r.k);
                if (r.table) {
                    env->SetImageTable(&kAll, &kAll, &kAll, 50);
                }
            }
            SPImage p = record(bits, 3, 1, 8, 2, 8, 2, 1);
            imBitmapSpread_A(kQuiet, a.band.get(), a.colour(), &p);
            imBitmapSpread(kQuiet, b.band.get(), b.colour(), &p);
            EXPECT_EQ(std::memcmp(a.band->GetBuf(), b.band->GetBuf(), static_cast<size_t>(a.band->GetLength())), 0);
            // The XOR of the plain source colour reached the band.
            EXPECT_EQ(a.word(5, 1), (0x5A5A5A5Au & 0xFF000000u) | ((0x5A5A5A5Au ^ 0x3C2814u) & 0xFFFFFFu));
        }
    }
}

// Constant alpha k with the foreground alone in the image table: the
// foreground takes the screen table's alpha times k, the background k times k.
TEST(BitmapAlpha, BackgroundOutsideTheTableTakesTheConstantAlphaSquared)
{
    // Column 0 is a foreground pixel and column 1 a background pixel. The source mode stays at its
    // initial value, under which the clear bit is painted too, as the check of pixel 1 requires.
    const uint8_t bits[1] = {0x80};
    OneBand o(4, 1, true);
    CRGBXEnvironment* env = o.colour();
    const IMRgbColor fg{10, 20, 30, 255};
    const IMRgbColor bg{200, 100, 0, 255};
    env->SetSrcFGColorA(&fg);
    env->SetSrcBGColorA(&bg);
    env->SetConstAlphaBlend(128);
    // A colour is keyed only if all three channels lie in their ranges. The foreground 10, 20, 30
    // does; the background 200, 100, 0 does not, although its blue alone would.
    const ColorMask low{0, 50};
    env->SetImageTable(&low, &low, &low, 160);
    env->SetScreenTable(&kAll, &kAll, &kAll, 90);
    SPImage p = record(bits, 0, 0, 2, 1, 2, 1, 1);
    EXPECT_EQ(imBitmapSpread_A(kQuiet, o.band.get(), env, &p), kImageResult);
    // The keyed foreground swaps k for the screen table's 90 and is then multiplied by k, giving
    // 45. The background keeps k as its alpha and is multiplied by k again, giving 64. The image
    // table's 160 belongs to a keyed background and so plays no part.
    const int a = product(128, 90);
    const int b = product(128, 128);
    EXPECT_EQ(b, 64);
    EXPECT_EQ(o.word(0, 0), pixelOf(over(10, a, 255), over(20, a, 255), over(30, a, 255), 0x20));
    EXPECT_EQ(o.word(1, 0), pixelOf(over(200, b, 255), over(100, b, 255), over(0, b, 255), 0x20));
    // The record is two pixels wide, so the third pixel must still hold the white fill.
    EXPECT_EQ(o.word(2, 0), 0xFFFFFFFFu);
}

// A zero background alpha stops a transparent bitmap (whose background is
// never painted), by its own alpha (case 16) or by the table (case 2); the
// box still grows.
TEST(BitmapAlpha, ZeroBackgroundAlphaStopsATransparentBitmap)
{
    const uint8_t bits[1] = {0xFF};
    for (const bool table : {false, true}) {
        for (const bool colour : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "table " << table << " colour " << colour);
            OneBand o(8, 2, colour);
            CEnvironment* env = o.band->GetEnv();
            env->SetSrcMode(0);
            if (colour) {
                const IMRgbColor fg{0, 0, 0, 255};
                // Only one source of zero alpha is active per pass. With the table on, the
                // background's own alpha is 255 and its value 90 falls into the range 80..100,
                // whose alpha is 0; without the table its own alpha is 0.
                const IMRgbColor bg{90, 90, 90, static_cast<uint8_t>(table ? 255 : 0)};
                o.colour()->SetSrcFGColorA(&fg);
                o.colour()->SetSrcBGColorA(&bg);
                if (table) {
                    const ColorMask mid{80, 100};
                    o.colour()->SetImageTable(&mid, &mid, &mid, 0);
                }
            } else {
                // Gray keeps colour and alpha in separate setters, where colour passes one
                // four-byte record whose last member is the alpha.
                o.gray()->SetSrcFGColorA(0);
                o.gray()->SetSrcFGColorAlpha(255);
                o.gray()->SetSrcBGColorA(90);
                o.gray()->SetSrcBGColorAlpha(table ? 255 : 0);
                if (table) {
                    const ColorMask mid{80, 100};
                    o.gray()->SetImageAlpha(0);
                    o.gray()->SetIGrayMask(&mid);
                }
            }
            SPImage p = record(bits, 1, 1, 5, 1, 8, 1, 1);
            if (colour) {
                imBitmapSpread_A(kQuiet, o.band.get(), o.colour(), &p);
            } else {
                imBitmapSpreadGray_A(kQuiet, o.band.get(), o.gray(), &p);
            }
            // All source bits are set and the foreground is opaque black, so any painting at all
            // would leave a dark pixel. A fully white buffer shows that the zero background alpha
            // stopped the foreground too.
            const std::vector<uint8_t> white(static_cast<size_t>(o.band->GetLength()), 0xFF);
            EXPECT_EQ(std::memcmp(o.band->GetBuf(), white.data(), white.size()), 0);
            EXPECT_EQ(env->GetBBox()->GetLx(), 1);
            // The box uses inclusive ends: a piece at x = 1 with width 5 ends at 1 + 5 - 1 = 5. It
            // follows the piece's width, not the eight source columns.
            EXPECT_EQ(env->GetBBox()->GetRx(), 5);
            EXPECT_EQ(env->GetBBox()->GetTy(), 1);
            EXPECT_EQ(env->GetBBox()->GetDy(), 1);
        }
    }
}

// Constant alpha 128 and a foreground alpha of 200: the colour glyph paints
// with their product 100, the gray glyph with 200 unchanged.
TEST(GlyphAlpha, GrayGlyphSkipsTheConstantAlphaProduct)
{
    // Two set bits followed by a clear one, so the third column shows that a glyph leaves clear
    // bits alone.
    const uint8_t bits[1] = {0xC0};
    EXPECT_EQ(product(128, 200), 100);
    OneBand c(4, 1, true);
    const IMRgbColor fg{0, 0, 0, 200};
    c.colour()->SetSrcFGColorA(&fg);
    c.colour()->SetConstAlphaBlend(128);
    SPImage p = record(bits, 0, 0, 3, 1, 3, 1, 1);
    EXPECT_EQ(imFontSpread_A(kQuiet, c.band.get(), c.colour(), &p), kImageResult);
    // Black at alpha 100 over white gives 155. In the gray band, alpha 200 gives 55, so the two
    // results are far enough apart that rounding cannot hide which alpha was used.
    const int v100 = over(0, 100, 255);
    EXPECT_EQ(c.word(0, 0), pixelOf(v100, v100, v100, 0x30));  // attribute entry 2
    EXPECT_EQ(c.word(2, 0), 0xFFFFFFFFu);

    OneBand g(4, 1, false);
    g.gray()->SetSrcFGColorA(0);
    g.gray()->SetSrcFGColorAlpha(200);
    g.gray()->SetConstAlphaBlend(128);
    EXPECT_EQ(imFontSpreadGray_A(kQuiet, g.band.get(), g.gray(), &p), kImageResult);
    EXPECT_EQ(g.byte(0, 0), over(0, 200, 255));
    EXPECT_EQ(g.byte(1, 0), over(0, 200, 255));
    EXPECT_EQ(g.byte(2, 0), 255);
}

// A foreground inside the image table takes the screen table's alpha in
// both bitmap dispatchers and in the gray glyph, the image table's in the
// colour glyph.
TEST(GlyphAlpha, KeyedForegroundTakesTheScreenTableAlphaExceptInTheColourGlyph)
{
    const uint8_t bits[1] = {0x80};
    // Screen alpha 40 leaves 215 of a white pixel and image alpha 160 leaves 95, so each row of
    // the table has a single unmistakable result.
    const uint8_t screen = 40;
    const uint8_t image = 160;
    struct Row {
        const char* name;
        bool colour;
        bool glyph;
        uint8_t alpha;
    } rows[] = {{"colour bitmap", true, false, screen},
                {"gray bitmap", false, false, screen},
                {"colour glyph", true, true, image},
                {"gray glyph", false, true, screen}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        OneBand o(2, 1, r.colour);
        SPImage p = record(bits, 0, 0, 1, 1, 1, 1, 1);
        // The white background stays outside the table.
        const ColorMask dark{0, 50};
        // If the background were keyed as well, a bitmap would reach case 4 and go to the plain
        // dispatcher. Glyphs ignore the background when the case is worked out.
        o.band->GetEnv()->SetSrcMode(0);
        if (r.colour) {
            const IMRgbColor fg{0, 0, 0, 255};
            o.colour()->SetSrcFGColorA(&fg);
            o.colour()->SetImageTable(&dark, &dark, &dark, image);
            o.colour()->SetScreenTable(&kAll, &kAll, &kAll, screen);
            paint(r.glyph, true, kQuiet, o.band.get(), &p);
            EXPECT_EQ(o.word(0, 0) & 0xFF, static_cast<uint32_t>(over(0, r.alpha, 255)));
        } else {
            o.gray()->SetSrcFGColorA(0);
            o.gray()->SetImageAlpha(image);
            o.gray()->SetIGrayMask(&dark);
            o.gray()->SetScreenAlpha(screen);
            paint(r.glyph, true, kQuiet, o.band.get(), &p);
            EXPECT_EQ(o.byte(0, 0), over(0, r.alpha, 255));
        }
    }
}

// The source colours start with alpha 0: a bitmap goes to the plain
// dispatcher (case 32), a glyph paints nothing (case 16 with alpha 0).
TEST(GlyphAlpha, InitialColourAlphasMakeABitmapPlainAndAGlyphInvisible)
{
    const uint8_t bits[2] = {0xF0, 0x0F};
    for (const bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "colour" : "gray");
        OneBand a(8, 2, colour, 0x77);
        OneBand b(8, 2, colour, 0x77);
        OneBand g(8, 2, colour, 0x77);
        // The same zero alphas count differently by kind. A bitmap adds 16 for the foreground and
        // 16 for the background and becomes plain, while a glyph counts the foreground alone,
        // reaches 16 and stops on its zero alpha.
        SPImage p = record(bits, 0, 0, 8, 2, 8, 2, 1);
        if (colour) {
            imBitmapSpread_A(kQuiet, a.band.get(), a.colour(), &p);
            imBitmapSpread(kQuiet, b.band.get(), b.colour(), &p);
            imFontSpread_A(kQuiet, g.band.get(), g.colour(), &p);
        } else {
            imBitmapSpreadGray_A(kQuiet, a.band.get(), a.gray(), &p);
            imBitmapSpreadGray(kQuiet, b.band.get(), b.gray(), &p);
            imFontSpreadGray_A(kQuiet, g.band.get(), g.gray(), &p);
        }
        const size_t length = static_cast<size_t>(a.band->GetLength());
        EXPECT_EQ(std::memcmp(a.band->GetBuf(), b.band->GetBuf(), length), 0);
        const std::vector<uint8_t> untouched(length, 0x77);
        // Equality of the two bitmap bands would also hold if neither had painted, so this check
        // requires that something changed.
        EXPECT_NE(std::memcmp(a.band->GetBuf(), untouched.data(), length), 0);
        EXPECT_EQ(std::memcmp(g.band->GetBuf(), untouched.data(), length), 0);
        // The invisible glyph still grows the box over its whole width, 0 + 8 - 1 = 7, because
        // growing comes before the stop on zero alpha.
        EXPECT_EQ(g.band->GetEnv()->GetBBox()->GetRx(), 7);
    }
}

// Magnified by one half vertically: of two source rows the single band row
// comes from the second; of one source row, the last-row rule paints it.
TEST(BitmapAlpha, HalfMagnificationTakesTheSecondRowOrTheLastRow)
{
    // The first row is all background and the second all foreground. Taking the wrong row would
    // blend white over white and leave 255 instead of 127.
    const uint8_t two[2] = {0x00, 0xFF};
    const uint8_t one[1] = {0xFF};
    for (const bool colour : {true, false}) {
        for (const int32_t sourceRows : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << "colour " << colour << " rows " << sourceRows);
            OneBand o(8, 1, colour);
            // At 0x8000 row 0 ends at position 0 and so covers no band row, and row 1 ends at
            // position 1 and covers the only one. With a single source row no run reaches past
            // offset 0, which is where the last-row rule applies.
            o.band->GetEnv()->SetYMagnify(0x8000);
            o.band->GetEnv()->SetConstAlphaBlend(128);
            o.band->GetEnv()->SetSrcMode(1);
            SPImage p = record(sourceRows == 2 ? two : one, 0, 0, 4, 1, 8, sourceRows, 1);
            if (colour) {
                const IMRgbColor fg{0, 0, 0, 255};
                const IMRgbColor bg{255, 255, 255, 255};
                o.colour()->SetSrcFGColorA(&fg);
                o.colour()->SetSrcBGColorA(&bg);
                imBitmapSpread_A(kQuiet, o.band.get(), o.colour(), &p);
                // Black at alpha 128 over white is 127, or 0x7F, in each channel. The mask drops
                // the attribute byte, which is not under test here.
                EXPECT_EQ(o.word(0, 0) & 0xFFFFFF, 0x7F7F7Fu);
                EXPECT_EQ(o.word(3, 0) & 0xFFFFFF, 0x7F7F7Fu);
                EXPECT_EQ(o.word(4, 0), 0xFFFFFFFFu);
            } else {
                o.gray()->SetSrcFGColorA(0);
                o.gray()->SetSrcFGColorAlpha(255);
                o.gray()->SetSrcBGColorA(255);
                o.gray()->SetSrcBGColorAlpha(255);
                imBitmapSpreadGray_A(kQuiet, o.band.get(), o.gray(), &p);
                EXPECT_EQ(o.byte(0, 0), 127);
                EXPECT_EQ(o.byte(3, 0), 127);
                EXPECT_EQ(o.byte(4, 0), 255);
            }
        }
    }
}

// Byte mask 5 and width 2 in the transparent worker: at most the pixels of
// bits 5 and 6. A byte mask past 7 is taken modulo 8, also by the
// magnifying workers (whose checking context would stop on it).
TEST(BitmapAlpha, ByteMaskFiveAndWidthTwoPaintsBitsFiveAndSix)
{
    // Bits count from the top of the byte, so 0x04 is bit 5, 0x02 is bit 6 and 0x01 is bit 7. Byte
    // masks 13 and 69 both reduce to 5. Magnification 0x10001 selects the magnifying worker while
    // the first two runs stay one pixel wide, so the same pixels are expected.
    struct Row {
        uint8_t bits;
        int32_t byteMask;
        int32_t xMagnify;
        bool painted[4];
    } rows[] = {{0xFF, 5, 0x10000, {true, true, false, false}},      {0x06, 5, 0x10000, {true, true, false, false}},
                {0x01, 5, 0x10000, {false, false, false, false}},    {0x04, 5, 0x10000, {true, false, false, false}},
                {0x06, 13, 0x10000, {true, true, false, false}},     {0x06, 13, 0x10001, {true, true, false, false}},
                {0x02, 5 + 64, 0x10001, {false, true, false, false}}};
    for (const Row& r : rows) {
        for (const bool colour : {true, false}) {
            SCOPED_TRACE(::testing::Message() << std::hex << "bits 0x" << int(r.bits) << std::dec << " mask "
                                              << r.byteMask << " m " << r.xMagnify << " colour " << colour);
            OneBand o(4, 1, colour);
            o.band->GetEnv()->SetByteMask(r.byteMask);
            o.band->GetEnv()->SetXMagnify(r.xMagnify);
            o.band->GetEnv()->SetSrcMode(0);
            // With both own alphas at 255, a constant alpha of 255 would be case 0 and go to the
            // plain dispatcher. 254 keeps the alpha worker in play and still turns white into
            // nearly black.
            o.band->GetEnv()->SetConstAlphaBlend(254);
            SPImage p = record(&r.bits, 0, 0, 2, 1, 8, 1, 1);
            if (colour) {
                const IMRgbColor fg{0, 0, 0, 255};
                const IMRgbColor bg{255, 255, 255, 255};
                o.colour()->SetSrcFGColorA(&fg);
                o.colour()->SetSrcBGColorA(&bg);
                imBitmapSpread_A(kQuiet, o.band.get(), o.colour(), &p);
            } else {
                // The alphas have to be set because they start at 0, which would hand the bitmap
                // to the plain dispatcher. The gray colours keep their initial values, and the
                // test needs a foreground that visibly differs from 255.
                o.gray()->SetSrcFGColorAlpha(255);
                o.gray()->SetSrcBGColorAlpha(255);
                imBitmapSpreadGray_A(kQuiet, o.band.get(), o.gray(), &p);
            }
            for (int32_t x = 0; x < 4; ++x) {
                const int v = colour ? static_cast<int>(o.word(x, 0) & 0xFF) : o.byte(x, 0);
                EXPECT_EQ(v != 255, r.painted[x]) << "pixel " << x;
            }
        }
    }
}

#ifndef NDEBUG
// A checking context stops on a magnified bitmap whose byte mask lies
// outside 0..7 (the start mask's shift would be undefined from 32 up).
TEST(BitmapAlphaDeathTest, CheckingContextStopsOnAByteMaskPastSeven)
{
    const uint8_t bits[2] = {0xFF, 0xFF};
    // The same routines as the quiet context, but with checking on.
    const PainterContext checking{&bestRoutines(), true};
    // Band, state and record are all built inside the callable, so the statement under
    // EXPECT_DEATH carries everything it needs in the process that is expected to stop.
    const auto paintIt = [&] {
        OneBand o(4, 1, true);
        o.band->GetEnv()->SetByteMask(40);
        // The byte mask check belongs to the magnified path, so the bitmap must be magnified on at
        // least one axis.
        o.band->GetEnv()->SetXMagnify(0x20000);
        o.band->GetEnv()->SetConstAlphaBlend(128);
        const IMRgbColor c{0, 0, 0, 255};
        o.colour()->SetSrcFGColorA(&c);
        o.colour()->SetSrcBGColorA(&c);
        SPImage p = record(bits, 0, 0, 2, 1, 8, 1, 2);
        imBitmapSpread_A(checking, o.band.get(), o.colour(), &p);
    };
    // The text is matched against what the dying process writes to its error stream, so a stop for
    // some other reason does not pass.
    EXPECT_DEATH(paintIt(), "byte mask");
}
#endif

// Safety: masks past the first run, negative masks, empty sources and
// starts outside the source are refused and counted, with nothing painted
// and the box as it was.
TEST(BitmapAlpha, RecordsTheWorkersCannotWalkAreRefused)
{
    uint8_t bits[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // Masks count band pixels already used up in the first run. At 2.0 the first run is two pixels
    // long, so 3 lies past its end; the seeded test below draws masks up to and including the run
    // length and expects no rejection.
    struct Row {
        const char* name;
        int32_t xm, ym, top, left, srcX, srcY, srcWidth, srcHeight;
        bool data;
    } rows[] = {
        {"top mask past the first row's run", 0x10000, 0x20000, 3, 0, 0, 0, 8, 4, true},
        {"left mask past the first column's run", 0x20000, 0x10000, 0, 3, 0, 0, 8, 4, true},
        {"negative top mask", 0x20000, 0x20000, -1, 0, 0, 0, 8, 4, true},
        {"negative left mask", 0x20000, 0x20000, 0, -2, 0, 0, 8, 4, true},
        {"start column past the source", 0x20000, 0x20000, 0, 0, 8, 0, 8, 4, true},
        {"start row past the source", 0x20000, 0x20000, 0, 0, 0, 4, 8, 4, true},
        {"negative magnification", -0x20000, 0x20000, 0, 0, 0, 0, 8, 4, true},
        {"no source columns", 0x10000, 0x10000, 0, 0, 0, 0, 0, 4, true},
        {"no source rows", 0x10000, 0x10000, 0, 0, 0, 0, 8, 0, true},
        {"no data", 0x10000, 0x10000, 0, 0, 0, 0, 8, 4, false},
        {"no source rows, magnified", 0x20000, 0x20000, 0, 0, 0, 0, 8, 0, true},
    };
    for (const Row& r : rows) {
        // Even kinds are colour and odd ones gray; kinds 0 and 1 are bitmaps, 2 and 3 glyphs.
        for (int kind = 0; kind < 4; ++kind) {
            const bool colour = kind % 2 == 0;
            const bool glyph = kind >= 2;
            if (glyph && (r.xm != 0x10000 || r.ym != 0x10000)) {
                continue;  // glyphs are never magnified
            }
            SCOPED_TRACE(::testing::Message() << r.name << " kind " << kind);
            OneBand o(16, 8, colour);
            CEnvironment* env = o.band->GetEnv();
            env->SetXMagnify(r.xm);
            env->SetYMagnify(r.ym);
            env->SetMask2(r.top, r.left);
            // Together with own alphas of 255 this gives case 1, so the record stays with the
            // alpha dispatcher and the refusal under test is its own.
            env->SetConstAlphaBlend(128);
            SPImage p = record(r.data ? bits : nullptr, 2, 1, 6, 4, r.srcWidth, r.srcHeight, 2);
            p.srcX = r.srcX;
            p.srcY = r.srcY;
            if (colour) {
                const IMRgbColor fg{0, 0, 0, 255};
                o.colour()->SetSrcFGColorA(&fg);
                o.colour()->SetSrcBGColorA(&fg);
                paint(glyph, true, kQuiet, o.band.get(), &p);
            } else {
                o.gray()->SetSrcFGColorAlpha(255);
                o.gray()->SetSrcBGColorAlpha(255);
                paint(glyph, true, kQuiet, o.band.get(), &p);
            }
            EXPECT_EQ(o.band->GetRejectedRecords(), 1u);
            const std::vector<uint8_t> white(static_cast<size_t>(o.band->GetLength()), 0xFF);
            EXPECT_EQ(std::memcmp(o.band->GetBuf(), white.data(), white.size()), 0);
            // A box that has never grown has its left edge past its right edge. A refused record
            // must therefore be turned away before the box is grown.
            EXPECT_GT(env->GetBBox()->GetLx(), env->GetBBox()->GetRx());
        }
    }
}

// Positions are 64-bit: at 2.0 source column 32 767 covers band columns
// 65 534 and 65 535 and column 32 768 the next two, where a 16-bit position
// would wrap to 0 and turn the run negative.
TEST(BitmapAlpha, ForwardRunsCrossSixtyFiveThousandBandColumns)
{
    // The last columns start a new byte: column 32767 is the last bit of byte 4095, and 32768 and
    // 32769 are the first two bits of byte 4096. The vector holds 4098 bytes to cover them.
    constexpr int32_t kColumns = 32770;
    std::vector<uint8_t> bits(static_cast<size_t>(kColumns / 8 + 2), 0);
    const auto setBit = [&](int32_t c) { bits[static_cast<size_t>(c / 8)] |= static_cast<uint8_t>(0x80u >> (c % 8)); };
    setBit(32767);
    setBit(32769);
    for (const bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "colour" : "gray");
        OneBand o(8, 1, colour);
        CEnvironment* env = o.band->GetEnv();
        env->SetXMagnify(0x20000);
        // The whole bytes of the start column move the data pointer and the byte mask supplies the
        // remaining bits. Column 32767 needs bit 7 of its byte, so a mask that disagreed with srcX
        // would read other columns.
        env->SetByteMask(32767 % 8);
        env->SetSrcMode(0);
        SPImage p = record(bits.data(), 1, 0, 6, 1, kColumns, 1, static_cast<int32_t>(bits.size()));
        p.srcX = 32767;
        if (colour) {
            const IMRgbColor fg{0, 0, 0, 255};
            const IMRgbColor bg{255, 255, 255, 255};
            o.colour()->SetSrcFGColorA(&fg);
            o.colour()->SetSrcBGColorA(&bg);
            o.colour()->SetConstAlphaBlend(254);
            imBitmapSpread_A(kQuiet, o.band.get(), o.colour(), &p);
        } else {
            o.gray()->SetSrcFGColorAlpha(255);
            o.gray()->SetSrcBGColorAlpha(255);
            o.gray()->SetConstAlphaBlend(254);
            imBitmapSpreadGray_A(kQuiet, o.band.get(), o.gray(), &p);
        }
        // The piece starts at band column 1 and is six pixels wide. Column 32767 paints pixels 1
        // and 2, the clear column 32768 leaves 3 and 4, column 32769 paints 5 and 6, and pixels 0
        // and 7 lie outside.
        const bool painted[8] = {false, true, true, false, false, true, true, false};
        for (int32_t x = 0; x < 8; ++x) {
            const int v = colour ? static_cast<int>(o.word(x, 0) & 0xFF) : o.byte(x, 0);
            EXPECT_EQ(v != 255, painted[x]) << "pixel " << x;
        }
        EXPECT_EQ(o.band->GetRejectedRecords(), 0u);
    }
}

// ---- The reference: every band pixel on its own, from the rules. ----

struct Derived {
    int alphaCase = 0;
    int fg = 255;
    int bg = 255;
};

// The reachable sums are 0 to 5, 16, 17, 32 and 33. The alpha workers paint only when constant
// alpha stands alone or exactly one colour is keyed or has its own alpha, so 0, 4, 5, 32 and 33
// are plain.
bool plainCase(int c)
{
    return !(c == 1 || c == 2 || c == 3 || c == 16 || c == 17);
}

// Maps a source index to a band position with a 16.16 factor, rounding down: index 3 at 0x18000
// (1.5) gives 4. The factor is read as unsigned and the product is 64 bits wide, so large indexes
// do not wrap.
int64_t position(int64_t i, int32_t m)
{
    return (i * static_cast<int64_t>(static_cast<uint32_t>(m))) >> 16;
}

// The source index that band offset d reaches along one axis: the first
// index whose run ends past d, or the last one.
int64_t forwardSource(int64_t d, int64_t start, int32_t m, int64_t mask, int64_t count)
{
    // The mask shifts the origin into the first run, so that many of its band pixels count as
    // already painted. Starting at index 1 with factor 1.5 and mask 0, the origin is 1; index 1
    // covers offsets 0 and 1, and index 2 covers offset 2.
    const int64_t origin = position(start, m) + mask;
    for (int64_t i = start; i < count; ++i) {
        // Below 1.0 some runs are empty, since their end equals their start. The strict comparison
        // passes over such an index and settles on the next one that does reach the offset.
        if (position(i + 1, m) - origin > d) {
            return i;
        }
    }
    // Offsets beyond the last run repeat the last source index, so a piece larger than its
    // magnified source is still filled.
    return count - 1;
}

// The bit of band pixel (column c, row r) of the piece; false for a pixel
// the transparent rule leaves.
bool sourceBit(const CEnvironment* env, const SPImage& p, int64_t c, int64_t r, bool magnified)
{
    const auto* data = static_cast<const uint8_t*>(p.data);
    // Taking the mask modulo 8 keeps the starting bit within the first byte for both branches
    // below.
    const int32_t byteMask = env->GetByteMask() & 7;
    if (!magnified) {
        // Without magnification the source maps one to one, and columns past its end repeat the
        // last one. A piece 10 wide over 8 source columns reads column 7 for columns 8 and 9; rows
        // behave likewise.
        const int64_t column = std::min<int64_t>(c, std::min(p.width, p.srcWidth) - 1);
        const int64_t row = std::min<int64_t>(r, std::min(p.height, p.srcHeight) - 1);
        const int64_t bit = byteMask + column;
        return ((data[row * p.srcPitch + bit / 8] >> (7 - bit % 8)) & 1) != 0;
    }
    const int64_t column = forwardSource(c, p.srcX, env->GetXMagnify(), env->GetLeftMask(), p.srcWidth);
    const int64_t row = forwardSource(r, p.srcY, env->GetYMagnify(), env->GetTopMask(), p.srcHeight);
    // forwardSource returns an index counted from the source's own origin. The column is made
    // relative to srcX because the data pointer is advanced by srcX / 8 bytes below, while the row
    // is used as it is.
    const int64_t bit = byteMask + (column - p.srcX);
    return ((data[p.srcX / 8 + row * p.srcPitch + bit / 8] >> (7 - bit % 8)) & 1) != 0;
}

// Blends a single pixel with the band's own blend object, so the reference is independent in how
// it selects pixels and alphas rather than in the blend arithmetic.
void referencePixel(CGBand& band, bool colour, int32_t x, int32_t y, bool set, int fg, int bg, uint32_t attribute)
{
    CBlend* blend = band.GetBlend();
    const uint8_t alpha = static_cast<uint8_t>(set ? fg : bg);
    if (colour) {
        const CRGBXEnvironment* env = band.GetColourEnv();
        uint8_t* at = band.GetBuf() + static_cast<int64_t>(y) * band.GetRowBytes() + 4 * x;
        IMRgbColor old{};
        std::memcpy(&old, at, 4);
        // The colour's own alpha member is not what weighs the blend here; the alpha worked out by
        // the rules is passed separately, along with the alpha the band already holds at this
        // pixel.
        const uint32_t w = blend->Blender(set ? env->GetSrcFGColorA() : env->GetSrcBGColorA(), alpha, &old,
                                          band.getAlpha(x, y), &attribute);
        std::memcpy(at, &w, 4);
    } else {
        const CGrayEnvironment* env = band.GetGrayEnv();
        uint8_t* at = band.GetBuf() + static_cast<int64_t>(y) * band.GetRowBytes() + x;
        *at = blend->Blender(set ? env->GetSrcFGColorA() : env->GetSrcBGColorA(), alpha, *at, band.getAlpha(x, y));
    }
    // The blend object keeps the alpha of its latest result, so it has to be stored right after
    // the blend and before the next pixel overwrites it.
    band.setAlpha(x, y, blend->getAlpha());
}

// Works out the case and both alphas from the band's settings alone, without changing the band.
// Constant alpha is the starting value, and a table or own alpha then replaces it; the
// multiplication by k is left to referenceDispatch.
Derived derive(const CGBand& band, bool colour, bool glyph)
{
    Derived d;
    const CEnvironment* env = band.GetEnv();
    const int k = env->GetConstAlphaBlend();
    if (k != 255) {
        d.alphaCase = 1;
        // Both colours start at k. One that is neither keyed nor given its own alpha keeps it,
        // which is how it ends up multiplied by k twice in cases 3 and 17.
        d.fg = d.bg = k;
    }
    bool tableOn = false;
    bool fgIn = false;
    bool bgIn = false;
    int screen = 255;
    int image = 255;
    int fgOwn = 255;
    int bgOwn = 255;
    if (colour) {
        const CRGBXEnvironment* c = band.GetColourEnv();
        const CTableAlpha* t = c->GetImageTableAlpha();
        // A colour is inside the table only if red, green and blue each lie within their inclusive
        // range.
        const auto in = [&](const IMRgbColor* x) {
            const auto r = [](const ColorMask* m, uint8_t v) { return m->low <= v && v <= m->high; };
            return r(t->GetRedMask(), x->red) && r(t->GetGreenMask(), x->green) && r(t->GetBlueMask(), x->blue);
        };
        // An image table alpha of 255 means the table is off, whatever its ranges hold.
        tableOn = t->GetAlpha() != 255;
        fgIn = in(c->GetSrcFGColorA());
        bgIn = in(c->GetSrcBGColorA());
        image = t->GetAlpha();
        screen = c->GetScreenTableAlpha()->GetAlpha();
        fgOwn = c->GetSrcFGColorA()->extra;
        bgOwn = c->GetSrcBGColorA()->extra;
    } else {
        const CGrayEnvironment* g = band.GetGrayEnv();
        const ColorMask* m = g->GetImageGrayMask();
        tableOn = g->GetImageTableAlpha() != 255;
        fgIn = m->low <= g->GetSrcFGColorA() && g->GetSrcFGColorA() <= m->high;
        bgIn = m->low <= g->GetSrcBGColorA() && g->GetSrcBGColorA() <= m->high;
        image = g->GetImageTableAlpha();
        screen = g->GetScreenTableAlpha();
        fgOwn = g->GetSrcFGColorAlpha();
        bgOwn = g->GetSrcBGColorAlpha();
    }
    // An active table takes precedence: the colours' own alphas are then not looked at, even when
    // neither colour is keyed.
    if (tableOn) {
        if (fgIn) {
            // A keyed foreground takes the screen table's alpha although the image table's ranges
            // did the matching. The colour glyph alone takes the image table's alpha.
            d.fg = glyph && colour ? image : screen;
            d.alphaCase += 2;
        }
        if (bgIn && !glyph) {
            d.bg = image;
            d.alphaCase += 2;
        }
    } else {
        if (fgOwn != 255) {
            // An own alpha replaces k instead of being combined with it here. With k = 128 and a
            // foreground alpha of 200 the foreground leaves at 200 and an opaque background at
            // 128; the dispatcher later turns them into 100 and 64.
            d.fg = fgOwn;
            d.alphaCase += 16;
        }
        if (bgOwn != 255 && !glyph) {
            d.bg = bgOwn;
            d.alphaCase += 16;
        }
    }
    return d;
}

// The dispatcher's work by the rules: hand over, stop, or paint every pixel.
void referenceDispatch(CGBand& band, bool colour, bool glyph, SPImage* p)
{
    Derived d = derive(band, colour, glyph);
    CEnvironment* env = band.GetEnv();
    // The plain dispatcher does the complete job, so the reference neither grows the box nor
    // paints in this branch. For these cases the comparison shows only that the tested dispatcher
    // made the same choice.
    if (plainCase(d.alphaCase)) {
        paint(glyph, false, kQuiet, &band, p);
        return;
    }
    env->GetBBox()->Grow(p->x, p->x + p->width - 1, p->row, p->row + p->height - 1);
    const int k = env->GetConstAlphaBlend();
    const bool withK = d.alphaCase == 3 || d.alphaCase == 17;
    // The box has already grown when this stops. A zero background alpha ends a bitmap even when
    // its clear bits would not be painted, while a glyph looks only at the foreground.
    if (d.fg == 0 || (!glyph && d.bg == 0) || (withK && k == 0)) {
        return;
    }
    // The multiplication comes after the zero test on purpose: with k = 1 and alpha 1 the product
    // rounds to 0, yet the pixels still go through the blend and the alpha plane. Gray glyphs skip
    // the product.
    if (withK && !(glyph && !colour)) {
        d.fg = product(k, d.fg);
        d.bg = product(k, d.bg);
    }
    // Glyphs are transparent whatever the source mode says; a bitmap paints its clear bits only in
    // mode 1.
    const bool opaque = !glyph && env->GetSrcMode() == 1;
    uint32_t attribute = 0;
    if (colour) {
        attribute = band.GetColourEnv()->GetAttribute(glyph ? kAttrText : kAttrGraphics);
    }
    // One axis different from 1.0 is enough to take the magnified path for both. Only that path
    // honours srcX, srcY and the top and left masks.
    const bool magnified = !glyph && (env->GetXMagnify() != 0x10000 || env->GetYMagnify() != 0x10000);
    for (int32_t r = 0; r < p->height; ++r) {
        for (int32_t c = 0; c < p->width; ++c) {
            const bool set = sourceBit(env, *p, c, r, magnified);
            if (opaque || set) {
                referencePixel(band, colour, p->x + c, p->row + r, set, d.fg, d.bg, attribute);
            }
        }
    }
}

// Collects one alpha per pixel, so the width of a colour band is counted in words and that of a
// gray band in bytes. It runs over the full row, including any padding pixels past the visible
// width.
std::vector<uint8_t> planeOf(const CGBand& band, bool colour)
{
    std::vector<uint8_t> plane;
    const int32_t width = colour ? band.GetRowWords() : band.GetRowBytes();
    for (int32_t y = 0; y < band.GetHeight(); ++y) {
        for (int32_t x = 0; x < width; ++x) {
            plane.push_back(band.getAlpha(x, y));
        }
    }
    return plane;
}

// The first four entries are the values other than 255, so a caller that must not get 255 draws
// from those alone. 255 appears three times to keep the opaque branches common.
uint8_t pickAlpha(std::mt19937& random, bool allowOpaque)
{
    const uint8_t alphas[] = {0, 1, 128, 254, 255, 255, 255};
    return alphas[random() % (allowOpaque ? 7 : 4)];
}

ColorMask pickRange(std::mt19937& random)
{
    const auto a = static_cast<uint8_t>(random());
    const auto b = static_cast<uint8_t>(random());
    // A quarter of the ranges hold everything, which makes keyed colours frequent. The others are
    // ordered by min and max, since a range with low above high would match nothing.
    return random() % 4 == 0 ? kAll : ColorMask{std::min(a, b), std::max(a, b)};
}

// Random alpha settings, tables, colours and plane, alike in both bands.
void randomAlphaState(std::mt19937& random, Bands& bands, bool colour)
{
    const uint8_t k = pickAlpha(random, true);
    const bool tableOn = random() % 3 == 0;
    // An active table must not draw 255, because that value would switch it off again.
    const uint8_t imageAlpha = tableOn ? pickAlpha(random, false) : 255;
    const uint8_t screenAlpha = pickAlpha(random, true);
    const ColorMask ranges[3] = {pickRange(random), pickRange(random), pickRange(random)};
    const IMRgbColor fg{static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                        pickAlpha(random, true)};
    const IMRgbColor bg{static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                        pickAlpha(random, true)};
    const bool plane = random() % 2 == 0;
    const uint32_t planeSeed = random();
    // All draws that decide the state happen before this loop, so each band receives identical
    // values.
    for (int i = 0; i < bands.size(); ++i) {
        CGBand& b = bands[i];
        b.GetEnv()->SetExecuteAlphaBlend(1);
        b.GetEnv()->SetConstAlphaBlend(k);
        if (colour) {
            CRGBXEnvironment* c = b.GetColourEnv();
            c->SetImageTable(&ranges[0], &ranges[1], &ranges[2], imageAlpha);
            c->SetScreenTable(&kAll, &kAll, &kAll, screenAlpha);
            c->SetSrcFGColorA(&fg);
            c->SetSrcBGColorA(&bg);
        } else {
            CGrayEnvironment* g = b.GetGrayEnv();
            g->SetImageAlpha(imageAlpha);
            // Gray has one channel, so it reuses the first range and the red values of the colours
            // drawn above.
            g->SetIGrayMask(&ranges[0]);
            g->SetScreenAlpha(screenAlpha);
            g->SetSrcFGColorA(fg.red);
            g->SetSrcBGColorA(bg.red);
            g->SetSrcFGColorAlpha(fg.extra);
            g->SetSrcBGColorAlpha(bg.extra);
        }
        if (plane) {
            ASSERT_EQ(b.AllocAlpha(), kOK);
            // Each band gets its own generator with the same seed. Both planes are then filled
            // alike, which a generator shared across the loop would not do.
            std::mt19937 fill(planeSeed);
            const int32_t width = colour ? b.GetRowWords() : b.GetRowBytes();
            for (int32_t y = 0; y < b.GetHeight(); ++y) {
                for (int32_t x = 0; x < width; ++x) {
                    b.setAlpha(x, y, pickAlpha(fill, true));
                }
            }
        }
    }
}

TEST(BitmapAlpha, DispatchersEqualTheReferenceOnSeededRecords)
{
    // A fixed seed repeats the same records on each run, so a failing round can be found again
    // from its trace.
    std::mt19937 random(5602);
    // Factors 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0 and about one third. If both axes draw 1.0, the
    // record takes the unmagnified path even though a start and masks were drawn for it.
    const int32_t magnifications[] = {0x8000, 0xC000, 0x10000, 0x14000, 0x18000, 0x20000, 0x30000, 0x5555};
    int painted = 0;
    int handed = 0;
    for (const PainterContext& context : contexts()) {
        for (int round = 0; round < 1500; ++round) {
            const bool colour = round % 2 == 0;
            // Colour alternates with every round and glyphs come every fifth, so glyph rounds
            // alternate between colour and gray too.
            const bool glyph = round % 5 == 0;
            const int32_t rows = std::array<int32_t, 4>{1, 7, 64, 255}[random() % 4];
            const int32_t width = 1 + static_cast<int32_t>(random() % 90);
            Bands bands(2, width, rows, colour, random);
            State state = randomState(random, colour, PatternState::None, static_cast<uint8_t>(random()));
            const bool magnified = !glyph && random() % 2 == 0;
            if (magnified) {
                state.xMagnify = magnifications[random() % std::size(magnifications)];
                state.yMagnify = magnifications[random() % std::size(magnifications)];
            }
            const int32_t srcWidth = 1 + static_cast<int32_t>(random() % 40);
            const int32_t srcHeight = 1 + static_cast<int32_t>(random() % 12);
            // The extra bits leave room for a byte mask of up to 7 in front of the source columns:
            // 40 columns starting at bit 7 end in byte 5, and the pitch is at least 6.
            const int32_t pitch = (srcWidth + 15) / 8 + static_cast<int32_t>(random() % 3);
            std::vector<uint8_t> data(static_cast<size_t>(pitch * srcHeight));
            for (uint8_t& b : data) {
                // About a third of the bytes are all ones, a third are zero and the rest random,
                // giving long runs as well as single bits.
                b = random() % 3 == 0 ? 0xFF : random() % 2 == 0 ? 0 : static_cast<uint8_t>(random());
            }
            SPImage p{};
            p.x = static_cast<int32_t>(random() % static_cast<uint32_t>(width));
            p.row = static_cast<int32_t>(random() % static_cast<uint32_t>(rows));
            // The piece is kept inside the band: with width 90 and x = 80 the width is 1 to 10.
            // The height is limited the same way and capped at 20 rows.
            p.width = 1 + static_cast<int32_t>(random() % static_cast<uint32_t>(width - p.x));
            p.height = 1 + static_cast<int32_t>(random() % static_cast<uint32_t>(std::min(rows - p.row, 20)));
            p.data = data.data();
            p.srcWidth = srcWidth;
            p.srcHeight = srcHeight;
            p.srcPitch = pitch;
            int32_t top = 0;
            int32_t left = 0;
            if (magnified) {
                p.srcX = static_cast<int32_t>(random() % static_cast<uint32_t>(srcWidth));
                p.srcY = static_cast<int32_t>(random() % static_cast<uint32_t>(srcHeight));
                // Half of the masks point at the true bit of the start column; the others are any
                // bit 0..7, which the workers accept just as well.
                state.byteMask = random() % 2 == 0 ? p.srcX % 8 : static_cast<int32_t>(random() % 8);
                left = static_cast<int32_t>(random() % (render::painters::forwardCount(p.srcX, state.xMagnify) + 1));
                top = static_cast<int32_t>(random() % (render::painters::forwardCount(p.srcY, state.yMagnify) + 1));
            }
            bands.apply(state);
            randomAlphaState(random, bands, colour);
            for (int i = 0; i < 2; ++i) {
                bands[i].GetEnv()->SetMask2(top, left);
            }
            SCOPED_TRACE(::testing::Message() << "round " << round << " colour " << colour << " glyph " << glyph
                                              << " magnified " << magnified);
            const std::vector<uint8_t> before(bands[0].GetBuf(), bands[0].GetBuf() + bands[0].GetLength());
            paint(glyph, true, context, &bands[0], &p);
            const Derived d = derive(bands[1], colour, glyph);
            referenceDispatch(bands[1], colour, glyph, &p);
            bands.expectSame(1);
            EXPECT_EQ(planeOf(bands[0], colour), planeOf(bands[1], colour));
            // These records are all ones the workers can walk, so a rejection here would mean a
            // check that is too strict.
            EXPECT_EQ(bands[0].GetRejectedRecords(), 0u);
            // Guard pixels: nothing outside the extent changed.
            const int32_t unit = colour ? 4 : 1;
            for (int32_t y = 0; y < rows; ++y) {
                for (int32_t x = 0; x < bands[0].GetRowBytes(); ++x) {
                    const bool inside =
                        y >= p.row && y < p.row + p.height && x >= p.x * unit && x < (p.x + p.width) * unit;
                    const size_t at =
                        static_cast<size_t>(y) * static_cast<size_t>(bands[0].GetRowBytes()) + static_cast<size_t>(x);
                    if (!inside && before[at] != bands[0].GetBuf()[at]) {
                        ADD_FAILURE() << "guard byte " << x << "," << y << " changed";
                        return;
                    }
                }
            }
            (plainCase(d.alphaCase) ? handed : painted) += 1;
            // Stops at the first failing round, which keeps the output down to one record.
            if (HasFailure()) {
                return;
            }
        }
    }
    // Lower limits on both counts keep the test from passing with nearly all rounds in one branch,
    // for instance after a change to how the settings are drawn.
    EXPECT_GT(painted, 500);
    EXPECT_GT(handed, 300);
}

// Source-over of premultiplied solid colours through an 8-bit mask of the
// bits: the transparent and opaque colour workers within one of pixman.
TEST(BitmapAlpha, ColourWorkersAgreeWithPixmanOverThroughAMask)
{
    std::mt19937 random(5603);
    for (int round = 0; round < 300; ++round) {
        // pixman's a8 rows need 4-byte strides.
        const int32_t width = 4 * (1 + static_cast<int32_t>(random() % 50));
        const int32_t rows = 1 + static_cast<int32_t>(random() % 40);
        Bands bands(1, width, rows, true, random);
        State state = randomState(random, true, PatternState::None, 0xCC);
        state.srcMode = static_cast<int32_t>(random() % 2);
        bands.apply(state);
        CGBand& band = bands[0];
        CRGBXEnvironment* env = band.GetColourEnv();
        const uint8_t k = static_cast<uint8_t>(random());
        env->SetExecuteAlphaBlend(1);
        // 255 would be case 0 and go to the plain dispatcher, which does not blend, so it is
        // replaced by 254. A k of 0 is allowed: the dispatcher stops and pixman's OVER with zero
        // alpha changes nothing.
        env->SetConstAlphaBlend(k == 255 ? 254 : k);
        const IMRgbColor fg{static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                            static_cast<uint8_t>(random()), 255};
        const IMRgbColor bg{static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                            static_cast<uint8_t>(random()), 255};
        env->SetSrcFGColorA(&fg);
        env->SetSrcBGColorA(&bg);
        const int32_t pitch = (width + 7) / 8;
        std::vector<uint8_t> bits(static_cast<size_t>(pitch * rows));
        for (uint8_t& b : bits) {
            b = static_cast<uint8_t>(random());
        }
        // The masks built below read column x from bit x % 8 of the row, so the byte mask left by
        // the random state has to be cleared.
        env->SetByteMask(0);
        SPImage p = record(bits.data(), 0, 0, width, rows, width, rows, pitch);

        const int32_t stride = band.GetRowBytes();
        std::vector<uint32_t> peer(static_cast<size_t>(band.GetRowWords() * rows));
        // The peer is copied before either side paints, so both start from the same band content.
        std::memcpy(peer.data(), band.GetBuf(), static_cast<size_t>(band.GetLength()));
        // The two masks are complements. Foreground and background then touch disjoint pixels, and
        // compositing them one after the other equals a single opaque pass.
        std::vector<uint8_t> set(static_cast<size_t>(width * rows));
        std::vector<uint8_t> clear(set.size());
        for (int32_t y = 0; y < rows; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const bool on = ((bits[static_cast<size_t>(y * pitch + x / 8)] >> (7 - x % 8)) & 1) != 0;
                set[static_cast<size_t>(y * width + x)] = on ? 255 : 0;
                clear[static_cast<size_t>(y * width + x)] = on ? 0 : 255;
            }
        }
        const int a = env->GetConstAlphaBlend();
        // In this format red is the lowest byte of the word, as in the band's pixels, and the top
        // byte is ignored, so the destination counts as opaque.
        pixman_image_t* dest = pixman_image_create_bits(PIXMAN_x8b8g8r8, width, rows, peer.data(), stride);
        const auto composite = [&](const IMRgbColor& c, std::vector<uint8_t>& mask) {
            // pixman takes premultiplied 16-bit colours. The product is rounded to 8 bits first
            // and then widened by 257, so that 255 becomes 65535; value 200 at alpha 128 gives 100
            // and then 25700.
            const auto pre = [&](int v) { return static_cast<uint16_t>(((v * a + 127) / 255) * 257); };
            const pixman_color_t colour{pre(c.red), pre(c.green), pre(c.blue), static_cast<uint16_t>(a * 257)};
            pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
            pixman_image_t* m =
                pixman_image_create_bits(PIXMAN_a8, width, rows, reinterpret_cast<uint32_t*>(mask.data()), width);
            pixman_image_composite32(PIXMAN_OP_OVER, solid, m, dest, 0, 0, 0, 0, 0, 0, width, rows);
            pixman_image_unref(m);
            pixman_image_unref(solid);
        };
        composite(fg, set);
        if (state.srcMode == 1) {
            composite(bg, clear);
        }
        // This releases only the image object. The pixels belong to the peer vector and are read
        // below.
        pixman_image_unref(dest);
        imBitmapSpread_A(kQuiet, &band, env, &p);
        const auto* ours = reinterpret_cast<const uint32_t*>(band.GetBuf());
        for (size_t i = 0; i < peer.size(); ++i) {
            // Only the three colour bytes are compared, since the attribute byte has no
            // counterpart in pixman's result.
            for (int shift = 0; shift < 24; shift += 8) {
                const int x = static_cast<int>((ours[i] >> shift) & 0xFF);
                const int y = static_cast<int>((peer[i] >> shift) & 0xFF);
                // pixman rounds the premultiplied source and the scaled destination separately,
                // where the band's blend rounds one sum, so the two can differ by one step.
                ASSERT_LE(std::abs(x - y), 1) << "round " << round << " word " << i;
            }
        }
    }
}

// The replay takes the alpha dispatchers for any nonzero execute-alpha
// flag; a gray band's foreground colour records (source and pattern) store
// foreground alpha 255 whatever alpha they carry.
TEST(BitmapAlpha, ReplayChoosesByTheExecuteAlphaFlag)
{
    const uint8_t bits[2] = {0xA0, 0x50};
    for (const bool gray : {false, true}) {
        // The value 2 shows that the test is for nonzero, not for equality with 1.
        for (const uint8_t flag : {0, 1, 2}) {
            for (const bool glyph : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "gray " << gray << " flag " << int(flag) << " glyph " << glyph);
                const int32_t space = gray ? kPageSpaceGray : kPageSpaceColour;
                CTargetType target;
                CPcodeManager list(&target);
                ASSERT_EQ(list.InitPcodeManager(2, space, 0), kOK);
                ASSERT_EQ(list.MakePcodeLogicalFunc(0xCC), kOK);
                ASSERT_EQ(list.MakePcodeAlphaBlend(flag), kOK);
                ASSERT_EQ(list.MakePcodeConstAlphaBlend(128), kOK);
                // An alpha of 7 makes the two families differ: the colour band keeps it, and with
                // k = 128 it paints at product 4, while the gray band is expected to hold 255 and
                // paint at 128.
                const IMRgbColor fg{30, 30, 30, 7};
                const IMRgbColor bg{220, 220, 220, 255};
                ASSERT_EQ(list.MakePcodeImageColor(&fg, 0, 1), kOK);
                ASSERT_EQ(list.MakePcodePatternColor(&fg, 0, 1), kOK);
                ASSERT_EQ(list.MakePcodeImageColor(&bg, 1, 1), kOK);
                // Each colour is recorded in both forms, matching the four source colour setters
                // called on the direct band below, because the plain and alpha dispatchers read
                // different ones.
                ASSERT_EQ(list.MakePcodeImageColor(&fg, 0, 0), kOK);
                ASSERT_EQ(list.MakePcodeImageColor(&bg, 1, 0), kOK);
                const PcodeSetsBBA at{1, 2, {}};
                if (glyph) {
                    ASSERT_EQ(list.MakePcodeBitmap(&at, 4, 2, 4, 2, 1, 0, bits), kOK);
                } else {
                    ASSERT_EQ(list.MakePcodeImage(&at, 4, 2, 4, 2, 1, 0x00, 0, bits), kOK);
                }
                ASSERT_EQ(list.MakePcodeBandEnd(), kOK);
                ASSERT_EQ(list.MakePcodeTermination(), kOK);
                CGBand replayed(&paintersServices(), &behaviour());
                const uint8_t attributes[5] = {1, 2, 3, 4, 5};
                ASSERT_EQ(replayed.InitGBand(0, noOutput, 0, 0), kOK);
                ASSERT_EQ(replayed.AllocBuffer(8, 4, space, 8, attributes, 5), kOK);
                std::memset(replayed.GetBuf(), 0xC8, static_cast<size_t>(replayed.GetLength()));
                if (gray) {
                    ASSERT_EQ(list.SpreadCodeGray(&replayed, nullptr, nullptr, nullptr), kOK);
                    EXPECT_EQ(replayed.GetGrayEnv()->GetSrcFGColorAlpha(), 255);
                    EXPECT_EQ(replayed.GetGrayEnv()->GetPatFGColorAlpha(), 255);
                } else {
                    ASSERT_EQ(list.SpreadCode(&replayed, nullptr, nullptr, nullptr), kOK);
                }
                // The same record painted straight by the dispatcher the flag names,
                // onto a band prepared as the replay prepares it.
                OneBand direct(8, 4, !gray, 0xC8);
                if (gray) {
                    direct.band->PrepareGraySpread(nullptr, nullptr, nullptr);
                } else {
                    // OneBand installs its own attribute values. The replayed band was allocated
                    // with 1 to 5, so these must be set here or the attribute bytes of painted
                    // pixels would differ.
                    direct.colour()->SetParamEx(attributes, 5);
                    direct.band->PrepareSpread(nullptr, nullptr, nullptr);
                }
                CEnvironment* env = direct.band->GetEnv();
                env->SetExecuteAlphaBlend(flag);
                if (gray) {
                    direct.gray()->SetLogicalFunc(0xCC);
                } else {
                    direct.colour()->SetLogicalFunc(0xCC);
                }
                env->SetConstAlphaBlend(128);
                if (gray) {
                    direct.gray()->SetSrcFGColorA(30);
                    // The direct gray band is given 255 and not the recorded 7, so the byte
                    // comparison also confirms the alpha that the replay stored.
                    direct.gray()->SetSrcFGColorAlpha(255);
                    direct.gray()->SetSrcBGColorA(220);
                    direct.gray()->SetSrcBGColorAlpha(255);
                    direct.gray()->SetSrcFGColor(30);
                    direct.gray()->SetSrcBGColor(220);
                } else {
                    direct.colour()->SetParamEx(attributes, 5);
                    direct.colour()->SetSrcFGColorA(&fg);
                    direct.colour()->SetSrcBGColorA(&bg);
                    direct.colour()->SetSrcFGColor(&fg);
                    direct.colour()->SetSrcBGColor(&bg);
                }
                SPImage p = record(bits, 2, 1, 4, 2, 4, 2, 1);
                paint(glyph, flag != 0, kQuiet, direct.band.get(), &p);
                EXPECT_EQ(
                    std::memcmp(replayed.GetBuf(), direct.band->GetBuf(), static_cast<size_t>(replayed.GetLength())),
                    0);
                // Alpha painting differs from plain painting here.
                const int v = gray ? replayed.GetBuf()[replayed.GetRowBytes() + 2]
                                   : replayed.GetBuf()[replayed.GetRowBytes() + 8];
                // This is the record's first pixel, band column 2 of row 1, whose bit is set.
                // Plain painting copies 30 there; alpha painting over 200 gives 115 in gray and
                // 197 in colour.
                EXPECT_EQ(v == 30, flag == 0);
            }
        }
    }
}

}  // namespace
}  // namespace render::painters::testing
