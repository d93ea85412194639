// Building the job object without a scheduler, for the offline model and
// for a sample model's queue, beside building the model parameters alone
// (the model records read once) in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "filter/job/global_vp_params.h"
#include "filter/job/testing/offline_job.h"
#include "filter/params/depend_env_params.h"
#include "test_support/temp_root.h"

namespace {

using filter::job::testing::makeOfflineJob;
using filter::job::testing::OfflineJob;

constexpr int kSampleModel = 183;

// The staged tree, so that the sample model's records are there.
test_support::TempRoot& root()
{
    static test_support::TempRoot staged;
    return staged;
}

void BM_OfflineJobModelZero(benchmark::State& state)
{
    for (auto _ : state) {
        auto job = makeOfflineJob();
        benchmark::DoNotOptimize(job.get());
    }
}
BENCHMARK(BM_OfflineJobModelZero)->Unit(benchmark::kMicrosecond);

void BM_OfflineJobSampleModel(benchmark::State& state)
{
    root();
    OfflineJob offline;
    offline.ppd = filter::job::testing::samplePpd(kSampleModel);
    offline.options = "media=A4 page-ranges=1-3,7-9 KlxpageResolution=2";
    for (auto _ : state) {
        auto job = makeOfflineJob(offline);
        if (job->getPrinterID() != kSampleModel) {
            state.SkipWithError("sample model not staged");
            break;
        }
        benchmark::DoNotOptimize(job.get());
    }
}
BENCHMARK(BM_OfflineJobSampleModel)->Unit(benchmark::kMicrosecond);

// Baseline: the sample model's records read into the model parameters once.
void BM_ModelParametersOnly(benchmark::State& state)
{
    root();
    for (auto _ : state) {
        filter::params::DependEnvParams model(kSampleModel);
        benchmark::DoNotOptimize(model.caps().printerID);
    }
}
BENCHMARK(BM_ModelParametersOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
