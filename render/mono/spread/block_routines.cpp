// The spread's block routines: copying, realigning and combining runs of
// whole raster bytes, SSE2 with an AVX2 form where it pays.

#include <immintrin.h>

#include <algorithm>

#include "spread_kit.h"

namespace render::mono::spread_detail {

// Moves runs of whole bytes: a straight copy, a copy shifted by a few bits, and an in-place
// combination. For a shifted source, alignedBytes sends the inner bytes to copyBytes or
// funnelBytes by the sign of the shift, and funnelBytes picks its loop by length and processor.
// The copying block loops may end with a block that overlaps the one before and rereads its
// source, so out must not overlap p.
void copyBytes(uint8_t* out, const uint8_t* p, int32_t n)
{
    if (n < 16) {
        for (int32_t j = 0; j < n; ++j) {
            out[j] = p[j];
        }
        return;
    }
    int32_t j = 0;
    for (; j + 16 <= n; j += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j)));
    }
    // The tail as one overlapping block.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n - 16),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)));
}

namespace {

void funnelBytesSse2(uint8_t* out, const uint8_t* p, int32_t n, int32_t shift)
{
    // The shifts work on 16-bit lanes, so bits cross between a lane's two bytes; these masks
    // remove them. With shift 3, high is 0xF8 and low 0x07, and bytes 0xB2, 0xC1 give 0x90 | 0x06
    // = 0x96.
    const __m128i high = _mm_set1_epi8(static_cast<char>(0xFFu << shift));
    const __m128i low = _mm_set1_epi8(static_cast<char>(0xFFu >> (8 - shift)));
    const __m128i left = _mm_cvtsi32_si128(shift);
    const __m128i right = _mm_cvtsi32_si128(8 - shift);
    const auto block = [&](int32_t j) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j));
        // Supplies each byte's right neighbour, so p[n] is read too: n output bytes need n + 1
        // source bytes.
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j + 1));
        const __m128i v =
            _mm_or_si128(_mm_and_si128(_mm_sll_epi16(a, left), high), _mm_and_si128(_mm_srl_epi16(b, right), low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), v);
    };
    int32_t j = 0;
    for (; j + 16 <= n; j += 16) {
        block(j);
    }
    if (j < n) {
        block(n - 16);
    }
}

__attribute__((target("avx2"))) inline void funnelBlockAvx2(uint8_t* out, const uint8_t* p, __m256i high, __m256i low,
                                                            __m128i left, __m128i right)
{
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
    const __m256i v = _mm256_or_si256(_mm256_and_si256(_mm256_sll_epi16(a, left), high),
                                      _mm256_and_si256(_mm256_srl_epi16(b, right), low));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
}

// Needs n >= 32, as the tail block starts at n - 32, and a processor known to have AVX2.
__attribute__((target("avx2"))) void funnelBytesAvx2(uint8_t* out, const uint8_t* p, int32_t n, int32_t shift)
{
    const __m256i high = _mm256_set1_epi8(static_cast<char>(0xFFu << shift));
    const __m256i low = _mm256_set1_epi8(static_cast<char>(0xFFu >> (8 - shift)));
    const __m128i left = _mm_cvtsi32_si128(shift);
    const __m128i right = _mm_cvtsi32_si128(8 - shift);
    int32_t j = 0;
    for (; j + 32 <= n; j += 32) {
        funnelBlockAvx2(out + j, p + j, high, low, left, right);
    }
    if (j < n) {
        funnelBlockAvx2(out + n - 32, p + n - 32, high, low, left, right);
    }
}

}  // namespace

void funnelBytes(uint8_t* out, const uint8_t* p, int32_t n, int32_t shift)
{
    // Blocks overlap at the end rather than finish byte by byte.
    if (n >= 32 && __builtin_cpu_supports("avx2")) {
        funnelBytesAvx2(out, p, n, shift);
    } else if (n >= 16) {
        funnelBytesSse2(out, p, n, shift);
    } else {
        for (int32_t j = 0; j < n; ++j) {
            out[j] = static_cast<uint8_t>((p[j] << shift) | (p[j + 1] >> (8 - shift)));
        }
    }
}

void alignedBytes(uint8_t* out, const uint8_t* b, const SourceLayout& layout, int32_t k0, int32_t n, int32_t last)
{
    int32_t k = k0;
    const int32_t end = k0 + n;
    // Byte 0 is made apart because a negative shift would have the funnel read b[-1].
    if (k == 0) {
        out[0] = alignedByte(b, layout, 0);
        ++k;
    }
    // With a positive shift the funnel also reads b[inner], so it stops short of byte last, which
    // alignedByte makes. With k0 0, n 5 and last 4, bytes 1 to 3 go this way.
    const int32_t inner = std::min(end, last);
    if (inner > k) {
        uint8_t* o = out + (k - k0);
        const int32_t d = layout.shift;
        if (d == 0) {
            copyBytes(o, b + k, inner - k);
        } else if (d > 0) {
            funnelBytes(o, b + k, inner - k, d);
        } else {
            // A right shift by -d, begun one byte earlier: d = -3 gives b[k - 1] << 5 | b[k] >> 3.
            funnelBytes(o, b + k - 1, inner - k, 8 + d);
        }
        k = inner;
    }
    if (k < end) {
        out[k - k0] = alignedByte(b, layout, k);
    }
}

void xnorBytes(uint8_t* out, const uint8_t* p, int32_t n)
{
    const __m128i ones = _mm_set1_epi8(-1);
    int32_t j = 0;
    for (; j + 16 <= n; j += 16) {
        auto* d = reinterpret_cast<__m128i*>(out + j);
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j));
        _mm_storeu_si128(d, _mm_xor_si128(_mm_xor_si128(_mm_loadu_si128(d), v), ones));
    }
    // No overlapping block here: out is also an input, and combining a byte twice with the same p
    // would restore its old value.
    for (; j < n; ++j) {
        out[j] = static_cast<uint8_t>(~(out[j] ^ p[j]));
    }
}

}  // namespace render::mono::spread_detail
