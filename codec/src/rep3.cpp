// The REP3 coder's one core and its two entry points.

#include "codec/rep3.h"

#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "codec/bit_writer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace codec {
namespace {

// Cannot clash with a slot number, since those run from 0 to 15.
constexpr uint8_t kNotCached = 0xFF;

// The last 16 literal values put in, replaced in turn. slots maps slot to value and slotOf value
// to slot; both must change together, or a 6-bit code would name the wrong value. It starts out
// holding the values 0 to 15.
struct LiteralCache {
    std::array<uint8_t, 16> slots{};
    std::array<uint8_t, 256> slotOf{};
    unsigned next = 0;

    LiteralCache()
    {
        slotOf.fill(kNotCached);
        for (uint8_t k = 0; k < 16; ++k) {
            slots[k] = k;
            slotOf[k] = k;
        }
    }
};

// Run lengths 1 to 7 as (code, length), bit 0 sent first.
constexpr uint8_t kRunCode[8][2] = {{0, 0}, {0, 1}, {1, 2}, {3, 4}, {11, 4}, {15, 5}, {31, 6}, {63, 6}};

// Runs of 8 or more send an escape, then 7-bit groups in which 127 means that more follows: 300
// goes as 127, 127, 46, and 254 as 127, 127, 0. A first group of 0 cannot come from a real length
// here, so it stands for a run to the row's end.
void putRunLength(WordBitWriter& w, uint64_t n, bool toEnd)
{
    if (n < 8) {
        w.put(kRunCode[n][0], kRunCode[n][1]);
        return;
    }
    w.put(7, 4);
    uint64_t left = toEnd ? 0 : n;
    while (left >= 127) {
        w.put(127, 7);
        left -= 127;
    }
    w.put(static_cast<uint32_t>(left), 7);
}

// Where the 8 bytes at j of row first differ from other's (from 0 when
// kZero), as an offset; 8 when they are the same. Little-endian only.
template <bool kZero>
uint64_t wordDifference(const uint8_t* row, const uint8_t* other, uint64_t j)
{
    uint64_t a;
    uint64_t b = 0;
    std::memcpy(&a, row + j, 8);
    if constexpr (!kZero) {
        std::memcpy(&b, other + j, 8);
    }
    // On a little-endian machine the lowest set bit of the XOR lies in the first differing byte,
    // and dividing its index by 8 gives that byte's offset.
    return a == b ? 8 : static_cast<uint64_t>(std::countr_zero(a ^ b) >> 3);
}

// The first j at or after from where row[j] differs from other[j] (from 0
// when kZero), or width. Text rows are long runs against the row above or
// the bytes to the left, and inside the glyphs short ones: 8 bytes first,
// then 16 a step, then 8.
template <bool kZero>
uint64_t sameUntil(const uint8_t* row, const uint8_t* other, uint64_t j, uint64_t width)
{
    const auto at = [&](uint64_t k) { return kZero ? uint8_t{0} : other[k]; };
    constexpr bool kWords = std::endian::native == std::endian::little;
    if (kWords && j + 8 <= width) {
        const uint64_t d = wordDifference<kZero>(row, other, j);
        if (d < 8) {
            return j + d;
        }
        j += 8;
    }
#if defined(__SSE2__)
    while (j + 16 <= width) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + j));
        const __m128i b = kZero ? _mm_setzero_si128() : _mm_loadu_si128(reinterpret_cast<const __m128i*>(other + j));
        const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
        if (same != 0xFFFFu) {
            // Bits above 15 of ~same are set too, but one of the low 16 is known to be set, so the
            // count stays below 16.
            return j + static_cast<uint64_t>(std::countr_zero(~same));
        }
        j += 16;
    }
#endif
    while (kWords && j + 8 <= width) {
        const uint64_t d = wordDifference<kZero>(row, other, j);
        if (d < 8) {
            return j + d;
        }
        j += 8;
    }
    // Finishes the last few bytes, or does the whole scan on a big-endian machine without SSE2.
    while (j < width && row[j] == at(j)) {
        ++j;
    }
    return j;
}

