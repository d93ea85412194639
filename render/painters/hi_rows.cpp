// The RGBX rows of the high-quality painter: keys, ramp masks and mixes of
// four pixels at a time in SSE2 lanes, with a plain tail.

#include "hi_rows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace render::painters {

namespace {

constexpr uint32_t kColourBits = 0xFFFFFFu;

// (wa x a + wb x b) / (wa + wb) per colour channel, the attribute on top.
uint32_t mixPlain(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb, uint32_t attribute)
{
    const uint32_t n = wa + wb;
    uint32_t out = attribute & ~kColourBits;
    for (int shift = 0; shift < 24; shift += 8) {
        out |= ((wa * ((a >> shift) & 0xFF) + wb * ((b >> shift) & 0xFF)) / n) << shift;
    }
    return out;
}

#if defined(__SSE2__)

// The keys of four pixels: red and blue through one multiply-add, green
// (whose weight is too large for a signed 16-bit lane) doubled through the
// other.
inline __m128i keys(__m128i w)
{
    const __m128i rb = _mm_and_si128(w, _mm_set1_epi32(0x00FF00FF));
    const __m128i g = _mm_and_si128(_mm_srli_epi32(w, 8), _mm_set1_epi32(0xFF));
    const __m128i gg = _mm_or_si128(g, _mm_slli_epi32(g, 16));
    return _mm_add_epi32(_mm_madd_epi16(rb, _mm_set1_epi32(19595 | 7471 << 16)),
                         _mm_madd_epi16(gg, _mm_set1_epi32(19235 | 19235 << 16)));
}

// All ones where the pair ramps.
inline __m128i ramps(__m128i a, __m128i b)
{
    const __m128i d = _mm_sub_epi32(keys(a), keys(b));
    const __m128i sign = _mm_srai_epi32(d, 31);
    const __m128i magnitude = _mm_sub_epi32(_mm_xor_si128(d, sign), sign);
    return _mm_cmpgt_epi32(magnitude, _mm_set1_epi32(25 * 65536));
}

// Red and blue, then green and the top byte, as 16-bit sums in their
// halves (at most 128 x 255), divided by multiply-high and shift.
inline __m128i mix(__m128i a, __m128i b, __m128i wa, __m128i wb, __m128i multiplier, __m128i shift, __m128i attribute)
{
    const __m128i low = _mm_set1_epi32(0x00FF00FF);
    __m128i rb = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(a, low), wa), _mm_mullo_epi16(_mm_and_si128(b, low), wb));
    __m128i g = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi32(a, 8), low), wa),
                              _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi32(b, 8), low), wb));
    rb = _mm_srl_epi16(_mm_mulhi_epu16(rb, multiplier), shift);
    g = _mm_srl_epi16(_mm_mulhi_epu16(g, multiplier), shift);
    const __m128i colour = _mm_and_si128(_mm_or_si128(rb, _mm_slli_epi32(g, 8)), _mm_set1_epi32(kColourBits));
    return _mm_or_si128(colour, attribute);
}

// True when the four pairs have the same colours: nothing to mix.
inline bool same(__m128i a, __m128i b)
{
    const __m128i colour = _mm_set1_epi32(kColourBits);
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(a, colour), _mm_and_si128(b, colour))) == 0xFFFF;
}

inline __m128i select(__m128i mask, __m128i yes, __m128i no)
{
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

inline __m128i gather(const uint32_t* row, const int32_t* at)
{
    return _mm_set_epi32(static_cast<int32_t>(row[at[3]]), static_cast<int32_t>(row[at[2]]),
                         static_cast<int32_t>(row[at[1]]), static_cast<int32_t>(row[at[0]]));
}

#endif

}  // namespace

void setHiColumn(const HiColumns& table, int64_t c, int32_t pixel, int32_t neighbour, int64_t wa, int64_t wb)
{
    if (wa + wb == 1) {
        wa = 2;  // a block of one is its pixel: 2a / 2
    }
    const auto n = static_cast<uint32_t>(wa + wb);
    // Exact for every sum up to n x 255 while n is at most 16.
    const uint32_t multiplier = (65536 + n - 1) / n;
    table.pixel[c] = pixel;
    table.neighbour[c] = neighbour;
    table.weights[c] = static_cast<uint32_t>(wa) | static_cast<uint32_t>(wb) << 16;
    table.multiplier[c] = multiplier | multiplier << 16;
}

