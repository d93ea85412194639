// The job's p-code writer: its page and band tables, the band end that
// sends a band's p-code or its raster record, and the searches of its
// pattern registers and image-cache lists.

#include "render/mono/pcode_global.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "render/core/byte_sum.h"
#include "render/mono/band_compress.h"
#include "render/mono/band_table.h"
#include "render/mono/bit_doubling.h"
#include "render/mono/pcode_manager.h"
#include "render/mono/spread_mode.h"

namespace render::mono {
namespace {

// Returns the first cell with that number in chain order. With registeredOnly set, cells whose
// state is no longer 0 are passed over, so a deleted number can be found again under a later cell.
ImageCacheCell* searchList(_im_register* first, uint16_t number, bool registeredOnly)
{
    for (_im_register* block = first; block != nullptr; block = block->next) {
        // The stored count is held to the array's bounds, so a bad value cannot lead the loop past
        // the cells.
        const int32_t count = std::clamp(block->count, 0, kCellsPerBlock);
        for (int32_t i = 0; i < count; ++i) {
            ImageCacheCell& cell = block->cells[i];
            if (cell.number == number && (!registeredOnly || cell.state == 0)) {
                return &cell;
            }
        }
    }
    return nullptr;
}

// Coefficient pairs: with capability bit 0x800, without.
constexpr uint8_t kCoefficients[2][kCoefCount] = {{21, 120, 85, 8, 8, 36, 10}, {21, 30, 20, 9, 9, 36, 10}};

constexpr int32_t kRasterHead = 4;
// Five longs of four bytes, as finishPart writes them; the compressed bytes start right after.
constexpr int32_t kPartHead = 20;

uint32_t round4(uint32_t n)
{
    // 13 becomes 16, and 16 stays 16.
    return (n + 3u) & ~3u;
}

void putLong(uint8_t* at, uint32_t v)
{
    // High byte first whatever the host's byte order, so 0x01020304 goes out as 01 02 03 04.
    at[0] = static_cast<uint8_t>(v >> 24);
    at[1] = static_cast<uint8_t>(v >> 16);
    at[2] = static_cast<uint8_t>(v >> 8);
    at[3] = static_cast<uint8_t>(v);
}

void putHead(uint8_t* at, uint8_t kind, int32_t bandHeight, int32_t rowBytes)
{
    at[0] = kind;
    at[1] = static_cast<uint8_t>(bandHeight);
    // The row width is sent in four-byte words, high byte first: 600 bytes a row gives 150,
    // written as 00 96.
    const auto w4 = static_cast<uint16_t>(rowBytes / 4);
    at[2] = static_cast<uint8_t>(w4 >> 8);
    at[3] = static_cast<uint8_t>(w4);
}

// A compressed part's header before its n REP2 bytes, padded to R(n).
uint32_t finishPart(uint8_t* part, uint32_t n, uint32_t bitsPerRow, uint32_t rows)
{
    // The n bytes must already stand at part + 20. With n = 13 the padded length is 16, three zero
    // bytes are added, and the part takes 36 bytes in all.
    const uint32_t padded = round4(n);
    std::memset(part + kPartHead + n, 0, padded - n);
    putLong(part, padded);
    putLong(part + 4, 0);
    putLong(part + 8, bitsPerRow);
    putLong(part + 12, rows);
    putLong(part + 16, padded);
    return kPartHead + padded;
}

}  // namespace

CMonoPcodeGlobal::~CMonoPcodeGlobal()
{
    destroyBands();
    // The lists are deleted only by a writer that InitPcodeGlobal has set up as their owner.
    if (ownsLists_) {
        PcodeDeletePattern();
        PcodeDeleteImageAll(jobCache_);
        PcodeDeleteImageAll(pageCache_);
    }
}

Result CMonoPcodeGlobal::InitPcodeGlobal(BandOutputProc callback, uint16_t memory, int32_t overrunLimit,
                                         uint64_t userValue, uint32_t typeFlags)
{
    // The spool is built in a local first, so a failure returns with the members as they were.
    Owned<CSpoolData> printer = makeOwned<CSpoolData>();
    if (!printer || printer->InitSpoolData(callback, userValue) != kOK) {
        return kMemFull;
    }
    ownedPrinter_ = std::move(printer);
    printer_ = ownedPrinter_.get();
    work_.reset();
    workBuf_ = nullptr;
    pgiHalf_ = nullptr;
    // The -1 values mean no page is open; bandBytes turns them into 0.
    lastColumn_ = rowBytes_ = bandHeight_ = -1;
    rasterBands_ = pcodeBands_ = 0;
    printerMemory_ = memory;
    ownsLists_ = true;
    capabilities_ = typeFlags;
    limitCoef_ = overrunLimit;
    SetExpandCoeff(kCoefficients[(typeFlags & kCapCoefficients) != 0 ? 0 : 1]);
    return kOK;
}

void CMonoPcodeGlobal::destroyBands()
{
    for (int32_t i = 0; bands_ != nullptr && i < bandCount_; ++i) {
        // The tables were built in place in a raw block, so their destructors are called by hand
        // before the block is freed.
        bands_[i].~CMonoBandTbl();
    }
    VORAMem_Free(bands_);
    bands_ = nullptr;
}

Result CMonoPcodeGlobal::InitBandTbl(int32_t count)
{
    destroyBands();
    // Cleared before the checks, so that after a failure GetBandTbl finds no band. The size check
    // is there because the allocator takes a 32-bit size.
    bandCount_ = 0;
    if (count < 0 || uint64_t(count) * sizeof(CMonoBandTbl) > UINT32_MAX) {
        return kMemFull;
    }
    // At least one byte is asked for, so a count of 0 still gets a block and succeeds.
    void* block = VORAMem_Alloc(static_cast<uint32_t>(std::max<size_t>(size_t(count) * sizeof(CMonoBandTbl), 1)), 0);
    if (block == nullptr) {
        return kMemFull;
    }
    bands_ = static_cast<CMonoBandTbl*>(block);
    for (int32_t i = 0; i < count; ++i) {
        new (&bands_[i]) CMonoBandTbl();
        // Band 3 at a height of 64 gets 192. VORAPcodeStartPage must have set bandHeight_ by then,
        // or the offsets are built from the -1 of a closed page.
        bands_[i].InitBandTbl(static_cast<int32_t>(int64_t{bandHeight_} * i));
    }
    bandCount_ = count;
    return kOK;
}

CMonoBandTbl* CMonoPcodeGlobal::GetBandTbl(uint16_t band)
{
    return bands_ != nullptr && band < bandCount_ ? &bands_[band] : nullptr;
}

uint64_t CMonoPcodeGlobal::bandBytes() const
{
    return uint64_t(std::max(rowBytes_, 0)) * uint64_t(std::max(bandHeight_, 0));
}

Result CMonoPcodeGlobal::VORAPcodeStartPage(int32_t lastColumn, int32_t rowBytes, int32_t bandHeight, int32_t bandCount)
{
    lostBand_ = false;
    // The 24 spare bytes are the raster head and one part head, 4 + 20, which leaves exactly one
    // band's bytes for the compressor to write into. A raw band needs just 8 of them, for its head
    // and sum.
    const uint64_t size = uint64_t(std::max(rowBytes, 0)) * uint64_t(std::max(bandHeight, 0)) + 24;
    work_.reset(size > UINT32_MAX || rowBytes <= 0 || bandHeight <= 0 || bandCount <= 0
                    ? nullptr
                    : static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(size), 0)));
    workBuf_ = work_.get();
    pgiHalf_ = nullptr;
    if (workBuf_ == nullptr) {
        return kMemFull;
    }
    lastColumn_ = lastColumn;
    rowBytes_ = rowBytes;
    bandHeight_ = bandHeight;
    // The memory share is taken in 64 bits; the float rounding stays.
    const float share = static_cast<float>(int64_t{printerMemory_} << 20) / static_cast<float>(bandCount);
    const float half = static_cast<float>(int64_t{rowBytes} * bandHeight) / 2.0f;
    // The smaller of the two wins. With memory 1 and 100 bands the share is 1048576 / 100, about
    // 10485; half a band of 600 bytes by 64 rows is 19200, so the limit is 10485.
    limitSize_ = static_cast<int32_t>(share > half ? half : share);
    return kOK;
}

