// The y-ordered edge chain and the crossing chain of a paint: appending
// edges and their end-point records, linear and y-bucketed registration,
// closing sub-paths and emptying the lists.

#include <algorithm>

#include "render/core/memory.h"
#include "render/geometry/edge_engine.h"
#include "render/geometry/edges.h"

namespace render {

namespace {

// Builds two chains side by side: edges sorted by yTop and then xTop, and crossing records sorted
// by y. Each append fills an edge record, widens the box, links the edge and adds a vertex record
// for its end point. Registration is either a linear search or a search through y buckets, which
// index the same flat next chain, so readers can walk it without knowing the buckets. The dispose
// calls empty both chains and go back to linear registration.
constexpr int32_t kLow12 = ~0xFFF;

// The bucket of key, made when missing (isNew set); null when it cannot be
// had. The search starts at the bucket used last.
template <class Record>
YLink<Record>* findBucket(YLink<Record>*& links, YLink<Record>*& cursor, int32_t key, bool& isNew)
{
    isNew = false;
    YLink<Record>* before = nullptr;
    // A key below the first bucket skips the search and leaves before null, so the new bucket
    // becomes the head. Otherwise the head is at or below the key, which is what ends the backward
    // walk below without a null test.
    if (links != nullptr && key >= links->y) {
        YLink<Record>* at = cursor != nullptr ? cursor : links;
        if (key >= at->y) {
            // Stops at the last bucket not above the key. With buckets 10, 20 and 40 and key 30 it
            // stops at 20, and the new bucket goes between 20 and 40.
            while (at->next != nullptr && at->next->y <= key) {
                at = at->next;
            }
        } else {
            while (at->y > key) {
                at = at->prev;
            }
        }
        if (at->y == key) {
            cursor = at;
            return at;
        }
        before = at;
    }
    auto* made = static_cast<YLink<Record>*>(VORAMem_Alloc(sizeof(YLink<Record>), 1));
    if (made == nullptr) {
        return nullptr;
    }
    made->y = key;
    made->prev = before;
    made->next = before != nullptr ? before->next : links;
    if (made->next != nullptr) {
        made->next->prev = made;
    }
    if (before != nullptr) {
        before->next = made;
    } else {
        links = made;
    }
    cursor = made;
    isNew = true;
    return made;
}

// Links a record as the only one of a new bucket, between its neighbours.
template <class Record>
void linkNewBucket(YLink<Record>* bucket, Record* r, Record*& first)
{
    bucket->first = r;
    bucket->last = r;
    // The neighbouring buckets must already hold records, since the flat chain is joined through
    // their first and last. A bucket is therefore filled as soon as it is made.
    r->next = bucket->next != nullptr ? bucket->next->first : nullptr;
    if (bucket->prev != nullptr) {
        bucket->prev->last->next = r;
    } else {
        first = r;
    }
}

Result linkBucketed(edge* e, DEdgeList* list)
{
    bool isNew = false;
    YLink<edge>* bucket = findBucket(list->yLinks, list->cursor, e->yTop, isNew);
    if (bucket == nullptr) {
        return kMemFull;
    }
    if (isNew) {
        linkNewBucket(bucket, e, list->first);
    } else if (bucket->first->xTop >= e->xTop) {
        e->next = bucket->first;
        // The flat chain enters this bucket from the last record of the previous one, which has to
        // follow the change of first.
        if (bucket->prev != nullptr) {
            bucket->prev->last->next = e;
        }
        bucket->first = e;
    } else {
        edge* p = bucket->first;
        // The walk must not pass bucket->last, whose next belongs to a lower y. Among equal xTop
        // the new edge goes first: 9 added to 5, 9 lands between them, the same order linkLinear
        // gives.
        while (p != bucket->last && p->next->xTop < e->xTop) {
            p = p->next;
        }
        e->next = p->next;
        p->next = e;
        if (p == bucket->last) {
            bucket->last = e;
        }
    }
    // The head bucket may be new or may have a new first edge, so the chain head is taken from it
    // again.
    list->first = list->yLinks->first;
    return kOK;
}

void linkLinear(edge* e, DEdgeList* list)
{
    edge** at = &list->first;
    // Skips smaller yTop first, then smaller xTop within the same yTop. Holding the address of the
    // link makes insertion at the head no special case.
    while (*at != nullptr && (*at)->yTop < e->yTop) {
        at = &(*at)->next;
    }
    while (*at != nullptr && (*at)->yTop == e->yTop && (*at)->xTop < e->xTop) {
        at = &(*at)->next;
    }
    e->next = *at;
    *at = e;
}

// Steps 5 and 6 of an append: box, chain and the end-point record (x in 16.16).
Result finishAppend(edge* e, int64_t x1, int32_t y1, device* dev)
{
    // The box has to be updated before linking, because SetBBox recognises an empty list by its
    // null first edge; afterwards it would merge with bounds left from earlier use.
    SetBBox(e->xTop, e->yTop, e->xBottom, e->yBottom, &dev->edges);
    if (LinkEdge(e, &dev->edges) != kOK) {
        return kMemFull;
    }
    return dAppendCross(x1, y1, e, nullptr, DCrossVertex, &dev->crosses, dev);
}

}  // namespace

void SetBBox(int32_t xTop, int32_t yTop, int32_t xBottom, int32_t yBottom, DEdgeList* list)
{
    // Only x needs sorting; the caller passes yTop no greater than yBottom.
    const int32_t xmin = std::min(xTop, xBottom);
    const int32_t xmax = std::max(xTop, xBottom);
    if (list->first == nullptr) {
        list->xmin = xmin;
        list->xmax = xmax;
        list->ymin = yTop;
        list->ymax = yBottom;
        return;
    }
    list->xmin = std::min(list->xmin, xmin);
    list->xmax = std::max(list->xmax, xmax);
    list->ymin = std::min(list->ymin, yTop);
    list->ymax = std::max(list->ymax, yBottom);
}

Result LinkEdge(edge* e, DEdgeList* list)
{
    if (list->registType == kRegistBucketed) {
        const Result result = linkBucketed(e, list);
        if (result != kOK) {
            return result;
        }
    } else {
        linkLinear(e, list);
    }
    if (list->subpathFirst == nullptr) {
        list->subpathFirst = e;
    }
    return kOK;
}

Result dLinkCross(cross* c, int64_t x, int32_t y, edge* edgeA, edge* edgeB, int32_t type, DCrossList* list)
{
    // Turns 16.16 into 32 fraction bits. A vertex is first cut to 1/16 dot, an intersection keeps
    // its precision: 0x18FFF becomes 0x18000 for a vertex and stays 0x18FFF for an intersection
    // before the scaling.
    c->x = (type == DCrossIntersection ? x : x & ~int64_t{0xFFF}) * 65536;
    c->y = y;
    c->edgeA = edgeA;
    c->edgeB = edgeB;
    c->type = type;
    c->next = nullptr;
    // An end point is recorded before the edge leaving it is known. When the next edge is
    // appended, the previous record receives it as edgeB, so it then names both edges meeting
    // there.
    if (type == DCrossVertex && list->last != nullptr) {
        list->last->edgeB = edgeA;
    }
    Result result = kOK;
    if (list->registType == kRegistLinear) {
        cross** at = &list->first;
        // Passing equal y keeps records of one row in order of arrival; the bucketed branch does
        // the same by adding at the bucket's end.
        while (*at != nullptr && (*at)->y <= y) {
            at = &(*at)->next;
        }
        c->next = *at;
        *at = c;
    } else {
        bool isNew = false;
        YLink<cross>* bucket = findBucket(list->yLinks, list->cursor, y, isNew);
        if (bucket == nullptr) {
            result = kMemFull;
        } else if (isNew) {
            linkNewBucket(bucket, c, list->first);
        } else {
            c->next = bucket->last->next;
            bucket->last->next = c;
            bucket->last = c;
        }
        if (list->yLinks != nullptr) {
            list->first = list->yLinks->first;
        }
    }
    list->last = c;
    return result;
}

Result dAppendCross(int64_t x, int32_t y, edge* edgeA, edge* edgeB, int32_t type, DCrossList* list, device* dev)
{
    cross* c = GDAllocCross(dev);
    if (c == nullptr) {
        return kMemFull;
    }
    return dLinkCross(c, x, y, edgeA, edgeB, type, list);
}

Result GDAppendEdge4(int32_t x0, int32_t y0, int32_t x1, int32_t y1, device* dev)
{
    edge* e = GDAllocEdge(dCurrentEdgeStorage(dev));
    if (e == nullptr) {
        return kMemFull;
    }
    dSetEdgeMember4(x0, y0, x1, y1, e, dev->gdiRule);
    // 1/16 dot times 4096 is 16.16, so 16 becomes 65536. The product is formed in 64 bits because
    // a large x would overflow 32.
    return finishAppend(e, int64_t{x1} * 4096, y1, dev);
}

Result GDAppendEdge(int32_t x0, int32_t y0, int32_t x1, int32_t y1, device* dev)
{
    if (x0 == x1 && y0 == y1) {
        return kOK;
    }
    // Clears the low 12 bits, rounding down to 1/16 dot also for negative values: 0x1ABC becomes
    // 0x1000 and -1 becomes -4096.
    x0 &= kLow12;
    y0 &= kLow12;
    x1 &= kLow12;
    y1 &= kLow12;
    if (x0 == x1 && y0 == y1) {
        return kOK;  // shorter than 1/16 dot in both axes
    }
    edge* e = GDAllocEdge(dCurrentEdgeStorage(dev));
    if (e == nullptr) {
        return kMemFull;
    }
    dSetEdgeMember(x0, y0, x1, y1, e, dev->gdiRule);
    return finishAppend(e, x1, y1 >> 12, dev);
}

Result GDAppendJoinerEdge4(int32_t lx0, int32_t ly0, int32_t lx1, int32_t ly1, int32_t x0, int32_t y0, int32_t x1,
                           int32_t y1, device* dev)
{
    edge* e = GDAllocEdge(dCurrentEdgeStorage(dev));
    if (e == nullptr) {
        return kMemFull;
    }
    // The l points supply the digital-line parameters; the next call then replaces the ends,
    // direction and slope with those of the real piece and leaves the parameters alone. In the
    // other order the real ends would be lost.
    dSetEdgeMember4(lx0, ly0, lx1, ly1, e, dev->gdiRule);
    dSetConcreteEdgeMember4(x0, y0, x1, y1, e);
    return finishAppend(e, int64_t{x1} * 4096, y1, dev);
}

Result GDAppendJoinerEdge(int32_t lx0, int32_t ly0, int32_t lx1, int32_t ly1, int32_t x0, int32_t y0, int32_t x1,
                          int32_t y1, device* dev)
{
    if (x0 == x1 && y0 == y1) {
        return kOK;
    }
    x0 &= kLow12;
    y0 &= kLow12;
    x1 &= kLow12;
    y1 &= kLow12;
    if (x0 == x1 && y0 == y1) {
        return kOK;
    }
    edge* e = GDAllocEdge(dCurrentEdgeStorage(dev));
    if (e == nullptr) {
        return kMemFull;
    }
    // Only the real ends decide whether the edge is dropped as too short; the l points are cut to
    // the same 1/16 grid.
    dSetEdgeMember(lx0 & kLow12, ly0 & kLow12, lx1 & kLow12, ly1 & kLow12, e, dev->gdiRule);
    dSetConcreteEdgeMember(x0, y0, x1, y1, e);
    return finishAppend(e, x1, y1 >> 12, dev);
}

void GDCloseEdge(device* dev)
{
    engine::closeEdge(dev);
}

namespace {

void resetLists(device* dev)
{
    dev->edges.subpathFirst = nullptr;
    dev->edges.first = nullptr;
    dev->edges.cursor = nullptr;
    // Only forgets the edge buckets, so callers must release them with DiseposeYLinkEdge
    // beforehand.
    dev->edges.yLinks = nullptr;
    dev->edges.registType = kRegistLinear;
    dUnlinkBigCross(dev);
    DiseposeYLinkCross(&dev->crosses);
    dev->crosses.last = nullptr;
    dev->crosses.first = nullptr;
    dev->crosses.cursor = nullptr;
    dev->crosses.yLinks = nullptr;
    dev->crosses.registType = kRegistLinear;
}

}  // namespace

void GDDisposeEdge(device* dev)
{
    DiseposeYLinkEdge(&dev->edges);
    dUnlinkEdgeStorage(dCurrentEdgeStorage(dev));
    resetLists(dev);
}

void GDStoreClipEdge(device* dev)
{
    // Unlike GDDisposeEdge, this does not unlink the edge storage, so edges that a clip region
    // still points to outlive the emptied lists.
    DiseposeYLinkEdge(&dev->edges);
    resetLists(dev);
}

}  // namespace render
