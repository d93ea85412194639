#pragma once
// Single-precision angles and the truncations of the mark geometry.

#include <cmath>
#include <limits>
#include <numbers>

namespace kernova::marks {

// Degrees to radians as the marks form them: angle times pi / 180 in floats.
inline float radiansOf(float degrees)
{
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

// Truncation toward zero held to the int range; NaN gives 0, so that sizes
// and counts from any record stay defined.
inline int truncToInt(double v)
{
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(v);
}

}  // namespace kernova::marks
