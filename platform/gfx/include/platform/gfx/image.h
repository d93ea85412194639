#pragma once
// Images: pixels copied from memory or decoded from PNG, JPEG and TIFF files,
// kept as premultiplied R,G,B,A bytes with the top row first.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::gfx {

// Pixel layouts of bitmap contexts and image memory.
enum class PixelLayout {
    RGBAPremultipliedLast,  // 4 bytes R,G,B,A, colour premultiplied by alpha
    RGBX,                   // 4 bytes R,G,B and an ignored byte: opaque
    Gray8,                  // 1 byte of gray, opaque
};

constexpr size_t bytesPerPixel(PixelLayout layout)
{
    return layout == PixelLayout::Gray8 ? 1 : 4;
}

class Image {
public:
    // Copies width x height pixels of the layout from memory whose rows are
    // bytesPerRow apart. nullptr for a zero or oversized size, too short rows
    // or no memory.
    static std::shared_ptr<const Image> fromPixels(const void* pixels, int width, int height, size_t bytesPerRow,
                                                   PixelLayout layout, bool shouldInterpolate = true);
    // Decoded files; nullptr when the file is missing or not a valid image.
    static std::shared_ptr<const Image> fromPNGFile(const std::string& path, bool shouldInterpolate = true);
    static std::shared_ptr<const Image> fromJPEGFile(const std::string& path, bool shouldInterpolate = true);
    // The first image of a TIFF file, any photometric kind libtiff reads.
    static std::shared_ptr<const Image> fromTIFFFile(const std::string& path, bool shouldInterpolate = true);

    int width() const { return width_; }
    int height() const { return height_; }
    bool shouldInterpolate() const { return interpolate_; }
    // Premultiplied R,G,B,A bytes, rows of 4 x width bytes, top row first.
    const std::vector<uint8_t>& rgba() const { return rgba_; }
    // Made as opaque: drawn as colour alone, so that covering paints copy
    // rather than blend (the same dots, every alpha byte being 255).
    bool opaque() const { return opaque_; }

    // opaque only where every alpha byte is 255.
    Image(int width, int height, std::vector<uint8_t> rgba, bool shouldInterpolate, bool opaque = false)
        : width_(width), height_(height), interpolate_(shouldInterpolate), opaque_(opaque), rgba_(std::move(rgba))
    {}

private:
    int width_;
    int height_;
    bool interpolate_;
    bool opaque_;
    std::vector<uint8_t> rgba_;
};

// Writes pixel memory of a layout as a PNG file (colour with alpha, colour,
// or gray); true on success. For looking at what a test drew.
bool writePNGFile(const std::string& path, const void* pixels, int width, int height, size_t bytesPerRow,
                  PixelLayout layout);

}  // namespace platform::gfx
