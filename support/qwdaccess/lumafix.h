#pragma once
// Lumafix: the access object. It owns the loaded library, knows its type and
// version, and forwards calls to the bound functions.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "qwd_library.h"
#include "results.h"

namespace qwdaccess {

// The framework version "major.minor" as major and minor; nullopt without a
// '.' or without digits where a number belongs.
struct FrameworkVersion {
    int32_t major = 0;
    int32_t minor = 0;
};
std::optional<FrameworkVersion> parseFrameworkVersion(std::string_view text);

// PhotoCreateJob as the library's type takes it: type 1 with the resource
// folder, type 2 without one; any other type makes no call and gives 0.
int32_t createJobForType(int32_t type, QwdPhotoCreateJobFn* createJob, int32_t enhance, int32_t resolutionConversion,
                         _QwdInfo* settings, _PrtInfo* printerInfo, tagCPhotoJob** job, const char* resourceFolder);

class Lumafix {
public:
    Lumafix(int32_t type, const char* libraryPath);

    bool isOK() const { return usable_; }
    // major * 100 + minor of the loaded library; 100 until read.
    int32_t version() const { return version_; }

    int32_t qwdGetSupportInfo(int32_t* supported, int32_t* sampling, int32_t* enhancement,
                              int32_t* resolutionConversion, int32_t enhanceRequested, int32_t resolutionRequested,
                              _QwdInfo* settings);
    int32_t qwdGetJobHandle(int32_t enhance, int32_t resolutionConversion, _QwdInfo* settings, _PrtInfo* printerInfo,
                            tagCPhotoJob** job);
    int32_t qwdPhotoDestroyJob(tagCPhotoJob* job);
    int32_t qwdPhotoCreate(tagCPhotoJob* job, _QwdInfo* settings, tagCPhotoMan** manager);
    int32_t qwdPhotoInit(tagCPhotoMan* manager, uint32_t kind, _StrBitmapInfo* source, _StrBitmapInfo* destination,
                         uint32_t resolution, int32_t* margin0, int32_t* margin1, int32_t* margin2, int32_t* margin3,
                         uint32_t* factor);
    int32_t qwdPhotoDoEnhance(tagCPhotoMan* manager, _StrBitmapInfo* source, uint8_t* sourceData,
                              _StrBitmapInfo* destination, uint8_t* destinationData);
    int32_t qwdPhotoSetSampNOI(tagCPhotoMan* manager, S_PARAM* statistics);
    int32_t qwdPhotoInitSampNOI(tagCPhotoJob* job, H_PARAM* sampling);
    int32_t qwdPhotoDoSampNOI(tagCPhotoJob* job, _StrBitmapInfo* image, uint8_t* data, H_PARAM* sampling);
    int32_t qwdPhotoSumSampNOI(tagCPhotoJob* job, H_PARAM* imageSampling, H_PARAM* sum);
    int32_t qwdPhotoFreeSampNOI(tagCPhotoJob* job, H_PARAM* sampling);
    int32_t qwdPhotoCalcSampNOI(tagCPhotoJob* job, H_PARAM* sum, S_PARAM* statistics);
    int32_t qwdPhotoGetSizeInfo(tagCPhotoMan* manager, int32_t which, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    int32_t qwdPhotoSrcAdd(tagCPhotoMan* manager, int32_t x, int32_t y, _StrBitmapInfo* band, uint8_t* data);
    int32_t qwdPhotoDestGet(tagCPhotoMan* manager, int32_t x, int32_t y, int32_t width, int32_t height,
                            _StrBitmapInfo* band, uint8_t* data, int32_t x0, int32_t y0);
    int32_t qwdPhotoSrcRelease(tagCPhotoMan* manager, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    int32_t qwdPhotoDestroy(tagCPhotoMan* manager);
    int32_t qwdUICreate(_StrBitmapInfo* bitmap, uint8_t* data, tagCUIQwd** preview);
    int32_t qwdUIDelete(tagCUIQwd* preview);
    int32_t qwdUIJudgeQwd(tagCUIQwd* preview, _QwdInfo* settings, int32_t* changed);
    int32_t qwdUIProcQwd(tagCUIQwd* preview, _QwdInfo* settings, _StrBitmapInfo* destination, uint8_t* data,
                         tagRGBTBL* palette);

private:
    // The version of the library actually loaded; nullopt when it has none.
    std::optional<FrameworkVersion> getFrameworkVersion() const;

    QWDLibrary library_;
    int32_t type_ = 0;
    bool usable_ = true;
    int32_t version_ = 100;
};

// The folder that holds the library's texture resources, this framework's
// Resources folder with a trailing '/'; nullopt when the framework cannot be
// opened or the path passes 255 bytes.
std::optional<std::string> getAbsoluteResourcePath();

}  // namespace qwdaccess
