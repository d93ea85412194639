// The REP mode coders: index bytes, colour-difference planes and byte lanes.

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "codec/rep_mode.h"
#include "codec/results.h"
#include "line_coder.h"

namespace codec::image {
namespace {

using detail::ContiguousLine;
using detail::Prediction;

// Results are byte counts in int32_t, so a longer stream has to be reported as failed.
constexpr uint64_t kMaxResult = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

// Splits pixel row px into planes at row (plane k at k x width).
void splitPlanes(const uint8_t* px, size_t width, unsigned planes, uint8_t* row)
{
    // Shared by both loops: the plain loop takes up at the pixel where the 16-pixel steps stopped.
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen pixels a step: each byte of the 32-bit pixels masked out and
    // packed down to bytes.
    const __m128i low = _mm_set1_epi32(0xFF);
    const __m128i half = _mm_set1_epi8(static_cast<char>(0x80));
    const auto channel = [&](const __m128i* v, int shift) {
        // Masking leaves values of at most 255, so neither of the two saturating packs below
        // changes one.
        const __m128i a = _mm_and_si128(_mm_srli_epi32(v[0], shift), low);
        const __m128i b = _mm_and_si128(_mm_srli_epi32(v[1], shift), low);
        const __m128i c = _mm_and_si128(_mm_srli_epi32(v[2], shift), low);
        const __m128i d = _mm_and_si128(_mm_srli_epi32(v[3], shift), low);
        return _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
    };
    for (; i + 16 <= width; i += 16) {
        const auto* at = reinterpret_cast<const __m128i*>(px + 4 * i);
        const __m128i v[4] = {_mm_loadu_si128(at), _mm_loadu_si128(at + 1), _mm_loadu_si128(at + 2),
                              _mm_loadu_si128(at + 3)};
        const __m128i r = channel(v, 0);
        const __m128i g = channel(v, 8);
        const __m128i b = channel(v, 16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_add_epi8(_mm_sub_epi8(r, g), half));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + width + i), g);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 2 * width + i), _mm_add_epi8(_mm_sub_epi8(b, g), half));
        if (planes == 4) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 3 * width + i), channel(v, 24));
        }
    }
#endif
    for (; i < width; ++i) {
        const uint8_t r = px[4 * i];
        const uint8_t g = px[4 * i + 1];
        const uint8_t b = px[4 * i + 2];
        // The difference wraps modulo 256, so adding g back and taking off 128 restores r exactly.
        // With r = 0 and g = 200 the stored byte is 184.
        row[i] = static_cast<uint8_t>(r - g + 128);
        row[width + i] = g;
        row[2 * width + i] = static_cast<uint8_t>(b - g + 128);
        if (planes == 4) {
            row[3 * width + i] = px[4 * i + 3];
        }
    }
}

// work must hold 8 x width bytes: two split rows of four planes, even when three planes are coded.
// Each plane has its own CoderState that lasts through the rows, and each plane's line starts on a
// byte boundary.
int32_t codePlanes(const uint8_t* pixels, int32_t width, int32_t rows, uint8_t* out, int32_t capacity, uint8_t* work,
                   unsigned planes)
{
    if (width <= 0 || rows < 0 || capacity < 0 || pixels == nullptr || out == nullptr || work == nullptr) {
        return kCodecFailed;
    }
    const size_t w = static_cast<size_t>(width);
    const uint64_t room = static_cast<uint64_t>(capacity);
    const uint64_t margin = repModeRowMargin(w);
    uint8_t* above = work;
    uint8_t* current = work + 4 * w;
    // The zeros stand in for the row above the first one.
    std::fill(above, above + 4 * w, uint8_t{0});
    detail::CoderState states[4];
    size_t pos = 0;
    for (size_t r = 0; r < static_cast<size_t>(rows); ++r) {
        const uint8_t* px = pixels + 4 * w * r;
        // Compares whole 4-byte pixels, so with three planes a change in the fourth byte alone
        // still sends the row through the full coder.
        if (r > 0 && std::memcmp(px, px - 4 * w, 4 * w) == 0) {
            // The split row would equal the one above: each plane is one
            // copy run to the line's end, and above stays as it is.
            for (unsigned k = 0; k < planes; ++k) {
                if (pos + margin > room) {
                    return kCodecFailed;
                }
                LsbBitWriter bits(out, pos, room);
                detail::putMode(bits, detail::kCopyRun, states[k].mode);
                // 0x80 is -128 as a signed byte, which as a run count means the rest of the line,
                // whatever the width.
                detail::putValue(bits, 0x80);
                // The state has to move on as it would after a full copy run: decodeLine notes the
                // last copied sample as well, and the next line's tokens depend on it.
                states[k].noteValue(above[k * w + w - 1]);
                bits.flush();
                if (bits.failed()) {
                    return kCodecFailed;
                }
                pos = bits.position();
            }
            continue;
        }
        splitPlanes(px, w, planes, current);
        for (unsigned k = 0; k < planes; ++k) {
            // Tested before each plane's line, so capacity needs this slack even for a line whose
            // code turns out short.
            if (pos + margin > room) {
                return kCodecFailed;
            }
            if (!detail::codeSplitLane(out, pos, room, states[k], current + k * w, above + k * w, w, r == 0)) {
                return kCodecFailed;
            }
        }
        // The row just split becomes the one above. The shortcut for equal rows skips this because
        // above already holds the same planes.
        std::swap(above, current);
    }
    return pos > kMaxResult ? kCodecFailed : static_cast<int32_t>(pos);
}

}  // namespace

