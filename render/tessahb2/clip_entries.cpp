// TessaHB2's clip from the path, the page-rectangle clip, and the fills
// into the clip (the path, a dot, the stroked path): the shared clip road and the region
// engine over this library's state and device.

#include <cmath>

#include "entry_points.h"
#include "render/geometry/clip_path.h"
#include "render/geometry/raster_rules.h"
#include "render/geometry/region.h"
#include "render/mono/paint_setup.h"
#include "render/mono/pcode_records.h"
#include "render/tessahb2/page_clip.h"
#include "render/tessahb2/page_edges.h"
#include "render/tessahb2/page_outline.h"
#include "render/tessahb2/page_paint.h"
#include "render/tessahb2/page_stroke.h"
#include "render/tessahb2/paint_setup.h"

namespace render::tessahb2 {

namespace {

// Turns the current path into a clip or into paint on the open page, and paints single dots.
// Clipping goes through VORAClip, which wraps the state and device in StateClipOps for the shared
// clip code; RectClip feeds it a page-sized rectangle through the same entry points. A fill builds
// its edges on the device, prepares the paint, then paints or drops those edges. Fills and strokes
// use up the path and then flush what the device still holds.
constexpr int32_t kPgiPrintType = 1;
constexpr uint8_t kCallerWhite = 0xFF;
constexpr uint8_t kCallerCopy = 0xF0;
constexpr int32_t kRopLeave = 0xAA;

// A fill that could only paint white, on a page where nothing is painted
// yet; the state keeps the caller's codes in their dual.
bool whiteOnBlank(const gstate* state, const device* dev)
{
    // White can erase earlier marks, so this holds only while nothing is painted. The 0xFF code
    // counts whatever the colour; the 0xF0 code also needs fore gray 255 and a screen of depth 0.
    return dev->painted == 0 &&
           (state->rop == mono::DualRop(kCallerWhite) ||
            (state->rop == mono::DualRop(kCallerCopy) && state->foreGray == 255 && state->screen.depth == 0));
}

// A painted path goes, unless sealed: then only the seal goes.
void consumePath(gstate* state)
{
    // A sealed path lasts through one fill or stroke and goes with the next, unless it is sealed
    // again in between.
    if (state->pathSealed != 0) {
        state->pathSealed = 0;
    } else {
        gDisposePath(&state->path);
    }
}

// The page's width in device dots: half the raster columns on PGI pages.
int32_t clipWidth(const device* dev)
{
    // A PGI width of 201 gives 200 / 2 + 1 = 101 dots.
    return dev->printType == kPgiPrintType ? (dev->pageWidth - 1) / 2 + 1 : dev->pageWidth;
}

// Lives for one clipWithPath call. The seal and the clip are references, so changes made through
// them land in the state itself.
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
        // There is one save slot: a second begin before end would overwrite it and lose the page's
        // own storage.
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
    // The matrix setters store whole numbers as floats, so the cut to integers drops no fraction.
    vora::VORAMatrix saved{truncToInt32(m.a), truncToInt32(m.b),  truncToInt32(m.c),
                           truncToInt32(m.d), truncToInt32(m.tx), truncToInt32(m.ty)};
    vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    // Under the unit matrix the rectangle's user units are device dots, whatever matrix the caller
    // has set.
    built::VORASetMatrix(&unit, handle);
    built::VORANewPath(handle);
    const GDPoint o = raster::pageOrigin(dev);
    uint16_t result = built::VORARectPath(o.x, o.y, clipWidth(dev), dev->pageHeight, handle);
    if (result == kOK) {
        result = built::VORAClip(0, 0, handle);
    } else {
        // A rectangle that failed halfway must not stay behind as the current path.
        built::VORANewPath(handle);
    }
    // Runs after success and failure alike, so the caller's matrix always comes back.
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
    // Filled by position: these values must keep the order of the fields in StateClipOps.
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

uint16_t VORAFill(uint16_t rule, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return kBadArg;
    }
    gstate* state = page->state;
    device* dev = page->dev;
    // An empty path is no error, but its seal is cleared so that it cannot pass to the next path.
    // This comes before the rule check, so an empty path with a bad rule still answers kOK.
    if (state->path.first == nullptr) {
        state->pathSealed = 0;
        return kOK;
    }
    if (rule != VORARuleEvenOdd && rule != VORARuleNonZero) {
        return kBadArg;
    }
    Result result = kOK;
    if (!whiteOnBlank(state, dev)) {
        result = gMakeFillOutline(state->clip.fbox, state, dev);
        if (result == kOK) {
            result = GDPreparePaint(state, dev, &dev->job->patternCache, state->rop);
        }
        // The edges are already on the device here, so each way out must either paint them or
        // dispose of them, including a failed preparation.
        if (result == kOK && dev->logicalFunc != kRopLeave && dev->gdiRule != DGDIRuleNone &&
            state->clip.region != nullptr) {
            result = GDPaint(rule, &state->clip, GDFillPaint, dev);
        } else {
            GDDisposeEdge(dev);
        }
    }
    if (result != kOK) {
        // After a failure the path is dropped directly, so a seal does not keep it.
        gDisposePath(&state->path);
        return result;
    }
    consumePath(state);
    return dEncodeRemainedSets(dev);
}

uint16_t VORAStroke(uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return kBadArg;
    }
    gstate* state = page->state;
    device* dev = page->dev;
    if (state->path.first == nullptr) {
        state->pathSealed = 0;
        return kOK;
    }
    // Taken once, before the stroke can change dev->painted, because the choice of flush below
    // needs the same answer.
    const bool white = whiteOnBlank(state, dev);
    Result result = kOK;
    if (!white) {
        // A pattern that cannot be set leaves no emitters to paint with.
        result = GDPrepareStroke(state, dev, &dev->job->patternCache, state->rop);
        if (result == kOK && dev->logicalFunc != kRopLeave && dev->gdiRule != DGDIRuleNone &&
            state->clip.region != nullptr) {
            result = MakeStrokeOutline(state, dev);
        }
    }
    if (result != kOK) {
        GDDisposeEdge(dev);
        gDisposePath(&state->path);
        return result;
    }
    consumePath(state);
    if (white) {
        return kOK;
    }
    if (mono::strokeNeedsXor(static_cast<uint32_t>(dev->requestedFunc))) {
        return dFlushXORLset(dev);
    }
    return dEncodeRemainedSets(dev);
}

