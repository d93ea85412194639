// Band conversion of the sheet into 64-line host-based bands with a white
// margin, upright or turned a quarter turn clockwise.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "filter/bitmap/pixel_conversion.h"

namespace filter::bitmap {
namespace {

// Fills one 64-line band of a page from a sheet of pixels, surrounding the data with white.
// convertData picks one of the named converters from the page flags and the turn, and each of
// those instantiates convertBand for a pixel form and an orientation. convertBand works out which
// band lines hold data, whitens the rest and the margins, then copies upright lines through
// copyLine or gathers turned ones pixel by pixel through putPixel. No state is kept between bands,
// so they can be asked for in any order.
enum class Form { RGBX, XRGB, RGBToGray, Gray };

constexpr size_t dstPixelSize(Form f)
{
    return f == Form::RGBX || f == Form::XRGB ? 4 : 1;
}

// Gray alone reads one-byte pixels. RGBToGray reads four bytes and writes one, so source and
// destination pointers must advance by their own sizes.
constexpr size_t srcPixelSize(Form f)
{
    return f == Form::Gray ? 1 : 4;
}

// The word shortcuts rely on R being the lowest byte; on other machines the byte-by-byte branches
// give the same result.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// The colour forms move a pixel as one 32-bit word (R, G, B, X in memory is
// R | G << 8 | B << 16 | X << 24 on a little-endian machine).
template <Form F>
inline void putPixel(const uint8_t* sp, uint8_t* dp, uint8_t x)
{
    if constexpr ((F == Form::RGBX || F == Form::XRGB) && kLittleEndian) {
        uint32_t v;
        std::memcpy(&v, sp, 4);
        // RGBX masks out the source's fourth byte before x goes in. XRGB shifts it out at the top:
        // bytes 10 20 30 FF (hex) load as FF302010, become 30201000 after the shift, and are
        // stored as x 10 20 30.
        v = F == Form::RGBX ? (v & 0x00FFFFFFu) | uint32_t{x} << 24 : v << 8 | x;
        std::memcpy(dp, &v, 4);
    } else if constexpr (F == Form::RGBX) {
        dp[0] = sp[0];
        dp[1] = sp[1];
        dp[2] = sp[2];
        dp[3] = x;
    } else if constexpr (F == Form::XRGB) {
        dp[0] = x;
        dp[1] = sp[0];
        dp[2] = sp[1];
        dp[3] = sp[2];
    } else if constexpr (F == Form::RGBToGray) {
        const double l = luminance(sp[0], sp[1], sp[2]);
        // The fraction is dropped, not rounded: pure red gives 76.245 and is stored as 76. The
        // test keeps a sum that rounding pushed above 255 from reaching the cast.
        dp[0] = l > 255.0 ? 255 : static_cast<uint8_t>(l);
    } else {
        dp[0] = sp[0];
    }
}

// White pixels from..to-1 of a row (the colour forms carry x).
template <Form F>
void whitePixels(uint8_t* row, int64_t from, int64_t to, uint8_t x)
{
    // An empty or reversed range is normal here: with a margin wider than the row, the right-hand
    // white starts past the row's end. Without this return the negative length would turn into a
    // huge size_t.
    if (to <= from) {
        return;
    }
    const auto bytes = static_cast<size_t>(to - from) * dstPixelSize(F);
    uint8_t* p = row + static_cast<size_t>(from) * dstPixelSize(F);
    std::memset(p, 0xFF, bytes);
    if constexpr (F == Form::RGBX || F == Form::XRGB) {
        // Only R, G and B stay 0xFF in the colour forms; the attribute byte sits last in RGBX and
        // first in XRGB.
        const size_t at = F == Form::RGBX ? 3 : 0;
        for (size_t i = 0; i < bytes; i += 4) {
            p[i + at] = x;
        }
    }
}

// count data pixels of an upright line, in one pass.
template <Form F>
void copyLine(const uint8_t* sp, uint8_t* dp, int64_t count, uint8_t x)
{
    if constexpr (F == Form::Gray) {
        std::memcpy(dp, sp, static_cast<size_t>(count));
        return;
    }
#if defined(__SSE2__)
    if constexpr ((F == Form::RGBX || F == Form::XRGB) && kLittleEndian) {
        // Four pixels a step: the same word operation as putPixel.
        const __m128i keep = _mm_set1_epi32(0x00FFFFFF);
        const __m128i attribute = _mm_set1_epi32(F == Form::RGBX ? static_cast<int>(uint32_t{x} << 24) : x);
        // Unaligned loads and stores are needed, as the margin can start the data at any pixel.
        // The zero to three pixels left over fall through to the scalar loop below, which
        // continues from the advanced pointers.
        for (; count >= 4; count -= 4, sp += 16, dp += 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp));
            v = F == Form::RGBX ? _mm_and_si128(v, keep) : _mm_slli_epi32(v, 8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dp), _mm_or_si128(v, attribute));
        }
    }
