// The polygon cut of trapezoid clipping: a trapezoid as a polygon cut by a
// region trapezoid's two sides, in 1/16 dot or with 16.16 rows for shallow
// edges, then divided back into trapezoids bounded by real edges.

#include <algorithm>
#include <cmath>

#include "render/geometry/raster_rules.h"
#include "render/geometry/trapezoid_clip.h"

namespace render {

namespace {

using raster::Wide;

constexpr int kRight = 0;
constexpr int kLeft = 1;
constexpr int64_t kRowScale = 4096;

int64_t truncToInt64(double v)
{
    if (!(v == v)) {
        return 0;
    }
    return raster::clamp64(static_cast<Wide>(std::clamp(v, -9.2e18, 9.2e18)));
}

// x of the edge at y (1/16 dot), from its end points.
int32_t edgeX(const edge* e, int64_t y)
{
    return raster::xAt(e->xTop, e->yTop, e->xBottom, e->yBottom, y);
}

// One pass of the cut: keeps the part of the polygon on the inside of the
// region edge. False when the result would need more nodes than a polygon holds.
template <class N, class InsideFn, class CrossFn>
bool cutPass(N* nodes, int32_t* count, edge* regionEdge, InsideFn inside, CrossFn crossing)
{
    N out[kMaxNodes];
    int32_t n = 0;
    bool fits = true;
    auto add = [&](N p, bool onlyRealSide) {
        if (n > 0 && out[n - 1].x == p.x && out[n - 1].y == p.y) {
            if (!onlyRealSide || p.sideEdge != nullptr) {
                out[n - 1].sideEdge = p.sideEdge;
            }
            return;
        }
        if (n == kMaxNodes) {
            fits = false;
            return;
        }
        out[n++] = p;
    };
    const int32_t c = *count;
    for (int32_t i = 0; i < c; ++i) {
        const int32_t j = (i + 1) % c;
        const int si = inside(nodes[i]);
        const int sj = inside(nodes[j]);
        if (si != 0 && sj != 0) {
            add(nodes[j], false);
        } else if (si != 0) {
            N p = si == 1 ? nodes[i] : crossing(nodes[i], nodes[j]);
            p.sideEdge = regionEdge;
            add(p, false);
        } else if (sj != 0) {
            N p = sj == 1 ? nodes[j] : crossing(nodes[i], nodes[j]);
            p.sideEdge = nodes[i].sideEdge;
            add(p, false);
            add(nodes[j], true);
        }
    }
    if (n > 1 && out[n - 1].x == out[0].x && out[n - 1].y == out[0].y) {
        --n;
    }
    std::copy(out, out + n, nodes);
    *count = fits ? n : 0;
    return fits;
}

// The polygon side for an intersection: along the node's edge when it has one.
template <class N>
void polygonSide(const N& i, const N& j, int64_t scale, int64_t* px, int64_t* py, int64_t* qx, int64_t* qy)
{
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
int32_t sideX(const sedge& s, int64_t y)
{
    return raster::xAt(s.xTop, s.yTop, s.xBottom, s.yBottom, y);
}

int32_t sideX(const _LEdge& s, int64_t y)
{
    const double v =
        static_cast<double>(Wide{int64_t{s.xBottom} - s.xTop} * (y - s.yTop)) / static_cast<double>(s.yBottom - s.yTop);
    return raster::clamp32(Wide{s.xTop} + static_cast<Wide>(truncToInt64(v)));
}

bool addSide(const Node& node, const Node& next, sedge* side, sedge** list)
{
    return AddEdge(node, next, side, list);
}

bool addSide(const LNode& node, const LNode& next, _LEdge* side, _LEdge** list)
{
    return AddLEdge(node, next, side, list);
}

// The side from node to next, upper end first, into the list sorted by
// yTop; a new side goes before those with the same yTop.
template <class S, class N>
bool insertSide(const N& node, const N& next, S* side, S** list)
{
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
    for (int32_t k = 0; k < count && k < kMaxNodes; ++k) {
        if (addSide(nodes[k == 0 ? count - 1 : k - 1], nodes[k], &sides[made], &list)) {
            ++made;
        }
    }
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
    while (result == kOK && list != nullptr && list->next != nullptr) {
        S& a = *list;
        S& b = *list->next;
        const int64_t yTop = b.yTop;
        const int32_t aTop = a.xCurrent;
        const int32_t bTop = b.xTop;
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
        const N& up = nodes[0].y < nodes[1].y ? nodes[0] : nodes[1];
        const N& low = nodes[0].y < nodes[1].y ? nodes[1] : nodes[0];
        edge* left = nodeOrderSides ? nodes[0].sideEdge : up.sideEdge;
        edge* right = nodeOrderSides ? nodes[1].sideEdge : low.sideEdge;
        return out(up.y, low.y, up.x, low.x, up.x, low.x, left, right);
    }
    return divideFn();
}

auto trapezoidOut(int32_t fill, device* dev)
{
    return [fill, dev](int64_t yTop, int64_t yBottom, int32_t xlt, int32_t xlb, int32_t xrt, int32_t xrb, edge* l,
                       edge* r) {
        trapezoid t{nullptr, static_cast<int32_t>(yTop), static_cast<int32_t>(yBottom), xlt, xlb, xrt, xrb, l, r};
        return dOutputTrapezoid(&t, fill, dev);
    };
}

auto trapezoid64Out(int32_t fill, device* dev)
{
    return [fill, dev](int64_t yTop, int64_t yBottom, int32_t xlt, int32_t xlb, int32_t xrt, int32_t xrb, edge* l,
                       edge* r) {
        const DLTrapez t{yTop, yBottom, xlt, xlb, xrt, xrb, l, r};
        return dOutputTrapezoid64(&t, fill, dev);
    };
}

// The nodes of a cut trapezoid: four corners, or two on a single row.
template <class N, class Y>
int32_t cornerNodes(N* nodes, Y yTop, Y yBottom, int32_t xlt, int32_t xlb, int32_t xrt, int32_t xrb, edge* left,
                    edge* right)
{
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
    edge* es[4] = {nullptr, right, nullptr, left};
    for (int k = 0; k < 4; ++k) {
        nodes[k] = N{};
        nodes[k].x = xs[k];
        nodes[k].y = ys[k];
        nodes[k].sideEdge = es[k];
    }
    return 4;
}

// The normal-precision cut shared by the trapezoid and rectangle forms.
template <class InsideFn, class CrossFn>
Result cutAndOutput(trapezoid* tp, int32_t fill, device* dev, edge* rightEdge, edge* leftEdge, InsideFn inside,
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
    if (rowsOutside(poly.nodes, poly.count, tp->yTop, tp->yBottom)) {
        return kOK;
    }
    return outputPolygon(
        poly.nodes, poly.count, fill, trapezoidOut(fill, dev), [&] { return SimpleDivide(&poly, fill, dev); }, false);
}

}  // namespace

void TopBottomClip(trapezoid* t, const trapezoid* r, trapezoid* out)
{
    *out = *t;
    if (t->yTop < r->yTop) {
        out->yTop = r->yTop;
        out->xLeftTop = edgeX(t->left, r->yTop);
        out->xRightTop = edgeX(t->right, r->yTop);
    }
    if (r->yBottom < t->yBottom) {
        out->yBottom = r->yBottom;
        out->xLeftBottom = edgeX(t->left, r->yBottom);
        out->xRightBottom = edgeX(t->right, r->yBottom);
        if (r->next != nullptr && r->next->yTop == r->yBottom) {
            t->yTop = r->yBottom;
            t->xLeftTop = out->xLeftBottom;
            t->xRightTop = out->xRightBottom;
        }
    }
}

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

int IsInside(int32_t x, int32_t y, int side, const edge* e)
{
    const int32_t emin = std::min(e->xTop, e->xBottom);
    const int32_t emax = std::max(e->xTop, e->xBottom);
    if (x < emin) {
        return side == kLeft ? 0 : 2;
    }
    if (x > emax) {
        return side == kLeft ? 2 : 0;
    }
    const Wide v = Wide{int64_t{e->xBottom} - e->xTop} * (int64_t{y} - e->yTop) +
                   Wide{int64_t{e->yBottom} - e->yTop} * (int64_t{e->xTop} - x);
    if (v == 0) {
        return 1;
    }
    return (side == kLeft ? v < 0 : v > 0) ? 2 : 0;
}

int IsInside64(int32_t x, int64_t y, int side, const edge* e)
{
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

Node CalcIntersect4(const Node& i, const Node& j, int side, const trapezoid* r)
{
    int64_t px = 0, py = 0, qx = 0, qy = 0;
    polygonSide(i, j, 1, &px, &py, &qx, &qy);
    const edge* ef = side == kLeft ? r->left : r->right;
    const int64_t ex = ef->xTop, ey = ef->yTop, fx = ef->xBottom, fy = ef->yBottom;
    const Wide l = Wide{fy - ey} * (qx - px);
    const Wide m = Wide{fx - ex} * (qy - py);
    if (l == m) {
        return j;
    }
    const Wide o = Wide{fx - ex} * (py - ey) - Wide{px - ex} * (fy - ey);
    const double d = static_cast<double>(l - m);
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

Node CalcIntersectWithRect(const Node& i, const Node& j, int side, const GDBox& box)
{
    int64_t px = 0, py = 0, qx = 0, qy = 0;
    polygonSide(i, j, 1, &px, &py, &qx, &qy);
    const int64_t x = side == kLeft ? box.xmin : box.xmax;
    Node p = j;
    p.x = static_cast<int32_t>(x);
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
    p.y = std::clamp(p.y, box.ymin * kRowScale, box.ymax * kRowScale);
    return p;
}

Result GetIntersect(trapezoid* t, trapezoid* r, int32_t fill, device* dev)
{
    trapezoid tp{};
    TopBottomClip(t, r, &tp);
    if (fill != GDFillClip && tp.yTop >= tp.yBottom) {
        return kOK;
    }
    if (tp.xLeftTop >= r->xLeftTop && tp.xRightTop <= r->xRightTop && tp.xLeftBottom >= r->xLeftBottom &&
        tp.xRightBottom <= r->xRightBottom) {
        return dOutputTrapezoid(&tp, fill, dev);
    }
    if (r->xLeftTop >= tp.xLeftTop && r->xRightTop <= tp.xRightTop && r->xLeftBottom >= tp.xLeftBottom &&
        r->xRightBottom <= tp.xRightBottom) {
        trapezoid inner = *r;
        inner.yTop = tp.yTop;
        inner.yBottom = tp.yBottom;
        return dOutputTrapezoid(&inner, fill, dev);
    }
    if ((r->xRightTop < tp.xLeftTop && r->xRightBottom < tp.xLeftBottom) ||
        (tp.xRightTop < r->xLeftTop && tp.xRightBottom < r->xLeftBottom)) {
        return kOK;
    }
    return cutAndOutput(
        &tp, fill, dev, r->right, r->left,
        [&](const Node& p, int side) { return IsInside(p.x, p.y, side, side == kLeft ? r->left : r->right); },
        [&](const Node& i, const Node& j, int side) { return CalcIntersect4(i, j, side, r); });
}

Result GetIntersectWithRect(trapezoid* t, trapezoid* r, int32_t fill, device* dev)
{
    trapezoid tp{};
    TopBottomClip(t, r, &tp);
    if (fill != GDFillClip && tp.yTop >= tp.yBottom) {
        return kOK;
    }
    const int32_t xl = r->xLeftTop;
    const int32_t xr = r->xRightTop;
    if (tp.xLeftTop >= xl && tp.xRightTop <= xr && tp.xLeftBottom >= xl && tp.xRightBottom <= xr) {
        return dOutputTrapezoid(&tp, fill, dev);
    }
    if (xl >= tp.xLeftTop && xr <= tp.xRightTop && xl >= tp.xLeftBottom && xr <= tp.xRightBottom) {
        trapezoid inner = *r;
        inner.yTop = tp.yTop;
        inner.yBottom = tp.yBottom;
        return dOutputTrapezoid(&inner, fill, dev);
    }
    if ((xr < tp.xLeftTop && xr < tp.xLeftBottom) || (tp.xRightTop < xl && tp.xRightBottom < xl)) {
        return kOK;
    }
    const GDBox rows{xl, xr, tp.yTop, tp.yBottom};
    return cutAndOutput(
        &tp, fill, dev, r->right, r->left, [&](const Node& p, int side) { return IsInsideWithRect(p.x, side, rows); },
        [&](const Node& i, const Node& j, int side) { return CalcIntersectWithRect(i, j, side, rows); });
}

namespace {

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
    const GDBox rows{r->xLeftTop, r->xRightTop, static_cast<int32_t>(tp.yTop / kRowScale),
                     static_cast<int32_t>(tp.yBottom / kRowScale)};
    cut64(
        tp, out, r->right, r->left, [&](const LNode& p, int side) { return IsInsideWithRect64(p.x, side, rows); },
        [&](const LNode& i, const LNode& j, int side) { return CalcIntersectWithRect64(i, j, side, rows); });
}

Result OutputIntersect64(const LIntersect* poly, int32_t fill, device* dev)
{
    return outputPolygon(
        poly->nodes, poly->count, fill, trapezoid64Out(fill, dev), [&] { return SimpleDivide64(poly, fill, dev); },
        true);
}

Result SimpleDivide(const Intersect* poly, int32_t fill, device* dev)
{
    return divide<sedge>(poly->nodes, poly->count, fill, trapezoidOut(fill, dev));
}

Result SimpleDivide64(const LIntersect* poly, int32_t fill, device* dev)
{
    return divide<_LEdge>(poly->nodes, poly->count, fill, trapezoid64Out(fill, dev));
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
