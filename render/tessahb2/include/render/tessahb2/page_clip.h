#pragma once
// TessaHB2's trapezoid clipping and dot painting: a trapezoid cut against
// the clip region's trapezoids by the geometry engine's polygon cut, the
// pieces going to this library's trapezoid output. Results: 0 or the first
// failure of the output; clipping itself allocates nothing.

#include <cstdint>

#include "render/core/edge_records.h"
#include "render/core/results.h"
#include "render/geometry/fill.h"
#include "render/geometry/trapezoids.h"
#include "render/tessahb2/page_device.h"

namespace render::tessahb2 {

// Every trapezoid given here carries both side edges. clip->region is the
// region (sorted by top), clip->box its box, clip->isRect 1 for one rectangle.
Result dClipTrapezoid(trapezoid* t, GClip* clip, int32_t fill, device* dev);
// The walk of a region that is not one rectangle; stops at the first piece
// starting below t, or once t was output whole.
Result GeneralRegionClip(trapezoid* t, const GDBox* box, trapezoid* region, int32_t fill, device* dev);
Result RectRegionClip(trapezoid* t, trapezoid* r, int32_t fill, device* dev);
Result TrapezRegionClip(trapezoid* t, trapezoid* r, int32_t fill, device* dev);
// 1 when a side of t moves at least 16 sixteenths sideways per sixteenth
// of height: such trapezoids are cut with 16.16 rows.
int trapezChecker(const trapezoid* t);
int isHighPrecision(const trapezoid* a, const trapezoid* b);
// A trapezoid with rows in 16.16: fills its rows, or for fill type 2 adds
// it (rows cut to 1/16 dot) to the region being made.
Result dOutputTrapezoid64(const DLTrapez* t, int32_t fill, device* dev);

// One dot at the box's top left (1/16 dot), 32 sixteenths square: down
// from y under rules 0 and 1, up to y otherwise. Visibility 0 paints it
// unclipped, any other clips it.
Result GDDotPaint(const GDBox* box, GClip* clip, int32_t visibility, device* dev);

// The region a clip fill (GDFillClip) collected, and its box in 1/16 dot;
// the device's list is left empty for the next one.
trapezoid* GDGetRegion(GDBox* out, device* dev);

// The job's default clip: the page rectangle (its corner raster::pageOrigin)
// as one trapezoid and its box, half the raster columns wide for PGI pages. 0, or kMemFull with the
// previous default kept.
Result DefaultClip(device* dev);
// Frees the job's default region (at the end of the page).
void DisposeDefaultClip(gglobal* job);

}  // namespace render::tessahb2
