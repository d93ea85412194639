// TessaPC2m through its entries on a 600 dpi A4 mono page (110 bands of
// 64 rows of 620 bytes), each beside its peer in the same run:
// - the page end of a page whose 110 bands were all rasterised on the host
//   (VORAClosePage: each band coded and sent), beside REP2 plus memcpy of
//   the same band rasters;
// - cached glyphs placed with VORAPutImageCache;
// - the same screen set again with VORASetScreen (8-bit and 1-bit);
// - a 35-Mpx gray image scaled onto the page with VORAPutImage, beside
//   cairo's nearest-neighbour paint of the same image;
// - the path benchmarks' 4096-point zigzag stroked 3 dots wide with miter
//   joins, solid, dashed (10, 5) and under code 0x5A.
// Opening, drawing and dropping pages outside the measured call are not timed.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/cairo_a4_image.h"
#include "bench/cairo_paths.h"
#include "bench/keep_heap.h"
#include "bench/rate_reporter.h"
#include "mono_job.h"
#include "render/core/memory.h"
#include "render/mono/band_compress.h"
#include "render/mono/band_table.h"
#include "render/mono/pcode_manager.h"
#include "render/mono/spread_mode.h"

namespace {

// Pages are made and freed every round; keep the heap so that rounds do not
// measure page faults of memory handed back to the kernel.
const bench::KeepHeap kKeepHeap;

constexpr int32_t kBands = bench::kMonoPageHeight / 64;
constexpr size_t kBandBytes = size_t{620} * 64;

// A fresh copy of the gray image, handed over to the library.
vora::VORAImage grayImageCopy()
{
    auto* data = static_cast<uint8_t*>(render::VORAMem_Alloc(static_cast<size_t>(bench::kGrayImagePixels), 0));
    std::memcpy(data, bench::grayImagePixels().data(), static_cast<size_t>(bench::kGrayImagePixels));
    return vora::VORAImage{data, bench::kGrayImageWidth, bench::kGrayImageHeight, bench::kGrayImageWidth, 255};
}

void putGrayImage(const bench::MonoJob& job)
{
    vora::VORAImage image = grayImageCopy();
    benchmark::DoNotOptimize(VORAPutImage(&image, 0, 0, bench::kA4Width600, bench::kA4Height600, job.handle));
}

// Registers count random 24 x 24 glyphs in the job's cache (on a page thrown away).
void loadGlyphs(const bench::MonoJob& job, uint16_t count)
{
    VORASetImageCacheInfo(count, job.handle);
    std::mt19937 rng(95);
    std::vector<uint8_t> glyph(3 * 24);
    VORANewPage(0, job.handle);
    for (uint16_t slot = 0; slot < count; ++slot) {
        for (uint8_t& b : glyph) {
            b = static_cast<uint8_t>(rng());
        }
        VORASetImageCache(0, 24, 24, 3, glyph.data(), slot, job.handle);
    }
    VORADisposePage(job.handle);
}

constexpr uint16_t kGlyphSlots = 64;

// Page 0: the gray image over the whole page, halftoned; page 1: lines of
// text, 24 x 24 glyphs every 22 dots across, a line every 40 rows.
void drawPage(bench::MonoJob& job, int64_t kind)
{
    job.openPage(0xCC);
    if (kind == 0) {
        putGrayImage(job);
        return;
    }
    uint16_t slot = 0;
    for (int32_t y = 0; y + 24 <= bench::kMonoPageHeight; y += 40) {
        for (int32_t x = 0; x + 24 <= bench::kMonoPageWidth; x += 22) {
            VORAPutImageCache(x, y, slot, job.handle);
            slot = static_cast<uint16_t>((slot + 7) % kGlyphSlots);
        }
    }
}

// The band rasters of the open page's bands painted on the host.
std::vector<std::vector<uint8_t>> rasterisedBands(const bench::MonoJob& job)
{
    std::vector<std::vector<uint8_t>> bands;
    const render::tessapc2m::gglobal& g = *render::tessapc2m::jobOf(job.handle);
    for (int32_t b = 0; b < kBands; ++b) {
        const render::mono::CMonoBandTbl* table = g.pcodeGlobal->GetBandTbl(static_cast<uint16_t>(b));
        const render::mono::CPcodeManager* manager = table == nullptr ? nullptr : table->GetPcode();
        if (manager != nullptr && manager->IsSpread()) {
            const uint8_t* raster = manager->GetSMode()->raster;
            bands.emplace_back(raster, raster + kBandBytes);
        }
    }
    return bands;
}

// A page (see drawPage) with no printer memory for band code: every band is
// painted on the host.
void PageEnd(benchmark::State& state)
{
    bench::MonoJob job(0);
    loadGlyphs(job, kGlyphSlots);
    size_t rasterised = 0;
    for (auto _ : state) {
        state.PauseTiming();
        drawPage(job, state.range(0));
        rasterised = rasterisedBands(job).size();
        state.ResumeTiming();
        benchmark::DoNotOptimize(VORAClosePage(job.handle));
    }
    state.counters["rasterised"] = static_cast<double>(rasterised);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBands * static_cast<int64_t>(kBandBytes));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBands * static_cast<int64_t>(kBandBytes));
}

