#pragma once
// Plain per-pixel versions of the photo-correction filters: every output
// pixel is computed on its own from the rules, with no shared sums or rings.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "photo/qwd/colour_space.h"
#include "photo/qwd/enhance_records.h"
#include "photo/qwd/noise.h"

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

// The noise filter of the record's class straight from the description:
// whole converted planes with clamped coordinates, a fresh window per pixel.
// 8- or 16-bit RGB samples.
template <typename Sample>
std::vector<Sample> noiseRemoved(const E_PARAM& e, const std::vector<Sample>& image, int32_t width, int32_t height)
{
    constexpr bool wide = sizeof(Sample) == 2;
    const int32_t cls = e.noiseClass, rows = photo::qwd::noiseWindowOf(cls), h = rows / 2;
    const auto conv = [&](int32_t yy, int32_t xx, int32_t plane) {
        const Sample* px = image.data() + 3 * (size_t(std::clamp(yy, 0, height - 1)) * size_t(width) +
                                               size_t(std::clamp(xx, 0, width - 1)));
        const int32_t y = (38 * px[0] + 76 * px[1] + 14 * px[2]) >> 7;
        return plane == 0 ? y : (plane == 1 ? px[0] - y : px[2] - y);
    };
    const int32_t gradC = rows == 21 ? 2 : 1;
    const int32_t varY = rows == 21 ? 2 : 1, varC = rows == 21 ? 4 : 1;
    std::vector<Sample> out(image.size());
    std::vector<std::vector<int32_t>> local(size_t(rows), std::vector<int32_t>(size_t(rows) * 3));
    std::vector<const int32_t*> view(static_cast<size_t>(rows));
    std::array<int32_t, 13> scratch{};
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x0 = 0; x0 < width; ++x0) {
            for (int32_t r = 0; r < rows; ++r) {
                for (int32_t c = 0; c < rows; ++c) {
                    for (int32_t p = 0; p < 3; ++p) {
                        local[size_t(r)][size_t(c * 3 + p)] = conv(y - h + r, x0 - h + c, p);
                    }
                }
                view[size_t(r)] = local[size_t(r)].data();
            }
            const auto P = [&](int32_t p, int32_t dy, int32_t dx) { return conv(y + dy, x0 + dx, p); };
            int32_t best = -1, gx = 0, gy = 0;
            for (int32_t p = 0; p < 3; ++p) {
                const int32_t s = p == 0 ? 1 : gradC;
                int32_t sx = P(p, -s, s) + P(p, 0, s) + P(p, s, s) - P(p, -s, -s) - P(p, 0, -s) - P(p, s, -s);
                int32_t sy = P(p, -s, -s) + P(p, -s, 0) + P(p, -s, s) - P(p, s, -s) - P(p, s, 0) - P(p, s, s);
                if (wide) {
                    sx >>= 8, sy >>= 8;
                }
                if (std::abs(sx) + std::abs(sy) > best) {
                    best = std::abs(sx) + std::abs(sy), gx = sx, gy = sy;
                }
            }
            int32_t k = 1;
            if (best >= 75) {
                k = photo::qwd::noiseEdgeClass(gx, gy);
            } else if (rows != 5) {
                int32_t most = 0;
                for (int32_t p = 0; p < 3; ++p) {
                    const int32_t v = p == 0 ? varY : varC;
                    int32_t s = 0, q = 0;
                    for (int32_t i = -2; i <= 2; ++i) {
                        for (int32_t j = -2; j <= 2; ++j) {
                            const int32_t a = P(p, i * v, j * v);
                            s += a;
                            q += (wide ? a >> 8 : a) * (wide ? a >> 8 : a);
                        }
                    }
                    s = wide ? s >> 8 : s;
                    most = std::max(most, q / 25 - (s / 25) * (s / 25));
                }
                k = most > 200 ? 1 : (most >= 81 ? 2 : 3);
            }
            const int32_t y0 = P(0, 0, 0);
            int32_t y1 = y0, cb = 0, cr = 0;
            if (rows != 5) {
                e.yFilter[k](view.data(), scratch.data(), &y1);
                e.lumaBlend(y0, &y1);
            }
            e.cbFilter[k](view.data(), scratch.data(), &cb);
            e.crFilter[k](view.data(), scratch.data(), &cr);
            const int32_t top = wide ? 65535 : 255;
            Sample* o = out.data() + 3 * (size_t(y) * size_t(width) + size_t(x0));
            o[0] = Sample(std::clamp(y1 + cb, 0, top));
            o[1] = Sample(std::clamp(y1 - (30 * cb + 11 * cr) / 59, 0, top));
            o[2] = Sample(std::clamp(y1 + cr, 0, top));
        }
    }
    return out;
}

}  // namespace photo_ref
