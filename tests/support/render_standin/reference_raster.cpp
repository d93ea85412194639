// The reference rasteriser: exact rational edge columns per row, sorted and
// filled by even-odd or non-zero winding.

#include "render_standin/reference_raster.h"

#include <algorithm>
#include <utility>

namespace render_standin::reference {

namespace {

// Fills outlines given in sixteenths of a dot into sets of covered pixels. On each row, the sides
// that cover it give a column and a direction; the sorted columns bound spans, filled where the
// winding says inside. The overload for plain edges uses each edge as both row range and line, so
// it takes the same path. Column arithmetic runs in 128 bits because products of 64-bit
// coordinates can overflow 64.
__extension__ typedef __int128 Wide;

// floor(n / d) for d > 0.
Wide floorDiv(Wide n, Wide d)
{
    Wide q = n / d;
    // Division truncates toward zero, so an inexact negative quotient comes out one too high: -256
    // / 512 gives 0 where the floor is -1.
    if (n % d != 0 && n < 0) {
        --q;
    }
    return q;
}

}  // namespace

int64_t PixelSet::count() const
{
    return std::count(bits.begin(), bits.end(), uint8_t{1});
}

bool coversRow(const RasterEdge& e, int32_t rule, int64_t row)
{
    const int64_t top = std::min(e.y0, e.y1);
    const int64_t bottom = std::max(e.y0, e.y1);
    const Wide y = static_cast<Wide>(row) * 16;
    // Only one end of a side is closed, so two stacked sides never both claim the row where they
    // meet. For y 0 to 16, rule 0 takes row 0 and rule 2 takes row 1.
    if (rule == 0 || rule == 1) {
        return top <= y && y < bottom;
    }
    return top < y && y <= bottom;
}

int64_t edgeColumn(const RasterEdge& e, int32_t rule, int64_t row)
{
    const bool down = e.y0 < e.y1;
    const int64_t xTop = down ? e.x0 : e.x1;
    const int64_t yTop = down ? e.y0 : e.y1;
    const int64_t xBottom = down ? e.x1 : e.x0;
    const int64_t yBottom = down ? e.y1 : e.y0;
    const Wide dy = static_cast<Wide>(yBottom) - yTop;
    const Wide dx = static_cast<Wide>(xBottom) - xTop;
    // x in dots is n / d exactly.
    const Wide n = static_cast<Wide>(xTop) * dy + dx * (static_cast<Wide>(row) * 16 - yTop);
    const Wide d = dy * 16;
    const Wide floorX = floorDiv(n, d);
    const bool whole = floorX * d == n;
    const Wide ceilX = whole ? floorX : floorX + 1;
    bool useCeil = rule == 0 || rule == 3;
    if (rule == -1) {
        useCeil = dx != 0;  // vertical edges take floor(x) + 1 under the undecided rule
    }
    // From (0,0) to (80,32) on row 1, n is 1280 and d is 512: x is 2.5 and either choice gives 3.
    // They differ only on a whole x, where 2 stays 2 or becomes 3.
    return static_cast<int64_t>(useCeil ? ceilX : floorX + 1);
}

PixelSet rasterise(std::span<const OutlineSide> sides, int32_t rule, int32_t fillRule, int32_t width, int32_t height)
{
    PixelSet out(width, height);
    std::vector<std::pair<int64_t, int32_t>> hits;
    for (int32_t j = 0; j < height; ++j) {
        hits.clear();
        for (const OutlineSide& s : sides) {
            // The row range and the line may differ, so both are tested; a flat line would make
            // edgeColumn divide by zero.
            if (s.rows.y0 != s.rows.y1 && s.line.y0 != s.line.y1 && coversRow(s.rows, rule, j)) {
                hits.emplace_back(edgeColumn(s.line, rule, j), s.rows.y0 < s.rows.y1 ? 1 : -1);
            }
        }
        std::sort(hits.begin(), hits.end());
        int32_t winding = 0;
        for (size_t i = 0; i + 1 < hits.size(); ++i) {
            winding += fillRule == kEvenOdd ? 1 : hits[i].second;
            const bool inside = fillRule == kEvenOdd ? (winding & 1) != 0 : winding != 0;
            if (!inside) {
                continue;
            }
            const int64_t from = std::max<int64_t>(hits[i].first, 0);
            // A hit is the first column of the span it opens, so the span before it ends one
            // column earlier. Equal hits give an empty span, whatever their order.
            const int64_t to = std::min<int64_t>(hits[i + 1].first - 1, width - 1);
            for (int64_t x = from; x <= to; ++x) {
                out.bits[static_cast<size_t>(j) * width + static_cast<size_t>(x)] = 1;
            }
        }
    }
    return out;
}

PixelSet rasterise(std::span<const RasterEdge> edges, int32_t rule, int32_t fillRule, int32_t width, int32_t height)
{
    std::vector<OutlineSide> sides;
    sides.reserve(edges.size());
    for (const RasterEdge& e : edges) {
        sides.push_back(OutlineSide{e, e});
    }
    return rasterise(sides, rule, fillRule, width, height);
}

PixelSet intersect(const PixelSet& a, const PixelSet& b)
{
    PixelSet out(a.width, a.height);
    for (size_t i = 0; i < out.bits.size() && i < b.bits.size(); ++i) {
        // Bits pair up by index, so both sets need the same width for an index to mean the same
        // pixel.
        out.bits[i] = a.bits[i] & b.bits[i];
    }
    return out;
}

std::vector<RasterEdge> polygon(std::span<const int64_t> xy)
{
    std::vector<RasterEdge> edges;
    const size_t points = xy.size() / 2;
    for (size_t i = 0; i < points; ++i) {
        // The last point joins back to the first; with no points the loop never runs, so there is
        // no modulo by zero.
        const size_t k = (i + 1) % points;
        edges.push_back({xy[2 * i], xy[2 * i + 1], xy[2 * k], xy[2 * k + 1]});
    }
    return edges;
}

std::vector<double> crossingRows(std::span<const RasterEdge> edges)
{
    std::vector<double> ys;
    for (size_t i = 0; i < edges.size(); ++i) {
        for (size_t j = i + 1; j < edges.size(); ++j) {
            const auto& a = edges[i];
            const auto& b = edges[j];
            const double ax = a.x1 - a.x0, ay = a.y1 - a.y0, bx = b.x1 - b.x0, by = b.y1 - b.y0;
            const double m = bx * ay - by * ax;
            // Parallel edges, overlapping ones included, add no row. Otherwise t and u are the
            // positions along a and b, ends included, so a corner shared by two sloping sides
            // counts as a crossing.
            if (m == 0) {
                continue;
            }
            const double dx = b.x0 - a.x0, dy = b.y0 - a.y0;
            const double t = (bx * dy - dx * by) / m;
            const double u = (dy * ax - dx * ay) / m;
            if (t >= 0 && t <= 1 && u >= 0 && u <= 1) {
                ys.push_back(a.y0 + t * ay);
            }
        }
    }
    return ys;
}

}  // namespace render_standin::reference
