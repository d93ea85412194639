// The remote panel's printer reads and status-sheet routes on the served OS
// version: each goes as a command job through a private scheduler, whose
// queue runs the command filter against the printer simulator.

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cmdaccess/busy_flag.h"
#include "common/status_files.h"
#include "direct_test_support.h"
#include "modeltables/tabrix.h"
#include "panel/host_commands.h"
#include "panel/main_controller.h"
#include "panel/meintenance_controller.h"
#include "panel/mib_info.h"
#include "panel/mono_diagnosis_sheet.h"
#include "panel/pdl_commands.h"
#include "panel/printer_reads.h"
#include "panel/printer_settings.h"
#include "panel/setting_controller2.h"
#include "panel/sheet_commands.h"
#include "panel/status_sheet_controller.h"
#include "platform/cf/plist.h"
#include "platform/core/clock.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/main_loop.h"
#include "snmp/snmp_settings.h"
#include "test_support/command_ppd.h"
#include "test_support/cupsd.h"
#include "test_support/harness_rule.h"
#include "test_support/model_files.h"
#include "test_support/printer_agent.h"
#include "test_support/printer_mib.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/recording_views.h"
#include "test_support/run_command.h"
#include "test_support/scoped_env.h"
#include "test_support/silent_printer_clock.h"
#include "test_support/snmpd.h"
#include "test_support/temp_root.h"
#include "test_support/total_status_text.h"
#include "test_support/wait_until.h"

namespace panel {
namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

// A page printer among the staged samples, which the command filter knows.
constexpr int32_t kModel = 179;
constexpr int16_t kUSB = 1;
constexpr int16_t kTCPIP = 4;
constexpr int16_t kShared = 10;
constexpr char kRoad[] = "road";
constexpr char kDeadRoad[] = "deadroad";
// A queue of our backend whose printer's port is closed.
constexpr char kClosedPort[] = "closedport";
const std::string kAnswer = " ANSWER TOTALSTATUS=";

using Sheets = std::map<std::string, int>;

class PanelCommandRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root_ = std::make_unique<test_support::TempRoot>();
        printer_ = std::make_unique<test_support::PrinterSim>();
        cupsd_ = std::make_unique<test_support::Cupsd>(
            test_support::Cupsd::forOurPrograms(*root_, VORNA_BACKEND, {VORNA_CMDFILT}));
        if (!cupsd_->running() || !printer_->running()) {
            return;
        }
        const fs::path ppd = root_->dir() / "panel.ppd";
        std::ofstream(ppd) << test_support::commandFilterPpd(kModel, VORNA_CMDFILT);
        int closed = 0;
        {
            const test_support::PrinterSim gone;
            closed = gone.port();
        }
        ready_ = cupsd_->addQueue(kRoad, "tcpipvorna://127.0.0.1:" + std::to_string(printer_->port()), ppd) &&
                 cupsd_->addQueue(kDeadRoad, "nowhere://printer", ppd) &&
                 cupsd_->addQueue(kClosedPort, "tcpipvorna://127.0.0.1:" + std::to_string(closed), ppd);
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
        ASSERT_TRUE(cupsd_->waitForIdleQueue(kRoad));
        test_support::PrinterState state;
        state.status.printerID = kModel;
        state.status.statusCode = 0x03E8;
        test_support::TotalStatusA total;
        total.model = kModel;
        total.pages = 1234;
        state.totalStatus = total;
        printer_->reportStatus(state);
        env_.mMajorVersion = 1;
        ASSERT_EQ(PPGetDependEnvironment(kModel, &env_), 0);
    }

    // The sheets the printer has printed, once they reach what is expected
    // (the command job ends after its sender returns).
    static ::testing::AssertionResult sheetsReach(const Sheets& expected)
    {
        auto printed = [] { return printer_->model().state->sheetsPrinted; };
        return test_support::waitUntil(
            test_support::WaitKind::Job, "the printer's sheets", [&] { return printed() == expected; },
            [&] {
                std::string seen;
                for (const auto& [kind, count] : printed()) {
                    seen += kind + " " + std::to_string(count) + "; ";
                }
                return seen;
            });
    }

    static inline std::unique_ptr<test_support::TempRoot> root_;
    static inline std::unique_ptr<test_support::PrinterSim> printer_;
    static inline std::unique_ptr<test_support::Cupsd> cupsd_;
    static inline bool ready_ = false;
    _TabrixEnvironment env_{};
};

