// The band transforms' entry points. The pixel paths are not part of this
// build: a band is refused with 2 rather than printed unconverted.

#include "cm_functions.h"

extern "C" {

int32_t CMBlockTransformRGBXtoCMYKX64___(CMControl*, CMControl*, CMControl*, CMControl*, int32_t, int32_t,
                                         const uint32_t*, uint8_t** planes, int32_t*)
{
    return planes == nullptr ? kCMParamErr : kCMCalcErr;
}

int32_t CMinteporatXRGBtoCMYKX___(CMControl* handle, int32_t, int32_t, const uint32_t*, uint8_t** planes, int32_t*)
{
    return handle == nullptr || planes == nullptr ? kCMParamErr : kCMCalcErr;
}

}  // extern "C"
