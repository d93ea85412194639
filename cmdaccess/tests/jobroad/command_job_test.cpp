// The command-job road end to end: the senders submit to a private
// scheduler, whose queue runs the command filter Cmdfilt, which asks the
// printer simulator (and, for the total status, net-snmp's agent) and
// answers with the reply writers; our backend carries the filter's relay
// job to the printer. A second queue's backend never lets its job end, as a
// printer that keeps the connection would.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cmdaccess/command_job.h"
#include "cmdaccess/ticket_info.h"
#include "cmdaccess/total_status.h"
#include "common/zrk_status.h"
#include "platform/cf/plist.h"
#include "platform/core/clock.h"
#include "platform/printcore/scheduler.h"
#include "snmp/snmp_settings.h"
#include "test_support/command_ppd.h"
#include "test_support/cupsd.h"
#include "test_support/harness_rule.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/run_command.h"
#include "test_support/snmpd.h"
#include "test_support/temp_root.h"
#include "test_support/wait_budget.h"
#include "test_support/wait_until.h"

namespace {

namespace fs = std::filesystem;

// The queues' model: a page printer among the staged samples.
constexpr int kModel = 197;
// Printer ID 0xC5 (197) in the third and fourth characters.
const std::string kTotalStatus = "01C5000000000000ABCDEF";
// The agent's two total-status objects, each behind a 4-byte header.
const std::string kTotalStatusPart = ".1.3.6.1.4.1.32473.1.2.2.40.1.1.2.4.8.0.1.";
const std::string kPrivateMib = ".1.3.6.1.4.1.32473.1.2.2.";

class CommandJobRoad : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root_ = std::make_unique<test_support::TempRoot>();
        printer_ = std::make_unique<test_support::PrinterSim>();
        test_support::Snmpd::Options agentOptions;
        agentOptions.objects.push_back({kTotalStatusPart + "1", "octet_str", "\"HDR1" + kTotalStatus + "\""});
        agentOptions.objects.push_back({kTotalStatusPart + "2", "octet_str", "\"HDR2\""});
        // Wide A4 on and page protect off among the default values.
        agentOptions.objects.push_back({kPrivateMib + "5.1.1.4.1.1", "integer", "3"});
        agentOptions.objects.push_back({kPrivateMib + "5.1.1.19.1.1", "integer", "0"});
        agent_ = std::make_unique<test_support::Snmpd>(agentOptions);
        if (agent_->running()) {
            platform::cf::Value settings;
            settings.set(snmp::kKeyAgentPort, static_cast<int64_t>(agent_->port()));
            root_->writeFile(snmp::kSettingsPath, platform::cf::writeXmlPlist(settings));
        }
        // The backend of the queue "lingering" takes the job, then waits on a
        // pipe that nobody opens: only a cancel ends the job. The other
        // queues' jobs go on to our backend.
        const fs::path never = root_->dir() / "never";
        const fs::path backend = root_->dir() / "tcpipvorna";
        ::mkfifo(never.c_str(), 0644);
        std::ofstream(backend) << "#!/bin/sh\nif [ \"$PRINTER\" = lingering ] && [ $# -ge 5 ]; then\n"
                               << "  cat >/dev/null\n  read go < '" << never.string() << "'\n  exit 0\nfi\n"
                               << "exec '" << VORNA_BACKEND << "' \"$@\"\n";
        test_support::Cupsd::letFiltersReach(VORNA_BACKEND);
        const test_support::Cupsd::Options options =
            test_support::Cupsd::forOurPrograms(*root_, backend, {VORNA_CMDFILT});
        cupsd_ = std::make_unique<test_support::Cupsd>(options);
        if (!cupsd_->running() || !printer_->running()) {
            return;
        }
        const fs::path ppd = root_->dir() / "jobroad.ppd";
        std::ofstream(ppd) << test_support::commandFilterPpd(kModel, VORNA_CMDFILT);
        const std::string printer = "127.0.0.1:" + std::to_string(printer_->port());
        ready_ = cupsd_->addQueue("road", "tcpipvorna://" + printer, ppd) &&
                 cupsd_->addQueue("deadroad", "nowhere://printer", ppd) &&
                 cupsd_->addQueue("lingering", "tcpipvorna://" + printer, ppd);
    }
    static void TearDownTestSuite()
    {
        cupsd_.reset();
        agent_.reset();
        printer_.reset();
        root_.reset();
    }
    void SetUp() override
    {
        if (!cupsd_->running()) {
            VORNA_SKIP_OR_FAIL("no private scheduler: " << cupsd_->error());
        }
        if (!agent_->running()) {
            VORNA_SKIP_OR_FAIL("no SNMP agent: " << agent_->error());
        }
        ASSERT_TRUE(ready_ && printer_->running()) << cupsd_->error() << printer_->error();
        // The readers' own time limits cover their job alone, not the end of
        // a job an earlier test left in the queue.
        ASSERT_TRUE(cupsd_->waitForIdleQueue("road"));
        test_support::PrinterState state;
        state.answers["TOTALSTATUS"] = kTotalStatus;
        state.defaults["WA"] = "ON";
        state.defaults["SG"] = "OFF";
        state.status.statusCode = 0x03E8;
        printer_->setPrinter(state);
        // Printers on the network report their status as a connection opens.
        printer_->change([](test_support::PrinterModel& model) {
            model.announceStatus = true;
            model.slowReplies = 0;
        });
    }
    // The scheduler's lines about jobs and requests, for failures.
    static std::string log()
    {
        std::istringstream all(cupsd_->errorLog());
        std::string lines;
        for (std::string line; std::getline(all, line);) {
            if (line.find("[Job") != std::string::npos || line.rfind("E ", 0) == 0) {
                lines += line + "\n";
            }
        }
        return lines;
    }

    static inline std::unique_ptr<test_support::TempRoot> root_;
    static inline std::unique_ptr<test_support::PrinterSim> printer_;
    static inline std::unique_ptr<test_support::Snmpd> agent_;
    static inline std::unique_ptr<test_support::Cupsd> cupsd_;
    static inline bool ready_ = false;
};

