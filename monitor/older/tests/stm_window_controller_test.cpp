// The older monitor's status window controller on the simulated clock: its
// printer I/O on the serial worker, the check's steps on the main loop, the
// window's showing, sizes and tabs, the end-of-job notices and commands.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/app_state_files.h"
#include "common/launch_event.h"
#include "common/launch_params.h"
#include "common/os_version.h"
#include "common/status_files.h"
#include "monitor/older/stm_window_controller.h"
#include "monitor/older/stm_window_entry.h"
#include "older_check_rig.h"
#include "older_window_doubles.h"
#include "older_window_host.h"
#include "platform/printcore/fake_print_core.h"
#include "simulated_loop.h"
#include "test_support/recording_views.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora3;
using platform::gfx::Rect;
using statora3_test::HostDouble;
using statora3_test::kBox;
using statora3_test::kFrame;
using statora3_test::kResizeVal;
using statora3_test::kTabs;
using statora3_test::Lines;

class PrinterDouble : public STM_WindowPrinter {
public:
    int16_t readStatus(_ZRKStatus& record) override
    {
        if (holdRead != nullptr) {
            holdRead->wait();
        }
        record.statusCode = 1000;
        log("read");
        return 0;
    }
    int16_t openConnection() override
    {
        log("open");
        if (holdOpen != nullptr) {
            holdOpen->wait();
        }
        std::lock_guard lock(mutex_);
        return openResult;
    }
    std::unique_ptr<STM_CheckJobInfo> checkJobs(const STM_JobEdits&, int16_t setting) override
    {
        log("jobs " + std::to_string(setting));
        return answer();
    }
    std::unique_ptr<STM_CheckJobInfo> clearJobs(const STM_JobEdits&, int16_t setting) override
    {
        log("clear " + std::to_string(setting));
        return answer();
    }
    std::unique_ptr<STM_CheckJobInfo> sortJobs(const STM_JobEdits&) override
    {
        log("sort");
        return answer();
    }
    void readDocInfo() override { ++docReads; }
    void sendCommand(int16_t command) override { log("command " + std::to_string(command)); }

    Lines taken()
    {
        std::lock_guard lock(mutex_);
        return std::exchange(lines_, {});
    }

    const std::shared_future<void>* holdOpen = nullptr;
    const std::shared_future<void>* holdRead = nullptr;
    int16_t openResult = 0;
    std::atomic<int> docReads{0};

private:
    void log(std::string line)
    {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
    }
    // Each answer told apart by its display mode: the number of answers.
    std::unique_ptr<STM_CheckJobInfo> answer()
    {
        jobs_.stm_setDisplayMode(++answers_);
        return jobs_.stm_copyForDisplay();
    }
    std::mutex mutex_;
    Lines lines_;
    STM_CheckJobInfo jobs_;
    uint16_t answers_ = 0;
};

class OlderWindowTest : public ::testing::Test {
protected:
    void make(int32_t ioType, bool byUser = false, int32_t jobMode = 0, int16_t hostBase = 0,
              int16_t jobCompleteType = 0, int32_t printerID = 160, std::string queue = "Q")
    {
        STM_WindowRequest request;
        request.windowID = 3;
        request.launchedByUser = byUser;
        request.printerID = printerID;
        request.ioType = ioType;
        request.queueName = std::move(queue);
        request.displayName = "Office";
        request.entityName = "E";
        window_ =
            std::make_unique<STM_MainWindow>(sim_.loop, printer_, host_, request, jobMode, hostBase, jobCompleteType);
    }
    void runUntil(const std::function<bool()>& until) { sim_.runUntil(until); }
    // One check: the read on the worker, the steps on the main loop.
    void check()
    {
        runUntil([&] { return host_.saw("tabs"); });
    }
    // Until the printer's nth job answer is the shown job list.
    void runUntilShown(uint16_t answer)
    {
        runUntil([&] { return host_.jobs.displayMode() == answer; });
    }
    void advanceAndCheck(uint64_t ms)
    {
        sim_.advance(ms);
        check();
    }

