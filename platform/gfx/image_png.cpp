// PNG files through libpng's simplified interface, which handles every bit
// depth, palette and gamma and reports errors without long jumps into our code.

#include <png.h>

#include "pixels.h"
#include "platform/gfx/image.h"

namespace platform::gfx {
namespace {

// Ties libpng's read state to a scope, so every early return frees it. A copy would free the same
// state twice, hence none is allowed. libpng refuses a structure whose version is not set.
struct PngImage {
    png_image image{};
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};

}  // namespace

std::shared_ptr<const Image> Image::fromPNGFile(const std::string& path, bool shouldInterpolate)
{
    PngImage png;
    if (!png_image_begin_read_from_file(&png.image, path.c_str())) {
        return nullptr;
    }
    const int width = static_cast<int>(png.image.width);
    const int height = static_cast<int>(png.image.height);
    // The header's unsigned sizes are tested before the int copies are used, and the product is
    // formed in 64 bits: 65536 * 65536 would wrap to 0 in 32.
    if (png.image.width > kMaxPixelSide || png.image.height > kMaxPixelSide ||
        uint64_t{png.image.width} * png.image.height > kMaxPixels ||
        !checkedImageBytes(width, height, static_cast<size_t>(width) * 4, PixelLayout::RGBAPremultipliedLast)) {
        return nullptr;
    }
    // The format must be chosen first, since PNG_IMAGE_SIZE counts from it: four bytes a pixel
    // here, whatever the file holds.
    png.image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png.image));
    if (!png_image_finish_read(&png.image, nullptr, rgba.data(), 0, nullptr)) {
        return nullptr;
    }
    // libpng delivers straight alpha while Image holds premultiplied colour: 200 at alpha 128
    // becomes about 100.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const uint8_t a = rgba[i + 3];
        rgba[i] = premultiply(rgba[i], a);
        rgba[i + 1] = premultiply(rgba[i + 1], a);
        rgba[i + 2] = premultiply(rgba[i + 2], a);
    }
    return std::make_shared<const Image>(width, height, std::move(rgba), shouldInterpolate);
}

bool writePNGFile(const std::string& path, const void* pixels, int width, int height, size_t bytesPerRow,
                  PixelLayout layout)
{
    if (pixels == nullptr || !checkedImageBytes(width, height, bytesPerRow, layout)) {
        return false;
    }
    // Rows in the file's own layout: straight alpha, colour, or gray.
    const size_t outBpp = layout == PixelLayout::RGBAPremultipliedLast ? 4 : layout == PixelLayout::RGBX ? 3 : 1;
    const size_t inBpp = bytesPerPixel(layout);
    std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height) * outBpp);
    const auto* src = static_cast<const uint8_t*>(pixels);
    uint8_t* dst = out.data();
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = src + static_cast<size_t>(y) * bytesPerRow;
        for (int x = 0; x < width; ++x, dst += outBpp) {
            const uint8_t* p = row + static_cast<size_t>(x) * inBpp;
            // PNG stores straight alpha, so the premultiplied colour is converted back using p[3].
            if (layout == PixelLayout::RGBAPremultipliedLast) {
                dst[0] = unpremultiply(p[0], p[3]);
                dst[1] = unpremultiply(p[1], p[3]);
                dst[2] = unpremultiply(p[2], p[3]);
                dst[3] = p[3];
            } else {
                // Copies the leading outBpp bytes: three for RGBX, which leaves its fourth byte
                // behind, or one for gray.
                for (size_t i = 0; i < outBpp; ++i) {
                    dst[i] = p[i];
                }
            }
        }
    }
    PngImage png;
    png.image.width = static_cast<png_uint_32>(width);
    png.image.height = static_cast<png_uint_32>(height);
    // Must agree with outBpp above, 4, 3 or 1 bytes, because libpng derives the row length from
    // the format and width when the stride is 0.
    png.image.format = layout == PixelLayout::RGBAPremultipliedLast ? PNG_FORMAT_RGBA
                       : layout == PixelLayout::RGBX                ? PNG_FORMAT_RGB
                                                                    : PNG_FORMAT_GRAY;
    return png_image_write_to_file(&png.image, path.c_str(), 0, out.data(), 0, nullptr) != 0;
}

}  // namespace platform::gfx