void hiScaleRow(const uint32_t* row, const HiColumns& table, int64_t width, uint32_t attribute, uint32_t keep,
                uint32_t add, uint32_t* out)
{
    int64_t c = 0;
#if defined(__SSE2__)
    const __m128i top = _mm_set1_epi32(static_cast<int32_t>(attribute & ~kColourBits));
    const __m128i k = _mm_set1_epi32(static_cast<int32_t>(keep));
    const __m128i plus = _mm_set1_epi32(static_cast<int32_t>(add));
    const __m128i noShift = _mm_setzero_si128();
    for (; c + 4 <= width; c += 4) {
        const __m128i p = gather(row, table.pixel + c);
        const __m128i s = gather(row, table.neighbour + c);
        if (same(p, s)) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), _mm_or_si128(_mm_and_si128(p, k), plus));
            continue;
        }
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.weights + c));
        const __m128i wa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(w, 0xA0), 0xA0);
        const __m128i wb = _mm_shufflehi_epi16(_mm_shufflelo_epi16(w, 0xF5), 0xF5);
        const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.multiplier + c));
        const __m128i v = select(ramps(p, s), mix(p, s, wa, wb, m, noShift, top), p);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), _mm_or_si128(_mm_and_si128(v, k), plus));
    }
#endif
    for (; c < width; ++c) {
        const uint32_t p = row[table.pixel[c]];
        const uint32_t s = row[table.neighbour[c]];
        const uint32_t v =
            hiRamps(p, s) ? mixPlain(p, s, table.weights[c] & 0xFFFF, table.weights[c] >> 16, attribute) : p;
        out[c] = (v & keep) | add;
    }
}

bool hiDivisorOf(int64_t n, HiDivisor& divisor)
{
    if (n < 2 || n > 128) {
        return false;
    }
    // (x m) >> s equals x / n for every x up to n x 255 once 2^s exceeds
    // 255 n (n - 1), with m = ceil(2^s / n).
    int shift = 16;
    while ((int64_t{1} << shift) <= 255 * n * (n - 1)) {
        ++shift;
    }
    const int64_t multiplier = ((int64_t{1} << shift) + n - 1) / n;
    if (multiplier > 0xFFFF) {
        return false;
    }
    divisor.multiplier = static_cast<uint32_t>(multiplier);
    divisor.shift = shift - 16;
    return true;
}

void hiRampRow(const uint32_t* a, const uint32_t* b, int64_t width, int64_t wa, int64_t wb, const HiDivisor& divisor,
               uint32_t attribute, uint32_t keep, uint32_t add, uint32_t* out)
{
    int64_t c = 0;
#if defined(__SSE2__)
    const __m128i top = _mm_set1_epi32(static_cast<int32_t>(attribute & ~kColourBits));
    const __m128i va = _mm_set1_epi16(static_cast<int16_t>(wa));
    const __m128i vb = _mm_set1_epi16(static_cast<int16_t>(wb));
    const __m128i m = _mm_set1_epi16(static_cast<int16_t>(divisor.multiplier));
    const __m128i shift = _mm_cvtsi32_si128(divisor.shift);
    const __m128i k = _mm_set1_epi32(static_cast<int32_t>(keep));
    const __m128i plus = _mm_set1_epi32(static_cast<int32_t>(add));
    for (; c + 4 <= width; c += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + c));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + c));
        const __m128i v = same(x, y) ? x : select(ramps(x, y), mix(x, y, va, vb, m, shift, top), x);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), _mm_or_si128(_mm_and_si128(v, k), plus));
    }
#endif
    for (; c < width; ++c) {
        const uint32_t v = hiRamps(a[c], b[c])
                               ? mixPlain(a[c], b[c], static_cast<uint32_t>(wa), static_cast<uint32_t>(wb), attribute)
                               : a[c];
        out[c] = (v & keep) | add;
    }
}

}  // namespace render::painters
