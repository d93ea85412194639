// The fill outline of the page's path: the shared outline steps
// (fill_outline.h) with this library's curve flattening, which draws
// curves within one pixel as their control polygon.

#include <cstdlib>

#include "render/geometry/bezier_halves.h"
#include "render/geometry/edges.h"
#include "render/geometry/fill.h"
#include "render/geometry/fill_outline.h"
#include "render/geometry/gstate.h"

namespace render {

namespace {

using Hb4 = outline::EngineProfile<device, gstate>;
using Outline = outline::FillOutline<Hb4>;

}  // namespace

// Answers 1 when the boxes are apart, 0 when a lies wholly within b, and 2 for a partial overlap
// or when b lies inside a. The comparisons are strict, so boxes that share just a border are not
// apart: a spanning x 0 to 5 and b spanning 5 to 9 give 2 if their rows overlap.
int32_t gIsVisible(const GBox& a, const GBox& b)
{
    if (b.xmin > a.xmax || a.xmin > b.xmax || b.ymin > a.ymax || a.ymin > b.ymax) {
        return 1;
    }
    if (a.xmin >= b.xmin && a.xmax <= b.xmax && a.ymin >= b.ymin && a.ymax <= b.ymax) {
        return 0;
    }
    return 2;
}

// Gathers a curve's points one by one while their extent stays within one pixel. The caller must
// seed min and max with a real point, because each call moves at most one of the two bounds per
// axis, and must leave room in list, whose size is not checked here.
int IsSmallBezier3(int32_t x, int32_t y, GDPoint* min, GDPoint* max, GDPoint* list, int32_t* count)
{
    if (min == nullptr || max == nullptr || list == nullptr || count == nullptr) {
        return 0;
    }
    // A repeat of the last point is accepted without being stored, so the list holds no
    // zero-length steps.
    if (*count > 0 && list[*count - 1].x == x && list[*count - 1].y == y) {
        return 1;
    }
    if (x < min->x) {
        min->x = x;
    } else if (x > max->x) {
        max->x = x;
    }
    // One pixel is 65536 in 16.16, so an extent of exactly one pixel still passes. The difference
    // is taken in 64 bits because two 32-bit coordinates can lie further apart than 32 bits hold.
    // On a refusal min and max stay widened although the point is not stored.
    if (int64_t{max->x} - min->x >= 65537) {
        return 0;
    }
    if (y < min->y) {
        min->y = y;
    } else if (y > max->y) {
        max->y = y;
    }
    if (int64_t{max->y} - min->y >= 65537) {
        return 0;
    }
    list[*count] = GDPoint{x, y};
    ++*count;
    return 1;
}

Result FixedBezier3Fill(GDPoint p0, GDPoint p1, GDPoint p2, GDPoint p3, int16_t depth, int32_t flatness, device* dev)
{
    return outline::engineBezier3Fill(p0, p1, p2, p3, depth, flatness, dev);
}

// The curve starts at info->fixedPoint, so p holds just the points that follow it.
Result FixedBezier3Common(_pre_info* info, const GDPoint* p, const gstate* state, device* dev)
{
    return Hb4::fixedBezier(info->fixedPoint, p, *state, dev);
}

// From here to DiffBezier3 the steps forward to the shared template bound to this library's device
// and gstate through Hb4, so their behaviour is changed there.
Result FixedLine(_pre_info* info, DRPoint end, device* dev)
{
    return Outline::FixedLine(info, end, dev);
}

Result FixedI_Line(_pre_info* info, vora::VORAPoint end, device* dev)
{
    return Outline::FixedI_Line(info, end, dev);
}

Result FixedBezier3(_pre_info* info, const DRPoint* p, const gstate* state, device* dev)
{
    return Outline::FixedBezier3(info, p, state, dev);
}

Result FixedI_Bezier3(_pre_info* info, const vora::VORAPoint* p, const gstate* state, device* dev)
{
    return Outline::FixedI_Bezier3(info, p, state, dev);
}

Result FixedDiffBezier3(_pre_info* info, const ArctoCell* arc, const gstate* state, device* dev)
{
    return Outline::FixedDiffBezier3(info, arc, state, dev);
}

Result Get_Solution(_pre_info* info, const GDPoint* k, int32_t n, device* dev)
{
    return Outline::Get_Solution(info, k, n, dev);
}

Result LineProcess(_pre_info* info, DRPoint end, device* dev)
{
    return Outline::LineProcess(info, end, dev);
}

Result I_LineProcess(_pre_info* info, vora::VORAPoint end, device* dev)
{
    return Outline::I_LineProcess(info, end, dev);
}

Result Bezier3Fill(DRPoint p0, DRPoint p1, DRPoint p2, DRPoint p3, int16_t depth, float flatness, const _pre_info* info,
                   device* dev)
{
    return Outline::Bezier3Fill(p0, p1, p2, p3, depth, flatness, info, dev);
}

Result Bezier3Process(_pre_info* info, const DRPoint* p, const gstate* state, device* dev)
{
    return Outline::Bezier3Process(info, p, state, dev);
}

Result I_Bezier3Process(_pre_info* info, const vora::VORAPoint* p, const gstate* state, device* dev)
{
    return Outline::I_Bezier3Process(info, p, state, dev);
}

Result DiffBezier3(_pre_info* info, const ArctoCell* arc, const gstate* state, device* dev)
{
    return Outline::DiffBezier3(info, arc, state, dev);
}

// SetRegistType gets the page first; path, state and device are read from the page after it
// returns.
Result gMakeFillOutline(const GBox& clipBox, pageres* page)
{
    SetRegistType(page);
    return Outline::gMakeFillOutline(clipBox, page->path, page->state, page->dev);
}

}  // namespace render
