// Rectangles (integer cells under unit matrices, float cells otherwise)
// and rounded rectangles with elliptical corners.

#include "render/geometry/rect_paths.h"

#include <cstdlib>

#include "render/geometry/arcs.h"
#include "render/geometry/path.h"

namespace render {

namespace {

// Rectangles and rounded rectangles are built as closed sub-paths from a user-space origin and a
// signed size. Both entry points check their arguments, take a sub-path from the pool, move to the
// start and add the sides, and only on success close the sub-path, link it and set the current
// point. On failure the sub-path goes back to the pool and the path keeps its old shape. Most
// corners come from adding the transformed width and height vectors to the transformed origin,
// which saves a full transform for each.
DRPoint add(DRPoint p, DRPoint q)
{
    return DRPoint{p.x + q.x, p.y + q.y};
}

DRPoint sub(DRPoint p, DRPoint q)
{
    return DRPoint{p.x - q.x, p.y - q.y};
}

// The device image of the user vector (u, 0) or (0, u), by type.
DRPoint xVector(const GMatrix& m, float u)
{
    // A positive type uses only the diagonal entries of the matrix and a negative one only the
    // others, so the unused component is exactly 0 and sides stay parallel to the axes. Type 0
    // needs both.
    if (m.type > 0) {
        return DRPoint{u * m.a, 0.0f};
    }
    if (m.type < 0) {
        return DRPoint{0.0f, u * m.b};
    }
    return DRPoint{u * m.a, u * m.b};
}

DRPoint yVector(const GMatrix& m, float u)
{
    if (m.type > 0) {
        return DRPoint{0.0f, u * m.d};
    }
    if (m.type < 0) {
        return DRPoint{u * m.c, 0.0f};
    }
    return DRPoint{u * m.c, u * m.d};
}

int32_t plus(int32_t v, int64_t k)
{
    // The sum is formed in 64 bits, so it cannot wrap before it is brought back into the 32-bit
    // range.
    return saturateInt32(static_cast<int64_t>(v) + k);
}

Result intRectCells(const GMatrix& m, DRPoint p0, int64_t w, int64_t h, subpath* s, pathstack* pool)
{
    // Only the origin is truncated. The corners are then whole offsets from it, so the sides keep
    // exactly w and h dots, short of saturation.
    const int32_t ix = truncToInt32(p0.x);
    const int32_t iy = truncToInt32(p0.y);
    vora::VORAPoint corners[3];
    switch (m.type) {
    case GMat_Unit:
    case GMat_Unit180: {
        // A half turn negates both sides: origin (100, 50) with w 20 and h 10 gives (80, 50), (80,
        // 40) and (100, 40).
        const int64_t sign = m.type == GMat_Unit ? 1 : -1;
        corners[0] = {plus(ix, sign * w), iy};
        corners[1] = {plus(ix, sign * w), plus(iy, sign * h)};
        corners[2] = {ix, plus(iy, sign * h)};
        break;
    }
    // Here the width runs along device y and the height back along x: origin (100, 50) with w 20
    // and h 10 gives (100, 70), (90, 70) and (90, 50).
    case GMat_RevsUnit:
        corners[0] = {ix, plus(iy, w)};
        corners[1] = {plus(ix, -h), plus(iy, w)};
        corners[2] = {plus(ix, -h), iy};
        break;
    // VORARectPath lets only the unit types in, so one quarter turn is left. With the same numbers
    // it gives (100, 30), (110, 30) and (110, 50).
    default:  // GMat_RevsUnit270
        corners[0] = {ix, plus(iy, -w)};
        corners[1] = {plus(ix, h), plus(iy, -w)};
        corners[2] = {plus(ix, h), iy};
        break;
    }
    Result result = kOK;
    for (const vora::VORAPoint& c : corners) {
        if (result == kOK) {
            result = gMakeI_Lineto(c.x, c.y, s, pool);
        }
    }
    return result;
}

Result floatRectCells(const GMatrix& m, bool userCorners, DRPoint p0, int32_t x, int32_t y, int32_t w, int32_t h,
                      subpath* s, pathstack* pool)
{
    DRPoint corners[3];
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    // In this mode each corner is summed in user space and goes through the whole matrix on its
    // own, instead of being offset from p0.
    if (userCorners) {
        const float fx = static_cast<float>(x);
        const float fy = static_cast<float>(y);
        corners[0] = transPoint(m, DRPoint{fx + fw, fy});
        corners[1] = transPoint(m, DRPoint{fx + fw, fy + fh});
        corners[2] = transPoint(m, DRPoint{fx, fy + fh});
    } else {
        const DRPoint wv = xVector(m, fw);
        const DRPoint hv = yVector(m, fh);
        corners[0] = add(p0, wv);
        corners[1] = add(corners[0], hv);
        corners[2] = sub(corners[1], wv);
        // Adding and then subtracting the width can lose bits in float: 0.5 + 16777216 rounds to
        // 16777216, and taking the width off again leaves 0. Copying the shared coordinate from p0
        // keeps the last side exactly upright or level.
        if (m.type > 0) {
            corners[2].x = p0.x;
        } else if (m.type < 0) {
            corners[2].y = p0.y;
        }
    }
    Result result = kOK;
    for (const DRPoint& c : corners) {
        if (result == kOK) {
            result = gMakeLineto(c.x, c.y, s, pool);
        }
    }
    return result;
}

}  // namespace

Result VORARectPath(int32_t x, int32_t y, int32_t w, int32_t h, const PathTarget& t)
{
    // Negative sizes are allowed and extend the rectangle the other way; only an empty side is
    // refused.
    if (w == 0 || h == 0) {
        return kBadArg;
    }
    GPath* path = t.path;
    const GMatrix& m = *t.matrix;
    subpath* s = gNewSubPath(path->pool);
    if (s == nullptr) {
        return kMemFull;
    }
    const DRPoint p0 = transPoint(m, DRPoint{static_cast<float>(x), static_cast<float>(y)});
    gMakeMoveto(p0.x, p0.y, s);
    const bool floatMode = t.floatRect;
    // Integer cells need one of the four unit orientations.
    const Result result = t.intPath && !floatMode && isUnitType(m.type)
                              ? intRectCells(m, p0, w, h, s, path->pool)
                              : floatRectCells(m, floatMode, p0, x, y, w, h, s, path->pool);
    if (result != kOK) {
        gDisposeSubPath(s, path->pool);
        return result;
    }
    // The flag stands for the fourth side, which is why only three lines are stored.
    s->closed = 1;
    gAppendSubPath(path, s);
    *t.currentPoint = s->start;
    return kOK;
}

Result VORARoundRectPath(int32_t x, int32_t y, int32_t w, int32_t h, int32_t rx, int32_t ry, const PathTarget& t)
{
    // A radius may reach half its side, so that opposite corners meet but do not overlap: w -21
    // allows rx up to 10. The 64-bit abs also covers the lowest int32_t, which has no positive
    // 32-bit counterpart.
    if (w == 0 || h == 0 || rx <= 0 || ry <= 0 || rx > std::abs(static_cast<int64_t>(w)) / 2 ||
        ry > std::abs(static_cast<int64_t>(h)) / 2) {
        return kBadArg;
    }
    GPath* path = t.path;
    const GMatrix& m = *t.matrix;
    subpath* s = gNewSubPath(path->pool);
    if (s == nullptr) {
        return kMemFull;
    }
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    // The radii take the signs of their sides, so that the insets point inwards. With w -100 and
    // rx 10 the first side starts at x - 10.
    const float sx = static_cast<float>(w < 0 ? -rx : rx);
    const float sy = static_cast<float>(h < 0 ? -ry : ry);
    const DRPoint p0 = transPoint(m, DRPoint{fx, fy});
    const DRPoint wv = xVector(m, fw);
    const DRPoint hv = yVector(m, fh);
    const DRPoint rv = xVector(m, sx);
    const DRPoint sv = yVector(m, sy);

    // The arc is described in user space and addArc gets the matrix, while the lines between the
    // corners are already in device space.
    DRArc arc{0.0f, 0.0f, static_cast<float>(rx), static_cast<float>(ry), 0.0f, 0.0f, 0};
    float step = 0.0f;
    // The first corner starts at (0, -sy) from its centre, which is 270 degrees for a positive h
    // and 90 for a negative one. The step turns backwards when just one side is negative, and
    // direction is 1 exactly when the step is positive.
    if (h < 0) {
        arc.start = 90.0f;
        step = w >= 0 ? -90.0f : 90.0f;
        arc.direction = w < 0 ? 1 : 0;
    } else {
        arc.start = 270.0f;
        step = w >= 0 ? 90.0f : -90.0f;
        arc.direction = w >= 0 ? 1 : 0;
    }

    const DRPoint first = add(p0, rv);
    gMakeMoveto(first.x, first.y, s);
    // Each line, then the corner that follows it: centre and user start of the corner.
    const DRPoint lines[4] = {sub(add(p0, wv), rv), sub(add(add(p0, wv), hv), sv), add(add(p0, rv), hv), add(p0, sv)};
    const DRPoint centres[4] = {
        {fx + fw - sx, fy + sy}, {fx + fw - sx, fy + fh - sy}, {fx + sx, fy + fh - sy}, {fx + sx, fy + sy}};
    const DRPoint starts[4] = {{fx + fw - sx, fy}, {fx + fw, fy + fh - sy}, {fx + sx, fy + fh}, {fx, fy + sy}};
    Result result = kOK;
    for (int i = 0; i < 4 && result == kOK; ++i) {
        result = gMakeLineto(lines[i].x, lines[i].y, s, path->pool);
        if (result == kOK) {
            arc.cx = centres[i].x;
            arc.cy = centres[i].y;
            arc.end = arc.start + step;
            DRPoint end{};
            result = addArc(&arc, &starts[i], &m, s, &end, path->pool);
            // The angles run on without being wrapped: with both sides positive the corners start
            // at 270, 360, 450 and 540 degrees.
            arc.start = arc.end;
        }
    }
    if (result != kOK) {
        gDisposeSubPath(s, path->pool);
        return result;
    }
    s->closed = 1;
    gAppendSubPath(path, s);
    *t.currentPoint = lines[3];
    return kOK;
}

}  // namespace render
