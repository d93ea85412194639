#pragma once
// A band's side of the display list, as far as pages and replay use it: the
// band's p-code manager, its pseudo-gray mark and the band's first row.

#include <cstdint>

#include "render/core/pcode_manager.h"
#include "render/core/results.h"

namespace render {

struct device;
class CGBand;

class CColorBandTbl {
public:
    CColorBandTbl() = default;
    ~CColorBandTbl() { VORAPcodeFreeBlock(); }
    CColorBandTbl(const CColorBandTbl&) = delete;
    CColorBandTbl& operator=(const CColorBandTbl&) = delete;

    // A complete reset for a new page's band starting at bandTop.
    void InitBandTbl(int32_t bandTop);
    int IsExisted() const { return pcodeManager_ != nullptr ? 1 : 0; }
    CPcodeManager* GetPcode() const { return pcodeManager_; }
    // Creates the band's manager and widens the device's band range; a
    // manager whose list cannot be made is deleted again (kMemFull).
    Result NewPcodeManager(uint16_t band, device* dev);
    // Deletes the manager with its list.
    void VORAPcodeFreeBlock();
    // Frees the buffers that records of the band used; none are kept here yet.
    void DisposeBuffers() {}
    int IsPSEUDO() const { return pseudo_; }
    void SetPSEUDO(uint8_t pseudo) { pseudo_ = pseudo; }
    int32_t GetBandTop() const { return bandTop_; }

    Result PcodeSpread(CGBand* band);
    Result PcodeSpreadGray(CGBand* band);
    Result PcodePseudoSpreadGray(CGBand* band);

    // Replay bookkeeping: the band's list already ends with a band-end record.
    bool HasBandEnd() const { return bandEnd_; }
    void SetBandEnd() { bandEnd_ = true; }

private:
    CPcodeManager* pcodeManager_ = nullptr;
    uint8_t pseudo_ = 1;
    int32_t bandTop_ = 0;
    bool bandEnd_ = false;
};

}  // namespace render
