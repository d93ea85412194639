// The colour spaces built on another space: Indexed, Separation, DeviceN and
// Pattern.

#include <algorithm>
#include <cstring>

#include "filter/core/gstring.h"
#include "filter/interp/function.h"
#include "filter/interp/gfx_color_space.h"

namespace {

// A tint transform's outputs as the alternate's colour. The output array
// starts zeroed so components the transform leaves out are 0.
void tintToAlt(Function* func, GfxColorSpace* alt, const GfxColorComp* tint, int nTint, GfxColor* altColor)
{
    // Inputs past nTint stay 0, so a function that reads more of them sees 0.
    double in[gfxColorMaxComps] = {};
    double out[gfxColorMaxComps] = {};
    for (int i = 0; i < nTint && i < gfxColorMaxComps; ++i) {
        in[i] = colToDbl(tint[i]);
    }
    // With no function nothing counts as given, and altColor comes out as zeros.
    int given = 0;
    if (func != nullptr) {
        func->transform(in, out);
        given = func->getType() == funcTypeIdentity ? gfxColorMaxComps : func->getOutputSize();
    }
    const int n = std::min(alt->getNComps(), gfxColorMaxComps);
    // Fills the whole of altColor, so callers may pass it uninitialised. With a four-component
    // alternate and a function of three outputs, c[3] and beyond are 0.
    for (int j = 0; j < gfxColorMaxComps; ++j) {
        altColor->c[j] = j < n && j < given ? dblToCol(out[j]) : 0;
    }
}

}  // namespace

// --- Indexed ------------------------------------------------------------

GfxIndexedColorSpace::GfxIndexedColorSpace(GfxColorSpace* base, int indexHigh)
    : base(base), indexHigh(std::clamp(indexHigh, 0, 255))
{
    // The parameter hides the member, so this-> picks the clamped value: 300 over a
    // three-component base gives 256 * 3 = 768 zeroed bytes.
    lookup.assign(static_cast<size_t>(this->indexHigh + 1) * std::max(this->base->getNComps(), 1), 0);
}

GfxColorSpace* GfxIndexedColorSpace::copy()
{
    auto* cs = new GfxIndexedColorSpace(base->copy(), indexHigh);
    cs->lookup = lookup;
    return cs;
}

// Scales an entry's bytes from 0..255 into the base's own component ranges. Returns baseColor,
// which lets the getters nest the call.
GfxColor* GfxIndexedColorSpace::mapColorToBase(GfxColor* color, GfxColor* baseColor)
{
    const int n = std::min(base->getNComps(), gfxColorMaxComps);
    double low[gfxColorMaxComps];
    double range[gfxColorMaxComps];
    base->getDefaultRanges(low, range, indexHigh);
    // Adding 0.5 before the cast rounds 2.6 to 3; the clamp then keeps an index beyond the table
    // on its last entry.
    int i = static_cast<int>(colToDbl(color->c[0]) + 0.5);
    i = std::clamp(i, 0, indexHigh);
    for (int j = 0; j < n; ++j) {
        // Entries lie n bytes apart: index 2 with n = 3 and j = 1 reads lookup[7]. A byte of 51 is
        // 0.2 of the range, so low -100 and range 200 give -60.
        baseColor->c[j] = dblToCol(low[j] + lookup[static_cast<size_t>(i) * n + j] / 255.0 * range[j]);
    }
    return baseColor;
}

void GfxIndexedColorSpace::getGray(GfxColor* color, int* gray)
{
    GfxColor baseColor{};
    base->getGray(mapColorToBase(color, &baseColor), gray);
}

void GfxIndexedColorSpace::getRGB(GfxColor* color, GfxRGB* rgb)
{
    GfxColor baseColor{};
    base->getRGB(mapColorToBase(color, &baseColor), rgb);
}

void GfxIndexedColorSpace::getCMYK(GfxColor* color, GfxCMYK* cmyk)
{
    GfxColor baseColor{};
    base->getCMYK(mapColorToBase(color, &baseColor), cmyk);
}

// Spans 0 to largest, so by default a sample value is itself the index.
void GfxIndexedColorSpace::getDefaultRanges(double* decodeLow, double* decodeRange, int largest)
{
    decodeLow[0] = 0;
    decodeRange[0] = largest;
}

// --- Separation ---------------------------------------------------------

GfxSeparationColorSpace::GfxSeparationColorSpace(GString* name, GfxColorSpace* alt, Function* func)
    : name(name), alt(alt), func(func), nonMarking(name != nullptr && std::strcmp(name->getCString(), "None") == 0)
{}

GfxSeparationColorSpace::~GfxSeparationColorSpace() = default;