#endif
    if constexpr (F != Form::Gray) {
        for (int64_t i = 0; i < count; ++i, dp += dstPixelSize(F), sp += srcPixelSize(F)) {
            putPixel<F>(sp, dp, x);
        }
    }
}

// Source lines taken a tile at a time by the quarter turn: the tile's
// columns of the band stay in the cache while each destination line takes
// its run of the tile.
constexpr int64_t kTurnTile = 64;

// Turn swaps the roles of the sheet's sides: a data line is then a source column, h pixels long,
// and there are w of them.
template <Form F, bool Turn>
void convertBand(const BandSetup& setup, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes, int w, int h,
                 int dstRowBytes, int H, uint8_t x)
{
    if (dst == nullptr || dstRowBytes <= 0) {
        return;
    }
    const auto rowBytes = static_cast<size_t>(dstRowBytes);
    const int64_t m = std::max(setup.margin, 0);
    const int64_t n = Turn ? w : h;       // data lines
    const int64_t across = Turn ? h : w;  // data pixels of a line
    const auto rowPixels = static_cast<int64_t>(rowBytes / dstPixelSize(F));
    // Data is cut to what fits after the margin, and never goes negative. A 40-byte RGBX row holds
    // 10 pixels, so with a margin of 2 at most 8 are copied; with a margin of 12 none are, and
    // lead whitens all 10.
    const int64_t count = std::clamp<int64_t>(std::min(across, rowPixels - m), 0, INT32_MAX);
    const int64_t lead = std::min(m, rowPixels);
    const auto srcPitch = static_cast<int64_t>(srcRowBytes);
    const int64_t first = setup.reverseTransfer ? int64_t{H} - s - kBandLines : s;
    // Band lines kBegin..kEnd-1 are data lines; the rest are white.
    int64_t kBegin = kBandLines;
    int64_t kEnd = kBandLines;
    for (int k = 0; k < kBandLines; ++k) {
        uint8_t* row = dst + static_cast<size_t>(k) * rowBytes;
        const int64_t y = first + k;
        // H cuts off data reaching past the page's end, and the margin tests keep y - m within 0
        // to n - 1, which is what makes the source reads below stay in bounds.
        if (src == nullptr || y < 0 || y >= H || y < m || y >= m + n || w <= 0 || h <= 0) {
            whitePixels<F>(row, 0, rowPixels, x);
            // Bytes after the last whole pixel are white too.
            std::memset(row + static_cast<size_t>(rowPixels) * dstPixelSize(F), 0xFF,
                        rowBytes - static_cast<size_t>(rowPixels) * dstPixelSize(F));
            continue;
        }
        // The data condition is one unbroken range of y, so a begin and an end describe it fully
        // for the turned pass. If no line qualifies both stay at 64 and that pass does nothing,
        // which also covers a null src.
        kBegin = std::min<int64_t>(kBegin, k);
        kEnd = k + 1;
        whitePixels<F>(row, 0, lead, x);
        whitePixels<F>(row, m + count, rowPixels, x);
        // Bytes too few for a whole pixel still have to be set: a 42-byte row of four-byte pixels
        // leaves 2 after its 10 pixels.
        std::memset(row + static_cast<size_t>(rowPixels) * dstPixelSize(F), 0xFF,
                    rowBytes - static_cast<size_t>(rowPixels) * dstPixelSize(F));
        if constexpr (!Turn) {
            copyLine<F>(src + (y - m) * srcPitch, row + static_cast<size_t>(m) * dstPixelSize(F), count, x);
        }
    }
    if constexpr (Turn) {
        // Each data line is one source column, read from the bottom line upward.
        for (int64_t i0 = 0; i0 < count; i0 += kTurnTile) {
            const int64_t i1 = std::min(count, i0 + kTurnTile);
            for (int64_t k = kBegin; k < kEnd; ++k) {
                const int64_t column = first + k - m;
                const uint8_t* sp = src + (h - 1 - i0) * srcPitch + column * static_cast<int64_t>(srcPixelSize(F));
                uint8_t* dp = dst + static_cast<size_t>(k) * rowBytes + static_cast<size_t>(m + i0) * dstPixelSize(F);
                for (int64_t i = i0; i < i1; ++i, dp += dstPixelSize(F), sp -= srcPitch) {
                    putPixel<F>(sp, dp, x);
                }
            }
        }
    }
}

}  // namespace

