// The panels' smoke runs on a private X server: with no printing system to
// ask, each opens its window (the remote panel its no-printer alert), paints
// it and ends cleanly with exit 0; over a private scheduler whose queues are
// printer simulators, the remote panel's settings button opens the window of
// the chosen printer's model, whether the user started the panel or the
// queue launcher handed it a queue, and with the maintenance chord held the
// maintenance window; the launcher starts the lite panel for a model without
// the remote panel; the newer settings window's picture, once it has read
// the printer, is pinned.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/launch_event.h"
#include "common/status_files.h"
#include "job_mib_snmpd.h"
#include "platform/events/events.h"
#include "platform/events/launch.h"
#include "test_support/cupsd.h"
#include "test_support/harness_files.h"
#include "test_support/model_files.h"
#include "test_support/printer_agent.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/run_command.h"
#include "test_support/scoped_env.h"
#include "test_support/snmpd.h"
#include "test_support/temp_root.h"
#include "test_support/wait_budget.h"
#include "test_support/wait_until.h"
#include "test_support/xvfb.h"
#include "ui_qt_testing/window_harness.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUtilities = "/Library/Printers/VORNA/ZavadEduzero/Utilities";
TEST(PanelSmoke, EachPanelOpensPaintsAndEndsCleanlyUnderXvfb)
{
    for (const char* program : {VORNA_PANELIX_PROGRAM, VORNA_PANELIX_LITE_PROGRAM}) {
        SCOPED_TRACE(program);
        test_support::TempRoot root;
        const fs::path runtime = root.dir() / "run";
        fs::create_directory(runtime);
        ::chmod(runtime.c_str(), 0700);
        test_support::Xvfb server;
        ASSERT_TRUE(server.ok()) << server.error();
        const test_support::WaitBudget budget(test_support::WaitKind::Window);
        test_support::RunOptions options{.environment = server.smokeEnvironment(), .boundMillis = budget.leftMillis()};
        options.environment.insert(options.environment.end(), {"XDG_RUNTIME_DIR=" + runtime.string(),
                                                               "CUPS_SERVER=" + (root.dir() / "no-scheduler").string()});
        const test_support::CommandResult run = test_support::runCommand({program}, {}, options);
        EXPECT_FALSE(run.timedOut) << budget.ranOutMessage("the panel to open, paint and end") << "\n" << run.err;
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("first paint after"), std::string::npos) << run.err;
    }
}

