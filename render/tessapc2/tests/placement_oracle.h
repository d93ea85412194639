#pragma once
// The direct placement of an image on a page, for holding the replayed
// image records to: the pixels its parallelogram covers (the reference
// rasteriser on its corners in 1/16 pixel) and, for each, the source pixels
// nearest sampling may show. The encoders sample through the inverse in
// 16.16 with its translation in 1/16 pixel, so a device pixel at (x, y) may
// land up to (|x| + |y|) / 65536 + 1/16 source pixel away from the exact
// position; any source pixel within that reach is allowed.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "render_standin/reference_raster.h"
#include "test_support/pcode_replay.h"

namespace pc2_test {

struct ImagePlacementOracle {
    // The image-to-page matrix in the library's single precision: (u, v)
    // goes to (a u + c v + tx, b u + d v + ty).
    float a, b, c, d, tx, ty;
    int32_t width, height;
    // The value a source pixel shows in the replayed page.
    std::function<int64_t(int32_t column, int32_t row)> valueAt;

    // The four corners (origin, first row's end, far corner, last row's
    // start) in page pixels.
    std::vector<std::pair<float, float>> corners() const
    {
        const auto w = static_cast<float>(width);
        const auto h = static_cast<float>(height);
        const float x1 = tx + w * a;
        const float y1 = ty + w * b;
        const float x3 = tx + h * c;
        const float y3 = ty + h * d;
        return {{tx, ty}, {x1, y1}, {x1 + x3 - tx, y1 + y3 - ty}, {x3, y3}};
    }

    // The pixels the parallelogram covers under the pixel rule.
    render_standin::reference::PixelSet covered(int32_t pageWidth, int32_t pageHeight, int32_t rule) const
    {
        std::vector<int64_t> xy;
        for (const auto& [x, y] : corners()) {
            xy.push_back(static_cast<int64_t>(std::trunc(x * 16.0F)));
            xy.push_back(static_cast<int64_t>(std::trunc(y * 16.0F)));
        }
        const auto edges = render_standin::reference::polygon(xy);
        return render_standin::reference::rasterise(edges, rule, render_standin::reference::kEvenOdd, pageWidth,
                                                    pageHeight);
    }

    // True when value is what some source pixel within reach of device
    // pixel (x, y) shows.
    bool allows(int32_t x, int32_t y, int64_t value) const
    {
        const double det = double{a} * d - double{b} * c;
        const double u = (d * (x - double{tx}) - c * (y - double{ty})) / det;
        const double v = (a * (y - double{ty}) - b * (x - double{tx})) / det;
        const double reach = (std::fabs(x) + std::fabs(y)) / 65536.0 + 1.0 / 16.0 + 1e-6;
        const auto range = [reach](double at, int32_t size) {
            return std::pair<int32_t, int32_t>{std::clamp(static_cast<int32_t>(std::floor(at - reach)), 0, size - 1),
                                               std::clamp(static_cast<int32_t>(std::floor(at + reach)), 0, size - 1)};
        };
        const auto [u0, u1] = range(u, width);
        const auto [v0, v1] = range(v, height);
        for (int32_t row = v0; row <= v1; ++row) {
            for (int32_t column = u0; column <= u1; ++column) {
                if (valueAt(column, row) == value) {
                    return true;
                }
            }
        }
        return false;
    }
};

}  // namespace pc2_test
