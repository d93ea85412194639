#pragma once
// The preview exports: one small picture rendered with a set of correction
// settings for the print dialog, and whether new settings would change it.

#include <cstdint>

#include "qwdaccess/qwd_records.h"
#include "vorna_photo_qwd_export.h"

extern "C" {

// 256 entries: the first byte left as the caller set it, then red, green,
// blue.
struct tagRGBTBL {
    uint8_t entries[256][4];
};

// The picture's rows stay the caller's, valid and unchanged, until UIDelete.
QWD_EXPORT uint32_t UICreate(_StrBitmapInfo* bitmap, uint8_t* data, tagCUIQwd** preview, const char* resourceFolder);
QWD_EXPORT uint32_t UIDelete(tagCUIQwd* preview);
QWD_EXPORT uint32_t UIJudgeQwd(tagCUIQwd* preview, _QwdInfo* settings, int32_t* changed);
// The destination has the picture's size and pixel format (11 when its size
// or rows do not fit the picture).
QWD_EXPORT uint32_t UIProcQwd(tagCUIQwd* preview, _QwdInfo* settings, _StrBitmapInfo* destination, uint8_t* data,
                              tagRGBTBL* palette);
}
