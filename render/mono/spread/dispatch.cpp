// The spread's guards (lists checked several entries a step), the refusal
// of a record, and the bitmap and glyph dispatch both libraries share.

#include "dispatch.h"

#include <emmintrin.h>

#include <cassert>

namespace render::mono::spread_detail {

// Decides whether a record may be painted and, for bitmaps and glyphs, which worker paints it. The
// dispatchers choose a worker from the opacity flags and the operation, check the state, the slots
// that worker reads and the record's bounds, and then either call it or pass the record to reject,
// which counts it on the state if there is one. The recordInside overloads are the matching bounds
// checks for fills, called from dispatchFill once the state has been checked.
void reject(SpreadMode* mode, [[maybe_unused]] bool assertRecords)
{
    if (mode != nullptr) {
        ++mode->rejectedRecords;
    }
    assert(!assertRecords && "a spread record lies outside the band or needs an empty slot");
}

// columnsInside comes before the subtraction, so x1 - x0 is not negative there. The last source
// bit read must lie in the row: with rowBytes 2 and column offset 3, x1 - x0 = 12 gives bit 15 and
// passes, while 13 gives 16 and is refused.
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
    // The constants below fill these four flags by position, so their order must not change alone.
    bool function;
    bool pattern;
    bool mask;
    bool srcColor;
};

// A slot the worker does not need is not tested, so it may be empty without the record being
// refused.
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
// The source copy workers do not call the operation or read the pattern, so only the colour slot
// is asked for, or nothing when the source is opaque.
constexpr Needs kSrcColor{false, false, false, true};
constexpr Needs kNothing{false, false, false, false};

}  // namespace

void dispatchBitmap(const BitmapWorkers& workers, bool assertRecords, SpreadMode* mode, const IMBitmap* bitmap)
{
    if (mode == nullptr) {
        reject(mode, assertRecords);
        return;
    }
    // Code 0xCC yields the source whatever the pattern and destination. It selects a shorter
    // worker only under an opaque pattern; a transparent one still needs the pattern and mask.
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
    // Checked after the choice, because what must be present depends on the worker chosen.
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
    // Tested before the operation, so a transparent pattern takes the general worker even for code
    // 0xCC.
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
        // There is no early exit: entries after a bad one are still tested, so inside must cope
        // with any field values.
        ok &= inside(entries[i]);
    }
    return ok;
}

}  // namespace

namespace {

// The largest value a 16-bit field may take below a limit n >= 1.
uint16_t lastBelow(int64_t n)
{
    // Needs n >= 1, since 0 would wrap to 0xFFFF and let everything pass. 4800 columns give 4799;
    // 80000 give 0xFFFF, which no 16-bit field can exceed.
    return n - 1 > 0xFFFF ? uint16_t{0xFFFF} : static_cast<uint16_t>(n - 1);
}

bool noneSet(__m128i bad)
{
    // Each zero byte compares to 0xFF and sets one mask bit, so 0xFFFF means that all 16 bytes
    // were zero.
    return _mm_movemask_epi8(_mm_cmpeq_epi8(bad, _mm_setzero_si128())) == 0xFFFF;
}

// Lane by lane: a word past its limit (after the keep mask), or an x0 lane
// past the word after it, sets bits in the result.
__m128i outside(__m128i words, __m128i next, const uint16_t (&keep)[8], const uint16_t (&limit)[8],
                const uint16_t (&firsts)[8])
{
    const auto vector = [](const uint16_t(&lanes)[8]) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes));
    };
    // Saturating subtraction stands in for an unsigned compare: with limit 4799, a word of 4800
    // leaves 1 and one of 100 leaves 0. A limit of 0xFFFF switches the test off for that lane.
    const __m128i over = _mm_subs_epu16(_mm_and_si128(words, vector(keep)), vector(limit));
    // x0 = 20 with x1 = 10 leaves 10, a reversed span. The firsts mask drops the other lanes,
    // where the difference from the next word means nothing.
    const __m128i reversed = _mm_and_si128(_mm_subs_epu16(words, next), vector(firsts));
    return _mm_or_si128(over, reversed);
}

}  // namespace

