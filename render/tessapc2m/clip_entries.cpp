// TessaPC2m's clips: a clip made from the current path on the shared clip
// road (render/geometry/clip_path.h) over the mono page device, the page
// rectangle put back, and the page's clip stack.

#include "render/geometry/clip_path.h"
#include "render/geometry/clip_stack.h"
#include "render/tessapc2m/entries.h"
#include "render/tessapc2m/job.h"
#include "render/tessapc2m/page_geometry.h"

namespace render::tessapc2m {

namespace {

// The state, its path and the device as the clip road sees them. New edges
// go to the pool area while the region is made; the device's own chain
// waits beside.
struct StateClipOps {
    gstate* state;
    mono::device* dev;
    GPath* path;
    uint8_t& sealed;
    GClip& clip;
    _CClip* stack;
    const GClip& defaultClip;
    bool ruleSet;
    GBox pageBox;
    _EdgeStorage* own = nullptr;

    Result outline(const GBox& box) { return mono::gMakeFillOutline(box, state, dev); }
    void disposeEdges() { mono::GDDisposeEdge(dev); }
    Result paint(int32_t rule, GClip* c) { return mono::GDPaint(rule, c, GDFillClip, dev); }
    DTrapezList& regionList() { return dev->regionList; }
    trapezoid* takeRegion(GDBox* box) { return dTakeTrapezList(&dev->regionList, box); }
    _EdgeStorage** begin(_EdgeStorage* area)
    {
        own = dev->edgeStorage;
        dev->edgeStorage = area;
        return &dev->edgeStorage;
    }
    void end() { dev->edgeStorage = own; }
    void disposePath() { gDisposePath(path); }
};

}  // namespace

void releaseStateClip(pagerec* page, gstate* state, const GClip& kept)
{
    gReleaseClip(page->clipStack, page->defaultClip, kept, state->clip);
    state->clip = GClip{};
}

void disposeClipStack(pagerec* page)
{
    _CClip* stack = page->clipStack;
    if (stack == nullptr) {
        return;
    }
    // An entry may hold the page rectangle, which goes with the page.
    for (int32_t i = 0; i < stack->count; ++i) {
        GClip& entry = stack->entries[i];
        if (entry.region != page->defaultClip.region) {
            dUnlinkTrapezList(entry.region);
        }
        entry = GClip{};
    }
    stack->count = 0;
    deleteCClip(stack);
    page->clipStack = nullptr;
}

namespace paths {

uint16_t VORAClip(uint16_t rule, uint16_t mode, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return kBadArg;
    }
    gstate* state = page->state;
    mono::device* dev = page->dev;
    StateClipOps ops{state,
                     dev,
                     &state->path,
                     state->sealedPath,
                     state->clip,
                     page->clipStack,
                     page->defaultClip,
                     dev->gdiRule != DGDIRuleNone && page->defaultClip.region != nullptr,
                     GBox{0.0f, static_cast<float>(dev->pageWidth), 0.0f, static_cast<float>(dev->pageHeight)}};
    return clippath::clipWithPath(rule, mode, ops);
}

uint16_t VORAClearClip(uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return kBadArg;
    }
    releaseStateClip(page, page->state, page->defaultClip);
    page->state->clip = page->defaultClip;
    return kOK;
}

uint16_t VORAPushClip(uint64_t handle)
{
    pagerec* page = pageOf(handle);
    return page == nullptr ? kBadArg : gPushClip(page->clipStack, page->state->clip);
}

uint16_t VORAPopClip(uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return kBadArg;
    }
    gPopClip(page->clipStack, &page->state->clip, page->defaultClip);
    return kOK;
}

uint16_t VORAVoidPushClip(uint64_t handle)
{
    return pageOf(handle) == nullptr ? kBadArg : kOK;
}

}  // namespace paths

}  // namespace render::tessapc2m
