#pragma once
// Path conversion shared by the vector devices: a path's points turned into
// device dots (y from the top of the page), the thin-shape and rectangle
// tests, and the general path walk over a command sink. The device's point
// conversion comes in as a hook chosen once per call.

#include <cstdint>
#include <vector>

#include "filter/clip/clip.h"

class GfxState;
class GfxPath;
class GfxSubpath;

namespace filter::pagedev {

// Results of the conversions.
inline constexpr int32_t kConvertDone = 0;
inline constexpr int32_t kConvertCurve = 1;

// User space to the writer's device dots (y still growing upwards).
struct PointHook {
    void* context;
    void (*toDevice)(void* context, GfxState* state, double x, double y, int* dx, int* dy);
};

// The points of a converted path. The array starts as the clip engine's
// inline buffer and moves to the heap when it outgrows it; the heap array
// is released here.
class PathBuffer {
public:
    explicit PathBuffer(Clip& clip);
    ~PathBuffer();
    PathBuffer(const PathBuffer&) = delete;
    PathBuffer& operator=(const PathBuffer&) = delete;

    // Appends a point; false when memory ran out (nothing appended).
    bool add(int32_t x, int32_t y);
    void clear();

    _CoordinatePoint* points;
    int32_t capacity;
    int32_t count = 0;
    // Points of each sub-path (its closing point included).
    std::vector<int32_t> subpathCounts;

private:
    Clip& clip_;
};

// Adds the sub-path's points: (trunc(X + 0.5), trunc(pageHeight - Y + 0.5))
// through the saturating helper. kConvertCurve as soon as the next point is
// a curve point (the points so far stay); kConvertDone otherwise.
int32_t convertSubpath(GfxState* state, const GfxSubpath* subpath, double pageHeight, const PointHook& hook,
                       PathBuffer& buffer);

// The whole path; with merge, closed sub-paths followed by a slot point,
// grouped into polygons where their boxes overlap. The number of polygons,
// or 0 when the path holds a curve (or memory ran out).
int32_t convertPath(GfxState* state, const GfxPath* path, double pageHeight, const PointHook& hook, PathBuffer& buffer,
                    bool merge);

// 1 when the points form a thin shape; the first five places are then
// rewritten as its outline, so the array needs room for five points even
// when count is smaller (a PathBuffer always has it).
int32_t checkFillPathStroke(_CoordinatePoint* points, int32_t count);

// The four corners of an axis-parallel rectangle in points 0..4, or false.
struct RectCorners {
    int32_t minX, minY, maxX, maxY;
};
bool rectangleOf(const _CoordinatePoint* points, int32_t count, RectCorners* rect);

// 1 when the current fill of the state is to be drawn as a stroke.
int32_t checkLineFill(GfxState* state, double pageHeight, const PointHook& hook, Clip& clip);

// The general path walk: sink gets begin(), moveTo(x, y), lineTo(x, y),
// curveTo(x1, y1, x2, y2, x3, y3), close(), end() with points in dots,
// y from the top of the page. mode 0 strokes; it closes an open sub-path
// that begins and ends with curves at the same user point.
template <typename Sink>
void walkPath(GfxState* state, const GfxPath* path, int mode, double pageHeight, const PointHook& hook, Sink& sink);

}  // namespace filter::pagedev

#include "filter/pagedev/path_walk.inl"
