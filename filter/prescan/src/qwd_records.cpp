// Sizes of the photo library's bitmap records, checked against overflow.
#include "filter/prescan/qwd_records.h"

#include "filter/prescan/two_pass.h"

namespace filter::prescan {

// Turns the job's photo settings into the library's request record and computes bitmap sizes,
// refusing negative sizes and those that do not fit 32 bits. The request is filled in for version
// 1, and other versions get the defaults. Web smoothing overrides the user's choices: tone and
// effect become -1 and the effect level is fixed at 5.
QwdSettings makeQwdSettings(const TwoPassSettings& job, int32_t version)
{
    QwdSettings out;
    if (version != 1) {
        return out;
    }
    const bool web = job.webSmoothing != 0;
    _QwdInfo& q = out.info;
    q.size = static_cast<int32_t>(sizeof(_QwdInfo));
    q.mode = 3;
    q.tone = (job.toneOn == 0 || web) ? -1 : job.tone - 1;
    q.effect = (job.effectOn == 0 || web) ? -1 : job.effect - 1;
    q.effectLevel = web ? 5 : (job.effectLevel == 1 ? 5 : (job.effectLevel == 2 ? 10 : 0));
    q.digitalCamera = web ? 0 : job.digitalCamera;
    q.reserved9 = 1;
    out.correctionRequested = web ? 0 : 1;
    out.webSmoothing = web ? 1 : 0;
    return out;
}

bool fillBitmapInfo(int32_t width, int32_t height, _StrBitmapInfo* info)
{
    *info = _StrBitmapInfo{};
    int32_t bits = 0;
    if (width < 0 || height < 0 || __builtin_mul_overflow(width, 24, &bits) || bits > INT32_MAX - 7) {
        return false;
    }
    *info = _StrBitmapInfo{width, height, 24, 1, (bits + 7) / 8, {0, 0, 0}};
    return true;
}

bool sampleBufferBytes(int32_t width, int32_t height, int32_t* bytes)
{
    *bytes = 0;
    if (width < 0 || height < 0 || width > INT32_MAX - 7) {
        return false;
    }
    int32_t rows = 0;
    // The width is rounded up to a multiple of 8 pixels of 3 bytes: 10 by 2 gives 48 * 2 = 96
    // bytes.
    return !__builtin_mul_overflow(height, 24, &rows) && !__builtin_mul_overflow(rows, (width + 7) / 8, bytes);
}

}  // namespace filter::prescan
