// Band layers: placement of the tint area in each band, the phase of the
// tiling in rotated orientations, and which pixels each position changes.

#include "render/core/band_layer.h"

#include <algorithm>

#include "render/core/memory.h"
#include "render/geometry/matrix.h"

namespace render {

namespace {

// Tiles a one-bit layer image over a centred rectangle of each band, in colour words or gray
// bytes. Initialize keeps the source image and the two colours; SetParam then supplies the page
// values and a rotated copy of the tile, without which place yields nothing. place turns page
// geometry into band rows and a starting tile row and column, and Insert or InsertGray walks them,
// asking isInsert or isInsertGray about each pixel. CBandLayerEx adds the over position, where
// printed pixels change too.
constexpr uint32_t kColourBits = 0x00FFFFFF;
constexpr uint32_t kAttributeBits = 0xFF000000;

// Red lands in the low byte and pad in the top one: red 0x10, green 0x20, blue 0x30 and pad 0x40
// give 0x40302010.
uint32_t wordOf(const vora::VORAColor& c)
{
    return static_cast<uint32_t>(c.red) | static_cast<uint32_t>(c.green) << 8 | static_cast<uint32_t>(c.blue) << 16 |
           static_cast<uint32_t>(c.pad) << 24;
}

uint8_t attributeOf(uint32_t pixel)
{
    return static_cast<uint8_t>(pixel >> 24);
}

}  // namespace

// A row must have bytes for its whole width, so 9 pixels need (9 + 7) / 8 = 2; the 64-bit sum
// keeps a huge width from overflowing.
bool isLayerImage(const vora::VORAImage* image)
{
    return image != nullptr && image->baseAddr != nullptr && image->depth == 1 && image->width > 0 &&
           image->height > 0 && image->rowBytes >= (static_cast<int64_t>(image->width) + 7) / 8;
}

CBandLayer::CBandLayer(const RenderServices* services, const vora::VORAImage* image, const vora::VORAColor* colors,
                       uint8_t behindAll, uint8_t threshold)
    : services_(services)
{
    Initialize(image, colors, threshold, behindAll != 0 ? kLayerBehindAll : kLayerBehind);
}

// The layer owns the source pixels and frees them here. The rotation goes first because
// freeRotation compares layerData_ with the source address.
CBandLayer::~CBandLayer()
{
    freeRotation();
    VORAMem_Free(sourceImage_.baseAddr);
}

void CBandLayer::Initialize(const vora::VORAImage* image, const vora::VORAColor* colors, uint8_t threshold,
                            uint16_t position)
{
    sourceImage_ = *image;
    // place refuses to work while this is null, so nothing is laid until SetParam has run.
    layerData_ = nullptr;
    foreground_ = wordOf(colors[1]);
    background_ = wordOf(colors[0]);
    foregroundGray_ = colors[1].red;
    backgroundGray_ = colors[0].red;
    position_ = position;
    whiteThreshold_ = threshold;
    // isWhite sums the distances of three channels while a gray pixel has one, hence a third: a
    // threshold of 30 allows 10 in gray.
    grayThreshold_ = static_cast<uint8_t>(threshold / 3);
    bandCount_ = 0;
    reverseSide_ = 0;
    matType_ = GMat_Unit;
    pageHeight_ = 0;
    bandHeight_ = 0;
    tintWidth_ = 0;
    tintHeight_ = 0;
}

void CBandLayer::freeRotation()
{
    // layerData_ may point at the source pixels themselves, which must outlive a change of
    // rotation.
    if (layerData_ != nullptr && layerData_ != sourceImage_.baseAddr) {
        VORAMem_Free(layerData_);
    }
    layerData_ = nullptr;
}

void CBandLayer::SetAttribute(uint8_t imageAttr, uint8_t graphicsAttr, uint8_t textAttr)
{
    imageAttribute_ = imageAttr;
    graphicsAttribute_ = graphicsAttr;
    textAttribute_ = textAttr;
    if (graphicsAttr != attributeOf(foreground_)) {
        const uint32_t top = static_cast<uint32_t>(graphicsAttr) << 24;
        foreground_ = (foreground_ & kColourBits) | top;
        background_ = (background_ & kColourBits) | top;
    }
}

void CBandLayer::SetTintArea(int32_t width, int32_t height)
{
    tintWidth_ = width;
    tintHeight_ = height;
}

void CBandLayer::SetParam(int32_t bandCount, uint8_t reverseSide, int32_t pageHeight, const GMatrix* matrix,
                          int32_t bandHeight)
{
    bandCount_ = bandCount;
    reverseSide_ = reverseSide;
    pageHeight_ = pageHeight;
    bandHeight_ = bandHeight;
    matType_ = matrix != nullptr ? matrix->type : GMat_Unit;
    freeRotation();
    vora::VORAImage* rotated = matrix != nullptr && services_ != nullptr && services_->Rotate1bitImage != nullptr
                                   ? services_->Rotate1bitImage(&sourceImage_, matrix, 0, 0)
                                   : nullptr;
    if (rotated != nullptr && isLayerImage(rotated)) {
        layerData_ = rotated->baseAddr;
        layerWidth_ = rotated->width;
        layerHeight_ = rotated->height;
        layerRowBytes_ = rotated->rowBytes;
    } else {
        // A rotation that fails the test is dropped and the unrotated source used in its place;
        // its pixels are freed unless they are the source's own.
        if (rotated != nullptr && rotated->baseAddr != sourceImage_.baseAddr) {
            VORAMem_Free(rotated->baseAddr);
        }
        layerData_ = sourceImage_.baseAddr;
        layerWidth_ = sourceImage_.width;
        layerHeight_ = sourceImage_.height;
        layerRowBytes_ = sourceImage_.rowBytes;
    }
    VORAMem_Free(rotated);
}

// The attribute byte plays no part. With a threshold of 30, channels of 245 each give 10 + 10 + 10
// = 30 and count as white; one step darker does not.
int CBandLayer::isWhite(uint32_t pixel) const
{
    const int32_t distance = (255 - static_cast<int32_t>(pixel & 0xFF)) +
                             (255 - static_cast<int32_t>((pixel >> 8) & 0xFF)) +
                             (255 - static_cast<int32_t>((pixel >> 16) & 0xFF));
    return distance <= whiteThreshold_ ? 1 : 0;
}

int CBandLayer::isWhiteInGrayBand(uint8_t gray) const
{
    return 255 - gray <= grayThreshold_ ? 1 : 0;
}

bool CBandLayer::onImage(uint32_t pixel) const
{
    // Blank paper carries the graphics attribute: where images carry it too,
    // they cannot be told from the paper, and the layer goes behind all
    // drawing rather than never being laid.
    return position_ == kLayerBehind && imageAttribute_ != graphicsAttribute_ && attributeOf(pixel) == imageAttribute_;
}

int CBandLayer::isFullyWhite(uint32_t pixel) const
{
    if (onImage(pixel)) {
        return 0;
    }
    return (pixel & kColourBits) == kColourBits ? 1 : 0;
}

int CBandLayer::isInsert(uint32_t pixel) const
{
    if (onImage(pixel)) {
        return 0;
    }
    return isWhite(pixel);
}

// A gray byte has no attribute, so image pixels cannot be spared here as onImage spares them in
// colour.
int CBandLayer::isInsertGray(uint8_t gray) const
{
    return isWhiteInGrayBand(gray);
}

bool CBandLayer::place(int32_t bandWidth, int32_t bandRows, uint16_t bandNumber, Placement& out) const
{
    // A layer without page values yet (a band window sent before the first
    // page close) has nothing to lay.
    if (layerData_ == nullptr || layerWidth_ <= 0 || layerHeight_ <= 0 || bandHeight_ <= 0 || bandWidth <= 0 ||
        bandRows <= 0) {
        return false;
    }
    // A tint area wider than the band is cut to the band.
    const int32_t tw = std::min(GetTintWidth(bandWidth), bandWidth);
    const int32_t th = GetTintHeight();
    // An even gap leaves the smaller part on the left: a band of 100 with a tint of 50 gives (100
    // - 50 - 1) / 2 = 24 columns there and 26 on the right.
    const int32_t left = tw != bandWidth ? std::max((bandWidth - tw - 1) / 2, 0) : 0;
    const int32_t top = pageHeight_ != th ? std::max((pageHeight_ - th - 1) / 2, 0) : 0;
    // On the reverse side bands count from the page's other end: of 5 bands, number 0 is placed as
    // band 4.
    const int64_t b = reverseSide_ != 0 ? static_cast<int64_t>(bandCount_) - 1 - bandNumber : bandNumber;
    const int64_t bandTop = b * bandHeight_;
    const int64_t bandEnd = (b + 1) * bandHeight_;
    int64_t first = 0;
    int64_t end = bandRows;
    // With the area starting at the page top, only the last band is shortened: a page of 1000 rows
    // in bands of 256 leaves 1000 % 256 = 232 rows there.
    if (top < 1) {
        if (b == bandCount_ - 1) {
            const int32_t rest = pageHeight_ % bandHeight_;
            end = rest != 0 ? rest : bandRows;
        }
    } else {
        if (bandTop < top) {
            if (bandEnd < top) {
                return false;
            }
            // With the area's top at row 300 and bands of 256, band 0 is skipped and band 1, which
            // begins at 256, starts at its row 44.
            first = top - bandTop;
        }
        const int64_t area = static_cast<int64_t>(top) + th;
        if (area <= bandTop) {
            return false;
        }
        if (area < bandEnd) {
            end = area - bandTop;
        }
    }
    end = std::min<int64_t>(end, bandRows);
    // Catches, among others, a band that ends exactly where the area begins, which the strict
    // comparison above lets through.
    if (first >= end) {
        return false;
    }
    const bool farColumn = matType_ == GMat_RevsUnit || matType_ == GMat_Unit180;
    const bool farRow = matType_ == GMat_Unit180 || matType_ == GMat_RevsUnit270;
    // Anchored to the far edge of the tint area; a whole number of tiles
    // starts at column 0 rather than one past the tile.
    const int32_t hStart = farColumn && tw != layerWidth_ ? (layerWidth_ - tw % layerWidth_) % layerWidth_ : 0;
    // An area 100 rows high and a tile of 32 start at tile row 32 - 100 % 32 = 28, so the area's
    // last row meets (28 + 99) % 32 = 31, the tile's last.
    const int32_t vStart = farRow && th != layerHeight_ ? (layerHeight_ - th % layerHeight_) % layerHeight_ : 0;
    out.left = left;
    out.width = tw;
    out.first = static_cast<int32_t>(first);
    out.end = static_cast<int32_t>(end);
    // Negative in a band that begins above the area, but adding first then gives exactly vStart.
    out.topRow = static_cast<int32_t>(bandTop - top + vStart);
    out.hStart = hStart;
    return true;
}

// The leftmost pixel is the highest bit: column 10 is read from byte 1 with mask 0x80 >> 2 = 0x20.
bool CBandLayer::bit(int32_t row, int32_t column) const
{
    const uint8_t byte = layerData_[static_cast<int64_t>(row) * layerRowBytes_ + column / 8];
    return (byte & (0x80 >> (column % 8))) != 0;
}

// Returns 0 and leaves box alone when the band holds none of the area, and 1 otherwise, even if no
// pixel qualified.
uint32_t CBandLayer::Insert(int32_t bandWidth, int32_t bandRows, int32_t rowWords, uint32_t* raster,
                            uint16_t bandNumber, CBoundingBox* box)
{
    Placement at{};
    if (raster == nullptr || !place(std::min(bandWidth, rowWords), bandRows, bandNumber, at)) {
        return 0;
    }
    box->SetBBox(at.left, at.left + at.width - 1, at.first, at.end - 1);
    for (int32_t y = at.first; y < at.end; ++y) {
        const int32_t layerRow = (at.topRow + y) % layerHeight_;
        uint32_t* pixel = raster + static_cast<int64_t>(y) * rowWords + at.left;
        int32_t column = at.hStart;
        for (int32_t x = 0; x < at.width; ++x, ++pixel) {
            if (isInsert(*pixel) != 0) {
                // In the over position a pixel that is not white is merged, not replaced: a set
                // tile bit ANDs its colour with the foreground and takes the foreground's
                // attribute, and a clear bit leaves it alone.
                const bool replace = position_ != kLayerOver || isWhite(*pixel) != 0;
                if (bit(layerRow, column)) {
                    *pixel =
                        replace ? foreground_ : (*pixel & foreground_ & kColourBits) | (foreground_ & kAttributeBits);
                } else if (replace) {
                    *pixel = background_;
                }
            }
            if (++column == layerWidth_) {
                column = 0;
            }
        }
    }
    return 1;
}

uint32_t CBandLayer::InsertGray(int32_t bandWidth, int32_t bandRows, int32_t rowBytes, uint8_t* raster,
                                uint16_t bandNumber, CBoundingBox* box)
{
    Placement at{};
    if (raster == nullptr || !place(std::min(bandWidth, rowBytes), bandRows, bandNumber, at)) {
        return 0;
    }
    box->SetBBox(at.left, at.left + at.width - 1, at.first, at.end - 1);
    for (int32_t y = at.first; y < at.end; ++y) {
        const int32_t layerRow = (at.topRow + y) % layerHeight_;
        uint8_t* pixel = raster + static_cast<int64_t>(y) * rowBytes + at.left;
        int32_t column = at.hStart;
        for (int32_t x = 0; x < at.width; ++x, ++pixel) {
            if (isInsertGray(*pixel) != 0) {
                const bool replace = position_ != kLayerOver || isWhiteInGrayBand(*pixel) != 0;
                if (bit(layerRow, column)) {
                    *pixel = replace ? foregroundGray_ : static_cast<uint8_t>(*pixel & foregroundGray_);
                } else if (replace) {
                    *pixel = backgroundGray_;
                }
            }
            if (++column == layerWidth_) {
                column = 0;
            }
        }
    }
    return 1;
}

CBandLayerEx::CBandLayerEx(const RenderServices* services, const vora::VORAImage* image, const vora::VORAColor* colors,
                           uint16_t position, int32_t tintWidth, int32_t tintHeight, uint8_t threshold)
    : CBandLayer(services, image, colors, 0, threshold)
{
    // The base constructor has set kLayerBehind; this second pass puts in the wanted position. It
    // also zeroes the tint size, so SetTintArea has to follow it.
    Initialize(image, colors, threshold, position);
    SetTintArea(tintWidth, tintHeight);
}

// In the over position each pixel of the area qualifies, image pixels included; Insert then
// decides between replacing and merging.
int CBandLayerEx::isInsert(uint32_t pixel) const
{
    return GetPosition() == kLayerOver ? 1 : CBandLayer::isInsert(pixel);
}

int CBandLayerEx::isInsertGray(uint8_t gray) const
{
    return GetPosition() == kLayerOver ? 1 : CBandLayer::isInsertGray(gray);
}

}  // namespace render
