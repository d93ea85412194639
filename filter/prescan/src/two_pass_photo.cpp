// The pre-scan's photo duty: which images qualify, and the groups of
// connected image units per page.
#include <new>

#include "filter/interp/gfx_color.h"
#include "filter/interp/gfx_image_color_map.h"
#include "filter/interp/gfx_state.h"
#include "filter/pdf/pdf_stream.h"
#include "filter/prescan/two_pass.h"
#include "platform/core/errors.h"

namespace filter::prescan {

using namespace filter::job;

namespace {

// The interpreter's image kinds: soft-mask data, and the image it masks.
bool isMaskData(int32_t kind)
{
    return kind == 1 || kind == 5;
}

bool isMaskedImage(int32_t kind)
{
    return kind == 2 || kind == 6;
}

constexpr int32_t kPlainImage = 0;
constexpr int32_t kPhotoBits = 8;
constexpr unsigned char kOpaque = 255;

}  // namespace

int32_t TwoPass::isQWDDataCheck(int32_t width, int32_t height, GfxImageColorMap* colorMap, GfxState* state,
                                PDFStream* str, int* maskColors, int32_t kind)
{
    if ((mode_ & kTwoPassPhotoCorrection) == 0) {
        return 0;
    }
    if (width < 2 || height < 2 || maskColors != nullptr) {
        smaskFlag_ = 0;
        return 0;
    }
    if (!isMaskData(kind) && (state == nullptr || state->getFillOpacity() != 1.0)) {
        smaskFlag_ = 0;
        return 0;
    }
    if (isMaskData(kind)) {
        // The mask qualifies its image only when every value is opaque.
        smaskFlag_ = 0;
        if (str == nullptr || colorMap == nullptr) {
            return 0;
        }
        maskJudged_ = true;
        ImagePDFStream pixels(str, width, colorMap->getNumPixelComps(), colorMap->getBits());
        pixels.ResetWithComps();
        unsigned char pix[gfxColorMaxComps] = {};
        for (int64_t i = 0; i < static_cast<int64_t>(width) * height; ++i) {
            pixels.GetPixel(pix);
            GfxRGB rgb{};
            colorMap->getRGB(pix, &rgb);
            if (colToByte(rgb.r) < kOpaque) {
                return 0;
            }
        }
        smaskFlag_ = 1;
        return 0;
    }
    if (isMaskedImage(kind)) {
        // Only a mask judged for this image counts: without alpha blending
        // the image is drawn once before its mask, and the flag then still
        // holds the previous image's answer.
        const bool judged = maskJudged_;
        maskJudged_ = false;
        return judged && smaskFlag_ != 0 ? 1 : 0;
    }
    smaskFlag_ = 0;
    return (kind == kPlainImage && colorMap != nullptr && colorMap->getBits() >= kPhotoBits) ? 1 : 0;
}

int32_t TwoPass::addQwdParameter()
{
    try {
        groups_.push_back(std::make_unique<QWDParameter>(getCurPageNum()));
    } catch (const std::bad_alloc&) {
        return platform::core::kMemFullErr;
    }
    currentGroup_ = groups_.back().get();
    return platform::core::kNoErr;
}

ImageInformation* TwoPass::addImgInfoSUnit(std::unique_ptr<ImageInformation> unit)
{
    if (currentGroup_ == nullptr || !unit) {
        return nullptr;
    }
    unit->setIdentificationNumber(imageNumber_, smaskFlag_);
    ImageInformation* kept = unit.get();
    currentGroup_->AddImgInfoSUnit(std::move(unit));
    return kept;
}

}  // namespace filter::prescan
