// TessaHB2's writer context, page and blocks, and the record calls that set
// a block's painting state or paint a primitive into its raster at once.

#include "render/tessahb2/pcode_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "render/core/memory.h"
#include "render/mono/spread_hb2.h"
#include "render/mono/spread_rops.h"
#include "writer_sizes.h"

namespace render::tessahb2 {

namespace {

// Index into the logic table that both functions of a new block start from, until a record call
// replaces them.
constexpr uint8_t kDefaultRop = 0xEA;
// The spread's row bytes are 16-bit; band rows are 8-bit (one run covers a band).
constexpr int32_t kMaxSpreadRowBytes = INT16_MAX;
// Record calls take rows as uint8_t, so with at most 255 rows the last one, 254, still fits.
constexpr int32_t kMaxBandHeight = UINT8_MAX;

// VORAMem_Alloc takes a 32-bit size, so a larger product is refused here instead of being cut
// short by the cast. Size zero also gives null, which callers treat as out of memory.
uint8_t* allocate(size_t size, bool clear)
{
    if (size == 0 || size > UINT32_MAX) {
        return nullptr;
    }
    return static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(size), clear ? 1 : 0));
}

// Taking the pointer by reference lets it be nulled, so releasing the same field twice never
// passes a stale address.
void release(uint8_t*& block)
{
    VORAMem_Free(block);
    block = nullptr;
}

// whiteLength goes to zero together with the white band it measures. A page start that failed
// halfway is cleaned up here too, by the page end, the next page start or the end of the job.
void freePageBuffers(PcodeGlobal* global)
{
    release(global->bandBuffer);
    release(global->whiteBand);
    release(global->edgeRow);
    global->whiteLength = 0;
}

// Only the tile's address is stored, so the tile must stay alive for as long as primitives are
// painted from this slot. Note that the argument order differs from the field order.
void setSlot(mono::IMSrcColor& slot, uint16_t rowBytes, uint16_t height, uint8_t* tile, uint16_t phase)
{
    slot = {tile, phase, height, rowBytes};
}

// The job's kept rasters: each one's first bytes link the next.
constexpr size_t kLink = sizeof(uint8_t*);

// The link lies in plain raster bytes, so memcpy reads it without asking anything of the raster's
// alignment.
uint8_t* nextSpare(const uint8_t* raster)
{
    uint8_t* next = nullptr;
    std::memcpy(&next, raster, kLink);
    return next;
}

void freeSpares(PcodeGlobal* global)
{
    while (global->spareRasters != nullptr) {
        uint8_t* raster = global->spareRasters;
        // The link has to be read before the raster that holds it is freed.
        global->spareRasters = nextSpare(raster);
        VORAMem_Free(raster);
    }
}

// A white raster of the work size: a kept one, or a new one.
uint8_t* takeRaster(PcodeGlobal* global)
{
    uint8_t* raster = global->spareRasters;
    if (raster == nullptr) {
        return allocate(workSize(*global), true);
    }
    global->spareRasters = nextSpare(raster);
    // VORAPcodeFreeBlock whitened the raster before linking it, so the link bytes are the only
    // ones left to clear.
    std::memset(raster, 0, kLink);
    return raster;
}

// Rows first..last of the band drawn on.
void markRows(_IMCode* block, int32_t first, int32_t last)
{
    // A fresh block holds bandHeight..-1, an empty range that the first call replaces. Rows 10..12
    // and then 3..5 give 3..12: the range covers both and may include rows in between that nothing
    // touched.
    block->drawnFirst = std::min(block->drawnFirst, std::max(first, 0));
    block->drawnLast = std::max(block->drawnLast, std::min(last, block->bandHeight - 1));
}

}  // namespace

