// The bitmap-to-library path: handing an A4 600 dpi sheet over as the
// library's image (a colour page, and a set 04 mono page widened to words)
// beside memcpy of the same bytes into a fresh block and into a warm one,
// and the placement of a stamp and a header on a page through a recording
// mark drawer.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "filter/bitmap/cmx_drv_library.h"
#include "filter/bitmap/cmx_drv_marks.h"
#include "filter/bitmap/sheet_bitmap.h"
#include "filter/core/gmem.h"
#include "model_job.h"
#include "platform/gfx/context.h"
#include "security_standin/recording_security.h"

namespace {

// A4 printable area at 600 dpi, as the set 04 sample model prints it.
constexpr int32_t kW = 4760;
constexpr int32_t kH = 6816;

// A sheet of a page: a quarter inked in bands of changing colour.
std::vector<uint8_t> sheetPixels(size_t bytesPerPixel)
{
    std::vector<uint8_t> p(static_cast<size_t>(kW) * kH * bytesPerPixel, 0xFF);
    for (size_t i = 0; i < p.size() / 4; ++i) {
        p[i] = static_cast<uint8_t>(i / 4096);
    }
    return p;
}

void handOver(benchmark::State& state, bool colour)
{
    const std::vector<uint8_t> pixels = sheetPixels(colour ? 4 : 1);
    const filter::bitmap::CmxDrvSheet sheet{pixels.data(), kW, kH, static_cast<size_t>(kW) * (colour ? 4 : 1), colour};
    for (auto _ : state) {
        filter::bitmap::CmxDrvImage image = filter::bitmap::cmxDrvMakeImage(sheet, colour, true, false);
        benchmark::DoNotOptimize(image.data);
        freeMem(image.data);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * 4);
}

void BM_HandOverColourSheet(benchmark::State& state)
{
    handOver(state, true);
}
BENCHMARK(BM_HandOverColourSheet)->Unit(benchmark::kMillisecond);

void BM_HandOverS04MonoSheet(benchmark::State& state)
{
    handOver(state, false);
}
BENCHMARK(BM_HandOverS04MonoSheet)->Unit(benchmark::kMillisecond);

// The baseline the hand-over is held to: the same bytes copied into a block
// made for the side, as the image is.
void BM_MemcpyFreshBlock(benchmark::State& state)
{
    const std::vector<uint8_t> pixels = sheetPixels(4);
    for (auto _ : state) {
        auto* block = static_cast<uint8_t*>(std::malloc(pixels.size()));
        std::memcpy(block, pixels.data(), pixels.size());
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
}
BENCHMARK(BM_MemcpyFreshBlock)->Unit(benchmark::kMillisecond);

void BM_MemcpyWarmBlock(benchmark::State& state)
{
    const std::vector<uint8_t> pixels = sheetPixels(4);
    std::vector<uint8_t> block(pixels.size());
    for (auto _ : state) {
        std::memcpy(block.data(), pixels.data(), pixels.size());
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
}
BENCHMARK(BM_MemcpyWarmBlock)->Unit(benchmark::kMillisecond);

// A stamp and a header placed on a page; the recording drawer draws no text,
// so this is what the marks cost beyond their text.
void BM_StampAndHeaderPlacement(benchmark::State& state)
{
    auto params = renderdev_test::makeModelJob();
    std::unique_ptr<filter::bitmap::SheetBitmap> sheet;
    if (filter::bitmap::SheetBitmap::create(8, 8, filter::bitmap::SheetBitmap::Kind::RGB, &sheet) != 0) {
        state.SkipWithError("no sheet");
        return;
    }
    _VP4Param& user = params->userParams().record();
    user.layout.layoutPage = 1;
    user.layout.stampMark = 1;
    user.layout.stampType = 4;
    user.layout.printHeader = 1;
    security_standin::RecordingSecurity security;
    security.stamp.stampType = 4;
    security.stamp.markRect = platform::gfx::Rect::make(72, 72, 144, 72);
    platform::gfx::Rect frame = platform::gfx::Rect::make(120, 120, kW, kH);
    filter::bitmap::CmxMarkPlace place{kW, kH, 60, 60, 10, 20, 600, 1.0, &frame, nullptr};
    const platform::gfx::Rect page = platform::gfx::Rect::make(0, 0, kW + 240.0, kH + 240.0);
    for (auto _ : state) {
        security.lines.clear();
        filter::bitmap::cmxDrvSecurityFunctions(sheet->context(), security, *params, place, 1, page, 4);
        benchmark::DoNotOptimize(security.lines.data());
    }
    state.counters["lines"] = static_cast<double>(security.lines.size());
    filter::job::test::setFakeModels({});
}
BENCHMARK(BM_StampAndHeaderPlacement)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
