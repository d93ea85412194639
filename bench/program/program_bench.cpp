// vornaprint's speed over a private scheduler with a queue of sample model
// 179, stopped so that jobs wait and no filter runs: the program's start to
// its first paint on Qt's offscreen platform with its peak memory, and
// Print up to the job the scheduler took beside lp with the same options
// and file, in the same run.

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dialog/program/print_window.h"
#include "platform/printcore/printer.h"
#include "platform/ui/main_loop.h"
#include "test_support/cupsd.h"
#include "test_support/recording_views.h"
#include "test_support/run_command.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace fs = std::filesystem;

namespace {

// The single queue that all three benchmarks print to. Setting creates it, stops it and cancels
// its jobs at the end, so the name has to match in each of those commands.
constexpr const char* kQueue = "office";
constexpr const char* kProgram = "/Library/Printers/VORNA/ZavadEduzero/RI2/PDE/vornaprint";
constexpr const char* kPlugIn = "/Library/Printers/VORNA/ZavadEduzero/RI2/PDE/Quorbel.plugin";
// One minute, used both as the bound on the program's run, cast to int, and as the longest wait
// for the print worker's answer.
constexpr uint64_t kBoundMillis = 60000;

// The staged tree, a scheduler with the stopped queue and a one-page
// document, for the whole run.
struct Setting {
    // Each step needs the one before it: the document lives under the root, and the queue can be
    // stopped only once the scheduler runs and has it. A failed step does not throw; it leaves
    // ready false, and each benchmark tests that before it does anything else.
    Setting()
    {
        root.setOSVersion("10.15.7");
        document = root.dir() / "doc.pdf";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the mode is changed and before anything reads the file.
        std::ofstream(document) << "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                                   "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                                   "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >> endobj\n"
                                   "trailer << /Root 1 0 R >>\n%%EOF\n";
        ::chmod(document.c_str(), 0644);
        cupsd = std::make_unique<test_support::Cupsd>();
        // The && chain stops at the first failure, so no queue is added to a scheduler that is not
        // running and no missing queue is disabled.
        ready = cupsd->running() &&
                cupsd->addQueue(kQueue, "file:///dev/null", std::string(VORNA_PPD_BUILD_DIR) + "/Printer179.ppd") &&
                test_support::runCommand({"cupsdisable", "-h", cupsd->server(), kQueue}).exitCode == 0;
    }
    // The body runs before the members are destroyed, so the scheduler object still exists while
    // cancel empties the queue of the jobs that piled up on it.
    ~Setting() { test_support::runCommand({"cancel", "-h", cupsd->server(), "-a", kQueue}); }

    // Declared first so that the variable is set before root is constructed; members are built in
    // this order and destroyed in reverse.
    test_support::ScopedEnv stage{"VORNA_STAGE_DIR", std::string(VORNA_STAGE_DIR)};
    test_support::TempRoot root;
    fs::path document;
    std::unique_ptr<test_support::Cupsd> cupsd;
    bool ready = false;
};

// Built on the first call and shared from then on, so the start of the scheduler falls before a
// timed loop. It is destroyed at program exit, which is when the queued jobs are cancelled.
Setting& setting()
{
    static Setting made;
    return made;
}

// Takes a copy because it sorts. With an even count it returns the upper of the two middle values:
// ten samples give index 5, the sixth smallest. No samples give 0.
double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0 : samples[samples.size() / 2];
}

