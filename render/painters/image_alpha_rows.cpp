// Rows of image words blended onto opaque band words, SSE2 and AVX2, with
// the blender's rounding.

#include "image_alpha_rows.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace render::painters {

namespace {

// Blends rows of 32-bit image words onto band words in up to three passes over the same row: eight
// words at a time when the caller reports AVX2, then four at a time with SSE2, then single words
// through blendOpaque. Each pass continues at the index where the one before stopped, so 15 words
// may go as 8, 4 and 3. The public functions only choose the source, direct words or palette
// look-ups, and whether alpha comes from the word or is constant. All passes must round alike, or
// a pixel's result would depend on its place in the row.
constexpr uint32_t kColourBits = 0xFFFFFFu;
constexpr uint32_t kAttributeBits = 0xFF000000u;

// Source words in place, or gathered from a palette.
struct DirectWords {
    const uint8_t* bytes;
    uint32_t operator()(int64_t i) const
    {
        // The bytes may be unaligned, so the word is copied out instead of read through a cast
        // pointer.
        uint32_t w;
        std::memcpy(&w, bytes + 4 * i, 4);
        return w;
    }
#if defined(__SSE2__)
    __m128i four(int64_t i) const
    {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 4 * i));
    }
#endif
};
struct PaletteWords {
    const IMRgbColor* palette;
    const uint8_t* indexes;
    uint32_t operator()(int64_t i) const
    {
        uint32_t w;
        std::memcpy(&w, palette + indexes[i], 4);
        return w;
    }
#if defined(__SSE2__)
    __m128i four(int64_t i) const
    {
        // _mm_set_epi32 takes the highest lane first, hence i + 3 down to i; word i must land in
        // the lowest lane to match the band load.
        return _mm_set_epi32(static_cast<int32_t>((*this)(i + 3)), static_cast<int32_t>((*this)(i + 2)),
                             static_cast<int32_t>((*this)(i + 1)), static_cast<int32_t>((*this)(i)));
    }
#endif
};

#if defined(__x86_64__)
__attribute__((target("avx2"))) inline __m256i eight(const DirectWords& s, int64_t i)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.bytes + 4 * i));
}

__attribute__((target("avx2"))) inline __m256i eight(const PaletteWords& s, int64_t i)
{
    // Loads exactly eight index bytes, so nothing past the last full group is read; they widen to
    // 32-bit offsets, which the gather scales by the four bytes of an entry.
    const __m128i indexes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s.indexes + i));
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(s.palette), _mm256_cvtepu8_epi32(indexes), 4);
}

// Blends four of the eight words, as 16-bit channels. With Constant, fixed and fixedRest are the
// two weights; otherwise the shuffles spread each word's top channel over its four lanes as the
// weight, and fixedRest holds 255 to subtract it from.
template <bool Constant>
__attribute__((target("avx2"))) inline __m256i blendLanes8(__m256i s, __m256i d, __m256i fixed, __m256i fixedRest)
{
    __m256i x;
    if constexpr (Constant) {
        x = _mm256_add_epi16(_mm256_mullo_epi16(s, fixed), _mm256_mullo_epi16(d, fixedRest));
    } else {
        const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
        x = _mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, _mm256_sub_epi16(fixedRest, a)));
    }
    // The sum stays within 16 unsigned bits: at most 65025 + 254 + 128 = 65407. With alpha 128,
    // source 200 and band 100, x is 38300, then 38300 + 149 + 128 = 38577, and the shift gives
    // 150.
    x = _mm256_add_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(x, 8);
}