// Name and function may be null and stay so, but the alternate must exist. The constructor works
// out nonMarking again from the copied name.
GfxColorSpace* GfxSeparationColorSpace::copy()
{
    return new GfxSeparationColorSpace(name ? name->copy() : nullptr, alt->copy(), func ? func->copy() : nullptr);
}

void GfxSeparationColorSpace::toAlt(GfxColor* color, GfxColor* altColor)
{
    tintToAlt(func.get(), alt.get(), color->c, 1, altColor);
}

void GfxSeparationColorSpace::getGray(GfxColor* color, int* gray)
{
    GfxColor altColor;
    toAlt(color, &altColor);
    alt->getGray(&altColor, gray);
}

void GfxSeparationColorSpace::getRGB(GfxColor* color, GfxRGB* rgb)
{
    GfxColor altColor;
    toAlt(color, &altColor);
    alt->getRGB(&altColor, rgb);
}

void GfxSeparationColorSpace::getCMYK(GfxColor* color, GfxCMYK* cmyk)
{
    GfxColor altColor;
    toAlt(color, &altColor);
    alt->getCMYK(&altColor, cmyk);
}

// --- DeviceN ------------------------------------------------------------

GfxDeviceNColorSpace::GfxDeviceNColorSpace(int nComps, GfxColorSpace* alt, Function* func)
    : nComps(std::clamp(nComps, 1, gfxColorMaxComps)), alt(alt), func(func)
{}

GfxDeviceNColorSpace::~GfxDeviceNColorSpace() = default;

// Takes ownership of name whatever i is: a valid slot frees its former name, and an index out of
// range deletes the new one.
void GfxDeviceNColorSpace::setName(int i, GString* name)
{
    if (i >= 0 && i < gfxColorMaxComps) {
        names[i].reset(name);
    } else {
        delete name;
    }
}

GfxColorSpace* GfxDeviceNColorSpace::copy()
{
    auto* cs = new GfxDeviceNColorSpace(nComps, alt->copy(), func ? func->copy() : nullptr);
    // Covers the whole array, because setName accepts slots beyond nComps.
    for (int i = 0; i < gfxColorMaxComps; ++i) {
        if (names[i]) {
            cs->names[i].reset(names[i]->copy());
        }
    }
    return cs;
}

// One name other than None among the first nComps makes the space marking. Empty slots are passed
// over, so a space whose names are not set yet gives 1.
int GfxDeviceNColorSpace::isNonMarking()
{
    for (int i = 0; i < nComps; ++i) {
        if (names[i] && std::strcmp(names[i]->getCString(), "None") != 0) {
            return 0;
        }
    }
    return 1;
}

void GfxDeviceNColorSpace::getDefaultColor(GfxColor* color)
{
    // Full tint is the starting colour; components from nComps on are left as they were.
    for (int i = 0; i < nComps; ++i) {
        color->c[i] = gfxColorComp1;
    }
}

void GfxDeviceNColorSpace::toAlt(GfxColor* color, GfxColor* altColor)
{
    tintToAlt(func.get(), alt.get(), color->c, nComps, altColor);
}

void GfxDeviceNColorSpace::getGray(GfxColor* color, int* gray)
{
    GfxColor altColor;
    toAlt(color, &altColor);
    alt->getGray(&altColor, gray);
}

void GfxDeviceNColorSpace::getRGB(GfxColor* color, GfxRGB* rgb)
{
    GfxColor altColor;
    toAlt(color, &altColor);
    alt->getRGB(&altColor, rgb);
}

void GfxDeviceNColorSpace::getCMYK(GfxColor* color, GfxCMYK* cmyk)
{
    GfxColor altColor;
    toAlt(color, &altColor);
    alt->getCMYK(&altColor, cmyk);
}

// --- Pattern ------------------------------------------------------------

GfxPatternColorSpace::GfxPatternColorSpace(GfxColorSpace* under) : under(under)
{}

GfxColorSpace* GfxPatternColorSpace::copy()
{
    return new GfxPatternColorSpace(under ? under->copy() : nullptr);
}

// A pattern has no single colour to convert, so the getters ignore their argument and answer
// black.
void GfxPatternColorSpace::getGray(GfxColor* /*color*/, int* gray)
{
    *gray = 0;
}

void GfxPatternColorSpace::getRGB(GfxColor* /*color*/, GfxRGB* rgb)
{
    rgb->r = rgb->g = rgb->b = 0;
}

void GfxPatternColorSpace::getCMYK(GfxColor* /*color*/, GfxCMYK* cmyk)
{
    cmyk->c = cmyk->m = cmyk->y = 0;
    cmyk->k = gfxColorComp1;
}
