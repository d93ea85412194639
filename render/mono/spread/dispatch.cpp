// The spread's guards, the refusal of a record, and the bitmap and glyph
// dispatch both libraries share.

#include "dispatch.h"

#include <cassert>

namespace render::mono::spread_detail {

void reject(SpreadMode* mode, [[maybe_unused]] bool assertRecords)
{
    if (mode != nullptr) {
        ++mode->rejectedRecords;
    }
    assert(!assertRecords && "a spread record lies outside the band or needs an empty slot");
}

bool bitmapInside(const SpreadMode& mode, const uint8_t* data, int32_t rowBytes, int32_t first, int32_t last,
                  int32_t x0, int32_t x1)
{
    return stateHolds(mode) && rowsInside(mode, first, last) && columnsInside(mode, x0, x1) && data != nullptr &&
           mode.srcColumnOffset >= 0 && mode.srcRowOffset >= 0 &&
           static_cast<int64_t>(mode.srcColumnOffset) + (x1 - x0) < static_cast<int64_t>(rowBytes) * 8;
}

namespace {

// What a bitmap worker reads besides the record.
struct Needs {
    bool function;
    bool pattern;
    bool mask;
    bool srcColor;
};

bool holds(const SpreadMode& mode, const Needs& needs)
{
    return (!needs.function || mode.logicalFunc != nullptr) && (!needs.pattern || slotHolds(mode.pattern)) &&
           (!needs.mask || slotHolds(mode.mask)) && (!needs.srcColor || slotHolds(mode.srcColor));
}

bool bitmapUsable(const SpreadMode& mode, const IMBitmap* bitmap, const Needs& needs)
{
    return bitmap != nullptr && holds(mode, needs) &&
           bitmapInside(mode, bitmap->data, bitmap->rowBytes, bitmap->first, bitmap->last, bitmap->x0, bitmap->x1);
}

constexpr Needs kPatternOnly{true, true, false, false};
constexpr Needs kPatternMask{true, true, true, false};
constexpr Needs kPatternSrcColor{true, true, false, true};
constexpr Needs kAll{true, true, true, true};
constexpr Needs kSrcColor{false, false, false, true};
constexpr Needs kNothing{false, false, false, false};

}  // namespace

void dispatchBitmap(const BitmapWorkers& workers, bool assertRecords, SpreadMode* mode, const IMBitmap* bitmap)
{
    if (mode == nullptr) {
        reject(mode, assertRecords);
        return;
    }
    const bool copy = mode->logicalFunc == logicalFuncTable[0xCC];
    SpreadWorker<IMBitmap> worker = nullptr;
    Needs needs{};
    if (mode->patternOpaque != 0) {
        if (mode->srcOpaque != 0) {
            worker = copy ? workers.Src_Opaque_S : workers.Pat_Opaque_Src_Opaque;
            needs = copy ? kNothing : kPatternOnly;
        } else {
            worker = copy ? workers.Src_Transparent_S : workers.Pat_Opaque_Src_Transparent;
            needs = copy ? kSrcColor : kPatternSrcColor;
        }
    } else {
        worker = mode->srcOpaque != 0 ? workers.Pat_Transparent_Src_Opaque : workers.Pat_Transparent_Src_Transparent;
        needs = mode->srcOpaque != 0 ? kPatternMask : kAll;
    }
    if (!bitmapUsable(*mode, bitmap, needs)) {
        reject(mode, assertRecords);
        return;
    }
    worker(mode, bitmap);
}

// A glyph's source is always transparent.
void dispatchChar(const BitmapWorkers& workers, bool assertRecords, SpreadMode* mode, const IMBitmap* bitmap)
{
    if (mode == nullptr) {
        reject(mode, assertRecords);
        return;
    }
    if (mode->patternOpaque == 0) {
        if (!bitmapUsable(*mode, bitmap, kAll)) {
            reject(mode, assertRecords);
            return;
        }
        workers.Pat_Transparent_Src_Transparent(mode, bitmap);
        return;
    }
    if (mode->logicalFunc != logicalFuncTable[0xCC]) {
        if (!bitmapUsable(*mode, bitmap, kPatternSrcColor)) {
            reject(mode, assertRecords);
            return;
        }
        workers.Pat_Opaque_Src_Transparent(mode, bitmap);
        return;
    }
    // The tile test reads the source-colour slot whichever worker follows.
    if (!bitmapUsable(*mode, bitmap, kSrcColor)) {
        reject(mode, assertRecords);
        return;
    }
    (CheckPattern(&mode->srcColor) != 0 ? workers.Src_Transparent_S_BLACK : workers.Src_Transparent_S)(mode, bitmap);
}

namespace {

// Accumulates without branching, so long lists cost little to check.
template <class Entry, class Inside>
bool allInside(const Entry* entries, int32_t count, Inside inside)
{
    if (count > 0 && entries == nullptr) {
        return false;
    }
    bool ok = true;
    for (int32_t i = 0; i < count; ++i) {
        ok &= inside(entries[i]);
    }
    return ok;
}

}  // namespace

bool recordInside(const SpreadMode& mode, const _lsetdata* entries, int32_t count)
{
    const int64_t columns = static_cast<int64_t>(mode.rowBytes) * 8;
    return allInside(entries, count, [&](const _lsetdata& e) {
        return (e.x0 <= e.x1) & (e.x1 < columns) & (e.row < mode.height);
    });
}

bool recordInside(const SpreadMode& mode, const IMPolyRaster2& list)
{
    const int64_t columns = static_cast<int64_t>(mode.rowBytes) * 8;
    return (list.count == 0 || list.first + list.count <= mode.height) &&
           allInside(list.data, list.count,
                     [&](const _cmplsetdata& e) { return (e.x0 <= e.x1) & (e.x1 < columns); });
}

bool recordInside(const SpreadMode& mode, const PcodeVsetData* entries, int32_t count)
{
    const int64_t columns = static_cast<int64_t>(mode.rowBytes) * 8;
    return allInside(entries, count, [&](const PcodeVsetData& e) {
        return (e.x < columns) & (e.row + e.rows <= mode.height);
    });
}

bool recordInside(const SpreadMode& mode, const IMPolyRectangle& list)
{
    return allInside(list.data, list.count, [&](const PcodeRectsetData& e) {
        return columnsInside(mode, e.left, e.right) & rowsInside(mode, e.top, e.bottom);
    });
}

bool recordInside(const SpreadMode& mode, const IMRectangle& r)
{
    return columnsInside(mode, r.x0, r.x1) && rowsInside(mode, r.first, r.last);
}

}  // namespace render::mono::spread_detail
