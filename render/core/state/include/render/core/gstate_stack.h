#pragma once
// The graphics-state stack of a page: copies for push, pop with the clip in
// force, and the page-space switch that replaces the job's pattern cache.

#include <cstdint>

#include "render/core/device.h"
#include "render/geometry/gstate.h"

namespace render {

// A copy one level deeper that shares dash arrays, clip and screen; null
// when memory is exhausted. Freed with DisposeGState.
gstate* CopyGState(const gstate* state);

// kBadArg without a page, kMemFull leaving the stack as it was.
Result VORAPushGStateJob(gglobal* job);
// kStackEmpty when only the base state is left. The restored state takes the
// clip stack's top entry (clipTop), or the popped state's clip when the
// stack is empty.
Result VORAPopGStateJob(gglobal* job, const GClip* clipTop = nullptr);
// Spaces other than colour and gray, or job flag 0x2 clear: nothing changes.
// kMemFull leaves the old cache and space.
Result VORASelectSpaceJob(gglobal* job, uint16_t space);

}  // namespace render
