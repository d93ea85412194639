// The queue launcher run on queues of a private scheduler with the sample
// models' PPDs: which application gets the printer and what it receives,
// over the model, --panel, the OS version and the applications installed.
// Recording receivers stand in for the monitors and the panels.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/launch_event.h"
#include "common/launch_params.h"
#include "platform/events/launch.h"
#include "test_support/cupsd.h"
#include "test_support/harness_rule.h"
#include "test_support/model_files.h"
#include "test_support/recording_receiver.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"
#include "test_support/wait_budget.h"

namespace {

namespace ev = platform::events;
namespace fs = std::filesystem;
namespace launch = kernova::launch;
using platform::cf::Value;

// The bundle's path below the root. The open-event test passes the bundle itself, while runLanzer2
// appends the path of the executable inside it.
constexpr const char* kLanzer2 = "/Library/Printers/VORNA/ZavadEduzero/Utilities/Lanzer2.app";
constexpr int32_t kPlainModel = 9401;  // no monitor of its own, no remote panel
constexpr const char* kDisplayName = "Office printer";

// The stand-ins: where each application lives and the signature of its
// socket.
enum App { Statora3, Statora, Panelix, Lite };
// The signature has room for four characters and the terminator.
struct AppPlace {
    const char* path;
    char signature[5];
};
// Indexed by App, so the entries must stay in the order of the enumerators.
constexpr AppPlace kApps[] = {
    {"/Library/Printers/VORNA/ZavadEduzero/Utilities/Statora3.app", "Ezaw"},
    {"/Library/Printers/VORNA/ZavadEduzero/Utilities/Statora.app", "Ezav"},
    {"/Library/Printers/VORNA/ZavadEduzero/Utilities/Panelix.app", "VPrm"},
    {"/Library/Printers/VORNA/ZavadEduzero/Utilities/PanelixLite.app", "PnxL"},
};

// A file that cannot be opened gives an empty string; SetUpTestSuite notices that when its search
// for the model number fails.
std::string contentsOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A received record: the bytes of the last event line.
struct Received {
    std::string head;  // class, id, keyword, type
    std::vector<uint8_t> bytes;

    // Reads four bytes with the highest first, whatever the host's order, so it checks the byte
    // order of the delivered record as well: 00 00 01 02 gives 258. A record that is too short
    // makes at() throw.
    uint32_t word(size_t offset) const
    {
        return static_cast<uint32_t>(bytes.at(offset)) << 24 | static_cast<uint32_t>(bytes.at(offset + 1)) << 16 |
               static_cast<uint32_t>(bytes.at(offset + 2)) << 8 | bytes.at(offset + 3);
    }
    // Stops at the first NUL or after size bytes. Unlike word it checks no bounds, so offset +
    // size must lie within the record.
    std::string text(size_t offset, size_t size) const
    {
        const char* start = reinterpret_cast<const char*>(bytes.data() + offset);
        return std::string(start, ::strnlen(start, size));
    }
};

// Searches from the end, so the newest event wins and other lines, such as "started ", are passed
// over. Returns nullopt when no event was recorded.
std::optional<Received> lastEvent(const std::vector<std::string>& lines)
{
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (!line->starts_with("event ")) {
            continue;
        }
        std::istringstream fields(line->substr(6));
        std::string eventClass, id, keyword, type, hex;
        size_t length = 0;
        // The length is read only to get past it to the hex digits; the tests compare the number
        // of decoded bytes instead.
        fields >> eventClass >> id >> keyword >> type >> length >> hex;
        Received received{eventClass + " " + id + " " + keyword + " " + type, {}};
        // Two digits make one byte, so "6170" becomes 0x61 and 0x70. An event without data leaves
        // hex empty, and the loop does not run.
        for (size_t k = 0; k + 1 < hex.size(); k += 2) {
            received.bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(k, 2), nullptr, 16)));
        }
        return received;
    }
    return std::nullopt;
}

