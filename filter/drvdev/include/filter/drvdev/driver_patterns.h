#pragma once
// The rendering-library device's pattern cells: the facts that size a cell, and the cell handed to the library as its
// screen, packed to a mask, gray or RGBX record by the page's colour and the model.

#include <cstdint>

struct _DrvInfo;

namespace filter::job {
class GlobalVPParams;
}
namespace filter::renderdev {
class VORA;
}

namespace filter::drvdev {

// The library refuses screens with a side beyond this; such cells are not handed over, which also keeps every row
// byte count inside the older record's 16-bit field.
inline constexpr uint64_t kScreenSideLimit = 0x4000;

// Screen depth codes.
inline constexpr uint8_t kScreenDepthMask = 1;
inline constexpr uint8_t kScreenDepthGray = 8;
inline constexpr uint8_t kScreenDepthRGBX = 24;

// The second argument of the screen call.
inline constexpr uint8_t kScreenIsMask = 1;
inline constexpr uint8_t kScreenIsImage = 0;

// The facts of the current page and model the interpreter sizes a cell by.
void describePatternScreen(const filter::job::GlobalVPParams& params, int16_t resolution, _DrvInfo* info);

// Hands the cell (4 bytes a pixel, or 1 for a mask cell) to the library as the screen of job. The library keeps
// copies only, so every buffer made here is freed here; a cell that is empty, too large or cannot be converted is not
// handed over and the previous screen stays.
void registerPatternScreen(filter::renderdev::VORA& renderer, const filter::job::GlobalVPParams& params, uint64_t job,
                           int32_t grayConversion, const char* cell, unsigned long width, unsigned long height,
                           short mask);

}  // namespace filter::drvdev