// Queues read on the direct road of an emulated 10.5, each on a simulated
// printer of its model: "q" of sample 179 (the newer settings window) and
// "older" of sample 178 (the first); an SNMP agent serves their settings,
// which the newer window reads before it is ready. Sample 178 opens its
// settings as it ships; the settings button is disabled for a model with
// generation 03's flag, which every sample of display type 1 or 2 carries,
// so sample 179 is staged without it.
class PanelSettingsSmoke : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_.setOSVersion("10.5.8");
        stageWith(kNewerModel, "KLXPAGES03Support");
        ASSERT_FALSE(HasFatalFailure());
        for (auto& [printer, id] : {std::pair{&newer_, kNewerModel}, std::pair{&older_, kOlderModel}}) {
            ASSERT_TRUE(printer->running()) << printer->error();
            printer->reportStatus(printerState(id));
        }
        ASSERT_TRUE(agent_.running()) << agent_.error();
        snmp_test::pointClientsAt(root_, agent_);
        ASSERT_TRUE(cupsd_.running()) << cupsd_.error();
        fs::create_directories(runtime_);
        ::chmod(runtime_.c_str(), 0700);
        ASSERT_TRUE(server_.ok()) << server_.error();
    }

    // A page printer holding every setting its MIB has an object for, so
    // that its agent answers the settings read.
    static test_support::PrinterState printerState(int32_t model)
    {
        test_support::PrinterState state;
        state.kind = test_support::PrinterKind::PageLanguage;
        state.status.printerID = static_cast<int16_t>(model);
        state.status.statusCode = 3000;
        state.defaults = test_support::everySettingDefaults();
        return state;
    }

    // Stages the sample's model file with the integer key, now 1, set to 0.
    void stageWith(int32_t model, const std::string& key) const
    {
        const std::string file = test_support::modelFolder(model) + "Printer" + std::to_string(model) + ".xml";
        std::string text = root_.readFile(file);
        const std::string set = "<key>" + key + "</key>\n\t<integer>1</integer>";
        const size_t at = text.find(set);
        ASSERT_NE(at, std::string::npos) << file << " " << key;
        text.replace(at, set.size(), "<key>" + key + "</key>\n\t<integer>0</integer>");
        test_support::writeModelText(root_, model, text);
    }

    // The queue comes with the status file a first read leaves, which names
    // its printer. Without one the panel's read asks with model 0's busy
    // flag, and model 0 has no model file: its flag is one for the whole
    // machine, so another test's program holding it fails the read.
    bool addQueue(const std::string& name, const test_support::PrinterSim& printer, int32_t model)
    {
        _ZRKStatus known{};
        known.printerID = static_cast<int16_t>(model);
        known.pIOXType = kTCPIP;
        return cupsd_.addQueue(name, printer.deviceUri(),
                               std::string(VORNA_PPD_BUILD_DIR) + "/Printer" + std::to_string(model) + ".ppd") &&
               addZRKStatusDFV4(&known, name.c_str(), kTCPIP) == 0;
    }

    // Clicks the settings button once it is enabled and ends once the named
    // window has painted, or, with a shot's file, once it is ready and its
    // picture is written there; with no window named, ends at the first paint.
    std::vector<std::string> smokeEnvironment(const std::string& window, const fs::path& shot = {}) const
    {
        std::vector<std::string> environment = server_.smokeEnvironment();
        environment.insert(environment.end(), {"XDG_RUNTIME_DIR=" + runtime_.string(), "CUPS_SERVER=" + cupsd_.server()});
        if (!window.empty()) {
            environment.insert(environment.end(),
                               {"VORNA_UI_SMOKE_CLICK=iSettingWindowButton", "VORNA_UI_SMOKE_OPENS=" + window});
        }
        if (!shot.empty()) {
            environment.push_back("VORNA_UI_SMOKE_SHOT=" + shot.string());
        }
        return environment;
    }

    static test_support::Cupsd::Options stubbedSocket()
    {
        test_support::Cupsd::Options options;
        options.stubBackends = {"socket"};
        return options;
    }

    static constexpr int32_t kNewerModel = 179;
    static constexpr int32_t kOlderModel = 178;
    // No remote panel.
    static constexpr int32_t kLiteModel = 384;
    static constexpr int16_t kTCPIP = 4;
    test_support::TempRoot root_;
    const fs::path runtime_ = root_.dir() / "run";
    test_support::PrinterSim newer_;
    test_support::PrinterSim older_;
    // Both printers are on the loopback address, where one agent answers.
    test_support::Snmpd agent_{test_support::printerAgentOptions(printerState(kNewerModel))};
    test_support::Cupsd cupsd_{stubbedSocket()};
    test_support::Xvfb server_;
};