// Eight words at a time; returns how many it blended. The unpacks and the
// pack work per 128-bit lane, so the words come back in order.
template <bool Constant, class Source>
__attribute__((target("avx2"))) int64_t blendRowsAvx2(uint32_t* to, const Source& source, int64_t n, uint32_t attribute,
                                                      uint32_t alpha)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i colourBits = _mm256_set1_epi32(static_cast<int32_t>(kColourBits));
    const __m256i top = _mm256_set1_epi32(static_cast<int32_t>(attribute & kAttributeBits));
    const __m256i fixed = _mm256_set1_epi16(static_cast<int16_t>(alpha));
    const __m256i fixedRest = _mm256_set1_epi16(static_cast<int16_t>(Constant ? 255 - alpha : 255));
    int64_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = eight(source, i);
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + i));
        const __m256i lo =
            blendLanes8<Constant>(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), fixed, fixedRest);
        const __m256i hi =
            blendLanes8<Constant>(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), fixed, fixedRest);
        // The top channel was blended along with the colours and means nothing here, so it is
        // masked off before the attribute's byte goes in.
        const __m256i r = _mm256_or_si256(_mm256_and_si256(_mm256_packus_epi16(lo, hi), colourBits), top);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), r);
    }
    return i;
}
#endif

// A row of words with alphas of their own (Constant: alpha instead) onto
// opaque band words; equals blendOpaque word by word, since (x x 257 +
// 0x8000) >> 16 is (x + (x >> 8) + 128) >> 8 for every x up to 255 x 255.
// Source word i is source(i), four at a time source.four(i).
template <bool Constant, class Source>
void blendRows(uint32_t* to, const Source& source, int64_t n, uint32_t attribute, uint32_t alpha, bool avx2)
{
    int64_t i = 0;
#if defined(__x86_64__)
    if (avx2) {
        i = blendRowsAvx2<Constant>(to, source, n, attribute, alpha);
    }
#else
    (void)avx2;
#endif
#if defined(__SSE2__)

    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(128);
    const __m128i colourBits = _mm_set1_epi32(static_cast<int32_t>(kColourBits));
    const __m128i top = _mm_set1_epi32(static_cast<int32_t>(attribute & kAttributeBits));
    const __m128i fixed = _mm_set1_epi16(static_cast<int16_t>(alpha));
    const __m128i fixedRest = _mm_set1_epi16(static_cast<int16_t>(255 - alpha));
    // The 128-bit twin of blendLanes8; a change to the arithmetic of one has to be made in the
    // other and in blendOpaque.
    const auto blendHalf = [&](__m128i s, __m128i d) {
        __m128i x;
        if constexpr (Constant) {
            x = _mm_add_epi16(_mm_mullo_epi16(s, fixed), _mm_mullo_epi16(d, fixedRest));
        } else {
            const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
            x = _mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, _mm_sub_epi16(full, a)));
        }
        x = _mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), half);
        return _mm_srli_epi16(x, 8);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i s = source.four(i);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        const __m128i lo = blendHalf(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = blendHalf(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        const __m128i r = _mm_or_si128(_mm_and_si128(_mm_packus_epi16(lo, hi), colourBits), top);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), r);
    }
#endif
    for (; i < n; ++i) {
        // For a constant alpha the word's own top byte is cleared first, since blendOpaque takes
        // its alpha from there.
        to[i] = blendOpaque(to[i], Constant ? (source(i) & kColourBits) | alpha << 24 : source(i), attribute);
    }
}

}  // namespace

void blendOwnRow(uint32_t* to, const uint8_t* words, int64_t n, uint32_t attribute, bool avx2)
{
    // The 0 is a filler: without Constant the alpha argument does not enter the result.
    blendRows<false>(to, DirectWords{words}, n, attribute, 0, avx2);
}

void blendConstantRow(uint32_t* to, const uint8_t* words, int64_t n, uint32_t attribute, uint8_t alpha, bool avx2)
{
    blendRows<true>(to, DirectWords{words}, n, attribute, alpha, avx2);
}

void blendPaletteRow(uint32_t* to, const IMRgbColor* palette, const uint8_t* indexes, int64_t n, uint32_t attribute,
                     bool avx2)
{
    blendRows<false>(to, PaletteWords{palette, indexes}, n, attribute, 0, avx2);
}

}  // namespace render::painters
