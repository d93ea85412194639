// The shared job, page and state entry points: each finds the job or its
// open page and hands over to the core and the geometry engine.

#include "render/entries/job_entries.h"

#include "render/core/device.h"
#include "render/core/gstate_stack.h"
#include "render/core/screens.h"
#include "render/core/state_entries.h"
#include "render/entries/handle.h"
#include "render/geometry/clip_stack.h"
#include "render/geometry/gstate.h"

namespace render::entries {

// Takes calls on a job handle to the core and, where the page's clip or path is concerned, to the
// geometry engine; handle 0 gives kBadArg. Opening a page runs the core first and then geometry,
// since geometry needs the page to exist. Closing, ending and dropping run geometry first, because
// the core's call removes the page it works on.
void closePageGeometry(gglobal* job)
{
    if (job->page != nullptr) {
        gClosePageGeometry(job->page);
    }
}

uint16_t closePage(uint64_t handle)
{
    if (handle == 0) {
        return kBadArg;
    }
    closePageGeometry(jobOf(handle));
    return jobClosePage(jobOf(handle));
}

uint16_t VORAEnd(uint64_t job)
{
    if (job == 0) {
        return kBadArg;
    }
    closePageGeometry(jobOf(job));
    return jobEnd(jobOf(job));
}

uint16_t VORAGetPageResource(int32_t* width, int32_t* height, uint64_t job)
{
    // Both pointers are checked before either is written, so a refused call leaves width and
    // height as they were.
    if (job == 0 || width == nullptr || height == nullptr) {
        return kBadArg;
    }
    *width = jobOf(job)->pageWidth;
    *height = jobOf(job)->pageHeight;
    return kOK;
}

uint16_t VORANewPage(vora::VORAPageMode mode, uint64_t job)
{
    if (job == 0) {
        return kBadArg;
    }
    const Result result = jobNewPage(jobOf(job), mode);
    if (result != kOK) {
        return result;
    }
    const Result geometry = gOpenPageGeometry(jobOf(job));
    // If the geometry cannot be opened, the page the core has just made is dropped again, so a
    // failed call leaves no open page to block the next one.
    if (geometry != kOK) {
        jobDisposePage(jobOf(job));
    }
    return geometry;
}

uint16_t VORADisposePage(uint64_t job)
{
    if (job == 0) {
        return kBadArg;
    }
    closePageGeometry(jobOf(job));
    return jobDisposePage(jobOf(job));
}

uint16_t VORANextBand(int16_t n, uint64_t job)
{
    if (job == 0) {
        return kBadArg;
    }
    // The core moves the band window first; gNextBandClip then reads the new window from the
    // device.
    const Result result = jobNextBand(jobOf(job), n);
    // The new band window has its own default clip, put in force.
    return result != kOK || jobOf(job)->page == nullptr ? result : gNextBandClip(jobOf(job)->page);
}

uint16_t VORAPushGState(uint64_t job)
{
    return job == 0 ? kBadArg : VORAPushGStateJob(jobOf(job));
}

uint16_t VORAPopGState(uint64_t job)
{
    if (job == 0) {
        return kBadArg;
    }
    // The restored state takes the clip saved on top of the clip stack.
    pageres* page = jobOf(job)->page;
    if (page == nullptr || page->state == nullptr) {
        return VORAPopGStateJob(jobOf(job));
    }
    // The clip to restore and a copy of the clip in force are both taken before the pop, which
    // replaces the state.
    const GClip* top = CClip_back(page->clipStack);
    const GClip popped = page->state->clip;
    const Result result = VORAPopGStateJob(jobOf(job), top);
    // The old clip is released only when a stacked clip has replaced it. With an empty clip stack
    // top is null and nothing is released here.
    if (result == kOK && top != nullptr) {
        gReleasePoppedClip(page, popped);
    }
    return result;
}

uint16_t VORASelectSpace(uint16_t space, uint64_t job)
{
    return job == 0 ? kBadArg : VORASelectSpaceJob(jobOf(job), space);
}

uint16_t VORAAlphaBlend(uint8_t on, uint64_t job)
{
    return job == 0 ? kBadArg : VORAAlphaBlendJob(jobOf(job), on);
}

uint16_t VORASetConstAlphaBlend(int32_t alpha, uint64_t job)
{
    return job == 0 ? kBadArg : VORASetConstAlphaBlendJob(jobOf(job), alpha);
}

uint16_t VORASetAlphaBlendTable(vora::VORAColorMask* masks, uint8_t alpha, uint16_t kind, uint64_t job)
{
    return job == 0 ? kBadArg : VORASetAlphaBlendTableJob(jobOf(job), masks, alpha, kind);
}

uint16_t VORASetScreen(vora::VORAImage* pattern, uint8_t background, uint64_t job)
{
    pageres* page = pageOf(job);
    return page == nullptr ? kBadArg : VORASetScreenPage(pattern, background, page);
}

uint16_t VORASetImageCacheInfo(uint16_t num, uint64_t job)
{
    // The cache belongs to the job, so no open page is needed.
    CFontCache* cache = job == 0 ? nullptr : jobOf(job)->fontCache.get();
    return cache == nullptr ? kBadArg : cache->SetMaxnum(num);
}

}  // namespace render::entries
