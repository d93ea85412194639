// The reference clip coverage: even-odd tests on pixel centres.
#include "test_support/reference_clip.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace test_support {

// Marks which pixels of a row-major grid a set of polygons covers, testing each pixel at its
// centre (i + 0.5, j + 0.5). The even-odd test here is shared by both coverage functions:
// coverageAll keeps the pixels inside all the polygons, coverageAny those inside at least one.
// distanceToEdges stands apart and measures how far a point lies from an outline. Polygons close
// themselves, the last point joining the first.
bool insideEvenOdd(const RefPolygon& polygon, double x, double y)
{
    bool inside = false;
    size_t n = polygon.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        auto [xi, yi] = polygon[i];
        auto [xj, yj] = polygon[j];
        // Counting an edge only when its ends fall on different sides of y skips horizontal edges,
        // so yi - yj below is not zero, and counts a vertex on the line once where the outline
        // passes through it.
        if ((yi > y) != (yj > y)) {
            double cx = xj + (y - yj) * (xi - xj) / (yi - yj);
            if (x < cx)
                inside = !inside;
        }
    }
    return inside;
}

double distanceToEdges(const RefPolygon& polygon, double x, double y)
{
    double best = std::numeric_limits<double>::infinity();
    size_t n = polygon.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        auto [ax, ay] = polygon[j];
        auto [bx, by] = polygon[i];
        double dx = bx - ax;
        double dy = by - ay;
        double len = dx * dx + dy * dy;
        // The projection is held to the segment: for the edge (0, 0) to (4, 0) and the point (6,
        // 0), 24 / 16 = 1.5 becomes 1 and the distance is 2. A zero-length edge is measured as a
        // point.
        double t = len > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(ax + t * dx - x, ay + t * dy - y));
    }
    return best;
}

// An empty list sets the whole grid, while one empty polygon in the list clears it.
std::vector<bool> coverageAll(const std::vector<RefPolygon>& polygons, int width, int height)
{
    std::vector<bool> grid(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            grid[static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(i)] =
                std::all_of(polygons.begin(), polygons.end(),
                            [&](const RefPolygon& p) { return insideEvenOdd(p, i + 0.5, j + 0.5); });
    return grid;
}

std::vector<bool> coverageAny(const std::vector<RefPolygon>& polygons, int width, int height)
{
    std::vector<bool> grid(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Each polygon only over the pixels of its box: lists of many small
    // pieces stay cheap.
    for (const RefPolygon& p : polygons) {
        if (p.empty())
            continue;
        double x0 = p[0].first, x1 = x0, y0 = p[0].second, y1 = y0;
        for (const auto& [x, y] : p) {
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
        auto column = [&](double v) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(width - 1))); };
        auto row = [&](double v) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(height - 1))); };
        // The box is rounded outwards: x from 2.3 to 4.6 gives columns 1 to 5, though only the
        // centres 2.5, 3.5 and 4.5 lie within it. Extra pixels, also those of a box clamped in
        // from outside the grid, are left to insideEvenOdd.
        int i0 = column(std::floor(x0 - 0.5));
        int i1 = column(std::ceil(x1));
        int j0 = row(std::floor(y0 - 0.5));
        int j1 = row(std::ceil(y1));
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                size_t at = static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(i);
                if (!grid[at] && insideEvenOdd(p, i + 0.5, j + 0.5))
                    grid[at] = true;
            }
    }
    return grid;
}

}  // namespace test_support
