// Clip: intersection of polygon lists, with the whole-polygon tests that let
// the edge-by-edge clipper cope with concave clipping polygons.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "filter/clip/clip.h"
#include "filter/core/gmem.h"

using filter::clip::kClipCancelled;
using filter::clip::kClipDone;
using filter::clip::kClipMemoryFull;
using filter::clip::kClipNoArea;
using filter::clip::kClipTooComplex;
using filter::clip::kPointInside;
using filter::clip::kPointKept;
using filter::clip::kPointOutside;
using filter::clip::kShapeWithoutArea;

namespace {

// Intersects two lists of polygons pair by pair. GetClipRegion skips pairs whose boxes lie apart,
// tries IntersectDented when both polygons are dented, and otherwise uses OverlapPolygon, which
// returns a copy of a polygon lying inside a rectangle or lets clipAgainst cut one polygon by the
// edges of the other. limitsA_, limitsB_, orientation_ and wholePolygonTests_ must be set for the
// pair before clipAgainst runs. Pieces reach the result through ListClipRegion, which takes over
// their arrays; a unit square stands for a result without area.
float f32(double v)
{
    return static_cast<float>(v);
}

bool equal32(const _CoordinatePoint& p, const _CoordinatePoint& q)
{
    return f32(p.x) == f32(q.x) && f32(p.y) == f32(q.y);
}

bool equalExact(const _CoordinatePoint& p, const _CoordinatePoint& q)
{
    return p.x == q.x && p.y == q.y;
}

// Result arrays are allocated with room for at least this many points, and ListClipRegion shrinks
// those that hold no more than this to their real size.
constexpr int32_t kResultMinimum = 1024;
// A clipping pass may at most double its input per edge; past this many
// points the work is refused as if memory had run out.
constexpr int64_t kMaxWorkPoints = int64_t{1} << 24;
constexpr int32_t kPlaceholderMode = 65535;

long bytesFor(int64_t points)
{
    return static_cast<long>(points * static_cast<int64_t>(sizeof(_CoordinatePoint)));
}

// Orientation +1 for the duration of a whole-polygon test.
class PlainOrientation {
public:
    // clipAgainst may itself run with -1, so the destructor puts the old sign back when the test's
    // scope ends, whichever way it is left.
    explicit PlainOrientation(Clip& clip) : clip_(clip), saved_(clip.orientationSign()) { clip.setOrientationSign(1); }
    ~PlainOrientation() { clip_.setOrientationSign(saved_); }
    PlainOrientation(const PlainOrientation&) = delete;
    PlainOrientation& operator=(const PlainOrientation&) = delete;

private:
    Clip& clip_;
    int16_t saved_;
};

}  // namespace

// Takes the line from the first point to the first that differs and looks for a point off it. The
// sign does not matter, so neither does orientation_. (0,0), (4,0), (8,0) has no area; adding
// (4,3) gives a cross value of 12 and the result 1.
int32_t Clip::AreaCheck(int32_t count, const _CoordinatePoint* p)
{
    if (count <= 1)
        return 0;
    int32_t k = 1;
    while (k < count && equalExact(p[k], p[0]))
        ++k;
    if (k >= count - 1)
        return 0;
    for (int32_t i = k + 1; i < count; ++i)
        if (signTest(crossValue(p[0], p[k], p[i])) != 0)
            return 1;
    return 0;
}

// 1 means that no corner turns against orientation_, 0 that one does. A convex polygon wound the
// other way therefore gives 0 too, which is why convexOwnWay and convexEitherWay set orientation_
// around the call.
int32_t Clip::DentCheck(int32_t count, const _CoordinatePoint* p)
{
    if (!AreaCheck(count, p))
        return kShapeWithoutArea;
    for (int32_t i = 0; i < count; ++i) {
        const _CoordinatePoint& prev = p[i == 0 ? count - 1 : i - 1];
        const _CoordinatePoint& next = p[i == count - 1 ? 0 : i + 1];
        if (signTest(crossValue(prev, p[i], next)) == -1)
            return 0;
    }
    return 1;
}

