#pragma once
// Result codes of the clip engine and of the page device's graphics state.

#include <cstdint>

#include "platform/core/errors.h"

namespace filter::clip {

constexpr int32_t kClipDone = platform::core::kNoErr;
// An intersection had no area: the unit square at the origin stands for it.
constexpr int32_t kClipNoArea = -1;
constexpr int32_t kClipMemoryFull = platform::core::kMemFullErr;
// The job was cancelled between two polygon pairs; nothing was produced.
constexpr int32_t kClipCancelled = -128;
// Inside the engine only: a pair of dented polygons too tangled for the
// exact intersection, left to the edge-by-edge clip.
constexpr int32_t kClipTooComplex = -129;
// The device's state stack could not take another record.
constexpr int32_t kGStateMemoryFull = -207;
// A restore found only the bottom record.
constexpr int32_t kGStateNothingSaved = -5;

// Answers of the point and shape tests (sign test, point in polygon,
// convexity), which are signs rather than failures.
constexpr int32_t kSignNegative = -1;
constexpr int32_t kPointOutside = -1;
constexpr int32_t kPointOnOutline = 0;
constexpr int32_t kPointInside = 1;
// An outside point the clip keeps, for a later edge to cut.
constexpr int32_t kPointKept = 2;
constexpr int32_t kShapeWithoutArea = -1;

}  // namespace filter::clip
