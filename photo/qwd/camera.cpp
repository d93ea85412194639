// The camera record's measures.
#include "photo/qwd/camera.h"

#include <cmath>

namespace photo::qwd {

namespace {

bool usable(const URational& r)
{
    return r.denominator != 0;
}

double log2Of(double v)
{
    return std::log10(v) / std::log10(2.0);
}

const ExifInfo* validExif(const B_PARAM* b)
{
    const auto* exif = static_cast<const ExifInfo*>(b->exifInfo);
    return exif != nullptr && exif->valid != 0 ? exif : nullptr;
}

}  // namespace

int32_t subjectValues(const ExifInfo& exif)
{
    int32_t present = 0;
    while (exif.valid != 0 && present < 4 && exif.subjectArea[present].present == 1) {
        ++present;
    }
    return present;
}

int16_t GetBrightnessValue(B_PARAM* b, double* value)
{
    *value = 0;
    const ExifInfo* exif = validExif(b);
    if (exif == nullptr) {
        return 0;
    }
    if (exif->brightnessValue.present == 1 && exif->brightnessValue.value.denominator != 0) {
        const SRational& bv = exif->brightnessValue.value;
        *value = static_cast<double>(bv.numerator) / static_cast<double>(bv.denominator);
        return 1;
    }
    const URational* aperture = nullptr;
    if (exif->fNumber.present == 1 && usable(exif->fNumber.value)) {
        aperture = &exif->fNumber.value;
    } else if (exif->secondAperture.present == 1 && usable(exif->secondAperture.value)) {
        aperture = &exif->secondAperture.value;
    }
    double time = 0;
    if (exif->exposureTime.present == 1 && usable(exif->exposureTime.value)) {
        time = static_cast<double>(exif->exposureTime.value.numerator) /
               static_cast<double>(exif->exposureTime.value.denominator);
    } else if (exif->secondExposureTime.present == 1 && exif->secondExposureTime.value.denominator != 0) {
        time = static_cast<double>(exif->secondExposureTime.value.numerator) /
               static_cast<double>(exif->secondExposureTime.value.denominator);
    } else {
        return 0;
    }
    if (exif->isoSpeedRatings.present != 1 || aperture == nullptr) {
        return 0;
    }
    const double av = static_cast<double>(aperture->numerator) / static_cast<double>(aperture->denominator);
    const double iso = exif->isoSpeedRatings.value;
    // A zero or negative measure has no logarithm: treated as absent.
    if (av <= 0 || time <= 0 || iso <= 0) {
        return 0;
    }
    *value = 2 * log2Of(av) - log2Of(time) - log2Of(iso / 3.125);
    return 1;
}

int16_t GetCCDPixelSize(B_PARAM* b, double* value)
{
    const ExifInfo* exif = validExif(b);
    if (exif == nullptr) {
        return 0;
    }
    const URational& xr = exif->focalPlaneXResolution.value;
    const URational& yr = exif->focalPlaneYResolution.value;
    if (exif->focalPlaneXResolution.present == 1 && exif->focalPlaneYResolution.present == 1 &&
        exif->focalPlaneResolutionUnit.present == 1 && xr.numerator != 0 && xr.denominator != 0 && yr.numerator != 0 &&
        yr.denominator != 0) {
        const double x = static_cast<double>(xr.numerator) / static_cast<double>(xr.denominator);
        const double y = static_cast<double>(yr.numerator) / static_cast<double>(yr.denominator);
        const uint16_t unit = exif->focalPlaneResolutionUnit.value;
        if (unit == 3) {
            *value = 1e8 / x / y;
        } else if (unit == 2) {
            *value = 1e8 / x / y * 2.54 * 2.54;
        }
        // Other units are found without a value.
        return 1;
    }
    if (exif->focalLength.present == 1 && exif->focalLengthIn35mmFilm.present == 1 && exif->pixelXDimension > 0 &&
        exif->pixelYDimension > 0 && exif->focalLengthIn35mmFilm.value > 0 && usable(exif->focalLength.value)) {
        const double focal = static_cast<double>(exif->focalLength.value.numerator) /
                             static_cast<double>(exif->focalLength.value.denominator);
        const double w = focal / exif->focalLengthIn35mmFilm.value * 3.5 * 10000;
        const double side = w / exif->pixelXDimension;
        *value = side * side;
        return 1;
    }
    return 0;
}

}  // namespace photo::qwd
