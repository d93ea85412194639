#pragma once
// The job's one band buffer: raster, environment, output stage and the band
// state the replay keeps; and the callback through which bands leave.

#include <cstdint>

#include "render/core/band_layer.h"
#include "render/core/environment.h"
#include "render/core/memory.h"
#include "render/core/results.h"
#include "render/core/services.h"

namespace render {

using BandRect = vora::Rect;
using BandOutputProc = vora::VORAOutputProc;

constexpr int32_t kPageSpaceColour = 0;
constexpr int32_t kPageSpaceGray = 1;

// Output kinds of a band.
constexpr uint16_t kKindBand = vora::kVoraKindColourBand;
constexpr uint16_t kKindBitmapOnly = vora::kVoraKindBitmapBand;
constexpr uint16_t kKindFillsOnly = vora::kVoraKindFillBand;
constexpr uint16_t kKindImagesOnly = vora::kVoraKindImageBand;
constexpr uint16_t kKindPseudoGray = vora::kVoraKindPseudoGrayBand;
constexpr uint16_t kKindLinesOnly = vora::kVoraKindLineBand;
constexpr uint16_t kKindDirect = vora::kVoraKindDirect;

// Job flags the core tests.
constexpr uint32_t kFlagSpaceAndVset = 0x2;  // VORASelectSpace honoured; one-pixel rectangles as vertical runs
constexpr uint32_t kFlagNarrow = 0x4;        // narrow set forms and 16-bit pattern row phase
constexpr uint32_t kFlagAlphaAllowed = 0x200;
constexpr uint32_t kFlagBandStatus = 0x40;
constexpr uint32_t kFlagPseudoGray = 0x80;
constexpr uint32_t kFlagScaledVariant = 0x100;
constexpr uint32_t kFlagLayerEveryBand = 0x1000;
constexpr uint32_t kFlagImageBoxes = 0x20000;
constexpr uint32_t kFlagFiveAttributes = 0x80000;
constexpr uint32_t kFlagWholeGroups = 0x100000;
constexpr uint32_t kFlagNoContinuity = 0x200000;
// The same bit as the band end reads it: no continuity marks, so the white
// test runs over the whole band.
constexpr uint32_t kFlagWhiteTestWholeBand = 0x200000;

// Bytes of a band row of n pixels (n taken as 16 bits; the result is 16 bits).
uint16_t CalcBandWidth(uint32_t jobFlags, int32_t pageSpace, int32_t n);

class COutput {
public:
    COutput(uint64_t userValue, BandOutputProc callback) : userValue_(userValue), callback_(callback) {}
    // kCallbackFailed when the callback answered failure, else kOK. The one
    // rectangle goes out as the band's and as its drawn area; null sends none.
    Result OutputData(uint16_t kind, uint16_t band, uint8_t* data, uint32_t length, BandRect* rect) const;

private:
    uint64_t userValue_;
    BandOutputProc callback_;
};
class CColorOutput : public COutput {
    using COutput::COutput;
};
class CColorHBOutput : public CColorOutput {
    using CColorOutput::CColorOutput;
};

class CPatternControl;
class CIndexTableControl;
class CFontCache;
struct PcodeBehaviour;

class CGBand {
public:
    CGBand(const RenderServices* services, const PcodeBehaviour* behaviour) : services_(services), behaviour_(behaviour)
    {}
    ~CGBand();
    CGBand(const CGBand&) = delete;
    CGBand& operator=(const CGBand&) = delete;

    Result InitGBand(uint64_t userValue, BandOutputProc callback, uint32_t jobFlags, int32_t printMode);
    int IsInitState() const { return width_ == 0 ? 1 : 0; }
    Result AllocBuffer(int32_t width, int32_t rows, int32_t space, int32_t mode, const uint8_t* attributes, int count);
    Result ResetBuffer(int32_t width, int32_t rows, int32_t space, int32_t mode, const uint8_t* attributes, int count);
    // Sizes the rows for width and allocates the raster; false when memory is exhausted.
    bool AllocateSpreadBuff();
    Result ChangeToPseudoGrayEnv();
    void RecoverToColorEnv();
    void PrepareSpread(CFontCache* fonts, CPatternControl* patterns, CIndexTableControl* palettes);
    void PrepareGraySpread(CFontCache* fonts, CPatternControl* patterns, CIndexTableControl* palettes);
    // Records the job's caches for the band about to be replayed.
    void PrepareCaches(CFontCache* fonts, CPatternControl* patterns, CIndexTableControl* palettes)
    {
        fonts_ = fonts;
        patterns_ = patterns;
        palettes_ = palettes;
    }

    Result OutputImage(uint16_t kind);
    Result OutputImage(uint16_t kind, BandRect* rect);
    Result OutputImageDirectly(uint16_t kind, BandRect* rect);
    Result OutputGrayImage();
    Result OutputPseudoGrayImage();

