#pragma once
// The job's p-code global: one band table per band of the page and the one
// band buffer, with the replay of a finished band.

#include <cstdint>

#include "render/core/band.h"
#include "render/core/band_table.h"
#include "render/core/memory.h"

namespace render {

class CColorHBPcodeGlobal {
public:
    CColorHBPcodeGlobal(const RenderServices* services, const PcodeBehaviour* behaviour)
        : services_(services), behaviour_(behaviour)
    {}
    ~CColorHBPcodeGlobal();
    CColorHBPcodeGlobal(const CColorHBPcodeGlobal&) = delete;
    CColorHBPcodeGlobal& operator=(const CColorHBPcodeGlobal&) = delete;

    Result InitPcodeGlobal(int32_t width, int32_t pageHeight, uint32_t bandHeight, int32_t bandCount,
                           BandOutputProc callback, uint64_t userValue, uint32_t jobFlags, int32_t printMode);
    // (Re)creates count band tables, table i starting at row i x bandHeight.
    Result InitBandTbl(int32_t count);
    // No range check: callers stay below GetBandCount().
    CColorBandTbl* GetBandTbl(uint16_t band) const { return &bandTables_[band]; }
    _gband* GetGBand() { return &gband_; }
    Result InitSpreadBand(int32_t width, int32_t rows, int32_t space, int32_t mode);
    // Replays one finished band into the band buffer; its band end sends it.
    Result VORAPcodeEndBandREPLAY(uint16_t bandNumber, CColorBandTbl* table, int32_t mode, int32_t space);

    CGBand* GetBand() const { return band_.get(); }
    int32_t GetBandCount() const { return bandCount_; }
    uint8_t* GetAttributeTable() { return attributeTable_; }
    void SetQuantType(int32_t type) { quantType_ = type; }
    int32_t GetQuantType() const { return quantType_; }

private:
    void destroyBandTables();

    const RenderServices* services_;
    const PcodeBehaviour* behaviour_;
    int32_t width_ = 0;
    int32_t pageHeight_ = 0;
    uint32_t bandHeight_ = 0;
    int32_t bandCount_ = 0;
    uint32_t jobFlags_ = 0;
    CColorBandTbl* bandTables_ = nullptr;  // bandCount_ tables in one block
    Owned<CGBand> band_;
    uint8_t attributeTable_[5] = {3, 1, 2, 1, 2};
    int32_t quantType_ = 0;
    _gband gband_;
};

}  // namespace render
