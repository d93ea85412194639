// TessaHB2's path building through its entry points beside cairo's in the
// same run: 4096 lines and 1365 curves under a scaled matrix, and 1024
// rectangles under the unit matrix; cairo builds the same outlines on an
// image surface with antialiasing off.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <map>
#include <string>
#include <vector>

#include "bench/rate_reporter.h"
#include "render/vora_entries.h"

namespace {

constexpr int kPoints = 4096;

uint32_t ignoreBand(uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t, vora::Rect*, vora::Rect*)
{
    return 0;
}

// A job with an open A4 page at 600 dpi under the given matrix.
struct Page {
    vora::JobInfo info{};
    vora::PageInfo pageInfo{4961, 7013, 128};
    uint64_t handle = 0;
    explicit Page(vora::VORAMatrix m)
    {
        info.ImgDataOut = ignoreBand;
        info.dpi = 600;
        info.lpi = 141;
        handle = VORAInit(&info, &pageInfo);
        VORANewPage(0, handle);
        VORASetMatrix(&m, handle);
    }
    ~Page()
    {
        VORADisposePage(handle);
        VORAEnd(handle);
    }
};

std::vector<vora::VORAPoint> zigzag()
{
    std::vector<vora::VORAPoint> points(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        points[i] = vora::VORAPoint{(i * 37) % 4000, (i * 91) % 7000};
    }
    return points;
}

void BM_Hb2PathLines(benchmark::State& state)
{
    Page page(vora::VORAMatrix{2, 0, 0, 2, 10, 20});
    std::vector<vora::VORAPoint> points = zigzag();
    for (auto _ : state) {
        VORANewPath(page.handle);
        VORAMoveTo(0, 0, page.handle);
        benchmark::DoNotOptimize(VORALinesTo(points.data(), kPoints, page.handle));
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_Hb2PathLines);

void BM_Hb2PathCurves(benchmark::State& state)
{
    Page page(vora::VORAMatrix{2, 0, 0, 2, 10, 20});
    std::vector<vora::VORAPoint> points = zigzag();
    const uint32_t count = kPoints / 3 * 3;
    for (auto _ : state) {
        VORANewPath(page.handle);
        VORAMoveTo(0, 0, page.handle);
        benchmark::DoNotOptimize(VORAGroupBezier3To(points.data(), count, page.handle));
    }
    state.SetItemsProcessed(state.iterations() * (count / 3));
}
BENCHMARK(BM_Hb2PathCurves);

void BM_Hb2PathRectangles(benchmark::State& state)
{
    Page page(vora::VORAMatrix{1, 0, 0, 1, 0, 0});
    for (auto _ : state) {
        VORANewPath(page.handle);
        for (int i = 0; i < 1024; ++i) {
            benchmark::DoNotOptimize(VORARectPath(i, i, 30, 40, page.handle));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1024 * 3);
}
BENCHMARK(BM_Hb2PathRectangles);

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
    cairo_scale(c.cr, 2, 2);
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
    cairo_translate(c.cr, 10, 20);
    cairo_scale(c.cr, 2, 2);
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

void report(const std::map<std::string, double>& rates)
{
    bench::printRatioTargets(rates, {
                                        {"BM_Hb2PathLines", "BM_CairoPathLines", 0},
                                        {"BM_Hb2PathCurves", "BM_CairoPathCurves", 0},
                                        {"BM_Hb2PathRectangles", "BM_CairoPathRectangles", 0},
                                    });
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::runWithRates(argc, argv, report);
}
