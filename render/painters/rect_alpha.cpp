// The alpha span workers in RGBX and gray, the choice of worker that the
// rectangle and list dispatchers make once a record, and the rectangle
// dispatchers.

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "list_painting.h"
#include "render/painters/alpha.h"
#include "span_alpha_kit.h"

namespace render::painters {

using namespace detail;

namespace {

// Source-over onto a band pixel whose alpha is 255: the blender's d = 255
// case, which also keeps the colour exactly at a = 0.
inline uint32_t blendByte(uint32_t s, uint32_t t, uint32_t a)
{
    // The weights a and 255 - a add up to 255, so the sum is at most 65025 and the product with
    // 257 fits easily in 32 bits. Multiplying by 257 and shifting by 16 stands in for a rounded
    // division by 255. With a = 128, s = 200, t = 100 the sum is 38300, times 257 is 9843100, plus
    // 0x8000 is 9875868, and the shift gives 150. At a = 0 the result is t itself, at a = 255 it
    // is s.
    return ((a * s + (255 - a) * t) * 257 + 0x8000) >> 16;
}

// Red sits in the lowest byte of the band word, then green, then blue. The old top byte is dropped
// and top is ORed in as it is, so top must have its low 24 bits clear or it would spoil the
// colours. The extra byte of c plays no part; the caller passes the alpha to use in a.
inline uint32_t overOpaque(const IMRgbColor& c, uint8_t a, uint32_t word, uint32_t top)
{
    return top | blendByte(c.red, word & 0xFF, a) | blendByte(c.green, (word >> 8) & 0xFF, a) << 8 |
           blendByte(c.blue, (word >> 16) & 0xFF, a) << 16;
}

// n pattern pixels over n opaque band words at one alpha, four at a time:
// each colour byte ((a x s + (255 - a) x t) x 257 + 0x8000) >> 16, the
// rounding carried from the low half of x x 257; the top byte the attribute's.
void blendSegment(uint32_t* d, const uint8_t* s, int32_t n, uint8_t alpha, uint32_t top)
{
    // Unpacking against zero widens bytes to 16-bit lanes, which leaves room for the products with
    // the alpha.
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_set1_epi16(alpha);
    const __m128i inverse = _mm_set1_epi16(static_cast<int16_t>(255 - alpha));
    const __m128i k = _mm_set1_epi16(257);
    const __m128i colourBits = _mm_set1_epi32(0x00FFFFFF);
    const __m128i topBits = _mm_set1_epi32(static_cast<int32_t>(top));
    // Gives the same number as blendByte for each lane. The sum x is at most 65025, so it fits an
    // unsigned 16-bit lane, and mulhi must be the unsigned form. Bit 15 of the low half of x x 257
    // is the carry that adding 0x8000 would make. For a = 128, src = 200, dst = 101, x is 38427
    // and the product 9875739: high half 150, low half 45339, whose bit 15 is set, so the result
    // is 151.
    const auto lanes = [&](__m128i src, __m128i dst) {
        const __m128i x = _mm_add_epi16(_mm_mullo_epi16(src, a), _mm_mullo_epi16(dst, inverse));
        return _mm_add_epi16(_mm_mulhi_epu16(x, k), _mm_srli_epi16(_mm_mullo_epi16(x, k), 15));
    };
    int32_t i = 0;
    // Ten pixels run as two groups of four here and two in the loop below. Both loops round alike,
    // so the colour of a pixel does not depend on where a segment is split.
    for (; i + 4 <= n; i += 4) {
        // Unaligned loads and stores are needed because a segment can begin at any pattern column
        // and any band x.
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i low = lanes(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero));
        const __m128i high = lanes(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero));
        // The lanes are at most 255, so the saturating pack changes nothing. The fourth byte of
        // each pixel was blended along with the colours and means nothing here; the mask clears it
        // before the attribute's top byte goes in.
        const __m128i out = _mm_or_si128(_mm_and_si128(_mm_packus_epi16(low, high), colourBits), topBits);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
    }
    for (; i < n; ++i) {
        IMRgbColor c;
        std::memcpy(&c, s + 4 * i, sizeof c);
        d[i] = overOpaque(c, alpha, d[i], top);
    }
}

// The vertical walk of a pattern from band row y0 on: row (y0 + offset)
// modulo the height, then one row on, back to row 0 after the last.
struct PatternRows {
    const uint8_t* data;
    int32_t rowBytes;
    int32_t height;
    int32_t row;
    const uint8_t* rowData;

