// The path entry points: moves, lines, curves, spans, close, new and sealed.

#include "render/geometry/path_entries.h"

#include "render/geometry/gstate.h"

namespace render {

namespace {

template <class Point>
DRPoint userPoint(const Point& p)
{
    return DRPoint{static_cast<float>(p.x), static_cast<float>(p.y)};
}

vora::VORAPoint wholeDots(DRPoint p)
{
    return vora::VORAPoint{truncToInt32(p.x), truncToInt32(p.y)};
}

template <class Point>
Result linesTo(const Point* pts, uint32_t count, pageres* page)
{
    if (count == 0 || pts == nullptr) {
        return kBadArg;
    }
    if (page->path->last == nullptr) {
        return kNoCurrentPoint;
    }
    const gstate& state = *page->state;
    return appendToPath(page, [&](subpath* sub, pathstack* pool) {
        AppendEnd end{kOK, {}};
        for (uint32_t i = 0; i < count && end.result == kOK; ++i) {
            end.end = transPoint(state.matrix, userPoint(pts[i]));
            if (state.intPath == 1) {
                const vora::VORAPoint p = wholeDots(end.end);
                end.result = gMakeI_Lineto(p.x, p.y, sub, pool);
            } else {
                end.result = gMakeLineto(end.end.x, end.end.y, sub, pool);
            }
        }
        return end;
    });
}

template <class Point>
Result curvesTo(const Point* pts, uint32_t count, pageres* page)
{
    const gstate& state = *page->state;
    return appendToPath(page, [&](subpath* sub, pathstack* pool) {
        AppendEnd end{kOK, {}};
        for (uint32_t i = 0; i < count && end.result == kOK; i += 3) {
            const DRPoint p[3] = {
                transPoint(state.matrix, userPoint(pts[i])),
                transPoint(state.matrix, userPoint(pts[i + 1])),
                transPoint(state.matrix, userPoint(pts[i + 2])),
            };
            if (state.intPath == 1) {
                const vora::VORAPoint q[3] = {wholeDots(p[0]), wholeDots(p[1]), wholeDots(p[2])};
                end.result = gMakeI_Bezier3to(&q[0], &q[1], &q[2], sub, pool);
            } else {
                end.result = gMakeBezier3to(&p[0], &p[1], &p[2], sub, pool);
            }
            end.end = p[2];
        }
        return end;
    });
}

template <class Point>
Result bezier3To(const Point* pts, pageres* page)
{
    if (page->path->last == nullptr || pts == nullptr) {
        return kNoCurrentPoint;
    }
    return curvesTo(pts, 3, page);
}

template <class Point>
Result groupBezier3To(const Point* pts, uint32_t count, pageres* page)
{
    // A count that is no multiple of 3 would read past the caller's array.
    if (count == 0 || count % 3 != 0) {
        return kBadArg;
    }
    if (page->path->last == nullptr || pts == nullptr) {
        return kNoCurrentPoint;
    }
    return curvesTo(pts, count, page);
}

Result moveTo(DRPoint user, pageres* page)
{
    GPath* path = page->path;
    subpath* sub = gNewSubPath(path->pool);
    if (sub == nullptr) {
        return kMemFull;
    }
    const DRPoint p = transPoint(page->state->matrix, user);
    gMakeMoveto(p.x, p.y, sub);
    gAppendSubPath(path, sub);
    page->state->currentPoint = p;
    return kOK;
}

template <class Span>
Result scanLines(const Span* spans, float y, uint32_t count, pageres* page)
{
    if (count == 0 || spans == nullptr) {
        return kBadArg;
    }
    GPath* path = page->path;
    const GMatrix& m = page->state->matrix;
    for (uint32_t i = 0; i < count; ++i) {
        subpath* sub = gNewSubPath(path->pool);
        if (sub == nullptr) {
            return kMemFull;
        }
        const DRPoint p0 = transPoint(m, DRPoint{static_cast<float>(spans[i].sx), y});
        const DRPoint p1 = transPoint(m, DRPoint{static_cast<float>(spans[i].ex), y});
        gMakeMoveto(p0.x, p0.y, sub);
        const Result result = gMakeLineto(p1.x, p1.y, sub, path->pool);
        if (result != kOK) {
            gDisposeSubPath(sub, path->pool);
            return result;
        }
        gAppendSubPath(path, sub);
        page->state->currentPoint = p0;
    }
    return kOK;
}

}  // namespace

Result VORANewPath(pageres* page)
{
    gDisposePath(page->path);
    return kOK;
}

Result VORASealedPath(pageres* page)
{
    page->state->sealed = 1;
    return kOK;
}

Result VORAMoveTo(int32_t x, int32_t y, pageres* page)
{
    return moveTo(DRPoint{static_cast<float>(x), static_cast<float>(y)}, page);
}

Result VORAMoveTo16(int16_t x, int16_t y, pageres* page)
{
    return moveTo(DRPoint{static_cast<float>(x), static_cast<float>(y)}, page);
}

Result VORALinesTo(const vora::VORAPoint* pts, uint32_t count, pageres* page)
{
    return linesTo(pts, count, page);
}

Result VORALinesTo16(const vora::VORAPoint16* pts, uint32_t count, pageres* page)
{
    return linesTo(pts, count, page);
}

Result VORABezier3To(const vora::VORAPoint* pts, pageres* page)
{
    return bezier3To(pts, page);
}

Result VORABezier3To16(const vora::VORAPoint16* pts, pageres* page)
{
    return bezier3To(pts, page);
}

Result VORAGroupBezier3To(const vora::VORAPoint* pts, uint32_t count, pageres* page)
{
    return groupBezier3To(pts, count, page);
}

Result VORAGroupBezier3To16(const vora::VORAPoint16* pts, uint32_t count, pageres* page)
{
    return groupBezier3To(pts, count, page);
}

Result VORAClosePath(pageres* page)
{
    subpath* last = page->path->last;
    if (last != nullptr && last->closed == 0) {
        last->closed = 1;
        page->state->currentPoint = last->start;
    }
    return kOK;
}

Result VORAScanLines(const vora::IMMDXPoint* spans, int32_t y, uint32_t count, pageres* page)
{
    return scanLines(spans, static_cast<float>(y), count, page);
}

Result VORAScanLines16(const vora::IMMDXPoint16* spans, int16_t y, uint32_t count, pageres* page)
{
    return scanLines(spans, static_cast<float>(y), count, page);
}

}  // namespace render
