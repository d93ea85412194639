// VoraJob pages: opening, closing with the host-based page framing around the band output, dropping, and the
// page rotation.

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "filter/job/global_vp_params.h"
#include "filter/job/page_controller.h"
#include "filter/pagelang/page_command.h"
#include "filter/renderdev/vora.h"
#include "filter/renderdev/vora_band_output.h"
#include "filter/renderdev/vora_job.h"

namespace filter::renderdev {
namespace {

// Takes pages of a started job through the library: opened, closed with their bands sent out, or
// dropped. Band output happens inside the library's close call, which runs the callbacks. For
// host-based models that call is framed by the writer's doPrintHBpre and doPrintHBpost, and the
// page geometry has to be read from the library and stored in the job parameters beforehand. The
// handle in job_ is shared with the job start, so these methods need a successful InitializeVora.
constexpr int32_t kBandHeight = 64;
constexpr uint64_t kCallbackUserValue = 256;
constexpr vora::VORAPageMode kHostBasedPageMode = 9;
constexpr vora::VORAPageMode kMirroredPage = 0x8000;
constexpr int16_t kLuminosityQuantize = 25;
constexpr int16_t kNbitPageProtect = 5;
constexpr int16_t kNbitDefault = 8;
constexpr uint32_t kSeventeenBits = 0x1FFFF;

// The work buffers come from malloc, so delete would not match; with this deleter every return
// path frees them.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<uint8_t, FreeDeleter>;

}  // namespace

// Same swap and margin as libraryPageSize(), but starting from the size the parameters keep for
// the library. It serves the older mono form, which is given its size with each page.
std::pair<int32_t, int32_t> VoraJob::olderPageSize() const
{
    int height = 0;
    int width = 0;
    params_.getPaperSizeForVORA(&height, &width);
    if (crossDirection()) {
        std::swap(height, width);
    }
    const int32_t m = voraPageMargin(params_);
    return {width - m, height - m};
}

int VoraJob::VoraNewPage()
{
    const bool hostBased = params_.isDependHostbase() != 0;
    const bool s04 = params_.isDependKLXPAGES04() != 0;
    const bool mirrored = params_.isDependMirror() != 0 && params_.getPDEflip() != 0;
    uint16_t result = vora::kVoraOk;
    // The branches follow the split made in VoraInit, because each library form expects the
    // new-page call that matches its start.
    if (hostBased && (params_.isDependColor() != 0 || s04)) {
        const uint16_t r = facade_.VORA_NewPage(kHostBasedPageMode | (mirrored ? kMirroredPage : 0), job_);
        const bool s03 = params_.isDependKLXPAGES03() != 0;
        // Quantization applies only to a page that did open, on S03 and S04 models with a
        // luminosity value of 25, and not on S04 in drawing mode 3.
        if (r == vora::kVoraOk && (s03 || s04) && params_.getPDEluminosityConv() == kLuminosityQuantize &&
            !(s04 && params_.getPDEdrawingMode() == 3)) {
            facade_.VORA_SetQuantization(job_);
        }
        // Space 1 is for mono pages of models other than S04; S04 pages use space 0 whether colour
        // or not.
        result = facade_.VORA_SelectSpace(!s04 && !params_.iscurPageColor() ? 1 : 0, job_);
    } else if (!hostBased && params_.isPDEcolor() != 0) {
        result = facade_.VORA_NewPage(mirrored ? kMirroredPage : 0, job_);
    } else if (facade_.isUnified()) {
        // The unified library received the page size at job start, so only a mode is passed here.
        result = facade_.VORA_NewPage(vora::VORAPageMode{0}, job_);
    } else {
        const auto [width, height] = olderPageSize();
        vora::PageInfo page{width, height, kBandHeight};
        result = facade_.VORA_NewPage(&page, job_);
    }
    pageOpen_ = true;
    return VoraError(result);
}

int VoraJob::VoraDisposePage()
{
    facade_.VORA_DisposePage(job_);
    pageOpen_ = false;
    return 0;
}

// Side transport takes the base angle back by 90 degrees, so portrait goes from 0 to 270 and
// landscape from 90 to 0. The 180-degree option then adds half a turn: 270 becomes 90.
int VoraJob::VoraRotation() const
{
    const bool sideways = params_.isSideTransport() != 0;
    const bool landscape = params_.isLandScape() != 0;
    const bool turned = params_.isPDErotate180() != 0;
    if (sideways) {
        return landscape ? (turned ? 180 : 0) : (turned ? 90 : 270);
    }
    return landscape ? (turned ? 270 : 90) : (turned ? 180 : 0);
}

// Derives the total band count and the data mode byte, whose high digit is the page kind and whose
// low digit is the compression bits.
VoraJob::HostBasedPageMode VoraJob::hostBasedPageMode(uint16_t bandNum, int16_t nbitCompress) const
{
    const bool colour = params_.iscurPageColor();
    int32_t factor = colour ? 5 : 1;
    int d = colour ? 3 : 2;
    if (params_.isDependKLXPAGES04() != 0) {
        // In drawing mode 3 an S04 colour page counts each band once, against five times
        // otherwise; S04 mono pages count double in either case.
        if (params_.getPDEdrawingMode() == 3) {
            factor = colour ? 1 : 2;
            d = colour ? 5 : 4;
        } else {
            factor = colour ? 5 : 2;
        }
    }
    auto mode = static_cast<uint8_t>(d * 16);
    // Eight bits is the default and leaves the low digit zero. A colour page outside S04 with 5
    // bits and 10 bands yields 3 * 16 + 5 = 53 and 50 bands.
    if (nbitCompress != kNbitDefault) {
        mode = static_cast<uint8_t>(mode + nbitCompress);
    }
    return {static_cast<int32_t>(bandNum) * factor, mode};
}

// Passes a cancel on to the page controller, if there is one. It runs after the band output, so a
// cancel that came in meanwhile is reported before the end-of-print state is read.
void VoraJob::tellCancel()
{
    if (params_.isCancelJob() != 0 && pageController_ != nullptr) {
        pageController_->setJobCancel();
    }
}

int VoraJob::VoraClosePage()
{
    callbackUserValue_ = kCallbackUserValue;
    pageOpen_ = false;
    // A page cancelled by now is not closed in the library, and no framing is written for it.
    if (params_.isCancelJob() != 0) {
        return 0;
    }
    if (params_.isDependHostbase() == 0) {
        uint16_t result = vora::kVoraOk;
        if (params_.isPDEcolor() != 0 && !facade_.isUnified()) {
            // The older colour start takes no callback, so it is supplied here; the other forms
            // were given theirs in the job record.
            result = facade_.VORA_ClosePage(VoraImgDataut, kCallbackUserValue, job_);
        } else {
            result = facade_.VORA_ClosePage(job_);
        }
        return VoraError(result);
    }
    if (params_.isDependColor() == 0 && params_.isDependKLXPAGES04() == 0) {
        return closeHostBasedMonoPage();
    }
    return closeHostBasedColourPage();
}

// Stores the geometry, then lets the closing call send the bands between pre and post. The writer
// must exist here, as it is used without a test.
int VoraJob::closeHostBasedMonoPage()
{
    vora::VORAReturnPageInfo info{};
    if (facade_.isUnified()) {
        facade_.VORA_GetPageInfo(&info, job_);
    } else {
        vora::DSMReturnPageInfo older{};
        facade_.VORA_GetPageInfo(&older, job_);
        // The older record knows no skips, so they are filled with zero.
        info = {older.bandByte, older.bandNum, older.bandDotWidth, older.bandDotHeight, 0, 0};
    }
    params_.setHBSPbandWidth(info.bandByte);
    params_.setHBSPallBandNum(static_cast<short>(info.bandNum));
    params_.setHBSPeffectiveLineOfPage(static_cast<short>(info.bandDotHeight));
    params_.setHBSPbandDotWidth(info.bandDotWidth);
    params_.setHBSPtopSkip(0);
    params_.setHBSPleftSkip(0);
    const int pre = writer_->doPrintHBpre();
    const uint16_t r = facade_.VORA_ClosePage(job_);
    tellCancel();
    const uint8_t end = pageController_ != nullptr ? pageController_->getIsEndOfPrint() : 0;
    const int post = writer_->doPrintHBpost(pre, end);
    // A library error outranks the writer's result, but the closing frame has been written by
    // then.
    return r != vora::kVoraOk ? VoraError(r) : post;
}

int VoraJob::closeHostBasedColourPage()
{
    // The side has to be set before the close call below, which produces the bands.
    if (params_.isHBisReverseTransfer() != 0) {
        facade_.VORA_SetReverseSide(job_);
    }
    vora::VORAReturnPageInfo info{};
    uint16_t s = vora::kVoraOk;
    if (facade_.isUnified()) {
        s = facade_.VORA_GetPageInfo(&info, job_);
    } else {
        vora::VORAReturnColorPageInfo colour{};
        s = facade_.VORA_GetPageInfo(&colour, job_);
        info = {colour.bandByte,      colour.bandNum, colour.bandDotWidth,
                colour.bandDotHeight, colour.topSkip, colour.leftSkip};
    }
    params_.setHBbandByte(info.bandByte);
    const bool secondForm =
        (facade_.getVORATypeFlag(static_cast<OldVORAVersion>(params_.getDependVoraVersionColor())) & 0xFF) == 0xFF;
    // Done ahead of doPrintHBpre, so a shortage of memory ends the page before any of its framing
    // is written.
    if (!allocBandBuffers(secondForm, info)) {
        freeBandBuffers();
        return kVoraDeviceNoMemory;
    }
    params_.setHBtransmissionMode(0);
    const int16_t nbit = params_.isPDEpageProtect() != 0 ? kNbitPageProtect : kNbitDefault;
    params_.setHBNbitCompress(nbit);
    if (params_.isDependCompressPlaneREP() != 0) {
        // Rounds up to a multiple of 8 and keeps 17 bits: a width of 1001 becomes 1008. Plane
        // compression also drops the left skip, which the other branch passes on.
        params_.setHBSPbandWidth(static_cast<int>(((info.bandByte + 7u) & ~7u) & kSeventeenBits));
        params_.setHBSPbandDotWidth(static_cast<int>(((info.bandDotWidth + 7u) & ~7u) & kSeventeenBits));
        params_.setHBSPleftSkip(0);
    } else {
        params_.setHBSPbandWidth(info.bandByte);
        params_.setHBSPbandDotWidth(info.bandDotWidth);
        params_.setHBSPleftSkip(static_cast<short>(info.leftSkip));
    }
    params_.setHBSPtopSkip(static_cast<short>(info.topSkip));
    params_.setHBSPeffectiveLineOfPage(static_cast<short>(info.bandDotHeight));
    const HostBasedPageMode mode = hostBasedPageMode(info.bandNum, nbit);
    params_.setHBSPallBandNum(static_cast<short>(mode.allBands));
    params_.setHBSPpageDataMode(mode.pageDataMode);
    const bool colourPage = params_.iscurPageColor();
    // Mono pages report screen 4; colour pages report 7 for halftone 7 and 0 for the rest.
    params_.setHBSPkindOfScreen(!colourPage ? 4 : params_.getPDEhalftone() == 7 ? 7 : 0);
    // Restarts the count for this page; the loop for empty bands below compares it with the
    // library's band total.
    params_.setHBcurrentBandNum(0);

    const int pre = writer_->doPrintHBpre();
    int b = pre;
    Buffer work[3];
    // A failed pre sends no bands, yet doPrintHBpost still runs and is handed that value.
    if (pre == 0) {
        uint16_t r = vora::kVoraOk;
        if (facade_.isUnified()) {
            r = facade_.VORA_ClosePage(job_);
        } else if (secondForm) {
            // A colour page uses a quarter of bandByte. With 4800 that is 1200 bytes, n is 150,
            // and the first two buffers take 4915232 and 153632 bytes.
            const size_t bandBytes = colourPage ? info.bandByte / 4u : info.bandByte;
            const size_t n = (bandBytes + 7) / 8;
            work[0].reset(static_cast<uint8_t*>(std::malloc(n * 32768 + 32)));
            work[1].reset(static_cast<uint8_t*>(std::malloc(n * 1024 + 32)));
            work[2].reset(static_cast<uint8_t*>(std::malloc(128)));
            if (!work[0] || !work[1] || !work[2]) {
                freeBandBuffers();
                return kVoraDeviceNoMemory;
            }
            // The callback receives this array's address as its user value, so the array and the
            // buffers must outlive the close call; work keeps ownership.
            void* pointers[3] = {work[0].get(), work[1].get(), work[2].get()};
            r = facade_.VORA_ClosePage(hostBasedBandCallback(true), reinterpret_cast<uintptr_t>(pointers), job_);
        } else {
            r = facade_.VORA_ClosePage(hostBasedBandCallback(false), kCallbackUserValue, job_);
        }
        b = r != vora::kVoraOk ? 1 : 0;
        if (r == vora::kVoraOk) {
            // Each empty band moves the current band number on; the count bounds the loop all the same. A cancelled
            // page sends no more bands, empty ones included.
            for (int32_t left = info.bandNum;
                 left > 0 && params_.getHBcurrentBandNum() < info.bandNum && params_.isCancelJob() == 0; --left) {
                sendEmptyBand();
            }
        }
    }
    tellCancel();
    const uint8_t end = pageController_ != nullptr ? pageController_->getIsEndOfPrint() : 0;
    const int post = writer_->doPrintHBpost(b, end);
    writer_->flushBuffer();
    // Comes after post and the flush, once the band output is over; from here on only status
    // values are read.
    freeBandBuffers();
    // An error from the page information call surfaces only now, ahead of the writer's result; a
    // failed close reaches the writer through b instead.
    return s != vora::kVoraOk ? VoraError(s) : post;
}

}  // namespace filter::renderdev