// Allows 14 bits a sample plus 14, in whole bytes: width 100 gives 1414 / 8 = 176.
uint64_t repModeRowMargin(uint64_t width)
{
    return (14 * width + 14) / 8;
}

// One bit writer and one state run through all rows and the flush comes at the end, so rows join
// in mid-byte and cannot be located without decoding those before them. work must hold width
// bytes.
int32_t rephuf_Index_compress(const uint8_t* data, int32_t width, int32_t rows, uint8_t* out, int32_t capacity,
                              uint8_t* work)
{
    if (width <= 0 || rows < 0 || capacity < 0 || data == nullptr || out == nullptr || work == nullptr) {
        return kCodecFailed;
    }
    const size_t w = static_cast<size_t>(width);
    const uint64_t room = static_cast<uint64_t>(capacity);
    const uint64_t margin = repModeRowMargin(w);
    std::fill(work, work + w, uint8_t{0});
    detail::CoderState state;
    LsbBitWriter bits(out, 0, room);
    for (size_t r = 0; r < static_cast<size_t>(rows); ++r) {
        if (bits.position() + margin > room) {
            return kCodecFailed;
        }
        const ContiguousLine line{data + w * r};
        // The first row has no real row above, so it uses left prediction and the zeros in work.
        if (r == 0) {
            detail::codeLine<true, Prediction::Left, true, true>(bits, state, line, ContiguousLine{work}, w);
        } else {
            // Later rows read the row above straight from the source, so work is not needed after
            // the first.
            detail::codeLine<true, Prediction::MeanAbove, true, true>(bits, state, line,
                                                                      ContiguousLine{data + w * (r - 1)}, w);
        }
    }
    bits.flush();
    if (bits.failed() || bits.position() > kMaxResult) {
        return kCodecFailed;
    }
    return static_cast<int32_t>(bits.position());
}

// The fourth byte of each pixel is not coded. work still needs 8 x width bytes.
int32_t rephuf_rgb_compress(const uint8_t* pixels, int32_t width, int32_t rows, uint8_t* out, int32_t capacity,
                            uint8_t* work)
{
    return codePlanes(pixels, width, rows, out, capacity, work, 3);
}

int32_t rephuf_compress(const uint8_t* pixels, int32_t width, int32_t rows, uint8_t* out, int32_t capacity,
                        uint8_t* work)
{
    return codePlanes(pixels, width, rows, out, capacity, work, 4);
}

// Codes each row as bytesPerPixel separate lanes, each padded to 8 bytes. There is no raw form:
// the call fails as soon as one lane's code is longer than width.
int32_t CS_RGBCompress(int32_t width, int32_t rows, const void* data, void* out, int32_t bytesPerPixel,
                       int32_t capacity)
{
    if (data == nullptr || out == nullptr || width < 0 || rows < 0 || capacity < 0 || bytesPerPixel <= 0) {
        return kCodecFailed;
    }
    const size_t w = static_cast<size_t>(width);
    const size_t bpp = static_cast<size_t>(bytesPerPixel);
    // Bounding by the source size as well makes a result larger than the input fail.
    const uint64_t bound = std::min<uint64_t>(static_cast<uint64_t>(capacity),
                                              static_cast<uint64_t>(w) * static_cast<uint64_t>(rows) * bpp);
    const auto* src = static_cast<const uint8_t*>(data);
    auto* dst = static_cast<uint8_t*>(out);
    size_t pos = 0;
    size_t lastRow = 0;
    for (size_t r = 0; r < static_cast<size_t>(rows); ++r) {
        // Every row codes on its own: a row equal to the one before it
        // takes the same bytes.
        const size_t rowStart = pos;
        const uint8_t* row = src + w * bpp * r;
        if (r > 0 && std::memcmp(row, row - w * bpp, w * bpp) == 0) {
            // The bytes from lastRow to rowStart are the whole code of the row before. They end
            // where the copy begins, so source and target do not overlap.
            const size_t length = rowStart - lastRow;
            if (length > bound - pos) {
                return kCodecFailed;
            }
            std::memcpy(dst + pos, dst + lastRow, length);
            pos += length;
            // Points at the copy just made, so a third equal row measures one row and not two.
            lastRow = rowStart;
            continue;
        }
        lastRow = rowStart;
        for (size_t k = 0; k < bpp; ++k) {
            // A new state for each lane is what lets an equal row reuse the earlier bytes
            // unchanged.
            detail::CoderState state;
            LsbBitWriter bits(dst, pos, bound);
            // Lane k is byte k of each pixel, read with a step of bpp.
            const detail::StridedLine lane{src + w * bpp * r + k, static_cast<ptrdiff_t>(bpp), 0};
            detail::codeLine<false, Prediction::Left>(bits, state, lane, detail::ZeroLine{}, w);
            bits.flush();
            if (bits.failed() || bits.position() - pos > w) {
                return kCodecFailed;
            }
            // pos starts at 0 and grows by padded lanes, so each lane begins at a multiple of 8
            // from dst: a first lane of 13 bytes puts the next at 16.
            const size_t padded = detail::roundUp8(bits.position());
            if (padded > bound) {
                return kCodecFailed;
            }
            std::fill(dst + bits.position(), dst + padded, uint8_t{0});
            pos = padded;
        }
    }
    return pos > kMaxResult ? kCodecFailed : static_cast<int32_t>(pos);
}

}  // namespace codec::image