// The program started on the queue, ending after its first paint: wall
// time from start to end; its own start-to-paint time and its peak memory.
void BM_VornaprintStartToFirstPaint(benchmark::State& state)
{
    Setting& s = setting();
    if (!s.ready) {
        state.SkipWithError(("no private scheduler: " + s.cupsd->error()).c_str());
        return;
    }
    // Qt expects the runtime directory to be private to its user and warns on stderr otherwise,
    // and stderr is what the loop below parses.
    const fs::path runtime = s.root.dir() / "run";
    fs::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    // CUPS_SERVER sends the child's CUPS calls to the private scheduler, and HOME under the root
    // keeps the user's own settings out of the measurement.
    const test_support::RunOptions options{
        .environment = {"QT_QPA_PLATFORM=offscreen", "QT_QPA_PLATFORMTHEME=", "VORNA_UI_SMOKE=1",
                        "VORNA_ROOT=" + s.root.dir().string(), "CUPS_SERVER=" + s.cupsd->server(),
                        "HOME=" + s.root.dir().string(), "XDG_RUNTIME_DIR=" + runtime.string()},
        .boundMillis = static_cast<int>(kBoundMillis)};
    std::vector<double> painted;
    double peakKB = 0;
    for (auto _ : state) {
        // GNU time passes on the program's exit code and appends its peak resident size in
        // kilobytes to the same stderr, so one run yields both figures. Its own small start cost
        // is part of the wall time.
        const test_support::CommandResult run = test_support::runCommand(
            {"/usr/bin/time", "-f", "peak_kb=%M", s.root.path(kProgram).string(), "-P", kQueue, s.document.string()},
            {}, options);
        const size_t paint = run.err.find("first paint after ");
        const size_t peak = run.err.find("peak_kb=");
        // Both markers must be present before their positions are used as offsets below.
        if (run.exitCode != 0 || paint == std::string::npos || peak == std::string::npos) {
            state.SkipWithError(("the program failed: " + run.err).c_str());
            return;
        }
        // 18 is the length of "first paint after " and 8 that of "peak_kb=", so atof starts at the
        // number and stops at the first character that is not part of it. Change these together
        // with the searched texts.
        painted.push_back(std::atof(run.err.c_str() + paint + 18));
        peakKB = std::max(peakKB, std::atof(run.err.c_str() + peak + 8));
    }
    state.counters["paint_ms"] = median(painted);
    state.counters["peak_MB"] = peakKB / 1024;
}
// A fixed count gives the median exactly ten samples. The work happens in a child process, so the
// wall time is the figure to read, not the CPU time.
BENCHMARK(BM_VornaprintStartToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

const std::vector<std::pair<std::string, std::string>> kOptions = {{"KlxpageDuplex", "1"}, {"KlxpageUserName", "abc"}};

// Print pressed in the window (its checks, the job's options, the print
// core's submission on the window's worker) until the answer is back.
void BM_PrintToSubmitted(benchmark::State& state)
{
    Setting& s = setting();
    if (!s.ready) {
        state.SkipWithError("no private scheduler");
        return;
    }
    const test_support::ScopedEnv root("VORNA_ROOT", s.root.dir().string());
    test_support::RecordingViews views;
    platform::ui::MainLoop loop;
    std::string error;
    // Loaded once, outside the timing, and declared outside the loop so that plug-in, views and
    // main loop outlive each round's window, which holds on to them.
    const std::unique_ptr<dialog::program::BoundPlugIn> plugIn =
        dialog::program::BoundPlugIn::load(s.root.path(kPlugIn).string(), views, error);
    if (!plugIn) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        // Clearing the views, opening a fresh window and showing it are left out of the time; the
        // clock restarts just before the click.
        state.PauseTiming();
        views.clear();
        const std::unique_ptr<dialog::program::PrintWindow> window = dialog::program::PrintWindow::open(
            views, loop, platform::printcore::printCore(), *plugIn,
            {.queue = kQueue, .options = kOptions, .files = {s.document.string()}}, error);
        if (!window) {
            state.SkipWithError(error.c_str());
            return;
        }
        window->window().show();
        state.ResumeTiming();
        views.click("PrintButton");
        // The submission ends on another thread, so this blocks until that thread has posted work
        // or the bound passes. The result may be read only after runPending has handled that work
        // on this thread.
        if (!loop.waitForWork(kBoundMillis)) {
            state.SkipWithError("no answer from the worker");
            return;
        }
        loop.runPending();
        if (window->result() != 0) {
            state.SkipWithError("the job was not taken");
            return;
        }
    }
}
BENCHMARK(BM_PrintToSubmitted)->Unit(benchmark::kMillisecond)->Iterations(20);

// lp with the options the window sends, the same file and queue.
void BM_LpSubmit(benchmark::State& state)
{
    Setting& s = setting();
    if (!s.ready) {
        state.SkipWithError("no private scheduler");
        return;
    }
    std::vector<std::string> argv = {"lp", "-h", s.cupsd->server(), "-d", kQueue};
    {
        // A window without files is opened just to read the options it would send. The block ends
        // before the timed loop, so window, plug-in and VORNA_ROOT are gone when lp runs.
        const test_support::ScopedEnv root("VORNA_ROOT", s.root.dir().string());
        test_support::RecordingViews views;
        platform::ui::MainLoop loop;
        std::string error;
        const auto plugIn = dialog::program::BoundPlugIn::load(s.root.path(kPlugIn).string(), views, error);
        // A plug-in that failed to load also gives a null window, so the one check below reports
        // either failure through error.
        const auto window =
            plugIn ? dialog::program::PrintWindow::open(views, loop, platform::printcore::printCore(), *plugIn,
                                                        {.queue = kQueue, .options = kOptions, .files = {}}, error)
                   : nullptr;
        if (!window) {
            state.SkipWithError(error.c_str());
            return;
        }
        // Each option becomes two arguments: name KlxpageDuplex with value 1 gives -o and
        // KlxpageDuplex=1.
        for (const platform::printcore::JobOption& option : window->jobOptions()) {
            argv.insert(argv.end(), {"-o", option.name + "=" + option.value});
        }
        state.counters["options"] = static_cast<double>(window->jobOptions().size());
    }
    argv.push_back(s.document.string());
    // Each round starts a new lp process, so process start is part of this time, while the
    // window's Print runs inside the benchmark.
    for (auto _ : state) {
        if (test_support::runCommand(argv).exitCode != 0) {
            state.SkipWithError("lp failed");
            return;
        }
    }
}
BENCHMARK(BM_LpSubmit)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
