/*
 * Test support that predicts what the alpha rectangle painters must leave in a band. A caller
 * fills an AlphaState, lets makePattern give it pixels when the kind needs them, and installs it
 * in each band's environment with applyAlpha. From the same state, choose derives a worker with up
 * to two alphas, and block carries that choice out pixel by pixel. The colour and gray forms share
 * this path and differ in pixel size, pattern units and the attribute byte. The last two helpers
 * give bands equal alpha planes before painting and compare them afterwards.
 */
#pragma once
// A reference for the rectangle and span-list alpha painters' tests: the
// state they are chosen by, put alike into several bands, the choice of
// worker written from the alpha rules, and a pixel loop that paints a block
// through a fresh blender with the pattern position computed per pixel.

#include <vector>

#include "painter_fixture.h"
#include "render/painters/rect_alpha.h"

namespace render::painters::testing {

// Pattern kinds by band form.
inline int32_t imageKind(bool colour)
{
    return colour ? 24 : 8;
}
inline int32_t maskKind(bool colour)
{
    return colour ? 124 : 254;
}

// The defaults carry no alpha at all: solid kind 0, constant and table alpha 255 and opaque
// colours, so choose answers Plain until a test changes one of them.
struct AlphaState {
    bool colour = true;
    int32_t kind = 0;
    std::vector<uint8_t> pattern;
    // The row length counts 32-bit words in the colour form and bytes in the gray form, for
    // bitmaps and images alike.
    int32_t patternWidth = 0, patternHeight = 0, patternRowLength = 0, patternOffset = 0;
    IMRgbColor fg{0, 0, 0, 255};  // gray forms: red is the gray, extra its alpha
    IMRgbColor bg{255, 255, 255, 255};
    uint8_t constant = 255;
    uint8_t tableAlpha = 255;
    // Both bounds are inclusive, so the full default range matches every colour once tableAlpha is
    // not 255.
    ColorMask ranges[3] = {{0, 255}, {0, 255}, {0, 255}};  // gray: ranges[0]
    uint8_t code = 0xF0;
    uint8_t attributes[5] = {0x10, 0x20, 0x30, 0x40, 0x50};
    int attribute = 1;
    int32_t patMode = 1;
};

// Fills in a pattern of the state's kind: w x h pixels (bitmaps: w a
// multiple of the unit), images with rows padding pixels longer, random
// content.
inline void makePattern(AlphaState& s, std::mt19937& random, int32_t w, int32_t h, int32_t padding = 0)
{
    s.patternWidth = w;
    s.patternHeight = h;
    int32_t rowBytes = 0;
    // Bitmap rows are packed and ignore the padding: in colour w = 64 gives 2 words (8 bytes), in
    // gray w = 16 gives 2 bytes. A width that is not a multiple of the unit would lose its last
    // columns in the division.
    if (s.kind == 1) {
        s.patternRowLength = s.colour ? w / 32 : w / 8;
        rowBytes = s.colour ? 4 * s.patternRowLength : s.patternRowLength;
    } else if (s.colour) {
        // Rows may run past the width: the walk wraps at the row length.
        s.patternRowLength = w + padding;
        rowBytes = 4 * s.patternRowLength;
    } else {
        // Kind 254 stores a gray byte and an alpha byte per pixel, so w = 5 with padding 1 makes a
        // row of 12 bytes.
        s.patternRowLength = s.kind == 254 ? 2 * (w + padding) : w + padding;
        rowBytes = s.patternRowLength;
    }
    s.pattern.resize(static_cast<size_t>(rowBytes * h));
    for (uint8_t& b : s.pattern) {
        b = static_cast<uint8_t>(random());
    }
}

inline void applyAlpha(CGBand& band, const AlphaState& s)
{
    IMImage p{};
    if (s.kind != 0) {
        p.data = s.pattern.data();
        p.width = s.patternWidth;
        p.height = s.patternHeight;
        p.rowLength = s.patternRowLength;
        p.depth = s.kind;
    }
    if (s.colour) {
        CRGBXEnvironment* e = band.GetColourEnv();
        e->InitEnvironment(band.GetWidth(), band.GetHeight());
        e->SetParamEx(s.attributes, 5);
        e->SelectAttribute(s.attribute);
        e->SetLogicalFunc(s.code);
        // Both pairs of setters get the same colours, so the result cannot depend on which pair a
        // painter reads.
        e->SetPatFGColorA(&s.fg);
        e->SetPatBGColorA(&s.bg);
        e->SetPatFGColor(&s.fg);
        e->SetPatBGColor(&s.bg);
        e->SetScreenTable(&s.ranges[0], &s.ranges[1], &s.ranges[2], s.tableAlpha);
    } else {
        CGrayEnvironment* e = band.GetGrayEnv();
        e->InitEnvironment(band.GetWidth(), band.GetHeight());
        e->SetLogicalFunc(s.code);
        e->SetPatFGColorA(s.fg.red);
        e->SetPatFGColorAlpha(s.fg.extra);
        e->SetPatBGColorA(s.bg.red);
        e->SetPatBGColorAlpha(s.bg.extra);
        e->SetPatFGColor(s.fg.red);
        e->SetPatBGColor(s.bg.red);
        e->SetScreenAlpha(s.tableAlpha);
        e->SetPGrayMask(&s.ranges[0]);
    }
    CEnvironment* env = band.GetEnv();
    env->SetPattern(&p);
    env->SetPatternOffset(s.patternOffset);
    env->SetPatMode(s.patMode);
    env->SetConstAlphaBlend(s.constant);
    env->SetExecuteAlphaBlend(1);
}

namespace reference {

// Plain and Nothing are for the caller to handle: block has no case of its own for either and
// would treat them as a keyed image.
enum class Worker { Plain, Nothing, Single, Bitmap, Mask, MaskConstant, MaskKeyed, NoMaskConstant, NoMaskKeyed };

// For a bitmap, a belongs to set bits and b to clear bits; a solid colour uses a alone. The image
// workers take their alpha from the state instead.
struct Choice {
    Worker worker;
    uint8_t a;
    uint8_t b;
};

// Multiplies two alphas as fractions of 255 and rounds: 128 by 128 gives 64, 1 by 128 gives 1, but
// 1 by 127 gives 0.
inline uint8_t product(int k, int a)
{
    return static_cast<uint8_t>((k * a * 257 + 0x8000) >> 16);
}

inline bool keyed(const AlphaState& s, const IMRgbColor& c)
{
    const auto in = [](const ColorMask& m, uint8_t v) { return m.low <= v && v <= m.high; };
    return in(s.ranges[0], c.red) && (!s.colour || (in(s.ranges[1], c.green) && in(s.ranges[2], c.blue)));
}

// The worker a rectangle (list = false) or a list paints with.
inline Choice choose(const AlphaState& s, bool list)
{
    const bool tableOn = s.tableAlpha != 255;
    if (s.kind == imageKind(s.colour) || s.kind == maskKind(s.colour)) {
        const bool own = s.kind == maskKind(s.colour);
        // For images the table outranks the constant alpha, which is then not applied at all, and
        // the alphas of the two colours play no part.
        if (tableOn) {
            return {own ? Worker::MaskKeyed : Worker::NoMaskKeyed, 0, 0};
        }
        if (s.constant != 255) {
            return {own ? Worker::MaskConstant : Worker::NoMaskConstant, s.constant, 0};
        }
        return {own ? Worker::Mask : Worker::Plain, 0, 0};
    }
    if (s.kind != 0 && s.kind != 1) {
        return {Worker::Nothing, 0, 0};
    }
    // The sum records which alphas are in play: 1 for the constant, 2 for each colour inside the
    // table, 16 for each colour with its own alpha. An active table hides the colours' own alphas,
    // so 2 and 16 do not mix.
    int alphaCase = s.constant != 255 ? 1 : 0;
    uint8_t alphas[2] = {s.constant, s.constant};
    const IMRgbColor* colours[2] = {&s.fg, &s.bg};
    const int count = s.kind == 1 ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        if (tableOn) {
            if (keyed(s, *colours[i])) {
                alphaCase += 2;
                alphas[i] = s.tableAlpha;
            }
        } else if (colours[i]->extra != 255) {
            alphaCase += 16;
            alphas[i] = colours[i]->extra;
        }
    }
    const Worker worker = count == 2 ? Worker::Bitmap : Worker::Single;
    // One zero alpha stops the whole bitmap, even if the other colour is opaque.
    const bool zero = alphas[0] == 0 || (count == 2 && alphas[1] == 0);
    if (alphaCase == 1 || alphaCase == 2 || alphaCase == 16) {
        return zero ? Choice{Worker::Nothing, 0, 0} : Choice{worker, alphas[0], alphas[1]};
    }
    // The constant multiplies both entries, including a colour that added nothing to the sum and
    // still holds the constant: with 128 that colour ends at product(128, 128) = 64.
    if (alphaCase == 3 || alphaCase == 17) {
        if (zero || s.constant == 0) {
            return {Worker::Nothing, 0, 0};
        }
        const uint8_t p0 = product(s.constant, alphas[0]);
        const uint8_t p1 = product(s.constant, alphas[1]);
        // A list also gives up when a product rounds to 0; a rectangle still runs its worker with
        // alpha 0.
        if (list && (p0 == 0 || (count == 2 && p1 == 0))) {
            return {Worker::Nothing, 0, 0};
        }
        return {worker, p0, p1};
    }
    // Sum 0 ends here, and so do bitmaps where both colours count (4, 5, 32, 33); those lose their
    // alphas, the constant included.
    return {Worker::Plain, 0, 0};
}

// The remainder is kept at or above zero, so mod(-1, 8) is 7; m must be positive.
inline int64_t mod(int64_t a, int64_t m)
{
    const int64_t r = a % m;
    return r < 0 ? r + m : r;
}

// Paints one block with a worker, pixel by pixel; the box grows first.
inline void block(CGBand& band, const AlphaState& s, const Choice& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // Grow takes both columns before both rows, unlike this function's own parameters. It runs
    // even when x1 < x0 and the loops paint nothing.
    band.GetEnv()->GetBBox()->Grow(x0, x1, y0, y1);
    // An attribute index of 5 or more falls back to entry 0.
    const uint32_t attribute = s.colour ? uint32_t{s.attributes[s.attribute < 5 ? s.attribute : 0]} << 24 : 0;
    for (int32_t y = y0; y <= y1; ++y) {
        const int64_t row = s.kind == 0 ? 0 : mod(int64_t{y} + s.patternOffset, s.patternHeight);
        for (int32_t x = x0; x <= x1; ++x) {
            IMRgbColor source = s.fg;
            uint8_t alpha = c.a;
            if (c.worker == Worker::Bitmap) {
                const int64_t bits = int64_t{s.patternRowLength} * (s.colour ? 32 : 8);
                const int64_t bit = (x0 % s.patternWidth + (x - x0)) % bits;
                const int64_t rowBytes = s.colour ? 4 * s.patternRowLength : s.patternRowLength;
                const uint8_t byte = s.pattern[static_cast<size_t>(row * rowBytes + bit / 8)];
                const bool set = (byte & (0x80 >> (bit % 8))) != 0;
                source = set ? s.fg : s.bg;
                alpha = set ? c.a : c.b;
            } else if (c.worker != Worker::Single) {
                const bool pairs = !s.colour && s.kind == 254;
                const int64_t wrap = pairs ? s.patternRowLength / 2 : s.patternRowLength;
                // The start is reduced by the width but the walk wraps at the row length: width 5,
                // row length 7 and x0 = 6 visit columns 1 to 6, padding included, then 0.
                const int64_t column = (x0 % s.patternWidth + (x - x0)) % wrap;
                const int64_t size = s.colour ? 4 : (pairs ? 2 : 1);
                const uint8_t* at = s.pattern.data() + row * s.patternRowLength * (s.colour ? 4 : 1) + column * size;
                source = IMRgbColor{at[0], s.colour ? at[1] : uint8_t{0}, s.colour ? at[2] : uint8_t{0},
                                    s.colour ? at[3] : (pairs ? at[1] : uint8_t{255})};
                const bool inside = keyed(s, source);
                switch (c.worker) {
                case Worker::Mask:
                    alpha = source.extra;
                    break;
                case Worker::MaskConstant:
                    alpha = product(s.constant, source.extra);
                    break;
                case Worker::MaskKeyed:
                    alpha = inside ? product(s.tableAlpha, source.extra) : source.extra;
                    break;
                case Worker::NoMaskConstant:
                    alpha = s.constant;
                    break;
                // This is NoMaskKeyed: a pixel outside the table is copied opaquely.
                default:
                    alpha = inside ? s.tableAlpha : 255;
                    break;
                }
            }
            CBlend blend;
            const uint8_t d = band.getAlpha(x, y);
            if (s.colour) {
                uint32_t* word = reinterpret_cast<uint32_t*>(band.GetBuf()) + int64_t{y} * band.GetRowWords() + x;
                IMRgbColor old{};
                std::memcpy(&old, word, 4);
                *word = blend.Blender(&source, alpha, &old, d, &attribute);
            } else {
                uint8_t* at = band.GetBuf() + int64_t{y} * band.GetRowBytes() + x;
                *at = blend.Blender(source.red, alpha, *at, d);
            }
            // The blender holds the resulting alpha of its last call, so it is read after Blender
            // and stored after d was taken from the plane.
            band.setAlpha(x, y, blend.getAlpha());
        }
    }
}

}  // namespace reference