    // The members are initialised in the order of their declaration, and rowData is computed from
    // data, row and rowBytes, so it has to stay declared after them. rowBytesOf is the pattern's
    // stride in bytes, which each worker derives from its own row layout. The 64-bit product keeps
    // the offset from overflowing on a large pattern.
    PatternRows(const CEnvironment* env, int32_t rowBytesOf, int32_t y0)
        : data(static_cast<const uint8_t*>(env->GetPattern()->data)), rowBytes(rowBytesOf),
          height(env->GetPattern()->height), row(patternRow(env, y0)),
          rowData(data + static_cast<int64_t>(row) * rowBytes)
    {}
    // Must run once for each band row, in order, since the position is carried from row to row and
    // not computed from y. A pattern of height 1 takes the first branch each time and stays on row
    // 0.
    void next()
    {
        if (row + 1 == height) {
            row = 0;
            rowData = data;
        } else {
            ++row;
            rowData += rowBytes;
        }
    }
};

// Image pattern pixels along a row: the column starts at x0 modulo the width
// and wraps at the row length in pixels.
struct ImageColumns {
    int32_t width;
    int32_t wrap;
    int32_t column = 0;
    // Run before each row, because next() leaves the column wherever the last row ended. The width
    // must not be zero. The column starts below the width, and next() tests for equality with
    // wrap, so wrap must be at least the width for the test to be met; spanPatternUsable checks
    // both conditions.
    void start(int32_t x0) { column = x0 % width; }
    void next()
    {
        if (++column == wrap) {
            column = 0;
        }
    }
};

// How an image worker takes each pixel's alpha.
enum class ImageAlpha { Own, OwnTimesK, OwnKeyed, Constant, Keyed };

// In gray this also settles the memory layout: rules that use the image's own alpha read byte
// pairs, the others single bytes.
inline bool hasOwnAlpha(ImageAlpha rule)
{
    return rule == ImageAlpha::Own || rule == ImageAlpha::OwnTimesK || rule == ImageAlpha::OwnKeyed;
}

// Each rule reads just some of the arguments, so callers may pass fillers for the rest. k counts
// for OwnTimesK and Constant, inside and t for the two keyed rules. Outside the keyed range
// OwnKeyed falls back to the pixel's own alpha, while Keyed falls back to 255, which paints the
// pixel opaque.
inline uint8_t imageAlpha(ImageAlpha rule, uint8_t own, uint8_t k, bool inside, uint8_t t)
{
    switch (rule) {
    case ImageAlpha::Own:
        return own;
    case ImageAlpha::OwnTimesK:
        return alphaProduct(k, own);
    case ImageAlpha::OwnKeyed:
        return inside ? alphaProduct(t, own) : own;
    case ImageAlpha::Constant:
        return k;
    case ImageAlpha::Keyed:
        return inside ? t : 255;
    }
    // Reached just for a value that is none of the enumerators; such a pixel would be painted
    // opaque.
    return 255;
}

inline bool emptyBlock(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // The edges are inclusive, so x0 = x1 and y0 = y1 is a block of one pixel, not an empty one.
    return x1 < x0 || y1 < y0;
}

// Every pixel of the block, row by row, with the colour and alpha that
// take(x) gives; startRow(y) runs before a row, endRow() after it.
template <class Take, class StartRow, class EndRow>
void colourPixels(CGBand* band, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t attribute, Take take,
                  StartRow startRow, EndRow endRow)
{
    // A band with an alpha plane needs the full composition of colour and alpha, pixel by pixel.
    // Without a plane the band pixel counts as opaque and the shorter overOpaque is enough.
    const bool plane = band->HasAlphaPlane();
    const uint32_t top = attribute & 0xFF000000u;
    for (int32_t y = y0; y <= y1; ++y) {
        // The order of calls matters to the callers: startRow puts the column cursor at x0 using
        // the current pattern row, and endRow moves the pattern down afterwards.
        startRow();
        uint32_t* row = reinterpret_cast<uint32_t*>(band->GetBuf()) + static_cast<int64_t>(y) * band->GetRowWords();
        for (int32_t x = x0; x <= x1; ++x) {
            IMRgbColor c;
            // take must set c, which is not initialised here, and it also steps the pattern
            // cursor. It therefore has to be called exactly once a pixel, from left to right, even
            // where the alpha turns out to be 0.
            const uint8_t a = take(c);
            if (plane) {
                composePixel(*band, x, y, c, a, attribute);
            } else {
                row[x] = overOpaque(c, a, row[x], top);
            }
        }
        endRow();
    }
}

