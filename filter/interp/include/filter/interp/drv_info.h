#pragma once
// _DrvInfo: what a device tells the interpreter before a registration cell
// is drawn (print mode, resolution and the model's pattern abilities).

#include <cstdint>

struct _DrvInfo {
    int16_t printMode = 0;
    int16_t resolution = 0;  // dpi
    int32_t colorPage = 0;
    int32_t extColorPattern = 0;
    int32_t hostBased = 0;
    int32_t colorModel = 0;
    int16_t extCommandLevel = 0;
};
static_assert(sizeof(_DrvInfo::printMode) == 2 && sizeof(_DrvInfo::resolution) == 2 &&
              sizeof(_DrvInfo::colorPage) == 4 && sizeof(_DrvInfo::extColorPattern) == 4 &&
              sizeof(_DrvInfo::hostBased) == 4 && sizeof(_DrvInfo::colorModel) == 4 &&
              sizeof(_DrvInfo::extCommandLevel) == 2);