PcodeGlobal* VORAPcodeInit(int32_t resolution, int32_t mxtType, int32_t printType, vora::VORAOutputProc callback,
                           uint64_t userValue, uint32_t typeFlags, uint32_t memoryField, uint32_t scaleMode)
{
    auto* global = static_cast<PcodeGlobal*>(VORAMem_Alloc(sizeof(PcodeGlobal), 1));
    if (global == nullptr) {
        return nullptr;
    }
    *global = PcodeGlobal{};
    global->resolution = resolution;
    global->mxtType = mxtType;
    global->printType = printType;
    // -1 means that no page is open; VORAPcodeNewBlock returns null while bandHeight is below 1.
    global->width = global->rowBytes = global->bandHeight = global->bandCount = -1;
    global->callback = callback;
    global->userValue = userValue;
    global->typeFlags = typeFlags;
    global->memoryField = memoryField;
    global->scaleMode = scaleMode;
    return global;
}

// Arguments are checked before anything is freed, so a bad call leaves the current page as it was.
// After kVoraNoMemory the sizes and some buffers are already set, and VORAPcodeEndPage is what
// takes them back.
uint16_t VORAPcodeStartPage(int32_t width, int32_t rowBytes, int32_t bandHeight, int32_t bandCount, PcodeGlobal* global)
{
    // Doubled rows are twice as long and must still fit 16 bits: 16383 bytes become 32766, while
    // 16384 would become 32768.
    const int32_t rowLimit = global->scaleMode == kScaleDouble ? kMaxSpreadRowBytes / 2 : kMaxSpreadRowBytes;
    if (rowBytes < 1 || rowBytes > rowLimit || bandHeight < 1 || bandHeight > kMaxBandHeight || width < 1 ||
        width > rowBytes * 8 || bandCount < 1) {
        return vora::kVoraBadArgument;
    }
    freePageBuffers(global);
    global->width = width;
    global->rowBytes = rowBytes;
    global->bandHeight = bandHeight;
    global->bandCount = bandCount;
    // workSize reads the sizes stored just above, so the comparison must follow them. Spares
    // outlive a page and are reused when the next one has the same work size; otherwise they are
    // dropped, since takeRaster hands them out without checking.
    if (global->spareSize != workSize(*global)) {
        freeSpares(global);
        global->spareSize = workSize(*global);
    }
    global->bandBuffer = allocate(workSize(*global), false);
    if (global->bandBuffer == nullptr) {
        return vora::kVoraNoMemory;
    }
    // Toner save alone needs the edge row; it starts out cleared, that is, white.
    if ((global->typeFlags & kTonerSave) != 0) {
        global->edgeRow = allocate(outputRowBytes(*global), true);
        if (global->edgeRow == nullptr) {
            return vora::kVoraNoMemory;
        }
    }
    return makeWhiteBand(global);
}

// The spare rasters stay for the next page. Setting the sizes to -1 makes VORAPcodeNewBlock refuse
// blocks until another page starts.
void VORAPcodeEndPage(PcodeGlobal* global)
{
    freePageBuffers(global);
    global->width = global->rowBytes = global->bandHeight = global->bandCount = -1;
}

// Blocks are not tracked by the context, so each must have gone through VORAPcodeFreeBlock before
// this; that call still reads the context.
void VORAPcodeEnd(PcodeGlobal* global)
{
    if (global != nullptr) {
        freePageBuffers(global);
        freeSpares(global);
        VORAMem_Free(global);
    }
}

_IMCode* VORAPcodeNewBlock(int16_t bandNumber, PcodeGlobal* global)
{
    if (global->bandHeight < 1) {
        return nullptr;
    }
    auto* block = static_cast<_IMCode*>(VORAMem_Alloc(sizeof(_IMCode), 1));
    if (block == nullptr) {
        return nullptr;
    }
    *block = _IMCode{};
    block->width = global->width;
    block->bandHeight = global->bandHeight;
    block->rowBytes = global->rowBytes;
    block->bandNumber = bandNumber;
    // Length of the band sent raw: 28 bytes by 64 rows is 1792.
    block->length = static_cast<uint32_t>(global->rowBytes) * static_cast<uint32_t>(global->bandHeight);
    block->kind = vora::kVoraKindRawBand;
    // Starts as the empty range that markRows widens; a block nobody draws on then has no rows to
    // whiten when it is freed unscaled.
    block->drawnFirst = global->bandHeight;
    block->drawnLast = -1;
    SpreadMode& mode = block->mode;
    mode.raster = takeRaster(global);
    if (mode.raster == nullptr) {
        VORAMem_Free(block);
        return nullptr;
    }
    mode.width = global->width;
    mode.height = global->bandHeight;
    // The cast keeps the value because VORAPcodeStartPage holds rowBytes to INT16_MAX or less.
    mode.rowBytes = static_cast<int16_t>(global->rowBytes);
    mode.depth = 1;
    mode.logicalFunc = mono::logicalFuncTable[kDefaultRop];
    mode.logicalFunc2 = mono::logicalFuncTable[kDefaultRop];
    mode.srcOpaque = 1;
    mode.patternOpaque = 1;
    return block;
}

