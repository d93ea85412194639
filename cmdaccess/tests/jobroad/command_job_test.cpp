// The command-job road end to end: the senders submit to a private
// scheduler, whose queue runs the command filter Cmdfilt, which asks the
// printer simulator (and, for the total status, net-snmp's agent) and
// answers with the reply writers; our backend carries the filter's relay
// job to the printer.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "cmdaccess/command_job.h"
#include "cmdaccess/ticket_info.h"
#include "cmdaccess/total_status.h"
#include "common/zrk_status.h"
#include "platform/cf/plist.h"
#include "platform/core/clock.h"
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
        cupsd_ = std::make_unique<test_support::Cupsd>(
            test_support::Cupsd::forOurPrograms(*root_, VORNA_BACKEND, {VORNA_CMDFILT}));
        if (!cupsd_->running() || !printer_->running()) {
            return;
        }
        const fs::path ppd = root_->dir() / "jobroad.ppd";
        std::ofstream(ppd) << test_support::commandFilterPpd(kModel, VORNA_CMDFILT);
        ready_ = cupsd_->addQueue("road", "tcpipvorna://127.0.0.1:" + std::to_string(printer_->port()), ppd) &&
                 cupsd_->addQueue("deadroad", "nowhere://printer", ppd);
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
        printer_->change([](test_support::PrinterModel& model) { model.announceStatus = true; });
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
    EXPECT_EQ(std::string(single + 4), kTotalStatus);
    EXPECT_EQ(single[TOTAL_STATUS_VALUE_BYTES], 'x');

    EXPECT_EQ(GetTotalStatusMib2ForModuleType(reinterpret_cast<int32_t*>(&record), nullptr, 1, "road",
                                              kModuleTypeCommandFilter),
              -1);
    EXPECT_EQ(GetTotalStatusMibForModuleType2(single, nullptr, 1, "road", kModuleTypeCommandFilter, 0, nullptr), -1);
}

}  // namespace
