#pragma once
// A plain reference for polygon clipping tests: even-odd point-in-polygon
// over pixel centres, and the coverage of an intersection on a grid.

#include <utility>
#include <vector>

namespace test_support {

using RefPoint = std::pair<double, double>;
using RefPolygon = std::vector<RefPoint>;

// Even-odd rule: true when (x, y) lies inside the closed polygon.
bool insideEvenOdd(const RefPolygon& polygon, double x, double y);

// Distance from (x, y) to the nearest edge of the polygon.
double distanceToEdges(const RefPolygon& polygon, double x, double y);

// Pixel (i, j) of a width x height grid is covered when its centre
// (i + 0.5, j + 0.5) lies inside every polygon of the list (even-odd each).
std::vector<bool> coverageAll(const std::vector<RefPolygon>& polygons, int width, int height);

// Pixel covered when its centre lies inside any polygon of the list.
std::vector<bool> coverageAny(const std::vector<RefPolygon>& polygons, int width, int height);

}  // namespace test_support
