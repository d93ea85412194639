#pragma once
// The tetrahedral interpolation of one pixel in a LUT, as the one-pixel
// transforms run it.

#include <cstdint>

#include "cm_control.h"

namespace colour {

// The four ink values of (red, green, blue) in the planes of an n-point
// LUT (n³ entries each, red the slowest axis). `nodes`, the grid's node
// levels, is not consulted: the cells and weights come from fixed tables.
void interpolate(const uint8_t* plane0, const uint8_t* plane1, const uint8_t* plane2, const uint8_t* plane3,
                 uint8_t gridSize, const uint8_t* nodes, uint8_t red, uint8_t green, uint8_t blue, uint8_t* out0,
                 uint8_t* out1, uint8_t* out2, uint8_t* out3);

// interpolate() in the four planes `lutPlanes` names, or in the handle's own
// LUT when it is null; outs receives four bytes.
void tetraTransformRGBtoCMYK(const CMControl& handle, uint8_t red, uint8_t green, uint8_t blue, uint8_t* outs,
                             const uint8_t* const* lutPlanes);

}  // namespace colour
