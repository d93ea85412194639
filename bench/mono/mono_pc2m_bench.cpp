// TessaPC2m's emitters and pattern set-up: spans of a page through the
// line-set emitter and its flush beside cairo filling the same spans
// (image surface, antialiasing off); XOR strokes of 10^3 and 10^4 rows;
// pattern lookups among 1000 registered patterns; a 16 x 16 gray halftone;
// a page-wide 8-bit screen halftoned.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/cairo_spans.h"
#include "pcode_mono_standin/recording_writer.h"
#include "render/core/memory.h"
#include "render/mono/emitters.h"
#include "render/mono/halftone.h"
#include "render/mono/page_device.h"
#include "render/mono/pattern_cache.h"
#include "render/mono/pcode_global.h"

namespace {

using namespace render::mono;

// Each iteration frees a page's lists and makes them again; without this the
// C heap hands the memory back to the kernel every time and the larger cases
// measure the page faults of refetching it rather than the emitters.
const bool kKeepHeap = [] {
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    return true;
}();

constexpr int32_t kWidth = 4960;
constexpr int32_t kRows = 64;

uint32_t discard(uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t, vora::Rect*, vora::Rect*)
{
    return 0;
}

// A job of bands of 64 rows whose records are made and then thrown away.
struct Job {
    explicit Job(int32_t bands) : writer(kRows)
    {
        spool.InitSpoolData(discard, 0);
        global.SetPrinter(&spool);
        global.SetGeometry(kWidth - 1, kWidth / 8, kRows);
        global.SetWorkBuf(work.data());
        global.SetLimitSize(1 << 30);
        global.SetLimitCoef(1 << 30);
        const uint8_t coefficients[kCoefCount] = {1, 1, 1, 1, 1, 1, 1};
        global.SetExpandCoeff(coefficients);
        job.pcodeGlobal = &global;
        job.pageWriter = &writer;
        job.emitters = &pc2mEmitters();
        job.pageWidth = kWidth;
        job.pageHeight = bands * kRows;
        job.bandHeight = kRows;
        job.bandCount = bands;
    }
    std::vector<uint8_t> work = std::vector<uint8_t>(size_t(kWidth / 8) * kRows + 24);
    CSpoolData spool;
    CMonoPcodeGlobal global;
    pcode_mono_standin::RecordingPageWriter writer;
    gglobal job;
};

void SpansThroughEmitters(benchmark::State& state)
{
    constexpr int32_t kBands = 110;
    const std::vector<bench::Span> spans = bench::spansOf(kWidth, kBands * kRows, 16);
    Job j(kBands);
    // The page's device and band tables are made and freed outside the timing.
    for (auto _ : state) {
        state.PauseTiming();
        device* dev = GDNewGDevice(&j.job);
        state.ResumeTiming();
        for (const bench::Span& s : spans) {
            SetPCodeLset(s.x0, s.x1, s.y, dev);
        }
        dEncodeRemainedLset(dev);
        state.PauseTiming();
        GDDisposeGDevice(dev);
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
    Job j((rows + kRows - 1) / kRows);
    for (auto _ : state) {
        state.PauseTiming();
        device* dev = GDNewGDevice(&j.job);
        state.ResumeTiming();
        bench::drawXorStroke(dev, kWidth, rows);
        dFlushXORLset(dev);
        state.PauseTiming();
        GDDisposeGDevice(dev);
        state.ResumeTiming();
    }
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * rows), benchmark::Counter::kIsRate);
}
BENCHMARK(XorStroke)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

uint8_t* tile(uint32_t seed)
{
    auto* bits = static_cast<uint8_t*>(render::VORAMem_Alloc(128, 0));
    std::mt19937 random(seed);
    for (int i = 0; i < 128; ++i) {
        bits[i] = static_cast<uint8_t>(random());
    }
    return bits;
}

// 1000 masks of 32 x 32 (500) and composites (500); the lookups that find the last.
void PatternLookups(benchmark::State& state)
{
    CNormalMonoControl registry;
    uint8_t* lastMask = nullptr;
    for (uint32_t i = 0; i < 500; ++i) {
        vora::VORAImage m{tile(i), 32, 32, 4, 1};
        lastMask = registry.SearchPatternWithMask(&m);
        vora::VORAImage c{tile(i + 1000), 32, 32, 4, 0};
        registry.RegisterPatternWithFBM(&c, 10, 20, int32_t(i));
    }
    const int kind = static_cast<int>(state.range(0));
    std::vector<uint8_t> same(lastMask, lastMask + 128);
    for (auto _ : state) {
        if (kind == 0) {
            benchmark::DoNotOptimize(registry.SearchCacheNumber(lastMask, nullptr));
        } else if (kind == 1) {
            benchmark::DoNotOptimize(registry.SearchPatternWithFBM(10, 20, 499));
        } else {
            // By bits: a copy of the last mask, found and freed.
            auto* copy = static_cast<uint8_t*>(render::VORAMem_Alloc(128, 0));
            std::memcpy(copy, same.data(), 128);
            vora::VORAImage m{copy, 32, 32, 4, 1};
            benchmark::DoNotOptimize(registry.SearchPatternWithMask(&m));
        }
    }
}
BENCHMARK(PatternLookups)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void GrayHalftone16(benchmark::State& state)
{
    std::vector<uint8_t> thresholds(256);
    for (size_t i = 0; i < thresholds.size(); ++i) {
        thresholds[i] = static_cast<uint8_t>(i);
    }
    const VORADither dither{16, 16, thresholds.data()};
    for (auto _ : state) {
        vora::VORAImage* p = MakeHalftoneFromGray(128, &dither, nullptr);
        benchmark::DoNotOptimize(p->baseAddr);
        freeHalftone(p);
    }
}
BENCHMARK(GrayHalftone16)->Unit(benchmark::kMicrosecond);

// A page-wide 8-bit screen of 4960 x 64 through a 16 x 16 screen.
void PageWideScreen(benchmark::State& state)
{
    std::vector<uint8_t> thresholds(256);
    std::vector<uint8_t> pixels(size_t(kWidth) * 64);
    std::mt19937 random(7);
    for (auto& t : thresholds) {
        t = static_cast<uint8_t>(random());
    }
    for (auto& p : pixels) {
        p = static_cast<uint8_t>(random());
    }
    const VORADither dither{16, 16, thresholds.data()};
    const vora::VORAImage image{pixels.data(), kWidth, 64, kWidth, 8};
    for (auto _ : state) {
        vora::VORAImage* p = MakeHalftoneFromImage(&image, &dither, nullptr);
        benchmark::DoNotOptimize(p->baseAddr);
        freeHalftone(p);
    }
}
BENCHMARK(PageWideScreen)->Unit(benchmark::kMillisecond);

}  // namespace
