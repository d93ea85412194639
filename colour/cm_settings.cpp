// The setters and getters of a control handle. Setters only store values;
// CMSettingEnable___ makes them take effect.

#include <cstring>

#include "cm_functions.h"

using namespace colour;

namespace {

// −50 to 50, tested as unsigned 32-bit so that one compare covers both ends.
bool amountInRange(int32_t value)
{
    // Adding 50 moves −50..50 to 0..100. A value of −51 wraps to 4294967295 and 51 gives 101, so
    // both fail the same compare.
    return static_cast<uint32_t>(value) + 50u <= 100u;
}

// The member pointer picks the field and `flag` its bit in adjustFlags, so each amount setter is
// one call. A flag of 0 leaves adjustFlags as it was in both branches. A refused value changes
// nothing in the handle.
int32_t setAmount(CMControl* h, int32_t value, int8_t CMControl::*field, uint8_t flag)
{
    if (h == nullptr || !amountInRange(value)) {
        return kCMParamErr;
    }
    // The range test above must come first: it is what makes the value fit an int8_t.
    h->*field = static_cast<int8_t>(value);
    if (value != 0) {
        h->adjustFlags |= flag;
    } else {
        // Clears this setting's own bit and keeps the bits of the other adjustments. The cast
        // brings the inverted flag, widened to int by ~, back to a byte.
        h->adjustFlags &= static_cast<uint8_t>(~flag);
    }
    return kCMNoErr;
}

// Reads the counts afresh from the handle's table at each call. It takes a reference, so callers
// test the handle for null first, on the left of their ||.
CMDecisionTable decisionTable(const CMControl& h)
{
    return readDecisionTable(h.table);
}

}  // namespace