// The gray counterpart of colourPixels, with the same contract for take, startRow and endRow. Rows
// are addressed in bytes and there is no attribute, as a gray pixel has no spare byte to hold one.
template <class Take, class StartRow, class EndRow>
void grayPixels(CGBand* band, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Take take, StartRow startRow,
                EndRow endRow)
{
    const bool plane = band->HasAlphaPlane();
    for (int32_t y = y0; y <= y1; ++y) {
        startRow();
        uint8_t* row = band->GetBuf() + static_cast<int64_t>(y) * band->GetRowBytes();
        for (int32_t x = x0; x <= x1; ++x) {
            uint8_t g = 0;
            const uint8_t a = take(g);
            if (plane) {
                composeGrayPixel(*band, x, y, g, a);
            } else {
                // The blend of two bytes is at most 255, so the cast loses nothing.
                row[x] = static_cast<uint8_t>(blendByte(g, row[x], a));
            }
        }
        endRow();
    }
}

// One colour at one alpha needs no pattern cursor, so each row goes to composeRun whole. The band
// is handed over without a test for an alpha plane, unlike in colourPixels. The right edge is
// inclusive: x0 = 10 and x1 = 19 make a run of 10 pixels.
void singleColour(const PainterContext& context, CGBand* band, CRGBXEnvironment* env, int32_t x0, int32_t y0,
                  int32_t x1, int32_t y1, uint8_t alpha)
{
    const uint32_t attribute = env->GetAttribute(kAttrSelected);
    env->GetBBox()->Grow(x0, x1, y0, y1);
    const IMRgbColor colour = *env->GetPatFGColorA();
    for (int32_t y = y0; y <= y1; ++y) {
        composeRun(context, *band, x0, y, x1 - x0 + 1, colour, alpha, attribute);
    }
}

// Works as singleColour does, with a gray byte for the colour and no attribute to pass on.
void singleGray(const PainterContext& context, CGBand* band, CGrayEnvironment* env, int32_t x0, int32_t y0, int32_t x1,
                int32_t y1, uint8_t alpha)
{
    env->GetBBox()->Grow(x0, x1, y0, y1);
    const uint8_t gray = env->GetPatFGColorA();
    for (int32_t y = y0; y <= y1; ++y) {
        composeGrayRun(context, *band, x0, y, x1 - x0 + 1, gray, alpha);
    }
}

void bitsColour(CGBand* band, CRGBXEnvironment* env, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t fgAlpha,
                uint8_t bgAlpha)
{
    const uint32_t attribute = env->GetAttribute(kAttrSelected);
    // The bounding box is updated before the test for an empty block, so an empty block reaches
    // Grow as well. The other pattern workers keep the same order.
    env->GetBBox()->Grow(x0, x1, y0, y1);
    if (emptyBlock(x0, y0, x1, y1)) {
        return;
    }
    const IMRgbColor fg = *env->GetPatFGColorA();
    const IMRgbColor bg = *env->GetPatBGColorA();
    // The two zeros stand where colours would go: the lambda below reads the bare bit and picks
    // colour and alpha together. The cursor also supplies the row stride that PatternRows needs.
    auto bits = rowBitCursor<uint32_t, true>(env, 0, 0);
    PatternRows rows(env, bits.rowBytes, y0);
    colourPixels(
        band, x0, y0, x1, y1, attribute,
        [&](IMRgbColor& c) {
            // The bit must be read before next() moves the cursor to the following column.
            const bool set = bits.bit();
            bits.next();
            c = set ? fg : bg;
            return set ? fgAlpha : bgAlpha;
        },
        [&] { bits.start(rows.row, x0); }, [&] { rows.next(); });
}

void bitsGray(CGBand* band, CGrayEnvironment* env, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t fgAlpha,
              uint8_t bgAlpha)
{
    env->GetBBox()->Grow(x0, x1, y0, y1);
    if (emptyBlock(x0, y0, x1, y1)) {
        return;
    }
    const uint8_t fg = env->GetPatFGColorA();
    const uint8_t bg = env->GetPatBGColorA();
    // The same scheme as bitsColour, but the cursor works on 8-bit units here and 32-bit units
    // there, in line with how spanPatternUsable counts the row length.
    auto bits = rowBitCursor<uint8_t, true>(env, 0, 0);
    PatternRows rows(env, bits.rowBytes, y0);
    grayPixels(
        band, x0, y0, x1, y1,
        [&](uint8_t& g) {
            const bool set = bits.bit();
            bits.next();
            g = set ? fg : bg;
            return set ? fgAlpha : bgAlpha;
        },
        [&] { bits.start(rows.row, x0); }, [&] { rows.next(); });
}

