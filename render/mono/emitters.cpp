// The mono emitters: spans and rectangles into the bands' sets and
// records, the CMPL-set trapezoid fill, the XOR line sets and bitmaps.
#include "render/mono/emitters.h"

#include <algorithm>
#include <utility>

#include "render/core/image_emitters.h"
#include "render/core/image_walk.h"
#include "render/core/memory.h"
#include "render/geometry/raster_rules.h"
#include "render/image/rotate.h"
#include "render/mono/band_table.h"
#include "render/mono/halftone.h"
#include "render/mono/image_scan.h"

namespace render::mono {

namespace {

// Turns device-space spans, rectangles, images and bitmaps into data held by horizontal page
// bands. A paint is checked against the page, cut at band boundaries, then either appended to a
// band's pending set or handed to the band's p-code manager as a record. The device keeps a low
// and high band for each kind of pending set, and the dEncodeRemained functions flush the sets
// inside those ranges, so they must run after the last paint. XOR spans take another path: they
// wait in a page-wide row list until dFlushXORLset turns them into line sets. Image and bitmap
// bits are built in a new block for each band piece, and that block passes to the record maker.
CMonoBandTbl* tableOf(device* dev, int32_t band)
{
    // The range of band is not tested here. Callers settle it first, through rowOnPage or a
    // comparison with bandCount, because the array form indexes directly and the other form
    // narrows to 16 bits.
    return dev->bandTables != nullptr ? dev->bandTables + band
                                      : dev->pageWriter->GetBandTbl(static_cast<uint16_t>(band));
}

// Also protects the divisions that follow: a band height of zero fails here, before a caller works
// out y / bandHeight. With height 64 and 10 bands, rows 0 to 639 pass.
bool rowOnPage(const device* dev, int32_t y)
{
    // Heights up to 255 and counts up to 65535: the page's rows fit 32 bits.
    return y >= 0 && dev->bandHeight > 0 && int64_t{y} < int64_t{dev->bandHeight} * dev->bandCount;
}

// The columns held to the page; false when nothing is left.
bool clampColumns(const device* dev, int32_t& x0, int32_t& x1)
{
    // Both ends are changed in place. On a page 100 wide, -5..120 becomes 0..99, while 100..110
    // becomes 100..99 and is refused; a span given with x0 > x1 is refused by the same test.
    x0 = std::max(x0, 0);
    x1 = std::min(x1, dev->pageWidth - 1);
    return x0 <= x1;
}

// Grows an inclusive range, not a list of bands: paints in bands 2 and 7 leave 2..7, so whoever
// walks the range must expect bands in between that hold nothing.
void widen(int16_t& low, int16_t& high, int32_t band)
{
    low = std::min(low, static_cast<int16_t>(band));
    high = std::max(high, static_cast<int16_t>(band));
}

// The first failure is kept: a later success must not hide it.
void keep(Result& result, Result call)
{
    if (result == kOK) {
        result = call;
    }
}

// The band's manager, made when missing if always or new bands are
// allowed; present tells whether the band takes records.
Result openBand(CMonoBandTbl* table, int32_t band, device* dev, bool always, bool& present)
{
    present = table->IsExisted() != 0;
    // kOK with present false is an ordinary answer: the band has no p-code and may not get any
    // now, so callers drop the paint for this band and report success.
    if (present || (!always && dev->newBandsAllowed == 0)) {
        return kOK;
    }
    const Result r = table->NewPcodeManager(static_cast<uint16_t>(band), dev);
    present = r == kOK;
    return r;
}

// Rows y0..y1 cut at band boundaries: fn(band, first band row, rows).
template <class Fn>
Result byBands(device* dev, int32_t y0, int32_t y1, Fn fn)
{
    // Needs y0 >= 0 and a band height above zero, which callers establish with rowOnPage;
    // otherwise the remainder and the quotient below would be meaningless.
    const int32_t height = dev->bandHeight;
    int32_t remaining = y1 - y0 + 1;
    int32_t row = y0 % height;
    // The first piece ends at the band's bottom or at the last row, whichever comes first. With
    // height 64 and rows 60..130 there are 71 rows: 4 from row 60 of band 0, then 64 in band 1,
    // then 3 in band 2.
    int32_t n = row + remaining >= height ? height - row : remaining;
    int32_t band = y0 / height;
    Result result = kOK;
    // A failing piece ends the walk. Pieces already passed to fn are not undone, so a failed paint
    // may be present in the upper bands.
    while (result == kOK && remaining > 0) {
        result = fn(band, row, n);
        remaining -= n;
        n = std::min(height, remaining);
        row = 0;
        ++band;
    }
    return result;
}

// The bitmap's source pixel under device position v: the translation in
// sixteenths, floored, held to 0 .. size - 1.
int32_t sourceOf(int32_t v, int32_t translation, int32_t size)
{
    // Worked in 64 bits so that v * 16 cannot overflow. The shift floors: v = 10 with translation
    // -8 gives 152 >> 4 = 9, and v = 0 gives -8 >> 4 = -1, which the clamp then lifts to 0.
    const int64_t at = (int64_t{v} * 16 + translation) >> 4;
    // The inner max keeps the upper bound at 0 for an empty image, since std::clamp needs its
    // bounds in order.
    return static_cast<int32_t>(std::clamp<int64_t>(at, 0, std::max(size - 1, 0)));
}

// Flush is fixed at compile time, so the three kinds of set share one walk. low and high refer to
// the device's own range fields, which is how they can be reset here.
template <Result (CMonoBandTbl::*Flush)(device*)>
Result encodeRemained(device* dev, int16_t& low, int16_t& high)
{
    Result result = kOK;
    for (int32_t band = low; band <= high && result == kOK; ++band) {
        CMonoBandTbl* table = tableOf(dev, band);
        // The range may span bands that never got p-code, and those have nothing to flush.
        if (table->IsExisted() != 0) {
            result = (table->*Flush)(dev);
        }
    }
    // The range is emptied whatever the result. After a failure, a later call reaches the
    // remaining bands only if new paints widen the range over them again.
    low = kNoBandMin;
    high = kNoBandMax;
    return result;
}

// The band of a span of one row that may take a record: table and band
// set, table null when the span is off the page's columns or its band stays
// without p-code. kBadArg for a row off the page's bands.
Result spanBand(device* dev, int32_t& x0, int32_t& x1, int32_t y, CMonoBandTbl*& table, int32_t& band)
{
    // Callers must test both the result and table: kOK with a null table means there is nothing to
    // draw, and band may then be unset.
    table = nullptr;
    // The row is judged before the columns, so a span off the page in both directions answers
    // kBadArg rather than kOK.
    if (!rowOnPage(dev, y)) {
        return kBadArg;
    }
    if (!clampColumns(dev, x0, x1)) {
        return kOK;
    }
    band = y / dev->bandHeight;
    CMonoBandTbl* found = tableOf(dev, band);
    bool present = false;
    const Result r = openBand(found, band, dev, false, present);
    if (r == kOK && present) {
        table = found;
    }
    return r;
}

// The band of a record made whatever the paint (its manager opened) and the
// record's cleared buffer of bytes; kMemFull when the buffer cannot be had.
Result recordBand(device* dev, int32_t band, uint32_t bytes, CMonoBandTbl*& table, OwnedBlock<uint8_t>& buffer)
{
    // table is set even when opening fails, so callers go by the result alone. buffer gets a block
    // only once the band is open, and its owner frees it if the caller leaves before releasing it.
    table = tableOf(dev, band);
    bool present = false;
    const Result r = openBand(table, band, dev, true, present);
    if (r != kOK) {
        return r;
    }
    buffer.reset(static_cast<uint8_t*>(VORAMem_Alloc(bytes, 1)));
    return buffer ? kOK : kMemFull;
}

}  // namespace

Result SetPCodeLset(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    CMonoBandTbl* table = nullptr;
    int32_t band = 0;
    Result r = spanBand(dev, x0, x1, y, table, band);
    if (r != kOK || table == nullptr) {
        return r;
    }
    // Must come before the buffer is fetched: it has to leave a buffer with a free entry, because
    // neither the pointer nor the count is tested below.
    r = table->SecureRaster(dev);
    if (r != kOK) {
        return r;
    }
    MonoLsetBuffer* buffer = table->GetLsetBuf();
    const int32_t k = buffer->head.count++;
    // The row is stored relative to the band's top, which lets it fit 8 bits. Columns were clamped
    // to the page by spanBand, so they are not negative here.
    buffer->entries[k] = _lsetdata{static_cast<uint16_t>(x0), static_cast<uint16_t>(x1),
                                   static_cast<uint8_t>(y - table->GetBandTop()), 0};
    const bool narrow = x1 - x0 + 1 <= 255;
    if (k == 0) {
        buffer->head.narrow = (dev->jobFlags & kJobRectsets) != 0 && narrow ? 1 : 0;
    } else if (buffer->head.narrow == 255) {
        buffer->head.narrow = narrow ? 255 : 0;
    }
    widen(dev->lsetBandMin, dev->lsetBandMax, band);
    return kOK;
}

Result SetPCodeVset(int32_t x, int32_t y0, int32_t y1, device* dev)
{
    if (y0 > y1 || !rowOnPage(dev, y0) || !rowOnPage(dev, y1)) {
        return kBadArg;
    }
    // clampColumns wants two ends, so the column is given as both. A column on the page comes back
    // unchanged; one outside makes the ends cross, for example x = -3 gives 0..-3, and the call
    // draws nothing.
    int32_t x1 = x;
    if (!clampColumns(dev, x, x1)) {
        return kOK;
    }
    return byBands(dev, y0, y1, [&](int32_t band, int32_t row, int32_t n) {
        CMonoBandTbl* table = tableOf(dev, band);
        bool present = false;
        Result r = openBand(table, band, dev, false, present);
        // A band that stays without p-code answers kOK here, so byBands goes on and the column can
        // still be drawn in the bands below.
        if (r != kOK || !present) {
            return r;
        }
        r = table->SecureVRaster(dev);
        if (r == kOK) {
            MonoVsetBuffer* buffer = table->GetVsetBuf();
            // The entry holds the first band row and the number of rows, not the last row: rows
            // 60..63 are stored as 60 and 4.
            buffer->entries[buffer->head.count++] =
                PcodeVsetData{static_cast<uint8_t>(row), static_cast<uint8_t>(n), static_cast<uint16_t>(x)};
            // The range grows only after the entry is stored, so a failed SecureVRaster does not
            // add its band.
            widen(dev->vsetBandMin, dev->vsetBandMax, band);
        }
        return r;
    });
}

Result SetPCodeRectangle(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    if (y0 > y1 || !rowOnPage(dev, y0) || !rowOnPage(dev, y1)) {
        return kBadArg;
    }
    // A single column goes into the vertical set instead of becoming a record. The test comes
    // before clamping, so 99..105 on a page 100 wide, which clamps to 99..99, still becomes a
    // rectangle record.
    if (x0 == x1) {
        return SetPCodeVset(x0, y0, y1, dev);
    }
    if (!clampColumns(dev, x0, x1)) {
        return kOK;
    }
    return byBands(dev, y0, y1, [&](int32_t band, int32_t row, int32_t n) {
        CMonoBandTbl* table = tableOf(dev, band);
        bool present = false;
        const Result r = openBand(table, band, dev, false, present);
        if (r != kOK || !present) {
            return r;
        }
        table->PcodeControl(dev);  // a state failure shows in the record's own result
        // The last row is inclusive, hence the - 1: a piece with row 60 and n 4 covers band rows
        // 60..63.
        return table->GetPcode()->MakePcodeRectangle(static_cast<uint16_t>(x0), static_cast<uint16_t>(x1),
                                                     static_cast<uint8_t>(row), static_cast<uint8_t>(row + n - 1));
    });
}

namespace {

// A rectangle of band rows top..bottom on an open band's table, columns on the page.
Result appendRect(CMonoBandTbl* table, int32_t x0, int32_t x1, int32_t top, int32_t bottom, int32_t band, device* dev)
{
    // SecureRect goes first and the buffer is fetched after it, since the append below relies on a
    // buffer with room for one more entry.
    const Result r = table->SecureRect(dev);
    if (r == kOK) {
        MonoRectsetBuffer* buffer = table->GetRectsetBuf();
        buffer->entries[buffer->head.count++] =
            PcodeRectsetData{static_cast<uint16_t>(x0), static_cast<uint16_t>(x1), static_cast<uint8_t>(top),
                             static_cast<uint8_t>(bottom)};
        widen(dev->rectsetBandMin, dev->rectsetBandMax, band);
    }
    return r;
}

}  // namespace

Result SetPCodeRectset(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    CMonoBandTbl* table = nullptr;
    int32_t band = 0;
    const Result r = spanBand(dev, x0, x1, y, table, band);
    if (r != kOK || table == nullptr) {
        return r;
    }
    const auto row = static_cast<uint8_t>(y - table->GetBandTop());
    // The pointer may be null here, as nothing has secured a buffer yet. It is only looked at to
    // see whether the previous rectangle can grow.
    MonoRectsetBuffer* buffer = table->GetRectsetBuf();
    if (buffer != nullptr && buffer->head.count > 0) {
        PcodeRectsetData& last = buffer->entries[buffer->head.count - 1];
        // Only the latest rectangle is tried, and its columns must match the clamped span exactly.
        // If it covers rows 3..5, row 6 extends it to 3..6, row 4 changes nothing, and row 8 or
        // row 2 starts a new entry. Growing takes no new slot, so SecureRect is not needed on this
        // path.
        if (last.left == x0 && last.right == x1 && last.top <= row && row <= last.bottom + 1) {
            last.bottom = std::max(last.bottom, row);
            widen(dev->rectsetBandMin, dev->rectsetBandMax, band);
            return kOK;
        }
    }
    return appendRect(table, x0, x1, row, row, band, dev);
}

// top and bottom are rows inside the band, not page rows, so the rectangle never crosses a band
// boundary and byBands is not needed. The trapezoid fill uses this for a run of equal rows.
Result SetPCodeRectsetBlock(int32_t x0, int32_t x1, int32_t top, int32_t bottom, uint16_t band, device* dev)
{
    // band is unsigned, so only its upper limit needs a test. Holding bottom below the band height
    // also keeps both rows within the 8-bit fields of the entry.
    if (band >= dev->bandCount || top > bottom || top < 0 || bottom >= dev->bandHeight) {
        return kBadArg;
    }
    if (!clampColumns(dev, x0, x1)) {
        return kOK;
    }
    CMonoBandTbl* table = tableOf(dev, band);
    bool present = false;
    const Result r = openBand(table, band, dev, false, present);
    if (r != kOK || !present) {
        return r;
    }
    return appendRect(table, x0, x1, top, bottom, band, dev);
}

Result SetPCodeXORLset(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    if (!rowOnPage(dev, y)) {
        return kBadArg;
    }
    if (!clampColumns(dev, x0, x1)) {
        return kOK;
    }
    // The span only joins the list. No band is opened at this point, and newBandsAllowed is not
    // consulted; dFlushXORLset deals with the bands later.
    return addXorSpan(dev->xorList, x0, x1, y);
}

Result SetPCodeXORRectangle(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    Result result = kOK;
    // Rows go in one at a time, and the first failing row stops the loop with the earlier rows
    // already in the list. With y0 > y1 nothing is added and the answer is kOK, unlike
    // SetPCodeRectangle, which answers kBadArg.
    for (int32_t y = y0; y <= y1 && result == kOK; ++y) {
        result = SetPCodeXORLset(x0, x1, y, dev);
    }
    return result;
}

Result CMPLsetInitArea(device* dev)
{
    // Any area still held is given back first, so the device owns at most one. The pointer is
    // replaced straight away and is null if the new allocation fails.
    VORAMem_Free(dev->cmplArea);
    // Sized for kCMPLRows rows whatever the band height, which is why the trapezoid fill collects
    // only in bands no taller than that.
    dev->cmplArea = static_cast<_cmplsetdata*>(VORAMem_Alloc(kCMPLRows * sizeof(_cmplsetdata), 1));
    return dev->cmplArea != nullptr ? kOK : kMemFull;
}

// Takes over area in every case: the early exits free it and the normal path passes it to
// FlushCMPLset. A caller must neither free nor read it afterwards.
Result SetPCodeCMPLset(int32_t band, uint8_t startRow, _cmplsetdata* area, int16_t count, device* dev)
{
    if (band < 0 || band >= dev->bandCount) {
        VORAMem_Free(area);
        return kBadArg;
    }
    CMonoBandTbl* table = tableOf(dev, band);
    bool present = false;
    // The band is opened even while new bands are not allowed, unlike the plain span and rectangle
    // emitters.
    const Result r = openBand(table, band, dev, true, present);
    if (r != kOK) {
        VORAMem_Free(area);
        return r;
    }
    return table->FlushCMPLset(startRow, area, count, dev);
}

Result GDITrapezoidFillforCMPLset(trapezoid* t, int32_t first, int32_t last, device* dev)
{
    // Both sides start at row first and are stepped once per row in the loop, so they always
    // describe the same row y.
    raster::SideStep left{t->left, first, dev->gdiRule};
    raster::SideStep right{t->right, first, dev->gdiRule};
    const int32_t height = dev->bandHeight;
    // The work area holds 64 rows: taller bands are drawn row by row.
    const bool collect = height > 0 && height <= kCMPLRows;
    Result result = kOK;
    bool collecting = false;
    int32_t band = 0;
    int32_t count = 0;

    // Ends the current collection and turns its rows into one rectangle or one CMPL set. The area
    // is moved out of the device first, so that it has a single owner whichever way it leaves.
    auto flush = [&]() {
        _cmplsetdata* area = std::exchange(dev->cmplArea, nullptr);
        collecting = false;
        // Happens when the first row of the band is empty: the area was made but nothing was
        // stored in it.
        if (count == 0) {
            VORAMem_Free(area);
            return;
        }
        // With kJobRectsets, rows that all equal the first are sent as one rectangle: 64 rows of
        // 10..20 become band rows 0..63. A single row counts as alike too.
        bool alike = (dev->jobFlags & kJobRectsets) != 0;
        for (int32_t i = 1; alike && i < count; ++i) {
            alike = area[i].x0 == area[0].x0 && area[i].x1 == area[0].x1;
        }
        if (alike) {
            keep(result, SetPCodeRectsetBlock(area[0].x0, area[0].x1, 0, count - 1, static_cast<uint16_t>(band), dev));
            // Freed here because SetPCodeRectsetBlock takes only coordinates, whereas
            // SetPCodeCMPLset on the other path takes the area itself.
            VORAMem_Free(area);
            return;
        }
        // The start row is 0 because a collection begins only at a band's first row and has no
        // gaps.
        keep(result, SetPCodeCMPLset(band, 0, area, static_cast<int16_t>(count), dev));
    };

    for (int32_t y = first; y <= last; ++y) {
        // Collects only from a band's first row, and only when the trapezoid reaches the band's
        // last row. With height 64 and rows 60..200, bands 1 and 2 are collected, while 60..63 and
        // 192..200 go row by row. The allocation is tested last so that it is made only when
        // wanted; if it fails, the rows are drawn singly.
        if (collect && !collecting && y % height == 0 && int64_t{last} - y >= height - 1 &&
            CMPLsetInitArea(dev) == kOK) {
            collecting = true;
            band = y / height;
            count = 0;
        }
        int32_t a = 0;
        int32_t b = 0;
        // The right side is exclusive, hence the - 1. A false answer means the row has nothing to
        // draw.
        if (raster::clampSpan(left.x(), right.x() - 1, dev->pageWidth, &a, &b)) {
            if (collecting) {
                // An entry carries no row number; its place in the area is its row. This is why an
                // empty row has to end the collection below, after which the rest of that band is
                // drawn row by row.
                dev->cmplArea[count++] = _cmplsetdata{static_cast<uint16_t>(a), static_cast<uint16_t>(b)};
            } else {
                // keep records a failure without stopping the loop, so the rows below are still
                // tried.
                keep(result, dev->rasterEmitter(a, b, y, dev));
            }
        } else if (collecting) {
            flush();
        }
        if (collecting && count == height) {
            flush();
        }
        // Stepped for empty rows as well; otherwise the sides would fall behind y.
        left.next();
        right.next();
    }
    if (collecting) {
        flush();
    }
    return result;
}

Result dFlushXORLset(device* dev)
{
    Result result = kOK;
    const int32_t height = dev->bandHeight;
    // The outer loop takes one band at a time and the inner loop consumes the run of list rows
    // lying in it. Rows of one band are expected to follow each other; a band met again later
    // would simply get further records.
    while (dev->xorRows != nullptr) {
        const int32_t band = dev->xorRows->y / height;
        CMonoBandTbl* table = tableOf(dev, band);
        Result bandResult = table->NewPcodeManager(static_cast<uint16_t>(band), dev);
        if (bandResult != kOK) {
            keep(result, bandResult);
            // Without a manager the walk ends here. The rows of this band and those after it are
            // not drawn, but they are still returned to the pool below.
            break;
        }
        table->PcodeControl(dev);  // a state failure shows in the records' own results
        MonoLsetBuffer* open = nullptr;
        while (dev->xorRows != nullptr && dev->xorRows->y / height == band) {
            _xorlset* row = dev->xorRows;
            for (const _xorspan* span = row->spans; span != nullptr; span = span->next) {
                // A buffer is made only when a span is waiting for it, both at the start and after
                // a full one was handed over, so no empty line set is ever recorded.
                if (open == nullptr && bandResult == kOK) {
                    open = static_cast<MonoLsetBuffer*>(VORAMem_Alloc(sizeof(MonoLsetBuffer), 1));
                    if (open == nullptr) {
                        bandResult = kMemFull;  // the band's remaining spans are lost
                    }
                }
                // After a failure the band's spans are passed over rather than the loop left, so
                // that the list head still moves on to the next band.
                if (open == nullptr) {
                    continue;
                }
                open->entries[open->head.count++] =
                    _lsetdata{span->left, span->right, static_cast<uint8_t>(row->y % height), 0};
                // A full buffer is recorded at once, and the next span opens a new one. A band may
                // therefore yield several line sets.
                if (open->head.count == MonoLsetBuffer::kCapacity) {
                    // The record maker owns the buffer whatever it answers.
                    bandResult = table->GetPcode()->MakePcodeLset(MonoLsetBuffer::kCapacity, open);
                    open = nullptr;
                }
            }
            // Only the head moves; the row itself is not freed here.
            dev->xorRows = row->next;
        }
        // Records the last, partly filled buffer. A buffer is open only while bandResult is kOK,
        // so the assignment cannot hide an earlier failure.
        if (open != nullptr) {
            bandResult = table->GetPcode()->MakePcodeLset(open->head.count, open);
        }
        // A failure in one band is kept, and the next band is still processed.
        keep(result, bandResult);
    }
    freeXorRows(dev->xorList);  // the rows passed above go back to the pool here, all at once
    return result;
}

Result dEncodeRemainedLset(device* dev)
{
    return encodeRemained<&CMonoBandTbl::FlushLset>(dev, dev->lsetBandMin, dev->lsetBandMax);
}

Result dEncodeRemainedVset(device* dev)
{
    return encodeRemained<&CMonoBandTbl::FlushVset>(dev, dev->vsetBandMin, dev->vsetBandMax);
}

Result dEncodeRemainedRectset(device* dev)
{
    return encodeRemained<&CMonoBandTbl::FlushRectset>(dev, dev->rectsetBandMin, dev->rectsetBandMax);
}

Result dEncodeRemainedSets(device* dev)
{
    // All three flushes run before any result is looked at, so a failing line set does not hold
    // back the others. The failure reported is the first in the order lines, columns, rectangles.
    const Result lines = dEncodeRemainedLset(dev);
    const Result columns = dEncodeRemainedVset(dev);
    const Result rectangles = dEncodeRemainedRectset(dev);
    return lines != kOK ? lines : (columns != kOK ? columns : rectangles);
}

void dClearPCodeRect(device* dev)
{
    // The empty range has to be caught before the lookup below, which would otherwise use its low
    // end as a real band number.
    if (dev->pcodeBandMin > dev->pcodeBandMax) {
        return;
    }
    CMonoBandTbl* table = tableOf(dev, dev->pcodeBandMin);
    // Only the first table is looked up; the rest are reached by stepping the pointer, so the
    // tables must lie next to each other in band order. The range itself is left as it was.
    for (int32_t band = dev->pcodeBandMin; band <= dev->pcodeBandMax; ++band, ++table) {
        if (table->IsExisted() != 0) {
            table->GetPcode()->RectClear();
        }
    }
}

Result SetPCodeBitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return SetPCodeBitmapBlock(x0, x1, y, y, dev);
}

