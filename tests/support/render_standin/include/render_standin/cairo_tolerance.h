#pragma once
// Where a fill may differ from cairo's (antialiasing off, the outline
// shifted half a pixel so that cairo's pixel-centre sample falls on the
// pixel's corner): where an edge passes through the corner (exactly, or
// within cairo's 1/256 pixel), and next to a vertex, where cairo's scan
// converter does not sample the pixel centre exactly.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace render_standin {

// True when an edge passes within 1/128 pixel of the corner (cx, cy); all
// values in 1/16 pixel.
inline bool cornerOnEdge(int64_t cx, int64_t cy, const std::vector<std::pair<int32_t, int32_t>>& pts)
{
    for (size_t i = 0; i < pts.size(); ++i) {
        const double x0 = pts[i].first, y0 = pts[i].second;
        const double x1 = pts[(i + 1) % pts.size()].first, y1 = pts[(i + 1) % pts.size()].second;
        const double dx = x1 - x0, dy = y1 - y0;
        const double len2 = dx * dx + dy * dy;
        const double t = len2 == 0 ? 0 : std::clamp(((cx - x0) * dx + (cy - y0) * dy) / len2, 0.0, 1.0);
        const double ex = x0 + t * dx - cx, ey = y0 + t * dy - cy;
        if (ex * ex + ey * ey <= 0.125 * 0.125) {
            return true;
        }
    }
    return false;
}

inline bool nearVertex(int64_t cx, int64_t cy, const std::vector<std::pair<int32_t, int32_t>>& pts)
{
    for (const auto& p : pts) {
        if (std::abs(p.first - cx) < 16 && std::abs(p.second - cy) < 16) {
            return true;
        }
    }
    return false;
}

}  // namespace render_standin
