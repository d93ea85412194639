#pragma once
// The preview-judgement exports. Until the preview judgement is built they
// create nothing and answer 11.

#include <cstdint>

#include "qwdaccess/qwd_records.h"

extern "C" {

uint32_t UICreate(_StrBitmapInfo* bitmap, uint8_t* data, tagCUIQwd** preview, const char* resourceFolder);
uint32_t UIDelete(tagCUIQwd* preview);
uint32_t UIJudgeQwd(tagCUIQwd* preview, _QwdInfo* settings, int32_t* changed);
uint32_t UIProcQwd(tagCUIQwd* preview, _QwdInfo* settings, _StrBitmapInfo* destination, uint8_t* data,
                   tagRGBTBL* palette);
}
