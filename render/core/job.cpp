// The job behind the handle and its pages: VORAInit's checks and set-up,
// page start and end, band windows.

#include <algorithm>

#include "render/core/device.h"

namespace render {

namespace {

// The limits that keep rows, row bytes and band ranges inside their fields.
bool acceptable(const vora::JobInfo* job, const vora::PageInfo* page)
{
    if (page->w <= 0 || page->h <= 0 || page->dh <= 0 || page->dh > kMaxBandHeight) {
        return false;
    }
    const int64_t width = static_cast<int64_t>(page->w) + 1;
    const int32_t widest = (job->capabilities & kFlagWholeGroups) != 0 ? kMaxColourWidthWholeGroups : kMaxColourWidth;
    if (width > widest) {
        return false;
    }
    const int64_t height = static_cast<int64_t>(page->h) + 1;
    const int64_t bands = (height + page->dh - 1) / page->dh;
    return bands <= kMaxBandCount;
}

}  // namespace

gglobal* jobInit(vora::JobInfo* info, vora::PageInfo* page, const RenderServices* services,
                 const PcodeBehaviour* behaviour)
{
    if (info == nullptr || page == nullptr || services == nullptr || !servicesComplete(*services) ||
        !acceptable(info, page)) {
        return nullptr;
    }
    auto* job = newObject<gglobal>();
    if (job == nullptr) {
        return nullptr;
    }
    if ((info->capabilities & kFlagNoContinuity) != 0) {
        info->capabilities |= kFlagImageBoxes;
    }
    job->pcodeGlobal = newObject<CColorHBPcodeGlobal>(services, behaviour);
    if (job->pcodeGlobal != nullptr) {
        job->patternCache.reset(newObject<CColorPatternControl>());
        if (job->patternCache) {
            job->indexTable = makeOwned<CIndexTableControl>();
        }
    }
    if (job->pcodeGlobal == nullptr || !job->indexTable) {
        deleteObject(job->pcodeGlobal);
        deleteObject(job);
        return nullptr;
    }
    job->fontCache = makeOwned<CFontCache>(services);
    if (!job->fontCache) {
        deleteObject(job->pcodeGlobal);
        deleteObject(job);
        return nullptr;
    }
    job->pageWidth = page->w + 1;
    job->pageHeight = page->h + 1;
    job->bandHeight = static_cast<uint32_t>(page->dh);
    job->bandCount = static_cast<int32_t>((static_cast<int64_t>(job->pageHeight) + page->dh - 1) / page->dh);
    if (job->pcodeGlobal->InitPcodeGlobal(job->pageWidth, job->pageHeight, job->bandHeight, job->bandCount,
                                          info->ImgDataOut, info->lParam, info->capabilities, info->pMode) != kOK) {
        deleteObject(job->pcodeGlobal);
        deleteObject(job);
        return nullptr;
    }
    job->resolution = info->dpi;
    job->jobFlags = info->capabilities;
    job->printMode = info->pMode;
    job->page = nullptr;
    return job;
}

Result jobEnd(gglobal* job)
{
    // A page still open goes without output rather than leaking.
    if (job->page != nullptr) {
        jobDisposePage(job);
    }
    deleteObject(job->pcodeGlobal);
    deleteObject(job);
    return kOK;
}

Result jobNewPage(gglobal* job, uint32_t mode)
{
    const int32_t pageMode = static_cast<int32_t>(mode & kPageModeMask);
    if (pageMode >= kPageModes || job->page != nullptr) {
        return kBadArg;
    }
    auto* page = newObject<pageres>();
    if (page == nullptr) {
        return kMemFull;
    }
    page->dev = GDNewGDevice(job, pageMode);
    if (page->dev == nullptr) {
        deleteObject(page);
        return kMemFull;
    }
    page->dev->mirrored = (mode & kMirrored) != 0 ? 1 : 0;
    job->page = page;
    job->pageAlphaUsed = 0;
    return kOK;
}

Result jobClosePage(gglobal* job)
{
    if (job->page == nullptr) {
        return kBadArg;
    }
    GDCloseGDeviceREPLAY(job->page->dev);
    deleteObject(job->page);
    job->page = nullptr;
    return kOK;
}

Result jobDisposePage(gglobal* job)
{
    if (job->page == nullptr) {
        return kBadArg;
    }
    GDDisposeGDevice(job->page->dev);
    deleteObject(job->page);
    job->page = nullptr;
    return kOK;
}

Result jobNextBand(gglobal* job, int16_t n)
{
    if (job->page == nullptr) {
        return kBadArg;
    }
    GDNextGDevice(n, job->page->dev);
    return kOK;
}

}  // namespace render
