// Set-up, band pipeline and output of the pattern generator.

#include "make_tint_block.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "back_layer_tile.h"
#include "p4_rep3_compress.h"

namespace tindrel {
namespace {

// Turns a mask and a camouflage image into a pattern of one bit per pixel. InitTintBlock reads the
// ticket's plane, scales the matrices, sizes the output and allocates; AAM_HT or run_TB then
// enters generate. That works in bands of cellY_ rows over two rings of three bands, one for the
// mask and one for dots: mask rows are loaded into the third band, Back_Mask_Screening runs,
// Write_Out_Buffer packs the first band, and In_Out_Buffer_UPdate moves the bands on by one.
// Compressed output is made from the whole image at the end. freeTintBlock drops the buffers and
// the ticket's values.
constexpr uint64_t kMaxRingColumns = std::numeric_limits<int32_t>::max();

uint64_t roundUp(uint64_t v, uint64_t step)
{
    return (v + step - 1) / step * step;
}

}  // namespace

CMakeTintBlock::CMakeTintBlock(TicketStore& ticket) : ticket_(ticket), tables_(ticket.tables())
{}

CMakeTintBlock::~CMakeTintBlock() = default;

// The order of the checks decides the code a caller gets: the plane is read before the callback
// pointers and sizes are looked at, so a ticket error is reported ahead of those. Scaling the low
// matrix needs the density level, and allocation needs the sizes, so those steps cannot be
// swapped.
int CMakeTintBlock::InitTintBlock(const _t_TBConfig* config, const _t_TBcallbackFunctions* callbacks)
{
    if (config == nullptr) {
        return kTBConfigErr;
    }
    if (callbacks == nullptr) {
        return kTBCallbackErr;
    }
    maskWidth_ = config->maskWidth;
    maskHeight_ = config->maskHeight;
    backWidth_ = config->camouflageWidth;
    backHeight_ = config->camouflageHeight;
    reverse_ = config->reverse;
    plane_ = config->plane;
    screenType_ = config->screenType;
    outputFlags_ = config->outputFlags;
    fixedSize_ = config->fixedSize;
    // The record is copied, so the caller may drop its own after this call; what userData points
    // to must last as long as the callbacks are used.
    callbacks_ = *callbacks;
    // Generating from an unread or partly read plane would give no pattern
    // worth printing; the ticket's code is passed on.
    if (const int rc = setTicketValue(plane_); rc != kTBNoErr) {
        return rc;
    }
    if (callbacks_.maskImageLine == nullptr || callbacks_.camouflageImageLine == nullptr ||
        callbacks_.openOutputData == nullptr || callbacks_.rawWriteOutputData == nullptr ||
        callbacks_.closeOutputData == nullptr) {
        return kTBCallbackErr;
    }
    if (maskWidth_ == 0 || maskHeight_ == 0 || backWidth_ == 0 || backHeight_ == 0) {
        return kTBConfigErr;
    }
    SetDataLevel(config->dataLevel);
    checkDhither_Matrix();
    if (const int rc = sizeOutput(); rc != kTBNoErr) {
        return rc;
    }
    return allocate();
}

int CMakeTintBlock::setTicketValue(uint8_t plane)
{
    return ticket_.beginTBticket(plane);
}

int CMakeTintBlock::freeTicketValue()
{
    return ticket_.endTBticket();
}

void CMakeTintBlock::SetDataLevel(uint8_t level)
{
    switch (level) {
    case 0:
        level_ = tables_.gLevel_Min;
        break;
    case 100:
        level_ = tables_.gLevel_Normal;
        break;
    case 200:
        level_ = tables_.gLevel_Max;
        break;
    default:
        // With a normal level of 120, 50 gives 60 and 150 gives 180.
        level_ = level * tables_.gLevel_Normal / 100;
        break;
    }
}

// Brings both matrices to the 0..254 scale of the camouflage values; the
// low matrix also takes the density level.
void CMakeTintBlock::checkDhither_Matrix()
{
    const int32_t thMax = tables_.gTh_max;
    // With thMax 100, 50 becomes 127 and 100 becomes 254; adding half of thMax rounds to the
    // nearest. The entries are rewritten in place, so a second pass over the same tables would
    // scale them twice.
    for (uint8_t& v : tables_.gHigh_dhither_matrix) {
        if (v != 255) {
            v = static_cast<uint8_t>(std::min<int32_t>(255, (v * 254 + thMax / 2) / thMax));
        }
    }
    const double cells = static_cast<double>(tables_.gLow_matrix_x_num) * tables_.gLow_matrix_y_num - 1;
    for (int32_t& v : tables_.gLow_dhither_matrix) {
        // With a 16 x 16 matrix cells is 255, and at level 254 the factor is 1. At level 127 it is
        // 2, so 100 becomes 200 and 128 is capped at 255: a lower level raises the thresholds.
        const double scaled = std::trunc(v * 64770.0 / (cells * level_) + 0.5);
        // Thresholds at or below 0 all act alike: every value reaches them.
        v = scaled >= 256 ? 255 : scaled <= 0 ? 0 : static_cast<int32_t>(scaled);
    }
}

int CMakeTintBlock::sizeOutput()
{
    cellX_ = static_cast<uint32_t>(tables_.gLow_matrix_x_num);
    cellY_ = static_cast<uint32_t>(tables_.gLow_matrix_y_num);
    BackLayerTile tile{backWidth_, backHeight_};
    if (fixedSize_ == 0) {
        const int32_t stepX = reverse_ != 0 ? tables_.gHigh_matrix_min_x_num : tables_.gLow_matrix_min_x_num;
        const int32_t stepY = reverse_ != 0 ? tables_.gHigh_matrix_min_y_num : tables_.gLow_matrix_min_y_num;
        tile = chooseBackLayerTile(backWidth_, backHeight_, static_cast<uint32_t>(stepX), static_cast<uint32_t>(stepY));
    }
    // Without a fixed size the output grows to whole tiles: a mask 1000 wide with a tile of 96
    // gives 1056.
    const uint64_t width = fixedSize_ != 0 ? maskWidth_ : roundUp(maskWidth_, tile.width);
    const uint64_t height = fixedSize_ != 0 ? maskHeight_ : roundUp(maskHeight_, tile.height);
    const uint64_t paddedWidth = roundUp(width, cellX_);
    const uint64_t bytesPerRow = (width + 7) / 8;
    // Ring columns are addressed with signed 32-bit values; the packed
    // image size is reported in 32 bits.
    if (tile.width > std::numeric_limits<uint32_t>::max() || tile.height > std::numeric_limits<uint32_t>::max() ||
        paddedWidth + 4 * uint64_t{cellX_} + 8 > kMaxRingColumns || 3 * uint64_t{cellY_} > kMaxRingColumns ||
        height > std::numeric_limits<uint32_t>::max() || bytesPerRow * height > std::numeric_limits<uint32_t>::max()) {
        return kTBConfigErr;
    }
    tileWidth_ = static_cast<uint32_t>(tile.width);
    tileHeight_ = static_cast<uint32_t>(tile.height);
    width_ = static_cast<uint32_t>(width);
    height_ = static_cast<uint32_t>(height);
    paddedWidth_ = static_cast<uint32_t>(paddedWidth);
    // Column 0 lies two cells into a ring row; the span takes in those two, the padded width and
    // one cell after it.
    ringSpan_ = paddedWidth_ + 3 * cellX_;
    // Centres the mask: 1056 against 1000 puts it 28 columns in, and an odd remainder leaves the
    // extra column on the right.
    maskOffsetX_ = (width_ - maskWidth_) / 2;
    maskOffsetY_ = (height_ - maskHeight_) / 2;
    // The tile position one cell before column 0: with a cell of 16, a tile of 96 gives 80, and a
    // tile of 10 gives 10 - 6 = 4, since 4 + 16 is again a multiple of 10.
    columnPhase_ = tileWidth_ >= cellX_ ? tileWidth_ - cellX_ : tileWidth_ - cellX_ % tileWidth_;
    rowPhase_ = tileHeight_ >= cellY_ ? tileHeight_ - cellY_ : tileHeight_ - cellY_ % tileHeight_;
    bytesPerRow_ = static_cast<uint32_t>(bytesPerRow);
    imageSize_ = static_cast<uint32_t>(bytesPerRow * height);
    return kTBNoErr;
}

int CMakeTintBlock::allocate()
{
    // Rows of padW + 4X bytes, and room for the packing to read the dots
    // of the whole last byte.
    ringRowBytes_ =
        std::max<size_t>(size_t{paddedWidth_} + 4 * size_t{cellX_}, 2 * size_t{cellX_} + 8 * size_t{bytesPerRow_});
    const size_t ringRows = 3 * size_t{cellY_};
    maskRingStore_ = memory_.os_calloc(ringRows * ringRowBytes_);
    dotRingStore_ = memory_.os_calloc(ringRows * ringRowBytes_);
    if (!maskRingStore_ || !dotRingStore_) {
        return kTBMemoryErr;
    }
    // Compression needs the whole raw image in memory first. Uncompressed output needs just one
    // band, or no buffer of its own when the caller's takes the image.
    const bool compress = (outputFlags_ & kTBOutputCompress) != 0;
    const bool buffer = (outputFlags_ & kTBOutputBuffer) != 0;
    if (compress) {
        rawImage_ = memory_.os_calloc(imageSize_);
        raw_ = rawImage_.get();
        if (!buffer) {
            compressedImage_ = memory_.os_calloc(imageSize_);
            compressed_ = compressedImage_.get();
        }
        if (!rawImage_ || (!buffer && !compressedImage_)) {
            return kTBMemoryErr;
        }
    } else if (!buffer) {
        bandBuffer_ = memory_.os_calloc(size_t{bytesPerRow_} * cellY_);
        if (!bandBuffer_) {
            return kTBMemoryErr;
        }
    }
    try {
        backColumn_.resize(tileWidth_);
        backRow_.resize(tileHeight_);
        dotRing_.resize(ringRows);
        maskRing_.resize(ringRows);  // last: a generator with rings is ready
    } catch (const std::bad_alloc&) {
        return kTBMemoryErr;
    }
    // The camouflage sample of each tile position; the last column and row
    // stand in for positions that round past the image.
    for (uint32_t tx = 0; tx < tileWidth_; ++tx) {
        // With 100 samples and a tile of 200, column 199 gives (19900 + 100) / 200 = 100, which is
        // cut back to 99, the last sample.
        backColumn_[tx] = static_cast<uint32_t>(
            std::min<uint64_t>((uint64_t{tx} * backWidth_ + tileWidth_ / 2) / tileWidth_, backWidth_ - 1));
    }
    for (uint32_t ty = 0; ty < tileHeight_; ++ty) {
        backRow_[ty] = static_cast<uint32_t>(
            std::min<uint64_t>((uint64_t{ty} * backHeight_ + tileHeight_ / 2) / tileHeight_, backHeight_ - 1));
    }
    return kTBNoErr;
}

int CMakeTintBlock::AAM_HT()
{
    if ((outputFlags_ & kTBOutputBuffer) != 0) {
        return kTBConfigErr;  // buffer mode needs run_TintBlock's buffer
    }
    return generate();
}

int CMakeTintBlock::run_TB(void* buffer)
{
    if ((outputFlags_ & kTBOutputBuffer) == 0 || buffer == nullptr) {
        return kTBConfigErr;
    }
    // In both modes the buffer must have room for imageSize_ bytes: raw output fills it, and
    // compression is given that size for its output.
    if ((outputFlags_ & kTBOutputCompress) != 0) {
        compressed_ = static_cast<uint8_t*>(buffer);
    } else {
        raw_ = static_cast<uint8_t*>(buffer);
    }
    return generate();
}

int CMakeTintBlock::generate()
{
    if (maskRing_.empty()) {
        return kTBConfigErr;  // not initialised
    }
    const uint8_t background = reverse_ != 0 ? 0 : 255;
    const size_t ringBytes = ringRowBytes_ * maskRing_.size();
    // An earlier run can leave the row pointers rotated, so they are put back in order first.
    for (size_t r = 0; r < maskRing_.size(); ++r) {
        maskRing_[r] = maskRingStore_.get() + r * ringRowBytes_;
        dotRing_[r] = dotRingStore_.get() + r * ringRowBytes_;
    }
    std::memset(maskRingStore_.get(), background, ringBytes);
    std::memset(dotRingStore_.get(), 0, ringBytes);
    finishedSize_ = 0;

    void* user = callbacks_.userData;
    callbacks_.openOutputData(width_, height_, nullptr, user);
    const uint32_t y = cellY_;
    uint32_t lastBand = 0;
    // Counted in 64 bits, as adding a band near the 32-bit limit would wrap and the loop might not
    // end.
    for (uint64_t s = 0; s < height_; s += y) {
        const auto start = static_cast<uint32_t>(s);
        const uint32_t rows = std::min(y, height_ - start);
        // After a rotation this slot can still hold older mask rows, which would otherwise show
        // below a short last band.
        fillMaskSlot2(rows);
        loadMaskRows(start, rows);
        Back_Mask_Screening(start);
        // A band is loaded into slot 2 and moves down one slot a round, so it reaches slot 0,
        // ready to write, two rounds later.
        if (s >= 2 * uint64_t{y}) {
            if (const int rc = Write_Out_Buffer(start - 2 * y, y); rc != 0) {
                return rc;  // ends the run without closing
            }
        }
        In_Out_Buffer_UPdate();
        lastBand = start;
    }
    // Two more rounds screen the last band and write the last two; with a
    // single band the first round has nothing before row 0 to write.
    int result = 0;
    for (uint32_t round = 0; round < 2; ++round) {
        fillMaskSlot2(0);
        Back_Mask_Screening(lastBand + (round + 1) * y);
        // For a height of 40 and bands of 16 lastBand is 32: the first round writes 16 rows from
        // row 16, the second the remaining 8 from row 32.
        const int64_t first = int64_t{lastBand} - y + int64_t{round} * y;
        const uint32_t count = round == 1 && height_ % y != 0 ? height_ % y : y;
        if (first >= 0) {
            if (const int rc = Write_Out_Buffer(static_cast<uint32_t>(first), count); rc != 0) {
                result = rc;
                break;
            }
        }
        In_Out_Buffer_UPdate();
    }
    if ((outputFlags_ & kTBOutputCompress) != 0) {
        const int rc = writeCompressData();
        result = result != 0 ? result : rc;
    } else {
        finishedSize_ = imageSize_;
    }
    callbacks_.closeOutputData(user);
    return result;
}

// A pattern that does not compress into the image size is reported, and
// nothing is delivered.
int CMakeTintBlock::writeCompressData()
{
    uint32_t length = 0;
    if (p4_rep3_compress(reinterpret_cast<const uint16_t*>(raw_), bytesPerRow_ * 8, height_,
                         reinterpret_cast<uint16_t*>(compressed_), imageSize_, &length) != 0) {
        return kTBMemoryErr;
    }
    finishedSize_ = length;
    if ((outputFlags_ & kTBOutputBuffer) == 0) {
        callbacks_.rawWriteOutputData(compressed_, length, width_, height_, callbacks_.userData);
    }
    return kTBNoErr;
}

uint8_t CMakeTintBlock::getMaskImagePixel(const uint8_t* maskRow, uint32_t x) const
{
    // The offset is compared first because the unsigned subtraction would wrap for a column left
    // of the mask. Anything outside yields what a mask value of 255 would: 255, or 0 when
    // reversed.
    if (maskRow != nullptr && x >= maskOffsetX_ && x - maskOffsetX_ < maskWidth_) {
        const uint8_t v = maskRow[x - maskOffsetX_];
        return reverse_ != 0 ? static_cast<uint8_t>(~v) : v;
    }
    return reverse_ != 0 ? 0 : 255;
}

void CMakeTintBlock::loadMaskRows(uint32_t firstRow, uint32_t rows)
{
    for (uint32_t i = 0; i < rows; ++i) {
        const uint32_t row = firstRow + i;
        const uint8_t* maskRow = nullptr;
        if (row >= maskOffsetY_ && row - maskOffsetY_ < maskHeight_) {
            // Asked once for each row inside the mask, in rising order; the row is used up before
            // the next call. A null row counts as background.
            maskRow = callbacks_.maskImageLine(row - maskOffsetY_, callbacks_.userData);
        }
        uint8_t* ring = maskRing_[2 * size_t{cellY_} + i] + 2 * size_t{cellX_};
        for (uint32_t x = 0; x < width_; ++x) {
            ring[x] = getMaskImagePixel(maskRow, x);
        }
    }
}

void CMakeTintBlock::fillMaskSlot2(uint32_t fromRow)
{
    const uint8_t background = reverse_ != 0 ? 0 : 255;
    for (uint32_t r = 2 * cellY_ + fromRow; r < 3 * cellY_; ++r) {
        std::memset(maskRing_[r], background, ringSpan_);
    }
}

int CMakeTintBlock::Write_Out_Buffer(uint32_t firstRow, uint32_t count)
{
    const bool bands = (outputFlags_ & (kTBOutputCompress | kTBOutputBuffer)) == 0;
    for (uint32_t r = 0; r < count; ++r) {
        const uint8_t* dots = dotRing_[r] + 2 * size_t{cellX_};
        uint8_t* out =
            bands ? bandBuffer_.get() + size_t{r} * bytesPerRow_ : raw_ + (size_t{firstRow} + r) * bytesPerRow_;
        for (uint32_t b = 0; b < bytesPerRow_; ++b) {
            uint8_t packed = 0;
            for (uint32_t k = 0; k < 8; ++k) {
                // The leftmost dot lands in the top bit: dots 0 1 0 0 0 0 0 1 give 0x41.
                packed = static_cast<uint8_t>(packed << 1 | (dots[8 * size_t{b} + k] != 0 ? 1 : 0));
            }
            out[b] = packed;
        }
    }
    if (!bands) {
        return 0;
    }
    return callbacks_.rawWriteOutputData(bandBuffer_.get(), size_t{count} * bytesPerRow_, width_, count,
                                         callbacks_.userData);
}

void CMakeTintBlock::In_Out_Buffer_UPdate()
{
    // Pointers move, not pixels. The band in slot 0 becomes slot 2: its dots are cleared below,
    // while its mask rows are refilled by fillMaskSlot2 and loadMaskRows.
    std::rotate(maskRing_.begin(), maskRing_.begin() + cellY_, maskRing_.end());
    std::rotate(dotRing_.begin(), dotRing_.begin() + cellY_, dotRing_.end());
    for (uint32_t r = 2 * cellY_; r < 3 * cellY_; ++r) {
        std::memset(dotRing_[r], 0, ringSpan_);
    }
}

int CMakeTintBlock::freeTintBlock()
{
    memory_.os_free(rawImage_);
    memory_.os_free(compressedImage_);
    memory_.os_free(bandBuffer_);
    memory_.os_free(maskRingStore_);
    memory_.os_free(dotRingStore_);
    // Either pointer may refer to the caller's buffer, so both are dropped and not freed. Empty
    // rings make generate refuse to run until the next InitTintBlock.
    raw_ = nullptr;
    compressed_ = nullptr;
    maskRing_.clear();
    dotRing_.clear();
    return freeTicketValue();
}

uint32_t CMakeTintBlock::getMemorySize() const
{
    // Held at the 32-bit maximum, where a plain cast would wrap to a small figure.
    return static_cast<uint32_t>(std::min<uint64_t>(memory_.total(), std::numeric_limits<uint32_t>::max()));
}

uint32_t CMakeTintBlock::getImageInfo_TintBlock(_t_TBinfo* info) const
{
    if (info != nullptr) {
        *info = {width_, height_, bytesPerRow_, imageSize_};
    }
    return imageSize_;
}

}  // namespace tindrel
