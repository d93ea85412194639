#pragma once
// Camera records that may accompany a bitmap. No set-up of the library fills
// them; their layout is the library's own.

#include <cstdint>

#include "photo/qwd/job.h"

namespace photo::qwd {

template <typename T>
struct Flagged {
    uint8_t present = 0;  // 1 when the camera wrote the entry
    T value{};
};

struct URational {
    uint64_t numerator = 0;
    uint64_t denominator = 0;
};

struct SRational {
    int64_t numerator = 0;
    int64_t denominator = 0;
};

struct ExifInfo {
    uint8_t valid = 0;
    Flagged<uint16_t> customRendered;
    Flagged<uint16_t> sceneCaptureType;
    Flagged<URational> exposureTime;
    Flagged<uint16_t> exposureMode;
    Flagged<uint16_t> whiteBalance;
    Flagged<uint16_t> contrast;
    Flagged<uint16_t> saturation;
    Flagged<uint16_t> sharpness;
    Flagged<uint16_t> gainControl;
    Flagged<uint16_t> isoSpeedRatings;
    Flagged<URational> digitalZoomRatio;
    Flagged<uint16_t> subjectDistanceRange;
    Flagged<uint16_t> flash;
    Flagged<uint16_t> meteringMode;
    Flagged<SRational> exposureBiasValue;
    Flagged<URational> fNumber;
    Flagged<SRational> secondExposureTime;
    Flagged<URational> secondAperture;
    Flagged<SRational> brightnessValue;
    Flagged<URational> subjectDistance;
    Flagged<URational> focalLength;
    Flagged<uint16_t> subjectArea[4];
    Flagged<URational> focalPlaneXResolution;
    Flagged<URational> focalPlaneYResolution;
    Flagged<uint16_t> focalPlaneResolutionUnit;
    Flagged<uint16_t> focalLengthIn35mmFilm;
    int32_t pixelXDimension = 0;
    int32_t pixelYDimension = 0;
};

// Found flags; the value is written only when found (brightness: set to 0
// first). A zero denominator counts as an absent entry.
int16_t GetBrightnessValue(B_PARAM* b, double* value);
int16_t GetCCDPixelSize(B_PARAM* b, double* value);

// The camera's subject area: the number of leading subject values present
// (0 without a valid record).
int32_t subjectValues(const ExifInfo& exif);

}  // namespace photo::qwd
