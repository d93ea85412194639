#pragma once
// The photo job: the validated settings of one print job, the user and
// bitmap parameter records derived from them, and the tables and textures
// every image of the job shares.

#include <cstddef>
#include <cstdint>

#include "photo/qwd/enhance_records.h"
#include "photo/qwd/job_resources.h"
#include "qwdaccess/qwd_records.h"
#include "vorna_photo_qwd_export.h"

extern "C" {

// User settings: a scene and one level per correction.
struct U_PARAM {
    int32_t scene;
    int32_t strength;
    int32_t brightnessStrength;
    int32_t contrast;
    int32_t brightness;
    int32_t gamma;
    int32_t colorBalance;
    int32_t saturation;
    int32_t sharpness;
    int32_t noiseReduction;
    int32_t memGreen;
    int32_t memSky;
    int32_t memSkin;
    int32_t memRed;
    int32_t toneMode;  // 0 colour, 1 monochrome, 2 and 3 warm monochrome
};
static_assert(sizeof(U_PARAM) == 15 * 4);

// Bitmap description.
struct B_PARAM {
    int32_t rowBytes;
    int32_t colorSpace;      // 0 eRGB, 1 sRGB
    int32_t bitsPerChannel;  // 8
    int32_t pixelFormat;     // 0 RGB, 1 BGR, 2 XRGB, 3 BGRX, 4 XBGR
    int32_t areaX, areaY, areaWidth, areaHeight;
    int32_t imageWidth, imageHeight;
    const void* exifInfo;  // camera records; none in the library's own set-ups
    const void* zkmInfo;
};

// Processing constants: words 0 to 65 steer sampling, statistics and
// backlight detection, words 66 to 107 the corrections.
struct P_PARAM {
    int32_t samplingMode;  // bit 0 skin samples count as grey, bit 1 no areas
    int32_t grayHue[2];
    int32_t word3;
    int32_t graySatMax;
    int32_t grayLumMin;
    int32_t word6;
    int32_t greenHue[2];
    int32_t greenSatMin;
    int32_t word10;
    int32_t greenGMin;
    int32_t word12;
    int32_t skyHue[2];
    int32_t skySatMin;
    int32_t word16;
    int32_t skyBMin;
    int32_t word18;
    int32_t skinHue[2];
    int32_t word21;
    int32_t skinSatMax;
    int32_t skinRMin;
    int32_t word24;
    int32_t redHue[2];
    int32_t redSatMin;
    int32_t word28;
    int32_t redRMin;
    int32_t word30;
    int32_t sampDivisor;
    int32_t minDivisor;
    int32_t maxDivisor;
    int32_t blackClamp;
    int32_t whiteClamp;
    int32_t chromaWindow[2];
    int32_t areaChromaWindow[2];
    int32_t blBand[6];
    int32_t blProfileA[5];
    int32_t blProfileB[5];
    int32_t word56;
    int32_t blDarkWidth;
    int32_t blBright[2];
    int32_t blSkinMin;
    int32_t blChromaMax;
    int32_t blDarkRatio;
    int32_t blDarkAreasMax;
    int32_t blDarkMinMax;
    int32_t blBrightMin;
    int32_t outLow;
    int32_t outHigh;
    int32_t targetLevel;
    int32_t contrastGain;
    int32_t balanceGain;
    int32_t word71;
    int32_t greenTarget[3];
    int32_t word75;
    int32_t skyTarget[3];
    int32_t word79;
    int32_t skinTarget[3];
    int32_t word83;
    int32_t redTarget[3];
    int32_t satTarget;
    int32_t greenWeight;
    int32_t skyWeight;
    int32_t skinWeight;
    int32_t redWeight;
    int32_t sharpGainBase;
    int32_t sharpLimitBase;
    int32_t deviationRef;
    int32_t castHue[2];
    int32_t backlightTarget;
    int32_t backlightGain;
    int32_t enhancePreset[8];
    int32_t monoFlag;
};
static_assert(sizeof(P_PARAM) == 108 * 4 && offsetof(P_PARAM, sampDivisor) == 31 * 4 &&
              offsetof(P_PARAM, blBrightMin) == 65 * 4 && offsetof(P_PARAM, backlightGain) == 98 * 4);

struct tagCPhotoJob;

// Creates and deletes a job; exported by the library.
QWD_EXPORT uint32_t PhotoCreateJob(int32_t enhance, int32_t resolutionConversion, _QwdInfo* settings,
                                   _PrtInfo* printerInfo, tagCPhotoJob** job, const char* resourceFolder);
QWD_EXPORT uint32_t PhotoDestroyJob(tagCPhotoJob* job);
}

struct tagCPhotoJob {
    uint32_t enhance = 0;
    uint32_t resolutionConversion = 0;
    _QwdInfo settings{};  // fields 0 to 11 of the caller's record
    U_PARAM user{};
    B_PARAM bitmap{};
    P_PARAM process{};
    RES_PARAM resource{};
    // Per job, so that one job's output does not depend on another's.
    uint32_t randomState = 1;       // MyRand's
    int32_t enhance16to8Lines = 0;  // photo_create_enhance16to8's rounding row
    photo::qwd::JobTables tables;
    photo::qwd::Textures textures;
};

namespace photo::qwd {

uint32_t NewCPhotoJob(int32_t enhance, int32_t resolutionConversion, _QwdInfo* settings, const _PrtInfo* printerInfo,
                      tagCPhotoJob** jobOut, const char* resourceFolder);
int32_t DelCPhotoJob(tagCPhotoJob* job);

// Copies fields 0 to 11; -1 for a null record.
int32_t CopyQwdInfo(const _QwdInfo* from, _QwdInfo* to);
int32_t CopyQwdInfoToUparam(const _QwdInfo& settings, U_PARAM& user);
int32_t CopyBmpInfoToBparam(const _StrBitmapInfo& bitmap, B_PARAM& b);
// B_PARAM pixel format of a descriptor's format code.
int32_t pixelFormatOf(int32_t format);

inline constexpr int32_t kBadUserRecord = 1105;

// The user defaults and the scene's levels; kBadUserRecord without a record.
int32_t photo_create_initUpara(U_PARAM* user);
int32_t photo_create_preSet_Scene(U_PARAM* user);

}  // namespace photo::qwd