Result CMonoPcodeGlobal::VORAPcodePageWidth(CPcodeManager* manager)
{
    if (manager == nullptr || printer_ == nullptr) {
        return kBadArg;
    }
    // The 8 announced is the four bytes written below plus 4, just as the image block announces
    // pendingImage_ + 4. The block is closed even after a failed start, and the earlier error is
    // the one returned.
    Result r = printer_->PrintInitBand(8, manager->GetBandNumber());
    printer_->WriteChar(0xF0);
    printer_->WriteChar(0x00);
    printer_->WriteShort(static_cast<uint16_t>(lastColumn_));
    const Result flushed = printer_->closeBlock();
    return r != kOK ? r : flushed;
}

// The order of output is fixed: waiting image data first, then waiting patterns, then the band
// itself, as raster when it is spread and as p-code otherwise. A lost band is remembered in
// lostBand_ until the next page starts.
Result CMonoPcodeGlobal::VORAPcodeEndBand(CPcodeManager* manager)
{
    if (manager == nullptr || printer_ == nullptr) {
        return kBadArg;
    }
    if (manager->IsLost()) {
        lostBand_ = true;
    }
    Result result = manager->PrepareEndBand();
    if (result != kOK) {
        lostBand_ = true;
        return result;
    }
    const uint16_t band = manager->GetBandNumber();
    if (pendingImage_ != 0) {
        const Result announced = printer_->PrintInitBand(static_cast<int32_t>(pendingImage_ + 4), band);
        const Result written = PcodeWriteImage();
        const Result flushed = printer_->closeBlock();
        result = announced != kOK ? announced : (written != kOK ? written : flushed);
    }
    const bool spread = manager->IsSpread();
    if (pendingPattern_ + pendingPGIPattern_ != 0) {
        // A band sent as p-code sends its waiting patterns first. A spread band does so only when
        // the two band counts differ and limitSize_ is not 0; otherwise just the waiting counts
        // are cleared.
        if (!spread || (pcodeBands_ != rasterBands_ && limitSize_ != 0)) {
            sendPatternBlock(band);
        } else {
            pendingPattern_ = 0;
            pendingPGIPattern_ = 0;
        }
    }
    if (spread) {
        return PcodeWriteBand(manager->GetSMode(), manager->GetSModePGI(), band);
    }
    // A band with no code sends none.
    if (manager->GetTotalSize() != 0) {
        return manager->PcodeWriteCode();
    }
    return result;
}

