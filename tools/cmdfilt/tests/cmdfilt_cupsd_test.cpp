// Cmdfilt under a private scheduler: command jobs through lp on queues of
// our backend, whose relay carries the command filter's bytes to the printer
// simulator; replies and the supply report read back from the queue.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/printcore/scheduler.h"
#include "test_support/command_ppd.h"
#include "test_support/cupsd.h"
#include "test_support/harness_rule.h"
#include "test_support/model_files.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/run_command.h"
#include "test_support/status_block_v3.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using platform::printcore::QueueMarkers;
using platform::printcore::QueueStatus;
using platform::printcore::Scheduler;

constexpr int16_t kPagePrinter = 197;
// A colour model of the test's own whose supply part codes hold the
// characters the scheduler's lists treat apart.
constexpr int16_t kNamesModel = 9531;
const std::string kLongCode(150, 'L');

// Every supply's level is its own, so that the markers show which is which.
test_support::PrinterState printerWithSupplies()
{
    test_support::PrinterState state;
    _ZRKStatus& s = state.status;
    s.statusCode = 1000;
    int16_t level = 10;
    for (int16_t* field : {&s.restOfYToner, &s.restOfMToner, &s.restOfCToner, &s.restOfToner, &s.lifeOfExposureYUnit,
                           &s.lifeOfExposureMUnit, &s.lifeOfExposureCUnit, &s.lifeOfExposureUnit, &s.amountOfWasteToner,
                           &s.restOfOilRoll, &s.restOfMaintenance, &s.transcriptionUnit}) {
        *field = level++;
    }
    return state;
}

class CmdfiltUnderCupsd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root_ = std::make_unique<test_support::TempRoot>();
        writeNamesModel();
        sim_ = std::make_unique<test_support::PrinterSim>();
        cupsd_ = std::make_unique<test_support::Cupsd>(
            test_support::Cupsd::forOurPrograms(*root_, VORNA_BACKEND, {VORNA_CMDFILT}));
        if (!cupsd_->running() || !sim_->running()) {
            return;
        }
        const std::string device = "tcpipvorna://127.0.0.1:" + std::to_string(sim_->port());
        ready_ = addQueue("office", device, kPagePrinter) &&
                 addQueue("usboffice", device + "/?iotype=1", kPagePrinter) && addQueue("names", device, kNamesModel) &&
                 addQueue("deadoffice", "nowhere://printer", kPagePrinter);
    }

    static void TearDownTestSuite()
    {
        cupsd_.reset();
        sim_.reset();
        root_.reset();
    }

    static void writeNamesModel()
    {
        using platform::cf::Value;
        test_support::writeModelFile(*root_, kNamesModel,
                                     {{"ColorPrinter", Value(1)},
                                      {"WasteTonerSupport", Value(1)},
                                      {"OilRollSupport", Value(1)},
                                      {"MultiPhotoconductorSupport", Value(1)}});
        const std::pair<const char*, std::string> codes[] = {
            {"YTONER", "Y,1"},      {"MTONER", "M'2"}, {"CTONER", "C\\3"}, {"KTONER", kLongCode}, {"YOPC", "YO"},
            {"MOPC", "MO"},         {"COPC", "CO"},    {"KOPC", "KO"},     {"WASTETONER", "W"},   {"OILROLL", "OIL"},
            {"MAINTENANCE", "M A"}, {"FUSER", "FU"},   {"TRANSFER", "TR"},
        };
        std::string strings;
        for (const auto& [part, code] : codes) {
            strings += "\"VPST_SUPPLIES_MODELID_" + std::string(part) + "\" = \"" + code + "\";\n";
        }
        root_->writeFile(test_support::modelStringsFile(kNamesModel, "English"), test_support::utf16(strings));
    }

    static bool addQueue(const std::string& name, const std::string& device, int model)
    {
        const fs::path ppd = root_->dir() / (name + ".ppd");
        std::ofstream(ppd) << test_support::commandFilterPpd(model, VORNA_CMDFILT);
        return cupsd_->addQueue(name, device, ppd);
    }

    void SetUp() override
    {
        if (!cupsd_->running()) {
            VORNA_SKIP_OR_FAIL("no private scheduler: " << cupsd_->error());
        }
        ASSERT_TRUE(ready_ && sim_->running()) << cupsd_->error() << sim_->error();
        setPrinter(printerWithSupplies());
    }

    static void setPrinter(const test_support::PrinterState& state)
    {
        sim_->setPrinter(state);
        sim_->setDropping(false);
        // Printers on the network report their status as a connection opens.
        sim_->change([](test_support::PrinterModel& model) { model.announceStatus = true; });
    }

    // Submits the command file with lp and waits for its job to end.
    void submit(const std::string& queue, const std::vector<std::string>& lines, const std::string& title = "job")
    {
        const fs::path file = root_->dir() / "commands";
        std::ofstream out(file);
        out << "#CUPS-COMMAND\n";
        for (const std::string& line : lines) {
            out << line << "\n";
        }
        out.close();
        const test_support::CommandResult lp =
            test_support::runCommand({"lp", "-h", cupsd_->server(), "-d", queue, "-t", title, "-o",
                                      "document-format=application/vnd.cups-command", file.string()});
        std::smatch id;
        ASSERT_TRUE(std::regex_search(lp.out, id, std::regex("request id is [^ ]+-([0-9]+)"))) << lp.out << lp.err;
        job_ = std::stoi(id[1]);
        ASSERT_TRUE(cupsd_->waitForJob(
            job_, [](const test_support::Cupsd::JobStatus& s) { return s.state >= 7; }, "ended"));
        EXPECT_EQ(cupsd_->jobStatus(job_)->state, 9) << cupsd_->jobLogTail(job_);
        // The backend's relay has handed on everything.
        ASSERT_TRUE(sim_->waitForHangUps());
    }

    static QueueStatus state(const std::string& queue)
    {
        Scheduler scheduler;
        std::optional<QueueStatus> status = scheduler.queueStatus(queue);
        EXPECT_TRUE(status.has_value());
        return status.value_or(QueueStatus{});
    }

    static QueueMarkers markers(const std::string& queue)
    {
        Scheduler scheduler;
        std::optional<QueueMarkers> markers = scheduler.markers(queue);
        EXPECT_TRUE(markers.has_value());
        return markers.value_or(QueueMarkers{});
    }

    // What reached the printer since mark, without status requests.
    static std::string printedSince(size_t mark)
    {
        return test_support::withoutStatusRequests(sim_->received().substr(mark));
    }

    static inline std::unique_ptr<test_support::TempRoot> root_;
    static inline std::unique_ptr<test_support::PrinterSim> sim_;
    static inline std::unique_ptr<test_support::Cupsd> cupsd_;
    static inline bool ready_ = false;
    int job_ = 0;
};

