#pragma once
// The photo-correction library's checks of the records it is given, the
// capability query and the magnification factor and size.

#include <cstddef>
#include <cstdint>

#include "qwdaccess/qwd_records.h"
#include "vorna_photo_qwd_export.h"

extern "C" {

// Capability query; formatWord and supported are written even when the
// request flags give 11.
QWD_EXPORT uint32_t PhotoGetSupportInfo(uint32_t* formatWord, int32_t* supported, int32_t* sampling,
                                        int32_t* enhancement, int32_t* resolutionConversion, int32_t limit,
                                        int32_t enhanceRequested, int32_t resolutionRequested, _QwdInfo* settings);

// The page statistics' sampling records: cleared, summed over a page's
// images, and freed (they hold no buffers of their own).
QWD_EXPORT uint32_t PhotoInitSampNOI(tagCPhotoJob* job, H_PARAM* sampling);
QWD_EXPORT uint32_t PhotoSumSampNOI(tagCPhotoJob* job, H_PARAM* imageSampling, H_PARAM* sum);
QWD_EXPORT uint32_t PhotoFreeSampNOI(tagCPhotoJob* job, H_PARAM* sampling);
}

namespace photo::qwd {

// Result codes of the library's exports.
enum Result : uint32_t {
    kOk = 0,
    kBadSourceFormat = 4,
    kBadDestinationFormat = 6,
    kNoMemory = 7,
    kNotInitialised = 10,
    kBadValue = 11,
    kNullHandle = 12,
    kNullPointer = 13,
    kAlreadyDone = 14,
    kBadResolution = 15,
    kBadRop = 16,
    kFormatsDiffer = 17,
    kNothingToDo = 18,
    kNoChain = 19,
    kUnusableStatistics = 20,
    kNoStatistics = 21,
    kNoResource = 22,
    kNotToneOnly = 23,
    kToneOnly = 0x10000,
    kReleaseFailed = 0xFFFFFFFF,
};

// The internal functions' answer for an argument they cannot take.
inline constexpr int32_t kRefused = -1;

// Validates settings by their mode; mode 0 writes effectLevel 5 first.
uint32_t CheckQwdInfo(_QwdInfo* settings);
// 16.16 output resolutions the library prints at.
uint32_t CheckOutputDpi(uint32_t resolution);
uint32_t CheckRop(int32_t rop);
// Pixel-format codes of both descriptors: 4, 6 or 17 when unusable.
uint32_t CheckFormat(const _StrBitmapInfo& source, const _StrBitmapInfo& destination);
// 1, 2, 4 or 8 of a format word's low half, else 0.
uint32_t supportedFormatCode(uint32_t formatWord);

// Most pixels a magnified image may have.
inline constexpr uint64_t kMagnifiedPixelBudget = uint64_t{1} << 28;

// Effective 16.16 input resolution from the heights; false (11) for a
// destination height of 0, a source height the 16.16 ratio cannot hold, or a
// product beyond 32 bits.
bool GetInputDpi(uint32_t outputDpi, int32_t sourceHeight, int32_t destinationHeight, uint32_t* inputDpi);
// Magnification factor 1 to 3 for an input resolution at an output one.
uint32_t magnificationFactor(uint32_t inputDpi, uint32_t outputDpi);
// The magnified size for a factor; false when it or its row bytes at
// bitsPerPixel exceed the budget or 32 bits.
bool GetMdlSize(int32_t width, int32_t height, uint32_t factor, int32_t bitsPerPixel, int32_t* outWidth,
                int32_t* outHeight);

struct MagnifiedSize {
    uint32_t factor = 1;
    uint32_t inputDpi = 0;  // resolution of the magnified image
};
// Factor, magnified size into `magnified` (width, height, and the
// destination's bitsPerPixel, format and reserved fields; rowBytes 0) and the
// resolution. -1 for a null descriptor, 11 for sizes out of range.
int32_t GetMdlInfo(const _StrBitmapInfo* source, const _StrBitmapInfo* destination, _StrBitmapInfo* magnified,
                   uint32_t outputDpi, MagnifiedSize* out);

// Adds one image's counts and histograms into a page's sum. A count that
// would pass 2^32 - 1 saturates and marks the sum (reserved word
// kSumOverflowWord), which then yields no statistics.
void sumSampling(const H_PARAM& image, H_PARAM& sum);
inline constexpr size_t kSumOverflowWord = 0;

}  // namespace photo::qwd
