// The page device: made with its band tables in one block, closed band by
// band in page order, and freed with every storage chain it holds.

#include "render/tessahb2/page_device.h"

#include <new>

#include "render/core/memory.h"
#include "render/geometry/edges.h"
#include "render/geometry/path.h"
#include "render/geometry/round_pen.h"
#include "render/geometry/storage_chains.h"
#include "render/geometry/trapezoids.h"

namespace render::tessahb2 {

namespace {

// What the close and the disposal both free once the bands are done.
void freeDevice(device* dev)
{
    VORAMem_Free(dev->palette);
    chains::freeAll(&dev->edgeStorage);
    chains::freeAll(&dev->savedEdgeStorage);
    chains::freeAll(&dev->crossStorage);
    DiseposeYLinkCross(&dev->crosses);
    chains::freeAll(&dev->endPointStorage);
    VORAMem_Free(dev->strokeEdges);
    dUnlinkTrapezList(dev->regionList.first);
    gRoundClear(&dev->roundShapes);
    EndPathCell(dev->cellPool);
    dFreeBandTables(dev);
    dev->~device();
    VORAMem_Free(dev);
}

}  // namespace

device* GDNewGDevice(gglobal* job)
{
    if (job == nullptr || job->bandCount < 1) {
        return nullptr;
    }
    const size_t size = sizeof(device) + sizeof(DBandTbl) * static_cast<size_t>(job->bandCount);
    if (size > UINT32_MAX) {
        return nullptr;
    }
    void* block = VORAMem_Alloc(static_cast<uint32_t>(size), 0);
    if (block == nullptr) {
        return nullptr;
    }
    pathstack* pool = InitPathCell();
    if (pool == nullptr) {
        VORAMem_Free(block);
        return nullptr;
    }
    auto* dev = new (block) device;
    dev->cellPool = pool;
    dev->pcodeGlobal = job->pcodeGlobal;
    dev->job = job;
    dev->pageWidth = job->pageWidth;
    dev->pageHeight = job->pageHeight;
    dev->bandHeight = job->bandHeight;
    dev->bandCount = job->bandCount;
    dev->printType = job->printType;
    dev->dither = job->dither;
    dev->gammaTable = job->gammaTable;
    dInitTrapezList(&dev->regionList);
    // Crossings go into per-row buckets: the same order as a sorted
    // insertion, without walking the list for each of a path's crossings.
    dev->crosses.registType = kRegistBucketed;
    dev->bands = reinterpret_cast<DBandTbl*>(static_cast<unsigned char*>(block) + sizeof(device));
    for (int32_t b = 0; b < dev->bandCount; ++b) {
        new (&dev->bands[b]) DBandTbl(initialBandTbl());
    }
    return dev;
}

void GDCloseGDevice(device* dev)
{
    if (dev == nullptr) {
        return;
    }
    for (int32_t b = 0; b < dev->bandCount; ++b) {
        DBandTbl& tbl = dev->bands[b];
        if (tbl.block != nullptr) {
            const _IMCode* next = b + 1 < dev->bandCount ? dev->bands[b + 1].block : nullptr;
            VORAPcodeEndBand(tbl.block, next, dev->pcodeGlobal);
            // Freed at once, so that a page holds few finished bands.
            dFreeBandTbl(&tbl, dev);
        } else if (dev->job->scaleMode == 2) {
            VORAPcodeWhiteBand2(static_cast<int16_t>(b), dev->pcodeGlobal);
        } else {
            VORAPcodeWhiteBand(static_cast<int16_t>(b), dev->pcodeGlobal);
        }
    }
    freeDevice(dev);
}

void GDDisposeGDevice(device* dev)
{
    if (dev != nullptr) {
        freeDevice(dev);
    }
}

}  // namespace render::tessahb2
