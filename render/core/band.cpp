// The band buffer: sizing, clearing, the pseudo-gray switch and band output.

#include <algorithm>
#include <cstring>

#include "render/core/band.h"

namespace render {

// Manages the memory of one page band, from its row size to its delivery through the job's
// callback. InitGBand sets up the output; AllocBuffer or ResetBuffer then provides the pixels and
// an environment matching the page space; PrepareSpread or PrepareGraySpread clears the band for
// drawing, and the Output methods send it. Clearing, output and layers share the row measures
// rowBytes_ and rowWords_, which must match the active environment. While savedEnv_ is set, a
// colour band works with a gray environment and narrower rows, until RecoverToColorEnv.
uint16_t CalcBandWidth(uint32_t jobFlags, int32_t pageSpace, int32_t n)
{
    const uint32_t pixels = static_cast<uint16_t>(n);
    uint32_t bytes = 0;
    if (pageSpace != kPageSpaceColour) {
        // One byte a pixel, rounded up to 8: 10 pixels take 16 bytes.
        bytes = (pixels + 7) & ~7u;
    } else if ((jobFlags & kFlagWholeGroups) != 0) {
        // Rounds the pixels to groups of eight before multiplying: 9 pixels become 16 and take 64
        // bytes, against 40 in the branch below.
        bytes = ((pixels + 7) & ~7u) * 4;
    } else {
        bytes = (pixels * 4 + 7) & ~7u;
    }
    // The row must fit in 16 bits; the largest multiple of 8 that does is 65528, or 16382 colour
    // pixels without whole groups.
    return static_cast<uint16_t>(bytes);
}

Result COutput::OutputData(uint16_t kind, uint16_t band, uint8_t* data, uint32_t length, BandRect* rect) const
{
    // Without a rectangle (the p-code stream) both go out null.
    BandRect drawn = rect != nullptr ? *rect : BandRect{};
    // The last argument is a copy, so changes the callback makes there do not reach the caller's
    // rectangle. An answer other than the failure code counts as success.
    return callback_(kind, band, data, length, userValue_, rect, rect != nullptr ? &drawn : nullptr) ==
                   vora::kVoraCallbackFailure
               ? kCallbackFailed
               : kOK;
}

CGBand::~CGBand()
{
    deleteEnv();
}

// With a saved environment, env_ is the temporary gray one: it goes first and the colour one takes
// its place for the second step. That step picks the type to delete by pageSpace_, which must
// still be the value env_ was created with.
void CGBand::deleteEnv()
{
    if (savedEnv_ != nullptr) {
        deleteObject(static_cast<CGrayEnvironment*>(env_));
        env_ = savedEnv_;
        savedEnv_ = nullptr;
    }
    if (env_ != nullptr && pageSpace_ == kPageSpaceColour) {
        deleteObject(static_cast<CRGBXEnvironment*>(env_));
    } else if (env_ != nullptr) {
        deleteObject(static_cast<CGrayEnvironment*>(env_));
    }
    env_ = nullptr;
}

Result CGBand::InitGBand(uint64_t userValue, BandOutputProc callback, uint32_t jobFlags, int32_t printMode)
{
    layer_.reset();
    output_ = makeOwned<CColorHBOutput>(userValue, callback);
    if (!output_) {
        return kMemFull;
    }
    continuity_ = makeOwned<CContinuity>(CContinuity{static_cast<uint8_t>((jobFlags & kFlagFiveAttributes) ? 2 : 1)});
    if (!continuity_) {
        // Undone, so that a failed call leaves no output without its continuity.
        output_.reset();
        return kMemFull;
    }
    jobFlags_ = jobFlags;
    printMode_ = printMode;
    // Makes the next ResetBuffer with a real width see a change of size and compute the rows again
    // under the new job flags.
    width_ = 0;
    return kOK;
}

// Works from the width, rows and page space the caller has already stored. For 10 colour pixels
// without whole groups and 4 rows: 40 bytes and 10 words a row, 160 bytes in all. The alpha plane
// goes too, as its size followed the old rows.
bool CGBand::AllocateSpreadBuff()
{
    rowBytes_ = CalcBandWidth(jobFlags_, pageSpace_, width_);
    rowWords_ = rowBytes_ / 4;
    length_ = rowBytes_ * rows_;
    alpha_.reset();
    buffer_.reset(static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(length_), 0)));
    return buffer_ != nullptr;
}

