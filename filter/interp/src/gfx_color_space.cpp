// The device, calibrated, Lab and ICC-based colour spaces and their
// conversions.

#include "filter/interp/gfx_color_space.h"

#include <algorithm>
#include <cmath>

namespace {

// getColorSpaceModeName uses the mode as the index, so the order here must follow the mode
// numbers, and getNumColorSpaceModes must not exceed the number of names.
const char* const modeNames[] = {
    "DeviceGray", "CalGray", "DeviceRGB",  "CalRGB",  "DeviceCMYK", "Lab",
    "ICCBased",   "Indexed", "Separation", "DeviceN", "Pattern",
};

// x + 0.5 truncated toward zero, as a colour component.
GfxColorComp roundCol(double x)
{
    // The offset is half of 1/65536 because x is still a double on the 0 to 1 scale when it is
    // added.
    return dblToCol(x + 0.5 / 65536.0);
}

// Full black generation and undercolour removal.
void rgbToCMYK(const GfxRGB& rgb, GfxCMYK* cmyk)
{
    // Clipped before the subtraction, which could overflow otherwise.
    const GfxColorComp c = gfxColorComp1 - clip01(rgb.r);
    const GfxColorComp m = gfxColorComp1 - clip01(rgb.g);
    const GfxColorComp y = gfxColorComp1 - clip01(rgb.b);
    // The part common to all three inks moves to black. RGB 0.8, 0.5, 0.2 gives c, m, y of 0.2,
    // 0.5, 0.8, so k is 0.2 and 0, 0.3, 0.6 remain. As k is the smallest, none goes negative and
    // at least one becomes 0.
    const GfxColorComp k = std::min({c, m, y});
    cmyk->c = c - k;
    cmyk->m = m - k;
    cmyk->y = y - k;
    cmyk->k = k;
}

// Device RGB of the 16 corners of the CMYK cube, indexed by c·8 + m·4 + y·2 + k.
constexpr double cmykCorners[16][3] = {
    {1, 1, 1},
    {0.1373, 0.1216, 0.1255},
    {1, 0.9490, 0},
    {0.1098, 0.1020, 0},
    {0.9255, 0, 0.5490},
    {0.1412, 0, 0},
    {0.9294, 0.1098, 0.1412},
    {0.1333, 0, 0},
    {0, 0.6784, 0.9373},
    {0, 0.0588, 0.1412},
    {0, 0.6510, 0.3137},
    {0, 0.0745, 0},
    {0.1804, 0.1922, 0.5725},
    {0, 0, 0.0078},
    {0.2118, 0.2119, 0.2235},
    {0, 0, 0},
};

}  // namespace

void GfxColorSpace::getDefaultRanges(double* decodeLow, double* decodeRange, int /*largest*/)
{
    // The second limit keeps the writes within gfxColorMaxComps entries, the most a caller needs
    // to provide here.
    for (int i = 0; i < getNComps() && i < gfxColorMaxComps; ++i) {
        decodeLow[i] = 0;
        decodeRange[i] = 1;
    }
}

const char* GfxColorSpace::getColorSpaceModeName(int mode)
{
    // The caller gets null for a mode outside the table and has to test for it.
    if (mode < 0 || mode >= getNumColorSpaceModes()) {
        return nullptr;
    }
    return modeNames[mode];
}

// --- gray ---------------------------------------------------------------

void GfxDeviceGrayColorSpace::getGray(GfxColor* color, int* gray)
{
    *gray = clip01(color->c[0]);
}

void GfxDeviceGrayColorSpace::getRGB(GfxColor* color, GfxRGB* rgb)
{
    rgb->r = rgb->g = rgb->b = clip01(color->c[0]);
}

void GfxDeviceGrayColorSpace::getCMYK(GfxColor* color, GfxCMYK* cmyk)
{
    // Gray is printed with black ink alone: a gray of 0.25 gives k = 0.75.
    cmyk->c = cmyk->m = cmyk->y = 0;
    cmyk->k = gfxColorComp1 - clip01(color->c[0]);
}

