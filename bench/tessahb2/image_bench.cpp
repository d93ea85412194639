// TessaHB2's images through VORAPutImage beside cairo in the same run: a
// 35-Mpx gray image (5000 x 7000) scaled onto a 600 dpi A4 page
// (4960 x 7016 dots, bands of 128 rows), halftoned into the bands, and an
// index image of the same size through a palette. cairo paints the same
// image from an A8 surface onto an A8 page with the nearest filter,
// antialiasing off. The library frees each image it is given, so every
// round hands over a fresh copy (outside the timing).

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/cairo_a4_image.h"
#include "bench/rate_reporter.h"
#include "render/core/memory.h"
#include "render/vora_entries.h"

namespace {

constexpr int32_t kImageWidth = 5000;
constexpr int32_t kImageHeight = 7000;
constexpr int64_t kPixels = int64_t{kImageWidth} * kImageHeight;

uint32_t ignoreBand(uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t, vora::Rect*, vora::Rect*)
{
    return 0;
}

// A gradient with a ripple: every level, no long runs.
const std::vector<uint8_t>& pixels()
{
    static const std::vector<uint8_t> kAll = [] {
        std::vector<uint8_t> all(static_cast<size_t>(kPixels));
        for (int32_t y = 0; y < kImageHeight; ++y) {
            for (int32_t x = 0; x < kImageWidth; ++x) {
                all[static_cast<size_t>(y) * kImageWidth + x] = static_cast<uint8_t>((x + y / 3 + (x * y % 7)) & 0xFF);
            }
        }
        return all;
    }();
    return kAll;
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
        auto* data = static_cast<uint8_t*>(render::VORAMem_Alloc(static_cast<size_t>(kPixels), 0));
        std::memcpy(data, pixels().data(), static_cast<size_t>(kPixels));
        vora::VORAImage image{data, kImageWidth, kImageHeight, kImageWidth, depth};
        state.ResumeTiming();
        benchmark::DoNotOptimize(VORAPutImage(&image, 0, 0, bench::kA4Width600, bench::kA4Height600, page.handle));
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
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
    cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_A8, kImageWidth, kImageHeight);
    cairo_surface_flush(source);
    const int stride = cairo_image_surface_get_stride(source);
    unsigned char* bytes = cairo_image_surface_get_data(source);
    for (int32_t y = 0; y < kImageHeight; ++y) {
        std::memcpy(bytes + static_cast<ptrdiff_t>(y) * stride, pixels().data() + static_cast<size_t>(y) * kImageWidth,
                    kImageWidth);
    }
    cairo_surface_mark_dirty(source);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_A8, bench::kA4Width600, bench::kA4Height600);
    cairo_t* cr = cairo_create(target);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_scale(cr, static_cast<double>(bench::kA4Width600) / kImageWidth,
                static_cast<double>(bench::kA4Height600) / kImageHeight);
    for (auto _ : state) {
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_surface_flush(target);
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    cairo_surface_destroy(source);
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
