// The dialog model's speed: opening sample 179's PPD and walking every
// option's default, choices and texts through PPDAccess beside a bare
// ppdOpen and ppdClose of the same file; making TabrixAccess beside the two
// model-table loads alone; and the byte length of 32 ASCII characters
// beside a plain scan of them.

#include <benchmark/benchmark.h>
#include <cups/ppd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "bench/rate_reporter.h"
#include "dialog/model/pde_util.h"
#include "dialog/model/ppd_access.h"
#include "dialog/model/tabrix_access.h"
#include "modeltables/tabrix.h"
#include "test_support/recording_print_host.h"
#include "test_support/scoped_env.h"

namespace {

constexpr int32_t kSample = 179;
const std::string kPpdPath = std::string(VORNA_PPD_BUILD_DIR) + "/Printer179.ppd";
const std::string kAscii32 = "Quarterly report, draft 7 (final";

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_BarePpdOpen(benchmark::State& state)
{
    for (auto _ : state) {
        ppd_file_t* ppd = ppdOpenFile(kPpdPath.c_str());
        if (ppd == nullptr) {
            state.SkipWithError("the sample PPD does not open");
            break;
        }
        benchmark::DoNotOptimize(ppd->num_groups);
        ppdClose(ppd);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BarePpdOpen)->Unit(benchmark::kMicrosecond);

void BM_OpenAndWalkPpd(benchmark::State& state)
{
    const std::string text = readFile(kPpdPath);
    size_t options = 0;
    for (auto _ : state) {
        auto host = std::make_shared<test_support::RecordingPrintHost>(text);
        dialog::model::PPDAccess access(host);
        const std::vector<std::string> keywords = access.getPPDOrderArray();
        for (const std::string& keyword : keywords) {
            benchmark::DoNotOptimize(access.getPPDDefaultChoice(keyword));
            benchmark::DoNotOptimize(access.getPPDString(keyword));
            benchmark::DoNotOptimize(access.getPPDAllDataChoices(keyword));
            benchmark::DoNotOptimize(access.getPPDAllDataStrings(keyword));
        }
        options = keywords.size();
    }
    state.counters["options"] = static_cast<double>(options);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenAndWalkPpd)->Unit(benchmark::kMicrosecond);

// The staged sample models as the root.
struct StagedRoot {
    test_support::ScopedEnv root{"VORNA_ROOT", VORNA_STAGE_DIR};
};

void BM_TabrixLoads(benchmark::State& state)
{
    const StagedRoot staged;
    for (auto _ : state) {
        auto env = std::make_unique<_TabrixEnvironment>();
        std::memset(env.get(), 0, sizeof *env);
        env->mMajorVersion = 1;
        if (PPGetDependEnvironment(kSample, env.get()) != 0) {
            state.SkipWithError("no sample model");
            break;
        }
        _TabrixEnvironmentNext* next = PPCreateDependEnvironmentNext(kSample);
        benchmark::DoNotOptimize(next);
        PPReleaseTabrixEnvironmentNext(next);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TabrixLoads)->Unit(benchmark::kMicrosecond);

void BM_CreateTabrixAccess(benchmark::State& state)
{
    const StagedRoot staged;
    for (auto _ : state) {
        auto access = dialog::model::TabrixAccess::initWithParam(kSample);
        if (!access) {
            state.SkipWithError("no sample model");
            break;
        }
        benchmark::DoNotOptimize(access->getPrinerKind());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateTabrixAccess)->Unit(benchmark::kMicrosecond);

void BM_ScanAscii32(benchmark::State& state)
{
    std::string text = kAscii32;
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.data());
        size_t ascii = 0;
        for (const char c : text) {
            ascii += static_cast<unsigned char>(c) < 0x80 ? 1 : 0;
        }
        benchmark::DoNotOptimize(ascii);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScanAscii32);

void BM_StringLength32(benchmark::State& state)
{
    std::string text = kAscii32;
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(dialog::model::PDEUtil::getStringLength(text));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StringLength32);

}  // namespace

int main(int argc, char** argv)
{
    return bench::runWithRates(argc, argv, [](const std::map<std::string, double>& rates) {
        // Times at most 2x and 1.5x the baselines': rates at least 1/2 and 2/3 of theirs.
        bench::printRatioTargets(rates, {
                                            {"BM_OpenAndWalkPpd", "BM_BarePpdOpen", 0.5},
                                            {"BM_CreateTabrixAccess", "BM_TabrixLoads", 2.0 / 3},
                                            {"BM_StringLength32", "BM_ScanAscii32", 0},
                                        });
    });
}
