// TessaHB2's images through VORAPutImage beside cairo in the same run: a
// 35-Mpx gray image (5000 x 7000) scaled onto a 600 dpi A4 page
// (4960 x 7016 dots, bands of 128 rows), halftoned into the bands, and an
// index image of the same size through a palette. cairo paints the same
// image from an A8 surface onto an A8 page with the nearest filter,
// antialiasing off. The library frees each image it is given, so every
// round hands over a fresh copy (outside the timing).

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/cairo_a4_image.h"
#include "bench/rate_reporter.h"
#include "render/core/memory.h"
#include "render/vora_entries.h"

namespace {

uint32_t ignoreBand(uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t, vora::Rect*, vora::Rect*)
{
    return 0;
}

// A job with an open A4 page at 600 dpi under the unit matrix, copying the source.
struct Page {
    vora::JobInfo info{};
    vora::PageInfo pageInfo{bench::kA4Width600 - 1, bench::kA4Height600 - 1, 128};
    uint64_t handle = 0;
    Page()
    {
        info.ImgDataOut = ignoreBand;
        info.dpi = 600;
        info.lpi = 141;
        handle = VORAInit(&info, &pageInfo);
        vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
        VORANewPage(0, handle);
        VORASetMatrix(&unit, handle);
        VORASetLogicalFunc(0xCC, handle);
    }
    ~Page()
    {
        VORADisposePage(handle);
        VORAEnd(handle);
    }
};

void putImage(benchmark::State& state, uint8_t depth)
{
    Page page;
    if (depth == 8) {
        std::vector<vora::VORAColor> palette;
        for (int i = 0; i < 256; ++i) {
            const auto gray = static_cast<uint8_t>(255 - i);
            palette.push_back({gray, gray, gray, 0});
        }
        uint32_t out = 0;
        VORASetImageTable(256, palette.data(), &out, page.handle);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto* data = static_cast<uint8_t*>(render::VORAMem_Alloc(static_cast<size_t>(bench::kGrayImagePixels), 0));
        std::memcpy(data, bench::grayImagePixels().data(), static_cast<size_t>(bench::kGrayImagePixels));
        vora::VORAImage image{data, bench::kGrayImageWidth, bench::kGrayImageHeight, bench::kGrayImageWidth, depth};
        state.ResumeTiming();
        benchmark::DoNotOptimize(VORAPutImage(&image, 0, 0, bench::kA4Width600, bench::kA4Height600, page.handle));
    }
    state.SetItemsProcessed(state.iterations() * bench::kGrayImagePixels);
}

void Hb2GrayImage(benchmark::State& state)
{
    putImage(state, 255);
}

void Hb2IndexImage(benchmark::State& state)
{
    putImage(state, 8);
}

void CairoNearestImage(benchmark::State& state)
{
    bench::cairoPaintsNearestGrayImage(state);
}

BENCHMARK(Hb2GrayImage)->Unit(benchmark::kMillisecond);
BENCHMARK(Hb2IndexImage)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoNearestImage)->Unit(benchmark::kMillisecond);

void report(const std::map<std::string, double>& rates)
{
    // At most twice cairo's time: at least half its rate.
    bench::printRatioTargets(rates, {
                                        {"Hb2GrayImage", "CairoNearestImage", 0.5},
                                        {"Hb2IndexImage", "CairoNearestImage", 0},
                                    });
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::runWithRates(argc, argv, report);
}
