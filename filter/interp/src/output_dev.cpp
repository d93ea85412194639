// The base behaviour of the output device: the default matrix, coordinate
// conversions, updateAll and the skipping of inline image data.

#include "filter/interp/output_dev.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "filter/interp/gfx_image_color_map.h"
#include "filter/pdf/pdf_stream.h"

namespace {

// Truncation toward zero that stays defined for any double.
int truncToInt(double v)
{
    // Casting a double outside the int range is undefined. NaN would fail both comparisons below
    // and reach the cast, so it is caught first; infinities also give 0.
    if (!std::isfinite(v)) {
        return 0;
    }
    if (v >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (v <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

// Reads and drops count bytes (stopping early at the end of the data).
void skipInlineData(PDFStream* str, long long count)
{
    if (str == nullptr) {
        return;
    }
    str->reset();
    for (long long i = 0; i < count; ++i) {
        if (str->getChar() == EOF) {
            break;
        }
    }
    str->close();
}

// rows · ((width · bitsPerPixel + 7) / 8); overflow reads to the end of the
// data.
long long inlineImageBytes(long long width, long long height, long long bitsPerPixel)
{
    if (width <= 0 || height <= 0 || bitsPerPixel <= 0) {
        return 0;
    }
    long long bits = 0;
    if (__builtin_mul_overflow(width, bitsPerPixel, &bits)) {
        return LLONG_MAX;
    }
    // Each row fills whole bytes: 10 pixels of 1 bit take 2 bytes, not 1.25. Quotient plus
    // remainder test avoids adding 7 to bits, which could overflow near LLONG_MAX.
    const long long rowBytes = bits / 8 + (bits % 8 != 0 ? 1 : 0);
    long long total = 0;
    if (__builtin_mul_overflow(rowBytes, height, &total)) {
        return LLONG_MAX;
    }
    return total;
}

}  // namespace

OutputDev::OutputDev(filter::job::TwoPass* twoPass) : twoPass(twoPass)
{}

OutputDev::~OutputDev() = default;

void OutputDev::setDefaultCTM(double* ctm)
{
    for (int i = 0; i < 6; ++i) {
        defCTM[i] = ctm[i];
    }
    const double area = ctm[0] * ctm[3] - ctm[1] * ctm[2];
    // A zero area makes this infinite; finite below catches that before any value is stored.
    const double det = 1.0 / area;
    // For {2, 0, 0, 2, 10, 20} area is 4 and the inverse {0.5, 0, 0, 0.5, -5, -10}, which takes
    // device point (10, 20) back to (0, 0).
    const double inv[6] = {
        ctm[3] * det,
        -ctm[1] * det,
        -ctm[2] * det,
        ctm[0] * det,
        (ctm[2] * ctm[5] - ctm[3] * ctm[4]) * det,
        (ctm[1] * ctm[4] - ctm[0] * ctm[5]) * det,
    };
    bool finite = area != 0.0 && std::isfinite(det);
    for (double v : inv) {
        finite = finite && std::isfinite(v);
    }
    for (int i = 0; i < 6; ++i) {
        // One value that is not finite discards the whole inverse. cvtDevToUser then gives (0, 0)
        // for every point instead of infinities or NaN.
        defICTM[i] = finite ? inv[i] : 0.0;
    }
}

void OutputDev::cvtDevToUser(int dx, int dy, double* ux, double* uy)
{
    *ux = dx * defICTM[0] + dy * defICTM[2] + defICTM[4];
    *uy = dx * defICTM[1] + dy * defICTM[3] + defICTM[5];
}

// Half a unit is added before truncation, so 2.4 becomes 2 and 2.6 becomes 3; results beyond the
// int range stop at its ends.
void OutputDev::cvtUserToDev(double ux, double uy, int* dx, int* dy)
{
    *dx = truncToInt(ux * defCTM[0] + uy * defCTM[2] + defCTM[4] + 0.5);
    *dy = truncToInt(ux * defCTM[1] + uy * defCTM[3] + defCTM[5] + 0.5);
}

void OutputDev::updateAll(GfxState* state)
{
    // The CTM is not among these updates, because updateCTM also needs the six numbers of the
    // change.
    updateLineDash(state);
    updateFlatness(state);
    updateLineJoin(state);
    updateLineCap(state);
    updateMiterLimit(state);
    updateLineWidth(state);
    updateFillColor(state);
    updateStrokeColor(state);
    updateFont(state);
    updateFillOpacity(state);
    updateStrokeOpacity(state);
    updateBlendMode(state);
}

void OutputDev::drawImageMask(GfxState* /*state*/, Object* /*ref*/, PDFStream* str, int width, int height,
                              int /*invert*/, int inlineImg)
{
    // Inline data lies within the content stream itself, so a device that draws nothing must still
    // read past it, or the pixels would be parsed as operators. Other images need no skipping.
    if (inlineImg == 0) {
        return;
    }
    skipInlineData(str, inlineImageBytes(width, height, 1));
}

void OutputDev::drawImage(GfxState* /*state*/, Object* /*ref*/, PDFStream* str, int width, int height,
                          GfxImageColorMap* colorMap, int* /*maskColors*/, int inlineImg, int /*kind*/)
{
    if (inlineImg == 0 || colorMap == nullptr) {
        return;
    }
    // Widened before multiplying, so the product is not computed in int.
    const long long bitsPerPixel = static_cast<long long>(colorMap->getNumPixelComps()) * colorMap->getBits();
    skipInlineData(str, inlineImageBytes(width, height, bitsPerPixel));
}
