// Blocks of 1-bit pixels turned straight from the stored rows: a quarter
// turn of many columns at once by 64 x 64 (or 8 x 8) bit transposes, a half
// turn of a row by reversed words.

#include <algorithm>
#include <bit>
#include <cstring>

#include "instruction_sets.h"
#include "render/image/rotate.h"
#include "turn_paths.h"

#if defined(VORNA_X86_64_V3)
#include <immintrin.h>
#endif

namespace render::image {

using detail::TurnPath;

namespace {

// The bytes of a stored row read for pixels up to column x1: no further,
// as callers name only pixels inside their rows.
int64_t readableBytes(int32_t x1)
{
    return (int64_t{x1} >> 3) + 1;
}

uint64_t loadBigEndian(const uint8_t* p)
{
    uint64_t v = 0;
    std::memcpy(&v, p, 8);
    return __builtin_bswap64(v);
}

void storeBigEndian(uint8_t* p, uint64_t v, int64_t bytes)
{
    v = __builtin_bswap64(v);
    std::memcpy(p, &v, static_cast<size_t>(bytes));
}

// 64 pixels of a stored row from column c on, the first in the top bit;
// bytes outside 0 .. limit - 1 read as 0.
[[gnu::always_inline]] inline uint64_t bitsAt(const uint8_t* row, int64_t limit, int64_t c)
{
    const int64_t b = c >> 3;
    const int s = static_cast<int>(c & 7);
    uint64_t hi = 0;
    uint64_t lo = 0;
    if (b >= 0 && b + 8 <= limit) {
        hi = loadBigEndian(row + b);
        lo = b + 8 < limit ? row[b + 8] : 0U;
    } else {
        for (int64_t at = b; at < b + 8; ++at) {
            hi = hi << 8 | (at >= 0 && at < limit ? row[at] : 0U);
        }
        lo = b + 8 >= 0 && b + 8 < limit ? row[b + 8] : 0U;
    }
    return s == 0 ? hi : (hi << s) | (lo >> (8 - s));
}

// The pixels 8 x 8 swapped across the diagonal: byte r of v (from the
// top) is row r, its bit 7 - c column c.
uint64_t transpose8(uint64_t v)
{
    uint64_t t = (v ^ (v >> 7)) & 0x00AA00AA00AA00AAULL;
    v ^= t ^ (t << 7);
    t = (v ^ (v >> 14)) & 0x0000CCCC0000CCCCULL;
    v ^= t ^ (t << 14);
    t = (v ^ (v >> 28)) & 0x00000000F0F0F0F0ULL;
    return v ^ t ^ (t << 28);
}

// The 64 x 64 swap: word r is row r, its top bit column 0.
void transpose64(uint64_t* a)
{
    uint64_t m = 0x00000000FFFFFFFFULL;
    for (int j = 32; j != 0; j >>= 1, m ^= m << j) {
        for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
            const uint64_t t = (a[k] ^ (a[k | j] >> j)) & m;
            a[k] ^= t;
            a[k | j] ^= t << j;
        }
    }
}

#if defined(VORNA_X86_64_V3)
// One swap of transpose64 between registers q and q + j / 4 (words 4q to
// 4q + 3 in register q), for j from 4 up.
[[gnu::always_inline]] __attribute__((target(VORNA_X86_64_V3))) inline void swapAcross(__m256i* r, int j, uint64_t mask)
{
    const __m256i m = _mm256_set1_epi64x(static_cast<long long>(mask));
    const __m128i shift = _mm_cvtsi32_si128(j);
    const int d = j / 4;
    for (int q = 0; q < 16; q = ((q | d) + 1) & ~d) {
        const __m256i t = _mm256_and_si256(_mm256_xor_si256(r[q], _mm256_srl_epi64(r[q | d], shift)), m);
        r[q] = _mm256_xor_si256(r[q], t);
        r[q | d] = _mm256_xor_si256(r[q | d], _mm256_sll_epi64(t, shift));
    }
}

// transpose64 in four-word registers: the four widest swaps pair
// registers, the two narrowest pair lanes of one register.
__attribute__((target(VORNA_X86_64_V3))) void transpose64Wide(uint64_t* a)
{
    __m256i r[16];
    for (int q = 0; q < 16; ++q) {
        r[q] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 4 * q));
    }
    swapAcross(r, 32, 0x00000000FFFFFFFFULL);
    swapAcross(r, 16, 0x0000FFFF0000FFFFULL);
    swapAcross(r, 8, 0x00FF00FF00FF00FFULL);
    swapAcross(r, 4, 0x0F0F0F0F0F0F0F0FULL);
    // Lanes 0, 1 with 2, 3 (distance 2), then 0, 2 with 1, 3 (distance 1).
    const __m256i m2 = _mm256_set_epi64x(0, 0, 0x3333333333333333LL, 0x3333333333333333LL);
    const __m256i m1 = _mm256_set_epi64x(0, 0x5555555555555555LL, 0, 0x5555555555555555LL);
    for (int q = 0; q < 16; ++q) {
        __m256i v = r[q];
        __m256i t = _mm256_and_si256(_mm256_xor_si256(v, _mm256_srli_epi64(_mm256_permute4x64_epi64(v, 0x4E), 2)), m2);
        v = _mm256_xor_si256(v, _mm256_xor_si256(t, _mm256_permute4x64_epi64(_mm256_slli_epi64(t, 2), 0x4E)));
        t = _mm256_and_si256(_mm256_xor_si256(v, _mm256_srli_epi64(_mm256_shuffle_epi32(v, 0x4E), 1)), m1);
        v = _mm256_xor_si256(v, _mm256_xor_si256(t, _mm256_shuffle_epi32(_mm256_slli_epi64(t, 1), 0x4E)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(a + 4 * q), v);
    }
}
#endif

