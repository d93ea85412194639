#pragma once
// Pixel conversions between the caller-visible layouts and the premultiplied
// R,G,B,A rows that images keep.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/gfx/image.h"

namespace platform::gfx {

// Largest width or height of an image or bitmap context (the drawing
// library's own limit).
constexpr int kMaxPixelSide = 32767;
// Largest decoded image, a sanity bound against files that claim huge sizes.
constexpr uint64_t kMaxPixels = uint64_t{1} << 28;

// width x height x bytes per pixel, when the size is valid and the rows fit
// in bytesPerRow.
std::optional<size_t> checkedImageBytes(int width, int height, size_t bytesPerRow, PixelLayout layout);

// One pixel of a layout as premultiplied R,G,B,A.
void pixelToRGBA(const uint8_t* src, PixelLayout layout, uint8_t out[4]);

// One premultiplied R,G,B,A pixel stored in a layout (gray takes the
// luminance; layouts without alpha drop it).
void rgbaToPixel(const uint8_t rgba[4], PixelLayout layout, uint8_t* dst);

// 0-255 colour times 0-255 alpha, rounded, divided by 255.
inline uint8_t premultiply(uint8_t value, uint8_t alpha)
{
    const unsigned t = unsigned{value} * alpha + 128;
    return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

inline uint8_t unpremultiply(uint8_t value, uint8_t alpha)
{
    if (alpha == 0) {
        return 0;
    }
    const unsigned v = (unsigned{value} * 255 + alpha / 2) / alpha;
    return static_cast<uint8_t>(v > 255 ? 255 : v);
}

}  // namespace platform::gfx
