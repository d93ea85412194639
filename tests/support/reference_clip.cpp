// The reference clip coverage: even-odd tests on pixel centres.
#include "test_support/reference_clip.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace test_support {

bool insideEvenOdd(const RefPolygon& polygon, double x, double y)
{
    bool inside = false;
    size_t n = polygon.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        auto [xi, yi] = polygon[i];
        auto [xj, yj] = polygon[j];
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
        double t = len > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(ax + t * dx - x, ay + t * dy - y));
    }
    return best;
}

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
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            grid[static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(i)] =
                std::any_of(polygons.begin(), polygons.end(),
                            [&](const RefPolygon& p) { return insideEvenOdd(p, i + 0.5, j + 0.5); });
    return grid;
}

}  // namespace test_support
