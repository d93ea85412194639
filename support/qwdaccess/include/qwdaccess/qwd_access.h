#pragma once
// The photo-library access layer: loads the photo-correction library by path,
// binds its functions by name and forwards to them through one process-wide
// access object. Every forwarding function returns -1 when the function it
// forwards to is not bound, and also when no access object exists.

#include <cstdint>

#include "qwdaccess/qwd_records.h"
#include "qwdaccess_export.h"

extern "C" {

// Creates the access object and makes it the current one (a previous one is
// deleted). type: the model's photo-correction version; libraryPath: the
// library bundle's system path, below "/Library/Printers/VORNA/";
// textureResourcePath: the model's texture location (not used). 0 when the
// object is usable: type 1, every function bound, library version 2.0 or
// later; else -1.
QWDACCESS_EXPORT int32_t QWDAccess(int32_t type, const char* libraryPath, const char* textureResourcePath);
// Destroys the job when it is not NULL (that result, else 0), then deletes
// the access object, which unloads the library.
QWDACCESS_EXPORT int32_t QWDAccessDelete(tagCPhotoJob* job);

QWDACCESS_EXPORT int32_t qwdGetSupportInfoAccess(int32_t* supported, int32_t* sampling, int32_t* enhancement,
                                                 int32_t* resolutionConversion, int32_t enhanceRequested,
                                                 int32_t resolutionRequested, _QwdInfo* settings);
QWDACCESS_EXPORT int32_t qwdGetJobHandleAccess(int32_t enhance, int32_t resolutionConversion, _QwdInfo* settings,
                                               _PrtInfo* printerInfo, tagCPhotoJob** job);
QWDACCESS_EXPORT int32_t qwdPhotoDestroyJobAccess(tagCPhotoJob* job);
QWDACCESS_EXPORT int32_t qwdPhotoCreateAccess(tagCPhotoJob* job, _QwdInfo* settings, tagCPhotoMan** manager);
// The resolution is the library's in/out value: what it writes back stays
// here.
QWDACCESS_EXPORT int32_t qwdPhotoInitAccess(tagCPhotoMan* manager, uint32_t kind, _StrBitmapInfo* source,
                                            _StrBitmapInfo* destination, uint32_t resolution, int32_t* margin0,
                                            int32_t* margin1, int32_t* margin2, int32_t* margin3, uint32_t* factor);
QWDACCESS_EXPORT int32_t qwdPhotoDoEnhanceAccess(tagCPhotoMan* manager, _StrBitmapInfo* source, uint8_t* sourceData,
                                                 _StrBitmapInfo* destination, uint8_t* destinationData);
QWDACCESS_EXPORT int32_t qwdPhotoSetSampNOIAccess(tagCPhotoMan* manager, S_PARAM* statistics);
QWDACCESS_EXPORT int32_t qwdPhotoInitSampNOIAccess(tagCPhotoJob* job, H_PARAM* sampling);
QWDACCESS_EXPORT int32_t qwdPhotoDoSampNOIAccess(tagCPhotoJob* job, _StrBitmapInfo* image, uint8_t* data,
                                                 H_PARAM* sampling);
QWDACCESS_EXPORT int32_t qwdPhotoSumSampNOIAccess(tagCPhotoJob* job, H_PARAM* imageSampling, H_PARAM* sum);
QWDACCESS_EXPORT int32_t qwdPhotoFreeSampNOIAccess(tagCPhotoJob* job, H_PARAM* sampling);
QWDACCESS_EXPORT int32_t qwdPhotoCalcSampNOIAccess(tagCPhotoJob* job, H_PARAM* sum, S_PARAM* statistics);
// The rectangle goes to the library as pointers to copies: what it writes
// there is not handed back.
QWDACCESS_EXPORT int32_t qwdPhotoGetSizeInfoAccess(tagCPhotoMan* manager, int32_t which, int32_t x0, int32_t y0,
                                                   int32_t x1, int32_t y1);
QWDACCESS_EXPORT int32_t qwdPhotoSrcAddAccess(tagCPhotoMan* manager, int32_t x, int32_t y, _StrBitmapInfo* band,
                                              uint8_t* data);
QWDACCESS_EXPORT int32_t qwdPhotoDestGetAccess(tagCPhotoMan* manager, int32_t x, int32_t y, int32_t width,
                                               int32_t height, _StrBitmapInfo* band, uint8_t* data, int32_t x0,
                                               int32_t y0);
QWDACCESS_EXPORT int32_t qwdPhotoSrcReleaseAccess(tagCPhotoMan* manager, int32_t x0, int32_t y0, int32_t x1,
                                                  int32_t y1);
// -1 without a call for a NULL manager.
QWDACCESS_EXPORT int32_t qwdPhotoDestroyAccess(tagCPhotoMan* manager);
QWDACCESS_EXPORT int32_t qwdUICreateAccess(_StrBitmapInfo* bitmap, uint8_t* data, tagCUIQwd** preview);
QWDACCESS_EXPORT int32_t qwdUIJudgeQwdAccess(tagCUIQwd* preview, _QwdInfo* settings, int32_t* changed);
QWDACCESS_EXPORT int32_t qwdUIProcQwdAccess(tagCUIQwd* preview, _QwdInfo* settings, _StrBitmapInfo* destination,
                                            uint8_t* data, tagRGBTBL* palette);
QWDACCESS_EXPORT int32_t qwdUIDeleteAccess(tagCUIQwd* preview);
}