Result SetPCodeBitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    if (y0 > y1 || x0 > x1 || !rowOnPage(dev, y0) || !rowOnPage(dev, y1)) {
        return kBadArg;
    }
    const vora::VORAImage& image = dev->image;
    const int32_t sx = sourceOf(x0, dev->imageMatrix.tx, image.width);
    // Kept outside the lambda and moved on after each piece, so the source rows continue from one
    // band to the next. This relies on byBands calling in ascending band order.
    int32_t sy = sourceOf(y0, dev->imageMatrix.ty, image.height);
    const int32_t width = x1 - x0 + 1;
    // Rows are packed to whole bytes: 10 columns take 2 bytes.
    const int32_t rowBytes = (width + 7) / 8;
    return byBands(dev, y0, y1, [&](int32_t band, int32_t row, int32_t n) {
        CMonoBandTbl* table = tableOf(dev, band);
        bool present = false;
        Result r = openBand(table, band, dev, true, present);
        if (r == kOK) {
            r = table->PcodeControlBitmap(dev);
        }
        if (r != kOK) {
            return r;
        }
        auto* bits = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(rowBytes * n), 1));
        if (bits == nullptr) {
            return kMemFull;
        }
        // Every source row is held to the image, not only the first.
        for (int32_t i = 0; i < n; ++i) {
            // A one-row view onto row i of the record's bits; it owns nothing. Copying row by row
            // allows each source row to be clamped separately.
            vora::VORAImage out{bits + size_t(i) * size_t(rowBytes), width, 1, rowBytes, 1};
            // Past the image's bottom its last row repeats: with height 100, sy 98 and n 4 the
            // rows read are 98, 99, 99, 99.
            const int32_t from = std::clamp(sy + i, 0, std::max(image.height - 1, 0));
            extractBlock(&image, &out, sx, 0, from, from);
        }
        sy += n;
        // bits goes to the record maker with this call and is not freed here.
        return table->GetPcode()->MakePcodeChar(static_cast<uint16_t>(x0), static_cast<uint16_t>(x1),
                                                static_cast<uint8_t>(row), static_cast<uint8_t>(row + n - 1), bits,
                                                static_cast<uint16_t>(rowBytes), 0, 1);
    });
}

