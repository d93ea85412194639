// The block stores of the painters in SSE2 (the baseline) and AVX2, and the
// choice between them by the processor.

#include <immintrin.h>

#include <cstring>

#include "render/painters/painters.h"

namespace render::painters {

namespace {

// Writes single words up to the boundary, then 16 at a time, then 4, then the rest. With 23 words
// starting 8 bytes past a boundary that is 2 words, one round of 16, one vector of 4 and 1 last
// word. A count of zero or less writes nothing.
void fill32Sse2(uint32_t* to, int32_t count, uint32_t value)
{
    const __m128i v = _mm_set1_epi32(static_cast<int>(value));
    int32_t i = 0;
    // Words up to a 16-byte boundary, then aligned stores four vectors at a time.
    for (; i < count && (reinterpret_cast<uintptr_t>(to + i) & 15) != 0; ++i) {
        to[i] = value;
    }
    // The aligned stores fault on an address that is not a multiple of 16, so this loop depends on
    // the one above having reached the boundary or used up the count.
    for (; i + 16 <= count; i += 16) {
        auto* p = reinterpret_cast<__m128i*>(to + i);
        _mm_store_si128(p, v);
        _mm_store_si128(p + 1, v);
        _mm_store_si128(p + 2, v);
        _mm_store_si128(p + 3, v);
    }
    // Still aligned, because i has moved on from the boundary in steps of 16 words.
    for (; i + 4 <= count; i += 4) {
        _mm_store_si128(reinterpret_cast<__m128i*>(to + i), v);
    }
    for (; i < count; ++i) {
        to[i] = value;
    }
}

// The mask clears the top byte of the colour, and a xor with 0 changes nothing, so the fourth byte
// of each pixel survives. Applying the same colour twice restores the row.
void xorColour32Sse2(uint32_t* to, int32_t count, uint32_t colour)
{
    const __m128i v = _mm_set1_epi32(static_cast<int>(colour & 0xFFFFFFu));
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        auto* p = reinterpret_cast<__m128i*>(to + i);
        _mm_storeu_si128(p, _mm_xor_si128(_mm_loadu_si128(p), v));
    }
    for (; i < count; ++i) {
        // The tail needs the same mask as the vectors, or the last one to three pixels would have
        // their top byte flipped.
        to[i] ^= colour & 0xFFFFFFu;
    }
}

// The count must not be negative: the cast to size_t would make -1 a huge length, while the loops
// of the other routines simply do not run.
void fill8(uint8_t* to, int32_t count, uint8_t value)
{
    std::memset(to, value, static_cast<size_t>(count));
}

// Loads and stores are unaligned, so the row may start at any byte; up to 15 bytes are left to the
// tail.
void xor8Sse2(uint8_t* to, int32_t count, uint8_t value)
{
    const __m128i v = _mm_set1_epi8(static_cast<char>(value));
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        auto* p = reinterpret_cast<__m128i*>(to + i);
        _mm_storeu_si128(p, _mm_xor_si128(_mm_loadu_si128(p), v));
    }
    for (; i < count; ++i) {
        to[i] ^= value;
    }
}

// The order is fixed: first and with keep, then xor with flip. From 0x3C, keep 0x0F and flip 0x05
// give 0x0C and then 0x09. With keep 0 the routine is a fill with flip, with all bits kept it is a
// plain xor.
void andXor32Sse2(uint32_t* to, int32_t count, uint32_t keep, uint32_t flip)
{
    const __m128i k = _mm_set1_epi32(static_cast<int>(keep));
    const __m128i f = _mm_set1_epi32(static_cast<int>(flip));
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        auto* p = reinterpret_cast<__m128i*>(to + i);
        _mm_storeu_si128(p, _mm_xor_si128(_mm_and_si128(_mm_loadu_si128(p), k), f));
    }
    for (; i < count; ++i) {
        to[i] = (to[i] & keep) ^ flip;
    }
}

void andXor8Sse2(uint8_t* to, int32_t count, uint8_t keep, uint8_t flip)
{
    const __m128i k = _mm_set1_epi8(static_cast<char>(keep));
    const __m128i f = _mm_set1_epi8(static_cast<char>(flip));
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        auto* p = reinterpret_cast<__m128i*>(to + i);
        _mm_storeu_si128(p, _mm_xor_si128(_mm_and_si128(_mm_loadu_si128(p), k), f));
    }
    for (; i < count; ++i) {
        // The operators work on int after promotion; the cast only narrows, since neither operand
        // has bits above the eighth.
        to[i] = static_cast<uint8_t>((to[i] & keep) ^ flip);
    }
}

