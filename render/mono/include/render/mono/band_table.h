#pragma once
// A mono page's band table entry: the band's p-code manager, the state the
// printer already has for the band (so that a state record goes out only on
// a change), and the pending line, vertical-line and rectangle buffers that
// become one set record, a rectangle or merged rectangles when flushed.

#include <cstddef>
#include <cstdint>

#include "render/core/pcode_manager.h"
#include "render/core/results.h"
#include "render/mono/device.h"
#include "render/mono/pcode_manager.h"
#include "render/mono/spread_records.h"

namespace render::mono {

// A source colour that an image does not make the printer forget.
constexpr uint32_t kKeptSrcColor = 0x8000;

// The pending buffers: byte 1 of the header the line set's short-form
// marker, bytes 2 and 3 the count, then the entries.
struct MonoSetHeader {
    uint8_t unused;
    uint8_t narrow;
    uint16_t count;
};
static_assert(sizeof(MonoSetHeader) == 4 && offsetof(MonoSetHeader, count) == 2);

template <class Entry, int Capacity>
struct MonoSetBuffer {
    static constexpr int kCapacity = Capacity;
    MonoSetHeader head;
    Entry entries[Capacity];
};
using MonoLsetBuffer = MonoSetBuffer<_lsetdata, 64>;
using MonoVsetBuffer = MonoSetBuffer<PcodeVsetData, 128>;
using MonoRectsetBuffer = MonoSetBuffer<PcodeRectsetData, 64>;
static_assert(sizeof(MonoLsetBuffer) == 4 + 6 * 64 && sizeof(MonoVsetBuffer) == 4 + 4 * 128 &&
              sizeof(MonoRectsetBuffer) == 4 + 6 * 64);

class CMonoBandTbl final {
public:
    CMonoBandTbl() = default;
    // Deletes the manager and frees the pending buffers.
    virtual ~CMonoBandTbl();
    CMonoBandTbl(const CMonoBandTbl&) = delete;
    CMonoBandTbl& operator=(const CMonoBandTbl&) = delete;

    virtual void InitBandTbl(int32_t top);
    // A manager for the band on its first record; widens the device's bands
    // with content. A manager that cannot be set up is not kept.
    virtual Result NewPcodeManager(uint16_t band, device* dev);
    // Inline: before every primitive the state is mostly what the printer has.
    virtual Result PcodeControl(device* dev) { return stateCurrent(*dev) ? kOK : changeState(dev); }
    virtual Result SetPcodePattern(device* dev);
    virtual Result SetPcodeSrcColor(device* dev);
    virtual Result SetPcodeMaskControl(device* dev);

    void InitPatternNo();
    Result SetPcodeFunc(device* dev);
    Result PcodeControlBitmap(device* dev);
    Result PcodeControlImageCache(device* dev);
    Result PcodeControlMaskImage(device* dev);
    Result PcodeControlImage(device* dev);
    Result PreSpread();

    // Room for one more entry: a full buffer is flushed first, a missing one made.
    Result SecureRaster(device* dev);
    Result SecureVRaster(device* dev);
    Result SecureRect(device* dev);
    Result FlushLset(device* dev);
    Result FlushVset(device* dev);
    Result CheckVset(device* dev);
    Result FlushRectset(device* dev);
    // spans (VORAMem_Alloc) pass to the band on every path.
    Result FlushCMPLset(uint8_t row, _cmplsetdata* spans, int16_t count, device* dev);
    Result ChangeRectsetToComplset(const PcodeRectsetData* first, int16_t unused, int32_t count);

    // Keeps a buffer (and a second one, or null) that the band's records
    // point into, freed with the band's buffers; kMemFull when no list node
    // can be had (the buffers stay the caller's).
    Result ConstructList(void* buffer, void* second);
    void VORAPcodeFreeBlock();
    void DisposeBuffers();
    int IsExisted() const { return manager_ != nullptr ? 1 : 0; }
    CPcodeManager* GetPcode() const { return manager_; }
    MonoLsetBuffer* GetLsetBuf() const { return lsetBuf_; }
    MonoVsetBuffer* GetVsetBuf() const { return vsetBuf_; }
    MonoRectsetBuffer* GetRectsetBuf() const { return rectsetBuf_; }
    int32_t GetBandTop() const { return bandTop_; }
    uint32_t GetCurRop() const { return curRop_; }

private:
    bool stateCurrent(const device& dev) const
    {
        const bool pgiPattern = dev.pgiMode != 0 && dev.pgiPattern.number != kNoPattern;
        return dev.effectiveRop == curRop_ &&
               (pgiPattern ? dev.pgiPattern.number == curPGIPatternColor_ : dev.pattern.number == curPatternColor_) &&
               dev.patternOpaque == patternBackground_ &&
               (patternBackground_ != 0 || dev.maskPattern.number == curMask_);
    }
    Result changeState(device* dev);
    // A full buffer flushed, a missing one made.
    template <class Buffer>
    Result secureRoom(Buffer*& buffer, Result (CMonoBandTbl::*flush)(device*), device* dev);
    Result bringSrcColor(device* dev);
    uint16_t phaseOf(const DevicePattern& pattern) const;

    struct HandedBuffers {
        HandedBuffers* next;
        void* buffer;
        void* second;
    };

    CPcodeManager* manager_ = nullptr;
    HandedBuffers* handed_ = nullptr;
    uint32_t curRop_ = 0xEE;
    MonoLsetBuffer* lsetBuf_ = nullptr;
    MonoVsetBuffer* vsetBuf_ = nullptr;
    MonoRectsetBuffer* rectsetBuf_ = nullptr;
    uint8_t patternBackground_ = 1;
    uint8_t srcBackground_ = 1;
    int32_t bandTop_ = 0;
    uint32_t curSrcColor_ = kNoPattern;
    uint32_t curPGISrcColor_ = kNoPattern;
    uint32_t curPatternColor_ = kNoPattern;
    uint32_t curPGIPatternColor_ = kNoPattern;
    uint32_t curMask_ = kNoPattern;
};

}  // namespace render::mono
