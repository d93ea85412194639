// The change-mark pass of the 8-bit line coder: 16 or 32 samples compared
// with their right neighbours a step, chosen once by the processor.

#include "change_marks.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define CODEC_X86_MARKS 1
#endif

namespace codec::detail {
namespace {

// One word of marks for the samples from `from` on, one at a time; the
// sample after the word's last is in the line.
uint64_t wordBySample(const uint8_t* line, size_t from)
{
    uint64_t word = 0;
    for (unsigned b = 0; b < 64; ++b) {
        word |= static_cast<uint64_t>(line[from + b] != line[from + b + 1]) << b;
    }
    return word;
}

// Marks of whole words while the sample after the word is in the line, by
// wordAt(samples, from); the rest from a padded copy of the tail, then the
// last sample's mark.
template <class WordAt>
[[gnu::always_inline]] inline void markLine(const uint8_t* line, size_t width, uint64_t* marks, WordAt wordAt)
{
    size_t k = 0;
    for (; 64 * k + 65 <= width; ++k) {
        marks[k] = wordAt(line, 64 * k);
    }
    if (64 * k < width) {
        // The tail repeats its last sample: no change past the line's end.
        uint8_t tail[65];
        const size_t rest = width - 64 * k;
        std::memcpy(tail, line + 64 * k, rest);
        std::fill(tail + rest, tail + 65, line[width - 1]);
        marks[k] = wordAt(tail, 0);
    }
    marks[(width - 1) / 64] |= uint64_t{1} << ((width - 1) % 64);
}

#if defined(CODEC_X86_MARKS)
// A word of marks from four 16-sample compares with the right neighbours.
void markSse2(const uint8_t* line, size_t width, uint64_t* marks)
{
    markLine(line, width, marks, [](const uint8_t* samples, size_t from) {
        uint64_t same = 0;
        for (unsigned k = 0; k < 4; ++k) {
            const uint8_t* at = samples + from + 16 * k;
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
            same |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)))) << (16 * k);
        }
        return ~same;
    });
}

// The same from two 32-sample compares.
[[gnu::target("avx2")]] void markAvx2(const uint8_t* line, size_t width, uint64_t* marks)
{
    markLine(
        line, width, marks, [](const uint8_t* samples, size_t from) __attribute__((target("avx2"))) {
            const uint8_t* at = samples + from;
            const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
            const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
            const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
            const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 33));
            const auto low = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a0, b0)));
            const auto high = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a1, b1)));
            return ~(static_cast<uint64_t>(high) << 32 | low);
        });
}

using MarkPass = void (*)(const uint8_t*, size_t, uint64_t*);

MarkPass chosenPass()
{
    static const MarkPass pass = __builtin_cpu_supports("avx2") ? markAvx2 : markSse2;
    return pass;
}
#endif

}  // namespace

void markChanges(const uint8_t* line, size_t width, uint64_t* marks)
{
#if defined(CODEC_X86_MARKS)
    chosenPass()(line, width, marks);
#else
    markLine(line, width, marks, wordBySample);
#endif
}

void markChangesBaseline(const uint8_t* line, size_t width, uint64_t* marks)
{
#if defined(CODEC_X86_MARKS)
    markSse2(line, width, marks);
#else
    markLine(line, width, marks, wordBySample);
#endif
}

void markChangesBySample(const uint8_t* line, size_t width, uint64_t* marks)
{
    markLine(line, width, marks, wordBySample);
}

bool changeMarksWide()
{
#if defined(CODEC_X86_MARKS)
    return chosenPass() == markAvx2;
#else
    return false;
#endif
}

}  // namespace codec::detail
