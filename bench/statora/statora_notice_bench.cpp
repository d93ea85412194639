// The notice settings window opened on Qt's offscreen platform: a printer's
// settings loaded into the boxes, the window shown, laid out and painted,
// and closed again.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <array>

#include "bench/qt_bench_main.h"
#include "fake_notice_printer.h"
#include "monitor/app/stm_notice_window.h"

namespace {

platform::ui::qt::Application* gApp = nullptr;

void BM_NoticeWindowOpen(benchmark::State& state)
{
    const platform::locale::LocalizedStrings strings;
    statora::STM_NoticeWindow notice(gApp->views(), strings, {[] {}, [](const std::string&) { return true; }});
    std::array<statora_test::FakePrinter, 3> printers;
    std::vector<statora::STM_NoticePrinter*> windows;
    for (size_t i = 0; i < printers.size(); ++i) {
        printers[i].orderOnline = 1;
        printers[i].settings.stm_setNoticeQGuidePath("/Library/Printers/Guides");
        notice.stm_addPopupList(("Office " + std::to_string(i)).c_str());
        windows.push_back(&printers[i]);
    }
    for (auto _ : state) {
        gApp->loop().post([&] {
            QApplication::processEvents();  // laid out and painted
            notice.stm_isWindow()->endModal(statora::STM_NoticeWindow::kNoticeClose);
        });
        benchmark::DoNotOptimize(notice.stm_ShowWindow(windows, true));
    }
}
BENCHMARK(BM_NoticeWindowOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return bench::runOffscreenBenchmarks(argc, argv, "statora_notice_bench", gApp);
}