// Codes every row; false when a row's worst case did not fit.
bool rep3Core(const uint8_t* data, uint64_t width, uint64_t rows, uint8_t* out, uint64_t capacity, uint64_t& written)
{
    WordBitWriter w(out, 0, capacity);
    // One cache serves all rows, so a row's code depends on the literals of the rows before it.
    LiteralCache cache;
    const uint64_t margin = rep3RowMargin(width);
    for (uint64_t r = 0; r < rows; ++r) {
        // Asking for the worst case up front means a row can be refused even though its actual
        // code would have fitted.
        if (capacity - w.position() < margin) {
            return false;
        }
        const uint8_t* row = data + r * width;
        const uint8_t* above = r > 0 ? row - width : nullptr;
        uint64_t i = 0;
        while (i < width) {
            const uint8_t v = row[i];
            uint64_t j = i + 1;
            // Candidates are tried from the shortest code to the longest: above in 2 bits, one
            // byte back in 3, two or three back in 4. In the first row, which has nothing above,
            // zero takes that place.
            if (above != nullptr ? v == above[i] : v == 0) {
                w.put(1, 2);
                j = above != nullptr ? sameUntil<false>(row, above, j, width) : sameUntil<true>(row, nullptr, j, width);
            } else if (i >= 1 && v == row[i - 1]) {
                w.put(3, 3);
                j = sameUntil<false>(row, row - 1, j, width);
            } else if (i >= 2 && v == row[i - 2]) {
                w.put(7, 4);
                // Comparing the row with itself two bytes back finds repeating pairs: in 5 9 5 9 5
                // the run starts at index 2 and is 3 long.
                j = sameUntil<false>(row, row - 2, j, width);
            } else if (i >= 3 && v == row[i - 3]) {
                w.put(15, 4);
                j = sameUntil<false>(row, row - 3, j, width);
            } else {
                const uint8_t slot = cache.slotOf[v];
                if (slot != kNotCached) {
                    // A cached literal costs 6 bits: two zero bits, then the slot.
                    w.put(static_cast<uint32_t>(slot) << 2, 6);
                } else {
                    w.put(2u | static_cast<uint32_t>(v) << 2, 10);
                    // The value being pushed out must lose its slotOf entry first, or it would
                    // still be coded as a slot that now holds v. The first new literal, say 200,
                    // takes slot 0 from the value 0.
                    cache.slotOf[cache.slots[cache.next]] = kNotCached;
                    cache.slots[cache.next] = v;
                    cache.slotOf[v] = static_cast<uint8_t>(cache.next);
                    cache.next = (cache.next + 1) & 15u;
                }
                // A literal stands for one byte and carries no run length, so the length code
                // below is skipped.
                ++i;
                continue;
            }
            putRunLength(w, j - i, j == width);
            i = j;
        }
    }
    w.flush();
    if (w.failed()) {
        return false;
    }
    written = w.position();
    return true;
}

}  // namespace

// A new literal, at 10 bits a byte, is the dearest case. The sum adds 15 bits, rounds up to 2-byte
// units and adds one more unit: width 100 gives 64 x 2 + 2 = 130 bytes.
uint64_t rep3RowMargin(uint64_t width)
{
    return ((10 * width + 30) / 16) * 2 + 2;
}

// size is written on success alone; after kRep3NoRoom it keeps its old value.
int32_t REP3Compress(const uint8_t* data, int32_t width, int32_t rows, uint8_t* out, int32_t capacity, int32_t* size)
{
    if (data == nullptr || out == nullptr || size == nullptr || width < 1 || rows < 1 || capacity < 0) {
        return kRep3NoRoom;
    }
    uint64_t written = 0;
    if (!rep3Core(data, static_cast<uint64_t>(width), static_cast<uint64_t>(rows), out, static_cast<uint64_t>(capacity),
                  written)) {
        return kRep3NoRoom;
    }
    *size = static_cast<int32_t>(written);
    return kRep3Done;
}

// Same core, with the row width given in bits and its own pair of result codes. Division drops an
// incomplete byte, so widths below 8 bits fail. Zero lines are accepted here, unlike in
// REP3Compress.
int32_t compressREP3(const uint8_t* source, uint32_t widthBits, uint32_t lines, uint8_t* destination,
                     size_t destinationSize, size_t* written)
{
    const uint64_t width = widthBits / 8;
    if (source == nullptr || destination == nullptr || written == nullptr || width == 0) {
        return kRep3HostFailed;
    }
    uint64_t n = 0;
    if (!rep3Core(source, width, lines, destination, destinationSize, n)) {
        return kRep3HostFailed;
    }
    *written = static_cast<size_t>(n);
    return kRep3HostDone;
}

}  // namespace codec
