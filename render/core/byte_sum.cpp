// The block checksum of the p-code streams.

#include "render/core/byte_sum.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace render {

uint32_t byteSum(const uint8_t* bytes, size_t n)
{
    uint64_t sum = 0;
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes a step through the sum of absolute differences to zero.
    __m128i lanes = _mm_setzero_si128();
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        lanes = _mm_add_epi64(lanes, _mm_sad_epu8(v, zero));
    }
    uint64_t halves[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), lanes);
    sum = halves[0] + halves[1];
#endif
    for (; i < n; ++i) {
        sum += bytes[i];
    }
    return static_cast<uint32_t>(sum);
}

}  // namespace render
