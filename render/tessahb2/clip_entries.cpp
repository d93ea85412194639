// TessaHB2's clip from the path and the page-rectangle clip: the shared
// clip road over this library's state, device and region engine.

#include "entry_points.h"
#include "render/geometry/clip_path.h"
#include "render/tessahb2/page_clip.h"
#include "render/tessahb2/page_edges.h"
#include "render/tessahb2/page_outline.h"
#include "render/tessahb2/page_paint.h"

namespace render::tessahb2 {

namespace {

constexpr int32_t kPgiPrintType = 1;

// The page's width in device dots: half the raster columns on PGI pages.
int32_t clipWidth(const device* dev)
{
    return dev->printType == kPgiPrintType ? (dev->pageWidth - 1) / 2 + 1 : dev->pageWidth;
}

struct StateClipOps {
    gstate* state;
    device* dev;
    GPath* path;
    uint8_t& sealed;
    GClip& clip;
    _CClip* stack;
    const GClip& defaultClip;
    bool ruleSet;
    GBox pageBox;

    Result outline(const GBox& box) { return gMakeFillOutline(box, state, dev); }
    void disposeEdges() { GDDisposeEdge(dev); }
    Result paint(int32_t rule, GClip* c) { return GDPaint(rule, c, GDFillClip, dev); }
    DTrapezList& regionList() { return dev->regionList; }
    trapezoid* takeRegion(GDBox* box) { return GDGetRegion(box, dev); }
    // New edges go to the area; the page's own storage waits beside.
    _EdgeStorage** begin(_EdgeStorage* area)
    {
        dev->savedEdgeStorage = dev->edgeStorage;
        dev->edgeStorage = area;
        return &dev->edgeStorage;
    }
    void end()
    {
        dev->edgeStorage = dev->savedEdgeStorage;
        dev->savedEdgeStorage = nullptr;
    }
    void disposePath() { gDisposePath(path); }
};

}  // namespace

uint16_t RectClip(gstate* state, device* dev)
{
    const uint64_t handle = reinterpret_cast<uintptr_t>(dev->job);
    const GMatrix& m = state->matrix;
    vora::VORAMatrix saved{truncToInt32(m.a), truncToInt32(m.b),  truncToInt32(m.c),
                           truncToInt32(m.d), truncToInt32(m.tx), truncToInt32(m.ty)};
    vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    built::VORASetMatrix(&unit, handle);
    built::VORANewPath(handle);
    uint16_t result = built::VORARectPath(0, 0, clipWidth(dev), dev->pageHeight, handle);
    if (result == kOK) {
        result = built::VORAClip(0, 0, handle);
    } else {
        built::VORANewPath(handle);
    }
    built::VORASetMatrix(&saved, handle);
    return result;
}

namespace built {

uint16_t VORAClip(uint16_t rule, uint16_t mode, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return kBadArg;
    }
    gstate* state = page->state;
    device* dev = page->dev;
    StateClipOps ops{state,
                     dev,
                     &state->path,
                     state->pathSealed,
                     state->clip,
                     page->clipStack,
                     dev->job->defaultClip,
                     dev->gdiRule != DGDIRuleNone,
                     GBox{0.0f, static_cast<float>(clipWidth(dev)), 0.0f, static_cast<float>(dev->pageHeight)}};
    return clippath::clipWithPath(rule, mode, ops);
}

uint16_t VORAClearClip(uint64_t handle)
{
    pagerec* page = pageOf(handle);
    return page == nullptr ? kBadArg : RectClip(page->state, page->dev);
}

}  // namespace built

}  // namespace render::tessahb2
