// The graphics state record: a page's base state, copies for push, disposal,
// and the state stack of a page.

#include "render/core/gstate.h"

#include "render/core/memory.h"

namespace render {

// Makes, copies and disposes of graphics states. CopyGState is a shallow copy one level deeper, so
// clip regions and dash arrays are shared between levels. DisposeGState therefore spares a region
// that is still in force, and DisposeGStateStack passes it the region of the state below.
void dUnlinkTrapezList(trapezoid* list)
{
    while (list != nullptr) {
        trapezoid* next = list->next;
        deleteObject(list);
        list = next;
    }
}

gstate* NewGState(gglobal* job)
{
    auto* s = newObject<gstate>();
    if (s == nullptr) {
        return nullptr;
    }
    s->pageWidth = job->pageWidth;
    s->pageHeight = job->pageHeight;
    s->halfWidth = 0.5F;
    s->lineThreshold = 4611686018427387904.0F;  // 2^62
    s->dashOn = 1;
    s->dashFixedOK = 1;
    s->lineJoin = 2;
    s->miterLimit = 10.0F;
    s->flatness = 1.0F;
    s->miterLength = 5.0F;
    s->patBgMode = 1;
    s->backColor = {255, 255, 255, 0};
    s->patternType = 2;
    s->bkMode = 1;
    s->srcBackColor = {255, 255, 255, 0};
    s->rop = 0xA8;
    s->rop2 = 0xA8;
    s->stateScale = 1.0F;
    // The fixed fields repeat the float ones in 16.16 form and must change with them: 0.5 is
    // 0x8000 and 10.0 is 0xA0000.
    s->halfWidthFixed = 0x8000;
    s->miterLimitFixed = 0xA0000;
    s->flatnessFixed = 0x10000;
    s->miterLengthFixed = 0x50000;
    s->intPath = 1;
    s->intXDirection = 1;
    s->intYDirection = 1;
    return s;
}

gstate* CopyGState(const gstate* state)
{
    auto* s = newObject<gstate>(*state);
    if (s != nullptr) {
        s->depthLevel = static_cast<int16_t>(state->depthLevel + 1);
    }
    return s;
}

void DisposeGState(gstate* state, const trapezoid* inForce)
{
    if (state->clip.region != inForce) {
        dUnlinkTrapezList(state->clip.region);
    }
    state->clip.region = nullptr;
    state->clip.activeRegion = nullptr;
    // A copy keeps dashOwner but has a higher depthLevel, so only the state at the owning level
    // frees the arrays.
    if (state->depthLevel == state->dashOwner) {
        VORAMem_Free(state->dashArray);
        VORAMem_Free(state->dashFixedArray);
    }
    deleteObject(state);
}

void DisposeGStateStack(pageres* page)
{
    // A region shared down the stack is freed once, by its lowest holder.
    while (page->state != nullptr) {
        gstate* next = page->state->next;
        DisposeGState(page->state, next != nullptr ? next->clip.region : nullptr);
        page->state = next;
    }
}

}  // namespace render
