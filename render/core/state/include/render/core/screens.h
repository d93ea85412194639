#pragma once
// Screens: the fill pattern of the graphics state brought into device
// orientation, widened to whole 32-bit periods, anchored to the page when
// the job asks for it, classified and registered in the pattern cache.

#include <cstdint>

#include "render/core/device.h"
#include "render/geometry/gstate.h"

namespace render {

// Installs image (the caller keeps it) as the screen of the page's current
// state; null removes the screen. 0, kMemFull or kBadArg. The job's form
// sets the largest widened 1-bit tile (an odd width near 16383 pixels would
// need 1 GB; a larger tile is refused before anything is allocated), whether
// rows must be packed and whether tiles over 255 pixels need job flag 0x4.
// A refused screen leaves the one in force.
Result VORASetScreenPage(const vora::VORAImage* image, uint8_t mode, pageres* page);

// w with up to five (LCM32) or three (LCM8) factors 2 divided out.
int16_t LCM32(int16_t w);
int16_t LCM8(int16_t w);

// Rolls the screen in place so that its tiling starts at the page origin.
void FixedScreenOrigin(vora::VORAImage* screen, const GMatrix* matrix, int32_t offset, device* dev);
// 0 all black, 1 all white, 2 anything else.
int32_t SearchPatternType(const vora::VORAImage* screen);
// Roll a 1-bit screen, or one of 32-bit pixels, dx right and dy down with
// wrap-around; unchanged when the work buffer cannot be had.
void MakeScreenOrigin(vora::VORAImage* screen, int32_t dx, int32_t dy);
void MakeRGBScreenOrigin(vora::VORAImage* screen, int32_t dx, int32_t dy);

}  // namespace render
