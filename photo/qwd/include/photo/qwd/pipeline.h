#pragma once
// The pull pipeline's unit protocol, the source unit that stores the
// caller's bands by reference and serves lines, and the destination unit
// that delivers lines into the caller's bands.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "photo/qwd/job_resources.h"
#include "qwdaccess/qwd_records.h"

struct tagCPhotoMan;

namespace photo::qwd {

// A unit's six functions. Lines are 3-byte R, G, B pixels from the area's
// first column; luminance lines are (Y, R − Y, B − Y) triples.
struct tagFuncTable {
    int32_t (*NotifyProcArea)(void* unit, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    int32_t (*GetStartLine)(void* unit, uint8_t** line, int32_t** luma);
    int32_t (*GetNextLine)(void* unit, uint8_t** line, int32_t** luma);
    int32_t (*Del)(void* unit);
    int32_t (*GetSrcSizeInfo)(void* unit, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1);
    int32_t (*GetDstSizeInfo)(void* unit, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1);
};

// A unit as its downstream neighbour sees it.
struct UnitLink {
    void* unit = nullptr;
    tagFuncTable functions{};
};

// What the units read of their manager.
struct ChainContext {
    _StrBitmapInfo sourceInfo{};                             // the source image
    int32_t redOffset = 0, greenOffset = 1, blueOffset = 2;  // in a source pixel
    const LuminanceTables* luminance = nullptr;
    // The processing units read their settings and records here.
    tagCPhotoMan* manager = nullptr;
};

// One stored band.
struct tagUnitInfo {
    uint8_t inUse = 0, excluded = 0, finished = 0, contributed = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;  // clipped to the image
    int32_t rowBytes = 0;
    int32_t columnOffset = 0, columnCount = 0;  // within the announced area
    const uint8_t* data = nullptr;              // the clipped first pixel
    uint64_t added = 0;                         // bands overlap in the order they came
};

inline constexpr int32_t kBandPoolSize = 256;
// Most bands stored at once by one source unit.
inline constexpr int32_t kMaxStoredBands = 1 << 20;

// The head of the chain. Bands stay the caller's: a stored band's rows must
// stay valid and unchanged until it is released or the chain is deleted.
class CSUnit {
public:
    // 7 when the ring cannot be allocated.
    static uint32_t NewCSUnit(const ChainContext& context, int32_t lineCount, bool wantLuma,
                              std::unique_ptr<CSUnit>* unit);
    static tagFuncTable functions();

    // 0, or 7 when no record can be had (allocation, or kMaxStoredBands).
    uint32_t CSUSrcAdd(int32_t x, int32_t y, const _StrBitmapInfo& band, const uint8_t* data);
    // Releases every band wholly inside the inclusive rectangle.
    uint32_t CSUSrcRelease(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

    int32_t bandCount() const { return bandCount_; }
    size_t poolCount() const { return pools_.size(); }
    // The stored records, in use or not, for inspection.
    const tagUnitInfo* storedBand(int32_t index) const;

    int32_t notify(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    int32_t startLine(uint8_t** line, int32_t** luma);
    int32_t nextLine(uint8_t** line, int32_t** luma);

private:
    struct Line {
        int32_t x = 0, y = 0;
        std::vector<uint8_t> rgb;
        std::vector<int32_t> luma;
    };
    using Pool = std::array<tagUnitInfo, kBandPoolSize>;

    CSUnit(const ChainContext& context, bool wantLuma) : context_(context), wantLuma_(wantLuma) {}
    bool addPool();
    void fillLine();
    void setLine(const tagUnitInfo& band, uint8_t* line) const;
    int32_t serve(uint8_t** line, int32_t** luma);
    // Index of column x in a line buffer.
    size_t column(int32_t x) const { return static_cast<size_t>(x + kLeftSlack); }

    // Columns left of 0 that widened areas may reach.
    static constexpr int32_t kLeftSlack = 32;

    ChainContext context_;
    bool wantLuma_;
    int32_t bytesPerPixel_ = 3;
    int32_t bandCount_ = 0;
    uint64_t added_ = 0;
    std::array<int32_t, 4> area_{};  // x0, y0, x1, y1
    int32_t lineY_ = 0;
    std::vector<std::unique_ptr<Pool>> pools_;
    std::vector<tagUnitInfo*> free_;
    std::vector<tagUnitInfo*> active_;
    std::vector<Line> ring_;
    size_t current_ = 0;
};

// CSURangeCheck: 2 left of the band, 1 right of it, 3 below, 4 above, 0
// overlapping. CSUReleaseRangeCheck: 0 when the band lies wholly inside, the
// same codes outside, -1 for a partial overlap.
int32_t CSURangeCheck(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const tagUnitInfo& band);
int32_t CSUReleaseRangeCheck(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const tagUnitInfo& band);

// The tail of the chain.
class CDestina {
public:
    // deliveredInfo: what the caller receives; producedInfo: what the chain
    // produces. Type A scatters RGB lines into the caller's layout, type B
    // copies lines already in it (after magnification).
    CDestina(const ChainContext& context, const _StrBitmapInfo& delivered, const _StrBitmapInfo& produced, bool typeB,
             UnitLink upstream = {});
    ~CDestina();
    CDestina(const CDestina&) = delete;
    CDestina& operator=(const CDestina&) = delete;

    uint32_t CDSDestGet(const _StrBitmapInfo& band, uint8_t* data, int32_t x0, int32_t y0);
    int32_t CSDGetSrcSizeInfo(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1);
    int32_t CSDGetDstSizeInfo(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1);
    // The slot its upstream neighbour fills when the chain is built.
    UnitLink* upstreamSlot() { return &upstream_; }

private:
    ChainContext context_;
    _StrBitmapInfo delivered_;
    _StrBitmapInfo produced_;
    bool typeB_;
    UnitLink upstream_;
};

// The processing units a chain may hold, in the order they stand from the
// destination back to the source.
enum class UnitKind { Sharpness, SoftFocus, Texture, Cubic, EdgeMagnify, Colour, Noise };
inline constexpr size_t kUnitKinds = 7;

// A processing unit's constructor: fills `slot` with the new unit, which
// pulls `lineCount` lines at once for its downstream neighbour, and points
// `upstreamSlot` at the slot of its own upstream neighbour. A unit's Del
// deletes its upstream neighbour only when that slot was filled. `lines` and
// `luma` are what the unit asks of its upstream.
struct UnitMaker {
    uint32_t (*make)(const ChainContext& context, int32_t lineCount, bool wantLuma, UnitLink* slot,
                     UnitLink** upstreamSlot) = nullptr;
    int32_t lines = 1;
    bool luma = true;
};
using UnitMakers = std::array<UnitMaker, kUnitKinds>;

// What of the manager decides the chain.
struct ChainSettings {
    bool enhance = false;
    int32_t sharpness = 0, noiseReduction = 0, contrast = 0, effect = -1;
    uint32_t factor = 1;
    _StrBitmapInfo sourceInfo{}, magnifiedInfo{}, middleInfo{};
};

// The units the settings call for, from the destination back to the source.
std::vector<UnitKind> chainUnits(const ChainSettings& settings);

// Builds destination, units and source unit. 7 when a unit cannot be made
// (a maker missing or failing); the units built so far are deleted and both
// outputs stay null.
uint32_t NewCDestina(const ChainContext& context, const ChainSettings& settings, const UnitMakers& makers,
                     std::unique_ptr<CDestina>* destination, CSUnit** source);

}  // namespace photo::qwd
