// The command filter's run in the test's process, against the printer
// simulator: arguments, the command vocabulary with its replies and edge
// cases, the relay job's bytes and SIGTERM.

#include "command_filter.h"

#include <sys/socket.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "common/hex_text.h"
#include "platform/core/clock.h"
#include "test_support/harness_files.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using test_support::ScopedEnv;

constexpr int kPagePrinter = 197;
constexpr const char* kClear = "ATTR: marker-message=''\n";

std::string base64(std::string_view bytes)
{
    std::string text(bytes.size() / 3 * 4 + 8, '\0');
    const auto* start = reinterpret_cast<const unsigned char*>(bytes.data());
    const char* end = Base64Enclode(start, start + bytes.size(), text.data(), 1);
    text.resize(static_cast<size_t>(end - text.data()));
    return text;
}

class CommandFilterRun : public ::testing::Test {
protected:
    struct Run {
        int exitCode = -1;
        std::string lines;
        // The relay job's bytes: with DEVICE_URI set, as under the
        // scheduler, they go to standard output for the backend.
        std::string relayed;
    };

    void SetUp() override
    {
        ASSERT_TRUE(sim.running()) << sim.error();
        state.status.statusCode = 1000;
        state.answers["TOTALSTATUS"] = "0130000000000000ABCDEF";
        state.defaults["WA"] = "ON";
        state.defaults["SG"] = "OFF";
        sim.setPrinter(state);
        // Printers on the network report their status as a connection opens.
        sim.change([](test_support::PrinterModel& model) { model.announceStatus = true; });
        setModel(kPagePrinter);
    }

    void setModel(int model)
    {
        std::ofstream(ppd) << "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*LanguageVersion: English\n"
                              "*Manufacturer: \"Vorna\"\n*ModelName: \"Vorna Office\"\n*NickName: \"Vorna Office\"\n"
                              "*ShortNickName: \"Vorna Office\"\n*PCFileName: \"OFFICE.PPD\"\n*cupsModelNumber: "
                           << model
                           << "\n*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n"
                              "*PageSize A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n";
    }

    // The filter on a command file of these lines, as the scheduler starts it.
    Run run(const std::vector<std::string>& lines, const std::string& title = "job")
    {
        const fs::path file = root.dir() / "commands";
        std::ofstream out(file);
        out << "#CUPS-COMMAND\n";
        for (const std::string& line : lines) {
            out << line << "\n";
        }
        out.close();
        return runWith({"office", "7", "user", title, "1", "", file.string()});
    }

    Run runWith(std::vector<std::string> arguments)
    {
        std::vector<char*> argv;
        for (std::string& a : arguments) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        Run result;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        result.exitCode = cmdfilt::commandFilterMain(static_cast<int>(arguments.size()), argv.data());
        result.lines = testing::internal::GetCapturedStderr();
        result.relayed = testing::internal::GetCapturedStdout();
        return result;
    }

    // The status line of the printer as a reply carries it.
    std::string statusText() const
    {
        std::string line = test_support::jobLanguageStatusLine(state);
        line.erase(line.find_last_not_of("\r\n") + 1);
        return line;
    }

    std::string printed() { return test_support::withoutStatusRequests(sim.received()); }

    test_support::TempRoot root;
    test_support::PrinterSim sim;
    test_support::PrinterState state;
    const fs::path ppd = root.dir() / "office.ppd";
    ScopedEnv ppdEnv{"PPD", ppd.string()};
    ScopedEnv printer{"PRINTER", "office"};
    ScopedEnv device{"DEVICE_URI", sim.deviceUri()};
    // The supplies' names follow the job's language.
    ScopedEnv appleLanguage{"APPLE_LANGUAGE", "en"};
    ScopedEnv languages{"VORNA_PROCESS_LANGUAGES", std::nullopt};
};

TEST_F(CommandFilterRun, ArgumentsAndFilesThatDoNotOpenEndWithOne)
{
    const Run usage = runWith({"office", "7", "user", "title", "1"});
    EXPECT_EQ(usage.exitCode, 1);
    EXPECT_EQ(usage.lines, "Usage: office job user title copies options [filename]\n");

    const Run noFile = runWith({"office", "7", "user", "title", "1", "", (root.dir() / "missing").string()});
    EXPECT_EQ(noFile.exitCode, 1);
    EXPECT_EQ(noFile.lines, "ERROR: Unable to open command file: No such file or directory\n");

    const ScopedEnv noPpd("PPD", (root.dir() / "missing.ppd").string());
    const Run noPpdRun = run({"com.vorna.page.status"});
    EXPECT_EQ(noPpdRun.exitCode, 1);
    EXPECT_EQ(noPpdRun.lines, "ERROR: Unable to open PPD file: No such file or directory\n");
    EXPECT_EQ(sim.connections(), 0U);
}