// One scheduler with its queues serves the whole suite, since it is costly to set up and the tests
// do not change it. The root with its installed applications and model files is new for each test.
class Lanzer2Queues : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test_support::Cupsd::Options options;
        // The queues' printer is never reached: the launcher only asks for
        // its address.
        options.stubBackends = {"socket"};
        cupsd_ = std::make_unique<test_support::Cupsd>(options);
        // Nothing is reported from here; SetUp looks at running() and ready_ again and skips or
        // fails each test.
        if (!cupsd_->running()) {
            return;
        }
        const fs::path ppds = VORNA_PPD_BUILD_DIR;
        // The plain model's PPD: a sample's with the model number changed.
        std::string plain = contentsOf(ppds / "Printer384.ppd");
        const size_t number = plain.find("*cupsModelNumber: 384");
        ready_ = number != std::string::npos;
        if (!ready_) {
            return;
        }
        // The changed number leads the launcher to model kPlainModel, which SetUp writes into each
        // test's root.
        plain.replace(number, std::strlen("*cupsModelNumber: 384"), "*cupsModelNumber: " + std::to_string(kPlainModel));
        std::ofstream(cupsd_->dir() / "plain.ppd") << plain;
        const struct {
            const char* queue;
            fs::path ppd;
        } queues[] = {
            {"q181", ppds / "Printer181.ppd"},       {"q384", ppds / "Printer384.ppd"},
            {"q160", ppds / "Printer160.ppd"},       {"q197", ppds / "Printer197.ppd"},
            {"qplain", cupsd_->dir() / "plain.ppd"},
        };
        for (const auto& q : queues) {
            // Once a step has failed ready_ stays false, and no further queue is added.
            ready_ = ready_ && cupsd_->addQueue(q.queue, "socket://127.0.0.1:9100", q.ppd);
            // The description becomes the queue's display name, which the tests look for in the
            // received records.
            const test_support::CommandResult described =
                test_support::runCommand({"lpadmin", "-h", cupsd_->server(), "-p", q.queue, "-D", kDisplayName});
            ready_ = ready_ && described.exitCode == 0;
        }
    }
    static void TearDownTestSuite() { cupsd_.reset(); }

    void SetUp() override
    {
        if (!cupsd_->running()) {
            VORNA_SKIP_OR_FAIL("no private scheduler: " << cupsd_->error());
        }
        // A failed assertion in SetUp keeps the test's body from running, so no test works with
        // half of the queues.
        ASSERT_TRUE(ready_) << cupsd_->error() << cupsd_->errorLog();
        // Only the name is given. The monitor signature and the remote panel support are then 0,
        // which leads to the common status monitor.
        test_support::writeModel(root_, kPlainModel, {{"PrinterName", Value("ZEM9401")}});
    }

    // The receivers are processes of their own and outlive the launcher. All four are told to
    // quit, even after a test that stopped at an assertion, and quitting one that was never
    // started has to succeed too.
    void TearDown() override
    {
        for (const AppPlace& app : kApps) {
            EXPECT_TRUE(test_support::quitRecordingReceiver(root_.path(app.path), ev::fourCharCode(app.signature)));
        }
    }

    fs::path app(App which) const { return root_.path(kApps[which].path); }

    void install(App which) const { test_support::installRecordingReceiver(app(which), kApps[which].signature); }

    test_support::CommandResult runLanzer2(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> argv = {root_.path(kLanzer2).string() + "/Contents/MacOS/Lanzer2"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        // The launcher is expected to hand over and end by itself; the budget turns one that hangs
        // into a failure with a message.
        const test_support::WaitBudget budget(test_support::WaitKind::Child);
        test_support::CommandResult run = test_support::runCommand(argv, {}, {.boundMillis = budget.leftMillis()});
        EXPECT_FALSE(run.timedOut) << budget.ranOutMessage("Lanzer2 to end");
        return run;
    }

    std::vector<std::string> lines(App which) const { return test_support::recordedLines(app(which)); }

    // Counts deliveries only, so an application that was started without an event still gives 0.
    size_t events(App which) const
    {
        size_t count = 0;
        for (const std::string& line : lines(which)) {
            count += line.starts_with("event ") ? 1 : 0;
        }
        return count;
    }

    static inline std::unique_ptr<test_support::Cupsd> cupsd_;
    static inline bool ready_ = false;
    test_support::TempRoot root_;
};

