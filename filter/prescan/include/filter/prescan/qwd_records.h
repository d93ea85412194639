#pragma once
// The photo library's settings and bitmap descriptor records as the
// pre-scan fills them, and the sample sizes they imply.

#include <cstddef>
#include <cstdint>

#include "qwdaccess/qwd_records.h"

extern "C" {

// Correction settings: fifteen 32-bit words.
struct _QwdInfo {
    int32_t size;            // 60
    int32_t mode;            // 3
    int32_t correctionKind;  // tone setting - 1, or -1
    int32_t specialEffect;   // effect setting - 1, or -1
    int32_t effectStrength;
    int32_t digitalCamera;
    int32_t level;
    int32_t reserved8;
    int32_t reserved9;
    int32_t reserved10;  // 1
    int32_t reserved11;
    int32_t reserved12;
    int32_t reserved13;
    int32_t reserved14;
    // The settings' extension; always none from the filter, so a 32-bit
    // word keeps the record at its 60 bytes on every processor.
    uint32_t extension;
};
static_assert(sizeof(_QwdInfo) == 60);

// A bitmap or band: 24 bits per pixel, one plane.
struct _StrBitmapInfo {
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;  // 24
    int32_t planes;        // 1
    int32_t rowBytes;      // (width * 24 + 7) / 8
    int32_t reserved[3];
};
static_assert(sizeof(_StrBitmapInfo) == 32);
}

namespace filter::prescan {

// Sizes of the library's sampling and statistics records.
inline constexpr size_t kSamplingRecordBytes = 93708;
inline constexpr size_t kStatisticsRecordBytes = 1652;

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