// A job that answers nothing still clears the last job's reply.
TEST_F(CommandFilterRun, AnEmptyCommandFileOnlyClearsTheLastReply)
{
    const Run empty = run({});
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.lines, kClear);
    EXPECT_EQ(sim.connections(), 0U);
}

// The tag line is taken with the status; the reply ends at its line feed,
// and the relay job hands ESC SOH to the backend.
TEST_F(CommandFilterRun, StatusCarriesTheRequestersTag)
{
    const Run tagged = run({"com.vorna.page.status", "RCP", "frob"});
    EXPECT_EQ(tagged.exitCode, 0);
    std::string text = "RCP" + statusText();
    std::replace(text.begin(), text.end(), ' ', '_');
    EXPECT_EQ(tagged.lines, std::string(kClear) + "ATTR: marker-message='" + text +
                                "'\nERROR: Unknown printer command \"frob\"!\n");
    EXPECT_EQ(tagged.relayed, std::string("\x1b\x01", 2));
    // The filter's own status read is all that reached the printer.
    ASSERT_TRUE(sim.waitForHangUps());
    EXPECT_EQ(printed(), "");
}

TEST_F(CommandFilterRun, StatusTextWithSTIsACodeText)
{
    state.statusPrefix = "@ST:";
    sim.setPrinter(state);
    const Run untagged = run({"com.vorna.page.status"});
    const std::string line = test_support::jobLanguageStatusLine(state);
    const std::string code = line.substr(4, line.find_last_not_of("\r\n") - 3);
    EXPECT_NE(untagged.lines.find("ATTR: marker-message='@ZRK_STATUS_CODE=" + code + "'\n"),
              std::string::npos)
        << untagged.lines;
}

TEST_F(CommandFilterRun, InquiriesAreAnsweredAndSkippedWithoutModelData)
{
    const Run answered = run({"com.vorna.page.InquireCmd", "TOTALSTATUS"});
    EXPECT_NE(answered.lines.find("ATTR: marker-message=' ANSWER TOTALSTATUS="), std::string::npos) << answered.lines;
    EXPECT_NE(answered.lines.find("TOTALSTATUS=0130000000000000ABCDEF"), std::string::npos) << answered.lines;
    EXPECT_EQ(sim.model().inquiries, std::vector<std::string>{"TOTALSTATUS"});

    setModel(9999);
    const Run skipped = run({"com.vorna.page.InquireCmd", "TOTALSTATUS", "TOTALSTATUS"});
    EXPECT_EQ(skipped.exitCode, 0);
    EXPECT_EQ(skipped.lines, kClear);
    EXPECT_EQ(sim.model().inquiries.size(), 1U);
}

// Pauses and time limits pass on the simulated clock; the printer gets a
// moment of real time to answer.
class CommandFilterOnTheClock : public CommandFilterRun {
protected:
    CommandFilterOnTheClock() { clock.setRealGraceMillis(2000); }

    platform::core::SimulatedClock clock;
    platform::core::ScopedClock scoped{clock};
};

TEST_F(CommandFilterOnTheClock, CommandBytesAreSentWithErrorCodeZero)
{
    const Run sent = run({"com.vorna.page.SendCmdToPrinter " + base64("\x1b@PING-42")});
    EXPECT_EQ(sent.lines, std::string(kClear) + "ATTR: marker-message='ERRORCODE=0'\n");
    ASSERT_TRUE(sim.waitForHangUps());
    EXPECT_EQ(sim.received(), "\x1b@PING-42");
}

// The longest value a command line holds decodes into at most 255 bytes.
TEST_F(CommandFilterOnTheClock, ALongValueSendsItsFirst255Bytes)
{
    std::string bytes;
    for (int i = 0; bytes.size() < 800; ++i) {
        bytes += static_cast<char>('A' + i % 26);
    }
    const std::string value = base64(bytes).substr(0, 1023 - std::string("com.vorna.page.SendCmdToPrinter ").size());
    const Run sent = run({"com.vorna.page.SendCmdToPrinter " + value});
    EXPECT_NE(sent.lines.find("ERRORCODE=0"), std::string::npos) << sent.lines;
    ASSERT_TRUE(sim.waitForHangUps());
    EXPECT_EQ(sim.received(), bytes.substr(0, 255));
    EXPECT_EQ(cmdfilt::commandBytes(base64(std::string("ab\0cd", 5))), "ab");
}

