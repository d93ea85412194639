// A status window's printer side against net-snmp's agent: the job list is
// merged on the window's worker while the main loop reads its own copy.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/launch_params.h"
#include "common/os_version.h"
#include "job_mib_snmpd.h"
#include "monitor/app/stm_plist.h"
#include "monitor/app/stm_window_printer.h"
#include "monitor/status/stm_check_status.h"
#include "monitor/status/stm_tabrix.h"
#include "platform/core/clock.h"
#include "test_support/harness_rule.h"
#include "test_support/snmpd.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora;
using test_support::Snmpd;

constexpr uint64_t kBound = 10000;  // real milliseconds a test waits for the worker at most
constexpr int32_t kSample = 197;
constexpr int32_t kJobControl = kJobControlSNMP | kJobControlReserve;

// The main loop's side: it shows the copies it is given.
class Host : public STM_WindowHost {
public:
    void evaluate(const _ZRKStatus&, int32_t) override {}
    bool recordChanged() const override { return false; }
    void storeRecord() override {}
    bool comErr() const override { return false; }
    bool noStatus() const override { return false; }
    void showCloseButton() override {}
    void lookUpQuickGuide() override {}
    bool quickGuideWanted() const override { return false; }
    void refreshSimpleStatus() override {}
    bool statusWindowVisible() const override { return false; }
    bool detailsWindowVisible() const override { return false; }
    void refreshPopupView() override {}
    void refreshConsumables() override {}
    void orderOnlineIfAsked() override {}
    bool tonerGuidanceAsked() const override { return false; }
    void showTonerGuidance() override {}
    void popupDecision() override {}
    void updateTabView() override {}
    void playSound() override {}
    int16_t noticeInterval() const override { return 0; }
    bool appDone() const override { return false; }
    void postWindowEnd() override {}
    STM_JobMergeOptions jobMergeOptions() const override { return {}; }
    STM_CheckJobInfo& shownJobs() override { return jobs; }
    void refreshJobsTab() override { ++tabRefreshes; }
    void createEndJobWindows() override { ++merges; }
    bool shiftAndAltHeld() const override { return false; }
    void blink(int16_t) override {}

    // The status of each printer job shown, by number.
    std::vector<std::pair<int64_t, int16_t>> shown() const
    {
        std::vector<std::pair<int64_t, int16_t>> out;
        for (int32_t i = 0; i < jobs.stm_JobListCount(); ++i) {
            out.emplace_back(jobs.stm_JobListJobNo(i), jobs.stm_JobListJobStatus(i));
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    STM_CheckJobInfo jobs;
    int merges = 0;
    int tabRefreshes = 0;
};

TEST(WindowPrinterSide, TheWorkersJobListReachesTheMainLoopAsACopy)
{
    test_support::TempRoot root;
    root.setOSVersion("10.5.8");
    kernova::resetOSVersionCache();
    platform::core::SimulatedClock clock(1'000'000'000);
    platform::core::ScopedClock scoped(clock);
    Snmpd::Options options;
    for (const snmp_test::MibObject& object :
         snmp_test::jobMibObjects({{.number = 12, .state = 3}, {.number = 13, .state = 3}})) {
        options.objects.push_back(snmp_test::agentObject(object));
    }
    Snmpd agent(options);
    if (!agent.running()) {
        VORNA_SKIP_OR_FAIL(agent.error());
    }
    snmp_test::pointClientsAt(root, agent);

    STM_Tabrix tabrix;
    tabrix.stm_Tabrix(kSample);
    ASSERT_TRUE(tabrix.stm_IsOK());
    STM_ZRKStatus held;
    held.stm_setInformation("127.0.0.1", kIOTypeNetwork, &tabrix);
    STM_Plist plist;
    plist.stm_readPlistData(&tabrix, kIOTypeNetwork, kJobControl, "127.0.0.1", "127.0.0.1");
    STM_CheckStatus evaluator;
    evaluator.stm_setInformation(nullptr, nullptr, kIOTypeNetwork, &tabrix, &held, &plist, nullptr);
    STM_StatusHandOff handOff(held, evaluator);
    handOff.stm_setInformation("127.0.0.1", kIOTypeNetwork, &tabrix);

    STM_WindowPrinterSide side(handOff,
                               {.ioType = kIOTypeNetwork,
                                .jobMode = kJobControl,
                                .queue = "127.0.0.1",
                                .entity = {},
                                .mib = {.jobMonitoringMib = true},
                                .docs = {.jobMonitoringMib = true},
                                .owner = STM_JobOwner::ofThisComputer(false)},
                               {});
    platform::ui::MainLoop loop;
    Host host;
    STM_MainWindow window(loop, side, host, kIOTypeNetwork, kJobControl);
    const auto mergedOnce = [&] {
        const int before = host.merges;
        loop.runPending();
        while (host.merges == before) {
            ASSERT_TRUE(loop.waitForWork(kBound)) << "the worker did not answer";
            loop.runPending();
        }
    };

    // The first job poll waits for the opening, then merges on the worker.
    // The private attribute 2 of job 13 is odd: it is being cancelled.
    using Shown = std::vector<std::pair<int64_t, int16_t>>;
    window.stm_start();
    mergedOnce();
    EXPECT_EQ(window.stm_SNMPOpenErr(), 0);
    EXPECT_EQ(host.shown(), (Shown{{12, kJobWaiting}, {13, kJobCancelling}}));
    EXPECT_EQ(host.tabRefreshes, 1);

    // The tab marks job 12 in its copy; the mark goes with the next merge,
    // and the copy keeps it until the worker's answer comes.
    for (int32_t i = 0; i < host.jobs.stm_JobListCount(); ++i) {
        if (host.jobs.stm_JobListJobNo(i) == 12) {
            host.jobs.stm_setJobListJobStatus(i, kJobCancelling);
        }
    }
    window.stm_TimerJobControl();
    EXPECT_TRUE(host.jobs.stm_takeEdits().jobs.empty());
    EXPECT_EQ(host.shown(), (Shown{{12, kJobCancelling}, {13, kJobCancelling}}));
    // The printer's own record of job 12, read again at each merge, wins.
    mergedOnce();
    EXPECT_EQ(host.shown(), (Shown{{12, kJobWaiting}, {13, kJobCancelling}}));
    window.stm_stopTimer();
}

}  // namespace
