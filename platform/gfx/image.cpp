/*
 * Copies caller pixels into an image that owns tightly packed RGBA bytes, once the size and layout
 * have passed a check.
 */
#include "platform/gfx/image.h"

#include "pixels.h"

namespace platform::gfx {

std::shared_ptr<const Image> Image::fromPixels(const void* pixels, int width, int height, size_t bytesPerRow,
                                               PixelLayout layout, bool shouldInterpolate)
{
    if (pixels == nullptr || !checkedImageBytes(width, height, bytesPerRow, layout)) {
        return nullptr;
    }
    const size_t bpp = bytesPerPixel(layout);
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const auto* src = static_cast<const uint8_t*>(pixels);
    uint8_t* dst = rgba.data();
    for (int y = 0; y < height; ++y) {
        // Source rows begin bytesPerRow apart and may carry padding. The output has none, so dst
        // runs straight on, 4 bytes a pixel.
        const uint8_t* row = src + static_cast<size_t>(y) * bytesPerRow;
        for (int x = 0; x < width; ++x, dst += 4) {
            pixelToRGBA(row + static_cast<size_t>(x) * bpp, layout, dst);
        }
    }
    return std::make_shared<const Image>(width, height, std::move(rgba), shouldInterpolate);
}

}  // namespace platform::gfx
