// The camera records: their measures and the scene and levels they refine.
#include "photo/qwd/camera.h"

#include <array>
#include <cmath>
#include <cstring>
#include <iterator>

#include "photo/qwd/amounts.h"
#include "photo/qwd/numeric.h"
#include "photo/qwd/params.h"

namespace photo::qwd {

namespace {

// Guards the divisions below: a rational with a zero denominator counts as absent, even where its
// entry is flagged present.
bool usable(const URational& r)
{
    return r.denominator != 0;
}

// Base change through log10. The argument must be above zero, which GetBrightnessValue checks
// before it calls.
double log2Of(double v)
{
    return std::log10(v) / std::log10(2.0);
}

// Gives null both for a missing record and for one whose valid is 0, so callers need one test. Any
// nonzero valid passes here, while photo_create_UparaFromZkmExif asks for exactly 1. b itself must
// not be null.
const ExifInfo* validExif(const B_PARAM* b)
{
    const auto* exif = static_cast<const ExifInfo*>(b->exifInfo);
    return exif != nullptr && exif->valid != 0 ? exif : nullptr;
}

}  // namespace

// Counts the leading subjectArea entries that are present and stops at the first gap: flags 1, 1,
// 0, 1 give 2. An invalid record gives 0.
int32_t subjectValues(const ExifInfo& exif)
{
    int32_t present = 0;
    while (exif.valid != 0 && present < 4 && exif.subjectArea[present].present == 1) {
        ++present;
    }
    return present;
}

// Prefers the recorded brightness and otherwise derives it from aperture, exposure time and ISO
// speed. Returns 1 when a value was found; on 0, *value stays 0.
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
    // The second aperture is tried when the first is absent and also when its denominator is zero.
    // The exposure time below falls back in the same way.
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
    // The derived value needs all three measures, so one gap ends the search.
    if (exif->isoSpeedRatings.present != 1 || aperture == nullptr) {
        return 0;
    }
    // The exposure equation in powers of two: aperture 4, time 1/64 s and ISO 100 give 4 + 6 - 5 =
    // 5, since 100 / 3.125 is 32.
    const double av = static_cast<double>(aperture->numerator) / static_cast<double>(aperture->denominator);
    const double iso = exif->isoSpeedRatings.value;
    // A zero or negative measure has no logarithm: treated as absent.
    if (av <= 0 || time <= 0 || iso <= 0) {
        return 0;
    }
    *value = 2 * log2Of(av) - log2Of(time) - log2Of(iso / 3.125);
    return 1;
}

// Finds the area of one sensor pixel in square micrometres, first from the focal plane resolution,
// then from the two focal lengths. *value is not cleared here, so a caller must set it beforehand
// if it reads it without a result.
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
        // Unit 3 is the centimetre and 2 the inch. A centimetre has 10000 micrometres, hence 1e8
        // for the area: 2000 pixels per centimetre both ways give 25, a pixel 5 micrometres wide.
        const uint16_t unit = exif->focalPlaneResolutionUnit.value;
        if (unit == 3) {
            *value = 1e8 / x / y;
        } else if (unit == 2) {
            *value = 1e8 / x / y * 2.54 * 2.54;
        }
        // Other units are found without a value.
        return 1;
    }
    // The ratio of real to equivalent focal length scales a frame 35 mm wide down to the sensor.
    // With 7 mm, 35 mm equivalent and 3500 pixels across, w is 7000 micrometres, side is 2 and the
    // area 4. The pixel is taken as square, so the height only has to be positive.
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

namespace {

constexpr int32_t kMarkerBacklightOff = 6;
constexpr int32_t kCustomScene = 255;

// Does not look at valid, unlike validExif, because photo_create_UparaFromZkmExif treats a missing
// record and an invalid one differently.
const ExifInfo* exifRecord(const B_PARAM* b)
{
    return static_cast<const ExifInfo*>(b->exifInfo);
}

const ZkmInfo* zkmRecord(const B_PARAM* b)
{
    return static_cast<const ZkmInfo*>(b->zkmInfo);
}

// Callers spell out T: deduced from both arguments, it would conflict between the entry's uint16_t
// and an int literal.
template <typename T>
bool is(const Flagged<T>& entry, T value)
{
    return entry.present == 1 && entry.value == value;
}

// A rational's value, 0 for a zero denominator.
double valueOr0(const URational& r)
{
    return r.denominator != 0 ? static_cast<double>(r.numerator) / static_cast<double>(r.denominator) : 0;
}

// Shared argument check: the first missing record, in the order b, s, u, decides the code, and 0
// means that all three exist.
int32_t missingRecord(const B_PARAM* b, const S_PARAM* s, const U_PARAM* u)
{
    if (b == nullptr) {
        return kParamBadBitmap;
    }
    if (s == nullptr) {
        return kParamBadStatistics;
    }
    return u == nullptr ? kBadUserRecord : 0;
}

// Resets both strengths along with the scene, so an adjustment of one strength has to come after
// the last call.
void sceneWithFullStrength(U_PARAM* u, int32_t scene)
{
    u->scene = scene;
    u->strength = 5;
    u->brightnessStrength = 5;
}

}  // namespace

