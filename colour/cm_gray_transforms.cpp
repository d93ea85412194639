// The byte-plane transforms: gray levels to black ink through the gray
// table, and the gray band passed straight to the black plane.

#include "cm_band.h"
#include "cm_functions.h"

using namespace colour;

extern "C" {

int32_t CMBlockTransformGraytoK64___(CMControl* h, int32_t rows, int32_t width, const uint8_t* gray, uint8_t* black)
{
    if (h == nullptr || gray == nullptr || black == nullptr || rows < 0 || width < 0) {
        return kCMParamErr;
    }
    const uint8_t* table = h->cmykControl[3].data();
    const auto count = static_cast<std::size_t>(width);
    const std::size_t stride = paddedWidth(count);
    for (int32_t row = 0; row < rows; ++row) {
        const uint8_t* in = gray + static_cast<std::size_t>(row) * stride;
        uint8_t* out = black + static_cast<std::size_t>(row) * stride;
        for (std::size_t j = 0; j < count; ++j) {
            out[j] = table[in[j]];
        }
    }
    return kCMNoErr;
}

int32_t CMinteporatRGBXtoCMYKX_PSEUDO___(int32_t rows, int32_t width, const uint8_t* gray, uint8_t** planes,
                                         int32_t fill, int32_t* emptyFlags)
{
    bool work = false;
    if (const int32_t result = startBand(emptyFlags, planes, rows, width, gray, work); !work) {
        return result;
    }
    // Whole padded rows: the band is one run of bytes.
    const std::size_t bytes = static_cast<std::size_t>(rows) * paddedWidth(static_cast<std::size_t>(width));
    uint8_t* black = planes[3];
    for (std::size_t i = 0; i < bytes; i += sizeof(uint32_t)) {
        uint32_t levels;
        std::memcpy(&levels, gray + i, sizeof levels);
        levels = ~levels;
        std::memcpy(black + i, &levels, sizeof levels);
    }
    std::memset(planes[kAttributePlane], static_cast<uint8_t>(fill), bytes);
    emptyFlags[3] = kPlaneUsed;
    return kCMNoErr;
}

}  // extern "C"