// A quarter turn's block: out row j is source column x1 - j (at90) or
// x0 + j, its bit i source row y0 + i (at90) or y1 - i.
struct Quarter {
    const VORAImage* image;
    int64_t limit;
    int32_t x0;
    int32_t x1;
    int32_t y0;
    int32_t y1;
    bool at90;
    uint8_t* out;
    size_t outRowBytes;

    const uint8_t* sourceRow(int64_t i) const
    {
        const int64_t y = at90 ? y0 + i : y1 - i;
        return image->baseAddr + y * image->rowBytes;
    }
    uint8_t* outRow(int64_t column) const
    {
        const int64_t j = at90 ? x1 - column : column - x0;
        return out + j * static_cast<int64_t>(outRowBytes);
    }
};

// Columns c .. c + n - 1 (n up to 64) turned 64 rows at a time.
void turnColumns64(const Quarter& q, int64_t c, int64_t n, TurnPath path)
{
    const int64_t bits = int64_t{q.y1} - q.y0 + 1;
    const int64_t bytes = (bits + 7) / 8;
    alignas(32) uint64_t a[64];
    for (int64_t k = 0; k < bits; k += 64) {
        const int64_t rows = std::min<int64_t>(64, bits - k);
        for (int64_t t = 0; t < rows; ++t) {
            // The next tile's rows are asked for while this one's are read.
            __builtin_prefetch(q.sourceRow(std::min(k + t + 64, bits - 1)) + (c >> 3));
            a[t] = bitsAt(q.sourceRow(k + t), q.limit, c);
        }
        std::fill(a + rows, a + 64, 0);
#if defined(VORNA_X86_64_V3)
        if (path == TurnPath::wide) {
            transpose64Wide(a);
        } else {
            transpose64(a);
        }
#else
        static_cast<void>(path);
        transpose64(a);
#endif
        const int64_t stored = std::min<int64_t>(8, bytes - k / 8);
        for (int64_t i = 0; i < n; ++i) {
            uint8_t* to = q.outRow(c + i) + k / 8;
            // A whole word as one store; the last block's part word byte by byte.
            if (stored == 8) {
                storeBigEndian(to, a[i], 8);
            } else {
                storeBigEndian(to, a[i], stored);
            }
        }
    }
}

// Columns c .. c + n - 1 (n up to 8) turned 8 rows at a time.
void turnColumns8(const Quarter& q, int64_t c, int64_t n)
{
    const int64_t bits = int64_t{q.y1} - q.y0 + 1;
    for (int64_t k = 0; k < bits; k += 8) {
        uint64_t v = 0;
        for (int64_t t = 0; t < 8; ++t) {
            const uint64_t byte = k + t < bits ? bitsAt(q.sourceRow(k + t), q.limit, c) >> 56 : 0;
            v = v << 8 | byte;
        }
        v = transpose8(v);
        for (int64_t i = 0; i < n; ++i) {
            q.outRow(c + i)[k / 8] = static_cast<uint8_t>(v >> (56 - 8 * i));
        }
    }
}

void rotateBlock(const Quarter& q, TurnPath path)
{
    if (path == TurnPath::wide && !detail::cpuHasX86V3()) {
        path = TurnPath::baseline;
    }
    // Whole groups of 64 columns, then the rest 8 at a time.
    int64_t c = q.x0;
    for (; c + 64 <= int64_t{q.x1} + 1; c += 64) {
        turnColumns64(q, c, 64, path);
    }
    for (; c <= q.x1; c += 8) {
        turnColumns8(q, c, std::min<int64_t>(8, int64_t{q.x1} + 1 - c));
    }
}

// Byte by byte, bits reversed inside each byte.
uint64_t reverseInBytes(uint64_t v)
{
    v = ((v >> 1) & 0x5555555555555555ULL) | ((v & 0x5555555555555555ULL) << 1);
    v = ((v >> 2) & 0x3333333333333333ULL) | ((v & 0x3333333333333333ULL) << 2);
    return ((v >> 4) & 0x0F0F0F0F0F0F0F0FULL) | ((v & 0x0F0F0F0F0F0F0F0FULL) << 4);
}

