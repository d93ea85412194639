#pragma once
// Records the sampling and statistics tests share.

#include <cstdint>

#include "photo/qwd/sampling.h"

namespace qwd_test {

struct Rgb {
    int32_t r, g, b;
};

inline P_PARAM srgbDefaults()
{
    P_PARAM p{};
    photo::qwd::photo_create_preSetDefForSRGB(&p);
    return p;
}

// An RGB image of the given size as one area at the origin.
inline B_PARAM bitmapOf(int32_t width, int32_t height)
{
    B_PARAM b{};
    b.rowBytes = width * 3;
    b.colorSpace = 1;
    b.bitsPerChannel = 8;
    b.areaWidth = b.imageWidth = width;
    b.areaHeight = b.imageHeight = height;
    return b;
}

}  // namespace qwd_test
