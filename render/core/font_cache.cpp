// The glyph cache: slots and their version numbers, the depot of cells that
// band lists may still read, and the page's registered image buffers.

#include "render/core/font_cache.h"

#include <algorithm>
#include <cstring>

#include "render/core/band_table.h"
#include "render/core/device.h"
#include "render/core/memory.h"
#include "render/core/pcode.h"

namespace render {

// Keeps glyph cells in slots and moves replaced or cleared ones to a depot, a first-in, first-out
// list. SetMaxnum must make the slot table before MakeImageCell and StoreImageCell, or
// SetImageCache for both, can fill it. GetTotalSize codes and measures the cells, GetImageCacheAll
// chains slots and depot into one list, and UnlinkDepotTail cuts that chain again. The depot is
// emptied by deletion or by handing its data to a band table, and registered buffers are freed by
// CleanSrcAddr.
CImageCell::CImageCell(int16_t width, int16_t height, uint8_t* data, const float* offsets, int32_t cmpType)
    : width_(width), height_(height), image_(data), offsets_{offsets[0], offsets[1]}, cmpType_(cmpType)
{}

CImageCell::~CImageCell()
{
    // A compressed cell's data belongs to whoever compressed it.
    if (cmpType_ == 0) {
        VORAMem_Free(image_);
    }
    // This copy was allocated by SetImageNoCmp, so it is freed whatever cmpType_ says.
    VORAMem_Free(imageNoCmp_);
}

Result CImageCell::SetImageNoCmp(int16_t width, int16_t height, const uint8_t* data)
{
    // Null data drops the pointer without freeing it; dClearImageCache relies on this once the
    // band table has the data.
    if (data == nullptr) {
        imageNoCmp_ = nullptr;
        return kOK;
    }
    // Rows are padded to whole bytes: 10 by 7 pixels take 2 * 7 = 14 bytes. Negative sides count
    // as 0.
    const uint32_t size = static_cast<uint32_t>((std::max<int32_t>(width, 0) + 7) / 8) *
                          static_cast<uint32_t>(std::max<int32_t>(height, 0));
    auto* copy = static_cast<uint8_t*>(VORAMem_Alloc(size, 0));
    if (copy == nullptr) {
        return kMemFull;
    }
    if (image_ != nullptr && size != 0) {
        std::memcpy(copy, image_, size);
    }
    imageNoCmp_ = copy;
    return kOK;
}

namespace {

// Bytes of a cell's data in its download record.
uint32_t downloadBytes(const CImageCell& cell)
{
    if (cell.GetType() != kCellRows) {
        // The length word counts itself, so no record carries less.
        return cell.GetImage() != nullptr ? std::max<uint32_t>(compressedLength(cell.GetImage()), 4) : 4;
    }
    return static_cast<uint32_t>((std::max<int32_t>(cell.GetWidth(), 0) + 7) / 8) *
           static_cast<uint32_t>(std::max<int32_t>(cell.GetHeight(), 0));
}

}  // namespace

// Measuring also changes the cells: plain rows are replaced by their run-length form where the
// service can make one, and each counted cell has its size stored.
uint32_t CFontCache::GetTotalSize()
{
    if (slots_ == nullptr) {
        return 0;
    }
    uint32_t total = 0;
    const auto measure = [this, &total](CImageCell* cell) {
        if (cell == nullptr || cell->IsUsed() != 0 || !fitsCellRecords(*cell)) {
            return;
        }
        if (cell->GetType() == kCellRows && cell->GetImage() != nullptr && services_ != nullptr &&
            services_->pMakeRunLength != nullptr) {
            // When the coder returns null the cell keeps its plain rows and is measured as such.
            if (uint8_t* coded = services_->pMakeRunLength(cell->GetWidth(), cell->GetHeight(), cell->GetImage())) {
                VORAMem_Free(cell->GetImage());
                cell->SetImage(coded);
                cell->SetType(kCellRunLength);
            }
        }
        cell->SetSize(downloadBytes(*cell));
        // Each record takes 8 bytes plus its data rounded up to a multiple of 4: 14 bytes of data
        // count as 8 + 16 = 24.
        total += 8 + ((cell->GetSize() + 3) & ~3u);
    };
    for (CImageCell* cell = depotHead_; cell != nullptr; cell = cell->GetNext()) {
        measure(cell);
    }
    for (uint16_t i = 0; i < slotCount_; ++i) {
        measure(slots_[i]);
    }
    return total;
}

// Links the filled slots in slot order and puts the depot behind them: slots A, empty, B and depot
// C give A, B, C. The list borrows the cells' own next links, so UnlinkDepotTail has to follow
// when the caller is done.
CImageCell* CFontCache::GetImageCacheAll()
{
    CImageCell* head = nullptr;
    CImageCell* last = nullptr;
    for (uint16_t i = 0; slots_ != nullptr && i < slotCount_; ++i) {
        if (CImageCell* cell = slots_[i]; cell != nullptr) {
            if (last != nullptr) {
                last->SetNext(cell);
            } else {
                head = cell;
            }
            last = cell;
        }
    }
    if (last == nullptr) {
        return depotHead_;
    }
    last->SetNext(depotHead_);
    return head;
}

// Clears the links of the slot cells and the depot's tail; the links inside the depot stay, as
// they are the depot itself.
void CFontCache::UnlinkDepotTail()
{
    for (uint16_t i = 0; slots_ != nullptr && i < slotCount_; ++i) {
        if (slots_[i] != nullptr) {
            slots_[i]->SetNext(nullptr);
        }
    }
    if (depotTail_ != nullptr) {
        depotTail_->SetNext(nullptr);
    }
}

CFontCache::~CFontCache()
{
    if (slots_ != nullptr) {
        for (uint16_t i = 0; i < slotCount_; ++i) {
            deleteObject(slots_[i]);
        }
        VORAMem_Free(slots_);
    }
    CleanDepotCache();
    CleanSrcAddr();
}

Result CFontCache::SetMaxnum(uint16_t count)
{
    // The table is made once: a later call keeps the first size and returns kOK, whatever count it
    // passes.
    if (slots_ != nullptr) {
        return kOK;
    }
    // A table of no slots could hold nothing, and the numbering divides by it.
    if (count == 0) {
        return kBadArg;
    }
    auto* table = static_cast<CImageCell**>(VORAMem_Alloc(static_cast<uint32_t>(count) * sizeof(CImageCell*), 1));
    if (table == nullptr) {
        return kMemFull;
    }
    std::fill(table, table + count, nullptr);
    slotCount_ = count;
    slots_ = table;
    return kOK;
}

CImageCell* CFontCache::GetImageCache(uint16_t slot) const
{
    return slots_ != nullptr && slot < slotCount_ ? slots_[slot] : nullptr;
}

void CFontCache::toDepot(CImageCell* cell)
{
    cell->SetNext(nullptr);
    if (depotTail_ != nullptr) {
        depotTail_->SetNext(cell);
    } else {
        depotHead_ = cell;
    }
    depotTail_ = cell;
}

// The depot must not be empty; both callers test depotHead_ first. Taking the last cell clears the
// tail too, or toDepot would append to a cell that is gone.
CImageCell* CFontCache::takeDepotHead()
{
    CImageCell* cell = depotHead_;
    depotHead_ = cell->GetNext();
    if (depotHead_ == nullptr) {
        depotTail_ = nullptr;
    }
    cell->SetNext(nullptr);
    return cell;
}

Result CFontCache::SetImageCache(int16_t width, int16_t height, const uint8_t* data, uint16_t slot,
                                 const GMatrix* matrix, int32_t /*type*/)
{
    Owned<CImageCell> cell;
    const Result result = MakeImageCell(width, height, data, slot, matrix, cell);
    if (result == kOK) {
        StoreImageCell(slot, std::move(cell));
    }
    return result;
}

Result CFontCache::MakeImageCell(int16_t width, int16_t height, const uint8_t* data, uint16_t slot,
                                 const GMatrix* matrix, Owned<CImageCell>& out)
{
    if (width < 1 || width > kMaxGlyphSide || height < 1 || height > kMaxGlyphSide || slots_ == nullptr ||
        slot >= slotCount_ || data == nullptr) {
        return kBadArg;
    }
    // A missing rotation service and a failed rotation both leave out empty and are reported as
    // kMemFull.
    out.reset(services_ != nullptr && services_->RotateImageCache != nullptr
                  ? services_->RotateImageCache(width, height, data, matrix, 1)
                  : nullptr);
    return out ? kOK : kMemFull;
}

// Needs a slot that MakeImageCell has accepted, since neither the table nor the index is checked
// here.
void CFontCache::StoreImageCell(uint16_t slot, Owned<CImageCell> cell)
{
    cell->SetNumber(slot);
    if (CImageCell* old = slots_[slot]; old != nullptr) {
        // Each replacement adds slotCount_, so number modulo slotCount_ still gives the slot. With
        // 256 slots, slot 5 runs 5, 261, 517 up to 65285; the next would be 65541, past 16 bits,
        // so it starts again at 5.
        const uint32_t next = static_cast<uint32_t>(old->GetNumber()) + slotCount_;
        cell->SetNumber(next <= 0xFFFF ? static_cast<uint16_t>(next) : slot);
        toDepot(old);
    }
    slots_[slot] = cell.release();
}

Result CFontCache::ClearImageCache(uint16_t slot)
{
    if (slots_ == nullptr || slot >= slotCount_) {
        return kBadArg;
    }
    if (slots_[slot] != nullptr) {
        // The cell is not deleted yet, as band lists may still read its data.
        toDepot(slots_[slot]);
        slots_[slot] = nullptr;
    }
    return kOK;
}

void CFontCache::CleanDepotCache()
{
    while (depotHead_ != nullptr) {
        deleteObject(takeDepotHead());
    }
}

Result CFontCache::dClearImageCache(CBandTbl* table, const device* dev)
{
    const bool handOver = table != nullptr && dev != nullptr && dev->pageMode > 1;
    while (depotHead_ != nullptr) {
        if (handOver) {
            const Result result = table->ConstructList(depotHead_->GetImage(), depotHead_->GetImageNoCmp());
            if (result != kOK) {
                return result;
            }
            // The data now belongs to the table's list, so both pointers are cleared before the
            // cell is deleted. After a failed ConstructList the cell is still at the depot's head
            // with its data.
            depotHead_->SetImage(nullptr);
            depotHead_->SetImageNoCmp(0, 0, nullptr);
        }
        deleteObject(takeDepotHead());
    }
    return kOK;
}

// On success the cache owns the buffer and later frees it with VORAMem_Free; on kMemFull it stays
// with the caller.
Result CFontCache::RegistSrcAddr(void* buffer)
{
    auto* node = newObject<SrcNode>(SrcNode{srcList_, buffer});
    if (node == nullptr) {
        return kMemFull;
    }
    srcList_ = node;
    return kOK;
}

void CFontCache::CleanSrcAddr()
{
    while (srcList_ != nullptr) {
        SrcNode* next = srcList_->next;
        VORAMem_Free(srcList_->buffer);
        deleteObject(srcList_);
        srcList_ = next;
    }
}

// Boxes that do not meet give a minimum above the maximum: x ranges 0..10 and 20..30 yield 20..10.
// out may be a or b, because no field is read after it is written.
void RectClipOut(const GDBox* a, const GDBox* b, GDBox* out)
{
    out->xmin = std::max(a->xmin, b->xmin);
    out->xmax = std::min(a->xmax, b->xmax);
    out->ymin = std::max(a->ymin, b->ymin);
    out->ymax = std::min(a->ymax, b->ymax);
}

}  // namespace render
