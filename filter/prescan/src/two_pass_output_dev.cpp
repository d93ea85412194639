// The pre-scan pass's device: page sizes and the image count.
#include "filter/prescan/two_pass_output_dev.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/prescan/two_pass.h"

namespace filter::prescan {

namespace {

constexpr int32_t kSoftMaskKind = 1;
constexpr int32_t kSoftMaskKindTransparent = 5;
constexpr int32_t kPortrait = 1;

uint32_t clampedUnits(double value)
{
    if (!(value > 0.0)) {
        return 0;
    }
    return value >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(value);
}

}  // namespace

TwoPassOutputDev::TwoPassOutputDev(TwoPass* twoPass, filter::job::GlobalVPParams* job)
    : OutputDev(twoPass), prescan_(twoPass)
{
    if (job == nullptr) {
        return;
    }
    job->getPageSize(&jobWidth_, &jobHeight_);
    if (job->getPDEorientation() != kPortrait) {
        std::swap(jobWidth_, jobHeight_);
    }
    alphaBlend_ = job->isPDEcolor() != 0 &&
                  (job->isDependSupportAlphaBlend() != 0 || job->isDependAlphaBlendSupportPrinter() != 0);
    job->setcurPageColor(job->isPDEcolor());
}

TwoPassOutputDev::~TwoPassOutputDev() = default;

void TwoPassOutputDev::startPage(int /*pageNum*/, GfxState* state)
{
    if (state == nullptr) {
        return;
    }
    pageWidth_ = clampedUnits(state->getPageWidth());
    pageHeight_ = clampedUnits(state->getPageHeight());
}

void TwoPassOutputDev::drawImage(GfxState* state, Object* ref, PDFStream* str, int width, int height,
                                 GfxImageColorMap* colorMap, int* maskColors, int inlineImg, int kind)
{
    if (prescan_ != nullptr && kind != kSoftMaskKind && kind != kSoftMaskKindTransparent) {
        prescan_->countImageData();
    }
    // Consumes an inline image's data so the content goes on after it.
    OutputDev::drawImage(state, ref, str, width, height, colorMap, maskColors, inlineImg, kind);
}

}  // namespace filter::prescan