// Image patterns in RGBX: one word a pixel, bytes red, green, blue, alpha.
void imageColour(CGBand* band, CRGBXEnvironment* env, int32_t x0, int32_t y0, int32_t x1, int32_t y1, ImageAlpha rule,
                 uint8_t k)
{
    const uint32_t attribute = env->GetAttribute(kAttrSelected);
    env->GetBBox()->Grow(x0, x1, y0, y1);
    if (emptyBlock(x0, y0, x1, y1)) {
        return;
    }
    const IMImage* p = env->GetPattern();
    const CTableAlpha& table = *env->GetScreenTableAlpha();
    // The key ranges and the table alpha are fetched once for the block, not for each pixel.
    const ColorMask red = *table.GetRedMask();
    const ColorMask green = *table.GetGreenMask();
    const ColorMask blue = *table.GetBlueMask();
    const uint8_t t = table.GetAlpha();
    const bool keyed = rule == ImageAlpha::OwnKeyed || rule == ImageAlpha::Keyed;
    // The row length of a colour image counts pixels, so it is multiplied by 4 to get bytes.
    PatternRows rows(env, p->rowLength * 4, y0);
    // With an alpha plane this rule takes the general path below, since blendSegment writes band
    // words alone and knows nothing of a plane.
    if (rule == ImageAlpha::Constant && !band->HasAlphaPlane()) {
        // One alpha over opaque pixels: whole pattern-row segments at a time.
        const uint32_t top = attribute & 0xFF000000u;
        for (int32_t y = y0; y <= y1; ++y) {
            uint32_t* d = reinterpret_cast<uint32_t*>(band->GetBuf()) + static_cast<int64_t>(y) * band->GetRowWords();
            // Start and wrap follow ImageColumns, so that both paths lay the pattern out alike; a
            // change to one has to be made in the other.
            int32_t column = x0 % p->width;
            for (int32_t x = x0; x <= x1;) {
                // A segment ends at the block's edge or at the end of the pattern row, whichever
                // comes first. With width and row length 8, x0 = 13 and x1 = 30, the column starts
                // at 5 and the segments are 3, 8 and 7 pixels long. The column must stay below the
                // row length: otherwise n would be 0 and the loop would not advance.
                const int32_t n = std::min(x1 - x + 1, p->rowLength - column);
                blendSegment(d + x, rows.rowData + static_cast<int64_t>(column) * 4, n, k, top);
                x += n;
                column = 0;
            }
            rows.next();
        }
        return;
    }
    ImageColumns columns{p->width, p->rowLength};
    colourPixels(
        band, x0, y0, x1, y1, attribute,
        [&](IMRgbColor& c) {
            // Copies all four bytes of the pixel, so c.extra receives the alpha byte.
            std::memcpy(&c, rows.rowData + static_cast<int64_t>(columns.column) * 4, sizeof c);
            columns.next();
            // The ranges include both ends, and all three colours must lie in theirs. The test is
            // on the pattern's colour before blending. With keyed first, the comparisons are
            // skipped for rules that ignore the result.
            const bool inside = keyed && red.low <= c.red && c.red <= red.high && green.low <= c.green &&
                                c.green <= green.high && blue.low <= c.blue && c.blue <= blue.high;
            return imageAlpha(rule, c.extra, k, inside, t);
        },
        [&] { columns.start(x0); }, [&] { rows.next(); });
}

// Image patterns in gray: kind 8 one byte a pixel, kind 254 gray and alpha
// byte pairs with the row length in bytes.
void imageGray(CGBand* band, CGrayEnvironment* env, int32_t x0, int32_t y0, int32_t x1, int32_t y1, ImageAlpha rule,
               uint8_t k)
{
    env->GetBBox()->Grow(x0, x1, y0, y1);
    if (emptyBlock(x0, y0, x1, y1)) {
        return;
    }
    const IMImage* p = env->GetPattern();
    const ColorMask range = *env->GetPatternGrayMask();
    const uint8_t t = env->GetScreenTableAlpha();
    // The rule alone decides between one and two bytes a pixel, so it has to match the pattern's
    // kind; chooseSpanWorker pairs them.
    const bool pairs = hasOwnAlpha(rule);
    const int32_t step = pairs ? 2 : 1;
    PatternRows rows(env, p->rowLength, y0);
    // PatternRows keeps the row length in bytes for both kinds, while the columns count pixels.
    // For pairs, a row length of 12 bytes wraps after 6 columns, and column 4 is read at byte 8.
    ImageColumns columns{p->width, pairs ? p->rowLength / 2 : p->rowLength};
    grayPixels(
        band, x0, y0, x1, y1,
        [&](uint8_t& g) {
            const uint8_t* at = rows.rowData + static_cast<int64_t>(columns.column) * step;
            g = at[0];
            // The second byte may be read for pairs only. In a one-byte image it would be the next
            // pixel, and past the row at its last column.
            const uint8_t own = pairs ? at[1] : 255;
            columns.next();
            return imageAlpha(rule, own, k, range.low <= g && g <= range.high, t);
        },
        [&] { columns.start(x0); }, [&] { rows.next(); });
}

