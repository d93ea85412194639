// A stand-in colour-matching module: every entry point the writers bind,
// doing nothing but those that hand data back (gray table, data version and
// the block transform's planes). Variants leave entries out through their
// version scripts.
//
// The block transform's one fixed formula, which tests that check host-based
// colour bands apply themselves: for R, G, B of a pixel,
//   K = 255 - max(R, G, B), C = 255 - R - K, M = 255 - G - K, Y = 255 - B - K,
// and the attribute plane takes the attribute byte's bit 0. Planes 0 to 3 are
// C, M, Y, K, plane 4 the attributes; rows are padded to 8 bytes (padding
// keeps no ink, the attribute of the row's last pixel); input rows hold an
// even number of words. The four flags start at -1 and flag 2, 1, 0, 3 is
// cleared when plane 0, 1, 2, 3 receives ink.
//
// The run-coded transform applies the same formula to bands marked as the
// filter's band output marks them: 0x20 on a row's first word marks the row
// blank; 0x10 says the run length stands in the byte after the attribute
// byte, otherwise bits 2 and 3 hold it (1 to 3); a word fills its run and
// the input moves on by the run. Its attribute plane is 0.

#include <algorithm>
#include <cstddef>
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

namespace {

constexpr int kFlagOfPlane[4] = {2, 1, 0, 3};
constexpr uint8_t kLongRun = 0x10;
constexpr uint8_t kBlankRow = 0x20;

bool badArguments(int32_t rows, int32_t width, const uint32_t* pixels, uint8_t** planes, const int32_t* flags)
{
    return flags == nullptr || planes == nullptr || pixels == nullptr || rows < 0 || width < 0;
}

// The formula on the pixel at in into column j of the ink planes.
void putInk(const uint8_t* in, uint8_t* const* out, size_t j, int32_t* flags)
{
    const uint8_t k = static_cast<uint8_t>(255 - std::max({in[0], in[1], in[2]}));
    const uint8_t ink[4] = {static_cast<uint8_t>(255 - in[0] - k), static_cast<uint8_t>(255 - in[1] - k),
                            static_cast<uint8_t>(255 - in[2] - k), k};
    for (int p = 0; p < 4; ++p) {
        out[p][j] = ink[p];
        if (ink[p] != 0) {
            flags[kFlagOfPlane[p]] = 0;
        }
    }
}

}  // namespace

// The formula above: 0, or 3 for a null pointer or a negative size.
STANDIN_EXPORT int32_t CMBlockTransformRGBXtoCMYKX64___(void*, void*, void*, void*, int32_t rows, int32_t width,
                                                        const uint32_t* pixels, uint8_t** planes, int32_t* flags)
{
    if (badArguments(rows, width, pixels, planes, flags)) {
        return 3;
    }
    std::fill_n(flags, 4, -1);
    const size_t w = static_cast<size_t>(width);
    const size_t stride = (w + 7) & ~size_t{7};
    const size_t inputStride = w + (w & 1);
    for (int32_t row = 0; row < rows; ++row) {
        const auto* in = reinterpret_cast<const uint8_t*>(pixels + static_cast<size_t>(row) * inputStride);
        uint8_t* out[5];
        for (int p = 0; p < 5; ++p) {
            out[p] = planes[p] + static_cast<size_t>(row) * stride;
        }
        uint8_t attribute = 0;
        for (size_t j = 0; j < w; ++j) {
            attribute = in[4 * j + 3] & 1;
            putInk(in + 4 * j, out, j, flags);
            out[4][j] = attribute;
        }
        for (size_t j = w; j < stride; ++j) {
            for (int p = 0; p < 4; ++p) {
                out[p][j] = 0;
            }
            out[4][j] = attribute;
        }
    }
    return 0;
}

// The run-coded form above: 0, or 3 for a null pointer or a negative size.
// Input rows hold width words (the caller passes an even width).
STANDIN_EXPORT int32_t CMinteporatRGBXtoCMYKX_C___(void*, int32_t rows, int32_t width, const uint32_t* pixels,
                                                   uint8_t** planes, int32_t* flags)
{
    if (badArguments(rows, width, pixels, planes, flags)) {
        return 3;
    }
    std::fill_n(flags, 4, -1);
    const size_t w = static_cast<size_t>(width);
    const size_t stride = (w + 7) & ~size_t{7};
    for (int32_t row = 0; row < rows; ++row) {
        const auto* in = reinterpret_cast<const uint8_t*>(pixels + static_cast<size_t>(row) * w);
        uint8_t* out[5];
        for (int p = 0; p < 5; ++p) {
            out[p] = planes[p] + static_cast<size_t>(row) * stride;
            std::fill_n(out[p], stride, 0);
        }
        if (w == 0 || (in[3] & kBlankRow) != 0) {
            continue;
        }
        for (size_t j = 0; j < w;) {
            const uint8_t attribute = in[4 * j + 3];
            size_t run = (attribute & kLongRun) != 0 ? (j + 1 < w ? in[4 * j + 4] : 1) : (attribute >> 2) & 3;
            run = std::clamp<size_t>(run, 1, w - j);
            for (size_t n = 0; n < run; ++n) {
                putInk(in + 4 * j, out, j + n, flags);
            }
            j += run;
        }
    }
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
STANDIN_ENTRY(CMinteporatXRGBtoCMYKX___)
STANDIN_ENTRY(CMinteporatRGBXtoCMYKX_PSEUDO___)
STANDIN_ENTRY(CMSetLutOutRate___)
STANDIN_ENTRY(CMSettingEnableForXNbit___)
