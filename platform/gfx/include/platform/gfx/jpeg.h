#pragma once
// JPEG data in memory decoded into R,G,B,X or gray samples, whole or as far
// as damaged data allows.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace platform::gfx {

enum class JpegOutput {
    RGBX,  // 4 bytes R,G,B,X per pixel; X is 255, or 0 for pixels converted from CMYK
    Gray,  // 1 byte per pixel
};

struct DecodedJpeg {
    int width = 0;
    int height = 0;
    // Rows of width x 4 (RGBX) or width (gray) bytes without padding, top
    // row first; only the rows that decoded, so the size is rows x row bytes.
    std::vector<uint8_t> pixels;
    int rows = 0;
    bool complete = false;  // false when the data broke off or was damaged
    bool cmyk = false;      // the samples were CMYK, converted as below
};

// Largest side the decoder accepts.
constexpr int kMaxJpegSide = 32767;

// Decodes JPEG data. CMYK samples (their Adobe inversion undone) become
// R = (255 - C)(255 - K) / 255, likewise G and B, truncated; gray output of
// CMYK takes the luminance of that colour. Data that breaks off or is
// damaged after some rows gives those rows with complete false. nullopt
// when nothing decodes, a side is over kMaxJpegSide, the pixel count is over
// maxPixels, memory runs out, or mayTake, when given, refuses the pixels'
// bytes before they are allocated.
std::optional<DecodedJpeg> decodeJpeg(std::span<const uint8_t> data, JpegOutput output, uint64_t maxPixels,
                                      const std::function<bool(uint64_t bytes)>& mayTake = {});

}  // namespace platform::gfx