// A table alpha of 255 means the screen table is off, and then the colour is not compared with the
// key ranges at all. The colour's own alpha is passed along in either case.
AlphaTest colourTest(const CTableAlpha& table, const IMRgbColor& c)
{
    const bool on = table.GetAlpha() != 255;
    return AlphaTest{on, on && colourKeyed(table, c), table.GetAlpha(), c.extra};
}

// The gray value carries no alpha of its own, so its alpha comes in as a separate argument.
AlphaTest grayTest(uint8_t tableAlpha, const ColorMask& range, uint8_t gray, uint8_t alpha)
{
    const bool on = tableAlpha != 255;
    return AlphaTest{on, on && grayKeyed(range, gray), tableAlpha, alpha};
}

// The alpha case of the tested pattern colours decides between the plain
// dispatcher, nothing, and the worker with its alphas.
SpanChoice fromColours(uint8_t k, const AlphaTest* tests, int32_t count, SpanWorker worker, ZeroProduct rule)
{
    // Works on the colours' alphas before k is applied; the constant is multiplied in further
    // down, and just for the route that asks for it.
    AlphaChoice alpha = chooseAlpha(k, tests, count);
    const AlphaRoute route = routeOf(alpha.alphaCase);
    if (route == AlphaRoute::Plain) {
        return {};
    }
    // Tested before the product, so alphas that already leave nothing to paint end here under
    // either rule.
    if (nothingToPaint(alpha, k)) {
        return {SpanWorker::Nothing, {255, 255}};
    }
    if (route == AlphaRoute::PaintWithProduct) {
        applyConstantAlpha(alpha, k);
        // Applying k can bring the alphas down to nothing, hence the second test. Under
        // ZeroProduct::Paints the worker runs all the same: the bounding box still grows, and a
        // bitmap worker still writes the attribute's top byte to an opaque RGBX band.
        if (rule == ZeroProduct::Skips && nothingToPaint(alpha, k)) {
            return {SpanWorker::Nothing, {255, 255}};
        }
    }
    // Two alphas are handed on, though the worker for a single colour reads just the first.
    return {worker, {alpha.alphas[0], alpha.alphas[1]}};
}

// Image patterns test no colour: the screen table, else k, else the
// image's own alpha or (without one) the plain dispatcher.
SpanChoice forImage(bool tableOn, uint8_t k, bool ownAlpha)
{
    // The table wins over k, and k is then not applied: with a table alpha of 100 and k = 50 the
    // keyed worker is chosen and 50 is dropped. The 255s are fillers, as keyed workers read the
    // table alpha themselves.
    if (tableOn) {
        return {ownAlpha ? SpanWorker::MaskKeyed : SpanWorker::NoMaskKeyed, {255, 255}};
    }
    if (k != 255) {
        return {ownAlpha ? SpanWorker::MaskConstant : SpanWorker::NoMaskConstant, {k, 255}};
    }
    return ownAlpha ? SpanChoice{SpanWorker::Mask, {255, 255}} : SpanChoice{};
}

// Values of the pattern's depth. The RGBX chooser knows 0, 1, 24 and 124, the gray one 0, 1, 8 and
// 254; with a depth outside its set a chooser picks Nothing.
constexpr int32_t kSolidKind = 0;
constexpr int32_t kBitmapKind = 1;
constexpr int32_t kColourImageKind = 24;
constexpr int32_t kColourMaskKind = 124;
constexpr int32_t kGrayImageKind = 8;
constexpr int32_t kGrayMaskKind = 254;

}  // namespace

// The two workers for a single colour are the ones here that use the context; the pattern workers
// take it just to share the same form of call.
void RectangleSingleChannel(const PainterContext& c, CGBand* band, CRGBXEnvironment* env, int32_t x0, int32_t y0,
                            int32_t x1, int32_t y1, uint8_t alpha)
{
    singleColour(c, band, env, x0, y0, x1, y1, alpha);
}

