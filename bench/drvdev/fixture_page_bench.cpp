// The fixture page at 300 dpi and a whole A4 vector page at 600 dpi in print mode 2: the interpreter through the
// rendering-library device over the installed TessaHB4 (recording, band replay and the bands handed to the output
// callback), beside the interpreter drawing the same page through cairo into the sheet bitmap.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "bench/rate_reporter.h"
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

// A4 at 600 dpi: the tests' colour model with its resolution raised.
constexpr int kDpi600 = 600;
constexpr const char* kA4Media = "media=Custom.595x842 KlxpageResolution=2";

void colourModel600(_TabrixEnvironment& env, _TabrixEnvironmentNext& next)
{
    drvdev_test::colourModel(env, next);
    env.mResolutionList[0] = 2;
    env.mResolutionDefault = 2;
    env.mPaperRecord.ivDPI = kDpi600;
    env.mPaperRecord.ihDPI = kDpi600;
}

// Appends printf-formatted text; the page's numbers need no more than this.
template <typename... Args>
void put(std::string& out, const char* format, Args... args)
{
    char line[160];
    const int n = std::snprintf(line, sizeof line, format, args...);
    out.append(line, static_cast<size_t>(std::min<int>(n, sizeof line - 1)));
}

// A whole A4 page of vector drawing, no images or text: a 22 x 32 grid of cells, each a filled curved shape in its
// own colour and a stroked zigzag of its own width, then a circle clip over the middle holding 40 even-odd filled
// stars and 40 stroked concentric squares.
std::string vectorPageContent()
{
    std::string c;
    constexpr int kCols = 22;
    constexpr int kRows = 32;
    constexpr double kCell = 25.0;
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            const double x = 22.5 + col * kCell;
            const double y = 21.0 + row * kCell;
            put(c, "%.3f %.3f %.3f rg\n", (col * 11 % 23) / 23.0, (row * 7 % 31) / 31.0, ((col + row) % 5) / 5.0);
            put(c, "%.2f %.2f m %.2f %.2f %.2f %.2f %.2f %.2f c %.2f %.2f l h f\n", x + 2, y + 2, x + 8, y + 24, x + 18,
                y - 2, x + 23, y + 20, x + 20, y + 3);
            put(c, "%.3f %.3f %.3f RG %.2f w\n", ((row + 3) % 7) / 7.0, (col % 4) / 4.0, 0.2, 0.25 + (col % 6) * 0.5);
            put(c, "%.2f %.2f m %.2f %.2f l %.2f %.2f l %.2f %.2f l S\n", x + 1, y + 12, x + 8, y + 22, x + 16, y + 4,
                x + 24, y + 14);
        }
    }
    // The clip: a circle of radius 200 pt at the page's centre from four Bezier quarters.
    constexpr double kCx = 297.5;
    constexpr double kCy = 421.0;
    constexpr double kR = 200.0;
    constexpr double kK = kR * 0.5523;
    c += "q\n";
    put(c, "%.2f %.2f m %.2f %.2f %.2f %.2f %.2f %.2f c\n", kCx + kR, kCy, kCx + kR, kCy + kK, kCx + kK, kCy + kR, kCx,
        kCy + kR);
    put(c, "%.2f %.2f %.2f %.2f %.2f %.2f c\n", kCx - kK, kCy + kR, kCx - kR, kCy + kK, kCx - kR, kCy);
    put(c, "%.2f %.2f %.2f %.2f %.2f %.2f c\n", kCx - kR, kCy - kK, kCx - kK, kCy - kR, kCx, kCy - kR);
    put(c, "%.2f %.2f %.2f %.2f %.2f %.2f c h W n\n", kCx + kK, kCy - kR, kCx + kR, kCy - kK, kCx + kR, kCy);
    for (int i = 0; i < 40; ++i) {
        // Five-pointed stars overlapping the clip's edge, filled even-odd so their centres stay open.
        const double sx = kCx - 240 + (i % 8) * 68;
        const double sy = kCy - 240 + (i / 8) * 110;
        put(c, "%.3f %.3f %.3f rg\n", (i % 3) / 3.0, 0.3 + (i % 5) * 0.1, 1.0 - (i % 7) / 7.0);
        put(c, "%.2f %.2f m %.2f %.2f l %.2f %.2f l %.2f %.2f l %.2f %.2f l h f*\n", sx, sy + 50, sx + 29, sy - 40,
            sx - 47, sy + 15, sx + 47, sy + 15, sx - 29, sy - 40);
        put(c, "0 0 0 RG %.2f w %.2f %.2f %.2f %.2f re S\n", 0.5 + (i % 4), kCx - 5 * (i + 1), kCy - 5 * (i + 1),
            10.0 * (i + 1), 10.0 * (i + 1));
    }
    c += "Q\n";
    return c;
}