// Each case sets the OS version and the installed and running applications, runs the launcher on
// one queue, and checks the one receiver's record and the silence of the others.
TEST_F(Lanzer2Queues, TheApplicationChosenAndWhatItReceives)
{
    struct Case {
        const char* name;
        const char* queue;
        bool panel;
        const char* os;
        std::set<App> installed;
        std::set<App> running;
        std::optional<App> receiver;  // none: nothing is opened
        // 792 bytes is the _LaunchParam2 that the monitors and the lite panel get, 1296 the
        // _LaunchParam3 of the remote panel.
        size_t length;
        uint32_t signature;
    };
    const uint32_t ownMonitor = 0x457A6277;  // sample 197's own monitor
    const Case cases[] = {
        {"a model without a monitor of its own",
         "qplain",
         false,
         "10.15.7",
         {Statora3, Lite},
         {},
         Statora3,
         792,
         launch::kStatusMonitorSignature},
        {"the remote panel, running",
         "q181",
         true,
         "10.15.7",
         {Panelix, Statora3},
         {Panelix},
         Panelix,
         1296,
         launch::kRemotePanelSignature},
        {"the remote panel, started",
         "q181",
         true,
         "10.15.7",
         {Panelix, Statora3},
         {},
         Panelix,
         1296,
         launch::kRemotePanelSignature},
        {"no remote panel: the lite panel", "q384", true, "10.15.7", {Lite, Statora3}, {}, Lite, 792, 0},
        {"no remote panel and no lite panel: the monitor",
         "q384",
         true,
         "10.15.7",
         {Statora3},
         {},
         Statora3,
         792,
         launch::kStatusMonitorSignature},
        {"the remote panel missing: the lite panel", "q181", true, "10.15.7", {Lite, Statora3}, {}, Lite, 792, 0},
        {"the model's monitor", "q197", false, "10.15.7", {Statora, Lite}, {}, Statora, 792, ownMonitor},
        {"the model's monitor missing: the lite panel", "q197", false, "10.15.7", {Lite, Statora3}, {}, Lite, 792, 0},
        {"an older model without a signature: the monitor",
         "q160",
         false,
         "10.15.7",
         {Statora, Statora3},
         {},
         Statora3,
         792,
         launch::kStatusMonitorSignature},
        {"10.5: never the lite panel for a panel",
         "q384",
         true,
         "10.5.8",
         {Lite, Statora3},
         {},
         Statora3,
         792,
         launch::kStatusMonitorSignature},
        {"10.5: a missing monitor stays missing", "q197", false, "10.5.8", {Lite, Statora3}, {}, std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root_.setOSVersion(c.os);
        // Everything is removed first, so that a case sees only its own applications and no lines
        // recorded in an earlier one.
        for (const App which : {Statora3, Statora, Panelix, Lite}) {
            fs::remove_all(app(which));
        }
        for (const App which : c.installed) {
            install(which);
        }
        // A receiver running beforehand makes the launcher deliver by signature; in the other
        // cases it has to start the application by its path.
        for (const App which : c.running) {
            ASSERT_TRUE(test_support::startRecordingReceiver(app(which)));
        }
        std::vector<std::string> arguments = {"-P", c.queue};
        if (c.panel) {
            arguments.emplace_back("--panel");
        }
        const test_support::CommandResult run = runLanzer2(arguments);
        // The launcher's exit code and its error line are the whole result here; the loop further
        // down checks that no application got an event.
        if (!c.receiver) {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_NE(run.err.find("nothing was opened for \"" + std::string(c.queue) + "\""), std::string::npos)
                << run.err;
        } else {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            // The launcher may end before the receiver has written its line, so the record is
            // waited for.
            ASSERT_TRUE(test_support::waitForRecord(app(*c.receiver), "event "));
            const std::optional<Received> got = lastEvent(lines(*c.receiver));
            ASSERT_TRUE(got);
            EXPECT_EQ(got->head, "6170706C 4949444D 666D7363 61707061");
            // An assertion rather than an expectation, because the reads below use fixed offsets
            // into a record of this size.
            ASSERT_EQ(got->bytes.size(), c.length);
            EXPECT_EQ(got->word(0), static_cast<uint32_t>(launch::kModeUser));
            // The signature lies at offset 780 in both records. It is 0 for the lite panel, where
            // the launcher cleared it.
            EXPECT_EQ(got->word(780), c.signature);
            // The display name lies at offset 264 in both records, so one check covers them.
            EXPECT_EQ(got->text(264, 256), kDisplayName);
            if (c.length == sizeof(_LaunchParam3)) {
                // The remote panel's record carries the queue twice, here in its last 512 bytes
                // (784 + 512 = 1296) and again at offset 8.
                EXPECT_EQ(got->text(784, 512), c.queue);
                EXPECT_EQ(got->text(648, 128), "ZE C5100");
                EXPECT_EQ(got->text(8, 128), c.queue);
                EXPECT_EQ(got->text(136, 128), "");
            } else {
                EXPECT_EQ(got->text(8, 256), c.queue);
                // The signature ends at 784 and the record at 792; the eight bytes between them
                // must arrive as zeros.
                EXPECT_EQ(std::vector<uint8_t>(got->bytes.begin() + 784, got->bytes.end()), std::vector<uint8_t>(8));
            }
            // Started once: by the test, or by the launcher.
            size_t starts = 0;
            for (const std::string& line : lines(*c.receiver)) {
                starts += line.starts_with("started ") ? 1 : 0;
            }
            // For a receiver that was already running, a second start would mean that the launcher
            // had missed it and opened it by path.
            EXPECT_EQ(starts, 1u);
        }
        for (const App which : {Statora3, Statora, Panelix, Lite}) {
            // Applications that are not installed are counted too and must give 0, as must all
            // four when nothing is to be opened.
            if (!c.receiver || which != *c.receiver) {
                EXPECT_EQ(events(which), 0u) << kApps[which].path;
            }
            // Receivers have to be gone before the next case, or its launcher would find one
            // running and deliver to it instead of starting the application.
            EXPECT_TRUE(test_support::quitRecordingReceiver(app(which), ev::fourCharCode(kApps[which].signature)));
        }
    }
}

// The launcher gets no arguments here, so the queue can only come from the event that opens it.
TEST_F(Lanzer2Queues, OpenedByTheEventThatNamesTheQueue)
{
    install(Statora3);
    const ev::Event opening = launch::queueEvent("qplain");
    ASSERT_EQ(ev::openApplication(root_.path(kLanzer2).string(), &opening), 0);
    // The launcher is not waited for by a command result as in the other tests; the monitor's
    // record is the sign that it got through.
    ASSERT_TRUE(test_support::waitForRecord(app(Statora3), "event "));
    const std::optional<Received> got = lastEvent(lines(Statora3));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->bytes.size(), sizeof(_LaunchParam2));
    EXPECT_EQ(got->word(780), launch::kStatusMonitorSignature);
    EXPECT_EQ(got->text(8, 256), "qplain");
}

TEST_F(Lanzer2Queues, WithoutAQueueNothingIsOpened)
{
    install(Statora3);
    // In turn: no argument, a mode without a queue, "-P" without its value, and an unknown
    // argument that ends the parsing before the valid queue behind it.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"--panel"}, {"-P"}, {"--bogus", "-P", "q181"}}) {
        const test_support::CommandResult run = runLanzer2(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "usage: Lanzer2 -P queue [--panel]\n");
    }
    // This command line is well formed, so the failure comes from LaunchSTM and the message names
    // the queue instead of showing the usage line.
    const test_support::CommandResult unknown = runLanzer2({"-P", "nowhere"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("nothing was opened for \"nowhere\""), std::string::npos) << unknown.err;
    // No line at all means that the monitor was not even started, which is more than having
    // received no event.
    EXPECT_TRUE(lines(Statora3).empty());
}

}  // namespace
