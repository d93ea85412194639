// The guide viewer on Qt's offscreen platform: page 1 of the sample
// 40-page user's guide shown (the page count read, the page drawn by the
// job filter's interpreter, laid out and painted), beside the drawing of
// that page alone.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <string>

#include "bench/qt_bench_main.h"
#include "filter/jobrun/sheet_page_drawer.h"
#include "monitor/app/stm_pdf_viewer.h"

namespace {

platform::ui::qt::Application* gApp = nullptr;

const std::string kUsersGuide =
    std::string(VORNA_STAGE_DIR) + "/Library/Printers/VORNA/ZavadEduzero/Guides/C6100/UsersGuide.pdf";

void BM_ViewerShowsPageOne(benchmark::State& state)
{
    const platform::locale::LocalizedStrings strings;
    for (auto _ : state) {
        statora::STM_PDFViewer viewer(
            gApp->views(), strings,
            {.path = kUsersGuide, .modelName = "ZE C6100", .title = "ZE C6100 (MNU001)", .page = 1}, [] {});
        if (!viewer.show() || viewer.pageCount() != 40) {
            state.SkipWithError("the sample user's guide is not staged");
            break;
        }
        QApplication::processEvents();  // laid out and painted
    }
}
BENCHMARK(BM_ViewerShowsPageOne)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the page's picture drawn alone, at the viewer's scale.
void BM_PageOneDrawnAlone(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(statora::stm_renderPDFPage(kUsersGuide, 1, platform::gfx::Rect::make(0, 0, 595, 842),
                                                            statora::STM_PDFViewer::kRenderScale));
    }
}
BENCHMARK(BM_PageOneDrawnAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // The interpreter finds its fonts through the staged root.
    ::setenv("VORNA_ROOT", VORNA_STAGE_DIR, 1);
    filter::jobrun::registerSheetPageDrawer();
    return bench::runOffscreenBenchmarks(argc, argv, "statora_viewer_bench", gApp);
}
