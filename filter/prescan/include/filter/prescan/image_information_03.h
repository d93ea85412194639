#pragma once
// ImageInformation03: a photo unit of library version 1 with its bitmap
// descriptors and RGB samples read from the image.

#include <cstdint>

#include "filter/prescan/image_information.h"
#include "filter/prescan/qwd_records.h"

class GfxImageColorMap;
class PDFStream;

namespace filter::prescan {

class ImageInformation03 : public ImageInformation {
public:
    ImageInformation03() { version_ = 1; }

    // Records the unit and reads its samples: 0, or kMemFullErr when the
    // sample buffer's size overflows or cannot be had.
    int32_t setImageInformation(PDFStream* str, long sx, long sy, int32_t width, int32_t height, long dw, long dh,
                                const platform::gfx::Rect& rect, GfxImageColorMap* colorMap);

    const _StrBitmapInfo& sourceInfo() const { return src_; }
    const _StrBitmapInfo& destinationInfo() const { return dst_; }
    // Rows of width x 3 bytes, one after the other.
    const std::vector<uint8_t>& samples() const { return samples_; }

private:
    _StrBitmapInfo src_{};
    _StrBitmapInfo dst_{};
};

}  // namespace filter::prescan
