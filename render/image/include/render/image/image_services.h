#pragma once
// The services-table entries of the image half: white tests, continuity
// marks, band smoothing and the 1-bit turns.

#include "render/core/services.h"

namespace render::image {

// Sets CheckWHITE, CheckWHITEGray, CountContiLen, the four in-band
// smoothing entries and the two 1-bit turns (RotateImageCache,
// Rotate1bitImage) of s.
void installImageServices(RenderServices& s);

}  // namespace render::image
