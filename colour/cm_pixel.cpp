// One pixel: the input stage, the gray path and the tetrahedral
// interpolation in the part-for-part form that the one-pixel calls use.

#include "cm_functions.h"
#include "cm_interpolate.h"
#include "cm_pixel_path.h"
#include "cm_weights.h"

using namespace colour;

namespace colour {

// Finds the cell from the three levels, picks the tetrahedron by the order of their weights, and
// blends its four corners in each plane.
void interpolate(const uint8_t* plane0, const uint8_t* plane1, const uint8_t* plane2, const uint8_t* plane3,
                 uint8_t gridSize, const uint8_t*, uint8_t red, uint8_t green, uint8_t blue, uint8_t* out0,
                 uint8_t* out1, uint8_t* out2, uint8_t* out3)
{
    const LevelCells& cells = levelCells(gridSize);
    const uint32_t n = gridSize;
    const uint32_t cr = cells.cell[red];
    const uint32_t cg = cells.cell[green];
    const uint32_t cb = cells.cell[blue];
    const uint32_t fr = cells.weight[red];
    const uint32_t fg = cells.weight[green];
    const uint32_t fb = cells.weight[blue];
    const uint8_t* planes[kLutPlanes] = {plane0, plane1, plane2, plane3};
    uint8_t* outs[kLutPlanes] = {out0, out1, out2, out3};

    // Equal levels share one cell index and weight, so the point lies on the cell's diagonal and
    // the two middle weights would be 0. Two nodes per plane then give the same result as the
    // general path.
    if (red == green && green == blue) {
        const uint32_t d = n * n + n + 1;
        for (int p = 0; p < kLutPlanes; ++p) {
            const uint8_t* P = planes[p];
            *outs[p] = static_cast<uint8_t>((P[cr * d] * (kWeightOne - fr) + fr * P[(cr + 1) * d]) >> 16);
        }
        return;
    }
    // Index of the cell corner that lies a, b and c steps up in red, green and blue.
    const auto N = [&](uint32_t a, uint32_t b, uint32_t c) { return (cr + a) * n * n + (cg + b) * n + (cb + c); };
    uint32_t A, B, w0, w1, w2, w3;
    if (fr < fg && fr < fb && fg < fb) {
        // Blue is largest and red smallest. With fr = 10000, fg = 20000, fb = 40000 the weights
        // are 25536, 20000, 10000 and 10000.
        A = N(0, 0, 1), B = N(0, 1, 1), w0 = kWeightOne - fb, w1 = fb - fg, w2 = fg - fr, w3 = fr;
    } else if (fr < fg && fr < fb) {
        A = N(0, 1, 0), B = N(0, 1, 1), w0 = kWeightOne - fg, w1 = fg - fb, w2 = fb - fr, w3 = fr;
    } else if (fr < fg) {
        // The test before has failed, so fr >= fb holds here and fr - fb cannot wrap below zero.
        A = N(0, 1, 0), B = N(1, 1, 0), w0 = kWeightOne - fg, w1 = fg - fr, w2 = fr - fb, w3 = fb;
    } else if (fr < fb) {
        A = N(0, 0, 1), B = N(1, 0, 1), w0 = kWeightOne - fb, w1 = fb - fr, w2 = fr - fg, w3 = fg;
    } else if (fg < fb) {
        A = N(1, 0, 0), B = N(1, 0, 1), w0 = kWeightOne - fr, w1 = fr - fb, w2 = fb - fg, w3 = fg;
    } else {
        // Ties of all three weights end here too, leaving weight on the origin and far corners
        // alone.
        A = N(1, 0, 0), B = N(1, 1, 0), w0 = kWeightOne - fr, w1 = fr - fg, w2 = fg - fb, w3 = fb;
    }
    const uint32_t origin = N(0, 0, 0);
    const uint32_t far = N(1, 1, 1);
    // The weights add up to kWeightOne, so each shifted sum fits a byte.
    for (int p = 0; p < kLutPlanes; ++p) {
        const uint8_t* P = planes[p];
        *outs[p] = static_cast<uint8_t>((w0 * P[origin] + w1 * P[A] + w2 * P[B] + w3 * P[far]) >> 16);
    }
}

void tetraTransformRGBtoCMYK(const CMControl& h, uint8_t red, uint8_t green, uint8_t blue, uint8_t* outs,
                             const uint8_t* const* lutPlanes)
{
    const std::size_t n = h.lut.gridSize;
    const uint8_t* own[kLutPlanes];
    for (std::size_t p = 0; p < kLutPlanes; ++p) {
        // The handle's planes lie one after another, n³ entries apart.
        own[p] = h.lut.nodes + p * n * n * n;
    }
    // Planes passed in must have the handle's grid size, since the strides and cells are taken
    // from it.
    const uint8_t* const* planes = lutPlanes != nullptr ? lutPlanes : own;
    interpolate(planes[0], planes[1], planes[2], planes[3], h.lut.gridSize, h.lut.levels, red, green, blue, &outs[0],
                &outs[1], &outs[2], &outs[3]);
}

}  // namespace colour