// A host-based printer's status text is made again from the record, in the
// one form every reader takes. (The relay's protocol waits pass on the
// simulated clock.)
TEST_F(CommandFilterOnTheClock, HostBasedStatusIsMadeFromTheRecord)
{
    state.kind = test_support::PrinterKind::HostBased02;
    state.status.statusCode = 3000;
    sim.setPrinter(state);
    setModel(167);
    const Run status = run({"com.vorna.page.status"});
    const std::string reason = "ATTR: marker-message='@ZRK_STATUS_CODE=";
    const size_t at = status.lines.find(reason);
    ASSERT_NE(at, std::string::npos) << status.lines;
    const size_t end = status.lines.find("'\n", at);
    // "@ZRK STATUS CODE=" and 228 characters.
    EXPECT_EQ(end - at - reason.size(), 228U) << status.lines;
}

TEST_F(CommandFilterRun, DefaultValuesAreAskedInTheJobLanguage)
{
    sim.change([](test_support::PrinterModel& model) { model.announceStatus = false; });
    const Run asked = run({"com.vorna.page.GetDefault @ZRK GD WA SG"});
    EXPECT_NE(asked.lines.find("ATTR: marker-message='@ZRK DEFAULTVALUE WA=ON SG=OFF'\n"),
              std::string::npos)
        << asked.lines;
}

// Only the ticket info's keys reach the queue's PPD, one line each.
TEST_F(CommandFilterRun, OnlyTicketInfoKeysAreEchoed)
{
    const Run echoed =
        run({"com.vorna.page.userDefault", "TicketInfo1 abc%41\r", "DefaultPageSize Letter", "TicketInfo2",
             "TicketInfox 1", "TicketInfo3 x DefaultPageSize=Letter", "TicketInfo4 'x'", "TicketInfoDevision 2"});
    EXPECT_EQ(echoed.lines, std::string(kClear) +
                                "PPD:TicketInfo1=abc%41\n"
                                "DEBUG: The PPD key \"DefaultPageSize\" of a command job was skipped\n"
                                "PPD:TicketInfo2=\n"
                                "DEBUG: The PPD key \"TicketInfox\" of a command job was skipped\n"
                                "DEBUG: The PPD key \"TicketInfo3\" of a command job was skipped\n"
                                "DEBUG: The PPD key \"TicketInfo4\" of a command job was skipped\n"
                                "PPD:TicketInfoDevision=2\n");
    EXPECT_EQ(sim.connections(), 0U);
}

TEST_F(CommandFilterRun, CommandWordsMatchInAnyCase)
{
    const Run capitals = run({"REPORTLEVELS", "COM.VORNA.PAGE.USERDEFAULT", "TicketInfo1 x"});
    EXPECT_NE(capitals.lines.find("ATTR: \nATTR: marker-colors="), std::string::npos) << capitals.lines;
    EXPECT_TRUE(capitals.lines.ends_with("\nPPD:TicketInfo1=x\n")) << capitals.lines;
}

// On a network device the supply report's relay job carries no bytes.
TEST_F(CommandFilterRun, SupplyReportOfFourToners)
{
    for (int16_t* field :
         {&state.status.restOfToner, &state.status.lifeOfExposureUnit, &state.status.restOfYToner,
          &state.status.restOfMToner, &state.status.restOfCToner, &state.status.amountOfWasteToner,
          &state.status.restOfOilRoll, &state.status.lifeOfExposureCUnit, &state.status.lifeOfExposureMUnit,
          &state.status.lifeOfExposureYUnit, &state.status.transcriptionUnit, &state.status.restOfMaintenance}) {
        *field = -1;
    }
    state.status.restOfYToner = 50;
    state.status.restOfMToner = 40;
    state.status.restOfCToner = 30;
    state.status.restOfToner = 20;
    sim.setPrinter(state);
    const Run report = run({"ReportLevels"});
    // The printer's status line has no "missing" for the photoconductor.
    EXPECT_EQ(report.lines, std::string(kClear) +
                                "ATTR: \nATTR: marker-colors=#ffff00,#ff00ff,#00ffff,#000000,#000000,#000000 "
                                "marker-levels=50,40,30,20,0,0 marker-message=' ' marker-names=Yellow\\ Toner\\ "
                                "Cartridge\\ TN-C61Y,Magenta\\ Toner\\ Cartridge\\ TN-C61M,Cyan\\ Toner\\ "
                                "Cartridge\\ TN-C61C,Black\\ Toner\\ Cartridge\\ TN-C61K,Black\\ "
                                "Photoconductor\\ Unit\\ DR-C61K,Waste\\ Toner\\ Box\\ WT-C61 "
                                "marker-types=toner,toner,toner,toner,opc,wasteToner\n");
    EXPECT_EQ(report.relayed, "");
}