namespace {

void limitsOf(int32_t count, const _CoordinatePoint* p, filter::clip::PolygonLimits& l)
{
    int32_t n = count;
    if (count == 5 && equalExact(p[4], p[0]))
        n = 4;
    l.isRect = 0;
    if (n == 4) {
        int vertical = 0;
        int horizontal = 0;
        for (int i = 0; i < 4; ++i) {
            const _CoordinatePoint& a = p[i];
            const _CoordinatePoint& b = p[(i + 1) % 4];
            if (a.x == b.x)
                ++vertical;
            else if (a.y == b.y)
                ++horizontal;
        }
        l.isRect = vertical == 2 && horizontal == 2 ? 1 : 0;
    }
    Clip::CheckMinMaxRect(n, p, &l.minX, &l.minY, &l.maxX, &l.maxY);
    l.leftmost = 0;
    // On equal x the larger y wins. OverlapPolygon starts the clipping polygon at this point.
    for (int32_t i = 1; i < n; ++i) {
        const _CoordinatePoint& best = p[l.leftmost];
        if (p[i].x < best.x || (p[i].x == best.x && p[i].y > best.y))
            l.leftmost = i;
    }
}

bool boxInside(const filter::clip::PolygonLimits& inner, const filter::clip::PolygonLimits& outer)
{
    return inner.minX >= outer.minX && inner.minY >= outer.minY && inner.maxX <= outer.maxX && inner.maxY <= outer.maxY;
}

}  // namespace

void Clip::SetXYLimit(int32_t countA, const _CoordinatePoint* a, int32_t countB, const _CoordinatePoint* b)
{
    limitsOf(countA, a, limitsA_);
    limitsOf(countB, b, limitsB_);
}

// 3 says that B lies in the rectangle A and is itself the overlap, 2 the reverse, 0 neither.
// Comparing boxes is enough, since a rectangle fills its own box. Needs SetXYLimit first.
int32_t Clip::SquareCheck() const
{
    if (limitsA_.isRect && boxInside(limitsB_, limitsA_))
        return 3;
    if (limitsB_.isRect && boxInside(limitsA_, limitsB_))
        return 2;
    return 0;
}

// Reads the winding at the point with the smallest y, and the smallest x among those: an extreme
// corner cannot be a dent, so its triangle turns like the whole outline. (0,0), (4,0), (0,4) gives
// 16 and so 1. The value is cut to a whole number, so one below 1 gives 0.
int32_t Clip::checkSign2(const _CoordinatePoint* p, int32_t count)
{
    if (count < 1)
        return 0;
    int32_t v = 0;
    for (int32_t i = 1; i < count; ++i) {
        if (f32(p[i].y) < f32(p[v].y) || (f32(p[i].y) == f32(p[v].y) && f32(p[i].x) < f32(p[v].x)))
            v = i;
    }
    int32_t next = (v + 1) % count;
    int32_t prev = (v + count - 1) % count;
    // A neighbour on the same spot spans no triangle, so the search goes on to a point that
    // differs, and gives up with 0 when it meets the other neighbour.
    if (equal32(p[next], p[v])) {
        int32_t i = next;
        while (i != prev && equal32(p[i], p[v]))
            i = (i + 1) % count;
        if (i == prev)
            return 0;
        next = i;
    } else if (equal32(p[prev], p[v])) {
        int32_t i = prev;
        while (i != next && equal32(p[i], p[v]))
            i = (i + count - 1) % count;
        if (i == next)
            return 0;
        prev = i;
    }
    const _CoordinatePoint& V = p[v];
    const _CoordinatePoint& N = p[next];
    const _CoordinatePoint& P = p[prev];
    double twice = V.x * N.y - V.y * N.x + N.x * P.y - N.y * P.x + P.x * V.y - P.y * V.x;
    return std::trunc(twice) > 0 ? 1 : 0;
}

