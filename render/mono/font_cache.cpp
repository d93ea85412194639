// The mono glyph cells, their slot cache, the put-image records of a
// placement and the PGI form of a cell.
#include "render/mono/font_cache.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "render/core/memory.h"
#include "render/image/rotate.h"
#include "render/mono/band_table.h"
#include "render/mono/bit_doubling.h"

namespace render::mono {

namespace {

// Bytes of a cell's 1-bit rows; 0 for a negative side.
uint64_t cellBytes(int32_t width, int32_t height)
{
    // Widths round up to whole bytes, so a 10 by 3 cell takes (10 + 7) / 8 = 2 bytes a row and 6
    // in all.
    return width < 0 || height < 0 ? 0 : uint64_t((width + 7) / 8) * uint64_t(height);
}

}  // namespace

CImageCell::~CImageCell()
{
    // The copy is the cell's own, unlike its bits.
    VORAMem_Free(imageNoCmp);
}

Result CImageCell::SetImageNoCmp(int16_t w, int16_t h, const uint8_t* data)
{
    // The old copy goes first and the pointer is cleared, so null data simply drops the copy and a
    // failed allocation leaves no dangling pointer for the destructor.
    VORAMem_Free(imageNoCmp);
    imageNoCmp = nullptr;
    if (data == nullptr) {
        return kOK;
    }
    const uint64_t bytes = cellBytes(w, h);
    // At least one byte is asked for, so an empty cell still gets a copy and a null result can
    // only mean that memory ran out.
    auto* copy = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(std::max<uint64_t>(bytes, 1)), 0));
    if (copy == nullptr) {
        return kMemFull;
    }
    if (image != nullptr && bytes > 0) {
        std::memcpy(copy, image, bytes);
    }
    imageNoCmp = copy;
    return kOK;
}

// Moves the fields of another cell into this one. The bits are passed on as a bare pointer and the
// old pointer is overwritten without a free, while the private copy changes owner.
void CImageCell::TakeFields(CImageCell& other)
{
    VORAMem_Free(imageNoCmp);
    number = other.number;
    width = other.width;
    height = other.height;
    image = other.image;
    // The other cell must lose its pointer here, or both destructors would free the same copy.
    imageNoCmp = std::exchange(other.imageNoCmp, nullptr);
    offsets = other.offsets;
    cmpType = other.cmpType;
}

CFontCache::~CFontCache()
{
    if (cells == nullptr) {
        return;
    }
    for (uint16_t i = 0; i < maxnum; ++i) {
        deleteObject(cells[i]);
    }
    VORAMem_Free(cells);
}

// The table is sized once: a later call answers kOK and keeps the first size, whatever n it
// brings.
Result CFontCache::SetMaxnum(uint16_t n)
{
    if (cells != nullptr) {
        return kOK;
    }
    // The extra byte keeps the request above zero when n is 0.
    auto* table = static_cast<CImageCell**>(VORAMem_Alloc(uint32_t{n} * sizeof(CImageCell*) + 1, 1));
    if (table == nullptr) {
        return kMemFull;
    }
    std::fill_n(table, n, nullptr);
    // Count and table are set together after the allocation succeeded, so the lookups never see a
    // count without its table.
    maxnum = n;
    cells = table;
    return kOK;
}

// Null stands for three cases alike: no table yet, a slot out of range, and a slot not filled.
CImageCell* CFontCache::GetImageCache(uint16_t n) const
{
    return cells == nullptr || n >= maxnum ? nullptr : cells[n];
}

// Turns the glyph through the matrix, wraps the turned bits in a mono cell and files it under the
// slot. Each failure returns before the slot is touched, so an earlier cell stays in place.
Result CFontCache::SetImageCache(int16_t width, int16_t height, const uint8_t* data, uint16_t slot,
                                 const GMatrix* matrix, int32_t /*cmp*/)
{
    if (cells == nullptr || slot >= maxnum) {
        return kBadArg;
    }
    Owned<render::CImageCell> turned = image::RotateImageCache(width, height, data, matrix, 0);
    if (!turned) {
        return kMemFull;
    }
    const float* origin = turned->GetOffsets();
    Owned<CImageCell> fresh = makeOwned<CImageCell>(turned->GetWidth(), turned->GetHeight(), turned->GetImage(),
                                                    DRPoint{origin[0], origin[1]}, turned->GetType());
    if (!fresh) {
        return kMemFull;
    }
    // The bits now belong to the mono cell and, once registered, to the download writer.
    turned->SetImage(nullptr);
    // A filled slot keeps its cell object and takes over the new fields, so pointers handed out by
    // GetImageCache stay valid; the emptied fresh cell is deleted on return.
    if (cells[slot] != nullptr) {
        cells[slot]->TakeFields(*fresh);
    } else {
        cells[slot] = fresh.release();
    }
    return kOK;
}

