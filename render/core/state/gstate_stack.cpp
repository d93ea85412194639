// Push, pop and the page-space switch of the graphics-state stack.

#include "render/core/gstate_stack.h"

#include <cstring>

#include "render/core/band.h"
#include "render/core/memory.h"

namespace render {

gstate* CopyGState(const gstate* state)
{
    // The same allocator as the base state: DisposeGState frees either.
    auto* copy = static_cast<gstate*>(VORAMem_Alloc(sizeof(gstate), 0));
    if (copy != nullptr) {
        std::memcpy(static_cast<void*>(copy), state, sizeof(gstate));
        copy->depthLevel = static_cast<int16_t>(state->depthLevel + 1);
    }
    return copy;
}

Result VORAPushGStateJob(gglobal* job)
{
    pageres* page = job->page;
    if (page == nullptr || page->state == nullptr) {
        return kBadArg;
    }
    gstate* copy = CopyGState(page->state);
    if (copy == nullptr) {
        return kMemFull;
    }
    copy->next = page->state;
    page->state = copy;
    return kOK;
}

Result VORAPopGStateJob(gglobal* job, const GClip* clipTop)
{
    pageres* page = job->page;
    if (page == nullptr || page->state == nullptr) {
        return kBadArg;
    }
    gstate* popped = page->state;
    if (popped->next == nullptr) {
        return kStackEmpty;
    }
    gstate* restored = popped->next;
    // With no stack entry to take the clip from, the popped state's clip
    // stays in force rather than one that may already be gone.
    restored->clip = clipTop != nullptr ? *clipTop : popped->clip;
    page->state = restored;
    DisposeGState(popped);
    // A screen the cache does not know is no pattern, not pattern 0xFFFF.
    const uint16_t number =
        job->patternCache ? job->patternCache->SearchCacheNumber(&restored->screen) : kPatternNotFound;
    page->dev->patternNo = number == kPatternNotFound ? 0 : number;
    return kOK;
}

Result VORASelectSpaceJob(gglobal* job, uint16_t space)
{
    if ((space != kPageSpaceColour && space != kPageSpaceGray) || (job->jobFlags & kFlagSpaceAndVset) == 0) {
        return kOK;
    }
    pageres* page = job->page;
    if (page == nullptr) {
        return kBadArg;
    }
    device* dev = page->dev;
    // The new cache exists before the old one goes: screens still point into the old one.
    Owned<CPatternControl> cache = space == kPageSpaceGray ? Owned<CPatternControl>(newObject<CGrayPatternControl>())
                                                           : Owned<CPatternControl>(newObject<CColorPatternControl>());
    if (!cache) {
        return kMemFull;
    }
    // The band buffer takes the new space's form; a stream global tells the
    // stream once the space is set.
    if (job->pcodeGlobal != nullptr &&
        job->pcodeGlobal->InitSpreadBand(dev->pageWidth - 1, dev->bandHeight, space, dev->pageMode) != kOK) {
        return kMemFull;
    }
    dev->pageSpace = space;
    if (space == kPageSpaceGray) {
        dev->pcodeGlobal->clearPseudoGray();
    }
    job->patternCache = std::move(cache);
    if (job->streamGlobal != nullptr) {
        job->streamGlobal->VORAPcodeSelectSpace(space);
    }
    for (gstate* s = page->state; s != nullptr; s = s->next) {
        s->screen = vora::VORAImage{};
    }
    dev->patternNo = 0;
    return kOK;
}

}  // namespace render