// An A4 page of the content.
pdf_files::PdfBuilder a4Page(std::string_view content)
{
    pdf_files::PdfBuilder b = pdf_files::onePage(content);
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>");
    return b;
}

// The vector page and a blank A4 page (each side's set-up at 600 dpi).
struct VectorPage {
    test_support::TempRoot root;
    fs::path pdf = root.dir() / "vector.pdf";
    fs::path blank = root.dir() / "blank.pdf";
    VectorPage()
    {
        a4Page(vectorPageContent()).write(pdf);
        a4Page("").write(blank);
    }
    const fs::path& page(int64_t which) const { return which == 0 ? pdf : blank; }
};

VectorPage& vectorPage()
{
    static VectorPage v;
    return v;
}

void BM_VectorPage600ThroughTessaHB4(benchmark::State& state)
{
    VectorPage& v = vectorPage();
    drvdev_test::InstalledDevice installed;
    if (!installed.open(true, 1 << 20, kA4Media, colourModel600)) {
        state.SkipWithError(("the device over the installed library did not start: " + installed.stderrText).c_str());
        return;
    }
    globalVPParams = installed.job.get();
    installed.device->writePreCommands();
    for (auto _ : state) {
        GString name(v.page(state.range(0)).c_str());
        PDFReference doc(&name, nullptr, nullptr, &pdffonts_test::env().params);
        testing::internal::CaptureStderr();
        doc.ProcessingPage(installed.device.get(), 1, kDpi600, 0);
        testing::internal::GetCapturedStderr();
        benchmark::DoNotOptimize(installed.page.raster.pixels.data());
    }
    globalVPParams = nullptr;
    state.SetItemsProcessed(state.iterations());
    state.counters["bands"] = installed.page.bands;
}
BENCHMARK(BM_VectorPage600ThroughTessaHB4)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_VectorPage600ThroughCairo(benchmark::State& state)
{
    VectorPage& v = vectorPage();
    sheet_render::RenderOptions options;
    options.params = &pdffonts_test::env().params;
    for (auto _ : state) {
        auto sheet = sheet_render::renderPage(v.page(state.range(0)), 1, kDpi600, options);
        benchmark::DoNotOptimize(sheet);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VectorPage600ThroughCairo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Milliseconds a page from a rate in millions of pages a second; 0 when the case did not run.
double msPerPage(const std::map<std::string, double>& rates, const std::string& name)
{
    const auto it = rates.find(name);
    return it == rates.end() || it->second <= 0 ? 0.0 : 1e-3 / it->second;
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::runWithRates(argc, argv, [](const std::map<std::string, double>& r) {
        const double hb4 = msPerPage(r, "BM_VectorPage600ThroughTessaHB4/0");
        const double hb4Blank = msPerPage(r, "BM_VectorPage600ThroughTessaHB4/1");
        const double cairo = msPerPage(r, "BM_VectorPage600ThroughCairo/0");
        const double cairoBlank = msPerPage(r, "BM_VectorPage600ThroughCairo/1");
        if (hb4 > 0 && cairo > 0) {
            std::printf("A4 vector page at 600 dpi: TessaHB4 %.1f ms, cairo %.1f ms, ratio %.2f\n", hb4, cairo,
                        hb4 / cairo);
        }
        if (hb4 > hb4Blank && cairo > cairoBlank && hb4Blank > 0 && cairoBlank > 0) {
            std::printf("drawing (page - blank): TessaHB4 %.1f ms, cairo %.1f ms, ratio %.2f\n", hb4 - hb4Blank,
                        cairo - cairoBlank, (hb4 - hb4Blank) / (cairo - cairoBlank));
        }
    });
}
