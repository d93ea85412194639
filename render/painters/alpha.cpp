// Alpha sources, alpha cases and the composition of band pixels through the
// band's blender and alpha plane.

#include "render/painters/alpha.h"

#include <algorithm>
#include <cstring>

namespace render::painters {

namespace {

// Both bounds are inclusive; a range with low above high matches nothing.
bool inRange(const ColorMask& m, uint8_t v)
{
    return m.low <= v && v <= m.high;
}

uint32_t* wordAt(CGBand& band, int32_t x, int32_t y)
{
    // The row offset is computed in 64 bits so that the product cannot overflow int32_t. Nothing
    // is clipped: x and y must already lie inside the band.
    return reinterpret_cast<uint32_t*>(band.GetBuf()) + static_cast<int64_t>(y) * band.GetRowWords() + x;
}

uint8_t* byteAt(CGBand& band, int32_t x, int32_t y)
{
    return band.GetBuf() + static_cast<int64_t>(y) * band.GetRowBytes() + x;
}

uint32_t packed(const IMRgbColor& c)
{
    uint32_t word = 0;
    std::memcpy(&word, &c, sizeof word);
    return word;
}

}  // namespace

bool colourKeyed(const CTableAlpha& table, const IMRgbColor& colour)
{
    return table.GetAlpha() != 255 && inRange(*table.GetRedMask(), colour.red) &&
           inRange(*table.GetGreenMask(), colour.green) && inRange(*table.GetBlueMask(), colour.blue);
}

// Unlike colourKeyed, this does not ask whether the table is on, so the caller has to test that
// first.
bool grayKeyed(const ColorMask& range, uint8_t gray)
{
    return inRange(range, gray);
}

// The case is a sum: 1 for a constant alpha, 2 for each keyed colour, 16 for each colour with its
// own alpha while its table is off. Constant 128 and one keyed colour of table alpha 64 give case
// 3, and that colour's entry is 64: the constant is replaced here, not multiplied in.
AlphaChoice chooseAlpha(uint8_t constantAlpha, const AlphaTest* tests, int32_t count)
{
    AlphaChoice choice;
    choice.count = std::min(count, 2);
    const bool constant = constantAlpha != 255;
    choice.alphaCase = constant ? 1 : 0;
    for (int32_t i = 0; i < choice.count; ++i) {
        const AlphaTest& t = tests[i];
        uint8_t alpha = constant ? constantAlpha : 255;
        if (t.tableOn) {
            // While a table takes part the colour's own alpha is not looked at.
            if (t.keyed) {
                choice.alphaCase += 2;
                alpha = t.tableAlpha;
            }
        } else if (t.colourAlpha != 255) {
            choice.alphaCase += 16;
            alpha = t.colourAlpha;
        }
        choice.alphas[i] = alpha;
    }
    return choice;
}

// Two keyed colours or two own alphas (sums 4, 5, 32, 33) match no label and go to Plain, as does
// 0.
AlphaRoute routeOf(int32_t alphaCase)
{
    switch (alphaCase) {
    case 1:
    case 2:
    case 16:
        return AlphaRoute::Paint;
    case 3:
    case 17:
        return AlphaRoute::PaintWithProduct;
    default:
        return AlphaRoute::Plain;
    }
}

void applyConstantAlpha(AlphaChoice& choice, uint8_t constantAlpha)
{
    for (int32_t i = 0; i < choice.count; ++i) {
        choice.alphas[i] = alphaProduct(constantAlpha, choice.alphas[i]);
    }
}

// One zero among the chosen alphas stops the whole record. Cases 3 and 17 also test the constant,
// because a table or own alpha has taken its place in an entry: constant 0 with table alpha 64
// still paints nothing.
bool nothingToPaint(const AlphaChoice& choice, uint8_t constantAlpha)
{
    for (int32_t i = 0; i < choice.count; ++i) {
        if (choice.alphas[i] == 0) {
            return true;
        }
    }
    return constantAlpha == 0 && (choice.alphaCase == 3 || choice.alphaCase == 17);
}

void composePixel(CGBand& band, int32_t x, int32_t y, const IMRgbColor& colour, uint8_t alpha, uint32_t attribute)
{
    uint32_t* word = wordAt(band, x, y);
    IMRgbColor old{};
    std::memcpy(&old, word, sizeof old);
    CBlend* blend = band.GetBlend();
    *word = blend->Blender(&colour, alpha, &old, band.getAlpha(x, y), &attribute);
    // The blend object carries the resulting alpha from Blender to getAlpha(), so this has to
    // follow the blend of the same pixel.
    band.setAlpha(x, y, blend->getAlpha());
}

void composeGrayPixel(CGBand& band, int32_t x, int32_t y, uint8_t gray, uint8_t alpha)
{
    uint8_t* at = byteAt(band, x, y);
    CBlend* blend = band.GetBlend();
    *at = blend->Blender(gray, alpha, *at, band.getAlpha(x, y));
    band.setAlpha(x, y, blend->getAlpha());
}

void composeRun(const PainterContext& context, CGBand& band, int32_t x, int32_t y, int32_t n, const IMRgbColor& colour,
                uint8_t alpha, uint32_t attribute)
{
    if (n <= 0) {
        return;
    }
    // Without an alpha plane the run routine takes the whole run at once; with one, each pixel
    // needs its own stored alpha read and written back.
    if (!band.HasAlphaPlane()) {
        context.routines->blendOver32(wordAt(band, x, y), n, packed(colour), alpha, attribute);
        return;
    }
    for (int32_t k = 0; k < n; ++k) {
        composePixel(band, x + k, y, colour, alpha, attribute);
    }
}

void composeGrayRun(const PainterContext& context, CGBand& band, int32_t x, int32_t y, int32_t n, uint8_t gray,
                    uint8_t alpha)
{
    if (n <= 0) {
        return;
    }
    if (!band.HasAlphaPlane()) {
        context.routines->blendOver8(byteAt(band, x, y), n, gray, alpha);
        return;
    }
    for (int32_t k = 0; k < n; ++k) {
        composeGrayPixel(band, x + k, y, gray, alpha);
    }
}

}  // namespace render::painters
