// Recording a photo unit's RGB samples.
#include "filter/prescan/image_information_03.h"

#include <new>

#include "filter/interp/gfx_color.h"
#include "filter/interp/gfx_image_color_map.h"
#include "filter/pdf/pdf_stream.h"
#include "platform/core/errors.h"
#include "qwdaccess/qwd_access.h"

namespace filter::prescan {

int32_t ImageInformation03::setImageInformation(PDFStream* str, long sx, long sy, int32_t width, int32_t height,
                                                long dw, long dh, const platform::gfx::Rect& rect,
                                                GfxImageColorMap* colorMap)
{
    setGeometry(sx, sy, width, height, dw, dh, rect);
    int32_t bytes = 0;
    if (!fillBitmapInfo(width, height, &src_) || !fillBitmapInfo(width, height, &dst_) ||
        !sampleBufferBytes(width, height, &bytes)) {
        return platform::core::kMemFullErr;
    }
    try {
        samples_.assign(static_cast<size_t>(bytes), 0);
    } catch (const std::bad_alloc&) {
        return platform::core::kMemFullErr;
    }
    if (str == nullptr || colorMap == nullptr) {
        return platform::core::kNoErr;
    }
    ImagePDFStream pixels(str, width, colorMap->getNumPixelComps(), colorMap->getBits());
    pixels.ResetWithComps();
    unsigned char pix[gfxColorMaxComps] = {};
    size_t at = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            pixels.GetPixel(pix);
            GfxRGB rgb{};
            colorMap->getRGB(pix, &rgb);
            samples_[at++] = colToByte(rgb.r);
            samples_[at++] = colToByte(rgb.g);
            samples_[at++] = colToByte(rgb.b);
        }
    }
    return platform::core::kNoErr;
}

int32_t ImageInformation03::QWDSamplingImage(tagCPhotoJob* job)
{
    try {
        sampling_.assign(kSamplingRecordBytes, 0);
    } catch (const std::bad_alloc&) {
        return platform::core::kMemFullErr;
    }
    auto* record = reinterpret_cast<H_PARAM*>(sampling_.data());
    int32_t result = qwdPhotoInitSampNOIAccess(job, record);
    if (result == 0) {
        result = qwdPhotoDoSampNOIAccess(job, &src_, samples_.data(), record);
    }
    return result;
}

int32_t ImageInformation03::QWDSumSamplingImage(tagCPhotoJob* job, H_PARAM* sum)
{
    if (sampling_.empty()) {
        return platform::core::kMemFullErr;
    }
    auto* record = reinterpret_cast<H_PARAM*>(sampling_.data());
    int32_t result = qwdPhotoSumSampNOIAccess(job, record, sum);
    if (result == 0) {
        result = qwdPhotoFreeSampNOIAccess(job, record);
    }
    sampling_ = {};
    return result;
}

}  // namespace filter::prescan