// The panel selects the first queue listed; the settings read goes to its
// printer and the window of its model opens.
TEST_F(PanelSettingsSmoke, TheSettingsButtonOpensTheWindowOfTheSelectedPrintersModel)
{
    struct Case {
        const char* queue;  // added before the run
        const test_support::PrinterSim& printer;
        int32_t model;
        const char* window;
        const char* pinned;  // the window's picture once ready, or nullptr
    };
    const Case cases[] = {
        {"q", newer_, kNewerModel, "Setting_2", "setting2-179-xvfb.png"},
        // Listed before "q".
        {"older", older_, kOlderModel, "Setting_1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        ASSERT_TRUE(addQueue(c.queue, c.printer, c.model)) << cupsd_.error();
        const size_t before = c.printer.connections();
        const fs::path shot = c.pinned != nullptr ? root_.dir() / c.pinned : fs::path();
        const test_support::WaitBudget budget(test_support::WaitKind::Window);
        const test_support::CommandResult run = test_support::runCommand(
            {root_.path(kUtilities).string() + "/Panelix.app/Contents/MacOS/Panelix"}, {},
            {.environment = smokeEnvironment(c.window, shot), .boundMillis = budget.leftMillis()});
        EXPECT_FALSE(run.timedOut) << budget.ranOutMessage("Panelix to open its settings window") << "\n" << run.err;
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("opened " + std::string(c.window) + " after"), std::string::npos) << run.err;
        EXPECT_GT(c.printer.connections(), before) << c.printer.describe();
        if (c.pinned != nullptr) {
            EXPECT_EQ(ui_qt_testing::comparePicture(shot.string(), std::string(VORNA_PANEL_TESTS) + "/" + c.pinned), "")
                << run.err;
        }
    }
}

// The queue launcher starts the panel detached with the queue handed over:
// the settings button then reads that queue's printer, not the first listed,
// and opens its settings window, or with the maintenance chord held its
// maintenance window (sample 179 has the high-humidity mode). From 10.6 on a
// model without the remote panel gets the lite panel.
TEST_F(PanelSettingsSmoke, TheQueueLauncherStartsThePanelOfTheHandedOverQueue)
{
    ASSERT_TRUE(addQueue("q", newer_, kNewerModel) && addQueue("older", older_, kOlderModel) &&
                addQueue("lite", older_, kLiteModel))
        << cupsd_.error();
    struct Case {
        const char* osVersion;
        const char* queue;
        const char* hold;    // the chord held at the settings button's click
        const char* window;  // the window the report names
        uint32_t socket;     // the event socket that closes when it ends
    };
    const Case cases[] = {
        {"10.5.8", "q", "", "Setting_2", kernova::launch::kRemotePanelSignature},
        {"10.5.8", "q", "Control+Alt+Shift", "Meintenance", kernova::launch::kRemotePanelSignature},
        {"10.6.8", "lite", nullptr, "PanelixLiteDialog", kernova::launch::kLitePanelSocketSignature},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        root_.setOSVersion(c.osVersion);
        const fs::path report = root_.dir() / (std::string(c.window) + ".txt");
        // The lite panel's window is the first it paints.
        std::vector<std::string> environment = smokeEnvironment(c.hold != nullptr ? c.window : "");
        environment.push_back("VORNA_UI_SMOKE_REPORT=" + report.string());
        if (c.hold != nullptr && *c.hold != '\0') {
            environment.push_back("VORNA_UI_SMOKE_HOLD=" + std::string(c.hold));
        }
        const std::string said =
            c.hold != nullptr ? "opened " + std::string(c.window) + " after" : " ms: " + std::string(c.window) + " of ";
        const test_support::WaitBudget budget(test_support::WaitKind::Window);
        const test_support::CommandResult run = test_support::runCommand(
            {root_.path(kUtilities).string() + "/Lanzer2.app/Contents/MacOS/Lanzer2", "-P", c.queue, "--panel"}, {},
            {.environment = environment, .boundMillis = budget.leftMillis()});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(test_support::waitUntil(
            budget, "the launched panel to open its window",
            [&] { return test_support::readTextFile(report).find(said) != std::string::npos; },
            [&] { return test_support::readTextFile(report); }));
        // Once ended, the panel's event socket takes nothing more.
        const test_support::ScopedEnv runtime("XDG_RUNTIME_DIR", runtime_.string());
        EXPECT_TRUE(test_support::waitUntil(budget, "the panel to end", [&] {
            return platform::events::sendEvent(c.socket, platform::events::openApplicationEvent()) != 0;
        }));
    }
}

}  // namespace