void RectangleSingleChannel_P(const PainterContext&, CGBand* band, CRGBXEnvironment* env, int32_t x0, int32_t y0,
                              int32_t x1, int32_t y1, uint8_t foregroundAlpha, uint8_t backgroundAlpha)
{
    bitsColour(band, env, x0, y0, x1, y1, foregroundAlpha, backgroundAlpha);
}

// The 255 is a filler: the Own rule does not look at k.
void RectangleMaskChannel(const PainterContext&, CGBand* band, CRGBXEnvironment* env, int32_t x0, int32_t y0,
                          int32_t x1, int32_t y1)
{
    imageColour(band, env, x0, y0, x1, y1, ImageAlpha::Own, 255);
}

// k scales each pixel's own alpha, so pixels that differ in alpha still differ afterwards.
void RectangleMaskChannel_C(const PainterContext&, CGBand* band, CRGBXEnvironment* env, int32_t x0, int32_t y0,
                            int32_t x1, int32_t y1, uint8_t k)
{
    imageColour(band, env, x0, y0, x1, y1, ImageAlpha::OwnTimesK, k);
}

void RectangleMaskChannel_T(const PainterContext&, CGBand* band, CRGBXEnvironment* env, int32_t x0, int32_t y0,
                            int32_t x1, int32_t y1)
{
    imageColour(band, env, x0, y0, x1, y1, ImageAlpha::OwnKeyed, 255);
}

// The pattern's fourth byte is ignored and k applies to the whole block, which lets imageColour
// blend by segments on a band without an alpha plane.
void RectangleNOMaskChannel_C(const PainterContext&, CGBand* band, CRGBXEnvironment* env, int32_t x0, int32_t y0,
                              int32_t x1, int32_t y1, uint8_t k)
{
    imageColour(band, env, x0, y0, x1, y1, ImageAlpha::Constant, k);
}

// Pixels inside the key ranges get the table alpha; the rest replace the band's colour.
void RectangleNOMaskChannel_T(const PainterContext&, CGBand* band, CRGBXEnvironment* env, int32_t x0, int32_t y0,
                              int32_t x1, int32_t y1)
{
    imageColour(band, env, x0, y0, x1, y1, ImageAlpha::Keyed, 255);
}

void G_RectangleSingleChannel(const PainterContext& c, CGBand* band, CGrayEnvironment* env, int32_t x0, int32_t y0,
                              int32_t x1, int32_t y1, uint8_t alpha)
{
    singleGray(c, band, env, x0, y0, x1, y1, alpha);
}

void G_RectangleSingleChannel_P(const PainterContext&, CGBand* band, CGrayEnvironment* env, int32_t x0, int32_t y0,
                                int32_t x1, int32_t y1, uint8_t foregroundAlpha, uint8_t backgroundAlpha)
{
    bitsGray(band, env, x0, y0, x1, y1, foregroundAlpha, backgroundAlpha);
}

// Reads byte pairs, so the pattern must be of kind 254; the same holds for the _C and _T forms
// that follow.
void G_RectangleMaskChannel(const PainterContext&, CGBand* band, CGrayEnvironment* env, int32_t x0, int32_t y0,
                            int32_t x1, int32_t y1)
{
    imageGray(band, env, x0, y0, x1, y1, ImageAlpha::Own, 255);
}

void G_RectangleMaskChannel_C(const PainterContext&, CGBand* band, CGrayEnvironment* env, int32_t x0, int32_t y0,
                              int32_t x1, int32_t y1, uint8_t k)
{
    imageGray(band, env, x0, y0, x1, y1, ImageAlpha::OwnTimesK, k);
}

void G_RectangleMaskChannel_T(const PainterContext&, CGBand* band, CGrayEnvironment* env, int32_t x0, int32_t y0,
                              int32_t x1, int32_t y1)
{
    imageGray(band, env, x0, y0, x1, y1, ImageAlpha::OwnKeyed, 255);
}

// Reads one byte a pixel, as does the _T form below, so the pattern must be of kind 8.
void G_RectangleNOMaskChannel_C(const PainterContext&, CGBand* band, CGrayEnvironment* env, int32_t x0, int32_t y0,
                                int32_t x1, int32_t y1, uint8_t k)
{
    imageGray(band, env, x0, y0, x1, y1, ImageAlpha::Constant, k);
}

void G_RectangleNOMaskChannel_T(const PainterContext&, CGBand* band, CGrayEnvironment* env, int32_t x0, int32_t y0,
                                int32_t x1, int32_t y1)
{
    imageGray(band, env, x0, y0, x1, y1, ImageAlpha::Keyed, 255);
}

