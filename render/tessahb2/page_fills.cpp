// TessaHB2's four trapezoid fills and the trapezoid output, over the
// engine's row rules and side stepping.

#include "render/tessahb2/page_fills.h"

#include "render/geometry/raster_rules.h"
#include "render/geometry/trapezoids.h"

namespace render::tessahb2 {

namespace {

using raster::SideStep;

bool vertical(const edge* e)
{
    return e->xTop == e->xBottom;
}

// The first failure is kept: a later success must not hide it.
void keep(Result& result, Result call)
{
    if (result == kOK) {
        result = call;
    }
}

// Spans of rows first..last from a left and a right column source, one
// raster emitter call per non-empty row; the columns stay within 32 bits
// for edges whose ends do.
template <class Left, class Right>
Result fillRows(int32_t first, int32_t last, Left left, Right right, device* dev)
{
    Result result = kOK;
    for (int64_t y = first; y <= last; ++y) {
        const int64_t xl = left();
        const int64_t xr = right() - 1;
        if (xr >= xl) {
            keep(result,
                 dev->rasterEmitter(static_cast<int32_t>(xl), static_cast<int32_t>(xr), static_cast<int32_t>(y), dev));
        }
    }
    return result;
}

// A sloped side's column for each row in turn.
auto walk(SideStep& side)
{
    return [&side]() {
        const int64_t x = side.x();
        side.next();
        return x;
    };
}

auto fixed(int64_t x)
{
    return [x]() { return x; };
}

}  // namespace

Result GDITrapezoidFill(trapezoid* t, int32_t first, int32_t last, device* dev)
{
    SideStep left{t->left, first, dev->gdiRule};
    SideStep right{t->right, first, dev->gdiRule};
    return fillRows(first, last, walk(left), walk(right), dev);
}

Result GDILeftConstFill(trapezoid* t, int32_t first, int32_t last, device* dev)
{
    SideStep right{t->right, first, dev->gdiRule};
    return fillRows(first, last, fixed(t->left->dlColumn), walk(right), dev);
}

Result GDIRightConstFill(trapezoid* t, int32_t first, int32_t last, device* dev)
{
    SideStep left{t->left, first, dev->gdiRule};
    return fillRows(first, last, walk(left), fixed(t->right->dlColumn), dev);
}

Result GDIRectangleFill(trapezoid* t, int32_t first, int32_t last, device* dev)
{
    const int32_t xl = t->left->dlColumn;
    const int64_t xr = int64_t{t->right->dlColumn} - 1;
    if (xl > xr) {
        return kOK;
    }
    return dev->blockEmitter(xl, static_cast<int32_t>(xr), first, last, dev);
}

Result GDIFill(trapezoid* t, int32_t first, int32_t last, device* dev)
{
    const bool left = vertical(t->left);
    const bool right = vertical(t->right);
    if (left && right) {
        return GDIRectangleFill(t, first, last, dev);
    }
    if (left) {
        return GDILeftConstFill(t, first, last, dev);
    }
    if (right) {
        return GDIRightConstFill(t, first, last, dev);
    }
    return GDITrapezoidFill(t, first, last, dev);
}

Result AppendTrapezoid(const trapezoid* t, device* dev)
{
    return dAppendTrapezList(t, &dev->regionList);
}

Result dOutputTrapezoid(trapezoid* t, int32_t fill, device* dev)
{
    if (fill == GDFillClip) {
        return AppendTrapezoid(t, dev);
    }
    if (fill != GDFillPaint && fill != GDFillBitmap) {
        return kOK;
    }
    const int32_t first = raster::firstRowOf(t->yTop, dev->gdiRule);
    const int32_t last = raster::lastRowOf(t->yBottom, dev->gdiRule);
    return first <= last ? GDIFill(t, first, last, dev) : kOK;
}

}  // namespace render::tessahb2