// Counts how often the outline crosses a ray from p towards larger x; an odd count is inside. 0
// means that p is on an edge, and a corner of k gives 1. boxFlag tells whether k is polygon A,
// whose box settles far points at once.
int32_t Clip::OutSignCheckSub(int32_t count, const _CoordinatePoint* k, const _CoordinatePoint& p, int32_t boxFlag)
{
    const filter::clip::PolygonLimits& box = boxFlag ? limitsA_ : limitsB_;
    float px = f32(p.x);
    float py = f32(p.y);
    if (px < f32(box.minX) || px > f32(box.maxX) || py < f32(box.minY) || py > f32(box.maxY))
        return kPointOutside;
    int32_t n = count;
    if (n > 1 && (equal32(k[n - 1], k[0]) || equal32(k[n - 1], k[n - 2])))
        --n;
    if (n < 1)
        return kPointOutside;
    // The index wraps both ways, so the backward walk below can pass 0: with n = 5, -1 becomes 4.
    auto sideOf = [&](int32_t i) { return signTest(k[((i % n) + n) % n].y - p.y); };
    int32_t crossings = 0;
    for (int32_t i = 0; i < n; ++i) {
        int32_t prevIndex = i == 0 ? n - 1 : i - 1;
        const _CoordinatePoint& prev = k[prevIndex];
        const _CoordinatePoint& cur = k[i];
        int32_t sp = sideOf(prevIndex);
        int32_t sc = sideOf(i);
        if (sp == 0) {
            if (equal32(prev, p))
                return 1;
            if (sc == 0) {
                // An edge along the ray: a point on it lies on the outline;
                // otherwise the run is counted once, where it ends.
                if (p.x >= std::min(prev.x, cur.x) && p.x <= std::max(prev.x, cur.x))
                    return 0;
                continue;
            }
            // A corner lies at p's height. The last point off that height before it tells whether
            // the outline passes through the ray or only touches it: with both neighbours on one
            // side nothing is counted.
            int32_t before = 0;
            for (int32_t back = 1; back < n && before == 0; ++back)
                before = sideOf(prevIndex - back);
            if (before != sc && p.x <= prev.x)
                ++crossings;
        } else if (sc != 0 && sc != sp) {
            // Neither end is at p's height. Each x is weighted by the other end's distance: from
            // (0,0) to (8,4) at height 1, dp = 1 and dc = 3 give x = 8 / 4 = 2. An edge that ends
            // at p's height is left to the next turn, where that end is prev.
            double dp = std::fabs(prev.y - p.y);
            double dc = std::fabs(cur.y - p.y);
            double x = (dc * prev.x + dp * cur.x) / (dp + dc);
            if (f32(x) == px)
                return 0;
            if (!(x < p.x))
                ++crossings;
        }
    }
    return crossings % 2 == 1 ? kPointInside : kPointOutside;
}

