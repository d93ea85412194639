#pragma once
// Page resources of the pattern and shading tests: tiling patterns
// (coloured, uncoloured, stroke cells, hostile steps and boxes), shadings of
// every type, and shading patterns.

#include <string>
#include <vector>

namespace fill_resources {

// The whole resource dictionary as PDF text.
std::string resources();

// A stream of the given dictionary over raw bytes, as PDF text.
std::string stream(const std::string& dict, const std::vector<int>& bytes);

// A radial shading of gray between two circles, as PDF text: a ramp from
// black to white, or a mild one of a few steps.
std::string radial(double x0, double y0, double r0, double x1, double y1, double r1, bool extend, bool mild = false);

}  // namespace fill_resources