TEST_F(PanelCommandRoad, TheStatusReadTakesThePrintersAnswerIntoTheStatusFile)
{
    _ZRKStatus status{};
    ASSERT_EQ(rcpGetPrinterStatus(&env_, &status, kRoad, kTCPIP), RCP_STATUS_OK) << cupsd_->errorLog();
    EXPECT_EQ(status.statusCode, 0x03E8);
    _ZRKStatus stored{};
    ASSERT_EQ(readZRKStatusFromDF(&stored, kRoad, kTCPIP), 0);
    EXPECT_EQ(stored.statusCode, 0x03E8);

    _ZRKStatus dead{};
    EXPECT_EQ(rcpGetPrinterStatus(&env_, &dead, kDeadRoad, kTCPIP), RCP_STATUS_NO_ANSWER);
}

TEST_F(PanelCommandRoad, TheTotalStatusOverUSBIsThePrintersText)
{
    _ZRKStatus status{};
    status.printerID = kModel;
    status.pIOXType = kUSB;
    char address[RCP_ADDRESS_BYTES] = {};
    char text[RCP_TOTAL_STATUS_BYTES] = {};
    const TotalStatusTarget target{kRoad, "", &status, &env_, nullptr};
    ASSERT_EQ(readTotalStatus(target, address, text), 0) << cupsd_->errorLog();
    // The inquiry's answer as the printer words it.
    EXPECT_EQ(std::string(text), kAnswer + test_support::totalStatusText(*printer_->model().state->totalStatus));
}

TEST_F(PanelCommandRoad, EachKindOfThePrintersOwnSheetReachesThePrinter)
{
    Sheets expected;
    const std::pair<int16_t, const char*> kinds[] = {
        {1, "STATUSSHEET"}, {2, "STATUSSHEET"}, {3, "SUPPLYSTATUSSHEET"}, {4, "COVERAGESHEET"}};
    for (const auto& [kind, name] : kinds) {
        SCOPED_TRACE(kind);
        _ZRKStatus status{};
        ASSERT_EQ(rcpPrintStatusSheet2(&status, kRoad, kind), 0) << cupsd_->errorLog();
        ++expected[name];
        ASSERT_TRUE(sheetsReach(expected));
    }
}

// The default-value questions of three models' records as the printer sees
// them: one line per group the model has an item of, in the tables' order,
// between reporting switched on and off. The written model has no group-1
// item, so that line is left out.
TEST_F(PanelCommandRoad, EachModelsDefaultValueQuestionsReachThePrinterByteForByte)
{
    using platform::cf::Value;
    constexpr int32_t kWritten = 9301;
    test_support::writeModel(*root_, kWritten,
                             {{"RCPA4WideSupport", Value(1)},
                              {"DotCorrectionSupport", Value(1)},
                              {"StandBySupport", Value(1)},
                              {"TonerOutErrorSupport", Value(1)}});
    printer_->change(
        [](test_support::PrinterModel& model) { model.state->defaults = test_support::everySettingDefaults(); });
    const std::string on = "\x1b\x01@ZRK \r\n@ZRK RQ STATUS=1\r\n";
    const std::string off = "\x1b\x01@ZRK \r\n@ZRK RQ STATUS=0\r\n";
    const std::string ask = "\x1b\x01@ZRK \r\n@ZRK GD";
    struct Case {
        int32_t model;
        std::string questions;
    };
    const Case cases[] = {
        {179, ask + " WA DL DC UB AF\r\n" + ask + " CM PU AP SG\r\n" + ask + " US DG SZ AC ST MM TE\r\n"},
        {178, ask + " DL PF UB\r\n" + ask + " CM PU AP SG\r\n" + ask + " US DG SZ AC ST MM TE\r\n"},
        {kWritten, ask + " WA DC\r\n" + ask + " ST TE\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        _TabrixEnvironment env{};
        env.mMajorVersion = 1;
        ASSERT_EQ(PPGetDependEnvironment(c.model, &env), 0);
        struct NextFree {
            void operator()(_TabrixEnvironmentNext* next) const { PPReleaseTabrixEnvironmentNext(next); }
        };
        const std::unique_ptr<_TabrixEnvironmentNext, NextFree> next(PPCreateDependEnvironmentNext(c.model));
        ASSERT_NE(next, nullptr);
        const size_t before = printer_->received().size();
        std::string replies;
        ASSERT_EQ(rcpGETDEFAULT(kRoad, kTCPIP, &env, next.get(), replies, _ZRKStatus{}), 0) << cupsd_->errorLog();
        const std::string sent = on + c.questions + off;
        ASSERT_TRUE(printer_->waitForBytes(before + sent.size()));
        EXPECT_EQ(printer_->received().substr(before), sent);
        // One answer per question.
        auto count = [](const std::string& text, const std::string& word) {
            size_t n = 0;
            for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
                ++n;
            }
            return n;
        };
        EXPECT_EQ(count(replies, "DEFAULTVALUE"), count(c.questions, " GD ")) << replies;
    }
}

