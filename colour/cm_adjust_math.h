#pragma once
// The integer curve functions of the adjustment tables, around a logarithm
// scaled by 5000, and their constant tables.

#include <array>
#include <cstdint>

#include "common/log_int.h"

namespace colour {

using numeric::LogDivisors;
using numeric::LogTable;
// round(255 · (i/255)^(150/180)) and ^(220/180), halves up.
extern const std::array<uint8_t, 256> g15to18;
extern const std::array<uint8_t, 256> g22to18;

// 5000 · ln n as the sum of its prime factors' table values, 1 ≤ n ≤ 511;
// 0 outside that range.
int16_t LogInt(int32_t n);
// 255 · (level/255)^(exponent/100) in integers; 0 below level 1, 255 from 255.
int16_t IPower(int32_t level, int32_t exponent);
// A level through the input gamma (hundredths; 180 is the identity).
int16_t calcGamma(int32_t level, int32_t gamma);
// Brightness and contrast, amount −50 to 50; levels 0 and 255 stay.
int16_t IBrightness(int32_t level, int32_t amount);
int16_t IContrast(int32_t level, int32_t amount);

inline int32_t clamp255(int32_t x)
{
    return x < 0 ? 0 : (x > 255 ? 255 : x);
}
// Percent of x as a level: 255 above 25599, 0 below −99.
inline int32_t pct(int32_t x)
{
    return x > 25599 ? 255 : (x >= -99 ? x / 100 : 0);
}

}  // namespace colour
