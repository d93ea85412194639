// The block checksum of the p-code streams.

#include "render/core/byte_sum.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace render {
namespace {

uint32_t tailSum(const uint8_t* bytes, size_t i, size_t n, uint64_t sum)
{
    for (; i < n; ++i) {
        sum += bytes[i];
    }
    return static_cast<uint32_t>(sum);
}

#if defined(__SSE2__)
// Sixteen bytes a step through the sum of absolute differences to zero.
uint32_t sumSse2(const uint8_t* bytes, size_t n)
{
    __m128i lanes = _mm_setzero_si128();
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        lanes = _mm_add_epi64(lanes, _mm_sad_epu8(v, zero));
    }
    uint64_t halves[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), lanes);
    return tailSum(bytes, i, n, halves[0] + halves[1]);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define VORNA_BYTE_SUM_AVX2 1
// Thirty-two bytes a step, two sums apart: a chunk's sum costs as much as
// copying it several times over on the baseline path.
__attribute__((target("avx2"))) uint32_t sumAvx2(const uint8_t* bytes, size_t n)
{
    __m256i a = _mm256_setzero_si256();
    __m256i b = _mm256_setzero_si256();
    const __m256i zero = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const auto* p = reinterpret_cast<const __m256i*>(bytes + i);
        a = _mm256_add_epi64(a, _mm256_sad_epu8(_mm256_loadu_si256(p), zero));
        b = _mm256_add_epi64(b, _mm256_sad_epu8(_mm256_loadu_si256(p + 1), zero));
    }
    uint64_t lanes[4];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes), _mm256_add_epi64(a, b));
    return tailSum(bytes, i, n, lanes[0] + lanes[1] + lanes[2] + lanes[3]);
}
#endif
#endif

}  // namespace

uint32_t byteSum(const uint8_t* bytes, size_t n)
{
#if defined(VORNA_BYTE_SUM_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        return sumAvx2(bytes, n);
    }
#endif
#if defined(__SSE2__)
    return sumSse2(bytes, n);
#else
    return tailSum(bytes, 0, n, 0);
#endif
}

}  // namespace render
