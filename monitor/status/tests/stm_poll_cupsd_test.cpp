// The monitor's poll against a private scheduler whose queue leads to the
// printer simulator.

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cmdaccess/busy_flag.h"
#include "common/os_version.h"
#include "common/status_files.h"
#include "monitor/app/stm_plist.h"
#include "monitor/app/stm_utility.h"
#include "monitor/status/stm_check_status.h"
#include "monitor/status/stm_table.h"
#include "monitor/status/stm_tabrix.h"
#include "monitor/status/stm_zrk_status.h"
#include "platform/core/clock.h"
#include "platform/printcore/scheduler.h"
#include "test_support/command_ppd.h"
#include "test_support/cupsd.h"
#include "test_support/harness_rule.h"
#include "test_support/other_user.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/temp_root.h"
#include "test_support/wait_budget.h"

namespace {

using statora::STM_CheckStatus;
using statora::STM_Tabrix;
using statora::STM_ZRKStatus;

constexpr const char* kQueue = "Monitor";
constexpr int16_t kSocketType = 4;
constexpr int16_t kSample = 197;

struct RelayAndMonitor {
    test_support::LocalUser relay;
    test_support::LocalUser monitor;
};

// The relay side as the given user and the monitor as "nobody"; nullopt
// unless both can be run.
std::optional<RelayAndMonitor> relayAndMonitor(const std::string& relay)
{
    const std::optional<test_support::LocalUser> relayUser = test_support::otherUser(relay);
    const std::optional<test_support::LocalUser> monitorUser = test_support::otherUser("nobody");
    if (!relayUser || !monitorUser) {
        return std::nullopt;
    }
    return RelayAndMonitor{*relayUser, *monitorUser};
}

// The relay's record of the queue (status 1000, toner 7), stored as the
// given user.
test_support::ChildEnd storeAsRelay(const test_support::LocalUser& user)
{
    _ZRKStatus relay{};
    relay.printerID = kSample;
    relay.statusCode = 1000;
    relay.restOfToner = 7;
    return test_support::runInChild(user, [&] { return addZRKStatusDF(&relay, kQueue, kSocketType) == 0; });
}

// Lets every user enter the folders from the root down to the status
// files' folder.
void openFoldersAbove(const char* folder, const test_support::TempRoot& root)
{
    for (std::filesystem::path dir = std::filesystem::path(folder).parent_path(); dir != root.dir().parent_path();
         dir = dir.parent_path()) {
        struct stat info {};
        ASSERT_EQ(::stat(dir.c_str(), &info), 0);
        ASSERT_EQ(::chmod(dir.c_str(), (info.st_mode & 07777) | 0555), 0) << dir;
    }
}

class PollAtPrinter : public testing::Test {
protected:
    PollAtPrinter()
    {
        // The libraries share the simulated clock; the printer simulator
        // on this machine needs a moment of real time to answer.
        clock_.setRealGraceMillis(2000);
        root_.setOSVersion("10.5.8");
        kernova::resetOSVersionCache();
    }
    ~PollAtPrinter() override
    {
        for (int id = shm_check(makeKey(kSample, kSocketType)); id >= 0 && shm_free(id) == 0;
             id = shm_check(makeKey(kSample, kSocketType))) {
        }
        kernova::resetOSVersionCache();
    }

    bool setUp()
    {
        if (!cupsd_.running() || !printer_.running()) {
            return false;
        }
        test_support::PrinterState printer;
        printer.kind = test_support::PrinterKind::PageLanguage;
        printer.status.printerID = kSample;
        printer.status.statusCode = 3000;
        printer.status.restOfToner = 42;
        printer_.reportStatus(printer);
        EXPECT_TRUE(cupsd_.addQueue(kQueue, printer_.deviceUri())) << cupsd_.error();
        tabrix_.stm_Tabrix(kSample);
        EXPECT_TRUE(tabrix_.stm_IsOK());
        return true;
    }

