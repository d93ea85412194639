#pragma once
// The job's registries: the pattern cache (screens by number, blocks of 50)
// and the palette registry (blocks of 25), and the glyph cache the replay
// hands to the band.

#include <cstdint>

#include "render/core/font_cache.h"
#include "render/core/primitives.h"
#include "render/core/results.h"
#include "render/vora_records.h"

namespace render {

class CBandTbl;

// Base of the job's registries: entries registered so far, also the next number.
class CCacheControl {
public:
    virtual ~CCacheControl() = default;
    uint16_t count = 0;
};

// A registered pattern: its number (kind in the top two bits) and the bytes
// GetTotalSize counts it with.
class CPattern {
public:
    virtual ~CPattern() = default;
    uint16_t number = 0;
    int32_t size = 0;
};

// A pattern with its image; the kinds below own the image's data.
class CColorPattern : public CPattern {
public:
    // A null image gives a record of zeros.
    explicit CColorPattern(const vora::VORAImage* image);
    CColorPattern(uint8_t* data, int32_t width, int32_t height, int32_t rowBytes, uint8_t depth);
    // 1 when request is the same pattern, 0 otherwise.
    virtual int Compare(const vora::VORAImage* request) const = 0;

    const void* GetImageSrc() const { return imageSrc.baseAddr; }
    int32_t GetWidth() const { return imageSrc.width; }
    int32_t GetHeight() const { return imageSrc.height; }
    uint8_t GetDepth() const { return imageSrc.depth; }

    vora::VORAImage imageSrc;
};

// Pattern numbers: the registration index with the kind in the top two bits.
constexpr uint16_t kPatternIndexMask = 0x3FFF;
constexpr uint16_t kPatternKindGray = 0x4000;
constexpr uint16_t kPatternKindAlpha = 0x8000;
constexpr uint16_t kPatternKindRGB = 0xC000;
// Entries a pattern cache holds, entry 0 included.
constexpr uint16_t kPatternCapacity = 0x3FFF;
constexpr int32_t kPatternsPerBlock = 50;

// SearchCacheNumber's answer for a screen the cache does not hold.
constexpr uint16_t kPatternNotFound = 0xFFFF;

class CPatternBlock {
public:
    virtual ~CPatternBlock() = default;
    uint16_t GetRegistNum() const { return registNum; }
    uint16_t registNum = 0;
};

// Fifty entries in registration order; deleting the block deletes them.
class CColorPatternBlock : public CPatternBlock {
public:
    CColorPatternBlock() = default;
    ~CColorPatternBlock() override;
    CColorPatternBlock(const CColorPatternBlock&) = delete;
    CColorPatternBlock& operator=(const CColorPatternBlock&) = delete;

    void SetPattern(CColorPattern* entry) { patterns[registNum++] = entry; }
    CColorPattern* GetPattern(uint16_t slot) const { return slot < registNum ? patterns[slot] : nullptr; }
    // The first equal entry's number, 0 when none.
    uint16_t SearchPattern(const vora::VORAImage* image) const;
    // The first entry holding image's data buffer, kPatternNotFound when none.
    uint16_t SearchCacheNumber(const vora::VORAImage* image) const;
    // Hands the entries' data to table (when given) and deletes the entries;
    // stops at the first failure, leaving that entry and those below it.
    Result DisposePattern(CBandTbl* table);
    CColorPatternBlock* GetNextBlock() const { return nextBlock; }
    void SetNextBlock(CColorPatternBlock* next) { nextBlock = next; }

    CColorPatternBlock* nextBlock = nullptr;
    CColorPattern* patterns[kPatternsPerBlock] = {};
};

// The job's pattern cache: every screen registered once, by number.
class CPatternControl : public CCacheControl {
public:
    CPatternControl() = default;
    ~CPatternControl() override;
    CPatternControl(const CPatternControl&) = delete;
    CPatternControl& operator=(const CPatternControl&) = delete;

    // Takes image->baseAddr over: an equal entry's number (image then points
    // at its data), else a new entry's, else 0 with the data freed.
    virtual uint16_t SearchPattern(vora::VORAImage* image) = 0;
    // The pattern of that number (kind bits ignored), or null when there is none.
    virtual CColorPattern* GetPattern(uint16_t number) = 0;
    // The number of the entry holding screen's data buffer, or kPatternNotFound.
    virtual uint16_t SearchCacheNumber(const vora::VORAImage* screen) = 0;
    // Empties the cache; with a band table (a CBandTbl) the data goes to its
    // buffer list behind a clear-pattern record. kOK or the first failure.
    virtual Result DisposePattern(void* bandTable) = 0;
    // Bytes of all entries, each counted with 8 more.
    virtual int64_t GetTotalSize() = 0;
    // Registers image (taking its data over); the new number, 0 on failure.
    virtual uint16_t SetPattern(vora::VORAImage* image) = 0;