TEST_F(CommandFilterRun, SheetsOnUsbPrintOnlyInAStatusSheetJob)
{
    const ScopedEnv usb("DEVICE_URI", sim.deviceUri() + "?iotype=1");
    const Run other = run({"com.vorna.page.ConfigurationSheet"});
    EXPECT_EQ(other.lines, kClear);
    EXPECT_EQ(other.relayed, "");

    const Run sheet = run({"com.vorna.page.UsageHistorySheet", "com.vorna.page.SuppliesSheet"}, "statusSHEET");
    EXPECT_EQ(sheet.lines, kClear);
    EXPECT_EQ(sheet.relayed, cmdfilt::kUsageHistorySheet);
    EXPECT_EQ(sim.connections(), 0U);
}

class CommandFilterOnADeadDevice : public CommandFilterOnTheClock {
protected:
    ScopedEnv dead{"DEVICE_URI", "socket://127.0.0.1:" + std::to_string(test_support::freeLoopbackPort(SOCK_STREAM))};
};

// A failed status read answers with its error and gives up the file.
TEST_F(CommandFilterOnADeadDevice, AFailedStatusEndsTheCommandFile)
{
    const Run failed = run({"com.vorna.page.status", "RCP", "frob"});
    EXPECT_EQ(failed.exitCode, 0);
    EXPECT_NE(failed.lines.find("ATTR: marker-message='ERRORCODE="), std::string::npos) << failed.lines;
    EXPECT_EQ(failed.lines.find("frob"), std::string::npos) << failed.lines;
}

// A failed status read writes no report and no default value.
TEST_F(CommandFilterOnADeadDevice, ReportsAndMibInfoNeedTheStatus)
{
    const Run failed = run({"ReportLevels", "com.vorna.page.GetMibInfo GD WA"});
    EXPECT_EQ(failed.lines, kClear);
}

// After a failed inquiry the lines left are commands.
TEST_F(CommandFilterOnADeadDevice, AFailedInquiryLeavesTheRestAsCommands)
{
    const Run failed = run({"com.vorna.page.InquireCmd", "TOTALSTATUS", "FIRMWARE"});
    EXPECT_NE(failed.lines.find("ATTR: marker-message='ERRORCODE="), std::string::npos) << failed.lines;
    EXPECT_TRUE(failed.lines.ends_with("ERROR: Unknown printer command \"FIRMWARE\"!\n")) << failed.lines;
}

// SIGTERM while a status read listens to a network printer that announces
// nothing, with the relay job running: the read is cancelled, the run
// ends, the relay is ended and its FIFO goes.
TEST_F(CommandFilterRun, SigtermMidRelayEndsTheRunAndRemovesTheFifo)
{
    sim.setSilent(true);
    sim.change([](test_support::PrinterModel& model) { model.announceStatus = false; });
    std::future<Run> running = std::async(std::launch::async, [this] {
        return run({"com.vorna.page.SuppliesSheet", "com.vorna.page.status", "RCP"});
    });
    // A network printer's status is awaited, not asked for: the read has
    // begun once the filter's connection is in.
    ASSERT_TRUE(sim.waitForConnections(1));
    const fs::path caches = root.path("/Library/Caches/Vorna/RKPrinter");
    bool fifoMade = false;
    for (const auto& entry : fs::directory_iterator(caches)) {
        fifoMade = fifoMade || entry.is_directory();
    }
    EXPECT_TRUE(fifoMade);
    std::raise(SIGTERM);
    const Run ended = running.get();
    std::signal(SIGTERM, SIG_DFL);
    EXPECT_EQ(ended.exitCode, 0);
    for (const auto& entry : fs::directory_iterator(caches)) {
        EXPECT_FALSE(entry.is_directory()) << entry.path();
    }
}

}  // namespace
