// TessaHB2's band spread: its table, its dispatchers and its fill workers,
// three of which take quicker loops to the same bytes.

#include "dispatch.h"
#include "fills.h"
#include "render/mono/spread_hb2.h"

namespace render::mono::hb2 {

using namespace spread_detail;

void PolyRasterWithOpaquePattern(SpreadMode* mode, const IMPolyRaster* list)
{
    paintSpanList<QuickOpaquePatternSpan>(mode, list->data, list->count);
}

void PolyRasterWithTransparentPattern(SpreadMode* mode, const IMPolyRaster* list)
{
    paintSpanList<TransparentPatternSpan>(mode, list->data, list->count);
}

void PolyRasterWithNoPattern(SpreadMode* mode, const IMPolyRaster* list)
{
    paintQuickNoPatternSpanList(mode, list->data, list->count);
}

void PolyRasterWithOpaquePatternP(SpreadMode* mode, const IMPolyRaster* list)
{
    paintSpanList<PatternCopySpan>(mode, list->data, list->count);
}

void VerticalLineWithOpaquePattern(SpreadMode* mode, const IMVerticalLine* list)
{
    paintVerticalLines<FillKind::opaquePattern>(mode, list->data, list->count);
}

void VerticalLineWithTransparentPattern(SpreadMode* mode, const IMVerticalLine* list)
{
    paintVerticalLines<FillKind::transparentPattern>(mode, list->data, list->count);
}

void VerticalLineWithNoPattern(SpreadMode* mode, const IMVerticalLine* list)
{
    paintVerticalLines<FillKind::noPattern>(mode, list->data, list->count);
}

void VerticalLineWithOpaquePatternP(SpreadMode* mode, const IMVerticalLine* list)
{
    paintVerticalLines<FillKind::patternCopy>(mode, list->data, list->count);
}

void RectangleWithOpaquePattern(SpreadMode* mode, const IMRectangle* r)
{
    paintRectangle<QuickOpaquePatternSpan>(mode, r);
}

void RectangleWithTransparentPattern(SpreadMode* mode, const IMRectangle* r)
{
    paintRectangle<TransparentPatternSpan>(mode, r);
}

void RectangleWithNoPattern(SpreadMode* mode, const IMRectangle* r)
{
    QuickNoPatternSpan(*mode, r->x0, r->x1).rows(*mode, r->first, r->last);
}

void RectangleWithOpaquePatternP(SpreadMode* mode, const IMRectangle* r)
{
    paintRectangle<QuickPatternCopySpan>(mode, r);
}

const SpreadTable& spreadTable()
{
    static constexpr SpreadTable kTable{
        {Pat_Opaque_Src_Opaque, Pat_Transparent_Src_Opaque, Pat_Opaque_Src_Transparent, Pat_Transparent_Src_Transparent,
         Src_Opaque_S, Src_Transparent_S, Src_Transparent_S_BLACK},
        {PolyRasterWithOpaquePattern, PolyRasterWithTransparentPattern, PolyRasterWithNoPattern,
         PolyRasterWithOpaquePatternP},
        {CMPPolyRasterWithOpaquePattern, CMPPolyRasterWithTransparentPattern, CMPPolyRasterWithNoPattern,
         CMPPolyRasterWithOpaquePatternP},
        {VerticalLineWithOpaquePattern, VerticalLineWithTransparentPattern, VerticalLineWithNoPattern,
         VerticalLineWithOpaquePatternP},
        {RectangleWithOpaquePattern, RectangleWithTransparentPattern, RectangleWithNoPattern,
         RectangleWithOpaquePatternP},
        {Rop4_Pat_Opaque_Src_Opaque, Rop4_Pat_Transparent_Src_Opaque, Rop4_Pat_Opaque_Src_Transparent,
         Rop4_Pat_Transparent_Src_Transparent},
        true,
    };
    return kTable;
}

void imBitmapSpread(const SpreadTable& table, SpreadMode* mode, const IMBitmap* bitmap)
{
    dispatchBitmap(table.bitmap, table.assertRecords, mode, bitmap);
}

void imCharSpread(const SpreadTable& table, SpreadMode* mode, const IMBitmap* glyph)
{
    dispatchChar(table.bitmap, table.assertRecords, mode, glyph);
}

void imPolyRasterSpread(const SpreadTable& table, SpreadMode* mode, const IMPolyRaster* list)
{
    dispatchFill(table.polyRaster, table.assertRecords, mode, list);
}

void imCMPPolyRasterSpread(const SpreadTable& table, SpreadMode* mode, const IMPolyRaster2* list)
{
    dispatchFill(table.cmpPolyRaster, table.assertRecords, mode, list);
}

void imVerticalSpread(const SpreadTable& table, SpreadMode* mode, const IMVerticalLine* list)
{
    dispatchFill(table.verticalLine, table.assertRecords, mode, list);
}

void imRectangleSpread(const SpreadTable& table, SpreadMode* mode, const IMRectangle* r)
{
    dispatchFill(table.rectangle, table.assertRecords, mode, r);
}

void imBitmapSpread(SpreadMode* mode, const IMBitmap* bitmap)
{
    imBitmapSpread(spreadTable(), mode, bitmap);
}

void imCharSpread(SpreadMode* mode, const IMBitmap* glyph)
{
    imCharSpread(spreadTable(), mode, glyph);
}

void imPolyRasterSpread(SpreadMode* mode, const IMPolyRaster* list)
{
    imPolyRasterSpread(spreadTable(), mode, list);
}

void imCMPPolyRasterSpread(SpreadMode* mode, const IMPolyRaster2* list)
{
    imCMPPolyRasterSpread(spreadTable(), mode, list);
}

void imVerticalSpread(SpreadMode* mode, const IMVerticalLine* list)
{
    imVerticalSpread(spreadTable(), mode, list);
}

void imRectangleSpread(SpreadMode* mode, const IMRectangle* r)
{
    imRectangleSpread(spreadTable(), mode, r);
}

}  // namespace render::mono::hb2