// Fills u from the picture's records. With statistics that are not valid it reports success and
// leaves u as it was.
int32_t photo_create_getUpara(B_PARAM* b, S_PARAM* s, U_PARAM* u)
{
    if (const int32_t missing = missingRecord(b, s, u); missing != 0) {
        return missing;
    }
    if (s->valid != 1) {
        return 0;
    }
    photo_create_UparaFromZkmExif(b, s, u);
    // Runs last, so it overrides even the noise level taken from the ZkmInfo record. A gamma of 0
    // means the backlight correction is off, and then the noise level stays.
    if (u->gamma != 0 && s->backlightGamma < 0) {
        u->noiseReduction = 2;
    }
    return 0;
}

// Builds the user record in layers, each overriding the one before: default scene 1, Exif scene,
// ZkmInfo scene, Exif levels, ZkmInfo levels and finally the ZkmInfo noise level.
// photo_create_preSet_Scene is called again after each step that can change the scene, and before
// the single levels, which are set on top of it.
int32_t photo_create_UparaFromZkmExif(B_PARAM* b, S_PARAM* s, U_PARAM* u)
{
    if (const int32_t missing = missingRecord(b, s, u); missing != 0) {
        return missing;
    }
    u->scene = 1;
    photo_create_preSet_Scene(u);
    const ExifInfo* exif = exifRecord(b);
    if (exif != nullptr) {
        // Tested before valid, and returns before the ZkmInfo record is read, so neither its scene
        // nor its noise level applies to such a picture.
        if (is<uint16_t>(exif->customRendered, 1)) {
            // The camera has corrected the picture already.
            u->scene = 0;
            u->strength = 0;
            u->brightnessStrength = 0;
            u->toneMode = 0;
            photo_create_preSet_Scene(u);
            return 0;
        }
        // Scene 0 comes with full strength on purpose of the next step: if the ZkmInfo record
        // names a scene but no strength, 5 applies.
        if (exif->valid != 1) {
            sceneWithFullStrength(u, 0);
            u->toneMode = 0;
        } else {
            photo_create_SetScene_Exif(b, s, u);
        }
        photo_create_preSet_Scene(u);
        photo_create_SetScene_ZKM(b, s, u);
        photo_create_preSet_Scene(u);
        // Scene 0 or strength 0 takes no single levels. The Exif step must precede the ZkmInfo
        // step, which overwrites levels and resolves the backlight marker left in gamma.
        if (u->scene != 0 && u->strength != 0) {
            if (exif->valid == 1) {
                photo_create_SetCustomQWD_Exif(b, s, u);
            }
            photo_create_SetCustomQWD_ZKM(b, s, u);
        }
    } else {
        photo_create_SetScene_ZKM(b, s, u);
        photo_create_preSet_Scene(u);
        photo_create_SetCustomQWD_ZKM(b, s, u);
    }
    if (const ZkmInfo* zkm = zkmRecord(b); zkm != nullptr && zkm->noisePresent == 1) {
        u->noiseReduction = static_cast<int32_t>(zkm->noiseLevel);
    }
    return 0;
}

