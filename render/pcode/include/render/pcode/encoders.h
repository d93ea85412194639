#pragma once
// The band encoders of images, masks and bitmaps that the colour p-code
// library's paint preparation installs as the page device's emitters, as
// one plain table per library build, with the compression trial of colour
// images. A block encoder records a rectangle of the painted area and a
// raster encoder one run, each in every band it touches: 0, or the first
// failure.

#include <cstdint>

#include "render/core/device.h"

namespace render {

struct PcodeEmitters {
    RectEmitter block;
    LineEmitter raster;
};

// Whether the pairs for images magnified by whole numbers have a walk for
// an image placed at orientation (the device's matrix type) on a page of
// the given pixel rule: the right-angle turns under any rule, the mirrors
// only under the rules a page printed mirrored pairs them with.
constexpr bool wholeNumberWalks(int32_t orientation, int32_t gdiRule)
{
    switch (orientation) {
    case 3:
    case -3:
    case 2:
    case -2:
        return true;
    case 1:
        return gdiRule == 1 || gdiRule == 3;
    case -1:
        return gdiRule == 0 || gdiRule == 2;
    default:
        return false;
    }
}

struct PcodeEncoders {
    // 1-bit bitmaps by placement: unturned, turned by 90, 180 and 270
    // degrees, any other matrix (the 64 form for pages past 32767 pixels).
    PcodeEmitters bitmap;
    PcodeEmitters bitmap90;
    PcodeEmitters bitmap180;
    PcodeEmitters bitmap270;
    PcodeEmitters arbitraryBitmap;
    PcodeEmitters arbitraryBitmap64;
    // Images under their image matrix, each with its 64 form: colour (24,
    // 124), index (4, 8, 104, 108), 1-bit masks, gray (255), gray-plus (254).
    PcodeEmitters image;
    PcodeEmitters image64;
    PcodeEmitters indexImage;
    PcodeEmitters indexImage64;
    PcodeEmitters maskImage;
    PcodeEmitters maskImage64;
    PcodeEmitters grayImage;
    PcodeEmitters grayImage64;
    PcodeEmitters grayImage2;
    PcodeEmitters grayImage2_64;
    // Images magnified by whole numbers.
    PcodeEmitters image_I;
    PcodeEmitters indexImage_I;
    PcodeEmitters maskImage_I;
    PcodeEmitters grayImage_I;
    PcodeEmitters grayImage2_I;
    // Images turned beforehand and placed by scale factors.
    PcodeEmitters scaleImage;
    PcodeEmitters scaleImage64;
    // Colour images under the identity image matrix.
    PcodeEmitters exceptiveImage;
    // The compression type of the device's current 24-bit image: 2 (rgbx)
    // or 4 (colour planes).
    int32_t (*decideCompressType)(const device* dev);
};

}  // namespace render
