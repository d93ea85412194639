#pragma once
// Real-to-integer conversion that stays defined for every input.

#include <cmath>
#include <cstdint>
#include <limits>

namespace platform::base {

// A real truncated toward zero into an int32: NaN gives 0, values beyond the
// range saturate at its ends.
inline int32_t truncSaturated(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= -2147483648.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(std::trunc(value));
}

}  // namespace platform::base
