// Statora started on a private X server over a private scheduler: the
// user's request for a queue of its model opens that printer's window,
// which paints, and the program ends cleanly; a queue it cannot watch and a
// wrong command line end it at once; a queue on the printer simulator is
// read at the printer before its window shows, and a jam there offers the
// guide's page, whose button starts the guide viewer; so does a jam read
// through the command filter.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/launch_event.h"
#include "common/launch_params.h"
#include "common/status_files.h"
#include "platform/events/receiver.h"
#include "test_support/command_ppd.h"
#include "test_support/cupsd.h"
#include "test_support/harness_files.h"
#include "test_support/printer_sim.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"
#include "test_support/wait_budget.h"
#include "test_support/wait_until.h"
#include "test_support/xvfb.h"
#include "ui_qt_testing/window_harness.h"

namespace {

namespace ev = platform::events;

constexpr const char* kProgram = "/Library/Printers/VORNA/ZavadEduzero/Utilities/Statora.app/Contents/MacOS/Statora";

// The simulator as sample 197 reporting the status (with what more sets),
// announcing it to a reader that asks.
void sampleSays(test_support::PrinterSim& printer, int16_t status,
                const std::function<void(test_support::PrinterState&)>& more = {})
{
    test_support::PrinterState state;
    state.kind = test_support::PrinterKind::PageLanguage;
    state.status.printerID = 197;
    state.status.statusCode = status;
    if (more) {
        more(state);
    }
    printer.reportStatus(state);
}

// A private scheduler with the queue "q" of sample 197. Its printer is
// never reached: with no status, a window shows its no-status box.
class StatoraSmoke : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_.setOSVersion("10.15.7");
        ASSERT_TRUE(cupsd_.running()) << cupsd_.error();
        ASSERT_TRUE(
            cupsd_.addQueue("q", "socket://127.0.0.1:9100", std::string(VORNA_PPD_BUILD_DIR) + "/Printer197.ppd"))
            << cupsd_.error();
    }

    static test_support::Cupsd::Options stubbedSocket()
    {
        test_support::Cupsd::Options options;
        options.stubBackends = {"socket"};
        return options;
    }

    // A smoke run's environment on the X server: the program ends after its
    // first paint, with a runtime folder of the user's own and the given
    // scheduler.
    std::vector<std::string> smokeEnvironment(const test_support::Xvfb& server, const test_support::Cupsd& cupsd) const
    {
        const std::filesystem::path runtime = root_.dir() / "run";
        std::filesystem::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);
        std::vector<std::string> environment = server.smokeEnvironment();
        environment.insert(environment.end(), {"XDG_RUNTIME_DIR=" + runtime.string(), "CUPS_SERVER=" + cupsd.server()});
        return environment;
    }

    test_support::TempRoot root_;
    test_support::Cupsd cupsd_{stubbedSocket()};
};

