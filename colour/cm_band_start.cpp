// The argument checks every band transform opens with.

#include "cm_band.h"

namespace colour {

int32_t startBand(int32_t* flags, uint8_t* const* planes, int32_t rows, int32_t width, const void* input, bool& work)
{
    work = false;
    if (flags == nullptr) {
        return kCMParamErr;
    }
    for (int i = 0; i < kInkPlanes; ++i) {
        flags[i] = kPlaneEmpty;
    }
    if (planes == nullptr) {
        return kCMParamErr;
    }
    for (int p = 0; p < kOutputPlanes; ++p) {
        if (planes[p] == nullptr) {
            return kCMParamErr;
        }
    }
    if (rows < 0 || width < 0) {
        return kCMParamErr;
    }
    // An empty band reads nothing, not even its first attribute byte.
    if (rows == 0 || width == 0) {
        return kCMNoErr;
    }
    if (input == nullptr) {
        return kCMParamErr;
    }
    work = true;
    return kCMNoErr;
}

}  // namespace colour