// A printer that falls silent once asked: the failed read has cancelled the
// channel, and reporting is still switched back on over a new one.
TEST_F(PanelCommandRoad, ADefaultValueReadThatFailsStillSwitchesReportingBackOn)
{
    const std::string on = "\x1b\x01@ZRK \r\n@ZRK RQ STATUS=1\r\n";
    const std::string off = "\x1b\x01@ZRK \r\n@ZRK RQ STATUS=0\r\n";
    const size_t before = printer_->received().size();
    const size_t connections = printer_->connections();
    printer_->setSilent(true);
    std::string replies;
    int32_t result = 0;
    {
        test_support::SilentPrinterClock clock;
        const platform::core::ScopedClock guard(clock);
        // The closing line goes on a new connection, whose connect needs real time.
        clock.silent(200);
        result = rcpGETDEFAULT(kRoad, kTCPIP, &env_, nullptr, replies, _ZRKStatus{});
    }
    printer_->setSilent(false);
    EXPECT_EQ(result, RCP_DEFAULTS_OPENING_READ);
    ASSERT_TRUE(printer_->waitForBytes(before + on.size() + off.size()));
    EXPECT_EQ(printer_->received().substr(before), on + off);
    EXPECT_EQ(printer_->connections(), connections + 2);
    EXPECT_EQ(replies, "");
}

// The settings objects of the queue's printer, from net-snmp's agent at the
// address the scheduler's queue names: through the I/O framework for a
// model of that kind, over UDP for one without; over UDP a queue of no
// network printer leaves every item empty.
TEST_F(PanelCommandRoad, TheMibReadsFindTheQueuesPrinterThroughTheScheduler)
{
    test_support::PrinterState state;
    state.defaults = {{"ST", "1800"}};
    test_support::Snmpd agent(test_support::printerAgentOptions(state));
    if (!agent.running()) {
        VORNA_SKIP_OR_FAIL(agent.error());
    }
    platform::cf::Value settings;
    settings.set(snmp::kKeyAgentPort, static_cast<int64_t>(agent.port()));
    root_->writeFile(snmp::kSettingsPath, platform::cf::writeXmlPlist(settings));
    _TabrixEnvironment env{};
    env.mPrinterID = kModel;
    env.mStandBySupport = 1;
    struct Case {
        const char* queue;
        int32_t ipv6Model;
        bool read;
    };
    // (The framework road to a printer it cannot reach waits out its tries.)
    for (const Case& c : {Case{kRoad, 1, true}, Case{kRoad, 0, true}, Case{kDeadRoad, 0, false}}) {
        SCOPED_TRACE(std::string(c.queue) + (c.ipv6Model != 0 ? " over the framework" : " over UDP"));
        _TabrixEnvironmentNext next{};
        next.mIPV6SupportModel = c.ipv6Model;
        MibItems items;
        const int32_t result = rcpMibInfo(c.queue, "", kTCPIP, &env, &next, items);
        EXPECT_EQ(result == 0, c.read) << result;
        const MibItems read{{"vpPrtStandbyTimeout", 30}, {"vpPrtStandbyOnOff", 1}};
        const MibItems empty{{"vpPrtStandbyTimeout", std::nullopt}, {"vpPrtStandbyOnOff", std::nullopt}};
        EXPECT_EQ(items, c.read ? read : empty);
    }
    root_->writeFile(snmp::kSettingsPath, platform::cf::writeXmlPlist(platform::cf::Value()));
}

