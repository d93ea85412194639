#pragma once
// Matrix product and inverse as the drawing library computes them, for
// checking our own matrix arithmetic against an independent one.

#include "platform/gfx/geometry.h"

namespace platform::gfx {

// first followed by then.
AffineTransform drawingMultiply(const AffineTransform& first, const AffineTransform& then);
// The inverse of m; false (m unchanged) when it has none.
bool drawingInvert(AffineTransform& m);

}  // namespace platform::gfx
