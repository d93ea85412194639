/*
 * Allocates white off-screen bitmaps and wraps their pixels as images. Pixel memory and context
 * can fail separately, so a caller needs to check each of them.
 */
#include "mark_canvas.h"

#include <cstring>

namespace kernova::marks {

WhiteBitmap makeWhiteBitmap(int width, int height)
{
    WhiteBitmap b;
    if (width < 1 || height < 1 || width > kMaxMarkBitmapSide || height > kMaxMarkBitmapSide) {
        return b;
    }
    // The side limit bounds this at 4096 x 4096 x 4 = 67,108,864 bytes, so the product cannot
    // overflow.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    b.pixels.reset(static_cast<uint8_t*>(std::malloc(bytes)));
    if (!b.pixels) {
        return b;
    }
    std::memset(b.pixels.get(), 0xFF, bytes);
    // Set only once memory exists; a failed bitmap keeps sides of 0.
    b.width = width;
    b.height = height;
    b.context = platform::gfx::Context::createBitmap(b.pixels.get(), width, height, static_cast<size_t>(width) * 4,
                                                     platform::gfx::PixelLayout::RGBAPremultipliedLast);
    return b;
}

std::shared_ptr<const platform::gfx::Image> imageOf(const WhiteBitmap& bitmap, platform::gfx::PixelLayout layout)
{
    if (!bitmap.pixels) {
        return nullptr;
    }
    return platform::gfx::Image::fromPixels(bitmap.pixels.get(), bitmap.width, bitmap.height,
                                            static_cast<size_t>(bitmap.width) * 4, layout);
}

}  // namespace kernova::marks