// The command job carries its bytes as text that ends at the first zero, so
// an HB02 settings record, which holds zeros, is refused rather than handed
// to the printer cut short.
TEST_F(PanelCommandRoad, AnHB02RecordIsRefusedRatherThanSentCut)
{
    std::vector<uint8_t> record(kHB02SettingBytes, 0);
    ASSERT_TRUE(SetCmdMakeHB02(record.data(), 1));
    record[10] = 2;
    _ZRKStatus status{};
    PrinterCommandLink link(env_, status, kRoad, kUSB);
    EXPECT_EQ(link.sendCommand(record), -50);
    const std::string head(record.begin(), record.begin() + 7);
    EXPECT_EQ(printer_->received().find(head), std::string::npos);
}

// The sheet routes of both panels with the system's own services: what the
// printer prints, and what the sheet program is handed.
TEST_F(PanelCommandRoad, TheSheetRoutesReachThePrinterThroughTheScheduler)
{
    struct Launched {
        std::mutex mutex;
        std::vector<_LaunchParam3> records;
    } launched;
    SheetServices services = systemSheetServices();
    services.sheetApp = [](int32_t) { return 1; };
    services.launch = [&launched](int32_t, const _LaunchParam3& record, const _ZRKStatus&) {
        const std::lock_guard lock(launched.mutex);
        launched.records.push_back(record);
        return 0;
    };
    platform::locale::LocalizedStrings strings;
    ui::MainLoop loop;
    test_support::RecordingViews views;
    struct NoListener : ui::Window::Listener {
        void windowShouldClose(ui::Window&) override {}
    } listener;
    const std::unique_ptr<ui::Window> window = views.window("MainWindow", ui::WindowKind::Normal, listener);
    std::vector<bool> busy;
    auto panel = [&](bool lite) {
        return std::make_unique<StatusSheetController>(views, loop, strings, services, *window, lite,
                                                       [&busy](bool now) { busy.push_back(now); });
    };
    const std::unique_ptr<StatusSheetController> remote = panel(false);
    const std::unique_ptr<StatusSheetController> lite = panel(true);

    struct Case {
        const char* name;
        bool lite;
        const char* queue;
        int16_t ioType;
        bool shared;
        bool hostDrawn;
        uint32_t variation;
        Sheets printed;     // what the printer prints
        bool launched;      // whether the sheet program is handed a record
        const char* alert;  // nullptr: none
    };
    const Sheets statusSheet{{"STATUSSHEET", 1}};
    const Case cases[] = {
        {"printer's own sheet", false, kRoad, kTCPIP, false, false, 0, statusSheet, false, nullptr},
        {"shared queue's command job", false, kRoad, kShared, true, false, 0, statusSheet, false, nullptr},
        {"host-drawn over USB", false, kRoad, kUSB, false, true, 0, {}, true, nullptr},
        {"printer gone", false, kDeadRoad, kTCPIP, false, false, 0, {}, false, "ALERT_GetStatusErr"},
        {"lite: printer's own sheet", true, kRoad, kTCPIP, false, false, 0, statusSheet, false, nullptr},
        {"lite: the choice's bit gives the printer's sheet", true, kRoad, kTCPIP, false, false, 1, statusSheet, false,
         nullptr},
        {"lite: shared queue's command job", true, kRoad, kShared, true, false, 0, statusSheet, false, nullptr},
        {"lite: host-drawn over USB", true, kRoad, kUSB, false, true, 0, {}, true, nullptr},
    };
    const std::string totalText = kAnswer + test_support::totalStatusText(*printer_->model().state->totalStatus);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printer_->change([](test_support::PrinterModel& model) { model.state->sheetsPrinted.clear(); });
        {
            const std::lock_guard lock(launched.mutex);
            launched.records.clear();
        }
        views.clear();
        if (c.alert != nullptr) {
            views.answerAlert("SheetAlert", 0);
        }
        SheetRequest request;
        request.printer = {kModel, c.ioType, c.queue, c.queue, "Laser", ""};
        request.env = env_;
        request.next.mRCPStatusSheetSupport = c.hostDrawn ? 1 : 0;
        request.next.mRCPStatusSheetVariation = c.variation;
        request.shared = c.shared;
        (c.lite ? lite : remote)->doStatusSheet(request);
        const test_support::WaitBudget budget(test_support::WaitKind::Job);
        while (!busy.empty() && busy.back()) {
            ASSERT_TRUE(loop.waitForWork(budget.leftMillis())) << budget.ranOutMessage("the sheet's route");
            loop.runPending();
        }
        ASSERT_TRUE(sheetsReach(c.printed));
        std::string alert;
        for (const std::string& line : views.lines()) {
            if (line.starts_with("alert SheetAlert: run ")) {
                alert = line;
            }
        }
        EXPECT_EQ(alert, c.alert == nullptr ? ""
                                            : "alert SheetAlert: run warning \"       \" \"" + std::string(c.alert) +
                                                  "\" [ok*] on MainWindow");
        const std::lock_guard lock(launched.mutex);
        ASSERT_EQ(launched.records.size(), c.launched ? 1u : 0u);
        if (c.launched) {
            // Over USB the sheet has the printer's text unchanged.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(launched.records.back().StatusInfo)), totalText);
        }
    }
}

