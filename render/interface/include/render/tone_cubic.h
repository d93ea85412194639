#pragma once
// The cubic polynomial of a tone curve's Bezier segment and the capped
// Newton solve that inverts its x polynomial, shared by the page-language
// filter's gamma tables and the mono libraries' tone tables.

#include <bit>
#include <cmath>
#include <cstdint>

namespace render {

struct ToneCubic {
    float c[4];
    float at(float t) const { return c[0] + (c[1] + (c[2] + c[3] * t) * t) * t; }
};

// One level of 255 as the float the tables step by; a Newton step below it
// ends the solve.
inline constexpr float kToneStep = std::bit_cast<float>(uint32_t{0x3B808081});
inline constexpr int kToneNewtonSteps = 64;

// The t at which the cubic c reaches y, starting from t = y. Bounded: at
// most 64 steps, and a zero or non-finite slope or step ends it where it is.
inline float toneNewtonSolve(const float c[4], float y)
{
    const ToneCubic x{{c[0], c[1], c[2], c[3]}};
    float t = y;
    for (int i = 0; i < kToneNewtonSteps; ++i) {
        const float slope = x.c[1] + (2.0f * x.c[2] + 3.0f * x.c[3] * t) * t;
        if (slope == 0.0f || !std::isfinite(slope)) {
            return t;
        }
        const float step = -(x.at(t) - y) / slope;
        if (!std::isfinite(step)) {
            return t;
        }
        if (std::fabs(step) < kToneStep || i + 1 == kToneNewtonSteps) {
            return t + step;
        }
        t += step;
    }
    return t;
}

}  // namespace render