uint32_t CMonoPcodeGlobal::CountSum(const uint8_t* data, int32_t n)
{
    // A negative count would turn into a huge size_t, so it is stopped here, and data is not
    // touched.
    return n <= 0 ? 0 : byteSum(data, static_cast<size_t>(n));
}

Result CMonoPcodeGlobal::MakePGISpreadArea(const SpreadMode* plane, const SpreadMode* second)
{
    if (workBuf_ == nullptr || plane == nullptr || second == nullptr) {
        return kMemFull;
    }
    const uint64_t bytes = bandBytes();
    // The first two-plane band of a page swaps the buffer for one twice as large; later bands find
    // pgiHalf_ set and reuse it. Starting or ending a page clears pgiHalf_, as it points into the
    // buffer released there.
    if (pgiHalf_ == nullptr) {
        const uint64_t size = 2 * (bytes + 24);
        if (size > UINT32_MAX || workBuf_ != work_.get()) {
            return kMemFull;
        }
        auto* doubled = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(size), 0));
        if (doubled == nullptr) {
            return kMemFull;
        }
        // The old buffer is released only once the new one is in hand, and workBuf_ must follow at
        // once, since it pointed into the old one.
        work_.reset(doubled);
        workBuf_ = doubled;
        pgiHalf_ = doubled + bytes + 24;
    }
    const size_t half = static_cast<size_t>(bytes / 2);
    // Two bits a dot: the first plane's bit high, the second's low.
    for (size_t i = 0; i < static_cast<size_t>(bytes); ++i) {
        const auto& high = Byte2Short[plane->raster[i]];
        const auto& low = Byte2Short[second->raster[i]];
        // Each source byte yields two, so half the source fills one output half. With 8 source
        // bytes, 0 to 3 fill workBuf_ and 4 to 7 start again at pgiHalf_.
        uint8_t* out = i < half ? workBuf_ + 2 * i : pgiHalf_ + 2 * (i - half);
        // The masks pick alternate bits: a high byte of 0xF0 and a low byte of 0x3C give 0xA0 |
        // 0x14 = 0xB4.
        out[0] = static_cast<uint8_t>((high[0] & 0xAA) | (low[0] & 0x55));
        out[1] = static_cast<uint8_t>((high[1] & 0xAA) | (low[1] & 0x55));
    }
    return kOK;
}

