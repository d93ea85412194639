// The fill emitters and their flushes without painting: spans of a page
// through SetPCodeLset and the end-of-paint flushes, beside cairo filling the
// same spans (image surface, antialiasing off); and XOR strokes of 10^3 and
// 10^4 rows through the XOR span lists and their flush.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/cairo_spans.h"
#include "bench/keep_heap.h"
#include "render/core/device.h"
#include "render/core/fill_emitters.h"
#include "render/core/replay.h"
#include "render_standin/render_standin.h"

namespace {

using namespace render;

// Each iteration frees a page's lists and makes them again; without this the
// C heap hands the memory back to the kernel every time and the larger cases
// measure the page faults of refetching it rather than the emitters.
const bench::KeepHeap kKeepHeap;

constexpr int32_t kWidth = 4962;
constexpr int32_t kRows = 64;

uint32_t ignore(uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t, vora::Rect*, vora::Rect*)
{
    return 0;
}

const PcodeBehaviour& behaviour()
{
    static const PcodeBehaviour kBehaviour = hostBehaviour();
    return kBehaviour;
}

struct Job {
    vora::JobInfo info{};
    vora::PageInfo page;
    gglobal* job;
    explicit Job(int32_t height) : page{kWidth - 1, height - 1, kRows}
    {
        info.ImgDataOut = ignore;
        job = jobInit(&info, &page, &render_standin::services(), &behaviour());
    }
    ~Job() { jobEnd(job); }
};

void SpansThroughEmitters(benchmark::State& state)
{
    constexpr int32_t kHeight = 110 * kRows;
    const std::vector<bench::Span> spans = bench::spansOf(kWidth, kHeight, 16);
    Job j(kHeight);
    for (auto _ : state) {
        state.PauseTiming();
        jobNewPage(j.job, 2);
        device* dev = j.job->page->dev;
        state.ResumeTiming();
        for (const bench::Span& s : spans) {
            SetPCodeLset(s.x0, s.x1, s.y, dev);
        }
        dEncodeRemainedLset(dev);
        dClearPCodeRect(dev);
        state.PauseTiming();
        jobDisposePage(j.job);
        state.ResumeTiming();
    }
    state.counters["spans/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * spans.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(SpansThroughEmitters)->Unit(benchmark::kMillisecond);

void CairoSpans(benchmark::State& state)
{
    constexpr int32_t kHeight = 110 * kRows;
    bench::cairoFillsSpans(state, kWidth, kHeight, bench::spansOf(kWidth, kHeight, 16));
}
BENCHMARK(CairoSpans)->Unit(benchmark::kMillisecond);

// A stroke of rows rows (bench::drawXorStroke).
void XorStroke(benchmark::State& state)
{
    const auto rows = static_cast<int32_t>(state.range(0));
    Job j(rows);
    for (auto _ : state) {
        state.PauseTiming();
        jobNewPage(j.job, 2);
        device* dev = j.job->page->dev;
        state.ResumeTiming();
        bench::drawXorStroke(dev, kWidth, rows);
        dFlushXORLset(dev);
        dClearPCodeRect(dev);
        state.PauseTiming();
        jobDisposePage(j.job);
        state.ResumeTiming();
    }
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * rows), benchmark::Counter::kIsRate);
}
BENCHMARK(XorStroke)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same stroke drawn bottom-up: every row is new at the head of the list.
void XorStrokeUpwards(benchmark::State& state)
{
    const auto rows = static_cast<int32_t>(state.range(0));
    Job j(rows);
    for (auto _ : state) {
        state.PauseTiming();
        jobNewPage(j.job, 2);
        device* dev = j.job->page->dev;
        state.ResumeTiming();
        for (int32_t y = rows - 1; y >= 0; --y) {
            const int32_t x = (y * 3) % (kWidth - 40);
            SetPCodeXORLset(x, x + 20, y, dev);
            SetPCodeXORLset(x + 10, x + 30, y, dev);
        }
        dFlushXORLset(dev);
        state.PauseTiming();
        jobDisposePage(j.job);
        state.ResumeTiming();
    }
}
BENCHMARK(XorStrokeUpwards)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
