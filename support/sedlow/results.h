#pragma once
// Result codes of Sedlow's entry points.

#include <cstdint>

namespace sedlow {

// No place was given for the answer.
inline constexpr int32_t kNoOutput = -1;
// What was asked for is not there: no bundle, file or entry for it, or a
// name that does not fit the caller's buffer.
inline constexpr int32_t kNotFound = -1;

// Finding a resource of a bundle by its path: no bundle path to make a URL
// of, no bundle there, no such resource, a resource URL that is not a local
// file, no path text (or no room for it).
inline constexpr int32_t kNoBundleURL = -1;
inline constexpr int32_t kNoPathText = -3;
inline constexpr int32_t kNotLocalURL = -4;
inline constexpr int32_t kNoResource = -5;
inline constexpr int32_t kNoBundle = -6;

}  // namespace sedlow
