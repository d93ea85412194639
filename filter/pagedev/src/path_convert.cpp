// Path conversion into device dots, the thin-shape and rectangle tests and
// the line-fill test shared by the vector devices.

#include "filter/pagedev/path_convert.h"

#include <algorithm>
#include <array>

#include "filter/core/gmem.h"
#include "filter/interp/gfx_path.h"
#include "filter/interp/gfx_state.h"

namespace filter::pagedev {

// The buffer starts on the point array that lives inside the Clip. Two PathBuffers alive on one
// Clip would write over each other's points, so let one go out of scope before making the next,
// and keep the Clip alive longer than the buffer.
PathBuffer::PathBuffer(Clip& clip) : points(clip.inlinePoints()), capacity(Clip::kInlinePoints), clip_(clip)
{}

PathBuffer::~PathBuffer()
{
    clear();
}

bool PathBuffer::add(int32_t x, int32_t y)
{
    // addPoint gets the pointer, the capacity and the count by address and may change them, so
    // don't hold a pointer or reference into points across an add.
    return clip_.addPoint(&points, &capacity, &count, x, y) == filter::clip::kClipDone;
}

void PathBuffer::clear()
{
    // The inline array belongs to the Clip and must not reach gfree. Going back to it afterwards
    // means a later clear, such as the destructor's, finds nothing left to free.
    if (points != clip_.inlinePoints()) {
        gfree(points);
    }
    points = clip_.inlinePoints();
    capacity = Clip::kInlinePoints;
    count = 0;
    subpathCounts.clear();
}

namespace {

bool samePoint(const _CoordinatePoint& a, const _CoordinatePoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// Strict overlap of two sub-path boxes.
bool overlaps(const filter::clip::SubpathBox& a, const filter::clip::SubpathBox& b)
{
    // Boxes that only share an edge don't count: with x ranges 0 to 10 and 10 to 20, the test 10 >
    // 10 fails.
    return a.maxX > b.minX && b.maxX > a.minX && a.maxY > b.minY && b.maxY > a.minY;
}

}  // namespace

// Points are added one by one until a curve turns up or the buffer refuses one. Those added before
// that stay in the buffer, so after kConvertCurve the caller must not use its contents.
int32_t convertSubpath(GfxState* state, const GfxSubpath* subpath, double pageHeight, const PointHook& hook,
                       PathBuffer& buffer)
{
    const int k = subpath->getNumPoints();
    for (int i = 0; i < k; ++i) {
        int dx = 0;
        int dy = 0;
        hook.toDevice(hook.context, state, subpath->getX(i), subpath->getY(i), &dx, &dy);
        const int32_t x = filter::clip::saturateToInt(static_cast<double>(dx) + 0.5);
        // The vertical axis is flipped here: with a pageHeight of 1000, a dy of 200 becomes 800.5
        // before the conversion to an integer.
        const int32_t y = filter::clip::saturateToInt(pageHeight - static_cast<double>(dy) + 0.5);
        if (!buffer.add(x, y)) {
            // Out of memory reads as "cannot take it": the general way follows.
            return kConvertCurve;
        }
        // Looks one point ahead, so a curve's start point is stored but its first control point is
        // not.
        if (i + 1 < k && subpath->getCurve(i + 1)) {
            return kConvertCurve;
        }
    }
    return kConvertDone;
}

// Returns 0 when a sub-path can't be taken, and also for a path with no sub-paths. Without merge,
// points stay as converted and subpathCounts has one entry per sub-path. With merge, each sub-path
// is closed and followed by one extra slot, and subpathCounts ends up holding group totals that
// include those slots.
int32_t convertPath(GfxState* state, const GfxPath* path, double pageHeight, const PointHook& hook, PathBuffer& buffer,
                    bool merge)
{
    buffer.clear();
    const int subpaths = path->getNumSubpaths();
    std::vector<filter::clip::SubpathBox> boxes;
    std::vector<int32_t> starts;
    for (int s = 0; s < subpaths; ++s) {
        const int32_t start = buffer.count;
        if (convertSubpath(state, path->getSubpath(s), pageHeight, hook, buffer) != kConvertDone) {
            return 0;
        }
        if (!merge) {
            buffer.subpathCounts.push_back(buffer.count - start);
            continue;
        }
        // An empty sub-path has no first point to start the box from or to close on, so the whole
        // conversion is given up.
        if (buffer.count == start) {
            return 0;
        }
        filter::clip::SubpathBox box{};
        // Only the box is clamped to 16 bits; the stored points keep their full values. Parts
        // outside that range are therefore compared by where they were clamped.
        box.minX = box.maxX = filter::clip::saturateToInt16(buffer.points[start].x);
        box.minY = box.maxY = filter::clip::saturateToInt16(buffer.points[start].y);
        for (int32_t i = start + 1; i < buffer.count; ++i) {
            const int16_t x = filter::clip::saturateToInt16(buffer.points[i].x);
            const int16_t y = filter::clip::saturateToInt16(buffer.points[i].y);
            box.minX = std::min(box.minX, x);
            box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y);
            box.maxY = std::max(box.maxY, y);
        }
        // Taken by value because the add below may move the array that holds it.
        const _CoordinatePoint first = buffer.points[start];
        if (!samePoint(buffer.points[buffer.count - 1], first)) {
            if (!buffer.add(static_cast<int32_t>(first.x), static_cast<int32_t>(first.y))) {
                return 0;
            }
        }
        // The count leaves out the slot, so start plus count is the slot's index. Four corners of
        // an open square become 5 with the closing point, and buffer.count reaches 6 with the
        // slot, which is the six-point form rectangleOf accepts.
        buffer.subpathCounts.push_back(buffer.count - start);
        // The slot behind the sub-path, filled when the groups are known.
        if (!buffer.add(0, 0)) {
            return 0;
        }
        boxes.push_back(box);
        starts.push_back(start);
    }
    if (!merge) {
        return subpaths;
    }
    // Group sub-paths whose boxes overlap; each slot takes its group's first
    // point.
    std::vector<int32_t> groupCounts;
    const int32_t m = static_cast<int32_t>(starts.size());
    int32_t i = 0;
    while (i < m) {
        const _CoordinatePoint groupFirst = buffer.points[starts[i]];
        buffer.points[starts[i] + buffer.subpathCounts[i]] = groupFirst;
        // The extra one is the slot, now a copy of the group's first point, so the group totals
        // add up to buffer.count.
        int32_t groupCount = buffer.subpathCounts[i] + 1;
        ++i;
        while (i < m) {
            int32_t found = -1;
            for (int32_t j = i; j < m; ++j) {
                if (overlaps(boxes[j], boxes[i])) {
                    found = j;
                    break;
                }
            }
            if (found < 0) {
                break;
            }
            for (; i <= found; ++i) {
                buffer.points[starts[i] + buffer.subpathCounts[i]] = groupFirst;
                groupCount += buffer.subpathCounts[i] + 1;
            }
        }
        groupCounts.push_back(groupCount);
    }
    buffer.subpathCounts = std::move(groupCounts);
    return static_cast<int32_t>(buffer.subpathCounts.size());
}

// Reduces the path to its distinct neighbouring points and, if they form a thin shape, overwrites
// points with a closed outline of five and returns 1. On 0 the array is unchanged. It needs room
// for five points even when count is lower: a two-point line arrives from convertPath as 4.
int32_t checkFillPathStroke(_CoordinatePoint* points, int32_t count)
{
    // Four places are enough for a triangle and its closing point, which is dropped again below to
    // leave n at 3. A path with four different corners needs a fifth place when it closes and is
    // turned away.
    std::array<_CoordinatePoint, 4> kept{};
    int32_t n = 0;
    _CoordinatePoint last{0, 0};
    for (int32_t i = 0; i < count; ++i) {
        if (samePoint(points[i], last)) {
            continue;
        }
        if (n == static_cast<int32_t>(kept.size())) {
            // More distinct points than any thin shape has.
            return 0;
        }
        kept[static_cast<size_t>(n++)] = points[i];
        last = points[i];
    }
    if (n > 1 && samePoint(kept[static_cast<size_t>(n - 1)], kept[0])) {
        --n;
    }
    const _CoordinatePoint a = kept[0];
    if (n == 2) {
        const _CoordinatePoint b = kept[1];
        if (a.x == b.x) {
            // An upright line becomes a box one dot wide: (10,20) to (10,50) gives (10,20),
            // (11,20), (11,50), (10,50), (10,20).
            points[0] = a;
            points[1] = {a.x + 1, a.y};
            points[2] = {b.x + 1, b.y};
            points[3] = b;
            points[4] = a;
        } else {
            points[0] = a;
            points[1] = a;
            points[2] = {b.x, b.y + 1};
            points[3] = {b.x, b.y + 1};
            points[4] = a;
        }
        return 1;
    }
    if (n == 3) {
        const _CoordinatePoint b = kept[1];
        const _CoordinatePoint d = kept[2];
        // True when the points are less than two dots apart on both axes, so for whole dots a
        // difference of one still counts.
        const auto near = [](const _CoordinatePoint& p, const _CoordinatePoint& q) {
            return p.x - q.x < 2 && q.x - p.x < 2 && p.y - q.y < 2 && q.y - p.y < 2;
        };
        _CoordinatePoint e{};
        // Two corners must nearly coincide, and e is the end far from them. With a (10,10), b
        // (10,90) and d (11,10), a and d are near, so e is b and the outline runs between x 10 and
        // 11.
        if (near(a, d)) {
            e = b;
        } else if (near(a, b) || near(b, d)) {
            e = d;
        } else {
            return 0;
        }
        points[0] = a;
        points[1] = {a.x + 1, a.y};
        points[2] = {e.x + 1, e.y};
        points[3] = e;
        points[4] = a;
        return 1;
    }
    return 0;
}

bool rectangleOf(const _CoordinatePoint* p, int32_t count, RectCorners* rect)
{
    // Tested first because the checks below read p[4]. rect is written only when the result is
    // true.
    if (!(count == 5 || (count == 6 && samePoint(p[4], p[5])))) {
        return false;
    }
    if (!samePoint(p[4], p[0])) {
        return false;
    }
    // The two forms differ in whether the first side is upright or level. (0,0), (0,10), (5,10),
    // (5,0), (0,0) fits the first and gives corners 0,0 and 5,10. A rectangle squashed to a line
    // can pass too.
    const bool first = p[0].x == p[1].x && p[2].x == p[3].x && p[0].y == p[3].y && p[1].y == p[2].y;
    const bool second = p[0].x == p[3].x && p[1].x == p[2].x && p[0].y == p[1].y && p[2].y == p[3].y;
    if (!first && !second) {
        return false;
    }
    rect->minX = filter::clip::saturateToInt(std::min({p[0].x, p[1].x, p[2].x, p[3].x}));
    rect->minY = filter::clip::saturateToInt(std::min({p[0].y, p[1].y, p[2].y, p[3].y}));
    rect->maxX = filter::clip::saturateToInt(std::max({p[0].x, p[1].x, p[2].x, p[3].x}));
    rect->maxY = filter::clip::saturateToInt(std::max({p[0].y, p[1].y, p[2].y, p[3].y}));
    return true;
}

int32_t checkLineFill(GfxState* state, double pageHeight, const PointHook& hook, Clip& clip)
{
    const GfxPath* path = state->getPath();
    if (path == nullptr || path->getNumSubpaths() != 1) {
        return 0;
    }
    PathBuffer buffer(clip);
    // Merging closes the path and adds the slot, so five stored points mean three open ones, or
    // four whose last repeats the first. The branches below depend on that.
    if (convertPath(state, path, pageHeight, hook, buffer, true) == 0) {
        return 0;
    }
    _CoordinatePoint* p = buffer.points;
    if (buffer.count != 5) {
        if (checkFillPathStroke(p, buffer.count) != 1 || !samePoint(p[0], p[4])) {
            return 0;
        }
        const bool sameX = p[0].x == p[1].x && p[1].x == p[2].x && p[2].x == p[3].x;
        const bool sameY = p[0].y == p[1].y && p[1].y == p[2].y && p[2].y == p[3].y;
        return sameX || sameY ? 1 : 0;
    }
    const GfxSubpath* sub = path->getSubpath(0);
    const int k = sub->getNumPoints();
    for (int i = 0; i < k; ++i) {
        if (sub->getCurve(i)) {
            return 0;
        }
    }
    // Three or four points fill the five places; the rest repeat the first
    // point, as the converted buffer holds it.
    std::array<_CoordinatePoint, 5> five{};
    for (int i = 0; i < 5; ++i) {
        if (i < k) {
            int dx = 0;
            int dy = 0;
            hook.toDevice(hook.context, state, sub->getX(i), sub->getY(i), &dx, &dy);
            // These dots come straight from the hook, without the half dot convertSubpath adds, so
            // they can differ from the buffer's values.
            five[static_cast<size_t>(i)] = {static_cast<double>(dx),
                                            static_cast<double>(filter::clip::saturateToInt(pageHeight - dy))};
        } else {
            five[static_cast<size_t>(i)] = five[0];
        }
    }
    if (!samePoint(five[0], five[4])) {
        return 0;
    }
    // Four places are enough, as the fifth equals the first. Points (10,20), (10,50), (10,35) fill
    // up with (10,20), all share x 10, and the result is 1.
    const bool sameX = five[0].x == five[1].x && five[1].x == five[2].x && five[2].x == five[3].x;
    const bool sameY = five[0].y == five[1].y && five[1].y == five[2].y && five[2].y == five[3].y;
    return sameX || sameY ? 1 : 0;
}

}  // namespace filter::pagedev
