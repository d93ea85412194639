// Toner-saving edge thinning: the table of run ends and the pass over rows,
// sixteen bytes at a time where SSE2 is there.

#include "codec/edge_thinning.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace codec {

namespace {

constexpr std::array<uint8_t, 256> makeEdgeConv()
{
    std::array<uint8_t, 256> table{};
    for (uint32_t b = 0; b < 256; ++b) {
        table[b] = static_cast<uint8_t>(b & ~(b << 1));
    }
    table[0x56] = 0x54;
    table[0x9C] = 0x94;
    table[0x9D] = 0x95;
    table[0x9E] = 0x92;
    table[0x9F] = 0x91;
    // These two once named a dot the byte lacks (0x85, 0x86); the pass never
    // adds a mark, so they keep only the dots the byte has.
    table[0x89] = 0x81;
    table[0x8A] = 0x82;
    return table;
}

// The dots kept inside areas: dot 1 of each byte on a group's first row,
// dot 5 on its third.
constexpr uint8_t gridOf(size_t groupRow)
{
    return groupRow == 0 ? 0x40 : groupRow == 2 ? 0x04 : 0x00;
}

// Thins a row's bytes sixteen at a time, as the table and the run rule do
// one at a time, while a right neighbour follows them; returns where the
// bytes left for the table begin.
#if defined(__SSE2__)
size_t thinVectors(uint8_t* row, const uint8_t* under, uint8_t grid, size_t rowBytes)
{
    size_t j = 0;
    const auto bytes = [](int v) { return _mm_set1_epi8(static_cast<char>(v)); };
    const __m128i keepAlways = bytes(grid);
    for (; j + 17 <= rowBytes; j += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + j));
        const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + j + 1));
        const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + j));
        // A dot stays when the dot to its right (bit 7 of the next byte for
        // bit 0) is white.
        const __m128i runGoesOn = _mm_and_si128(_mm_cmplt_epi8(right, _mm_setzero_si128()), bytes(1));
        __m128i e = _mm_andnot_si128(_mm_or_si128(_mm_add_epi8(b, b), runGoesOn), b);
        // The table's seven other entries differ from that rule in bits 1 to 4 only.
        const __m128i twist = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(_mm_and_si128(b, bytes(0xFC)), bytes(0x9C)), bytes(0x10)),
                         _mm_and_si128(_mm_cmpeq_epi8(b, bytes(0x56)), bytes(0x06))),
            _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(b, bytes(0x89)), _mm_cmpeq_epi8(b, bytes(0x8A))), bytes(0x08)));
        e = _mm_or_si128(_mm_xor_si128(e, twist), keepAlways);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + j), _mm_andnot_si128(_mm_andnot_si128(e, below), b));
    }
    return j;
}
#else
size_t thinVectors(uint8_t*, const uint8_t*, uint8_t, size_t)
{
    return 0;
}
#endif

}  // namespace

const std::array<uint8_t, 256> kEdgeConv = makeEdgeConv();

void thinEdges(uint8_t* raster, size_t rowBytes, size_t rows, const uint8_t* below, uint8_t* edgeRow)
{
    for (size_t r = 0; r < rows; ++r) {
        uint8_t* row = raster + r * rowBytes;
        // Every byte below is read before the pass reaches it.
        const uint8_t* under = r + 1 < rows ? row + rowBytes : below;
        if (r + 1 == rows && edgeRow != nullptr) {
            std::memcpy(edgeRow, row, rowBytes);
        }
        if (under == nullptr) {
            continue;  // the last row over nothing keeps its lower edge whole
        }
        const uint8_t grid = gridOf(r % 4);
        for (size_t j = thinVectors(row, under, grid, rowBytes); j < rowBytes; ++j) {
            const uint8_t b = row[j];
            uint32_t e = kEdgeConv[b];
            if (j + 1 < rowBytes && (row[j + 1] & 0x80) != 0) {
                e &= ~1u;  // the run goes on into the next byte
            }
            row[j] = static_cast<uint8_t>(b & (~under[j] | grid | e));
        }
    }
}

}  // namespace codec
