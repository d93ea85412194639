// The status window's controller on the simulated clock: its printer I/O on
// the serial worker, the poll's steps on the main loop.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/os_version.h"
#include "common/status_files.h"
#include "monitor/app/stm_main_window.h"
#include "monitor/app/stm_plist.h"
#include "monitor/status/stm_check_status.h"
#include "monitor/status/stm_tabrix.h"
#include "platform/core/clock.h"
#include "simulated_loop.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora;
using Lines = std::vector<std::string>;

constexpr uint64_t kBound = 10000;  // real milliseconds a test waits for the worker at most

// The printer side, called on the worker; the test reads it once the
// answers have reached the main loop.
class PrinterDouble : public STM_WindowPrinter {
public:
    int32_t readStatus(_ZRKStatus& record) override
    {
        if (holdRead) {
            holdRead->wait();
        }
        record.statusCode = statusCode;
        log("read");
        return 0;
    }
    int16_t openJobConnection() override
    {
        log("open");
        if (holdOpen) {
            holdOpen->wait();
        }
        return openResults.empty() ? 0 : take(openResults);
    }
    std::unique_ptr<STM_CheckJobInfo> mergeJobs(const STM_JobEdits&, const STM_JobMergeOptions& options) override
    {
        log(options.noticeJobEnd ? "merge notice" : "merge");
        return std::make_unique<STM_CheckJobInfo>();
    }
    std::unique_ptr<STM_CheckJobInfo> clearJobs(const STM_JobEdits&, bool notice) override
    {
        log(notice ? "clear jobs notice" : "clear jobs");
        return std::make_unique<STM_CheckJobInfo>();
    }
    void readDocInfo() override { ++docReads; }
    int32_t makeSpoolJobList() override
    {
        log("spool list");
        return spoolStatus;
    }
    int16_t spoolJobCount() override { return spoolCount; }
    void pollJobsNow() override { log("now"); }

    Lines taken()
    {
        std::lock_guard lock(mutex_);
        return std::exchange(lines_, {});
    }

    int32_t statusCode = 1000;
    std::vector<int16_t> openResults;
    std::shared_future<void> const* holdOpen = nullptr;
    std::shared_future<void> const* holdRead = nullptr;
    int32_t spoolStatus = 0;
    int16_t spoolCount = 0;
    std::atomic<int> docReads = 0;

private:
    static int16_t take(std::vector<int16_t>& results)
    {
        const int16_t first = results.front();
        results.erase(results.begin());
        return first;
    }
    void log(std::string line)
    {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
    }
    std::mutex mutex_;
    Lines lines_;
};

class HostDouble : public STM_WindowHost {
public:
    void evaluate(const _ZRKStatus& record, int32_t result) override
    {
        lines.push_back("evaluate " + std::to_string(record.statusCode) + " " + std::to_string(result));
    }
    bool recordChanged() const override { return changed; }
    void storeRecord() override { lines.push_back("store"); }
    bool comErr() const override { return com; }
    bool noStatus() const override { return none; }
    void showCloseButton() override { lines.push_back("close button"); }
    std::optional<uint64_t> firstReadBoundMillis() const override
    {
        return byUser ? std::optional<uint64_t>(STM_MainWindow::kFirstReadBoundMillis) : std::nullopt;
    }
    void lookUpQuickGuide() override { lines.push_back("quick guide"); }
    bool quickGuideWanted() const override { return guide; }
    void refreshSimpleStatus() override { lines.push_back("tab1"); }
    bool statusWindowVisible() const override { return compactShown; }
    bool detailsWindowVisible() const override { return detailsShown; }
    void refreshPopupView() override { lines.push_back("popup view"); }
    void refreshConsumables() override { lines.push_back("tab2"); }
    void orderOnlineIfAsked() override { lines.push_back("order"); }
    bool tonerGuidanceAsked() const override { return tonerGuide; }
    void showTonerGuidance() override { lines.push_back("toner guidance"); }
    void popupDecision() override { lines.push_back("popup decision"); }
    void updateTabView() override { lines.push_back("tabs"); }
    void playSound() override { lines.push_back("sound"); }
    int16_t noticeInterval() const override { return interval; }
    bool appDone() const override { return done; }
    void postWindowEnd() override { lines.push_back("end"); }
    STM_JobMergeOptions jobMergeOptions() const override { return {.noticeJobEnd = true}; }
    STM_CheckJobInfo& shownJobs() override { return jobs; }
    void refreshJobsTab() override { lines.push_back("tab3"); }
    void createEndJobWindows() override { lines.push_back("end-of-job windows"); }
    bool shiftAndAltHeld() const override { return keys; }
    void blink(int16_t phase) override { phases.push_back(phase); }