    void SetBandLayer(CBandLayer* layer);
    void SetBandLayerParam(int32_t bandCount, uint8_t reverseSide, int32_t pageHeight, const GMatrix* matrix,
                           int32_t bandHeight);
    int isLayering() const { return (jobFlags_ & kFlagLayerEveryBand) != 0 && layer_ != nullptr ? 1 : 0; }
    uint8_t LayImageOnTheBand(CBoundingBox* box);
    uint8_t LayImageOnTheBandGray(CBoundingBox* box);

    // The alpha plane: built, but nothing in the library allocates it. One
    // byte per pixel: rows of GetRowWords bytes in a colour band, of
    // GetRowBytes bytes in a gray band. Resizing the raster drops it.
    Result AllocAlpha();
    bool HasAlphaPlane() const { return static_cast<bool>(alpha_); }
    uint8_t getAlpha(int32_t x, int32_t y) const { return alpha_ ? alpha_.get()[x + y * alphaStride_] : 255; }
    void setAlpha(int32_t x, int32_t y, uint8_t value)
    {
        if (alpha_) {
            alpha_.get()[x + y * alphaStride_] = value;
        }
    }

    void SetNum(uint16_t band) { bandNumber_ = band; }
    uint16_t GetNum() const { return bandNumber_; }
    int32_t GetPageSpace() const { return pageSpace_; }
    CEnvironment* GetEnv() const { return env_; }
    CRGBXEnvironment* GetColourEnv() const { return static_cast<CRGBXEnvironment*>(env_); }
    CGrayEnvironment* GetGrayEnv() const { return static_cast<CGrayEnvironment*>(env_); }
    CPatternControl* GetPatternCache() const { return patterns_; }
    CIndexTableControl* GetTableCache() const { return palettes_; }
    CFontCache* GetFontCache() const { return fonts_; }
    CBlend* GetBlend() { return &blend_; }
    uint8_t* GetBuf() const { return buffer_.get(); }
    int32_t GetRowWords() const { return rowWords_; }
    int32_t GetRowBytes() const { return rowBytes_; }
    int32_t GetHeight() const { return rows_; }
    int32_t GetWidth() const { return width_; }
    int32_t GetLength() const { return length_; }
    uint32_t GetVORACapabilities() const { return jobFlags_; }
    int32_t GetPMode() const { return printMode_; }
    int32_t GetPageMode() const { return pageMode_; }
    uint8_t GetInBand() const { return inBand_; }
    void SetInBand(uint8_t v) { inBand_ = v; }
    int32_t GetBandStatus() const { return bandStatus_; }
    void AddBandStatus(int32_t bits) { bandStatus_ |= bits; }
    CContinuity* GetContinuity() { return continuity_.get(); }
    const RenderServices* GetServices() const { return services_; }
    const PcodeBehaviour* GetBehaviour() const { return behaviour_; }
    bool IsPseudo() const { return savedEnv_ != nullptr; }
    // Painter records refused on this band since it was built; only the
    // replaying thread paints a band, so a plain count serves.
    void CountRejectedRecord() { ++rejectedRecords_; }
    uint64_t GetRejectedRecords() const { return rejectedRecords_; }
    // The high-quality scaled-image painters' work buffer, (rows + 2) x row
    // words x 8 bytes: allocated at the band's first such record and kept
    // until the next band is prepared; null when memory is short.
    void* HighQualityWork();

private:
    void deleteEnv();

    const RenderServices* services_;
    const PcodeBehaviour* behaviour_;
    Owned<CContinuity> continuity_;
    int32_t width_ = 0;
    int32_t rows_ = 0;
    int32_t rowBytes_ = 0;
    int32_t rowWords_ = 0;
    uint16_t bandNumber_ = 0;
    OwnedBlock<uint8_t> buffer_;
    int32_t length_ = 0;
    int32_t pageSpace_ = kPageSpaceColour;
    int32_t pageMode_ = 0;
    uint32_t jobFlags_ = 0;
    int32_t printMode_ = 0;
    CEnvironment* env_ = nullptr;       // owned; colour or gray by page space
    CEnvironment* savedEnv_ = nullptr;  // owned while a pseudo-gray environment stands in
    Owned<CColorHBOutput> output_;
    uint8_t inBand_ = 0;
    int32_t bandStatus_ = 0;
    CFontCache* fonts_ = nullptr;
    CPatternControl* patterns_ = nullptr;
    CIndexTableControl* palettes_ = nullptr;
    CBlend blend_;
    Owned<CBandLayer> layer_;
    OwnedBlock<uint8_t> alpha_;
    int32_t alphaStride_ = 0;
    uint64_t rejectedRecords_ = 0;
    OwnedBlock<void> highQualityWork_;
    uint32_t highQualityBytes_ = 0;
};

}  // namespace render
