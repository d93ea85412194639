// The clip stack: VORAClip builds a region through the fill road with
// GDFillClip, its edges kept in one of the stack's edge areas; push, pop,
// and the job's default clip.

#include <cstring>

#include "render/core/memory.h"
#include "render/geometry/clip_path.h"
#include "render/geometry/clip_stack.h"
#include "render/geometry/edges.h"
#include "render/geometry/fill.h"
#include "render/geometry/gstate.h"
#include "render/geometry/matrix_state.h"
#include "render/geometry/path.h"
#include "render/geometry/path_entries.h"
#include "render/geometry/raster_rules.h"
#include "render/geometry/rect_paths.h"
#include "render/geometry/region.h"
#include "render/geometry/trapezoid_clip.h"

namespace render {

namespace {

// Builds, stacks and releases clip regions. VORAClip turns the page's path into a region through
// PageClipOps, and push copies the state's GClip, so the state, stack entries and the job's
// default clip can point at one region. gSharedRegion therefore decides whether a region may be
// released when a clip is replaced. DefaultClip makes the job's page or band region, and RectClip
// clips to the same area by way of a rectangle path.
bool bandWindowMode(int32_t mode)
{
    return mode == 1 || mode == 2 || mode == 4 || mode == 6 || mode == 8;
}

bool sharedRegion(const pageres* page, const GClip& clip)
{
    return gSharedRegion(page->clipStack, page->dev->job->defaultClip, clip);
}

}  // namespace

// Compares regions by pointer, so equal shapes held separately count as different. A null region
// counts as shared, which tells callers there is nothing to release; a null stack only skips the
// search.
bool gSharedRegion(const _CClip* stack, const GClip& defaultClip, const GClip& clip)
{
    if (clip.region == nullptr || clip.region == defaultClip.region) {
        return true;
    }
    for (int32_t i = 0; stack != nullptr && i < stack->count; ++i) {
        if (stack->entries[i].region == clip.region) {
            return true;
        }
    }
    return false;
}

namespace {

// The page's path, state and device as the clip road sees them.
struct PageClipOps {
    pageres* page;
    GPath* path;
    // sealed and clip refer into the page's state, so what the clip road sets there needs no
    // copying back.
    uint8_t& sealed;
    GClip& clip;
    _CClip* stack;
    const GClip& defaultClip;
    bool ruleSet;
    GBox pageBox;
    _EdgeStorage* held = nullptr;
    _EdgeStorage** remembered = nullptr;