    test_support::TempRoot root_;
    statora_test::SimulatedLoop sim_;
    PrinterDouble printer_;
    HostDouble host_;
    std::unique_ptr<STM_MainWindow> window_;
};

TEST_F(OlderWindowTest, NetworkQueuesAreCheckedEvery30SecondsLocalOnesEvery10)
{
    struct Case {
        int32_t ioType;
        bool comErr;
        uint64_t period;
    };
    for (const Case c : {Case{4, false, 30000}, Case{3, false, 30000}, Case{1, false, 10000}, Case{2, false, 10000},
                         Case{1, true, 30000}}) {
        SCOPED_TRACE(c.ioType);
        host_ = HostDouble{};
        host_.facts.comErr = c.comErr;
        host_.facts.comErrOrNoStatus = c.comErr;
        make(c.ioType);
        window_->stm_start();
        // The first check comes at once, the next after the period.
        check();
        EXPECT_EQ(window_->statusTimer().intervalMillis(), c.period);
        host_.taken();
        printer_.taken();
        sim_.advance(c.period - 1);
        EXPECT_FALSE(host_.saw("tabs"));
        advanceAndCheck(1);
        const Lines reads = printer_.taken();
        EXPECT_EQ(std::count(reads.begin(), reads.end(), "read"), 1);
        window_.reset();
    }
}

TEST_F(OlderWindowTest, ACheckRunsItsStepsInOrderAndTheSetUpFitsTheWindow)
{
    make(1);
    window_->stm_start();
    // The host-based area is taken away at set-up, the top edge kept.
    EXPECT_EQ(host_.windowFrame.size.height, kFrame.size.height - kResizeVal);
    EXPECT_EQ(host_.windowFrame.origin.y + host_.windowFrame.size.height, kFrame.origin.y + kFrame.size.height);
    host_.visible = true;
    host_.facts.hostBaseError = true;
    check();
    EXPECT_EQ(host_.taken(), (Lines{"lower 40", "evaluate 1000 0", "no close button", "tabs", "sound"}));
    EXPECT_EQ(host_.factChecks, 1);

    // Host-based kinds 1 and 2 keep their size.
    for (const int16_t kind : {1, 2}) {
        host_ = HostDouble{};
        make(1, false, 0, kind);
        window_->stm_start();
        EXPECT_EQ(host_.windowFrame.size.height, kFrame.size.height);
        EXPECT_FALSE(host_.saw("lower 40"));
    }
}

