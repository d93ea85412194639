// TessaHB2's band tables: blocks made on a band's first primitive, state
// records sent only on a change, line and vertical sets batched per band,
// and the per-row union of an XOR stroke's spans.

#include "render/tessahb2/band_table.h"

#include <algorithm>

#include "band_walk.h"
#include "render/core/memory.h"
#include "render/core/paint_prep.h"
#include "render/tessahb2/page_device.h"

namespace render::tessahb2 {

namespace {

// Turns rectangles, horizontal spans, vertical runs, XOR strokes and compressed line sets into
// pcode records in the page's bands. A direct primitive walks its bands, makes the block if
// needed, brings that block's state up to date and then sends its record. Spans and runs instead
// wait in a buffer of their band and get their state only at the flush, so the device's function
// and pattern must not change between queuing and flushing. XOR spans wait in one list of rows for
// the page until dFlushXORLset sends them band by band.
constexpr uint8_t kDefaultRop = 0xEA;
// The empty range is INT16_MAX..-1, so the first include() sets both ends through min and max, and
// a walk over the empty range does nothing.
constexpr int16_t kNoFirstBand = INT16_MAX;
constexpr int16_t kNoLastBand = -1;
// One XOR line-set record holds at most this many spans (16-bit count).
constexpr size_t kMaxRecordSpans = UINT16_MAX;

bool pgi(const device* dev)
{
    return dev->printType == 1;
}

// Gives the tile row that falls on the band's top row, so a pattern runs on across band borders.
// With a tile 24 rows high and bandTop 256 it is 256 % 24 = 16. A height of zero gives 0 instead
// of a division by it.
uint16_t phaseOf(int32_t bandTop, const vora::VORAImage& tile)
{
    return static_cast<uint16_t>(tile.height > 0 ? bandTop % tile.height : 0);
}

// Raster columns travel as 16-bit values.
bool rasterSpan(int32_t x0, int32_t x1)
{
    return 0 <= x0 && x0 <= x1 && x1 <= UINT16_MAX;
}

// A span's raster columns (two a device column in PGI); false when they do
// not fit the records' 16 bits.
bool spanColumns(const device* dev, int32_t& x0, int32_t& x1)
{
    // Columns 10..12 become 20..25: the left edge takes the first raster column of its dot, the
    // right edge the second. The range test follows the doubling, so the last device column that
    // passes is 32767, which ends at 65535.
    if (pgi(dev)) {
        x0 = 2 * x0;
        x1 = 2 * x1 + 1;
    }
    return rasterSpan(x0, x1);
}

// Bands 5 and then 3 turn the empty range into 5..5 and then 3..5. Band 4 is inside without having
// anything queued, which is why encodeRemained asks each table before it flushes.
void include(int16_t& first, int16_t& last, int32_t band)
{
    first = static_cast<int16_t>(std::min<int32_t>(first, band));
    last = static_cast<int16_t>(std::max<int32_t>(last, band));
}

// A count header with its entries after it in one block.
template <class Buffer, class Entry>
Buffer* allocateSet(size_t entries)
{
    // Header and entries share one allocation, so freeing the buffer pointer releases both, and
    // data must not be freed by itself.
    auto* buffer =
        static_cast<Buffer*>(VORAMem_Alloc(static_cast<uint32_t>(sizeof(Buffer) + entries * sizeof(Entry)), 0));
    if (buffer != nullptr) {
        buffer->count = 0;
        buffer->data = reinterpret_cast<Entry*>(buffer + 1);
    }
    return buffer;
}

// Flushes a full pending set (emptying it whatever the flush gave), or
// allocates the band's first; then records the band's top row.
template <class Buffer, class Entry>
uint16_t secureSet(Buffer*& buffer, size_t capacity, uint16_t (*flush)(DBandTbl*, device*), DBandTbl* tbl,
                   int32_t bandTop, device* dev)
{
    uint16_t result = 0;
    // After a return of 0 the buffer exists and has room for one more entry, which lets Lset and
    // Vset append without a check of their own. A flushed buffer stays allocated and is filled
    // again.
    if (buffer != nullptr && buffer->count >= capacity) {
        result = flush(tbl, dev);
        buffer->count = 0;
    }
    if (buffer == nullptr && result == 0) {
        buffer = allocateSet<Buffer, Entry>(capacity);
        if (buffer == nullptr) {
            return vora::kVoraNoMemory;
        }
    }
    // A flush gets only the table and the device, so the top row it needs for the tile phase is
    // kept here.
    tbl->bandTop = bandTop;
    return result;
}

// Frees this row and the rows linked after it, with their spans. To free a single row its next
// must be cleared first, as dFlushXORLset does.
void freeRows(_xorlset* row)
{
    while (row != nullptr) {
        _xorlset* next = row->next;
        for (XorSpan* span = row->spans; span != nullptr;) {
            XorSpan* after = span->next;
            VORAMem_Free(span);
            span = after;
        }
        VORAMem_Free(row);
        row = next;
    }
}

void sendTile(int16_t (*call)(_IMCode*, uint16_t, uint16_t, uint8_t*, uint16_t, PcodeGlobal*), DBandTbl* tbl,
              vora::VORAImage& copy, const vora::VORAImage& tile, int32_t bandTop, device* dev)
{
    call(tbl->block, static_cast<uint16_t>(tile.rowBytes), static_cast<uint16_t>(tile.height), tile.baseAddr,
         phaseOf(bandTop, tile), dev->pcodeGlobal);
    // The copy holds the tile's address, not its dots. Later calls compare that address alone, so
    // dots rewritten at the same address are not sent again to a band that already has the tile.
    copy = tile;
}

// Images after a transparent one-bit image paint with an opaque source again.
void opaqueSource(DBandTbl* tbl, device* dev)
{
    if (tbl->sourceOpaque != 1) {
        VORAPcodeBackground(tbl->block, 1, 0, dev->pcodeGlobal);
        tbl->sourceOpaque = 1;
    }
}

void sendFunc2(DBandTbl* tbl, device* dev)
{
    VORAPcodeLogicalFunc2(tbl->block, static_cast<uint8_t>(dev->logicalFunc2), dev->pcodeGlobal);
}

}  // namespace

// Gives the state a new block is taken to start in, against which changes are found. A band whose
// device function equals kDefaultRop gets no function record, while a tile with a non-null address
// differs from the empty one here and is sent at its first use.
DBandTbl initialBandTbl()
{
    DBandTbl tbl{};
    tbl.logicalFunc = kDefaultRop;
    tbl.sourceOpaque = 1;
    tbl.patternOpaque = 1;
    return tbl;
}

// Frees the block and both buffers; entries still queued are dropped, not painted. The remembered
// function, flags and tiles stay as they were, so a table that is to serve a new block needs
// initialBandTbl()'s values first.
void dFreeBandTbl(DBandTbl* tbl, device* dev)
{
    VORAPcodeFreeBlock(tbl->block, dev->pcodeGlobal);
    VORAMem_Free(tbl->lsetBuf);
    VORAMem_Free(tbl->vsetBuf);
    tbl->block = nullptr;
    tbl->lsetBuf = nullptr;
    tbl->vsetBuf = nullptr;
}

void dFreeBandTables(device* dev)
{
    for (int32_t b = 0; b < dev->bandCount; ++b) {
        dFreeBandTbl(&dev->bands[b], dev);
    }
    freeRows(dev->xorRows);
    dev->xorRows = nullptr;
    // The cursor points into the row list just freed, so it has to go with it.
    dev->xorCursor = nullptr;
    CMPLsetClearData(1, &dev->cmplset);
}

// Must succeed before any record is sent to the band. A second call finds the block and returns 0
// at once, so callers need not ask first. The device counts as painted only once a block was
// really made.
uint16_t newPCodeBlock(DBandTbl* tbl, int32_t band, device* dev)
{
    if (tbl->block != nullptr) {
        return 0;
    }
    tbl->block = VORAPcodeNewBlock(static_cast<int16_t>(band), dev->pcodeGlobal);
    if (tbl->block == nullptr) {
        return vora::kVoraNoMemory;
    }
    dev->painted = 1;
    return 0;
}

void setPcodeFunc(DBandTbl* tbl, device* dev)
{
    if (dev->logicalFunc != tbl->logicalFunc) {
        VORAPcodeLogicalFunc(tbl->block, static_cast<uint8_t>(dev->logicalFunc), dev->pcodeGlobal);
        tbl->logicalFunc = dev->logicalFunc;
    }
}

void setPcodePattern(DBandTbl* tbl, int32_t bandTop, device* dev)
{
    if (dev->patternTile.baseAddr != tbl->patternTile.baseAddr) {
        sendTile(VORAPcodePatternColor, tbl, tbl->patternTile, dev->patternTile, bandTop, dev);
    }
    if (dev->patternOpaque != tbl->patternOpaque) {
        VORAPcodeBackground(tbl->block, dev->patternOpaque, kBackgroundPattern, dev->pcodeGlobal);
        tbl->patternOpaque = dev->patternOpaque;
    }
    // This test reads the flag just brought up to date above, so the order matters. An opaque
    // pattern sends no mask, and a changed mask tile waits until the band next paints with a
    // transparent pattern.
    if (tbl->patternOpaque == 0 && dev->patternMaskTile.baseAddr != tbl->patternMaskTile.baseAddr) {
        sendTile(VORAPcodePatternMask, tbl, tbl->patternMaskTile, dev->patternMaskTile, bandTop, dev);
    }
}

void setPcodeSRCcolor(DBandTbl* tbl, int32_t bandTop, device* dev)
{
    if (dev->sourceTile.baseAddr != tbl->sourceTile.baseAddr) {
        sendTile(VORAPcodeImageColor, tbl, tbl->sourceTile, dev->sourceTile, bandTop, dev);
    }
}

// Settles the opaque flag first, then sends the source tile only while the source is transparent.
// An opaque mask image leaves the band's remembered source tile alone.
void setPcodeMaskControl(DBandTbl* tbl, int32_t bandTop, device* dev)
{
    if (tbl->sourceOpaque != dev->opaque) {
        VORAPcodeBackground(tbl->block, dev->opaque, 0, dev->pcodeGlobal);
        tbl->sourceOpaque = dev->opaque;
    }
    if (tbl->sourceOpaque == 0) {
        setPcodeSRCcolor(tbl, bandTop, dev);
    }
}

void PcodeControl(DBandTbl* tbl, int32_t bandTop, device* dev)
{
    setPcodeFunc(tbl, dev);
    setPcodePattern(tbl, bandTop, dev);
}

void PcodeControlImage(DBandTbl* tbl, int32_t bandTop, int32_t mask, device* dev)
{
    // The mask is not among the remembered state, so this record goes out on every call, even with
    // an unchanged value.
    VORAPcodeMask1(tbl->block, mask, dev->pcodeGlobal);
    PcodeControl(tbl, bandTop, dev);
    opaqueSource(tbl, dev);
}

void PcodeControlMaskImage(DBandTbl* tbl, int32_t bandTop, int32_t mask, device* dev)
{
    VORAPcodeMask1(tbl->block, mask, dev->pcodeGlobal);
    PcodeControl(tbl, bandTop, dev);
    setPcodeMaskControl(tbl, bandTop, dev);
}

void PcodeControlBitmap(DBandTbl* tbl, int32_t bandTop, int32_t mask, device* dev)
{
    VORAPcodeMask1(tbl->block, mask, dev->pcodeGlobal);
    PcodeControl(tbl, bandTop, dev);
    // A bitmap needs its source tile whatever the opaque flag says, so this path neither tests nor
    // changes that flag.
    setPcodeSRCcolor(tbl, bandTop, dev);
}

void PcodeControlRop4Image(DBandTbl* tbl, int32_t bandTop, int32_t mask, device* dev)
{
    PcodeControlImage(tbl, bandTop, mask, dev);
    // The second function has no remembered copy to compare with, so it is sent for each such
    // image, after the rest of the state.
    sendFunc2(tbl, dev);
}

void PcodeControlRop4MaskImage(DBandTbl* tbl, int32_t bandTop, int32_t mask, device* dev)
{
    PcodeControlMaskImage(tbl, bandTop, mask, dev);
    sendFunc2(tbl, dev);
}

uint16_t SetPCodeRectangle(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    // A single column joins the vertical runs and waits in the vset buffers instead of being sent
    // at once. The branch comes before spanColumns because SetPCodeVset does its own doubling; a
    // doubled x0 would be doubled twice.
    if (x0 == x1) {
        return SetPCodeVset(x0, y0, y1, dev);
    }
    if (!spanColumns(dev, x0, x1)) {
        return vora::kVoraBadArgument;
    }
    return forEachBand(y0, y1, dev, [&](int32_t band, uint8_t first, uint8_t last) -> uint16_t {
        DBandTbl* tbl = &dev->bands[band];
        const uint16_t result = newPCodeBlock(tbl, band, dev);
        if (result != 0) {
            return result;
        }
        PcodeControl(tbl, band * dev->bandHeight, dev);
        VORAPcodeRectangle(tbl->block, static_cast<uint16_t>(x0), static_cast<uint16_t>(x1), first, last,
                           dev->pcodeGlobal);
        return 0;
    });
}

uint16_t SecureRaster(DBandTbl* tbl, int32_t bandTop, device* dev)
{
    // The line buffer holds as many spans as the band has rows. One more span than that flushes
    // the buffer first.
    return secureSet<VORALsetBlock, _lsetdata>(tbl->lsetBuf, static_cast<size_t>(dev->bandHeight), dFlushLset, tbl,
                                               bandTop, dev);
}

uint16_t Lset(DBandTbl* tbl, int32_t bandTop, const _lsetdata& entry, device* dev)
{
    const uint16_t result = SecureRaster(tbl, bandTop, dev);
    if (result == 0) {
        tbl->lsetBuf->data[tbl->lsetBuf->count++] = entry;
    }
    return result;
}

// Sends the queued spans under the device's current state, not the state at the time they were
// queued. The buffer must exist; encodeRemained and secureSet test for that before they call.
uint16_t dFlushLset(DBandTbl* tbl, device* dev)
{
    PcodeControl(tbl, tbl->bandTop, dev);
    VORALsetBlock* buffer = tbl->lsetBuf;
    // A lone span goes out as a rectangle one row high instead of as a set.
    if (buffer->count == 1) {
        const _lsetdata& only = buffer->data[0];
        VORAPcodeRectangle(tbl->block, only.x0, only.x1, only.row, only.row, dev->pcodeGlobal);
    } else if (buffer->count > 1) {
        VORAPcodeLset(tbl->block, buffer->data, buffer->count, dev->pcodeGlobal);
    }
    buffer->count = 0;
    return 0;
}

uint16_t SetPCodeLset(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    if (!spanColumns(dev, x0, x1) || !pageRow(dev, y)) {
        return vora::kVoraBadArgument;
    }
    const int32_t band = y / dev->bandHeight;
    DBandTbl* tbl = &dev->bands[band];
    uint16_t result = newPCodeBlock(tbl, band, dev);
    if (result != 0) {
        return result;
    }
    // Rows are stored relative to the band: with bands of 128 rows, y = 300 lies in band 2 and is
    // stored as 300 - 256 = 44.
    const _lsetdata entry{static_cast<uint16_t>(x0), static_cast<uint16_t>(x1),
                          static_cast<uint8_t>(y - band * dev->bandHeight), 0};
    result = Lset(tbl, band * dev->bandHeight, entry, dev);
    // Only a span that was really queued widens the range that dEncodeRemainedLset walks later.
    if (result == 0) {
        include(dev->lsetFirstBand, dev->lsetLastBand, band);
    }
    return result;
}

uint16_t SecureVRaster(DBandTbl* tbl, int32_t bandTop, device* dev)
{
    return secureSet<VORAVsetBlock, PcodeVsetData>(tbl->vsetBuf, kVsetEntries, dFlushVset, tbl, bandTop, dev);
}

uint16_t Vset(DBandTbl* tbl, int32_t bandTop, const PcodeVsetData& entry, device* dev)
{
    const uint16_t result = SecureVRaster(tbl, bandTop, dev);
    if (result == 0) {
        tbl->vsetBuf->data[tbl->vsetBuf->count++] = entry;
    }
    return result;
}

// Joins neighbouring runs of equal top row and height into rectangles and packs the remaining runs
// at the front of the buffer. Runs at x = 10, 11, 12 with the same rows become one rectangle
// 10..12 and leave the set. Only consecutive entries are compared, so the same runs with a
// different one between them are not joined.
void dCheckVset(DBandTbl* tbl, VORAVsetBlock* buffer, device* dev)
{
    PcodeVsetData* entries = buffer->data;
    const uint16_t count = buffer->count;
    uint16_t kept = 0;
    for (uint16_t i = 0; i < count;) {
        const PcodeVsetData first = entries[i];
        int32_t lo = first.x;
        int32_t hi = first.x;
        uint16_t j = i + 1;
        for (; j < count; ++j) {
            const PcodeVsetData& e = entries[j];
            // An entry may extend the group on either side or repeat a column in it, so runs
            // queued right to left are joined as well.
            if (e.row != first.row || e.rows != first.rows || e.x + 1 < lo || e.x > hi + 1) {
                break;
            }
            lo = std::min<int32_t>(lo, e.x);
            hi = std::max<int32_t>(hi, e.x);
        }
        if (lo == hi) {
            // Repeats of one column end here as a single run. Writing in place is possible because
            // kept never passes i, so no unread entry is overwritten.
            entries[kept++] = first;
        } else {
            VORAPcodeRectangle(tbl->block, static_cast<uint16_t>(lo), static_cast<uint16_t>(hi), first.row,
                               static_cast<uint8_t>(first.row + first.rows - 1), dev->pcodeGlobal);
        }
        i = j;
    }
    buffer->count = kept;
}

uint16_t dFlushVset(DBandTbl* tbl, device* dev)
{
    PcodeControl(tbl, tbl->bandTop, dev);
    VORAVsetBlock* buffer = tbl->vsetBuf;
    if (buffer->count == 1) {
        const PcodeVsetData& only = buffer->data[0];
        VORAPcodeRectangle(tbl->block, only.x, only.x, only.row, static_cast<uint8_t>(only.row + only.rows - 1),
                           dev->pcodeGlobal);
    } else if (buffer->count == 2) {
        // Two runs go out as they stand; joining is tried only from three runs on.
        VORAPcodeVset(tbl->block, buffer->data, 2, dev->pcodeGlobal);
    } else if (buffer->count > 2) {
        dCheckVset(tbl, buffer, dev);
        // The joining may have turned the whole set into rectangles, and then no set record is
        // sent.
        if (buffer->count > 0) {
            VORAPcodeVset(tbl->block, buffer->data, buffer->count, dev->pcodeGlobal);
        }
    }
    buffer->count = 0;
    return 0;
}

uint16_t SetPCodeVset(int32_t x, int32_t y0, int32_t y1, device* dev)
{
    // A PGI run covers the first of the column's two raster columns only.
    if (pgi(dev)) {
        x = 2 * x;
    }
    if (!rasterSpan(x, x)) {
        return vora::kVoraBadArgument;
    }
    // Rows 100..300 with bands of 128 rows queue three entries: 28 rows from row 100 in band 0,
    // 128 rows from row 0 in band 1, and 45 rows from row 0 in band 2. A failure in a later band
    // leaves the earlier entries queued.
    return forEachBand(y0, y1, dev, [&](int32_t band, uint8_t first, uint8_t last) -> uint16_t {
        DBandTbl* tbl = &dev->bands[band];
        uint16_t result = newPCodeBlock(tbl, band, dev);
        if (result != 0) {
            return result;
        }
        const PcodeVsetData entry{first, static_cast<uint8_t>(last - first + 1), static_cast<uint16_t>(x)};
        result = Vset(tbl, band * dev->bandHeight, entry, dev);
        if (result == 0) {
            include(dev->vsetFirstBand, dev->vsetLastBand, band);
        }
        return result;
    });
}

namespace {

template <class Flush, class Pending>
uint16_t encodeRemained(device* dev, int16_t& first, int16_t& last, Pending pending, Flush flush)
{
    uint16_t result = 0;
    // The clamps keep the walk inside the band array, and the empty range ends it before the first
    // step.
    for (int32_t b = std::max<int32_t>(first, 0); b <= last && b < dev->bandCount; ++b) {
        DBandTbl* tbl = &dev->bands[b];
        if (pending(tbl)) {
            result = flush(tbl, dev);
            if (result != 0) {
                break;
            }
        }
    }
    // The range is emptied after a failure too, so a later call starts afresh with the bands
    // queued from then on.
    first = kNoFirstBand;
    last = kNoLastBand;
    return result;
}

}  // namespace

uint16_t dEncodeRemainedLset(device* dev)
{
    return encodeRemained(
        dev, dev->lsetFirstBand, dev->lsetLastBand,
        [](const DBandTbl* tbl) { return tbl->lsetBuf != nullptr && tbl->lsetBuf->count > 0; }, dFlushLset);
}

uint16_t dEncodeRemainedVset(device* dev)
{
    return encodeRemained(
        dev, dev->vsetFirstBand, dev->vsetLastBand,
        [](const DBandTbl* tbl) { return tbl->vsetBuf != nullptr && tbl->vsetBuf->count > 0; }, dFlushVset);
}

uint16_t dEncodeRemainedSets(device* dev)
{
    const uint16_t lines = dEncodeRemainedLset(dev);
    // The columns are flushed even if the lines failed; the lines' error is the one reported when
    // both fail.
    const uint16_t columns = dEncodeRemainedVset(dev);
    return lines != vora::kVoraOk ? lines : columns;
}

// Adds x0..x1 to the row's union. Spans stay sorted and at least one column apart, and count
// matches the list, since dFlushXORLset sizes its buffer by it. A row without spans is refused, as
// SetPCodeXORLset creates a row together with its first one.
uint16_t PutXORLSet(_xorlset* row, int32_t x0, int32_t x1)
{
    if (row->spans == nullptr) {
        return vora::kVoraBadArgument;
    }
    // The first span that holds or touches x0, or else starts after it.
    XorSpan** link = &row->spans;
    while (*link != nullptr && (*link)->x1 + 1 < x0) {
        link = &(*link)->next;
    }
    XorSpan* span = *link;
    // A span that starts at x1 + 1 touches the new one and is extended; only a real gap leads to
    // an insertion. After 10..20, adding 22..25 inserts a span, while adding 21..25 gives 10..25.
    if (span == nullptr || span->x0 > x1 + 1) {
        auto* added = static_cast<XorSpan*>(VORAMem_Alloc(sizeof(XorSpan), 0));
        if (added == nullptr) {
            return vora::kVoraNoMemory;
        }
        *added = {span, static_cast<uint16_t>(x0), static_cast<uint16_t>(x1)};
        *link = added;
        ++row->count;
        return 0;
    }
    span->x0 = static_cast<uint16_t>(std::min<int32_t>(span->x0, x0));
    span->x1 = static_cast<uint16_t>(std::max<int32_t>(span->x1, x1));
    // The grown span may now reach its followers. With 10..20 and 25..30, adding 18..24 first
    // gives 10..24; the next span starts at 25, so it is absorbed and 10..30 remains.
    while (span->next != nullptr && span->next->x0 <= span->x1 + 1) {
        XorSpan* covered = span->next;
        span->x1 = std::max(span->x1, covered->x1);
        span->next = covered->next;
        VORAMem_Free(covered);
        --row->count;
    }
    return 0;
}

uint16_t SetPCodeXORLset(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    if (!spanColumns(dev, x0, x1) || !pageRow(dev, y)) {
        return vora::kVoraBadArgument;
    }
    // Strokes go row by row: start from the row last touched when it lies above.
    _xorlset** link = &dev->xorRows;
    // Without a usable cursor the search starts at the head of the list, so rows may arrive in any
    // order and the list still ends up ascending by y.
    if (dev->xorCursor != nullptr && dev->xorCursor->y <= y) {
        if (dev->xorCursor->y == y) {
            return PutXORLSet(dev->xorCursor, x0, x1);
        }
        link = &dev->xorCursor->next;
    }
    while (*link != nullptr && (*link)->y < y) {
        link = &(*link)->next;
    }
    if (*link != nullptr && (*link)->y == y) {
        dev->xorCursor = *link;
        return PutXORLSet(*link, x0, x1);
    }
    auto* row = static_cast<_xorlset*>(VORAMem_Alloc(sizeof(_xorlset), 0));
    auto* span = static_cast<XorSpan*>(VORAMem_Alloc(sizeof(XorSpan), 0));
    // Both blocks are needed before the list is touched, so a shortage leaves list and cursor
    // unchanged.
    if (row == nullptr || span == nullptr) {
        VORAMem_Free(row);
        VORAMem_Free(span);
        return vora::kVoraNoMemory;
    }
    *span = {nullptr, static_cast<uint16_t>(x0), static_cast<uint16_t>(x1)};
    *row = {*link, span, y, 1};
    *link = row;
    dev->xorCursor = row;
    return 0;
}

// Stops at the first row that fails; the rows before it stay in the list and are painted by the
// next flush.
uint16_t SetPCodeXORRectangle(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    for (int32_t y = y0; y <= y1; ++y) {
        const uint16_t result = SetPCodeXORLset(x0, x1, y, dev);
        if (result != 0) {
            return result;
        }
    }
    return 0;
}

uint16_t dFlushXORLset(device* dev)
{
    _xorlset* row = dev->xorRows;
    // The list is taken off the device before anything is sent, so neither list nor cursor can
    // refer to rows freed below, whichever way the function returns.
    dev->xorRows = nullptr;
    dev->xorCursor = nullptr;
    uint16_t result = 0;
    const int32_t H = dev->bandHeight;
    while (row != nullptr) {
        const int32_t band = row->y / H;
        size_t spans = 0;
        // Rows ascend, so those of one band lie next to each other, and a first pass over them
        // gives the exact number of entries to allocate.
        for (const _xorlset* r = row; r != nullptr && r->y / H == band; r = r->next) {
            spans += static_cast<size_t>(r->count);
        }
        auto* entries = static_cast<_lsetdata*>(VORAMem_Alloc(static_cast<uint32_t>(spans * sizeof(_lsetdata)), 0));
        if (entries == nullptr) {
            freeRows(row);  // the rest goes unpainted, and the stroke is reported lost
            return vora::kVoraNoMemory;
        }
        size_t n = 0;
        while (row != nullptr && row->y / H == band) {
            _xorlset* next = row->next;
            for (const XorSpan* span = row->spans; span != nullptr; span = span->next) {
                entries[n++] = {span->x0, span->x1, static_cast<uint8_t>(row->y - band * H), 0};
            }
            // Cutting the row loose makes freeRows release it alone and not the rows still to be
            // sent.
            row->next = nullptr;
            freeRows(row);
            row = next;
        }
        DBandTbl* tbl = &dev->bands[band];
        if (newPCodeBlock(tbl, band, dev) == 0) {
            PcodeControl(tbl, band * H, dev);
            // With 70000 spans in a band, the loop sends one record of 65535 and one of 4465.
            for (size_t from = 0; from < n; from += kMaxRecordSpans) {
                VORAPcodeLset(tbl->block, entries + from, static_cast<uint16_t>(std::min(kMaxRecordSpans, n - from)),
                              dev->pcodeGlobal);
            }
        } else {
            // A band without a block loses its spans, but the walk goes on with the later bands
            // and the failure is reported at the end.
            result = vora::kVoraNoMemory;
        }
        VORAMem_Free(entries);
    }
    return result;
}

uint16_t CMPLsetInitArea(int32_t width, device* dev)
{
    // One entry for every eight columns begun, plus one: a width of 100 gives 107 / 8 + 1 = 14,
    // and a width of zero or less gives 1.
    const int32_t entries = (std::max(width, 0) + 7) / 8 + 1;
    IMMDCMPLsetBlock& set = dev->cmplset;
    // The former set is released before the new size is judged, so after a failure the set is
    // empty and CMPLsetSetData refuses data.
    VORAMem_Free(set.data);
    set = IMMDCMPLsetBlock{};
    if (entries > UINT16_MAX) {
        return vora::kVoraBadArgument;
    }
    set.data = static_cast<_cmplsetdata*>(
        VORAMem_Alloc(static_cast<uint32_t>(static_cast<size_t>(entries) * sizeof(_cmplsetdata)), 1));
    if (set.data == nullptr) {
        return vora::kVoraNoMemory;
    }
    set.capacity = static_cast<uint16_t>(entries);
    return 0;
}

uint16_t CMPLsetSetData(uint16_t x0, uint16_t x1, uint16_t y, device* dev)
{
    IMMDCMPLsetBlock& set = dev->cmplset;
    if (set.data == nullptr) {
        return vora::kVoraBadArgument;
    }
    // These columns go straight into a record, so they are doubled here. Sets whose function
    // paints once take the XOR path instead, where spanColumns doubles them; doing it here too
    // would double them twice.
    if (pgi(dev) && !ropPaintsOnce(dev->requestedFunc)) {
        x0 = static_cast<uint16_t>(2 * x0);
        x1 = static_cast<uint16_t>(2 * x1);
    }
    // Entries stand for consecutive rows from firstY on, with no row number of their own, so only
    // the row after lastY adds one.
    if (set.count == 0 || y == set.lastY + 1) {
        if (set.count >= set.capacity) {
            return vora::kVoraBadArgument;
        }
        if (set.count == 0) {
            set.firstY = y;
        }
        set.data[set.count++] = {x0, x1};
        set.lastY = y;
    } else if (x0 > set.data[set.count - 1].x0) {
        // Any other call changes only the last entry, and only if it starts further right: over
        // {40, 60}, {50, 55} replaces it and {30, 70} is ignored.
        set.data[set.count - 1] = {x0, x1};
    }
    return 0;
}

uint16_t SetPCodeCMPLset(IMMDCMPLsetBlock* block, device* dev)
{
    uint16_t result = 0;
    const int32_t count = std::max<int32_t>(block->count, 0);
    // For such functions the rows pass through the XOR union, which merges overlaps, and reach the
    // bands only at dFlushXORLset. Otherwise the records are sent at once.
    if (ropPaintsOnce(dev->requestedFunc)) {
        for (int32_t i = 0; i < count && result == 0; ++i) {
            result = SetPCodeXORLset(block->data[i].x0, block->data[i].x1, block->firstY + i, dev);
        }
    } else if (count > 0) {
        const _cmplsetdata* data = block->data;
        result = forEachBand(block->firstY, block->firstY + count - 1, dev,
                             [&](int32_t band, uint8_t first, uint8_t last) -> uint16_t {
                                 DBandTbl* tbl = &dev->bands[band];
                                 const uint16_t made = newPCodeBlock(tbl, band, dev);
                                 if (made != 0) {
                                     return made;
                                 }
                                 PcodeControl(tbl, band * dev->bandHeight, dev);
                                 const auto rows = static_cast<uint16_t>(last - first + 1);
                                 VORAPcodeCompressLset(tbl->block, first, data, rows, dev->pcodeGlobal);
                                 // The walk visits the bands from top to bottom, so moving on by
                                 // the rows just sent keeps data at the next band's first row.
                                 data += rows;
                                 return 0;
                             });
    }
    // The set is used up even after a failure; a new one needs CMPLsetInitArea first.
    CMPLsetClearData(1, block);
    return result;
}

// With free at 0 the pointer is dropped without releasing the memory, so someone else must still
// hold it. The capacity stays, but the null data pointer is what makes CMPLsetSetData refuse
// further rows.
void CMPLsetClearData(uint16_t free, IMMDCMPLsetBlock* block)
{
    if (free != 0) {
        VORAMem_Free(block->data);
    }
    block->data = nullptr;
    block->count = 0;
}

}  // namespace render::tessahb2