// Derives the scene by tests of rising priority: capture type, then flash, then subject distance.
// A close-up taken as a portrait therefore ends as scene 7, not 2.
int32_t photo_create_SetScene_Exif(B_PARAM* b, S_PARAM* s, U_PARAM* u)
{
    if (const int32_t missing = missingRecord(b, s, u); missing != 0) {
        return missing;
    }
    u->toneMode = 0;
    const ExifInfo* exif = validExif(b);
    if (exif == nullptr) {
        return 0;
    }
    const bool captured = exif->sceneCaptureType.present == 1;
    const uint16_t type = exif->sceneCaptureType.value;
    // Capture types 1, 2 and 3 are landscape, portrait and night in Exif; they select scenes 3, 2
    // and 5. Other types, or none, give scene 1.
    sceneWithFullStrength(u, !captured ? 1 : type == 1 ? 3 : type == 2 ? 2 : type == 3 ? 5 : 1);
    // Bit 0x40 of the flash value is red-eye reduction, which selects the same scene as a
    // portrait.
    if (exif->flash.present == 1 && (exif->flash.value & 0x40) != 0) {
        sceneWithFullStrength(u, 2);
    }
    if (is<uint16_t>(exif->subjectDistanceRange, 1)) {
        sceneWithFullStrength(u, 7);
    }
    // Manual exposure. Must follow the scene tests, since sceneWithFullStrength would put the 3
    // back to 5.
    if (is<uint16_t>(exif->exposureMode, 1)) {
        u->brightnessStrength = 3;
    }
    // Only the default scene gives way to the skin ratio: 51 switches to scene 2, 50 does not. The
    // scene is assigned directly so that a brightnessStrength of 3 survives.
    if (u->scene == 1 && s->subjectSkinRatio >= 51) {
        u->scene = 2;
    }
    return 0;
}

// Turns camera settings into single levels on top of the scene's. An absent entry leaves its level
// alone. The last part decides whether gamma follows brightness or carries the backlight marker.
int32_t photo_create_SetCustomQWD_Exif(B_PARAM* b, S_PARAM* s, U_PARAM* u)
{
    if (const int32_t missing = missingRecord(b, s, u); missing != 0) {
        return missing;
    }
    const ExifInfo* exif = validExif(b);
    if (exif == nullptr) {
        return 0;
    }
    if (exif->exposureTime.present == 1 && valueOr0(exif->exposureTime.value) >= 1.0) {
        u->noiseReduction = 2;
    }
    if (is<uint16_t>(exif->exposureMode, 2)) {
        u->brightness = 0;
    }
    if (is<uint16_t>(exif->whiteBalance, 1)) {
        u->colorBalance = 0;
    }
    // Exif counts 0 normal, 1 soft, 2 hard, giving levels 3, 2 and 4. Saturation and sharpness
    // below differ: there 0 and 1 both give 3. Values above 2 change nothing.
    if (exif->contrast.present == 1 && exif->contrast.value <= 2) {
        u->contrast = exif->contrast.value == 2 ? 4 : exif->contrast.value == 1 ? 2 : 3;
    }
    if (exif->saturation.present == 1 && exif->saturation.value <= 2) {
        u->saturation = exif->saturation.value == 2 ? 4 : 3;
    }
    if (exif->sharpness.present == 1 && exif->sharpness.value <= 2) {
        u->sharpness = exif->sharpness.value == 2 ? 4 : 3;
    }
    if (is<uint16_t>(exif->gainControl, 1) || is<uint16_t>(exif->gainControl, 2)) {
        u->noiseReduction = 2;
    }
    if (exif->isoSpeedRatings.present == 1 && exif->isoSpeedRatings.value >= 400) {
        u->noiseReduction = 2;
    }
    if (exif->digitalZoomRatio.present == 1 && valueOr0(exif->digitalZoomRatio.value) > 1.0) {
        u->noiseReduction = 2;
    }
    // Spot, multi-spot and partial metering.
    const bool partialMetering = is<uint16_t>(exif->meteringMode, 3) || is<uint16_t>(exif->meteringMode, 4) ||
                                 is<uint16_t>(exif->meteringMode, 6);
    if (partialMetering) {
        u->brightness = 0;
    }
    if (IsBrightnessLevelUp(b) == 1) {
        u->brightnessStrength = 10;
    }
    // Copied only after exposure bracketing and partial metering have had the chance to set
    // brightness to 0.
    u->gamma = u->brightness;
    // Pictures whose exposure the photographer or the flash decided get no
    // backlight correction.
    const bool flashFired = exif->flash.present == 1 && (exif->flash.value & 0x01) != 0;
    // Bits 3 and 4 hold the flash mode, and 2 means the flash was suppressed: 0x10 shifted by 3 is
    // 2.
    const bool flashMode2 = exif->flash.present == 1 && ((exif->flash.value >> 3) & 0x03) == 2;
    if (is<uint16_t>(exif->sceneCaptureType, 3) || partialMetering || flashFired || flashMode2 ||
        is<uint16_t>(exif->exposureMode, 1) || is<uint16_t>(exif->exposureMode, 2) ||
        is<uint16_t>(exif->subjectDistanceRange, 1) || is<uint16_t>(exif->subjectDistanceRange, 3)) {
        // A marker instead of 0, because photo_create_SetCustomQWD_ZKM sets gamma from brightness
        // again. It recognises the 6 and turns it into 0.
        u->gamma = kMarkerBacklightOff;
    }
    return 0;
}

