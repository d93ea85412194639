// A status window's printer side against net-snmp's agent: the job list is
// merged on the window's worker while the main loop reads its own copy, and
// the jobs tab's operations run on the same worker.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/launch_params.h"
#include "common/os_version.h"
#include "job_mib_snmpd.h"
#include "monitor/app/stm_plist.h"
#include "monitor/app/stm_tab3_view.h"
#include "monitor/app/stm_window_printer.h"
#include "monitor/status/stm_check_status.h"
#include "monitor/status/stm_tabrix.h"
#include "platform/core/clock.h"
#include "tab_updates.h"
#include "test_support/harness_rule.h"
#include "test_support/recording_views.h"
#include "test_support/snmpd.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora;
using test_support::Snmpd;

constexpr uint64_t kBound = 10000;  // real milliseconds a test waits for the worker at most
constexpr int32_t kSample = 197;
constexpr int32_t kJobControl = kJobControlSNMP | kJobControlReserve;
const std::string kControlEntry = ".1.3.6.1.4.1.32473.1.5.5.1.1";

// The main loop's side: it shows the copies it is given.
class Host : public STM_WindowHost {
public:
    void evaluate(const _ZRKStatus&, int32_t) override {}
    bool recordChanged() const override { return false; }
    void storeRecord() override {}
    bool comErr() const override { return false; }
    bool noStatus() const override { return false; }
    void showCloseButton() override {}
    std::optional<uint64_t> firstReadBoundMillis() const override { return std::nullopt; }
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

class WindowListener : public platform::ui::Window::Listener {
    void windowShouldClose(platform::ui::Window&) override {}
};

// A status window over net-snmp's agent serving jobs 12 and 13.
class WindowPrinterSide : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_.setOSVersion("10.5.8");
        kernova::resetOSVersionCache();
    }

    // False when the agent cannot run here. With a write community the
    // agent takes job controls.
    bool start(const std::string& writeCommunity = {}, STM_JobOwner owner = STM_JobOwner::ofThisComputer(false))
    {
        Snmpd::Options options;
        for (const snmp_test::MibObject& object :
             snmp_test::jobMibObjects({{.number = 12, .state = 3}, {.number = 13, .state = 3}})) {
            options.objects.push_back(snmp_test::agentObject(object));
        }
        if (!writeCommunity.empty()) {
            options.writeCommunity = writeCommunity;
            options.jobControl = Snmpd::JobControlTable{kControlEntry, 0, 0x0A0B0C0D, 0, 1};
        }
        agent_ = std::make_unique<Snmpd>(options);
        if (!agent_->running()) {
            return false;
        }
        snmp_test::pointClientsAt(root_, *agent_, writeCommunity);

        tabrix_.stm_Tabrix(kSample);
        EXPECT_TRUE(tabrix_.stm_IsOK());
        held_.stm_setInformation("127.0.0.1", kIOTypeNetwork, &tabrix_);
        plist_.stm_readPlistData(&tabrix_, kIOTypeNetwork, kJobControl, "127.0.0.1", "127.0.0.1");
        evaluator_.stm_setInformation(nullptr, nullptr, kIOTypeNetwork, &tabrix_, &held_, &plist_, nullptr);
        handOff_ = std::make_unique<STM_StatusHandOff>(held_, evaluator_);
        handOff_->stm_setInformation("127.0.0.1", kIOTypeNetwork, &tabrix_);
        side_ = std::make_unique<STM_WindowPrinterSide>(*handOff_,
                                                        STM_WindowPrinterSetup{.ioType = kIOTypeNetwork,
                                                                               .jobMode = kJobControl,
                                                                               .queue = "127.0.0.1",
                                                                               .entity = {},
                                                                               .mib = {.jobMonitoringMib = true},
                                                                               .docs = {.jobMonitoringMib = true},
                                                                               .owner = owner},
                                                        platform::locale::LocalizedStrings{});
        window_ = std::make_unique<STM_MainWindow>(loop_, *side_, host_, kIOTypeNetwork, kJobControl);
        return true;
    }

    // The main loop turned until done holds.
    void waitUntil(const std::function<bool()>& done)
    {
        loop_.runPending();
        while (!done()) {
            ASSERT_TRUE(loop_.waitForWork(kBound)) << "the worker did not answer";
            loop_.runPending();
        }
    }
    void mergedOnce()
    {
        const int before = host_.merges;
        waitUntil([&] { return host_.merges != before; });
    }

    test_support::TempRoot root_;
    platform::core::SimulatedClock clock_{1'000'000'000};
    platform::core::ScopedClock scoped_{clock_};
    std::unique_ptr<Snmpd> agent_;
    STM_Tabrix tabrix_;
    STM_ZRKStatus held_;
    STM_Plist plist_;
    STM_CheckStatus evaluator_;
    std::unique_ptr<STM_StatusHandOff> handOff_;
    std::unique_ptr<STM_WindowPrinterSide> side_;
    platform::ui::MainLoop loop_;
    Host host_;
    std::unique_ptr<STM_MainWindow> window_;
};

TEST_F(WindowPrinterSide, TheWorkersJobListReachesTheMainLoopAsACopy)
{
    if (!start()) {
        VORNA_SKIP_OR_FAIL(agent_->error());
    }
    STM_MainWindow& window = *window_;
    Host& host = host_;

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

// The jobs tab cancels job 12 over the window's worker: the job control
// reaches the printer, the main loop's copy shows the job cancelling, and
// the mark goes with the next merge.
TEST_F(WindowPrinterSide, TheTabsCancelRunsOnTheWorkerAndItsMarkGoesBack)
{
    // Job 12 is this computer's.
    STM_JobOwner owner;
    std::strcpy(owner.host, "host12");
    std::strcpy(owner.user, "owner12");
    std::strcpy(owner.osName, "os12");
    if (!start("letmein", owner)) {
        VORNA_SKIP_OR_FAIL(agent_->error());
    }
    window_->stm_start();
    mergedOnce();

    test_support::RecordingViews views;
    WindowListener listener;
    auto status = views.window("Status", platform::ui::WindowKind::Normal, listener);
    statora_test::TabUpdates updates;
    const platform::locale::LocalizedStrings strings;
    STM_Tab3View tab(views, strings, nullptr, *status);
    tab.stm_setTab3Information(false, host_.jobs, side_->jobOperations(), window_->stm_worker(), updates, plist_,
                               kJobControl, "127.0.0.1");
    int row = 0;
    while (row < host_.jobs.stm_JobListCount() && host_.jobs.stm_JobListJobNo(tab.listIndex(row)) != 12) {
        ++row;
    }
    ASSERT_LT(row, host_.jobs.stm_JobListCount());
    views.selectRows("JobList", {row});
    views.click("CancelJob");
    waitUntil([&] { return updates.count == 1; });

    using Shown = std::vector<std::pair<int64_t, int16_t>>;
    EXPECT_EQ(host_.shown(), (Shown{{12, kJobCancelling}, {13, kJobCancelling}})) << views.text();
    const auto sets = agent_->loggedSets();
    EXPECT_TRUE(std::any_of(sets.begin(), sets.end(), [](const std::string& set) {
        return set.starts_with(kControlEntry + ".3.1.12 ");
    })) << testing::PrintToString(sets);
    window_->stm_TimerJobControl();
    EXPECT_TRUE(host_.jobs.stm_takeEdits().jobs.empty());
    mergedOnce();
    window_->stm_stopTimer();
    // Its answers call the tab: the worker goes first.
    window_.reset();
}

}  // namespace
