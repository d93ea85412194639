// TessaHB2's four-operand bitmap spread: the mask plane picks, dot by dot,
// which of the state's two raster operations paints.

#include "dispatch.h"
#include "render/mono/spread_hb2.h"
#include "spread_kit.h"

namespace render::mono::hb2 {

using namespace spread_detail;

namespace {

// Calls paint(y, p, span, layout, sourceRow, maskRow) for every band row y
// of the record, with p the span's first raster byte; both planes share
// row bytes and shift, so one layout serves both.
template <class Paint>
void paintRop4Rows(const SpreadMode& mode, const IMRop4Bitmap& bitmap, Paint&& paint)
{
    const SpanBytes span = spanBytes(bitmap.x0, bitmap.x1);
    // Only this layout is handed to paint. The mask's layout, built from the same row bytes and
    // x0, is used just to find its rows.
    const SourceLayout source = sourceLayout(mode, bitmap.data, bitmap.rowBytes, bitmap.x0);
    const SourceLayout mask = sourceLayout(mode, bitmap.maskData, bitmap.rowBytes, bitmap.x0);
    for (int32_t y = bitmap.first; y <= bitmap.last; ++y) {
        // Plane rows count from the record's first row, raster rows from y itself: with first 10,
        // y 12 reads plane row 2. When last is below first the loop paints nothing.
        const int32_t i = y - bitmap.first;
        paint(y, rasterRow(mode, y) + span.first, span, source, source.row(i), mask.row(i));
    }
}

// R = M ? F1(X, P, D) : F2(X, P, D); a mask byte all set or all clear
// needs one operation only.
struct Rop4 {
    GrayRop first;
    GrayRop second;
    uint8_t operator()(uint8_t m, uint8_t x, uint8_t p, uint8_t d) const
    {
        // The cast makes the sum wrap, so one compare finds both uniform masks: 0x00 gives 1 and
        // 0xFF gives 0, while a mixed byte such as 0x0F gives 0x10 and needs both operations
        // merged. Without the cast, 0xFF would give 256 and take the slow path.
        if (static_cast<uint8_t>(m + 1) > 1) {
            return merge(first(x, p, d), second(x, p, d), m);
        }
        return (m != 0 ? first : second)(x, p, d);
    }
};

}  // namespace

// Simplest of the four workers: source and pattern bytes go straight into the operation, and its
// result replaces the raster byte with no further merge.
void Rop4_Pat_Opaque_Src_Opaque(SpreadMode* mode, const IMRop4Bitmap* bitmap)
{
    const Rop4 rop{mode->logicalFunc, mode->logicalFunc2};
    paintRop4Rows(*mode, *bitmap,
                  [&](int32_t y, uint8_t* p, const SpanBytes& span, const SourceLayout& layout, const uint8_t* s,
                      const uint8_t* m) {
                      // Built anew for each row, because the tile's start depends on y as well as
                      // on the span's first byte.
                      TileBytes pattern(mode->pattern, y, span.first);
                      paintPlanes(
                          p, span, layout,
                          [&](uint8_t d, uint8_t sb, uint8_t mb) { return rop(mb, sb, pattern.next(), d); }, s, m);
                  });
}

void Rop4_Pat_Transparent_Src_Opaque(SpreadMode* mode, const IMRop4Bitmap* bitmap)
{
    const Rop4 rop{mode->logicalFunc, mode->logicalFunc2};
    paintRop4Rows(*mode, *bitmap,
                  [&](int32_t y, uint8_t* p, const SpanBytes& span, const SourceLayout& layout, const uint8_t* s,
                      const uint8_t* m) {
                      TileBytes pattern(mode->pattern, y, span.first);
                      TileBytes patternMask(mode->mask, y, span.first);
                      paintPlanes(
                          p, span, layout,
                          [&](uint8_t d, uint8_t sb, uint8_t mb) {
                              // Where the pattern mask is clear the old raster bits d are kept.
                              // The two tiles are separate objects, so the order in which the
                              // arguments are evaluated does not matter, but each must step once
                              // per byte to stay aligned.
                              return merge(rop(mb, sb, pattern.next(), d), d, patternMask.next());
                          },
                          s, m);
                  });
}

// With a transparent source the bitmap no longer supplies the operand: the colour tile does, and
// the bitmap's own bits decide which dots are painted.
void Rop4_Pat_Opaque_Src_Transparent(SpreadMode* mode, const IMRop4Bitmap* bitmap)
{
    const Rop4 rop{mode->logicalFunc, mode->logicalFunc2};
    paintRop4Rows(*mode, *bitmap,
                  [&](int32_t y, uint8_t* p, const SpanBytes& span, const SourceLayout& layout, const uint8_t* s,
                      const uint8_t* m) {
                      TileBytes pattern(mode->pattern, y, span.first);
                      TileBytes colour(mode->srcColor, y, span.first);
                      paintPlanes(
                          p, span, layout,
                          [&](uint8_t d, uint8_t sb, uint8_t mb) {
                              // The mask plane mb still picks the operation; sb only picks between
                              // its result and d. The tiles step even when sb is zero, which keeps
                              // later bytes in phase.
                              return merge(rop(mb, colour.next(), pattern.next(), d), d, sb);
                          },
                          s, m);
                  });
}

void Rop4_Pat_Transparent_Src_Transparent(SpreadMode* mode, const IMRop4Bitmap* bitmap)
{
    const Rop4 rop{mode->logicalFunc, mode->logicalFunc2};
    paintRop4Rows(*mode, *bitmap,
                  [&](int32_t y, uint8_t* p, const SpanBytes& span, const SourceLayout& layout, const uint8_t* s,
                      const uint8_t* m) {
                      TileBytes pattern(mode->pattern, y, span.first);
                      TileBytes patternMask(mode->mask, y, span.first);
                      TileBytes colour(mode->srcColor, y, span.first);
                      paintPlanes(
                          p, span, layout,
                          [&](uint8_t d, uint8_t sb, uint8_t mb) {
                              // A dot is painted only where both source and pattern mask are set:
                              // sb 0xF0 with mask 0x3C gives 0x30, so two dots take the result and
                              // six keep d.
                              const auto t = static_cast<uint8_t>(sb & patternMask.next());
                              return merge(rop(mb, colour.next(), pattern.next(), d), d, t);
                          },
                          s, m);
                  });
}

// Checks the record, then picks a worker from the two opacity flags. Every path returns 0, so the
// result does not tell a caller whether the record was painted or rejected.
uint8_t imRop4BitmapSpread(const SpreadTable& table, SpreadMode* mode, const IMRop4Bitmap* bitmap)
{
    // Must come first, since everything below reads through both pointers.
    if (mode == nullptr || bitmap == nullptr) {
        reject(mode, table.assertRecords);
        return 0;
    }
    // With equal operations the mask cannot change the result, so the record goes out as a plain
    // bitmap and its maskData is never looked at. Two null operations also compare equal and take
    // this path, ahead of the checks below.
    if (mode->logicalFunc == mode->logicalFunc2) {
        const IMBitmap plain{bitmap->data, bitmap->rowBytes, bitmap->first, bitmap->last, bitmap->x0, bitmap->x1};
        dispatchBitmap(table.bitmap, table.assertRecords, mode, &plain);
        return 0;
    }
    const bool patternOpaque = mode->patternOpaque != 0;
    const bool srcOpaque = mode->srcOpaque != 0;
    // The pattern mask and source colour are required only when the matching flag is transparent,
    // as only those workers read them. The order matters too: the cheap pointer tests
    // short-circuit before the bounds check, which is given the source plane alone because the
    // mask shares its geometry.
    const bool usable =
        mode->logicalFunc != nullptr && mode->logicalFunc2 != nullptr && slotHolds(mode->pattern) &&
        (patternOpaque || slotHolds(mode->mask)) && (srcOpaque || slotHolds(mode->srcColor)) &&
        bitmap->maskData != nullptr &&
        bitmapInside(*mode, bitmap->data, bitmap->rowBytes, bitmap->first, bitmap->last, bitmap->x0, bitmap->x1);
    if (!usable) {
        reject(mode, table.assertRecords);
        return 0;
    }
    // Workers come from the caller's table, so a table with other loops is honoured here too.
    const Rop4Workers& w = table.rop4;
    (patternOpaque
         ? (srcOpaque ? w.Rop4_Pat_Opaque_Src_Opaque : w.Rop4_Pat_Opaque_Src_Transparent)
         : (srcOpaque ? w.Rop4_Pat_Transparent_Src_Opaque : w.Rop4_Pat_Transparent_Src_Transparent))(mode, bitmap);
    return 0;
}

uint8_t imRop4BitmapSpread(SpreadMode* mode, const IMRop4Bitmap* bitmap)
{
    return imRop4BitmapSpread(spreadTable(), mode, bitmap);
}

}  // namespace render::mono::hb2
