#pragma once
// A band's display list: records in blocks of 1000, size accounting, the
// rectangle merge, the choice of line classes, and the three replay loops.

#include <cstdint>

#include "render/core/pcode.h"
#include "render/core/pcode_arena.h"
#include "render/core/results.h"

namespace render {

class CGBand;
class CFontCache;
class CPatternControl;
class CIndexTableControl;
class CTableAlpha;

enum TARGET_TYPE : int32_t { TARGET_LINE = 0, TARGET_FILL = 1, TARGET_OTHER = 4 };

class CTargetType {
public:
    TARGET_TYPE GetTargetType() const { return type_; }
    void SetTargetType(TARGET_TYPE type) { type_ = type; }

private:
    TARGET_TYPE type_ = TARGET_OTHER;
};

// What each record kind does at replay, one table per library.
struct PcodeBehaviour {
    using Replay = Result (*)(CPcode* record, CGBand* band);
    Replay colour[kPcodeKinds];
    Replay gray[kPcodeKinds];
    Replay pseudo[kPcodeKinds];
};

class CPcodeBlock {
public:
    static constexpr uint16_t kCapacity = 1000;

    void SetPcode(CPcode* record) { records_[registNumber_++] = record; }
    CPcode* GetPcode(uint16_t n) const { return records_[n]; }
    uint16_t GetRegistNumber() const { return registNumber_; }
    CPcodeBlock* GetNextBlock() const { return next_; }
    void SetNextBlock(CPcodeBlock* next) { next_ = next; }

private:
    CPcodeBlock* next_ = nullptr;
    CPcode* records_[kCapacity] = {};
    uint16_t registNumber_ = 0;
};

class CPcodeBlockControl {
public:
    CPcodeBlockControl() = default;
    // Deletes every block, first to last, and with them the records.
    ~CPcodeBlockControl();
    CPcodeBlockControl(const CPcodeBlockControl&) = delete;
    CPcodeBlockControl& operator=(const CPcodeBlockControl&) = delete;

    Result RegistPcode(CPcode* record);
    CPcodeBlock* GetPcodeBlock() const { return first_; }

private:
    CPcodeBlock* first_ = nullptr;
    CPcodeBlock* last_ = nullptr;
};

class CPcodeManager {
public:
    explicit CPcodeManager(CTargetType* target) : targetType_(target) {}
    ~CPcodeManager();
    CPcodeManager(const CPcodeManager&) = delete;
    CPcodeManager& operator=(const CPcodeManager&) = delete;

    Result InitPcodeManager(int32_t pageMode, int32_t pageSpace, uint16_t band);
    void SetBandNumber(uint16_t band) { bandNumber_ = band; }
    uint16_t GetBandNumber() const { return bandNumber_; }

    Result MakePcodeLogicalFunc(uint8_t rop);
    Result MakePcodeClearPattern();
    Result MakePcodeBackground(uint8_t bgType, uint8_t mode);
    Result MakePcodeClearImage(uint16_t number);
    // The set operations take over data only when they answer kOK.
    Result MakePcodeLset(uint16_t count, void* data);
    Result MakePcodeVset(uint16_t count, void* data);
    Result MakePcodeCMPLset(uint8_t row, int16_t count, PcodeCMPLsetData* entries);
    Result MakePcodeRectset(uint16_t count, void* data);
    Result MakePcodeRectangle(const PcodeSetsBBA* pos, uint16_t width, uint8_t rows, uint16_t bandHeight,
                              uint32_t flags);
    Result MakePcodeTermination();
    Result MakePcodeCodeSeparator();
    Result MakePcodePageSpace();
    Result MakePcodeMask1(uint16_t offset);
    Result MakePcodeMask2(uint16_t top, int32_t left);
    Result MakePcodePutPattern(uint16_t number, uint16_t offset);
    Result MakePcodePatternColor(const IMRgbColor* color, int position, uint8_t alphaFlag);
    Result MakePcodeImageColor(const IMRgbColor* color, int position, uint8_t alphaFlag);
    Result MakePcodePutIndexColor(uint16_t palette);
    Result MakePcodeClearIndexColor();
    Result MakePcodeDeleteIndexColor(uint16_t palette);
    Result MakePcodeAlphaBlend(uint8_t on);
    Result MakePcodeConstAlphaBlend(uint8_t alpha);
    Result MakePcodeAlphaBlendTable(uint16_t kind, const CTableAlpha* table);
    Result MakePcodeBandEnd();
    Result MakePcodeImage(const PcodeSetsBBA* pos, uint16_t width, uint8_t height, uint16_t srcWidth, uint8_t srcHeight,
                          uint16_t srcPitch, uint8_t dataType, uint8_t cmpType, const void* data);
    Result MakePcodeScaledImage(const PcodeSetsBBA* pos, int32_t srcX, int32_t srcY, int32_t width, int32_t height,
                                int32_t srcWidth, int32_t srcHeight, int32_t srcPitch, uint8_t dataType,
                                uint8_t cmpType, int32_t xMagnify, int32_t yMagnify, const void* data);
    Result MakePcodeBitmap(const PcodeSetsBBA* pos, uint16_t width, uint8_t height, uint16_t srcWidth,
                           uint8_t srcHeight, uint16_t srcPitch, uint8_t cmpType, const void* data);
    Result MakePcodeByteMask(uint16_t mask);
    Result MakePcodeOffsetMask(int32_t top, int32_t left);
    Result MakePcodeDeleteImage(uint64_t id);

    uint32_t InitSubSize();
    void RectClear() { lastRect_ = nullptr; }
    Result PcodeLimitOver()
    {
        lastRect_ = nullptr;
        return kOK;
    }

    Result SpreadCode(CGBand* band, CFontCache* fonts, CPatternControl* patterns, CIndexTableControl* palettes);
    Result SpreadCodeGray(CGBand* band, CFontCache* fonts, CPatternControl* patterns, CIndexTableControl* palettes);
    Result PseudoSpreadCode(CGBand* band, CFontCache* fonts, CPatternControl* patterns, CIndexTableControl* palettes);

    uint32_t GetPcodeSize() const { return pcodeSize_; }
    uint8_t GetDrawn() const { return drawn_; }
    const CPcodeBlockControl* GetBlockControl() const { return blockControl_; }

private:
    template <class T>
    T* allocateRecord();
    // Registers a made record and does the bookkeeping.
    Result commit(CPcode* record, uint32_t size, bool drawing, bool limit = true);
    Result replay(CGBand* band, int form);

    CPcodeBlockControl* blockControl_ = nullptr;
    uint16_t bandNumber_ = 0;
    uint32_t pcodeSize_ = 0;
    uint32_t subSizeBase_ = 0;
    uint32_t* sizePointer_ = nullptr;
    CPcodeRectangle* lastRect_ = nullptr;
    CTargetType* targetType_;
    uint8_t drawn_ = 0;
    PcodeArena arena_;
};

}  // namespace render
