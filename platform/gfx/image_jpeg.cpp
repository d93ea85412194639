// JPEG data and files decoded through the C decoder core, which keeps
// libjpeg's longjmp away from C++ frames.

#include <fstream>
#include <iterator>
#include <new>

#include "jpeg_core.h"
#include "pixels.h"
#include "platform/gfx/image.h"
#include "platform/gfx/jpeg.h"

namespace platform::gfx {
namespace {

// Passes through the C decoder as a bare pointer. Both members are borrowed and must last for the
// whole decode call.
struct PixelSink {
    std::vector<uint8_t>* pixels;
    const std::function<bool(uint64_t)>* mayTake;
};

// Called from C code, so a failed allocation becomes null instead of an exception crossing C
// frames. Being noexcept, it ends the program if mayTake throws anything but bad_alloc.
uint8_t* allocInto(void* context, size_t bytes) noexcept
{
    try {
        const auto* sink = static_cast<const PixelSink*>(context);
        // An empty function sets no limit; otherwise it is asked before the memory is taken.
        if (*sink->mayTake && !(*sink->mayTake)(bytes)) {
            return nullptr;
        }
        sink->pixels->assign(bytes, 0);
        return sink->pixels->data();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

std::optional<DecodedJpeg> decodeJpeg(std::span<const uint8_t> data, JpegOutput output, uint64_t maxPixels,
                                      const std::function<bool(uint64_t bytes)>& mayTake)
{
    DecodedJpeg decoded;
    vorna_jpeg_info info{};
    PixelSink sink{&decoded.pixels, &mayTake};
    const int result = vorna_jpeg_decode(data.data(), data.size(),
                                         output == JpegOutput::Gray ? VORNA_JPEG_OUT_GRAY : VORNA_JPEG_OUT_RGBX,
                                         kMaxJpegSide, maxPixels, allocInto, &sink, &info);
    if (result == VORNA_JPEG_FAILED) {
        return std::nullopt;
    }
    decoded.width = info.width;
    decoded.height = info.height;
    decoded.rows = info.rows;
    decoded.complete = result == VORNA_JPEG_COMPLETE;
    decoded.cmyk = info.cmyk != 0;
    // Trims the buffer to the rows reported: 40 rows of an RGBX picture 100 pixels wide keep 400 *
    // 40 = 16000 bytes, while height still comes from info.height.
    const size_t rowBytes = static_cast<size_t>(info.width) * (output == JpegOutput::Gray ? 1 : 4);
    decoded.pixels.resize(rowBytes * static_cast<size_t>(info.rows));
    return decoded;
}

std::shared_ptr<const Image> Image::fromJPEGFile(const std::string& path, bool shouldInterpolate)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return nullptr;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto decoded = decodeJpeg(bytes, JpegOutput::RGBX, kMaxPixels);
    // An image file that breaks off would be drawn with made-up rows.
    if (!decoded || !decoded->complete) {
        return nullptr;
    }
    // The fourth RGBX byte is not alpha, but Image takes RGBA, so each one is made opaque. Full
    // alpha leaves the colours valid as premultiplied values.
    for (size_t i = 3; i < decoded->pixels.size(); i += 4) {
        decoded->pixels[i] = 255;
    }
    return std::make_shared<const Image>(decoded->width, decoded->height, std::move(decoded->pixels),
                                         shouldInterpolate);
}

}  // namespace platform::gfx