uint16_t VORADotPaint(int32_t x, int32_t y, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return kBadArg;
    }
    gstate* state = page->state;
    device* dev = page->dev;
    const DRPoint p = transPoint(state->matrix, DRPoint{static_cast<float>(x), static_cast<float>(y)});
    // A point with no finite place on the page paints nothing and counts as success.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        return kOK;
    }
    // Points far off the page saturate and fall outside every clip.
    const int32_t dx = truncToInt32(16.0f * p.x);
    const int32_t dy = truncToInt32(16.0f * p.y);
    // An empty box in sixteenths of a dot: a point at x = 2.5 gives 40 for both x bounds.
    const GDBox box{dx, dx, dy, dy};
    const int32_t visibility = dIsVisible(box, state->clip.box, state->clip.isRect);
    if (visibility == GDVisibleNone || dev->gdiRule == DGDIRuleNone || state->clip.region == nullptr) {
        return kOK;
    }
    Result result = GDPreparePaint(state, dev, &dev->job->patternCache, state->rop);
    if (result == kOK) {
        result = GDDotPaint(&box, &state->clip, visibility, dev);
    }
    // The flush runs even when the dot failed; the earlier error is the one reported.
    const Result flushed = dEncodeRemainedSets(dev);
    return result != kOK ? result : flushed;
}

uint16_t VORAClearClip(uint64_t handle)
{
    pagerec* page = pageOf(handle);
    // Clearing brings back the page rectangle; it does not leave the state without a clip.
    return page == nullptr ? kBadArg : RectClip(page->state, page->dev);
}

}  // namespace built

}  // namespace render::tessahb2
