#pragma once
// A band's display list: records in blocks of 1000, size accounting, the
// rectangle merge, the choice of line classes, and the three replay loops.

#include <cstdint>

#include "render/core/pcode.h"
#include "render/core/pcode_arena.h"
#include "render/core/results.h"

namespace render {

class CGBand;
class CSpoolData;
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

// Where the libraries' band lists and band states differ; the defaults are
// those of the library that replays its lists.
struct PcodeListRules {
    // A band's sub-block may pass this many bytes before the next separator
    // opens a new one; 0 keeps the band one block. Only a pending separator
    // is ever split off, so lists without one (page modes 2 to 7) stay whole.
    int32_t subBlockLimit = 0;
    // The 8-byte PutPattern form serves pattern numbers above 255 (else phases above 255).
    bool longPatternByNumber = false;
    // Switching alpha blending writes the band's four remembered colours
    // again, in the form of the new setting.
    bool alphaSwitchRestatesColours = false;
    // A colour or alpha pattern (kind bits set) only makes the pattern
    // background opaque; no pattern colours follow it.
    bool kindPatternBackgroundOnly = false;
    // Every pattern background mode but 0 is opaque (else only mode 1).
    bool anyModeOpaque = false;
    // The image controls take the stream writer's forms: start offsets go
    // out as Mask1 and Mask2 records, and the scaled-image control selects
    // no palette (the index-image control does).
    bool streamImageControls = false;
};

// What each record kind does when its band is finished, one table per
// library: replayed into the band raster, or written into the p-code stream.
struct PcodeBehaviour {
    using Replay = Result (*)(CPcode* record, CGBand* band);
    // Writes the record's stream bytes; kEndOfList ends the band's list.
    using Code = Result (*)(CPcode* record, CSpoolData* spool);
    Replay colour[kPcodeKinds];
    Replay gray[kPcodeKinds];
    Replay pseudo[kPcodeKinds];
    Code blockCode[kPcodeKinds];  // null in a library that replays
    PcodeListRules rules;
};

class CPcodeBlock {
public:
    static constexpr uint16_t kCapacity = 1000;

    // Slots past GetRegistNumber() are never read, so they are left
    // unwritten (a defaulted constructor would clear them): a band's first
    // record does not clear 8 KB.
    CPcodeBlock() {}
    void SetPcode(CPcode* record) { records_[registNumber_++] = record; }
    CPcode* GetPcode(uint16_t n) const { return records_[n]; }
    uint16_t GetRegistNumber() const { return registNumber_; }
    CPcodeBlock* GetNextBlock() const { return next_; }
    void SetNextBlock(CPcodeBlock* next) { next_ = next; }

private:
    CPcodeBlock* next_ = nullptr;
    CPcode* records_[kCapacity];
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
    // behaviour (kept, not owned) gives the list's rules and its stream
    // form; without one the list has the default rules and is never sent.
    explicit CPcodeManager(CTargetType* target, const PcodeBehaviour* behaviour = nullptr)
        : targetType_(target), behaviour_(behaviour), rules_(behaviour != nullptr ? behaviour->rules : PcodeListRules{})
    {}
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

    // The stream writer's image records (their layouts are the stream's).
    // kBadArg for compressed data whose length word cannot be counted;
    // nothing is registered then.
    Result MakePcodePutImage(const PcodeSetsBBA* pos, uint8_t width, uint8_t rows, const PcodeSetsNro* offsets,
                             uint16_t cell);
    Result MakePcodeImage(const PcodeSetsBBA* pos, uint16_t width, uint8_t height, uint8_t dataType, uint8_t cmpType,
                          const void* data, uint8_t alpha);
    Result MakePcodeScaledImage(const PcodeSetsBBA* pos, uint16_t outWidth, uint8_t outRows, uint16_t inWidth,
                                uint8_t inRows, uint8_t dataType, uint8_t cmpType, int32_t xScale, int32_t yScale,
                                const void* data, uint8_t alpha, int32_t pageSpace);
    Result MakePcodeBitmap(const PcodeSetsBBA* pos, uint16_t width, uint8_t height, uint8_t cmpType, const void* data);

    // Fills the pending separator with the bytes registered since it; none is pending afterwards.
    uint32_t InitSubSize();
    // The pending separator's size field, null when none is pending.
    uint32_t* GetSubSize() const { return sizePointer_; }
    void RectClear() { lastRect_ = nullptr; }
    // The check after every registration: splits the band's list at a
    // pending separator once its sub-block passes the rules' limit, and ends
    // rectangle merging. kOK or the new separator's failure.
    Result PcodeLimitOver();
    // Writes the list into the stream under the band's number, record by
    // record, stopping at the first failure (kOK at the end of the list).
    // Sent set records give their entry buffers back. kUnsupported for a
    // list whose behaviour has no stream form.
    Result BlockCode(CSpoolData* spool);

    Result SpreadCode(CGBand* band, CFontCache* fonts, CPatternControl* patterns, CIndexTableControl* palettes);
    Result SpreadCodeGray(CGBand* band, CFontCache* fonts, CPatternControl* patterns, CIndexTableControl* palettes);
    Result PseudoSpreadCode(CGBand* band, CFontCache* fonts, CPatternControl* patterns, CIndexTableControl* palettes);

    uint32_t GetPcodeSize() const { return pcodeSize_; }
    const PcodeListRules& GetRules() const { return rules_; }
    uint8_t GetDrawn() const { return drawn_; }
    const CPcodeBlockControl* GetBlockControl() const { return blockControl_; }

private:
    template <class T>
    T* allocateRecord();
    // Registers a made record and does the bookkeeping.
    Result commit(CPcode* record, uint32_t size, bool drawing, bool limit = true);
    // Sets a stream record up with init (which may refuse it) before it takes list memory.
    template <class T, class Init>
    Result commitStream(Init&& init);
    Result replay(CGBand* band, int form);

    CPcodeBlockControl* blockControl_ = nullptr;
    uint16_t bandNumber_ = 0;
    uint32_t pcodeSize_ = 0;
    uint32_t subSizeBase_ = 0;
    uint32_t* sizePointer_ = nullptr;
    CPcodeRectangle* lastRect_ = nullptr;
    CTargetType* targetType_;
    const PcodeBehaviour* behaviour_;
    PcodeListRules rules_;
    uint8_t drawn_ = 0;
    PcodeArena arena_;
};

}  // namespace render