GfxColorSpace* GfxCalGrayColorSpace::copy()
{
    // Copied field by field, so a field added to the class needs a line here or the copy silently
    // keeps its default.
    auto* cs = new GfxCalGrayColorSpace();
    cs->whiteX = whiteX;
    cs->whiteY = whiteY;
    cs->whiteZ = whiteZ;
    cs->blackX = blackX;
    cs->blackY = blackY;
    cs->blackZ = blackZ;
    cs->gamma = gamma;
    return cs;
}

void GfxCalGrayColorSpace::getGray(GfxColor* color, int* gray)
{
    *gray = clip01(color->c[0]);
}

void GfxCalGrayColorSpace::getRGB(GfxColor* color, GfxRGB* rgb)
{
    // The component is used as a device gray; the gamma and the white and black points take no
    // part in the conversion.
    rgb->r = rgb->g = rgb->b = clip01(color->c[0]);
}

void GfxCalGrayColorSpace::getCMYK(GfxColor* color, GfxCMYK* cmyk)
{
    cmyk->c = cmyk->m = cmyk->y = 0;
    cmyk->k = gfxColorComp1 - clip01(color->c[0]);
}

// --- RGB ----------------------------------------------------------------

void GfxDeviceRGBColorSpace::getGray(GfxColor* color, int* gray)
{
    *gray = clip01(roundCol(0.3 * colToDbl(color->c[0]) + 0.59 * colToDbl(color->c[1]) + 0.11 * colToDbl(color->c[2])));
}

void GfxDeviceRGBColorSpace::getRGB(GfxColor* color, GfxRGB* rgb)
{
    rgb->r = clip01(color->c[0]);
    rgb->g = clip01(color->c[1]);
    rgb->b = clip01(color->c[2]);
}

void GfxDeviceRGBColorSpace::getCMYK(GfxColor* color, GfxCMYK* cmyk)
{
    // The components go in unclipped because rgbToCMYK clips them itself.
    rgbToCMYK({color->c[0], color->c[1], color->c[2]}, cmyk);
}

void GfxDeviceRGBColorSpace::getDefaultColor(GfxColor* color)
{
    color->c[0] = color->c[1] = color->c[2] = 0;
}

GfxColorSpace* GfxCalRGBColorSpace::copy()
{
    auto* cs = new GfxCalRGBColorSpace();
    cs->whiteX = whiteX;
    cs->whiteY = whiteY;
    cs->whiteZ = whiteZ;
    cs->blackX = blackX;
    cs->blackY = blackY;
    cs->blackZ = blackZ;
    cs->gammaR = gammaR;
    cs->gammaG = gammaG;
    cs->gammaB = gammaB;
    // The matrix is an array member, so it is copied element by element and not by assignment.
    std::copy(std::begin(mat), std::end(mat), cs->mat);
    return cs;
}

void GfxCalRGBColorSpace::getGray(GfxColor* color, int* gray)
{
    *gray =
        clip01(roundCol(0.299 * colToDbl(color->c[0]) + 0.587 * colToDbl(color->c[1]) + 0.114 * colToDbl(color->c[2])));
}

void GfxCalRGBColorSpace::getRGB(GfxColor* color, GfxRGB* rgb)
{
    // As with CalGray, the components are taken as device values; the matrix and the gammas are
    // not applied.
    rgb->r = clip01(color->c[0]);
    rgb->g = clip01(color->c[1]);
    rgb->b = clip01(color->c[2]);
}

void GfxCalRGBColorSpace::getCMYK(GfxColor* color, GfxCMYK* cmyk)
{
    rgbToCMYK({color->c[0], color->c[1], color->c[2]}, cmyk);
}

void GfxCalRGBColorSpace::getDefaultColor(GfxColor* color)
{
    color->c[0] = color->c[1] = color->c[2] = 0;
}

// --- CMYK ---------------------------------------------------------------

void GfxDeviceCMYKColorSpace::getGray(GfxColor* color, int* gray)
{
    // Works in doubles because the sum can leave the 0 to 1 range before it is clipped: c = 0.5
    // and k = 0.2 give 0.8 - 0.15 = 0.65, while full ink everywhere gives -1 and ends as 0.
    const double c = colToDbl(color->c[0]);
    const double m = colToDbl(color->c[1]);
    const double y = colToDbl(color->c[2]);
    const double k = colToDbl(color->c[3]);
    *gray = clip01(roundCol((1 - k) - 0.3 * c - 0.59 * m - 0.11 * y));
}

