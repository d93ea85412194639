// The pre-scan's photo sampling: job handle and support answers, per-unit
// sampling, per-group sums and statistics, and the union of a group.
#include <algorithm>
#include <climits>
#include <new>

#include "filter/params/log_message.h"
#include "filter/prescan/image_information_03.h"
#include "filter/prescan/results.h"
#include "filter/prescan/two_pass.h"
#include "platform/core/errors.h"
#include "qwdaccess/qwd_access.h"

namespace filter::prescan {

using namespace filter::job;

namespace {

// Talks to the photo library on behalf of the scan and output passes. During the scan, units are
// sampled one by one; endSampling then sums the samples of each group, computes statistics shared
// by its units and places each unit in the group's union. In the output pass goPreQWDConvertImage
// finds the unit by its image number and prepares a photo handle, which goQWDConvertImage uses for
// one conversion. The job handle must exist before any of this, and after one failure photos stay
// uncorrected.
constexpr int32_t kEnhancementOn = 1;

// Returns null when memory runs out, so callers can answer with an error code instead of letting
// the exception through.
std::shared_ptr<std::vector<uint8_t>> zeroed(size_t bytes)
{
    try {
        return std::make_shared<std::vector<uint8_t>>(bytes, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The union of a group's source rectangles, and each unit's place in it.
void unionImageDUnit(QWDParameter& group)
{
    platform::gfx::Rect all;
    for (long i = 0; i < group.getSUnitLength(); ++i) {
        long x = 0, y = 0, w = 0, h = 0;
        group.getSUnit(i)->getSUnitCoordinates(&x, &y);
        group.getSUnit(i)->getSUnitWH(&w, &h);
        const auto r = platform::gfx::Rect::make(static_cast<double>(x), static_cast<double>(y), static_cast<double>(w),
                                                 static_cast<double>(h));
        // The first rectangle starts the union, so the default-constructed one takes no part in
        // it.
        all = i == 0 ? r : all.unionWith(r);
    }
    for (long i = 0; i < group.getSUnitLength(); ++i) {
        ImageInformation* unit = group.getSUnit(i);
        unit->setSrcUnionRect(UnitRect::of(platform::gfx::Rect::make(0, 0, all.size.width, all.size.height)));
        UnitRect offset = unit->getSrcRect();
        // Offsets are relative to the union's origin: a source x of 150 in a union that starts at
        // 100 gives 50.
        offset.x -= static_cast<float>(all.origin.x);
        offset.y -= static_cast<float>(all.origin.y);
        unit->setOffsetSRect(offset);
    }
}

}  // namespace

void TwoPass::photoFailure()
{
    // The warning is logged once. The flag is not cleared here, and sampling and conversion refuse
    // to work while it is set.
    if (!photoFailed_) {
        filter::params::LogMessageWithCFString("WARNING", "%s",
                                               "photo correction is not available; photos print uncorrected");
    }
    photoFailed_ = true;
}

int32_t TwoPass::goQWDSamplingInit()
{
    int32_t supported = 0;
    int32_t sampling = 0;
    int32_t enhancement = 0;
    int32_t resolution = 0;
    int32_t result = qwdGetSupportInfoAccess(&supported, &sampling, &enhancement, &resolution, qwd_.correctionRequested,
                                             qwd_.webSmoothing, &qwd_.info);
    if (result != 0) {
        return result;
    }
    // These answers steer later work: sums and statistics are made only if enhancement_ is 1, and
    // both values are passed on to the conversion.
    enhancement_ = enhancement;
    resolutionConversion_ = resolution;
    result = qwdGetJobHandleAccess(qwd_.correctionRequested, qwd_.webSmoothing, &qwd_.info, nullptr, &job_handle_);
    if (result != 0) {
        // Drops whatever a failed call may have left in the handle.
        job_handle_ = nullptr;
    }
    return result;
}

int32_t TwoPass::sampleUnit(ImageInformation* unit)
{
    auto* unit03 = dynamic_cast<ImageInformation03*>(unit);
    if (unit03 == nullptr || photoFailed_) {
        return platform::core::kMemFullErr;
    }
    const int32_t result = unit03->QWDSamplingImage(job_handle_);
    // A single failed sample ends photo correction for the whole job, not just for this image.
    if (result != 0) {
        photoFailure();
    }
    return result;
}

int32_t TwoPass::sumGroup(QWDParameter& group)
{
    // Nothing to sum counts as success, so endSampling can go on to the unions.
    if (enhancement_ != kEnhancementOn) {
        return 0;
    }
    std::shared_ptr<std::vector<uint8_t>> sum;
    for (long i = 0; i < group.getSUnitLength(); ++i) {
        auto* unit = dynamic_cast<ImageInformation03*>(group.getSUnit(i));
        if (unit == nullptr) {
            return platform::core::kMemFullErr;
        }
        if (!sum) {
            sum = zeroed(kSamplingRecordBytes);
            if (!sum) {
                return platform::core::kMemFullErr;
            }
            // Only the first unit stores the record, which keeps it alive after this method
            // returns. calcGroup looks for it there.
            unit->setSumHParam(sum);
        }
        // All units add to the same zeroed record, so it ends up holding the sum for the group.
        const int32_t result = unit->QWDSumSamplingImage(job_handle_, reinterpret_cast<H_PARAM*>(sum->data()));
        if (result != 0) {
            return result;
        }
    }
    return 0;
}

int32_t TwoPass::calcGroup(QWDParameter& group)
{
    if (enhancement_ != kEnhancementOn) {
        return 0;
    }
    auto* first = dynamic_cast<ImageInformation03*>(group.getSUnit(0));
    auto stats = zeroed(kStatisticsRecordBytes);
    // The sum exists only after sumGroup has run on this group.
    if (first == nullptr || !first->getSumHParam() || !stats) {
        return platform::core::kMemFullErr;
    }
    const int32_t result =
        qwdPhotoCalcSampNOIAccess(job_handle_, reinterpret_cast<H_PARAM*>(first->getSumHParam()->data()),
                                  reinterpret_cast<S_PARAM*>(stats->data()));
    if (result != 0) {
        return result;
    }
    for (long i = 0; i < group.getSUnitLength(); ++i) {
        if (auto* unit = dynamic_cast<ImageInformation03*>(group.getSUnit(i))) {
            // The units share one statistics record, so the parts of a split photo are corrected
            // alike.
            unit->setCalcSParam(stats);
        }
    }
    return 0;
}

int32_t TwoPass::goQWDSamplingOneImages()
{
    int32_t result = 0;
    for (const auto& group : groups_) {
        // All groups are summed before any statistics are computed, and the first error stops both
        // loops.
        if ((result = sumGroup(*group)) != 0) {
            break;
        }
    }
    if (result == 0) {
        for (const auto& group : groups_) {
            if ((result = calcGroup(*group)) != 0) {
                break;
            }
        }
    }
    // The count restarts so that goPreQWDConvertImage numbers the first image 1 again. This
    // happens after an error too.
    imageNumber_ = 0;
    currentGroup_ = nullptr;
    return result;
}

int32_t TwoPass::goQWDSamplingAllImages()
{
    // Fetches the job handle here, since the constructor does so only for version 1. Units are
    // then sampled together rather than during the scan.
    int32_t result = goQWDSamplingInit();
    for (const auto& group : groups_) {
        for (long i = 0; result == 0 && i < group->getSUnitLength(); ++i) {
            auto* unit = dynamic_cast<ImageInformation03*>(group->getSUnit(i));
            result = unit != nullptr ? unit->QWDSamplingImage(job_handle_) : platform::core::kMemFullErr;
        }
    }
    if (result == 0) {
        result = goQWDSamplingOneImages();
    }
    imageNumber_ = 0;
    currentGroup_ = nullptr;
    return result;
}

void TwoPass::endSampling()
{
    // Sampling results are needed only for web smoothing or for correction type 2; otherwise the
    // groups are left as they are.
    if ((mode_ & kTwoPassPhotoCorrection) == 0 || (qwd_.webSmoothing == 0 && s_.colorCorrectionType != 2)) {
        return;
    }
    // An earlier failure skips the library calls and takes the same way out as a new one.
    const int32_t result =
        photoFailed_ ? kPhotoUnavailable : (qwdVersion_ == 1 ? goQWDSamplingOneImages() : goQWDSamplingAllImages());
    if (result != 0) {
        photoFailure();
        return;
    }
    for (const auto& group : groups_) {
        unionImageDUnit(*group);
    }
}

}  // namespace filter::prescan

namespace filter::prescan {

namespace {

constexpr long kFourBytePixels = 5;

}  // namespace

int32_t TwoPass::goPreQWDConvertImage(long /*width*/, long /*height*/, unsigned long* scale)
{
    if ((mode_ & kTwoPassPhotoCorrection) == 0) {
        return kPhotoUnavailable;
    }
    // Counted before the checks below, so an image that is refused still uses up its number and
    // later images find their own units.
    ++imageNumber_;
    currentUnit_ = nullptr;
    scale_ = 1;
    if (scale != nullptr) {
        *scale = 1;
    }
    if (groups_.empty() || photoFailed_) {
        return kPhotoUnavailable;
    }
    for (const auto& group : groups_) {
        if ((currentUnit_ = group->searchSUnit(imageNumber_)) != nullptr) {
            break;
        }
    }
    auto* unit = dynamic_cast<ImageInformation03*>(currentUnit_);
    if (unit == nullptr) {
        currentUnit_ = nullptr;
        // Tells an image that was not recorded as a photo apart from photo correction being
        // unavailable.
        return kImageNotRecorded;
    }
    const int32_t result = unit->PreQWDConvertImage(job_handle_, resolutionConversion_, qwd_.info.effect,
                                                    s_.drawingMode, &scale_, &photo_);
    if (result != 0) {
        currentUnit_ = nullptr;
        // Without a current unit goQWDConvertImage would refuse the call, so a handle left by the
        // failed preparation has to be destroyed here.
        if (photo_ != nullptr) {
            qwdPhotoDestroyAccess(photo_);
            photo_ = nullptr;
        }
    } else if (scale != nullptr) {
        *scale = scale_;
    }
    return result;
}

int32_t TwoPass::goQWDConvertImage(long kind, long srcWidth, long srcHeight, long dstWidth, long dstHeight, char* src,
                                   char* dst)
{
    auto* unit = dynamic_cast<ImageInformation03*>(currentUnit_);
    if ((mode_ & kTwoPassPhotoCorrection) == 0 || unit == nullptr || photo_ == nullptr || src == nullptr ||
        dst == nullptr || srcWidth < 0 || srcHeight < 0 || srcWidth > INT32_MAX || srcHeight > INT32_MAX) {
        return kPhotoUnavailable;
    }
    const auto w = static_cast<int32_t>(srcWidth);
    const auto h = static_cast<int32_t>(srcHeight);
    tagCPhotoMan* photo = photo_;
    // The handle serves one conversion. Clearing the member first makes a second call without a
    // new goPreQWDConvertImage return kPhotoUnavailable.
    photo_ = nullptr;
    if (kind != kFourBytePixels) {
        return unit->QWDConvertImage(photo, enhancement_, resolutionConversion_, qwd_.info.effect, scale_, w, h,
                                     reinterpret_cast<uint8_t*>(src), reinterpret_cast<uint8_t*>(dst));
    }
    // 4-byte pixels go through 3-byte copies and come back opaque.
    // The library writes the copy through the unit's destination
    // descriptor, which may name more than the device's band.
    const _StrBitmapInfo& info = unit->destinationInfo();
    int32_t described = 0;
    int32_t bytes = 0;
    // The sample sizes serve only as overflow checks and bytes is not read afterwards. They keep
    // the 32-bit sizes of both images within range before the buffers are allocated.
    if (dstWidth < 0 || dstHeight < 0 || dstWidth > INT32_MAX || dstHeight > INT32_MAX ||
        !sampleBufferBytes(w, h, &bytes) ||
        !sampleBufferBytes(static_cast<int32_t>(dstWidth), static_cast<int32_t>(dstHeight), &bytes) ||
        info.rowBytes < 0 || info.height < 0 || __builtin_mul_overflow(info.rowBytes, info.height, &described)) {
        // photo_ no longer holds the handle at this point, so this exit must release it itself.
        qwdPhotoDestroyAccess(photo);
        return platform::core::kMemFullErr;
    }
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    const size_t outPixels = static_cast<size_t>(dstWidth) * static_cast<size_t>(dstHeight);
    std::vector<uint8_t> in(pixels * 3);
    // Takes the larger of the two sizes: 10 by 2 pixels need 60 bytes, but a descriptor of 40
    // bytes by 2 rows needs 80.
    std::vector<uint8_t> out(std::max(outPixels * 3, static_cast<size_t>(described)));
    for (size_t i = 0; i < pixels; ++i) {
        for (size_t c = 0; c < 3; ++c) {
            // The fourth byte of each source pixel is dropped.
            in[i * 3 + c] = static_cast<uint8_t>(src[i * 4 + c]);
        }
    }
    const int32_t result = unit->QWDConvertImage(photo, enhancement_, resolutionConversion_, qwd_.info.effect, scale_,
                                                 w, h, in.data(), out.data());
    // On an error dst is left untouched, so a partial result in the copy does not reach the
    // caller.
    if (result == 0) {
        for (size_t i = 0; i < outPixels; ++i) {
            for (size_t c = 0; c < 3; ++c) {
                dst[i * 4 + c] = static_cast<char>(out[i * 3 + c]);
            }
            dst[i * 4 + 3] = static_cast<char>(0xFF);
        }
    }
    return result;
}

void TwoPass::debugQWDParamList() const
{
    long units = 0;
    for (const auto& group : groups_) {
        for (long i = 0; i < group->getSUnitLength(); ++i) {
            units += group->getSUnit(i) != nullptr ? 1 : 0;
        }
    }
    (void)units;
}

}  // namespace filter::prescan
