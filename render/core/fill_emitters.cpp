// The fill emitters: pieces of fills, dots and strokes cut at band
// boundaries into the bands' set buffers and lists, and the flushes that end
// a paint. Pieces outside the page's bands are refused; columns are kept
// inside the band raster.

#include "render/core/fill_emitters.h"

#include <algorithm>

#include "render/core/band.h"
#include "render/core/line_rows.h"
#include "render/core/memory.h"

namespace render {

namespace {

// Routes spans, columns and rectangles to the bands they touch. The emitters check the rows, clamp
// the columns, find each band's table and have its manager made when allowed, before storing
// anything. Lset, vset and rectset pieces wait in band buffers, and each one widens a range of
// touched bands kept in the device. The matching dEncodeRemained call walks that range, flushes it
// and resets it, so it belongs after the last piece of a paint. Rectangles and CMPLset rows go to
// the band at once, and LineRows stores lset spans with the band lookup kept from row to row.
CColorBandTbl* tableOf(const device* dev, int32_t band)
{
    return dev->pcodeGlobal->GetBandTbl(static_cast<uint16_t>(band));
}

bool rowInPage(const device* dev, int32_t y)
{
    // The sign is tested first because division truncates toward zero: with bands of 64 rows, row
    // -5 would otherwise count as band 0.
    return y >= 0 && y / dev->bandHeight < dev->pcodeGlobal->GetBandCount();
}

// Keeps x0..x1 inside the raster; false when nothing of it is left.
bool clampColumns(const device* dev, int32_t& x0, int32_t& x1)
{
    x0 = std::max(x0, 0);
    x1 = std::min(x1, dRasterWidth(dev) - 1);
    return x0 <= x1;
}

// Grows an inclusive band range: 3..5 widened by 7 becomes 3..7. Band 6 may have received nothing,
// so the flushes pass over a band without a buffer.
void widen(int16_t& low, int16_t& high, int32_t band)
{
    low = static_cast<int16_t>(std::min<int32_t>(low, band));
    high = static_cast<int16_t>(std::max<int32_t>(high, band));
}

// The band's manager, made when the paint may create bands. kOK with
// *present false means the piece is dropped.
Result ensureManager(CColorBandTbl* table, int32_t band, device* dev, bool force, bool& present)
{
    if (table == nullptr) {
        present = false;
        return kBadArg;  // a band past the page's tables
    }
    present = table->IsExisted() != 0;
    // A band that may not be created is no error: kOK lets a piece spanning several bands go on to
    // the next one. force overrides createBands.
    if (present || (!force && dev->createBands == 0)) {
        return kOK;
    }
    const Result result = table->NewPcodeManager(static_cast<uint16_t>(band), dev);
    present = result == kOK;
    return result;
}

// Flushes the bands low..high in rising order and stops at the first failure. low and high refer
// to the device's own fields, and they are reset even after a failure, so a second call does not
// retry the bands left over.
template <class Flush>
Result encodeRemained(device* dev, int16_t& low, int16_t& high, Flush flush)
{
    Result result = kOK;
    for (int32_t band = low; band <= high && result == kOK; ++band) {
        CColorBandTbl* table = tableOf(dev, band);
        result = table != nullptr ? flush(table) : kBadArg;
    }
    low = kNoBandMin;
    high = kNoBandMax;
    return result;
}

}  // namespace

int32_t dRasterWidth(const device* dev)
{
    const int32_t mode = dev->pageMode;
    // Other page modes lose the last column: a page 600 wide has columns 0..599 in mode 0, but
    // 0..598 in mode 2.
    const bool full = mode == 0 || mode == 1 || mode == 8 || mode == 9;
    return full ? dev->pageWidth : dev->pageWidth - 1;
}

Result SetPCodeLset(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    if (!rowInPage(dev, y)) {
        return kBadArg;
    }
    if (!clampColumns(dev, x0, x1)) {
        return kOK;
    }
    const int32_t band = y / dev->bandHeight;
    CColorBandTbl* table = tableOf(dev, band);
    bool present = false;
    Result result = ensureManager(table, band, dev, false, present);
    if (result != kOK || !present) {
        return result;
    }
    // This has to come before the buffer is fetched and written: the entry goes in at head.count
    // with no bounds check here, so the room must already be there.
    result = table->SecureRaster(dev);
    if (result != kOK) {
        return result;
    }
    LsetBuffer* buffer = table->GetLsetBuf();
    const int32_t width = x1 - x0 + 1;
    PcodeLsetData& e = buffer->entries()[buffer->head.count];
    // Rows are stored relative to the band so that they fit a byte: row 130 in a band whose top is
    // 128 becomes 2.
    e.row = static_cast<uint8_t>(y - table->GetBandTop());
    e.x = static_cast<uint16_t>(x0);
    e.width = static_cast<uint16_t>(width);
    // The first entry decides whether the buffer is narrow, and one wider entry ends that for
    // good. Widths 20, 300, 10 in a narrow job give 0xFF, then 0, and the last one does not
    // restore it.
    if (buffer->head.count++ == 0) {
        buffer->head.narrow = (dev->flags & kFlagNarrow) != 0 && width <= 255 ? 0xFF : 0;
    } else if (width > 255) {
        buffer->head.narrow = 0;
    }
    widen(dev->lsetBandMin, dev->lsetBandMax, band);
    return kOK;
}

// direct_ holds only when the device's line emitter is SetPCodeLset itself; then rows may go
// straight into the lset buffer instead of through the pointer. The emitter, the flags and the
// raster width are read once here, so they must not change while the object is in use.
LineRows::LineRows(device* dev)
    : dev_(dev), direct_(dev->lineEmitter == &SetPCodeLset), narrowJob_((dev->flags & kFlagNarrow) != 0),
      lastColumn_(dRasterWidth(dev) - 1)
{}

// Brings the cached band, manager and buffer into line with row y, then stores the span with
// put(). It returns nothing, so failures are handed to keep().
void LineRows::addSlowly(int32_t x0, int32_t x1, int32_t y)
{
    if (!direct_) {
        keep(dev_->lineEmitter(x0, x1, y, dev_));
        return;
    }
    // One unsigned comparison catches rows on both sides of the cached band. With bandFirst_ 128
    // and rows_ 64, row 127 gives -1, which wraps to a huge value, and row 192 gives 64; both lead
    // to a new lookup.
    if (static_cast<uint64_t>(int64_t{y} - bandFirst_) >= rows_) {
        if (!rowInPage(dev_, y)) {
            keep(kBadArg);
            return;
        }
        band_ = y / dev_->bandHeight;
        bandFirst_ = band_ * dev_->bandHeight;
        rows_ = static_cast<uint32_t>(dev_->bandHeight);
        table_ = tableOf(dev_, band_);
        rowBase_ = table_->GetBandTop();
        // What was learned about the previous band must go with it, or the span would land in that
        // band's buffer and the new band would miss the range.
        buffer_ = nullptr;
        present_ = false;
        dropped_ = false;
        widened_ = false;
    }
    x0 = std::max(x0, 0);
    x1 = std::min(x1, lastColumn_);
    if (x0 > x1 || dropped_) {
        return;
    }
    if (!present_) {
        const Result made = ensureManager(table_, band_, dev_, false, present_);
        if (made != kOK) {
            keep(made);
            return;
        }
        if (!present_) {
            // The paint may not create bands: the band's rows are dropped.
            dropped_ = true;
            return;
        }
        buffer_ = table_->GetLsetBuf();
    }
    // A full buffer needs SecureRaster to make room again. The pointer is read back even when that
    // fails, so the cached one keeps matching the table's.
    if (buffer_ == nullptr || buffer_->head.count >= kLsetEntries) {
        const Result secured = table_->SecureRaster(dev_);
        buffer_ = table_->GetLsetBuf();
        if (secured != kOK) {
            keep(secured);
            return;
        }
    }
    put(x0, x1, y);
}

// Adds the cached band to the device's range so that dEncodeRemainedLset reaches it. widened_
// records that this is done and is cleared when addSlowly moves to another band.
void LineRows::widenBands()
{
    widen(dev_->lsetBandMin, dev_->lsetBandMax, band_);
    widened_ = true;
}

// Cuts a one-pixel-wide column into one vset entry per band. Both end rows must be on the page; a
// column outside the raster is ignored with kOK.
Result SetPCodeVset(int32_t x, int32_t y0, int32_t y1, device* dev)
{
    if (y0 > y1 || !rowInPage(dev, y0) || !rowInPage(dev, y1)) {
        return kBadArg;
    }
    // The copy lets clampColumns serve as a pure test: with one column at both ends, either it
    // lies inside and stays unchanged, or the range turns empty.
    int32_t x1 = x;
    if (!clampColumns(dev, x, x1)) {
        return kOK;
    }
    const int32_t height = dev->bandHeight;
    int32_t remaining = y1 - y0 + 1;
    int32_t row = y0 % height;
    int32_t band = y0 / height;
    // With bands of 64 rows, rows 60..130 are 71 rows from row 60 of band 0: 4 rows there, 64 in
    // band 1 and 3 in band 2.
    int32_t rows = row + remaining < height ? remaining : height - row;
    Result result = kOK;
    while (result == kOK && remaining > 0) {
        CColorBandTbl* table = tableOf(dev, band);
        bool present = false;
        result = ensureManager(table, band, dev, false, present);
        if (result == kOK && present) {
            result = table->SecureVRaster(dev);
            if (result == kOK) {
                VsetBuffer* buffer = table->GetVsetBuf();
                buffer->entries()[buffer->head.count++] =
                    PcodeVsetData{static_cast<uint8_t>(row), static_cast<uint8_t>(rows), static_cast<uint16_t>(x)};
                widen(dev->vsetBandMin, dev->vsetBandMax, band);
            }
        }
        // These steps run for a dropped band too, so the bands after it still get their own rows.
        remaining -= rows;
        row = 0;
        rows = std::min(remaining, height);
        ++band;
    }
    return result;
}

// Records a rectangle piece in each band's pcode directly. Nothing is buffered, so no band range
// is widened here.
Result SetPCodeRectangle(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    if (y0 > y1 || !rowInPage(dev, y0) || !rowInPage(dev, y1)) {
        return kBadArg;
    }
    if (!clampColumns(dev, x0, x1)) {
        return kOK;
    }
    // Under this flag a rectangle one column wide is stored as vset entries, which then wait for
    // dEncodeRemainedVset.
    if ((dev->flags & kFlagSpaceAndVset) != 0 && x0 == x1) {
        return SetPCodeVset(x0, y0, y1, dev);
    }
    const int32_t height = dev->bandHeight;
    const auto width = static_cast<uint16_t>(x1 - x0 + 1);
    PcodeSetsBBA pos{static_cast<uint8_t>(y0 % height), static_cast<uint16_t>(x0), {}};
    int32_t remaining = y1 - y0 + 1;
    int32_t band = y0 / height;
    int32_t rows = pos.row + remaining < height ? remaining : height - pos.row;
    Result result = kOK;
    while (result == kOK && remaining > 0) {
        CColorBandTbl* table = tableOf(dev, band);
        bool present = false;
        result = ensureManager(table, band, dev, false, present);
        if (result == kOK && present) {
            // Only after PcodeControl succeeds is the rectangle recorded; a failure ends the loop,
            // while pieces already recorded in earlier bands stay.
            result = table->PcodeControl(dev);
            if (result == kOK) {
                table->CheckPSEUDO(dev);
                result = table->GetPcode()->MakePcodeRectangle(&pos, width, static_cast<uint8_t>(rows),
                                                               static_cast<uint16_t>(height), dev->flags);
            }
        }
        // Only the first band can start partway down; each later piece starts at its band's top
        // row.
        pos.row = 0;
        remaining -= rows;
        rows = std::min(remaining, height);
        ++band;
    }
    return result;
}

Result SetPCodeRectset(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    if (!rowInPage(dev, y)) {
        return kBadArg;
    }
    if (!clampColumns(dev, x0, x1)) {
        return kOK;
    }
    const int32_t band = y / dev->bandHeight;
    CColorBandTbl* table = tableOf(dev, band);
    bool present = false;
    Result result = ensureManager(table, band, dev, false, present);
    if (result != kOK || !present) {
        return result;
    }
    result = table->SecureRect(dev);
    if (result != kOK) {
        return result;
    }
    RectsetBuffer* buffer = table->GetRectsetBuf();
    const int32_t row = y - table->GetBandTop();
    PcodeRectsetData* last = buffer->head.count > 0 ? &buffer->entries()[buffer->head.count - 1] : nullptr;
    // Rows with the same columns grow the last entry instead of adding one. If it covers rows
    // 10..12, row 13 makes it 10..13, row 12 changes nothing and row 14 starts a new entry.
    // Earlier entries are not searched.
    if (last != nullptr && last->left == x0 && last->right == x1 && last->top <= row && row <= last->bottom + 1) {
        last->bottom = static_cast<uint8_t>(std::max<int32_t>(last->bottom, row));
    } else {
        buffer->entries()[buffer->head.count++] = PcodeRectsetData{
            static_cast<uint16_t>(x0), static_cast<uint16_t>(x1), static_cast<uint8_t>(row), static_cast<uint8_t>(row)};
    }
    widen(dev->rectsetBandMin, dev->rectsetBandMax, band);
    return kOK;
}

// Takes rows already relative to one band, so nothing is cut here and a block reaching past the
// band is refused.
Result SetPCodeRectsetBlock(int32_t x0, int32_t x1, int32_t top, int32_t bottom, uint16_t band, device* dev)
{
    if (band >= dev->pcodeGlobal->GetBandCount() || top < 0 || top > bottom || bottom >= dev->bandHeight) {
        return kBadArg;
    }
    if (!clampColumns(dev, x0, x1)) {
        return kOK;
    }
    CColorBandTbl* table = tableOf(dev, band);
    bool present = false;
    Result result = ensureManager(table, band, dev, false, present);
    if (result != kOK || !present) {
        return result;
    }
    result = table->SecureRect(dev);
    if (result != kOK) {
        return result;
    }
    RectsetBuffer* buffer = table->GetRectsetBuf();
    PcodeRectsetData* last = buffer->head.count > 0 ? &buffer->entries()[buffer->head.count - 1] : nullptr;
    // A block below may merely touch the last entry, but one above must overlap it. Against rows
    // 10..20, block 21..25 gives 10..25 and block 5..10 gives 5..20, while 5..9 becomes an entry
    // of its own.
    if (last != nullptr && last->left == x0 && last->right == x1 && bottom >= last->top && top <= last->bottom + 1) {
        last->top = static_cast<uint8_t>(std::min<int32_t>(last->top, top));
        last->bottom = static_cast<uint8_t>(std::max<int32_t>(last->bottom, bottom));
    } else {
        buffer->entries()[buffer->head.count++] =
            PcodeRectsetData{static_cast<uint16_t>(x0), static_cast<uint16_t>(x1), static_cast<uint8_t>(top),
                             static_cast<uint8_t>(bottom)};
    }
    widen(dev->rectsetBandMin, dev->rectsetBandMax, band);
    return kOK;
}

int32_t CMPLsetAreaEntries(const device* dev)
{
    // One entry per row of the band: bands may be up to 255 rows tall.
    return std::max(dev->bandHeight, 64);
}

Result CMPLsetInitArea(device* dev)
{
    auto* area = static_cast<PcodeCMPLsetData*>(
        VORAMem_Alloc(sizeof(PcodeCMPLsetData) * static_cast<uint32_t>(CMPLsetAreaEntries(dev)), 1));
    if (area == nullptr) {
        return kMemFull;
    }
    // The device fields change only once the memory is there, so a failed call leaves them as they
    // were.
    dev->cmplsetUsed = 0;
    dev->cmplsetArea = area;
    return kOK;
}

Result SetPCodeCMPLset(int32_t band, uint8_t row, PcodeCMPLsetData* entries, int16_t count, device* dev)
{
    if (band < 0 || band >= dev->pcodeGlobal->GetBandCount() || count < 0 ||
        row + count > std::max(dev->bandHeight, 1)) {
        return kBadArg;
    }
    const int32_t width = dRasterWidth(dev);
    for (int16_t i = 0; i < count; ++i) {
        PcodeCMPLsetData& e = entries[i];
        // Trims the caller's own entries. In a raster 600 wide, x 590 with width 20 is cut to 10,
        // and x 600 gets width 0; the entry stays in the array so that those after it keep their
        // rows.
        e.width = static_cast<uint16_t>(e.x >= width ? 0 : std::min<int32_t>(e.width, width - e.x));
    }
    CColorBandTbl* table = tableOf(dev, band);
    bool present = false;
    // force is set, so a missing manager is made even when createBands is 0.
    const Result result = ensureManager(table, band, dev, true, present);
    if (result != kOK) {
        return result;
    }
    return table->FlushCMPLset(row, entries, count, dev);
}

Result dEncodeRemainedLset(device* dev)
{
    return encodeRemained(dev, dev->lsetBandMin, dev->lsetBandMax, [dev](CColorBandTbl* table) {
        return table->GetLsetBuf() != nullptr ? table->FlushLset(dev) : kOK;
    });
}

Result dEncodeRemainedVset(device* dev)
{
    return encodeRemained(dev, dev->vsetBandMin, dev->vsetBandMax, [dev](CColorBandTbl* table) {
        return table->GetVsetBuf() != nullptr ? table->FlushVset(dev) : kOK;
    });
}

Result dEncodeRemainedRectset(device* dev)
{
    return encodeRemained(dev, dev->rectsetBandMin, dev->rectsetBandMax, [dev](CColorBandTbl* table) {
        return table->GetRectsetBuf() != nullptr ? table->FlushRectset(dev) : kOK;
    });
}

void dClearPCodeRect(device* dev)
{
    // Unlike the set flushes, this leaves the band range as it is and skips bands without a
    // manager.
    for (int32_t band = dev->pcodeBandMin; band <= dev->pcodeBandMax; ++band) {
        CColorBandTbl* table = tableOf(dev, band);
        if (table != nullptr && table->IsExisted() != 0) {
            table->GetPcode()->RectClear();
        }
    }
}

}  // namespace render
