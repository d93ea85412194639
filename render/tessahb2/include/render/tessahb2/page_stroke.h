#pragma once
// TessaHB2's stroker: the shared stroker (render/geometry/stroker.h) over
// this library's state and device, with its own profile: joins outlined by
// plain edges (a round join between long pieces is the round pen, a short
// one a fan), miters measured from the pieces' own offsets, miters and fans
// that never fail the stroke, the dash cut forward only with tiny patterns
// kept dashed, caps and joins from a half width of 0.5 dot, and zero-length
// segments kept; round pens are page_round_pen.h's.
// Results: 0, kMemFull or a painting failure.

#include <cstdint>

#include "render/geometry/stroke_pieces.h"
#include "render/tessahb2/job.h"
#include "render/tessahb2/page_preclip.h"

namespace render {

template <>
struct StrokeProfile<tessahb2::device> {
    static constexpr bool kPlainJoins = true;
    static constexpr bool kDashShortcuts = false;
    static Result preClip(DRPoint a, DRPoint b, tessahb2::device* dev) { return tessahb2::gPreClip(&a, &b, dev); }
    static bool wideEnds(const tessahb2::gstate* s) { return s->halfWidth >= 0.5f; }
    static bool joinsPending(const tessahb2::gstate* s) { return s->halfWidth != 0.0f; }
    static float penRadius(const tessahb2::gstate* s) { return s->halfWidth; }
    static bool keepsZeroSegments(const tessahb2::device*) { return true; }
};

}  // namespace render

namespace render::tessahb2 {

// One per VORAStroke call.
struct _st_work : StrokeWork<_st_work, gstate, device> {};

// Strokes every sub-path of the state's path.
Result MakeStrokeOutline(gstate* state, device* dev);
void OpenSubPath(const subpath* sub, _st_work* work, const gstate* state);
Result CloseSubPath(const subpath* sub, _st_work* work, gstate* state, device* dev);
Result StrokeLine(_st_work* work, const DRPoint* end, gstate* state, device* dev);
Result FixedStrokeLine(_st_work* work, const GDPoint* end, gstate* state, device* dev);
Result FixedBezier3_Line(GDPoint p0, GDPoint p1, GDPoint p2, GDPoint p3, int16_t level, _st_work* work, gstate* state,
                         device* dev);
RectAngle* FixedMakeParallelogram(RectAngle* out, const GDPoint* from, const GDPoint* to, const gstate* state,
                                  const device* dev);
RectAngle* MakeParallelogram(RectAngle* out, const DRPoint* from, const DRPoint* to, const gstate* state);
Result FixedMakeDash(const RectAngle* piece, _st_work* work, gstate* state, device* dev);
Result MakeDash(const RectAngle* piece, _st_work* work, gstate* state, device* dev);

// The join at the end of first (the start of second), by the state's
// lineJoin (0 becomes 3 in the state); the cap at a piece's start
// (CapAtStart) or end (CapAtEnd) by lineCap.
Result gMakeJoin(_st_work* work, const RectAngle* first, const RectAngle* second, gstate* state, device* dev);
Result gMakeCap(_st_work* work, const RectAngle* piece, int32_t where, gstate* state, device* dev);
Result MakeFixedBevelJoin(const FixedGParallelo* first, const FixedGParallelo* second, gstate* state, device* dev);
Result MakeBevelJoin(const GParallelo* first, const GParallelo* second, gstate* state, device* dev);
Result MakeFixedMiterBevelJoin(const FixedGParallelo* first, const FixedGParallelo* second, gstate* state, device* dev);
Result MakeMiterBevelJoin(const GParallelo* first, const GParallelo* second, gstate* state, device* dev);
Result ObtuseMiterBevelJoin(const FixedGParallelo* first, const FixedGParallelo* second, int32_t side, int16_t angle,
                            gstate* state, device* dev);
Result gMakeFixedFanJoin(const FixedGParallelo* first, const FixedGParallelo* second, gstate* state, device* dev);
Result gMakeFanJoin(const GParallelo* first, const GParallelo* second, gstate* state, device* dev);
Result MakeFixedSquareCap(const FixedGParallelo* piece, int32_t where, gstate* state, device* dev);
Result MakeSquareCap(const GParallelo* piece, int32_t where, gstate* state, device* dev);

}  // namespace render::tessahb2