namespace {

// The three right-angle turns of a bitmap: for device pixel (x, y) the
// bitmap column and row, tx and ty in sixteenths.
enum class Turn { k90, k180, k270 };

// In the quarter turns the bitmap column depends only on y, in the half turn only on x. For k90
// with tx = 1592 and y = 3 the result is (1592 - 48) >> 4 = 96. The shift floors below zero too,
// so -8 gives -1 and not 0, which lets the inside test in fillTurned notice it.
template <Turn T>
int64_t turnedColumn(const GDMatrix& m, int64_t x, int64_t y)
{
    if constexpr (T == Turn::k90) {
        return (m.tx - 16 * y) >> 4;
    } else if constexpr (T == Turn::k180) {
        return (m.tx - 16 * x) >> 4;
    } else {
        return (m.tx + 16 * y) >> 4;
    }
}

// The counterpart of turnedColumn: the row depends only on x in the quarter turns, rising for k90
// and falling for k270, and only on y in the half turn.
template <Turn T>
int64_t turnedRow(const GDMatrix& m, int64_t x, int64_t y)
{
    if constexpr (T == Turn::k90) {
        return (m.ty + 16 * x) >> 4;
    } else if constexpr (T == Turn::k180) {
        return (m.ty - 16 * y) >> 4;
    } else {
        return (m.ty - 16 * x) >> 4;
    }
}

// Device columns x0..x1 of the k rows from y into record (cleared, rows of
// (x1 - x0 + 8) / 8 bytes). Inside the bitmap a row is read straight and a
// block cut out and turned by tiles; where the mapping leaves the bitmap
// every read is held to its edge.
template <Turn T>
Result fillTurned(const vora::VORAImage& image, const GDMatrix& m, int32_t x0, int32_t x1, int32_t y, int32_t k,
                  uint8_t* record)
{
    const int32_t n = x1 - x0 + 1;
    const int32_t rowBytes = (n + 7) / 8;
    // Column and row each move in one direction along a single axis, so the two opposite corners
    // bound every pixel between them. They may come out descending, hence the min and max wherever
    // they are used.
    const int64_t c0 = turnedColumn<T>(m, x0, y);
    const int64_t c1 = turnedColumn<T>(m, x1, y + k - 1);
    const int64_t r0 = turnedRow<T>(m, x0, y);
    const int64_t r1 = turnedRow<T>(m, x1, y + k - 1);
    const bool inside = std::min(c0, c1) >= 0 && std::max(c0, c1) < image.width && std::min(r0, r1) >= 0 &&
                        std::max(r0, r1) < image.height;
    if (!inside) {
        for (int32_t j = 0; j < k; ++j) {
            uint8_t* out = record + ptrdiff_t(j) * rowBytes;
            for (int32_t i = 0; i < n; ++i) {
                // Each pixel is mapped and clamped by itself, so the bitmap's edge pixels repeat
                // outside it. The upper bounds need a bitmap at least one pixel wide and high,
                // which turnedBlock has checked.
                const auto c =
                    static_cast<int32_t>(std::clamp<int64_t>(turnedColumn<T>(m, x0 + i, y + j), 0, image.width - 1));
                const auto r =
                    static_cast<int32_t>(std::clamp<int64_t>(turnedRow<T>(m, x0 + i, y + j), 0, image.height - 1));
                // Bits run from the highest down: column 10 is in byte 1, at shift 7 - 2 = 5.
                const uint8_t byte = image.baseAddr[ptrdiff_t(r) * image.rowBytes + c / 8];
                if ((byte >> (7 - c % 8)) & 1) {
                    // Only ones are written, so the record must arrive cleared.
                    out[i / 8] = static_cast<uint8_t>(out[i / 8] | (0x80 >> (i % 8)));
                }
            }
        }
        return kOK;
    }
    const auto low = [](int64_t a, int64_t b) { return static_cast<int32_t>(std::min(a, b)); };
    const auto high = [](int64_t a, int64_t b) { return static_cast<int32_t>(std::max(a, b)); };
    // One device row is one bitmap column in the quarter turns (c0 equals c1) and one bitmap row
    // in the half turn (r0 equals r1), so it is read without a work block.
    if (k == 1) {
        if constexpr (T == Turn::k90) {
            render::image::RotateRaster90(&image, low(c0, c1), low(r0, r1), high(r0, r1), record);
        } else if constexpr (T == Turn::k180) {
            render::image::RotateRaster180(&image, low(r0, r1), low(c0, c1), high(c0, c1), record);
        } else {
            render::image::RotateRaster270(&image, low(c0, c1), low(r0, r1), high(r0, r1), record);
        }
        return kOK;
    }
    // The block unturned: k columns by n rows for the quarter turns, n by k for the half.
    const bool quarter = T != Turn::k180;
    // For a quarter turn with n = 100 and k = 8 the work block is 8 columns by 100 rows, one byte
    // a row, 100 bytes in all.
    const int32_t workWidth = quarter ? k : n;
    const int32_t workHeight = quarter ? n : k;
    const int32_t workRowBytes = (workWidth + 7) / 8;
    OwnedBlock<uint8_t> work(static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(workRowBytes * workHeight), 1)));
    if (!work) {
        return kMemFull;
    }
    vora::VORAImage block{work.get(), workWidth, workHeight, workRowBytes, 1};
    // Cuts the source rectangle so that its low corner becomes the block's origin. The turn can
    // then work on the block alone, without the translation.
    extractBlock(&image, &block, low(c0, c1), 0, low(r0, r1), high(r0, r1));
    // A view onto the caller's record, so the turned bits land there directly; only the work block
    // is freed on return.
    vora::VORAImage turned{record, n, k, rowBytes, 1};
    if constexpr (T == Turn::k90) {
        render::image::RotateImage90(&block, &turned);
    } else if constexpr (T == Turn::k180) {
        render::image::RotateImage180(&block, &turned);
    } else {
        render::image::RotateImage270(&block, &turned);
    }
    return kOK;
}