TEST_F(OlderWindowTest, AUserOpenedWindowShowsItsDetailsAtTheFirstCheck)
{
    struct Case {
        const char* name;
        platform::gfx::Point saved;
        int arrow;
        double expectedBottom;
        bool centred;
    };
    // The set-up lowered the window by the host-based area first.
    const double top = kFrame.origin.y + kFrame.size.height;
    const Case cases[] = {
        {"no saved place, details closed: centred and grown", {-999, -999}, 0, 0, true},
        {"a saved place, details open", {50, 300}, 1, 300, false},
        {"a saved place, details closed: grown downwards", {50, 300}, 0, 300 - kTabs, false},
        {"a place off the screen is brought back", {50, -500}, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_ = HostDouble{};
        host_.saved = c.saved;
        host_.arrow = c.arrow;
        host_.stored = 3;
        make(4, true, 1);
        window_->stm_start();
        check();
        EXPECT_TRUE(host_.visible);
        EXPECT_EQ(host_.arrow, 1);
        EXPECT_EQ(host_.saw("center"), c.centred);
        if (!c.centred) {
            EXPECT_EQ(host_.windowFrame.origin.x, 50);
            EXPECT_EQ(host_.windowFrame.origin.y, c.expectedBottom);
        } else {
            EXPECT_EQ(host_.windowFrame.origin.y + host_.windowFrame.size.height, top);
        }
        // Details open with the job tabs: the stored tab is shown.
        EXPECT_TRUE(host_.area.tabViewShown);
        EXPECT_EQ(host_.area.tabNumber, 3);
        window_.reset();
    }
}

// The user's window shows at once, connecting. A first read the printer
// holds shows a printer that does not answer at its bound, well within two
// seconds; the read's own answer still counts when it comes. A window the
// user did not ask for stays hidden and waits for its read.
TEST_F(OlderWindowTest, AUsersWindowShowsConnectingAtOnceAndNoAnswerAtTheFirstReadsBound)
{
    static_assert(STM_MainWindow::kFirstReadBoundMillis < 2000);
    for (const bool byUser : {true, false}) {
        SCOPED_TRACE(byUser);
        host_ = HostDouble{};
        std::promise<void> release;
        const std::shared_future<void> held = release.get_future().share();
        printer_.holdRead = &held;
        make(4, byUser, 0, 1);
        window_->stm_start();
        EXPECT_EQ(host_.visible, byUser);
        EXPECT_EQ(host_.saw("connecting"), byUser);
        host_.taken();
        sim_.advance(STM_MainWindow::kFirstReadBoundMillis - 1);
        EXPECT_FALSE(host_.saw("tabs"));
        sim_.advance(1);
        const Lines bound = host_.taken();
        if (byUser) {
            ASSERT_FALSE(bound.empty());
            EXPECT_EQ(bound.front(), "evaluate 0 -1");
        } else {
            EXPECT_TRUE(bound.empty());
        }
        release.set_value();
        runUntil([&] { return host_.saw("evaluate 1000 0"); });
        window_.reset();
        printer_.holdRead = nullptr;
    }
}

TEST_F(OlderWindowTest, AnAutomaticWindowEndsItself60SecondsAfterTheFirstQuietCheck)
{
    make(1);
    window_->stm_start();
    check();
    host_.taken();
    // USB: a check every 10 s; the end is due 3600 ticks after the first.
    for (int second = 10; second <= 60; second += 10) {
        SCOPED_TRACE(second);
        advanceAndCheck(10000);
        EXPECT_FALSE(host_.saw("end"));
        host_.taken();
    }
    advanceAndCheck(10000);
    EXPECT_TRUE(host_.saw("end"));

    // Kept open while the printing system runs a job for the printer.
    host_ = HostDouble{};
    host_.facts.pmRunning = true;
    make(1);
    window_->stm_start();
    check();
    for (int second = 10; second <= 120; second += 10) {
        advanceAndCheck(10000);
        ASSERT_FALSE(host_.saw("end"));
        host_.taken();
    }
}

TEST_F(OlderWindowTest, APopupStatusShowsTheCompactWindowOnceAndRecordsTheDate)
{
    make(1);
    window_->stm_start();
    check();
    host_.taken();
    host_.facts.thisStatus = 4030;
    host_.facts.popupStatus = true;
    advanceAndCheck(10000);
    // The compact form: details closed, the window shorter by the tab area,
    // in front, and the date recorded.
    EXPECT_TRUE(host_.visible);
    EXPECT_EQ(host_.arrow, 0);
    EXPECT_TRUE(host_.saw("popup date"));
    EXPECT_FALSE(host_.area.tabViewShown || host_.area.boxShown);
    host_.taken();
    advanceAndCheck(10000);
    EXPECT_FALSE(host_.saw("popup date"));
    EXPECT_FALSE(host_.saw("front"));

    // A printer that stops answering pops up too, but records no date.
    host_.orderOut();
    host_.taken();
    host_.facts.thisStatus = -1;
    host_.facts.comErr = true;
    host_.facts.comErrOrNoStatus = true;
    advanceAndCheck(10000);
    EXPECT_TRUE(host_.saw("front"));
    EXPECT_FALSE(host_.saw("popup date"));
}

TEST_F(OlderWindowTest, ShiftAndAltForceACheckWithinATenthOfASecond)
{
    make(4);
    window_->stm_start();
    check();
    host_.taken();
    // Nothing polls the keys while they are not held.
    EXPECT_FALSE(window_->keyTimer().isActive());
    sim_.advance(1000);
    EXPECT_FALSE(host_.saw("tabs"));

    // Held: a check at once, and every 0.1 s while they stay held.
    host_.keys = true;
    window_->stm_keysChanged();
    check();
    EXPECT_TRUE(host_.saw("evaluate 1000 0"));
    EXPECT_TRUE(window_->keyTimer().isActive());
    host_.taken();
    advanceAndCheck(100);
    EXPECT_TRUE(host_.saw("evaluate 1000 0"));

    // Released: the key check stops; the status timer goes on as it was.
    host_.keys = false;
    window_->stm_keysChanged();
    EXPECT_FALSE(window_->keyTimer().isActive());
    host_.taken();
    sim_.advance(1000);
    EXPECT_FALSE(host_.saw("tabs"));
    EXPECT_EQ(window_->statusTimer().intervalMillis(), 30000u);

    // A stopped window starts no key check.
    window_->stm_stopTimer();
    host_.keys = true;
    window_->stm_keysChanged();
    EXPECT_FALSE(window_->keyTimer().isActive());
}

TEST_F(OlderWindowTest, WithTheJobTabOffTheConsumablesSitInTheBoxAndTheStoredTabStays)
{
    host_.jobTab = false;
    host_.stored = 3;
    make(4, true, 1);
    window_->stm_start();
    check();
    EXPECT_TRUE(host_.area.boxShown);
    EXPECT_FALSE(host_.area.tabViewShown);
    EXPECT_EQ(host_.area.tabNumber, 0);
    EXPECT_EQ(host_.stored, 3);
    EXPECT_EQ(window_->saveTabInfo(), 0);

    // A tab chosen later is stored.
    window_->stm_setTabInfo(2);
    EXPECT_EQ(host_.stored, 2);
    EXPECT_EQ(window_->saveTabInfo(), 2);
}

TEST_F(OlderWindowTest, TheDisclosureResizesByTheTabAreaKeepingTheTopEdge)
{
    host_.jobTab = false;
    make(1, true, 1);
    window_->stm_start();
    check();
    const Rect open = host_.windowFrame;
    const double top = open.origin.y + open.size.height;
    struct Step {
        int arrow;
        double height;
    };
    for (const Step s : {Step{0, open.size.height - kBox}, Step{1, open.size.height}}) {
        SCOPED_TRACE(s.arrow);
        host_.arrow = s.arrow;
        window_->vpw_resizeWindow();
        EXPECT_EQ(host_.windowFrame.size.height, s.height);
        EXPECT_EQ(host_.windowFrame.origin.y + host_.windowFrame.size.height, top);
        EXPECT_EQ(host_.area.boxShown, s.arrow == 1);
    }
}

TEST_F(OlderWindowTest, JobChecksWaitForTheOpeningAtMostTenSeconds)
{
    std::promise<void> release;
    const std::shared_future<void> held = release.get_future().share();
    printer_.holdOpen = &held;
    make(4, false, 1);
    window_->stm_start();
    EXPECT_TRUE(window_->stm_isOpening());
    // The window goes on while the printer does not answer.
    for (int second = 0; second < 9; ++second) {
        sim_.advance(1000);
    }
    sim_.advance(999);
    EXPECT_TRUE(window_->stm_isOpening());
    // Document-information reads queue behind the opening, one at a time.
    EXPECT_EQ(printer_.docReads, 0);
    sim_.advance(1);
    EXPECT_FALSE(window_->stm_isOpening());
    EXPECT_EQ(window_->stm_SNMPOpenErr(), STM_MainWindow::kOpenTimedOut);

    // The late opening still counts; the waiting job check runs behind it.
    release.set_value();
    runUntil([&] { return host_.saw("tab3"); });
    EXPECT_EQ(window_->stm_SNMPOpenErr(), 0);
    EXPECT_EQ(printer_.docReads, 1);
    const Lines done = printer_.taken();
    ASSERT_FALSE(done.empty());
    EXPECT_EQ(done.front(), "open");
    EXPECT_NE(std::find(done.begin(), done.end(), "jobs 1"), done.end());
}

TEST_F(OlderWindowTest, AFailedOpeningIsTriedAgainAtTheNextJobCheck)
{
    printer_.openResult = 5;
    make(4, false, 1);
    window_->stm_start();
    // The job check waiting for the opening runs after the failed one too.
    runUntil([&] { return host_.saw("tab3") && host_.saw("tabs"); });
    EXPECT_EQ(window_->stm_SNMPOpenErr(), 5);
    printer_.taken();
    host_.taken();
    printer_.openResult = 0;
    window_->stm_notifiedJobUpdate();
    runUntil([&] { return host_.saw("tab3"); });
    const Lines done = printer_.taken();
    EXPECT_EQ(std::count(done.begin(), done.end(), "open"), 1);
    EXPECT_NE(std::find(done.begin(), done.end(), "jobs 1"), done.end());
    // The job tab in sight: every 15 s; otherwise 30 s.
    EXPECT_EQ(window_->jobTimer().intervalMillis(), 30000u);

    // Sorting rebuilds the list on the worker, then the tab shows it.
    host_.taken();
    window_->stm_notifiedJobSort();
    runUntil([&] { return host_.saw("tab3"); });
    EXPECT_EQ(printer_.taken(), Lines{"sort"});
}

TEST_F(OlderWindowTest, EndOfJobNoticesShowOncePerRecord)
{
    // The single notice: once per latest record.
    host_.facts.comErrOrNoStatus = true;
    make(4, false, 1, 0, 1);
    window_->stm_start();
    check();
    // Answer 1: the clearing of the start's job tick.
    runUntilShown(1);
    host_.taken();
    host_.notices = 1;
    host_.lastId = 7;
    for (uint16_t answer : {2, 3}) {
        window_->stm_notifiedJobUpdate();
        runUntilShown(answer);
        EXPECT_EQ(printer_.taken().back(), "clear 1");
        EXPECT_EQ(host_.saw("notice 7"), answer == 2);
        host_.taken();
    }
    // One notice per record to show, for the other models.
    host_ = HostDouble{};
    host_.facts.comErrOrNoStatus = true;
    host_.toShow = {true, false, true};
    make(4, false, 1);
    window_->stm_start();
    check();
    runUntilShown(4);
    window_->stm_notifiedJobUpdate();
    runUntilShown(5);
    EXPECT_TRUE(host_.saw("notice #0"));
    EXPECT_FALSE(host_.saw("notice #1"));
    EXPECT_TRUE(host_.saw("notice #2"));
}

TEST_F(OlderWindowTest, AHostBasedCommandBringsTheNextCheckAfterTwoSeconds)
{
    struct Case {
        const char* name;
        int32_t ioType;
        int32_t printerID;
        int16_t status;
        const char* sent;  // printer line, or nullptr for the hand-over file
        bool fast;
        bool flag4011;
    };
    const Case cases[] = {
        {"continue over SNMP", 4, 160, 2, "command 30", true, false},
        {"retry over SNMP", 4, 160, 4, "command 30", true, false},
        {"cancel over SNMP", 4, 160, 3, "command 29", true, false},
        {"the out-warning keeps the period", 4, 160, 6, "command 31", false, false},
        {"model 49 keeps 4011", 4, 49, 2, "command 30", true, true},
        {"model 178 keeps 4011", 4, 178, 3, "command 29", true, true},
        {"USB hands it to the relay", 1, 160, 4, nullptr, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_ = HostDouble{};
        host_.facts.thisStatus = 4011;
        host_.commandStatus = c.status;
        make(c.ioType, false, 0, 0, 0, c.printerID);
        window_->stm_start();
        check();
        printer_.taken();
        host_.taken();
        window_->vpw_sendHostBase();
        const uint64_t usual = c.ioType == 4 ? 30000 : 10000;
        runUntil([&] { return c.fast ? window_->statusTimer().intervalMillis() == 2000 : true; });
        if (!c.fast) {
            runUntil([&] { return !printer_.taken().empty(); });
            EXPECT_EQ(window_->statusTimer().intervalMillis(), usual);
        } else {
            const Lines sent = printer_.taken();
            if (c.sent != nullptr) {
                EXPECT_EQ(sent, Lines{c.sent});
            } else {
                EXPECT_TRUE(sent.empty());
                int32_t value = 0;
                ASSERT_EQ(readAndDeleteVPWFile("Q", &value), 0);
                EXPECT_EQ(value, c.status);
            }
            EXPECT_EQ(host_.status4011, c.flag4011);
            // The check after the command brings the usual period back.
            advanceAndCheck(2000);
            EXPECT_EQ(window_->statusTimer().intervalMillis(), usual);
        }
        window_.reset();
    }
}

TEST_F(OlderWindowTest, AHandOverThatCannotBeWrittenAlertsAndSendsNothing)
{
    host_.commandStatus = 2;
    make(2, false, 0, 0, 0, 160, "a/b");
    window_->stm_start();
    check();
    window_->vpw_sendHostBase();
    runUntil([&] { return host_.saw("hand-over alert"); });
    EXPECT_NE(window_->statusTimer().intervalMillis(), 2000u);
}

TEST_F(OlderWindowTest, TheBlinkCounterWrapsAt32767)
{
    make(1);
    window_->stm_start();
    check();
    for (int blink = 0; blink < 32768; ++blink) {
        sim_.advance(500);
    }
    EXPECT_EQ(host_.lastPhase, 32767);
    EXPECT_EQ(window_->stm_IconFrameCount(), 0);
    sim_.advance(500);
    EXPECT_EQ(host_.lastPhase, 0);
}

TEST_F(OlderWindowTest, AStoppedWindowDropsTheAnswersStillComing)
{
    make(1);
    window_->stm_start();
    check();
    window_->stm_stopTimer();
    host_.taken();
    printer_.taken();
    window_->stm_TimerControl();
    runUntil([&] { return !printer_.taken().empty(); });
    sim_.advance(60000);
    EXPECT_TRUE(host_.lines.empty());
    EXPECT_EQ(window_->stm_IconFrameCount(), 0);
}

TEST_F(OlderWindowTest, SettingsKeepThePlaceUnlessTheSetUpFailed)
{
    make(1);
    window_->stm_start();
    host_.windowFrame = Rect::make(30, 250, 300, 200);
    window_->stm_writePlistData();
    EXPECT_TRUE(host_.saw("settings 30,250"));
    host_.taken();

    // A failed set-up: the alert between the two notices, no settings.
    make(1);
    test_support::RecordingViews views;
    views.answerAlert("beforeQuit", 0);
    std::vector<std::string> posted;
    window_->stm_failedSetUp(platform::locale::LocalizedStrings{}, views, [&](const char* name) {
        posted.push_back(name + std::string(" ") + std::to_string(views.lines().size()));
    });
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0], "stm_nowDisplayingEndAlert 0");
    EXPECT_NE(posted[1], "stm_thisWindowEnd_notify 0");
    EXPECT_EQ(posted[1].rfind("stm_thisWindowEnd_notify", 0), 0u);
    window_->stm_writePlistData();
    EXPECT_TRUE(host_.lines.empty());
}

