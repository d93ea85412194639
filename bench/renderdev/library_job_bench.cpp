// The library job's hot paths beside a baseline in the same run: p-code band data forwarded by the output callback
// against a plain fwrite of the same bytes, an unchanged state-cache call against a bare comparison, and a job start
// and end with the stand-in library against the two library calls alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "filter/job/testing/offline_job.h"
#include "filter/pagelang/testing/memory_writer.h"
#include "filter/renderdev/immd_c_status.h"
#include "filter/renderdev/vora.h"
#include "filter/renderdev/vora_band_output.h"
#include "filter/renderdev/vora_job.h"
#include "test_support/temp_root.h"
#include "vora_standin/stage_standin.h"

namespace {

using namespace filter::renderdev;

// 65,536 bytes, shared by the forwarding benchmark and its fwrite baseline so that their byte
// rates compare directly.
constexpr size_t kBandBytes = 1 << 16;

// Owns the null device's stream for one benchmark: writes go through stdio but reach no disk, and
// the destructor closes the stream at scope end.
struct Sink {
    FILE* file = std::fopen("/dev/null", "w");
    ~Sink() { std::fclose(file); }
};

void BM_BandForwarding(benchmark::State& state)
{
    Sink sink;
    auto job = filter::job::testing::makeOfflineJob();
    // The output callback is given neither file nor job, so both are handed over here first. The
    // state gets plain pointers, which the locals sink and job keep valid through the loop.
    setVoraOutputState({sink.file, 0, job.get(), nullptr, nullptr});
    std::vector<uint8_t> band(kBandBytes, 0x5A);
    for (auto _ : state) {
        // Each iteration makes two calls, one with null data and one with the band. Both are
        // timed, but the rate counts kBandBytes once per iteration.
        VoraImgDataOutMONO(7, nullptr, kBandBytes, 256);
        VoraImgDataOutMONO(7, band.data(), kBandBytes, 256);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBandBytes);
    // Replaces the state with an empty one before job and sink are destroyed, so no pointer to
    // them stays behind.
    setVoraOutputState({});
}
BENCHMARK(BM_BandForwarding);

void BM_BandForwardingBaselineFwrite(benchmark::State& state)
{
    Sink sink;
    std::vector<uint8_t> band(kBandBytes, 0x5A);
    for (auto _ : state) {
        std::fwrite(band.data(), 1, band.size(), sink.file);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBandBytes);
}
BENCHMARK(BM_BandForwardingBaselineFwrite);

// Members are destroyed in reverse order: cache, facade, writer, job, then root, so what the cache
// was built from outlives it. facade and cache start null because the constructor body must stage
// the library under root before it makes them.
struct CacheSetup {
    test_support::TempRoot root;
    std::unique_ptr<filter::job::GlobalVPParams> job = filter::job::testing::makeOfflineJob();
    filter::pagelang::testing::MemoryWriter writer{job.get()};
    std::unique_ptr<VORA> facade;
    std::unique_ptr<IMMDCStatus> cache;
    CacheSetup()
    {
        vora_standin::stageStandin(root, "vora_standin", "TessaPC2.framework", "2.0");
        const VoraInfoParam info{};
        facade = std::make_unique<VORA>(1, 0, 0, &info, VoraJobSettings{});
        cache = std::make_unique<IMMDCStatus>(&writer, *job, facade.get(), 1, 0);
        job->setcurPageColor(1);
    }
};

void BM_StateCacheUnchanged(benchmark::State& state)
{
    CacheSetup setup;
    // Sets the colour once outside the timing, so that every timed call repeats the same
    // arguments.
    setup.cache->SetColor({10, 20, 30}, 3, 0, 0);
    for (auto _ : state) {
        setup.cache->SetColor({10, 20, 30}, 3, 0, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StateCacheUnchanged);

void BM_StateCacheBaselineCompare(benchmark::State& state)
{
    // volatile forces real loads, and DoNotOptimize on colour keeps the comparison from being
    // folded at compile time. All three values match, so && never stops early.
    volatile uint16_t cached[3] = {10, 20, 30};
    RGBColor colour{10, 20, 30};
    for (auto _ : state) {
        benchmark::DoNotOptimize(colour);
        bool same = cached[0] == colour.r && cached[1] == colour.g && cached[2] == colour.b;
        benchmark::DoNotOptimize(same);
    }
}
BENCHMARK(BM_StateCacheBaselineCompare);

struct JobSetup {
    test_support::TempRoot root;
    std::unique_ptr<filter::job::GlobalVPParams> job;
    std::unique_ptr<VORA> facade;
    JobSetup()
    {
        vora_standin::stageStandin(root, "vora_standin", "TessaPC2m.framework", "2.0");
        // The PPD has to be in offline before makeOfflineJob reads it.
        filter::job::testing::OfflineJob offline;
        offline.ppd = filter::job::testing::samplePpd(167);
        job = filter::job::testing::makeOfflineJob(offline);
        const VoraInfoParam info{};
        facade = std::make_unique<VORA>(0, 0, 0, &info, VoraJobSettings{});
    }
};

void BM_JobStartAndEnd(benchmark::State& state)
{
    JobSetup setup;
    // Made once outside the loop, so its construction is not timed. The same object is started
    // again in each iteration, after TerminateVora has ended the previous start.
    VoraJob job(*setup.facade, *setup.job, nullptr, 0);
    for (auto _ : state) {
        if (job.InitializeVora() != 0) {
            state.SkipWithError("job did not start");
            break;
        }
        job.TerminateVora();
    }
}
BENCHMARK(BM_JobStartAndEnd)->Unit(benchmark::kMicrosecond);

void BM_JobStartAndEndBaselineLibraryCalls(benchmark::State& state)
{
    JobSetup setup;
    for (auto _ : state) {
        // Both records are rebuilt in each iteration, so filling them counts towards the baseline;
        // the handle from VORA_Init is what VORA_End closes.
        vora::JobInfo info{};
        vora::PageInfo page{4000, 6000, 64};
        const uint64_t handle = setup.facade->VORA_Init(&info, &page);
        setup.facade->VORA_End(handle);
    }
}
BENCHMARK(BM_JobStartAndEndBaselineLibraryCalls)->Unit(benchmark::kMicrosecond);

}  // namespace