Result CMonoPcodeGlobal::PcodeWriteBand(SpreadMode* plane, SpreadMode* second, int32_t band)
{
    const uint64_t bytes = bandBytes();
    // The upper limit keeps two raw halves with their heads and sum, 2 * S + 16 bytes, within an
    // int32_t. A band refused here still returns kOK; lostBand_ carries the news.
    if (plane == nullptr || plane->raster == nullptr || workBuf_ == nullptr || bytes == 0 ||
        bytes > INT32_MAX / 2 - 32) {
        lostBand_ = true;
        return kOK;
    }
    const auto S = static_cast<int32_t>(bytes);
    const auto number = static_cast<uint16_t>(band);
    uint32_t length = 0;
    if (second == nullptr) {
        int32_t n = 0;
        // The + 4 in the test leaves room for the sum. The record takes 4 + 20 + padded length + 4
        // bytes, which fits the buffer of S + 24 only if the padded length is at most S - 4.
        // Otherwise the band goes out raw.
        if (REP2_compress(plane->raster, rowBytes_, bandHeight_, workBuf_ + kRasterHead + kPartHead, S, &n,
                          compressTable_) == kCompressed &&
            round4(static_cast<uint32_t>(n)) + 4 <= static_cast<uint32_t>(S)) {
            putHead(workBuf_, 0xD1, bandHeight_, rowBytes_);
            length =
                kRasterHead + finishPart(workBuf_ + kRasterHead, static_cast<uint32_t>(n),
                                         static_cast<uint32_t>(rowBytes_ / 4 * 32), static_cast<uint32_t>(bandHeight_));
        } else {
            putHead(workBuf_, 0xD0, bandHeight_, rowBytes_);
            std::memcpy(workBuf_ + kRasterHead, plane->raster, bytes);
            length = kRasterHead + static_cast<uint32_t>(S);
        }
    } else {
        if (MakePGISpreadArea(plane, second) != kOK) {
            lostBand_ = true;
            return kOK;
        }
        // Each half is S bytes of two-bit raster; its coded form goes into
        // its plane's raster, whose bytes are no longer needed.
        const int32_t halfRows = bandHeight_ / 2;
        const int32_t halfRowBytes = 2 * rowBytes_;
        uint8_t* raws[2] = {workBuf_, pgiHalf_};
        SpreadMode* planes[2] = {plane, second};
        uint32_t at = kRasterHead;
        for (int h = 0; h < 2; ++h) {
            int32_t n = 0;
            uint8_t* coded = planes[h]->raster;
            // Header and padded bytes together must fit the plane's raster of S bytes, so the
            // compressor gets S less the 20 of the header. Both rasters can be overwritten by now
            // because MakePGISpreadArea has already merged them.
            const bool compressed = REP2_compress(raws[h], halfRowBytes, halfRows, coded + kPartHead, S - kPartHead, &n,
                                                  compressTable_) == kCompressed &&
                                    round4(static_cast<uint32_t>(n)) + kPartHead <= static_cast<uint32_t>(S);
            if (compressed) {
                const uint32_t part =
                    finishPart(coded, static_cast<uint32_t>(n), static_cast<uint32_t>(rowBytes_ / 4 * 64),
                               static_cast<uint32_t>(halfRows));
                std::memcpy(workBuf_ + at, coded, part);
                at += part;
            } else {
                // The first raw half starts at workBuf_ and moves up by 8 bytes over itself, so
                // this must be memmove, and it must run before the marker is written, which lands
                // on bytes still to be moved. The output then ends by S + 8, short of the second
                // half at S + 24.
                std::memmove(workBuf_ + at + 4, raws[h], bytes);
                // Stands where a compressed part has its padded length; that length is at most S,
                // so the two cannot be confused.
                putLong(workBuf_ + at, 0xFFFFFFFFu);
                at += 4 + static_cast<uint32_t>(S);
            }
        }
        // The head is written last because its four bytes hold the start of the first raw half
        // until that half has been coded or moved.
        putHead(workBuf_, 0xE0, bandHeight_, rowBytes_);
        length = at;
    }
    // The sum covers the head and all parts but not itself. A raw band of 38400 bytes comes to
    // 38404 summed and 38408 sent.
    putLong(workBuf_ + length, CountSum(workBuf_, static_cast<int32_t>(length)));
    length += 4;
    printer_->Output(number, nullptr, static_cast<int32_t>(length));
    printer_->Output(number, workBuf_, static_cast<int32_t>(length));
    return kOK;
}

