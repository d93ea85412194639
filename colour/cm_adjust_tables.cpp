// The adjustment tables: input curves, the LUT copy and its out-rate
// scaling, the output and gray-path curves, the combined curves.

#include <algorithm>
#include <array>
#include <cstring>

#include "cm_adjust_math.h"
#include "cm_functions.h"

using namespace colour;

namespace {

// The LUT that CMSettingEnable___ will use: the record the directory names
// for the handle's settings, or the one the handle keeps.
const uint8_t* lutSource(const CMControl& h)
{
    // Intent 255 or a non-zero transform method selects the handle's own record, and the caller's
    // table is then not read at all.
    if (h.intent == kKeepLutIntent || h.transformMethod != 0) {
        return reinterpret_cast<const uint8_t*>(&h.lut);
    }
    const CMDecisionTable t = readDecisionTable(h.table);
    const std::size_t entry = lutEntry(t, h.intent, h.media, h.halftone);
    // The directory holds 4-byte offsets counted from the block start, not from the decision
    // table. Entry 3, for example, is read 12 bytes past lutDirectoryOffset.
    return dataBlock(h) + readU32(dataBlock(h) + t.lutDirectoryOffset + 4 * entry);
}

// Scales the nodes of all four planes in place and leaves the grid size and node levels alone, so
// a well-formed record stays so.
void scaleLut(LutRecord& lut, uint8_t rate)
{
    const std::size_t count = std::size_t{kLutPlanes} * lut.gridSize * lut.gridSize * lut.gridSize;
    for (std::size_t i = 0; i < count; ++i) {
        // The division drops the fraction and the cap stops a byte from wrapping: at rate 120 a
        // node of 250 gives 300 and is stored as 255, at rate 80 a node of 101 gives 80.
        lut.nodes[i] = static_cast<uint8_t>(std::min(255, lut.nodes[i] * rate / 100));
    }
}

// The black curve along the LUT's gray diagonal, interpolated between the
// node levels; the record is well formed, so levels 0 to 255 are all set.
std::array<uint8_t, kCurveSize> grayDiagonal(const LutRecord& lut)
{
    const int n = lut.gridSize;
    // One step along all three axes at once. For n = 17 it is 307, and 16 steps reach 4912, the
    // last of the 4913 nodes.
    const int d = n * n + n + 1;
    // The black plane is the fourth, so three planes of n³ bytes come before it.
    const uint8_t* black = lut.nodes + std::size_t{3} * n * n * n;
    const uint8_t* levels = lut.levels;
    std::array<uint8_t, kCurveSize> k{};
    for (int i = 0; i + 1 < n; ++i) {
        const int k0 = black[i * d];
        const int k1 = black[(i + 1) * d];
        k[levels[i]] = static_cast<uint8_t>(k0);
        const int span = levels[i + 1] - levels[i];
        // The slope is kept in thousandths to stay in integers. From 10 to 20 over a span of 16 it
        // is 625, and 8 levels in gives 10 + 5500 / 1000 = 15. The span must not be zero, so node
        // levels have to differ.
        const int s = (k1 - k0) * 1000 / span;
        for (int j = levels[i] + 1; j < levels[i + 1]; ++j) {
            k[j] = static_cast<uint8_t>(k0 + (s * (j - levels[i]) + 500) / 1000);
        }
    }
    // The loop stores only the lower node of each interval, so the last node is set here.
    k[levels[n - 1]] = black[(n - 1) * d];
    return k;
}

int32_t adjustedLevel(const CMControl& h, int32_t i)
{
    // Gamma comes first, then brightness, then contrast. The callers clamp the result before they
    // store it or index with it.
    return IContrast(IBrightness(calcGamma(i, h.inputGamma), h.brightness), h.contrast);
}

}  // namespace