// Eight entries (24 words: x0, x1, row and a byte not read) a step, as
// vectors; the rest one by one.
bool recordInside(const SpreadMode& mode, const _lsetdata* entries, int32_t count)
{
    if (count > 0 && entries == nullptr) {
        return false;
    }
    const uint16_t lastColumn = lastBelow(static_cast<int64_t>(mode.rowBytes) * 8);
    const uint16_t lastRow = lastBelow(mode.height);
    uint16_t keep[3][8];
    uint16_t limit[3][8];
    uint16_t firsts[3][8];
    for (int w = 0; w < 24; ++w) {
        // Three words an entry do not divide eight lanes, so each of the three vectors has its own
        // layout: the second starts with a row, the third with an x1.
        const int kind = w % 3;  // 0 x0, 1 x1, 2 row
        keep[w / 8][w % 8] = kind == 2 ? 0x00FF : 0xFFFF;
        // x0 needs no limit of its own, since x0 <= x1 and x1 <= lastColumn bound it.
        limit[w / 8][w % 8] = kind == 0 ? 0xFFFF : kind == 1 ? lastColumn : lastRow;
        firsts[w / 8][w % 8] = kind == 0 ? 0xFFFF : 0;
    }
    __m128i bad = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        // Eight entries fill exactly three vectors, so an entry must stay six bytes with its
        // fields in this order.
        const auto* bytes = reinterpret_cast<const __m128i*>(entries + i);
        const __m128i a = _mm_loadu_si128(bytes);
        const __m128i b = _mm_loadu_si128(bytes + 1);
        const __m128i c = _mm_loadu_si128(bytes + 2);
        // Each word's successor; the last lane's is unused but b's, an x0.
        const __m128i an = _mm_srli_si128(a, 2);
        // Lane 7 of b is an x0 whose x1 is the first word of c; the 14-byte shift brings that word
        // into lane 7.
        const __m128i bn = _mm_or_si128(_mm_srli_si128(b, 2), _mm_slli_si128(c, 14));
        const __m128i cn = _mm_srli_si128(c, 2);
        bad = _mm_or_si128(bad, outside(a, an, keep[0], limit[0], firsts[0]));
        bad = _mm_or_si128(bad, outside(b, bn, keep[1], limit[1], firsts[1]));
        bad = _mm_or_si128(bad, outside(c, cn, keep[2], limit[2], firsts[2]));
    }
    bool ok = noneSet(bad);
    for (; i < count; ++i) {
        const _lsetdata& e = entries[i];
        ok &= (e.x0 <= e.x1) & (e.x1 <= lastColumn) & (e.row <= lastRow);
    }
    return ok;
}

// Four entries (x0, x1) a vector.
bool recordInside(const SpreadMode& mode, const IMPolyRaster2& list)
{
    // An empty list passes before its pointer or first row is looked at.
    if (list.count == 0) {
        return true;
    }
    // Entries carry no row; they take rows first to first + count - 1, so one test covers them
    // all.
    if (list.data == nullptr || list.first + list.count > mode.height) {
        return false;
    }
    const uint16_t lastColumn = lastBelow(static_cast<int64_t>(mode.rowBytes) * 8);
    const uint16_t keep[8] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    const uint16_t limit[8] = {0xFFFF, lastColumn, 0xFFFF, lastColumn, 0xFFFF, lastColumn, 0xFFFF, lastColumn};
    const uint16_t firsts[8] = {0xFFFF, 0, 0xFFFF, 0, 0xFFFF, 0, 0xFFFF, 0};
    __m128i bad = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 4 <= list.count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(list.data + i));
        // The shift brings a zero in after the last x1, but firsts masks that lane out.
        bad = _mm_or_si128(bad, outside(v, _mm_srli_si128(v, 2), keep, limit, firsts));
    }
    bool ok = noneSet(bad);
    for (; i < list.count; ++i) {
        ok &= (list.data[i].x0 <= list.data[i].x1) & (list.data[i].x1 <= lastColumn);
    }
    return ok;
}

bool recordInside(const SpreadMode& mode, const PcodeVsetData* entries, int32_t count)
{
    const int64_t columns = static_cast<int64_t>(mode.rowBytes) * 8;
    // row + rows is one past the last row, so row 60 with 4 rows just fits a height of 64. An
    // entry of no rows may start at the height itself; paintVerticalLines skips it.
    return allInside(entries, count,
                     [&](const PcodeVsetData& e) { return (e.x < columns) & (e.row + e.rows <= mode.height); });
}

bool recordInside(const SpreadMode& mode, const IMPolyRectangle& list)
{
    // Both corners are inclusive, and a reversed pair is refused along with one past the band.
    return allInside(list.data, list.count, [&](const PcodeRectsetData& e) {
        return columnsInside(mode, e.left, e.right) & rowsInside(mode, e.top, e.bottom);
    });
}

bool recordInside(const SpreadMode& mode, const IMRectangle& r)
{
    return columnsInside(mode, r.x0, r.x1) && rowsInside(mode, r.first, r.last);
}

}  // namespace render::mono::spread_detail
