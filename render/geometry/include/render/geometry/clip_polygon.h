/*
 * Cuts a trapezoid by the two sides of a region trapezoid and outputs what is left as trapezoids
 * again. getIntersect and getIntersectWithRect first settle the cases that need no cut; the rest
 * become a polygon in cornerNodes, go through cutPass once for the right side and once for the
 * left, and reach outputPolygon, which hands three or more nodes to divide. Through these steps a
 * node's sideEdge is the edge of the side that starts at that node and runs to the next one.
 * outputIntersect64 gives an already cut polygon with 64-bit rows the same output.
 */
#pragma once
// The polygon cut of trapezoid clipping, over any page device: a trapezoid
// as a polygon cut by a region trapezoid's two sides, in 1/16 dot or with
// 16.16 rows for shallow edges, then divided back into trapezoids bounded by
// real edges and handed to the device's dOutputTrapezoid or
// dOutputTrapezoid64 (found by argument lookup on the device's library).

#include <algorithm>
#include <cassert>
#include <cmath>

#include "render/geometry/raster_rules.h"
#include "render/geometry/trapezoid_clip.h"

namespace render::polygon {

using raster::Wide;

inline constexpr int kRight = 0;
inline constexpr int kLeft = 1;
// Turns rows of 1/16 dot into 16.16: one dot is 16 * 4096 = 65536.
inline constexpr int64_t kRowScale = 4096;

// NaN is the one value unequal to itself and gives 0. The clamp comes before the cast because
// converting a double outside the target's range is undefined; 9.2e18 lies just below 2^63.
// Fractions are cut toward zero, so -2.7 gives -2.
inline int64_t truncToInt64(double v)
{
    if (!(v == v)) {
        return 0;
    }
    return raster::clamp64(static_cast<Wide>(std::clamp(v, -9.2e18, 9.2e18)));
}

// x of the edge at y (1/16 dot), from its end points.
inline int32_t edgeX(const edge* e, int64_t y)
{
    return raster::xAt(e->xTop, e->yTop, e->xBottom, e->yBottom, y);
}

// One pass of the cut: keeps the part of the polygon on the inside of the
// region edge. False when the result would need more nodes than a polygon holds.
template <class N, class InsideFn, class CrossFn>
bool cutPass(N* nodes, int32_t* count, edge* regionEdge, InsideFn inside, CrossFn crossing)
{
    // The result is built apart from nodes because the last step wraps round and reads nodes[0]
    // again, which writing in place would have changed.
    N out[kMaxNodes];
    int32_t n = 0;
    bool fits = true;
    auto add = [&](N p, bool onlyRealSide) {
        // A point equal to the last one merges into it and hands over its side, since the side
        // between the two has no length. With onlyRealSide set, a null side does not replace the
        // one already there.
        if (n > 0 && out[n - 1].x == p.x && out[n - 1].y == p.y) {
            if (!onlyRealSide || p.sideEdge != nullptr) {
                out[n - 1].sideEdge = p.sideEdge;
            }
            return;
        }
        if (n == kMaxNodes) {
            // A line adds at most one corner to a convex piece: the two
            // passes of a four-cornered trapezoid never reach this.
            assert(!"a clipped piece has more corners than a polygon holds");
            fits = false;
            return;
        }
        out[n++] = p;
    };
    const int32_t c = *count;
    // Walks the sides from node i to node j. inside gives 0 for outside and 1 for a node that can
    // itself serve as the crossing. Example: corners (0,0), (10,0), (10,8), (0,8) cut by a right
    // edge at x = 6. The first side leaves and adds (6,0), the second is wholly outside, the third
    // comes back and adds (6,8) and (0,8), the fourth adds (0,0).
    for (int32_t i = 0; i < c; ++i) {
        const int32_t j = (i + 1) % c;
        const int si = inside(nodes[i]);
        const int sj = inside(nodes[j]);
        if (si != 0 && sj != 0) {
            add(nodes[j], false);
        } else if (si != 0) {
            N p = si == 1 ? nodes[i] : crossing(nodes[i], nodes[j]);
            // Where the polygon leaves the inside, its next side runs along the region edge, so
            // the new node carries that edge.
            p.sideEdge = regionEdge;
            add(p, false);
        } else if (sj != 0) {
            N p = sj == 1 ? nodes[j] : crossing(nodes[i], nodes[j]);
            // The side that starts at the entry point is the rest of the side from i to j, so it
            // keeps node i's edge. If the entry point is node j itself, the second add merges with
            // it and a null edge in node j does not erase this one.
            p.sideEdge = nodes[i].sideEdge;
            add(p, false);
            add(nodes[j], true);
        }
    }
    // The last node's side would have no length when it meets the first, so the last is dropped
    // and the first keeps its own edge.
    if (n > 1 && out[n - 1].x == out[0].x && out[n - 1].y == out[0].y) {
        --n;
    }
    std::copy(out, out + n, nodes);
    *count = fits ? n : 0;
    // False comes with a count of 0, so a polygon that did not fit is left empty, not half cut.
    return fits;
}

// The polygon side for an intersection: along the node's edge when it has one.
template <class N>
void polygonSide(const N& i, const N& j, int64_t scale, int64_t* px, int64_t* py, int64_t* qx, int64_t* qy)
{
    // The whole edge is used where there is one, as its end points do not carry the rounding of
    // earlier cuts; scale brings its rows to the nodes' unit. Without an edge the two nodes serve,
    // upper one first, or i first when both are on one row.
    if (i.sideEdge != nullptr) {
        *px = i.sideEdge->xTop;
        *py = i.sideEdge->yTop * scale;
        *qx = i.sideEdge->xBottom;
        *qy = i.sideEdge->yBottom * scale;
    } else if (j.y < i.y) {
        *px = j.x;
        *py = j.y;
        *qx = i.x;
        *qy = i.y;
    } else {
        *px = i.x;
        *py = i.y;
        *qx = j.x;
        *qy = j.y;
    }
}

// A point found outside the two nodes' rows is held to the nearer node.
template <class N>
N heldBetween(N p, const N& i, const N& j)
{
    // x and y are taken together from the same node. Holding y alone would pair it with an x that
    // belongs to another row.
    const N& upper = j.y < i.y ? j : i;
    const N& lower = j.y < i.y ? i : j;
    if (p.y < upper.y) {
        p.x = upper.x;
        p.y = upper.y;
    } else if (p.y > lower.y) {
        p.x = lower.x;
        p.y = lower.y;
    }
    return p;
}

// Rows equal to top or bottom count as within.
template <class N>
bool rowsOutside(const N* nodes, int32_t count, int64_t top, int64_t bottom)
{
    for (int32_t k = 0; k < count; ++k) {
        if (nodes[k].y < top || nodes[k].y > bottom) {
            return true;
        }
    }
    return false;
}

// x of a side at y: the sum is truncated in 1/16 rows, the quotient in 16.16 rows.
inline int32_t sideX(const sedge& s, int64_t y)
{
    return raster::xAt(s.xTop, s.yTop, s.xBottom, s.yBottom, y);
}

inline int32_t sideX(const _LEdge& s, int64_t y)
{
    // The product is formed in the wide type before it becomes a double, so it cannot wrap in 64
    // bits. A side made by insertSide never has equal rows, so the divisor is not zero. For x from
    // 0 to 10 over rows 0 to 4, row 1 gives 2.5, cut to 2.
    const double v =
        static_cast<double>(Wide{int64_t{s.xBottom} - s.xTop} * (y - s.yTop)) / static_cast<double>(s.yBottom - s.yTop);
    return raster::clamp32(Wide{s.xTop} + static_cast<Wide>(truncToInt64(v)));
}

// The two overloads let divide pick AddEdge or AddLEdge by node type.
inline bool addSide(const Node& node, const Node& next, sedge* side, sedge** list)
{
    return AddEdge(node, next, side, list);
}

inline bool addSide(const LNode& node, const LNode& next, _LEdge* side, _LEdge** list)
{
    return AddLEdge(node, next, side, list);
}

// The side from node to next, upper end first, into the list sorted by
// yTop; a new side goes before those with the same yTop.
template <class S, class N>
bool insertSide(const N& node, const N& next, S* side, S** list)
{
    // A horizontal side bounds no rows. It is refused before side is written, so the caller can
    // use the same slot for the next one.
    if (node.y == next.y) {
        return false;
    }
    const N& up = node.y < next.y ? node : next;
    const N& low = node.y < next.y ? next : node;
    side->xTop = up.x;
    side->yTop = up.y;
    side->xBottom = low.x;
    side->yBottom = low.y;
    side->xCurrent = up.x;
    // Taken from node and not from the upper end: the edge belongs to the side that starts at node
    // in polygon order, whichever way it slopes.
    side->sideEdge = node.sideEdge;
    S** at = list;
    while (*at != nullptr && (*at)->yTop < side->yTop) {
        at = &(*at)->next;
    }
    side->next = *at;
    *at = side;
    return true;
}

// Divides a convex polygon into trapezoids, top to bottom; out receives
// each piece (yTop, yBottom in the polygon's unit).
template <class S, class N, class Out>
Result divide(const N* nodes, int32_t count, int32_t fill, Out out)
{
    S sides[kMaxNodes];
    S* list = nullptr;
    int32_t made = 0;
    // Node 0 is paired with the last node, which closes the polygon. made moves on just for a side
    // that was entered, so a refused one leaves its slot free.
    for (int32_t k = 0; k < count && k < kMaxNodes; ++k) {
        if (addSide(nodes[k == 0 ? count - 1 : k - 1], nodes[k], &sides[made], &list)) {
            ++made;
        }
    }
    // With no sides there is no height to fill. A clip region still keeps the row as a flat
    // trapezoid over the full width: nodes at x 3, 9 and 5 give 3 to 9.
    if (list == nullptr) {
        if (fill != GDFillClip || count == 0) {
            return kOK;
        }
        int32_t lo = nodes[0].x;
        int32_t hi = nodes[0].x;
        for (int32_t k = 1; k < count; ++k) {
            lo = std::min(lo, nodes[k].x);
            hi = std::max(hi, nodes[k].x);
        }
        return out(nodes[0].y, nodes[0].y, lo, lo, hi, hi, nullptr, nullptr);
    }
    Result result = kOK;
    bool aLeft = true;
    // In a convex polygon the first two sides of the sorted list bound the current band, which
    // ends where the shorter one does. Example: (0,0), (8,4), (0,8). The first band covers rows 0
    // to 4, with its left at 0 and its right going from 0 to 8; the second covers rows 4 to 8, its
    // right going back from 8 to 0.
    while (result == kOK && list != nullptr && list->next != nullptr) {
        S& a = *list;
        S& b = *list->next;
        // The second side has not been walked yet, so its own top gives the band's first row and
        // its xTop is still valid. The first may be under way, hence xCurrent.
        const int64_t yTop = b.yTop;
        const int32_t aTop = a.xCurrent;
        const int32_t bTop = b.xTop;
        // Sides that meet at the top say nothing about which is left; the bottom corners then
        // decide, and if those meet too the previous answer stands.
        if (aTop != bTop) {
            aLeft = aTop < bTop;
        }
        int64_t yBottom = 0;
        int32_t aBottom = 0;
        int32_t bBottom = 0;
        edge* aEdge = a.sideEdge;
        edge* bEdge = b.sideEdge;
        if (a.yBottom == b.yBottom) {
            yBottom = a.yBottom;
            aBottom = a.xBottom;
            bBottom = b.xBottom;
            list = b.next;
        } else if (a.yBottom < b.yBottom) {
            yBottom = a.yBottom;
            b.xCurrent = sideX(b, yBottom);
            aBottom = a.xBottom;
            bBottom = b.xCurrent;
            list = &b;
        } else {
            // Side b ends first, so it is unlinked and a stays at the head, moved on to the row
            // where the next band begins.
            yBottom = b.yBottom;
            a.xCurrent = sideX(a, yBottom);
            aBottom = a.xCurrent;
            bBottom = b.xBottom;
            a.next = b.next;
        }
        if (aBottom != bBottom) {
            aLeft = aBottom < bBottom;
        }
        result = out(yTop, yBottom, std::min(aTop, bTop), std::min(aBottom, bBottom), std::max(aTop, bTop),
                     std::max(aBottom, bBottom), aLeft ? aEdge : bEdge, aLeft ? bEdge : aEdge);
    }
    return result;
}

// Output of a cut polygon by its node count.
template <class N, class Out, class Divide>
Result outputPolygon(const N* nodes, int32_t count, int32_t fill, Out out, Divide divideFn, bool nodeOrderSides)
{
    if (count == 0) {
        return kOK;
    }
    // A clip region keeps even a single point, as a trapezoid without width or height; other fills
    // have nothing to paint there.
    if (count == 1) {
        if (fill != GDFillClip) {
            return kOK;
        }
        return out(nodes[0].y, nodes[0].y, nodes[0].x, nodes[0].x, nodes[0].x, nodes[0].x, nodes[0].sideEdge,
                   nodes[0].sideEdge);
    }
    if (count == 2) {
        if (nodes[0].y == nodes[1].y) {
            if (fill != GDFillClip) {
                return kOK;
            }
            const N& lo = nodes[0].x <= nodes[1].x ? nodes[0] : nodes[1];
            const N& hi = nodes[0].x <= nodes[1].x ? nodes[1] : nodes[0];
            return out(lo.y, lo.y, lo.x, lo.x, hi.x, hi.x, lo.sideEdge, hi.sideEdge);
        }
        // Two nodes on different rows form a line, so left and right share the same x values and
        // just the edges differ. With nodeOrderSides the first node's edge becomes the left one,
        // otherwise the upper node's.
        const N& up = nodes[0].y < nodes[1].y ? nodes[0] : nodes[1];
        const N& low = nodes[0].y < nodes[1].y ? nodes[1] : nodes[0];
        edge* left = nodeOrderSides ? nodes[0].sideEdge : up.sideEdge;
        edge* right = nodeOrderSides ? nodes[1].sideEdge : low.sideEdge;
        return out(up.y, low.y, up.x, low.x, up.x, low.x, left, right);
    }
    return divideFn();
}

template <class Device>
auto trapezoidOut(int32_t fill, Device* dev)
{
    return [fill, dev](int64_t yTop, int64_t yBottom, int32_t xlt, int32_t xlb, int32_t xrt, int32_t xrb, edge* l,
                       edge* r) {
        // Rows are narrowed to 32 bits, which fits polygons whose rows came from a trapezoid. The
        // record lives on the stack for the length of the call.
        trapezoid t{nullptr, static_cast<int32_t>(yTop), static_cast<int32_t>(yBottom), xlt, xlb, xrt, xrb, l, r};
        return dOutputTrapezoid(&t, fill, dev);
    };
}

template <class Device>
auto trapezoid64Out(int32_t fill, Device* dev)
{
    return [fill, dev](int64_t yTop, int64_t yBottom, int32_t xlt, int32_t xlb, int32_t xrt, int32_t xrb, edge* l,
                       edge* r) {
        // Rows stay in 64 bits because 16.16 soon outgrows 32: row 600000 in 1/16 dot is
        // 2457600000.
        const DLTrapez t{yTop, yBottom, xlt, xlb, xrt, xrb, l, r};
        return dOutputTrapezoid64(&t, fill, dev);
    };
}

// The nodes of a cut trapezoid: four corners, or two on a single row.
template <class N, class Y>
int32_t cornerNodes(N* nodes, Y yTop, Y yBottom, int32_t xlt, int32_t xlb, int32_t xrt, int32_t xrb, edge* left,
                    edge* right)
{
    // On a single row the corners coincide in height, so the widest span is taken. Here the edges
    // mark the left and right ends, not sides that start at the nodes.
    if (yTop == yBottom) {
        nodes[0] = N{};
        nodes[0].x = std::min(xlt, xlb);
        nodes[0].y = yTop;
        nodes[0].sideEdge = left;
        nodes[1] = N{};
        nodes[1].x = std::max(xrt, xrb);
        nodes[1].y = yTop;
        nodes[1].sideEdge = right;
        return 2;
    }
    const int32_t xs[4] = {xlt, xrt, xrb, xlb};
    const Y ys[4] = {yTop, yTop, yBottom, yBottom};
    // The corners run left top, right top, right bottom, left bottom. The right edge therefore
    // belongs to the second and the left edge to the fourth; top and bottom have none.
    edge* es[4] = {nullptr, right, nullptr, left};
    for (int k = 0; k < 4; ++k) {
        nodes[k] = N{};
        nodes[k].x = xs[k];
        nodes[k].y = ys[k];
        nodes[k].sideEdge = es[k];
    }
    return 4;
}

template <class Device>
Result simpleDivide(const Intersect* poly, int32_t fill, Device* dev);

// The normal-precision cut shared by the trapezoid and rectangle forms.
template <class Device, class InsideFn, class CrossFn>
Result cutAndOutput(trapezoid* tp, int32_t fill, Device* dev, edge* rightEdge, edge* leftEdge, InsideFn inside,
                    CrossFn crossing)
{
    Intersect poly{};
    poly.count = cornerNodes(poly.nodes, tp->yTop, tp->yBottom, tp->xLeftTop, tp->xLeftBottom, tp->xRightTop,
                             tp->xRightBottom, tp->left, tp->right);
    if (!cutPass(
            poly.nodes, &poly.count, rightEdge, [&](const Node& p) { return inside(p, kRight); },
            [&](const Node& i, const Node& j) { return crossing(i, j, kRight); })) {
        return kOK;
    }
    if (!cutPass(
            poly.nodes, &poly.count, leftEdge, [&](const Node& p) { return inside(p, kLeft); },
            [&](const Node& i, const Node& j) { return crossing(i, j, kLeft); })) {
        return kOK;
    }
    // A crossing that still lies outside the trapezoid's rows drops the whole piece, with kOK, so
    // nothing is output beyond those rows.
    if (rowsOutside(poly.nodes, poly.count, tp->yTop, tp->yBottom)) {
        return kOK;
    }
    return outputPolygon(
        poly.nodes, poly.count, fill, trapezoidOut(fill, dev), [&] { return simpleDivide(&poly, fill, dev); }, false);
}

template <class Device>
Result getIntersect(trapezoid* t, trapezoid* r, int32_t fill, Device* dev)
{
    trapezoid tp{};
    TopBottomClip(t, r, &tp);
    // Other fills need at least one row of height, while a clip region goes on with a flat piece.
    if (fill != GDFillClip && tp.yTop >= tp.yBottom) {
        return kOK;
    }
    // The piece's sides at the rows of tp: a piece may reach above or below
    // them, and a slanted side's corners say nothing about those rows.
    const int32_t rlt = edgeX(r->left, tp.yTop);
    const int32_t rlb = edgeX(r->left, tp.yBottom);
    const int32_t rrt = edgeX(r->right, tp.yTop);
    const int32_t rrb = edgeX(r->right, tp.yBottom);
    // Sides are straight, so being in order at the top and bottom rows means being in order at the
    // rows between. Both rows have to agree before the trapezoid goes out uncut.
    if (tp.xLeftTop >= rlt && tp.xRightTop <= rrt && tp.xLeftBottom >= rlb && tp.xRightBottom <= rrb) {
        return dOutputTrapezoid(&tp, fill, dev);
    }
    if (rlt >= tp.xLeftTop && rrt <= tp.xRightTop && rlb >= tp.xLeftBottom && rrb <= tp.xRightBottom) {
        trapezoid inner{nullptr, tp.yTop, tp.yBottom, rlt, rlb, rrt, rrb, r->left, r->right};
        return dOutputTrapezoid(&inner, fill, dev);
    }
    // The comparisons are strict: pieces that just touch go on to the cut, which may leave a line
    // or a point that a clip region keeps.
    if ((rrt < tp.xLeftTop && rrb < tp.xLeftBottom) || (tp.xRightTop < rlt && tp.xRightBottom < rlb)) {
        return kOK;
    }
    return cutAndOutput(
        &tp, fill, dev, r->right, r->left,
        [&](const Node& p, int side) { return IsInside(p.x, p.y, side, side == kLeft ? r->left : r->right); },
        [&](const Node& i, const Node& j, int side) { return CalcIntersect4(i, j, side, r); });
}

template <class Device>
Result getIntersectWithRect(trapezoid* t, trapezoid* r, int32_t fill, Device* dev)
{
    trapezoid tp{};
    TopBottomClip(t, r, &tp);
    if (fill != GDFillClip && tp.yTop >= tp.yBottom) {
        return kOK;
    }
    // The piece must have upright sides, as its top corners stand for all of its rows.
    const int32_t xl = r->xLeftTop;
    const int32_t xr = r->xRightTop;
    if (tp.xLeftTop >= xl && tp.xRightTop <= xr && tp.xLeftBottom >= xl && tp.xRightBottom <= xr) {
        return dOutputTrapezoid(&tp, fill, dev);
    }
    if (xl >= tp.xLeftTop && xr <= tp.xRightTop && xl >= tp.xLeftBottom && xr <= tp.xRightBottom) {
        // The copy keeps the region piece's x values and edges; just its rows shrink to the shared
        // ones.
        trapezoid inner = *r;
        inner.yTop = tp.yTop;
        inner.yBottom = tp.yBottom;
        return dOutputTrapezoid(&inner, fill, dev);
    }
    if ((xr < tp.xLeftTop && xr < tp.xLeftBottom) || (tp.xRightTop < xl && tp.xRightBottom < xl)) {
        return kOK;
    }
    const GDBox rows{xl, xr, tp.yTop, tp.yBottom};
    // Upright sides let the inside test go by x alone, with no edge to evaluate at the node's row.
    return cutAndOutput(
        &tp, fill, dev, r->right, r->left, [&](const Node& p, int side) { return IsInsideWithRect(p.x, side, rows); },
        [&](const Node& i, const Node& j, int side) { return CalcIntersectWithRect(i, j, side, rows); });
}

template <class Device>
Result simpleDivide64(const LIntersect* poly, int32_t fill, Device* dev);

template <class Device>
Result outputIntersect64(const LIntersect* poly, int32_t fill, Device* dev)
{
    // The final true makes a two-node line take its edges in node order, where cutAndOutput goes
    // by height.
    return outputPolygon(
        poly->nodes, poly->count, fill, trapezoid64Out(fill, dev), [&] { return simpleDivide64(poly, fill, dev); },
        true);
}

template <class Device>
Result simpleDivide(const Intersect* poly, int32_t fill, Device* dev)
{
    return divide<sedge>(poly->nodes, poly->count, fill, trapezoidOut(fill, dev));
}

template <class Device>
Result simpleDivide64(const LIntersect* poly, int32_t fill, Device* dev)
{
    return divide<_LEdge>(poly->nodes, poly->count, fill, trapezoid64Out(fill, dev));
}

}  // namespace render::polygon
