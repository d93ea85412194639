// TessaHB2's fills over the engine's region sweep.

#include "render/tessahb2/page_paint.h"

#include <cassert>

#include "render/geometry/edges.h"
#include "render/geometry/raster_rules.h"
#include "render/geometry/region_sweep.h"
#include "render/tessahb2/page_clip.h"
#include "render/tessahb2/page_edges.h"
#include "render/tessahb2/page_fills.h"

namespace render::tessahb2 {

namespace {

// Every chain was closed (GDCloseEdge): each vertex names its leaving edge.
[[maybe_unused]] bool chainsClosed(const device* dev)
{
    for (const cross* c = dev->crosses.first; c != nullptr; c = c->next) {
        if (c->type == DCrossVertex && c->edgeB == nullptr) {
            return false;
        }
    }
    return true;
}

}  // namespace

Result GDPaint(int32_t rule, const GClip* clip, int32_t fill, device* dev)
{
    // The check walks the whole crossing list, but only in builds with assertions on. GDCloseEdge
    // must have run before this call.
    assert(chainsClosed(dev));
    return regions::paint(rule, clip, fill, dev);
}

Result GDPaintSimple(const GClip* clip, int32_t fill, device* dev)
{
    assert(chainsClosed(dev));
    return regions::paintSimple(clip, fill, dev);
}

Result dMakeNZRegion4(int32_t visibility, GClip* clip, int32_t fill, device* dev)
{
    // The two region makers differ only in the winding rule function they hand to the sweep.
    return regions::makeRegion(visibility, clip, fill, dev, CalcNZRule);
}

Result dMakeEORegion4(int32_t visibility, GClip* clip, int32_t fill, device* dev)
{
    return regions::makeRegion(visibility, clip, fill, dev, CalcEORule);
}

Result MakeTrapezoid(trapezoid* t, int32_t visibility, GClip* clip, int32_t fill, device* dev)
{
    return regions::makeTrapezoid(t, visibility, clip, fill, dev);
}

namespace {

// Cuts a round shape into trapezoids, one for each pair of neighbouring points, mirrored about the
// centre's x. The points are offsets from the centre with y pointing up, and must run from top to
// bottom. With centre (100,100) and points (3,10) and (6,8), the slice runs from y 90 to 92, its
// left side from 97 to 94 and its right side from 103 to 106.
template <class Output>
Result roundSlices(const GDPoint* centre, const _roundshape* shape, device* dev, Output output)
{
    const int32_t cx = centre->x;
    const int32_t cy = centre->y;
    Result result = kOK;
    // A shape with fewer than two points draws nothing and returns kOK; the first failing slice
    // ends the loop.
    for (int32_t i = 1; i < shape->count && result == kOK; ++i) {
        const GDPoint a = shape->points[i - 1];
        const GDPoint b = shape->points[i];
        const int32_t top = cy - a.y;
        const int32_t bottom = cy - b.y;
        // A slice that lies between two rows is skipped before the cost of setting up its edges.
        if (raster::firstRowOf(top, dev->gdiRule) > raster::lastRowOf(bottom, dev->gdiRule)) {
            continue;
        }
        edge left{};
        edge right{};
        render::dSetEdgeMember4(cx - a.x, top, cx - b.x, bottom, &left, dev->gdiRule);
        render::dSetEdgeMember4(cx + a.x, top, cx + b.x, bottom, &right, dev->gdiRule);
        trapezoid t{nullptr, top, bottom, cx - a.x, cx - b.x, cx + a.x, cx + b.x, &left, &right};
        // The edges live for one turn of the loop, so output must be done with t when it returns.
        // Both callers paint at once with GDFillPaint, which does not put t on the region list.
        result = output(&t);
    }
    return result;
}

}  // namespace

Result GDRoundLset(const GDPoint* centre, const _roundshape* shape, device* dev)
{
    // There is no clip test on this route, so the caller must already know that the whole shape is
    // visible.
    return roundSlices(centre, shape, dev, [dev](trapezoid* t) { return dOutputTrapezoid(t, GDFillPaint, dev); });
}

Result GDClipedRoundLset(const GDPoint* centre, const _roundshape* shape, GClip* clip, device* dev)
{
    return roundSlices(centre, shape, dev,
                       [clip, dev](trapezoid* t) { return dClipTrapezoid(t, clip, GDFillPaint, dev); });
}

}  // namespace render::tessahb2
