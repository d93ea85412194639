// Run-continuity marks and the white tests of the band end.

#include "render/image/continuity.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/core/results.h"

namespace render::image {
namespace {

// Marks runs of equal 32-bit words inside a band by ORing a code into the top byte of the word
// where a run starts, and tests word arrays for white. CountContiLen walks each row once, holding
// the open run as a start pointer, a value and a length, and hands it to WriteCount when a
// different word ends it; a line found white gets SetAllWhiteInLine instead. Marks can change the
// words they land on, so both the run comparison and the white tests need words that are still
// unmarked. Nothing is kept between calls except the marks in the band itself.
constexpr unsigned kAttributeShift = 24;

inline void orAttribute(uint32_t* word, uint32_t bits)
{
    *word |= bits << kAttributeShift;
}

}  // namespace

void WriteCount(const CContinuity& counter, uint32_t* word, int32_t n)
{
    // Three is the longest run the short form can hold: in the 2-bit form 3 gives 12 (0x0C), while
    // 4 would give 16 (0x10), which is the long-run mark itself.
    if (n < 4) {
        orAttribute(word, static_cast<uint32_t>(n) * (counter.bits == 2 ? 4u : 2u));
        return;
    }
    orAttribute(word, kLongRunMark);
    const auto length = static_cast<uint32_t>(n);
    // The length replaces the whole second word of the run, colour bytes included, so the caller
    // must have finished reading that word.
    std::memcpy(word + 1, &length, 4);
}

void SetAllWhiteInLine(uint32_t* word)
{
    orAttribute(word, kAllWhiteMark);
}

int32_t CountContiLen(CContinuity* counter, int32_t rowWords, int32_t rows, uint32_t* words, uint32_t whiteWord,
                      int32_t top, int32_t bottom, int32_t left, int32_t right)
{
    if (counter == nullptr || words == nullptr || rowWords <= 0 || rows <= 0) {
        return 0;
    }
    // The boxes come from painted records: keep every mark inside the band.
    top = std::max(top, 0);
    bottom = std::min(bottom, rows - 1);
    left = std::max(left, 0);
    right = std::min(right, rowWords - 1);
    // An empty area returns before any mark is written, so the rows outside it stay unmarked as
    // well.
    if (bottom < top || right < left) {
        return 0;
    }
    const auto stride = static_cast<size_t>(rowWords);
    int32_t result = 0;
#if defined(__SSE2__)
    const __m128i singleMarks = _mm_set1_epi32(static_cast<int>((counter->bits == 2 ? 4u : 2u) << kAttributeShift));
#endif
    for (int32_t y = 0; y < top; ++y) {
        SetAllWhiteInLine(words + static_cast<size_t>(y) * stride);
    }
    for (int32_t y = top; y <= bottom; ++y) {
        uint32_t* row = words + static_cast<size_t>(y) * stride;
        bool lineWhite = true;
        uint32_t* mark = row;
        uint32_t value = row[0];
        // Columns before left join the first run without being compared: with left = 5 and white
        // words in columns 5 to 8, the length is 9. With left = 0 and a first word that is not
        // white, the length starts at 0 and that word then matches itself, making it 1.
        int32_t length = left;
        int32_t x = left;
        // While the line is white every word joins the first run; compare
        // whole words only.
        while (x <= right && row[x] == whiteWord) {
            ++x;
        }
        length += x - left;
        if (x <= right) {
            lineWhite = false;
            result = kNotWhite;
            while (x <= right) {
#if defined(__SSE2__)
                // Photo rows change at nearly every word: while the run is
                // the one word before x, four words that each differ from
                // the one before are four runs of 1, marked with one store.
                // Words compare as read, before any mark lands on them.
                if (length == 1 && mark + 1 == row + x && right - x >= 3 && row[x] != value) {
                    const __m128i cur = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
                    // Lane k holds the word before row[x + k], with value in lane 0, so one
                    // compare tests all four neighbouring pairs.
                    const __m128i before =
                        _mm_or_si128(_mm_slli_si128(cur, 4), _mm_cvtsi32_si128(static_cast<int>(value)));
                    if (_mm_movemask_epi8(_mm_cmpeq_epi32(cur, before)) == 0) {
                        auto* marks = reinterpret_cast<__m128i*>(mark);
                        _mm_storeu_si128(marks, _mm_or_si128(_mm_loadu_si128(marks), singleMarks));
                        // The store marked the old open word and the first three words read; the
                        // fourth becomes the open run. Length stays 1, so the next step can take
                        // this road again.
                        value = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(cur, 12)));
                        mark = row + x + 3;
                        x += 4;
                        continue;
                    }
                }
#endif
                const uint32_t p = row[x];
                ++x;
                if (p == value) {
                    ++length;
#if defined(__SSE2__)
                    // Text rows are long runs: four words a step.
                    const __m128i same = _mm_set1_epi32(static_cast<int>(value));
                    while (right - x >= 3) {
                        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
                        if (_mm_movemask_epi8(_mm_cmpeq_epi32(next, same)) != 0xFFFF) {
                            break;
                        }
                        x += 4;
                        length += 4;
                    }
#endif
                    continue;
                }
                // The word that ends the run has already been read into p, and the long form
                // writes only inside the finished run, so no word still to be compared is altered.
                WriteCount(*counter, mark, length);
                mark = row + x - 1;
                value = p;
                length = 1;
            }
        }
        if (rowWords - right > 1) {
            // Words right of the area are not compared with each other: they extend an open white
            // run, or else form one run of their own up to the row end.
            if (value == whiteWord) {
                length += rowWords - right - 1;
            } else {
                WriteCount(*counter, mark, length);
                mark = row + right + 1;
                value = *mark;
                length = rowWords - right - 1;
            }
        }
        if (lineWhite) {
            SetAllWhiteInLine(mark);
        } else {
            WriteCount(*counter, mark, length);
        }
    }
    for (int32_t y = bottom + 1; y < rows; ++y) {
        SetAllWhiteInLine(words + static_cast<size_t>(y) * stride);
    }
    return result;
}

int32_t CheckWHITE(int32_t count, const uint32_t* words, uint32_t whiteWord)
{
    // Differences are gathered over 64 words and tested once, so the inner loop has no branch.
    // With count = 150, two blocks are tested and the last 22 words go one by one; a count of 0
    // gives 0.
    constexpr int32_t kBlock = 64;
    int32_t i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        uint32_t differs = 0;
        for (int32_t k = 0; k < kBlock; ++k) {
            differs |= words[i + k] ^ whiteWord;
        }
        if (differs != 0) {
            return kNotWhite;
        }
    }
    for (; i < count; ++i) {
        if (words[i] != whiteWord) {
            return kNotWhite;
        }
    }
    return 0;
}

int32_t CheckWHITEGray(int32_t count, const uint32_t* words)
{
    return CheckWHITE(count, words, 0xFFFFFFFFu);
}

}  // namespace render::image