int16_t VORAPcodeFreeBlock(_IMCode* block, PcodeGlobal* global)
{
    if (block == nullptr) {
        return 0;
    }
    // Taken from the block as it stands now, because the band end may have put another buffer
    // there.
    uint8_t* raster = block->mode.raster;
    const auto rowBytes = static_cast<size_t>(block->rowBytes);
    // Computed from the block's own sizes, not the page's, so a block freed after its page ended
    // is still judged rightly. Doubling makes rows twice as long and twice as many: 8 bytes by 12
    // rows is 96, doubled 384.
    const size_t size = rowBytes * static_cast<size_t>(block->bandHeight) * (global->scaleMode == kScaleDouble ? 4 : 1);
    // A raster of another size must not join the list, because takeRaster assumes that every spare
    // has the current work size.
    if (raster != nullptr && size == global->spareSize) {
        // Scaled, the band end left its own buffer here, written through.
        if (global->scaleMode != kScaleNone) {
            std::memset(raster, 0, size);
        } else if (block->drawnFirst <= block->drawnLast) {
            // Rows 3..5 of 28 bytes clear 84 bytes from offset 84. Any record call that paints
            // must therefore pass its rows to markRows, or its marks would show up in a later
            // block.
            std::memset(raster + static_cast<size_t>(block->drawnFirst) * rowBytes, 0,
                        static_cast<size_t>(block->drawnLast - block->drawnFirst + 1) * rowBytes);
        }
        // Linking comes after the clearing, which would otherwise wipe the link.
        std::memcpy(raster, &global->spareRasters, kLink);
        global->spareRasters = raster;
    } else {
        VORAMem_Free(raster);
    }
    VORAMem_Free(block);
    return 0;
}

// Primitives paint at once, so a new function affects those that follow and leaves earlier marks
// alone.
int16_t VORAPcodeLogicalFunc(_IMCode* block, uint8_t code, PcodeGlobal*)
{
    block->mode.logicalFunc = mono::logicalFuncTable[code];
    return 0;
}

int16_t VORAPcodeLogicalFunc2(_IMCode* block, uint8_t code, PcodeGlobal*)
{
    block->mode.logicalFunc2 = mono::logicalFuncTable[code];
    return 0;
}

// Sets the column offset alone; a row offset from an earlier VORAPcodeMask2 stays in force.
int16_t VORAPcodeMask1(_IMCode* block, int32_t value, PcodeGlobal*)
{
    block->mode.srcColumnOffset = value;
    return 0;
}

// The row offset comes first: (3, 5) means row 3, column 5.
int16_t VORAPcodeMask2(_IMCode* block, int32_t first, int32_t second, PcodeGlobal*)
{
    block->mode.srcColumnOffset = second;
    block->mode.srcRowOffset = first;
    return 0;
}

// Any kind other than kBackgroundPattern sets the source's flag, and any nonzero value is stored
// as 1.
int16_t VORAPcodeBackground(_IMCode* block, uint8_t value, uint8_t kind, PcodeGlobal*)
{
    (kind == kBackgroundPattern ? block->mode.patternOpaque : block->mode.srcOpaque) = value != 0 ? 1 : 0;
    return 0;
}

int16_t VORAPcodeImageColor(_IMCode* block, uint16_t rowBytes, uint16_t height, uint8_t* tile, uint16_t phase,
                            PcodeGlobal*)
{
    setSlot(block->mode.srcColor, rowBytes, height, tile, phase);
    return 0;
}

