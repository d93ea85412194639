// TIFF files through libtiff's RGBA reader, which turns every photometric
// kind, bit depth and orientation into premultiplied R,G,B,A rows.

#include <tiffio.h>

#include <cstdarg>
#include <memory>

#include "pixels.h"
#include "platform/gfx/image.h"

namespace platform::gfx {
namespace {

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
struct OptionsFree {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

// libtiff's messages are not ours to print; an error fails the read.
int noteError(TIFF*, void* flag, const char*, const char*, va_list)
{
    *static_cast<bool*>(flag) = true;
    return 1;
}

int ignoreWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

}  // namespace

std::shared_ptr<const Image> Image::fromTIFFFile(const std::string& path, bool shouldInterpolate)
{
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (!options) {
        return nullptr;
    }
    bool failed = false;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), noteError, &failed);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), ignoreWarning, nullptr);
    // No single buffer of libtiff's may exceed what a whole image of ours may hold.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(kMaxPixels * 4));
    std::unique_ptr<TIFF, TiffCloser> tiff(TIFFOpenExt(path.c_str(), "r", options.get()));
    if (!tiff || failed) {
        return nullptr;
    }
    uint32_t w = 0;
    uint32_t h = 0;
    if (TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &w) != 1 ||
        TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &h) != 1 || w == 0 || h == 0 || w > kMaxPixelSide ||
        h > kMaxPixelSide || uint64_t{w} * h > kMaxPixels) {
        return nullptr;
    }
    char message[1024] = {};
    if (TIFFRGBAImageOK(tiff.get(), message) != 1) {
        return nullptr;
    }
    std::vector<uint32_t> raster(static_cast<size_t>(w) * h);
    if (TIFFReadRGBAImageOriented(tiff.get(), w, h, raster.data(), ORIENTATION_TOPLEFT, 0) != 1 || failed) {
        return nullptr;
    }
    // The reader packs each pixel as A,B,G,R from the high byte down and
    // premultiplies unassociated alpha itself.
    std::vector<uint8_t> rgba(raster.size() * 4);
    for (size_t i = 0; i < raster.size(); ++i) {
        const uint32_t p = raster[i];
        rgba[i * 4] = static_cast<uint8_t>(TIFFGetR(p));
        rgba[i * 4 + 1] = static_cast<uint8_t>(TIFFGetG(p));
        rgba[i * 4 + 2] = static_cast<uint8_t>(TIFFGetB(p));
        rgba[i * 4 + 3] = static_cast<uint8_t>(TIFFGetA(p));
    }
    return std::make_shared<const Image>(static_cast<int>(w), static_cast<int>(h), std::move(rgba), shouldInterpolate);
}

}  // namespace platform::gfx
