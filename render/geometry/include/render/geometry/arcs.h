#pragma once
// Arcs, ellipses, fans and bows: elliptical figures added to the path as
// cubic pieces of at most 90 degrees, kept as arc cells under unit-axis
// matrices.

#include <cstdint>

#include "render/core/device.h"
#include "render/core/results.h"
#include "render/geometry/matrix.h"
#include "render/geometry/path.h"
#include "render/geometry/path_entries.h"
#include "render/vora_records.h"

namespace render {

// An arc in user space; angles in degrees, parametric on the ellipse.
struct DRArc {
    float cx;
    float cy;
    float rx;
    float ry;
    float start;
    float end;
    int32_t direction;  // 1: increasing angle; other: decreasing
};

constexpr float kKappa = 0.5522848f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr int32_t kQuadrantFixed = 0x5A0000;

// The arc of the box p[0], p[1] from the direction of p[2] to that of p[3]; direction 0.
void Vector_to_Angle(const vora::VORAPoint* p, DRArc* out);
// The angle of direction v on an ellipse with half-extents a, b, in [0, 360].
float Get_Angle(float a, float b, const DRPoint* v);
// Appends the arc of a circle of radius arc->rx starting at the user point
// start; endOut gets the device end. 0 or kMemFull (cells made stay for the
// caller to release).
Result Arc_to_Bezier3(const DRArc* arc, const DRPoint* start, const GMatrix* m, subpath* sub, DRPoint* endOut,
                      pathstack* pool);
// The same for an ellipse, reduced to a circle under a squeezed matrix.
Result Ellipse_to_Bezier3(const DRArc* arc, const DRPoint* start, const GMatrix* m, subpath* sub, DRPoint* endOut,
                          pathstack* pool);
// The circle routine when rx equals ry, the ellipse routine otherwise.
Result addArc(const DRArc* arc, const DRPoint* start, const GMatrix* m, subpath* sub, DRPoint* endOut, pathstack* pool);

// Entry points: a degenerate box adds nothing and answers 0; kMemFull
// leaves the path and current point as they were.
Result VORAArcTo(const vora::VORAPoint* p, const PathTarget& t);
Result VORAEllipsePath(const vora::VORAPoint* p, const PathTarget& t);
Result VORAFanPath(const vora::VORAPoint* p, const PathTarget& t);
Result VORABowPath(const vora::VORAPoint* p, const PathTarget& t);

}  // namespace render
