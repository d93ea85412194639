#pragma once
// A band's side of the display list: its p-code manager, the drawing state
// its list has already set (the state control), the pending line-, vertical-
// and rectangle-set buffers, the list of buffers its records still read, and
// its pseudo-gray mark.

#include <cstdint>

#include "render/core/environment.h"
#include "render/core/pcode_manager.h"
#include "render/core/results.h"

namespace render {

struct device;
class CGBand;

// One pair of buffers that records of a band may still read at replay.
struct DBufTbl {
    void* buffer;
    void* second;  // null when there is none
};

// One block of a band's buffer list; its entries follow the head.
struct BufBlock {
    BufBlock* next;
    int32_t capacity;  // 16, or 8 when memory is short
    int32_t count;
    DBufTbl* entries() { return reinterpret_cast<DBufTbl*>(this + 1); }
};

// The pending set buffers: a head followed by the entries.
template <class Entry>
struct SetBuffer {
    PcodeSetHeader head;
    Entry* entries() { return reinterpret_cast<Entry*>(&head + 1); }
};
using LsetBuffer = SetBuffer<PcodeLsetData>;
using VsetBuffer = SetBuffer<PcodeVsetData>;
using RectsetBuffer = SetBuffer<PcodeRectsetData>;

class CBandTbl {
public:
    CBandTbl() = default;
    // Frees the manager, the three set buffers and every block of the buffer
    // list with the buffers listed in it.
    virtual ~CBandTbl();
    CBandTbl(const CBandTbl&) = delete;
    CBandTbl& operator=(const CBandTbl&) = delete;

    virtual void InitBandTbl(int32_t bandTop) = 0;
    virtual Result NewPcodeManager(uint16_t band, device* dev) = 0;
    virtual Result PcodeControl(device* dev) = 0;
    virtual Result SetPcodePattern(device* dev) = 0;
    virtual Result SetPcodeSrcColor(device* dev) = 0;
    virtual Result SetPcodeMaskControl(device* dev) = 0;
    virtual void CheckPSEUDO(device* dev) = 0;

    int IsExisted() const { return pcodeManager_ != nullptr ? 1 : 0; }
    CPcodeManager* GetPcode() const { return pcodeManager_; }
    LsetBuffer* GetLsetBuf() const { return lsetBuf_; }
    VsetBuffer* GetVsetBuf() const { return vsetBuf_; }
    RectsetBuffer* GetRectsetBuf() const { return rectsetBuf_; }
    int32_t GetBandTop() const { return bandTop_; }
    uint32_t GetCurRop() const { return curRop_; }
    BufBlock* GetBufList() const { return bufList_; }

    // Deletes the manager with its list.
    void VORAPcodeFreeBlock();
    // Replay bookkeeping: the band's list already ends with a band-end record.
    bool HasBandEnd() const { return bandEnd_; }
    void SetBandEnd() { bandEnd_ = true; }

    // Room for one more entry in a set buffer; a full one is flushed first.
    Result SecureRaster(device* dev);
    Result SecureVRaster(device* dev);
    Result SecureRect(device* dev);
    Result FlushLset(device* dev);
    Result FlushVset(device* dev);
    Result FlushRectset(device* dev);
    // Merges neighbouring equal columns of the vertical set into rectangles.
    Result CheckVset(device* dev);
    // The record takes the entries only when this answers kOK.
    Result FlushCMPLset(uint8_t row, PcodeCMPLsetData* entries, int16_t count, device* dev);
    // Turns runs of three or more one-row entries of the rectangle set into
    // compressed line sets.
    Result AnalyzeRectset2(device* dev);
    Result ChangeRectsetToComplset(const PcodeRectsetData* first, int16_t narrow, int32_t count, device* dev);
    Result SetPcodeFunc(device* dev);

    Result NewBufBlock();
    DBufTbl* GetDBufTbl();
    // The band takes both buffers only when this answers kOK.
    Result ConstructList(void* buffer, void* second);
    // Frees the listed buffers, the list and the three set buffers.
    void DisposeBuffers();

protected:
    void freeSetBuffers();
    void freeBufList();

    CPcodeManager* pcodeManager_ = nullptr;
    uint32_t curRop_ = 0xA8;
    BufBlock* bufList_ = nullptr;
    LsetBuffer* lsetBuf_ = nullptr;
    VsetBuffer* vsetBuf_ = nullptr;
    RectsetBuffer* rectsetBuf_ = nullptr;
    uint8_t curBgMode_ = 1;
    uint8_t curMaskControl_ = 1;
    int32_t bandTop_ = 0;
    bool bandEnd_ = false;
};

class CColorBandTbl : public CBandTbl {
public:
    CColorBandTbl() = default;

    // A complete reset for a new page's band starting at bandTop.
    void InitBandTbl(int32_t bandTop) override;
    // Resets only the drawing state; manager, buffers, band top, pseudo mark
    // and alpha state stay.
    void InitBandTbl();
    // Creates the band's manager and widens the device's band range; a
    // manager whose list cannot be made is deleted again (kMemFull).
    Result NewPcodeManager(uint16_t band, device* dev) override;
    Result PcodeControl(device* dev) override;
    Result SetPcodePattern(device* dev) override;
    Result SetPcodeSrcColor(device* dev) override;
    Result SetPcodeMaskControl(device* dev) override;
    void CheckPSEUDO(device* dev) override;
    Result SetPcodeIndexColor(uint16_t number);