    Lines taken() { return std::exchange(lines, {}); }

    Lines lines;
    std::vector<int16_t> phases;
    STM_CheckJobInfo jobs;
    bool changed = true, com = false, none = false, guide = false, compactShown = false, detailsShown = true,
         tonerGuide = false, done = false, keys = false, byUser = false;
    int16_t interval = 0;
};

class MainWindowTest : public ::testing::Test {
protected:
    void make(int32_t ioType, int32_t jobMode)
    {
        window_ = std::make_unique<STM_MainWindow>(sim_.loop, printer_, host_, ioType, jobMode);
    }
    // Runs what is due and then the worker's answers until `until` holds.
    void runUntil(const std::function<bool()>& until)
    {
        sim_.loop.runPending();
        while (!until()) {
            ASSERT_TRUE(sim_.loop.waitForWork(kBound)) << "the worker did not answer";
            sim_.loop.runPending();
        }
    }
    bool hostSaw(const std::string& line) const
    {
        return std::find(host_.lines.begin(), host_.lines.end(), line) != host_.lines.end();
    }

    statora_test::SimulatedLoop sim_;
    PrinterDouble printer_;
    HostDouble host_;
    std::unique_ptr<STM_MainWindow> window_;
};

TEST_F(MainWindowTest, AStatusPollReadsOnTheWorkerThenRunsItsStepsInOrder)
{
    make(1, 0);
    host_.guide = true;
    host_.compactShown = true;
    window_->stm_start();
    runUntil([&] { return hostSaw("store"); });
    EXPECT_EQ(printer_.taken(), Lines{"read"});
    EXPECT_EQ(host_.taken(), (Lines{"evaluate 1000 0", "close button", "quick guide", "tab1", "popup view", "tab2",
                                    "order", "popup decision", "tabs", "sound", "store"}));
    // USB with no interval set: every 10 s.
    EXPECT_EQ(window_->timers().status().intervalMillis(), 10000u);

    // An unchanged record refreshes no view; hidden windows play no sound.
    host_.changed = false;
    host_.guide = false;
    host_.compactShown = false;
    host_.detailsShown = false;
    sim_.advance(10000);
    runUntil([&] { return hostSaw("store"); });
    EXPECT_EQ(host_.taken(), (Lines{"evaluate 1000 0", "close button", "popup decision", "tabs", "store"}));

    // The communication error refreshes the views (no consumables without a
    // status), polls every 30 s, and its end brings the setting back.
    host_.com = true;
    host_.interval = 20;
    sim_.advance(10000);
    runUntil([&] { return hostSaw("store"); });
    EXPECT_EQ(host_.taken(),
              (Lines{"evaluate 1000 0", "close button", "tab1", "order", "popup decision", "tabs", "store"}));
    EXPECT_EQ(window_->timers().status().intervalMillis(), 30000u);
    host_.com = false;
    sim_.advance(30000);
    runUntil([&] { return hostSaw("store"); });
    host_.taken();
    EXPECT_EQ(window_->timers().status().intervalMillis(), 20000u);

    // A window that asked to end says so after the poll; a changed tab
    // refreshes the views once.
    host_.done = true;
    window_->stm_tabChanged();
    window_->stm_Status();
    runUntil([&] { return hostSaw("end"); });
    EXPECT_EQ(host_.taken(), (Lines{"evaluate 1000 0", "close button", "tab1", "tab2", "order", "popup decision",
                                    "tabs", "store", "end"}));
}

// A first read the printer holds shows the user's window with a printer
// that does not answer at its bound, well within two seconds; the read's
// own answer still counts when it comes. A window the user did not ask for
// waits for its read.
TEST_F(MainWindowTest, AUsersWindowShowsNoAnswerAtTheFirstReadsBound)
{
    static_assert(STM_MainWindow::kFirstReadBoundMillis < 2000);
    for (const bool byUser : {true, false}) {
        SCOPED_TRACE(byUser);
        host_ = HostDouble{};
        host_.byUser = byUser;
        std::promise<void> release;
        const std::shared_future<void> held = release.get_future().share();
        printer_.holdRead = &held;
        make(1, 0);
        window_->stm_start();
        sim_.advance(STM_MainWindow::kFirstReadBoundMillis - 1);
        EXPECT_TRUE(host_.taken().empty());
        sim_.advance(1);
        const Lines bound = host_.taken();
        if (byUser) {
            ASSERT_FALSE(bound.empty());
            EXPECT_EQ(bound.front(), "evaluate 0 -1");
        } else {
            EXPECT_TRUE(bound.empty());
        }
        // Polls meanwhile wait for the read in flight.
        window_->stm_Status();
        release.set_value();
        runUntil([&] { return hostSaw("evaluate 1000 0"); });
        EXPECT_EQ(printer_.taken(), Lines{"read"});
        window_.reset();
        printer_.holdRead = nullptr;
    }
}

