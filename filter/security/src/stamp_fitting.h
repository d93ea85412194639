#pragma once
// Fitting a stamp text's font size to a rectangle over any measuring
// function, so that the search can be held against a plain walk.

#include <cstdint>
#include <functional>

#include "common/mark_records.h"
#include "platform/gfx/geometry.h"

namespace filter::security {

// What one step of a size search found: the measuring result (0 when it
// measured) and whether the goal holds there.
struct FitProbe {
    int result = 0;
    bool goal = false;
};

struct FitStep {
    int64_t step;  // steps from the start
    int result;    // 0, a measuring result, or kNoFit
};

// The goal never held up to the last step.
inline constexpr int kNoFit = -1;

// The first step in 1..last at which the goal holds, knowing that it does
// not at step 0; the goal never lets go once it holds. Steps are doubled
// until one holds, then halved. A failed measurement sends the search back
// to single steps from the last good one, so that it ends where a walk
// would: on the step before the failure, with its result. Without a step
// where the goal holds: {max(last, 0), kNoFit}.
FitStep firstStepWhere(int64_t last, const std::function<FitProbe(int64_t)>& probe);

// The record's frame at its font size: 0, or a measuring error.
using FrameMeasure = std::function<int(const _UserStampInfo& record, platform::gfx::Rect* frame)>;

// From the record's size (20 when it has none), held to 1 to 2000 points:
// when its frame fits the target, the first size one point apart whose
// frame reaches the target's width or height; otherwise the first smaller
// size whose frame fits. Frames grow with the size, so the sizes are
// searched, not walked one by one; a failed measurement ends the search on
// the size before it, as a walk would. Stores the size in the record and
// gives 0, the measuring error, or -1 when no size fits.
int fitFontSize(_UserStampInfo* info, double targetWidth, double targetHeight, const FrameMeasure& measure);

}  // namespace filter::security
