// TessaPC2m's emitters and pattern set-up: spans of a page through the
// line-set emitter and its flush beside cairo filling the same spans
// (image surface, antialiasing off); XOR strokes of 10^3 and 10^4 rows;
// pattern lookups among 1000 registered patterns; a 16 x 16 gray halftone;
// a page-wide 8-bit screen halftoned.

#include <benchmark/benchmark.h>

#include <cstring>
#include <lz4.h>
#include <random>
#include <vector>

#include "bench/cairo_spans.h"
#include "bench/keep_heap.h"
#include "pcode_mono_standin/recording_writer.h"
#include "render/core/memory.h"
#include "render/mono/colour_state.h"
#include "render/mono/emitters.h"
#include "render/mono/font_cache.h"
#include "render/mono/halftone.h"
#include "render/mono/image_scan.h"
#include "render/mono/page_device.h"
#include "render/mono/pattern_cache.h"
#include "render/mono/pcode_global.h"

namespace {

using namespace render::mono;

// Each iteration frees a page's lists and makes them again; without this the
// C heap hands the memory back to the kernel every time and the larger cases
// measure the page faults of refetching it rather than the emitters.
const bench::KeepHeap kKeepHeap;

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

// A page-wide band of 8-bit gray (a smooth photograph-like ramp with noise)
// halftoned row by row, the screen 16 x 16; lz4 level 1 on the same bytes.
struct GrayBand {
    GrayBand() : gray(size_t(kWidth) * kRows), screen(16 * 16 * 3), out(size_t(kWidth / 8 + 8)), high(out.size())
    {
        std::mt19937 rng(106);
        for (int32_t y = 0; y < kRows; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                gray[size_t(y) * kWidth + size_t(x)] = static_cast<uint8_t>((x / 20 + y) % 256 ^ (rng() & 7));
            }
        }
        for (uint8_t& t : screen) {
            t = static_cast<uint8_t>(rng());
        }
        image = vora::VORAImage{gray.data(), kWidth, kRows, kWidth, 255};
        table.resize(kWidth);
    }
    std::vector<uint8_t> gray;
    std::vector<uint8_t> screen;
    std::vector<uint8_t> out;
    std::vector<uint8_t> high;
    std::vector<ptrdiff_t> table;
    vora::VORAImage image{};
};

// Walk 0: Diagonal (unit scale), 1: general (30 degrees), 2: PGI Diagonal,
// 3: Diagonal at 5000 image pixels to 4960 dots (as an A4 page's photograph).
void HalftoneRows(benchmark::State& state)
{
    GrayBand b;
    const int walk = static_cast<int>(state.range(0));
    const render::GDMatrix unit{0x10000, 0, 0, 0x10000, 0, 0};
    const render::GDMatrix turned{0xDDB3, 0x8000, -0x8000, 0xDDB3, 0, 0};
    const render::GDMatrix scaled{5000 * 0x10000 / 4960, 0, 0, 0x10000, 0, 0};
    const render::GDMatrix& diagonal = walk == 3 ? scaled : unit;
    dGetImagePosition(&b.image, kWidth, 0, 0, &diagonal, b.table.data());
    const uint8_t* start = b.screen.data();
    for (auto _ : state) {
        for (int32_t y = 0; y < kRows; ++y) {
            const uint8_t* row = start + (y % 16) * (walk == 2 ? 48 : 16);
            const uint8_t* end = row + (walk == 2 ? 48 : 16);
            std::fill(b.out.begin(), b.out.end(), 0);
            const int64_t v = int64_t{y} << 16;
            if (walk == 0 || walk == 3) {
                dScanImageDiagonal(b.out.data(), kWidth, 0, &b.image, 0, v, &diagonal, row, row, end, nullptr,
                                   b.table.data());
            } else if (walk == 1) {
                dScanImage(b.out.data(), kWidth, 0, &b.image, 0, v, &turned, row, row, end, nullptr, nullptr);
            } else {
                std::fill(b.high.begin(), b.high.end(), 0);
                dScanImagePGIDiagonal(b.out.data(), b.high.data(), kWidth, &b.image, 0, v, &unit, row, row, end,
                                      nullptr, b.table.data());
            }
            benchmark::DoNotOptimize(b.out.data());
        }
    }
    state.counters["px/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kRows, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kRows);
}
BENCHMARK(HalftoneRows)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void Lz4OnTheGray(benchmark::State& state)
{
    GrayBand b;
    std::vector<char> packed(size_t(LZ4_compressBound(int(b.gray.size()))));
    for (auto _ : state) {
        benchmark::DoNotOptimize(LZ4_compress_fast(reinterpret_cast<const char*>(b.gray.data()), packed.data(),
                                                   int(b.gray.size()), int(packed.size()), 1));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * int64_t(b.gray.size()));
}
BENCHMARK(Lz4OnTheGray)->Unit(benchmark::kMicrosecond);

void ToneTable(benchmark::State& state)
{
    const vora::VORAPoint curve[4] = {{0, 20}, {85, 100}, {170, 190}, {255, 255}};
    const vora::VORAPoint other[4] = {{0, 0}, {60, 100}, {190, 170}, {255, 255}};
    gstate gs;
    device dev;
    bool flip = false;
    for (auto _ : state) {
        // Two curves in turn, so every call builds a table.
        SetColorCorrection(&gs, &dev, flip ? other : curve, nullptr);
        flip = !flip;
    }
    SetColorCorrection(&gs, &dev, nullptr, nullptr);
}
BENCHMARK(ToneTable)->Unit(benchmark::kMicrosecond);

// Glyph placements of a 20 x 24 cell spread over a page of 110 bands.
void GlyphPlacements(benchmark::State& state)
{
    constexpr int32_t kBands = 110;
    Job j(kBands);
    CImageCell cell(20, 24, nullptr, render::DRPoint{0, 0}, 0);
    cell.SetNumber(1);
    std::vector<std::pair<int32_t, int32_t>> at;
    std::mt19937 rng(108);
    for (int i = 0; i < 10000; ++i) {
        at.emplace_back(int32_t(rng() % (kWidth - 20)), int32_t(rng() % (kBands * kRows - 24)));
    }
    for (auto _ : state) {
        state.PauseTiming();
        device* dev = GDNewGDevice(&j.job);
        state.ResumeTiming();
        for (const auto& [x, y] : at) {
            const render::GDBox box{16 * x, 16 * (x + 20), 16 * y, 16 * (y + 24)};
            SetPCodeImageCache(16 * x, 16 * y, &box, &cell, dev);
        }
        state.PauseTiming();
        GDDisposeGDevice(dev);
        state.ResumeTiming();
    }
    state.counters["placements/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * at.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(GlyphPlacements)->Unit(benchmark::kMillisecond);

}  // namespace
