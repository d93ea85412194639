#pragma once
// TessaHB2's screens: a one-bit pattern or an 8-bit gray image turned for
// the current matrix, kept in phase with the page, made into a repeating
// tile (a one-bit tile, or a halftone of the gray image) and kept in the
// page's pattern cache as the state's screen.

#include <cstdint>

#include "render/core/results.h"
#include "render/geometry/matrix.h"
#include "render/mono/screen_tiles.h"
#include "render/tessahb2/job.h"
#include "render/vora_records.h"

namespace render::tessahb2 {

// Null screen: none, opaque flag = mode. A one-bit screen takes the mode as
// its opaque flag; a gray one is always opaque. kBadArg for a screen of a
// bad size or depth or rows shorter than its width (the screen kept),
// kMemFull when a tile cannot be made or kept (the state then has no screen).
Result SetScreen(const vora::VORAImage* screen, uint8_t mode, gstate* state, device* dev);

// A gray image turned a quarter right or left: a new packed image, or null.
vora::VORAImage* GrayRotate90(const vora::VORAImage* image);
vora::VORAImage* GrayRotate270(const vora::VORAImage* image);
// Rolls the tile so that its phase to the page holds in any quarter turn.
void FixedScreenOrigin(vora::VORAImage* tile, const GMatrix* matrix, int32_t offset, const device* dev);
// The gray turn, the gray roll and the pattern type are the mono libraries'.
using mono::MakeGrayScreenOrigin;
using mono::RotateGrayImage;
using mono::SearchPatternType;
// A gray screen image halftoned against the dither: lcm(2 x screen width,
// 32) and the dither row's period wide, lcm of the heights high, depth
// code 8. Null when memory runs out or the sizes pass the tile limits.
vora::VORAImage* MakeHalftoneFromImage(const vora::VORAImage* screen, const Dither* dither, const uint8_t* table,
                                       int32_t printType);

}  // namespace render::tessahb2