// Takes a second look at a point outside k, because a segment beside it may still pass through k,
// and then the point may be kept. With previousInside the segment from previous to p is examined,
// otherwise the one from p to next. Without next the plain point test is the whole answer.
int32_t Clip::OutSignCheck(int32_t count, const _CoordinatePoint* k, const _CoordinatePoint* previous,
                           const _CoordinatePoint& p, const _CoordinatePoint* next, const _CoordinatePoint* edgeStart,
                           const _CoordinatePoint* edgeEnd, int32_t previousInside, int32_t boxFlag)
{
    int32_t r = OutSignCheckSub(count, k, p, boxFlag);
    if (r == 1 || r == 0 || !next)
        return r;
    if (!previousInside && OutSignCheckSub(count, k, *next, boxFlag) == -1)
        return kPointOutside;
    if (previousInside && !previous)
        return kPointOutside;
    const _CoordinatePoint& s0 = previousInside ? *previous : p;
    const _CoordinatePoint& s1 = previousInside ? p : *next;
    float lowX = f32(std::min(s0.x, s1.x));
    float highX = f32(std::max(s0.x, s1.x));
    float lowY = f32(std::min(s0.y, s1.y));
    float highY = f32(std::max(s0.y, s1.y));
    // Of the edges the segment's line crosses inside the segment, the one
    // nearest P decides: a start point lying on the outline must not count
    // as the place where the segment leaves the polygon.
    int32_t found = -1;
    double nearest = 0;
    for (int32_t i = 0; i < count; ++i) {
        const _CoordinatePoint& a = k[i == 0 ? count - 1 : i - 1];
        const _CoordinatePoint& b = k[i];
        double fa = crossValue(s0, s1, a);
        double fb = crossValue(s0, s1, b);
        int32_t sa = signTest(fa);
        int32_t sb = signTest(fb);
        if (sa == 0 || sb == 0 || sa == sb)
            continue;
        double wa = std::fabs(fa);
        double wb = std::fabs(fb);
        double cx = (wb * a.x + wa * b.x) / (wa + wb);
        double cy = (wb * a.y + wa * b.y) / (wa + wb);
        float x = f32(cx);
        float y = f32(cy);
        if (x < lowX || x > highX || y < lowY || y > highY)
            continue;
        double distance = std::hypot(cx - p.x, cy - p.y);
        if (found < 0 || distance < nearest) {
            found = i;
            nearest = distance;
        }
    }
    if (found < 0 || !edgeStart || !edgeEnd)
        return kPointOutside;
    const _CoordinatePoint& a = k[found == 0 ? count - 1 : found - 1];
    const _CoordinatePoint& b = k[found];
    // The crossed edge is the one being clipped against, and its own pass cuts the segment there,
    // so p can go.
    if (equal32(a, *edgeStart) && equal32(b, *edgeEnd))
        return kPointOutside;
    return rawSign(crossValue(*edgeStart, *edgeEnd, p)) == 1 ? kPointKept : kPointOutside;
}

namespace {

// A polygon's box; an empty polygon's box meets nothing.
struct Box {
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
    bool empty = true;
};

Box boxOf(const _PolyStorage* p)
{
    // CheckMinMaxRect would give a box of zeros, which could meet polygons near the origin, so the
    // empty flag is left set instead.
    if (p->count < 1)
        return {};
    Box b;
    b.empty = false;
    Clip::CheckMinMaxRect(p->count, p->points, &b.minX, &b.minY, &b.maxX, &b.maxY);
    return b;
}

// Boxes that share no point: their polygons' overlap has no area. Boxes
// that touch go to the clipper, whose own tests decide.
bool apart(const Box& a, const Box& b)
{
    return a.empty || b.empty || a.maxX < b.minX || b.maxX < a.minX || a.maxY < b.minY || b.maxY < a.minY;
}

// Stands for an overlap without area, so that the result list need not be empty. The caller owns
// the array; *count is set only on success.
_CoordinatePoint* unitSquare(Clip& clip, int32_t* count)
{
    auto* pts = static_cast<_CoordinatePoint*>(clip.allocate(bytesFor(kResultMinimum)));
    if (!pts)
        return nullptr;
    pts[0] = {0, 0};
    pts[1] = {0, 1};
    pts[2] = {1, 1};
    pts[3] = {1, 0};
    *count = 4;
    return pts;
}

}  // namespace