TEST_F(OlderWindowTest, ThePrinterDataBundleIsTheBundleOrElseTheApplication)
{
    const std::string folder = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/VPWPrinterData/";
    std::string path;
    // The sample ships a bundle: without it neither form is there.
    std::filesystem::remove_all(root_.path(folder + "Printer160Data.bundle"));
    EXPECT_EQ(stm_SetDependFile(160, path), -1);
    for (const char* name : {"Printer160Data.app", "Printer160Data.bundle"}) {
        SCOPED_TRACE(name);
        std::filesystem::create_directories(root_.path(folder + name));
        EXPECT_EQ(stm_SetDependFile(160, path), 0);
        EXPECT_EQ(path, root_.path(folder + name).string());
    }
}

TEST_F(OlderWindowTest, TheSameWindowIsFoundByQueueEntityAndIOType)
{
    make(4);
    EXPECT_TRUE(window_->stm_SameSTMWindow(4, "Q", "E"));
    EXPECT_FALSE(window_->stm_SameSTMWindow(1, "Q", "E"));
    EXPECT_FALSE(window_->stm_SameSTMWindow(4, "Q2", "E"));
    EXPECT_FALSE(window_->stm_SameSTMWindow(4, "Q", "E2"));
    EXPECT_EQ(window_->stm_windowID(), 3);
    EXPECT_EQ(window_->stm_DispPrinterName(), "Office");
}

}  // namespace