// REP2 tried on each band raster of the same page (room: the band's bytes,
// as the page end gives it), plus a memcpy of its bytes.
void Rep2PlusMemcpy(benchmark::State& state)
{
    std::vector<std::vector<uint8_t>> bands;
    {
        bench::MonoJob job(0);
        loadGlyphs(job, kGlyphSlots);
        drawPage(job, state.range(0));
        bands = rasterisedBands(job);
        VORADisposePage(job.handle);
    }
    std::vector<uint16_t> table(4096);
    std::vector<uint8_t> out(kBandBytes + 64);
    std::vector<uint8_t> copy(kBandBytes);
    for (auto _ : state) {
        for (const std::vector<uint8_t>& band : bands) {
            int32_t length = 0;
            benchmark::DoNotOptimize(render::mono::REP2_compress(
                band.data(), 620, 64, out.data(), static_cast<int32_t>(kBandBytes), &length, table.data()));
            std::memcpy(copy.data(), band.data(), kBandBytes);
            benchmark::DoNotOptimize(copy.data());
        }
    }
    state.counters["rasterised"] = static_cast<double>(bands.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBands * static_cast<int64_t>(kBandBytes));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBands * static_cast<int64_t>(kBandBytes));
}

// 10^4 placements of 64 cached 24 x 24 glyphs at random places on the page.
void CachedGlyphs(benchmark::State& state)
{
    constexpr int kPlacements = 10000;
    bench::MonoJob job;
    loadGlyphs(job, kGlyphSlots);
    std::mt19937 rng(94);
    struct Placement {
        int32_t x, y;
        uint16_t slot;
    };
    std::vector<Placement> at;
    for (int i = 0; i < kPlacements; ++i) {
        at.push_back({static_cast<int32_t>(rng() % (bench::kMonoPageWidth - 24)),
                      static_cast<int32_t>(rng() % (bench::kMonoPageHeight - 24)),
                      static_cast<uint16_t>(rng() % kGlyphSlots)});
    }
    for (auto _ : state) {
        state.PauseTiming();
        job.openPage();
        state.ResumeTiming();
        for (const Placement& p : at) {
            benchmark::DoNotOptimize(VORAPutImageCache(p.x, p.y, p.slot, job.handle));
        }
        state.PauseTiming();
        VORADisposePage(job.handle);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPlacements);
}

// The screen the state has already, set again: 0 a 16 x 16 gray screen,
// 1 a 32 x 32 one-bit tile.
void RepeatedScreen(benchmark::State& state)
{
    const bool gray = state.range(0) == 0;
    bench::MonoJob job;
    job.openPage();
    std::vector<uint8_t> bytes(gray ? 16 * 16 : 4 * 32);
    std::mt19937 rng(209);
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(rng());
    }
    vora::VORAImage screen =
        gray ? vora::VORAImage{bytes.data(), 16, 16, 16, 8} : vora::VORAImage{bytes.data(), 32, 32, 4, 1};
    if (VORASetScreen(&screen, 1, job.handle) != vora::kVoraOk) {
        state.SkipWithError("the screen was refused");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(VORASetScreen(&screen, 1, job.handle));
    }
    VORADisposePage(job.handle);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// The gray image scaled onto the page; its bands are painted on the host as
// their code grows past the share of 64 MB.
void GrayImage(benchmark::State& state)
{
    bench::MonoJob job;
    for (auto _ : state) {
        state.PauseTiming();
        job.openPage(0xCC);
        vora::VORAImage image = grayImageCopy();
        state.ResumeTiming();
        benchmark::DoNotOptimize(VORAPutImage(&image, 0, 0, bench::kA4Width600, bench::kA4Height600, job.handle));
        state.PauseTiming();
        VORADisposePage(job.handle);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * bench::kGrayImagePixels);
}

void CairoNearestImage(benchmark::State& state)
{
    bench::cairoPaintsNearestGrayImage(state);
}

constexpr int kZigzagPoints = 1001;

// Items: the zigzag's joins.
void Zigzag(benchmark::State& state, bool dashed, uint8_t rop)
{
    bench::MonoJob job;
    const std::vector<vora::VORAPoint> points = bench::strokeZigzag(kZigzagPoints, 30);
    int32_t dash[2] = {10, 5};
    for (auto _ : state) {
        state.PauseTiming();
        job.openPage(rop);
        VORASetLineWidth(3, job.handle);
        if (rop == 0x5A) {
            // Pattern xor destination inverts under a white pattern (all ones).
            vora::VORAColor white{255, 255, 255, 0};
            VORASetColor(&white, 0, job.handle);
        }
        if (dashed) {
            VORASetLineDash(dash, 2, 0, job.handle);
        }
        state.ResumeTiming();
        VORAMoveTo(points[0].x, points[0].y, job.handle);
        VORALinesTo(const_cast<vora::VORAPoint*>(points.data() + 1), static_cast<uint32_t>(points.size() - 1),
                    job.handle);
        benchmark::DoNotOptimize(VORAStroke(job.handle));
        state.PauseTiming();
        VORADisposePage(job.handle);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * (kZigzagPoints - 2));
}

void report(const std::map<std::string, double>& rates)
{
    // Page end at most 3x the time of REP2 plus memcpy: a third of its rate;
    // the image at most twice cairo's time: half its rate.
    bench::printRatioTargets(rates, {
                                        {"PageEnd/0", "Rep2PlusMemcpy/0", 1.0 / 3},
                                        {"PageEnd/1", "Rep2PlusMemcpy/1", 1.0 / 3},
                                        {"GrayImage", "CairoNearestImage", 0.5},
                                        {"Zigzag/Dashed", "Zigzag/Solid", 0},
                                        {"Zigzag/Xor5A", "Zigzag/Solid", 0},
                                    });
}

}  // namespace

BENCHMARK(PageEnd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Rep2PlusMemcpy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CachedGlyphs)->Unit(benchmark::kMillisecond);
BENCHMARK(RepeatedScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(GrayImage)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoNearestImage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Zigzag, Solid, false, 0xF0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Zigzag, Dashed, true, 0xF0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Zigzag, Xor5A, false, 0x5A)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::runWithRates(argc, argv, report);
}
