#pragma once
// 32-bit page arithmetic of the page controller: sums and products are
// taken in 64 bits and saturated, so that no page count wraps.

#include <cstdint>
#include <limits>

namespace filter::job::pagemath {

inline int32_t saturate(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

inline int64_t mul(int32_t a, int32_t b)
{
    return static_cast<int64_t>(a) * b;
}

// ceil(a / b) for a >= 0 and b >= 1.
inline int32_t ceilDiv(int32_t a, int32_t b)
{
    return saturate((static_cast<int64_t>(a) + b - 1) / b);
}

inline bool isOdd(int64_t value)
{
    return value % 2 != 0;
}

}  // namespace filter::job::pagemath
