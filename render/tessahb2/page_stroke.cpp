// TessaHB2's stroker: the shared stroker's steps under this library's
// profile, and its round pen at piece ends.

#include "render/tessahb2/page_stroke.h"

#include "render/geometry/stroker.h"
#include "render/tessahb2/page_edges.h"
#include "render/tessahb2/page_paint.h"
#include "render/tessahb2/page_parallelogram.h"
#include "render/tessahb2/page_round_pen.h"

namespace render::tessahb2 {

Result MakeStrokeOutline(gstate* state, device* dev)
{
    // The work type is spelled out because none of the arguments carries it, so it cannot be
    // deduced. The path comes from the same state that is passed beside it, so a caller strokes
    // whatever path the state holds at that moment.
    return stroker::MakeStrokeOutline<_st_work>(&state->path, state, dev);
}

void OpenSubPath(const subpath* sub, _st_work* work, const gstate* state)
{
    // The stroker:: qualifier is essential here and in the forwarders below: without it the name
    // would find this very function, with the same arguments, and recurse without end.
    stroker::OpenSubPath(sub, work, state);
}

Result CloseSubPath(const subpath* sub, _st_work* work, gstate* state, device* dev)
{
    // Unlike opening a subpath, closing one takes the state as mutable and the device too, and it
    // can fail; the Result has to be passed on.
    return stroker::CloseSubPath(sub, work, state, dev);
}

Result StrokeLine(_st_work* work, const DRPoint* end, gstate* state, device* dev)
{
    return stroker::StrokeLine(work, end, state, dev);
}

Result FixedStrokeLine(_st_work* work, const GDPoint* end, gstate* state, device* dev)
{
    // The fixed and float variants differ in point type, GDPoint against DRPoint. Each has its own
    // forwarder, so a change to one signature usually needs its partner checked as well.
    return stroker::FixedStrokeLine(work, end, state, dev);
}

Result FixedBezier3_Line(GDPoint p0, GDPoint p1, GDPoint p2, GDPoint p3, int16_t level, _st_work* work, gstate* state,
                         device* dev)
{
    // The four control points go by value, so whatever the engine does with its copies leaves the
    // caller's points alone.
    return stroker::FixedBezier3_Line(p0, p1, p2, p3, level, work, state, dev);
}

RectAngle* FixedMakeParallelogram(RectAngle* out, const GDPoint* from, const GDPoint* to, const gstate* state,
                                  const device* dev)
{
    // The fixed version needs the device as well, while the float version below works from the
    // state alone.
    return stroker::FixedMakeParallelogram(out, from, to, state, dev);
}

RectAngle* MakeParallelogram(RectAngle* out, const DRPoint* from, const DRPoint* to, const gstate* state)
{
    return stroker::MakeParallelogram(out, from, to, state);
}

Result FixedMakeDash(const RectAngle* piece, _st_work* work, gstate* state, device* dev)
{
    // The piece is read-only while the work record is mutable, so progress along the dash pattern
    // can be kept only in the work, the state or the device, not in the piece.
    return stroker::FixedMakeDash(piece, work, state, dev);
}

Result MakeDash(const RectAngle* piece, _st_work* work, gstate* state, device* dev)
{
    return stroker::MakeDash(piece, work, state, dev);
}

Result gMakeJoin(_st_work* work, const RectAngle* first, const RectAngle* second, gstate* state, device* dev)
{
    return stroker::gMakeJoin(work, first, second, state, dev);
}

Result gMakeCap(_st_work* work, const RectAngle* piece, int32_t where, gstate* state, device* dev)
{
    // where is passed through unchecked; it tells which end of the piece gets the cap.
    return stroker::gMakeCap(work, piece, where, state, dev);
}

Result MakeFixedBevelJoin(const FixedGParallelo* first, const FixedGParallelo* second, gstate* state, device* dev)
{
    return stroker::MakeFixedBevelJoin(first, second, state, dev);
}

Result MakeBevelJoin(const GParallelo* first, const GParallelo* second, gstate* state, device* dev)
{
    return stroker::MakeBevelJoin(first, second, state, dev);
}

Result MakeFixedMiterBevelJoin(const FixedGParallelo* first, const FixedGParallelo* second, gstate* state, device* dev)
{
    return stroker::MakeFixedMiterBevelJoin(first, second, state, dev);
}

Result MakeMiterBevelJoin(const GParallelo* first, const GParallelo* second, gstate* state, device* dev)
{
    return stroker::MakeMiterBevelJoin(first, second, state, dev);
}

Result ObtuseMiterBevelJoin(const FixedGParallelo* first, const FixedGParallelo* second, int32_t side, int16_t angle,
                            gstate* state, device* dev)
{
    // This join exists for fixed pieces only; side and angle are worked out by the caller and
    // handed on as they are.
    return stroker::ObtuseMiterBevelJoin(first, second, side, angle, state, dev);
}

Result gMakeFixedFanJoin(const FixedGParallelo* first, const FixedGParallelo* second, gstate* state, device* dev)
{
    return stroker::gMakeFixedFanJoin(first, second, state, dev);
}

Result gMakeFanJoin(const GParallelo* first, const GParallelo* second, gstate* state, device* dev)
{
    return stroker::gMakeFanJoin(first, second, state, dev);
}

Result MakeFixedSquareCap(const FixedGParallelo* piece, int32_t where, gstate* state, device* dev)
{
    return stroker::MakeFixedSquareCap(piece, where, state, dev);
}

Result MakeSquareCap(const GParallelo* piece, int32_t where, gstate* state, device* dev)
{
    return stroker::MakeSquareCap(piece, where, state, dev);
}

}  // namespace render::tessahb2
