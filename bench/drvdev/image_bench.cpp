// A 600 dpi A4 RGB image (4960 x 7016 samples, 34.8 Mpixel) converted to the rendering library's depth-24 words on
// one core, beside the page-language device's store of R, G, B, X pixels as R, G, B, 255 (the same byte work) and a
// copy of the words, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/rate_reporter.h"
#include "filter/drvdev/driver_images.h"
#include "filter/pagedev/image_render.h"

namespace {

constexpr size_t kWidth = 4960;
constexpr size_t kHeight = 7016;
constexpr size_t kPixels = kWidth * kHeight;
// The conversion of one page must stay under this.
constexpr double kTargetMs = 150;

std::vector<uint8_t> samples(size_t bytes)
{
    std::vector<uint8_t> out(bytes);
    uint32_t x = 12345;
    for (auto& b : out) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return out;
}

void ToLibraryWords(benchmark::State& state)
{
    const std::vector<uint8_t> src = samples(kPixels * 3);
    std::vector<uint8_t> out(kPixels * 4);
    for (auto _ : state) {
        filter::drvdev::toLibraryPixels(src.data(), kPixels, 3, out.data(), 4, false, false);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPixels));
}

void TwinStoreRGBOpaque(benchmark::State& state)
{
    const std::vector<uint8_t> src = samples(kPixels * 4);
    std::vector<uint8_t> out(kPixels * 4);
    for (auto _ : state) {
        filter::pagedev::storeRGBOpaque(src.data(), out.data(), static_cast<uint32_t>(kPixels));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPixels));
}

void MemcpyWords(benchmark::State& state)
{
    const std::vector<uint8_t> src = samples(kPixels * 4);
    std::vector<uint8_t> out(kPixels * 4);
    for (auto _ : state) {
        std::memcpy(out.data(), src.data(), out.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPixels));
}

}  // namespace

int main(int argc, char** argv)
{
    for (auto* b : {benchmark::RegisterBenchmark("ToLibraryWords", ToLibraryWords),
                    benchmark::RegisterBenchmark("TwinStoreRGBOpaque", TwinStoreRGBOpaque),
                    benchmark::RegisterBenchmark("MemcpyWords", MemcpyWords)}) {
        b->Unit(benchmark::kMillisecond);
    }
    return bench::runWithRates(argc, argv, [](const std::map<std::string, double>& r) {
        const auto subject = r.find("ToLibraryWords");
        if (subject == r.end() || subject->second <= 0) {
            return;
        }
        const double ms = double(kPixels) / (subject->second * 1e6) * 1e3;
        std::printf("A4 600 dpi page: %.1f ms (target < %.0f ms)\n", ms, kTargetMs);
        for (const char* peer : {"TwinStoreRGBOpaque", "MemcpyWords"}) {
            if (const auto it = r.find(peer); it != r.end()) {
                std::printf("ratio to %s: %.2f\n", peer, subject->second / it->second);
            }
        }
    });
}