// The flags also fix the source layout: colour pages and rgbDrawing need four bytes a pixel, the
// last case one. dependCMM matters only for colour pages, rgbDrawing only for the others. Any
// non-zero turn means the same quarter turn.
void convertData(const BandSetup& setup, bool colorPage, bool dependCMM, bool rgbDrawing, const uint8_t* src,
                 uint8_t* dst, int s, int srcRowBytes, int w, int h, int dstRowBytes, int dstWidth, int H, char x,
                 unsigned char turn)
{
    if (colorPage) {
        if (dependCMM) {
            (turn == 0 ? convertDataColor0XRGB : convertDataColor90XRGB)(setup, src, dst, s, srcRowBytes, w, h,
                                                                         dstRowBytes, dstWidth, H, x, turn);
        } else {
            (turn == 0 ? convertDataColor0 : convertDataColor90)(setup, src, dst, s, srcRowBytes, w, h, dstRowBytes,
                                                                 dstWidth, H, x, turn);
        }
    } else if (rgbDrawing) {
        (turn == 0 ? convertDataMono0GCRGBtoGray : convertDataMono90GCRGBtoGray)(setup, src, dst, s, srcRowBytes, w, h,
                                                                                 dstRowBytes, dstWidth, H, turn);
    } else {
        (turn == 0 ? convertDataMonochrome0 : convertDataMonochrome90)(setup, src, dst, s, srcRowBytes, w, h,
                                                                       dstRowBytes, dstWidth, H, turn);
    }
}

// The destination width is taken from dstRowBytes, not from dstWidth, here and in the other forms.
void convertDataColor0(const BandSetup& setup, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes, int w, int h,
                       int dstRowBytes, int /*dstWidth*/, int H, char x, unsigned char /*turn*/)
{
    convertBand<Form::RGBX, false>(setup, src, dst, s, srcRowBytes, w, h, dstRowBytes, H, static_cast<uint8_t>(x));
}

void convertDataColor90(const BandSetup& setup, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes, int w, int h,
                        int dstRowBytes, int /*dstWidth*/, int H, char x, unsigned char /*turn*/)
{
    convertBand<Form::RGBX, true>(setup, src, dst, s, srcRowBytes, w, h, dstRowBytes, H, static_cast<uint8_t>(x));
}

void convertDataColor0XRGB(const BandSetup& setup, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes, int w,
                           int h, int dstRowBytes, int /*dstWidth*/, int H, char x, unsigned char /*turn*/)
{
    convertBand<Form::XRGB, false>(setup, src, dst, s, srcRowBytes, w, h, dstRowBytes, H, static_cast<uint8_t>(x));
}

void convertDataColor90XRGB(const BandSetup& setup, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes, int w,
                            int h, int dstRowBytes, int /*dstWidth*/, int H, char x, unsigned char /*turn*/)
{
    convertBand<Form::XRGB, true>(setup, src, dst, s, srcRowBytes, w, h, dstRowBytes, H, static_cast<uint8_t>(x));
}

void convertDataMono0GCRGBtoGray(const BandSetup& setup, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes,
                                 int w, int h, int dstRowBytes, int /*dstWidth*/, int H, unsigned char /*turn*/)
{
    // Gray forms have no attribute byte, so the 0 passed for x is never written.
    convertBand<Form::RGBToGray, false>(setup, src, dst, s, srcRowBytes, w, h, dstRowBytes, H, 0);
}

void convertDataMono90GCRGBtoGray(const BandSetup& setup, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes,
                                  int w, int h, int dstRowBytes, int /*dstWidth*/, int H, unsigned char /*turn*/)
{
    convertBand<Form::RGBToGray, true>(setup, src, dst, s, srcRowBytes, w, h, dstRowBytes, H, 0);
}

// Gray bytes are copied as they are, with 255 as white to match the margin's 0xFF; nothing is
// inverted to ink values.
void convertDataMonochrome0(const BandSetup& setup, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes, int w,
                            int h, int dstRowBytes, int /*dstWidth*/, int H, unsigned char /*turn*/)
{
    convertBand<Form::Gray, false>(setup, src, dst, s, srcRowBytes, w, h, dstRowBytes, H, 0);
}

void convertDataMonochrome90(const BandSetup& setup, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes, int w,
                             int h, int dstRowBytes, int /*dstWidth*/, int H, unsigned char /*turn*/)
{
    convertBand<Form::Gray, true>(setup, src, dst, s, srcRowBytes, w, h, dstRowBytes, H, 0);
}

}  // namespace filter::bitmap