template <Turn T>
Result turnedBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    const vora::VORAImage& image = dev->image;
    // Beyond the page rows this asks for a bitmap with at least one pixel, since fillTurned clamps
    // to width - 1 and height - 1.
    if (y0 > y1 || x0 > x1 || !rowOnPage(dev, y0) || !rowOnPage(dev, y1) || image.baseAddr == nullptr ||
        image.width <= 0 || image.height <= 0) {
        return kBadArg;
    }
    const int32_t rowBytes = (x1 - x0 + 8) / 8;
    return byBands(dev, y0, y1, [&](int32_t band, int32_t row, int32_t k) {
        CMonoBandTbl* table = nullptr;
        OwnedBlock<uint8_t> bits;
        Result r = recordBand(dev, band, uint32_t(rowBytes * k), table, bits);
        if (r != kOK) {
            return r;
        }
        // byBands gives a row inside the band, while the mapping needs the page row: band 2 with
        // height 64 and row 5 is page row 133.
        r = fillTurned<T>(image, dev->imageMatrix, x0, x1, band * dev->bandHeight + row, k, bits.get());
        // The band's bitmap state is set only once the bits are ready, so a failed fill does not
        // touch it.
        if (r == kOK) {
            r = table->PcodeControlBitmap(dev);
        }
        if (r != kOK) {
            return r;
        }
        // Ownership leaves bits only here, with release; on the earlier returns the block is freed
        // by its owner.
        return table->GetPcode()->MakePcodeChar(static_cast<uint16_t>(x0), static_cast<uint16_t>(x1),
                                                static_cast<uint8_t>(row), static_cast<uint8_t>(row + k - 1),
                                                bits.release(), static_cast<uint16_t>(rowBytes), 0, 1);
    });
}

}  // namespace