// Blends the 16 corner colours, each weighted by how near the colour lies to that corner. For c =
// 0.5 and no other ink, corners 0 and 8 weigh 0.5 each, and green becomes (1 + 0.6784) / 2 =
// 0.8392.
void GfxDeviceCMYKColorSpace::getRGB(GfxColor* color, GfxRGB* rgb)
{
    const double v[4] = {colToDbl(color->c[0]), colToDbl(color->c[1]), colToDbl(color->c[2]), colToDbl(color->c[3])};
    double sum[3] = {0, 0, 0};
    for (int corner = 0; corner < 16; ++corner) {
        double w = 1;
        for (int i = 0; i < 4; ++i) {
            // Component 0 is the highest bit, which matches the c·8 + m·4 + y·2 + k order of
            // cmykCorners; changing one without the other mixes up the inks.
            const bool bit = ((corner >> (3 - i)) & 1) != 0;
            // An ink that is on at this corner contributes its amount, one that is off the
            // remainder, so the 16 weights add up to 1.
            w *= bit ? v[i] : 1 - v[i];
        }
        for (int ch = 0; ch < 3; ++ch) {
            sum[ch] += w * cmykCorners[corner][ch];
        }
    }
    rgb->r = clip01(dblToCol(sum[0]));
    rgb->g = clip01(dblToCol(sum[1]));
    rgb->b = clip01(dblToCol(sum[2]));
}

void GfxDeviceCMYKColorSpace::getCMYK(GfxColor* color, GfxCMYK* cmyk)
{
    cmyk->c = clip01(color->c[0]);
    cmyk->m = clip01(color->c[1]);
    cmyk->y = clip01(color->c[2]);
    cmyk->k = clip01(color->c[3]);
}

void GfxDeviceCMYKColorSpace::getDefaultColor(GfxColor* color)
{
    color->c[0] = color->c[1] = color->c[2] = 0;
    // Black here is full k with no other ink; zeros in all four components would be white.
    color->c[3] = gfxColorComp1;
}

// --- Lab ----------------------------------------------------------------

GfxColorSpace* GfxLabColorSpace::copy()
{
    // The factors kr, kg and kb are copied with the rest, as getRGB needs them and nothing here
    // works them out again.
    auto* cs = new GfxLabColorSpace();
    cs->whiteX = whiteX;
    cs->whiteY = whiteY;
    cs->whiteZ = whiteZ;
    cs->blackX = blackX;
    cs->blackY = blackY;
    cs->blackZ = blackZ;
    cs->aMin = aMin;
    cs->aMax = aMax;
    cs->bMin = bMin;
    cs->bMax = bMax;
    cs->kr = kr;
    cs->kg = kg;
    cs->kb = kb;
    return cs;
}

void GfxLabColorSpace::getRGB(GfxColor* color, GfxRGB* rgb)
{
    // The inverse of the Lab curve: a cube above 6/29 and a straight line below it. Both branches
    // give 216/24389 at 6/29, so there is no step between them.
    const auto f = [](double t) { return t >= 6.0 / 29.0 ? t * t * t : (108.0 / 841.0) * (t - 4.0 / 29.0); };
    const double l = colToDbl(color->c[0]);
    const double a = colToDbl(color->c[1]);
    const double b = colToDbl(color->c[2]);
    // L of 100 with a and b of 0 makes t1 exactly 1, so x, y and z come out as the white point
    // itself.
    const double t1 = (l + 16) / 116;
    const double x = f(t1 + a / 500) * whiteX;
    const double y = f(t1) * whiteY;
    const double z = f(t1 - b / 200) * whiteZ;
    const double r = 3.240449 * x - 1.537136 * y - 0.498531 * z;
    const double g = -0.969265 * x + 1.876011 * y + 0.041556 * z;
    const double bl = 0.055643 * x - 0.204026 * y + 1.057229 * z;
    // Clipped before the root, because colours outside the RGB range give negative values, whose
    // root would be NaN. The square root serves as the gamma curve.
    rgb->r = dblToCol(std::sqrt(clip01(r * kr)));
    rgb->g = dblToCol(std::sqrt(clip01(g * kg)));
    rgb->b = dblToCol(std::sqrt(clip01(bl * kb)));
}