// Records the placement of a cached cell band by band. The box is in 28.4 and its right and bottom
// edges are exclusive; each band it crosses gets its own put-image record, with offsets telling
// where in the cell that piece starts.
Result SetPCodeImageCache(int32_t x, int32_t y, const GDBox* box, const CImageCell* cell, device* dev)
{
    if (x < 0 || box == nullptr || cell == nullptr || dev->bandHeight <= 0) {
        return kBadArg;
    }
    const int32_t left = box->xmin >> 4;
    const int32_t right = box->xmax >> 4;
    const int32_t top = box->ymin >> 4;
    const int32_t bottom = box->ymax >> 4;
    const int32_t originX = x >> 4;
    const int32_t originY = y >> 4;
    if (left == right || top == bottom) {
        return kOK;
    }
    const int32_t bandHeight = dev->bandHeight;
    int32_t band = top / bandHeight;
    int32_t row = top % bandHeight;
    int32_t rows = (bottom - top) & 0xFF;
    // The first piece ends at the band's edge. With bands of 128 rows, top 300 and 100 rows, band
    // is 2 and row 44, so n is 84; the remaining 16 rows go to row 0 of band 3.
    int32_t n = row + rows >= bandHeight ? bandHeight - row : rows;
    PcodeSetNro offsets{static_cast<uint8_t>((top - originY) & 0xFF), static_cast<uint16_t>((left - originX) & 0xFFFF)};
    Result result = kOK;
    while (result == kOK && rows > 0) {
        // A box running past the last band ends in kBadArg, but the records of the bands before it
        // have been made by then.
        if (band >= dev->bandCount) {
            return kBadArg;
        }
        CMonoBandTbl* table = dev->pageWriter->GetBandTbl(static_cast<uint16_t>(band));
        // The manager comes first, then the control data, then the record; a failure at one step
        // skips the rest and ends the loop with its result.
        result = table->NewPcodeManager(static_cast<uint16_t>(band), dev);
        if (result == kOK) {
            result = table->PcodeControlImageCache(dev);
        }
        if (result == kOK) {
            // The record takes inclusive edges, hence the two subtractions of 1.
            result = table->GetPcode()->MakePcodePutImage(static_cast<uint16_t>(left), static_cast<uint16_t>(right - 1),
                                                          static_cast<uint8_t>(row), static_cast<uint8_t>(row + n - 1),
                                                          cell->GetNumber(), &offsets);
        }
        row = 0;
        rows -= n;
        // The next band goes on in the cell where this one stopped.
        offsets.srcRow = static_cast<uint8_t>(offsets.srcRow + n);
        n = std::min(bandHeight, rows);
        ++band;
    }
    return result;
}

// Gives a new cell of the same pixel size whose bits are each doubled. The caller owns both the
// cell and its buffer, since a cell's destructor leaves its bits alone.
CImageCell* charactor2pgi(const CImageCell* cell)
{
    if (cell == nullptr) {
        return nullptr;
    }
    const uint64_t bytes = cellBytes(cell->GetWidth(), cell->GetHeight());
    // The doubled size must fit the allocator's 32-bit argument. A cell without bits passes if it
    // is empty, as nothing is read from it.
    if (2 * bytes > UINT32_MAX || (bytes > 0 && cell->GetImage() == nullptr)) {
        return nullptr;
    }
    auto* doubled = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(std::max<uint64_t>(2 * bytes, 1)), 1));
    if (doubled == nullptr) {
        return nullptr;
    }
    doubleBits(cell->GetImage(), bytes, doubled);
    CImageCell* out =
        newObject<CImageCell>(static_cast<int16_t>(cell->GetWidth()), static_cast<int16_t>(cell->GetHeight()), doubled,
                              cell->GetOffsets(), cell->GetType());
    // No cell exists to carry the buffer, so it is freed here.
    if (out == nullptr) {
        VORAMem_Free(doubled);
    }
    return out;
}

}  // namespace render::mono