Result SetPCode90BitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return turnedBlock<Turn::k90>(x0, x1, y0, y1, dev);
}

Result SetPCode90BitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return turnedBlock<Turn::k90>(x0, x1, y, y, dev);
}

Result SetPCode180BitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return turnedBlock<Turn::k180>(x0, x1, y0, y1, dev);
}

Result SetPCode180BitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return turnedBlock<Turn::k180>(x0, x1, y, y, dev);
}

Result SetPCode270BitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return turnedBlock<Turn::k270>(x0, x1, y0, y1, dev);
}

Result SetPCode270BitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return turnedBlock<Turn::k270>(x0, x1, y, y, dev);
}

namespace {

// The halftoning kinds and their samplers by walk (general, Diagonal,
// REVDiagonal) and form (16.16, 28.4).
enum class ImageKind { kGray, kIndex, kOpaque };

// The type is taken from the first sampler, so the other five must share its signature or the
// table does not compile. The subscripts are ImageScan's walk and fx4.
constexpr decltype(&dScanImage) kGrayOne[3][2] = {{&dScanImage, &dScanImageFX4},
                                                  {&dScanImageDiagonal, &dScanImageDiagonalFX4},
                                                  {&dScanImageREVDiagonal, &dScanImageREVDiagonalFX4}};
// Separate from the one-plane table because these samplers fill two planes, low and high, and have
// a different signature.
constexpr decltype(&dScanImagePGI) kGrayPGI[3][2] = {{&dScanImagePGI, &dScanImagePGIFX4},
                                                     {&dScanImagePGIDiagonal, &dScanImagePGIDiagonalFX4},
                                                     {&dScanImagePGIREVDiagonal, &dScanImagePGIREVDiagonalFX4}};
// The index samplers also take the device's imageTable, which is why halftoneImage refuses this
// kind without one.
constexpr decltype(&dScanIndexImage) kIndexOne[3][2] = {{&dScanIndexImage, &dScanIndexImageFX4},
                                                        {&dScanIndexImageDiagonal, &dScanIndexImageDiagonalFX4},
                                                        {&dScanIndexImageREVDiagonal, &dScanIndexImageREVDiagonalFX4}};
constexpr decltype(&dScanIndexImagePGI) kIndexPGI[3][2] = {
    {&dScanIndexImagePGI, &dScanIndexImagePGIFX4},
    {&dScanIndexImagePGIDiagonal, &dScanIndexImagePGIDiagonalFX4},
    {&dScanIndexImagePGIREVDiagonal, &dScanIndexImagePGIREVDiagonalFX4}};
// The opaque mask samplers take two ready levels in place of a tone table, one for each value of a
// mask bit.
constexpr decltype(&dScanOpaqueMask) kOpaqueOne[3][2] = {{&dScanOpaqueMask, &dScanOpaqueMaskFX4},
                                                         {&dScanOpaqueMaskDiagonal, &dScanOpaqueMaskDiagonalFX4},
                                                         {&dScanOpaqueMaskREVDiagonal, &dScanOpaqueMaskREVDiagonalFX4}};
constexpr decltype(&dScanOpaqueMaskPGI) kOpaquePGI[3][2] = {
    {&dScanOpaqueMaskPGI, &dScanOpaqueMaskPGIFX4},
    {&dScanOpaqueMaskPGIDiagonal, &dScanOpaqueMaskPGIDiagonalFX4},
    {&dScanOpaqueMaskPGIREVDiagonal, &dScanOpaqueMaskPGIREVDiagonalFX4}};

// One image paint's sampling: the kind, walk and form, and the screen row.
struct ImageScan {
    const device* dev;
    ImageKind kind;
    int walk;  // 0 general, 1 Diagonal, 2 REVDiagonal
    // 0 for 16.16 and 1 for 28.4, used directly as the second subscript. It must agree with the
    // form in which the walk's u and v were made.
    int fx4;
    bool pgi;
    // Both levels have already been through the tone table, and only the kOpaque samplers read
    // them.
    uint8_t oneLevel;
    uint8_t zeroLevel;
    // Borrowed from halftoneImage, which keeps it for the whole paint; null when the walk is
    // general.
    const ptrdiff_t* table;

