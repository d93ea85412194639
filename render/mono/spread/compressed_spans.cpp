// The compressed span-list workers, the same in both mono libraries.

#include "fills.h"
#include "render/mono/spread.h"

namespace render::mono {

using namespace spread_detail;

// Paints compressed span lists, entry i on row list->first + i, with one span painter per worker.
// The painters check no bounds; dispatchFill does that before it calls a worker.
void CMPPolyRasterWithOpaquePattern(SpreadMode* mode, const IMPolyRaster2* list)
{
    paintCompressedSpanList<OpaquePatternSpan>(mode, list);
}

void CMPPolyRasterWithTransparentPattern(SpreadMode* mode, const IMPolyRaster2* list)
{
    paintCompressedSpanList<TransparentPatternSpan>(mode, list);
}

void CMPPolyRasterWithNoPattern(SpreadMode* mode, const IMPolyRaster2* list)
{
    paintCompressedSpanList<NoPatternSpan>(mode, list);
}

// Stores pattern bytes without calling the operation, so it suits only code 0xF0.
void CMPPolyRasterWithOpaquePatternP(SpreadMode* mode, const IMPolyRaster2* list)
{
    paintCompressedSpanList<PatternCopySpan>(mode, list);
}

}  // namespace render::mono
