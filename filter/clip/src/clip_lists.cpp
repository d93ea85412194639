// Clip: construction, the sign test, allocation and the polygon-list operations.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "filter/clip/clip.h"
#include "filter/core/gmem.h"

namespace filter::clip {

// Holds the helpers the clipper rests on: number conversion, counted allocation, the tolerant sign
// test and the work on polygon lists. A list is a chain of nodes whose head is itself a polygon,
// so the head stays when a list is cut down, and countPath leaves it out. allocate and reallocate
// draw on one shared budget, while newPolyNode goes straight to gmalloc and does not use it up.
_PolyStorage* newPolyNode(int32_t capacity)
{
    auto* node = static_cast<_PolyStorage*>(gmalloc(sizeof(_PolyStorage)));
    if (!node)
        return nullptr;
    node->next = nullptr;
    node->count = 0;
    node->capacity = capacity;
    node->points = static_cast<_CoordinatePoint*>(gmallocn(capacity, sizeof(_CoordinatePoint)));
    if (!node->points) {
        gfree(node);
        return nullptr;
    }
    return node;
}

int32_t saturateToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

int16_t saturateToInt16(double v)
{
    int32_t i = saturateToInt(v);
    return static_cast<int16_t>(
        std::clamp<int32_t>(i, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

}  // namespace filter::clip

// The inline buffers are left as they are: the devices fill them before use.
// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init)
Clip::Clip()
{}

// A negative budget sets no limit and 0 refuses the request; with 2 left, two more calls go
// through to gmalloc and the third returns null.
void* Clip::allocate(long bytes)
{
    if (allocBudget_ == 0)
        return nullptr;
    if (allocBudget_ > 0)
        --allocBudget_;
    return gmalloc(bytes);
}

// A refusal for lack of budget leaves the block untouched, and the caller still owns it.
void* Clip::reallocate(void* block, long bytes)
{
    if (allocBudget_ == 0)
        return nullptr;
    if (allocBudget_ > 0)
        --allocBudget_;
    return grealloc(block, bytes);
}

// The sign is turned round: a positive value gives kSignNegative, a negative one 1. Values within
// 0.00001 of zero count as zero, so nearly collinear points are taken as collinear.
int32_t Clip::rawSign(double d)
{
    if (d > 0.00001)
        return filter::clip::kSignNegative;
    if (d < -0.00001)
        return 1;
    return 0;
}

// orientation_ is set from the clipping polygon's winding before an edge-by-edge clip, so that the
// inner side of its edges has the same sign either way round.
int32_t Clip::signTest(double d) const
{
    return rawSign(d) * orientation_;
}

// Twice the signed area of the triangle a, b, p, and zero when p is on the line: (0,0), (4,0),
// (1,3) gives 12.
double Clip::crossValue(const _CoordinatePoint& a, const _CoordinatePoint& b, const _CoordinatePoint& p)
{
    // This grouping of the terms is the one whose rounding the engine's
    // zero tests are tuned to.
    return (b.x - a.x) * p.y + (a.y - b.y) * p.x - a.x * (a.y - b.y) - a.y * (b.x - a.x);
}

void Clip::setRectToPoly(_CoordinatePoint* points, double x0, double y0, double x1, double y1)
{
    points[0] = {x0, y0};
    points[1] = {x0, y1};
    points[2] = {x1, y1};
    points[3] = {x1, y0};
}

// The head's own array is reused, so it must have room for four points.
void Clip::initGClipPath(int32_t* count, _PolyStorage* list, float x, float y, float width, float height)
{
    freePolyStorage(list->next);
    list->next = nullptr;
    *count = 1;
    list->count = 4;
    float x1 = x + width;
    float y1 = y + height;
    setRectToPoly(list->points, x, y, x1, y1);
}

int32_t Clip::addPoint(_CoordinatePoint** points, int32_t* capacity, int32_t* count, int32_t x, int32_t y)
{
    if (*count >= *capacity) {
        // Refuses growth whose byte size would no longer fit a signed 32-bit number; the points
        // stay as they were.
        if (*capacity > std::numeric_limits<int32_t>::max() / static_cast<int32_t>(sizeof(_CoordinatePoint)) - 32)
            return filter::clip::kClipMemoryFull;
        int32_t grown = *capacity + 32;
        long bytes = static_cast<long>(grown) * static_cast<long>(sizeof(_CoordinatePoint));
        _CoordinatePoint* moved;
        // The inline buffer is part of the object and cannot be reallocated, so the first growth
        // copies it to a new block.
        if (*points == inlinePoints_) {
            moved = static_cast<_CoordinatePoint*>(allocate(bytes));
            if (moved)
                std::memcpy(moved, inlinePoints_, sizeof(_CoordinatePoint) * static_cast<size_t>(*count));
        } else {
            moved = static_cast<_CoordinatePoint*>(reallocate(*points, bytes));
        }
        if (!moved)
            return filter::clip::kClipMemoryFull;
        *points = moved;
        *capacity = grown;
    }
    (*points)[*count] = {static_cast<double>(x), static_cast<double>(y)};
    ++*count;
    return filter::clip::kClipDone;
}

void Clip::freePolyStorage(_PolyStorage* list)
{
    while (list) {
        _PolyStorage* next = list->next;
        gfree(list->points);
        gfree(list);
        list = next;
    }
}

int32_t Clip::countPath(const _PolyStorage* list)
{
    int32_t n = 0;
    for (const _PolyStorage* p = list ? list->next : nullptr; p; p = p->next)
        ++n;
    return n;
}

// First brings the target chain to the source's length, then copies node by node. When memory runs
// out midway, the target is still a well-formed list, but it may hold a mix of old and new
// polygons.
int32_t Clip::copyCurrentClipPath(int32_t sourceCount, _PolyStorage* source, int32_t targetCount, _PolyStorage* target)
{
    if (targetCount < sourceCount) {
        _PolyStorage* last = target;
        while (last->next)
            last = last->next;
        const _PolyStorage* from = source;
        for (int32_t i = 0; i < targetCount && from; ++i)
            from = from->next;
        for (int32_t i = targetCount; i < sourceCount; ++i, from = from ? from->next : nullptr) {
            // A head counts as a slot even when the count is 0.
            if (i == 0)
                continue;
            // New nodes take their source's size at once, so that a save of
            // many small polygons does not pass through a 1024-point block
            // for each.
            const int32_t capacity = from ? std::max(from->capacity, 1) : 1024;
            auto* node = static_cast<_PolyStorage*>(allocate(sizeof(_PolyStorage)));
            auto* pts = static_cast<_CoordinatePoint*>(
                allocate(static_cast<long>(capacity) * static_cast<long>(sizeof(_CoordinatePoint))));
            if (!node || !pts) {
                gfree(node);
                gfree(pts);
                return filter::clip::kClipMemoryFull;
            }
            *node = {nullptr, 0, capacity, pts};
            last->next = node;
            last = node;
        }
    } else if (targetCount > sourceCount) {
        // The head stays even for a source count of 0.
        _PolyStorage* keep = target;
        for (int32_t i = 1; i < sourceCount && keep->next; ++i)
            keep = keep->next;
        freePolyStorage(keep->next);
        keep->next = nullptr;
    }
    _PolyStorage* s = source;
    _PolyStorage* t = target;
    for (int32_t i = 0; i < sourceCount && s && t; ++i, s = s->next, t = t->next) {
        // The copy below moves the whole capacity, not just count points, so both arrays must have
        // the same size first.
        if (t->capacity != s->capacity) {
            auto* pts = static_cast<_CoordinatePoint*>(
                reallocate(t->points, static_cast<long>(s->capacity) * static_cast<long>(sizeof(_CoordinatePoint))));
            if (!pts)
                return filter::clip::kClipMemoryFull;
            t->points = pts;
            t->capacity = s->capacity;
        }
        t->count = s->count;
        std::memcpy(t->points, s->points, sizeof(_CoordinatePoint) * static_cast<size_t>(s->capacity));
    }
    return filter::clip::kClipDone;
}

// Same points in the same order from the same start, compared exactly. The heads are read before
// the null test, so they must exist unless n is below 1.
int32_t Clip::checkPolyPath(int32_t n, const _PolyStorage* a, const _PolyStorage* b)
{
    if (n < 1)
        return 1;
    if (a->count != b->count)
        return 0;
    for (int32_t i = 0; i < n; ++i, a = a->next, b = b->next) {
        if (!a || !b || a->count != b->count)
            return 0;
        for (int32_t j = 0; j < a->count; ++j)
            if (a->points[j].x != b->points[j].x || a->points[j].y != b->points[j].y)
                return 0;
    }
    return 1;
}

namespace {

bool samePoint(const _CoordinatePoint& p, const _CoordinatePoint& q)
{
    return p.x == q.x && p.y == q.y;
}

}  // namespace

// Like checkPolyPath, but a polygon of b may start at another of its points; the direction must
// still agree.
int32_t Clip::checkSimilarityPath(int32_t countA, const _PolyStorage* a, int32_t countB, const _PolyStorage* b)
{
    if (countA != countB)
        return 0;
    if (a->count != b->count)
        return 0;
    int32_t nodes = countPath(a) + 1;
    const _PolyStorage* pa = a;
    const _PolyStorage* pb = b;
    for (int32_t i = 0; i < nodes; ++i, pa = pa->next, pb = pb->next) {
        // This pass proves that b has enough nodes and equal point counts, which the next pass
        // relies on without testing again.
        if (!pb || pa->count != pb->count)
            return 0;
    }
    pa = a;
    pb = b;
    for (int32_t i = 0; i < nodes; ++i, pa = pa->next, pb = pb->next) {
        int32_t c = pa->count;
        if (c == 0)
            continue;
        if (samePoint(pa->points[0], pb->points[0])) {
            for (int32_t j = 1; j < c; ++j)
                if (!samePoint(pa->points[j], pb->points[j]))
                    return 0;
            continue;
        }
        int32_t k = -1;
        for (int32_t j = 0; j < c; ++j) {
            if (samePoint(pb->points[j], pa->points[0])) {
                k = j;
                break;
            }
        }
        if (k < 0)
            return 0;
        // With c = 4 and k = 3, point 1 of a is compared with point 0 of b.
        for (int32_t j = 0; j < c; ++j)
            if (!samePoint(pa->points[j], pb->points[(k + j) % c]))
                return 0;
    }
    return 1;
}

// An empty polygon gives a box of zeros, and points is not read.
void Clip::CheckMinMaxRect(int32_t count, const _CoordinatePoint* points, double* minX, double* minY, double* maxX,
                           double* maxY)
{
    double x0 = count > 0 ? points[0].x : 0;
    double y0 = count > 0 ? points[0].y : 0;
    double x1 = x0;
    double y1 = y0;
    for (int32_t i = 1; i < count; ++i) {
        x0 = std::min(x0, points[i].x);
        x1 = std::max(x1, points[i].x);
        y0 = std::min(y0, points[i].y);
        y1 = std::max(y1, points[i].y);
    }
    *minX = x0;
    *minY = y0;
    *maxX = x1;
    *maxY = y1;
}
