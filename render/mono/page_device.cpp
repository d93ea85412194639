// The mono page device's life: made at page start, written out band by band
// at page close or thrown away unwritten at discard.
#include "render/mono/page_device.h"

#include "render/core/memory.h"
#include "render/mono/band_table.h"

namespace render::mono {

namespace {

// The device goes last because the XorRows handed to freeXorRows only points at the device's own
// members, and xorPool is deleted only after that call has used it. The band tables stay with the
// page writer.
void freeDevice(device* dev)
{
    VORAMem_Free(dev->imageTable);
    VORAMem_Free(dev->cmplArea);
    freeXorRows(XorRows{&dev->xorRows, &dev->xorCursor, &dev->xorPool, 0});
    deleteObject(dev->xorPool);
    deleteObject(dev->targetType);
    deleteObject(dev);
}

// A band's records and buffers go, written or not.
void freeBand(CMonoBandTbl* table)
{
    table->VORAPcodeFreeBlock();
    table->DisposeBuffers();
}

}  // namespace

// Answers null when an allocation or InitBandTbl fails, and the Owned holders then free what was
// made. On success the caller owns the device and ends it with either GDCloseGDevice or
// GDDisposeGDevice, not both, since each frees it.
device* GDNewGDevice(gglobal* job)
{
    Owned<device> dev = makeOwned<device>();
    if (dev == nullptr) {
        return nullptr;
    }
    dev->pcodeGlobal = job->pcodeGlobal;
    dev->pageWriter = job->pageWriter;
    dev->job = job;
    dev->pageWidth = job->pageWidth;
    dev->pageHeight = job->pageHeight;
    dev->bandHeight = job->bandHeight;
    dev->bandCount = job->bandCount;
    dev->pgiMode = job->pgiType;
    dev->jobFlags = job->jobFlags;
    dev->dither = job->dither;
    dev->toneTable = job->toneTable;
    Owned<CTargetType> target = makeOwned<CTargetType>();
    if (target == nullptr || job->pageWriter->InitBandTbl(job->bandCount) != kOK) {
        return nullptr;
    }
    dev->targetType = target.release();
    dev->bandTables = job->pageWriter->GetBandTbl(0);
    // xorList points at members of this very device, so the device must stay at its address. Its
    // row count covers whole bands: 10 bands of 128 rows give 1280.
    dev->xorList = XorRows{&dev->xorRows, &dev->xorCursor, &dev->xorPool, dev->bandCount * dev->bandHeight};
    return dev.release();
}

void GDCloseGDevice(device* dev)
{
    MonoPageWriter& writer = *dev->pageWriter;
    gglobal& job = *dev->job;
    const int16_t first = dev->pcodeBandMin;
    const int16_t last = dev->pcodeBandMax;
    // The range is closed in two parts: with first 2 and last 5, the loops below end bands 2, 3
    // and 4, and band 5 is ended on its own afterwards.
    if (first != kNoBandMin) {
        CPcodeManager* manager = writer.GetBandTbl(static_cast<uint16_t>(first))->GetPcode();
        if (job.clearImageCache != 0) {
            writer.VORAPcodeClearAllImage(manager);
            job.clearImageCache = 0;
        }
        writer.VORAPcodePageWidth(manager);
        if (writer.VORAPcodeCheckCacheSize()) {
            for (int32_t band = first; band < last; ++band) {
                CMonoBandTbl* table = writer.GetBandTbl(static_cast<uint16_t>(band));
                // A failed PreSpread only stops this pass. The next loop still ends and frees each
                // existing band before the last.
                if (table->IsExisted() != 0 && table->PreSpread() != kOK) {
                    break;
                }
            }
        }
        for (int32_t band = first; band < last; ++band) {
            CMonoBandTbl* table = writer.GetBandTbl(static_cast<uint16_t>(band));
            if (table->IsExisted() != 0) {
                writer.VORAPcodeEndBand(table->GetPcode());
                freeBand(table);
            }
        }
    }
    if (last != kNoBandMax) {
        CMonoBandTbl* table = writer.GetBandTbl(static_cast<uint16_t>(last));
        // A last band without a manager has no records to end, so only its buffers go.
        if (CPcodeManager* manager = table->GetPcode(); manager != nullptr) {
            manager->MakePcodeClearPGIPattern();
            manager->MakePcodeClearPattern();
            writer.VORAPcodeEndBand(manager);
            writer.VORAPcodeClearCache(manager);
        }
        freeBand(table);
    } else {
        if (job.clearImageCache != 0) {
            writer.VORAPcodeClearAllImage(nullptr);
            job.clearImageCache = 0;
        }
        writer.RegisterCache();
    }
    freeDevice(dev);
}

// Nothing is ended or queued here, so the open range does not matter: all bandCount bands are
// looked at and the existing ones freed.
void GDDisposeGDevice(device* dev)
{
    for (int32_t band = 0; band < dev->bandCount; ++band) {
        CMonoBandTbl* table = dev->pageWriter->GetBandTbl(static_cast<uint16_t>(band));
        if (table->IsExisted() != 0) {
            freeBand(table);
        }
    }
    freeDevice(dev);
}

// Takes over data: it is freed here when no band is open, which counts as success, and when
// ConstructList fails, so the caller must not free it after either result.
Result dConstructBand(uint8_t* data, device* dev)
{
    const bool pcodeRange =
        dev->pageMode == 0 || dev->pageMode == 3 || dev->pageMode == 5 || dev->pageMode == 7 || dev->pageMode == 9;
    const int16_t low = pcodeRange ? dev->pcodeBandMin : dev->altBandMin;
    const int16_t high = pcodeRange ? dev->pcodeBandMax : dev->altBandMax;
    if (low == kNoBandMin) {
        VORAMem_Free(data);
        return kOK;
    }
    // The list goes to the highest open band; low only tells whether there is one.
    const Result r = dev->pageWriter->GetBandTbl(static_cast<uint16_t>(high))->ConstructList(data, nullptr);
    if (r != kOK) {
        VORAMem_Free(data);
    }
    return r;
}

}  // namespace render::mono
