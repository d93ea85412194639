#pragma once
// The services-table entries of the image half: white tests, continuity
// marks and band smoothing.

#include "render/core/services.h"

namespace render::image {

// Sets CheckWHITE, CheckWHITEGray, CountContiLen and the four in-band
// smoothing entries of s.
void installImageServices(RenderServices& s);

}  // namespace render::image