namespace {

// The printer side over the older monitor's own holders, called directly.
TEST(OlderHolderPrinter, TheWorkersRecordIsCopiedOutAndTakenOnTheMainLoop)
{
    test_support::TempRoot root;
    test_support::ScopedEnv user("VORNA_CONSOLE_USER", std::string("tester"));
    platform::core::SimulatedClock clock(1000);
    platform::core::ScopedClock scoped(clock);
    root.setOSVersion("10.5.8");
    kernova::resetOSVersionCache();
    statora3_test::Rig rig(root, 9690, 1, {{"PrinterName", platform::cf::Value(std::string("ZEC2000"))}});
    STM_SNMPControl snmp;
    STM_CheckJobInfo jobs;
    STM_HolderPrinter printer(rig.tabrix, snmp, jobs, 4, 1, "Office", "", false);

    // The first refresh ends at the relay's blank job marker.
    _ZRKStatus marker{};
    marker.isPMRunning = 1;
    ASSERT_EQ(addZRKStatusDF(&marker, "Office", 4), 0);
    _ZRKStatus record{};
    EXPECT_EQ(printer.readStatus(record), 0);
    EXPECT_EQ(record.statusCode, 0);

    _ZRKStatus relay{};
    relay.version = 161;
    relay.printerID = 9690;
    relay.statusCode = 1001;
    relay.isPMRunning = 1;
    ASSERT_EQ(addZRKStatusDF(&relay, "Office", 4), 0);
    EXPECT_EQ(printer.readStatus(record), 0);
    EXPECT_EQ(record.statusCode, 1001);
    // The window's holder is not the worker's: it changes when taken.
    EXPECT_NE(rig.zrk.stm_StatusCode(), 1001);
    stm_takeStatus(rig.zrk, rig.check, record, 0);
    EXPECT_EQ(rig.zrk.stm_StatusCode(), 1001);
    EXPECT_EQ(rig.check.stm_IsThisStatus(), 1001);

    // A queue without a network address opens no job access.
    EXPECT_EQ(printer.openConnection(), 1);
    EXPECT_FALSE(snmp.isOpen());
    kernova::resetOSVersionCache();
}

}  // namespace

