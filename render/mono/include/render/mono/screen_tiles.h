#pragma once
// Screen tiles of the mono libraries: 8-bit screens turned for the current
// matrix, tiles rolled into phase with the page, and their pattern type.

#include <cstdint>

#include "render/geometry/matrix.h"
#include "render/vora_records.h"

namespace render::mono {

// The pattern type of a tile with no single level.
constexpr int32_t kMixedScreen = 2;

// The turn of an 8-bit image for the matrix's type (-3, 2, -2; else a
// copy): a new packed image, or null when memory runs out.
vora::VORAImage* RotateGrayImage(const vora::VORAImage* image, const GMatrix* matrix);
// The roll (dx, dy), each within the tile, that keeps a tile's phase to a
// page of pageWidth x pageHeight dots in any quarter turn, offset pixels in;
// false when there is nothing to roll.
bool FixedScreenShift(const vora::VORAImage& tile, const GMatrix& matrix, int32_t offset, int32_t pageWidth,
                      int32_t pageHeight, int32_t* dx, int32_t* dy);
// Rolls a packed 8-bit image: pixel (x, y) to ((x + dx) mod w, (y + dy) mod h);
// unchanged when no work buffer can be had.
void MakeGrayScreenOrigin(vora::VORAImage* image, int32_t dx, int32_t dy);
// 0 every data byte 255, 1 every byte 0, else kMixedScreen.
int32_t SearchPatternType(const vora::VORAImage* tile);

}  // namespace render::mono
