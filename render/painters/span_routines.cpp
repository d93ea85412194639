// The block stores of the painters in SSE2 (the baseline) and AVX2, and the
// choice between them by the processor.

#include <immintrin.h>

#include <cstring>

#include "render/painters/painters.h"

namespace render::painters {

namespace {

void fill32Sse2(uint32_t* to, int32_t count, uint32_t value)
{
    const __m128i v = _mm_set1_epi32(static_cast<int>(value));
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), v);
    }
    for (; i < count; ++i) {
        to[i] = value;
    }
}

void xorColour32Sse2(uint32_t* to, int32_t count, uint32_t colour)
{
    const __m128i v = _mm_set1_epi32(static_cast<int>(colour & 0xFFFFFFu));
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        auto* p = reinterpret_cast<__m128i*>(to + i);
        _mm_storeu_si128(p, _mm_xor_si128(_mm_loadu_si128(p), v));
    }
    for (; i < count; ++i) {
        to[i] ^= colour & 0xFFFFFFu;
    }
}

void fill8(uint8_t* to, int32_t count, uint8_t value)
{
    std::memset(to, value, static_cast<size_t>(count));
}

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

__attribute__((target("avx2"))) void fill32Avx2(uint32_t* to, int32_t count, uint32_t value)
{
    const __m256i v = _mm256_set1_epi32(static_cast<int>(value));
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), v);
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

constexpr SpanRoutines kSse2{"sse2", fill32Sse2, xorColour32Sse2, fill8, xor8Sse2};
constexpr SpanRoutines kAvx2{"avx2", fill32Avx2, xorColour32Avx2, fill8, xor8Avx2};

}  // namespace

const SpanRoutines& sse2Routines()
{
    return kSse2;
}

const SpanRoutines* avx2Routines()
{
    return __builtin_cpu_supports("avx2") ? &kAvx2 : nullptr;
}

const SpanRoutines& bestRoutines()
{
    const SpanRoutines* avx2 = avx2Routines();
    return avx2 != nullptr ? *avx2 : kSse2;
}

}  // namespace render::painters
