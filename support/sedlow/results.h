#pragma once
// Result codes of Sedlow's entry points.

#include <cstdint>

namespace sedlow {

// No place was given for the answer.
inline constexpr int32_t kNoOutput = -1;
// What was asked for is not there: no bundle, file or entry for it, or a
// name that does not fit the caller's buffer.
inline constexpr int32_t kNotFound = -1;

}  // namespace sedlow
