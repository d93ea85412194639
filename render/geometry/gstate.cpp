// The page's base graphics state with its defaults, and the page's
// geometry set-up and release.

#include "render/geometry/gstate.h"

#include "render/geometry/clip_stack.h"

#include "render/core/memory.h"
#include "render/geometry/edges.h"
#include "render/geometry/path.h"
#include "render/geometry/round_pen.h"
#include "render/geometry/trapezoids.h"

namespace render {

// The caller owns the state and releases it through DisposeGState; null means memory ran out.
gstate* NewGState(const gglobal* job)
{
    auto* state = static_cast<gstate*>(VORAMem_Alloc(sizeof(gstate), 1));
    if (state == nullptr) {
        return nullptr;
    }
    state->pageWidth = job->pageWidth;
    state->pageHeight = job->pageHeight;
    state->matrix = defaultGMatrix();
    state->halfWidth = 0.5f;
    state->lineThreshold = 4611686018427387904.0f;  // 2^62: no line is thin
    state->dashOn = 1;
    state->dashFixedOK = 1;
    state->lineJoin = 2;
    state->miterLimit = 10.0f;
    state->flatness = 1.0f;
    // Equals the half width times the miter limit, 0.5 * 10.
    state->miterLength = 5.0f;
    state->patBgMode = 1;
    state->backColor = vora::VORAColor{255, 255, 255, 0};
    state->patternType = 2;
    state->bkMode = 1;
    state->srcBackColor = vora::VORAColor{255, 255, 255, 0};
    state->rop = 0xA8;
    state->rop2 = 0xA8;
    state->stateScale = 1.0f;
    // These 16.16 values must agree with the floats above: 0.5 is 0x8000, 10.0 is 0xA0000, 1.0 is
    // 0x10000 and 5.0 is 0x50000. A default changed in one form needs the same change in the
    // other.
    state->halfWidthFixed = 0x8000;
    state->miterLimitFixed = 0xA0000;
    state->flatnessFixed = 0x10000;
    state->miterLengthFixed = 0x50000;
    state->intPath = 1;
    state->xDirection = 1;
    state->yDirection = 1;
    return state;
}

void DisposeGState(gstate* state)
{
    if (state == nullptr) {
        return;
    }
    // The dash arrays go with the state whose depth level owns them. A state at another level
    // leaves them alone, so arrays shared along the chain are not freed twice.
    if (state->dashOwner == state->depthLevel) {
        VORAMem_Free(state->dashArray);
        VORAMem_Free(state->dashFixedArray);
    }
    VORAMem_Free(state);
}

Result gOpenPageGeometry(gglobal* job)
{
    pageres* page = job->page;
    gstate* state = NewGState(job);
    // The path is made only once the state exists, so a null path stands for either failure.
    // DisposeGState accepts null, and the page's fields are not written until both are there.
    GPath* path = state != nullptr ? gInitPath() : nullptr;
    if (path == nullptr) {
        DisposeGState(state);
        return kMemFull;
    }
    state->matrix.mirrored = page->dev->mirrored;
    page->state = state;
    page->path = path;
    // Without a stack no clip region can be made; VORAClip then says so.
    gOpenPageClip(page);
    return kOK;
}

void gClosePageGeometry(pageres* page)
{
    device* dev = page->dev;
    gClosePageClip(page);
    // The y links are reached through the lists, so they are freed before the lists are reset; the
    // other order would lose the pointers.
    DiseposeYLinkEdge(&dev->edges);
    DiseposeYLinkCross(&dev->crosses);
    dev->edges = DEdgeList{};
    dev->crosses = DCrossList{};
    dAllUnlinkEdgeStorage(&dev->edgeStorage);
    dAllUnlinkBigCross(dev);
    dAllUnlinkBigEndPt(dev);
    dDisposeStrokeEdge(dev);
    gRoundClear(&dev->roundShapes);
    dDisposeBuffers(dev->bufBlocks);
    dev->bufBlocks = nullptr;
    gFreePath(page->path);
    page->path = nullptr;
    while (page->state != nullptr) {
        // The link is read before its state is freed. The loop releases the whole chain and ends
        // with page->state null.
        gstate* below = page->state->next;
        DisposeGState(page->state);
        page->state = below;
    }
}

}  // namespace render