// Overwrites env_ without deleting it, so it must be null on entry, as ResetBuffer ensures. On
// failure the width returns to 0 and no buffer is kept.
Result CGBand::AllocBuffer(int32_t width, int32_t rows, int32_t space, int32_t mode, const uint8_t* attributes,
                           int count)
{
    width_ = width;
    rows_ = rows;
    pageSpace_ = space;
    pageMode_ = mode;
    if (!AllocateSpreadBuff()) {
        width_ = 0;
        return kMemFull;
    }
    if (space == kPageSpaceColour) {
        env_ = newObject<CRGBXEnvironment>(services_, attributes, count);
    } else {
        env_ = newObject<CGrayEnvironment>(services_);
    }
    if (env_ == nullptr) {
        buffer_.reset();
        width_ = 0;
        return kMemFull;
    }
    return kOK;
}

// Keeps the environment while the page space is the same, and the buffer too if the size is
// unchanged. The pixels are not cleared here; that is left to the Prepare methods.
Result CGBand::ResetBuffer(int32_t width, int32_t rows, int32_t space, int32_t mode, const uint8_t* attributes,
                           int count)
{
    if (buffer_ && env_ != nullptr && space == pageSpace_) {
        pageMode_ = mode;
        if (width != width_ || rows != rows_) {
            width_ = width;
            rows_ = rows;
            // Released before the new allocation, so that old and new buffer are not held
            // together.
            buffer_.reset();
            if (!AllocateSpreadBuff()) {
                deleteEnv();
                width_ = 0;
                return kMemFull;
            }
        }
        if (space == kPageSpaceColour) {
            GetColourEnv()->SetParamEx(attributes, count);
        }
        return kOK;
    }
    buffer_.reset();
    // Has to come before AllocBuffer, which replaces the page space that deleteEnv goes by.
    deleteEnv();
    return AllocBuffer(width, rows, space, mode, attributes, count);
}

Result CGBand::ChangeToPseudoGrayEnv()
{
    // A second call must not run on, or the gray environment would overwrite the saved colour one.
    if (savedEnv_ != nullptr) {
        return kOK;
    }
    CGrayEnvironment* gray = newObject<CGrayEnvironment>(services_);
    if (gray == nullptr) {
        return kMemFull;
    }
    gray->SetQuantType(env_->GetQuantType());
    savedEnv_ = env_;
    env_ = gray;
    // One byte a pixel in groups of eight, two words each: 10 pixels give 4 words, or 16 bytes.
    // That never exceeds the colour row, so the buffer and length_ stay as they are.
    rowWords_ = ((width_ + 7) / 8) * 2;
    rowBytes_ = rowWords_ * 4;
    return kOK;
}

void CGBand::RecoverToColorEnv()
{
    if (savedEnv_ == nullptr) {
        return;
    }
    deleteObject(static_cast<CGrayEnvironment*>(env_));
    env_ = savedEnv_;
    savedEnv_ = nullptr;
    // Returns to the measures AllocateSpreadBuff had set; the pixels are not converted.
    rowBytes_ = CalcBandWidth(jobFlags_, kPageSpaceColour, width_);
    rowWords_ = rowBytes_ / 4;
}

void CGBand::PrepareSpread(CFontCache* fonts, CPatternControl* patterns, CIndexTableControl* palettes)
{
    highQualityWork_.reset();
    highQualityBytes_ = 0;
    CRGBXEnvironment* env = GetColourEnv();
    env->InitEnvironment(width_, rows_);
    const uint32_t white = env->GetAttribute(kAttrWhite);
    auto* words = reinterpret_cast<uint32_t*>(buffer_.get());
    // Only the first row is filled word by word; the others are copies of it.
    std::fill_n(words, rowWords_, white);
    for (int32_t row = 1; row < rows_; ++row) {
        std::memcpy(words + row * rowWords_, words, static_cast<size_t>(rowBytes_));
    }
    inBand_ = 0;
    bandStatus_ = 0;
    fonts_ = fonts;
    patterns_ = patterns;
    palettes_ = palettes;
}

void CGBand::PrepareGraySpread(CFontCache* fonts, CPatternControl* patterns, CIndexTableControl* palettes)
{
    highQualityWork_.reset();
    highQualityBytes_ = 0;
    GetGrayEnv()->InitEnvironment(width_, rows_);
    // Covers the whole allocation, even after the pseudo-gray switch, which shortens the rows but
    // not length_.
    std::memset(buffer_.get(), 255, static_cast<size_t>(length_));
    inBand_ = 0;
    bandStatus_ = 0;
    fonts_ = fonts;
    patterns_ = patterns;
    palettes_ = palettes;
}