// The newer settings window's read and transmission for sample 179 over the
// default-value questions and command jobs: what is sent comes back from
// the printer, and the user's information list holds it.
TEST_F(PanelCommandRoad, TheSettingsRoundTripReadsBackAndIsStoredInTheInformationList)
{
    const test_support::ScopedEnv user("VORNA_CONSOLE_USER", std::string("tester"));
    printer_->change(
        [](test_support::PrinterModel& model) { model.state->defaults = test_support::everySettingDefaults(); });
    struct NextFree {
        void operator()(_TabrixEnvironmentNext* next) const { PPReleaseTabrixEnvironmentNext(next); }
    };
    const std::unique_ptr<_TabrixEnvironmentNext, NextFree> next(PPCreateDependEnvironmentNext(kModel));
    ASSERT_NE(next, nullptr);
    SettingPrinter usb;
    usb.printerID = kModel;
    usb.ioType = kUSB;
    usb.queue = kRoad;
    usb.env = env_;
    usb.status.printerID = kModel;
    usb.status.pIOXType = kUSB;
    auto read = [&] {
        RCP_Plist settings;
        rcpSetPlistDefaultData(settings, env_, *next);
        const std::unique_ptr<PrinterSettingsRoad> road = printerSettingsRoad(usb, *next);
        readPrinterSettings(settings, *road, usb, *next);
        return settings;
    };
    RCP_Plist settings = read();
    EXPECT_EQ(settings.rcp_Density(), 2);
    EXPECT_EQ(settings.rcp_SleepMode(), 3);

    // The user picks density 4 and standby after 30 minutes; the line is
    // longer than one command job carries.
    settings.rcp_setDensity(4);
    settings.rcp_setSleepMode(4);
    bool reboot = false;
    const std::string command = pdlSettingsCommand(env_, *next, settings, reboot);
    ASSERT_GT(command.size(), kCommandJobBytes);
    PrinterCommandLink link(usb.env, usb.status, kRoad, kUSB);
    ASSERT_EQ(sendJobText(link, command), 0) << cupsd_->errorLog();
    settings.rcp_writePlistData(kRoad);

    const RCP_Plist again = read();
    EXPECT_EQ(again.rcp_Density(), 4);
    EXPECT_EQ(again.rcp_SleepMode(), 4);
    const fs::path list = root_->path("/Users/tester/Library/Preferences/VORNALaser/Panelix.plist");
    const test_support::CommandResult stored =
        test_support::runCommand({"python3", "-c",
                                  "import plistlib, sys; d = plistlib.load(open(sys.argv[1], 'rb'))[sys.argv[2]]; "
                                  "print(d['Density'], d['Standby'])",
                                  list.string(), kRoad});
    ASSERT_EQ(stored.exitCode, 0) << stored.err;
    EXPECT_EQ(stored.out, "4 4\n");
}

