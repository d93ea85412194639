// The fixture page at 300 dpi in print mode 2: the interpreter through the rendering-library device over the
// installed TessaHB4 (recording, band replay and the bands handed to the output callback), beside the interpreter
// drawing the same page through cairo into the sheet bitmap.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "font_fixture.h"
#include "installed_fixture.h"

namespace {

namespace fs = std::filesystem;

// The fixture page, and the same resources on a blank page: the difference is the drawing, without the set-up that
// each side pays for any page.
struct FixturePage {
    test_support::TempRoot root;
    fs::path pdf = root.dir() / "fixture.pdf";
    fs::path blank = root.dir() / "blank.pdf";
    FixturePage()
    {
        drvdev_test::resourcePage(drvdev_test::kFixturePage).write(pdf);
        drvdev_test::resourcePage("").write(blank);
    }
    const fs::path& page(int64_t which) const { return which == 0 ? pdf : blank; }
};

FixturePage& fixture()
{
    static FixturePage f;
    return f;
}

void BM_FixturePageThroughTessaHB4(benchmark::State& state)
{
    FixturePage& f = fixture();
    drvdev_test::InstalledDevice installed;
    // Enough pages for every round; each round prints page 1 again.
    if (!installed.open(true, 1 << 20, drvdev_test::kFixtureMedia)) {
        state.SkipWithError(("the device over the installed library did not start: " + installed.stderrText).c_str());
        return;
    }
    globalVPParams = installed.job.get();
    installed.device->writePreCommands();
    for (auto _ : state) {
        // The document is opened every round, as the cairo side's renderer does.
        GString name(f.page(state.range(0)).c_str());
        PDFReference doc(&name, nullptr, nullptr, &pdffonts_test::env().params);
        testing::internal::CaptureStderr();
        doc.ProcessingPage(installed.device.get(), 1, drvdev_test::kDpi, 0);
        testing::internal::GetCapturedStderr();
        benchmark::DoNotOptimize(installed.page.raster.pixels.data());
    }
    globalVPParams = nullptr;
    state.counters["bands"] = installed.page.bands;
}
BENCHMARK(BM_FixturePageThroughTessaHB4)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FixturePageThroughCairo(benchmark::State& state)
{
    FixturePage& f = fixture();
    sheet_render::RenderOptions options;
    options.params = &pdffonts_test::env().params;
    for (auto _ : state) {
        auto sheet = sheet_render::renderPage(f.page(state.range(0)), 1, drvdev_test::kDpi, options);
        benchmark::DoNotOptimize(sheet);
    }
}
BENCHMARK(BM_FixturePageThroughCairo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