// Each bit stands for one word, highest bit first: a 1 stores value, a 0 leaves the word. The byte
// 0xA0 sets words 0 and 2 of its eight. A non-zero byte loads and stores all eight words, so the
// target must have room for 8 x bytes words.
void setBits32Sse2(uint32_t* to, const uint8_t* bits, int32_t bytes, uint32_t value)
{
    const __m128i v = _mm_set1_epi32(static_cast<int>(value));
    // _mm_set_epi32 takes the highest lane first, so 0x80 ends up in lane 0, the word at the
    // lowest address.
    const __m128i high = _mm_set_epi32(0x10, 0x20, 0x40, 0x80);
    const __m128i low = _mm_set_epi32(0x01, 0x02, 0x04, 0x08);
    for (int32_t i = 0; i < bytes; ++i, to += 8) {
        // A blank byte costs no memory access to the target; the loop header still moves the
        // target on by eight words.
        if (bits[i] == 0) {
            continue;
        }
        const __m128i b = _mm_set1_epi32(bits[i]);
        // Comparing with the mask itself, not with zero, gives all ones in the lanes whose bit is
        // set, ready for use as a selector.
        const __m128i m0 = _mm_cmpeq_epi32(_mm_and_si128(b, high), high);
        const __m128i m1 = _mm_cmpeq_epi32(_mm_and_si128(b, low), low);
        auto* p0 = reinterpret_cast<__m128i*>(to);
        auto* p1 = reinterpret_cast<__m128i*>(to + 4);
        // SSE2 has no blend instruction, so the choice is spelled out: value where the mask is
        // set, the old word where it is not.
        _mm_storeu_si128(p0, _mm_or_si128(_mm_and_si128(m0, v), _mm_andnot_si128(m0, _mm_loadu_si128(p0))));
        _mm_storeu_si128(p1, _mm_or_si128(_mm_and_si128(m1, v), _mm_andnot_si128(m1, _mm_loadu_si128(p1))));
    }
}

// ((a x s + (255 - a) x t) x 257 + 0x8000) >> 16 in 16-bit lanes: the
// high half of x x 257, plus one when the low half reaches 0x8000.
inline __m128i blendLanes(__m128i t, __m128i inverse, __m128i products)
{
    // The sum is at most 255 x 255 = 65025 because the two weights add up to 255, so it fits an
    // unsigned 16-bit lane without wrapping.
    const __m128i x = _mm_add_epi16(_mm_mullo_epi16(t, inverse), products);
    const __m128i k = _mm_set1_epi16(257);
    // For a = 128, s = 255, t = 0 the sum is 32640 and 257 times it is 0x7FFF80: high half 127,
    // low half 0xFF80, so one is added and the result is 128.
    return _mm_add_epi16(_mm_mulhi_epu16(x, k), _mm_srli_epi16(_mm_mullo_epi16(x, k), 15));
}

// Scalar form of blendLanes for the tails. The two must agree for every input, or the last pixels
// of a run would differ from the rest. The largest input gives 255, so no clamp is needed.
inline uint32_t blendByte(uint32_t s, uint32_t t, uint32_t a)
{
    return ((a * s + (255 - a) * t) * 257 + 0x8000) >> 16;
}

