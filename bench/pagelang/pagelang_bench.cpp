// The KLX/Page number text (doubleToStr, copyLong) against snprintf with
// "%.3f" and "%d", the formatter the hot path avoids.

#include <cstdio>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "filter/pagelang/klxpage_number.h"

namespace {

// The fixed seed gives every benchmark here the same 1024 values, so the formatters are compared
// on equal input. The count must stay a power of two, because the loops wrap their index with a
// mask of 1023.
std::vector<double> coordinates()
{
    std::mt19937 random(600);
    std::uniform_real_distribution<double> any(-5000.0, 15000.0);
    std::vector<double> values(1024);
    for (double& value : values) {
        value = any(random);
    }
    return values;
}

void BM_doubleToStr(benchmark::State& state)
{
    const auto values = coordinates();
    char out[klxpage::kDoubleTextSize];
    size_t index = 0;
    for (auto _ : state) {
        // The mask replaces a modulo: index 1023 reads the last value and 1024 wraps to 0.
        klxpage::doubleToStr(values[index++ & 1023], out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_doubleToStr);

void BM_snprintfReal(benchmark::State& state)
{
    const auto values = coordinates();
    char out[32];
    size_t index = 0;
    for (auto _ : state) {
        std::snprintf(out, sizeof out, "%.3f", values[index++ & 1023]);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_snprintfReal);

void BM_copyLong(benchmark::State& state)
{
    const auto values = coordinates();
    char out[16];
    size_t index = 0;
    for (auto _ : state) {
        // The cast drops the fraction toward zero, so -12.7 is written as -12. BM_snprintfInt
        // casts the same way, which keeps both integer formatters on the same numbers.
        benchmark::DoNotOptimize(klxpage::copyLong(out, static_cast<int32_t>(values[index++ & 1023])));
    }
}
BENCHMARK(BM_copyLong);

void BM_snprintfInt(benchmark::State& state)
{
    const auto values = coordinates();
    char out[16];
    size_t index = 0;
    for (auto _ : state) {
        std::snprintf(out, sizeof out, "%d", static_cast<int>(values[index++ & 1023]));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_snprintfInt);

}  // namespace