// Bands with the same random content (and, when asked, the same random
// alpha plane) for the painters and the reference.
inline void randomPlanes(Bands& bands, std::mt19937& random)
{
    std::vector<uint8_t> plane;
    for (int32_t y = 0; y < bands[0].GetHeight(); ++y) {
        for (int32_t x = 0; x < bands[0].GetWidth(); ++x) {
            const uint32_t pick = random() % 4;
            // About a quarter of the values are 0 and a quarter 255, so the two extremes meet
            // every kind of source often.
            plane.push_back(pick == 0 ? 0 : pick == 1 ? 255 : static_cast<uint8_t>(random()));
        }
    }
    for (int i = 0; i < bands.size(); ++i) {
        ASSERT_EQ(bands[i].AllocAlpha(), kOK);
        size_t n = 0;
        for (int32_t y = 0; y < bands[i].GetHeight(); ++y) {
            for (int32_t x = 0; x < bands[i].GetWidth(); ++x) {
                bands[i].setAlpha(x, y, plane[n++]);
            }
        }
    }
}

// The alpha planes of two bands are equal.
inline void expectSamePlanes(Bands& bands, int i)
{
    for (int32_t y = 0; y < bands[0].GetHeight(); ++y) {
        for (int32_t x = 0; x < bands[0].GetWidth(); ++x) {
            // Stops at the first difference, so one wrong block gives one message.
            if (bands[0].getAlpha(x, y) != bands[i].getAlpha(x, y)) {
                ADD_FAILURE() << "alpha differs at " << x << "," << y;
                return;
            }
        }
    }
}

}  // namespace render::painters::testing
