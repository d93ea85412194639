// The jobs tab's table reload with 200 jobs on Qt's offscreen platform: the
// presenter's rows and styles handed to the Qt table view, then laid out
// and painted.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <vector>

#include "bench/qt_bench_main.h"
#include "monitor/app/stm_tab3_view.h"
#include "platform/ui/qt/application.h"
#include "platform/ui/serial_worker.h"
#include "scripted_printer.h"

namespace {

using namespace statora;
using statora_test::ScriptedPrinter;
namespace ui = platform::ui;

constexpr int32_t kJobControl = kJobControlSNMP | kJobControlSpooler | kJobControlReserve;

// Null until runOffscreenBenchmarks, which main hands it to, has set it; the benchmark uses it
// unchecked and so must run under that call.
ui::qt::Application* gApp = nullptr;

// Stands in for both the notifier and the window's listener and ignores what it is told, so no
// reaction adds to the reload's time.
class Quiet : public STM_Notifier, public ui::Window::Listener {
    void stm_notify(std::string_view) override {}
    void windowShouldClose(ui::Window&) override {}
};

void BM_TableReload200(benchmark::State& state)
{
    ScriptedPrinter printer;
    for (uint32_t n = 1; n <= 200; ++n) {
        // Every third job gets state 5: 66 of the 200, the other 134 get 3.
        printer.table.push_back({.number = n, .state = static_cast<int16_t>(n % 3 == 0 ? 5 : 3)});
    }
    STM_CheckJobInfo jobs;
    jobs.stm_setInformation(4, STM_DocInfoModel{true, 0}, &printer, kJobControl, false, statora_test::kMyHost,
                            statora_test::kMyUser, statora_test::kMyOS, "Q", {});
    std::vector<STM_SpoolJobData> none;
    // The list is filled once here; the timed loop reloads the table without asking for the jobs
    // again.
    jobs.stm_checkJobInfo(0, none, 0, 0, 0);
    STM_Plist settings;
    settings.stm_createJobListColumnWidth();
    // No connection is ever opened; it is here because the job operations need a control to refer
    // to.
    STM_SNMPControl unconnected;
    STM_DirectJobOperations operations(unconnected);
    Quiet quiet;
    const platform::locale::LocalizedStrings strings;
    auto window = gApp->views().window("Status", ui::WindowKind::Normal, quiet);
    STM_Tab3View tab(gApp->views(), strings, nullptr, *window);
    ui::SerialWorker worker(gApp->loop());
    tab.stm_setTab3Information(false, jobs, operations, worker, quiet, settings, kJobControl, "Q");
    window->setContent(tab.stm_view());
    window->show();
    // Handles the window's first showing before the loop, so its one-time cost isn't counted.
    QApplication::processEvents();
    for (auto _ : state) {
        tab.stm_upDateSTMStatus();
        // Qt puts off painting until events are handled, so without this call the loop would leave
        // the painting out.
        QApplication::processEvents();  // laid out and painted
    }
    window->hide();
}
BENCHMARK(BM_TableReload200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return bench::runOffscreenBenchmarks(argc, argv, "statora_tab_bench", gApp);
}
