#pragma once
// Values of the colour p-code library's pages: the row bytes of a band and
// the image matrix corrected for an image already turned to the page.

#include <cstdint>

#include "render/geometry/matrix.h"

namespace render::pcode {

// Row bytes of a band of width pixels: (4 x width + 7) rounded down to a
// multiple of 8 in the colour space (width taken modulo 65536), (width + 7)
// rounded down to a multiple of 8 in the gray space; the result modulo
// 65536. The type flags do not count.
uint16_t CalcBandWidth(uint32_t typeFlags, int32_t pageSpace, int32_t width);

// After an image of width x height pixels was turned by the matrix type
// (-3, -2 or 2), m places the turned image: the turn leaves the linear part
// and moves the origin by the turned side; any other type leaves m alone.
void FixedMatrix(DRMatrix* m, int32_t width, int32_t height, GMat_Type type);

}  // namespace render::pcode