    Result PcodeControlBitmap(uint16_t byteMask, PcodeSetsBBA* pos, void* data, uint16_t width, uint8_t height,
                              uint16_t srcWidth, uint8_t srcHeight, uint16_t srcPitch, device* dev);
    Result PcodeControlMaskImage(int32_t byteMask, PcodeSetsBBA* pos, void* data, uint16_t width, uint8_t height,
                                 uint16_t srcWidth, uint8_t srcHeight, uint16_t srcPitch, device* dev);
    Result PcodeControlScaleMaskImage(int32_t offset1, int32_t offset2, int32_t byteMask, PcodeSetsBBA* pos, int32_t s1,
                                      int32_t s2, int32_t s3, int32_t s4, void* data, int32_t t1, int32_t t2,
                                      int32_t t3, int32_t t4, int32_t t5, device* dev);
    Result PcodeControlImage(device* dev);
    // offset1 is the left start offset, offset2 the top one. Under the
    // stream rules both go as one Mask2 record (the top as 16 bits) and no
    // palette is selected; the host form sends an offset mask and the
    // indexed image's palette.
    Result PcodeControlScaleImage(int32_t offset1, int32_t offset2, device* dev);

    // The stream writer's controls before an image, mask image, bitmap or
    // index image record: the band's left start offset (a Mask1 record when
    // it differs from offset; callers pass 0), the general state, the
    // variant's own state, then with alpha blending the constant alpha and
    // the image alpha table. They make no drawing record. kOK or the first
    // failure, after which the band still remembers the old state.
    Result PcodeControlImage(uint16_t offset, device* dev);
    Result PcodeControlMaskImage(uint16_t offset, device* dev);
    Result PcodeControlBitmap(uint16_t offset, device* dev);
    Result PcodeControlIndexImage(uint16_t offset, uint16_t palette, device* dev);
    // State for placing a downloaded image cell, then its PutImage record.
    Result PcodeControlImageCache(const PcodeSetsBBA* pos, uint16_t cell, const PcodeSetsNro* offsets, uint8_t width,
                                  uint8_t rows, device* dev);
    // Closes the band's list; in page modes 0 and 1 the pending separator
    // takes the bytes registered since it.
    void VORAPcodeTermination(int32_t mode);
    // Writes the band's list as its block (nothing for a band without one);
    // kOK or the first failure, the block end's included.
    Result PcodeWriteCode(CSpoolData* spool);

    int IsPSEUDO() const { return pseudo_; }
    void SetPSEUDO(uint8_t pseudo) { pseudo_ = pseudo; }

    Result PcodeSpread(CGBand* band);
    Result PcodeSpreadGray(CGBand* band);
    Result PcodePseudoSpreadGray(CGBand* band);

    uint32_t GetCurPatternNo() const { return curPatternNo_; }
    uint8_t GetCurBgMode() const { return curBgMode_; }

private:
    Result imageAlphaTable(device* dev);
    Result imageAlpha(device* dev);
    Result startOffset(uint16_t offset);
    Result startOffsets(int32_t left, uint16_t top);
    Result restateColours(uint8_t on);
    Result byteMask(uint32_t mask);
    Result offsetMask(int32_t offset1, int32_t offset2);
    Result patternSteps(device* dev, bool control);

    IMRgbColor curSrcForeColor_{0, 0, 0, 0};
    IMRgbColor curSrcBackColor_{255, 255, 255, 0};
    IMRgbColor curPatForeColor_{0, 0, 0, 0};
    IMRgbColor curPatBackColor_{255, 255, 255, 0};
    uint32_t curPatternNo_ = 0;
    uint32_t curIndexColorNo_ = 0xFFFFFFFF;
    uint8_t pseudo_ = 1;
    int32_t curOffsetMask1_ = 0;
    int32_t curOffsetMask2_ = 0;
    uint32_t curByteMask_ = 0;
    uint8_t curAlphaBlend_ = 0;
    uint8_t curConstAlpha_ = 255;
    CTableAlpha curFillAlphaTable_;
    CTableAlpha curImageAlphaTable_;
    uint32_t curSrcForeColorA_ = 0;
    uint32_t curSrcBackColorA_ = 0xFFFFFF;
    uint32_t curPatForeColorA_ = 0;
    uint32_t curPatBackColorA_ = 0xFFFFFF;
};

// The index-colour registry of the band-global record: registered palettes,
// newest first. Each node keeps its own copy of the colours.
struct _indexcolor {
    _indexcolor* next;
    int32_t count;   // colours minus one, 0..255
    int32_t number;  // palette number
    vora::VORAColor colors[256];
};

struct _gband {
    _indexcolor* indexColors = nullptr;
};

class CColorHBPcodeGlobal;
using PcodeGlobal = CColorHBPcodeGlobal;

Result PcodeRegisterIndexColor(uint16_t number, uint8_t count, const vora::VORAColor* colors, PcodeGlobal* global);
// The number of a registered palette with the same count + 1 colours, or kNoPalette.
constexpr int32_t kNoPalette = -1;
int32_t PcodeCheckIndexColor(uint8_t count, const vora::VORAColor* colors, PcodeGlobal* global);
uint16_t PcodeGetIndexColorNo(PcodeGlobal* global);
void gTerminateColorIndex(_gband* band);

}  // namespace render