// Takes the band as opaque: no band alpha is read, and the old top byte of each pixel is replaced
// by that of attribute.
void blendOver32Sse2(uint32_t* to, int32_t count, uint32_t colour, uint8_t alpha, uint32_t attribute)
{
    const uint32_t a = alpha;
    const uint32_t top = attribute & 0xFF000000u;
    // Products reach 65025, above the range of short, but only the 16-bit pattern counts: the
    // lanes are later added and multiplied as unsigned values.
    const auto product = [&](int shift) { return static_cast<short>(a * ((colour >> shift) & 0xFF)); };
    const __m128i products =
        _mm_set_epi16(0, product(16), product(8), product(0), 0, product(16), product(8), product(0));
    const __m128i inverse = _mm_set1_epi16(static_cast<short>(255 - a));
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep = _mm_set1_epi32(0x00FFFFFF);
    const __m128i attr = _mm_set1_epi32(static_cast<int>(top));
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        auto* p = reinterpret_cast<__m128i*>(to + i);
        const __m128i t = _mm_loadu_si128(p);
        const __m128i low = blendLanes(_mm_unpacklo_epi8(t, zero), inverse, products);
        const __m128i high = blendLanes(_mm_unpackhi_epi8(t, zero), inverse, products);
        // Every lane is at most 255 here, so the saturating pack loses nothing. The fourth byte
        // has been blended along with the others and must be masked out before the attribute is
        // put in.
        _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(_mm_packus_epi16(low, high), keep), attr));
    }
    for (; i < count; ++i) {
        const uint32_t t = to[i];
        to[i] = top | blendByte(colour >> 16 & 0xFF, t >> 16 & 0xFF, a) << 16 |
                blendByte(colour >> 8 & 0xFF, t >> 8 & 0xFF, a) << 8 | blendByte(colour & 0xFF, t & 0xFF, a);
    }
}

void blendOver8Sse2(uint8_t* to, int32_t count, uint8_t gray, uint8_t alpha)
{
    const uint32_t a = alpha;
    // Gray and alpha are constant over the run, so their product is computed once and shared by
    // all lanes.
    const __m128i products = _mm_set1_epi16(static_cast<short>(a * gray));
    const __m128i inverse = _mm_set1_epi16(static_cast<short>(255 - a));
    const __m128i zero = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        auto* p = reinterpret_cast<__m128i*>(to + i);
        const __m128i t = _mm_loadu_si128(p);
        const __m128i low = blendLanes(_mm_unpacklo_epi8(t, zero), inverse, products);
        const __m128i high = blendLanes(_mm_unpackhi_epi8(t, zero), inverse, products);
        _mm_storeu_si128(p, _mm_packus_epi16(low, high));
    }
    for (; i < count; ++i) {
        to[i] = static_cast<uint8_t>(blendByte(gray, to[i], a));
    }
}

// Takes the three low bytes from the source and the top byte from attribute; the source's own top
// byte is dropped.
void copyColour32Sse2(uint32_t* to, const uint32_t* from, int32_t count, uint32_t attribute)
{
    const uint32_t top = attribute & 0xFF000000u;
    const __m128i keep = _mm_set1_epi32(0x00FFFFFF);
    const __m128i attr = _mm_set1_epi32(static_cast<int>(top));
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_or_si128(_mm_and_si128(v, keep), attr));
    }
    for (; i < count; ++i) {
        to[i] = top | (from[i] & 0xFFFFFFu);
    }
}

// The target attribute allows AVX2 instructions in this function alone, which keeps the rest of
// the file runnable on the baseline. It may be reached only through the table that avx2Routines
// hands out after asking the processor.
__attribute__((target("avx2"))) void fill32Avx2(uint32_t* to, int32_t count, uint32_t value)
{
    const __m256i v = _mm256_set1_epi32(static_cast<int>(value));
    int32_t i = 0;
    // Words up to a 32-byte boundary, then aligned stores four vectors at a time.
    for (; i < count && (reinterpret_cast<uintptr_t>(to + i) & 31) != 0; ++i) {
        to[i] = value;
    }
    // Four vectors of eight words; the aligned stores now need the 32-byte boundary reached above.
    for (; i + 32 <= count; i += 32) {
        auto* p = reinterpret_cast<__m256i*>(to + i);
        _mm256_store_si256(p, v);
        _mm256_store_si256(p + 1, v);
        _mm256_store_si256(p + 2, v);
        _mm256_store_si256(p + 3, v);
    }
    for (; i + 8 <= count; i += 8) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(to + i), v);
    }
    for (; i < count; ++i) {
        to[i] = value;
    }
}

__attribute__((target("avx2"))) void xorColour32Avx2(uint32_t* to, int32_t count, uint32_t colour)
{
    const __m256i v = _mm256_set1_epi32(static_cast<int>(colour & 0xFFFFFFu));
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        auto* p = reinterpret_cast<__m256i*>(to + i);
        _mm256_storeu_si256(p, _mm256_xor_si256(_mm256_loadu_si256(p), v));
    }
    // Up to seven words are left here, against three in the SSE2 version, with the same mask on
    // the colour.
    for (; i < count; ++i) {
        to[i] ^= colour & 0xFFFFFFu;
    }
}

