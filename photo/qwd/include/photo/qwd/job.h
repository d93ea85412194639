#pragma once
// The photo job: the validated settings of one print job, the user and
// bitmap parameter records derived from them, and the tables and textures
// every image of the job shares.

#include <cstdint>

#include "photo/qwd/job_resources.h"
#include "qwdaccess/qwd_records.h"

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

struct tagCPhotoJob;

// Creates and deletes a job; exported by the library.
uint32_t PhotoCreateJob(int32_t enhance, int32_t resolutionConversion, _QwdInfo* settings, _PrtInfo* printerInfo,
                        tagCPhotoJob** job, const char* resourceFolder);
uint32_t PhotoDestroyJob(tagCPhotoJob* job);
}

struct tagCPhotoJob {
    uint32_t enhance = 0;
    uint32_t resolutionConversion = 0;
    _QwdInfo settings{};  // fields 0 to 11 of the caller's record
    U_PARAM user{};
    B_PARAM bitmap{};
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

// The user defaults and the scene's levels.
int32_t photo_create_initUpara(U_PARAM* user);
int32_t photo_create_preSet_Scene(U_PARAM* user);

}  // namespace photo::qwd
