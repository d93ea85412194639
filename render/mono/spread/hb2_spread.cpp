// TessaHB2's band spread: its table, which takes TessaHB2's quicker loops
// where its Part gives them (they give TessaPC2m's bytes).

#include "dispatch.h"
#include "fills.h"
#include "render/mono/spread_hb2.h"

namespace render::mono {

template class Spread<hb2::SpreadTable>;

namespace hb2 {

using namespace spread_detail;

const SpreadTable& spreadTable()
{
    static constexpr SpreadTable kTable{
        spreadTableRows<QuickOpaquePatternSpan, QuickNoPatternSpan, QuickPatternCopySpan, IMPolyRaster,
                        IMVerticalLine>(),
        {Rop4_Pat_Opaque_Src_Opaque, Rop4_Pat_Transparent_Src_Opaque, Rop4_Pat_Opaque_Src_Transparent,
         Rop4_Pat_Transparent_Src_Transparent},
    };
    return kTable;
}

Spread<SpreadTable> spread()
{
    return Spread<SpreadTable>(spreadTable());
}

}  // namespace hb2
}  // namespace render::mono