extern "C" {

int32_t CMCalculateGamma1Table___(CMControl* h)
{
    if (h == nullptr) {
        return kCMParamErr;
    }
    // Gray intents leave the input curves as they were; CMCalculateGamma2Table___ applies gamma,
    // brightness and contrast for them instead.
    if (grayPath(h->intent)) {
        return kCMNoErr;
    }
    auto& [r, g, b] = h->inputTables;
    const bool plain =
        h->redStrength == 0 && h->greenStrength == 0 && h->blueStrength == 0 && h->brightness == 0 && h->contrast == 0;
    for (int32_t i = 0; i < 256; ++i) {
        if (plain) {
            r[i] = g[i] = b[i] = static_cast<uint8_t>(calcGamma(i, h->inputGamma));
            continue;
        }
        const int32_t c = adjustedLevel(*h, i);
        // The end levels skip the colour strengths so that black and white stay neutral. With a
        // red strength of 10, a level 0 that adjusts to 0 would otherwise come out as red 10.
        if (i == 0 || i == 255) {
            r[i] = g[i] = b[i] = static_cast<uint8_t>(clamp255(c));
        } else {
            r[i] = static_cast<uint8_t>(clamp255(c + h->redStrength));
            g[i] = static_cast<uint8_t>(clamp255(c + h->greenStrength));
            b[i] = static_cast<uint8_t>(clamp255(c + h->blueStrength));
        }
    }
    return kCMNoErr;
}

int32_t CMCalculateGamma2Table___(CMControl* h)
{
    if (h == nullptr) {
        return kCMParamErr;
    }
    auto& [c, m, y, k] = h->cmykControl;
    if (!grayPath(h->intent)) {
        const bool plain =
            h->cyanStrength == 0 && h->magentaStrength == 0 && h->yellowStrength == 0 && h->blackStrength == 0;
        for (int32_t i = 0; i < 256; ++i) {
            if (plain) {
                c[i] = m[i] = y[i] = k[i] = static_cast<uint8_t>(i);
            } else {
                c[i] = static_cast<uint8_t>(pct((h->cyanStrength + 100) * i));
                m[i] = static_cast<uint8_t>(pct((h->magentaStrength + 100) * i));
                y[i] = static_cast<uint8_t>(pct((h->yellowStrength + 100) * i));
                k[i] = static_cast<uint8_t>(pct((h->blackStrength + 100) * i));
            }
        }
        return kCMNoErr;
    }
    // grayDiagonal indexes by the record's grid size and node levels, so a malformed record must
    // be refused before any curve is written.
    if (!lutRecordWellFormed(reinterpret_cast<const uint8_t*>(&h->lut))) {
        return kCMCalcErr;
    }
    const std::array<uint8_t, kCurveSize> diagonal = grayDiagonal(h->lut);
    std::array<uint8_t, kCurveSize> t{};
    const bool adjusted = h->brightness != 0 || h->contrast != 0;
    for (int32_t i = 0; i < 256; ++i) {
        if (adjusted) {
            // Clamped as the input curves clamp the same value.
            const auto at = static_cast<std::size_t>(clamp255(adjustedLevel(*h, i)));
            t[i] = static_cast<uint8_t>(pct((h->blackStrength + 100) * diagonal[at]));
        } else {
            t[i] = diagonal[static_cast<std::size_t>(clamp255(calcGamma(i, h->inputGamma)))];
        }
    }
    // The gray level counts from white, the curve from no ink.
    for (int32_t i = 0; i < 256; ++i) {
        // All four planes get the same curve: entry 0 takes the value for level 255 and entry 255
        // the value for level 0.
        c[i] = m[i] = y[i] = k[i] = t[255 - i];
    }
    return kCMNoErr;
}

int32_t CMCombineGamma2Table___(CMControl* h)
{
    if (h == nullptr) {
        return kCMParamErr;
    }
    for (std::size_t p = 0; p < kLutPlanes; ++p) {
        for (std::size_t j = 0; j < kCurveSize; ++j) {
            // The control curve acts first and its output indexes the default curve: if
            // control[10] is 12, combined[10] is default[12]. A change to either needs this
            // function run again.
            h->cmykCombined[p][j] = h->cmykDefault[p][h->cmykControl[p][j]];
        }
    }
    return kCMNoErr;
}

// Looks each ink up in the combined curves, so it shows setting changes only after
// CMCombineGamma2Table___ has run.
int32_t CMCMYKControl___(CMControl* h, uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t* out0, uint8_t* out1,
                         uint8_t* out2, uint8_t* out3)
{
    if (h == nullptr || out0 == nullptr || out1 == nullptr || out2 == nullptr || out3 == nullptr) {
        return kCMParamErr;
    }
    *out0 = h->cmykCombined[0][c];
    *out1 = h->cmykCombined[1][m];
    *out2 = h->cmykCombined[2][y];
    *out3 = h->cmykCombined[3][k];
    return kCMNoErr;
}

int32_t CMSettingEnable___(CMControl* h)
{
    if (h == nullptr) {
        return kCMParamErr;
    }
    // Checked before anything changes: the curves below read the record
    // as far as its grid byte and node levels say.
    const uint8_t* source = lutSource(*h);
    if (!lutRecordWellFormed(source)) {
        return kCMCalcErr;
    }
    // The result can be ignored because a null handle, its only failure, is already ruled out.
    CMCalculateGamma1Table___(h);
    // When the handle's own record is the source there is nothing to copy, and memcpy must not be
    // given overlapping ranges.
    if (source != reinterpret_cast<const uint8_t*>(&h->lut)) {
        std::memcpy(&h->lut, source, kLutRecordSize);
    }
    // Scaling follows the copy, so the caller's block is never altered, and precedes the output
    // curves, so a gray diagonal is taken from the scaled nodes.
    if (h->lutOutRate != kDefaultLutOutRate) {
        scaleLut(h->lut, h->lutOutRate);
    }
    // The order matters: the second call reads the control curves that the first has just written.
    if (CMCalculateGamma2Table___(h) != kCMNoErr || CMCombineGamma2Table___(h) != kCMNoErr) {
        return kCMCalcErr;
    }
    return kCMNoErr;
}

int32_t CMSettingEnableForXNbit___(CMControl* text, CMControl* graphics, CMControl* image, CMControl* lineArt)
{
    const std::array<CMControl*, 4> handles{text, graphics, image, lineArt};
    for (const CMControl* h : handles) {
        if (h == nullptr) {
            return kCMParamErr;
        }
    }
    // Every LUT is checked before any handle changes, so a failure leaves
    // all four as they were.
    for (const CMControl* h : handles) {
        if (!lutRecordWellFormed(lutSource(*h))) {
            return kCMCalcErr;
        }
    }
    for (CMControl* h : handles) {
        if (const int32_t result = CMSettingEnable___(h); result != kCMNoErr) {
            return result;
        }
    }
    return kCMNoErr;
}

}  // extern "C"
