#pragma once
// What every mark drawer takes from a mark record to draw or measure text.

#include "common/mark_records.h"
#include "platform/gfx/context.h"

namespace kernova::marks {

// A drawing record from zero with the mark's font name and size.
PDEDrawFontInfo fontInfoOf(const _TilingSecurityInfo& info);

// Marks are drawn with plain grey antialiasing: font smoothing off,
// antialiasing allowed and on. A missing context is left alone.
void prepareContext(platform::gfx::Context* context);

}  // namespace kernova::marks
