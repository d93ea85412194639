// The job list: a merge tick over 200 printer jobs and 200 spooler jobs
// with the printer in the process (the SNMP exchanges left out), and one
// job poll of 20 printer jobs from net-snmp's agent over loopback, off any
// UI thread.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "job_mib_snmpd.h"
#include "monitor/app/stm_check_job_info.h"
#include "scripted_printer.h"
#include "test_support/snmpd.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora;
using statora_test::ScriptedPrinter;

constexpr int32_t kAll = kJobControlSNMP | kJobControlSpooler | kJobControlReserve;

std::vector<STM_SpoolJobData> spoolJobs(int count)
{
    std::vector<STM_SpoolJobData> jobs(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        jobs[static_cast<size_t>(i)].stm_setCupsJobId(1000 + i);
        jobs[static_cast<size_t>(i)].stm_setDocumentName(("spool" + std::to_string(i)).c_str());
    }
    return jobs;
}

// One tick in which every printer job changed its state, so that each is
// read again and the display list is rebuilt.
void BM_MergeTick(benchmark::State& state)
{
    test_support::TempRoot root;
    ScriptedPrinter printer;
    for (uint32_t n = 1; n <= 200; ++n) {
        printer.table.push_back({.number = n, .state = 3, .id = "SUB-" + std::to_string(n)});
    }
    STM_CheckJobInfo jobs;
    jobs.stm_setInformation(4, STM_DocInfoModel{true, 0}, &printer, kAll, false, statora_test::kMyHost,
                            statora_test::kMyUser, statora_test::kMyOS, "Q", {});
    std::vector<STM_SpoolJobData> spool = spoolJobs(200);
    jobs.stm_checkJobInfo(0, spool, 1, 0, 0);
    int16_t next = 5;
    for (auto _ : state) {
        state.PauseTiming();
        for (ScriptedPrinter::Job& job : printer.table) {
            job.state = next;
        }
        next = next == 5 ? 3 : 5;
        spool = spoolJobs(200);
        state.ResumeTiming();
        jobs.stm_checkJobInfo(0, spool, 1, 0, 0);
        benchmark::DoNotOptimize(jobs.stm_JobListCount());
    }
}
BENCHMARK(BM_MergeTick)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// One job poll at the agent: the printer's job list, and each job's
// details when its state changed (all of them here).
void BM_LoopbackJobPoll(benchmark::State& state)
{
    test_support::TempRoot root;
    std::vector<snmp_test::JobSpec> specs;
    for (uint32_t n = 1; n <= 20; ++n) {
        specs.push_back({.number = n});
    }
    test_support::Snmpd::Options options;
    for (const snmp_test::MibObject& object : snmp_test::jobMibObjects(specs)) {
        options.objects.push_back(snmp_test::agentObject(object));
    }
    test_support::Snmpd agent(options);
    if (!agent.running()) {
        state.SkipWithError(agent.error().c_str());
        return;
    }
    snmp_test::pointClientsAt(root, agent);
    STM_SNMPControl control;
    if (control.stm_OpenConnection(kIOTypeNetwork, STM_JobMibModel{.jobMonitoringMib = true}, kAll, "127.0.0.1", "",
                                   true)) {
        state.SkipWithError("no connection");
        return;
    }
    for (auto _ : state) {
        STM_CheckJobInfo jobs;
        jobs.stm_setInformation(4, STM_DocInfoModel{true, 0}, &control, kAll, false, statora_test::kMyHost,
                                statora_test::kMyUser, statora_test::kMyOS, "Q", {});
        std::vector<STM_SpoolJobData> none;
        jobs.stm_checkJobInfo(0, none, 1, 0, 0);
        benchmark::DoNotOptimize(jobs.stm_JobList().size());
        if (jobs.stm_JobList().size() != 20) {
            state.SkipWithError("the agent's jobs were not all read");
        }
    }
}
BENCHMARK(BM_LoopbackJobPoll)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
