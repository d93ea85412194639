#pragma once
// Colour values of the interpreter: 16.16 fixed-point components, the gray,
// RGB and CMYK triples and quads, the conversions between fixed point,
// doubles and bytes, and the blend modes.

#include <climits>
#include <cmath>

// A colour component; 0x10000 is 1.0.
using GfxColorComp = int;

inline constexpr int gfxColorMaxComps = 32;
inline constexpr GfxColorComp gfxColorComp1 = 0x10000;

struct GfxColor {
    GfxColorComp c[gfxColorMaxComps];
};

struct GfxRGB {
    GfxColorComp r, g, b;
};

struct GfxCMYK {
    GfxColorComp c, m, y, k;
};

inline double colToDbl(GfxColorComp x)
{
    return static_cast<double>(x) / 65536.0;
}

// x · 65536 truncated toward zero; beyond the int range it saturates and a
// NaN gives 0, since operands reach here unchecked ("0 0 300 rg").
inline GfxColorComp dblToCol(double x)
{
    const double v = x * 65536.0;
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (v <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<GfxColorComp>(v);
}

// (x · 255 + 0x8000) >> 16 in 64 bits, saturated to 0 .. 255: a component
// above 1.0 gives 255 and one below 0 gives 0 instead of wrapping.
inline unsigned char colToByte(GfxColorComp x)
{
    const long long v = (static_cast<long long>(x) * 255 + 0x8000) >> 16;
    return static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

inline GfxColorComp clip01(GfxColorComp x)
{
    return x < 0 ? 0 : (x > gfxColorComp1 ? gfxColorComp1 : x);
}

// A NaN stays NaN; dblToCol turns it into 0.
inline double clip01(double x)
{
    return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
}

enum GfxBlendMode {
    gfxBlendNormal = 0,
    gfxBlendMultiply = 1,
    gfxBlendScreen = 2,
    gfxBlendOverlay = 3,
    gfxBlendDarken = 4,
    gfxBlendLighten = 5,
    gfxBlendColorDodge = 6,
    gfxBlendColorBurn = 7,
    gfxBlendHardLight = 8,
    gfxBlendSoftLight = 9,
    gfxBlendDifference = 10,
    gfxBlendExclusion = 11,
    gfxBlendHue = 12,
    gfxBlendSaturation = 13,
    gfxBlendColor = 14,
    gfxBlendLuminosity = 15,
};

struct GfxBlendModeInfo {
    const char* name;
    GfxBlendMode mode;
};

inline constexpr int gfxNumBlendModeNames = 17;
extern const GfxBlendModeInfo gfxBlendModeNames[gfxNumBlendModeNames];