namespace {

// The window as the older delegate keeps it: launch, notifications, the
// self-end and the menu rules, with one window's printer and views.
class OlderWindowInTheMenu : public ::testing::Test, public statora::STM_MenuHost {
protected:
    OlderWindowInTheMenu()
    {
        host_.onEnd = [this] { center_.post("stm_thisWindowEnd_notify", entry_); };
    }
    std::unique_ptr<statora::STM_StatusWindow> stm_Manager(const statora::STM_ManagerRequest& r) override
    {
        auto entry = std::make_unique<STM_MainWindowEntry>(sim_.loop, printer_, host_, r, 0, 0, 0);
        entry_ = entry.get();
        entry->controller().stm_start();
        return entry;
    }
    bool stm_noticeWindowVisible() const override { return noticeVisible_; }
    void stm_addPopupList(const char*) override {}
    void stm_removePopupList(const char*) override {}
    bool stm_noticeWindowIsKey() const override { return false; }
    void stm_showNoticeWindow() override {}
    void stm_activate() override {}
    void stm_terminateApplication() override { terminated_ = true; }

    void launch(int32_t mode, int16_t ioType)
    {
        _LaunchParam2 record{};
        record.Mode = mode;
        record.ID = 160;
        record.PIOXType = ioType;
        std::memcpy(record.PrinterName, "Q", 1);
        std::memcpy(record.PrinterNameIOType, "Office", 6);
        LaunchParam2Swap(&record);
        menu_.stm_myEventHandler(kernova::launch::launchEvent(&record, sizeof record));
    }
    void runUntil(const std::function<bool()>& until) { sim_.runUntil(until); }
    void check()
    {
        runUntil([&] { return host_.saw("tabs"); });
        host_.taken();
    }

