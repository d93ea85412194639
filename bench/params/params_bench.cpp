// The whole parameter set of one job (model records, user settings, print
// parameters) and its parts, against a plain read of the model file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "filter/params/depend_env_params.h"
#include "filter/params/job_options.h"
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

// Baseline: the model file's bytes read with fread.
size_t readModelFile()
{
    const std::string path = std::string(VORNA_STAGE_DIR) +
                             "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/Printer179.bundle/"
                             "Contents/Resources/Printer179.xml";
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
        benchmark::DoNotOptimize(readModelFile());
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

}  // namespace