void CMonoPcodeGlobal::VORAPcodeEndPage()
{
    work_.reset();
    workBuf_ = nullptr;
    pgiHalf_ = nullptr;
    PcodeGarbageImageCache();
    PcodeDeletePattern();
    // Registrations of a page thrown away unsent are not announced later.
    pendingPattern_ = 0;
    pendingPGIPattern_ = 0;
    // With the sizes back at -1 and no work buffer, a band written before the next page starts is
    // marked lost rather than sent.
    lastColumn_ = rowBytes_ = bandHeight_ = -1;
    rasterBands_ = pcodeBands_ = 0;
}

const PatternEntry* SearchPatternRegister(const _pt_register* first, uint16_t number)
{
    for (const _pt_register* block = first; block != nullptr; block = block->next) {
        const int32_t count = std::clamp(block->count, 0, kPatternsPerBlock);
        for (int32_t i = 0; i < count; ++i) {
            if (block->entries[i].number == number) {
                // The pointer leads into the register block itself, so it must not be kept past
                // the deletion of the patterns at page end.
                return &block->entries[i];
            }
        }
    }
    return nullptr;
}

ImageCacheCell* SearchImageCache(_im_register* job, _im_register* page, uint16_t number)
{
    // The job's list comes first, so its cell hides one of the same number in the page's list.
    // Cells in any state are returned, deleted ones included.
    ImageCacheCell* cell = searchList(job, number, false);
    return cell != nullptr ? cell : searchList(page, number, false);
}

void CMonoPcodeGlobal::SetExpandCoeff(const uint8_t (&coefficients)[kCoefCount])
{
    std::copy_n(coefficients, kCoefCount, expandCoeff_);
}

void CMonoPcodeGlobal::PcodeDeleteImageCache(uint16_t number, uint8_t told)
{
    ImageCacheCell* cell = searchList(jobCache_, number, true);
    if (cell == nullptr) {
        cell = searchList(pageCache_, number, true);
    }
    if (cell != nullptr) {
        // The cell is only marked, 1 when told is set and -1 when not, and stays in its list. A
        // number with no cell in state 0 is ignored.
        cell->state = told != 0 ? 1 : -1;
    }
}

}  // namespace render::mono