// Cuts s by one edge of k after the other; the output of one pass is the input of the next, and s
// itself is left unchanged. On kClipDone the caller owns *out, on kClipNoArea it is null, and when
// memory runs out it is not set. s needs at least one point.
int32_t Clip::clipAgainst(const _CoordinatePoint* k, int32_t countK, const _CoordinatePoint* s, int32_t countS,
                          int32_t boxFlag, int32_t* outCount, _CoordinatePoint** out)
{
    int64_t step = std::max(countK, countS);
    int64_t capacity = step;
    auto* in = static_cast<_CoordinatePoint*>(allocate(bytesFor(capacity)));
    auto* work = static_cast<_CoordinatePoint*>(allocate(bytesFor(capacity)));
    if (!in || !work) {
        gfree(in);
        gfree(work);
        return kClipMemoryFull;
    }
    std::memcpy(in, s, sizeof(_CoordinatePoint) * static_cast<size_t>(countS));
    int64_t inCount = countS;
    for (int32_t edge = 0; edge < countK; ++edge) {
        const _CoordinatePoint& e0 = k[edge == 0 ? countK - 1 : edge - 1];
        const _CoordinatePoint& e1 = k[edge];
        int64_t m = 0;
        // Starts with the last point, so that the closing edge is cut like the others.
        _CoordinatePoint s0 = in[inCount - 1];
        double fs0 = std::fabs(crossValue(e0, e1, s0));
        int32_t es0 = signTest(crossValue(e0, e1, s0));
        // With a dented k, a point beyond this edge's line can still be inside k, so the whole
        // polygon is asked before the point is given up.
        if (es0 == -1 && wholePolygonTests_) {
            PlainOrientation plain(*this);
            es0 = OutSignCheck(countK, k, nullptr, s0, nullptr, nullptr, nullptr, 0, boxFlag);
        }
        for (int64_t i = 0; i < inCount; ++i) {
            const _CoordinatePoint p = in[i];
            const _CoordinatePoint& n = in[i + 1 < inCount ? i + 1 : 0];
            double cp = crossValue(e0, e1, p);
            double fp = std::fabs(cp);
            int32_t e = signTest(cp);
            if (e == -1 && wholePolygonTests_) {
                int32_t previousInside = es0 == 1 ? 1 : 0;
                PlainOrientation plain(*this);
                e = OutSignCheck(countK, k, &s0, p, &n, &e0, &e1, previousInside, boxFlag);
            }
            // A point that was inside or on the edge is written one turn after its test, as s0.
            if (es0 >= 0)
                work[m++] = s0;
            // A 2 keeps p: it is written now, and the -1 stops the next turn from writing it
            // again.
            if (e == 2) {
                work[m++] = p;
                e = -1;
            } else if (es0 != 0 && e != 0 && es0 != e) {
                // Each point is weighted by the other's distance from the edge: (0,0) at 1 and
                // (8,4) at 3 give (2,1). Both signs are non-zero here, so w is above zero.
                double w = fs0 + fp;
                work[m++] = {(fp * s0.x + fs0 * p.x) / w, (fp * s0.y + fs0 * p.y) / w};
            }
            s0 = p;
            es0 = e;
            fs0 = fp;
            // A turn writes at most two points, so two free places must be left for the next one.
            if (m >= capacity - 1) {
                int64_t grown = capacity + step;
                if (grown > kMaxWorkPoints) {
                    gfree(in);
                    gfree(work);
                    return kClipMemoryFull;
                }
                auto* a = static_cast<_CoordinatePoint*>(reallocate(in, bytesFor(grown)));
                // The old block is gone once its growth succeeds, so in must follow at once: if
                // work then fails to grow, the release below frees the right block.
                if (a)
                    in = a;
                auto* b = a ? static_cast<_CoordinatePoint*>(reallocate(work, bytesFor(grown))) : nullptr;
                if (!a || !b) {
                    gfree(in);
                    gfree(work);
                    return kClipMemoryFull;
                }
                work = b;
                capacity = grown;
            }
        }
        if (m < 3) {
            gfree(in);
            gfree(work);
            *outCount = 0;
            *out = nullptr;
            return kClipNoArea;
        }
        // The arrays trade roles, so after the last pass the result is in the input array and work
        // is spare.
        std::swap(in, work);
        inCount = m;
    }
    gfree(work);
    *outCount = static_cast<int32_t>(inCount);
    *out = in;
    return kClipDone;
}

