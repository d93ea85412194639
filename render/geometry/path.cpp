// Path records: sub-paths and cells cut from the pool, linking, boxes.

#include <cmath>
#include <limits>
#include <new>

#include "render/core/memory.h"
#include "render/geometry/path.h"

namespace render {

namespace {

// Takes raw pool memory and builds a value-initialised cell in it. The kind is what identifies the
// cell's type through a pathcell pointer, so callers must pass the constant that belongs to Cell.
template <class Cell>
Cell* cutCell(pathstack* pool, int32_t kind)
{
    void* memory = GetPathCell(sizeof(Cell), pool);
    if (memory == nullptr) {
        return nullptr;
    }
    auto* cell = new (memory) Cell{};
    cell->kind = kind;
    return cell;
}

}  // namespace

int32_t truncToInt32(float v)
{
    // The common case first: one range test, false for NaN.
    if (v > -2147483648.0f && v < 2147483648.0f) {
        return static_cast<int32_t>(v);
    }
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= 2147483648.0f) {
        return std::numeric_limits<int32_t>::max();
    }
    if (v < -2147483648.0f) {
        return std::numeric_limits<int32_t>::min();
    }
    // Only -2147483648 itself gets here; it fits, but the strict test at the top left it out.
    return static_cast<int32_t>(v);
}

// The else is sound only because the box already holds a point: with an inverted starting box, a
// first point would set the minimum and miss the maximum. NaN fails each comparison and changes
// nothing.
void gEncloseWithBox(GBox* box, float x, float y)
{
    if (x < box->xmin) {
        box->xmin = x;
    } else if (x > box->xmax) {
        box->xmax = x;
    }
    if (y < box->ymin) {
        box->ymin = y;
    } else if (y > box->ymax) {
        box->ymax = y;
    }
}

void gUnionBox(GBox* box, const GBox& other)
{
    box->xmin = std::fmin(box->xmin, other.xmin);
    box->xmax = std::fmax(box->xmax, other.xmax);
    box->ymin = std::fmin(box->ymin, other.ymin);
    box->ymax = std::fmax(box->ymax, other.ymax);
}

// The path and its pool are made together; if the pool can't be had, the path is freed and null
// returned. The box isn't set here, gAppendSubPath fills it with the first sub-path.
GPath* gInitPath()
{
    auto* path = static_cast<GPath*>(VORAMem_Alloc(sizeof(GPath), 0));
    if (path == nullptr) {
        return nullptr;
    }
    path->pool = InitPathCell();
    if (path->pool == nullptr) {
        VORAMem_Free(path);
        return nullptr;
    }
    path->first = nullptr;
    path->last = nullptr;
    return path;
}

void gFreePath(GPath* path)
{
    if (path != nullptr) {
        // The pool goes first, as its pointer is read from the path.
        EndPathCell(path->pool);
        VORAMem_Free(path);
    }
}

// Empties the path but keeps it and its pool for further use. The old box stays until the next
// append, which overwrites it because last is null.
void gDisposePath(GPath* path)
{
    if (path->first != nullptr) {
        FreePathCell(path->first, path->pool);
        path->first = nullptr;
        path->last = nullptr;
    }
}

subpath* gNewSubPath(pathstack* pool)
{
    void* memory = GetPathCell(sizeof(subpath), pool);
    if (memory == nullptr) {
        return nullptr;
    }
    return new (memory) subpath{};
}

// Shrinks the box to the starting point, so it has to come before any cell is added.
void gMakeMoveto(float x, float y, subpath* sub)
{
    sub->start = DRPoint{x, y};
    sub->closed = 0;
    sub->box = GBox{x, x, y, y};
}

// Appends at the tail in constant time. An empty sub-path has both pointers null, and its first
// cell becomes both first and last.
void LinkPathCell(pathcell* cell, subpath* sub)
{
    if (sub->first == nullptr) {
        sub->first = cell;
    }
    if (sub->last != nullptr) {
        sub->last->next = cell;
    }
    cell->next = nullptr;
    sub->last = cell;
}

Result gMakeLineto(float x, float y, subpath* sub, pathstack* pool)
{
    // The cell is taken before sub is touched, so kMemFull leaves the sub-path as it was; the
    // other segment makers keep this order.
    auto* cell = cutCell<LinetoCell>(pool, CellLineto);
    if (cell == nullptr) {
        return kMemFull;
    }
    cell->p = DRPoint{x, y};
    LinkPathCell(cell, sub);
    gEncloseWithBox(&sub->box, x, y);
    return kOK;
}

