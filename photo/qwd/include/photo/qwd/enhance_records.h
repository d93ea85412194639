#pragma once
// The records of the tone and colour corrections: the correction amounts,
// the adjustment record, the enhancement record with its look-up tables and
// line windows, and the display record.

#include <cstddef>
#include <cstdint>

#include "photo/qwd/noise_kernels.h"

extern "C" {

// Correction amounts; groups of four hold a common entry, then R, G and B.
struct M_PARAM {
    int32_t blackShift[4];
    int32_t whiteShift[4];
    int32_t contrastAmount;
    int32_t brightnessShift;
    int32_t balanceShift[4];
    int32_t toneOffset[4];
    int32_t saturationGain[4];
    int32_t sharpAmount;
    int32_t sharpLimit;
    int32_t greenShift[4];
    int32_t skyShift[4];
    int32_t skinShift[4];
    int32_t redShift[4];
    int32_t gammaShift;
    int32_t lusterLevel;
    int32_t noiseClass;
    int32_t reserved[4];  // words 44 to 46 are added to the grey weights
};
static_assert(sizeof(M_PARAM) == 47 * 4 && offsetof(M_PARAM, sharpAmount) == 22 * 4 &&
              offsetof(M_PARAM, gammaShift) == 40 * 4 && offsetof(M_PARAM, reserved) == 43 * 4);

// Adjustments of the processing and correction parameters; empty unless
// resEnable is set.
struct RES_ENTRY1 {
    int8_t flag;  // 1 applies the value
    uint16_t value;
};
struct RES_ENTRY4 {
    int8_t flag;
    uint16_t value[4];
};
struct RES_PARAM {
    int8_t resEnable;
    RES_ENTRY1 outLow, outHigh, minDivisor, maxDivisor, targetLevel, contrastGain, balanceGain;
    RES_ENTRY4 greenTarget, skyTarget, skinTarget, redTarget;
    RES_ENTRY1 satTarget, greenWeight, skyWeight, skinWeight, redWeight, sharpGainBase, sharpLimitBase;
    int32_t resAdjust[41];  // added to M_PARAM words 0 to 40
};

// Four tables (channel 0 luminance or unused, 1 to 3 red, green, blue) and
// their memory-layer handles.
struct LUT_GROUP {
    int32_t* lut[4];
    void* handle[4];
};

// The enhancement record: everything the line corrections read, built once
// per image.
struct E_PARAM {
    int32_t saturationGain[4];
    int32_t sharpAmount;
    int32_t sharpLimit;
    int32_t sharpWindow;
    int32_t gaussKernel[5][5];
    int32_t gaussSum;
    int32_t gammaTable[256];
    int32_t lusterTable[256];
    int32_t noiseClass;
    int32_t noiseWindow;
    int32_t memoryColors;  // 1 skin, 2 green, 4 sky, 8 red
    int32_t rOffset, gOffset, bOffset;
    int32_t pixelBytes;
    int32_t lineCount;
    int32_t greyWeight[3];
    LUT_GROUP baseLut, greenLut, skyLut, skinLut, redLut;
    int32_t* noiseLines[21];
    int32_t* noiseLineMemory;
    void* noiseLineHandle;
    int32_t* sharpLines[5];
    int32_t* sharpLineMemory;
    void* sharpLineHandle;
    // Noise kernels by pixel class 1 to 11 (slot 0 unused), set per band.
    photo::qwd::NoiseKernel yFilter[12], cbFilter[12], crFilter[12];
    photo::qwd::NoiseBlend lumaBlend;
    int32_t sharpLinePixels;  // pixels a sharpness window row holds, padding included
};

// Histograms and curves for display.
struct D_PARAM {
    int32_t inputHist[4][256];
    int32_t outputHist[4][256];
    int32_t histMax;
    int32_t baseCurve[4][256];
    int32_t skinCurve[4][256];
    int32_t skyCurve[4][256];
    int32_t greenCurve[4][256];
    int32_t redCurve[4][256];
};
}

namespace photo::qwd {

inline constexpr int32_t kMemoryColorSkin = 1;
inline constexpr int32_t kMemoryColorGreen = 2;
inline constexpr int32_t kMemoryColorSky = 4;
inline constexpr int32_t kMemoryColorRed = 8;

// Result codes of the enhancement.
inline constexpr int32_t kEnhanceNoMemory = 1200;
inline constexpr int32_t kNoiseBadCall = 1201;
inline constexpr int32_t kEnhanceBadCorrection = 1202;
inline constexpr int32_t kEnhanceBadRecord = 1203;
inline constexpr int32_t kEnhanceBadBitmap = 1204;
inline constexpr int32_t kParamBadCorrection = 1106;

}  // namespace photo::qwd
