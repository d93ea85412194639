#pragma once
// The sweep's order of edges above an event row and an edge's x on a row,
// shared by the general region maker and the convex outline painter so
// that both make the same trapezoids.

#include <cmath>
#include <cstdint>
#include <vector>

#include "render/core/edge_records.h"
#include "render/geometry/raster_rules.h"

namespace render::sweep {

inline int64_t dx(const edge* e)
{
    return int64_t{e->xBottom} - e->xTop;
}
inline int64_t dy(const edge* e)
{
    return int64_t{e->yBottom} - e->yTop;
}

// Above the row: larger dx/dy first.
inline bool aboveBefore(const edge* e, const edge* e3)
{
    if (e->xCurrent != e3->xCurrent) {
        return e->xCurrent < e3->xCurrent;
    }
    if (e->slope != e3->slope) {
        return e->slope > e3->slope;
    }
    return raster::Wide{dx(e)} * dy(e3) > raster::Wide{dx(e3)} * dy(e);
}

// Sorts edges by aboveBefore by insertion, which costs a pass plus one step
// a pair out of order. False when two edges tie: then their order is not
// decided by the key alone.
inline bool insertionSorted(std::vector<edge*>& edges)
{
    for (size_t i = 1; i < edges.size(); ++i) {
        edge* e = edges[i];
        size_t k = i;
        for (; k > 0 && aboveBefore(e, edges[k - 1]); --k) {
            edges[k] = edges[k - 1];
        }
        edges[k] = e;
    }
    for (size_t i = 1; i < edges.size(); ++i) {
        if (!aboveBefore(edges[i - 1], edges[i])) {
            return false;
        }
    }
    return true;
}

// x of an edge on row y (1/16 dot) in 32.32, or cut to whole 1/16 dot. Products and results that fit
// 64 bits take the plain conversions, which round and truncate as the wide
// ones do.
inline int64_t xOnRow(const edge* e, int32_t y, bool sixteenths = false)
{
    const int64_t rows = int64_t{y} - e->yTop;
    int64_t product = 0;
    const double across = __builtin_mul_overflow(dx(e), rows, &product)
                              ? static_cast<double>(raster::Wide{dx(e)} * rows)
                              : static_cast<double>(product);
    const double x = across / static_cast<double>(dy(e)) + e->xTop;
    // A profile may cut the x to whole 1/16 dot (toward zero) at each row.
    const double v = (sixteenths ? std::trunc(x) : x) * 268435456.0;
    if (v > -9.2e18 && v < 9.2e18) {
        return static_cast<int64_t>(v);
    }
    return raster::clamp64(static_cast<raster::Wide>(v));
}

}  // namespace render::sweep
