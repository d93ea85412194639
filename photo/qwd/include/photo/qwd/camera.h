#pragma once
// Camera records that may accompany a bitmap. No set-up of the library fills
// them; their layout is the library's own.

#include <cstdint>

#include "photo/qwd/enhance_records.h"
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

// Values of the camera maker's own scene analysis.
struct ZkmInfo {
    static constexpr int kAdjustments = 24;
    Flagged<int64_t> scene;
    Flagged<int64_t> strength;
    int64_t adjustment[kAdjustments] = {};  // added to the correction amounts
    // contrast, brightness, colorBalance, saturation, sharpness, memGreen,
    // memSky, memSkin
    Flagged<int64_t> level[8];
    uint8_t noisePresent = 0;
    int64_t noiseLevel = 0;
    int64_t noiseStrength = 0;
};

// Found flags; the value is written only when found (brightness: set to 0
// first). A zero denominator counts as an absent entry.
int16_t GetBrightnessValue(B_PARAM* b, double* value);
int16_t GetCCDPixelSize(B_PARAM* b, double* value);

// The scene and levels refined from the camera records and the statistics;
// nothing changes unless the statistics are valid. 1102, 1104, 1105 for a
// missing record.
int32_t photo_create_getUpara(B_PARAM* b, S_PARAM* s, U_PARAM* u);
// Its steps.
int32_t photo_create_UparaFromZkmExif(B_PARAM* b, S_PARAM* s, U_PARAM* u);
int32_t photo_create_SetScene_Exif(B_PARAM* b, S_PARAM* s, U_PARAM* u);
int32_t photo_create_SetCustomQWD_Exif(B_PARAM* b, S_PARAM* s, U_PARAM* u);
int32_t photo_create_SetScene_ZKM(B_PARAM* b, S_PARAM* s, U_PARAM* u);
int32_t photo_create_SetCustomQWD_ZKM(B_PARAM* b, S_PARAM* s, U_PARAM* u);
// 1 when a flash photograph of a distant subject came out dark.
int16_t IsBrightnessLevelUp(B_PARAM* b);

// Applies the camera maker's adjustments to the correction amounts: added
// to them, or (replace) instead of them; a flagged noise entry with level 0
// sets the noise class.
void applyZkmAdjustments(const ZkmInfo& zkm, M_PARAM* m, bool replace);

// The camera's subject area: the number of leading subject values present
// (0 without a valid record).
int32_t subjectValues(const ExifInfo& exif);

}  // namespace photo::qwd