extern "C" {

int32_t CMSetInputGamma___(CMControl* h, int32_t value)
{
    if (h == nullptr || value < 1 || value > 900) {
        return kCMParamErr;
    }
    h->inputGamma = value;
    // The default gamma counts as no adjustment: setting it again clears the bit that an earlier
    // value set.
    if (value != kDefaultGamma) {
        h->adjustFlags |= kAdjustGamma;
    } else {
        h->adjustFlags &= static_cast<uint8_t>(~kAdjustGamma);
    }
    return kCMNoErr;
}

int32_t CMSetBrightness___(CMControl* h, int32_t value)
{
    return setAmount(h, value, &CMControl::brightness, kAdjustBrightness);
}

int32_t CMSetContrast___(CMControl* h, int32_t value)
{
    return setAmount(h, value, &CMControl::contrast, kAdjustContrast);
}

int32_t CMSetSaturation___(CMControl* h, int32_t value)
{
    return setAmount(h, value, &CMControl::saturation, kAdjustSaturation);
}

int32_t CMSetRedStrength___(CMControl* h, int32_t value)
{
    return setAmount(h, value, &CMControl::redStrength, kAdjustRed);
}

int32_t CMSetGreenStrength___(CMControl* h, int32_t value)
{
    return setAmount(h, value, &CMControl::greenStrength, kAdjustGreen);
}

int32_t CMSetBlueStrength___(CMControl* h, int32_t value)
{
    return setAmount(h, value, &CMControl::blueStrength, kAdjustBlue);
}

// The ink strengths act on the output curves only: no flag bit.
int32_t CMSetCyanStrength___(CMControl* h, int32_t value)
{
    return setAmount(h, value, &CMControl::cyanStrength, 0);
}

int32_t CMSetMagentaStrength___(CMControl* h, int32_t value)
{
    return setAmount(h, value, &CMControl::magentaStrength, 0);
}

int32_t CMSetYellowStrength___(CMControl* h, int32_t value)
{
    return setAmount(h, value, &CMControl::yellowStrength, 0);
}

int32_t CMSetBlackStrength___(CMControl* h, int32_t value)
{
    return setAmount(h, value, &CMControl::blackStrength, 0);
}

// Media, halftone and intent are compared as bytes.
int32_t CMSetMediaType___(CMControl* h, int32_t value)
{
    // Only the low byte takes part, in the test as in the stored field, so 257 selects media 1.
    const auto media = static_cast<uint8_t>(value);
    if (h == nullptr || media >= decisionTable(*h).mediaCount) {
        return kCMParamErr;
    }
    h->media = media;
    return kCMNoErr;
}

int32_t CMSetHalftoneType___(CMControl* h, int32_t value)
{
    const auto halftone = static_cast<uint8_t>(value);
    if (h == nullptr || halftone >= decisionTable(*h).halftoneCount) {
        return kCMParamErr;
    }
    h->halftone = halftone;
    return kCMNoErr;
}

int32_t CMSetColorMatchIntent___(CMControl* h, int32_t value)
{
    const auto intent = static_cast<uint8_t>(value);
    // The low 7 bits are the intent's index and must lie below the count; the top bit passes
    // through and is stored with it. With 2 intents, 0x81 is accepted (index 1) and 0x82 is
    // refused. kKeepLutIntent names no directory entry, so it skips the count test.
    if (h == nullptr || (intent != kKeepLutIntent && (intent & 0x7F) >= decisionTable(*h).intentCount)) {
        return kCMParamErr;
    }
    h->intent = intent;
    return kCMNoErr;
}

int32_t CMSetTransformMethod___(CMControl* h, int32_t value)
{
    // 0 is the one method accepted, and CMChangeLUT___ refuses a handle whose method is anything
    // else.
    if (h == nullptr || value != 0) {
        return kCMParamErr;
    }
    h->transformMethod = 0;
    return kCMNoErr;
}

int32_t CMSetLutOutRate___(CMControl* h, int32_t value)
{
    // The rate is a percentage applied to the LUT entries when the settings are enabled: at 120 an
    // entry of 100 becomes 120.
    const auto rate = static_cast<uint8_t>(value);
    if (h == nullptr || rate < 80 || rate > 120) {
        return kCMParamErr;
    }
    h->lutOutRate = rate;
    return kCMNoErr;
}

int32_t CMGetAttributeX___(CMControl* h, uint8_t* attributeOut)
{
    if (h == nullptr || attributeOut == nullptr) {
        return kCMParamErr;
    }
    *attributeOut = h->lut.attribute;
    return kCMNoErr;
}

int32_t CMGetGrayTable___(CMControl* h, uint8_t* tableOut)
{
    if (h == nullptr || tableOut == nullptr) {
        return kCMParamErr;
    }
    // Plane 3 is black. The caller's buffer must hold 256 bytes. The curve is the one now in the
    // handle, so a setting changed since the last enable does not show in it yet.
    std::memcpy(tableOut, h->cmykControl[3].data(), kCurveSize);
    return kCMNoErr;
}

// `nodes` holds the n input levels of the grid axis and `planes` the entries of the four planes,
// one plane after the other. To have the next enable keep this LUT instead of loading one from the
// data block, set intent 255.
int32_t CMChangeLUT___(CMControl* h, int32_t n, const uint8_t* planes, const uint8_t* nodes)
{
    // Any other n would copy past a 17-point record.
    if (h == nullptr || planes == nullptr || nodes == nullptr || h->transformMethod != 0 ||
        (n != kSmallGrid && n != kLargeGrid)) {
        return kCMParamErr;
    }
    h->lut.planes = kLutPlanes;
    h->lut.gridSize = static_cast<uint8_t>(n);
    std::memcpy(h->lut.levels, nodes, static_cast<std::size_t>(n));
    // The product is taken in size_t because its first factor is one: 2916 bytes for n = 9 and
    // 19652 for n = 17, which fills `nodes` exactly. The attribute byte keeps its old value.
    std::memcpy(h->lut.nodes, planes, std::size_t{kLutPlanes} * n * n * n);
    return kCMNoErr;
}

int32_t CMSetRGBControlTable___(CMControl* h, const uint8_t* table768)
{
    if (h == nullptr || table768 == nullptr) {
        return kCMParamErr;
    }
    std::memcpy(h->inputTables.data(), table768, sizeof h->inputTables);
    return kCMNoErr;
}

int32_t CMSetCMYKControlTable___(CMControl* h, const uint8_t* table1024)
{
    if (h == nullptr || table1024 == nullptr) {
        return kCMParamErr;
    }
    // Replaces the control curves alone; the combined curves in the handle are not rebuilt here.
    std::memcpy(h->cmykControl.data(), table1024, sizeof h->cmykControl);
    return kCMNoErr;
}

int32_t CMGetCMYKControlTable___(CMControl* h, uint8_t* table1024)
{
    if (h == nullptr || table1024 == nullptr) {
        return kCMParamErr;
    }
    std::memcpy(table1024, h->cmykControl.data(), sizeof h->cmykControl);
    return kCMNoErr;
}

int32_t CMSetCMYKDefaultTable___(CMControl* h, const uint8_t* table1024)
{
    if (h == nullptr || table1024 == nullptr) {
        return kCMParamErr;
    }
    // In the combined curves these defaults are applied to the output of the control curves, so
    // they act last.
    std::memcpy(h->cmykDefault.data(), table1024, sizeof h->cmykDefault);
    return kCMNoErr;
}

int32_t CMGetCMYKDefaultTable___(CMControl* h, uint8_t* table1024)
{
    if (h == nullptr || table1024 == nullptr) {
        return kCMParamErr;
    }
    std::memcpy(table1024, h->cmykDefault.data(), sizeof h->cmykDefault);
    return kCMNoErr;
}

}  // extern "C"
