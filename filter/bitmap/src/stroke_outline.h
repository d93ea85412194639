#pragma once
// The area a stroke of the state's path covers, as a fillable outline: the
// clip of clipToStrokePath, since the drawing library cannot turn a stroke
// into a path.

#include "platform/gfx/path.h"

class GfxState;

namespace filter::bitmap {

// Page-space outline of the stroke of the state's path with its line width,
// caps and joins (mitred joins are bevelled), made of pieces wound the same
// way so that the non-zero rule fills their union.
platform::gfx::Path strokeOutline(GfxState* state);

}  // namespace filter::bitmap