    Result outline(const GBox& box) { return gMakeFillOutline(box, page); }
    void disposeEdges() { GDDisposeEdge(page->dev); }
    Result paint(int32_t rule, GClip* c) { return GDPaint(rule, c, GDFillClip, page->dev); }
    DTrapezList& regionList() { return page->dev->trapezoids; }
    trapezoid* takeRegion(GDBox* box) { return GDGetRegion(box, page->dev); }
    _EdgeStorage** begin(_EdgeStorage* chain)
    {
        // The device is pointed at the held member, so this object must stay in place until end()
        // puts the earlier pointer back.
        held = chain;
        remembered = page->dev->currentEdgeStorage;
        page->dev->currentEdgeStorage = &held;
        return &held;
    }
    void end() { page->dev->currentEdgeStorage = remembered; }
    void disposePath() { gDisposePath(path); }
};

}  // namespace

Result VORAClip(int32_t rule, int32_t mode, pageres* page)
{
    gstate* state = page->state;
    PageClipOps ops{page,
                    page->path,
                    state->sealed,
                    state->clip,
                    page->clipStack,
                    page->dev->job->defaultClip,
                    page->dev->gdiRule != -1,
                    GBox{0.0f, static_cast<float>(state->pageWidth), 0.0f, static_cast<float>(state->pageHeight)}};
    return clippath::clipWithPath(rule, mode, ops);
}

Result VORAClearClip(pageres* page)
{
    return RectClip(page->state, page->dev);
}

Result VORAPushClip(pageres* page)
{
    return gPushClip(page->clipStack, page->state->clip);
}

Result VORAPopClip(pageres* page)
{
    gPopClip(page->clipStack, &page->state->clip, page->dev->job->defaultClip);
    return kOK;
}

Result gPushClip(_CClip* stack, const GClip& clip)
{
    if (CClip_push_back(stack, &clip) != kOK) {
        return kBadArg;
    }
    // The stacked copy still points at these edges, so their area is marked as pushed and no
    // longer as current.
    CEdgeSetStatus(stack->edgeStore, VORA_EdgeCurrent, VORA_EdgePushed);
    return kOK;
}

// Puts the top clip back in force. An empty stack leaves the clip as it is, and VORAPopClip still
// answers kOK.
void gPopClip(_CClip* stack, GClip* clip, const GClip& defaultClip)
{
    if (CClip_empty(stack)) {
        return;
    }
    GClip* top = CClip_back(stack);
    // When the clip in force already matches the top, as after a push with no new clip, nothing is
    // restored or released and only the stack goes down.
    if (clip->region == nullptr || !clippath::sameClip(*top, *clip)) {
        // The replaced clip is released only if neither the stack nor the default holds its
        // region. The edge store is told first, while clip->storage is still set; GDClearRegion
        // unlinks it.
        if (!gSharedRegion(stack, defaultClip, *clip)) {
            CEdgeChangeStorage2(stack->edgeStore, clip->storage);
            GDClearRegion(clip);
        }
        *clip = *top;
        // The repeat count belongs to the stack entry, so the state's copy starts at 0.
        clip->pushCount = 0;
        CEdgeChangeStatus2(stack->edgeStore, top->storage, VORA_EdgeCurrent);
    }
    CClip_pop_back(stack);
}

Result VORAVoidPushClip(pageres*)
{
    return kOK;
}

// Clips to the page, or to the band window's rows, with an ordinary rectangle path. The path under
// construction is lost, as VORANewPath starts a new one.
Result RectClip(gstate* state, device* dev)
{
    pageres* page = dev->job->page;
    // Shifted a dot up or left where the turn's rule would leave the
    // page's first column or row out.
    const GDPoint o = raster::pageOrigin(dev);
    const int32_t x0 = o.x;
    const int32_t x1 = o.x + state->pageWidth;
    int32_t y0 = o.y;
    int32_t y1 = o.y + state->pageHeight;
    if (bandWindowMode(dev->pageMode)) {
        const int32_t first = dev->windowFirst;
        const int32_t last = dev->windowLast;
        // An inner side of the window is taken one row further out. With bandHeight 100 and a
        // window over bands 2 to 3 of a longer page, the rows run from 199 to 401.
        y0 = first == 0 ? o.y : dev->bandHeight * first - 1;
        y1 = last == dev->bandCount - 1 ? state->pageHeight : dev->bandHeight * (last + 1) + 1;
    }
    // Matrix, scale, integer offsets and directions are saved because the clip is made under a
    // unit matrix. They are put back at the end even when a step has failed.
    const DRMatrix savedMatrix = state->matrix;
    const float savedMatrixScale = state->matrix.scale;
    const float savedScale = state->stateScale;
    const uint8_t intPath = state->intPath;
    const int32_t intTx = state->intTx;
    const int32_t intTy = state->intTy;
    const uint8_t xDirection = state->xDirection;
    const uint8_t yDirection = state->yDirection;
    state->stateScale = 1.0f;
    const vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    Result result = VORASetMatrix(&unit, page);
    if (result == kOK) {
        VORANewPath(page);
        result = VORARectPath(x0, y0, x1 - x0, y1 - y0, page);
        if (result != kOK) {
            VORANewPath(page);
        } else {
            result = VORAClip(0, 0, page);
        }
    }
    DRSetMatrix(&savedMatrix, savedMatrixScale, page);
    state = page->state;
    // These follow DRSetMatrix so that the saved values stand, whatever that call works out for
    // them.
    state->stateScale = savedScale;
    state->intPath = intPath;
    state->intTx = intTx;
    state->intTy = intTy;
    state->xDirection = xDirection;
    state->yDirection = yDirection;
    return result;
}

Result DefaultClip(device* dev)
{
    gglobal* job = dev->job;
    // The first column and row likewise under the rules that take a side's
    // exact hit as the next (the band windows already start a row up).
    const GDPoint o = raster::pageOrigin(dev);
    const int32_t x0 = o.x;
    const int32_t x1 = dev->pageWidth - 1;
    int32_t y0 = o.y;
    int32_t y1 = dev->pageHeight - 1;
    const bool late = dev->gdiRule == 2 || dev->gdiRule == 3;
    bool pageBottom = true;
    // With bandHeight 100 and a window over band 1 of four, rules 2 and 3 give rows 99 to 199 and
    // the others 100 to 200. The window that holds the last band ends at the page's last row
    // instead.
    if (bandWindowMode(dev->pageMode)) {
        y0 = dev->bandHeight * dev->windowFirst;
        if (dev->windowLast == dev->bandCount - 1) {
            y1 = dev->pageHeight - 1;
            y0 -= late ? 1 : 0;
        } else if (late) {
            y0 -= 1;
            y1 = dev->bandHeight * (dev->windowLast + 1) - 1;
            pageBottom = false;
        } else {
            y1 = dev->bandHeight * (dev->windowLast + 1);
            pageBottom = false;
        }
    }
    // x1 and y1 are the page's last column and row: a side on them would
    // leave that column or row out of every clip that replaces this one
    // under the rules that do not count a side's exact hit as the next.
    const int32_t right = raster::closesRight(dev->gdiRule) ? x1 : x1 + 1;
    // Only a side at the page's bottom is moved down; the lower side of an inner window stays as
    // worked out above.
    const int32_t bottom = pageBottom && raster::topRows(dev->gdiRule) ? y1 + 1 : y1;
    trapezoid* region = GDSetDefaultClipTrapez(x0, right, y0, bottom, dev->gdiRule);
    // The new region is made before the old default is freed, so a failed allocation leaves the
    // old one in place.
    if (region == nullptr) {
        return kMemFull;
    }
    DisposeDefaultClip(job);
    // Page mode 3 keeps the last column and row as the limits, other modes go one further. A page
    // 800 wide has x1 799 and fx1 800, and the factor 16 makes that 12800 in 1/16 dots.
    const bool exact = dev->pageMode == 3;
    const float fx1 = static_cast<float>(exact ? x1 : x1 + 1);
    const float fy1 = static_cast<float>(exact ? y1 : y1 + 1);
    dSetDefaultRegion(&job->defaultClip, region,
                      GDBox{x0 * 16, static_cast<int32_t>(fx1) * 16, y0 * 16, static_cast<int32_t>(fy1) * 16},
                      GBox{static_cast<float>(x0), fx1, static_cast<float>(y0), fy1});
    return kOK;
}

void DisposeDefaultClip(gglobal* job)
{
    dFreeDefaultRegion(&job->defaultClip);
}

// Overwrites the clip without releasing what it held, so the old default must be disposed of
// first.
void dSetDefaultRegion(GClip* clip, trapezoid* region, const GDBox& box, const GBox& fbox)
{
    clip->region = region;
    clip->activeRegion = region;
    // The default's edges sit in the region's own block and not in an edge area, so there is no
    // storage to track.
    clip->storage = nullptr;
    clip->fbox = fbox;
    clip->box = box;
    clip->isRect = 1;
    clip->pushCount = 0;
}

void dFreeDefaultRegion(GClip* clip)
{
    // One allocation holds the trapezoid and its edges.
    VORAMem_Free(clip->region);
    clip->region = nullptr;
    clip->activeRegion = nullptr;
}

void gClearClip(gstate* state)
{
    GDClearRegion(&state->clip);
}

trapezoid* GDGetRegion(GDBox* out, device* dev)
{
    return dTakeTrapezList(&dev->trapezoids, out);
}

// Copies of this clip elsewhere would keep pointers to what is unlinked here, so the region must
// have no other holder.
void GDClearRegion(GClip* clip)
{
    dUnlinkTrapezList(clip->region);
    clip->region = nullptr;
    clip->activeRegion = nullptr;
    dUnlinkEdgeStorage(&clip->storage);
}

// No region counts as a rectangle. Several trapezoids do not, even if together they would form
// one.
bool GDIsRegionRect(const trapezoid* first)
{
    if (first == nullptr) {
        return true;
    }
    return first->next == nullptr && first->xLeftTop == first->xLeftBottom && first->xRightTop == first->xRightBottom;
}

void newCClip(_CClip** stack)
{
    auto* s = static_cast<_CClip*>(VORAMem_Alloc(sizeof(_CClip), 1));
    if (s != nullptr) {
        s->capacity = kClipStackCapacity;
        s->count = 0;
        s->edgeStore = newCEdgeStorage();
        // A stack is of no use without its edge store, so the block is given back and the caller
        // gets null.
        if (s->edgeStore == nullptr) {
            VORAMem_Free(s);
            s = nullptr;
        }
    }
    *stack = s;
}

namespace {

// The entries' trapezoids; their edges go with the edge areas, which the
// caller resets or deletes as a whole (freeing them through each entry too
// would free a grown area's blocks twice).
void clearEntries(_CClip* stack)
{
    for (int32_t i = stack->count - 1; i >= 0; --i) {
        GClip& e = stack->entries[i];
        dUnlinkTrapezList(e.region);
        e = GClip{};
    }
    stack->count = 0;
}

}  // namespace

void deleteCClip(_CClip* stack)
{
    if (stack == nullptr) {
        return;
    }
    clearEntries(stack);
    deleteCEdgeStorage(stack->edgeStore);
    VORAMem_Free(stack);
}

void InitCClip(_CClip* stack)
{
    if (stack == nullptr) {
        return;
    }
    clearEntries(stack);
    InitCEdgeStorage(stack->edgeStore);
    stack->capacity = kClipStackCapacity;
}

Result CClip_push_back(_CClip* stack, const GClip* clip)
{
    // Tested first, so a full stack refuses even a repeat of its top clip.
    if (stack == nullptr || stack->count >= stack->capacity) {
        return kBadArg;
    }
    // A repeated clip only raises the count: three pushes of one clip take one slot with pushCount
    // 2, and the third pop empties it.
    if (stack->count > 0 && clippath::sameClip(stack->entries[stack->count - 1], *clip)) {
        ++stack->entries[stack->count - 1].pushCount;
        return kOK;
    }
    stack->entries[stack->count] = *clip;
    stack->entries[stack->count].pushCount = 0;
    ++stack->count;
    return kOK;
}

void CClip_pop_back(_CClip* stack)
{
    if (CClip_empty(stack)) {
        return;
    }
    GClip& top = stack->entries[stack->count - 1];
    if (top.pushCount != 0) {
        --top.pushCount;
        return;
    }
    // Only the pointers are dropped. The region itself lives on in the state that took this clip,
    // so releasing it here would leave that state with a dead region.
    top.storage = nullptr;
    top.region = nullptr;
    top.activeRegion = nullptr;
    --stack->count;
}

GClip* CClip_back(_CClip* stack)
{
    return CClip_empty(stack) ? nullptr : &stack->entries[stack->count - 1];
}

bool CClip_empty(const _CClip* stack)
{
    return stack == nullptr || stack->count == 0;
}

void gOpenPageClip(pageres* page)
{
    newCClip(&page->clipStack);
}

void gClosePageClip(pageres* page)
{
    // A region held by the stack or the default is left to deleteCClip or DisposeDefaultClip
    // below; unlinking it here as well would release it twice.
    if (page->state != nullptr && !sharedRegion(page, page->state->clip)) {
        dUnlinkTrapezList(page->state->clip.region);
    }
    if (page->state != nullptr) {
        page->state->clip = GClip{};
    }
    deleteCClip(page->clipStack);
    page->clipStack = nullptr;
    DisposeDefaultClip(page->dev->job);
    // Trapezoids still in the device's list were not taken over by a clip, so they are unlinked
    // here and the list is started afresh.
    dUnlinkTrapezList(page->dev->trapezoids.first);
    dInitTrapezList(&page->dev->trapezoids);
}

void gReleasePoppedClip(pageres* page, const GClip& popped)
{
    gReleaseClip(page->clipStack, page->dev->job->defaultClip, page->state->clip, popped);
}

void gReleaseClip(_CClip* stack, const GClip& defaultClip, const GClip& kept, const GClip& popped)
{
    // A pop can put back the very region that was in force; that one, a stacked one or the default
    // must stay.
    if (popped.region == kept.region || gSharedRegion(stack, defaultClip, popped)) {
        return;
    }
    // Works on a copy because popped is const. The store is told of the storage before
    // GDClearRegion unlinks it.
    GClip old = popped;
    if (stack != nullptr) {
        CEdgeChangeStorage2(stack->edgeStore, old.storage);
    }
    GDClearRegion(&old);
}

Result gNextBandClip(pageres* page)
{
    device* dev = page->dev;
    if (!bandWindowMode(dev->pageMode) || dev->gdiRule == -1) {
        return kOK;
    }
    gstate* state = page->state;
    // The state's own region goes first, while the stack and the old default can still show
    // whether it is shared. Clips pushed in the last band do not outlive it.
    if (!sharedRegion(page, state->clip)) {
        dUnlinkTrapezList(state->clip.region);
    }
    InitCClip(page->clipStack);
    Result result = DefaultClip(dev);
    // Assigned even after a failure, since the state's old region may be gone by now; the job's
    // default is then still the earlier one.
    state->clip = dev->job->defaultClip;
    if (result == kOK) {
        result = RectClip(state, dev);
    }
    return result;
}

}  // namespace render
