// TessaHB2's trapezoid clipping over the engine's polygon cut.

#include "render/tessahb2/page_clip.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "render/geometry/clip_polygon.h"
#include "render/geometry/clip_stack.h"
#include "render/geometry/edges.h"
#include "render/geometry/raster_rules.h"
#include "render/geometry/region.h"
#include "render/geometry/trapezoids.h"
#include "render/tessahb2/page_fills.h"

namespace render::tessahb2 {

namespace {

// Cuts trapezoids against a clip and passes what remains to the fills or to the device's region
// list. dClipTrapezoid decides by bounding box whether to drop a trapezoid, output it whole, cut
// it against one rectangle or walk a list of region pieces. For each cut, the steepness of the
// sides selects the ordinary or the 64-bit intersection. The default clip is built here too, in
// the same units of a sixteenth of a pixel that the trapezoids use.
GDBox boxOf(const trapezoid* t)
{
    return {std::min(t->xLeftTop, t->xLeftBottom), std::max(t->xRightTop, t->xRightBottom), t->yTop, t->yBottom};
}

}  // namespace

// Returns 1 when a side runs sideways by at least 16 times the height: with height 10, a run of
// 160 gives 1 and 159 gives 0. Zero height gives 1 whatever the run. The differences are taken in
// 64 bits because those of two 32-bit ends can overflow.
int trapezChecker(const trapezoid* t)
{
    const int64_t h = (int64_t{t->yBottom} - t->yTop) * 16;
    const int64_t left = std::llabs(int64_t{t->xLeftBottom} - t->xLeftTop);
    const int64_t right = std::llabs(int64_t{t->xRightBottom} - t->xRightTop);
    return left >= h || right >= h ? 1 : 0;
}

int isHighPrecision(const trapezoid* a, const trapezoid* b)
{
    return trapezChecker(a) != 0 ? 1 : trapezChecker(b);
}

Result dClipTrapezoid(trapezoid* t, GClip* clip, int32_t fill, device* dev)
{
    assert(t->left != nullptr && t->right != nullptr);
    const GDBox box = boxOf(t);
    const int32_t v = dIsVisible(box, clip->box, clip->isRect);
    if (v == GDVisibleNone) {
        return kOK;
    }
    // This test comes before the shortcut for a visible trapezoid: lying inside the box of a
    // region with several pieces does not prove that the region covers it.
    if (clip->isRect != 1) {
        return GeneralRegionClip(t, &box, clip->region, fill, dev);
    }
    if (v == GDVisibleClip) {
        return RectRegionClip(t, clip->region, fill, dev);
    }
    return dOutputTrapezoid(t, fill, dev);
}

Result GeneralRegionClip(trapezoid* t, const GDBox* box, trapezoid* region, int32_t fill, device* dev)
{
    Result result = kOK;
    // The walk ends at the first piece that starts below t, so the region list must be sorted by
    // rising yTop; a piece out of order would be missed.
    for (trapezoid* r = region; r != nullptr && result == kOK && r->yTop <= t->yBottom; r = r->next) {
        // A piece ending above t's box is out of sight: skipped before its box is made.
        if (r->yBottom < box->ymin) {
            continue;
        }
        const bool rect = r->xLeftTop == r->xLeftBottom && r->xRightTop == r->xRightBottom;
        const int32_t v = dIsVisible(*box, boxOf(r), rect ? 1 : 0);
        // A rectangle that holds t's whole box leaves nothing for later pieces to add, so t goes
        // out uncut and the walk ends.
        if (rect && v == GDVisibleInside) {
            return dOutputTrapezoid(t, fill, dev);
        }
        if (rect && v == GDVisibleClip) {
            result = RectRegionClip(t, r, fill, dev);
        } else if (!rect && v != GDVisibleNone) {
            result = TrapezRegionClip(t, r, fill, dev);
        }
    }
    return result;
}

// The engine's vertical cut may move t's top down to where a continuing
// region piece starts; this walk reads t whole for every piece, so it cuts a copy.
Result TrapezRegionClip(trapezoid* t, trapezoid* r, int32_t fill, device* dev)
{
    trapezoid copy = *t;
    t = &copy;
    // One nearly level side in either trapezoid is enough to need the 64-bit cut.
    if (tessahb2::isHighPrecision(t, r) != 0) {
        LIntersect poly{};
        GetIntersect64(t, r, &poly, fill);
        return polygon::outputIntersect64(&poly, fill, dev);
    }
    return polygon::getIntersect(t, r, fill, dev);
}

Result RectRegionClip(trapezoid* t, trapezoid* r, int32_t fill, device* dev)
{
    // The cut works on a copy because GeneralRegionClip passes the same t again for the next
    // piece. Only t's slopes are tested, as r's sides are upright.
    trapezoid copy = *t;
    t = &copy;
    if (trapezChecker(t) != 0) {
        LIntersect poly{};
        GetIntersectWithRectRegion64(t, r, &poly, fill);
        return polygon::outputIntersect64(&poly, fill, dev);
    }
    return polygon::getIntersectWithRect(t, r, fill, dev);
}

Result dOutputTrapezoid64(const DLTrapez* l, int32_t fill, device* dev)
{
    trapezoid t = dTrapezOf(l);
    // A clip fill keeps the trapezoid before any row is computed, so one too thin to cover a row
    // still joins the region.
    if (fill == GDFillClip) {
        return AppendTrapezoid(&t, dev);
    }
    if (fill != GDFillPaint && fill != GDFillBitmap) {
        return kOK;
    }
    // The rows come from the 64-bit ends in l, not from the converted t, and are narrowed only
    // once the range is known to hold a row.
    const int64_t first = raster::firstRowOf64(l->yTop, dev->gdiRule);
    const int64_t last = raster::lastRowOf64(l->yBottom, dev->gdiRule);
    if (first > last || t.left == nullptr || t.right == nullptr) {
        return kOK;
    }
    return GDIFill(&t, static_cast<int32_t>(first), static_cast<int32_t>(last), dev);
}

Result GDDotPaint(const GDBox* box, GClip* clip, int32_t visibility, device* dev)
{
    const int32_t x = box->xmin;
    const int32_t y = box->ymin;
    const bool down = raster::topRows(dev->gdiRule);
    // The dot is 32 units, or two pixels, on each side. The raster rule decides whether it extends
    // down or up from y: for y = 160 it spans 160 to 192 or 128 to 160.
    const int32_t top = down ? y : y - 32;
    const int32_t bottom = down ? y + 32 : y;
    edge left{};
    edge right{};
    render::dSetEdgeMember4(x, top, x, bottom, &left, dev->gdiRule);
    render::dSetEdgeMember4(x + 32, top, x + 32, bottom, &right, dev->gdiRule);
    trapezoid t{nullptr, top, bottom, x, x, x + 32, x + 32, &left, &right};
    if (visibility == GDVisibleInside) {
        return dOutputTrapezoid(&t, GDFillPaint, dev);
    }
    return dClipTrapezoid(&t, clip, GDFillPaint, dev);
}

trapezoid* GDGetRegion(GDBox* out, device* dev)
{
    return dTakeTrapezList(&dev->regionList, out);
}

Result DefaultClip(device* dev)
{
    // Print type 1 has half the columns, rounded up: a width of 5 gives 3 and a width of 4 gives
    // 2.
    const int32_t columns = dev->printType == 1 ? (dev->pageWidth - 1) / 2 + 1 : dev->pageWidth;
    const GDPoint o = raster::pageOrigin(dev);
    const int32_t x1 = o.x + columns;
    const int32_t y1 = o.y + dev->pageHeight;
    trapezoid* region = GDSetDefaultClipTrapez(o.x, x1, o.y, y1, dev->gdiRule);
    if (region == nullptr) {
        return kMemFull;
    }
    // The old region goes only after the new one exists, so kMemFull leaves the previous default
    // clip in force.
    DisposeDefaultClip(dev->job);
    dSetDefaultRegion(
        &dev->job->defaultClip, region, GDBox{o.x * 16, x1 * 16, o.y * 16, y1 * 16},
        GBox{static_cast<float>(o.x), static_cast<float>(x1), static_cast<float>(o.y), static_cast<float>(y1)});
    return kOK;
}

void DisposeDefaultClip(gglobal* job)
{
    dFreeDefaultRegion(&job->defaultClip);
}

}  // namespace render::tessahb2
