#pragma once
// The reference rasteriser: the oracle for fills and clips, written straight
// from the coverage rule (which rows an edge covers and which column it
// covers on a row), with no digital lines, no trapezoids and no bands.

#include <cstdint>
#include <span>
#include <vector>

namespace render_standin::reference {

// One straight edge in drawing order, in 1/16 dot; 64-bit so that shapes far
// past the 32-bit range can be described.
struct RasterEdge {
    int64_t x0, y0, x1, y1;
};

// Fill rules: 0 even-odd, 1 non-zero.
constexpr int32_t kEvenOdd = 0;
constexpr int32_t kNonZero = 1;

// A set of page pixels, row-major, one byte a pixel (0 or 1).
struct PixelSet {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bits;

    PixelSet(int32_t w, int32_t h) : width(w), height(h), bits(static_cast<size_t>(w) * h, 0) {}
    bool at(int32_t x, int32_t y) const { return bits[static_cast<size_t>(y) * width + x] != 0; }
    int64_t count() const;
    bool operator==(const PixelSet&) const = default;
};

// True when the edge covers row j under the pixel rule (-1 to 3).
bool coversRow(const RasterEdge& e, int32_t rule, int64_t row);
// The column the edge covers on row j (the edge must not be horizontal).
int64_t edgeColumn(const RasterEdge& e, int32_t rule, int64_t row);

// Every row of the page: the columns of the edges covering 16j, sorted, and
// the spans [column(L), column(R) - 1] between them that the fill rule puts
// inside, cut to the page.
PixelSet rasterise(std::span<const RasterEdge> edges, int32_t rule, int32_t fillRule, int32_t width, int32_t height);

// One side of an outline: the rows `rows` covers, each at the column the
// line `line` covers there (a join's side lying along a piece's side takes
// that side's columns); a plain side has the two the same.
struct OutlineSide {
    RasterEdge rows;
    RasterEdge line;
};
// rasterise for such sides; a side whose line is horizontal covers no row.
PixelSet rasterise(std::span<const OutlineSide> sides, int32_t rule, int32_t fillRule, int32_t width, int32_t height);

// A clip applies as the intersection of two pixel sets of the same size.
PixelSet intersect(const PixelSet& a, const PixelSet& b);

// The closed polygon through points (1/16 dot) as edges.
std::vector<RasterEdge> polygon(std::span<const int64_t> xy);

// The y (1/16 dot) of every point where two of the edges cross, their ends
// included: rows where rasterisers may round a crossing differently.
std::vector<double> crossingRows(std::span<const RasterEdge> edges);

}  // namespace render_standin::reference
