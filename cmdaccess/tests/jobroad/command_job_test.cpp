// The command-job road end to end: the senders submit to a private
// scheduler, whose queue runs the test command filter, which asks the
// printer simulator and answers with the reply writers.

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
#include "platform/core/clock.h"
#include "test_support/cupsd.h"
#include "test_support/harness_rule.h"
#include "test_support/printer_sim.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;

// A status line of the simulated printer: status code 0x03E8.
const std::string kStatusLine = std::string("@ZRK STATUS CODE=") + "912A03E8"
                                                                   "0200"
                                                                   "0A"
                                                                   "80000001"
                                                                   "1234567890"
                                                                   "503C2814FF05"
                                                                   "5A46"
                                                                   "414243"
                                                                   "64320401"
                                                                   "10FA0502"
                                                                   "11FF0603"
                                                                   "12200704"
                                                                   "13210805"
                                                                   "00012345"
                                                                   "00000678"
                                                                   "A5"
                                                                   "6B"
                                                                   "0102030405060708090A0B0C0D0E"
                                                                   "1E\r\n";
// The same printer a moment later: status code 0x07D0.
const std::string kSecondStatusLine = std::string("@ZRK STATUS CODE=") + "912A07D0"
                                                                         "0200"
                                                                         "0A"
                                                                         "80000001"
                                                                         "1234567890"
                                                                         "503C2814FF05"
                                                                         "5A46"
                                                                         "414243"
                                                                         "64320401"
                                                                         "10FA0502"
                                                                         "11FF0603"
                                                                         "12200704"
                                                                         "13210805"
                                                                         "00012345"
                                                                         "00000678"
                                                                         "A5"
                                                                         "6B"
                                                                         "0102030405060708090A0B0C0D0E"
                                                                         "1E\r\n";

// Answers "<prefix><rest>" CR LF requests with the answer the function makes.
class LineHandler final : public test_support::ProtocolHandler {
public:
    LineHandler(std::string prefix, std::string (*answer)(const std::string&))
        : prefix_(std::move(prefix)), answer_(answer)
    {}

    size_t scan(std::string_view received, size_t from, test_support::PrinterModel&, std::string& reply) override
    {
        for (;;) {
            const size_t start = received.find(prefix_, from);
            if (start == std::string_view::npos) {
                return received.size() > prefix_.size() ? std::max(from, received.size() - prefix_.size()) : from;
            }
            const size_t end = received.find("\r\n", start);
            if (end == std::string_view::npos) {
                return start;
            }
            reply += answer_(std::string(received.substr(start + prefix_.size(), end - start - prefix_.size())));
            from = end + 2;
        }
    }

private:
    std::string prefix_;
    std::string (*answer_)(const std::string&);
};

// Printer ID 0x30 in the third and fourth characters.
const std::string kTotalStatus = "0130000000000000ABCDEF";

std::string inquiryAnswer(const std::string& keyword)
{
    if (keyword == "TOTALSTATUS") {
        return "@ZRK ANSWER TOTALSTATUS=" + kTotalStatus + "\r\n";
    }
    return "@ZRK ANSWER UNKNOWN\r\n";
}

std::string defaultAnswer(const std::string& items)
{
    return "@ZRK DEFAULTVALUE" + std::string(items == " WA SG" ? " WA=ON SG=OFF" : " X=1") + "\r\n";
}

std::string ppdFor(int modelNumber, const std::string& printer)
{
    return std::string("*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n") +
           "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"JOBROAD.PPD\"\n" +
           "*Manufacturer: \"VORNA\"\n*Product: \"(Jobroad)\"\n*ModelName: \"VORNA Jobroad\"\n" +
           "*ShortNickName: \"Jobroad\"\n*NickName: \"Jobroad\"\n*PSVersion: \"(3010.000) 0\"\n" +
           "*JobroadPrinter: \"" + printer + "\"\n" + "*cupsModelNumber: " + std::to_string(modelNumber) + "\n" +
           "*cupsFilter2: \"application/vnd.cups-command application/octet-stream 0 " JOBROAD_COMMAND_FILTER "\"\n" +
           "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n" +
           "*PageSize A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n";
}

