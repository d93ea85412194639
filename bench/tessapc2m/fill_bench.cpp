// TessaPC2m's fills beside cairo in the same run: 20 000 random ~60-dot
// triangles through VORAFill on a 600 dpi A4 mono page (bands of 64 rows,
// solid black), each a path of the entries, into the bands' line and
// rectangle sets. Opening and writing the page are not timed.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/cairo_triangles.h"
#include "bench/rate_reporter.h"
#include "render/tessapc2m/job.h"
#include "render/vora_entries.h"

namespace {

// The written bands go nowhere.
uint32_t discard(uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t, vora::Rect*, vora::Rect*)
{
    return 0;
}

struct MonoJob {
    std::vector<uint8_t> thresholds = std::vector<uint8_t>(16 * 16, 128);
    render::tessapc2m::DitherRecord dither{};
    vora::JobInfo info{};
    vora::PageInfo page{bench::kA4Width - 1, bench::kA4Height - 1, 64};
    uint64_t handle = 0;

    MonoJob()
    {
        // Width and height most significant byte first, as the filter stores them.
        const uint16_t side = static_cast<uint16_t>(16 << 8);
        dither = render::tessapc2m::DitherRecord{side, side, 256, thresholds.data()};
        info.ImgDataOut = discard;
        info.capabilities = 0x10;
        info.dpi = 600;
        info.dither = &dither;
        info.memorySize = 64;
        info.overrunLimit = 1u << 30;
        info.BandBoundary = 4;
        handle = VORAInit(&info, &page);
    }
    ~MonoJob() { VORAEnd(handle); }
    MonoJob(const MonoJob&) = delete;
    MonoJob& operator=(const MonoJob&) = delete;

    void openPage()
    {
        VORANewPage(0, handle);
        vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
        VORASetMatrix(&unit, handle);
        VORASetLogicalFunc(0xF0, handle);
    }
};

void Triangles(benchmark::State& state)
{
    MonoJob job;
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