__attribute__((target("avx2"))) void xor8Avx2(uint8_t* to, int32_t count, uint8_t value)
{
    const __m256i v = _mm256_set1_epi8(static_cast<char>(value));
    int32_t i = 0;
    for (; i + 32 <= count; i += 32) {
        auto* p = reinterpret_cast<__m256i*>(to + i);
        _mm256_storeu_si256(p, _mm256_xor_si256(_mm256_loadu_si256(p), v));
    }
    for (; i < count; ++i) {
        to[i] ^= value;
    }
}

__attribute__((target("avx2"))) void andXor32Avx2(uint32_t* to, int32_t count, uint32_t keep, uint32_t flip)
{
    const __m256i k = _mm256_set1_epi32(static_cast<int>(keep));
    const __m256i f = _mm256_set1_epi32(static_cast<int>(flip));
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        auto* p = reinterpret_cast<__m256i*>(to + i);
        _mm256_storeu_si256(p, _mm256_xor_si256(_mm256_and_si256(_mm256_loadu_si256(p), k), f));
    }
    for (; i < count; ++i) {
        to[i] = (to[i] & keep) ^ flip;
    }
}

__attribute__((target("avx2"))) void andXor8Avx2(uint8_t* to, int32_t count, uint8_t keep, uint8_t flip)
{
    const __m256i k = _mm256_set1_epi8(static_cast<char>(keep));
    const __m256i f = _mm256_set1_epi8(static_cast<char>(flip));
    int32_t i = 0;
    for (; i + 32 <= count; i += 32) {
        auto* p = reinterpret_cast<__m256i*>(to + i);
        _mm256_storeu_si256(p, _mm256_xor_si256(_mm256_and_si256(_mm256_loadu_si256(p), k), f));
    }
    for (; i < count; ++i) {
        to[i] = static_cast<uint8_t>((to[i] & keep) ^ flip);
    }
}

// Same contract as setBits32Sse2, but one vector holds all eight words of a byte, so one mask and
// one store do.
__attribute__((target("avx2"))) void setBits32Avx2(uint32_t* to, const uint8_t* bits, int32_t bytes, uint32_t value)
{
    const __m256i v = _mm256_set1_epi32(static_cast<int>(value));
    const __m256i select = _mm256_set_epi32(0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80);
    for (int32_t i = 0; i < bytes; ++i, to += 8) {
        if (bits[i] == 0) {
            continue;
        }
        const __m256i m = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(bits[i]), select), select);
        auto* p = reinterpret_cast<__m256i*>(to);
        // The blend looks at the top bit of every mask byte; the comparison made whole lanes ones
        // or zeros, so words are taken undivided.
        _mm256_storeu_si256(p, _mm256_blendv_epi8(_mm256_loadu_si256(p), v, m));
    }
}

// The blends and colour copies are memory-bound enough that SSE2 serves
// both tables.
constexpr SpanRoutines kSse2{"sse2",      fill32Sse2,    xorColour32Sse2, fill8,          xor8Sse2,        andXor32Sse2,
                             andXor8Sse2, setBits32Sse2, blendOver32Sse2, blendOver8Sse2, copyColour32Sse2};
// The entries are matched to the members of SpanRoutines by position, so a new routine must go
// into both tables at the same place. fill8 is shared as well, since it only calls memset.
constexpr SpanRoutines kAvx2{"avx2",      fill32Avx2,    xorColour32Avx2, fill8,          xor8Avx2,        andXor32Avx2,
                             andXor8Avx2, setBits32Avx2, blendOver32Sse2, blendOver8Sse2, copyColour32Sse2};

}  // namespace

const SpanRoutines& sse2Routines()
{
    return kSse2;
}

// Null when the processor lacks AVX2, so a caller must test the result before using it.
const SpanRoutines* avx2Routines()
{
    return __builtin_cpu_supports("avx2") ? &kAvx2 : nullptr;
}

// Falls back to the SSE2 table and thus always yields a usable one. Both tables are constants that
// live as long as the program, so the reference may be kept.
const SpanRoutines& bestRoutines()
{
    const SpanRoutines* avx2 = avx2Routines();
    return avx2 != nullptr ? *avx2 : kSse2;
}

}  // namespace render::painters
