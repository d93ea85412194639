// The path entry points: moves, lines, curves, spans, close, new and sealed.

#include "render/geometry/path_entries.h"

#include "render/geometry/gstate.h"

namespace render {

namespace {

// Path building takes user-space points in 32-bit or 16-bit form, widens them to float, transforms
// them by the page's matrix and stores device-space cells in the path. The templates hold the
// shared checks and loops, and the exported functions mainly pick the point type. PathTarget
// carries the path, matrix, current point and mode flags between them. Lines and curves extend the
// last sub-path, so one must exist before they are called, while a move or a scan line starts its
// own. A sub-path is linked into the path only once its first cells are made.
float coordinate(int32_t v, bool /*unsigned16*/)
{
    return static_cast<float>(v);
}

float coordinate(int16_t v, bool unsigned16)
{
    return unsigned16 ? static_cast<float>(static_cast<uint16_t>(v)) : static_cast<float>(v);
}

template <class Point>
DRPoint userPoint(const Point& p, const PathTarget& t)
{
    return DRPoint{coordinate(p.x, t.unsigned16), coordinate(p.y, t.unsigned16)};
}

vora::VORAPoint wholeDots(DRPoint p)
{
    return vora::VORAPoint{truncToInt32(p.x), truncToInt32(p.y)};
}

template <class Point>
Result linesTo(const Point* pts, uint32_t count, const PathTarget& t)
{
    // An empty or null list is reported before the missing sub-path, so such a call gives kBadArg
    // even when there is no current point.
    if (count == 0 || pts == nullptr) {
        return kBadArg;
    }
    if (t.path->last == nullptr) {
        return kNoCurrentPoint;
    }
    // The callback hands back both a result and the last transformed point. The loop stops at the
    // first cell that fails, and end then holds the point of that cell.
    return appendToPath(t, [&](subpath* sub, pathstack* pool) {
        AppendEnd end{kOK, {}};
        for (uint32_t i = 0; i < count && end.result == kOK; ++i) {
            end.end = transPoint(*t.matrix, userPoint(pts[i], t));
            if (t.intPath) {
                // Only the stored cell loses its fraction, and only after the transform. The end
                // point given back stays in float.
                const vora::VORAPoint p = wholeDots(end.end);
                end.result = gMakeI_Lineto(p.x, p.y, sub, pool);
            } else {
                end.result = gMakeLineto(end.end.x, end.end.y, sub, pool);
            }
        }
        return end;
    });
}

// Checks nothing itself: the callers must make sure that a sub-path exists, that pts is not null
// and that count is a multiple of 3. A count of 6 reads points 0 to 2 and then 3 to 5.
template <class Point>
Result curvesTo(const Point* pts, uint32_t count, const PathTarget& t)
{
    return appendToPath(t, [&](subpath* sub, pathstack* pool) {
        AppendEnd end{kOK, {}};
        for (uint32_t i = 0; i < count && end.result == kOK; i += 3) {
            const DRPoint p[3] = {
                transPoint(*t.matrix, userPoint(pts[i], t)),
                transPoint(*t.matrix, userPoint(pts[i + 1], t)),
                transPoint(*t.matrix, userPoint(pts[i + 2], t)),
            };
            if (t.intPath) {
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
Result bezier3To(const Point* pts, const PathTarget& t)
{
    // A null array shares the result of a missing sub-path here, while linesTo answers it with
    // kBadArg.
    if (t.path->last == nullptr || pts == nullptr) {
        return kNoCurrentPoint;
    }
    return curvesTo(pts, 3, t);
}

template <class Point>
Result groupBezier3To(const Point* pts, uint32_t count, const PathTarget& t)
{
    // A count that is no multiple of 3 would read past the caller's array.
    if (count == 0 || count % 3 != 0) {
        return kBadArg;
    }
    if (t.path->last == nullptr || pts == nullptr) {
        return kNoCurrentPoint;
    }
    return curvesTo(pts, count, t);
}

Result moveTo(DRPoint user, const PathTarget& t)
{
    GPath* path = t.path;
    subpath* sub = gNewSubPath(path->pool);
    // Nothing has been changed yet, so a failed allocation leaves the path and the current point
    // as they were.
    if (sub == nullptr) {
        return kMemFull;
    }
    const DRPoint p = transPoint(*t.matrix, user);
    gMakeMoveto(p.x, p.y, sub);
    gAppendSubPath(path, sub);
    *t.currentPoint = p;
    return kOK;
}

// Turns each span into an open sub-path of its own, from sx to ex at height y. The current point
// ends at the start of the last span added, not at its end.
template <class Span>
Result scanLines(const Span* spans, float y, uint32_t count, const PathTarget& t)
{
    if (count == 0 || spans == nullptr) {
        return kBadArg;
    }
    GPath* path = t.path;
    const GMatrix& m = *t.matrix;
    for (uint32_t i = 0; i < count; ++i) {
        subpath* sub = gNewSubPath(path->pool);
        if (sub == nullptr) {
            return kMemFull;
        }
        const DRPoint p0 = transPoint(m, DRPoint{coordinate(spans[i].sx, t.unsigned16), y});
        const DRPoint p1 = transPoint(m, DRPoint{coordinate(spans[i].ex, t.unsigned16), y});
        gMakeMoveto(p0.x, p0.y, sub);
        const Result result = gMakeLineto(p1.x, p1.y, sub, path->pool);
        if (result != kOK) {
            // This sub-path is not linked into the path yet, so it has to go back to the pool
            // here. Spans added before it stay in the path.
            gDisposeSubPath(sub, path->pool);
            return result;
        }
        gAppendSubPath(path, sub);
        *t.currentPoint = p0;
    }
    return kOK;
}

}  // namespace

// The matrix and current point are held by address, so writes to the current point reach the
// page's state. The two mode flags are worked out once, here, and do not follow later changes of
// the state.
PathTarget::PathTarget(pageres* page)
    : path(page->path), matrix(&page->state->matrix), currentPoint(&page->state->currentPoint),
      intPath(page->state->intPath == 1), floatRect(page->dev->pageMode == kPageModeFloatRect)
{}

Result VORANewPath(const PathTarget& t)
{
    gDisposePath(t.path);
    return kOK;
}

// The seal saves the path from one paint: consumePath clears the flag instead of disposing of the
// path.
Result VORASealedPath(pageres* page)
{
    page->state->sealed = 1;
    return kOK;
}

Result VORAMoveTo(int32_t x, int32_t y, const PathTarget& t)
{
    return moveTo(DRPoint{static_cast<float>(x), static_cast<float>(y)}, t);
}

Result VORAMoveTo16(int16_t x, int16_t y, const PathTarget& t)
{
    return moveTo(DRPoint{static_cast<float>(x), static_cast<float>(y)}, t);
}

Result VORALinesTo(const vora::VORAPoint* pts, uint32_t count, const PathTarget& t)
{
    return linesTo(pts, count, t);
}

Result VORALinesTo16(const vora::VORAPoint16* pts, uint32_t count, const PathTarget& t)
{
    return linesTo(pts, count, t);
}

Result VORABezier3To(const vora::VORAPoint* pts, const PathTarget& t)
{
    return bezier3To(pts, t);
}

Result VORABezier3To16(const vora::VORAPoint16* pts, const PathTarget& t)
{
    return bezier3To(pts, t);
}

Result VORAGroupBezier3To(const vora::VORAPoint* pts, uint32_t count, const PathTarget& t)
{
    return groupBezier3To(pts, count, t);
}

Result VORAGroupBezier3To16(const vora::VORAPoint16* pts, uint32_t count, const PathTarget& t)
{
    return groupBezier3To(pts, count, t);
}

Result VORAClosePath(const PathTarget& t)
{
    subpath* last = t.path->last;
    // Closing only sets a flag and moves the current point back to the start; no line cell is
    // added. A second close, or one without a sub-path, changes nothing and still gives kOK.
    if (last != nullptr && last->closed == 0) {
        last->closed = 1;
        *t.currentPoint = last->start;
    }
    return kOK;
}

Result VORAScanLines(const vora::IMMDXPoint* spans, int32_t y, uint32_t count, const PathTarget& t)
{
    return scanLines(spans, static_cast<float>(y), count, t);
}

Result VORAScanLines16(const vora::IMMDXPoint16* spans, int16_t y, uint32_t count, const PathTarget& t)
{
    return scanLines(spans, static_cast<float>(y), count, t);
}

}  // namespace render