// Scene and strength are taken independently, so a record with one of them keeps the other.
// brightnessStrength is not touched.
int32_t photo_create_SetScene_ZKM(B_PARAM* b, S_PARAM* s, U_PARAM* u)
{
    if (const int32_t missing = missingRecord(b, s, u); missing != 0) {
        return missing;
    }
    if (const ZkmInfo* zkm = zkmRecord(b); zkm != nullptr) {
        if (zkm->scene.present == 1) {
            u->scene = static_cast<int32_t>(zkm->scene.value);
        }
        if (zkm->strength.present == 1) {
            u->strength = static_cast<int32_t>(zkm->strength.value);
        }
    }
    return 0;
}

int32_t photo_create_SetCustomQWD_ZKM(B_PARAM* b, S_PARAM* s, U_PARAM* u)
{
    if (const int32_t missing = missingRecord(b, s, u); missing != 0) {
        return missing;
    }
    if (const ZkmInfo* zkm = zkmRecord(b); zkm != nullptr && u->scene == kCustomScene) {
        // The order must match the indices of zkm->level: index 0 is contrast, index 7 memSkin.
        int32_t* const levels[] = {&u->contrast,  &u->brightness, &u->colorBalance, &u->saturation,
                                   &u->sharpness, &u->memGreen,   &u->memSky,       &u->memSkin};
        for (size_t i = 0; i < std::size(levels); ++i) {
            if (zkm->level[i].present == 1) {
                *levels[i] = static_cast<int32_t>(zkm->level[i].value);
            }
        }
    }
    // Runs for every scene, with or without a ZkmInfo record, so that gamma picks up a brightness
    // changed just above and the marker 6 does not stay behind.
    u->gamma = u->gamma == kMarkerBacklightOff ? 0 : u->brightness;
    return 0;
}

// Returns 1 for a flash picture of a distant, dim subject. All conditions must hold, and missing
// data counts against it.
int16_t IsBrightnessLevelUp(B_PARAM* b)
{
    const ExifInfo* exif = b != nullptr ? validExif(b) : nullptr;
    // The low three flash bits say that the flash fired and its return light was detected: 0x0F
    // passes, 0x01 does not.
    if (exif == nullptr || is<uint16_t>(exif->customRendered, 1) || exif->flash.present != 1 ||
        (exif->flash.value & 0x07) != 0x07) {
        return 0;
    }
    // A recorded distance decides alone, from 6 metres up. The coarse range, where 3 means
    // distant, is consulted only when no distance is present.
    const bool distant = exif->subjectDistance.present == 1 ? exif->subjectDistance.value.denominator != 0 &&
                                                                  valueOr0(exif->subjectDistance.value) >= 6.0
                                                            : is<uint16_t>(exif->subjectDistanceRange, 3);
    double brightness = 0;
    return distant && GetBrightnessValue(b, &brightness) == 1 && brightness <= 5 ? 1 : 0;
}

// Writes the record's adjustments into m, replacing its words or adding to them.
void applyZkmAdjustments(const ZkmInfo& zkm, M_PARAM* m, bool replace)
{
    // The M_PARAM word each adjustment goes to, in record order.
    static constexpr std::array<size_t, ZkmInfo::kAdjustments> kWordOf = {
        0, 4, 8, 9, 11, 15, 12, 16, 13, 17, 19, 20, 21, 22, 23, 25, 26, 27, 29, 30, 31, 33, 34, 35};
    // M_PARAM is handled as a row of 32-bit words, copied out and back with memcpy so that no
    // pointer of another type reads it. Changing its layout means changing kWordOf: adjustment 1
    // goes to word 4, for example.
    std::array<int32_t, sizeof(M_PARAM) / 4> words;
    std::memcpy(words.data(), m, sizeof *m);
    for (size_t k = 0; k < kWordOf.size(); ++k) {
        int32_t& word = words[kWordOf[k]];
        // The sum is formed in 64 bits, so it cannot overflow before wrapped brings it to 32.
        word = wrapped(replace ? zkm.adjustment[k] : int64_t{word} + zkm.adjustment[k]);
    }
    std::memcpy(m, words.data(), sizeof *m);
    // Must follow the copy back, which would otherwise overwrite noiseClass with the word held in
    // the array.
    if (zkm.noisePresent == 1 && zkm.noiseLevel == 0) {
        m->noiseClass = static_cast<int32_t>(zkm.noiseStrength);
    }
}

}  // namespace photo::qwd