    CColorPatternBlock* firstBlock = nullptr;
    CColorPatternBlock* lastBlock = nullptr;

protected:
    uint16_t searchEntries(vora::VORAImage* image, bool copyRecord);
    CColorPattern* entryAt(uint16_t number) const;
    uint16_t findBuffer(const vora::VORAImage* image) const;
    Result disposeBlocks(void* bandTable);
    // Steps 1 to 3 of a registration: room for one more entry, entry 0 made.
    bool makeRoom();
    uint16_t append(CColorPattern* entry, uint16_t kind);
    int64_t totalSize(int64_t (*bytes)(const vora::VORAImage&)) const;
};

class CColorPatternControl : public CPatternControl {
public:
    uint16_t SearchPattern(vora::VORAImage* image) override;
    CColorPattern* GetPattern(uint16_t number) override;
    uint16_t SearchCacheNumber(const vora::VORAImage* screen) override;
    Result DisposePattern(void* bandTable) override;
    int64_t GetTotalSize() override;
    uint16_t SetPattern(vora::VORAImage* image) override;
};

class CGrayPatternControl : public CPatternControl {
public:
    uint16_t SearchPattern(vora::VORAImage* image) override;
    CColorPattern* GetPattern(uint16_t number) override;
    uint16_t SearchCacheNumber(const vora::VORAImage* screen) override;
    Result DisposePattern(void* bandTable) override;
    int64_t GetTotalSize() override;
    uint16_t SetPattern(vora::VORAImage* image) override;
};

// Keeps byte 0 of each 4-byte pixel (rows packed, rowBytes ignored) as an
// 8-bit image. 1 done, 0 when memory runs out (image unchanged).
int ConvertRGBtoGRAY(vora::VORAImage* image);

// One palette: count colours, padded with black to 256 so that any index reads inside it.
class CIndexTable {
public:
    CIndexTable(uint16_t count, vora::VORAColor* colors) : count_(count), colors_(colors) {}
    ~CIndexTable();
    CIndexTable(const CIndexTable&) = delete;
    CIndexTable& operator=(const CIndexTable&) = delete;

    uint16_t GetNumber() const { return number_; }
    void SetNumber(uint16_t number) { number_ = number; }
    uint16_t GetIndexNumber() const { return count_; }
    const vora::VORAColor* GetIndexTable() const { return colors_; }

private:
    uint16_t number_ = 0;
    uint16_t count_;
    vora::VORAColor* colors_;  // owned
};

constexpr int32_t kTablesPerBlock = 25;
// Palettes a registry holds (numbers 0 to 0x7FFE).
constexpr uint16_t kPaletteCapacity = 0x7FFF;
// CheckIndexTable's answer when no palette matches.
constexpr uint16_t kPaletteNotFound = 0xFFFF;
// Colours a palette is padded to.
constexpr int32_t kPaletteEntries = 256;

class CIndexTableBlock {
public:
    CIndexTableBlock() = default;
    virtual ~CIndexTableBlock();
    CIndexTableBlock(const CIndexTableBlock&) = delete;
    CIndexTableBlock& operator=(const CIndexTableBlock&) = delete;

    uint16_t registNum = 0;
    CIndexTableBlock* nextBlock = nullptr;
    CIndexTable* tables[kTablesPerBlock] = {};
};

// The job's palette registry: palettes by number, never removed.
class CIndexTableControl : public CCacheControl {
public:
    CIndexTableControl() = default;
    ~CIndexTableControl() override;
    CIndexTableControl(const CIndexTableControl&) = delete;
    CIndexTableControl& operator=(const CIndexTableControl&) = delete;

    // The first palette of count colours equal to colors, or kPaletteNotFound.
    uint16_t CheckIndexTable(uint16_t count, const vora::VORAColor* colors) const;
    // Registers a copy of the colours: the new number, kBadArg when full,
    // kMemFull when memory runs out.
    uint16_t SetIndexTable(uint16_t count, const vora::VORAColor* colors);
    // The palette of that number, or null.
    const CIndexTable* GetIndexTable(uint16_t number) const;
    int64_t GetTotalSize() const;

    CIndexTableBlock* firstBlock = nullptr;
    CIndexTableBlock* lastBlock = nullptr;
};

}  // namespace render