    // Samples one device row. low is the only plane on a page that is not PGI, and high is null
    // then. start, first and end mark the screen row's beginning, the threshold for the first
    // column and the end of that row.
    void row(uint8_t* low, uint8_t* high, int32_t n, int32_t rowBytes, const ImageWalk& at, const uint8_t* start,
             const uint8_t* first, const uint8_t* end) const
    {
        const vora::VORAImage* image = &dev->image;
        const GDMatrix* m = &dev->imageMatrix;
        const uint8_t* tone = dev->toneTable;
        switch (kind) {
        case ImageKind::kGray:
            // Both arms of the conditional must have type void, so the result of the one-plane
            // sampler is cast away.
            pgi ? kGrayPGI[walk][fx4](low, high, n, image, at.u, at.v, m, start, first, end, tone, table)
                : void(kGrayOne[walk][fx4](low, n, rowBytes, image, at.u, at.v, m, start, first, end, tone, table));
            break;
        case ImageKind::kIndex:
            pgi ? kIndexPGI[walk][fx4](low, high, n, image, dev->imageTable, at.u, at.v, m, start, first, end, tone,
                                       table)
                : void(kIndexOne[walk][fx4](low, n, rowBytes, image, dev->imageTable, at.u, at.v, m, start, first, end,
                                            tone, table));
            break;
        case ImageKind::kOpaque:
            pgi ? kOpaquePGI[walk][fx4](low, high, n, image, at.u, at.v, m, start, first, end, oneLevel, zeroLevel,
                                        table)
                : void(kOpaqueOne[walk][fx4](low, n, rowBytes, image, at.u, at.v, m, start, first, end, oneLevel,
                                             zeroLevel, table));
            break;
        }
    }
};

uint8_t toned(const device* dev, uint8_t gray)
{
    return dev->toneTable != nullptr ? dev->toneTable[gray] : gray;
}

// The halftoning pairs: a Block call (block set) takes a position table for
// axis-aligned matrices, a Raster call always walks the matrix.
Result halftoneImage(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev, ImageKind kind, bool block)
{
    const vora::VORAImage& image = dev->image;
    const VORADither* screen = dev->dither;
    // The screen's width and height are used as divisors below, so zero is refused along with
    // missing thresholds.
    if (y0 > y1 || x0 > x1 || x0 < 0 || !rowOnPage(dev, y0) || !rowOnPage(dev, y1) || image.baseAddr == nullptr ||
        image.width <= 0 || image.height <= 0 || screen == nullptr || screen->thresholds == nullptr ||
        screen->width == 0 || screen->height == 0 || (kind == ImageKind::kIndex && dev->imageTable == nullptr)) {
        return kBadArg;
    }
    const bool pgi = dev->pgiMode == 1;
    const int32_t n = x1 - x0 + 1;
    // Whole bytes, not whole words: a bitmap record carries no row length,
    // the printer reads its rows as wide as its columns.
    const int32_t rowBytes = (x1 - x0 + 8) / 8;
    // The form is chosen once from the image's size and then used for both the walk and the
    // sampler, since the same u and v mean different positions in the two forms.
    const ImageCoordForm form = GDImageCoordForm(image.width, image.height);
    ImageWalk at = GDImageWalk(dev->imageMatrix, dev->imageOrigin, x0, y0, form);
    const GDMatrix& m = dev->imageMatrix;
    ImageScan scan{dev,
                   kind,
                   0,
                   form == ImageCoordForm::kFX4 ? 1 : 0,
                   pgi,
                   toned(dev, dev->maskOneGray),
                   toned(dev, dev->maskZeroGray),
                   nullptr};
    OwnedBlock<ptrdiff_t> table;
    if (block) {
        // Only a and d set gives walk 1, only b and c set gives walk 2, and anything else stays
        // general. In the two special cases one source coordinate is constant along a device row,
        // so positions can be worked out ahead.
        scan.walk = m.a != 0 && m.b == 0 && m.c == 0 && m.d != 0   ? 1
                    : m.a == 0 && m.b != 0 && m.c != 0 && m.d == 0 ? 2
                                                                   : 0;
    }
    if (scan.walk != 0) {
        // Without a table the block is walked in the general form.
        table.reset(static_cast<ptrdiff_t*>(VORAMem_Alloc(static_cast<uint32_t>(sizeof(ptrdiff_t) * size_t(n)), 0)));
        // One entry for each of the n columns, built once from the starting point and shared by
        // all rows of the block.
        if (table) {
            (scan.fx4 != 0 ? dGetImagePositionFX4 : dGetImagePosition)(&image, n, at.u, at.v, &m, table.get());
        } else {
            scan.walk = 0;
        }
        scan.table = table.get();
    }
    const int32_t width = screen->width;
    const uint8_t* thresholds = screen->thresholds;
    const uint8_t* screenEnd = thresholds + ptrdiff_t{width} * screen->height;
    // The screen is tied to the page and not to the paint, so neighbouring paints continue one
    // pattern. With a screen 16 high, y0 = 35 starts at screen row 3.
    const uint8_t* rowStart = thresholds + ptrdiff_t{y0 % screen->height} * width;
    // On a PGI page the column counts threefold: with screen width 16 and x0 = 10 the offset is 30
    // % 16 = 14, otherwise 10. The product is formed in 64 bits so that it cannot overflow.
    const int32_t firstOffset = static_cast<int32_t>((pgi ? 3 * int64_t{x0} : int64_t{x0}) % width);
    const uint32_t planeBytes = static_cast<uint32_t>(rowBytes);
    return byBands(dev, y0, y1, [&](int32_t band, int32_t row, int32_t k) {
        CMonoBandTbl* bandTable = nullptr;
        OwnedBlock<uint8_t> low;
        Result r = recordBand(dev, band, planeBytes * uint32_t(k), bandTable, low);
        if (r != kOK) {
            return r;
        }
        OwnedBlock<uint8_t> high(pgi ? static_cast<uint8_t*>(VORAMem_Alloc(planeBytes * uint32_t(k), 1)) : nullptr);
        // The low plane is freed by its owner on this return.
        if (pgi && !high) {
            return kMemFull;
        }
        for (int32_t j = 0; j < k; ++j) {
            scan.row(low.get() + ptrdiff_t(j) * rowBytes, pgi ? high.get() + ptrdiff_t(j) * rowBytes : nullptr, n,
                     rowBytes, at, rowStart, rowStart + firstOffset, rowStart + width);
            // at and rowStart are captured by reference and run on through all bands, so neither
            // the image nor the screen restarts at a band boundary.
            at.u += at.rowU;
            at.v += at.rowV;
            rowStart += width;
            // After the last screen row the pattern starts again from the top.
            if (rowStart >= screenEnd) {
                rowStart = thresholds;
            }
        }
        // Set after the sampling and just before the record, so a band whose planes could not be
        // had keeps its state.
        r = bandTable->PcodeControlImage(dev);
        if (r != kOK) {
            return r;
        }
        CPcodeManager* manager = bandTable->GetPcode();
        const auto first = static_cast<uint8_t>(row);
        const auto last = static_cast<uint8_t>(row + k - 1);
        // The two-plane maker takes high before low, the reverse of the samplers' order. Both
        // blocks are released in the same call.
        return pgi ? manager->MakePcodePGIBitmap(static_cast<uint16_t>(x0), static_cast<uint16_t>(x1), first, last,
                                                 high.release(), low.release(), static_cast<uint16_t>(rowBytes), 1)
                   : manager->MakePcodeBitmap(static_cast<uint16_t>(x0), static_cast<uint16_t>(x1), first, last,
                                              low.release(), static_cast<uint16_t>(rowBytes), 1);
    });
}

// The transparent mask: its own bits, one plane on every page kind, the
// start point worked out afresh at each band's first row.
Result maskImage(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev, bool raster)
{
    const vora::VORAImage& image = dev->image;
    if (y0 > y1 || x0 > x1 || x0 < 0 || !rowOnPage(dev, y0) || !rowOnPage(dev, y1) || image.baseAddr == nullptr ||
        image.width <= 0 || image.height <= 0) {
        return kBadArg;
    }
    const int32_t n = x1 - x0 + 1;
    const int32_t rowBytes = (x1 - x0 + 8) / 8;
    const ImageCoordForm form = GDImageCoordForm(image.width, image.height);
    // There is one sampler for each form and no table variant, so block and raster calls walk the
    // matrix alike.
    const auto scanRow = form == ImageCoordForm::kFX4 ? &dScanMaskImageFX4 : &dScanMaskImage;
    return byBands(dev, y0, y1, [&](int32_t band, int32_t row, int32_t k) {
        CMonoBandTbl* table = nullptr;
        OwnedBlock<uint8_t> bits;
        Result r = recordBand(dev, band, uint32_t(rowBytes * k), table, bits);
        if (r != kOK) {
            return r;
        }
        ImageWalk at = GDImageWalk(dev->imageMatrix, dev->imageOrigin, x0, band * dev->bandHeight + row, form);
        uint8_t* out = bits.get();
        for (int32_t j = 0; j < k; ++j) {
            // The sampler returns where the next row begins, so out follows its answer and is not
            // advanced by rowBytes here.
            out = scanRow(out, n, &image, at.u, at.v, &dev->imageMatrix);
            at.u += at.rowU;
            at.v += at.rowV;
        }
        r = table->PcodeControlMaskImage(dev);
        if (r != kOK) {
            return r;
        }
        r = table->GetPcode()->MakePcodeBitmap(static_cast<uint16_t>(x0), static_cast<uint16_t>(x1),
                                               static_cast<uint8_t>(row), static_cast<uint8_t>(row + k - 1),
                                               bits.release(), static_cast<uint16_t>(rowBytes), 1);
        if (r == kOK && raster) {
            // The band's state is brought back after the span; its result is not used.
            (void)table->PcodeControlMaskImage(dev);
        }
        return r;
    });
}

}  // namespace

