#pragma once
// The job's glyph cache: numbered slots of 1-bit glyphs already in device
// orientation, the depot where replaced and cleared glyphs wait until no
// band list can read them, and the registry of caller image buffers freed
// once a page's bands are out.

#include <cstdint>

#include "render/core/edge_records.h"
#include "render/core/results.h"
#include "render/core/services.h"

namespace render {

struct device;
class CBandTbl;

// Glyphs are at most this many pixels wide and high.
constexpr int32_t kMaxGlyphSide = 248;
// Slots of a new cache, before VORASetImageCacheInfo.
constexpr uint16_t kDefaultSlotCount = 32;

class CImageCell {
public:
    // Takes data (rows of (width + 7) / 8 bytes, most significant bit first);
    // the cell owns it only when cmpType is 0. offsets: the source origin
    // inside the bitmap, x then y.
    CImageCell(int16_t width, int16_t height, uint8_t* data, const float* offsets, int32_t cmpType);
    ~CImageCell();
    CImageCell(const CImageCell&) = delete;
    CImageCell& operator=(const CImageCell&) = delete;

    int16_t GetWidth() const { return width_; }
    int16_t GetHeight() const { return height_; }
    uint8_t* GetImage() const { return image_; }
    void SetImage(uint8_t* image) { image_ = image; }
    uint8_t* GetImageNoCmp() const { return imageNoCmp_; }
    // With data: keeps an uncompressed copy of the cell's image (kMemFull when
    // it cannot be made). With null: forgets the copy without freeing it.
    Result SetImageNoCmp(int16_t width, int16_t height, const uint8_t* data);
    uint16_t GetNumber() const { return number_; }
    void SetNumber(uint16_t number) { number_ = number; }
    CImageCell* GetNext() const { return next_; }
    void SetNext(CImageCell* next) { next_ = next; }
    const float* GetOffsets() const { return offsets_; }
    int32_t GetCmpType() const { return cmpType_; }
    // The p-code writer's download state: sent already (or never to be
    // sent), the bytes of data the download carries, and the data's form
    // (0 rows; otherwise compressed behind a 32-bit length word that counts
    // itself, which the cell does not free).
    uint8_t IsUsed() const { return used_; }
    void SetUsed(uint8_t used) { used_ = used; }
    uint32_t GetSize() const { return size_; }
    void SetSize(uint32_t size) { size_ = size; }
    int32_t GetType() const { return cmpType_; }
    void SetType(int32_t type) { cmpType_ = type; }

private:
    CImageCell* next_ = nullptr;
    uint8_t used_ = 0;
    uint32_t size_ = 0;
    uint16_t number_ = 0;
    int16_t width_;
    int16_t height_;
    uint8_t* image_;
    uint8_t* imageNoCmp_ = nullptr;
    float offsets_[2];
    int32_t cmpType_;
};

class CFontCache {
public:
    // services makes the rotated cells.
    explicit CFontCache(const RenderServices* services) : services_(services) {}
    ~CFontCache();
    CFontCache(const CFontCache&) = delete;
    CFontCache& operator=(const CFontCache&) = delete;

    // Makes the slot table once per job (later calls answer kOK and change
    // nothing). kBadArg for 0 slots, kMemFull when the table cannot be made.
    Result SetMaxnum(uint16_t count);
    // The cell of the slot; null for an empty slot, a slot past the count, or
    // before the table exists.
    CImageCell* GetImageCache(uint16_t slot) const;
    // Stores a rotated copy of data (only read) in the slot; a cell it
    // replaces goes to the depot. kBadArg for sizes outside 1..248, a slot
    // past the count or no table yet; kMemFull when the rotation fails.
    Result SetImageCache(int16_t width, int16_t height, const uint8_t* data, uint16_t slot, const GMatrix* matrix,
                         int32_t type);
    // Moves the slot's cell to the depot. kBadArg for a slot past the count or
    // no table yet.
    Result ClearImageCache(uint16_t slot);
    // Deletes every depot cell with its data.
    void CleanDepotCache();
    // Empties the depot. With a band table (page modes 2 and up) each cell's
    // data is handed to the table's buffer list first; a failure stops there
    // and is answered, the cell staying at the head. Without one every cell
    // is deleted with its data.
    Result dClearImageCache(CBandTbl* table, const device* dev);
    // kMemFull leaves the buffer with the caller.
    Result RegistSrcAddr(void* buffer);
    void CleanSrcAddr();

    // Bytes of the image download records of the cells not yet sent (8 and
    // the data rounded up to 4 each), each cell's data bytes noted in it;
    // 0 before the slot table exists.
    uint32_t GetTotalSize();
    // Calls f on every cell in download order: the slots in slot order, then
    // the depot from head to tail.
    template <class F>
    void forEachCell(F&& f)
    {
        for (uint16_t i = 0; slots_ != nullptr && i < slotCount_; ++i) {
            if (slots_[i] != nullptr) {
                f(slots_[i]);
            }
        }
        for (CImageCell* cell = depotHead_; cell != nullptr; cell = cell->GetNext()) {
            f(cell);
        }
    }

    uint16_t GetSlotCount() const { return slotCount_; }
    bool HasSlotTable() const { return slots_ != nullptr; }
    const CImageCell* GetDepotHead() const { return depotHead_; }
    bool HasSources() const { return srcList_ != nullptr; }

private:
    struct SrcNode {
        SrcNode* next;
        void* buffer;
    };
    void toDepot(CImageCell* cell);
    CImageCell* takeDepotHead();

    const RenderServices* services_;
    uint16_t slotCount_ = kDefaultSlotCount;
    CImageCell** slots_ = nullptr;
    CImageCell* depotHead_ = nullptr;
    CImageCell* depotTail_ = nullptr;
    SrcNode* srcList_ = nullptr;
};

// The intersection of two integer boxes (xmin, xmax, ymin, ymax).
void RectClipOut(const GDBox* a, const GDBox* b, GDBox* out);

}  // namespace render
