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

uint16_t VORANewPath(uint64_t handle)
{
    return onPath(handle, [](const PathTarget& t) { return render::VORANewPath(t); });
}

uint16_t VORAMoveTo(int32_t x, int32_t y, uint64_t handle)
{
    return onPath(handle, [&](const PathTarget& t) { return render::VORAMoveTo(x, y, t); });
}

uint16_t VORAMoveTo16(int16_t x, int16_t y, uint64_t handle)
{
    return onPath(handle, [&](const PathTarget& t) { return render::VORAMoveTo16(x, y, t); });
}

uint16_t VORALinesTo(vora::VORAPoint* points, uint32_t count, uint64_t handle)
{
    return onPath(handle, [&](const PathTarget& t) { return render::VORALinesTo(points, count, t); });
}

uint16_t VORALinesTo16(vora::VORAPoint16* points, uint32_t count, uint64_t handle)
{
    return onPath(handle, [&](const PathTarget& t) { return render::VORALinesTo16(points, count, t); });
}

uint16_t VORABezier3To(vora::VORAPoint* points, uint64_t handle)
{
    return onPath(handle, [&](const PathTarget& t) { return render::VORABezier3To(points, t); });
}

uint16_t VORABezier3To16(vora::VORAPoint16* points, uint64_t handle)
{
    return onPath(handle, [&](const PathTarget& t) { return render::VORABezier3To16(points, t); });
}

uint16_t VORAGroupBezier3To(vora::VORAPoint* points, uint32_t count, uint64_t handle)
{
    return onPath(handle, [&](const PathTarget& t) { return render::VORAGroupBezier3To(points, count, t); });
}

uint16_t VORAGroupBezier3To16(vora::VORAPoint16* points, uint32_t count, uint64_t handle)
{
    return onPath(handle, [&](const PathTarget& t) { return render::VORAGroupBezier3To16(points, count, t); });
}

uint16_t VORAScanLines(vora::IMMDXPoint* spans, int32_t y, uint32_t count, uint64_t handle)
{
    return onPath(handle, [&](const PathTarget& t) { return render::VORAScanLines(spans, y, count, t); });
}

uint16_t VORAScanLines16(vora::IMMDXPoint16* spans, int16_t y, uint32_t count, uint64_t handle)
{
    return onPath(handle, [&](const PathTarget& t) { return render::VORAScanLines16(spans, y, count, t); });
}

uint16_t VORAClosePath(uint64_t handle)
{
    return onPath(handle, [](const PathTarget& t) { return render::VORAClosePath(t); });
}

uint16_t VORAArcTo(vora::VORAPoint* points, uint64_t handle)
{
    return onPath(handle, [&](const PathTarget& t) { return render::VORAArcTo(points, t); });
}

uint16_t VORABowPath(vora::VORAPoint* points, uint64_t handle)
{
    return onPath(handle, [&](const PathTarget& t) { return render::VORABowPath(points, t); });
}

uint16_t VORAFanPath(vora::VORAPoint* points, uint64_t handle)
{
    return onPath(handle, [&](const PathTarget& t) { return render::VORAFanPath(points, t); });
}

uint16_t VORAEllipsePath(vora::VORAPoint* points, uint64_t handle)
{
    return onPath(handle, [&](const PathTarget& t) { return render::VORAEllipsePath(points, t); });
}

uint16_t VORARectPath(int32_t x, int32_t y, int32_t w, int32_t h, uint64_t handle)
{
    return onPath(handle, [&](const PathTarget& t) { return render::VORARectPath(x, y, w, h, t); });
}

uint16_t VORARoundRectPath(int32_t x, int32_t y, int32_t w, int32_t h, int32_t rx, int32_t ry, uint64_t handle)
{
    return onPath(handle, [&](const PathTarget& t) { return render::VORARoundRectPath(x, y, w, h, rx, ry, t); });
}

}  // namespace render::tessahb2::built
