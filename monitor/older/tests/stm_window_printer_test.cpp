// The older status window's printer side against net-snmp's agent: the job
// list is checked on the window's worker while the main loop reads its own
// copy.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "job_mib_snmpd.h"
#include "monitor/older/stm_tabrix.h"
#include "monitor/older/stm_window_controller.h"
#include "older_window_host.h"
#include "platform/cf/value.h"
#include "platform/ui/main_loop.h"
#include "test_support/harness_rule.h"
#include "test_support/model_files.h"
#include "test_support/snmpd.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora3;
using statora3_test::HostDouble;
using test_support::Snmpd;

// Real milliseconds a test waits for the worker at most: the first job check
// queues behind the first status read, which waits its 5 s for the queue's
// missing status file before it asks the agent.
constexpr uint64_t kBound = 30000;
constexpr int32_t kModel = 9512;
constexpr int32_t kJobMode = 1;
constexpr int32_t kNetwork = 4;

// The status of each job shown, by number.
std::vector<std::pair<int64_t, int16_t>> shown(const STM_CheckJobInfo& jobs)
{
    std::vector<std::pair<int64_t, int16_t>> out;
    for (int i = 0; i < jobs.stm_JobListCount(); ++i) {
        out.emplace_back(jobs.stm_JobListJobNo(i), jobs.stm_JobListJobStatus(i));
    }
    return out;
}

TEST(OlderWindowPrinter, TheWorkersJobListReachesTheMainLoopAsACopy)
{
    // The SNMP client's waits run on the real clock here.
    test_support::TempRoot root;
    Snmpd::Options options;
    for (const snmp_test::MibObject& object : snmp_test::jobMibObjects({{.number = 5}, {.number = 7, .state = 4}})) {
        options.objects.push_back(snmp_test::agentObject(object));
    }
    Snmpd agent(options);
    if (!agent.running()) {
        VORNA_SKIP_OR_FAIL(agent.error());
    }
    snmp_test::pointClientsAt(root, agent);
    test_support::writeModel(root, kModel, {{"IsJobMonitoringMib", platform::cf::Value(1)}});
    STM_Tabrix model;
    model.stm_Tabrix(kModel);

    // From here on the job list is the worker's alone.
    STM_SNMPControl snmp;
    STM_CheckJobInfo jobs;
    jobs.stm_setInformation(kNetwork, &model, &snmp, kJobMode, false, "host7", "owner7", "os7", "127.0.0.1");
    STM_HolderPrinter printer(model, snmp, jobs, kNetwork, kJobMode, "127.0.0.1", "", true);
    platform::ui::MainLoop loop;
    HostDouble host;
    STM_WindowRequest request;
    request.ioType = kNetwork;
    request.queueName = "127.0.0.1";
    STM_MainWindow window(loop, printer, host, request, kJobMode, 0, 0);
    // Until the jobs tab was refreshed with the worker's answer.
    const auto tabRefreshed = [&] {
        host.taken();
        loop.runPending();
        while (!host.saw("tab3")) {
            ASSERT_TRUE(loop.waitForWork(kBound)) << "the worker did not answer";
            loop.runPending();
        }
    };

    // The first job check waits for the opening, then runs on the worker.
    using Shown = std::vector<std::pair<int64_t, int16_t>>;
    window.stm_start();
    tabRefreshed();
    EXPECT_EQ(window.stm_SNMPOpenErr(), 0);
    EXPECT_EQ(shown(host.jobs), (Shown{{5, kJobWaiting}, {7, kJobHeld}}));
    ASSERT_EQ(host.jobs.jobList().size(), 2u);
    EXPECT_NE(host.jobs.jobList().front().get(), jobs.jobList().front().get());

    // The tab's sort menu (this computer's jobs) and a notice of a job, made
    // on the main loop's copy, reach the worker's list with the sort.
    host.jobs.stm_setDisplayMode(1);
    host.jobs.stm_vAddCopyJobEndWindow(0, 5);
    EXPECT_EQ(jobs.displayMode(), 0);
    EXPECT_TRUE(jobs.stm_DocInfoList().empty());
    window.stm_notifiedJobSort();
    tabRefreshed();
    EXPECT_EQ(jobs.displayMode(), 1);
    ASSERT_EQ(jobs.stm_DocInfoList().size(), 1u);
    EXPECT_EQ(jobs.stm_DocInfoList().front()->stm_JobNo(), 5);
    EXPECT_EQ(shown(host.jobs), (Shown{{7, kJobHeld}}));

    // Sent once: the next check brings the same record back, no second one.
    window.stm_notifiedJobUpdate();
    tabRefreshed();
    EXPECT_EQ(shown(host.jobs), (Shown{{7, kJobHeld}}));
    EXPECT_EQ(host.jobs.stm_DocInfoList().size(), 1u);
    EXPECT_EQ(jobs.stm_DocInfoList().size(), 1u);
    window.stm_stopTimer();
}

}  // namespace
