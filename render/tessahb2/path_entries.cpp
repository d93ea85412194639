// The path entries and the line and colour setters of TessaHB2: every
// call works on the open page's current state, whose path takes its cells
// from the page device's pool. The geometry is the shared engine's.

#include "render/geometry/path_entries.h"
#include "entry_points.h"
#include "render/geometry/arcs.h"
#include "render/geometry/line_rules.h"
#include "render/geometry/rect_paths.h"
#include "render/mono/pcode_records.h"

namespace render::tessahb2::built {

namespace {

PathTarget targetOf(gstate* state)
{
    PathTarget t{&state->path, &state->matrix, &state->currentPoint};
    t.unsigned16 = true;
    return t;
}

// Runs call on the current state's path; kBadArg without an open page.
template <class Call>
uint16_t onPath(uint64_t handle, Call call)
{
    pagerec* page = pageOf(handle);
    return page == nullptr ? kBadArg : call(targetOf(page->state));
}

template <class Call>
uint16_t onState(uint64_t handle, Call call)
{
    pagerec* page = pageOf(handle);
    return page == nullptr ? kBadArg : call(*page->state);
}

Result storeCode(uint16_t code, int32_t& field)
{
    if (code > 255) {
        return kBadArg;
    }
    field = mono::DualRop(static_cast<uint8_t>(code));
    return kOK;
}

}  // namespace

uint16_t VORASetColor(vora::VORAColor* color, uint16_t which, uint64_t handle)
{
    return onState(handle, [&](gstate& s) {
        if (color == nullptr) {
            return kBadArg;
        }
        const uint8_t r = color->red;
        const uint8_t g = color->green;
        const uint8_t b = color->blue;
        uint8_t gray = r;
        if (r != g || g != b) {
            gray = static_cast<uint8_t>((0.3 * r + 0.59 * g) + 0.11 * b);
        }
        (which == 0 ? s.foreGray : s.backGray) = gray;
        return kOK;
    });
}

// Codes are kept in their dual, the form the band spread paints.
uint16_t VORASetLogicalFunc(uint16_t code, uint64_t handle)
{
    return onState(handle, [&](gstate& s) { return storeCode(code, s.rop); });
}

uint16_t VORASetLogicalFunc2(uint16_t code, uint64_t handle)
{
    return onState(handle, [&](gstate& s) { return storeCode(code, s.rop2); });
}

uint16_t VORASetLineDash(int32_t* lengths, uint32_t count, uint32_t offset, uint64_t handle)
{
    return onState(handle, [&](gstate& s) { return lines::setLineDash(s, lengths, count, offset); });
}

uint16_t VORASetLineWidth(int32_t width, uint64_t handle)
{
    return onState(handle, [&](gstate& s) { return lines::setLineWidth(s, width); });
}

uint16_t VORASetLineCap(uint16_t cap, uint64_t handle)
{
    return onState(handle, [&](gstate& s) { return lines::setLineCap(s, cap); });
}

uint16_t VORASetLineJoin(uint16_t join, uint64_t handle)
{
    return onState(handle, [&](gstate& s) { return lines::setLineJoin(s, join); });
}

uint16_t VORASetMiterLimit(int32_t limit, uint64_t handle)
{
    return onState(handle, [&](gstate& s) { return lines::setMiterLimit(s, limit); });
}

uint16_t VORASetBackground(uint8_t mode, uint64_t handle)
{
    return onState(handle, [&](gstate& s) {
        s.bgMode = mode;
        return kOK;
    });
}

uint16_t VORASealedPath(uint64_t handle)
{
    return onState(handle, [&](gstate& s) {
        s.pathSealed = 1;
        return kOK;
    });
}

#include "render/geometry/path_entry_forwarders.inc"

}  // namespace render::tessahb2::built
