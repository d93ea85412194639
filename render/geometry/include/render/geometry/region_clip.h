#pragma once
// The walk of a trapezoid over a clip region, for any page device: the
// classification that settles most pairs whole and the dispatch to the
// polygon cut. The device's library gives dOutputTrapezoid,
// dOutputTrapezoid2 and dOutputTrapezoid64 (found by argument lookup), and
// the device a pageMode (3: every piece is cut, even inside a rectangle).

#include <algorithm>

#include "render/geometry/clip_polygon.h"
#include "render/geometry/raster_rules.h"
#include "render/geometry/trapezoid_clip.h"

namespace render::regionclip {

inline bool hasEdges(const trapezoid* t)
{
    return t->left != nullptr && t->right != nullptr;
}

inline bool steep(const edge* e)
{
    return e->dlStep >= 16 || e->dlStep <= -16;
}

inline bool shallowSides(const trapezoid* t)
{
    return hasEdges(t) && (steep(t->left) || steep(t->right));
}

inline bool isRectangle(const trapezoid* t)
{
    return t->xLeftTop == t->xLeftBottom && t->xRightTop == t->xRightBottom;
}

// x of a side at the common top or bottom: its stored x where the side
// ends there, else the exact x of its edge at that y. (Stepping whole rows
// of a truncated slope misplaces shallow sides by up to a slope's worth, and
// a wrong "inside" paints one trapezoid over the other's rows.)
inline int32_t sideAt(int32_t x, int32_t own, int32_t y, const edge* e)
{
    if (y == own) {
        return x;
    }
    return raster::xAt(e->xTop, e->yTop, e->xBottom, e->yBottom, y);
}

enum Horizontal { kPartial = 0, kTInside = 1, kRInside = 2, kApart = 3 };

inline int horizontalRelation(const trapezoid* t, const trapezoid* r, int32_t top, int32_t bottom)
{
    const int32_t tl1 = sideAt(t->xLeftTop, t->yTop, top, t->left);
    const int32_t tr1 = sideAt(t->xRightTop, t->yTop, top, t->right);
    const int32_t rl1 = sideAt(r->xLeftTop, r->yTop, top, r->left);
    const int32_t rr1 = sideAt(r->xRightTop, r->yTop, top, r->right);
    const int32_t tl2 = sideAt(t->xLeftBottom, t->yBottom, bottom, t->left);
    const int32_t tr2 = sideAt(t->xRightBottom, t->yBottom, bottom, t->right);
    const int32_t rl2 = sideAt(r->xLeftBottom, r->yBottom, bottom, r->left);
    const int32_t rr2 = sideAt(r->xRightBottom, r->yBottom, bottom, r->right);
    if ((tr1 < rl1 && tr2 < rl2) || (rr1 < tl1 && rr2 < tl2)) {
        return kApart;
    }
    if (tl1 < rl1 && rr1 < tr1 && tl2 < rl2 && rr2 < tr2) {
        return kRInside;
    }
    if (tl1 >= rl1 && rr1 >= tr1 && tl2 >= rl2 && rr2 >= tr2) {
        return kTInside;
    }
    return kPartial;
}

inline bool highPrecision(const trapezoid* t, const trapezoid* r)
{
    return shallowSides(t) || shallowSides(r);
}

template <class Device>
Result rectRegionClip(trapezoid* t, trapezoid* r, int32_t fill, Device* dev)
{
    if (r == nullptr || !hasEdges(r)) {
        return kOK;
    }
    if (shallowSides(t)) {
        LIntersect poly{};
        GetIntersectWithRectRegion64(t, r, &poly, fill);
        return polygon::outputIntersect64(&poly, fill, dev);
    }
    return polygon::getIntersectWithRect(t, r, fill, dev);
}

template <class Device>
Result trapezRegionClip(trapezoid* t, trapezoid* r, int32_t fill, Device* dev)
{
    if (highPrecision(t, r)) {
        LIntersect poly{};
        GetIntersect64(t, r, &poly, fill);
        return polygon::outputIntersect64(&poly, fill, dev);
    }
    return polygon::getIntersect(t, r, fill, dev);
}

template <class Device>
Result clipsToTrapez(trapezoid* first, int32_t fill, Device* dev)
{
    Result result = kOK;
    for (trapezoid* r = first; r != nullptr && result == kOK; r = r->next) {
        result = dOutputTrapezoid(r, fill, dev);
    }
    return result;
}

template <class Device>
Result generalRegionClip(trapezoid* t, trapezoid** region, int32_t fill, Device* dev)
{
    while (*region != nullptr && (*region)->yBottom < t->yTop) {
        *region = (*region)->next;
    }
    const bool paint = fill != GDFillClip;
    Result result = kOK;
    bool whole = false;
    for (trapezoid* r = *region; r != nullptr && result == kOK && r->yTop <= t->yBottom && !whole; r = r->next) {
        if (!hasEdges(r)) {
            continue;
        }
        const int v = (t->yTop < r->yTop && r->yBottom < t->yBottom)     ? 2
                      : (r->yTop <= t->yTop && t->yBottom <= r->yBottom) ? 1
                                                                         : 0;
        const int32_t top = std::max(t->yTop, r->yTop);
        const int32_t bottom = std::min(t->yBottom, r->yBottom);
        const int h = horizontalRelation(t, r, top, bottom);
        if (v == 1 && h == kTInside) {
            result = dOutputTrapezoid(t, fill, dev);
            whole = true;
        } else if (v == 1 && h == kRInside && paint) {
            result = dOutputTrapezoid2(r, t->yTop, t->yBottom, fill, dev);
        } else if (v == 2 && h == kRInside) {
            result = dOutputTrapezoid(r, fill, dev);
        } else if (v == 2 && h == kTInside && paint) {
            result = dOutputTrapezoid2(t, r->yTop, r->yBottom, fill, dev);
        } else if (v == 0 && h == kTInside && paint) {
            result = dOutputTrapezoid2(t, top, bottom, fill, dev);
        } else if (v == 0 && h == kRInside && paint) {
            result = dOutputTrapezoid2(r, top, bottom, fill, dev);
        } else if (h == kApart) {
        } else if (isRectangle(r)) {
            result = rectRegionClip(t, r, fill, dev);
        } else if (raster::firstRowOf(top, dev->gdiRule) <= raster::lastRowOf(bottom, dev->gdiRule)) {
            result = trapezRegionClip(t, r, fill, dev);
        }
    }
    return result;
}

template <class Device>
Result clipTrapezoid(trapezoid* t, GClip* clip, int32_t fill, Device* dev)
{
    const GDBox box{std::min(t->xLeftTop, t->xLeftBottom), std::max(t->xRightTop, t->xRightBottom), t->yTop,
                    t->yBottom};
    const int32_t visibility = dIsVisible(box, clip->box, clip->isRect);
    if (visibility == GDVisibleNone) {
        return kOK;
    }
    if (clip->isRect == 1 && visibility == GDVisibleInside && dev->pageMode != 3) {
        return dOutputTrapezoid(t, fill, dev);
    }
    // A piece without edges covers no scan line; the cut below reads edges.
    if (!hasEdges(t)) {
        return kOK;
    }
    if (clip->isRect == 1) {
        return rectRegionClip(t, clip->activeRegion, fill, dev);
    }
    if (isRectangle(t) && box.xmin <= clip->box.xmin && box.xmax >= clip->box.xmax && t->yTop <= clip->box.ymin &&
        t->yBottom >= clip->box.ymax) {
        return clipsToTrapez(clip->activeRegion, fill, dev);
    }
    return generalRegionClip(t, &clip->activeRegion, fill, dev);
}

}  // namespace render::regionclip
