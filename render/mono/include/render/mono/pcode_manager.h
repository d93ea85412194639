#pragma once
// One band's mono p-code: the list of records with its size and cost, held
// against the writer's limits. A band within them is written as p-code at
// band end; a band that outgrows them is painted on the host at once (its
// list replayed into a 1-bit plane and dropped) and every later record is
// painted straight into that plane. A band whose painting failed is lost:
// it keeps neither list nor plane and refuses every later record.

#include <cstdint>
#include <optional>

#include "render/core/memory.h"
#include "render/core/pcode_arena.h"
#include "render/core/pcode_manager.h"
#include "render/core/results.h"
#include "render/mono/pcode_global.h"
#include "render/mono/pcode_records.h"
#include "render/mono/spread_mode.h"

namespace render::mono {

// A sub-block is closed by the record that brings it to this many bytes.
constexpr uint32_t kSubBlockBytes = 204796;

// Where a cache placement starts inside the registered image.
struct PcodeSetNro {
    uint8_t srcRow;
    uint16_t srcColumn;
};

class CPcodeManager {
public:
    explicit CPcodeManager(render::CTargetType* target) : targetType_(target) {}
    ~CPcodeManager();
    CPcodeManager(const CPcodeManager&) = delete;
    CPcodeManager& operator=(const CPcodeManager&) = delete;

    Result InitPcodeManager(uint16_t band, CMonoPcodeGlobal* writer);

    uint16_t GetBandNumber() const { return band_; }
    uint64_t GetTotalSize() const { return totalSize_; }
    int32_t GetBandWidth() const { return writer_->GetWidth(); }
    uint64_t GetCost() const { return cost_; }
    uint64_t GetLimitSizeCount() const { return limitSizeCount_; }
    // True once the band is painted on the host (a plane, no list).
    bool IsSpread() const { return plane_ != nullptr; }
    // True once the band's painting failed: every builder answers 0xFF01.
    bool IsLost() const { return lost_; }
    const render::CPcodeBlockControl* GetBlockControl() const { return chain_.get(); }

    SpreadMode* GetSMode() const { return plane_; }
    SpreadMode* GetSModePGI() const { return plane2_; }
    void SetSModePGI(SpreadMode* mode) { plane2_ = mode; }
    CMonoPcodeGlobal* GetPcodeGlobal() const { return writer_; }
    void SetInBand(uint8_t flag) { inBand_ = flag; }
    uint8_t GetInBand() const { return inBand_; }
    void RectClear() { lastRect_ = nullptr; }

    Result PcodeLimitOver();
    Result PrepareEndBand();
    Result PcodeWriteCode();
    Result InitSpreadArea();
    Result SpreadCode();
    Result PcodeSpread();

    Result MakePcodeCodeSeparator();
    Result MakePcodeTermination();
    Result MakePcodeLogicalFunc(uint8_t rop);
    Result MakePcodeBackground(uint8_t kind, uint8_t value);
    Result MakePcodePutImageColor(uint16_t number, int16_t phase);
    Result MakePcodePutPatternColor(uint16_t number, int16_t phase);
    Result MakePcodePatternMask(uint16_t number, uint16_t phase);
    Result MakePcodePutPGIImageColor(uint16_t number, int16_t phase);
    Result MakePcodePutPGIPatternColor(uint16_t number, int16_t phase);
    Result MakePcodeMask(int32_t x, int32_t y);
    Result MakePcodeClearPattern();
    Result MakePcodeClearPGIPattern();
    Result MakePcodeClearImage(uint16_t number);
    Result MakePcodeRectangle(uint16_t x0, uint16_t x1, uint8_t y0, uint8_t y1);
    // The set builders own the set (VORAMem_Alloc) on every path.
    Result MakePcodeRectset(uint16_t count, void* set);
    Result MakePcodeCMPLset(uint8_t y, int16_t count, _cmplsetdata* spans);
    Result MakePcodeVset(uint16_t count, void* set);
    Result MakePcodeLset(uint16_t count, void* set);
    // Owned data (owned = 1) is the band's on every path; borrowed data must
    // outlive the band's list.
    Result MakePcodeChar(uint16_t x0, uint16_t x1, uint8_t y0, uint8_t y1, uint8_t* data, uint16_t rowBytes,
                         uint16_t srcOffset, uint8_t owned);
    Result MakePcodeBitmap(uint16_t x0, uint16_t x1, uint8_t y0, uint8_t y1, uint8_t* data, uint16_t rowBytes,
                           uint8_t owned);
    Result MakePcodePGIBitmap(uint16_t x0, uint16_t x1, uint8_t y0, uint8_t y1, uint8_t* data, uint8_t* data2,
                              uint16_t rowBytes, uint8_t owned);
    Result MakePcodePutImage(uint16_t x0, uint16_t x1, uint8_t y0, uint8_t y1, uint16_t number,
                             const PcodeSetNro* source);
    Result MakePcodeReleaseArea(void* block);

private:
    // The spread test before a record: rasterises the band when its figures
    // passed the writer's limits. Its failure, or 0.
    Result spreadTest();
    // Registers a made record with its size and cost.
    Result commit(CPcode* record, uint32_t size, uint64_t limitSize, uint64_t cost);
    template <class Record>
    Record* allocate(MonoKind kind);
    // Records a set or draws it on a painted band; frees it on every failing path.
    Result makeSet(MonoKind shortKind, MonoKind longKind, uint8_t opcode, uint8_t row, uint16_t count, uint8_t* data,
                   uint32_t elementBytes, uint32_t size, uint64_t cost);
    Result makePattern(MonoKind kind, uint8_t opcode, uint16_t number, int32_t phase, bool pgi);
    Result paintDirect(CPcode* record);
    // After the spread test, records the record (limitSize 0: its size
    // counts against the limit) or, on a painted band, paints it at once.
    template <class Record>
    Result keepOrPaint(Record record, uint64_t cost, uint64_t limitSize = 0);
    // Compressed copies and owned data pass to a release-area record.
    Result releaseAfter(uint8_t* block);
    void freePlanes();
    void dropChain();
    uint64_t coefficient(int which) const { return writer_->GetExpandCoeff()[which]; }

    Owned<render::CPcodeBlockControl> chain_;
    std::optional<render::PcodeArena> arena_;
    uint16_t band_ = 0;
    uint64_t totalSize_ = 0;
    uint64_t separatorMark_ = 0;
    uint32_t* separatorField_ = nullptr;
    CPcode* lastRect_ = nullptr;
    render::CTargetType* targetType_;
    uint64_t cost_ = 0;
    uint64_t limitSizeCount_ = 0;
    CMonoPcodeGlobal* writer_ = nullptr;
    SpreadMode* plane_ = nullptr;
    SpreadMode* plane2_ = nullptr;
    uint8_t inBand_ = 0;
    bool lost_ = false;
};

}  // namespace render::mono
