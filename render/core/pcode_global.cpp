// The job's p-code globals: band tables, the band buffer and band replay,
// and the p-code writer's stream.

#include "render/core/pcode_global.h"

#include <algorithm>
#include <new>

#include "render/core/caches.h"
#include "render/core/device.h"
#include "render/core/font_cache.h"

namespace render {

// Holds a job's band tables and turns them into output in one of two ways: CColorHBPcodeGlobal
// replays a band's records into a band buffer, and CColorPcodeGlobal writes them to a spool
// stream. InitPcodeGlobal must succeed first, because it creates the band or spool object that
// later calls use mostly without checking. InitBandTbl then builds the tables from the stored band
// height, and each band is finished by an end-band call. In the stream writer the first such call
// also sends the cached images, patterns and palettes ahead of the band's own records.
CPcodeGlobal::~CPcodeGlobal()
{
    destroyBandTables();
}

void CPcodeGlobal::destroyBandTables()
{
    if (bandTables_ == nullptr) {
        return;
    }
    // The tables were constructed in raw memory, so each destructor has to be run by hand before
    // the block is freed.
    for (int32_t i = bandCount_ - 1; i >= 0; --i) {
        bandTables_[i].~CColorBandTbl();
    }
    rawFree(bandTables_);
    // Clearing the pointer and count makes a second call do nothing, which matters because both a
    // derived and the base destructor may call this.
    bandTables_ = nullptr;
    bandCount_ = 0;
}

Result CPcodeGlobal::InitBandTbl(int32_t count)
{
    // The old tables go first, so a failure below leaves the job with none.
    destroyBandTables();
    if (count < 0) {
        return kBadArg;
    }
    auto* tables = static_cast<CColorBandTbl*>(rawAllocate(sizeof(CColorBandTbl) * static_cast<size_t>(count)));
    if (tables == nullptr) {
        return kMemFull;
    }
    for (int32_t i = 0; i < count; ++i) {
        new (&tables[i]) CColorBandTbl();
        // Each table is given its first page row, for example 256 for table 2 with a band height
        // of 128. The band height must therefore be set before this runs.
        tables[i].InitBandTbl(i * static_cast<int32_t>(bandHeight_));
    }
    bandTables_ = tables;
    bandCount_ = count;
    return kOK;
}

void CPcodeGlobal::clearPseudoGray()
{
    for (int32_t i = 0; i < bandCount_; ++i) {
        bandTables_[i].SetPSEUDO(0);
    }
}

CColorHBPcodeGlobal::~CColorHBPcodeGlobal()
{
    // Done here, while the band object still exists; the base destructor then finds nothing left
    // to destroy.
    destroyBandTables();
    gTerminateColorIndex(&gband_);
}

Result CColorHBPcodeGlobal::InitPcodeGlobal(int32_t width, int32_t pageHeight, uint32_t bandHeight, int32_t bandCount,
                                            BandOutputProc callback, uint64_t userValue, uint32_t jobFlags,
                                            int32_t printMode)
{
    band_ = makeOwned<CGBand>(services_, behaviour_);
    // Any failure of the band's set-up is reported as kMemFull, and the half-made band is dropped.
    if (!band_ || band_->InitGBand(userValue, callback, jobFlags, printMode) != kOK) {
        band_.reset();
        return kMemFull;
    }
    width_ = width;
    pageHeight_ = pageHeight;
    bandHeight_ = bandHeight;
    static_cast<void>(bandCount);  // the tables come with the first page
    jobFlags_ = jobFlags;
    if ((jobFlags & kFlagFiveAttributes) != 0) {
        const uint8_t five[5] = {0, 130, 193, 195, 193};
        std::copy(five, five + 5, attributeTable_);
    }
    return kOK;
}

Result CColorHBPcodeGlobal::InitSpreadBand(int32_t width, int32_t rows, int32_t space, int32_t mode)
{
    // These modes use a buffer one pixel wider, and the widened value is what ends up in width_:
    // 600 is stored as 601.
    if (mode == 0 || mode == 1 || mode == 8 || mode == 9) {
        width += 1;
    }
    Result result = kOK;
    // A new buffer is allocated only while the band is in its initial state and the mode is
    // neither 0 nor 1; otherwise the existing set-up is reset.
    if (band_->IsInitState() != 0 && mode != 0 && mode != 1) {
        result = band_->AllocBuffer(width, rows, space, mode, attributeTable_, 5);
    } else {
        result = band_->ResetBuffer(width, rows, space, mode, attributeTable_, 5);
    }
    if (result != kOK) {
        return result;
    }
    // The new dimensions are recorded only once the buffer is ready, so a failure keeps the old
    // ones.
    width_ = width;
    bandHeight_ = static_cast<uint32_t>(rows);
    band_->GetEnv()->SetQuantType(quantType_);
    return kOK;
}

Result CColorHBPcodeGlobal::VORAPcodeEndBandREPLAY(uint16_t bandNumber, CColorBandTbl* table, int32_t mode,
                                                   int32_t space)
{
    // These two modes have nothing to replay.
    if (mode == 0 || mode == 1) {
        return kOK;
    }
    CPcodeManager* manager = table->GetPcode();
    // The termination record has to close the list before any of the spread calls below walk it.
    Result result = manager->MakePcodeTermination();
    if (result != kOK) {
        return result;
    }
    manager->SetBandNumber(bandNumber);
    if (space == kPageSpaceGray) {
        return table->PcodeSpreadGray(band_.get());
    }
    // The gray shortcut needs both the job flag and the table's own mark; if either is absent, the
    // band is replayed in colour.
    if ((jobFlags_ & kFlagPseudoGray) == 0 || table->IsPSEUDO() == 0) {
        return table->PcodeSpread(band_.get());
    }
    result = band_->ChangeToPseudoGrayEnv();
    if (result != kOK) {
        return result;
    }
    result = table->PcodePseudoSpreadGray(band_.get());
    // Runs whether or not the replay succeeded, so the band does not stay in the gray environment;
    // the replay's result is still returned.
    band_->RecoverToColorEnv();
    return result;
}

Result CColorPcodeGlobal::InitPcodeGlobal(int32_t pageWidth, int32_t pageHeight, int32_t bandHeight, int32_t bandCount,
                                          BandOutputProc callback, uint64_t userValue, uint32_t typeFlags,
                                          int32_t /*printMode*/)
{
    auto spool = makeOwned<CSpoolData>();
    if (!spool) {
        return kMemFull;
    }
    const Result result = spool->InitSpoolData(callback, userValue);
    if (result != kOK) {
        return result;
    }
    // The spool becomes a member only after it initialises, so a failed call leaves the earlier
    // one in place.
    spool_ = std::move(spool);
    pageWidth_ = pageWidth;
    pageHeight_ = pageHeight;
    bandHeight_ = static_cast<uint32_t>(bandHeight);
    // Until the page makes its tables there are none, whatever the job's band count.
    static_cast<void>(bandCount);
    typeFlags_ = typeFlags;
    // Lets the first finished band send the cached resources again.
    downloadSent_ = 0;
    return kOK;
}

void CColorPcodeGlobal::VORAPcodeAlphaBlendGB(uint8_t on, uint8_t keep)
{
    alphaBlend_ = on;
    if (keep == 0) {
        clearPseudoGray();
    }
}

Result CColorPcodeGlobal::VORAPcodePageWidth(uint16_t band)
{
    spool_->SetNum(band);
    // The 4 is the byte count of what follows: two single bytes and one 16-bit value. It must
    // change if the record does.
    Result result = spool_->PrintInitCode(4);
    if (result == kOK) {
        result = spool_->WriteChar(0x8C);
    }
    if (result == kOK) {
        result = spool_->WriteChar(0);
    }
    if (result == kOK) {
        // The width is sent less one, so 600 goes out as 599.
        result = spool_->WriteShort(static_cast<uint16_t>(pageWidth_ - 1));
    }
    if (result == kOK) {
        result = spool_->PrintCodeBlock(CSpoolData::kBlockEnd);
    }
    return result;
}

namespace {

// Keeps the first failure of a run of writes whose results do not stop it.
void note(Result& first, Result result)
{
    if (first == kOK) {
        first = result;
    }
}

// The bytes an n-byte data part takes, padding included.
size_t padded(size_t n)
{
    return (n + 3) & ~size_t{3};
}

// The data bytes a pattern's cache holds for it (its size counts them
// rounded up for some depths; the rounding is written as zeros).
size_t patternBytes(const CColorPattern& pattern)
{
    // Negative dimensions count as zero, and the product is formed in size_t so that large
    // patterns do not overflow an int.
    const auto pixels = static_cast<size_t>(std::max(pattern.GetWidth(), 0)) * std::max(pattern.GetHeight(), 0);
    switch (pattern.GetDepth()) {
    case 1:
        return pixels / 8;
    case 8:
        return pixels;
    case 254:
        return pixels * 2;
    case 24:
    case 124:
        return pixels * 4;
    // For an unlisted depth no bytes are read from the cache, and the caller fills the whole
    // length with zeros.
    default:
        return 0;
    }
}

}  // namespace

// Writes each pattern as two header words followed by its padded data. A failed write does not
// stop the loop; the first failure is returned at the end.
Result CColorPcodeGlobal::PcodeWritePattern(CPatternControl* patterns, int32_t space)
{
    Result first = kOK;
    CColorPattern* pattern = nullptr;
    for (uint16_t n = 0; (pattern = patterns->GetPattern(n)) != nullptr && n < kPatternCapacity; ++n) {
        uint16_t number = pattern->number;
        const uint32_t alpha = (number & 0xC000) == kPatternKindAlpha ? 1 : 0;
        // On a gray page an alpha pattern is renumbered as a gray one, in the local copy only. The
        // alpha bit worked out above stays set in the header.
        if (alpha == 1 && space == kPageSpaceGray) {
            number = static_cast<uint16_t>((number & kPatternIndexMask) | kPatternKindGray);
        }
        // The stored size includes 8 bytes beyond the data; anything not above 8 means there is no
        // data.
        const size_t length = pattern->size > 8 ? static_cast<size_t>(pattern->size) - 8 : 0;
        const auto width = static_cast<uint32_t>(pattern->GetWidth()) & 0xFFFF;
        const auto height = static_cast<uint32_t>(pattern->GetHeight()) & 0xFFFF;
        // Widths above 255 do not fit the header's width byte, so this form moves the width to the
        // second word. Width 300, height 16 with alpha starts with 0xB2010010.
        if ((typeFlags_ & kFlagNarrow) != 0 && width > 255) {
            note(first, spool_->WriteLong(0xB2000000u | alpha << 16 | height));
            note(first, spool_->WriteLong(static_cast<uint32_t>(number) << 16 | width));
        } else {
            // A wider pattern has no narrow form; its width must not reach the opcode.
            note(first, spool_->WriteLong(0xA2000000u | (width & 0xFF) << 16 | height));
            note(first, spool_->WriteLong(static_cast<uint32_t>(number) << 16 | alpha));
        }
        // Read no further than the cache holds; the rest of the counted bytes are zeros.
        const size_t held = std::min(patternBytes(*pattern), length);
        note(first, spool_->WriteStrBuffer(static_cast<const uint8_t*>(pattern->GetImageSrc()), held));
        // Covers both the bytes the cache did not hold and the final padding: length 10 with 8
        // held gives 12 - 8 = 4 zeros.
        note(first, spool_->WriteAdjustment(padded(length) - held));
    }
    return first;
}

Result CColorPcodeGlobal::PcodeWriteIndexColor(const CIndexTableControl* palettes)
{
    Result first = kOK;
    const CIndexTable* table = nullptr;
    for (uint16_t n = 0; (table = palettes->GetIndexTable(n)) != nullptr && n < kPaletteCapacity; ++n) {
        const uint16_t count = table->GetIndexNumber();
        // The entry count is stored less one so that 256 entries fit a byte as 0xFF; the low half
        // carries the palette's number.
        note(first, spool_->WriteLong(0xAA000000u | static_cast<uint32_t>((count - 1) & 0xFF) << 16 | n));
        note(first, spool_->WriteStrBuffer(reinterpret_cast<const uint8_t*>(table->GetIndexTable()),
                                           static_cast<size_t>(count) * sizeof(vora::VORAColor)));
    }
    return first;
}

Result CColorPcodeGlobal::PcodeWriteImage(CFontCache* images)
{
    Result first = kOK;
    for (CImageCell* cell = images->GetImageCacheAll(); cell != nullptr; cell = cell->GetNext()) {
        // A cell already marked as used has been sent before, and one that does not fit the cell
        // records is passed over.
        if (cell->IsUsed() != 0 || !fitsCellRecords(*cell)) {
            continue;
        }
        // Marked before the writes, so a failed write does not cause the cell to be sent again.
        cell->SetUsed(1);
        const uint32_t size = cell->GetSize();
        const bool compressed = cell->GetType() != kCellRows;
        note(first, spool_->WriteLong(0xC0000000u | static_cast<uint32_t>(cell->GetWidth() & 0xFF) << 16 |
                                      static_cast<uint32_t>(cell->GetHeight() & 0xFF) << 8 |
                                      static_cast<uint32_t>(cell->GetType() & 0xFF)));
        note(first, spool_->WriteLong(static_cast<uint32_t>(cell->GetNumber()) << 16));
        const uint8_t* data = cell->GetImage();
        if (compressed) {
            note(first, spool_->WriteLong(size));
            // The size has just been written as its own word, so the length word at the start of
            // the cell's data is skipped.
            note(first, spool_->WriteStrBuffer(data != nullptr ? data + 4 : nullptr, data != nullptr ? size - 4 : 0));
        } else {
            note(first, spool_->WriteStrBuffer(data, data != nullptr ? size : 0));
        }
        // A raw cell without data is sent as zeros for its full size, which keeps the stream in
        // step with the size announced.
        note(first, spool_->WriteAdjustment(padded(size) - (compressed || data != nullptr ? size : 0)));
        if (compressed) {
            // The compressed form lives only until it is sent.
            VORAMem_Free(cell->GetImage());
            cell->SetImage(nullptr);
        }
    }
    images->UnlinkDepotTail();
    return first;
}

// Places a cached cell on the page by adding one record to each band its visible part crosses.
// Coordinates have four fraction bits, so shifting by 4 gives whole pixels.
Result CColorPcodeGlobal::SetPCodeImageCache(int32_t x, int32_t y, const GDBox* visible, const CImageCell* cell,
                                             device* dev)
{
    if (visible->xmin < 0 || visible->ymin < 0 || dev->bandHeight <= 0) {
        return kBadArg;
    }
    const int32_t left = visible->xmin >> 4;
    const int32_t top = visible->ymin >> 4;
    const auto width = static_cast<uint8_t>((visible->xmax >> 4) - left);
    auto rows = static_cast<uint8_t>((visible->ymax >> 4) - top);
    auto band = static_cast<uint16_t>(top / dev->bandHeight);
    auto rowInBand = static_cast<uint8_t>(top % dev->bandHeight);
    // The first piece is cut at the band's end. With band height 128, top 300 and 100 rows, it
    // starts at row 44 of band 2 and takes 84 rows, leaving 16 for band 3.
    auto inBand = static_cast<uint8_t>(rowInBand + rows >= dev->bandHeight ? dev->bandHeight - rowInBand : rows);
    if (width == 0 || inBand == 0) {
        return kOK;
    }
    // The distance from the cell's origin to the visible corner, so that parts clipped off at the
    // top or left are skipped inside the cell.
    PcodeSetsNro offsets{static_cast<uint8_t>(top - (y >> 4)), static_cast<uint16_t>(left - (x >> 4))};
    Result result = kOK;
    while (result == kOK && rows > 0) {
        CColorBandTbl* table = GetBandTbl(band);
        if (table == nullptr) {
            // Records already added to earlier bands stay there when a later band has no table.
            return kBadArg;
        }
        result = table->NewPcodeManager(band, dev);
        if (result == kOK) {
            const PcodeSetsBBA at{rowInBand, static_cast<uint16_t>(left), {}};
            result = table->PcodeControlImageCache(&at, cell->GetNumber(), &offsets, width, inBand, dev);
        }
        // Later bands start at their top row, while the offset into the cell moves on by the rows
        // already placed.
        rowInBand = 0;
        offsets.rowOffset = static_cast<uint8_t>(offsets.rowOffset + inBand);
        rows = static_cast<uint8_t>(rows - inBand);
        inBand = static_cast<uint8_t>(std::min<int32_t>(rows, dev->bandHeight));
        ++band;
    }
    return result;
}

Result CColorPcodeGlobal::VORAPcodeEndBand(uint16_t band, CColorBandTbl* table, int32_t mode, int32_t space,
                                           CFontCache* images, CPatternControl* patterns, CIndexTableControl* palettes)
{
    if (table == nullptr) {
        return kBadArg;  // a band past the page's tables
    }
    // Only a table that has records set up is terminated and numbered.
    if (table->IsExisted() != 0) {
        table->VORAPcodeTermination(mode);
        table->GetPcode()->SetBandNumber(band);
    }
    if (downloadSent_ == 0) {
        const uint32_t imageTotal = images != nullptr ? images->GetTotalSize() : 0;
        const auto patternTotal = static_cast<uint32_t>(patterns != nullptr ? patterns->GetTotalSize() : 0);
        const auto paletteTotal = static_cast<uint32_t>(palettes != nullptr ? palettes->GetTotalSize() : 0);
        const uint32_t total = imageTotal + patternTotal + paletteTotal;
        if (total != 0) {
            Result first = kOK;
            spool_->SetNum(band);
            // The block is announced with the total of all three caches, so the writers below must
            // produce exactly the bytes those totals count.
            note(first, spool_->PrintInitCode(total));
            if (imageTotal != 0) {
                note(first, PcodeWriteImage(images));
            }
            if (patternTotal != 0) {
                note(first, PcodeWritePattern(patterns, space));
            }
            if (paletteTotal != 0) {
                note(first, PcodeWriteIndexColor(palettes));
            }
            note(first, spool_->PrintCodeBlock(CSpoolData::kBlockEnd));
            // A failed download is only counted; the band is still written, and its own result is
            // what the caller gets.
            if (first != kOK) {
                ++lostDownloads_;
            }
        }
        // Set even when there was nothing to send, so the caches are considered once per job
        // set-up.
        downloadSent_ = 1;
    }
    return table->PcodeWriteCode(spool_.get());
}

Result CColorPcodeGlobal::closeStream()
{
    // Closing before a spool was ever created counts as success.
    return spool_ ? spool_->Close() : kOK;
}

}  // namespace render
