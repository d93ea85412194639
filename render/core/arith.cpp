// The integer hypotenuse by CORDIC vectoring and the small integer helpers.

#include "render/core/arith.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace render {

namespace {

constexpr int64_t kSqrt2Fixed = 92682;   // sqrt(2) in 16.16
constexpr int64_t kInverseGain = 39797;  // 1 / (gain of sixteen rotations) in 16.16
constexpr int64_t kPreShiftFrom = 0x20000000;
constexpr int kNormalShift = 28;  // magnitudes are normalised to bit 28
constexpr int kRotations = 16;

int32_t saturate(int64_t v)
{
    return v > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(v);
}

// One vectoring rotation by 2^-I, towards b = 0. m is all ones when b < 0
// and (x ^ m) - m negates x; the sums are grouped so that m meets a and b
// while the shifts run, leaving three steps a rotation on the path from one
// rotation to the next (a branch here would follow b's sign, which no
// predictor guesses).
template <int I>
inline void rotate(int64_t& a, int64_t& b)
{
    const int64_t m = b >> 63;
    const int64_t nextA = (a - m) + ((b >> I) ^ m);
    b = (b + m) - ((a >> I) ^ m);
    a = nextA;
}

// The rotations unrolled: constant shifts and no loop counter.
template <int... I>
inline void rotateAll(int64_t& a, int64_t& b, std::integer_sequence<int, I...> /*unused*/)
{
    (rotate<I>(a, b), ...);
}

}  // namespace

int32_t CORDIC_HYPOT(int32_t a32, int32_t b32)
{
    // 64-bit magnitudes: |INT32_MIN| and the shifts back never overflow.
    const int64_t ma = std::llabs(int64_t{a32});
    const int64_t mb = std::llabs(int64_t{b32});
    if (ma == 0) {
        return saturate(mb);
    }
    if (mb == 0) {
        return saturate(ma);
    }
    if (ma == mb) {
        return saturate((ma * kSqrt2Fixed) >> 16);
    }
    // Larger first, without a branch on which one it is.
    int64_t a = std::max(ma, mb);
    int64_t b = std::min(ma, mb);
    int s = 0;
    if (a >= kPreShiftFrom) {
        a >>= 2;
        b >>= 2;
        s = -2;
    } else {
        // Shifted until bit 28 is set: a lies in 1 .. 2^29 - 1 here.
        s = __builtin_clzll(static_cast<uint64_t>(a)) - (63 - kNormalShift);
        a <<= s;
        b <<= s;
    }
    rotateAll(a, b, std::make_integer_sequence<int, kRotations>{});
    if (s > 0) {
        a = (a + (int64_t{1} << (s - 1))) >> s;
    } else if (s < 0) {
        a <<= 2;
    }
    const int64_t hi = a >> 16;
    const int64_t lo = a & 0xFFFF;
    return saturate(hi * kInverseGain + ((lo * kInverseGain) >> 16));
}

int16_t absCaloc(int16_t v)
{
    if (v == std::numeric_limits<int16_t>::min()) {
        return std::numeric_limits<int16_t>::max();
    }
    return v < 0 ? static_cast<int16_t>(-v) : v;
}

int64_t minCaloc(int64_t a, int64_t b)
{
    return b < a ? b : a;
}

int64_t maxCaloc(int64_t a, int64_t b)
{
    return b > a ? b : a;
}

float hypotCaloc(float a, float b)
{
    return std::hypot(a, b);
}

}  // namespace render
