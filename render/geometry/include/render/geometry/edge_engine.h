#pragma once
// The edge and crossing steps of the geometry engine, over any page device
// that holds edges, crosses, crossStorage and gdiRule. A library's device
// picks its variations through EdgeProfile<Device>:
//   kCrossSixteenths  intersections cut to whole 1/16 dot (toward zero), and
//                     the end tests of a vertical or horizontal partner made
//                     on that cut value; the region sweep's x of an edge at
//                     each event row cut the same way; otherwise both finer.
// Results: kOK, kMemFull.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "render/core/edge_records.h"
#include "render/core/results.h"
#include "render/geometry/storage_chains.h"

namespace render {

template <class Device>
struct EdgeProfile;

bool NotCross(const edge* a, const edge* b);
void dSetEdgeMember4(int32_t x0, int32_t y0, int32_t x1, int32_t y1, edge* e, int32_t rule);
// Fills in and links a crossing taken from storage: a vertex completes the
// last one (its leaving edge is edgeA); linked after those of equal y.
Result dLinkCross(cross* c, int64_t x, int32_t y, edge* edgeA, edge* edgeB, int32_t type, DCrossList* list);

namespace engine {

// A double that may lie outside the 64-bit range, converted without overflow.
inline int64_t toInt64(double v)
{
    if (!(v > -9.2e18)) {
        return INT64_MIN;
    }
    if (v > 9.2e18) {
        return INT64_MAX;
    }
    return static_cast<int64_t>(v);
}

inline bool horizontal(const edge* e)
{
    return e->yTop == e->yBottom;
}

inline bool vertical(const edge* e)
{
    return e->xTop == e->xBottom;
}

// x in 16.16 (64-bit), y in 1/16 dot.
template <class Device>
Result appendCross(int64_t x, int32_t y, edge* edgeA, edge* edgeB, int32_t type, Device* dev)
{
    cross* c = chains::handOut(&dev->crossStorage, kCrossesPerBlock);
    if (c == nullptr) {
        return kMemFull;
    }
    return dLinkCross(c, x, y, edgeA, edgeB, type, &dev->crosses);
}

// An x of the crossing search (1/16 dot, as a double) in 16.16.
template <class Device>
int64_t crossX(double x)
{
    if constexpr (EdgeProfile<Device>::kCrossSixteenths) {
        return toInt64(std::trunc(x)) * 4096;
    } else {
        return toInt64(x * 4096.0);
    }
}

// Links an intersection into the device's crossing chain at once.
template <class Device>
struct LinkCross {
    Device* dev;
    Result operator()(int64_t x, int32_t y, edge* a, edge* b) const
    {
        return appendCross(x, y, a, b, DCrossIntersection, dev);
    }
};

// The three searches hand each intersection (x in 16.16, y) to sink.
template <class Device, class Sink>
Result crossHoriz(edge* a, edge* h, Device*, Sink sink)
{
    const int32_t y = h->yTop;
    const double dx = static_cast<double>(a->xBottom) - a->xTop;
    const double dy = static_cast<double>(a->yBottom) - a->yTop;
    const int64_t x = crossX<Device>(dx * (static_cast<double>(y) - a->yTop) / dy + a->xTop);
    const int64_t lo = int64_t{std::min(h->xTop, h->xBottom)} * 4096;
    const int64_t hi = int64_t{std::max(h->xTop, h->xBottom)} * 4096;
    if (lo < x && x < hi) {
        return sink(x, y, a, h);
    }
    return kOK;
}

template <class Device, class Sink>
Result crossVert(edge* a, edge* v, Device*, Sink sink)
{
    if (vertical(a)) {
        return kOK;  // parallel
    }
    const int32_t x = v->xTop;
    const double dx = static_cast<double>(a->xBottom) - a->xTop;
    const double dy = static_cast<double>(a->yBottom) - a->yTop;
    const double at = dy * (static_cast<double>(x) - a->xTop) / dx + a->yTop;
    // Y * 4096 passes 32 bits for rows beyond 2^15 dots.
    const int64_t y = EdgeProfile<Device>::kCrossSixteenths ? toInt64(std::trunc(at)) * 4096 : toInt64(at * 4096.0);
    if (int64_t{v->yTop} * 4096 <= y && y <= int64_t{v->yBottom} * 4096) {
        return sink(int64_t{x} * 4096, static_cast<int32_t>(y >> 12), a, v);
    }
    return kOK;
}

template <class Device, class Sink>
Result crossGeneral(edge* a, edge* b, Device*, Sink sink)
{
    __extension__ typedef __int128 Wide;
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
    const int64_t x = crossX<Device>(t * static_cast<double>(bx) + b->xTop);
    // Strictly inside b, so y lies between b's ends.
    const auto y = static_cast<int32_t>(
        std::clamp<double>(std::trunc(t * static_cast<double>(by) + b->yTop), b->yTop, b->yBottom));
    return sink(x, y, a, b);
}

template <class Device>
Result crossHoriz(edge* a, edge* h, Device* dev)
{
    return crossHoriz(a, h, dev, LinkCross<Device>{dev});
}

template <class Device>
Result crossVert(edge* a, edge* v, Device* dev)
{
    return crossVert(a, v, dev, LinkCross<Device>{dev});
}

template <class Device>
Result crossGeneral(edge* a, edge* b, Device* dev)
{
    return crossGeneral(a, b, dev, LinkCross<Device>{dev});
}

// Moves the horizontal edges out of the chain at *link; they come back in
// chain order.
inline edge* takeHorizontals(edge** link)
{
    edge* horizFirst = nullptr;
    edge** horizTail = &horizFirst;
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

// Moves the horizontal edges out into *horizontalOut (chain order) and
// appends a crossing for every pair crossing strictly inside both; a
// crossing record that cannot be had stops the search. The records are
// taken as found and filled and linked afterwards in ascending y, those of
// one y in the order found: the chain is the one linking each as found gives, while
// the bucket search only ever steps forward.
template <class Device>
Result findCross4(edge** horizontalOut, Device* dev)
{
    struct Found {
        cross* c;
        int64_t x;
        int32_t y;
        edge* a;
        edge* b;
    };
    std::vector<Found> found;
    auto take = [&found, dev](int64_t x, int32_t y, edge* a, edge* b) {
        cross* c = chains::handOut(&dev->crossStorage, kCrossesPerBlock);
        if (c == nullptr) {
            return kMemFull;
        }
        found.push_back({c, x, y, a, b});
        return kOK;
    };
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
                result = crossHoriz(a, b, dev, take);
            } else if (vertical(b)) {
                result = crossVert(a, b, dev, take);
            } else {
                result = crossGeneral(a, b, dev, take);
            }
        }
        link = &a->next;
    }
    *horizontalOut = horizFirst;
    if (found.empty()) {
        return result;
    }
    // Keys of y (made unsigned in order) over the index found: all
    // different, so any sort gives the stable order.
    std::vector<uint64_t> byY(found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        byY[i] = uint64_t{static_cast<uint32_t>(found[i].y) ^ 0x80000000U} << 32 | i;
    }
    std::sort(byY.begin(), byY.end());
    // The records taken are filled in y order, so the sweep reads them in
    // the order they lie in storage.
    cross* lastFound = nullptr;
    for (size_t k = 0; k < byY.size(); ++k) {
        const size_t i = byY[k] & 0xFFFFFFFFU;
        const Found& f = found[i];
        const Result linked = dLinkCross(found[k].c, f.x, f.y, f.a, f.b, DCrossIntersection, &dev->crosses);
        if (linked != kOK) {
            return linked;
        }
        if (i + 1 == found.size()) {
            lastFound = found[k].c;
        }
    }
    // The chain's last record is the crossing found last, as before.
    dev->crosses.last = lastFound;
    return result;
}

// Names the sub-path's first edge as the leaving edge of its last vertex.
template <class Device>
void closeEdge(Device* dev)
{
    if (dev->edges.subpathFirst != nullptr && dev->crosses.last != nullptr) {
        dev->crosses.last->edgeB = dev->edges.subpathFirst;
    }
    dev->edges.subpathFirst = nullptr;
    dev->crosses.last = nullptr;
}

}  // namespace engine

}  // namespace render
