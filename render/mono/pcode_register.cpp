// The writer's registrations with the printer: glyph images kept in its
// image cache and pattern tiles, their records, the budgets they are held
// against, and the telling of images the printer must forget.

#include <algorithm>
#include <cstring>

#include "render/mono/font_cache.h"
#include "render/mono/pcode_global.h"
#include "render/mono/pcode_manager.h"
#include "render/mono/run_length.h"

namespace render::mono {
namespace {

constexpr uint8_t kImageRecord = 0xAB;
constexpr uint8_t kPatternRecord = 0xAC;
constexpr uint8_t kPGIPatternRecord = 0xAD;
constexpr uint8_t kClearPatterns = 0xA8;
constexpr uint8_t kClearPGIPatterns = 0xA9;
constexpr uint8_t kClearImage = 0xAA;
constexpr uint8_t kClearAllImages = 0xAE;
// The compression value that marks a cell's data as a run-length record; the code here reads every
// other value as raw rows.
constexpr uint32_t kRunLength = 3;

// Rounds up to a multiple of 4: 30 becomes 32, and 32 stays 32.
uint32_t round4(uint32_t n)
{
    return (n + 3u) & ~3u;
}

// Rows are one bit per pixel, padded to a whole byte, so a width of 20 takes 3 bytes.
uint32_t rowBytesOf(uint32_t width)
{
    return (width + 7) / 8;
}

// A run-length record opens with a 32-bit total that counts its own four bytes, which is why users
// of the payload start at data + 4 and take total - 4. The memcpy reads it without needing data to
// be aligned.
uint32_t runLengthTotal(const uint8_t* data)
{
    uint32_t total = 0;
    std::memcpy(&total, data, sizeof total);
    return total;
}

// Bytes of a cell's data: raw rows, or the run-length record's total.
uint32_t dataBytes(const ImageCacheCell& cell)
{
    return cell.compression == kRunLength ? runLengthTotal(cell.data) : cell.height * rowBytesOf(cell.width);
}

// Visits the cells block by block in list order. The count is clamped so that a bad value cannot
// lead past the cells array. The visitor has no way to stop the walk, so one that wants only the
// first match must remember that it has found it.
template <class Visit>
void forEachCell(_im_register* first, Visit visit)
{
    for (_im_register* block = first; block != nullptr; block = block->next) {
        const int32_t count = std::clamp(block->count, 0, kCellsPerBlock);
        for (int32_t i = 0; i < count; ++i) {
            visit(block->cells[i]);
        }
    }
}

// Frees the blocks alone. The data pointers in their cells must already have been freed or handed
// to another list.
void freeBlocks(_im_register* first)
{
    while (first != nullptr) {
        _im_register* next = first->next;
        VORAMem_Free(first);
        first = next;
    }
}

// Frees the blocks and leaves the reference null, so the list can be filled again at once. The
// pattern rows that the entries point to are not freed here.
void freeRegister(_pt_register*& first)
{
    while (first != nullptr) {
        _pt_register* next = first->next;
        VORAMem_Free(first);
        first = next;
    }
}

uint8_t* copyOf(const uint8_t* data, uint32_t n)
{
    // Asks for at least one byte, so a zero length never becomes a zero-sized allocation.
    auto* copy = static_cast<uint8_t*>(VORAMem_Alloc(std::max<uint32_t>(n, 1), 0));
    if (copy != nullptr) {
        std::memcpy(copy, data, n);
    }
    return copy;
}

}  // namespace

Result CMonoPcodeGlobal::VORAPcodeImageCache(CImageCell* cell)
{
    // Width and height each go into a single byte, both in the cell and in the image record, hence
    // the limit of 255.
    if (cell == nullptr || cell->GetImage() == nullptr || cell->GetWidth() < 1 || cell->GetWidth() > 255 ||
        cell->GetHeight() < 1 || cell->GetHeight() > 255) {
        return kBadArg;
    }
    const auto w = static_cast<uint32_t>(cell->GetWidth());
    const auto h = static_cast<uint32_t>(cell->GetHeight());
    const uint32_t raw = h * rowBytesOf(w);
    uint8_t* data = nullptr;
    uint32_t compression = 0;
    // A single row is not compressed. For taller glyphs a null result from the compressor is no
    // error: the raw rows are copied instead.
    if (h > 1) {
        data = RunLength_compress(static_cast<int32_t>(w), static_cast<int32_t>(h), static_cast<int32_t>(rowBytesOf(w)),
                                  cell->GetImage());
        compression = data != nullptr ? kRunLength : 0;
    }
    // The registration owns its own copy (raw rows or the run-length record)
    // and the cell keeps its rows: a cell with rows is a live glyph.
    if (data == nullptr) {
        data = copyOf(cell->GetImage(), raw);
    }
    // The data is made before a cell is claimed, so running out of memory for it leaves no
    // half-filled cell in the page list.
    ImageCacheCell* entry = data != nullptr ? PcodeCacheCell(&pageCache_, &pageCacheLast_) : nullptr;
    if (entry == nullptr) {
        VORAMem_Free(data);
        return kMemFull;
    }
    *entry = ImageCacheCell{static_cast<uint8_t>(w), static_cast<uint8_t>(h), cell->GetNumber(), compression, 0, data};
    // Counts just what PcodeWriteImage will send: the data padded to 4 bytes plus 8 header bytes.
    // A raw 20 by 10 glyph has 30 bytes of rows and adds 32 + 8 = 40. For run-length data the
    // extra length field is already inside the record's total.
    pendingImage_ += round4(dataBytes(*entry)) + 8;
    if (pendingImage_ >= memoryBudget()) {
        limitSize_ = 0;
    }
    return kOK;
}

// Looks a glyph up by number, in the job list first and then in the page list, and takes the first
// match whose width and height are not zero. An unknown number gives kBadArg and leaves *out
// untouched.
Result CMonoPcodeGlobal::VORAPcodeGetImage(uint16_t number, uint8_t** out)
{
    if (out == nullptr) {
        return kBadArg;
    }
    const ImageCacheCell* found = nullptr;
    const auto match = [&](ImageCacheCell& cell) {
        if (found == nullptr && cell.number == number && cell.width != 0 && cell.height != 0) {
            found = &cell;
        }
    };
    forEachCell(jobCache_, match);
    forEachCell(pageCache_, match);
    if (found == nullptr) {
        return kBadArg;
    }
    if (found->compression != kRunLength) {
        *out = found->data;
        return kOK;
    }
    const uint32_t rowBytes = rowBytesOf(found->width);
    const uint32_t bytes = rowBytes * found->height;
    auto* rows = static_cast<uint8_t*>(VORAMem_Alloc(bytes, 1));
    if (rows == nullptr) {
        return kMemFull;
    }
    // The stored total includes its own four bytes, so the payload is total - 4. The test keeps a
    // total below 4 from wrapping round to a huge unsigned length.
    const uint32_t total = runLengthTotal(found->data);
    Runlength_decompress(found->width, found->height, static_cast<int32_t>(rowBytes), found->data + 4,
                         total >= 4 ? total - 4 : 0, rows, bytes);
    *out = rows;
    return kOK;
}

// Counts the cells with state -1 in both lists. VORAPcodeClearCache sizes its band from this
// number, so the test must stay the same as the one in PcodeSendClearImageCache.
uint32_t CMonoPcodeGlobal::PcodeCountImageCache() const
{
    uint32_t count = 0;
    const auto tally = [&](const ImageCacheCell& cell) { count += cell.state == -1 ? 1 : 0; };
    forEachCell(jobCache_, tally);
    forEachCell(pageCache_, tally);
    return count;
}

// Writes one 4-byte clear record for each cell with state -1. The cells stay in their lists;
// PcodeGarbageImageCache drops them, so it has to run after this or the numbers to clear are lost.
void CMonoPcodeGlobal::PcodeSendClearImageCache()
{
    const auto send = [&](const ImageCacheCell& cell) {
        if (cell.state != -1) {
            return;
        }
        if (!printer_->CheckPrintBuf(4)) {
            printer_->PrintCodeBlock();
        }
        printer_->WriteChar(kClearImage);
        printer_->WriteChar(0);
        printer_->WriteShort(cell.number);
    };
    forEachCell(jobCache_, send);
    forEachCell(pageCache_, send);
}

// Rebuilds both lists as one new job list. Cells with state 1 or -1 are dropped and their data
// freed; the others are copied with their data pointer, so ownership of the data moves to the new
// cell. Afterwards the page list is empty and no image bytes are pending.
void CMonoPcodeGlobal::PcodeGarbageImageCache()
{
    _im_register* first = nullptr;
    _im_register* last = nullptr;
    const auto keep = [&](ImageCacheCell& cell) {
        if (cell.state == 1 || cell.state == -1) {
            VORAMem_Free(cell.data);
            return;
        }
        ImageCacheCell* copy = PcodeCacheCell(&first, &last);
        if (copy == nullptr) {
            PcodeDeleteImageAll(first);
            first = last = nullptr;
            VORAMem_Free(cell.data);
            return;
        }
        *copy = cell;
    };
    forEachCell(jobCache_, keep);
    forEachCell(pageCache_, keep);
    // Only the blocks go here, since each cell's data was either freed or taken over during the
    // walk above.
    freeBlocks(jobCache_);
    freeBlocks(pageCache_);
    jobCache_ = first;
    jobCacheLast_ = last;
    pageCache_ = nullptr;
    pageCacheLast_ = nullptr;
    pendingImage_ = 0;
}

// Sends the page list alone; job cells are not written again. It walks the whole list whatever
// pendingImage_ says, so that total must cover the same cells for the length announced by
// RegisterCache to be right.
Result CMonoPcodeGlobal::PcodeWriteImage()
{
    Result result = kOK;
    forEachCell(pageCache_, [&](const ImageCacheCell& cell) {
        const bool runs = cell.compression == kRunLength;
        // The header takes 8 bytes, and the run-length form adds a 4-byte length.
        if (!printer_->CheckPrintBuf(runs ? 12 : 8)) {
            result = printer_->PrintCodeBlock();
        }
        const uint32_t bytes = dataBytes(cell);
        printer_->WriteChar(kImageRecord);
        printer_->WriteChar(cell.width);
        printer_->WriteChar(cell.height);
        printer_->WriteChar(runs ? 0x0F : 0x00);
        printer_->WriteShort(cell.number);
        printer_->WriteShort(0);
        if (runs) {
            printer_->WriteLong(bytes);
            printer_->WriteStrBuffer(cell.data + 4, static_cast<int32_t>(bytes - 4));
        } else {
            printer_->WriteStrBuffer(cell.data, static_cast<int32_t>(bytes));
        }
        // Pads the data to a multiple of 4, as pendingImage_ counted it: 30 bytes of rows are
        // followed by 2 of padding.
        printer_->WriteAdjustment(static_cast<int32_t>(round4(bytes) - bytes));
    });
    pendingImage_ = 0;
    return result;
}

// Sets limitSize_ to 0 once both pattern totals together reach the memory budget, or either one
// alone reaches the band size. A band size of 0 means there is no band limit.
void CMonoPcodeGlobal::patternGrew()
{
    const uint64_t band = bandBytes();
    if (pendingPattern_ + pendingPGIPattern_ >= memoryBudget() ||
        (band != 0 && (pendingPattern_ >= band || pendingPGIPattern_ >= band))) {
        limitSize_ = 0;
    }
}

// Stores the data pointers without copying, so the rows must stay valid until writeRegister has
// sent them.
Result CMonoPcodeGlobal::pushPattern(_pt_register** reg, uint16_t width, uint16_t height, uint8_t* data, uint8_t* data2,
                                     uint16_t number)
{
    // The record carries width / 32 in one byte.
    if (width == 0 || width % 32 != 0 || width / 32 > 255 || height == 0 || data == nullptr) {
        return kBadArg;
    }
    if (*reg == nullptr || (*reg)->count >= kPatternsPerBlock) {
        // The new block's count is used without being set, so this relies on the allocation coming
        // back zeroed.
        auto* block = static_cast<_pt_register*>(VORAMem_Alloc(sizeof(_pt_register), 1));
        if (block == nullptr) {
            return kMemFull;
        }
        // New blocks go to the front, so writeRegister sends the newest block first, with the
        // entries inside a block in the order they were added.
        block->next = *reg;
        *reg = block;
    }
    (*reg)->entries[(*reg)->count++] = PatternEntry{width, height, number, data, data2};
    return kOK;
}

Result CMonoPcodeGlobal::VORAPcodePatternCache(uint16_t width, uint16_t height, uint8_t* data, uint16_t number)
{
    const Result r = pushPattern(&ptRegister_, width, height, data, nullptr, number);
    if (r == kOK) {
        // Rows plus an 8-byte header: a 64 by 64 pattern adds 512 + 8 = 520. The width is a
        // multiple of 32, so rows are whole 4-byte units and need no padding.
        pendingPattern_ += uint64_t{width} * height / 8 + 8;
        patternGrew();
    }
    return r;
}

Result CMonoPcodeGlobal::VORAPcodePGIPatternCache(uint16_t width, uint16_t height, uint8_t* high, uint8_t* low,
                                                  uint16_t number)
{
    if (low == nullptr) {
        return kBadArg;
    }
    const Result r = pushPattern(&pgiPtRegister_, width, height, high, low, number);
    if (r == kOK) {
        // Two planes share one header, so a 64 by 64 pattern adds 512 * 2 + 8 = 1032.
        pendingPGIPattern_ += uint64_t{width} * height / 8 * 2 + 8;
        patternGrew();
    }
    return r;
}

void CMonoPcodeGlobal::writeRegister(const _pt_register* reg, bool pgi)
{
    for (const _pt_register* block = reg; block != nullptr; block = block->next) {
        const int32_t count = std::clamp(block->count, 0, kPatternsPerBlock);
        for (int32_t i = 0; i < count; ++i) {
            const PatternEntry& e = block->entries[i];
            if (!printer_->CheckPrintBuf(8)) {
                printer_->PrintCodeBlock();
            }
            // Bytes of one plane. With the width capped at 255 * 32, the product fits in 32 bits.
            const auto bytes = static_cast<int32_t>(uint32_t{e.width} * e.height / 8);
            printer_->WriteChar(pgi ? kPGIPatternRecord : kPatternRecord);
            printer_->WriteChar(static_cast<uint8_t>(e.width / 32));
            printer_->WriteShort(e.height);
            printer_->WriteShort(e.number);
            printer_->WriteShort(0);
            printer_->WriteStrBuffer(e.data, bytes);
            if (pgi) {
                printer_->WriteStrBuffer(e.data2, bytes);
            }
        }
    }
}

void CMonoPcodeGlobal::PcodeWritePattern()
{
    writeRegister(ptRegister_, false);
    pendingPattern_ = 0;
}

void CMonoPcodeGlobal::PcodeWritePGIPattern()
{
    writeRegister(pgiPtRegister_, true);
    pendingPGIPattern_ = 0;
}

Result CMonoPcodeGlobal::sendPatternBlock(uint16_t band)
{
    // Taken before the writes, because each of them sets its total back to 0. The 4 is on top of
    // the records themselves, as in the other bands here.
    const uint64_t length = pendingPattern_ + pendingPGIPattern_ + 4;
    if (length > INT32_MAX) {
        return kBadArg;
    }
    const Result announced = printer_->PrintInitBand(static_cast<int32_t>(length), band);
    PcodeWritePattern();
    PcodeWritePGIPattern();
    // The block is closed even if the announcement failed; the earlier error is the one returned.
    const Result flushed = printer_->closeBlock();
    return announced != kOK ? announced : flushed;
}

Result CMonoPcodeGlobal::RegisterCache()
{
    if (printer_ == nullptr) {
        return kBadArg;
    }
    Result result = kOK;
    // A total of 0 sends no band, so a second call with nothing new registered writes nothing.
    if (pendingImage_ != 0 && pendingImage_ + 4 <= INT32_MAX) {
        const Result announced = printer_->PrintInitBand(static_cast<int32_t>(pendingImage_ + 4), 0);
        PcodeWriteImage();
        const Result flushed = printer_->closeBlock();
        result = announced != kOK ? announced : flushed;
    }
    if (pendingPattern_ + pendingPGIPattern_ != 0) {
        result = sendPatternBlock(0);
    }
    return result;
}

// Sends the clear records for the band of the given manager: both pattern kinds if it is spread,
// then the images with state -1. With neither, nothing is written and the result is kOK.
Result CMonoPcodeGlobal::VORAPcodeClearCache(CPcodeManager* last)
{
    if (last == nullptr || printer_ == nullptr) {
        return kBadArg;
    }
    const uint16_t band = last->GetBandNumber();
    if (last->IsSpread()) {
        // Two 4-byte records plus 4.
        const Result announced = printer_->PrintInitBand(12, band);
        for (const uint8_t record : {kClearPatterns, kClearPGIPatterns}) {
            printer_->WriteChar(record);
            printer_->WriteChar(0);
            printer_->WriteShort(0);
        }
        const Result flushed = printer_->closeBlock();
        if (announced != kOK || flushed != kOK) {
            return announced != kOK ? announced : flushed;
        }
    }
    const uint32_t count = PcodeCountImageCache();
    if (count == 0) {
        return kOK;
    }
    // One 4-byte record per cell plus 4, so three cells announce 16 bytes.
    const Result announced = printer_->PrintInitBand(static_cast<int32_t>((count + 1) * 4), band);
    PcodeSendClearImageCache();
    const Result flushed = printer_->closeBlock();
    return announced != kOK ? announced : flushed;
}

Result CMonoPcodeGlobal::VORAPcodeClearAllImage(CPcodeManager* manager)
{
    if (printer_ == nullptr) {
        return kBadArg;
    }
    const Result announced = printer_->PrintInitBand(8, manager != nullptr ? manager->GetBandNumber() : 0);
    printer_->WriteChar(kClearAllImages);
    printer_->WriteChar(0);
    printer_->WriteShort(0);
    const Result flushed = printer_->closeBlock();
    return announced != kOK ? announced : flushed;
}

// Unlike patternGrew, this adds the pending images to the budget test, and it only reports,
// leaving limitSize_ alone.
bool CMonoPcodeGlobal::VORAPcodeCheckCacheSize()
{
    const uint64_t band = bandBytes();
    return pendingImage_ + pendingPattern_ + pendingPGIPattern_ >= memoryBudget() ||
           (band != 0 && (pendingPattern_ >= band || pendingPGIPattern_ >= band));
}

// Leaves the pending totals as they are. If they are not 0 while the lists are empty,
// sendPatternBlock would announce bytes for records that are never written, so this belongs after
// the write calls have zeroed them.
void CMonoPcodeGlobal::PcodeDeletePatternDrown()
{
    freeRegister(ptRegister_);
    freeRegister(pgiPtRegister_);
}

// Also drops the totals, so patterns not yet sent can be discarded without a later band counting
// them.
void CMonoPcodeGlobal::VORAPcodeDeletePattern()
{
    PcodeDeletePatternDrown();
    pendingPattern_ = 0;
    pendingPGIPattern_ = 0;
}

void CMonoPcodeGlobal::PcodeDeletePattern()
{
    PcodeDeletePatternDrown();
}

}  // namespace render::mono
