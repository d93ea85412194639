#pragma once
// TessaHB2's fill of the device's edge list: the geometry engine's region
// sweep (render/geometry/region_sweep.h) over this library's crossings,
// clipping and trapezoid output. Results: 0 or the first failure.

#include <cstdint>

#include "render/core/edge_records.h"
#include "render/core/results.h"
#include "render/geometry/round_pen.h"
#include "render/tessahb2/page_device.h"

namespace render::tessahb2 {

// Fills the closed edge list under the clip (rule VORARuleEvenOdd or
// VORARuleNonZero); the edges are released afterwards, or kept for a clip
// region (fill type 2).
Result GDPaint(int32_t rule, const GClip* clip, int32_t fill, device* dev);
// An outline whose edges do not cross (joins, caps, image outlines): no
// crossing search, even-odd; the edges are always released.
Result GDPaintSimple(const GClip* clip, int32_t fill, device* dev);
// The sweep alone under either winding rule, and one region trapezoid
// (a crossed top is painted first as the piece down to where its sides part).
Result dMakeNZRegion4(int32_t visibility, GClip* clip, int32_t fill, device* dev);
Result dMakeEORegion4(int32_t visibility, GClip* clip, int32_t fill, device* dev);
Result MakeTrapezoid(trapezoid* t, int32_t visibility, GClip* clip, int32_t fill, device* dev);

// A round pen's slices at centre (1/16 dot): slice i runs from the shape's
// point i - 1 to point i, as a trapezoid mirrored about the centre; a slice
// covering no row is skipped. Stops at the first failure.
Result GDRoundLset(const GDPoint* centre, const _roundshape* shape, device* dev);
Result GDClipedRoundLset(const GDPoint* centre, const _roundshape* shape, GClip* clip, device* dev);

}  // namespace render::tessahb2
