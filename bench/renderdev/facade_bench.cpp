// A drawing call through the rendering-library facade with logging off, beside a direct call through a function
// pointer to the same entry in the same run.
//
// The facade is bound to the stand-in library, then its fill slot is pointed
// at a trivial entry so that only the call path is measured: the wrapper's
// virtual call, its slot and logging checks and the indirect call.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "filter/renderdev/vora.h"
#include "filter/renderdev/vora_results.h"
#include "test_support/temp_root.h"
#include "vora_standin/stage_standin.h"

namespace {

using filter::renderdev::VORA;
using filter::renderdev::VoraInfoParam;
using filter::renderdev::VoraJobSettings;

uint16_t trivialFill(uint16_t rule, uint64_t job)
{
    return static_cast<uint16_t>(rule ^ job);
}

// The facade with its fill slot on the trivial entry.
class BenchFacade : public VORA {
public:
    using VORA::VORA;
    void pointFillAt(vora::VORAFillProc entry) { slots_.Fill = entry; }
};

struct Bound {
    test_support::TempRoot root;
    std::unique_ptr<BenchFacade> facade;

    Bound()
    {
        vora_standin::stageStandin(root, "vora_standin", "TessaHB4.framework", "2.0");
        const VoraInfoParam info{};
        facade = std::make_unique<BenchFacade>(1, 1, 1, &info, VoraJobSettings{});
        facade->pointFillAt(trivialFill);
    }
};

constexpr uint64_t kJob = 0x123456789ULL;
constexpr int kBatch = 1024;

bool usable(benchmark::State& state, const Bound& bound)
{
    if (bound.facade->status() != filter::renderdev::kVoraStatusBound || bound.facade->callLogging()) {
        state.SkipWithError("the facade did not bind, or logs");
        return false;
    }
    return true;
}

void DirectPointer(benchmark::State& state)
{
    vora::VORAFillProc entry = trivialFill;
    benchmark::DoNotOptimize(entry);
    for (auto _ : state) {
        uint16_t sum = 0;
        for (int i = 0; i < kBatch; ++i) {
            sum = static_cast<uint16_t>(sum + entry(1, kJob));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void Facade(benchmark::State& state)
{
    Bound bound;
    if (!usable(state, bound)) {
        return;
    }
    // Hidden from the optimiser, so the virtual call stays a virtual call.
    VORA* facade = bound.facade.get();
    benchmark::DoNotOptimize(facade);
    for (auto _ : state) {
        uint16_t sum = 0;
        for (int i = 0; i < kBatch; ++i) {
            sum = static_cast<uint16_t>(sum + facade->VORA_Fill(1, kJob));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Both paths in alternating batches, so that the machine's noise falls on
// both alike; the counters are nanoseconds per call and their difference.
void Interleaved(benchmark::State& state)
{
    Bound bound;
    if (!usable(state, bound)) {
        return;
    }
    VORA* facade = bound.facade.get();
    vora::VORAFillProc entry = trivialFill;
    benchmark::DoNotOptimize(facade);
    benchmark::DoNotOptimize(entry);
    using Clock = std::chrono::steady_clock;
    Clock::duration direct{};
    Clock::duration wrapped{};
    for (auto _ : state) {
        uint16_t sum = 0;
        const auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            sum = static_cast<uint16_t>(sum + entry(1, kJob));
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            sum = static_cast<uint16_t>(sum + facade->VORA_Fill(1, kJob));
        }
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(sum);
        direct += t1 - t0;
        wrapped += t2 - t1;
    }
    const double calls = static_cast<double>(state.iterations()) * kBatch;
    const double directNs = std::chrono::duration<double, std::nano>(direct).count() / calls;
    const double facadeNs = std::chrono::duration<double, std::nano>(wrapped).count() / calls;
    state.counters["direct_ns"] = directNs;
    state.counters["facade_ns"] = facadeNs;
    state.counters["extra_ns"] = facadeNs - directNs;
    state.counters["ratio"] = facadeNs / directNs;
}

BENCHMARK(DirectPointer);
BENCHMARK(Facade);
BENCHMARK(Interleaved);

}  // namespace

BENCHMARK_MAIN();
