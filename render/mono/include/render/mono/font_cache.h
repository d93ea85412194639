#pragma once
// The mono library's glyph cells and slot cache. A cell's bits pass to the
// image-cache download writer when it is registered, so a cell keeps only
// its size, number and origin and never frees its bits; the cache keeps no
// depot of replaced cells.

#include <cstdint>

#include "render/core/edge_records.h"
#include "render/core/results.h"
#include "render/core/services.h"
#include "render/geometry/matrix.h"
#include "render/mono/device.h"

namespace render::mono {

class CImageCell {
public:
    // image: rows of (width + 7) / 8 bytes, most significant bit first.
    CImageCell(int16_t width, int16_t height, uint8_t* image, DRPoint offsets, int32_t cmpType)
        : width(width), height(height), image(image), offsets(offsets), cmpType(cmpType)
    {}
    // Frees only the private uncompressed copy.
    ~CImageCell();
    CImageCell(const CImageCell&) = delete;
    CImageCell& operator=(const CImageCell&) = delete;

    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }
    uint8_t* GetImage() const { return image; }
    void SetImage(uint8_t* bits) { image = bits; }
    uint8_t* GetImageNoCmp() const { return imageNoCmp; }
    uint16_t GetNumber() const { return number; }
    void SetNumber(uint16_t n) { number = n; }
    DRPoint GetOffsets() const { return offsets; }
    int32_t GetType() const { return cmpType; }
    // With data: a private copy of the cell's own bits (data only decides
    // whether one is made); with null: no copy. kMemFull when it cannot be made.
    Result SetImageNoCmp(int16_t w, int16_t h, const uint8_t* data);
    // Every field of other taken over (number included); other keeps its
    // pointers but no longer owns its copy.
    void TakeFields(CImageCell& other);

private:
    uint16_t number = 0;
    int16_t width;
    int16_t height;
    uint8_t* image;
    uint8_t* imageNoCmp = nullptr;
    DRPoint offsets;
    int32_t cmpType;
};

class CFontCache {
public:
    CFontCache() = default;
    // Deletes every cell object; the cells' bits are the download writer's.
    ~CFontCache();
    CFontCache(const CFontCache&) = delete;
    CFontCache& operator=(const CFontCache&) = delete;

    // Makes the table of n empty slots once: later calls answer 0 and change
    // nothing. kMemFull when it cannot be made (the old count stays).
    Result SetMaxnum(uint16_t n);
    uint16_t GetMaxnum() const { return maxnum; }
    // The slot's cell; null for an empty slot, one past the count, or before
    // the table exists.
    CImageCell* GetImageCache(uint16_t n) const;
    // The glyph turned to matrix stored in the slot; an occupied slot keeps
    // its cell object, which takes the new cell's fields. kBadArg before the
    // table exists or for a slot past the count, kMemFull when the turned
    // cell cannot be made.
    Result SetImageCache(int16_t width, int16_t height, const uint8_t* data, uint16_t slot, const GMatrix* matrix,
                         int32_t cmp);

private:
    uint16_t maxnum = 32;
    CImageCell** cells = nullptr;
};

// The put-image records of one placement, band by band: x, y the cell's
// top-left on the page and box (left, right, top, bottom; right and bottom
// exclusive) its part inside the clip, all in sixteenths of a pixel.
// kBadArg for x < 0 (the caller draws such a cell as data). 0 or the first
// failure; records of earlier bands stay.
Result SetPCodeImageCache(int32_t x, int32_t y, const GDBox* box, const CImageCell* cell, device* dev);

// A new cell of the glyph with every bit doubled (the PGI form), its number
// left to the caller; null when memory runs out or the size is refused.
CImageCell* charactor2pgi(const CImageCell* cell);

}  // namespace render::mono