TEST_F(MainWindowTest, TheTonerGuidanceIsShownOncePerWindow)
{
    make(4, 0);
    host_.tonerGuide = true;
    window_->stm_start();
    runUntil([&] { return hostSaw("store"); });
    EXPECT_TRUE(hostSaw("toner guidance"));
    host_.taken();
    for (int poll = 0; poll < 3; ++poll) {
        window_->stm_Status();
        runUntil([&] { return hostSaw("store"); });
        EXPECT_FALSE(hostSaw("toner guidance"));
        host_.taken();
    }
}

TEST_F(MainWindowTest, JobPollsWaitForTheOpeningAtMostTenSeconds)
{
    std::promise<void> release;
    const std::shared_future<void> held = release.get_future().share();
    printer_.holdOpen = &held;
    make(4, 1);
    window_->stm_start();
    EXPECT_TRUE(window_->stm_isOpening());
    EXPECT_EQ(window_->stm_SNMPOpenErr(), -1);

    // The window goes on while the printer does not answer: its timers fire.
    window_->stm_notifiedJobUpdate();
    for (int second = 0; second < 9; ++second) {
        sim_.advance(1000);
    }
    sim_.advance(999);
    EXPECT_TRUE(window_->stm_isOpening());
    // The document-information polls wait behind the opening, one at most.
    EXPECT_EQ(printer_.docReads, 0);
    sim_.advance(1);
    EXPECT_FALSE(window_->stm_isOpening());
    EXPECT_EQ(window_->stm_SNMPOpenErr(), STM_MainWindow::kOpenTimedOut);

    // The late opening still counts; the waiting job poll merges behind it.
    release.set_value();
    runUntil([&] { return hostSaw("end-of-job windows"); });
    EXPECT_EQ(window_->stm_SNMPOpenErr(), 0);
    EXPECT_EQ(printer_.docReads, 1);
    const Lines done = printer_.taken();
    ASSERT_GE(done.size(), 2u);
    EXPECT_EQ(done.front(), "open");
    EXPECT_NE(std::find(done.begin(), done.end(), "merge notice"), done.end());
    EXPECT_TRUE(hostSaw("tab3"));
}

TEST_F(MainWindowTest, AFailedOpeningIsTriedAgainBeforeTheNextMerge)
{
    std::promise<void> release;
    const std::shared_future<void> held = release.get_future().share();
    printer_.holdOpen = &held;
    printer_.openResults = {5, 0};
    make(3, 1);
    window_->stm_start();
    sim_.loop.runPending();
    release.set_value();
    runUntil([&] { return !window_->stm_isOpening(); });
    EXPECT_EQ(window_->stm_SNMPOpenErr(), 5);
    // The first job poll waited for that attempt and merged after it.
    runUntil([&] { return hostSaw("store") && hostSaw("end-of-job windows"); });
    printer_.taken();
    host_.taken();

    window_->stm_TimerJobControl();
    runUntil([&] { return hostSaw("end-of-job windows"); });
    EXPECT_EQ(window_->stm_SNMPOpenErr(), 0);
    EXPECT_EQ(printer_.taken(), (Lines{"open", "merge notice"}));

    // Without a status the lists are emptied on the worker and the printer
    // is not asked.
    host_.taken();
    host_.none = true;
    window_->stm_TimerJobControl();
    runUntil([&] { return hostSaw("end-of-job windows"); });
    EXPECT_EQ(host_.taken(), (Lines{"end-of-job windows"}));
    EXPECT_EQ(printer_.taken(), (Lines{"clear jobs notice"}));
}

TEST_F(MainWindowTest, SpoolerPollsAskForImmediatePollsWhileJobsExistAndOnceAfter)
{
    make(4, 3);
    struct Case {
        int32_t status;
        int16_t count;
        bool immediate;
    };
    // In sequence: the count carries from one poll to the next; a query
    // failing (status above 6) leaves it.
    const Case cases[] = {{0, 0, false}, {0, 2, true}, {6, 1, true}, {7, 0, false}, {0, 0, true}, {0, 0, false}};
    int step = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(step++);
        printer_.spoolStatus = c.status;
        printer_.spoolCount = c.count;
        window_->stm_TimerSpoolControl();
        // The worker answers in order: once the status read behind the
        // spooler query is handled, so is the query.
        window_->stm_TimerControl();
        runUntil([&] { return hostSaw("store"); });
        host_.taken();
        const Lines lines = printer_.taken();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "spool list");
        EXPECT_EQ(std::find(lines.begin(), lines.end(), "now") != lines.end(), c.immediate);
    }
    EXPECT_EQ(window_->timers().spool().intervalMillis(), 5000u);

    // Without spooler listing the list is not rebuilt and counts as status 0.
    window_ = nullptr;
    make(4, 1);
    printer_.spoolCount = 0;
    window_->stm_TimerSpoolControl();
    window_->stm_TimerControl();
    runUntil([&] { return hostSaw("store"); });
    EXPECT_EQ(printer_.taken(), Lines{"read"});
}

