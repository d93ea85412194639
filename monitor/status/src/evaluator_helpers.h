#pragma once
// Small helpers the evaluators share.

#include <cstdint>

namespace statora {

inline bool inRange(int32_t c, int32_t low, int32_t high)
{
    return c >= low && c <= high;
}

// i mod n in 0..n-1, for any sign of i; n > 0.
inline int32_t nonNegativeMod(int32_t i, int32_t n)
{
    return ((i % n) + n) % n;
}

}  // namespace statora
