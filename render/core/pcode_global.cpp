// The job's p-code global: band tables, the band buffer and band replay.

#include "render/core/pcode_global.h"

#include <new>

namespace render {

CColorHBPcodeGlobal::~CColorHBPcodeGlobal()
{
    destroyBandTables();
    gTerminateColorIndex(&gband_);
}

void CColorHBPcodeGlobal::destroyBandTables()
{
    if (bandTables_ == nullptr) {
        return;
    }
    for (int32_t i = bandCount_ - 1; i >= 0; --i) {
        bandTables_[i].~CColorBandTbl();
    }
    rawFree(bandTables_);
    bandTables_ = nullptr;
    bandCount_ = 0;
}

Result CColorHBPcodeGlobal::InitPcodeGlobal(int32_t width, int32_t pageHeight, uint32_t bandHeight, int32_t bandCount,
                                            BandOutputProc callback, uint64_t userValue, uint32_t jobFlags,
                                            int32_t printMode)
{
    band_ = makeOwned<CGBand>(services_, behaviour_);
    if (!band_ || band_->InitGBand(userValue, callback, jobFlags, printMode) != kOK) {
        band_.reset();
        return kMemFull;
    }
    width_ = width;
    pageHeight_ = pageHeight;
    bandHeight_ = bandHeight;
    bandCount_ = 0;  // the tables come with the first page
    static_cast<void>(bandCount);
    jobFlags_ = jobFlags;
    if ((jobFlags & kFlagFiveAttributes) != 0) {
        const uint8_t five[5] = {0, 130, 193, 195, 193};
        std::copy(five, five + 5, attributeTable_);
    }
    return kOK;
}

Result CColorHBPcodeGlobal::InitBandTbl(int32_t count)
{
    destroyBandTables();
    auto* tables = static_cast<CColorBandTbl*>(rawAllocate(sizeof(CColorBandTbl) * static_cast<size_t>(count)));
    if (tables == nullptr) {
        return kMemFull;
    }
    for (int32_t i = 0; i < count; ++i) {
        new (&tables[i]) CColorBandTbl();
        tables[i].InitBandTbl(i * static_cast<int32_t>(bandHeight_));
    }
    bandTables_ = tables;
    bandCount_ = count;
    return kOK;
}

Result CColorHBPcodeGlobal::InitSpreadBand(int32_t width, int32_t rows, int32_t space, int32_t mode)
{
    if (mode == 0 || mode == 1 || mode == 8 || mode == 9) {
        width += 1;
    }
    Result result = kOK;
    if (band_->IsInitState() != 0 && mode != 0 && mode != 1) {
        result = band_->AllocBuffer(width, rows, space, mode, attributeTable_, 5);
    } else {
        result = band_->ResetBuffer(width, rows, space, mode, attributeTable_, 5);
    }
    if (result != kOK) {
        return result;
    }
    width_ = width;
    bandHeight_ = static_cast<uint32_t>(rows);
    band_->GetEnv()->SetQuantType(quantType_);
    return kOK;
}

Result CColorHBPcodeGlobal::VORAPcodeEndBandREPLAY(uint16_t bandNumber, CColorBandTbl* table, int32_t mode,
                                                   int32_t space)
{
    if (mode == 0 || mode == 1) {
        return kOK;
    }
    CPcodeManager* manager = table->GetPcode();
    Result result = manager->MakePcodeTermination();
    if (result != kOK) {
        return result;
    }
    manager->SetBandNumber(bandNumber);
    if (space == kPageSpaceGray) {
        return table->PcodeSpreadGray(band_.get());
    }
    if ((jobFlags_ & kFlagPseudoGray) == 0 || table->IsPSEUDO() == 0) {
        return table->PcodeSpread(band_.get());
    }
    result = band_->ChangeToPseudoGrayEnv();
    if (result != kOK) {
        return result;
    }
    result = table->PcodePseudoSpreadGray(band_.get());
    band_->RecoverToColorEnv();
    return result;
}

}  // namespace render
