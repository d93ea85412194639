#pragma once
// Convex outlines (joins) over any page device: painted without the edge
// lists and the general sweep, as the trapezoids the sweep makes from the
// same sides, found row by row from the two sides each event row crosses;
// or appended to the device's edge list as joiner edges. The device's
// library supplies GDAppendJoinerEdge, dOutputTrapezoid and dClipTrapezoid
// (found by argument lookup); the device holds gdiRule.

#include <algorithm>
#include <array>
#include <cstdint>

#include "render/core/edge_records.h"
#include "render/core/results.h"
#include "render/geometry/edges.h"
#include "render/geometry/region.h"
#include "render/geometry/region_order.h"
#include "render/geometry/region_sweep.h"
#include "render/geometry/trapezoids.h"

namespace render::convex {

constexpr int32_t kLow12 = ~0xFFF;

// The edge GDAppendJoinerEdge would make of a side; false when it would
// append nothing (shorter than 1/16 dot).
inline bool edgeOf(const OutlineSide& s, int32_t rule, edge* e)
{
    if (s.x0 == s.x1 && s.y0 == s.y1) {
        return false;
    }
    const int32_t x0 = s.x0 & kLow12, y0 = s.y0 & kLow12, x1 = s.x1 & kLow12, y1 = s.y1 & kLow12;
    if (x0 == x1 && y0 == y1) {
        return false;
    }
    const int32_t lx0 = s.lx0 & kLow12, ly0 = s.ly0 & kLow12, lx1 = s.lx1 & kLow12, ly1 = s.ly1 & kLow12;
    dSetEdgeMember(lx0, ly0, lx1, ly1, e, rule);
    if (lx0 != x0 || ly0 != y0 || lx1 != x1 || ly1 != y1) {
        dSetConcreteEdgeMember(x0, y0, x1, y1, e);
    }
    return true;
}

// GDAppendOutline: 0 or the first failure.
template <class Device>
Result appendOutline(const OutlineSide* sides, int32_t count, Device* dev)
{
    for (int32_t i = 0; i < count; ++i) {
        const OutlineSide& s = sides[i];
        const Result r = GDAppendJoinerEdge(s.lx0, s.ly0, s.lx1, s.ly1, s.x0, s.y0, s.x1, s.y1, dev);
        if (r != kOK) {
            return r;
        }
    }
    return kOK;
}

// GDPaintConvex (region.h).
template <class Device>
bool paint(const OutlineSide* sides, int32_t count, const GClip* clip, Device* dev, Result* result)
{
    if (count < 0 || count > kConvexSides) {
        return false;
    }
    *result = kOK;
    std::array<edge, kConvexSides> edges;
    std::array<int32_t, kConvexSides> rows;  // the event row at each kept side's end
    std::array<const OutlineSide*, kConvexSides> kept;
    int32_t n = 0;
    GDBox box{};
    for (int32_t i = 0; i < count; ++i) {
        edge& e = edges[n];
        if (!edgeOf(sides[i], dev->gdiRule, &e)) {
            continue;
        }
        const int32_t xmin = std::min(e.xTop, e.xBottom), xmax = std::max(e.xTop, e.xBottom);
        box = n == 0 ? GDBox{xmin, xmax, e.yTop, e.yBottom}
                     : GDBox{std::min(box.xmin, xmin), std::max(box.xmax, xmax), std::min(box.ymin, e.yTop),
                             std::max(box.ymax, e.yBottom)};
        rows[n] = (sides[i].y1 & kLow12) >> 12;
        kept[n] = &sides[i];
        ++n;
    }
    if (n == 0) {
        return true;
    }
    // Each vertex's event row sets both its sides to the vertex: the outline
    // must be closed for the sides to meet there.
    for (int32_t i = 0; i < n; ++i) {
        const OutlineSide& a = *kept[i];
        const OutlineSide& b = *kept[i + 1 == n ? 0 : i + 1];
        if (((a.x1 ^ b.x0) | (a.y1 ^ b.y0)) & kLow12) {
            return false;
        }
    }
    const int32_t visibility = dIsVisible(box, clip->box, clip->isRect);
    if (visibility == GDVisibleNone) {
        return true;
    }
    std::sort(rows.begin(), rows.begin() + n);
    const int32_t rowCount = static_cast<int32_t>(std::unique(rows.begin(), rows.begin() + n) - rows.begin());

    // Each event row closes the span between the two sides it crosses; the
    // trapezoids are all found before any is painted, so that an outline
    // of another shape still goes the general way untouched.
    std::array<trapezoid, kConvexSides> traps;
    int32_t trapCount = 0;
    for (int32_t k = 0; k < rowCount; ++k) {
        const int32_t y = rows[k];
        edge* pair[2] = {nullptr, nullptr};
        int32_t crossed = 0;
        for (int32_t i = 0; i < n; ++i) {
            edge& e = edges[i];
            if (e.yTop < y && y <= e.yBottom) {
                if (crossed == 2) {
                    return false;
                }
                pair[crossed++] = &e;
                e.xCurrent = y == e.yBottom ? int64_t{e.xBottom} << 28 : sweep::xOnRow(&e, y);
            }
        }
        if (crossed == 0) {
            continue;
        }
        if (crossed != 2) {
            return false;
        }
        edge* l = pair[0];
        edge* r = pair[1];
        if (sweep::aboveBefore(r, l)) {
            std::swap(l, r);
        } else if (!sweep::aboveBefore(l, r)) {
            return false;  // their order would depend on the sweep's history
        }
        traps[trapCount++] = trapezoid{nullptr,
                                       l->yDivide,
                                       y,
                                       static_cast<int32_t>(l->xDivide >> 28),
                                       static_cast<int32_t>(l->xCurrent >> 28),
                                       static_cast<int32_t>(r->xDivide >> 28),
                                       static_cast<int32_t>(r->xCurrent >> 28),
                                       l,
                                       r};
        for (edge* e : {l, r}) {
            e->xDivide = e->xCurrent;
            e->yDivide = y;
        }
    }
    GClip copy = *clip;
    for (int32_t i = 0; i < trapCount && *result == kOK; ++i) {
        *result = regions::makeTrapezoid(&traps[i], visibility, &copy, GDFillPaint, dev);
    }
    return true;
}

}  // namespace render::convex
