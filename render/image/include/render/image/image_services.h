#pragma once
// The services-table entries of the image half: white tests, continuity
// marks, band smoothing and the image turns.

#include "render/core/services.h"

namespace render::image {

// Sets CheckWHITE, CheckWHITEGray, CountContiLen, the four in-band
// smoothing entries and the five turns (RotateImageCache, Rotate1bitImage,
// RotateGrayImage, RotateRGBImage, RotateGrayplusImage) of s.
void installImageServices(RenderServices& s);

}  // namespace render::image