class CommandJobRoad : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root_ = std::make_unique<test_support::TempRoot>();
        printer_ = std::make_unique<test_support::PrinterSim>();
        printer_->addHandler(std::make_unique<LineHandler>("@ZRK INQUIRE ", inquiryAnswer));
        printer_->addHandler(std::make_unique<LineHandler>("@ZRK GD", defaultAnswer));
        test_support::Cupsd::letFiltersReach(JOBROAD_COMMAND_FILTER);
        test_support::Cupsd::Options options;
        options.extraCupsdConf = "SetEnv ASAN_OPTIONS detect_leaks=0\n";
        cupsd_ = std::make_unique<test_support::Cupsd>(options);
        if (!cupsd_->running() || !printer_->running()) {
            return;
        }
        const fs::path ppd = root_->dir() / "jobroad.ppd";
        std::ofstream(ppd) << ppdFor(0x30, printer_->deviceUri());
        const fs::path dead = root_->dir() / "deadroad.ppd";
        std::ofstream(dead) << ppdFor(0x30, "socket://127.0.0.1:1");
        ready_ =
            cupsd_->addQueue("road", "file:///dev/null", ppd) && cupsd_->addQueue("deadroad", "file:///dev/null", dead);
    }
    static void TearDownTestSuite()
    {
        cupsd_.reset();
        printer_.reset();
        root_.reset();
    }
    void SetUp() override
    {
        if (!cupsd_->running()) {
            VORNA_SKIP_OR_FAIL("no private scheduler: " << cupsd_->error());
        }
        ASSERT_TRUE(ready_ && printer_->running()) << cupsd_->error() << printer_->error();
        // The readers' own time limits cover their job alone, not the end of
        // a job an earlier test left in the queue.
        ASSERT_TRUE(cupsd_->waitForIdleQueue("road"));
        printer_->setStatusReplies({kStatusLine});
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
    static inline std::unique_ptr<test_support::Cupsd> cupsd_;
    static inline bool ready_ = false;
};

_ZRKStatus zeroStatus()
{
    _ZRKStatus status;
    std::memset(&status, 0, sizeof status);
    return status;
}

TEST_F(CommandJobRoad, StatusRequestReturnsThePrintersStatus)
{
    _ZRKStatus status = zeroStatus();
    int32_t printerState = 0;
    ASSERT_EQ(getPrinterStatusFromCommandFilter(nullptr, "road", kModuleTypeRemotePanel, &status, &printerState), 0)
        << log();
    EXPECT_EQ(status.statusCode, 0x03E8);
    EXPECT_EQ(printerState, 3);
}

// The second request does not take the first reply, which is still in the
// queue's state when it is submitted.
TEST_F(CommandJobRoad, TwoRequestsInARowEachGetTheirOwnReply)
{
    _ZRKStatus first = zeroStatus();
    _ZRKStatus second = zeroStatus();
    int32_t printerState = 0;
    ASSERT_EQ(getPrinterStatusFromCommandFilter(nullptr, "road", kModuleTypeOther, &first, &printerState), 0);
    printer_->setStatusReplies({kSecondStatusLine});
    ASSERT_EQ(getPrinterStatusFromCommandFilter(nullptr, "road", kModuleTypeOther, &second, &printerState), 0);
    EXPECT_EQ(first.statusCode, 0x03E8);
    EXPECT_EQ(second.statusCode, 0x07D0);
}

TEST_F(CommandJobRoad, ErrorReplyComesBackAsTheError)
{
    _ZRKStatus status = zeroStatus();
    int32_t printerState = 0;
    EXPECT_EQ(getPrinterStatusFromCommandFilter(nullptr, "deadroad", kModuleTypeRemotePanel, &status, &printerState),
              -36);
    EXPECT_EQ(status.statusCode, -36);
    char answer[1024] = "untouched";
    EXPECT_EQ(getInquireCommandFromCommandFilter("deadroad", "TOTALSTATUS", answer, &printerState), -36);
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
    EXPECT_EQ(getPrinterStatusFromCommandFilter(nullptr, "road", kModuleTypeSupplyTool, &other, &printerState), -1);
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
    char answer[1024] = {};
    int32_t printerState = 0;
    ASSERT_EQ(getDefaultStatusFromCommandFilterSub("road", "@ZRK GD WA SG", answer, &printerState), 0) << log();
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