// The status reply reaches the queue's marker message, the relay's ESC SOH
// the printer; no reason carries it. An empty job after it clears the reply
// and opens nothing.
TEST_F(CmdfiltUnderCupsd, AStatusReplyAndAnEmptyJobAfterIt)
{
    const size_t mark = sim_->received().size();
    submit("office", {"com.vorna.page.status", "RCP"});
    QueueStatus after = state("office");
    EXPECT_TRUE(after.reasons.empty()) << after.reasons[0];
    ASSERT_TRUE(after.markerMessage.has_value()) << cupsd_->jobLogTail(job_);
    // The line feed behind the text adds nothing.
    EXPECT_TRUE(after.markerMessage->starts_with("RCP@ZRK_STATUS_CODE=")) << *after.markerMessage;
    EXPECT_EQ(after.markerMessage->find('\n'), std::string::npos);
    EXPECT_EQ(printedSince(mark), std::string("\x1b\x01", 2));

    const size_t connections = sim_->connections();
    submit("office", {});
    after = state("office");
    EXPECT_TRUE(after.reasons.empty()) << after.reasons[0];
    EXPECT_EQ(after.markerMessage.value_or(""), "");
    EXPECT_EQ(sim_->connections(), connections);
}

// A reply reason an earlier version left on the queue, which is no valid
// keyword, goes with the next command job; the queue's other reasons stay.
TEST_F(CmdfiltUnderCupsd, AFormerReplyReasonGoesAndOtherReasonsStay)
{
    // A text job's filter sets the two reasons, as a job of an earlier
    // version and a backend would have.
    const std::string former = "com.vorna.page.status-reply.STM@ZRK_STATUS_CODE=91C507DA";
    const fs::path script = root_->dir() / "set-reasons";
    std::ofstream(script) << "#!/bin/sh\necho 'STATE: +" << former << "' >&2\necho 'STATE: +media-low-report' >&2\n";
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const fs::path ppd = root_->dir() / "former.ppd";
    std::ofstream(ppd) << test_support::commandFilterPpd(kPagePrinter, VORNA_CMDFILT)
                       << "*cupsFilter2: \"text/plain application/vnd.cups-raw 0 " << script.string() << "\"\n";
    ASSERT_TRUE(cupsd_->addQueue("former", "tcpipvorna://127.0.0.1:" + std::to_string(sim_->port()), ppd));
    const fs::path text = root_->dir() / "text.txt";
    std::ofstream(text) << "text\n";
    const test_support::CommandResult lp = test_support::runCommand(
        {"lp", "-h", cupsd_->server(), "-d", "former", "-o", "document-format=text/plain", text.string()});
    ASSERT_EQ(lp.exitCode, 0) << lp.err;
    ASSERT_TRUE(cupsd_->waitForIdleQueue("former"));
    ASSERT_EQ(state("former").reasons.size(), 2U) << cupsd_->errorLog();

    submit("former", {});
    EXPECT_EQ(state("former").reasons, std::vector<std::string>{"media-low-report"});
}

