// A whole status window over the Qt views on the offscreen platform, its
// printer a double that answers at once: the user's launch event until the
// details window is shown and painted, one status poll's main-thread share
// (the worker's read is the double's), and one blink step; and, its printer
// holding a status read, the longest gap between turns of the UI thread's
// event loop.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "bench/qt_bench_main.h"
#include "common/launch_event.h"
#include "common/launch_params.h"
#include "common/os_version.h"
#include "monitor/app/stm_application.h"
#include "platform/printcore/fake_print_core.h"
#include "ready_printer.h"
#include "stalling_printer.h"
#include "test_support/temp_root.h"

namespace {

platform::ui::qt::Application* gApp = nullptr;

// The sample's root and the program's side of the monitor.
struct Rig {
    Rig()
    {
        root.setOSVersion("10.6.8");
        kernova::resetOSVersionCache();
        environment.bundleVersion = "5.10";
        environment.measure = [](std::string_view text) { return 6.0 * static_cast<double>(text.size()); };
        environment.makePrinter = [](statora::STM_StatusHandOff&, statora::STM_WindowPrinterSetup) {
            return std::make_unique<statora_test::ReadyPrinter>();
        };
    }
    // Runs the loop (and Qt's events) until done holds.
    static void runUntil(const std::function<bool()>& done)
    {
        while (!done()) {
            QApplication::processEvents();
            gApp->loop().waitForWork(1);
        }
    }

    test_support::TempRoot root;
    const platform::locale::LocalizedStrings strings;
    statora::STM_WindowEnvironment environment{.loop = gApp->loop(), .views = gApp->views(), .strings = strings};
    platform::printcore::FakePrintCore printCore;
};

platform::events::Event userRequest()
{
    _LaunchParam2 record{};
    record.Mode = 2;
    record.ID = 197;
    record.PIOXType = 1;
    std::memcpy(record.PrinterName, "Office", 6);
    std::memcpy(record.PrinterNameIOType, "Office Printer", 14);
    LaunchParam2Swap(&record);
    return kernova::launch::launchEvent(&record, sizeof record);
}

void BM_LaunchToShownWindow(benchmark::State& state)
{
    Rig rig;
    for (auto _ : state) {
        statora::STM_Application application(rig.environment, rig.printCore, [] {});
        benchmark::DoNotOptimize(application.delegate().stm_myEventHandler(userRequest()));
        Rig::runUntil([&] { return application.delegate().windows()[0]->stm_detailsWindowVisible(); });
        QApplication::processEvents();  // laid out and painted
        state.PauseTiming();
        application.delegate().stm_terminate();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaunchToShownWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// A poll whose record changed each time, so that every view is refreshed.
void BM_StatusPoll(benchmark::State& state)
{
    Rig rig;
    statora_test::ReadyPrinter* printer = nullptr;
    rig.environment.makePrinter = [&](statora::STM_StatusHandOff&, statora::STM_WindowPrinterSetup) {
        auto made = std::make_unique<statora_test::ReadyPrinter>();
        printer = made.get();
        return made;
    };
    statora::STM_Application application(rig.environment, rig.printCore, [] {});
    application.delegate().stm_myEventHandler(userRequest());
    auto* window = dynamic_cast<statora::STM_Window*>(application.delegate().windows()[0].get());
    Rig::runUntil([&] { return window->stm_detailsWindowVisible(); });
    bool low = false;
    for (auto _ : state) {
        low = !low;
        printer->statusCode = low ? 2010 : 1000;
        const auto polled = window->controller()->timers().status().intervalMillis();
        window->stm_Status();
        // The poll is done when it has set its interval again.
        Rig::runUntil([&] { return window->controller()->timers().status().intervalMillis() == polled; });
    }
    application.delegate().stm_terminate();
}
BENCHMARK(BM_StatusPoll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BlinkStep(benchmark::State& state)
{
    Rig rig;
    statora::STM_Application application(rig.environment, rig.printCore, [] {});
    application.delegate().stm_myEventHandler(userRequest());
    auto* window = dynamic_cast<statora::STM_Window*>(application.delegate().windows()[0].get());
    Rig::runUntil([&] { return window->stm_detailsWindowVisible(); });
    for (auto _ : state) {
        window->controller()->stm_BlinkIconControl();
    }
    application.delegate().stm_terminate();
}
BENCHMARK(BM_BlinkStep)->Unit(benchmark::kMicrosecond);

// The printer holds the window's first status read: a second of the event
// loop with a 5 ms ticker, the user's refresh every 100 ms, the window's own
// timers running; the longest gap between two ticks.
void BM_StalledPrinterEventGaps(benchmark::State& state)
{
    Rig rig;
    statora_test::StallingPrinter* printer = nullptr;
    rig.environment.makePrinter = [&](statora::STM_StatusHandOff&, statora::STM_WindowPrinterSetup) {
        auto made = std::make_unique<statora_test::StallingPrinter>();
        printer = made.get();
        return made;
    };
    statora::STM_Application application(rig.environment, rig.printCore, [] {});
    application.delegate().stm_myEventHandler(userRequest());
    auto* window = dynamic_cast<statora::STM_Window*>(application.delegate().windows()[0].get());
    qint64 longest = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        int ticks = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
            if (++ticks % 20 == 0) {
                window->stm_Status();
            }
        });
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        ticker.start();
        loop.exec();
    }
    state.counters["longest_gap_ms"] = static_cast<double>(longest) / 1e6;
    state.counters["reads"] = printer->reads();
    printer->release();
    Rig::runUntil([&] { return window->stm_detailsWindowVisible(); });
    application.delegate().stm_terminate();
}
BENCHMARK(BM_StalledPrinterEventGaps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("VORNA_STAGE_DIR", VORNA_STAGE_DIR, 0);
    return bench::runOffscreenBenchmarks(argc, argv, "statora_window_bench", gApp);
}
