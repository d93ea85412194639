// The preview-judgement exports before the judgement exists.
#include "photo/qwd/preview.h"

#include "photo/qwd/interface_checks.h"

using photo::qwd::kBadValue;

extern "C" uint32_t UICreate(_StrBitmapInfo*, uint8_t*, tagCUIQwd** preview, const char*)
{
    if (preview != nullptr) {
        *preview = nullptr;
    }
    return kBadValue;
}

extern "C" uint32_t UIDelete(tagCUIQwd*)
{
    return kBadValue;
}

extern "C" uint32_t UIJudgeQwd(tagCUIQwd*, _QwdInfo*, int32_t*)
{
    return kBadValue;
}

extern "C" uint32_t UIProcQwd(tagCUIQwd*, _QwdInfo*, _StrBitmapInfo*, uint8_t*, tagRGBTBL*)
{
    return kBadValue;
}
