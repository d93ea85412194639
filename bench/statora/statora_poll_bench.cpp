// The record holder's poll while a relay's record serves it from the status
// file; 20 held jobs of a private scheduler's queue listed with their
// options; one printer's settings loaded and saved among 50 stored.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/os_version.h"
#include "common/status_files.h"
#include "monitor/app/stm_cups_access.h"
#include "monitor/app/stm_plist.h"
#include "monitor/status/stm_tabrix.h"
#include "monitor/status/stm_zrk_status.h"
#include "nibble_text.h"
#include "platform/cf/plist.h"
#include "platform/printcore/scheduler.h"
#include "test_support/cupsd.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using statora::STM_Plist;
using statora::STM_SpoolJobInfo;
using statora::STM_Tabrix;
using statora::STM_ZRKStatus;
using statora_test::nibbles;

constexpr int16_t kSample = 197;
// The record is written and read back under the same pair, "Office" and this value, so both sides
// must use the same constant.
constexpr int16_t kNetwork = 4;

// A relay owns the printer: after the first poll, which still asks the
// printer (none here), each poll only reads the relay's record.
void BM_FileServedPoll(benchmark::State& state)
{
    const test_support::ScopedEnv stage{"VORNA_STAGE_DIR", VORNA_STAGE_DIR};
    const test_support::TempRoot root;
    root.setOSVersion("10.5.8");
    // The version is cached in the process, so it has to be dropped after the root's version is
    // set and again at the end, or the next benchmark would run with 10.5.8.
    kernova::resetOSVersionCache();
    STM_Tabrix tabrix;
    tabrix.stm_Tabrix(kSample);
    _ZRKStatus relay{};
    relay.printerID = kSample;
    relay.statusCode = 1000;
    relay.isPMRunning = 1;
    // The model is checked first, so without it no record is written; a result other than zero
    // from addZRKStatusDF means that the record wasn't stored.
    if (!tabrix.stm_IsOK() || addZRKStatusDF(&relay, "Office", kNetwork) != 0) {
        state.SkipWithError("no sample model or status file");
        return;
    }
    STM_ZRKStatus holder;
    holder.stm_setInformation("Office", kNetwork, &tabrix);
    // Run once outside the loop, so that the request to the printer isn't part of the figure.
    holder.stm_SetData();
    for (auto _ : state) {
        benchmark::DoNotOptimize(holder.stm_SetData());
    }
    // 1000 is the code put into the relay's record above. Checking it after the loop keeps the
    // check out of the timing and turns a poll that missed the record into an error instead of a
    // misleading figure.
    if (holder.stm_StatusCode() != 1000) {
        state.SkipWithError("the poll did not read the relay's record");
    }
    kernova::resetOSVersionCache();
}
// Process CPU time counts the work of all the process's threads, not just that of the benchmark's
// own.
BENCHMARK(BM_FileServedPoll)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// The baseline: the status file read alone, as each poll must at least do.
void BM_StatusFileReadAlone(benchmark::State& state)
{
    const test_support::TempRoot root;
    root.setOSVersion("10.5.8");
    kernova::resetOSVersionCache();
    _ZRKStatus relay{};
    relay.statusCode = 1000;
    if (addZRKStatusDF(&relay, "Office", kNetwork) != 0) {
        state.SkipWithError("no status file");
        return;
    }
    for (auto _ : state) {
        // A fresh zeroed record in each pass, so nothing from the pass before can stand in for a
        // read.
        _ZRKStatus record{};
        benchmark::DoNotOptimize(readZRKStatusFromDF(&record, "Office", kNetwork));
    }
    kernova::resetOSVersionCache();
}
BENCHMARK(BM_StatusFileReadAlone)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// The spooler's jobs of one queue with their options decoded, as the jobs
// tab lists them (/0), beside the scheduler's requests alone (/1); wall
// time: the scheduler answers over IPP.
void BM_HeldJobsListed(benchmark::State& state)
{
    const test_support::TempRoot root;
    root.setOSVersion("10.9.5");
    kernova::resetOSVersionCache();
    test_support::Cupsd cupsd;
    // The steps run in order and stop at the first failure, whose text is then reported. The
    // second queue exists only to hold a job that must not be listed.
    if (!cupsd.running() || !cupsd.addQueue("Office") || !cupsd.addQueue("Other")) {
        state.SkipWithError(cupsd.error().c_str());
        return;
    }
    root.writeFile("/job.txt", "text\n");
    for (int n = 0; n < 20; ++n) {
        const std::string title = "Report " + std::to_string(n);
        // The queue name and the mode go in as plain text, while host, user and job name pass
        // through nibbles(), so that listing the jobs includes decoding them.
        const std::vector<std::string> options{"KlxpageLongPrinterName=Office",
                                               "KlxpageMachineName=" + nibbles("host-a"),
                                               "KlxpageUserName=" + nibbles("alice"),
                                               "KlxpageReserveJobMode=1",
                                               "KlxpageReserveJobUserName=" + nibbles("alice"),
                                               "KlxpageReserveJobJobName=" + nibbles(title)};
        if (cupsd.submitHeld("Office", title, options, root.path("/job.txt")) == 0) {
            state.SkipWithError(cupsd.error().c_str());
            return;
        }
    }
    // A 21st job on another queue: a listing that ignored the queue would count 21 and fail the
    // check after the loop.
    cupsd.submitHeld("Other", "Elsewhere", {"KlxpageLongPrinterName=Other"}, root.path("/job.txt"));
    size_t listed = 0;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            // A new object in each pass, so the list is built from nothing every time.
            STM_SpoolJobInfo info;
            info.stm_MakeSpoolJobList("Office");
            listed = info.stm_getSpoolJobList().size();
        } else {
            // The baseline: the scheduler's requests alone.
            platform::printcore::Scheduler scheduler;
            listed = 0;
            // A failed request becomes an empty list, and a job without attributes adds nothing.
            // Either way the count falls short of 20 and the check after the loop reports it.
            for (const platform::printcore::ActiveJob& job :
                 scheduler.activeJobs("Office").value_or(std::vector<platform::printcore::ActiveJob>{})) {
                listed += scheduler.jobAttributes(job.id) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(listed);
    }
    // Holds for both arguments, since each leaves the count of its last pass here.
    if (listed != 20) {
        state.SkipWithError(("listed " + std::to_string(listed) + " jobs, not the queue's 20").c_str());
    }
    kernova::resetOSVersionCache();
}
BENCHMARK(BM_HeldJobsListed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One printer's settings among 50 in the user's information list (10.7 on).
class StoredSettings {
public:
    // Only reads are made here, yet BM_ListRewrittenAlone needs the list on disk afterwards:
    // reading a printer that has no settings yet is relied on to store them. The version must be
    // set before the first read.
    StoredSettings()
    {
        root_.setOSVersion("10.9.5");
        kernova::resetOSVersionCache();
        tabrix_.stm_Tabrix(kSample);
        for (int n = 0; n < 50; ++n) {
            // "Printer 0" to "Printer 49", so the "Printer 25" that the benchmarks use lies in the
            // middle and is already stored.
            const std::string name = "Printer " + std::to_string(n);
            STM_Plist settings;
            settings.stm_readPlistData(&tabrix_, kNetwork, 0, name.c_str(), name.c_str());
        }
    }
    ~StoredSettings() { kernova::resetOSVersionCache(); }
    // An instance stands for process-wide state, the environment and the version cache, so there
    // must be no second one that undoes it again.
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    // Tells only that the model was loaded, not that the 50 settings were stored.
    bool ok() const { return tabrix_.stm_IsOK(); }
    STM_Tabrix& tabrix() { return tabrix_; }
    // The user in this path must match the value of VORNA_CONSOLE_USER set below.
    std::string list() const { return root_.path("/Users/tester/Library/Preferences/VORNALaser/Statora.plist"); }

private:
    // Members are built in this order, so environment and root are in place before the model
    // holder, and they go after it.
    test_support::ScopedEnv stage_{"VORNA_STAGE_DIR", VORNA_STAGE_DIR};
    test_support::TempRoot root_;
    test_support::ScopedEnv user_{"VORNA_CONSOLE_USER", std::string("tester")};
    STM_Tabrix tabrix_;
};

void BM_SettingsLoad(benchmark::State& state)
{
    StoredSettings stored;
    if (!stored.ok()) {
        state.SkipWithError("no sample model");
        return;
    }
    for (auto _ : state) {
        // Made anew in each pass, so no settings kept from an earlier load can shorten this one.
        STM_Plist settings;
        settings.stm_readPlistData(&stored.tabrix(), kNetwork, 0, "Printer 25", "Printer 25");
        benchmark::DoNotOptimize(settings.stm_NoticeInterval());
    }
}
BENCHMARK(BM_SettingsLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SettingsSave(benchmark::State& state)
{
    StoredSettings stored;
    if (!stored.ok()) {
        state.SkipWithError("no sample model");
        return;
    }
    STM_Plist settings;
    // Loaded once before the loop, so that only the save is timed.
    settings.stm_readPlistData(&stored.tabrix(), kNetwork, 0, "Printer 25", "Printer 25");
    int16_t tab = 1;
    for (auto _ : state) {
        // The tab runs 2, 3, 1, 2 and so on, so each save carries a value that differs from the
        // one before and is a real change.
        tab = tab == 3 ? 1 : static_cast<int16_t>(tab + 1);
        settings.stm_setTabInfo(tab);
        settings.stm_writePlistData(kNetwork, "Printer 25", "Printer 25");
    }
}
BENCHMARK(BM_SettingsSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the whole list read, parsed, written and renamed into
// place by platform/cf alone, as each save must at least do.
void BM_ListRewrittenAlone(benchmark::State& state)
{
    StoredSettings stored;
    const std::string list = stored.list();
    // ok() doesn't vouch for the file, so the list is read once here before it is timed.
    if (!stored.ok() || !platform::cf::readPlistFile(list).ok()) {
        state.SkipWithError("no stored list");
        return;
    }
    for (auto _ : state) {
        const platform::cf::ReadResult read = platform::cf::readPlistFile(list);
        // What was just read is written back unchanged, so the list keeps its content from pass to
        // pass and each one does the same work.
        benchmark::DoNotOptimize(platform::cf::writePlistFile(list, read.value));
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(list));
}
BENCHMARK(BM_ListRewrittenAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
