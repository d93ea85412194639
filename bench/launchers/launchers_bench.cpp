// The launchers' speed: Lanzer's cycle that finds a launch file until the
// running monitor has its event, beside the event alone sent to it; the
// queue launcher's start to exit with the monitor running and its peak
// memory, beside a program that does nothing; Lanzer's CPU time over a
// minute of idle polling, beside its start and end alone. A recording
// receiver plays the monitor.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/launch_event.h"
#include "common/launch_params.h"
#include "lanzer.h"
#include "platform/events/launch.h"
#include "test_support/cupsd.h"
#include "test_support/recording_receiver.h"
#include "test_support/temp_root.h"

namespace {

namespace ev = platform::events;
namespace fs = std::filesystem;
namespace launch = kernova::launch;
using Clock = std::chrono::steady_clock;

constexpr const char* kStatora3 = "/Library/Printers/VORNA/ZavadEduzero/Utilities/Statora3.app";
constexpr const char* kLanzer =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Lanzer.app/Contents/MacOS/Lanzer";
constexpr const char* kLanzer2 = "/Library/Printers/VORNA/ZavadEduzero/Utilities/Lanzer2.app/Contents/MacOS/Lanzer2";

// A root with the monitor's stand-in running.
struct MonitorRoot {
    MonitorRoot()
    {
        test_support::installRecordingReceiver(root.path(kStatora3), "Ezaw");
        if (ev::openApplication(root.path(kStatora3).string(), nullptr) != 0) {
            throw std::runtime_error("the monitor's stand-in does not start");
        }
        waitForRecordSize(1);
    }
    ~MonitorRoot() { ev::sendEvent(launch::kStatusMonitorSignature, ev::quitApplicationEvent()); }

    fs::path record() const { return root.path(kStatora3) / "Contents/Resources/received.log"; }

    off_t recordSize() const
    {
        struct stat info {};
        return ::stat(record().c_str(), &info) == 0 ? info.st_size : 0;
    }

    // Spins until the record has grown past size (the receiver writes each
    // line at once).
    off_t waitForRecordSize(off_t size) const
    {
        const auto giveUp = Clock::now() + std::chrono::seconds(10);
        for (off_t now = recordSize();; now = recordSize()) {
            if (now >= size) {
                return now;
            }
            if (Clock::now() > giveUp) {
                throw std::runtime_error("the monitor's stand-in records nothing");
            }
            std::this_thread::yield();
        }
    }

    test_support::TempRoot root;
};

_LaunchParam fileRecord()
{
    _LaunchParam record;
    std::memset(&record, 0, sizeof record);
    record.Mode = launch::kModeJob;
    record.ID = 181;
    std::strcpy(reinterpret_cast<char*>(record.PrinterName), "q");
    record.PIOXType = 4;
    record.Signature = launch::kStatusMonitorSignature;
    LaunchParamSwap(&record);
    return record;
}

void lanzerHandOver(benchmark::State& state)
{
    MonitorRoot monitor;
    int32_t error = 0;
    std::optional<lanzer::Lanzer> lanzer = lanzer::Lanzer::initAEStuff(&error);
    if (!lanzer) {
        state.SkipWithError("the launcher's socket is taken");
        return;
    }
    const _LaunchParam record = fileRecord();
    off_t size = monitor.recordSize();
    for (auto _ : state) {
        state.PauseTiming();
        writeLaunchFile(&record);
        state.ResumeTiming();
        if (lanzer->takeLaunchFile() != lanzer::Lanzer::Outcome::Delivered) {
            state.SkipWithError("the record was not delivered");
            break;
        }
        size = monitor.waitForRecordSize(size + 1);
    }
}

// One idle cycle's look for a launch file that is not there.
void lanzerEmptyLook(benchmark::State& state)
{
    test_support::TempRoot root;
    int32_t error = 0;
    std::optional<lanzer::Lanzer> lanzer = lanzer::Lanzer::initAEStuff(&error);
    if (!lanzer) {
        state.SkipWithError("the launcher's socket is taken");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(lanzer->takeLaunchFile());
    }
}

void eventAlone(benchmark::State& state)
{
    MonitorRoot monitor;
    _LaunchParam2 record{};
    const _LaunchParam file = fileRecord();
    std::memcpy(&record, &file, sizeof file);
    const ev::Event event = launch::launchEvent(&record, sizeof record);
    off_t size = monitor.recordSize();
    for (auto _ : state) {
        if (ev::sendEvent(launch::kStatusMonitorSignature, event) != 0) {
            state.SkipWithError("the event was not taken");
            break;
        }
        size = monitor.waitForRecordSize(size + 1);
    }
}

struct Run {
    double seconds = 0;
    double cpuMillis = 0;
};

// Starts the program, a child of ours.
pid_t start(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + argv[0]);
    }
    return pid;
}

