// The older monitor's status side on sample 179 (tables of flag 1): one
// evaluation with both texts, the application's and the printer data
// bundle's strings loaded; one refresh served by the relay's status file
// beside that file read alone; the status tables set up from the model's
// block beside a copy and 16-bit swap of it.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "bench/rate_reporter.h"
#include "bench/status_blocks.h"
#include "common/os_version.h"
#include "common/status_files.h"
#include "monitor/app/stm_window_poll.h"
#include "monitor/older/stm_check_status.h"
#include "monitor/older/stm_table.h"
#include "monitor/older/stm_tabrix.h"
#include "monitor/older/stm_zrk_status.h"
#include "monitor/older/vpw_plist.h"
#include "own_resources.h"
#include "platform/bundle/bundle.h"
#include "platform/core/clock.h"
#include "platform/locale/localized_strings.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora3;

constexpr int16_t kSample = 179;
constexpr int32_t kNetwork = 4;

// The staged tree as a private root, on OS 10.5.8 (the V4 refresh).
struct Root {
    Root()
    {
        root.setOSVersion("10.5.8");
        kernova::resetOSVersionCache();
        model.stm_Tabrix(kSample);
    }
    ~Root() { kernova::resetOSVersionCache(); }
    test_support::ScopedEnv stage{"VORNA_STAGE_DIR", VORNA_STAGE_DIR};
    test_support::TempRoot root;
    STM_Tabrix model;
};

// Ready, toner low, paper out, jam, and the supply warning whose detailed
// text lists the low toners (black and cyan) from the bit texts.
std::vector<_ZRKStatus> records()
{
    std::vector<_ZRKStatus> out;
    for (const int16_t code : {1000, 2010, 3020, 4030, 2571}) {
        _ZRKStatus r{};
        r.printerID = kSample;
        r.statusCode = code;
        out.push_back(r);
    }
    out.back().consumptionWarningStatus = (1u << 6) | (1u << 7);
    return out;
}

// One evaluation as the window makes it after a refresh: the record
// judged, then its outline and detailed text.
void BM_EvaluationWithTexts(benchmark::State& state)
{
    Root r;
    const statora3_test::OwnResources own(r.root);
    const std::optional<std::string> bundlePath = statora::stm_dependFileBundlePath(kSample);
    const std::optional<platform::bundle::Bundle> data =
        bundlePath ? platform::bundle::Bundle::open(*bundlePath) : std::nullopt;
    if (!r.model.stm_IsOK() || !data) {
        state.SkipWithError("no sample model or printer data bundle");
        return;
    }
    const platform::locale::LocalizedStrings modelStrings = platform::locale::LocalizedStrings::load(*data);
    STM_ZRKStatus status;
    VPW_Plist settings;
    STM_CheckStatus check;
    status.stm_setInformation("Office", kNetwork, &r.model);
    settings.stm_readPlistData(&r.model, kNetwork, "Office", "Office");
    check.stm_setInformation([](const char*) {}, kNetwork, &r.model, &status, &settings);
    check.setStrings(&own.strings, &modelStrings);
    check.setBundles(&*data, &own.bundle);
    check.setHostName("mine");
    const std::vector<_ZRKStatus> all = records();
    std::string outline;
    std::string detail;
    for (auto _ : state) {
        for (const _ZRKStatus& record : all) {
            *status.stm_ZRKStatus() = record;
            check.stm_CheckStatus(0, 0);
            outline = check.stm_OutlineStatus();
            detail = check.stm_MainStatus();
            benchmark::DoNotOptimize(outline.data());
            benchmark::DoNotOptimize(detail.data());
        }
    }
    // The last record's text carries its bit list.
    if (outline != "Consumables low" || detail.find("^0") != std::string::npos ||
        detail.size() <= std::string("Some consumables are running low:\r").size()) {
        state.SkipWithError(("not the sample's texts: \"" + outline + "\" \"" + detail + "\"").c_str());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size()));
}
BENCHMARK(BM_EvaluationWithTexts)->Unit(benchmark::kMicrosecond);

// A relay owns the printer and keeps its record in the status file: after
// the first refresh, which ends at a blank job marker (on a simulated clock,
// so its 5 s wait costs nothing), each refresh only reads that record.
void BM_FileServedRefresh(benchmark::State& state)
{
    Root r;
    STM_ZRKStatus holder;
    holder.stm_setInformation("Office", kNetwork, &r.model);
    {
        platform::core::SimulatedClock clock(1000);
        const platform::core::ScopedClock scoped(clock);
        _ZRKStatus marker{};
        marker.isPMRunning = 1;
        if (!r.model.stm_IsOK() || addZRKStatusDF(&marker, "Office", kNetwork) != 0) {
            state.SkipWithError("no sample model or status file");
            return;
        }
        holder.stm_SetData();
    }
    _ZRKStatus relay{};
    relay.version = 161;
    relay.printerID = kSample;
    relay.statusCode = 1000;
    relay.isPMRunning = 1;
    addZRKStatusDF(&relay, "Office", kNetwork);
    for (auto _ : state) {
        benchmark::DoNotOptimize(holder.stm_SetData());
    }
    state.SetItemsProcessed(state.iterations());
    if (holder.stm_StatusCode() != 1000) {
        state.SkipWithError("the refresh did not read the relay's record");
    }
}
BENCHMARK(BM_FileServedRefresh)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// The baseline: the status file read alone, as each refresh must at least do.
void BM_StatusFileReadAlone(benchmark::State& state)
{
    Root r;
    _ZRKStatus relay{};
    relay.statusCode = 1000;
    if (addZRKStatusDF(&relay, "Office", kNetwork) != 0) {
        state.SkipWithError("no status file");
        return;
    }
    for (auto _ : state) {
        _ZRKStatus record{};
        benchmark::DoNotOptimize(readZRKStatusFromDF(&record, "Office", kNetwork));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StatusFileReadAlone)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// The sample's block of flag 1 set up as the tables the evaluator reads.
void BM_TableSetUp(benchmark::State& state)
{
    Root r;
    STM_ZRKStatus status;
    if (r.model.stm_VPWNewTableSupport() != 1 || r.model.vpwDataBlock().empty()) {
        state.SkipWithError("the sample has no block of flag 1");
        return;
    }
    for (auto _ : state) {
        STM_Table table;
        if (table.stm_TableInit(&r.model, &status) != 0) {
            state.SkipWithError("the block does not load");
            break;
        }
        benchmark::DoNotOptimize(&table);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(r.model.vpwDataBlock().size()));
    state.SetLabel(std::to_string(r.model.vpwDataBlock().size()) + " bytes");
}
BENCHMARK(BM_TableSetUp)->Unit(benchmark::kMicrosecond);

// Baseline: the same block copied and every 16-bit word of it swapped.
void BM_CopyAndSwapBlock(benchmark::State& state)
{
    Root r;
    const std::span<const uint8_t> block = r.model.vpwDataBlock();
    bench::copyAndSwapBlock(state, std::vector<uint8_t>(block.begin(), block.end()));
    state.SetLabel(std::to_string(block.size()) + " bytes");
}
BENCHMARK(BM_CopyAndSwapBlock)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::runWithRates(argc, argv, [](const std::map<std::string, double>& rates) {
        // The refresh at most the file read plus a tenth; the set-up at most
        // 3x the copy and swap.
        bench::printRatioTargets(
            rates, {
                       {"BM_FileServedRefresh/process_time", "BM_StatusFileReadAlone/process_time", 1.0 / 1.1},
                       {"BM_TableSetUp", "BM_CopyAndSwapBlock", 1.0 / 3},
                   });
    });
}
