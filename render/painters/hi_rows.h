#pragma once
// Inside the painters: the RGBX rows of the high-quality painter in packed
// lanes, through a column table made once per piece.

#include <cstdint>

namespace render::painters {

// The luminance key of a colour pixel, 16.16; at most 65536 x 255.
inline int32_t hiKey(uint32_t v)
{
    return 19595 * static_cast<int32_t>(v & 0xFF) + 38470 * static_cast<int32_t>((v >> 8) & 0xFF) +
           7471 * static_cast<int32_t>((v >> 16) & 0xFF);
}

// Neighbours more than 25 levels apart ramp; the others replicate.
inline bool hiRamps(uint32_t a, uint32_t b)
{
    const int32_t d = hiKey(a) - hiKey(b);
    return (d < 0 ? -d : d) > 25 * 65536;
}

// The largest block whose per-pixel divisor the across rows take.
constexpr int64_t kHiMaxAcross = 16;

// Per band column of a piece: the source column of the pixel and of its
// neighbour, the two weights (wa | wb << 16) and the divisor's multiplier
// in both 16-bit halves.
struct HiColumns {
    int32_t* pixel;
    int32_t* neighbour;
    uint32_t* weights;
    uint32_t* multiplier;
};

// The table of one band column: weights wa and wb over wa + wb, at most
// kHiMaxAcross, with a block of 1 taken as 2 over 2.
void setHiColumn(const HiColumns& table, int64_t c, int32_t pixel, int32_t neighbour, int64_t wa, int64_t wb);

// One source row across: out[c] is the pixel, or, where the pair's keys
// differ by more than 25 levels, the attribute over the pair's mix; then
// every value is (v & keep) | add.
void hiScaleRow(const uint32_t* row, const HiColumns& table, int64_t width, uint32_t attribute, uint32_t keep,
                uint32_t add, uint32_t* out);

// The divisor of a row ramp: the multiplier and the shift past 16 bits.
struct HiDivisor {
    uint32_t multiplier = 0;
    int shift = 0;
};
// False when n is too large for 16-bit lanes.
bool hiDivisorOf(int64_t n, HiDivisor& divisor);

// A row of a block ramping down: out[c] = a[c], or, where a[c] and b[c]
// differ by more than 25 levels, the attribute over mix(a, b, wa, wb, n);
// then every value is (v & keep) | add.
void hiRampRow(const uint32_t* a, const uint32_t* b, int64_t width, int64_t wa, int64_t wb, const HiDivisor& divisor,
               uint32_t attribute, uint32_t keep, uint32_t add, uint32_t* out);

}  // namespace render::painters
