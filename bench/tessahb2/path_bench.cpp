// TessaHB2's path building through its entry points beside cairo's in the
// same run: 4096 lines and 1365 curves under a scaled matrix, and 1024
// rectangles under the unit matrix; cairo builds the same outlines on an
// image surface with antialiasing off.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "bench/cairo_paths.h"
#include "bench/rate_reporter.h"
#include "render/vora_entries.h"

namespace {

// Takes the place of a real output: the band's data is dropped. The benches here only build paths
// and never paint them.
uint32_t ignoreBand(uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t, vora::Rect*, vora::Rect*)
{
    return 0;
}

// A job with an open A4 page at 600 dpi under the given matrix.
struct Page {
    vora::JobInfo info{};
    vora::PageInfo pageInfo{4961, 7013, 128};
    uint64_t handle = 0;
    // The matrix is taken by value, so the constructor has an object of its own whose address it
    // can pass on.
    explicit Page(vora::VORAMatrix m)
    {
        info.ImgDataOut = ignoreBand;
        info.dpi = 600;
        info.lpi = 141;
        handle = VORAInit(&info, &pageInfo);
        VORANewPage(0, handle);
        VORASetMatrix(&m, handle);
    }
    // The page is disposed of before the job that it belongs to.
    ~Page()
    {
        VORADisposePage(handle);
        VORAEnd(handle);
    }
};

void BM_Hb2PathLines(benchmark::State& state)
{
    // Doubles and then shifts by (10, 20): the point (3, 4) lands on (16, 28). The cairo bench is
    // given the same shift and scale.
    Page page(vora::VORAMatrix{2, 0, 0, 2, 10, 20});
    std::vector<vora::VORAPoint> points = bench::pathZigzag();
    for (auto _ : state) {
        // Starts again each round; otherwise the path would grow with the number of rounds and
        // later ones would measure something else.
        VORANewPath(page.handle);
        VORAMoveTo(0, 0, page.handle);
        benchmark::DoNotOptimize(VORALinesTo(points.data(), bench::kPathPoints, page.handle));
    }
    state.SetItemsProcessed(state.iterations() * bench::kPathPoints);
}
BENCHMARK(BM_Hb2PathLines);

void BM_Hb2PathCurves(benchmark::State& state)
{
    Page page(vora::VORAMatrix{2, 0, 0, 2, 10, 20});
    std::vector<vora::VORAPoint> points = bench::pathZigzag();
    // A curve takes three points, its two controls and its end, so the count is rounded down to a
    // multiple of three: 4096 points give 4095, or 1365 curves, which are the items.
    const uint32_t count = bench::kPathPoints / 3 * 3;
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
        for (int i = 0; i < bench::kPathRectangles; ++i) {
            // Each rectangle sits one dot further right and down than the last. No move comes
            // first, as a rectangle brings its own starting point.
            benchmark::DoNotOptimize(VORARectPath(i, i, 30, 40, page.handle));
        }
    }
    // A rectangle counts as three items, so 1024 of them make 3072 a round.
    state.SetItemsProcessed(state.iterations() * bench::kPathRectangles * 3);
}
BENCHMARK(BM_Hb2PathRectangles);

void BM_CairoPathLines(benchmark::State& state)
{
    bench::cairoPathLines(state, 10, 20, 2);
}
BENCHMARK(BM_CairoPathLines);

void BM_CairoPathCurves(benchmark::State& state)
{
    bench::cairoPathCurves(state, 10, 20, 2);
}
BENCHMARK(BM_CairoPathCurves);

void BM_CairoPathRectangles(benchmark::State& state)
{
    bench::cairoPathRectangles(state);
}
BENCHMARK(BM_CairoPathRectangles);

void report(const std::map<std::string, double>& rates)
{
    // A target of 0 sets no floor: the ratio to cairo is there to be read.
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