#if defined(VORNA_X86_64_V3)
// Output words m .. m + 3 of a half turn from the 33 bytes at p: the four
// source words in rising order, shifted left by s, bits reversed in each
// byte, the words stored in falling order.
[[gnu::always_inline]] __attribute__((target(VORNA_X86_64_V3))) inline void reverseFourWords(const uint8_t* p, int s,
                                                                                             uint8_t* out)
{
    const __m256i swap = _mm256_set_epi8(8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                         15, 0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i hi = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), swap);
    const __m256i lo = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1)), swap);
    const __m256i v =
        _mm256_or_si256(_mm256_sll_epi64(hi, _mm_cvtsi32_si128(s)), _mm256_srl_epi64(lo, _mm_cvtsi32_si128(8 - s)));
    // Each byte's bits reversed by nibbles, the bytes left in place.
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i rev = _mm256_setr_epi8(0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15, 0, 8, 4, 12, 2, 10, 6,
                                         14, 1, 9, 5, 13, 3, 11, 7, 15);
    const __m256i low = _mm256_shuffle_epi8(rev, _mm256_and_si256(v, nibble));
    const __m256i high = _mm256_shuffle_epi8(rev, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
    const __m256i reversed = _mm256_or_si256(_mm256_slli_epi16(low, 4), high);
    // Word m came last in the source.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute4x64_epi64(reversed, 0x1B));
}

// A half turn's output words from m on, four at a time while their source
// bytes lie inside the row; the word it stopped at.
__attribute__((target(VORNA_X86_64_V3))) int64_t reverseWordsWide(const uint8_t* row, int64_t limit, int64_t x1,
                                                                  int64_t bytes, int64_t m, uint8_t* out)
{
    for (; 8 * (m + 4) <= bytes; m += 4) {
        const int64_t start = x1 - 64 * m - 255;
        if (start < 0 || (start >> 3) + 33 > limit) {
            break;
        }
        reverseFourWords(row + (start >> 3), static_cast<int>(start & 7), out + 8 * m);
    }
    return m;
}
#endif

}  // namespace

void detail::rotateBlock90On(TurnPath path, const VORAImage* image, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                             uint8_t* out, size_t rowBytes)
{
    rotateBlock(Quarter{image, readableBytes(x1), x0, x1, y0, y1, true, out, rowBytes}, path);
}

void detail::rotateBlock270On(TurnPath path, const VORAImage* image, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                              uint8_t* out, size_t rowBytes)
{
    rotateBlock(Quarter{image, readableBytes(x1), x0, x1, y0, y1, false, out, rowBytes}, path);
}

void detail::rotateRaster180On(TurnPath path, const VORAImage* image, int32_t y, int32_t x0, int32_t x1, uint8_t* out)
{
    if (path == TurnPath::wide && !detail::cpuHasX86V3()) {
        path = TurnPath::baseline;
    }
    const uint8_t* row = image->baseAddr + static_cast<int64_t>(y) * image->rowBytes;
    const int64_t limit = readableBytes(x1);
    const int64_t count = int64_t{x1} - x0 + 1;
    const int64_t bytes = (count + 7) / 8;
    // Output word m holds, reversed, the 64 pixels ending at column x1 - 64m;
    // four at a time where their bytes lie inside the row.
    for (int64_t m = 0; 8 * m < bytes;) {
#if defined(VORNA_X86_64_V3)
        if (path == TurnPath::wide) {
            m = reverseWordsWide(row, limit, x1, bytes, m, out);
            if (8 * m >= bytes) {
                break;
            }
        }
#else
        static_cast<void>(path);
#endif
        const uint64_t v = reverseInBytes(bitsAt(row, limit, int64_t{x1} - 64 * m - 63));
        std::memcpy(out + 8 * m, &v, static_cast<size_t>(std::min<int64_t>(8, bytes - 8 * m)));
        ++m;
    }
    // Pixels before x0 are written 0.
    if (count % 8 != 0) {
        out[bytes - 1] = static_cast<uint8_t>(out[bytes - 1] & (0xFF << (8 - count % 8)));
    }
}

void RotateBlock90(const VORAImage* image, int32_t x0, int32_t x1, int32_t y0, int32_t y1, uint8_t* out,
                   size_t rowBytes)
{
    detail::rotateBlock90On(TurnPath::wide, image, x0, x1, y0, y1, out, rowBytes);
}

void RotateBlock270(const VORAImage* image, int32_t x0, int32_t x1, int32_t y0, int32_t y1, uint8_t* out,
                    size_t rowBytes)
{
    detail::rotateBlock270On(TurnPath::wide, image, x0, x1, y0, y1, out, rowBytes);
}

void RotateRaster180(const VORAImage* image, int32_t y, int32_t x0, int32_t x1, uint8_t* out)
{
    detail::rotateRaster180On(TurnPath::wide, image, y, x0, x1, out);
}

}  // namespace render::image
