#pragma once
// Plain per-pixel versions of the photo-correction filters: every output
// pixel is computed on its own from the rules, with no shared sums or rings.

#include <array>
#include <cstdint>
#include <vector>

#include "photo/qwd/colour_space.h"
#include "photo/qwd/enhance_records.h"

namespace photo_ref {

// A picture of three samples per pixel, rows top to bottom, in R, G, B order.
template <typename Sample>
struct Picture {
    int32_t width = 0, height = 0;
    std::vector<Sample> samples;
    Sample* at(int32_t x, int32_t y) { return &samples[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
    const Sample* at(int32_t x, int32_t y) const { return &samples[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

// One pixel through the enhancement record's tables, blends and saturation:
// 10-bit values for 8-bit samples, 16-bit values for 16-bit ones.
std::array<int32_t, 3> corrected(const E_PARAM& e, bool wide, bool mono, int32_t r, int32_t g, int32_t b);
// The 8-bit result of a pixel whose first byte lies at byteOffset on the
// line with the given rounding row.
std::array<int32_t, 3> enhanced8(const E_PARAM& e, bool mono, int32_t r, int32_t g, int32_t b, int32_t row,
                                 int64_t byteOffset);
// The luster pass on one pixel of 8-bit levels; 16-bit samples are passed
// and returned as they are stored.
std::array<int32_t, 3> lustered(const E_PARAM& e, bool wide, int32_t r, int32_t g, int32_t b);

// Row y of a picture of R, G, B values (8- or 16-bit levels) through the
// sharpness filter (or its Gaussian form): R, G, B per pixel. Rows and
// columns beyond the picture repeat its edges.
std::vector<int32_t> sharpenedRow(const E_PARAM& e, const Picture<int32_t>& picture, bool wide, bool smooth, int32_t y);

// Pixel x of line y of an RGB picture through the soft focus with the nine
// weights and their normaliser: the blur where it is brighter, else the pixel.
std::array<int32_t, 3> softFocused(const Picture<int32_t>& picture, const int16_t* weights, uint32_t norm, int32_t x,
                                   int32_t y);

// Pixel (r, g, b) at image column x and line y under a texture of
// periodX x periodY samples, its contrast table and offset.
std::array<int32_t, 3> textured(const uint8_t* samples, int32_t periodX, int32_t periodY, const uint8_t* contrast,
                                int32_t offset, int32_t x, int32_t y, std::array<int32_t, 3> rgb);

// One pixel through a colour-space conversion of the given gamma mode, with
// its lattice index k on line y.
std::array<int32_t, 3> colourConverted(const tagColorSpaceInfo& info, std::array<int32_t, 3> rgb, int32_t k, int32_t y);

}  // namespace photo_ref
