// The compressed span-list workers, the same in both mono libraries.

#include "fills.h"
#include "render/mono/spread.h"

namespace render::mono {

using namespace spread_detail;

void CMPPolyRasterWithOpaquePattern(SpreadMode* mode, const IMPolyRaster2* list)
{
    paintCompressedSpanList(mode, list, OpaquePatternSpan{});
}

void CMPPolyRasterWithTransparentPattern(SpreadMode* mode, const IMPolyRaster2* list)
{
    paintCompressedSpanList(mode, list, TransparentPatternSpan{});
}

void CMPPolyRasterWithNoPattern(SpreadMode* mode, const IMPolyRaster2* list)
{
    paintCompressedSpanList(mode, list, NoPatternSpan{});
}

void CMPPolyRasterWithOpaquePatternP(SpreadMode* mode, const IMPolyRaster2* list)
{
    paintCompressedSpanList(mode, list, PatternCopySpan{});
}

}  // namespace render::mono
