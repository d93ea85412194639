#pragma once
// Inside the mono spread: the dispatchers both libraries share, each with
// its one guard, and the checks the guards are made of. A record the guard
// refuses paints nothing and is counted on the state (debug builds also
// assert unless the table says otherwise).

#include <cstdint>

#include "render/mono/spread.h"
#include "render/mono/spread_rops.h"

namespace render::mono::spread_detail {

inline bool slotHolds(const IMSrcColor& slot)
{
    return slot.tile != nullptr && slot.height >= 1 && slot.rowBytes >= 1;
}

inline bool stateHolds(const SpreadMode& mode)
{
    return mode.raster != nullptr && mode.rowBytes >= 1 && mode.height >= 1;
}

inline bool columnsInside(const SpreadMode& mode, int32_t x0, int32_t x1)
{
    return x0 <= x1 && static_cast<int64_t>(x1) < static_cast<int64_t>(mode.rowBytes) * 8;
}

inline bool rowsInside(const SpreadMode& mode, int32_t first, int32_t last)
{
    return first <= last && last < mode.height;
}

// Columns x0..x1 and rows first..last inside the band, and a source whose
// rows hold bit (column offset + x1 - x0) past the state's offsets.
bool bitmapInside(const SpreadMode& mode, const uint8_t* data, int32_t rowBytes, int32_t first, int32_t last,
                  int32_t x0, int32_t x1);

// Counts the refused record on the state.
void reject(SpreadMode* mode, bool assertRecords);

void dispatchBitmap(const BitmapWorkers& workers, bool assertRecords, SpreadMode* mode, const IMBitmap* bitmap);
void dispatchChar(const BitmapWorkers& workers, bool assertRecords, SpreadMode* mode, const IMBitmap* bitmap);

// Every entry inside the band; the list's pointer may be null only when it
// is empty.
bool recordInside(const SpreadMode& mode, const _lsetdata* entries, int32_t count);
bool recordInside(const SpreadMode& mode, const IMPolyRaster2& list);
bool recordInside(const SpreadMode& mode, const PcodeVsetData* entries, int32_t count);
bool recordInside(const SpreadMode& mode, const IMPolyRectangle& list);
bool recordInside(const SpreadMode& mode, const IMRectangle& r);

inline bool recordInside(const SpreadMode& mode, const pc2m::IMPolyRaster& list)
{
    return recordInside(mode, list.data, list.count);
}
inline bool recordInside(const SpreadMode& mode, const hb2::IMPolyRaster& list)
{
    return recordInside(mode, list.data, list.count);
}
inline bool recordInside(const SpreadMode& mode, const pc2m::IMVerticalLine& list)
{
    return recordInside(mode, list.data, list.count);
}
inline bool recordInside(const SpreadMode& mode, const hb2::IMVerticalLine& list)
{
    return recordInside(mode, list.data, list.count);
}

// The fill dispatch: transparent pattern whatever the code; else no
// pattern for codes 0x00 and 0xFF, pattern copy for 0xF0, else opaque.
template <class Record>
void dispatchFill(const FillWorkers<Record>& workers, bool assertRecords, SpreadMode* mode, const Record* record)
{
    if (mode == nullptr) {
        reject(mode, assertRecords);
        return;
    }
    const GrayRop f = mode->logicalFunc;
    SpreadWorker<Record> worker = workers.opaquePattern;
    bool usable = slotHolds(mode->pattern) && f != nullptr;
    if (mode->patternOpaque == 0) {
        worker = workers.transparentPattern;
        usable = usable && slotHolds(mode->mask);
    } else if (f == logicalFuncTable[0x00] || f == logicalFuncTable[0xFF]) {
        worker = workers.noPattern;
        usable = true;
    } else if (f == logicalFuncTable[0xF0]) {
        worker = workers.patternCopy;
    }
    if (!usable || record == nullptr || !stateHolds(*mode) || !recordInside(*mode, *record)) {
        reject(mode, assertRecords);
        return;
    }
    worker(mode, record);
}

}  // namespace render::mono::spread_detail

namespace render::mono {

template <class Table>
void Spread<Table>::imBitmapSpread(SpreadMode* mode, const IMBitmap* bitmap) const
{
    spread_detail::dispatchBitmap(table_.bitmap, table_.assertRecords, mode, bitmap);
}

template <class Table>
void Spread<Table>::imCharSpread(SpreadMode* mode, const IMBitmap* glyph) const
{
    spread_detail::dispatchChar(table_.bitmap, table_.assertRecords, mode, glyph);
}

template <class Table>
void Spread<Table>::imPolyRasterSpread(SpreadMode* mode, const typename Table::PolyRaster* list) const
{
    spread_detail::dispatchFill(table_.polyRaster, table_.assertRecords, mode, list);
}

template <class Table>
void Spread<Table>::imCMPPolyRasterSpread(SpreadMode* mode, const IMPolyRaster2* list) const
{
    spread_detail::dispatchFill(table_.cmpPolyRaster, table_.assertRecords, mode, list);
}

template <class Table>
void Spread<Table>::imVerticalSpread(SpreadMode* mode, const typename Table::VerticalLine* list) const
{
    spread_detail::dispatchFill(table_.verticalLine, table_.assertRecords, mode, list);
}

template <class Table>
void Spread<Table>::imRectangleSpread(SpreadMode* mode, const IMRectangle* r) const
{
    spread_detail::dispatchFill(table_.rectangle, table_.assertRecords, mode, r);
}

}  // namespace render::mono
