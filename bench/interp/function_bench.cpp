// A calculator function of 20 operators per evaluation, beside the same
// arithmetic written in C++ as the baseline; a sampled function of two
// inputs and three outputs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "filter/interp/function.h"
#include "pdf_text.h"

namespace {

// 21 operators and numbers; the stack ends with two values, so the first
// output is the empty stack's 0.
const char* const kProgram =
    "<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] >> stream "
    "{ dup mul 0.5 mul exch 0.25 add 2 copy gt { exch } if abs sqrt 1 exch sub 0.3 mul 0.1 add } endstream";

// Takes ownership of whatever Function::parse returns; a null result reaches the caller as an
// empty pointer, so each benchmark tests it before timing. The parsed text object is destroyed on
// return, before the function is first used.
std::unique_ptr<Function> parseFunction(const std::string& text)
{
    pdf_text::Obj obj(text);
    return std::unique_ptr<Function>(Function::parse(obj.get()));
}

void BM_CalculatorFunction(benchmark::State& state)
{
    auto f = parseFunction(kProgram);
    if (!f) {
        state.SkipWithError("the program did not parse");
        return;
    }
    double in[32] = {0.3, 0.7};
    double out[32] = {};
    for (auto _ : state) {
        // The tiny step gives each call a new input while hardly moving it from 0.3.
        in[0] += 1e-9;
        f->transform(in, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_CalculatorFunction);

void BM_CalculatorBaseline(benchmark::State& state)
{
    double in[2] = {0.3, 0.7};
    double out[3] = {};
    for (auto _ : state) {
        in[0] += 1e-9;
        double a = in[0];
        // Starting from 0.3 and 0.7, b is 0.7 * 0.7 * 0.5 = 0.245 and a becomes 0.55.
        double b = in[1] * in[1] * 0.5;
        a += 0.25;
        double x = b;
        double y = a;
        // Stands for the program's "gt { exch } if"; 0.245 is below 0.55 and a only grows, so the
        // swap is not taken here.
        if (x > y) {
            std::swap(x, y);
        }
        out[0] = 0;
        out[1] = x;
        out[2] = (1 - std::sqrt(std::fabs(y))) * 0.3 + 0.1;
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_CalculatorBaseline);

void BM_SampledFunction(benchmark::State& state)
{
    std::string samples;
    // One byte per sample, 17 x 17 grid points of three outputs, 867 in all; the values run from 1
    // to 250, so no zero byte enters the text.
    for (int i = 0; i < 17 * 17 * 3; ++i) {
        samples += static_cast<char>(1 + (i * 37) % 250);
    }
    auto f = parseFunction("<< /FunctionType 0 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] /Size [17 17] "
                           "/BitsPerSample 8 >> stream " +
                           samples + " endstream");
    if (!f) {
        state.SkipWithError("the function did not parse");
        return;
    }
    double in[32] = {0.3, 0.7};
    double out[32] = {};
    for (auto _ : state) {
        // Moves about a fifth of a grid cell (0.013 * 16 = 0.208) per call, and wraps below 1 to
        // stay inside the domain.
        in[0] = std::fmod(in[0] + 0.013, 1.0);
        f->transform(in, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_SampledFunction);

}  // namespace

BENCHMARK_MAIN();