namespace detail {

// Reads state and paints nothing, so a caller can choose once and use the result for many blocks,
// as long as the environment stays the same. The pattern itself must exist, since its depth is
// read before any check of its data.
SpanChoice chooseSpanWorker(const CRGBXEnvironment* env, ZeroProduct rule)
{
    const uint8_t k = env->GetConstAlphaBlend();
    const CTableAlpha& screen = *env->GetScreenTableAlpha();
    switch (env->GetPattern()->depth) {
    case kSolidKind: {
        const AlphaTest test = colourTest(screen, *env->GetPatFGColorA());
        return fromColours(k, &test, 1, SpanWorker::Single, rule);
    }
    case kBitmapKind: {
        // Foreground first, background second: paintBlock hands the alphas to the bitmap worker in
        // this order.
        const AlphaTest tests[2] = {colourTest(screen, *env->GetPatFGColorA()),
                                    colourTest(screen, *env->GetPatBGColorA())};
        return fromColours(k, tests, 2, SpanWorker::Bitmap, rule);
    }
    case kColourImageKind:
        return forImage(screen.GetAlpha() != 255, k, false);
    case kColourMaskKind:
        return forImage(screen.GetAlpha() != 255, k, true);
    default:
        return {SpanWorker::Nothing, {255, 255}};
    }
}

// Decides as the RGBX form does, but here the table has one gray range, and the colours' alphas
// come from getters of their own.
SpanChoice chooseSpanWorker(const CGrayEnvironment* env, ZeroProduct rule)
{
    const uint8_t k = env->GetConstAlphaBlend();
    const uint8_t t = env->GetScreenTableAlpha();
    const ColorMask& range = *env->GetPatternGrayMask();
    switch (env->GetPattern()->depth) {
    case kSolidKind: {
        const AlphaTest test = grayTest(t, range, env->GetPatFGColorA(), env->GetPatFGColorAlpha());
        return fromColours(k, &test, 1, SpanWorker::Single, rule);
    }
    case kBitmapKind: {
        const AlphaTest tests[2] = {grayTest(t, range, env->GetPatFGColorA(), env->GetPatFGColorAlpha()),
                                    grayTest(t, range, env->GetPatBGColorA(), env->GetPatBGColorAlpha())};
        return fromColours(k, tests, 2, SpanWorker::Bitmap, rule);
    }
    case kGrayImageKind:
        return forImage(t != 255, k, false);
    case kGrayMaskKind:
        return forImage(t != 255, k, true);
    default:
        return {SpanWorker::Nothing, {255, 255}};
    }
}

// Has to pass before an image or bitmap worker runs, since they divide by the width, walk the
// height and read the data unchecked. A solid pattern has no pixels to read and passes at once.
bool spanPatternUsable(const CEnvironment* env, bool colour)
{
    const IMImage* p = env->GetPattern();
    if (p->depth == kSolidKind) {
        return true;
    }
    if (p->data == nullptr || p->width <= 0 || p->height <= 0 || p->rowLength <= 0) {
        return false;
    }
    // Held in 64 bits because the factor 32 could overflow a 32-bit row length.
    int64_t rowPixels = p->rowLength;
    if (p->depth == kBitmapKind) {
        // A bitmap row is counted in 32-bit words for RGBX and in bytes for gray: a row length of
        // 2 holds 64 pixels in the one and 16 in the other.
        rowPixels *= colour ? 32 : 8;
    } else if (!colour && p->depth == kGrayMaskKind) {
        rowPixels /= 2;
    }
    // Columns start below the width and wrap at the row length, so a row shorter than the width
    // would let a start fall outside it.
    return rowPixels >= p->width;
}

// Checks neither pattern nor block, so the caller must have done that. The first alpha is the
// single colour's, the bitmap's foreground or the constant k, depending on the worker; the second
// is the bitmap's background.
void paintBlock(const PainterContext& context, CGBand* band, CRGBXEnvironment* env, const SpanChoice& choice,
                int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    const uint8_t a = choice.alphas[0];
    switch (choice.worker) {
    case SpanWorker::Single:
        RectangleSingleChannel(context, band, env, x0, y0, x1, y1, a);
        break;
    case SpanWorker::Bitmap:
        RectangleSingleChannel_P(context, band, env, x0, y0, x1, y1, a, choice.alphas[1]);
        break;
    case SpanWorker::Mask:
        RectangleMaskChannel(context, band, env, x0, y0, x1, y1);
        break;
    case SpanWorker::MaskConstant:
        RectangleMaskChannel_C(context, band, env, x0, y0, x1, y1, a);
        break;
    case SpanWorker::MaskKeyed:
        RectangleMaskChannel_T(context, band, env, x0, y0, x1, y1);
        break;
    case SpanWorker::NoMaskConstant:
        RectangleNOMaskChannel_C(context, band, env, x0, y0, x1, y1, a);
        break;
    case SpanWorker::NoMaskKeyed:
        RectangleNOMaskChannel_T(context, band, env, x0, y0, x1, y1);
        break;
    // Plain paints nothing here: the caller has to send that choice to the plain dispatcher before
    // it comes to this point.
    case SpanWorker::Plain:
    case SpanWorker::Nothing:
        break;
    }
}

void paintBlock(const PainterContext& context, CGBand* band, CGrayEnvironment* env, const SpanChoice& choice,
                int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    const uint8_t a = choice.alphas[0];
    switch (choice.worker) {
    case SpanWorker::Single:
        G_RectangleSingleChannel(context, band, env, x0, y0, x1, y1, a);
        break;
    case SpanWorker::Bitmap:
        G_RectangleSingleChannel_P(context, band, env, x0, y0, x1, y1, a, choice.alphas[1]);
        break;
    case SpanWorker::Mask:
        G_RectangleMaskChannel(context, band, env, x0, y0, x1, y1);
        break;
    case SpanWorker::MaskConstant:
        G_RectangleMaskChannel_C(context, band, env, x0, y0, x1, y1, a);
        break;
    case SpanWorker::MaskKeyed:
        G_RectangleMaskChannel_T(context, band, env, x0, y0, x1, y1);
        break;
    case SpanWorker::NoMaskConstant:
        G_RectangleNOMaskChannel_C(context, band, env, x0, y0, x1, y1, a);
        break;
    case SpanWorker::NoMaskKeyed:
        G_RectangleNOMaskChannel_T(context, band, env, x0, y0, x1, y1);
        break;
    case SpanWorker::Plain:
    case SpanWorker::Nothing:
        break;
    }
}

}  // namespace detail

