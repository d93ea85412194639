// Recording a photo unit's RGB samples.
#include "filter/prescan/image_information_03.h"

#include <algorithm>
#include <new>

#include "filter/interp/gfx_color.h"
#include "filter/interp/gfx_image_color_map.h"
#include "filter/pdf/pdf_stream.h"
#include "platform/core/errors.h"
#include "qwdaccess/qwd_access.h"

namespace filter::prescan {

// The geometry is recorded first, so it is set even when the call then fails. Both descriptors
// start at the image's own size; PreQWDConvertImage may change them later.
int32_t ImageInformation03::setImageInformation(PDFStream* str, long sx, long sy, int32_t width, int32_t height,
                                                long dw, long dh, const platform::gfx::Rect& rect,
                                                GfxImageColorMap* colorMap)
{
    setGeometry(sx, sy, width, height, dw, dh, rect);
    int32_t bytes = 0;
    // The buffer is never smaller than the pixels written below: width 10 and height 2 give 2 x 24
    // x 2 = 96 bytes, while 10 x 2 x 3 = 60 are filled. The rest keeps its zeros.
    if (!fillBitmapInfo(width, height, &src_) || !fillBitmapInfo(width, height, &dst_) ||
        !sampleBufferBytes(width, height, &bytes)) {
        return platform::core::kMemFullErr;
    }
    try {
        samples_.assign(static_cast<size_t>(bytes), 0);
    } catch (const std::bad_alloc&) {
        return platform::core::kMemFullErr;
    }
    // Without a stream or colour map the unit still counts as recorded, with samples that are all
    // zero.
    if (str == nullptr || colorMap == nullptr) {
        return platform::core::kNoErr;
    }
    ImagePDFStream pixels(str, width, colorMap->getNumPixelComps(), colorMap->getBits());
    pixels.ResetWithComps();
    unsigned char pix[gfxColorMaxComps] = {};
    size_t at = 0;
    // Pixels must be read in stream order, row by row, because GetPixel advances the stream. The
    // rows are packed without padding, so one running index is enough.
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

// The record lives in sampling_ as raw zeroed bytes and stays there for QWDSumSamplingImage. The
// library has to initialise it before the samples are read into it; a failed initialisation skips
// the sampling and its code is returned.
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

// Needs an earlier QWDSamplingImage: an empty sampling_ means there is nothing to add, and answers
// kMemFullErr.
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
    // Emptied whatever the result, so a second call cannot add the same unit to the sum twice.
    sampling_ = {};
    return result;
}

namespace {

// The library's answer for a photo object that is ready.
constexpr int32_t kPhotoInitDone = 65536;
// The larger limit, twice the smaller one, applies to drawing mode 2 alone.
constexpr uint32_t kMemoryLimitLarge = 39321600;
constexpr uint32_t kMemoryLimitSmall = 19660800;
constexpr int32_t kDrawingModeLarge = 2;
// Effects from this value up work on the unit's union and offset rectangles instead of the whole
// image.
constexpr int32_t kTextureEffect = 2;

// Keeps the low 16 bits with their sign: -1 stays -1, and 65535 becomes -1 as well.
int32_t code16(int32_t result)
{
    return static_cast<int16_t>(result);
}

// Doubling magnifies w pixels into 2w - 1: the buffer's columns from the
// magnified width on take its last pixel instead of staying black.
void repeatLastColumn(uint8_t* rows, int32_t magnifiedWidth, int32_t width, int32_t height)
{
    // Also keeps the pointer to the last pixel from falling before the row when the magnified
    // width is 0.
    if (magnifiedWidth <= 0 || magnifiedWidth >= width) {
        return;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    for (int32_t r = 0; r < height; ++r) {
        uint8_t* row = rows + static_cast<size_t>(r) * rowBytes;
        const uint8_t* last = row + static_cast<size_t>(magnifiedWidth - 1) * 3;
        // With 100 pixels doubled, width is 200 and magnifiedWidth 199, so column 199 takes the
        // colour of column 198.
        for (int32_t c = magnifiedWidth; c < width; ++c) {
            std::copy(last, last + 3, row + static_cast<size_t>(c) * 3);
        }
    }
}

}  // namespace

// Creates the photo object, settles the two descriptors and initialises the object with them. If
// creation fails, *photo is null; if only the initialisation fails, *photo still holds the object
// and it remains the caller's.
int32_t ImageInformation03::PreQWDConvertImage(tagCPhotoJob* job, int32_t resolutionConversion, int32_t specialEffect,
                                               int32_t drawingMode, uint32_t* scale, tagCPhotoMan** photo)
{
    *photo = nullptr;
    int32_t result = qwdPhotoCreateAccess(job, nullptr, photo);
    if (result != 0) {
        *photo = nullptr;
        return code16(result);
    }
    const uint32_t limit = drawingMode == kDrawingModeLarge ? kMemoryLimitLarge : kMemoryLimitSmall;
    uint32_t kind = 0;
    const UnitRect dstRect = getDstRect();
    const UnitRect unionRect = getSrcUnionRect();
    // Resolution conversion takes precedence over a texture effect: only the destination changes
    // size and the source stays the full image. A texture effect alone gives both descriptors the
    // size of the union rectangle. In the remaining case both keep the size set before.
    if (resolutionConversion != 0) {
        fillBitmapInfo(static_cast<int32_t>(dstRect.w), static_cast<int32_t>(dstRect.h), &dst_);
        kind = 1;
    } else if (specialEffect >= kTextureEffect) {
        fillBitmapInfo(static_cast<int32_t>(unionRect.w), static_cast<int32_t>(unionRect.h), &src_);
        fillBitmapInfo(static_cast<int32_t>(unionRect.w), static_cast<int32_t>(unionRect.h), &dst_);
    }
    // The library writes four answers that are not used here; only scale is handed back to the
    // caller.
    int32_t answers[4] = {};
    result = qwdPhotoInitAccess(*photo, kind, &src_, &dst_, limit, &answers[0], &answers[1], &answers[2], &answers[3],
                                scale);
    // The ready answer 65536 is a success and must not reach the caller as a code, so it is turned
    // into 0 explicitly.
    return result == kPhotoInitDone ? 0 : code16(result);
}

// Runs the library's steps in a fixed order: statistics, source band, destination, source release,
// destruction. Each step before the destruction runs only while the result is 0.
int32_t ImageInformation03::QWDConvertImage(tagCPhotoMan* photo, int32_t enhancement, int32_t resolutionConversion,
                                            int32_t specialEffect, uint32_t scale, int32_t srcWidth, int32_t srcHeight,
                                            uint8_t* src, uint8_t* dst)
{
    int32_t result = 0;
    // Without statistics the conversion goes on uncorrected by them; their absence is no error.
    if (enhancement == 1 && stats_) {
        result = qwdPhotoSetSampNOIAccess(photo, reinterpret_cast<S_PARAM*>(stats_->data()));
    }
    const UnitRect offset = getOffsetSRect();
    const bool texture = specialEffect >= kTextureEffect;
    _StrBitmapInfo band{};
    if (result == 0) {
        const int32_t x = texture ? static_cast<int32_t>(offset.x) : 0;
        const int32_t y = texture ? static_cast<int32_t>(offset.y) : 0;
        // A texture band is described by the offset rectangle, so srcWidth and srcHeight count
        // only for the other effects.
        const bool ok = texture ? fillBitmapInfo(static_cast<int32_t>(offset.w), static_cast<int32_t>(offset.h), &band)
                                : fillBitmapInfo(srcWidth, srcHeight, &band);
        result = ok ? qwdPhotoSrcAddAccess(photo, x, y, &band, src) : platform::core::kMemFullErr;
    }
    if (result == 0) {
        int32_t x = 0, y = 0, w = dst_.width, h = dst_.height;
        _StrBitmapInfo target = dst_;
        bool scaled = false;
        if (resolutionConversion != 0) {
            // The product is formed in 64 bits and capped, as scale times a width can exceed 32
            // bits. Scale 2 and width 100 give 200.
            int64_t sw = static_cast<int64_t>(scale) * srcWidth;
            int64_t sh = static_cast<int64_t>(scale) * srcHeight;
            w = sw > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sw);
            h = sh > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sh);
            // The library answers the magnified size in the destination
            // descriptor with row bytes 0 for the caller to fill; the rows
            // go into the caller's buffer of w x h pixels.
            scaled = fillBitmapInfo(w, h, &target);
            if (!scaled) {
                result = platform::core::kMemFullErr;
            }
        } else if (texture) {
            x = static_cast<int32_t>(offset.x);
            y = static_cast<int32_t>(offset.y);
            w = static_cast<int32_t>(offset.w);
            h = static_cast<int32_t>(offset.h);
        }
        if (result == 0) {
            result = qwdPhotoDestGetAccess(photo, x, y, w, h, &target, dst, 0, 0);
        }
        // dst_.width is the magnified width, while w is the width of the caller's buffer; the
        // columns between them are filled here.
        if (result == 0 && scaled) {
            repeatLastColumn(dst, dst_.width, w, h);
        }
    }
    if (result == 0) {
        const int32_t x = static_cast<int32_t>(offset.x);
        const int32_t y = static_cast<int32_t>(offset.y);
        // The release takes the far corner, not a size: x 10 and w 50 are passed as 10 and 60.
        result = qwdPhotoSrcReleaseAccess(photo, x, y, x + static_cast<int32_t>(offset.w),
                                          y + static_cast<int32_t>(offset.h));
    }
    // Runs after a failure too, so photo must not be used after this call. An earlier error takes
    // precedence over the destruction's own code.
    const int32_t destroyed = qwdPhotoDestroyAccess(photo);
    return code16(result != 0 ? result : destroyed);
}

}  // namespace filter::prescan
