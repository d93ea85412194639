// TessaPC2m's fills beside cairo in the same run: 20 000 random ~60-dot
// triangles through VORAFill on a 600 dpi A4 mono page (bands of 64 rows,
// solid black), each a path of the entries, into the bands' line and
// rectangle sets. Opening and writing the page are not timed; the heap is
// kept, so a page's band rasters come from the heap and not from the kernel
// each round.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/cairo_triangles.h"
#include "bench/keep_heap.h"
#include "bench/rate_reporter.h"
#include "mono_job.h"

namespace {

const bench::KeepHeap kKeepHeap;

void Triangles(benchmark::State& state)
{
    bench::MonoJob job;
    const std::vector<vora::VORAPoint>& t = bench::a4Triangles();
    for (auto _ : state) {
        state.PauseTiming();
        job.openPage();
        state.ResumeTiming();
        for (size_t i = 0; i < t.size(); i += 3) {
            VORAMoveTo(t[i].x, t[i].y, job.handle);
            VORALinesTo(const_cast<vora::VORAPoint*>(&t[i + 1]), 2, job.handle);
            VORAFill(1, job.handle);
        }
        state.PauseTiming();
        VORADisposePage(job.handle);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * bench::kTriangles);
}

void CairoTriangles(benchmark::State& state)
{
    bench::cairoFillsTriangles(state);
}

void report(const std::map<std::string, double>& rates)
{
    bench::printRatioTargets(rates, {{"Triangles", "CairoTriangles", 1}});
}

}  // namespace

BENCHMARK(Triangles)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoTriangles)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runWithRates(argc, argv, report);
}
