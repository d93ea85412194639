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

// A stream library paints nothing: it needs only the turns of screens and
// glyphs and the run-length form of the cells it downloads; a library that
// replays needs every row.
bool servicesServe(const RenderServices& services, const JobForm& form)
{
    if (!form.writesStream) {
        return servicesComplete(services);
    }
    return services.RotateImageCache != nullptr && services.RotateGrayImage != nullptr &&
           services.RotateRGBImage != nullptr && services.RotateGrayplusImage != nullptr &&
           services.pMakeRunLength != nullptr;
}

void deleteGlobals(gglobal* job)
{
    deleteObject(job->pcodeGlobal);
    deleteObject(job->streamGlobal);
    deleteObject(job);
}

// The form's global over the job's geometry, output callback and flags.
Result makeGlobal(gglobal* job, const vora::JobInfo* info, const RenderServices* services,
                  const PcodeBehaviour* behaviour)
{
    if (job->form->writesStream) {
        job->streamGlobal = newObject<CColorPcodeGlobal>(behaviour);
        return job->streamGlobal == nullptr
                   ? kMemFull
                   : job->streamGlobal->InitPcodeGlobal(
                         job->pageWidth, job->pageHeight, static_cast<int32_t>(job->bandHeight), job->bandCount,
                         info->ImgDataOut, info->lParam, info->capabilities, info->pMode);
    }
    job->pcodeGlobal = newObject<CColorHBPcodeGlobal>(services, behaviour);
    return job->pcodeGlobal == nullptr
               ? kMemFull
               : job->pcodeGlobal->InitPcodeGlobal(job->pageWidth, job->pageHeight, job->bandHeight, job->bandCount,
                                                   info->ImgDataOut, info->lParam, info->capabilities, info->pMode);
}

}  // namespace

gglobal* jobInit(vora::JobInfo* info, vora::PageInfo* page, const RenderServices* services,
                 const PcodeBehaviour* behaviour, const JobForm& form)
{
    if (info == nullptr || page == nullptr || services == nullptr || !servicesServe(*services, form) ||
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
    job->form = &form;
    job->services = services;
    job->pageWidth = page->w + 1;
    job->pageHeight = page->h + 1;
    job->bandHeight = static_cast<uint32_t>(page->dh);
    job->bandCount = static_cast<int32_t>((static_cast<int64_t>(job->pageHeight) + page->dh - 1) / page->dh);
    job->patternCache.reset(newObject<CColorPatternControl>());
    if (job->patternCache) {
        job->indexTable = makeOwned<CIndexTableControl>();
    }
    if (job->indexTable) {
        job->fontCache = makeOwned<CFontCache>(services);
    }
    if (!job->fontCache || makeGlobal(job, info, services, behaviour) != kOK) {
        deleteGlobals(job);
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
    // The stream's last block goes before the writer does; a failure there
    // costs that block, counted like a band.
    if (job->streamGlobal != nullptr && job->streamGlobal->closeStream() != kOK) {
        ++job->lostBands;
    }
    deleteGlobals(job);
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
    page->dev = job->form->newDevice(job, pageMode);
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
    job->form->closeDevice(job->page->dev);
    deleteObject(job->page);
    job->page = nullptr;
    return kOK;
}

Result jobDisposePage(gglobal* job)
{
    if (job->page == nullptr) {
        return kBadArg;
    }
    job->form->disposeDevice(job->page->dev);
    deleteObject(job->page);
    job->page = nullptr;
    return kOK;
}

Result jobNextBand(gglobal* job, int16_t n)
{
    if (job->page == nullptr) {
        return kBadArg;
    }
    job->form->nextDevice(n, job->page->dev);
    return kOK;
}

}  // namespace render
