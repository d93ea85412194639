// The page device and band replay: which bands go out, in which order and
// under which numbers, with the one retry after a failing callback.

#include "render/core/device.h"

#include <algorithm>

#include "render/core/band.h"
#include "render/core/fill_emitters.h"

namespace render {

device* newPageDevice(gglobal* job, int32_t mode, CPcodeGlobal* global)
{
    auto* dev = newObject<device>();
    if (dev == nullptr) {
        return nullptr;
    }
    dev->pcodeGlobal = global;
    dev->job = job;
    dev->pageMode = mode;
    dev->printMode = job->printMode;
    dev->pageWidth = job->pageWidth;
    dev->pageHeight = job->pageHeight;
    dev->bandHeight = static_cast<int32_t>(job->bandHeight);
    dev->bandCount = job->bandCount + (mode == 3 ? 1 : 0);
    dev->resolution = job->resolution;
    dev->flags = job->jobFlags;
    dev->targetType = newObject<CTargetType>();
    if (dev->targetType == nullptr || global->InitBandTbl(dev->bandCount) != kOK) {
        deleteObject(dev->targetType);
        deleteObject(dev);
        return nullptr;
    }
    return dev;
}

device* GDNewGDevice(gglobal* job, int32_t mode)
{
    device* dev = newPageDevice(job, mode, job->pcodeGlobal);
    if (dev != nullptr &&
        job->pcodeGlobal->InitSpreadBand(dev->pageWidth - 1, dev->bandHeight, dev->pageSpace, mode) != kOK) {
        releasePageDevice(dev);
        return nullptr;
    }
    return dev;
}

int GDCheckPcode(const device* dev)
{
    return dev->pcodeBandMin != kNoBandMin || dev->pcodeBandMax != kNoBandMax ? 1 : 0;
}

namespace {

// Every band table's list goes with the page, sent or not: with flag 0x1000
// or in page mode 3 some lists lie outside the drawn range.
void freeBands(device* dev)
{
    CPcodeGlobal* global = dev->pcodeGlobal;
    for (int32_t i = 0; i < global->GetBandCount(); ++i) {
        CColorBandTbl* table = global->GetBandTbl(static_cast<uint16_t>(i));
        table->VORAPcodeFreeBlock();
        table->DisposeBuffers();
    }
}

// One pass over the bands first..last (reverse side: last..first); stops at
// the first failure. Bands reached get their band-end record once.
Result replayPass(device* dev, int32_t first, int32_t last, bool everyBand, int32_t& reached)
{
    gglobal* job = dev->job;
    CColorHBPcodeGlobal* global = job->pcodeGlobal;
    const bool reverse = dev->reverseSide != 0;
    reached = 0;
    for (int32_t step = 0; step <= last - first; ++step) {
        const int32_t i = reverse ? last - step : first + step;
        const auto number = static_cast<uint16_t>(reverse ? job->bandCount - 1 - i : i);
        CColorBandTbl* table = global->GetBandTbl(static_cast<uint16_t>(i));
        Result result = kOK;
        if (table->IsExisted() == 0) {
            if (!everyBand) {
                continue;
            }
            result = table->NewPcodeManager(static_cast<uint16_t>(i), dev);
        }
        if (result == kOK && !table->HasBandEnd()) {
            // Its own failure shows at replay: the list then ends early.
            static_cast<void>(table->GetPcode()->MakePcodeBandEnd());
            table->SetBandEnd();
        }
        if (result == kOK) {
            result = global->VORAPcodeEndBandREPLAY(number, table, dev->pageMode, dev->pageSpace);
        }
        ++reached;
        if (result != kOK) {
            return result;
        }
    }
    return kOK;
}

void replayBands(device* dev, int32_t first, int32_t last, bool everyBand)
{
    CGBand* band = dev->job->pcodeGlobal->GetBand();
    band->PrepareCaches(band->GetFontCache(), dev->job->patternCache.get(), dev->job->indexTable.get());
    int32_t reached = 0;
    Result result = replayPass(dev, first, last, everyBand, reached);
    if (result == kCallbackFailed) {
        result = replayPass(dev, first, last, everyBand, reached);
    }
    if (result != kOK) {
        // The failing band and those after it are not sent.
        dev->job->lostBands += static_cast<uint32_t>(last - first + 2 - reached);
    }
}

}  // namespace

void releasePageDevice(device* dev)
{
    dReleaseXORLset(dev);
    freeBands(dev);
    VORAMem_Free(dev->grayPalette);
    deleteObject(dev->targetType);
    deleteObject(dev);
}

void GDCloseGDeviceREPLAY(device* dev)
{
    gglobal* job = dev->job;
    int32_t first = dev->pcodeBandMin;
    int32_t last = std::min<int32_t>(dev->pcodeBandMax, job->bandCount - 1);
    const bool everyBand = (job->jobFlags & kFlagLayerEveryBand) != 0;
    if (everyBand) {
        first = 0;
        last = job->bandCount - 1;
        if (dev->pcodeBandMin == kNoBandMin) {
            dev->pcodeBandMin = 0;
        }
    }
    if (dev->pcodeBandMin != kNoBandMin) {
        replayBands(dev, first, last, everyBand);
    }
    if (CFontCache* cache = job->fontCache.get(); cache != nullptr) {
        cache->CleanDepotCache();
        cache->CleanSrcAddr();
    }
    releasePageDevice(dev);
}

void GDDisposeGDevice(device* dev)
{
    // No band list of the page is left to read a depot cell.
    if (CFontCache* cache = dev->job->fontCache.get(); cache != nullptr) {
        static_cast<void>(cache->dClearImageCache(nullptr, dev));
        cache->CleanDepotCache();
        cache->CleanSrcAddr();
    }
    // A dropped page's screens go with it; numbering starts again.
    if (dev->job->patternCache) {
        static_cast<void>(dev->job->patternCache->DisposePattern(nullptr));
    }
    releasePageDevice(dev);
}

void GDNextGDevice(int16_t n, device* dev)
{
    gglobal* job = dev->job;
    if (dev->pcodeBandMin != kNoBandMin) {
        replayBands(dev, dev->pcodeBandMin, std::min<int32_t>(dev->pcodeBandMax, job->bandCount - 1), false);
    }
    freeBands(dev);
    // A window's clip reaches a row into the bands beside it, so a band sent
    // now may get a new list in the next window. That list replays into a
    // freshly initialised environment, so it must set its drawing and alpha
    // state again; the pseudo-gray mark is the page's and stays.
    for (int32_t i = 0; i < job->bandCount; ++i) {
        CColorBandTbl* table = dev->pcodeGlobal->GetBandTbl(static_cast<uint16_t>(i));
        const auto pseudo = static_cast<uint8_t>(table->IsPSEUDO());
        table->InitBandTbl(table->GetBandTop());
        table->SetPSEUDO(pseudo);
    }
    // The window's lists are gone, so nothing reads the depot or the buffers.
    if (CFontCache* cache = job->fontCache.get(); cache != nullptr) {
        static_cast<void>(cache->dClearImageCache(nullptr, dev));
        cache->CleanSrcAddr();
    }
    dev->pcodeBandMin = kNoBandMin;
    dev->pcodeBandMax = kNoBandMax;
    // n <= 0 opens no band.
    openNextWindow(dev, std::max<int32_t>(n, 0));
}

void openNextWindow(device* dev, int32_t n)
{
    // Windows stay inside the page: none reaches past the last band.
    const int32_t bands = dev->job->bandCount;
    const int32_t first = dev->windowLast + 1;
    const int32_t last = std::min<int32_t>(dev->windowLast + n, bands - 1);
    dev->windowFirst = static_cast<int16_t>(std::min<int32_t>(first, bands));
    dev->windowLast = static_cast<int16_t>(std::max<int32_t>(last, dev->windowFirst - 1));
}

const JobForm& hostJobForm()
{
    static const JobForm kForm = {
        .writesStream = false,
        .newDevice = GDNewGDevice,
        .nextDevice = GDNextGDevice,
        .closeDevice = GDCloseGDeviceREPLAY,
        .disposeDevice = GDDisposeGDevice,
        .screens = {.maxTileBytes = int64_t{64} << 20, .packedRowsOnly = false, .wideTilesNeedFlag = false},
        .encoders = nullptr,
    };
    return kForm;
}

}  // namespace render
