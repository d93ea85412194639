// The polygon cut of trapezoid clipping: a trapezoid as a polygon cut by a
// region trapezoid's two sides, in 1/16 dot or with 16.16 rows for shallow
// edges, then divided back into trapezoids bounded by real edges.

#include <algorithm>
#include <cmath>

#include "render/geometry/clip_polygon.h"
#include "render/geometry/raster_rules.h"
#include "render/geometry/trapezoid_clip.h"

namespace render {

using namespace polygon;
using raster::Wide;

// Cuts a trapezoid by one trapezoid of a clip region. Rows are cut first, then the shape is held
// as a polygon and cut by the region's sides: the inside tests sort its corners, the crossing
// functions supply new ones, and what remains is divided into trapezoids for the device. The
// functions with 64 in their names work on rows scaled by kRowScale, and those with Rect take the
// region's sides as upright.
void TopBottomClip(trapezoid* t, const trapezoid* r, trapezoid* out)
{
    *out = *t;
    // The new corners are measured on the trapezoid's own edges, so repeated cuts do not drift
    // away from the true sides.
    if (t->yTop < r->yTop) {
        out->yTop = r->yTop;
        out->xLeftTop = edgeX(t->left, r->yTop);
        out->xRightTop = edgeX(t->right, r->yTop);
    }
    if (r->yBottom < t->yBottom) {
        out->yBottom = r->yBottom;
        out->xLeftBottom = edgeX(t->left, r->yBottom);
        out->xRightBottom = edgeX(t->right, r->yBottom);
        // When the next region trapezoid starts on the row where this one ends, t is cut down to
        // the part still to be clipped. With t on rows 0 to 100 and r on 0 to 40, out gets 0 to 40
        // and t keeps 40 to 100. Across a gap t stays whole.
        if (r->next != nullptr && r->next->yTop == r->yBottom) {
            t->yTop = r->yBottom;
            t->xLeftTop = out->xLeftBottom;
            t->xRightTop = out->xRightBottom;
        }
    }
}

// Makes the same cut with scaled rows, but leaves t as it is, so the caller gets no remainder for
// the next region trapezoid.
void TopBottomClip64(const trapezoid* t, const trapezoid* r, DLTrapez* out)
{
    *out = DLTrapez{t->yTop * kRowScale, t->yBottom * kRowScale, t->xLeftTop, t->xLeftBottom,
                    t->xRightTop,        t->xRightBottom,        t->left,     t->right};
    if (t->yTop < r->yTop) {
        out->yTop = r->yTop * kRowScale;
        out->xLeftTop = edgeX(t->left, r->yTop);
        out->xRightTop = edgeX(t->right, r->yTop);
    }
    if (r->yBottom < t->yBottom) {
        out->yBottom = r->yBottom * kRowScale;
        out->xLeftBottom = edgeX(t->left, r->yBottom);
        out->xRightBottom = edgeX(t->right, r->yBottom);
    }
}

// Answers 2 for inside, 1 for on the side and 0 for outside. Inside means right of a left edge and
// left of a right edge.
int IsInside(int32_t x, int32_t y, int side, const edge* e)
{
    // Points beyond the edge's whole x range are settled without the product, which holds for rows
    // within the edge's own.
    const int32_t emin = std::min(e->xTop, e->xBottom);
    const int32_t emax = std::max(e->xTop, e->xBottom);
    if (x < emin) {
        return side == kLeft ? 0 : 2;
    }
    if (x > emax) {
        return side == kLeft ? 2 : 0;
    }
    // The sign tells on which side of the line the point lies. For an edge from (0, 0) to (10,
    // 100) and the point (8, 50), v is 500 - 800 = -300: inside a left edge, outside a right one.
    const Wide v = Wide{int64_t{e->xBottom} - e->xTop} * (int64_t{y} - e->yTop) +
                   Wide{int64_t{e->yBottom} - e->yTop} * (int64_t{e->xTop} - x);
    if (v == 0) {
        return 1;
    }
    return (side == kLeft ? v < 0 : v > 0) ? 2 : 0;
}

int IsInside64(int32_t x, int64_t y, int side, const edge* e)
{
    // The edge's rows are scaled to match y, and the products are taken as doubles because scaled
    // rows make them large. Only an exact zero counts as on the side.
    const double v =
        static_cast<double>(int64_t{e->xBottom} - e->xTop) * static_cast<double>(y - e->yTop * kRowScale) +
        static_cast<double>((int64_t{e->yBottom} - e->yTop) * kRowScale) * static_cast<double>(int64_t{e->xTop} - x);
    if (v == 0) {
        return 1;
    }
    return (side == kLeft ? v < 0 : v > 0) ? 2 : 0;
}

int IsInsideWithRect(int32_t x, int side, const GDBox& box)
{
    if (side == kLeft) {
        return x == box.xmin ? 1 : x > box.xmin ? 2 : 0;
    }
    return x == box.xmax ? 1 : x < box.xmax ? 2 : 0;
}

int IsInsideWithRect64(int32_t x, int side, const GDBox& box)
{
    return IsInsideWithRect(x, side, box);
}

// Finds where the polygon side from i to j meets the region's left or right edge, working with the
// two end points that polygonSide gives for that side.
Node CalcIntersect4(const Node& i, const Node& j, int side, const trapezoid* r)
{
    int64_t px = 0, py = 0, qx = 0, qy = 0;
    polygonSide(i, j, 1, &px, &py, &qx, &qy);
    const edge* ef = side == kLeft ? r->left : r->right;
    const int64_t ex = ef->xTop, ey = ef->yTop, fx = ef->xBottom, fy = ef->yBottom;
    const Wide l = Wide{fy - ey} * (qx - px);
    const Wide m = Wide{fx - ex} * (qy - py);
    // Equal products mean parallel lines, which have no single crossing; j stands in for it and
    // the division by zero is avoided.
    if (l == m) {
        return j;
    }
    // With p (0, 50), q (20, 50) and an edge from (10, 0) to (10, 100), o is 1000 and d 2000, so x
    // is 1000 * 20 / 2000 = 10 and y stays 50.
    const Wide o = Wide{fx - ex} * (py - ey) - Wide{px - ex} * (fy - ey);
    const double d = static_cast<double>(l - m);
    // Starting from a copy of j keeps its other fields; only the position is replaced.
    Node p = j;
    p.x = raster::clamp32(static_cast<Wide>(truncToInt64(static_cast<double>(o) * static_cast<double>(qx - px) / d)) +
                          px);
    p.y = raster::clamp32(static_cast<Wide>(truncToInt64(static_cast<double>(o) * static_cast<double>(qy - py) / d)) +
                          py);
    return heldBetween(p, i, j);
}

LNode CalcIntersect64(const LNode& i, const LNode& j, int side, const trapezoid* r)
{
    int64_t px = 0, py = 0, qx = 0, qy = 0;
    polygonSide(i, j, kRowScale, &px, &py, &qx, &qy);
    const edge* ef = side == kLeft ? r->left : r->right;
    const double ex = ef->xTop, ey = static_cast<double>(ef->yTop * kRowScale);
    const double fx = ef->xBottom, fy = static_cast<double>(ef->yBottom * kRowScale);
    const double dd = static_cast<double>(qy - py);
    // The determinant of CalcIntersect4, in double for the scaled rows; only an exact zero counts
    // as parallel.
    const double l = static_cast<double>(qx - px) * (fy - ey) - (fx - ex) * dd;
    if (l == 0) {
        return j;
    }
    const double h = (fx - ex) * (static_cast<double>(py) - ey) - (static_cast<double>(px) - ex) * (fy - ey);
    LNode p = j;
    p.x = raster::clamp32(Wide{px} + truncToInt64(h * static_cast<double>(qx - px) / l));
    p.y = raster::clamp64(Wide{py} + truncToInt64(h * dd / l));
    return heldBetween(p, i, j);
}

// The side is upright, so x is known and only y has to be found: from p (0, 0) to q (40, 20) with
// x at 10, y is 20 * 10 / 40 = 5.
Node CalcIntersectWithRect(const Node& i, const Node& j, int side, const GDBox& box)
{
    int64_t px = 0, py = 0, qx = 0, qy = 0;
    polygonSide(i, j, 1, &px, &py, &qx, &qy);
    const int64_t x = side == kLeft ? box.xmin : box.xmax;
    Node p = j;
    p.x = static_cast<int32_t>(x);
    // An upright polygon side has no x distance to divide by, so y stays that of j.
    if (qx != px) {
        const double y = static_cast<double>(Wide{qy - py} * (x - px)) / static_cast<double>(qx - px) + py;
        p.y = raster::clamp32(truncToInt64(y));
    }
    p.y = std::clamp(p.y, box.ymin, box.ymax);
    return p;
}

LNode CalcIntersectWithRect64(const LNode& i, const LNode& j, int side, const GDBox& box)
{
    int64_t px = 0, py = 0, qx = 0, qy = 0;
    polygonSide(i, j, kRowScale, &px, &py, &qx, &qy);
    const int64_t x = side == kLeft ? box.xmin : box.xmax;
    LNode p = j;
    p.x = static_cast<int32_t>(x);
    if (qx != px) {
        const double y = static_cast<double>(qy - py) * static_cast<double>(x - px) / static_cast<double>(qx - px) + py;
        p.y = truncToInt64(y);
    }
    // The box holds unscaled rows, so its limits are scaled to match p.y.
    p.y = std::clamp(p.y, box.ymin * kRowScale, box.ymax * kRowScale);
    return p;
}

Result GetIntersect(trapezoid* t, trapezoid* r, int32_t fill, device* dev)
{
    return getIntersect(t, r, fill, dev);
}

Result GetIntersectWithRect(trapezoid* t, trapezoid* r, int32_t fill, device* dev)
{
    return getIntersectWithRect(t, r, fill, dev);
}

namespace {

// Cuts by the right side and then cuts the result by the left, in place in out->nodes. Whatever
// ends the work early sets the count to 0, which stands for an empty polygon.
template <class InsideFn, class CrossFn>
void cut64(const DLTrapez& tp, LIntersect* out, edge* rightEdge, edge* leftEdge, InsideFn inside, CrossFn crossing)
{
    out->count = cornerNodes(out->nodes, tp.yTop, tp.yBottom, tp.xLeftTop, tp.xLeftBottom, tp.xRightTop,
                             tp.xRightBottom, tp.left, tp.right);
    if (!cutPass(
            out->nodes, &out->count, rightEdge, [&](const LNode& p) { return inside(p, kRight); },
            [&](const LNode& i, const LNode& j) { return crossing(i, j, kRight); }) ||
        !cutPass(
            out->nodes, &out->count, leftEdge, [&](const LNode& p) { return inside(p, kLeft); },
            [&](const LNode& i, const LNode& j) { return crossing(i, j, kLeft); })) {
        out->count = 0;
        return;
    }
    if (rowsOutside(out->nodes, out->count, tp.yTop, tp.yBottom)) {
        out->count = 0;
    }
}

}  // namespace

void GetIntersect64(const trapezoid* t, const trapezoid* r, LIntersect* out, int32_t fill)
{
    DLTrapez tp{};
    TopBottomClip64(t, r, &tp);
    // Set before the early return, so a trapezoid without rows gives an empty polygon. GDFillClip
    // goes on even then, because it builds a region instead of painting.
    out->count = 0;
    if (fill != GDFillClip && tp.yTop >= tp.yBottom) {
        return;
    }
    cut64(
        tp, out, r->right, r->left,
        [&](const LNode& p, int side) { return IsInside64(p.x, p.y, side, side == kLeft ? r->left : r->right); },
        [&](const LNode& i, const LNode& j, int side) { return CalcIntersect64(i, j, side, r); });
}

void GetIntersectWithRectRegion64(const trapezoid* t, const trapezoid* r, LIntersect* out, int32_t fill)
{
    DLTrapez tp{};
    TopBottomClip64(t, r, &tp);
    out->count = 0;
    if (fill != GDFillClip && tp.yTop >= tp.yBottom) {
        return;
    }
    // With upright sides the region's top corners give both x limits. The rows come from the
    // trapezoid already cut, divided back to unscaled ones.
    const GDBox rows{r->xLeftTop, r->xRightTop, static_cast<int32_t>(tp.yTop / kRowScale),
                     static_cast<int32_t>(tp.yBottom / kRowScale)};
    cut64(
        tp, out, r->right, r->left, [&](const LNode& p, int side) { return IsInsideWithRect64(p.x, side, rows); },
        [&](const LNode& i, const LNode& j, int side) { return CalcIntersectWithRect64(i, j, side, rows); });
}

Result OutputIntersect64(const LIntersect* poly, int32_t fill, device* dev)
{
    return outputIntersect64(poly, fill, dev);
}

Result SimpleDivide(const Intersect* poly, int32_t fill, device* dev)
{
    return simpleDivide(poly, fill, dev);
}

Result SimpleDivide64(const LIntersect* poly, int32_t fill, device* dev)
{
    return simpleDivide64(poly, fill, dev);
}

bool AddEdge(const Node& node, const Node& next, sedge* side, sedge** list)
{
    return insertSide(node, next, side, list);
}

bool AddLEdge(const LNode& node, const LNode& next, _LEdge* side, _LEdge** list)
{
    return insertSide(node, next, side, list);
}

}  // namespace render
