// The older monitor's status windows on Qt's offscreen platform: a launch
// event until its window shows, the main thread's share of one status check,
// and the process's CPU time while three windows stand idle.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "bench/cpu_time.h"
#include "bench/qt_bench_main.h"
#include "common/launch_event.h"
#include "common/launch_params.h"
#include "common/os_version.h"
#include "common/status_files.h"
#include "monitor/older/stm_menu.h"
#include "monitor/older/stm_status_window.h"
#include "monitor/older/stm_window_views.h"
#include "older_check_rig.h"
#include "older_window_doubles.h"
#include "platform/printcore/fake_print_core.h"
#include "test_support/model_files.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora3;

platform::ui::qt::Application* gApp = nullptr;

// Turns the Qt loop, sleeping while nothing comes, until `done` holds.
template <class Done>
void spinUntil(Done done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// A root with the sample model 160 and its printer data bundle, and the
// delegate over whole windows for local queues.
class Monitor {
public:
    Monitor()
    {
        // An OS version whose monitor reads the status files itself.
        root_.setOSVersion("10.5.8");
        rig_ = std::make_unique<statora3_test::Rig>(root_, 160, 1, platform::cf::Dict{});
        root_.writeFile(test_support::modelStringsFile(160, "English"), "");
        // Each queue's status is there to read, so the read takes no wait.
        for (const char* queue : {"Q", "Q1", "Q2", "Q3"}) {
            _ZRKStatus record{};
            record.statusCode = 1000;
            addZRKStatusDF(&record, queue, 1);
        }
        menu_ = std::make_unique<STM_Menu>(gApp->loop(), host_, printCore_, strings_, gApp->views(), center_,
                                           statora3_test::quietServices());
    }
    ~Monitor()
    {
        menu_.reset();
        kernova::resetOSVersionCache();
    }

    // The user's request for a local queue, until its window shows.
    STM_OlderStatusWindow& open(const std::string& queue)
    {
        _LaunchParam2 record{};
        record.Mode = kernova::launch::kModeUser;
        record.ID = 160;
        record.PIOXType = 1;
        std::memcpy(record.PrinterName, queue.data(), queue.size());
        std::memcpy(record.PrinterNameIOType, queue.data(), queue.size());
        LaunchParam2Swap(&record);
        host_.made = nullptr;
        menu_->stm_myEventHandler(kernova::launch::launchEvent(&record, sizeof record));
        STM_OlderStatusWindow* window = host_.made;
        spinUntil([window] { return window->views().isVisible(); });
        return *window;
    }
    void end(STM_OlderStatusWindow& window) { menu_->menu().stm_thisWindowEnd(&window); }

private:
    test_support::TempRoot root_;
    test_support::ScopedEnv user_{"VORNA_CONSOLE_USER", std::string("tester")};
    std::unique_ptr<statora3_test::Rig> rig_;
    platform::printcore::FakePrintCore printCore_;
    platform::locale::LocalizedStrings strings_;
    platform::ui::NotificationCenter center_;
    STM_WindowContext context_{gApp->loop(), gApp->views(), center_, strings_, {}, nullptr};
    statora3_test::WholeWindowHost host_{context_};
    std::unique_ptr<STM_Menu> menu_;
};

void BM_LaunchEventToShownWindow(benchmark::State& state)
{
    Monitor monitor;
    for (auto _ : state) {
        STM_OlderStatusWindow& window = monitor.open("Q");
        state.PauseTiming();
        monitor.end(window);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaunchEventToShownWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// CPU time is the main thread's: the read runs on the window's worker; the
// evaluation, the popup decision and the views' updates on the main loop.
void BM_StatusCheckMainThread(benchmark::State& state)
{
    test_support::TempRoot root;
    root.setOSVersion("10.5.8");
    test_support::ScopedEnv user("VORNA_CONSOLE_USER", std::string("tester"));
    statora3_test::Rig rig(root, 160, 1, platform::cf::Dict{});
    const platform::locale::LocalizedStrings strings;
    STM_StatusWindowViews views(gApp->views(), strings, nullptr, nullptr, [](std::string_view) {});
    views.stm_setInformation(statora3_test::windowState(rig, 1));
    platform::ui::SerialWorker worker(gApp->loop());
    views.tab2().stm_setInformation(rig.tabrix, rig.check, rig.zrk, "Q", worker, {});
    // Each read differs from the last, so the main loop's holder shows when
    // a check's main-thread steps have run.
    statora3_test::AnsweringPrinter printer(true);
    STM_WindowRequest request;
    request.launchedByUser = true;
    request.printerID = 160;
    request.ioType = 1;
    request.queueName = "Q";
    request.displayName = "Office";
    STM_MainWindow window(gApp->loop(), printer, views, request, 0, 0, 0);
    window.stm_start();
    const auto shown = [&] { return rig.zrk.stm_ZRKStatus()->statusCode == 1000 + (printer.reads % 2); };
    spinUntil([&] { return printer.reads > 0 && shown(); });
    for (auto _ : state) {
        const int before = printer.reads;
        window.stm_Status();
        spinUntil([&] { return printer.reads != before && shown(); });
    }
    window.stm_stopTimer();
}
BENCHMARK(BM_StatusCheckMainThread)->Unit(benchmark::kMillisecond);

// Three windows left alone for five seconds: the process's CPU time over
// the wall time, in percent.
void BM_IdleThreeWindows(benchmark::State& state)
{
    Monitor monitor;
    STM_OlderStatusWindow* windows[] = {&monitor.open("Q1"), &monitor.open("Q2"), &monitor.open("Q3")};
    for (auto _ : state) {
        const double cpuBefore = bench::processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        QEventLoop idle;
        QTimer::singleShot(5000, &idle, &QEventLoop::quit);
        idle.exec();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["cpu_percent"] = 100.0 * (bench::processCpuSeconds() - cpuBefore) / wall;
    }
    for (STM_OlderStatusWindow* window : windows) {
        monitor.end(*window);
    }
}
BENCHMARK(BM_IdleThreeWindows)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return bench::runOffscreenBenchmarks(argc, argv, "statora3_window_bench", gApp);
}
