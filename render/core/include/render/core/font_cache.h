#pragma once
// The job's glyph cache: numbered slots of 1-bit glyphs already in device
// orientation, the depot where replaced and cleared glyphs wait until no
// band list can read them, and the registry of caller image buffers freed
// once a page's bands are out.

#include <cstdint>

#include "render/core/edge_records.h"
#include "render/core/memory.h"
#include "render/core/results.h"
#include "render/core/services.h"

namespace render {

struct device;
class CBandTbl;

// Glyphs are at most this many pixels wide and high.
constexpr int32_t kMaxGlyphSide = 248;
// A cell's download and placement records carry its sides in 8 bits; a
// larger cell (a glyph scaled up) is never downloaded.
constexpr int32_t kMaxCellRecordSide = 255;
// A cell's data forms: packed rows, or the run-length form.
constexpr int32_t kCellRows = 0;
constexpr int32_t kCellRunLength = 3;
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
    // The two halves of SetImageCache, for a caller that must act between
    // them: MakeImageCell answers as SetImageCache does and gives the cell in
    // out on kOK, nothing stored yet; StoreImageCell numbers a cell made for
    // the slot and stores it, the cell it replaces going to the depot.
    Result MakeImageCell(int16_t width, int16_t height, const uint8_t* data, uint16_t slot, const GMatrix* matrix,
                         Owned<CImageCell>& out);
    void StoreImageCell(uint16_t slot, Owned<CImageCell> cell);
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

    // Bytes of the image download records of the cells still to send (8 and
    // the data rounded up to 4 each), the depot's first, then the slots'. A
    // cell of rows whose run-length form is smaller takes that form (its
    // rows are freed) until it is sent; each cell notes its data bytes. 0
    // before the slot table exists.
    uint32_t GetTotalSize();
    // The download chain: the slots' cells in slot order linked through
    // their next links, then the depot; its head, null when no cell is held.
    // UnlinkDepotTail takes the links the chain gave the slots' cells away
    // again (the last one points into the depot, which the page's end
    // frees) and ends the depot at its tail.
    CImageCell* GetImageCacheAll();
    void UnlinkDepotTail();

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

// True when the cell's download and placement records can carry its sides.
inline bool fitsCellRecords(const CImageCell& cell)
{
    return cell.GetWidth() <= kMaxCellRecordSide && cell.GetHeight() <= kMaxCellRecordSide;
}

// The intersection of two integer boxes (xmin, xmax, ymin, ymax).
void RectClipOut(const GDBox* a, const GDBox* b, GDBox* out);

}  // namespace render
