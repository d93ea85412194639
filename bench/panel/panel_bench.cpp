// The remote panel's settings window at the printer simulator on loopback,
// on the direct road of an emulated OS 10.5: opening the window with the
// printer's status read, beside the status read alone; a transmission
// (status refresh and the settings line on the worker), beside the bare
// send of the same line; the main window shown for 20 queues; the newer
// settings window of sample 179 with its printer read over the MIB and over
// the default values, beside its page alone and the MIB requests alone; the
// status-sheet button's click to the host-drawn sheet's job submitted at a
// private scheduler, beside the plug-in's sheet alone.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modeltables/tabrix.h"
#include "panel/main_controller.h"
#include "panel/mib_info.h"
#include "panel/printer_reads.h"
#include "panel/setting2_pdl.h"
#include "panel/setting_controller.h"
#include "panel/setting_controller2.h"
#include "panel/settings_commands.h"
#include "panel/sheet_route.h"
#include "platform/cf/plist.h"
#include "sheet_capture.h"
#include "snmp/snmp_settings.h"
#include "status_sheet_test_host.h"
#include "test_support/printer_agent.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/recording_views.h"
#include "test_support/scoped_env.h"
#include "test_support/snmpd.h"
#include "test_support/temp_root.h"
#include "test_support/total_status_text.h"

namespace {

constexpr char kQueue[] = "Office";
constexpr int16_t kTCPIP = 4;
constexpr uint64_t kBound = 10000;

// One printer for all runs: a root of OS 10.5 and the simulator answering.
struct Bench {
    Bench()
    {
        ::setenv("VORNA_STAGE_DIR", VORNA_BENCH_STAGE_DIR, 0);
        root.emplace();
        root->setOSVersion("10.5.8");
        test_support::PrinterState state;
        state.status.printerID = 181;
        state.status.statusCode = 3000;
        printer.reportStatus(state);
        device.emplace("DEVICE_URI", printer.deviceUri());
        env.mPrinterID = 181;
        env.mRCPSupport = env.mStandBySupport = env.mTonerOutErrorSupport = env.mIFTimeoutSupport = 1;
        env.mStandByCount = 4;
        env.mStandByList[1] = 2;
        env.mStandByList[2] = 3;
        env.mStandByList[3] = 4;
        env.mStandByList[4] = 8;
        env.mStandByDefault = 3;
        env.mIFTimeoutMin = 5;
        env.mIFTimeoutStep = 5;
        env.mIFTimeoutMax = 300;
        env.mIFTimeoutDefault = 60;
    }

    panel::SettingPrinter settingPrinter(const _ZRKStatus& status) const
    {
        panel::SettingPrinter target;
        target.printerID = 181;
        target.ioType = kTCPIP;
        target.queue = kQueue;
        target.env = env;
        target.status = status;
        return target;
    }

    std::optional<test_support::TempRoot> root;
    test_support::PrinterSim printer;
    test_support::ScopedEnv queue{"PRINTER", kQueue};
    std::optional<test_support::ScopedEnv> device;
    test_support::ScopedEnv user{"VORNA_CONSOLE_USER", std::string("bench")};
    _TabrixEnvironment env{};
};

Bench& bench()
{
    static Bench shared;
    return shared;
}

void BM_StatusReadAlone(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        _ZRKStatus status{};
        benchmark::DoNotOptimize(rcpGetPrinterStatus(&b.env, &status, kQueue, kTCPIP));
    }
}
BENCHMARK(BM_StatusReadAlone)->Unit(benchmark::kMillisecond);

void BM_OpenSettingWindowWithStatusRead(benchmark::State& state)
{
    Bench& b = bench();
    const platform::locale::LocalizedStrings strings;
    for (auto _ : state) {
        _ZRKStatus status{};
        rcpGetPrinterStatus(&b.env, &status, kQueue, kTCPIP);
        platform::ui::MainLoop loop;
        test_support::RecordingViews views;
        panel::SettingController window(views, loop, strings, panel::printerCommandLink, nullptr);
        views.whileModal("Setting_1", [&] { views.click("iCancel"); });
        window.showSettingWindow(b.settingPrinter(status), nullptr);
    }
}
BENCHMARK(BM_OpenSettingWindowWithStatusRead)->Unit(benchmark::kMillisecond);

void BM_SettingsLineAlone(benchmark::State& state)
{
    Bench& b = bench();
    panel::RCP_Plist settings;
    settings.rcp_setPlistDefaultData(b.env, nullptr);
    const std::string line = panel::settingsCommand(b.env, nullptr, settings);
    for (auto _ : state) {
        _ZRKStatus status{};
        panel::PrinterCommandLink link(b.env, status, kQueue, kTCPIP);
        benchmark::DoNotOptimize(
            link.sendCommand(std::span(reinterpret_cast<const uint8_t*>(line.data()), line.size())));
    }
}
BENCHMARK(BM_SettingsLineAlone)->Unit(benchmark::kMillisecond);

