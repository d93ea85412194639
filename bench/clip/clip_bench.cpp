// Clip intersections: rectangle with rectangle, a 64-point polygon with a
// rectangle, 1000 points with 100 after trimming (the 100 convex, then
// dented as well); each beside a copy of the same points as the baseline.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "filter/clip/clip.h"
#include "filter/core/gmem.h"

namespace {

// Places n points around a circle and pushes the odd ones out by wobble, which makes a star-like
// outline; with wobble 0 all have radius r. Coordinates are rounded to whole units: polygon(64,
// 500, 500, 300, 40) starts at (800, 500), then (838, 533).
_PolyStorage* polygon(int n, double cx, double cy, double r, double wobble)
{
    _PolyStorage* node = filter::clip::newPolyNode(n);
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n;
        double rr = r + (i % 2 ? wobble : 0);
        node->points[node->count++] = {std::round(cx + rr * std::cos(a)), std::round(cy + rr * std::sin(a))};
    }
    return node;
}

_PolyStorage* rectangle(double x0, double y0, double x1, double y1)
{
    _PolyStorage* node = filter::clip::newPolyNode(4);
    Clip::setRectToPoly(node->points, x0, y0, x1, y1);
    // setRectToPoly is given just the point array, so the node's count has to be set here.
    node->count = 4;
    return node;
}

// Takes over both polygons and frees them at the end, so callers pass freshly made ones. Freeing
// the result is inside the timed loop, as is the gfree in copyBaseline.
void intersect(benchmark::State& state, _PolyStorage* path, _PolyStorage* clipList, bool trim)
{
    Clip clip;
    // Trimming happens once, before the loop, so its cost is not in the measured time.
    if (trim)
        clip.TrimPolygon(1, path);
    for (auto _ : state) {
        int32_t count = 0;
        _PolyStorage* out = nullptr;
        benchmark::DoNotOptimize(clip.GetClipRegion(1, path, 1, clipList, &count, &out));
        Clip::freePolyStorage(out);
    }
    Clip::freePolyStorage(path);
    Clip::freePolyStorage(clipList);
}

void copyBaseline(benchmark::State& state, int points)
{
    std::vector<_CoordinatePoint> from(static_cast<size_t>(points));
    for (auto _ : state) {
        // Allocation and release are timed with the copy, since an intersection also has to
        // deliver a result that is then freed.
        auto* to = static_cast<_CoordinatePoint*>(gmalloc(static_cast<long>(points * sizeof(_CoordinatePoint))));
        std::memcpy(to, from.data(), from.size() * sizeof(_CoordinatePoint));
        benchmark::DoNotOptimize(to);
        gfree(to);
    }
}

void BM_RectWithRect(benchmark::State& s)
{
    intersect(s, rectangle(0, 0, 100, 100), rectangle(50, 50, 150, 150), false);
}
void BM_Polygon64WithRect(benchmark::State& s)
{
    // The polygon reaches at most 340 from (500, 500), so it crosses the rectangle's two sides at
    // 300 and stays within those at 900.
    intersect(s, polygon(64, 500, 500, 300, 40), rectangle(300, 300, 900, 900), false);
}
void BM_Polygon1000With100(benchmark::State& s)
{
    // The centres are about 141 apart with radii near 400 and 300, so the outlines cross and
    // neither shape contains the other.
    intersect(s, polygon(1000, 500, 500, 400, 3), polygon(100, 600, 600, 300, 0), true);
}
// Both dented: the exact intersection in pieces.
void BM_Dented1000With100(benchmark::State& s)
{
    intersect(s, polygon(1000, 500, 500, 400, 3), polygon(100, 600, 600, 300, 40), true);
}
void BM_Copy4(benchmark::State& s)
{
    copyBaseline(s, 4);
}
void BM_Copy64(benchmark::State& s)
{
    copyBaseline(s, 64);
}
void BM_Copy1000(benchmark::State& s)
{
    copyBaseline(s, 1000);
}

}  // namespace

BENCHMARK(BM_RectWithRect);
BENCHMARK(BM_Copy4);
BENCHMARK(BM_Polygon64WithRect);
BENCHMARK(BM_Copy64);
BENCHMARK(BM_Polygon1000With100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dented1000With100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy1000);