namespace {

template <class Env, class Plain>
int32_t spreadRectangle(const PainterContext& context, CGBand* band, Env* env, IMCRectangle* r, bool colour,
                        Plain plain)
{
    // The choice comes before the checks. Plain passes r on untested, as the plain dispatcher
    // makes its own checks, and Nothing returns without a reject even if r is null.
    const SpanChoice choice = chooseSpanWorker(env, ZeroProduct::Paints);
    if (choice.worker == SpanWorker::Plain) {
        return plain(context, band, env, r);
    }
    if (choice.worker == SpanWorker::Nothing) {
        return kRectangleResult;
    }
    // The null test must come first, because the block test reads r's edges. A rejected call
    // returns the same value as a painted one, so the result does not tell them apart.
    if (r == nullptr || !spanPatternUsable(env, colour) || !blockInside(band, r->left, r->top, r->right, r->bottom)) {
        reject(context, band);
        return kRectangleResult;
    }
    paintBlock(context, band, env, choice, r->left, r->top, r->right, r->bottom);
    return kRectangleResult;
}

}  // namespace

// The flag true goes with the RGBX environment and makes the pattern check count bitmap rows in
// 32-bit words.
int32_t imRectangleSpread_A(const PainterContext& context, CGBand* band, CRGBXEnvironment* env, IMCRectangle* r)
{
    return spreadRectangle(context, band, env, r, true,
                           [](const PainterContext& c, CGBand* b, CRGBXEnvironment* e, IMCRectangle* x) {
                               return imRectangleSpread(c, b, e, x);
                           });
}

int32_t imRectangleSpreadGray_A(const PainterContext& context, CGBand* band, CGrayEnvironment* env, IMCRectangle* r)
{
    return spreadRectangle(context, band, env, r, false,
                           [](const PainterContext& c, CGBand* b, CGrayEnvironment* e, IMCRectangle* x) {
                               return imRectangleSpreadGray(c, b, e, x);
                           });
}

int32_t imRectangleSpread_A(CGBand* band, CRGBXEnvironment* env, IMCRectangle* r)
{
    return imRectangleSpread_A(defaultContext(), band, env, r);
}

int32_t imRectangleSpreadGray_A(CGBand* band, CGrayEnvironment* env, IMCRectangle* r)
{
    return imRectangleSpreadGray_A(defaultContext(), band, env, r);
}

}  // namespace render::painters