// Chooses which polygon clips the other. On kClipNoArea *result is still set, to a unit square,
// and the caller owns it just like a real piece.
int32_t Clip::OverlapPolygon(int32_t countA, const _CoordinatePoint* a, int32_t countB, const _CoordinatePoint* b,
                             int32_t* resultCount, _CoordinatePoint** result)
{
    auto noArea = [&]() {
        *result = unitSquare(*this, resultCount);
        return *result ? kClipNoArea : kClipMemoryFull;
    };
    if (!AreaCheck(countA, a) || !AreaCheck(countB, b))
        return noArea();
    SetXYLimit(countA, a, countB, b);
    const _CoordinatePoint* source = nullptr;
    int32_t sourceCount = 0;
    _CoordinatePoint* clipped = nullptr;
    int32_t square = limitsA_.isRect || limitsB_.isRect ? SquareCheck() : 0;
    if (square == 2) {
        source = a;
        sourceCount = countA;
    } else if (square == 3) {
        source = b;
        sourceCount = countB;
    } else {
        // A clips if it alone is a rectangle, or if B's box lies in A's and B has six points or
        // more; otherwise B does.
        bool kIsA = (limitsA_.isRect && !limitsB_.isRect) || (boxInside(limitsB_, limitsA_) && countB >= 6);
        // The edge-by-edge clip is exact only against a convex polygon:
        // never let a dented one clip when the other is convex.
        if (!convexOwnWay(kIsA ? countA : countB, kIsA ? a : b) && convexOwnWay(kIsA ? countB : countA, kIsA ? b : a))
            kIsA = !kIsA;
        const _CoordinatePoint* kp = kIsA ? a : b;
        int32_t kc = kIsA ? countA : countB;
        const _CoordinatePoint* sp = kIsA ? b : a;
        int32_t sc = kIsA ? countB : countA;
        int32_t left = kIsA ? limitsA_.leftmost : limitsB_.leftmost;
        auto* k = static_cast<_CoordinatePoint*>(allocate(bytesFor(kc)));
        if (!k)
            return kClipMemoryFull;
        for (int32_t i = 0; i < kc; ++i)
            k[i] = kp[(left + i) % kc];
        // Makes the inner side of k's edges test as 1 whichever way k winds. For (0,0), (4,0),
        // (0,4) checkSign2 gives 1, so the sign becomes -1; the inner point (1,1) has a cross
        // value of 4 at the edge from (0,0) to (4,0), which rawSign makes negative and the -1
        // turns positive.
        orientation_ = checkSign2(k, kc) == 1 ? -1 : 1;
        // Against a convex polygon every half-plane holds the whole of it,
        // and the edge-by-edge clip is exact: the whole-polygon tests are
        // for dents only, where they belong.
        wholePolygonTests_ = !convexOwnWay(kc, k);
        int32_t r = clipAgainst(k, kc, sp, sc, kIsA ? 1 : 0, &sourceCount, &clipped);
        gfree(k);
        if (r == kClipMemoryFull)
            return r;
        if (r == kClipNoArea)
            return noArea();
        source = clipped;
    }
    if (sourceCount < 3) {
        gfree(clipped);
        return noArea();
    }
    int64_t capacity = std::max<int64_t>(kResultMinimum, sourceCount);
    auto* out = static_cast<_CoordinatePoint*>(allocate(bytesFor(capacity)));
    if (!out) {
        gfree(clipped);
        return kClipMemoryFull;
    }
    // The result starts at its leftmost point, the smaller y deciding a tie; floats are compared,
    // so differences below their precision count as a tie.
    int32_t first = 0;
    for (int32_t i = 1; i < sourceCount; ++i) {
        float x = f32(source[i].x);
        float fx = f32(source[first].x);
        if (x < fx || (x == fx && f32(source[i].y) < f32(source[first].y)))
            first = i;
    }
    for (int32_t i = 0; i < sourceCount; ++i)
        out[i] = source[(first + i) % sourceCount];
    gfree(clipped);
    *resultCount = sourceCount;
    *result = out;
    return kClipDone;
}

