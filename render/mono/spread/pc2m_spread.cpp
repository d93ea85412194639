// TessaPC2m's band spread: its table, all in the plain byte-at-a-time form,
// and its rectangle-set dispatcher.

#include "dispatch.h"
#include "fills.h"
#include "render/mono/spread_pc2m.h"

namespace render::mono {

// Explicit instantiation: the members of Spread for this table type are compiled into this unit.
template class Spread<pc2m::SpreadTable>;

namespace pc2m {

using namespace spread_detail;

const SpreadTable& spreadTable()
{
    // Built at compile time with static storage, so the returned reference stays valid and every
    // caller shares one table. The entries are positional and must follow the field order of
    // SpreadTable.
    static constexpr SpreadTable kTable{
        spreadTableRows<OpaquePatternSpan, NoPatternSpan, PatternCopySpan, IMPolyRaster, IMVerticalLine>(),
        {PolyRectangleWith<OpaquePatternSpan>, PolyRectangleWith<TransparentPatternSpan>,
         PolyRectangleWith<NoPatternSpan>, PolyRectangleWith<PatternCopySpan>},
    };
    return kTable;
}

Spread<SpreadTable> spread()
{
    return Spread<SpreadTable>(spreadTable());
}

// Takes the table from the caller, so other workers can be supplied; the overload below passes
// this namespace's own.
void imPolyRectangleSpread(const SpreadTable& table, SpreadMode* mode, const IMPolyRectangle* list)
{
    dispatchFill(table.polyRectangle, table.assertRecords, mode, list);
}

void imPolyRectangleSpread(SpreadMode* mode, const IMPolyRectangle* list)
{
    imPolyRectangleSpread(spreadTable(), mode, list);
}

}  // namespace pc2m
}  // namespace render::mono