void GfxLabColorSpace::getGray(GfxColor* color, int* gray)
{
    // Goes through getRGB, so gray and CMYK agree with the RGB result and inherit its clipping.
    GfxRGB rgb;
    getRGB(color, &rgb);
    *gray = clip01(roundCol(0.299 * colToDbl(rgb.r) + 0.587 * colToDbl(rgb.g) + 0.114 * colToDbl(rgb.b)));
}

void GfxLabColorSpace::getCMYK(GfxColor* color, GfxCMYK* cmyk)
{
    GfxRGB rgb;
    getRGB(color, &rgb);
    rgbToCMYK(rgb, cmyk);
}

void GfxLabColorSpace::getDefaultColor(GfxColor* color)
{
    // Takes the value nearest to 0 that the range allows: -100 to 100 gives 0, 10 to 50 gives 10,
    // and -50 to -10 gives -10.
    const auto start = [](double lo, double hi) { return lo > 0 ? lo : (hi < 0 ? hi : 0.0); };
    color->c[0] = 0;
    color->c[1] = dblToCol(start(aMin, aMax));
    color->c[2] = dblToCol(start(bMin, bMax));
}

void GfxLabColorSpace::getDefaultRanges(double* decodeLow, double* decodeRange, int /*largest*/)
{
    // Each pair is a lowest value and a width, not a lowest and a highest: a from -100 to 100 is
    // stored as -100 and 200. L runs from 0 to 100.
    decodeLow[0] = 0;
    decodeRange[0] = 100;
    decodeLow[1] = aMin;
    decodeRange[1] = aMax - aMin;
    decodeLow[2] = bMin;
    decodeRange[2] = bMax - bMin;
}

// --- ICCBased -----------------------------------------------------------

GfxICCBasedColorSpace::GfxICCBasedColorSpace(int nComps, GfxColorSpace* alt, Ref* profile)
    : nComps(std::clamp(nComps, 1, gfxColorMaxComps)), alt(alt)
{
    // Fills every entry with 0 to 1, beyond nComps too, so that copy() can take the arrays whole.
    for (int i = 0; i < gfxColorMaxComps; ++i) {
        rangeMin[i] = 0;
        rangeMax[i] = 1;
    }
    if (profile != nullptr) {
        this->profile = *profile;
    }
}

GfxColorSpace* GfxICCBasedColorSpace::copy()
{
    // The alternate is copied as well, so the two spaces do not share one; it must not be null
    // here.
    auto* cs = new GfxICCBasedColorSpace(nComps, alt->copy(), &profile);
    std::copy(std::begin(rangeMin), std::end(rangeMin), cs->rangeMin);
    std::copy(std::begin(rangeMax), std::end(rangeMax), cs->rangeMax);
    return cs;
}

void GfxICCBasedColorSpace::getDefaultColor(GfxColor* color)
{
    // The same rule as for Lab: 0 when the component's range contains it, otherwise the end
    // nearest to 0.
    for (int i = 0; i < nComps; ++i) {
        const double lo = rangeMin[i];
        const double hi = rangeMax[i];
        color->c[i] = dblToCol(lo > 0 ? lo : (hi < 0 ? hi : 0.0));
    }
}

void GfxICCBasedColorSpace::getDefaultRanges(double* decodeLow, double* decodeRange, int largest)
{
    // The alternate may have fewer components than N; the rest keep 0 .. 1.
    for (int i = 0; i < nComps; ++i) {
        decodeLow[i] = 0;
        decodeRange[i] = 1;
    }
    // Must come after the loop, since it overwrites the entries the alternate knows about. With
    // four components and an alternate of three, entries 0 to 2 come from the alternate and entry
    // 3 keeps 0 to 1.
    alt->getDefaultRanges(decodeLow, decodeRange, largest);
}
