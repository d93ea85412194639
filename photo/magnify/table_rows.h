#pragma once
// The weight rows (in 1/1024) that the job's coefficient tables are built
// from, shared by the table builder and the magnifiers' range checks.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace photo::magnify {

struct FactorRows {
    std::array<int, 2> two;
    std::array<int, 4> three;
    std::array<int, 6> four;
};

// Sharpness strengths 0, 5 and 10, then the linear rows.
inline constexpr FactorRows kStrength0{{-192, 704}, {-152, 834, 417, -76}, {-72, 888, 232, -24, -64, 576}};
inline constexpr FactorRows kStrength5{{-256, 768}, {-228, 872, 493, -114}, {-144, 912, 304, -48, -128, 640}};
inline constexpr FactorRows kStrength10{{-384, 896}, {-303, 910, 569, -152}, {-216, 936, 376, -72, -192, 704}};
inline constexpr FactorRows kLinear{{0, 512}, {0, 682, 341, 0}, {0, 768, 256, 0, 0, 512}};
inline constexpr std::array<FactorRows, 4> kAllRows{kStrength0, kStrength5, kStrength10, kLinear};

constexpr int64_t magnitude(int64_t v)
{
    return v < 0 ? -v : v;
}

// The largest |first-pass sum| a column of four taps can reach over byte
// inputs and every table row of a factor: 255 x the largest sum of |weight|
// over a phase's taps (T0..T3 and, at factor 4, T4 T5 T5 T4).
constexpr int64_t largestFirstPass(int factor)
{
    int64_t largest = 0;
    for (const FactorRows& rows : kAllRows) {
        int64_t sum = 0;
        if (factor == 2) {
            sum = 2 * (magnitude(rows.two[0]) + magnitude(rows.two[1]));
        } else if (factor == 3) {
            for (int w : rows.three)
                sum += magnitude(w);
        } else {
            for (int i = 0; i < 4; ++i)
                sum += magnitude(rows.four[i]);
            const int64_t half = 2 * (magnitude(rows.four[4]) + magnitude(rows.four[5]));
            sum = sum > half ? sum : half;
        }
        largest = sum > largest ? sum : largest;
    }
    return 255 * largest;
}

// True when a second pass with these weights over the largest first-pass
// sums, plus its rounding term, stays inside a signed 32-bit int.
template <std::size_t N>
constexpr bool secondPassFits(int factor, const std::array<int, N>& weights)
{
    int64_t sum = 0;
    for (int w : weights)
        sum += magnitude(w);
    return largestFirstPass(factor) * sum + 524288 <= INT32_MAX;
}

inline unsigned char clampByte(int value)
{
    return static_cast<unsigned char>(std::min(std::max(value, 0), 255));
}

// (S + 512) >> 10 and (P + 524288) >> 20, arithmetic shifts.
inline int roundFirst(int sum)
{
    return (sum + 512) >> 10;
}
inline int roundSecond(int sum)
{
    return (sum + 524288) >> 20;
}

}  // namespace photo::magnify
