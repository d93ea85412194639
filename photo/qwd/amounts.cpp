// The correction amounts: integer rules over the statistics, scaled by the
// user's strength.
#include "photo/qwd/amounts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "photo/qwd/camera.h"
#include "photo/qwd/numeric.h"
#include "photo/qwd/params.h"
#include "photo/qwd/tone_tables.h"

namespace photo::qwd {

namespace {

// A record that is absent and one marked not valid both come back as null, so callers need a
// single test.
const ExifInfo* exifOf(const B_PARAM* b)
{
    const auto* exif = static_cast<const ExifInfo*>(b->exifInfo);
    return exif != nullptr && exif->valid != 0 ? exif : nullptr;
}

bool customRendered(const B_PARAM* b)
{
    const ExifInfo* exif = exifOf(b);
    return exif != nullptr && exif->customRendered.present != 0 && exif->customRendered.value == 1;
}

// The backlight gamma scaled by the strength, as the gamma and saturation
// rules use it.
int32_t backlightShift(const U_PARAM* u, const S_PARAM* s)
{
    // Strength 5 leaves the gamma as it is. A gamma of -30 at strength 10 would be -60 and is held
    // at -50.
    return std::clamp(s->backlightGamma * u->strength / 5, -50, 20);
}

// The shift of one channel's knot: the spline through the predicted level
// of the group's mean and the target, at the knot. A predicted level at
// either end leaves no curve to bend: no shift.
int32_t memoryShift(const int32_t* table, int32_t mean, int32_t target, int32_t knot, int32_t weight, int32_t strength)
{
    const int32_t at = table[std::clamp(mean, 0, 255)];
    if (at <= 0 || at >= 255) {
        return 0;
    }
    // The end points stay fixed and the middle one moves from the predicted level to the target.
    // The test above keeps at strictly between 0 and 255, so the three x values ascend without a
    // repeat.
    int32_t x[3] = {0, at, 255};
    int32_t y[3] = {0, target, 255};
    double z[3];
    MakeSpline(x, y, z, 3);
    const int32_t value = InterpolateSpline(x, y, z, 3, knot);
    // Evaluated left to right with truncation at each division: a difference of 7 at weight 50
    // gives 350 / 100 = 3, and strength 10 then makes it 6.
    return (value - knot) * weight / 100 * strength / 5;
}

// Entries R, G, B of a group's shift from its means (common, R, G, B) and
// targets (R, G, B).
void memoryGroup(const int32_t* const* tables, const int32_t* mean, const int32_t* target, int32_t knot, int32_t weight,
                 int32_t strength, int32_t* shift)
{
    // The means and shifts carry the common value at index 0 and the targets do not, hence c + 1
    // against c. shift[0] is left alone.
    for (int32_t c = 0; c < 3; ++c) {
        shift[c + 1] = memoryShift(tables[c], mean[c + 1], target[c], knot, weight, strength);
    }
}

}  // namespace

// Gives the linear stretch that the other rules apply to the statistics: a level v becomes v * fa
// / 255 - fb. With strength 5, levels 10 to 235 and an output range of 255, lo is 10, hi is 20 and
// d is 225, so fa = 65025 / 225 = 289 and fb = 2890 / 255 = 11.
int32_t GetFaFb(P_PARAM* p, U_PARAM* u, S_PARAM* s, int32_t* fa, int32_t* fb)
{
    const int32_t strength = u->strength;
    const int32_t lo = u->scene == 2 ? -5 : s->minLevel[0] * strength / 5;
    const int32_t hi = (255 - s->maxLevel[0]) * strength / 5;
    const int32_t d = 255 - hi - lo;
    // A strength above 5 can push the two ends past each other: levels 100 to 200 at strength 10
    // give lo 200, hi 110 and d = -55. fa and fb are then not written.
    if (d < 1) {
        return kParamBadStatistics;
    }
    *fa = (p->outHigh - p->outLow) * 255 / d;
    *fb = *fa * lo / 255;
    return 0;
}

// Bit 0 of the EXIF flash value says that the flash fired. A nonzero result makes the contrast
// rule drop the white shift, the brightness rule refuse to brighten and the luster rule set its
// level.
int16_t IsLuster(B_PARAM* b, S_PARAM* s)
{
    const ExifInfo* exif = exifOf(b);
    if (exif == nullptr || customRendered(b)) {
        return 0;
    }
    return exif->flash.present != 0 && (exif->flash.value & 1) != 0 && s->whiteRatio >= 1 && s->whiteRatio <= 50;
}

int32_t CalcParaContrast(B_PARAM* b, P_PARAM* p, U_PARAM* u, S_PARAM* s, M_PARAM* m)
{
    if (u->contrast == 0) {
        return 0;
    }
    int32_t fa = 0, fb = 0;
    if (const int32_t r = GetFaFb(p, u, s, &fa, &fb); r != 0) {
        return r;
    }
    const int32_t strength = u->strength;
    const int32_t dv = s->deviation * fa / 255;
    // The comparison also guards the cast: a deviation above the reference would turn into a huge
    // unsigned number.
    const int32_t c = dv < p->deviationRef ? int32_t(isqrt(uint32_t(p->deviationRef - dv))) * p->contrastGain / 4 : 0;
    m->contrastAmount = c * strength / 5;
    m->blackShift[0] = s->minLevel[0] * strength / 5;
    m->whiteShift[0] = (255 - s->maxLevel[0]) * strength / 5;
    if (s->backlightGamma < 0) {
        const int32_t g = backlightShift(u, s);
        // Looks for the lowest level at which the slope of the gamma curve falls below 2.5, and
        // lowers the black shift by that level. For g = -50 the slope is 2.52 at 10 and 2.41 at
        // 11, so v is 11. At 255 the slope is (g + 100) / 100, below 2.5, so the loop ends by the
        // break.
        int32_t v = 1;
        for (; v <= 255; ++v) {
            if ((g + 100) * std::pow(v / 255.0, g / 100.0) / 100 < 2.5) {
                break;
            }
        }
        m->blackShift[0] -= v;
    }
    // Replaces the whole value, backlight part included, with the same -5 that GetFaFb takes as
    // its lower end for this scene.
    if (u->scene == 2) {
        m->blackShift[0] = -5;
    }
    if (IsLuster(b, s) != 0) {
        m->whiteShift[0] = 0;
    }
    return 0;
}

int32_t CalcParaBrightness(B_PARAM* b, P_PARAM* p, U_PARAM* u, S_PARAM* s, M_PARAM* m)
{
    if (u->brightness == 0) {
        m->brightnessShift = 0;
        return 0;
    }
    int32_t fa = 0, fb = 0;
    if (const int32_t r = GetFaFb(p, u, s, &fa, &fb); r != 0) {
        return r;
    }
    const int32_t dv = s->deviation * fa / 255;
    const int32_t base = s->baseLevel * fa / 255 - fb;
    const int32_t d = p->targetLevel - base;
    // Brightening is twice as strong as darkening: 25 levels below the target give the root of
    // 100, which is 10, while 25 above give -5.
    int32_t e = d < 1 ? -int32_t(isqrt(uint32_t(-d))) : int32_t(isqrt(uint32_t(4 * d)));
    // A flat picture has no deviation to divide by and keeps e unscaled; otherwise a deviation
    // smaller than the reference enlarges the shift.
    if (dv != 0) {
        e = e * p->deviationRef / dv;
    }
    e = e * u->brightnessStrength / 5;
    // How far the stretch moves the middle level 128, with the sign reversed: fa = 289 and fb = 11
    // take 128 to 134, so o is -6. It is dropped when its sign is opposite to that of the exposure
    // bias.
    int32_t o = fb - fa * 128 / 255 + 128;
    if (o * s->exposureBias < 0) {
        o = 0;
    }
    // Each full step of bias, up or down, halves the shift: e = 20 at a bias of 1 becomes 10, plus
    // o. Without a bias o is not added.
    if (s->exposureBias != 0) {
        e = int32_t(std::trunc(e / std::pow(2.0, std::fabs(s->exposureBias)) + 0.5)) + o;
    }
    if (IsLuster(b, s) != 0 && e > 0) {
        e = 0;
    }
    m->brightnessShift = e;
    return 0;
}

int32_t CalcParaCBalance(B_PARAM*, P_PARAM* p, U_PARAM* u, S_PARAM* s, M_PARAM* m)
{
    // Equal grey means show no cast to correct. This return also skips the fixed values set at the
    // end for settings 1 and 5.
    if (u->colorBalance == 0 || (s->grayMean[1] == s->grayMean[2] && s->grayMean[2] == s->grayMean[3])) {
        return 0;
    }
    int32_t fa = 0, fb = 0;
    if (const int32_t r = GetFaFb(p, u, s, &fa, &fb); r != 0) {
        return r;
    }
    int32_t hT = 0, lT = 0, sT = 0;
    rgb2hls(p->skinTarget[0], p->skinTarget[1], p->skinTarget[2], &hT, &lT, &sT);
    int32_t hS = 0, lS = 0, sS = 0;
    rgb2hls(s->skinMean[1], s->skinMean[2], s->skinMean[3], &hS, &lS, &sS);
    int32_t hG = 0, lG = 0, sG = 0;
    rgb2hls(s->grayMean[1], s->grayMean[2], s->grayMean[3], &hG, &lG, &sG);
    int32_t t[3] = {};
    // The target's hue with the lightness and saturation measured in the picture's skin, so that
    // the skin term below corrects hue alone.
    hls2rgb(hT, lS, sS, &t[0], &t[1], &t[2]);
    // The hue scale wraps around at red, so the range is open at both ends and needs "or" instead
    // of "and".
    const bool reddish = hG > p->castHue[0] || hG < p->castHue[1];
    // The weight of the skin term grows with the root of the skin's share: 0 at none, 1 at a ratio
    // of 50. At 0 the formula comes down to the grey term of the other branch.
    const double skinScale = std::sqrt(std::max(s->skinRatio, 0) / 50.0);
    for (int32_t c = 1; c <= 3; ++c) {
        int32_t v = 0;
        if (reddish) {
            const double shifted = s->grayMean[0] + (t[c - 1] - s->skinMean[c]) * skinScale - s->grayMean[c];
            v = int32_t(std::trunc(shifted * fa)) / 510;
        } else {
            // Dividing by 510 applies half of the stretched difference: 20 levels with fa = 255
            // give 10.
            v = (s->grayMean[0] - s->grayMean[c]) * fa / 510;
        }
        v = v * p->balanceGain / 5;
        m->balanceShift[c] = v * u->strength / 5;
    }
    // Setting 1 replaces red and blue but keeps the computed green; setting 5 replaces green
    // alone.
    if (u->colorBalance == 1) {
        m->balanceShift[1] = 4;
        m->balanceShift[3] = -2;
    } else if (u->colorBalance == 5) {
        m->balanceShift[2] = 10;
    }
    return 0;
}

int32_t CalcParaSharp(B_PARAM* b, P_PARAM* p, U_PARAM* u, S_PARAM* s, M_PARAM* m)
{
    if (u->sharpness == 0) {
        m->sharpAmount = 0;
        return 0;
    }
    int32_t fa = 0, fb = 0;
    if (const int32_t r = GetFaFb(p, u, s, &fa, &fb); r != 0) {
        return r;
    }
    const int32_t r = s->edgeRatio * fa >> 8;
    // The limit ends up between 2 and 30. A ratio that rounds to 0 skips the division and gets 2.
    m->sharpLimit = std::max(std::clamp(r >= 1 ? p->sharpLimitBase / r : 0, 0, 30), 2);
    const int32_t mean = s->edgeMean * fa >> 8;
    int32_t a = mean >= 1 ? p->sharpGainBase / mean : 0;
    // Scaled by the shorter side, so smaller pictures are sharpened less: 40 stays 40 at 2500
    // pixels and becomes 20 at 1250. The cap of 50 comes before the strength is applied.
    a = std::clamp(a * std::min(b->imageWidth, b->imageHeight) / 2500, 0, 50);
    m->sharpAmount = a * u->strength / 5;
    return 0;
}

int32_t CalcParaSatu(B_PARAM*, P_PARAM* p, U_PARAM* u, S_PARAM* s, M_PARAM* m)
{
    if (u->saturation == 0) {
        return 0;
    }
    int32_t fa = 0, fb = 0;
    if (const int32_t r = GetFaFb(p, u, s, &fa, &fb); r != 0) {
        return r;
    }
    const int32_t mean = s->satMean * fa >> 8;
    if (s->satMean < 64) {
        return 0;
    }
    int32_t v = std::max((p->satTarget - mean) / 2, 0);
    if (u->scene != 9 && s->backlightScore >= 32769) {
        const int32_t g = backlightShift(u, s);
        // The product can exceed 32 bits, hence int64_t. A score of 65536 halves v, and a negative
        // g adds a tenth of its size: v = 20 with g = -50 gives 10 + 5 = 15.
        v = int32_t(int64_t{s->backlightScore} * v / 131072) + (-g) / 10;
    }
    v = std::min(v, 50);
    if (v < 1) {
        return 0;
    }
    // The cap of 50 applies before this scaling, so strength 10 can give 100, or 110 with noise
    // reduction on.
    v = v * u->strength / 5 + (u->noiseReduction != 0 ? 10 : 0);
    std::fill(std::begin(m->saturationGain), std::end(m->saturationGain), v);
    if (u->scene == 10) {
        m->saturationGain[1] += 2 * u->strength;
    }
    return 0;
}

int32_t CalcParaNoize(B_PARAM* b, P_PARAM*, U_PARAM* u, S_PARAM* s, M_PARAM* m)
{
    if (u->noiseReduction == 0) {
        return 0;
    }
    int32_t k = 3;
    if (const ExifInfo* exif = exifOf(b); exif != nullptr) {
        const int32_t f = s->pixelSizeKnown == 1 && s->pixelSize > 30.0 ? 2 : 1;
        const int32_t iso = exif->isoSpeedRatings.present != 0 ? exif->isoSpeedRatings.value : 400;
        // A pixel size above 30 doubles the ISO steps: ISO 800 is class 4 with f = 1 and class 3
        // with f = 2. A missing rating counts as 400. The gain control that follows can raise the
        // class but not lower it.
        k = iso < 400 * f ? 0 : iso < 800 * f ? 3 : iso < 1600 * f ? 4 : 5;
        if (exif->gainControl.present != 0) {
            if (exif->gainControl.value == 1) {
                k = std::max(k, 3);
            } else if (exif->gainControl.value == 2) {
                k = std::max(k, 4);
            }
        }
    }
    if (k != 0) {
        const int32_t n = std::max(b->imageWidth, b->imageHeight);
        // Small pictures take class 1 or 2 by their longer side whatever the ISO said; a k of 0
        // does not get here and leaves noiseClass as it was.
        m->noiseClass = n < 500 ? 1 : n < 1000 ? 2 : k;
    }
    if (u->scene == 12 && m->noiseClass != 5) {
        m->noiseClass = 4;
    }
    return 0;
}

int32_t CalcParaLuster(B_PARAM* b, P_PARAM*, U_PARAM*, S_PARAM* s, M_PARAM* m)
{
    m->lusterLevel = IsLuster(b, s) != 0 ? 13 : 0;
    return 0;
}

int32_t CalcParaGamma(B_PARAM* b, P_PARAM*, U_PARAM* u, S_PARAM* s, M_PARAM* m)
{
    if (u->gamma == 0) {
        m->gammaShift = 0;
    } else if (u->scene == 9) {
        m->gammaShift = -30;
    } else {
        const int32_t g = backlightShift(u, s);
        // Undoes what CalcParaBrightness stored, so this rule has to run after it.
        if (g < 0) {
            m->brightnessShift = 0;
        }
        m->gammaShift = g;
    }
    // Added after the cases above, so it applies even with gamma switched off, where the shift
    // becomes 12.
    if (b->colorSpace == 1) {
        m->gammaShift += 12;
    }
    return 0;
}

// Predicts the tone curves from the amounts found so far. With a gamma shift of 0, gammaTable is
// passed on to toneCurve as the caller filled it; photo_create_getMpara hands in zeros.
int32_t MakeTempBaseLUT(P_PARAM*, M_PARAM* m, int32_t* gammaTable, int32_t* red, int32_t* green, int32_t* blue)
{
    if (m->gammaShift != 0) {
        gammaCurve(*m, gammaTable);
    }
    int32_t* tables[3] = {red, green, blue};
    for (int32_t c = 1; c <= 3; ++c) {
        int32_t* table = tables[c - 1];
        toneCurve(*m, c, gammaTable, table);
        if (const int32_t o = m->toneOffset[c]; o != 0) {
            for (int32_t i = 0; i < 256; ++i) {
                table[i] = std::clamp(table[i] + o, 0, 255);
            }
        }
    }
    return 0;
}

int32_t CalcParaMemSkin(B_PARAM*, P_PARAM* p, U_PARAM* u, S_PARAM* s, M_PARAM* m, int32_t* const* tables)
{
    if (u->memSkin != 0 && s->skinRatio >= 1) {
        // The group's shift is measured at knot 192, as for the sky; green uses 64.
        memoryGroup(tables, s->skinMean, p->skinTarget, 192, p->skinWeight, u->strength, m->skinShift);
    }
    return 0;
}

int32_t CalcParaMemSky(B_PARAM*, P_PARAM* p, U_PARAM* u, S_PARAM* s, M_PARAM* m, int32_t* const* tables)
{
    if (u->memSky != 0 && s->skyRatio >= 2) {
        memoryGroup(tables, s->skyMean, p->skyTarget, 192, p->skyWeight, u->strength, m->skyShift);
        if (u->scene == 12) {
            m->skyShift[1] -= 15;
            m->skyShift[2] -= 10;
            m->skyShift[3] -= 10;
        }
    }
    return 0;
}

int32_t CalcParaMemGreen(B_PARAM*, P_PARAM* p, U_PARAM* u, S_PARAM* s, M_PARAM* m, int32_t* const* tables)
{
    if (u->memGreen != 0 && s->greenRatio >= 2) {
        memoryGroup(tables, s->greenMean, p->greenTarget, 64, p->greenWeight, u->strength, m->greenShift);
        if (u->scene == 12) {
            m->greenShift[1] -= 40;
            m->greenShift[2] -= 30;
            m->greenShift[3] -= 40;
        }
    }
    return 0;
}

int32_t CalcParaMemRed(B_PARAM*, P_PARAM*, U_PARAM* u, S_PARAM* s, M_PARAM* m, int32_t* const*)
{
    // Scene 12 with enough red wins even when memRed is off. These are fixed amounts that the
    // user's strength does not scale.
    const std::array<int32_t, 3> shift = u->scene == 12 && s->redRatio >= 2 ? std::array<int32_t, 3>{-25, -50, -50}
                                         : u->memRed != 0                   ? std::array<int32_t, 3>{16, -8, -8}
                                                                            : std::array<int32_t, 3>{0, 0, 0};
    std::copy(shift.begin(), shift.end(), m->redShift + 1);
    return 0;
}

int32_t photo_create_getMpara(B_PARAM* b, P_PARAM* p, U_PARAM* u, S_PARAM* s, M_PARAM* m)
{
    if (u == nullptr) {
        return kBadUserRecord;
    }
    if (b == nullptr) {
        return kParamBadBitmap;
    }
    if (p == nullptr) {
        return kParamBadProcess;
    }
    if (s == nullptr) {
        return kParamBadStatistics;
    }
    if (m == nullptr) {
        return kParamBadCorrection;
    }
    *m = M_PARAM{};
    if (customRendered(b)) {
        return 0;
    }
    const auto* zkm = static_cast<const ZkmInfo*>(b->zkmInfo);
    if (s->valid != 1) {
        // Without statistics only the camera maker's values are taken.
        if (zkm != nullptr) {
            applyZkmAdjustments(*zkm, m, true);
        }
        return 0;
    }
    // The order matters: gamma comes after brightness, whose shift it may clear. A failing rule
    // ends the run with the fields set so far left in m.
    for (auto calc : {CalcParaContrast, CalcParaBrightness, CalcParaCBalance, CalcParaSharp, CalcParaSatu,
                      CalcParaNoize, CalcParaLuster, CalcParaGamma}) {
        if (const int32_t r = calc(b, p, u, s, m); r != 0) {
            return r;
        }
    }
    std::array<std::array<int32_t, 256>, 4> temp{};
    // Built after the rules above, since the curves depend on their amounts, and before the memory
    // colours, which look up their predicted levels in tables 1 to 3.
    MakeTempBaseLUT(p, m, temp[0].data(), temp[1].data(), temp[2].data(), temp[3].data());
    int32_t* const tables[3] = {temp[1].data(), temp[2].data(), temp[3].data()};
    for (auto calc : {CalcParaMemSkin, CalcParaMemSky, CalcParaMemGreen, CalcParaMemRed}) {
        if (const int32_t r = calc(b, p, u, s, m, tables); r != 0) {
            return r;
        }
    }
    if (zkm != nullptr) {
        applyZkmAdjustments(*zkm, m, false);
    }
    // Applied last, so a tone mode overrides both the computed balance and the camera maker's
    // values. Mode 2 replaces the balance shifts and mode 3 the tone offsets, each leaving the
    // other as it stands.
    if (u->toneMode == 1) {
        std::fill(m->balanceShift + 1, m->balanceShift + 4, 0);
        std::fill(m->toneOffset + 1, m->toneOffset + 4, 0);
    } else if (u->toneMode == 2) {
        m->balanceShift[1] = 25, m->balanceShift[2] = 0, m->balanceShift[3] = -25;
    } else if (u->toneMode == 3) {
        m->toneOffset[1] = 25, m->toneOffset[2] = 0, m->toneOffset[3] = -25;
    }
    return 0;
}

}  // namespace photo::qwd
