// The whole parameter set of one job (model records, user settings, print
// parameters) and its parts, against a plain read of the model file; the
// PPD named in $PPD, read and checked as the filter does before its job,
// against a plain read of that file and the scheduler's answer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "filter/params/depend_env_params.h"
#include "filter/params/job_options.h"
#include "filter/params/job_ppd.h"
#include "filter/params/print_params.h"
#include "filter/params/user_params.h"

namespace {

using namespace filter::params;

constexpr int kModel = 179;
constexpr const char* kOptions = "sides=two-sided-long-edge number-up=4 page-ranges=2-3,5,8- media=A4 "
                                 "KlxpageResolution=2 com.apple.print.JobInfo.PMJobName=report";

struct StageRoot {
    StageRoot() { setenv("VORNA_ROOT", VORNA_STAGE_DIR, 1); }
};
const StageRoot stageRoot;

// Baseline: a file's bytes read with fread.
size_t readPlain(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return 0;
    }
    char buffer[65536];
    size_t total = 0;
    for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), f)) > 0;) {
        total += n;
    }
    std::fclose(f);
    return total;
}

void BM_ReadModelFile(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(readPlain(std::string(VORNA_STAGE_DIR) +
                                           "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/"
                                           "Printer179.bundle/Contents/Resources/Printer179.xml"));
    }
}
BENCHMARK(BM_ReadModelFile)->Unit(benchmark::kMillisecond);

void BM_DependEnvParams(benchmark::State& state)
{
    for (auto _ : state) {
        DependEnvParams env(kModel);
        benchmark::DoNotOptimize(env.caps().printerID);
    }
}
BENCHMARK(BM_DependEnvParams)->Unit(benchmark::kMillisecond);

void BM_WholeJob(benchmark::State& state)
{
    const StatusReader noStatus = [](_ZRKStatus*, const char*, int16_t) { return -1; };
    for (auto _ : state) {
        const JobOptions opts(kOptions);
        DependEnvParams env(kModel);
        env.setCUPSnumOptions(opts.count());
        env.setCUPSoptions(opts.options());
        UserParams user(&env, 1, "queue", PpdSource{});
        PrintParams params(&env, &user, PpdSource{}, noStatus);
        params.setQueueName("queue");
        params.Initialize();
        benchmark::DoNotOptimize(params.getPageSize());
    }
}
BENCHMARK(BM_WholeJob)->Unit(benchmark::kMillisecond);

// What reading $PPD adds to a job: the file read within its bound, opened
// by CUPS and its model number checked (the largest sample PPD).
void BM_PpdFromEnvironment(benchmark::State& state)
{
    setenv("PPD", VORNA_SAMPLE_PPD, 1);
    std::string problem;
    for (auto _ : state) {
        benchmark::DoNotOptimize(environmentPpdText(&problem));
    }
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
    }
    unsetenv("PPD");
}
BENCHMARK(BM_PpdFromEnvironment)->Unit(benchmark::kMicrosecond);

// Peer: the same file read with fread.
void BM_PpdReadPlain(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(readPlain(VORNA_SAMPLE_PPD));
    }
}
BENCHMARK(BM_PpdReadPlain)->Unit(benchmark::kMicrosecond);

// Before $PPD was read: the scheduler of CUPS_SERVER asked for the PPD of
// the queue VORNA_BENCH_PPD_QUEUE (a queue made from the same file).
void BM_PpdFromScheduler(benchmark::State& state)
{
    const char* queue = std::getenv("VORNA_BENCH_PPD_QUEUE");
    if (queue == nullptr) {
        state.SkipWithError("VORNA_BENCH_PPD_QUEUE names no queue");
        return;
    }
    const PpdSource scheduler = schedulerPpdSource();
    for (auto _ : state) {
        benchmark::DoNotOptimize(scheduler(queue));
    }
}
BENCHMARK(BM_PpdFromScheduler)->Unit(benchmark::kMicrosecond);

}  // namespace
