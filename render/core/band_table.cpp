// A band's manager, its pseudo-gray mark and the forwarding of its replay.

#include "render/core/band_table.h"

#include <algorithm>

#include "render/core/band.h"
#include "render/core/device.h"
#include "render/core/memory.h"

namespace render {

void CColorBandTbl::InitBandTbl(int32_t bandTop)
{
    VORAPcodeFreeBlock();
    pseudo_ = 1;
    bandTop_ = bandTop;
    bandEnd_ = false;
}

Result CColorBandTbl::NewPcodeManager(uint16_t band, device* dev)
{
    auto* manager = newObject<CPcodeManager>(dev->targetType);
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
    dev->pcodeBandMin = static_cast<int16_t>(std::min<int32_t>(dev->pcodeBandMin, band));
    dev->pcodeBandMax = static_cast<int16_t>(std::max<int32_t>(dev->pcodeBandMax, band));
    return kOK;
}

void CColorBandTbl::VORAPcodeFreeBlock()
{
    deleteObject(pcodeManager_);
    pcodeManager_ = nullptr;
    bandEnd_ = false;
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