TEST_F(StatoraSmoke, OpensTheRequestedPrintersWindowPaintsAndEndsUnderXvfb)
{
    test_support::Xvfb server;
    ASSERT_TRUE(server.ok()) << server.error();

    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {{"-P", "q"}, 0, "first paint after"},
        {{"-P", "none"}, 1, "the queue \"none\" cannot be watched"},
        {{"-x"}, 2, "usage: Statora [-P queue]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const test_support::WaitBudget budget(test_support::WaitKind::Window);
        const test_support::RunOptions options{.environment = smokeEnvironment(server, cupsd_),
                                               .boundMillis = budget.leftMillis()};
        std::vector<std::string> command{root_.path(kProgram).string()};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        const test_support::CommandResult run = test_support::runCommand(command, {}, options);
        EXPECT_FALSE(run.timedOut) << budget.ranOutMessage("Statora to open, paint and end") << "\n" << run.err;
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

// A queue whose printer is the simulator: the user's window shows once the
// printer's status has been read there (a window the user opened shows at
// its first status), the record is kept in the queue's status file, and the
// program ends. The direct read at the printer is the older systems' road.
TEST_F(StatoraSmoke, AQueueOnThePrinterIsReadThereBeforeItsWindowShows)
{
    root_.setOSVersion("10.5.8");
    test_support::PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    sampleSays(printer, 3000, [](test_support::PrinterState& state) { state.status.restOfToner = 42; });
    ASSERT_TRUE(cupsd_.addQueue("sim", printer.deviceUri(), std::string(VORNA_PPD_BUILD_DIR) + "/Printer197.ppd"))
        << cupsd_.error();

    test_support::Xvfb server;
    ASSERT_TRUE(server.ok()) << server.error();
    const test_support::WaitBudget budget(test_support::WaitKind::Window);
    const test_support::RunOptions options{.environment = smokeEnvironment(server, cupsd_),
                                           .boundMillis = budget.leftMillis()};
    const test_support::CommandResult run =
        test_support::runCommand({root_.path(kProgram).string(), "-P", "sim"}, {}, options);
    EXPECT_FALSE(run.timedOut) << budget.ranOutMessage("Statora to read the printer and paint") << "\n" << run.err;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("first paint after"), std::string::npos) << run.err;
    EXPECT_GT(printer.connections(), 0u) << printer.describe();
    _ZRKStatus stored{};
    ASSERT_EQ(readZRKStatusFromDF(&stored, "sim", 4), 0);
    EXPECT_EQ(stored.statusCode, 3000);
}

// A jam at the printer of the sample with a PDF guide: the window offers
// the guide's page for it, and its button starts the guide viewer on that
// page of the manual, titled with the manual's title. The viewer runs
// detached, tells its first paint in the run's report and writes its
// window's picture. Before 10.6 the status is read at the printer; from
// 10.6 on by a command job that the scheduler hands our command filter.
TEST_F(StatoraSmoke, TheTroubleButtonOfAJamStartsTheGuideViewer)
{
    test_support::Cupsd cupsd(test_support::Cupsd::forOurPrograms(root_, VORNA_BACKEND, {VORNA_CMDFILT}));
    ASSERT_TRUE(cupsd.running()) << cupsd.error();
    test_support::PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    sampleSays(printer, 4030);
    std::string ppd = test_support::readTextFile(std::string(VORNA_PPD_BUILD_DIR) + "/Printer197.ppd");
    ASSERT_TRUE(test_support::nameBuiltFilter(ppd, test_support::kCommandConversion, "Cmdfilt", VORNA_CMDFILT));
    const std::filesystem::path ppdFile = root_.dir() / "sim.ppd";
    ASSERT_TRUE(test_support::writeTextFile(ppdFile, ppd));
    ASSERT_TRUE(cupsd.addQueue("sim", "tcpipvorna://127.0.0.1:" + std::to_string(printer.port()), ppdFile))
        << cupsd.error();

    test_support::Xvfb server;
    ASSERT_TRUE(server.ok()) << server.error();
    struct Case {
        const char* osVersion;
        bool commandJob;  // the status is read through the scheduler
    };
    for (const Case c : {Case{"10.5.8", false}, Case{"10.6.8", true}}) {
        SCOPED_TRACE(c.osVersion);
        root_.setOSVersion(c.osVersion);
        const std::filesystem::path report = root_.dir() / (std::string("smoke-") + c.osVersion + ".txt");
        const std::filesystem::path shot = root_.dir() / (std::string("viewer-") + c.osVersion + ".png");
        // Answered command jobs leave the history: their filter's start in
        // the scheduler's log counts them.
        const auto commandJobs = [&] { return test_support::countOf(cupsd.errorLog(), "Cmdfilt (PID"); };
        const size_t jobsBefore = commandJobs();
        const size_t connectionsBefore = printer.connections();
        std::vector<std::string> environment = smokeEnvironment(server, cupsd);
        environment.insert(environment.end(),
                           {"VORNA_UI_SMOKE_CLICK=troubleButton", "VORNA_UI_SMOKE_REPORT=" + report.string(),
                            "VORNA_UI_SMOKE_STARTED_SHOT=" + shot.string()});
        const test_support::WaitBudget budget(test_support::WaitKind::Window);
        const test_support::CommandResult run =
            test_support::runCommand({root_.path(kProgram).string(), "-P", "sim"}, {},
                                     {.environment = environment, .boundMillis = budget.leftMillis()});
        EXPECT_FALSE(run.timedOut) << budget.ranOutMessage("Statora to show the jam and click its button") << "\n"
                                   << run.err;
        EXPECT_GT(printer.connections(), connectionsBefore) << printer.describe();
        EXPECT_EQ(commandJobs() > jobsBefore, c.commandJob);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_NE(run.err.find("clicking troubleButton"), std::string::npos) << run.err;

        // The viewer's lines follow the click in the report: its first
        // paint, then its picture.
        const auto viewerLine = [&](const std::string& begins) {
            const std::string text = test_support::readTextFile(report);
            const size_t clicked = text.find("clicking troubleButton");
            const size_t at = clicked == std::string::npos ? clicked : text.find(begins, clicked);
            return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
        };
        ASSERT_TRUE(test_support::waitUntil(
            budget, "the guide viewer to paint and write its picture", [&] { return !viewerLine("shot ").empty(); },
            [&] { return test_support::readTextFile(report); }));
        EXPECT_NE(viewerLine("first paint after").find("of \"ZE C6100 (MNU002)\""), std::string::npos)
            << test_support::readTextFile(report);
        EXPECT_EQ(ui_qt_testing::comparePicture(shot.string(),
                                                std::string(VORNA_STATORA_SCREENSHOTS) + "/viewer-jam-xvfb.png"),
                  "");
    }
}

// With a monitor running (the test holds its event socket), Statora hands
// it the user's request for the queue, or without a queue the
// open-application event, and ends.
TEST_F(StatoraSmoke, ARunningMonitorGetsTheRequest)
{
    int32_t error = 0;
    std::optional<ev::EventReceiver> running =
        ev::EventReceiver::open(ev::fourCharCode("Ezbw"), kernova::launch::monitorKinds(), &error);
    ASSERT_TRUE(running) << error;

    const auto run = [&](std::vector<std::string> arguments) {
        const test_support::WaitBudget budget(test_support::WaitKind::Child);
        std::vector<std::string> command{root_.path(kProgram).string()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const test_support::CommandResult ran =
            test_support::runCommand(command, {},
                                     {.environment = {"QT_QPA_PLATFORM=offscreen", "CUPS_SERVER=" + cupsd_.server()},
                                      .boundMillis = budget.leftMillis()});
        EXPECT_FALSE(ran.timedOut) << budget.ranOutMessage("Statora to hand over its request");
        EXPECT_EQ(ran.exitCode, 0) << ran.err;
        return running->receive(0);
    };
    const ev::EventReceiver::Received request = run({"-P", "q"});
    ASSERT_EQ(request.outcome, ev::EventReceiver::Outcome::Event);
    ASSERT_EQ(request.event.data.size(), sizeof(_LaunchParam2));
    const auto bigEndian = [&](size_t at) {
        const std::vector<uint8_t>& d = request.event.data;
        return (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) | d[at + 3];
    };
    EXPECT_EQ(bigEndian(offsetof(_LaunchParam2, Mode)), 2u);
    EXPECT_EQ(bigEndian(offsetof(_LaunchParam2, Signature)), ev::fourCharCode("Ezbw"));
    EXPECT_STREQ(reinterpret_cast<const char*>(&request.event.data[offsetof(_LaunchParam2, PrinterName)]), "q");

    const ev::EventReceiver::Received opening = run({});
    ASSERT_EQ(opening.outcome, ev::EventReceiver::Outcome::Event);
    EXPECT_TRUE(opening.event == ev::openApplicationEvent());
}

}  // namespace
