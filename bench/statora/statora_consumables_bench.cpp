// The consumables tab on Qt's offscreen platform, model 197: the consumables
// page refreshed for a changed record (laid out and painted), a slide of the
// paged tab over its 490 points on the main loop's timer steps, the CPU
// share of a page button's fade in and out, and the order window opened.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/cpu_time.h"
#include "bench/qt_bench_main.h"
#include "common/os_version.h"
#include "fake_menu_window.h"
#include "monitor/app/stm_order_online_window.h"
#include "monitor/app/stm_plist.h"
#include "monitor/app/stm_tab2_button_panel.h"
#include "monitor/app/stm_tab2_main.h"
#include "monitor/app/stm_tab2_view.h"
#include "monitor/status/stm_check_status.h"
#include "monitor/status/stm_tabrix.h"
#include "monitor/status/stm_zrk_status.h"
#include "platform/ui/notification_center.h"
#include "statora_test_util.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora;
namespace ui = platform::ui;

constexpr int32_t kModel = 197;

ui::qt::Application* gApp = nullptr;

// Turns the Qt loop, and with it the main loop's timers, until done holds.
template <class Done>
void spinUntil(Done done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

double measure(std::string_view text)
{
    return 6.0 * static_cast<double>(text.size());
}

class Quiet : public ui::Window::Listener {
    void windowShouldClose(ui::Window&) override {}
};

// Three parts pages, whatever the sample's tables give, so that the tab
// pages and slides.
class PagedEvaluator : public STM_CheckStatus {
public:
    int16_t stm_ReplacementPartsPageCount() const override { return 3; }
    int16_t stm_ReplacementPartsCode(int16_t index) const override { return index == 0 ? 1 : index == 1 ? 10 : 99; }
};

// The sample model in a root of its own, with its record, settings and
// evaluator.
struct Sample {
    Sample()
    {
        root.setOSVersion("10.9.5");
        kernova::resetOSVersionCache();
        tabrix.stm_Tabrix(kModel);
        held.stm_setInformation("Office", 4, &tabrix);
        settings.stm_readPlistData(&tabrix, 4, 0, "Office", "Office");
        evaluator.stm_setInformation(nullptr, nullptr, 4, &tabrix, &held, &settings, nullptr);
        record.statusCode = 1000;
        held.ST_setZRKStatus(&record);
        evaluator.stm_CheckStatus(0);
    }
    ~Sample() { kernova::resetOSVersionCache(); }

    test_support::TempRoot root;
    STM_Tabrix tabrix;
    STM_ZRKStatus held;
    STM_Plist settings;
    PagedEvaluator evaluator;
    _ZRKStatus record{};
    platform::locale::LocalizedStrings strings = statora_test::statoraStrings(root, "");
    platform::locale::LocalizedStrings modelStrings;
    Quiet quiet;
};

// Every level of the record moves, so that each bar and text is set anew.
void BM_ConsumablesRefresh(benchmark::State& state)
{
    Sample sample;
    auto window = gApp->views().window("Status", ui::WindowKind::Normal, sample.quiet);
    STM_Tab2View page(gApp->views(), sample.strings, nullptr, measure);
    page.stm_setInformation(sample.tabrix, sample.modelStrings, sample.evaluator, sample.held, "English");
    window->setContent(ui::column({page.stm_view()}));
    window->show();
    QCoreApplication::processEvents();
    int16_t level = 0;
    for (auto _ : state) {
        level = static_cast<int16_t>((level + 17) % 100);
        for (int16_t* rest :
             {&sample.record.restOfToner, &sample.record.restOfCToner, &sample.record.restOfMToner,
              &sample.record.restOfYToner, &sample.record.amountOfTray, &sample.record.amountOfCassette1}) {
            *rest = level;
        }
        sample.held.ST_setZRKStatus(&sample.record);
        page.stm_upDateSTMStatus();
        QCoreApplication::processEvents();  // laid out and painted
    }
    window->hide();
}
BENCHMARK(BM_ConsumablesRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the page button's turn until the slide stands at its end.
void BM_SlideOver490Points(benchmark::State& state)
{
    Sample sample;
    sample.settings.stm_setReplacePartsPage(1);
    auto window = gApp->views().window("Status", ui::WindowKind::Normal, sample.quiet);
    STM_Tab2Main tab(gApp->views(), gApp->loop(), sample.strings, nullptr, measure);
    tab.stm_setTab2Information(sample.tabrix, sample.modelStrings, {.pages = {{1, 2}, {10, 3}}, .names = {}},
                               sample.evaluator, sample.held, sample.settings, "English");
    window->setContent(tab.stm_view());
    window->show();
    spinUntil([&] { return !tab.slidePosition(); });
    for (auto _ : state) {
        tab.stm_replacementPartsNextPage();
        spinUntil([&] { return !tab.slidePosition(); });
    }
    window->hide();
}
BENCHMARK(BM_SlideOver490Points)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fade in and a fade out of a shown page button (about 4.2 s): the
// process's CPU time over the wall time, in percent.
void BM_PageButtonFades(benchmark::State& state)
{
    Sample sample;
    auto window = gApp->views().window("Status", ui::WindowKind::Normal, sample.quiet);
    stm_Tab2ButtonCtrPanel button(gApp->views(), gApp->loop(), nullptr, "next", "nextBtn2", [] {});
    window->setContent(ui::column({button.view()}));
    window->show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const double cpuBefore = bench::processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        button.mouseEntered();
        spinUntil([&] { return button.alpha() >= 1.0; });
        button.mouseExited();
        spinUntil([&] { return button.alpha() <= 0.0; });
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["cpu_percent"] = 100.0 * (bench::processCpuSeconds() - cpuBefore) / wall;
    }
    window->hide();
}
BENCHMARK(BM_PageButtonFades)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

// The order window made for the printer, shown, laid out and painted.
void BM_OrderWindowOpen(benchmark::State& state)
{
    Sample sample;
    statora_test::FakeWindow statusWindow{3, "Office"};
    ui::NotificationCenter center;
    const STM_URLManager urls{[](platform::cf::Value*) { return nullptr; }};
    const STM_OrderOnlineWindow::PartNumber partNumber = [](std::string_view key) { return std::string(key); };
    for (auto _ : state) {
        STM_OrderOnlineWindow order(gApp->views(), sample.strings, urls, [](const std::string&) {});
        order.stm_setinfomation(statusWindow, sample.tabrix, sample.held, partNumber, sample.settings, center);
        order.initWithPrinterName("Office");
        order.showOrderWindow();
        QCoreApplication::processEvents();  // laid out and painted
        state.PauseTiming();
        order.closeOrderWindow();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OrderWindowOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("VORNA_STAGE_DIR", VORNA_STAGE_DIR, 0);
    return bench::runOffscreenBenchmarks(argc, argv, "statora_consumables_bench", gApp);
}