Result gMakeI_Lineto(int32_t x, int32_t y, subpath* sub, pathstack* pool)
{
    auto* cell = cutCell<I_LinetoCell>(pool, CellI_Lineto);
    if (cell == nullptr) {
        return kMemFull;
    }
    // The cell keeps the integers exactly; only the box works in float, where values beyond 2^24
    // may be rounded.
    cell->p = vora::VORAPoint{x, y};
    LinkPathCell(cell, sub);
    gEncloseWithBox(&sub->box, static_cast<float>(x), static_cast<float>(y));
    return kOK;
}

Result gMakeBezier3to(const DRPoint* p1, const DRPoint* p2, const DRPoint* p3, subpath* sub, pathstack* pool)
{
    auto* cell = cutCell<Bezier3Cell>(pool, CellBezier3to);
    if (cell == nullptr) {
        return kMemFull;
    }
    cell->p[0] = *p1;
    cell->p[1] = *p2;
    cell->p[2] = *p3;
    LinkPathCell(cell, sub);
    // A Bezier curve stays within the hull of its end and control points, so enclosing them covers
    // it, though the box may be larger than the curve.
    for (const DRPoint& p : cell->p) {
        gEncloseWithBox(&sub->box, p.x, p.y);
    }
    return kOK;
}

Result gMakeI_Bezier3to(const vora::VORAPoint* p1, const vora::VORAPoint* p2, const vora::VORAPoint* p3, subpath* sub,
                        pathstack* pool)
{
    auto* cell = cutCell<I_Bezier3Cell>(pool, CellI_Bezier3to);
    if (cell == nullptr) {
        return kMemFull;
    }
    cell->p[0] = *p1;
    cell->p[1] = *p2;
    cell->p[2] = *p3;
    LinkPathCell(cell, sub);
    for (const vora::VORAPoint& p : cell->p) {
        gEncloseWithBox(&sub->box, static_cast<float>(p.x), static_cast<float>(p.y));
    }
    return kOK;
}

Result gMakeArcto(const DRPoint* p0, const DRPoint* pts, int32_t sweep, int32_t radius, subpath* sub, pathstack* pool)
{
    auto* cell = cutCell<ArctoCell>(pool, CellArcto);
    if (cell == nullptr) {
        return kMemFull;
    }
    const DRPoint p1 = pts[0];
    const DRPoint p2 = pts[1];
    const DRPoint p3 = pts[2];
    // Stores the cubic as a3 t^3 + a2 t^2 + a1 t + p0. Evenly spaced x values 0, 1, 2, 3 give a3 =
    // 3 - 3 = 0, a2 = 0 and a1 = 3, a straight run. p0 itself isn't stored, so whoever evaluates
    // the cell needs the point where the previous one ended.
    cell->a3 = DRPoint{(p3.x - p0->x) + 3.0f * (p1.x - p2.x), (p3.y - p0->y) + 3.0f * (p1.y - p2.y)};
    cell->a2 = DRPoint{3.0f * (p0->x - 2.0f * p1.x + p2.x), 3.0f * (p0->y - 2.0f * p1.y + p2.y)};
    cell->a1 = DRPoint{3.0f * (p1.x - p0->x), 3.0f * (p1.y - p0->y)};
    cell->radius = radius;
    cell->sweep = sweep;
    LinkPathCell(cell, sub);
    for (const DRPoint& p : {p1, p2, p3}) {
        gEncloseWithBox(&sub->box, p.x, p.y);
    }
    return kOK;
}

void gAppendSubPath(GPath* path, subpath* sub)
{
    // Tested before linking: with no sub-path yet, the box holds nothing valid and is copied over
    // rather than united.
    if (path->last == nullptr) {
        path->box = sub->box;
    } else {
        gUnionBox(&path->box, sub->box);
    }
    if (path->first == nullptr) {
        path->first = sub;
    }
    if (path->last != nullptr) {
        path->last->next = sub;
    }
    sub->next = nullptr;
    path->last = sub;
}

void gMergeSubPath(GPath* path, subpath* sub)
{
    subpath* last = path->last;
    if (last != nullptr) {
        gUnionBox(&last->box, sub->box);
        gUnionBox(&path->box, sub->box);
        // Splices the cells onto the end of the last sub-path, whose own start point and closed
        // flag remain. A sub without cells must not overwrite last->last with null, which would
        // lose the tail.
        if (sub->first != nullptr) {
            if (last->first == nullptr) {
                last->first = sub->first;
            } else {
                last->last->next = sub->first;
            }
            last->last = sub->last;
        }
    }
    VORAMem_Free(sub);
}

void gDisposeSubPath(subpath* sub, pathstack* pool)
{
    FreePathCell(sub, pool);
}

void gDisposePathCell(pathcell* cell, pathstack* pool)
{
    if (cell != nullptr) {
        FreePathCell(cell, pool);
    }
}

}  // namespace render