namespace {

int32_t transformLevels(CMControl* h, uint32_t r, uint32_t g, uint32_t b, uint8_t* out0, uint8_t* out1, uint8_t* out2,
                        uint8_t* out3, const uint8_t* const* lutPlanes)
{
    // A null handle gives a different code from null outputs, which are rejected next.
    if (h == nullptr) {
        return kCMCalcErr;
    }
    if (out0 == nullptr || out1 == nullptr || out2 == nullptr || out3 == nullptr) {
        return kCMParamErr;
    }
    // This has to come before the gray test, because the gray path averages the adjusted levels.
    if (h->adjustFlags != 0) {
        inputStage(*h, r, g, b);
    }
    // The integer mean rounds down: levels 100, 101 and 103 give 304 / 3 = 101 and so a black of
    // 154. lutPlanes plays no part here.
    if (grayPath(h->intent)) {
        *out0 = *out1 = *out2 = 0;
        *out3 = static_cast<uint8_t>(kFullLevel - (r + g + b) / 3);
        return kCMNoErr;
    }
    if (h->transformMethod == 0) {
        // The interpolation writes four adjacent bytes, while the caller's outputs may lie apart.
        uint8_t outs[kLutPlanes];
        tetraTransformRGBtoCMYK(*h, static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), outs,
                                lutPlanes);
        *out0 = outs[0];
        *out1 = outs[1];
        *out2 = outs[2];
        *out3 = outs[3];
    }
    return kCMNoErr;
}

}  // namespace

extern "C" {

int32_t CMRGBControl___(CMControl* h, uint8_t* red, uint8_t* green, uint8_t* blue)
{
    if (h == nullptr || red == nullptr || green == nullptr || blue == nullptr) {
        return kCMParamErr;
    }
    uint32_t r = *red, g = *green, b = *blue;
    // Runs whatever adjustFlags holds, unlike the transforms. The three levels go in together
    // because saturation depends on the smallest of them.
    inputStage(*h, r, g, b);
    *red = static_cast<uint8_t>(r);
    *green = static_cast<uint8_t>(g);
    *blue = static_cast<uint8_t>(b);
    return kCMNoErr;
}

int32_t CMTransformRGBtoCMYK___(CMControl* h, uint32_t pixel, uint8_t* out0, uint8_t* out1, uint8_t* out2,
                                uint8_t* out3, const uint8_t* const* lutPlanes)
{
    // Red is in the lowest byte and the top byte is ignored.
    return transformLevels(h, pixel & 0xFF, (pixel >> 8) & 0xFF, (pixel >> 16) & 0xFF, out0, out1, out2, out3,
                           lutPlanes);
}

int32_t CMTransformXRGBtoCMYK___(CMControl* h, uint32_t pixel, uint8_t* out0, uint8_t* out1, uint8_t* out2,
                                 uint8_t* out3, const uint8_t* const* lutPlanes)
{
    // Here the lowest byte is ignored: 0x30201000 gives red 0x10, green 0x20 and blue 0x30.
    return transformLevels(h, (pixel >> 8) & 0xFF, (pixel >> 16) & 0xFF, pixel >> 24, out0, out1, out2, out3,
                           lutPlanes);
}

}  // extern "C"