int16_t VORAPcodePatternColor(_IMCode* block, uint16_t rowBytes, uint16_t height, uint8_t* tile, uint16_t phase,
                              PcodeGlobal*)
{
    setSlot(block->mode.pattern, rowBytes, height, tile, phase);
    return 0;
}

int16_t VORAPcodePatternMask(_IMCode* block, uint16_t rowBytes, uint16_t height, uint8_t* tile, uint16_t phase,
                             PcodeGlobal*)
{
    setSlot(block->mode.mask, rowBytes, height, tile, phase);
    return 0;
}

// Both ends are included in columns and rows, so a single dot has x0 equal to x1 and first equal
// to last.
int16_t VORAPcodeRectangle(_IMCode* block, uint16_t x0, uint16_t x1, uint8_t first, uint8_t last, PcodeGlobal*)
{
    markRows(block, first, last);
    const mono::IMRectangle record{x0, x1, first, last};
    mono::hb2::spread().imRectangleSpread(&block->mode, &record);
    return 0;
}

int16_t VORAPcodeVset(_IMCode* block, const PcodeVsetData* entries, uint16_t count, PcodeGlobal*)
{
    for (uint16_t i = 0; i < count; ++i) {
        // An entry with zero rows counts as one: row 5 with rows 0 marks 5..5, with rows 3 it
        // marks 5..7.
        markRows(block, entries[i].row, entries[i].row + std::max<int32_t>(entries[i].rows, 1) - 1);
    }
    const mono::hb2::IMVerticalLine record{entries, count};
    mono::hb2::spread().imVerticalSpread(&block->mode, &record);
    return 0;
}

int16_t VORAPcodeLset(_IMCode* block, const _lsetdata* entries, uint16_t count, PcodeGlobal*)
{
    for (uint16_t i = 0; i < count; ++i) {
        markRows(block, entries[i].row, entries[i].row);
    }
    const mono::hb2::IMPolyRaster record{entries, count};
    mono::hb2::spread().imPolyRasterSpread(&block->mode, &record);
    return 0;
}

int16_t VORAPcodeCompressLset(_IMCode* block, uint8_t row, const _cmplsetdata* entries, uint16_t count, PcodeGlobal*)
{
    // Entries lie on consecutive rows, so row 5 with count 3 marks 5..7. A count of 0 gives 5..4,
    // which leaves a fresh block's range empty.
    markRows(block, row, row + count - 1);
    const mono::IMPolyRaster2 record{entries, count, row};
    mono::hb2::spread().imCMPPolyRasterSpread(&block->mode, &record);
    return 0;
}

int16_t VORAPcodeBitmap(_IMCode* block, uint16_t x0, uint16_t x1, uint8_t first, uint8_t last, const uint8_t* data,
                        uint16_t rowBytes, PcodeGlobal*)
{
    markRows(block, first, last);
    const mono::IMBitmap record{data, rowBytes, first, last, x0, x1};
    mono::hb2::spread().imBitmapSpread(&block->mode, &record);
    return 0;
}

int16_t VORAPcodeChar(_IMCode* block, uint16_t x0, uint16_t x1, uint8_t first, uint8_t last, const uint8_t* data,
                      uint16_t rowBytes, PcodeGlobal*)
{
    markRows(block, first, last);
    // The record is the same as for a bitmap; the choice of spread call is what makes it a glyph.
    const mono::IMBitmap record{data, rowBytes, first, last, x0, x1};
    mono::hb2::spread().imCharSpread(&block->mode, &record);
    return 0;
}

int16_t VORAPcodeBitmapWithMask(_IMCode* block, uint16_t x0, uint16_t x1, uint8_t first, uint8_t last,
                                const uint8_t* data, const uint8_t* maskData, uint16_t rowBytes, PcodeGlobal*)
{
    markRows(block, first, last);
    // Data and mask share one rowBytes, so both must have the same row layout. Here the columns
    // come before the rows, unlike in IMBitmap.
    const mono::IMRop4Bitmap record{data, maskData, rowBytes, x0, x1, first, last};
    mono::hb2::imRop4BitmapSpread(&block->mode, &record);
    return 0;
}

}  // namespace render::tessahb2