    test_support::TempRoot root_;
    statora_test::SimulatedLoop sim_;
    PrinterDouble printer_;
    HostDouble host_;
    STM_MainWindowEntry* entry_ = nullptr;
    bool noticeVisible_ = false;
    bool terminated_ = false;
    platform::printcore::FakePrintCore printCore_;
    platform::locale::LocalizedStrings strings_;
    test_support::RecordingViews views_;
    platform::ui::NotificationCenter center_;
    statora3::STM_Menu menu_{sim_.loop, *this, printCore_, strings_, views_, center_, statora3_test::quietServices()};
};

TEST_F(OlderWindowInTheMenu, AQuietAutomaticWindowEndsItselfUnlessTheSettingsWindowIsOpen)
{
    launch(1, 1);
    check();
    ASSERT_EQ(menu_.menu().windows().size(), 1u);
    // While the settings window is open the end only clears the pending
    // one; the window, done, ends at the first check after it closed.
    noticeVisible_ = true;
    for (int second = 10; second <= 90; second += 10) {
        sim_.advance(10000);
        check();
    }
    ASSERT_EQ(menu_.menu().windows().size(), 1u);
    noticeVisible_ = false;
    sim_.advance(10000);
    runUntil([&] { return menu_.menu().windows().empty(); });
    EXPECT_TRUE(terminated_);
}

TEST_F(OlderWindowInTheMenu, TheWindowsNotificationsReachItsController)
{
    launch(1, 4);
    check();
    printer_.taken();
    // Continue pressed on the simple-status tab.
    center_.post("vpw_sendHostBase_notify", entry_);
    runUntil([&] { return entry_->controller().statusTimer().intervalMillis() == 2000; });
    EXPECT_EQ(printer_.taken(), Lines{"command 30"});

    // The triangle closed: the window shrinks by the no-tab box.
    const double height = host_.windowFrame.size.height;
    host_.arrow = 0;
    center_.post("vpw_resizeWindow_notify", entry_);
    EXPECT_EQ(host_.windowFrame.size.height, height - kBox);

    center_.post("vpw_enableTroubleBtn_notify", entry_);
    center_.post("vpw_endJobWindowRemove_notify", entry_);
    EXPECT_EQ(host_.taken(), (Lines{"trouble button", "notice removed"}));

    // Quit is disabled while the window shows the host-based error buttons,
    // and the system's end spares it.
    host_.errorButtons = true;
    EXPECT_FALSE(menu_.validateMenuItem(STM_MenuItemKind::Quit, 0, &host_.mainWindow, nullptr));
    menu_.applicationWillTerminate();
    EXPECT_EQ(menu_.menu().windows().size(), 1u);
    host_.errorButtons = false;
    EXPECT_TRUE(menu_.validateMenuItem(STM_MenuItemKind::Quit, 0, &host_.mainWindow, nullptr));
    menu_.applicationWillTerminate();
    EXPECT_TRUE(menu_.menu().windows().empty());
}

}  // namespace
