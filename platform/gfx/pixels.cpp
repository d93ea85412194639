/*
 * Validates image buffer dimensions and converts single pixels to and from R,G,B,A bytes, with one
 * switch case per layout. The conversions check neither pointers nor lengths, so callers must
 * supply enough bytes for the layout.
 */
#include "pixels.h"

#include <limits>

namespace platform::gfx {

std::optional<size_t> checkedImageBytes(int width, int height, size_t bytesPerRow, PixelLayout layout)
{
    if (width <= 0 || height <= 0 || width > kMaxPixelSide || height > kMaxPixelSide) {
        return std::nullopt;
    }
    const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel(layout);
    // Dividing the maximum avoids overflow in the check itself. As rowBytes is at most
    // bytesPerRow, the product below cannot overflow either.
    if (bytesPerRow < rowBytes || bytesPerRow > std::numeric_limits<size_t>::max() / static_cast<size_t>(height)) {
        return std::nullopt;
    }
    // Row padding is not counted: 4 x 4 RGBX with 20 bytes per row gives 64, not 80.
    return rowBytes * static_cast<size_t>(height);
}

void pixelToRGBA(const uint8_t* src, PixelLayout layout, uint8_t out[4])
{
    switch (layout) {
    case PixelLayout::RGBAPremultipliedLast:
        out[0] = src[0];
        out[1] = src[1];
        out[2] = src[2];
        out[3] = src[3];
        return;
    case PixelLayout::RGBX:
        out[0] = src[0];
        out[1] = src[1];
        out[2] = src[2];
        out[3] = 255;
        return;
    case PixelLayout::Gray8:
        out[0] = out[1] = out[2] = src[0];
        out[3] = 255;
        return;
    }
}

void rgbaToPixel(const uint8_t rgba[4], PixelLayout layout, uint8_t* dst)
{
    switch (layout) {
    case PixelLayout::RGBAPremultipliedLast:
        dst[0] = rgba[0];
        dst[1] = rgba[1];
        dst[2] = rgba[2];
        dst[3] = rgba[3];
        return;
    case PixelLayout::RGBX:
        dst[0] = rgba[0];
        dst[1] = rgba[1];
        dst[2] = rgba[2];
        dst[3] = 255;
        return;
    // Adding 128 rounds to nearest: pure red gives (77 * 255 + 128) >> 8 = 77.
    case PixelLayout::Gray8:
        // Weights sum to 256, so a gray pixel converts to itself.
        dst[0] = static_cast<uint8_t>((77u * rgba[0] + 150u * rgba[1] + 29u * rgba[2] + 128u) >> 8);
        return;
    }
}

}  // namespace platform::gfx