void BM_Transmission(benchmark::State& state)
{
    Bench& b = bench();
    const platform::locale::LocalizedStrings strings;
    for (auto _ : state) {
        state.PauseTiming();
        platform::ui::MainLoop loop;
        test_support::RecordingViews views;
        panel::SettingController window(views, loop, strings, panel::printerCommandLink, nullptr);
        views.whileModal("Setting_1", [&] {
            state.ResumeTiming();
            views.click("iTransmission");
            if (loop.waitForWork(kBound)) {
                loop.runPending();
            }
            state.PauseTiming();
        });
        window.showSettingWindow(b.settingPrinter(_ZRKStatus{}), nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Transmission)->Unit(benchmark::kMillisecond);

// The UI thread during a transmission's printer I/O (the worker's 1.5 s
// round trip): the longest turn of the main loop's own work and the longest
// gap between two fires of a 4 ms timer beside it, until the worker's
// answer comes; then the answer's own turn (the settings stored, the window
// closed), which is file work after the printer I/O.
void BM_UIThreadDuringTransmission(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto millis = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    Bench& b = bench();
    const platform::locale::LocalizedStrings strings;
    double longestWork = 0;
    double longestGap = 0;
    double longestAnswer = 0;
    for (auto _ : state) {
        platform::ui::MainLoop loop;
        test_support::RecordingViews views;
        panel::SettingController window(views, loop, strings, panel::printerCommandLink, nullptr);
        views.whileModal("Setting_1", [&] {
            std::vector<Clock::time_point> beats{Clock::now()};
            const platform::ui::Timer beat = loop.startTimer(4, true, [&] { beats.push_back(Clock::now()); });
            Clock::time_point turnStart = Clock::now();
            views.click("iTransmission");
            double turn = millis(Clock::now() - turnStart);
            const Clock::time_point bound = Clock::now() + std::chrono::milliseconds(kBound);
            while (views.find<platform::ui::Window>("Setting_1")->isVisible() && Clock::now() < bound) {
                longestWork = std::max(longestWork, turn);
                loop.waitForWork(1);
                turnStart = Clock::now();
                loop.runPending();
                turn = millis(Clock::now() - turnStart);
            }
            // The last turn ran the answer.
            longestAnswer = std::max(longestAnswer, turn);
            for (size_t i = 1; i < beats.size() && beats[i] <= turnStart; ++i) {
                longestGap = std::max(longestGap, millis(beats[i] - beats[i - 1]));
            }
        });
        window.showSettingWindow(b.settingPrinter(_ZRKStatus{}), nullptr);
    }
    state.counters["longest_work_ms"] = longestWork;
    state.counters["longest_gap_ms"] = longestGap;
    state.counters["answer_turn_ms"] = longestAnswer;
}
BENCHMARK(BM_UIThreadDuringTransmission)->Iterations(3)->Unit(benchmark::kMillisecond);

// The main window built and shown for 20 queues of the sample model, its
// model records read from the staged model tables each time.
void BM_MainWindowWith20Queues(benchmark::State& state)
{
    bench();
    const platform::locale::LocalizedStrings strings;
    panel::MainServices services = panel::systemMainServices();
    services.queues = [] {
        std::vector<_LaunchPrefInfo> queues;
        for (int i = 0; i < 20; ++i) {
            _LaunchPrefInfo record{};
            const std::string queue = "Office" + std::to_string(i);
            const std::string display = i % 5 == 0 ? "Laser" : "Laser " + std::to_string(i);
            std::snprintf(record.QueueName, sizeof record.QueueName, "%s", queue.c_str());
            std::snprintf(record.PrinterName, sizeof record.PrinterName, "%s", display.c_str());
            std::snprintf(reinterpret_cast<char*>(record.LaunchParamInfo.PrinterName), 256, "%s", queue.c_str());
            std::snprintf(reinterpret_cast<char*>(record.LaunchParamInfo.PrinterNameIOType), 256, "%s",
                          display.c_str());
            record.LaunchParamInfo.ID = 181;
            record.LaunchParamInfo.PIOXType = kTCPIP;
            queues.push_back(record);
        }
        return queues;
    };
    for (auto _ : state) {
        platform::ui::MainLoop loop;
        test_support::RecordingViews views;
        panel::MainController window(views, loop, strings, services, {}, {}, [] {});
        window.setPrinterPopupMenu();
        if (!views.find<platform::ui::Window>("MainWindow")->isVisible()) {
            state.SkipWithError("the main window was not shown");
            break;
        }
    }
}
BENCHMARK(BM_MainWindowWith20Queues)->Unit(benchmark::kMillisecond);

// Sample 179 on the shared printer, whose settings net-snmp's agent serves
// as MIB objects too.
struct NewerBench {
    NewerBench() : b(bench())
    {
        b.printer.change(
            [](test_support::PrinterModel& model) { model.state->defaults = test_support::everySettingDefaults(); });
        agent = std::make_unique<test_support::Snmpd>(test_support::printerAgentOptions(*b.printer.model().state));
        platform::cf::Value settings;
        settings.set(snmp::kKeyAgentPort, static_cast<int64_t>(agent->port()));
        b.root->writeFile(snmp::kSettingsPath, platform::cf::writeXmlPlist(settings));
        env.mMajorVersion = 1;
        ok = agent->running() && PPGetDependEnvironment(179, &env) == 0;
        if (_TabrixEnvironmentNext* made = PPCreateDependEnvironmentNext(179)) {
            next = *made;
            PPReleaseTabrixEnvironmentNext(made);
        } else {
            ok = false;
        }
    }

    panel::SettingPrinter printer(int32_t ioType) const
    {
        panel::SettingPrinter target;
        target.printerID = 179;
        target.ioType = ioType;
        target.queue = kQueue;
        target.env = env;
        target.status.printerID = 179;
        target.status.pIOXType = static_cast<int16_t>(ioType);
        return target;
    }

    Bench& b;
    std::unique_ptr<test_support::Snmpd> agent;
    _TabrixEnvironment env{};
    _TabrixEnvironmentNext next{};
    bool ok = false;
};

NewerBench& newerBench()
{
    static NewerBench shared;
    return shared;
}

void BM_NewerPageBuilt(benchmark::State& state)
{
    NewerBench& n = newerBench();
    const platform::locale::LocalizedStrings strings;
    panel::RCP_Plist settings;
    for (auto _ : state) {
        test_support::RecordingViews views;
        panel::Setting2_PDL page(views, strings, "en", [](int32_t, int32_t) {});
        page.setSettingPopupMenu(n.env, n.next, kQueue, _ZRKStatus{}, false, kTCPIP, settings);
        page.rcpSetUIValueFromPlist();
    }
}
BENCHMARK(BM_NewerPageBuilt)->Unit(benchmark::kMillisecond);

// The three GetRequests over UDP (the model's objects, read from a queue
// named after the agent's address).
void BM_MibRequestsAlone(benchmark::State& state)
{
    NewerBench& n = newerBench();
    if (!n.ok) {
        state.SkipWithError("no agent or sample model");
        return;
    }
    _TabrixEnvironmentNext udp = n.next;
    udp.mIPV6SupportModel = 0;
    for (auto _ : state) {
        panel::MibItems items;
        if (panel::rcpMibInfo("127.0.0.1q", "", kTCPIP, &n.env, &udp, items) != 0 || !items["vpPrtDensity"]) {
            state.SkipWithError("the agent did not answer");
            break;
        }
    }
}
BENCHMARK(BM_MibRequestsAlone)->Unit(benchmark::kMillisecond);

void openNewer(benchmark::State& state, int32_t ioType)
{
    NewerBench& n = newerBench();
    if (!n.ok) {
        state.SkipWithError("no agent or sample model");
        return;
    }
    const platform::locale::LocalizedStrings strings;
    for (auto _ : state) {
        platform::ui::MainLoop loop;
        test_support::RecordingViews views;
        panel::SettingController2 window(views, loop, strings, "en", panel::printerCommandLink,
                                         panel::printerSettingsRoad, nullptr);
        views.whileModal("Setting_2", [&] {
            if (loop.waitForWork(kBound)) {
                loop.runPending();
            }
            views.click("iCancel");
        });
        window.showSettingWindow(n.printer(ioType), &n.next);
        if (window.settings().rcp_Density() != 2) {
            state.SkipWithError("the printer's density was not read");
            break;
        }
    }
}

void BM_NewerWindowOpenOverMib(benchmark::State& state)
{
    openNewer(state, kTCPIP);
}
BENCHMARK(BM_NewerWindowOpenOverMib)->Unit(benchmark::kMillisecond);

void BM_NewerWindowOpenOverDefaults(benchmark::State& state)
{
    Bench& b = newerBench().b;
    b.device.emplace("DEVICE_URI", b.printer.deviceUri() + "?iotype=1");
    openNewer(state, 1);
    b.device.emplace("DEVICE_URI", b.printer.deviceUri());
}
BENCHMARK(BM_NewerWindowOpenOverDefaults)->Unit(benchmark::kMillisecond);

// Sample 179 over USB on the shared printer, its extended record giving the
// host-drawn sheet (support set, no variation bits), and a private scheduler
// whose queue of the same name keeps the sheet's PDF.
struct SheetBench {
    SheetBench() : b(bench())
    {
        b.printer.change([](test_support::PrinterModel& model) {
            test_support::TotalStatusA total;
            total.model = 179;
            total.pages = 1234;
            model.state->totalStatus = total;
        });
        std::string error;
        ok = scheduler.running() && scheduler.addQueue(kQueue, scheduler.passThroughPPD(179), &error);
        if (!ok) {
            std::fprintf(stderr, "no private scheduler: %s %s\n", scheduler.cupsd().error().c_str(), error.c_str());
        }
    }

    panel::MainServices services() const
    {
        panel::MainServices services = panel::systemMainServices();
        services.queues = [] {
            _LaunchPrefInfo record{};
            std::snprintf(record.QueueName, sizeof record.QueueName, "%s", kQueue);
            std::snprintf(record.PrinterName, sizeof record.PrinterName, "Laser");
            std::snprintf(reinterpret_cast<char*>(record.LaunchParamInfo.PrinterName), 256, "%s", kQueue);
            record.LaunchParamInfo.ID = 179;
            record.LaunchParamInfo.PIOXType = kUSB;
            return std::vector<_LaunchPrefInfo>{record};
        };
        services.modelNext = [real = services.modelNext](int32_t printerID, _TabrixEnvironmentNext& next) {
            if (!real(printerID, next)) {
                return false;
            }
            next.mRCPStatusSheetSupport = 1;
            next.mRCPStatusSheetVariation = 0;
            return true;
        };
        return services;
    }

    static constexpr int16_t kUSB = 1;
    Bench& b;
    sheet_capture::CaptureScheduler scheduler;
    bool ok = false;
};

SheetBench& sheetBench()
{
    static SheetBench shared;
    return shared;
}

// The click runs the status and total-status reads on the worker, then the
// plug-in draws the sheet and submits its PDF; the button is enabled again
// once that returned. Each job is let end outside the timing.
void BM_StatusSheetClickToSubmittedJob(benchmark::State& state)
{
    SheetBench& s = sheetBench();
    if (!s.ok) {
        state.SkipWithError("no private scheduler");
        return;
    }
    s.b.device.emplace("DEVICE_URI", s.b.printer.deviceUri() + "?iotype=1");
    const platform::locale::LocalizedStrings strings;
    platform::ui::MainLoop loop;
    test_support::RecordingViews views;
    panel::MainController window(views, loop, strings, s.services(), {}, {}, [] {});
    window.setPrinterPopupMenu();
    // The busy indicator stops once the plug-in has returned.
    const auto stopped = [&views] {
        const std::vector<std::string>& lines = views.lines();
        return std::find(lines.begin(), lines.end(), "progress iProgressSpin: stop") != lines.end();
    };
    views.clear();
    int jobs = s.scheduler.cupsd().jobCount(kQueue);
    for (auto _ : state) {
        views.click("iStatusSheetButton");
        const auto bound = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBound);
        while (!stopped() && std::chrono::steady_clock::now() < bound) {
            if (loop.waitForWork(kBound)) {
                loop.runPending();
            }
        }
        state.PauseTiming();
        if (s.scheduler.cupsd().jobCount(kQueue) != ++jobs) {
            state.SkipWithError("the sheet's job did not reach the scheduler");
            break;
        }
        s.scheduler.cupsd().waitForCompletion(jobs);
        views.clear();
        state.ResumeTiming();
    }
    s.b.device.emplace("DEVICE_URI", s.b.printer.deviceUri());
}
BENCHMARK(BM_StatusSheetClickToSubmittedJob)->Unit(benchmark::kMillisecond)->Iterations(10);

// The plug-in's sheet alone, with the launch record and status the click
// hands it (the printer's total-status answer over USB).
void BM_SheetPluginAlone(benchmark::State& state)
{
    SheetBench& s = sheetBench();
    if (!s.ok) {
        state.SkipWithError("no private scheduler");
        return;
    }
    const std::string text =
        " ANSWER TOTALSTATUS=" + test_support::totalStatusText(*s.b.printer.model().state->totalStatus);
    const _LaunchParam3 launch = panel::sheetLaunchRecord({179, SheetBench::kUSB, kQueue, kQueue, "Laser", ""},
                                                          text.c_str(), static_cast<int32_t>(text.size()));
    _ZRKStatus status{};
    status.printerID = 179;
    status.pIOXType = SheetBench::kUSB;
    const std::string plugin = sheet_capture::pluginPath(179);
    for (auto _ : state) {
        if (ssTestHostPrintSheet(plugin.c_str(), &launch, &status) != 0) {
            state.SkipWithError("the sheet was not printed");
            break;
        }
        state.PauseTiming();
        s.scheduler.cupsd().waitForCompletion(s.scheduler.cupsd().jobCount(kQueue));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SheetPluginAlone)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