// Takes over points whether it succeeds or not, so the caller must not free them after a failure.
// Mode 1 throws away the list so far and starts a new one; other modes append to a list that has a
// head.
int32_t Clip::ListClipRegion(int32_t count, _CoordinatePoint* points, _PolyStorage** head, _PolyStorage** tail,
                             int32_t* regionCount, int32_t mode)
{
    auto* node = static_cast<_PolyStorage*>(allocate(sizeof(_PolyStorage)));
    if (!node) {
        gfree(points);
        return kClipMemoryFull;
    }
    if (count <= kResultMinimum) {
        auto* fitted = static_cast<_CoordinatePoint*>(reallocate(points, bytesFor(count)));
        // A failed shrink keeps the larger array; only its capacity is off.
        if (fitted)
            points = fitted;
    }
    *node = {nullptr, count, count, points};
    if (!*head || mode == 1) {
        // Placeholders listed before the first real piece are dropped.
        freePolyStorage(*head);
        *head = node;
        *tail = node;
        *regionCount = 1;
    } else {
        (*tail)->next = node;
        *tail = node;
        ++*regionCount;
    }
    return kClipDone;
}

namespace {

// True when the outline turns once around: a polygon whose corners all
// turn one way but that winds twice (a star) is not convex.
bool turnsOnce(int32_t count, const _CoordinatePoint* p)
{
    // Sums the signed turns at the corners: a square has four quarter turns, 2 pi in all, while a
    // five-pointed star drawn in one stroke gives 4 pi. Either winding will do, and the margin of
    // 0.5 leaves room for rounding.
    double total = 0;
    for (int32_t i = 0; i < count; ++i) {
        const _CoordinatePoint& a = p[i == 0 ? count - 1 : i - 1];
        const _CoordinatePoint& b = p[i];
        const _CoordinatePoint& c = p[(i + 1) % count];
        double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
        if ((ux == 0 && uy == 0) || (vx == 0 && vy == 0))
            continue;
        total += std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    }
    return std::fabs(std::fabs(total) - 2 * M_PI) < 0.5;
}

}  // namespace

bool Clip::convexOwnWay(int32_t count, const _CoordinatePoint* points)
{
    if (!turnsOnce(count, points))
        return false;
    // DentCheck reads orientation_, so it is set to this polygon's own winding and put back
    // afterwards; OverlapPolygon relies on that, as it calls this again after choosing the sign
    // for the clip.
    int16_t saved = orientation_;
    orientation_ = checkSign2(points, count) == 1 ? -1 : 1;
    bool convex = DentCheck(count, points) == 1;
    orientation_ = saved;
    return convex;
}

bool Clip::convexEitherWay(int32_t count, const _CoordinatePoint* points)
{
    // A convex path wound against the orientation of the last clip is
    // still convex: it should clip, not be clipped by a dented polygon.
    if (!turnsOnce(count, points))
        return false;
    if (DentCheck(count, points) == 1)
        return true;
    int16_t saved = orientation_;
    orientation_ = static_cast<int16_t>(-saved);
    bool convex = DentCheck(count, points) == 1;
    orientation_ = saved;
    return convex;
}

