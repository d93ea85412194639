// The pre-scan pass's device: page sizes and the image count.
#include "filter/prescan/two_pass_output_dev.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/prescan/image_information_03.h"
#include "filter/prescan/photo_geometry.h"
#include "filter/prescan/two_pass.h"
#include "platform/base/saturate.h"

namespace filter::prescan {

namespace {

// Follows the pages of the pre-scan without painting them: it notes the page size, counts images
// and hands photos that qualify to the controller. drawImage asks the controller about each image,
// and recordPhoto works out where a chosen one lies on the page, puts it in a group of connected
// units and has it sampled. Destroying the device ends the sampling, so that has to happen before
// the recorded results are used.
constexpr int32_t kSoftMaskKind = 1;
constexpr int32_t kSoftMaskKindTransparent = 5;
constexpr int32_t kPortrait = 1;

uint32_t clampedUnits(double value)
{
    // Written as a negated comparison so that NaN also gives 0. Converting NaN or an out-of-range
    // double to an integer is undefined.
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
    // The size is swapped for every orientation other than portrait.
    if (job->getPDEorientation() != kPortrait) {
        std::swap(jobWidth_, jobHeight_);
    }
    alphaBlend_ = job->isPDEcolor() != 0 &&
                  (job->isDependSupportAlphaBlend() != 0 || job->isDependAlphaBlendSupportPrinter() != 0);
    job->setcurPageColor(job->isPDEcolor());
}

TwoPassOutputDev::~TwoPassOutputDev()
{
    if (prescan_ != nullptr) {
        prescan_->endSampling();
    }
}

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
    // Mask data is left out, so imageNumber_ counts only the images themselves.
    if (prescan_ != nullptr && kind != kSoftMaskKind && kind != kSoftMaskKindTransparent) {
        prescan_->countImageData();
    }
    // Masks are passed in as well. The check answers 0 for them but remembers whether they were
    // fully opaque, which decides about the masked image that follows.
    if (prescan_ != nullptr && state != nullptr &&
        prescan_->isQWDDataCheck(width, height, colorMap, state, str, maskColors, kind) == 1) {
        recordPhoto(state, str, width, height, colorMap);
    }
    // Consumes an inline image's data so the content goes on after it.
    OutputDev::drawImage(state, ref, str, width, height, colorMap, maskColors, inlineImg, kind);
}

void TwoPassOutputDev::recordPhoto(GfxState* state, PDFStream* str, int width, int height, GfxImageColorMap* colorMap)
{
    using platform::base::truncSaturated;
    const double* m = state->getCTM();
    _ctmInfo info;
    if (!getCTMInfo(m, &info)) {
        return;  // a degenerate matrix places no photo
    }
    const int32_t angle = getRotateAngle(m, info);
    const int64_t pageHeight = pageHeight_;
    int64_t x = 0;
    int64_t y = 0;
    if (angle != 0) {
        x = info.left;
        y = pageHeight - info.top - info.boxHeight;
    } else {
        x = truncSaturated(m[2] + m[4] + 0.5);
        // Turns the bottom-up page coordinate into a distance from the top; 0.5 rounds to the
        // nearest unit. With m[3] = 100, m[5] = 50 and a page height of 800, y is 800 - 150 = 650.
        y = pageHeight - truncSaturated((m[3] >= 0 ? m[3] + m[5] : m[5]) + 0.5);
    }
    const int64_t bw = static_cast<int64_t>(info.right) - info.left;
    const int64_t bh = static_cast<int64_t>(info.bottom) - info.top;
    const platform::gfx::Rect rect = platform::gfx::Rect::make(static_cast<double>(x), static_cast<double>(y),
                                                               static_cast<double>(bw), static_cast<double>(bh));
    QWDParameter* group = prescan_->getCurrentQwdParam();
    const double sx = static_cast<double>(bw + 1) / width;
    const double sy = static_cast<double>(bh + 1) / height;
    // A new group starts when there is none yet, when the page has changed or when the image does
    // not join the current group.
    if (group == nullptr || group->getPageNum() != prescan_->getCurPageNum() ||
        rectConnected(sx, sy, *group, rect, height) == 0) {
        if (prescan_->addQwdParameter() != 0) {
            return;
        }
    }
    // An empty box also has to stop here, because bw and bh are divisors below.
    if (prescan_->getQwdVersion() != 1 || bw == 0 || bh == 0) {
        return;
    }
    auto unit = std::make_unique<ImageInformation03>();
    // Scales the page position to source pixels: x = 100 with 600 pixels across 300 units gives
    // 200. The product is 64-bit.
    const long srcX = static_cast<long>(x * width / bw);
    const long srcY = static_cast<long>(y * height / bh);
    if (unit->setImageInformation(str, srcX, srcY, width, height, static_cast<long>(bw), static_cast<long>(bh), rect,
                                  colorMap) != 0) {
        return;
    }
    // The group takes ownership and the unit gets its image number before it is sampled; kept is
    // only a borrowed pointer.
    if (ImageInformation* kept = prescan_->addImgInfoSUnit(std::move(unit))) {
        prescan_->sampleUnit(kept);
    }
}

}  // namespace filter::prescan