// Exactly the sheet's bytes, once per file, through our backend.
TEST_F(CmdfiltUnderCupsd, SheetsReachThePrinterThroughTheBackend)
{
    size_t mark = sim_->received().size();
    submit("office", {"com.vorna.page.ConfigurationSheet", "com.vorna.page.UsageHistorySheet"});
    EXPECT_EQ(printedSince(mark), std::string("\x1b\x01@ZRK PRINT STATUSSHEET\r\n", 26));
    mark = sim_->received().size();
    submit("office", {"com.vorna.page.SuppliesSheet"});
    EXPECT_EQ(printedSince(mark), std::string("\x1b\x01@ZRK PRINT SUPPLYSTATUSSHEET\r\n", 32));
    mark = sim_->received().size();
    submit("office", {"com.vorna.page.UsageHistorySheet"});
    EXPECT_EQ(printedSince(mark), std::string("\x1b\x01@ZRK PRINT COVERAGESHEET\r\n", 28));
}

TEST_F(CmdfiltUnderCupsd, OnUsbOnlyAStatusSheetJobPrints)
{
    const size_t connections = sim_->connections();
    submit("usboffice", {"com.vorna.page.ConfigurationSheet"}, "Print Job");
    EXPECT_EQ(sim_->connections(), connections);
    const size_t mark = sim_->received().size();
    submit("usboffice", {"com.vorna.page.ConfigurationSheet"}, "sTATUSsHEET");
    EXPECT_EQ(printedSince(mark), std::string("\x1b\x01@ZRK PRINT STATUSSHEET\r\n", 26));
}

// Every name comes back whole (a comma as ';'), the thirteenth supply
// included, the long one cut to 127 bytes, the maintenance units as
// "other".
TEST_F(CmdfiltUnderCupsd, TheSupplyReportReadsBackFromTheQueue)
{
    submit("names", {"ReportLevels"});
    const QueueMarkers read = markers("names");
    EXPECT_EQ(read.names.size(), 13U) << cupsd_->jobLogTail(job_);
    EXPECT_EQ(read.levels.size(), read.names.size());
    EXPECT_EQ(read.colors.size(), read.names.size());
    EXPECT_EQ(read.types.size(), read.names.size());
    std::string all = "\n";
    for (size_t i = 0; i < read.names.size(); ++i) {
        all +=
            read.names[i] + " | " + std::to_string(read.levels[i]) + " " + read.colors[i] + " " + read.types[i] + "\n";
    }
    for (const char* name : {"Yellow Toner Cartridge Y;1 | 10 #ffff00 toner\n", "Magenta Toner Cartridge M'2 | ",
                             "Cyan Toner Cartridge C\\3 | ", "Maintenance Unit M A | "}) {
        EXPECT_NE(all.find(std::string("\n") + name), std::string::npos) << name << "\n" << all;
    }
    EXPECT_NE(all.find(" other\n"), std::string::npos) << all;
    for (const std::string& name : read.names) {
        EXPECT_LE(name.size(), 127U) << name;
        if (name.find(kLongCode.substr(0, 20)) != std::string::npos) {
            EXPECT_EQ(name.size(), 127U) << name;
        }
    }
}

// A report whose status read fails writes nothing, not even its first line.
TEST_F(CmdfiltUnderCupsd, AFailedStatusReadReportsNothing)
{
    submit("deadoffice", {"ReportLevels"});
    EXPECT_TRUE(markers("deadoffice").names.empty());
    EXPECT_EQ(cupsd_->jobLog(job_).find("ATTR: \n"), std::string::npos) << cupsd_->jobLogTail(job_);
    EXPECT_EQ(cupsd_->jobLog(job_).find("marker-colors"), std::string::npos) << cupsd_->jobLogTail(job_);
}

// A requester tag cannot add a reason of its own.
TEST_F(CmdfiltUnderCupsd, ATagCannotAddAReason)
{
    submit("office", {"com.vorna.page.status", "X,paused"});
    const QueueStatus after = state("office");
    EXPECT_TRUE(after.reasons.empty()) << after.reasons[0];
    ASSERT_TRUE(after.markerMessage.has_value());
    EXPECT_TRUE(after.markerMessage->starts_with("X_paused@ZRK")) << *after.markerMessage;
}

// The ticket info's keys are stored in the queue's PPD; no other key is,
// not even one hidden in a value.
TEST_F(CmdfiltUnderCupsd, OnlyTicketInfoKeysReachThePPD)
{
    Scheduler scheduler;
    const std::optional<std::string> before = scheduler.ppd("office");
    ASSERT_TRUE(before.has_value());
    submit("office", {"com.vorna.page.userDefault", "DefaultPageSize Letter", "cupsFilter2 evil", "TicketInfo1 abc%41",
                      "TicketInfo2 x DefaultPageSize=Letter", "TicketInfoDevision 1"});
    const std::optional<std::string> after = scheduler.ppd("office");
    ASSERT_TRUE(after.has_value());
    EXPECT_NE(after->find("*TicketInfo1: abc%41"), std::string::npos) << *after;
    EXPECT_NE(after->find("*TicketInfoDevision: 1"), std::string::npos) << *after;
    EXPECT_EQ(after->find("*TicketInfo2:"), std::string::npos) << *after;
    EXPECT_NE(after->find("*DefaultPageSize: A4"), std::string::npos) << *after;
    EXPECT_EQ(after->find("evil"), std::string::npos) << *after;
}

}  // namespace