// Pairs the path polygons with the clip polygons. The returned status is that of the last pair,
// not of the whole result, so *result can hold real pieces along with kClipNoArea. On cancel or
// lack of memory the list is freed and the outputs stay unset; otherwise the caller owns the list.
int32_t Clip::GetClipRegion(int32_t pathCount, _PolyStorage* path, int32_t clipCount, _PolyStorage* clipList,
                            int32_t* resultCount, _PolyStorage** result)
{
    // The clip's boxes, found once: pairs whose boxes do not meet have no
    // area, which spares the clipper the many pairs of a clip of many
    // pieces (text that clips).
    std::vector<Box> clipBoxes;
    try {
        clipBoxes.reserve(static_cast<size_t>(std::max(clipCount, 0)));
    } catch (const std::bad_alloc&) {
        return kClipMemoryFull;
    }
    for (const _PolyStorage* cp = clipList; cp && static_cast<int32_t>(clipBoxes.size()) < clipCount; cp = cp->next)
        clipBoxes.push_back(boxOf(cp));
    _PolyStorage* head = nullptr;
    _PolyStorage* tail = nullptr;
    int32_t regions = 0;
    bool realPiece = false;
    int32_t last = kClipNoArea;
    // Pairs without area leave one placeholder until a real piece comes:
    // more of the same square add nothing but work for every later clip.
    auto noArea = [&]() -> int32_t {
        if (head)
            return kClipDone;
        int32_t count = 0;
        _CoordinatePoint* pts = unitSquare(*this, &count);
        if (!pts || ListClipRegion(count, pts, &head, &tail, &regions, kPlaceholderMode) != kClipDone)
            return kClipMemoryFull;
        return kClipDone;
    };
    _PolyStorage* pp = path;
    for (int32_t i = 0; i < pathCount && pp; ++i, pp = pp->next) {
        const Box pathBox = boxOf(pp);
        _PolyStorage* cp = clipList;
        for (int32_t j = 0; j < clipCount && cp; ++j, cp = cp->next) {
            // Looked at once per pair; IntersectDented looks again between its slabs.
            if (cancel_ && cancel_->load(std::memory_order_relaxed)) {
                freePolyStorage(head);
                return kClipCancelled;
            }
            if (apart(pathBox, clipBoxes[static_cast<size_t>(j)])) {
                if (!realPiece && noArea() != kClipDone) {
                    freePolyStorage(head);
                    return kClipMemoryFull;
                }
                last = kClipNoArea;
                continue;
            }
            bool pathDented = !convexEitherWay(pp->count, pp->points);
            // kClipTooComplex also stands for a clip that was not tried, so both cases go on to
            // OverlapPolygon.
            int32_t dented = kClipTooComplex;
            // convexEitherWay is false for a flat polygon as well, so the area is tested on its
            // own.
            if (pathDented && !convexEitherWay(cp->count, cp->points) && AreaCheck(pp->count, pp->points) &&
                AreaCheck(cp->count, cp->points)) {
                // Neither polygon can clip the other edge by edge, and the
                // overlap may fall apart into several pieces.
                dented =
                    IntersectDented(pp->count, pp->points, cp->count, cp->points, &head, &tail, &regions, &realPiece);
            }
            if (dented != kClipTooComplex) {
                int32_t r = dented;
                if (r == kClipMemoryFull || r == kClipCancelled) {
                    freePolyStorage(head);
                    return r;
                }
                if (r == kClipNoArea && !realPiece && noArea() != kClipDone) {
                    freePolyStorage(head);
                    return kClipMemoryFull;
                }
                last = r;
                continue;
            }
            int32_t count = 0;
            _CoordinatePoint* pts = nullptr;
            int32_t r;
            if (pathDented)
                r = OverlapPolygon(pp->count, pp->points, cp->count, cp->points, &count, &pts);
            else
                r = OverlapPolygon(cp->count, cp->points, pp->count, pp->points, &count, &pts);
            if (r == kClipMemoryFull) {
                freePolyStorage(head);
                return kClipMemoryFull;
            }
            if (r == kClipDone) {
                r = ListClipRegion(count, pts, &head, &tail, &regions, realPiece ? 0 : 1);
                realPiece = true;
            } else if (!realPiece && !head) {
                r = ListClipRegion(count, pts, &head, &tail, &regions, kPlaceholderMode);
                // Listing the placeholder worked, but the pair itself still has no area.
                if (r == kClipDone)
                    r = kClipNoArea;
            } else {
                gfree(pts);
            }
            // ListClipRegion has already released pts, so only the list is left to free.
            if (r == kClipMemoryFull) {
                freePolyStorage(head);
                return kClipMemoryFull;
            }
            last = r;
        }
    }
    if (!head) {
        // No pair at all: nothing is visible.
        int32_t count = 0;
        _CoordinatePoint* pts = unitSquare(*this, &count);
        if (!pts || ListClipRegion(count, pts, &head, &tail, &regions, 1) != kClipDone)
            return kClipMemoryFull;
        last = kClipNoArea;
    }
    *resultCount = regions;
    *result = head;
    return last;
}
