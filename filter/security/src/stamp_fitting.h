#pragma once
// Fitting a stamp text's font size to a rectangle over any measuring
// function, so that the search can be held against a plain walk.

#include <functional>

#include "common/mark_records.h"
#include "platform/gfx/geometry.h"

namespace filter::security {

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