// Waits for the program's end: its wall time since started and its CPU
// time.
Run finish(pid_t pid, Clock::time_point started)
{
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the program failed");
    }
    Run run;
    run.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    run.cpuMillis =
        (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return run;
}

// The program's peak memory, from one run under /usr/bin/time (a child
// started by the benchmark itself would count the benchmark's pages it
// shared before its exec).
double peakRssMB(const std::vector<std::string>& argv)
{
    const fs::path report = fs::temp_directory_path() / ("launchers-bench-rss-" + std::to_string(::getpid()));
    std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", report.string()};
    timed.insert(timed.end(), argv.begin(), argv.end());
    finish(start(timed), Clock::now());
    long kilobytes = 0;
    std::ifstream(report) >> kilobytes;
    fs::remove(report);
    return static_cast<double>(kilobytes) / 1024;
}

void programStart(benchmark::State& state, const std::vector<std::string>& argv)
{
    for (auto _ : state) {
        const Clock::time_point started = Clock::now();
        state.SetIterationTime(finish(start(argv), started).seconds);
    }
    state.counters["peak_rss_MB"] = peakRssMB(argv);
}

std::string ppdOf(int model)
{
    return "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
           "*LanguageEncoding: ISOLatin1\n*PCFileName: \"BENCH.PPD\"\n*Manufacturer: \"VORNA\"\n"
           "*Product: \"(Bench)\"\n*ModelName: \"VORNA Bench\"\n*ShortNickName: \"Bench\"\n*NickName: \"Bench\"\n"
           "*PSVersion: \"(3010.000) 0\"\n*cupsModelNumber: " +
           std::to_string(model) +
           "\n*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n"
           "*PageSize A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n";
}

void lanzer2Start(benchmark::State& state)
{
    test_support::Cupsd::Options options;
    options.stubBackends = {"socket"};
    test_support::Cupsd cupsd(options);
    MonitorRoot monitor;
    const fs::path ppd = cupsd.dir() / "bench.ppd";
    std::ofstream(ppd) << ppdOf(181);
    if (!cupsd.running() || !cupsd.addQueue("q", "socket://127.0.0.1:9100", ppd)) {
        state.SkipWithError("no private scheduler");
        return;
    }
    programStart(state, {monitor.root.path(kLanzer2).string(), "-P", "q"});
}

void doNothingStart(benchmark::State& state)
{
    programStart(state, {"/bin/true"});
}

// Lanzer started and told to quit after the given time: its CPU time.
void lanzerFor(benchmark::State& state, std::chrono::milliseconds runFor)
{
    test_support::TempRoot root;
    double cpuMillis = 0;
    for (auto _ : state) {
        const Clock::time_point started = Clock::now();
        const pid_t pid = start({root.path(kLanzer).string()});
        std::this_thread::sleep_for(runFor);
        // The quit is taken once its socket is up.
        while (ev::sendEvent(launch::kLanzerSocketSignature, ev::quitApplicationEvent()) != 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const Run run = finish(pid, started);
        state.SetIterationTime(run.seconds);
        cpuMillis += run.cpuMillis;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuMillis, benchmark::Counter::kAvgIterations);
}

// Its start and end alone.
void lanzerStartAndQuit(benchmark::State& state)
{
    lanzerFor(state, std::chrono::milliseconds(0));
}

// Its start, its first cycle (the first look for the file and everything
// used for the first time) and its end.
void lanzerFirstCycle(benchmark::State& state)
{
    lanzerFor(state, std::chrono::milliseconds(1500));
}

// One real minute of polling with nothing to do; less the first cycle's run,
// the idle polling.
void lanzerIdleMinute(benchmark::State& state)
{
    lanzerFor(state, std::chrono::seconds(60));
}

}  // namespace

BENCHMARK(lanzerHandOver)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(lanzerEmptyLook)->Unit(benchmark::kMicrosecond);
BENCHMARK(eventAlone)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(lanzer2Start)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(doNothingStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(lanzerStartAndQuit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(lanzerFirstCycle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(lanzerIdleMinute)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

int main(int argc, char** argv)
{
    // The root is made from the staged tree of this build.
    ::setenv("VORNA_STAGE_DIR", VORNA_BENCH_STAGE_DIR, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