Result CGBand::OutputImage(uint16_t kind)
{
    // The bounds are inclusive, and the last one counts words.
    BandRect rect{0, 0, static_cast<int16_t>(rows_ - 1), static_cast<int16_t>(rowWords_ - 1)};
    return output_->OutputData(kind, bandNumber_, buffer_.get(), static_cast<uint32_t>(rowWords_ * rows_ * 4), &rect);
}

Result CGBand::OutputImage(uint16_t kind, BandRect* /*rect*/)
{
    // The whole band is sent: the rectangle handed in is not.
    return OutputImage(kind);
}

// Also sends the whole buffer, but passes on the caller's own rectangle, which may be null.
Result CGBand::OutputImageDirectly(uint16_t kind, BandRect* rect)
{
    return output_->OutputData(kind, bandNumber_, buffer_.get(), static_cast<uint32_t>(rowWords_ * rows_ * 4), rect);
}

Result CGBand::OutputGrayImage()
{
    // Here the last bound counts bytes: a row of 4 words ends at 15, where OutputPseudoGrayImage
    // gives 3.
    BandRect rect{0, 0, static_cast<int16_t>(rows_ - 1), static_cast<int16_t>(rowWords_ * 4 - 1)};
    return output_->OutputData(kKindBand, bandNumber_, buffer_.get(), static_cast<uint32_t>(rowWords_ * rows_ * 4),
                               &rect);
}

Result CGBand::OutputPseudoGrayImage()
{
    BandRect rect{0, 0, static_cast<int16_t>(rows_ - 1), static_cast<int16_t>(rowWords_ - 1)};
    return output_->OutputData(kKindPseudoGray, bandNumber_, buffer_.get(),
                               static_cast<uint32_t>(rowWords_ * rows_ * 4), &rect);
}

void* CGBand::HighQualityWork()
{
    // Two rows more than the band, 8 bytes a word: 4 rows of 10 words need 6 * 10 * 8 = 480 bytes.
    // The product is formed in 64 bits.
    const auto bytes = static_cast<uint32_t>((int64_t{rows_} + 2) * rowWords_ * 8);
    // A block that is large enough is used again. After a failed allocation the size is 0 and the
    // result null, so the next call tries again.
    if (highQualityWork_ == nullptr || highQualityBytes_ < bytes) {
        highQualityWork_.reset(VORAMem_Alloc(bytes, 0));
        highQualityBytes_ = highQualityWork_ == nullptr ? 0 : bytes;
    }
    return highQualityWork_.get();
}

// Takes ownership and frees the layer held before. InitGBand drops the layer, so set it after that
// call.
void CGBand::SetBandLayer(CBandLayer* layer)
{
    layer_.reset(layer);
}

void CGBand::SetBandLayerParam(int32_t bandCount, uint8_t reverseSide, int32_t pageHeight, const GMatrix* matrix,
                               int32_t bandHeight)
{
    if (layer_) {
        layer_->SetParam(bandCount, reverseSide, pageHeight, matrix, bandHeight);
    }
}

// Needs a layer to be set, unlike SetBandLayerParam, which does nothing without one.
uint8_t CGBand::LayImageOnTheBand(CBoundingBox* box)
{
    return static_cast<uint8_t>(
        layer_->Insert(width_, rows_, rowWords_, reinterpret_cast<uint32_t*>(buffer_.get()), bandNumber_, box));
}

uint8_t CGBand::LayImageOnTheBandGray(CBoundingBox* box)
{
    // The gray insert gets its row length in bytes, the colour one in words.
    return static_cast<uint8_t>(layer_->InsertGray(width_, rows_, rowBytes_, buffer_.get(), bandNumber_, box));
}

Result CGBand::AllocAlpha()
{
    // Sized by pixels: a colour row holds rowWords pixel positions, a gray
    // row rowBytes (a gray band would otherwise get a quarter of its pixels).
    const int32_t stride = pageSpace_ == kPageSpaceGray ? rowBytes_ : rowWords_;
    const auto size = static_cast<uint32_t>(rows_ * stride);
    auto* plane = static_cast<uint8_t*>(VORAMem_Alloc(size, 0));
    if (plane == nullptr) {
        return kMemFull;
    }
    std::memset(plane, 255, size);
    alpha_.reset(plane);
    // Stored only once the plane exists, so a failed call leaves the earlier plane and its stride
    // together.
    alphaStride_ = stride;
    return kOK;
}

}  // namespace render
