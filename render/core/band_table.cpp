// A band table's life: reset, its manager, its buffer list and replay forwarding.

#include "render/core/band_table.h"

#include <algorithm>

#include "render/core/band.h"
#include "render/core/device.h"
#include "render/core/memory.h"

namespace render {

// Holds what one band records until it is replayed: a p-code manager, made on demand, and pairs of
// buffers kept in a linked list of blocks. Full initialisation frees both before it resets the
// drawing and alpha state, so a table can be used again for the next window or page. The spread
// methods hand the manager the band's font, pattern and table caches and use it unchecked, so
// NewPcodeManager must have succeeded first.
CBandTbl::~CBandTbl()
{
    VORAPcodeFreeBlock();
    // Every block of the list, not just the first: a band freed without
    // DisposeBuffers would otherwise leak the older blocks.
    DisposeBuffers();
}

// NewPcodeManager creates a manager only while the pointer is null, so it must be cleared here.
// Clearing the band-end mark lets replay give the next list its own end record.
void CBandTbl::VORAPcodeFreeBlock()
{
    deleteObject(pcodeManager_);
    pcodeManager_ = nullptr;
    bandEnd_ = false;
}

void CBandTbl::freeSetBuffers()
{
    VORAMem_Free(lsetBuf_);
    VORAMem_Free(vsetBuf_);
    VORAMem_Free(rectsetBuf_);
    lsetBuf_ = nullptr;
    vsetBuf_ = nullptr;
    rectsetBuf_ = nullptr;
}

void CBandTbl::freeBufList()
{
    while (bufList_ != nullptr) {
        // The link is read before its block is freed. Only the first count entries were handed
        // out, so the rest of the block is not touched.
        BufBlock* next = bufList_->next;
        for (int32_t i = 0; i < bufList_->count; ++i) {
            VORAMem_Free(bufList_->entries()[i].buffer);
            VORAMem_Free(bufList_->entries()[i].second);
        }
        VORAMem_Free(bufList_);
        bufList_ = next;
    }
}

void CBandTbl::DisposeBuffers()
{
    freeBufList();
    freeSetBuffers();
}

Result CBandTbl::NewBufBlock()
{
    // A smaller block is tried when memory for sixteen entries is refused. The new block becomes
    // the head; if both sizes fail, the list stays as it was.
    for (const int32_t capacity : {16, 8}) {
        auto* block = static_cast<BufBlock*>(
            VORAMem_Alloc(sizeof(BufBlock) + sizeof(DBufTbl) * static_cast<uint32_t>(capacity), 0));
        if (block != nullptr) {
            block->next = bufList_;
            block->capacity = capacity;
            block->count = 0;
            bufList_ = block;
            return kOK;
        }
    }
    return kMemFull;
}

DBufTbl* CBandTbl::GetDBufTbl()
{
    // Only the head block is checked for room, as older ones are full by then. With a block of 16,
    // the 17th request opens a second one.
    if ((bufList_ == nullptr || bufList_->count == bufList_->capacity) && NewBufBlock() != kOK) {
        return nullptr;
    }
    return &bufList_->entries()[bufList_->count++];
}

// After kOK the list owns both buffers and frees them with its blocks. On kMemFull neither is
// recorded, so they remain the caller's.
Result CBandTbl::ConstructList(void* buffer, void* second)
{
    DBufTbl* entry = GetDBufTbl();
    if (entry == nullptr) {
        return kMemFull;
    }
    entry->buffer = buffer;
    entry->second = second;
    return kOK;
}

void CColorBandTbl::InitBandTbl(int32_t bandTop)
{
    VORAPcodeFreeBlock();
    DisposeBuffers();
    curRop_ = 0xA8;
    curBgMode_ = 1;
    curMaskControl_ = 1;
    bandTop_ = bandTop;
    InitBandTbl();
    // This overwrites the page's mark, which is why GDNextGDevice saves it before the call and
    // sets it again after.
    pseudo_ = 1;
    curAlphaBlend_ = 0;
    curConstAlpha_ = 255;
    curFillAlphaTable_.InitTableAlpha();
    curImageAlphaTable_.InitTableAlpha();
    curSrcForeColorA_ = 0;
    curPatForeColorA_ = 0;
    curSrcBackColorA_ = 0xFFFFFF;
    curPatBackColorA_ = 0xFFFFFF;
}

void CColorBandTbl::InitBandTbl()
{
    curSrcForeColor_ = {0, 0, 0, 0};
    curPatForeColor_ = {0, 0, 0, 0};
    curSrcBackColor_ = {255, 255, 255, 0};
    curPatBackColor_ = {255, 255, 255, 0};
    curBgMode_ = 1;
    curMaskControl_ = 1;
    curPatternNo_ = 0;
    curRop_ = 0xA8;
    curIndexColorNo_ = 0xFFFFFFFF;
    curOffsetMask1_ = 0;
    curOffsetMask2_ = 0;
    curByteMask_ = 0;
}

Result CColorBandTbl::NewPcodeManager(uint16_t band, device* dev)
{
    if (pcodeManager_ != nullptr) {
        return kOK;
    }
    auto* manager = newObject<CPcodeManager>(dev->targetType,
                                             dev->pcodeGlobal != nullptr ? dev->pcodeGlobal->GetBehaviour() : nullptr);
    if (manager == nullptr) {
        return kMemFull;
    }
    const Result result = manager->InitPcodeManager(dev->pageMode, dev->pageSpace, band);
    if (result != kOK) {
        // A manager without its list would only refuse records.
        deleteObject(manager);
        return result;
    }
    pcodeManager_ = manager;
    // The device's range widens only once the manager is in place, so a failed band never enters
    // it. With 5..7 recorded, band 3 makes it 3..7.
    dev->pcodeBandMin = static_cast<int16_t>(std::min<int32_t>(dev->pcodeBandMin, band));
    dev->pcodeBandMax = static_cast<int16_t>(std::max<int32_t>(dev->pcodeBandMax, band));
    return kOK;
}

Result CColorBandTbl::PcodeSpread(CGBand* band)
{
    return pcodeManager_->SpreadCode(band, band->GetFontCache(), band->GetPatternCache(), band->GetTableCache());
}

Result CColorBandTbl::PcodeSpreadGray(CGBand* band)
{
    return pcodeManager_->SpreadCodeGray(band, band->GetFontCache(), band->GetPatternCache(), band->GetTableCache());
}

Result CColorBandTbl::PcodePseudoSpreadGray(CGBand* band)
{
    return pcodeManager_->PseudoSpreadCode(band, band->GetFontCache(), band->GetPatternCache(), band->GetTableCache());
}

}  // namespace render
