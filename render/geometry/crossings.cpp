// The crossing search: horizontal edges taken out of the chain, and one
// intersection record for every pair of edges crossing strictly inside both.
// Ends may lie 2^32 apart, so the cross products are taken in 128 bits.

#include <algorithm>
#include <cmath>

#include "render/geometry/edges.h"

namespace render {

namespace {

__extension__ typedef __int128 Wide;

bool horizontal(const edge* e)
{
    return e->yTop == e->yBottom;
}

bool vertical(const edge* e)
{
    return e->xTop == e->xBottom;
}

// A double that may lie outside the 64-bit range, converted without overflow.
int64_t toInt64(double v)
{
    if (!(v > -9.2e18)) {
        return INT64_MIN;
    }
    if (v > 9.2e18) {
        return INT64_MAX;
    }
    return static_cast<int64_t>(v);
}

}  // namespace

bool NotCross(const edge* a, const edge* b)
{
    if (a->xBottom < a->xTop) {
        if (b->xTop < a->xTop) {
            return a->xBottom >= b->xTop && a->xBottom >= b->xBottom;
        }
        return b->xBottom >= a->xTop || (b->xBottom >= a->xBottom && b->yBottom >= a->yBottom);
    }
    if (a->xTop < b->xTop) {
        return b->xTop >= a->xBottom && b->xBottom >= a->xBottom;
    }
    return a->xTop >= b->xBottom || (a->xBottom >= b->xBottom && b->yBottom >= a->yBottom);
}

Result CalcCrossHoriz4(edge* a, edge* h, device* dev)
{
    const int32_t y = h->yTop;
    const double dx = static_cast<double>(a->xBottom) - a->xTop;
    const double dy = static_cast<double>(a->yBottom) - a->yTop;
    const int64_t x = toInt64((dx * (static_cast<double>(y) - a->yTop) / dy + a->xTop) * 4096.0);
    const int64_t lo = int64_t{std::min(h->xTop, h->xBottom)} * 4096;
    const int64_t hi = int64_t{std::max(h->xTop, h->xBottom)} * 4096;
    if (lo < x && x < hi) {
        return dAppendCross(x, y, a, h, DCrossIntersection, &dev->crosses, dev);
    }
    return kOK;
}

Result CalcCrossVert4(edge* a, edge* v, device* dev)
{
    if (vertical(a)) {
        return kOK;  // parallel
    }
    const int32_t x = v->xTop;
    const double dx = static_cast<double>(a->xBottom) - a->xTop;
    const double dy = static_cast<double>(a->yBottom) - a->yTop;
    // Y * 4096 passes 32 bits for rows beyond 2^15 dots.
    const int64_t y = toInt64((dy * (static_cast<double>(x) - a->xTop) / dx + a->yTop) * 4096.0);
    if (int64_t{v->yTop} * 4096 <= y && y <= int64_t{v->yBottom} * 4096) {
        return dAppendCross(int64_t{x} * 4096, static_cast<int32_t>(y >> 12), a, v, DCrossIntersection, &dev->crosses,
                            dev);
    }
    return kOK;
}

Result CalcCross4(edge* a, edge* b, device* dev)
{
    const Wide ax = Wide{a->xBottom} - a->xTop;
    const Wide ay = Wide{a->yBottom} - a->yTop;
    const Wide bx = Wide{b->xBottom} - b->xTop;
    const Wide by = Wide{b->yBottom} - b->yTop;
    const Wide dx = Wide{b->xTop} - a->xTop;
    const Wide dy = Wide{b->yTop} - a->yTop;
    const Wide m = bx * ay - by * ax;
    const Wide r = bx * dy - dx * by;
    const Wide o = dy * ax - dx * ay;
    const bool above = r > 0 && o > 0 && m > 0 && m - r > 0 && m - o > 0;
    const bool below = r < 0 && o < 0 && m < 0 && m - r < 0 && m - o < 0;
    if (!above && !below) {
        return kOK;
    }
    const double t = static_cast<double>(o) / static_cast<double>(m);
    const int64_t x = toInt64((t * static_cast<double>(bx) + b->xTop) * 4096.0);
    // Strictly inside b, so y lies between b's ends.
    const auto y = static_cast<int32_t>(
        std::clamp<double>(std::trunc(t * static_cast<double>(by) + b->yTop), b->yTop, b->yBottom));
    return dAppendCross(x, y, a, b, DCrossIntersection, &dev->crosses, dev);
}

Result dFindCross4(edge** horizontalOut, device* dev)
{
    edge* horizFirst = nullptr;
    edge** horizTail = &horizFirst;
    Result result = kOK;
    edge** link = &dev->edges.first;
    while (*link != nullptr && result == kOK) {
        edge* a = *link;
        if (horizontal(a)) {
            *link = a->next;
            a->next = nullptr;
            *horizTail = a;
            horizTail = &a->next;
            continue;
        }
        for (edge* b = a->next; b != nullptr && result == kOK && b->yTop < a->yBottom; b = b->next) {
            if (NotCross(a, b)) {
                continue;
            }
            if (horizontal(b)) {
                result = CalcCrossHoriz4(a, b, dev);
            } else if (vertical(b)) {
                result = CalcCrossVert4(a, b, dev);
            } else {
                result = CalcCross4(a, b, dev);
            }
        }
        link = &a->next;
    }
    *horizontalOut = horizFirst;
    return result;
}

edge* dFindHorizEdge(device* dev)
{
    edge* horizFirst = nullptr;
    edge** horizTail = &horizFirst;
    edge** link = &dev->edges.first;
    while (*link != nullptr) {
        edge* a = *link;
        if (horizontal(a)) {
            *link = a->next;
            a->next = nullptr;
            *horizTail = a;
            horizTail = &a->next;
        } else {
            link = &a->next;
        }
    }
    return horizFirst;
}

}  // namespace render