// While a print job's relay holds the printer's busy flag the command filter
// cannot ask the printer: the mono diagnosis sheet stops at its status
// question with the busy answer, before any sheet job is made (the
// maintenance window shows its connection alert for it).
TEST_F(PanelCommandRoad, TheMonoSheetOfABusyPrinterStopsAtItsStatusQuestion)
{
    cmdaccess_test::SegmentSweeper sweeper;
    const key_t key = makeKey(kModel, kTCPIP);
    sweeper.watch(key);
    ASSERT_GE(shm_alloc(key), 0);
    MaintenancePrinter printer;
    printer.printerID = kModel;
    printer.ioType = kTCPIP;
    printer.queue = kRoad;
    printer.env = env_;
    printer.status.printerID = kModel;
    printer.status.pIOXType = kTCPIP;
    const size_t asked = printer_->connections();
    EXPECT_EQ(printMonoDiagSheet(MeintenanceController::monoSheetLaunch(printer), printer.status, kPanelResources), -10)
        << cupsd_->errorLog();
    EXPECT_EQ(printer_->connections(), asked);
}

// The remote panel's settings button on a printer that is gone: the status
// read, as the command job's entrance asks it twice with its answer wait
// each, ends in the status alert within that bound on the test's clock,
// opens no settings window (whose own reads would wait again), and leaves
// no status job in the queue for later requests to wait behind.
TEST_F(PanelCommandRoad, ADeadPrintersSettingsButtonEndsInTheStatusAlertWithinTheReadsBound)
{
    // Two answer waits of 10 s, and a second for the polls past them.
    constexpr uint64_t kReadBoundMillis = 2 * 10'000 + 1'000;
    platform::core::SimulatedClock clock(0);
    const platform::core::ScopedClock guard(clock);
    platform::locale::LocalizedStrings strings;
    ui::MainLoop loop;
    test_support::RecordingViews views;
    views.answerAlert("MainAlert", 0);

    _LaunchPrefInfo entry{};
    std::snprintf(entry.QueueName, sizeof entry.QueueName, "%s", kClosedPort);
    std::snprintf(entry.PrinterName, sizeof entry.PrinterName, "%s", kClosedPort);
    std::snprintf(reinterpret_cast<char*>(entry.LaunchParamInfo.PrinterName), sizeof entry.LaunchParamInfo.PrinterName,
                  "%s", kClosedPort);
    // Sample 178 has its settings button enabled as it ships.
    entry.LaunchParamInfo.ID = 178;
    entry.LaunchParamInfo.PIOXType = kTCPIP;
    MainServices services = systemMainServices();
    services.queues = [entry] { return std::vector<_LaunchPrefInfo>{entry}; };
    std::vector<std::string> opened;
    MainWindows windows;
    windows.settings = windows.newerSettings = [&opened](const ChosenPrinter& printer, const _TabrixEnvironment&,
                                                         const _TabrixEnvironmentNext&, bool,
                                                         const _ZRKStatus&) { opened.push_back(printer.printerName); };
    MainController main(views, loop, strings, services, windows, {}, [] {});
    main.start();
    clock.advance(500);
    loop.runPending();
    ASSERT_TRUE(views.find<ui::Window>("MainWindow")->isVisible()) << views.text();

    const uint64_t clicked = clock.nowMillis();
    views.click("MainWindow/iSettingWindowButton");
    const test_support::WaitBudget budget(test_support::WaitKind::Job);
    while (views.text().find("alert MainAlert: run ") == std::string::npos) {
        ASSERT_TRUE(loop.waitForWork(budget.leftMillis())) << budget.ranOutMessage("the status read");
        loop.runPending();
    }
    EXPECT_LE(clock.nowMillis() - clicked, kReadBoundMillis);
    EXPECT_NE(views.text().find("alert MainAlert: run warning \"       \" \"ALERT_GetStatusErr\" [ok*] on MainWindow"),
              std::string::npos)
        << views.text();
    EXPECT_TRUE(opened.empty());
    // No status job the read made stays in the queue for later requests to
    // wait behind (a cancelled one is gone once its filter has stopped).
    const auto activeJobs = [] {
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kClosedPort, 0, CUPS_WHICHJOBS_ACTIVE);
        cupsFreeJobs(count, jobs);
        return count;
    };
    EXPECT_TRUE(test_support::waitUntil(
        test_support::WaitKind::Job, "the status jobs to leave the queue", [&] { return activeJobs() == 0; },
        [&] { return std::to_string(activeJobs()) + " active jobs"; }));
}

}  // namespace
}  // namespace panel
