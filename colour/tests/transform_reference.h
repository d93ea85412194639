#pragma once
// A simple reference of the colour transforms for the tests: the
// tetrahedron table in 64-bit arithmetic one pixel at a time, and a
// per-pixel loop for each band form with its shortcuts.

#include <array>
#include <cstdint>
#include <vector>

#include "cm_control.h"

namespace colour_test {

using Ink = std::array<uint8_t, 4>;

// Tetrahedral interpolation of (r, g, b) in an n-point LUT's planes
// (4 × n³ bytes from `nodes`).
Ink referenceTetra(const uint8_t* nodes, int n, int r, int g, int b);

// One pixel through a handle: the input stage when adjustFlags is set,
// then the gray path or the interpolation. With `shortcuts` (only when
// adjustFlags is 0) white gives no ink and black the node (0,0,0), or full
// black alone in the gray path.
Ink referencePixel(const CMControl& h, int r, int g, int b, bool shortcuts);

// The five output planes and flags of a reference band run.
struct ReferenceBand {
    int32_t result = 0;
    std::array<int32_t, 4> flags{};
};

// Each writes the planes the way the module's form does; `planes` hold
// rows × (width rounded up to 8) bytes each.
ReferenceBand referenceBlock(CMControl* const (&handles)[4], int rows, int width, const std::vector<uint32_t>& words,
                             std::array<std::vector<uint8_t>, 5>& planes);
ReferenceBand referenceRGBX(const CMControl& h, int rows, int width, const std::vector<uint32_t>& words,
                            std::array<std::vector<uint8_t>, 5>& planes, bool xrgb);
ReferenceBand referenceRunCoded(const CMControl& h, int rows, int width, const std::vector<uint32_t>& words,
                                std::array<std::vector<uint8_t>, 5>& planes);

}  // namespace colour_test
