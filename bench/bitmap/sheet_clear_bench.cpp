// Clearing an A4 sheet at 600 dpi (RGB and gray) beside memset of the same
// bytes into a block of the same size, in the same run.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "filter/bitmap/sheet_bitmap.h"

namespace {

using filter::bitmap::SheetBitmap;

constexpr int kWidth = 4960;  // A4 at 600 dpi
constexpr int kHeight = 7016;

std::unique_ptr<SheetBitmap> sheet(SheetBitmap::Kind kind)
{
    std::unique_ptr<SheetBitmap> out;
    SheetBitmap::create(kWidth, kHeight, kind, &out);
    return out;
}

// A gray sheet is drawn in RGB: clearing it whitens both its drawing and its
// gray pixels, so its memset baseline is both blocks' bytes.
size_t clearedBytes(const SheetBitmap& s)
{
    const size_t rgb = size_t{4} * kWidth * kHeight;
    return s.kind() == SheetBitmap::Kind::RGB ? rgb : rgb + s.bytesPerRow() * kHeight;
}

void BM_SheetClear(benchmark::State& state)
{
    const auto s = sheet(state.range(0) == 0 ? SheetBitmap::Kind::RGB : SheetBitmap::Kind::Gray);
    if (!s) {
        state.SkipWithError("no sheet");
        return;
    }
    for (auto _ : state) {
        s->clear();
        benchmark::DoNotOptimize(s->data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * clearedBytes(*s)));
}
BENCHMARK(BM_SheetClear)->Arg(0)->Arg(1)->ArgNames({"gray"})->Unit(benchmark::kMillisecond);

void BM_MemsetSheetBytes(benchmark::State& state)
{
    const auto s = sheet(state.range(0) == 0 ? SheetBitmap::Kind::RGB : SheetBitmap::Kind::Gray);
    if (!s) {
        state.SkipWithError("no sheet");
        return;
    }
    std::vector<uint8_t> block(clearedBytes(*s), 0);
    for (auto _ : state) {
        std::memset(block.data(), 0xFF, block.size());
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * block.size()));
}
BENCHMARK(BM_MemsetSheetBytes)->Arg(0)->Arg(1)->ArgNames({"gray"})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
