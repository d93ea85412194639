#pragma once
// The functions of the photo-correction library that the access layer binds
// by name, as function types. Results are the library's unsigned codes.

#include <cstdint>

#include "qwdaccess/qwd_records.h"

extern "C" {

using QwdPhotoGetSupportInfoFn = uint32_t(uint32_t* formatWord, int32_t* supported, int32_t* sampling,
                                          int32_t* enhancement, int32_t* resolutionConversion, int32_t limit,
                                          int32_t enhanceRequested, int32_t resolutionRequested, _QwdInfo* settings);
using QwdPhotoCreateJobFn = uint32_t(int32_t enhance, int32_t resolutionConversion, _QwdInfo* settings,
                                     _PrtInfo* printerInfo, tagCPhotoJob** job, const char* resourceFolder);
using QwdPhotoDestroyJobFn = uint32_t(tagCPhotoJob* job);
using QwdPhotoCreateFn = uint32_t(tagCPhotoJob* job, _QwdInfo* settings, tagCPhotoMan** manager);
using QwdPhotoInitFn = uint32_t(tagCPhotoMan* manager, uint32_t kind, _StrBitmapInfo* source,
                                _StrBitmapInfo* destination, uint32_t* resolution, int32_t rop, int32_t* margin0,
                                int32_t* margin1, int32_t* margin2, int32_t* margin3, uint32_t* factor,
                                int32_t keepSamplingMode, int32_t limit);
using QwdPhotoDestroyFn = uint32_t(tagCPhotoMan* manager);
using QwdPhotoDoSampFn = uint32_t(tagCPhotoMan* manager, int32_t x, int32_t y, _StrBitmapInfo* band, uint8_t* data,
                                  int32_t last);
using QwdPhotoGetSizeInfoFn = uint32_t(tagCPhotoMan* manager, int32_t which, int32_t* x0, int32_t* y0, int32_t* x1,
                                       int32_t* y1);
using QwdPhotoDoEnhanceFn = uint32_t(tagCPhotoMan* manager, _StrBitmapInfo* source, uint8_t* sourceData,
                                     _StrBitmapInfo* destination, uint8_t* destinationData);
using QwdPhotoSrcAddFn = uint32_t(tagCPhotoMan* manager, int32_t x, int32_t y, _StrBitmapInfo* band, uint8_t* data);
using QwdPhotoDestGetFn = uint32_t(tagCPhotoMan* manager, int32_t x, int32_t y, int32_t width, int32_t height,
                                   _StrBitmapInfo* band, uint8_t* data, int32_t x0, int32_t y0);
using QwdPhotoSrcReleaseFn = uint32_t(tagCPhotoMan* manager, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
using QwdPhotoInitSampNOIFn = uint32_t(tagCPhotoJob* job, H_PARAM* sampling);
using QwdPhotoDoSampNOIFn = uint32_t(tagCPhotoJob* job, _StrBitmapInfo* image, uint8_t* data, H_PARAM* sampling);
using QwdPhotoSumSampNOIFn = uint32_t(tagCPhotoJob* job, H_PARAM* imageSampling, H_PARAM* sum);
using QwdPhotoFreeSampNOIFn = uint32_t(tagCPhotoJob* job, H_PARAM* sampling);
using QwdPhotoCalcSampNOIFn = uint32_t(tagCPhotoJob* job, H_PARAM* sum, S_PARAM* statistics);
using QwdPhotoSetSampNOIFn = uint32_t(tagCPhotoMan* manager, S_PARAM* statistics);
using QwdPhotoGetSampNOIFn = uint32_t(tagCPhotoMan* manager, S_PARAM* statistics);
using QwdUICreateFn = uint32_t(_StrBitmapInfo* bitmap, uint8_t* data, tagCUIQwd** preview, const char* resourceFolder);
using QwdUIDeleteFn = uint32_t(tagCUIQwd* preview);
using QwdUIJudgeQwdFn = uint32_t(tagCUIQwd* preview, _QwdInfo* settings, int32_t* changed);
using QwdUIProcQwdFn = uint32_t(tagCUIQwd* preview, _QwdInfo* settings, _StrBitmapInfo* destination, uint8_t* data,
                                tagRGBTBL* palette);
}
