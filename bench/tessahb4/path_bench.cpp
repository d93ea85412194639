// Path building beside cairo's in the same run: integer line cells under
// the unit matrix, float line and curve cells under a scaled one,
// rectangles and ellipses; cairo builds the same outlines on an image
// surface with antialiasing off.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <vector>

#include "render/core/device.h"
#include "render/geometry/arcs.h"
#include "render/geometry/gstate.h"
#include "render/geometry/matrix_state.h"
#include "render/geometry/path_entries.h"
#include "render/geometry/rect_paths.h"

namespace {

using namespace render;

constexpr int kPoints = 4096;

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

std::vector<vora::VORAPoint> zigzag()
{
    std::vector<vora::VORAPoint> points(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        points[i] = vora::VORAPoint{(i * 37) % 4000, (i * 91) % 7000};
    }
    return points;
}

void buildLines(benchmark::State& state, float scale)
{
    GeometryPage page;
    vora::VORAMatrix unit{1, 0, 0, 1, 10, 20};
    VORASetMatrix(&unit, &page.page);
    if (scale != 1.0f) {
        VORASetScale(scale, &page.page);
    }
    const std::vector<vora::VORAPoint> points = zigzag();
    for (auto _ : state) {
        VORANewPath(&page.page);
        VORAMoveTo(0, 0, &page.page);
        benchmark::DoNotOptimize(VORALinesTo(points.data(), kPoints, &page.page));
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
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
    const std::vector<vora::VORAPoint> points = zigzag();
    const uint32_t count = kPoints / 3 * 3;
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
        for (int i = 0; i < 1024; ++i) {
            benchmark::DoNotOptimize(VORARectPath(i, i, 30, 40, &page.page));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1024 * 3);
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

struct CairoContext {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    cairo_t* cr = cairo_create(surface);
    CairoContext() { cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE); }
    ~CairoContext()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

void BM_CairoPathLines(benchmark::State& state)
{
    CairoContext c;
    cairo_translate(c.cr, 10, 20);
    const std::vector<vora::VORAPoint> points = zigzag();
    for (auto _ : state) {
        cairo_new_path(c.cr);
        cairo_move_to(c.cr, 0, 0);
        for (const vora::VORAPoint& p : points) {
            cairo_line_to(c.cr, p.x, p.y);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_CairoPathLines);

void BM_CairoPathCurves(benchmark::State& state)
{
    CairoContext c;
    cairo_scale(c.cr, 0.5, 0.5);
    const std::vector<vora::VORAPoint> points = zigzag();
    const int count = kPoints / 3 * 3;
    for (auto _ : state) {
        cairo_new_path(c.cr);
        cairo_move_to(c.cr, 0, 0);
        for (int i = 0; i < count; i += 3) {
            cairo_curve_to(c.cr, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, points[i + 2].x,
                           points[i + 2].y);
        }
    }
    state.SetItemsProcessed(state.iterations() * (count / 3));
}
BENCHMARK(BM_CairoPathCurves);

void BM_CairoPathRectangles(benchmark::State& state)
{
    CairoContext c;
    for (auto _ : state) {
        cairo_new_path(c.cr);
        for (int i = 0; i < 1024; ++i) {
            cairo_rectangle(c.cr, i, i, 30, 40);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1024 * 3);
}
BENCHMARK(BM_CairoPathRectangles);

}  // namespace
