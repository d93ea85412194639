// The shared geometry entry points: each finds the open page of the job and
// hands over to the geometry engine.

#include "render/entries/geometry_entries.h"

#include "render/core/device.h"
#include "render/entries/handle.h"
#include "render/geometry/arcs.h"
#include "render/geometry/attributes.h"
#include "render/geometry/clip_stack.h"
#include "render/geometry/dot_paint.h"
#include "render/geometry/fill.h"
#include "render/geometry/matrix_state.h"
#include "render/geometry/path_entries.h"
#include "render/geometry/rect_paths.h"
#include "render/geometry/stroke.h"

namespace render::entries {

// The engine has a function of the same name that takes the page where this one takes the job. The
// page is looked up anew on each call and nothing is kept here between calls, so a job whose page
// is gone is noticed at the next call.
uint16_t VORASetMatrix(vora::VORAMatrix* matrix, uint64_t job)
{
    render::pageres* page = pageOf(job);
    // The null test has to come before the engine call, which is given the page as its last
    // argument. Otherwise the engine's own answer goes back to the caller.
    return page == nullptr ? render::kBadArg : render::VORASetMatrix(matrix, page);
}

// The offsets go on as whole numbers, while the scale below is a float; neither is converted or
// limited here.
uint16_t VORASetTranslation(int32_t dtx, int32_t dty, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORASetTranslation(dtx, dty, page);
}

uint16_t VORASetScale(float scale, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORASetScale(scale, page);
}

uint16_t VORASetLineWidth(int32_t width, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORASetLineWidth(width, page);
}

// The array, its count and the offset are handed on as they come. This layer looks at the page
// alone, so whether a dash pattern is acceptable is decided in the engine.
uint16_t VORASetLineDash(int32_t* segments, uint32_t num, uint32_t offset, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORASetLineDash(segments, num, offset, page);
}

// The cap goes through as a bare number. A new value needs no change here, since this layer does
// not list the ones that exist.
uint16_t VORASetLineCap(uint16_t cap, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORASetLineCap(cap, page);
}

uint16_t VORASetLineJoin(uint16_t join, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORASetLineJoin(join, page);
}

uint16_t VORASetMiterLimit(int32_t limit, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORASetMiterLimit(limit, page);
}

// The position picks where the colour applies and is not interpreted here; it must reach the
// engine together with the colour.
uint16_t VORASetColor(vora::VORAColor* color, uint16_t position, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORASetColor(color, position, page);
}

uint16_t VORASetBackground(uint8_t background, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORASetBackground(background, page);
}

uint16_t VORASetLogicalFunc(uint16_t type, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORASetLogicalFunc(type, page);
}

// This goes to an engine function of its own and not to VORASetLogicalFunc with another argument,
// so a change to one of the two does not reach the other through this layer.
uint16_t VORASetLogicalFunc2(uint16_t type, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORASetLogicalFunc2(type, page);
}

// The path calls pass no path object. What ties a sequence of them together is the page found from
// the job, so the calls of one path have to name the same job.
uint16_t VORANewPath(uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORANewPath(page);
}

uint16_t VORASealedPath(uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORASealedPath(page);
}

uint16_t VORAMoveTo(int32_t x, int32_t y, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORAMoveTo(x, y, page);
}

// The 16-bit coordinates are not widened here: they go to the engine's own 16-bit function. A
// change to VORAMoveTo in this layer would therefore leave this entry as it was.
uint16_t VORAMoveTo16(int16_t x, int16_t y, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORAMoveTo16(x, y, page);
}

// The count is the caller's word for how many points pts holds; it is forwarded without being
// compared with anything.
uint16_t VORALinesTo(vora::VORAPoint* pts, uint32_t num, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORALinesTo(pts, num, page);
}

uint16_t VORALinesTo16(vora::VORAPoint16* pts, uint32_t num, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORALinesTo16(pts, num, page);
}

// There is no count to pass, so the number of points read from pts is fixed by the engine and the
// caller has to supply that many.
uint16_t VORABezier3To(vora::VORAPoint* pts, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORABezier3To(pts, page);
}

uint16_t VORABezier3To16(vora::VORAPoint16* pts, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORABezier3To16(pts, page);
}

// Unlike the single curve above, this one carries a count. Whether num fits whole curves is left
// to the engine, as nothing is rounded or refused here.
uint16_t VORAGroupBezier3To(vora::VORAPoint* pts, uint32_t num, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORAGroupBezier3To(pts, num, page);
}

uint16_t VORAGroupBezier3To16(vora::VORAPoint16* pts, uint32_t num, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORAGroupBezier3To16(pts, num, page);
}

uint16_t VORAClosePath(uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORAClosePath(page);
}

// One y serves the whole call, and x points to num records for that row.
uint16_t VORAScanLines(vora::IMMDXPoint* x, int32_t y, uint32_t num, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORAScanLines(x, y, num, page);
}

uint16_t VORAScanLines16(vora::IMMDXPoint16* x, int16_t y, uint32_t num, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORAScanLines16(x, y, num, page);
}

// The rule and the way of combining are both uint16_t, so swapping them would still compile; their
// order here has to match the engine's.
uint16_t VORAClip(uint16_t rule, uint16_t combine, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORAClip(rule, combine, page);
}

uint16_t VORAClearClip(uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORAClearClip(page);
}

// Push and pop are separate calls with no counter in this layer. Keeping them balanced is up to
// the caller, and an unbalanced pop is answered by whatever the engine returns.
uint16_t VORAPushClip(uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORAPushClip(page);
}

uint16_t VORAPopClip(uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORAPopClip(page);
}

uint16_t VORAVoidPushClip(uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORAVoidPushClip(page);
}

// Neither points nor a path are passed, so the path has to be built by earlier calls on the same
// job.
uint16_t VORAFill(uint16_t rule, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORAFill(rule, page);
}

// The position comes with the call itself, unlike VORAFill and VORAStroke, which take no
// coordinates.
uint16_t VORADotPaint(int32_t x, int32_t y, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORADotPaint(x, y, page);
}

uint16_t VORAStroke(uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORAStroke(page);
}

// The colours sit between the points: start with cs, then end with ce. The same order is kept in
// the engine call, where exchanging the two points or the two colours would compile unnoticed.
uint16_t VORAGradientFill(vora::VORAPoint* start, vora::VORAColor* cs, vora::VORAPoint* end, vora::VORAColor* ce,
                          int32_t width, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORAGradientFill(start, cs, end, ce, width, page);
}

uint16_t VORARectPath(int32_t x, int32_t y, int32_t width, int32_t height, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORARectPath(x, y, width, height, page);
}

// Six int32_t values follow one another, so the compiler cannot catch a swapped pair such as rx
// and ry; the order is the same on both sides.
uint16_t VORARoundRectPath(int32_t x, int32_t y, int32_t width, int32_t height, int32_t rx, int32_t ry, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORARoundRectPath(x, y, width, height, rx, ry, page);
}

// The four curve entries from here on share one signature, a point array without a count. The
// function name alone tells the engine how to read the points.
uint16_t VORAArcTo(vora::VORAPoint* pts, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORAArcTo(pts, page);
}

uint16_t VORAEllipsePath(vora::VORAPoint* pts, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORAEllipsePath(pts, page);
}

uint16_t VORAFanPath(vora::VORAPoint* pts, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORAFanPath(pts, page);
}

uint16_t VORABowPath(vora::VORAPoint* pts, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr ? render::kBadArg : render::VORABowPath(pts, page);
}

}  // namespace render::entries
