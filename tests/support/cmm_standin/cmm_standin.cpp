// A stand-in colour-matching module: every entry point the writers bind,
// doing nothing but the two that hand data back (gray table, data version).
// Variants leave entries out through their version scripts.

#include <cstdint>
#include <cstring>

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// A table no real module gives: ramp from white.
void grayRamp(uint8_t* table)
{
    for (int i = 0; i < 256; ++i) {
        table[i] = static_cast<uint8_t>(255 - i);
    }
}
}  // namespace

STANDIN_EXPORT int32_t CMGetGrayTable___(void* handle, uint8_t* table)
{
    if (handle == nullptr) {
        return 3;
    }
    grayRamp(table);
    return 0;
}

// Both calling forms read the version at byte 8 of the block that starts
// offset bytes before data; the older form passes no offset.
STANDIN_EXPORT int32_t CMGetDataVersion___(uint32_t* version, const uint8_t* data, int32_t offset)
{
    if (data == nullptr) {
        return 3;
    }
    std::memcpy(version, data - offset + 8, sizeof *version);
    return 0;
}

#define STANDIN_ENTRY(name)                                                                                            \
    STANDIN_EXPORT int32_t name()                                                                                      \
    {                                                                                                                  \
        return 0;                                                                                                      \
    }
STANDIN_ENTRY(CMOpen___)
STANDIN_ENTRY(CMInitialize___)
STANDIN_ENTRY(CMEnd___)
STANDIN_ENTRY(CMClose___)
STANDIN_ENTRY(CMSetInputGamma___)
STANDIN_ENTRY(CMSetBrightness___)
STANDIN_ENTRY(CMSetContrast___)
STANDIN_ENTRY(CMSetSaturation___)
STANDIN_ENTRY(CMSetRedStrength___)
STANDIN_ENTRY(CMSetGreenStrength___)
STANDIN_ENTRY(CMSetBlueStrength___)
STANDIN_ENTRY(CMSetMediaType___)
STANDIN_ENTRY(CMSetHalftoneType___)
STANDIN_ENTRY(CMSetColorMatchIntent___)
STANDIN_ENTRY(CMSetTransformMethod___)
STANDIN_ENTRY(CMSettingEnable___)
STANDIN_ENTRY(CMGetAttributeX___)
STANDIN_ENTRY(CMBlockTransformRGBXtoCMYKX64___)
STANDIN_ENTRY(CMinteporatXRGBtoCMYKX___)
STANDIN_ENTRY(CMinteporatRGBXtoCMYKX_C___)
STANDIN_ENTRY(CMinteporatRGBXtoCMYKX_PSEUDO___)
STANDIN_ENTRY(CMSetLutOutRate___)
STANDIN_ENTRY(CMSettingEnableForXNbit___)