TEST_F(MainWindowTest, TheKeyPollNeedsBothKeysAndTheBlinkPhaseWraps)
{
    make(1, 0);
    window_->stm_TimerStatusControl();
    EXPECT_FALSE(window_->timers().status().isActive());
    host_.keys = true;
    window_->stm_TimerStatusControl();
    EXPECT_TRUE(window_->timers().status().isActive());
    EXPECT_EQ(window_->timers().status().intervalMillis(), 0u);

    for (int i = 0; i < 32768; ++i) {
        window_->stm_BlinkIconControl();
    }
    EXPECT_EQ(host_.phases.back(), 32767);
    EXPECT_EQ(window_->stm_IconFrameCount(), 0);
}

TEST_F(MainWindowTest, AnswersAfterTheTimersStoppedAreDropped)
{
    make(1, 0);
    window_->stm_TimerControl();
    window_->stm_stopTimer();
    runUntil([&] { return !printer_.taken().empty(); });
    sim_.advance(60000);
    EXPECT_TRUE(host_.lines.empty());
    EXPECT_FALSE(window_->timers().status().isActive());
}

}  // namespace

namespace {

using namespace statora;

// A relay's record in the status file, read on a real serial worker and
// evaluated on the main loop.
TEST(StatusHandOff, TheWorkersRecordReachesTheWindowsHolderAndEvaluator)
{
    constexpr int32_t kSample = 197;
    test_support::TempRoot root;
    // Before 10.6 the status file is read without asking the scheduler.
    root.setOSVersion("10.5.8");
    kernova::resetOSVersionCache();
    platform::core::SimulatedClock clock{1000};
    platform::core::ScopedClock scoped{clock};
    platform::ui::MainLoop loop;
    STM_Tabrix tabrix;
    tabrix.stm_Tabrix(kSample);
    ASSERT_TRUE(tabrix.stm_IsOK());
    STM_ZRKStatus held;
    held.stm_setInformation("Office", 4, &tabrix);
    STM_Plist plist;
    plist.stm_readPlistData(&tabrix, 4, 0, "Office", "Office");
    STM_CheckStatus evaluator;
    evaluator.stm_setInformation(nullptr, nullptr, 4, &tabrix, &held, &plist, nullptr);
    STM_StatusHandOff handOff(held, evaluator);
    handOff.stm_setInformation("Office", 4, &tabrix);

    platform::ui::SerialWorker worker(loop);
    // One read on the worker, handed over on the main loop; its result.
    const auto handOnce = [&] {
        std::optional<int32_t> taken;
        worker.run<std::pair<_ZRKStatus, int32_t>>(
            [&handOff](const platform::ui::CancelFlag&) {
                std::pair<_ZRKStatus, int32_t> answer{};
                answer.second = handOff.read(answer.first);
                return answer;
            },
            [&](std::pair<_ZRKStatus, int32_t> answer) {
                handOff.take(answer.first, answer.second);
                taken = answer.second;
            });
        while (!taken) {
            EXPECT_TRUE(loop.waitForWork(kBound)) << "the worker did not answer";
            loop.runPending();
        }
        return *taken;
    };

    // A relay's job starts with its blank marker, then its record is the
    // status.
    _ZRKStatus marker{};
    marker.isPMRunning = 1;
    ASSERT_EQ(addZRKStatusDF(&marker, "Office", 4), 0);
    EXPECT_EQ(handOnce(), 0);
    held.stm_storeZRK();

    _ZRKStatus relay{};
    relay.version = 161;
    relay.printerID = kSample;
    relay.statusCode = 1000;
    relay.isPMRunning = 1;
    std::strcpy(relay.jobHostName, "host-a");
    ASSERT_EQ(addZRKStatusDF(&relay, "Office", 4), 0);
    EXPECT_EQ(handOnce(), 0);
    EXPECT_EQ(std::memcmp(held.stm_ZRKStatus(), &relay, sizeof relay), 0);
    EXPECT_TRUE(held.stm_isChangeZRK());
    EXPECT_EQ(evaluator.stm_IsThisStatus(), 1000);
    EXPECT_FALSE(evaluator.stm_StmNoStatus());
    kernova::resetOSVersionCache();
}

}  // namespace
