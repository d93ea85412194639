#pragma once
// The rules every alpha painter shares: where a primitive's alphas come from
// (constant alpha, colour-key tables, the colours' own alphas), the alpha
// case that decides between painting, handing over to the plain painter and
// painting nothing, the 8-bit product of two alphas, and the composition of
// band pixels through the band's blender and alpha plane.

#include <cstdint>

#include "render/core/band.h"
#include "render/core/environment.h"
#include "render/painters/painters.h"

namespace render::painters {

// (k x a x 257 + 0x8000) >> 16: 255 is neutral, within one of k x a / 255.
constexpr uint8_t alphaProduct(uint8_t k, uint8_t a)
{
    return static_cast<uint8_t>((int32_t{k} * a * 257 + 0x8000) >> 16);
}

// A colour matches a table when each of its red, green and blue bytes lies in
// the channel's inclusive range; a table whose alpha is 255 is off.
bool colourKeyed(const CTableAlpha& table, const IMRgbColor& colour);
bool grayKeyed(const ColorMask& range, uint8_t gray);

// One colour a dispatcher tests: whether its table takes part (alpha not
// 255), whether the colour matches it, the table alpha it then takes, and
// the colour's own alpha (255: none).
struct AlphaTest {
    bool tableOn;
    bool keyed;
    uint8_t tableAlpha;
    uint8_t colourAlpha;
};

// The alpha case and the alpha of each tested colour (at most two).
struct AlphaChoice {
    int32_t alphaCase = 0;
    uint8_t alphas[2] = {255, 255};
    int32_t count = 0;
};

// Constant alpha k adds 1 and starts every alpha at k; a matching colour
// adds 2 and takes its table alpha; with its table off, a colour whose own
// alpha is not 255 adds 16 and takes that alpha.
AlphaChoice chooseAlpha(uint8_t constantAlpha, const AlphaTest* tests, int32_t count);

// What a case asks of a dispatcher.
enum class AlphaRoute {
    Plain,             // hand the primitive to the plain dispatcher
    Paint,             // cases 1, 2, 16: the alphas as they stand
    PaintWithProduct,  // cases 3, 17: each alpha times the constant alpha first
};
AlphaRoute routeOf(int32_t alphaCase);

// Each alpha becomes its product with the constant alpha.
void applyConstantAlpha(AlphaChoice& choice, uint8_t constantAlpha);

// True when a derived alpha is 0, or the constant alpha is 0 in cases 3 and
// 17: the dispatcher then returns without painting.
bool nothingToPaint(const AlphaChoice& choice, uint8_t constantAlpha);

// One pixel through the band: d = the band's alpha there, the new value from
// the blender, the blender's result alpha back into the plane.
void composePixel(CGBand& band, int32_t x, int32_t y, const IMRgbColor& colour, uint8_t alpha, uint32_t attribute);
void composeGrayPixel(CGBand& band, int32_t x, int32_t y, uint8_t gray, uint8_t alpha);

// A run of n pixels of row y from column x in one colour and alpha. Without
// an alpha plane every band alpha is 255, so the run is blended by the block
// routine with no per-pixel plane access; the result equals composePixel's.
void composeRun(const PainterContext& context, CGBand& band, int32_t x, int32_t y, int32_t n, const IMRgbColor& colour,
                uint8_t alpha, uint32_t attribute);
void composeGrayRun(const PainterContext& context, CGBand& band, int32_t x, int32_t y, int32_t n, uint8_t gray,
                    uint8_t alpha);

}  // namespace render::painters
