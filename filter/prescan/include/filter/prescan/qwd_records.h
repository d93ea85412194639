#pragma once
// How the pre-scan fills the photo library's settings and bitmap records,
// and the sizes of the records it allocates for the library.

#include <cstddef>
#include <cstdint>

#include "qwdaccess/qwd_records.h"

namespace filter::prescan {

// Sizes of the library's sampling and statistics records.
inline constexpr size_t kSamplingRecordBytes = sizeof(H_PARAM);
inline constexpr size_t kStatisticsRecordBytes = sizeof(S_PARAM);

struct TwoPassSettings;

// The correction settings and their two flags as the filter hands them to
// the photo library.
struct QwdSettings {
    _QwdInfo info{};
    int32_t correctionRequested = 0;
    int32_t webSmoothing = 0;
};
// Only library version 1 gets settings; other versions leave all zero.
QwdSettings makeQwdSettings(const TwoPassSettings& job, int32_t version);

// A descriptor of width x height; false when its row bytes do not fit.
bool fillBitmapInfo(int32_t width, int32_t height, _StrBitmapInfo* info);
// Bytes of a unit's sample buffer, height x 24 x ((width + 7) / 8); false
// when the size does not fit the records' 32-bit sizes.
bool sampleBufferBytes(int32_t width, int32_t height, int32_t* bytes);

}  // namespace filter::prescan