    test_support::TempRoot root_;
    platform::core::SimulatedClock clock_{1'000'000};
    platform::core::ScopedClock clockGuard_{clock_};
    test_support::Cupsd cupsd_{test_support::Cupsd::Options{"", "", {"socket"}}};
    test_support::PrinterSim printer_;
    STM_Tabrix tabrix_;
};

TEST_F(PollAtPrinter, TheFirstPollAsksThePrinterThenARelaysRecordIsReadOnly)
{
    if (!setUp()) {
        VORNA_SKIP_OR_FAIL(cupsd_.error() << printer_.error());
    }
    STM_ZRKStatus holder;
    holder.stm_setInformation(kQueue, kSocketType, &tabrix_);
    EXPECT_EQ(holder.stm_SetData(), 0);
    EXPECT_EQ(holder.stm_StatusCode(), 3000);
    EXPECT_GT(printer_.connections(), 0u);
    _ZRKStatus stored{};
    ASSERT_EQ(readZRKStatusFromDF(&stored, kQueue, kSocketType), 0);
    EXPECT_EQ(stored.statusCode, 3000);

    // A relay owns the printer now. The first poll that finds a record
    // still checks at the printer once; after that the relay's record is
    // the status and the printer is left alone.
    _ZRKStatus relay = stored;
    relay.statusCode = 1000;
    relay.isPMRunning = 1;
    ASSERT_EQ(addZRKStatusDF(&relay, kQueue, kSocketType), 0);
    EXPECT_EQ(holder.stm_SetData(), 0);
    const size_t asked = printer_.connections();
    EXPECT_GT(asked, 1u);
    for (int poll = 0; poll < 3; ++poll) {
        SCOPED_TRACE(poll);
        ASSERT_EQ(addZRKStatusDF(&relay, kQueue, kSocketType), 0);
        EXPECT_EQ(holder.stm_SetData(), 0);
        EXPECT_EQ(holder.stm_StatusCode(), 1000);
    }
    EXPECT_EQ(printer_.connections(), asked);
}

// The monitor keeps the queue's status file current: each poll that asks
// the printer stores its answer under the queue's name, not just the first.
TEST_F(PollAtPrinter, EveryPollAtThePrinterUpdatesTheQueuesFile)
{
    if (!setUp()) {
        VORNA_SKIP_OR_FAIL(cupsd_.error() << printer_.error());
    }
    STM_ZRKStatus holder;
    holder.stm_setInformation(kQueue, kSocketType, &tabrix_);
    for (const int16_t code : {3000, 1000, 2010}) {
        SCOPED_TRACE(code);
        printer_.change([code](test_support::PrinterModel& m) { m.state->status.statusCode = code; });
        EXPECT_EQ(holder.stm_SetData(), 0);
        EXPECT_EQ(holder.stm_StatusCode(), code);
        _ZRKStatus stored{};
        ASSERT_EQ(readZRKStatusFromDF(&stored, kQueue, kSocketType), 0);
        EXPECT_EQ(stored.statusCode, code);
        EXPECT_STREQ(stored.statusFileName, kQueue);
    }
}

// The relay writes the status file as the printing system's user. The
// monitor runs as someone else: it cannot replace that file, and its poll
// still ends with the printer's answer while the relay's record stays.
TEST_F(PollAtPrinter, AStatusFileOfAnotherUserIsLeftAndThePrinterIsStillAsked)
{
    const std::optional<RelayAndMonitor> users = relayAndMonitor("daemon");
    if (!users) {
        VORNA_SKIP_OR_FAIL("running the relay and the monitor as other users needs root and the accounts daemon and "
                           "nobody");
    }
    if (!setUp()) {
        VORNA_SKIP_OR_FAIL(cupsd_.error() << printer_.error());
    }
    char folder[256] = {};
    ASSERT_EQ(checkTmpDirWithCreate(nullptr, nullptr, folder), 0);
    openFoldersAbove(folder, root_);

    ASSERT_EQ(storeAsRelay(users->relay), test_support::ChildEnd::Passed);

    const auto monitorPolls = [&] {
        _ZRKStatus mine{};
        // The monitor's own store fails; it is not the poll's failure.
        if (addZRKStatusDF(&mine, kQueue, kSocketType) == 0) {
            return false;
        }
        STM_ZRKStatus holder;
        holder.stm_setInformation(kQueue, kSocketType, &tabrix_);
        return holder.stm_SetData() == 0 && holder.stm_StatusCode() == 3000;
    };
    EXPECT_EQ(test_support::runInChild(users->monitor, monitorPolls), test_support::ChildEnd::Passed);
    EXPECT_GT(printer_.connections(), 0u);

    _ZRKStatus stored{};
    ASSERT_EQ(readZRKStatusFromDF(&stored, kQueue, kSocketType), 0);
    EXPECT_EQ(stored.statusCode, 1000);
    EXPECT_EQ(stored.restOfToner, 7);
    EXPECT_EQ(stored.isVPWOpen, 0);
}

// A USB printer that the command filter cannot reach (-1) is asked again
// while a held job of its queue waits for it, but only while a whole
// request still fits in the poll's five seconds; without such a job, or on another I/O type, it is asked
// once.
TEST_F(PollAtPrinter, AUsbPrinterThatAJobOfItsQueueHoldsIsAskedAgainWithinThePoll)
{
    if (!setUp()) {
        VORNA_SKIP_OR_FAIL(cupsd_.error() << printer_.error());
    }
    root_.setOSVersion("10.6.8");
    kernova::resetOSVersionCache();
    const auto framework = root_.path("/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Cmdaxa.framework");
    std::filesystem::remove_all(framework);
    std::filesystem::create_directories(framework);
    std::filesystem::copy_file(CMDAXA_SPY_PATH, framework / "Cmdaxa");
    root_.writeFile("/spy.failures", "1000000 -1");
    root_.writeFile("/job.txt", "text\n");

    struct Case {
        const char* name;
        int16_t ioType;
        const char* jobFor;  // the queue the held job was printed to
        bool asksAgain;
    } const cases[] = {
        {"USB, the held job is another queue's", 1, "Other", false},
        {"network, a held job of the queue", kSocketType, kQueue, false},
        {"USB, a held job of the queue", 1, kQueue, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(cupsd_.submitHeld(kQueue, "Report", {std::string("KlxpageLongPrinterName=") + c.jobFor},
                                    root_.path("/job.txt")),
                  0)
            << cupsd_.error();
        _ZRKStatus known{};
        known.printerID = kSample;
        known.statusCode = 1000;
        ASSERT_EQ(addZRKStatusDF(&known, kQueue, c.ioType), 0);
        std::filesystem::remove(root_.dir() / "spy.log");

        STM_ZRKStatus holder;
        holder.stm_setInformation(kQueue, c.ioType, &tabrix_);
        const uint64_t start = clock_.nowMillis();
        EXPECT_EQ(holder.stm_SetData(), -1);
        const uint64_t took = clock_.nowMillis() - start;
        std::ifstream log(root_.dir() / "spy.log");
        size_t calls = 0;
        for (std::string line; std::getline(log, line);) {
            calls += line == "status" ? 1 : 0;
        }
        // Each ask is a request and its one repeat.
        if (c.asksAgain) {
            EXPECT_GT(calls, 2u);
            EXPECT_LE(took, 5000u);
        } else {
            EXPECT_EQ(calls, 2u);
            EXPECT_LT(took, 5000u);
        }
        EXPECT_EQ(calls % 2, 0u);
    }
    EXPECT_EQ(printer_.connections(), 0u);
}

// Two polls that end at the poll's five seconds without asking the printer
// behind the queue: a relay's blank job marker that stays in the file is
// evaluated as the record it is (status code 0, no status yet), and the
// dummy I/O type without a file as a communication error.
TEST_F(PollAtPrinter, PollsThatWaitOutTheirTimeLeaveThePrinterAlone)
{
    if (!setUp()) {
        VORNA_SKIP_OR_FAIL(cupsd_.error() << printer_.error());
    }
    _ZRKStatus marker{};
    marker.isPMRunning = 1;
    ASSERT_EQ(addZRKStatusDF(&marker, kQueue, kSocketType), 0);
    struct Case {
        const char* name;
        int16_t ioType;
        int32_t result;
        bool comErr;
        int32_t shown;
    } const cases[] = {
        {"the blank job marker", kSocketType, 0, false, 0},
        {"the dummy I/O type without a file", 1000, -1, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        STM_ZRKStatus holder;
        holder.stm_setInformation(kQueue, c.ioType, &tabrix_);
        statora::STM_Plist plist;
        STM_CheckStatus evaluation;
        evaluation.stm_setInformation(nullptr, nullptr, c.ioType, &tabrix_, &holder, &plist, nullptr);
        const uint64_t start = clock_.nowMillis();
        const int32_t result = holder.stm_SetData();
        EXPECT_EQ(result, c.result);
        EXPECT_GE(clock_.nowMillis() - start, 5000u);
        EXPECT_LT(clock_.nowMillis() - start, 5200u);
        evaluation.stm_CheckStatus(result);
        EXPECT_EQ(evaluation.stm_StmComErr(), c.comErr);
        EXPECT_EQ(evaluation.thisStatus(), c.shown);
    }
    EXPECT_EQ(printer_.connections(), 0u);
}

// From 10.6 the printer is asked through the real command filter, which the
// private scheduler runs for the queue's command jobs. Its waits are those
// of real jobs, on the real clock.
class PollThroughTheCommandFilter : public testing::Test {
protected:
    ~PollThroughTheCommandFilter() override { kernova::resetOSVersionCache(); }

    // The queue to the simulated printer (status 3000) on the given system.
    void setUp(const char* osVersion)
    {
        root_.setOSVersion(osVersion);
        kernova::resetOSVersionCache();
        cupsd_.emplace(test_support::Cupsd::forOurPrograms(root_, VORNA_BACKEND, {VORNA_CMDFILT}));
        if (!cupsd_->running() || !printer_.running()) {
            VORNA_SKIP_OR_FAIL(cupsd_->error() << printer_.error());
        }
        test_support::PrinterState state;
        state.kind = test_support::PrinterKind::PageLanguage;
        state.status.printerID = kSample;
        state.status.statusCode = 3000;
        printer_.reportStatus(state);
        const std::filesystem::path ppd = root_.dir() / "monitor.ppd";
        std::ofstream(ppd) << test_support::commandFilterPpd(kSample, VORNA_CMDFILT);
        ASSERT_TRUE(cupsd_->addQueue(kQueue, "tcpipvorna://127.0.0.1:" + std::to_string(printer_.port()), ppd))
            << cupsd_->error();
        tabrix_.stm_Tabrix(kSample);
        ASSERT_TRUE(tabrix_.stm_IsOK());
    }

    // Polls until the monitor shows the printer's status 3000. A poll gives
    // the command filter's job two tries of 2 s; on a busy machine the job can
    // take longer, so the poll is asked again within the job's budget. The
    // message is empty once it shows.
    std::string pollUntilTheStatusShows()
    {
        STM_ZRKStatus holder;
        holder.stm_setInformation(kQueue, kSocketType, &tabrix_);
        return pollUntilTheStatusShows(holder);
    }
    std::string pollUntilTheStatusShows(STM_ZRKStatus& holder)
    {
        const test_support::WaitBudget budget(test_support::WaitKind::Job);
        std::string lastSeen;
        do {
            const int32_t result = holder.stm_SetData();
            if (result == 0 && holder.stm_StatusCode() == 3000) {
                return {};
            }
            lastSeen = "poll " + std::to_string(result) + ", status " + std::to_string(holder.stm_StatusCode()) + ", " +
                       std::to_string(printer_.connections()) + " connections at the printer";
        } while (!budget.ranOut());
        return budget.ranOutMessage("the monitor's poll to show the printer's status 3000", lastSeen);
    }

    test_support::TempRoot root_;
    test_support::PrinterSim printer_;
    std::optional<test_support::Cupsd> cupsd_;
    STM_Tabrix tabrix_;
};

// The status files are not kept and the monitor takes the printer's status
// from the command filter's reply with its tag, which the scheduler's user
// posts on the queue: a monitor of another user reads it as well.
TEST_F(PollThroughTheCommandFilter, AMonitorOfAnotherUserReadsTheFiltersReplyWithItsTag)
{
    const std::optional<RelayAndMonitor> users = relayAndMonitor("lp");
    if (!users) {
        VORNA_SKIP_OR_FAIL("running the relay and the monitor as other users needs root and the accounts lp and "
                           "nobody");
    }
    ASSERT_NO_FATAL_FAILURE(setUp("10.6.8"));
    if (IsSkipped()) {
        return;
    }

    // The relay's record is not stored from 10.6 on, for any user.
    ASSERT_EQ(storeAsRelay(users->relay), test_support::ChildEnd::Passed);
    char folder[256] = {};
    ASSERT_EQ(checkTmpDirWithCreate(nullptr, nullptr, folder), 0);
    ASSERT_EQ(getZRKSstatusFilePath(kQueue, kSocketType, folder), 0);
    EXPECT_FALSE(std::filesystem::exists(folder));

    const auto monitorPolls = [&] {
        const std::string failure = pollUntilTheStatusShows();
        if (!failure.empty()) {
            std::fprintf(stderr, "%s\n", failure.c_str());
        }
        return failure.empty();
    };
    EXPECT_EQ(test_support::runInChild(users->monitor, monitorPolls), test_support::ChildEnd::Passed);
    EXPECT_GT(printer_.connections(), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// An idle printer on the system installs emulate by default: nothing else
// asks it, and the monitor's poll shows its status.
TEST_F(PollThroughTheCommandFilter, AnIdlePrinterShowsItsStatus)
{
    ASSERT_NO_FATAL_FAILURE(setUp("10.15.7"));
    if (IsSkipped()) {
        return;
    }
    EXPECT_EQ(pollUntilTheStatusShows(), "");
    EXPECT_GT(printer_.connections(), 0u);
}

// A status window polls every 10 s while a print job holds the queue (its
// printer takes nothing): the command jobs of its polls never pile up
// behind the print job, none stays in the job history, and the queue's
// state reasons stay keywords of the print protocol.
TEST_F(PollThroughTheCommandFilter, AWindowPollingBehindAPrintJobKeepsAtMostOneCommandJob)
{
    ASSERT_NO_FATAL_FAILURE(setUp("10.15.7"));
    if (IsSkipped()) {
        return;
    }
    printer_.setStalled(true);
    root_.writeFile("/print.prn", std::string(256 * 1024, 'x'));
    platform::printcore::Scheduler scheduler;
    const std::optional<int> print =
        scheduler.submitFile(kQueue, root_.path("/print.prn"), "application/vnd.cups-raw", "print", {});
    ASSERT_TRUE(print);
    ASSERT_TRUE(cupsd_->waitForJob(
        *print, [](const test_support::Cupsd::JobStatus& s) { return s.state == 5; }, "to hold the queue"));
    constexpr int kPolls = 60;  // ten minutes of a window
    for (int poll = 0; poll < kPolls; ++poll) {
        SCOPED_TRACE(poll);
        {
            platform::core::SimulatedClock clock{1'000'000};
            platform::core::ScopedClock guard{clock};
            STM_ZRKStatus holder;
            holder.stm_setInformation(kQueue, kSocketType, &tabrix_);
            holder.stm_SetData();
        }
        const auto jobs = scheduler.activeJobs(kQueue);
        ASSERT_TRUE(jobs);
        EXPECT_LE(jobs->size(), 2u);
        const std::optional<platform::printcore::QueueStatus> state = scheduler.queueStatus(kQueue);
        ASSERT_TRUE(state);
        for (const std::string& reason : state->reasons) {
            EXPECT_EQ(reason.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789._-"), std::string::npos)
                << reason;
        }
    }
    // Only the print job is the queue's: the command jobs left no history.
    EXPECT_LE(cupsd_->jobCount(kQueue), 2);
    printer_.setStalled(false);
    EXPECT_TRUE(cupsd_->waitForIdleQueue(kQueue));
    EXPECT_EQ(cupsd_->jobCount(kQueue), 1);
}

// A printer that holds its answers back keeps the command filter's status
// job running. The poll of a USB printer whose queue holds a job would ask
// again, but not beyond its five seconds (on the simulated clock), and the
// status jobs it gave up on do not stay in the queue.
TEST_F(PollThroughTheCommandFilter, APrinterThatDoesNotAnswerEndsThePollWithinItsTime)
{
    ASSERT_NO_FATAL_FAILURE(setUp("10.15.7"));
    if (IsSkipped()) {
        return;
    }
    printer_.change([](test_support::PrinterModel& m) {
        m.announceStatus = false;
        m.slowReplies = 100;
        m.slowBy = std::chrono::minutes(1);
    });
    // The queue takes command files only.
    root_.writeFile("/job.txt", "#CUPS-COMMAND\ncom.vorna.page.status\n");
    const int held =
        cupsd_->submitHeld(kQueue, "Report", {std::string("KlxpageLongPrinterName=") + kQueue}, root_.path("/job.txt"));
    ASSERT_GT(held, 0) << cupsd_->error();
    {
        platform::core::SimulatedClock clock{1'000'000};
        platform::core::ScopedClock guard{clock};
        STM_ZRKStatus holder;
        holder.stm_setInformation(kQueue, 1, &tabrix_);
        EXPECT_EQ(holder.stm_SetData(), -1);
        EXPECT_LE(clock.nowMillis() - 1'000'000, 5000u);
    }
    platform::printcore::Scheduler scheduler;
    const auto jobs = scheduler.activeJobs(kQueue);
    ASSERT_TRUE(jobs);
    ASSERT_EQ(jobs->size(), 1u);
    EXPECT_EQ(jobs->front().id, held);
    printer_.change([](test_support::PrinterModel& m) { m.slowBy = std::chrono::milliseconds(0); });
}

// Lets a stopped process of a job go on when the test ends, however it ends.
struct ContinueOnExit {
    pid_t pid = -1;
    ~ContinueOnExit()
    {
        if (pid > 0) {
            ::kill(pid, SIGCONT);
        }
    }
};

// A held job of a USB queue leaves the printer to the monitor. A job that
// the scheduler runs has it: the monitor adds no status job behind that
// one, and with no reply in the queue's state (the running job's filter
// cleared it) the poll ends within its five seconds (on the simulated
// clock) without reaching the printer and the window shows a communication
// error. Once the job has ended the same window shows the printer's status
// again.
TEST_F(PollThroughTheCommandFilter, AJobOfTheQueueThatHasThePrinterShowsACommunicationErrorWithinThePoll)
{
    ASSERT_NO_FATAL_FAILURE(setUp("10.6.8"));
    if (IsSkipped()) {
        return;
    }
    constexpr int16_t kUSB = 1;
    STM_ZRKStatus holder;
    holder.stm_setInformation(kQueue, kUSB, &tabrix_);
    statora::STM_Plist plist;
    STM_CheckStatus evaluation;
    evaluation.stm_setInformation(nullptr, nullptr, kUSB, &tabrix_, &holder, &plist, nullptr);

    root_.writeFile("/job.txt", "#CUPS-COMMAND\ncom.vorna.page.status\nRCP\n");
    const std::string job = root_.path("/job.txt");
    const int held = cupsd_->submitHeld(kQueue, "Report", {std::string("KlxpageLongPrinterName=") + kQueue}, job);
    ASSERT_GT(held, 0) << cupsd_->error();
    ASSERT_EQ(pollUntilTheStatusShows(holder), "");

    // The running job: another requester's status request, whose filter is
    // stopped while it waits for a printer that holds its answers back.
    printer_.change([](test_support::PrinterModel& m) {
        m.announceStatus = false;
        m.slowReplies = 100;
        m.slowBy = std::chrono::minutes(1);
    });
    platform::printcore::Scheduler scheduler;
    const std::optional<int> running = scheduler.submitFile(kQueue, job, "application/vnd.cups-command", "Report",
                                                            {{"KlxpageLongPrinterName", kQueue}});
    ASSERT_TRUE(running);
    const std::string filter = std::filesystem::path(VORNA_CMDFILT).filename();
    ASSERT_TRUE(cupsd_->waitForJob(
        *running,
        [&](const test_support::Cupsd::JobStatus& s) {
            return s.state == 5 && cupsd_->jobProcess(*running, filter) > 0;
        },
        "to run its filter"));
    // Its filter has cleared the earlier reply and waits for the printer.
    ASSERT_TRUE(cupsd_->waitForJob(
        *running,
        [&](const auto&) {
            const std::optional<platform::printcore::QueueStatus> state = scheduler.queueStatus(kQueue);
            return state && state->markerMessage.value_or("").empty();
        },
        "to clear the earlier reply"));
    ContinueOnExit stopped{cupsd_->jobProcess(*running, filter)};
    ASSERT_EQ(::kill(stopped.pid, SIGSTOP), 0);
    ASSERT_EQ(cupsd_->jobStatus(*running).value_or(test_support::Cupsd::JobStatus{}).state, 5)
        << cupsd_->jobLog(*running);
    const size_t asked = printer_.statusRequests();
    {
        platform::core::SimulatedClock clock{1'000'000};
        platform::core::ScopedClock guard{clock};
        const int32_t result = holder.stm_SetData();
        EXPECT_EQ(result, -1);
        EXPECT_LE(clock.nowMillis() - 1'000'000, 5000u);
        evaluation.stm_CheckStatus(result);
    }
    EXPECT_TRUE(evaluation.stm_StmComErr());
    EXPECT_EQ(evaluation.thisStatus(), -1);
    EXPECT_EQ(printer_.statusRequests(), asked);
    const auto jobs = scheduler.activeJobs(kQueue);
    ASSERT_TRUE(jobs);
    std::vector<int> ids;
    for (const platform::printcore::ActiveJob& j : *jobs) {
        ids.push_back(j.id);
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{held, *running}));

    printer_.change([](test_support::PrinterModel& m) {
        m.announceStatus = true;
        m.slowReplies = 0;
        m.slowBy = std::chrono::milliseconds(0);
    });
    ASSERT_EQ(::kill(stopped.pid, SIGCONT), 0);
    ASSERT_TRUE(cupsd_->waitForJob(
        *running, [](const test_support::Cupsd::JobStatus& s) { return s.state >= 7; }, "to end"));
    EXPECT_EQ(pollUntilTheStatusShows(holder), "");
    evaluation.stm_CheckStatus(0);
    EXPECT_FALSE(evaluation.stm_StmComErr());
}

// What the monitor reads of the generation-3 sample and of one poll at the
// printer behind the queue, against the reviewed table (scripts/demo
// monitor prints it).
TEST_F(PollAtPrinter, TheValuesTheMonitorReadsOfTheSample)
{
    if (!setUp()) {
        VORNA_SKIP_OR_FAIL(cupsd_.error() << printer_.error());
    }
    test_support::PrinterState printer;
    printer.kind = test_support::PrinterKind::PageLanguage;
    printer.status.printerID = kSample;
    printer.status.statusCode = 2019;
    printer.status.restOfToner = 42;
    printer.status.restOfCToner = 8;
    printer.status.restOfMToner = 63;
    printer.status.restOfYToner = 71;
    printer.status.consumptionWarningStatus3.lo = 1U << 0 | 1U << 4;
    printer_.setPrinter(printer);
    STM_ZRKStatus holder;
    holder.stm_setInformation(kQueue, kSocketType, &tabrix_);
    ASSERT_EQ(holder.stm_SetData(), 0);

    std::ostringstream out;
    const uint8_t* name = tabrix_.stm_PrinterName();
    out << "model " << tabrix_.stm_PrinterID() << " \"" << std::string(reinterpret_cast<const char*>(name + 1), name[0])
        << "\"\n"
        << "  monitor signature 0x" << std::hex << tabrix_.stm_STMSignature() << std::dec << ", status-monitor version "
        << int{tabrix_.stm_VPWVersion()} << ", table generation " << int{tabrix_.stm_VPWNewTableSupport()}
        << ", compatible version " << tabrix_.stm_CompatibleVersion() << '\n'
        << "  colour " << int{tabrix_.stm_ColorPrinter()} << ", host-based " << int{tabrix_.stm_HostbasedPrinter()}
        << ", order online " << tabrix_.stm_OrderOnline() << ", replacement parts "
        << int{tabrix_.stm_IsShowReplacementParts()} << '\n'
        << "  warning bits " << statora::STM_Utility::stm_getBitCount(tabrix_.stm_GetFlagForBitCount())
        << ", print-status bits "
        << statora::STM_Utility::stm_getBitCount(holder.stm_GetFlagForBitCount_ofPrintStatus()) << '\n'
        << "  poll intervals local " << tabrix_.stm_STMIntervalDefaultLocal() << " s, network "
        << tabrix_.stm_STMIntervalDefaultNetwork() << " s\n"
        << "  paper sources";
    for (int32_t i = 0; i < tabrix_.stm_PaperSourceCount(); ++i) {
        out << ' ' << tabrix_.stm_PaperSourceList(i);
    }
    out << "\n  cassette maxima";
    for (int16_t i = 1; i <= 7; ++i) {
        out << ' ' << tabrix_.stm_getCassetMaxAmount(i);
    }
    out << "\n  red zones";
    for (int16_t i = 0; i < 10; ++i) {
        out << ' ' << tabrix_.stm_PaperfewRedZoneList(i);
    }
    const _ZRKStatus& record = *holder.stm_ZRKStatus();
    out << "\nrecord after one poll at the printer\n"
        << "  status code " << holder.stm_StatusCode() << ", printer id " << holder.stm_PrinterID()
        << ", relay running " << int{holder.stm_IsPMRunning()} << '\n'
        << "  toner K " << record.restOfToner << ", C " << record.restOfCToner << ", M " << record.restOfMToner
        << ", Y " << record.restOfYToner << '\n'
        << "  consumption warnings 0x" << std::hex << holder.stm_ConsumptionWarningStatus3() << ", print status 0x"
        << holder.stm_PrintStatusBit() << std::dec << '\n';

    std::ifstream in(VORNA_VALUES_GOLDEN);
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(out.str(), golden.str());
}

// One line of the evaluation table: what the window would show.
std::string evaluationLine(const char* step, const STM_ZRKStatus& holder, int32_t refresh, const STM_CheckStatus& e)
{
    const auto flags = [](const std::array<bool, 4>& f) {
        std::string out;
        for (const bool b : f) {
            out += b ? '1' : '0';
        }
        return out;
    };
    std::ostringstream line;
    line << step << ": record " << holder.stm_StatusCode() << " refresh " << refresh << " effective " << e.thisStatus()
         << " string " << e.table()->stm_StatusStringCode() << " icons " << e.iconID()[0] << '/' << e.iconID()[1]
         << " sound " << e.soundCode() << " toner " << flags(e.isTonerFew()) << " life " << flags(e.isLifeFew())
         << " waste " << e.isWasteFew() << " oil " << e.isOilRollFew() << " alerts";
    for (const int16_t a : e.alertID()) {
        line << ' ' << a;
    }
    return line.str() + '\n';
}

// The generation-3 sample's evaluation for a script of printer statuses,
// polled at the simulator through the queue, against the reviewed table.
TEST_F(PollAtPrinter, TheSamplesEvaluationOfAScriptOfStatuses)
{
    if (!setUp()) {
        VORNA_SKIP_OR_FAIL(cupsd_.error() << printer_.error());
    }
    STM_ZRKStatus holder;
    holder.stm_setInformation(kQueue, kSocketType, &tabrix_);
    statora::STM_Plist plist;
    plist.stm_setNoticeSounds(1);
    plist.stm_setNoticeWarning(1);
    plist.stm_setNoticeErr(1);
    plist.stm_setNoticePrintMonitor(1);
    STM_CheckStatus evaluation;
    evaluation.stm_setInformation(nullptr, nullptr, kSocketType, &tabrix_, &holder, &plist, nullptr);
    struct Step {
        const char* name;
        int16_t status;
        uint32_t warningBits;
    } const steps[] = {
        {"ready", 1000, 0}, {"toner low K+C", 2019, 0}, {"consumables low by bits K+waste", 2571, 1U << 6 | 1U << 1},
        {"jam", 4030, 0},   {"cover open", 3010, 0},
    };
    std::string table;
    for (const Step& step : steps) {
        test_support::PrinterState printer;
        printer.kind = test_support::PrinterKind::PageLanguage;
        printer.status.printerID = kSample;
        printer.status.statusCode = step.status;
        printer.status.consumptionWarningStatus3.lo = step.warningBits;
        printer_.setPrinter(printer);
        const int32_t refresh = holder.stm_SetData();
        evaluation.stm_CheckStatus(refresh);
        table += evaluationLine(step.name, holder, refresh, evaluation);
    }
    printer_.setDropping(true);
    const int32_t refresh = holder.stm_SetData();
    evaluation.stm_CheckStatus(refresh);
    table += evaluationLine("communication loss", holder, refresh, evaluation);

    std::ifstream in(VORNA_EVALUATION_GOLDEN);
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(table, golden.str());
}

}  // namespace
