// The status sheets' speed on a staged root: one sample sheet of Status179
// printed through the C host (load, queue, page with its template, the
// PDF's submission, release) to a private scheduler whose queue keeps the
// PDF; the plug-in's first load and release, and later ones (a plug-in
// stays mapped once loaded); family A's total-status
// decode. The sheet PDF's size is a counter.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/launch_params.h"
#include "sheet_capture.h"
#include "sheet_data.h"
#include "status_sheet_test_host.h"
#include "test_support/temp_root.h"
#include "test_support/total_status_text.h"

namespace {

namespace fs = std::filesystem;

struct Setting {
    // The root copies the staged tree.
    bool staged = ::setenv("VORNA_STAGE_DIR", VORNA_BENCH_STAGE_DIR, 0) == 0;
    test_support::TempRoot root;
    sheet_capture::CaptureScheduler scheduler;
    std::string queue = "bench179";
    int jobs = 0;
    Setting()
    {
        std::string error;
        if (!scheduler.running() || !scheduler.addQueue(queue, scheduler.passThroughPPD(179), &error)) {
            std::fprintf(stderr, "no private scheduler: %s %s\n", scheduler.cupsd().error().c_str(), error.c_str());
        }
    }
};

Setting& setting()
{
    static Setting s;
    return s;
}

// The plug-in loaded, its instance made and released, the plug-in closed.
void loadAndRelease(benchmark::State& state, int32_t printerID)
{
    static const PluginUUID type = SS_PLUGIN_TYPE_INIT;
    setting();
    const std::string plugin = sheet_capture::pluginPath(printerID);
    for (auto _ : state) {
        SSTestHost host;
        if (ssTestHostOpen(&host, plugin.c_str()) != 0) {
            state.SkipWithError("no plug-in");
            return;
        }
        void* instance = ssTestHostCreate(&host, &type);
        benchmark::DoNotOptimize(instance);
        ssTestHostRelease(instance);
        ssTestHostClose(&host);
    }
}
// Status167's first load in the process: the loader maps it and binds its
// libraries. Later loads of a plug-in find it mapped (Status179's, after
// its sheets).
BENCHMARK_CAPTURE(loadAndRelease, first, 167)->Unit(benchmark::kMillisecond)->Iterations(1);

void sampleSheetPrinted(benchmark::State& state)
{
    Setting& s = setting();
    const _LaunchParam3 launch = sheet_capture::launchFor(179, s.queue, SS_MODE_SAMPLE);
    const std::string plugin = sheet_capture::pluginPath(179);
    for (auto _ : state) {
        if (ssTestHostPrintSheet(plugin.c_str(), &launch, nullptr) != 0) {
            state.SkipWithError("the sheet was not printed");
            return;
        }
        state.PauseTiming();
        const int job = ++s.jobs;
        s.scheduler.cupsd().waitForJob(
            job, [](const test_support::Cupsd::JobStatus& j) { return j.state == 9; }, "completed");
        state.ResumeTiming();
    }
    std::error_code ec;
    state.counters["pdf_bytes"] = static_cast<double>(fs::file_size(s.scheduler.capture(s.queue), ec));
}
BENCHMARK(sampleSheetPrinted)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_CAPTURE(loadAndRelease, again, 179)->Unit(benchmark::kMicrosecond);

void totalStatusDecode(benchmark::State& state)
{
    test_support::TotalStatusA total;
    total.supplies = {10, 20, 30, 40, 50, 60, 70, 80};
    const std::string text = "@ZRK ANSWER TOTALSTATUS=" + test_support::totalStatusText(total);
    _LaunchParam3 launch{};
    std::memcpy(launch.StatusInfo, text.data(), std::min(text.size(), sizeof launch.StatusInfo - 1));
    statussheets::SetLaunchParam(&launch);
    _ZRKStatus status{};
    status.pIOXType = 1;
    std::array<uint8_t, statussheets::kSheetInfoSize> information{};
    for (auto _ : state) {
        information.fill(0);
        benchmark::DoNotOptimize(statussheets::GetStatusSheetInfo(&status, information.data()));
    }
}
BENCHMARK(totalStatusDecode)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