Result SetPCodeImageRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return halftoneImage(x0, x1, y, y, dev, ImageKind::kGray, false);
}

Result SetPCodeImageBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return halftoneImage(x0, x1, y0, y1, dev, ImageKind::kGray, true);
}

Result SetPCodeIndexImageRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return halftoneImage(x0, x1, y, y, dev, ImageKind::kIndex, false);
}

Result SetPCodeIndexImageBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return halftoneImage(x0, x1, y0, y1, dev, ImageKind::kIndex, true);
}

Result SetPCodeOpaqueMaskRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return halftoneImage(x0, x1, y, y, dev, ImageKind::kOpaque, false);
}

Result SetPCodeOpaqueMaskBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return halftoneImage(x0, x1, y0, y1, dev, ImageKind::kOpaque, true);
}

// The true flag makes maskImage set the band's mask state once more after a successful record; the
// block form below does without that.
Result SetPCodeMaskRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return maskImage(x0, x1, y, y, dev, true);
}

Result SetPCodeMaskBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return maskImage(x0, x1, y0, y1, dev, false);
}

// Each pair holds the emitter for several rows first and the one for a single row second. Line and
// rectangle sets share SetPCodeRectangle and differ only in the single-row emitter. The bitmap
// pairs run unturned, 90, 180, 270, and that order is the index. The table is static, so the
// reference stays valid for the program's life.
const MonoEmitterTable& pc2mEmitters()
{
    static constexpr MonoEmitterTable kTable = {
        .lineSets = {&SetPCodeRectangle, &SetPCodeLset},
        .rectangleSets = {&SetPCodeRectangle, &SetPCodeRectset},
        .xorLineSets = {&SetPCodeXORRectangle, &SetPCodeXORLset},
        .grayImage = {&SetPCodeImageBlock, &SetPCodeImageRaster},
        .indexImage = {&SetPCodeIndexImageBlock, &SetPCodeIndexImageRaster},
        .opaqueMask = {&SetPCodeOpaqueMaskBlock, &SetPCodeOpaqueMaskRaster},
        .mask = {&SetPCodeMaskBlock, &SetPCodeMaskRaster},
        .bitmaps = {{&SetPCodeBitmapBlock, &SetPCodeBitmapRaster},
                    {&SetPCode90BitmapBlock, &SetPCode90BitmapRaster},
                    {&SetPCode180BitmapBlock, &SetPCode180BitmapRaster},
                    {&SetPCode270BitmapBlock, &SetPCode270BitmapRaster}},
    };
    return kTable;
}

}  // namespace render::mono
