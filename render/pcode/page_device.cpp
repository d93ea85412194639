// The colour p-code library's page device: bands leave as p-code at each
// band window and at the page's end, the last band last.

#include "render/pcode/page_device.h"

#include <algorithm>

#include "render/core/band.h"
#include "render/core/font_cache.h"

namespace render::pcode {

namespace {

// The modes that keep every band until it is written.
bool wholePage(int32_t mode)
{
    return mode == 0 || mode == 3 || mode == 5 || mode == 7 || mode == 9;
}

// The bands a window's end or the page's end writes: the pending ones of a
// whole-page mode (never the band mode 3 adds), the window of a window mode
// (none past the device's bands). first is kNoBandMin when none is pending.
struct BandRange {
    int32_t first;
    int32_t last;
};

BandRange outputRange(const device* dev)
{
    if (wholePage(dev->pageMode)) {
        return {dev->pcodeBandMin, std::min<int32_t>(dev->pcodeBandMax, dev->job->bandCount - 1)};
    }
    return {dev->windowFirst, std::min<int32_t>(dev->windowLast, dev->bandCount - 1)};
}

CColorBandTbl* tableOf(const device* dev, int32_t band)
{
    return dev->pcodeGlobal->GetBandTbl(static_cast<uint16_t>(band));
}

// Hands the band's list to the writer; then the list and its buffers go.
void writeBand(device* dev, int32_t band, bool bandEnd)
{
    gglobal* job = dev->job;
    CColorBandTbl* table = tableOf(dev, band);
    if (bandEnd) {
        // Without it the band is still written, only unterminated.
        static_cast<void>(table->GetPcode()->MakePcodeBandEnd());
    }
    if (job->streamGlobal->VORAPcodeEndBand(static_cast<uint16_t>(band), table, dev->pageMode, dev->pageSpace,
                                            job->fontCache.get(), job->patternCache.get(),
                                            job->indexTable.get()) != kOK) {
        ++job->lostBands;
    }
    table->VORAPcodeFreeBlock();
    table->DisposeBuffers();
}

// Writes the range's bands that hold p-code, except the page's last; reset
// gives each band written a fresh state for later p-code.
void writeRange(device* dev, const BandRange& range, bool reset)
{
    if (range.first == kNoBandMin) {
        return;
    }
    const int32_t lastBand = dev->job->bandCount - 1;
    for (int32_t band = std::max(range.first, 0); band <= range.last; ++band) {
        CColorBandTbl* table = tableOf(dev, band);
        if (band == lastBand || table == nullptr || table->IsExisted() == 0) {
            continue;
        }
        writeBand(dev, band, true);
        if (reset) {
            table->InitBandTbl();
        }
    }
}

void pageWidth(device* dev, const BandRange& range)
{
    // Like the bands', a failed block is not reported.
    static_cast<void>(dev->job->streamGlobal->VORAPcodePageWidth(static_cast<uint16_t>(range.first)));
}

// Drops the pending bands' lists without output, keeping band keep's; each
// starts afresh.
void discardPending(device* dev, int32_t keep)
{
    if (dev->pcodeBandMin == kNoBandMin) {
        return;
    }
    for (int32_t band = std::max<int32_t>(dev->pcodeBandMin, 0); band <= dev->pcodeBandMax; ++band) {
        CColorBandTbl* table = tableOf(dev, band);
        if (band == keep || table == nullptr || table->IsExisted() == 0) {
            continue;
        }
        table->VORAPcodeFreeBlock();
        table->DisposeBuffers();
        table->InitBandTbl();
    }
}

bool patternsRegistered(const gglobal* job)
{
    return job->patternCache && job->patternCache->firstBlock != nullptr;
}

// The page's last band: the records that clear the printer's patterns and
// palettes, its BandEnd unless its list was made only now, then its writing.
// The replaced cells and the patterns go with it; when the page's download
// is still to be sent (this band is the page's first written) they go only
// after it, so the download carries what the band's records use.
void writeLastBand(device* dev, int32_t band, bool made)
{
    gglobal* job = dev->job;
    CColorBandTbl* table = tableOf(dev, band);
    CFontCache* cells = job->fontCache.get();
    const bool downloadPending = job->streamGlobal->IsDownloadSent() == 0;
    // Each failure leaves what it could not hand over for the steps below.
    if (!downloadPending) {
        if (cells != nullptr) {
            static_cast<void>(cells->dClearImageCache(table, dev));
        }
        if (patternsRegistered(job)) {
            static_cast<void>(job->patternCache->DisposePattern(table));
        }
    } else if (patternsRegistered(job)) {
        static_cast<void>(table->GetPcode()->MakePcodeClearPattern());
    }
    static_cast<void>(table->GetPcode()->MakePcodeClearIndexColor());
    writeBand(dev, band, !made);
    if (downloadPending) {
        if (cells != nullptr) {
            static_cast<void>(cells->dClearImageCache(table, dev));
        }
        if (job->patternCache) {
            static_cast<void>(job->patternCache->DisposePattern(nullptr));
        }
    }
}

}  // namespace

device* GDNewGDevice(gglobal* job, int32_t mode)
{
    device* dev = newPageDevice(job, mode, job->streamGlobal);
    if (dev != nullptr) {
        job->streamGlobal->InitWriteCache();
    }
    return dev;
}

void GDNextGDevice(int16_t n, device* dev)
{
    const BandRange range = outputRange(dev);
    if (range.first != kNoBandMin && (dev->flags & kFlagSpaceAndVset) != 0) {
        pageWidth(dev, range);
    }
    writeRange(dev, range, true);
    if (!wholePage(dev->pageMode)) {
        discardPending(dev, dev->bandCount - 1);
    }
    dev->pcodeBandMin = kNoBandMin;
    dev->pcodeBandMax = kNoBandMax;
    openNextWindow(dev, std::max<int32_t>(n, 1));
}

void GDCloseGDevice(device* dev)
{
    gglobal* job = dev->job;
    const BandRange range = outputRange(dev);
    if (range.first != kNoBandMin && (dev->pageMode == 0 || dev->pageMode == 1) &&
        (dev->flags & kFlagSpaceAndVset) != 0) {
        pageWidth(dev, range);
    }
    writeRange(dev, range, false);
    const int32_t lastBand = job->bandCount - 1;
    CColorBandTbl* last = tableOf(dev, lastBand);
    bool made = false;
    if (last->IsExisted() == 0 && (range.first != kNoBandMin || range.last != kNoBandMax)) {
        made = last->NewPcodeManager(static_cast<uint16_t>(lastBand), dev) == kOK;
    }
    if (last->IsExisted() != 0) {
        writeLastBand(dev, lastBand, made);
    } else {
        if (CFontCache* cells = job->fontCache.get(); cells != nullptr) {
            static_cast<void>(cells->dClearImageCache(nullptr, dev));
        }
        if (job->patternCache) {
            static_cast<void>(job->patternCache->DisposePattern(nullptr));
        }
    }
    last->DisposeBuffers();
    // Every other band's list (drawn outside the last window) goes with the device.
    releasePageDevice(dev);
}

JobForm streamForm(const PcodeEncoders* encoders)
{
    return JobForm{
        .writesStream = true,
        .newDevice = GDNewGDevice,
        .nextDevice = GDNextGDevice,
        .closeDevice = GDCloseGDevice,
        .disposeDevice = render::GDDisposeGDevice,
        .screens = {.maxTileBytes = int64_t{16} << 20, .packedRowsOnly = true, .wideTilesNeedFlag = true},
        .encoders = encoders,
    };
}

namespace {

// Start row, then start column, then slope.
bool startsBefore(const edge* a, const edge* b)
{
    if (a->yTop != b->yTop) {
        return a->yTop < b->yTop;
    }
    if (a->xTop != b->xTop) {
        return a->xTop < b->xTop;
    }
    return a->slope < b->slope;
}

}  // namespace

edge* UpdateBelowEdgeList(edge* first)
{
    edge* head = nullptr;
    for (edge* e = first; e != nullptr; e = e->next) {
        edge** at = &head;
        while (*at != nullptr && !startsBefore(e, *at)) {
            at = &(*at)->below;
        }
        e->below = *at;
        *at = e;
    }
    return head;
}

}  // namespace render::pcode