_ZRKStatus zeroStatus()
{
    _ZRKStatus status;
    std::memset(&status, 0, sizeof status);
    return status;
}

// A simulated clock that stands still until the test's steps are done, in
// turn: while one is not, every sleep of the request under test is a real
// pause (its polls go on) and the step is looked at once more. Then sleeps
// advance it at once, and the request's deadline comes. The budget ends a
// step that never comes, so that a fault fails rather than hangs.
class SteppedClock final : public platform::core::Clock {
public:
    explicit SteppedClock(std::vector<std::function<bool()>> steps) : steps_(std::move(steps)) {}
    uint64_t nowMillis() override { return inner_.nowMillis(); }
    void sleepMillis(uint64_t ms) override
    {
        if (next_ == steps_.size() || budget_.ranOut()) {
            inner_.sleepMillis(ms);
            return;
        }
        if (steps_[next_]()) {
            ++next_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    bool stepsDone() const { return next_ == steps_.size(); }

private:
    platform::core::SimulatedClock inner_;
    std::vector<std::function<bool()>> steps_;
    size_t next_ = 0;
    const test_support::WaitBudget budget_{test_support::WaitKind::Job};
};

// Whether the queue's marker message holds a reply with the text (an empty
// text: any reply).
bool holdsReply(const std::string& queue, const std::string& text = {})
{
    platform::printcore::Scheduler scheduler;
    const std::optional<platform::printcore::QueueStatus> state = scheduler.queueStatus(queue);
    return state && state->markerMessage && !state->markerMessage->empty() &&
           state->markerMessage->find(text) != std::string::npos;
}

constexpr const char* kMonitorReply = "STM@";

// Every state reason of the queue is a keyword of the print protocol.
::testing::AssertionResult onlyKeywordReasons(const std::string& queue)
{
    platform::printcore::Scheduler scheduler;
    const std::optional<platform::printcore::QueueStatus> state = scheduler.queueStatus(queue);
    if (!state) {
        return ::testing::AssertionFailure() << "no state of " << queue;
    }
    for (const std::string& reason : state->reasons) {
        if (reason.empty() || reason.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789._-") != std::string::npos) {
            return ::testing::AssertionFailure() << "reason \"" << reason << "\" of " << queue;
        }
    }
    return ::testing::AssertionSuccess();
}

// The status monitors, the remote panels and the supplies tool each submit
// a status job and take its reply. The monitor's request has a bound of its
// own (2 s a try), which a status job on a loaded machine with a sanitizer
// build can outlast, so the monitor asks again within the job's budget, as
// its poll does.
TEST_F(CommandJobRoad, StatusRequestReturnsThePrintersStatus)
{
    for (const _ModuleType requester : {kModuleTypeRemotePanel, kModuleTypeSupplyTool, kModuleTypeStatusMonitor}) {
        SCOPED_TRACE(requester);
        const test_support::WaitBudget budget(test_support::WaitKind::Job);
        _ZRKStatus status = zeroStatus();
        int32_t printerState = 0;
        int32_t result = 0;
        do {
            status = zeroStatus();
            result = getPrinterStatusFromCommandFilter(nullptr, "road", requester, &status, &printerState);
        } while (result != 0 && requester == kModuleTypeStatusMonitor && !budget.ranOut());
        ASSERT_EQ(result, 0) << log();
        EXPECT_EQ(status.statusCode, 0x03E8);
        EXPECT_EQ(printerState, 3);
    }
}

// The second request does not take the first reply, which is still in the
// queue's state when it is submitted.
TEST_F(CommandJobRoad, TwoRequestsInARowEachGetTheirOwnReply)
{
    _ZRKStatus first = zeroStatus();
    _ZRKStatus second = zeroStatus();
    int32_t printerState = 0;
    ASSERT_EQ(getPrinterStatusFromCommandFilter(nullptr, "road", kModuleTypeOther, &first, &printerState), 0);
    // The same printer a moment later.
    printer_->change([](test_support::PrinterModel& model) { model.state->status.statusCode = 0x07D0; });
    ASSERT_EQ(getPrinterStatusFromCommandFilter(nullptr, "road", kModuleTypeOther, &second, &printerState), 0);
    EXPECT_EQ(first.statusCode, 0x03E8);
    EXPECT_EQ(second.statusCode, 0x07D0);
}

// The filter's error reply: the sender gives its number, and so does the
// record's status code.
TEST_F(CommandJobRoad, ErrorReplyComesBackAsTheError)
{
    _ZRKStatus status = zeroStatus();
    int32_t printerState = 0;
    const int32_t result =
        getPrinterStatusFromCommandFilter(nullptr, "deadroad", kModuleTypeRemotePanel, &status, &printerState);
    EXPECT_LT(result, 0) << log();
    EXPECT_EQ(status.statusCode, result);
    // A printer that hangs up at once fails the inquiry.
    printer_->setDropping(true);
    char answer[1024] = "untouched";
    EXPECT_NE(getInquireCommandFromCommandFilter("road", "TOTALSTATUS", answer, &printerState), 0);
    printer_->setDropping(false);
    EXPECT_STREQ(answer, "untouched");
}

// Replies addressed to another requester are not taken: a read-only
// requester waits out its deadline (on the simulated clock) and fails.
TEST_F(CommandJobRoad, ReplyForAnotherRequesterIsNotTaken)
{
    _ZRKStatus status = zeroStatus();
    int32_t printerState = 0;
    ASSERT_EQ(getPrinterStatusFromCommandFilter(nullptr, "road", kModuleTypeOther, &status, &printerState), 0);
    platform::core::SimulatedClock clock;
    platform::core::ScopedClock scoped(clock);
    _ZRKStatus other = zeroStatus();
    EXPECT_EQ(getPrinterStatusFromCommandFilter(nullptr, "road", kModuleTypeStatusReader, &other, &printerState), -1);
    EXPECT_EQ(other.statusCode, 0);
}

// The status job posts its reply but does not end by the monitor's deadline:
// the reply is the job's own (its filter cleared the queue's replies while
// it ran), so it is taken, and the job is cancelled. The queue was busy with
// that job alone, so it counts as idle.
TEST_F(CommandJobRoad, ReplyOfAJobThatOutlastsTheDeadlineIsTaken)
{
    printer_->change([](test_support::PrinterModel& model) {
        model.state->status.statusCode = 0x0BB8;
        // The status the printer announces waits until the request has seen
        // the filter's cleared state.
        model.slowReplies = 1;
        model.slowBy = std::chrono::hours(1);
    });
    const size_t connections = printer_->connections();
    SteppedClock clock({
        [&] { return printer_->connections() > connections && !holdsReply("lingering"); },
        [&] {
            printer_->change([](test_support::PrinterModel& model) { model.slowBy = {}; });
            return true;
        },
        [] { return holdsReply("lingering", kMonitorReply); },
    });
    _ZRKStatus status = zeroStatus();
    int32_t printerState = 0;
    int32_t result = 0;
    {
        platform::core::ScopedClock scoped(clock);
        result =
            getPrinterStatusFromCommandFilter(nullptr, "lingering", kModuleTypeStatusMonitor, &status, &printerState);
    }
    ASSERT_TRUE(clock.stepsDone()) << printer_->describe() << "\n" << log();
    EXPECT_EQ(result, 0) << log();
    EXPECT_EQ(status.statusCode, 0x0BB8);
    EXPECT_EQ(printerState, 3);
    EXPECT_TRUE(cupsd_->waitForIdleQueue("lingering"));
}

// A status monitor asks every few seconds: while a command job of the
// queue waits, it adds none of its own and takes that job's reply.
TEST_F(CommandJobRoad, AMonitorAddsNoJobWhileOneWaitsAndTakesItsReply)
{
    printer_->change([](test_support::PrinterModel& model) { model.state->status.statusCode = 0x0FA0; });
    platform::printcore::Scheduler scheduler;
    const std::optional<int> earlier = scheduler.submitCommandFile("lingering", {"com.vorna.page.status", "STM"}, "");
    ASSERT_TRUE(earlier);
    ASSERT_TRUE(test_support::waitUntil(
        test_support::WaitKind::Job, "the earlier job's reply", [] { return holdsReply("lingering", "0FA0"); },
        [] { return log(); }));
    const int jobs = cupsd_->jobCount("lingering");
    for (int poll = 0; poll < 3; ++poll) {
        _ZRKStatus status = zeroStatus();
        int32_t printerState = 0;
        platform::core::SimulatedClock clock;
        platform::core::ScopedClock scoped(clock);
        EXPECT_EQ(
            getPrinterStatusFromCommandFilter(nullptr, "lingering", kModuleTypeStatusMonitor, &status, &printerState),
            0);
        EXPECT_EQ(status.statusCode, 0x0FA0);
    }
    EXPECT_EQ(cupsd_->jobCount("lingering"), jobs);
    const auto active = scheduler.activeJobs("lingering");
    ASSERT_TRUE(active);
    EXPECT_EQ(active->size(), 1u);
    EXPECT_EQ(scheduler.cancelJob(*earlier), 0);
    EXPECT_TRUE(cupsd_->waitForIdleQueue("lingering"));
}

// The command jobs whose answers the senders read leave the queue's job
// history, and the replies leave only keywords among the queue's reasons.
TEST_F(CommandJobRoad, AnsweredCommandJobsLeaveNoHistoryAndNoReasons)
{
    const int jobs = cupsd_->jobCount("road");
    _ZRKStatus status = zeroStatus();
    int32_t printerState = 0;
    ASSERT_EQ(getPrinterStatusFromCommandFilter(nullptr, "road", kModuleTypeRemotePanel, &status, &printerState), 0)
        << log();
    char answer[1024] = {};
    ASSERT_EQ(getInquireCommandFromCommandFilter("road", "TOTALSTATUS", answer, &printerState), 0) << log();
    EXPECT_EQ(cupsd_->jobCount("road"), jobs) << log();
    EXPECT_TRUE(onlyKeywordReasons("road"));
    _ZRKStatus failed = zeroStatus();
    EXPECT_LT(getPrinterStatusFromCommandFilter(nullptr, "deadroad", kModuleTypeRemotePanel, &failed, &printerState),
              0);
    EXPECT_TRUE(onlyKeywordReasons("deadroad"));
}

TEST_F(CommandJobRoad, InquiryAndTotalStatusReturnTheirAnswers)
{
    char answer[1024] = {};
    int32_t printerState = 0;
    ASSERT_EQ(getInquireCommandFromCommandFilter("road", "TOTALSTATUS", answer, &printerState), 0) << log();
    EXPECT_EQ(std::string(answer), " ANSWER TOTALSTATUS=" + kTotalStatus);

    TotalStatusRecord record{};
    ASSERT_EQ(getTotalStatusMibFromCommandFilter("road", &record, &printerState), 0) << log();
    EXPECT_EQ(std::string(record.text), kTotalStatus);
    EXPECT_EQ(record.length, static_cast<int32_t>(kTotalStatus.size()));
}

TEST_F(CommandJobRoad, DefaultValuesComeBackByJobLanguage)
{
    // The answer is read as it comes: no status report may come first.
    printer_->change([](test_support::PrinterModel& model) { model.announceStatus = false; });
    char answer[1024] = {};
    int32_t printerState = 0;
    ASSERT_EQ(getDefaultStatusFromCommandFilterSub("road", "@ZRK GD WA SG", answer, &printerState), 0) << log();
    EXPECT_STREQ(answer, "@ZRK DEFAULTVALUE WA=ON SG=OFF");
}

// The filter reads the default values by SNMP and answers with the
// default-value reply.
TEST_F(CommandJobRoad, MibInfoComesBackAsADefaultValueReply)
{
    char answer[1024] = {};
    int32_t printerState = 0;
    ASSERT_EQ(getMibInfoFromCommandFilterSub("road", nullptr, nullptr, "@ZRK GD WA SG", answer, &printerState), 0)
        << log();
    EXPECT_STREQ(answer, "@ZRK DEFAULTVALUE WA=ON SG=OFF");
}

TEST_F(CommandJobRoad, PrinterCommandReachesThePrinter)
{
    EXPECT_EQ(sendPrinterCommandToCommandFilter("road", "\x1b@PING-42"), 0);
    EXPECT_TRUE(printer_->received().find("\x1b@PING-42") != std::string::npos);
}

// Line breaks in a caller's text would add command lines: refused, and no
// job reaches the queue.
TEST_F(CommandJobRoad, LineBreaksAreRefused)
{
    char answer[1024] = {};
    int32_t printerState = 0;
    EXPECT_EQ(getInquireCommandFromCommandFilter("road", "TOTALSTATUS\ncom.vorna.page.status", answer, &printerState),
              -1);
    EXPECT_EQ(getDefaultStatusFromCommandFilterSub("road", "GD\rWA", answer, &printerState), -1);
    EXPECT_EQ(execHBPrinterCommandToCommandFilter(nullptr, nullptr, "road", "01\n02"), -1);
    EXPECT_EQ(sendCommandToCommandFilter("road", "a\nb", nullptr), -1);
    EXPECT_EQ(sendCommandToCommandFilter("no/such", "com.vorna.page.status", nullptr), -1);
}

TEST_F(CommandJobRoad, StoppedQueueFailsWithoutAJob)
{
    ASSERT_TRUE(cupsd_->addQueue("stopped", "file:///dev/null", root_->dir() / "jobroad.ppd"));
    ASSERT_EQ(test_support::runCommand({"/usr/sbin/cupsdisable", "stopped"}).exitCode, 0);
    EXPECT_EQ(isPrinterWorkingSub("stopped"), 5);
    _ZRKStatus status = zeroStatus();
    int32_t printerState = 0;
    EXPECT_EQ(getPrinterStatusFromCommandFilter(nullptr, "stopped", kModuleTypeRemotePanel, &status, &printerState),
              -1);
    EXPECT_EQ(isPrinterWorkingSub("road"), 3);
    EXPECT_EQ(isPrinterWorkingSub("nosuchqueue"), -1);
}

TEST_F(CommandJobRoad, TicketInfoIsStoredInThePPDWithItsThreeKeysOnly)
{
    platform::cf::Value stamp;
    stamp.set("Text", std::string(600, 'S'));  // several chunk lines
    platform::cf::Value ticket;
    ticket.set("StampMark", stamp);
    ticket.set("PrinterInfo", platform::cf::Value(int64_t{7}));
    ticket.set("Other", "not ours");
    char queue[] = "road";
    receiveTicketInfoFromPDE(queue, &ticket);
    // The ticket's job ends before the next command job starts, so that
    // the reader's own time limit covers its job alone.
    ASSERT_TRUE(cupsd_->waitForIdleQueue("road"));

    const std::unique_ptr<platform::cf::Value> stored(sendTicketInfoToPDE("road"));
    ASSERT_TRUE(stored) << log();
    platform::cf::Value expected;
    expected.set("StampMark", stamp);
    expected.set("PrinterInfo", platform::cf::Value(int64_t{7}));
    EXPECT_EQ(*stored, expected);

    // Storing what is stored submits nothing.
    const int jobs = cupsd_->jobCount("road");
    receiveTicketInfoFromPDE(queue, &ticket);
    EXPECT_EQ(cupsd_->jobCount("road"), jobs);

    // Nothing of the three keys: nothing to store.
    platform::cf::Value foreign;
    foreign.set("Other", "x");
    receiveTicketInfoFromPDE(queue, &foreign);
    EXPECT_EQ(cupsd_->jobCount("road"), jobs);
}

TEST_F(CommandJobRoad, NoTicketInfoWithoutAQueueOrAStoredOne)
{
    EXPECT_EQ(sendTicketInfoToPDE("deadroad"), nullptr);
    EXPECT_EQ(sendTicketInfoToPDE("missing"), nullptr);
}

// From OS 10.6 on a status monitor's total status comes from the command
// filter; the command filter itself takes the SNMP road (here without a
// host, so no session opens).
TEST_F(CommandJobRoad, TotalStatusRoadFollowsTheModuleType)
{
    TotalStatusRecord record{};
    ASSERT_EQ(GetTotalStatusMib2ForModuleType(reinterpret_cast<int32_t*>(&record), nullptr, 1, "road",
                                              kModuleTypeStatusMonitor),
              0)
        << log();
    EXPECT_EQ(std::string(record.text), kTotalStatus);
    char single[TOTAL_STATUS_VALUE_BYTES + 4];
    std::memset(single, 'x', sizeof single);
    ASSERT_EQ(GetTotalStatusMibForModuleType2(single, nullptr, 1, "road", kModuleTypeRemotePanel, 0, nullptr), 0);
    // Bounded: a reply that wrote nothing leaves no terminator.
    EXPECT_EQ(std::string(single + 4, strnlen(single + 4, TOTAL_STATUS_VALUE_BYTES)), kTotalStatus);
    EXPECT_EQ(single[TOTAL_STATUS_VALUE_BYTES], 'x');

    EXPECT_EQ(GetTotalStatusMib2ForModuleType(reinterpret_cast<int32_t*>(&record), nullptr, 1, "road",
                                              kModuleTypeCommandFilter),
              -1);
    EXPECT_EQ(GetTotalStatusMibForModuleType2(single, nullptr, 1, "road", kModuleTypeCommandFilter, 0, nullptr), -1);
}

}  // namespace
