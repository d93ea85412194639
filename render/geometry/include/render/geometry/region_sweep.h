#pragma once
// Region making over any page device: the sweep over the event rows (edge
// ends and crossings) that closes every open span into a trapezoid at each
// event row, and the fill of the device's edge list. The device's library
// supplies dOutputTrapezoid, dClipTrapezoid, dFindCross4, GDDisposeEdge and
// GDStoreClipEdge (found by argument lookup).

#include <algorithm>
#include <vector>

#include "render/core/edge_records.h"
#include "render/core/results.h"
#include "render/geometry/edge_engine.h"
#include "render/geometry/raster_rules.h"
#include "render/geometry/region.h"
#include "render/geometry/region_order.h"
#include "render/geometry/trapezoids.h"

namespace render::regions {

using raster::Wide;
using sweep::aboveBefore;
using sweep::dx;
using sweep::dy;
using sweep::xOnRow;

// Below the row: smaller dx/dy first.
inline bool belowBefore(const edge* e, const edge* e3)
{
    if (e->xCurrent != e3->xCurrent) {
        return e->xCurrent < e3->xCurrent;
    }
    if (e->slope != e3->slope) {
        return e->slope < e3->slope;
    }
    return Wide{dx(e)} * dy(e3) < Wide{dx(e3)} * dy(e);
}

inline void LinkBelowEdge(edge* e, edge** active)
{
    edge** at = active;
    while (*at != nullptr && !belowBefore(e, *at)) {
        at = &(*at)->below;
    }
    e->below = *at;
    *at = e;
}

// The active edges of a row in their above order. Joins, caps and most
// fills have a handful of edges: those stay on the stack and are sorted by
// insertion, which is stable as the library sort is; the heap only serves
// long rows.
class EdgeOrder {
public:
    void clear()
    {
        size_ = 0;
        spill_.clear();
    }
    void push_back(edge* e)
    {
        if (size_ < kInline) {
            inline_[size_] = e;
        } else {
            if (size_ == kInline) {
                spill_.assign(inline_, inline_ + kInline);
            }
            spill_.push_back(e);
        }
        ++size_;
    }
    void sortStable()
    {
        if (size_ > kInline) {
            std::stable_sort(spill_.begin(), spill_.end(), aboveBefore);
            return;
        }
        for (size_t i = 1; i < size_; ++i) {
            edge* e = inline_[i];
            size_t k = i;
            for (; k > 0 && aboveBefore(e, inline_[k - 1]); --k) {
                inline_[k] = inline_[k - 1];
            }
            inline_[k] = e;
        }
    }
    size_t size() const { return size_; }
    edge* operator[](size_t i) const { return size_ > kInline ? spill_[i] : inline_[i]; }

private:
    static constexpr size_t kInline = 32;
    edge* inline_[kInline];
    std::vector<edge*> spill_;
    size_t size_ = 0;
};

template <class Device>
Result emit(trapezoid* t, int32_t visibility, GClip* clip, int32_t fill, Device* dev)
{
    return visibility == GDVisibleInside ? dOutputTrapezoid(t, fill, dev) : dClipTrapezoid(t, clip, fill, dev);
}

template <class Device>
Result makeTrapezoid(trapezoid* t, int32_t visibility, GClip* clip, int32_t fill, Device* dev)
{
    if (t->xLeftTop > t->xRightTop && t->yBottom > t->yTop) {
        trapezoid h{nullptr, t->yTop, t->yTop, t->xRightTop, 0, t->xLeftTop, 0, t->right, t->left};
        // The sides meet within the trapezoid's rows; the last row ends the search.
        int64_t k = int64_t{t->yTop} + 1;
        int32_t xl = t->xLeftBottom;
        int32_t xr = t->xRightBottom;
        for (; k <= t->yBottom; ++k) {
            xl = raster::xAt(t->xLeftTop, t->yTop, t->xLeftBottom, t->yBottom, k);
            xr = raster::xAt(t->xRightTop, t->yTop, t->xRightBottom, t->yBottom, k);
            if (xl <= xr) {
                break;
            }
        }
        k = std::min<int64_t>(k, t->yBottom);
        h.yBottom = static_cast<int32_t>(k);
        h.xLeftBottom = xl;
        h.xRightBottom = xr;
        t->yTop = static_cast<int32_t>(k);
        t->xLeftTop = xl;
        t->xRightTop = xr;
        const Result result = emit(&h, visibility, clip, fill, dev);
        if (result != kOK) {
            return result;
        }
    }
    return emit(t, visibility, clip, fill, dev);
}

template <class Device>
Result makeRegion(int32_t visibility, GClip* clip, int32_t fill, Device* dev, WindingRule ruleFn)
{
    edge* pending = dev->edges.first;
    cross* event = dev->crosses.first;
    edge* active = nullptr;
    EdgeOrder above;
    std::vector<edge*> kept;  // the active edges, in last row's above order
    Result result = kOK;
    while (result == kOK && event != nullptr) {
        const int32_t y = event->y;
        for (; event != nullptr && event->y == y; event = event->next) {
            edge* a = event->edgeA;
            edge* b = event->edgeB;
            if (event->type == DCrossVertex) {
                for (edge* e : {a, b}) {
                    if (e != nullptr) {
                        e->xCurrent = event->x;
                        e->vertexHit = 1;
                    }
                }
            } else if (event->type == DCrossIntersection && a != nullptr && b != nullptr) {
                if (a->crossHit != 0 && a->yTop != a->yBottom) {
                    b->xCurrent = a->xCurrent;
                } else if (b->crossHit != 0 && b->yTop != b->yBottom) {
                    a->xCurrent = b->xCurrent;
                } else {
                    a->xCurrent = event->x;
                    b->xCurrent = event->x;
                }
                a->crossHit = 1;
                b->crossHit = 1;
            }
        }
        // kept holds the active edges: walked as an array, not a chain.
        for (edge* e : kept) {
            if (e->vertexHit == 0 && e->crossHit == 0) {
                e->xCurrent = xOnRow(e, y, EdgeProfile<Device>::kCrossSixteenths);
            }
        }
        while (pending != nullptr && pending->yTop <= y) {
            edge* e = pending;
            pending = pending->next;
            if (e->vertexHit == 0 && e->crossHit == 0) {
                e->xCurrent = int64_t{e->xTop} << 28;
            }
            e->below = nullptr;
            LinkBelowEdge(e, &active);
            kept.push_back(e);
        }
        // The above order is a stable sort of the active order: the same as
        // inserting each active edge in turn, without the quadratic walk.
        // Edges only swap where they cross, so last row's order, sorted
        // again, costs one pass and the swaps; when no two edges tie it is
        // the one order there is, else the stable sort decides.
        if (!sweep::insertionSorted(kept)) {
            above.clear();
            for (edge* e = active; e != nullptr; e = e->below) {
                above.push_back(e);
            }
            above.sortStable();
            kept.clear();
            for (size_t i = 0; i < above.size(); ++i) {
                kept.push_back(above[i]);
            }
        }
        for (size_t i = 0; i < kept.size(); ++i) {
            kept[i]->above = i + 1 < kept.size() ? kept[i + 1] : nullptr;
        }
        int winding = 0;
        size_t open = kept.size();
        for (size_t i = 0; i < kept.size() && result == kOK; ++i) {
            edge* e = kept[i];
            if (e->yTop < y) {
                if (winding == 0) {
                    open = i;
                }
                winding = ruleFn(winding, e->direction);
            }
            if (winding == 0 && open != kept.size()) {
                edge* l = kept[open];
                trapezoid t{nullptr,
                            l->yDivide,
                            y,
                            static_cast<int32_t>(l->xDivide >> 28),
                            static_cast<int32_t>(l->xCurrent >> 28),
                            static_cast<int32_t>(e->xDivide >> 28),
                            static_cast<int32_t>(e->xCurrent >> 28),
                            l,
                            e};
                result = makeTrapezoid(&t, visibility, clip, fill, dev);
                for (size_t k = open; k <= i; ++k) {
                    kept[k]->xDivide = kept[k]->xCurrent;
                    kept[k]->yDivide = y;
                }
                open = kept.size();
            }
        }
        bool ended = false;
        for (edge* e : kept) {
            if (e->yBottom <= y) {
                ended = true;
            } else {
                e->vertexHit = 0;
                e->crossHit = 0;
            }
        }
        if (ended) {
            edge** at = &active;
            while (*at != nullptr) {
                if ((*at)->yBottom <= y) {
                    *at = (*at)->below;
                } else {
                    at = &(*at)->below;
                }
            }
            std::erase_if(kept, [y](const edge* e) { return e->yBottom <= y; });
        }
    }
    return result;
}

template <class Device>
Result paint(int32_t rule, const GClip* clip, int32_t fill, Device* dev)
{
    if (dev->edges.first == nullptr) {
        GDDisposeEdge(dev);
        return kOK;
    }
    const GDBox box{dev->edges.xmin, dev->edges.xmax, dev->edges.ymin, dev->edges.ymax};
    const int32_t visibility = dIsVisible(box, clip->box, clip->isRect);
    if (visibility == GDVisibleNone) {
        GDDisposeEdge(dev);
        return kOK;
    }
    GClip copy = *clip;
    Result result = kOK;
    edge* l = nullptr;
    edge* r = nullptr;
    if (isSimplePath(dev->edges.first, &l, &r)) {
        if (l != nullptr && r != nullptr) {
            trapezoid t{nullptr, l->yTop, l->yBottom, l->xTop, l->xBottom, r->xTop, r->xBottom, l, r};
            result =
                visibility == GDVisibleClip ? dClipTrapezoid(&t, &copy, fill, dev) : dOutputTrapezoid(&t, fill, dev);
        }
    } else {
        edge* horizontal = nullptr;
        result = dFindCross4(&horizontal, dev);
        if (result == kOK && dev->edges.first != nullptr) {
            result = makeRegion(visibility, &copy, fill, dev, rule == VORARuleEvenOdd ? CalcEORule : CalcNZRule);
        }
    }
    if (fill == GDFillClip) {
        GDStoreClipEdge(dev);
    } else {
        GDDisposeEdge(dev);
    }
    return result;
}

// The fill of an outline whose edges do not cross (joins, caps): no
// crossing search, the horizontal edges taken out, even-odd; the edges are
// always released.
template <class Device>
Result paintSimple(const GClip* clip, int32_t fill, Device* dev)
{
    const GDBox box{dev->edges.xmin, dev->edges.xmax, dev->edges.ymin, dev->edges.ymax};
    const int32_t visibility = dIsVisible(box, clip->box, clip->isRect);
    Result result = kOK;
    if (dev->edges.first != nullptr && visibility != GDVisibleNone) {
        GClip copy = *clip;
        dFindHorizEdge(dev);
        if (dev->edges.first != nullptr) {
            result = makeRegion(visibility, &copy, fill, dev, CalcEORule);
        }
    }
    GDDisposeEdge(dev);
    return result;
}

}  // namespace render::regions
