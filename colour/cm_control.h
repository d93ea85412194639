#pragma once
// The control handle: stored settings, the LUT in use and the curves that
// CMSettingEnable___ derives from them.

#include <array>
#include <cstdint>

#include "cm_records.h"
#include "colour/cm_api.h"

namespace colour {

// Bits of adjustFlags: a non-zero byte sends every pixel through the input curves.
constexpr uint8_t kAdjustBrightness = 1 << 0;
constexpr uint8_t kAdjustContrast = 1 << 1;
constexpr uint8_t kAdjustSaturation = 1 << 2;
constexpr uint8_t kAdjustRed = 1 << 3;
constexpr uint8_t kAdjustGreen = 1 << 4;
constexpr uint8_t kAdjustBlue = 1 << 5;
constexpr uint8_t kAdjustGamma = 1 << 6;

constexpr int32_t kDefaultGamma = 180;
constexpr uint8_t kDefaultLutOutRate = 100;
// Intent 255 keeps the LUT the handle holds.
constexpr uint8_t kKeepLutIntent = 255;
constexpr std::size_t kCacheEntries = 4096;

struct CMCacheEntry {
    uint32_t pixel;
    uint8_t ink[kLutPlanes];
    uint8_t valid;
};

using Curves3 = std::array<std::array<uint8_t, kCurveSize>, 3>;
using Curves4 = std::array<std::array<uint8_t, kCurveSize>, kLutPlanes>;

}  // namespace colour

struct CMControl {
    int8_t brightness;
    int8_t contrast;
    int8_t saturation;
    int8_t redStrength;
    int8_t greenStrength;
    int8_t blueStrength;
    int8_t cyanStrength;
    int8_t magentaStrength;
    int8_t yellowStrength;
    int8_t blackStrength;
    int32_t inputGamma;
    uint8_t media;
    uint8_t intent;
    uint8_t halftone;
    uint8_t transformMethod;
    std::array<colour::CMCacheEntry, colour::kCacheEntries> cache;
    uint8_t adjustFlags;
    const uint8_t* table;  // the caller's decision table, borrowed
    colour::LutRecord lut;
    colour::Curves3 inputTables;
    colour::Curves4 cmykControl;
    colour::Curves4 cmykDefault;
    colour::Curves4 cmykCombined;
    uint32_t tableOffset;
    uint8_t lutOutRate;
};

namespace colour {

// The block start: the decision table less its offset.
inline const uint8_t* dataBlock(const CMControl& h)
{
    return h.table - h.tableOffset;
}

// True for intents 128 to 254: black only, from the LUT's gray diagonal.
inline bool grayPath(uint8_t intent)
{
    return static_cast<int8_t>(intent) < -1;
}

}  // namespace colour
