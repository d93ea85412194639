// Path building beside cairo's in the same run: integer line cells under
// the unit matrix, float line and curve cells under a scaled one,
// rectangles and ellipses; cairo builds the same outlines on an image
// surface with antialiasing off.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/cairo_paths.h"
#include "render/core/device.h"
#include "render/geometry/arcs.h"
#include "render/geometry/gstate.h"
#include "render/geometry/matrix_state.h"
#include "render/geometry/path_entries.h"
#include "render/geometry/rect_paths.h"

namespace {

using namespace render;

// A page record with its geometry, without band tables.
struct GeometryPage {
    device dev{};
    gglobal job{};
    pageres page{};
    GeometryPage()
    {
        job.pageWidth = 4962;
        job.pageHeight = 7014;
        job.page = &page;
        page.dev = &dev;
        dev.job = &job;
        dev.pageWidth = job.pageWidth;
        dev.pageHeight = job.pageHeight;
        gOpenPageGeometry(&job);
    }
    ~GeometryPage() { gClosePageGeometry(&page); }
};

void buildLines(benchmark::State& state, float scale)
{
    GeometryPage page;
    vora::VORAMatrix unit{1, 0, 0, 1, 10, 20};
    VORASetMatrix(&unit, &page.page);
    if (scale != 1.0f) {
        VORASetScale(scale, &page.page);
    }
    const std::vector<vora::VORAPoint> points = bench::pathZigzag();
    for (auto _ : state) {
        VORANewPath(&page.page);
        VORAMoveTo(0, 0, &page.page);
        benchmark::DoNotOptimize(VORALinesTo(points.data(), bench::kPathPoints, &page.page));
    }
    state.SetItemsProcessed(state.iterations() * bench::kPathPoints);
}

void BM_PathIntegerLines(benchmark::State& state)
{
    buildLines(state, 1.0f);
}
BENCHMARK(BM_PathIntegerLines);

void BM_PathFloatLines(benchmark::State& state)
{
    buildLines(state, 0.5f);
}
BENCHMARK(BM_PathFloatLines);

void BM_PathFloatCurves(benchmark::State& state)
{
    GeometryPage page;
    VORASetScale(0.5f, &page.page);
    const std::vector<vora::VORAPoint> points = bench::pathZigzag();
    const uint32_t count = bench::kPathPoints / 3 * 3;
    for (auto _ : state) {
        VORANewPath(&page.page);
        VORAMoveTo(0, 0, &page.page);
        benchmark::DoNotOptimize(VORAGroupBezier3To(points.data(), count, &page.page));
    }
    state.SetItemsProcessed(state.iterations() * (count / 3));
}
BENCHMARK(BM_PathFloatCurves);

// One rectangle is a sub-path and three cells.
void BM_PathRectangles(benchmark::State& state)
{
    GeometryPage page;
    for (auto _ : state) {
        VORANewPath(&page.page);
        for (int i = 0; i < bench::kPathRectangles; ++i) {
            benchmark::DoNotOptimize(VORARectPath(i, i, 30, 40, &page.page));
        }
    }
    state.SetItemsProcessed(state.iterations() * bench::kPathRectangles * 3);
}
BENCHMARK(BM_PathRectangles);

// One circle is a sub-path and four arc cells.
void BM_PathCircles(benchmark::State& state)
{
    GeometryPage page;
    for (auto _ : state) {
        VORANewPath(&page.page);
        for (int i = 0; i < 256; ++i) {
            vora::VORAPoint box[] = {{i, i}, {i + 100, i + 100}};
            benchmark::DoNotOptimize(VORAEllipsePath(box, &page.page));
        }
    }
    state.SetItemsProcessed(state.iterations() * 256 * 4);
}
BENCHMARK(BM_PathCircles);

void BM_CairoPathLines(benchmark::State& state)
{
    bench::cairoPathLines(state, 10, 20, 1);
}
BENCHMARK(BM_CairoPathLines);

void BM_CairoPathCurves(benchmark::State& state)
{
    bench::cairoPathCurves(state, 0, 0, 0.5);
}
BENCHMARK(BM_CairoPathCurves);

void BM_CairoPathRectangles(benchmark::State& state)
{
    bench::cairoPathRectangles(state);
}
BENCHMARK(BM_CairoPathRectangles);

}  // namespace
