// The mark drawer: making it and running the pre-flight of a PNG stamp and
// a table's trust pattern, beside reading the two files; fitting a 64-point
// preset stamp to half an A4 page at 600 dpi, beside the same size search
// with cairo's cairo_text_extents as the measure; and drawing into an A4
// page bitmap at 600 dpi: a text stamp and six header positions beside
// cairo's fill of the same area, the preset watermark beside cairo painting
// its cell as a repeated pattern over the page.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/marks.h"
#include "common/hex_text.h"
#include "filter/jobrun/sheet_page_drawer.h"
#include "filter/security/security.h"
#include "model_job.h"
#include "platform/cf/url.h"
#include "platform/gfx/context.h"
#include "platform/gfx/image.h"
#include "platform/gfx/pdf_page_drawer.h"
#include "security_job.h"
#include "test_support/temp_root.h"
#include "test_support/tint_block_test_support.h"

namespace {

using platform::gfx::Rect;

constexpr const char* kStamp = "/tmp/VORNALaser/Stampmarks/stamp.png";
// Half of an A4 page at 600 dpi.
constexpr double kHalfWidth = 4960 / 2.0;
constexpr double kHalfHeight = 7016 / 2.0;

// Free texts travel as nibble text.
std::string nibbles(std::string text)
{
    text.resize(256);
    HexToChar(text.data());
    return text.c_str();
}

// A root with a 256 x 256 PNG stamp in the mark folder and a pattern table
// of 64-dot patterns for the job's requests, and a job that asks for both.
struct MarkedJob {
    test_support::TempRoot root;
    std::unique_ptr<filter::job::GlobalVPParams> params;
    std::string table;

    MarkedJob()
    {
        std::filesystem::create_directories(root.path("/tmp/VORNALaser/Stampmarks"));
        std::vector<uint8_t> px(256 * 256 * 4);
        for (size_t i = 0; i < px.size(); ++i) {
            px[i] = static_cast<uint8_t>(i * 7 / 5);
        }
        platform::gfx::writePNGFile(root.path(kStamp).string(), px.data(), 256, 256, 256 * 4,
                                    platform::gfx::PixelLayout::RGBAPremultipliedLast);
        const tintblock_test::Bytes bytes = bench::oneBitTrustTable();
        table = "/Res/VPPTB.tbl";
        root.writeFile(table, std::string(bytes.begin(), bytes.end()));
        const std::string folder = root.path("/Res").string() + "/";
        params = renderdev_test::makeModelJob(
            [folder](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
                env.mTrustMarkSupportMode = 0x201;
                security_test::a4At600(env);
                env.mResourceURL[0] = static_cast<uint8_t>(folder.size());
                std::memcpy(env.mResourceURL + 1, folder.data(), folder.size());
                const char name[] = "VPPTB.tbl";
                env.mPatternName[0] = sizeof name - 1;
                std::memcpy(env.mPatternName + 1, name, sizeof name - 1);
            },
            ("KlxpageResolution=2 KlxpageUserName=" + nibbles("alice") + " KlxpageStampTextFontName=LiberationSans")
                .c_str());
        _LayoutParam& layout = params->userParams().record().layout;
        layout.stampMark = 1;
        layout.stampType = 5;
        layout.stampMarkNo = 40;
        const std::string url = platform::cf::fileURLFromPath(root.path(kStamp).string());
        std::strncpy(layout.stampName, url.c_str(), sizeof layout.stampName - 1);
        layout.security.isTrustMark = 1;
    }
    ~MarkedJob() { filter::job::test::setFakeModels({}); }
};

void BM_SecurityWithPreflight(benchmark::State& state)
{
    MarkedJob job;
    const filter::security::MarkRoads roads{1u << 5, false, filter::security::TrustRoad::BandLayer, 0};
    for (auto _ : state) {
        filter::security::Security security(*job.params);
        if (!security.preflight(roads)) {
            state.SkipWithError("the pre-flight refused the marks");
            return;
        }
        benchmark::DoNotOptimize(security.trustPattern());
    }
}
BENCHMARK(BM_SecurityWithPreflight)->Unit(benchmark::kMicrosecond);

// Baseline: the stamp and the table read whole from their files.
void BM_ReadStampAndTable(benchmark::State& state)
{
    MarkedJob job;
    const std::string files[] = {job.root.path(kStamp).string(), job.root.path(job.table).string()};
    for (auto _ : state) {
        for (const std::string& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            benchmark::DoNotOptimize(bytes.data());
        }
    }
}
BENCHMARK(BM_ReadStampAndTable)->Unit(benchmark::kMicrosecond);

void BM_FitPresetStamp(benchmark::State& state)
{
    MarkedJob job;
    filter::security::Security security(*job.params);
    _UserStampInfo stamp{};
    for (auto _ : state) {
        if (security.createStampInfo(&stamp, 23, Rect::make(0, 0, 2 * kHalfWidth, 2 * kHalfHeight)) != 0) {
            state.SkipWithError("no size fits");
            return;
        }
        // The record's address, not its float: a float lvalue handed to
        // DoNotOptimize came back damaged in GCC 12 release builds.
        benchmark::DoNotOptimize(&stamp);
        benchmark::ClobberMemory();
    }
    state.counters["size"] = stamp.fontSize;
}
BENCHMARK(BM_FitPresetStamp)->Unit(benchmark::kMillisecond);

// The peer: the same search from 64 points, doubling the step until the
// text reaches half the page, then halving it, each size measured with
// cairo_text_extents in the same font family.
void BM_FitWithCairoTextExtents(benchmark::State& state)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    const auto reaches = [cr](double size) {
        cairo_set_font_size(cr, size);
        cairo_text_extents_t ink;
        cairo_text_extents(cr, "alice", &ink);
        cairo_font_extents_t font;
        cairo_font_extents(cr, &font);
        return std::max(ink.width, ink.x_advance) >= kHalfWidth || font.ascent + font.descent >= kHalfHeight;
    };
    double fitted = 0;
    for (auto _ : state) {
        int below = 0;
        int at = -1;
        for (int stride = 1; at < 0; stride *= 2) {
            const int k = std::min(below + stride, 2000 - 64);
            (reaches(64 + k) ? at : below) = k;
        }
        while (at - below > 1) {
            const int mid = below + (at - below) / 2;
            (reaches(64 + mid) ? at : below) = mid;
        }
        fitted = 64 + at;
        benchmark::DoNotOptimize(&fitted);
        benchmark::ClobberMemory();
    }
    state.counters["size"] = fitted;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_FitWithCairoTextExtents)->Unit(benchmark::kMillisecond);

// An A4 page at 600 dpi, white, as the bitmap path draws it, and the same
// page as a cairo surface for the baselines.
constexpr int kPageWidth = 4960;
constexpr int kPageHeight = 7016;

struct Page {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t{kPageWidth} * kPageHeight * 4, 0xFF);
    std::unique_ptr<platform::gfx::Context> ctx = platform::gfx::Context::createBitmap(
        pixels.data(), kPageWidth, kPageHeight, kPageWidth * 4, platform::gfx::PixelLayout::RGBAPremultipliedLast);

    // The share of the page's pixels that are not white: a drawing that
    // drew nothing is no measure.
    double ink() const
    {
        size_t n = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            n += pixels[i] != 0xFF || pixels[i + 1] != 0xFF || pixels[i + 2] != 0xFF ? 1 : 0;
        }
        return static_cast<double>(n) / static_cast<double>(pixels.size() / 4);
    }
};

void reportInk(benchmark::State& state, const Page& page)
{
    const double ink = page.ink();
    if (ink == 0) {
        state.SkipWithError("nothing was drawn");
    }
    state.counters["ink"] = ink;
}

struct CairoPage {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPageWidth, kPageHeight);
    cairo_t* cr = cairo_create(surface);
    ~CairoPage()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // cairo's own fill of a y-up rectangle of the page, half transparent.
    void fill(const Rect& r)
    {
        cairo_set_source_rgba(cr, 0, 0, 1, 0.5);
        cairo_rectangle(cr, r.origin.x, kPageHeight - r.origin.y - r.size.height, r.size.width, r.size.height);
        cairo_fill(cr);
        cairo_surface_flush(surface);
    }
};

// The job's marks drawn with its PDF pages through the job's interpreter.
struct DrawingJob : MarkedJob {
    DrawingJob()
    {
        filter::jobrun::registerSheetPageDrawer();
        params->setCurrentPrintMode(4);
        _LayoutParam& layout = params->userParams().record().layout;
        layout.security.isTrustMark = 0;
        layout.stampColor = 2;
        layout.stampDensity = 3;
    }
    ~DrawingJob() { platform::gfx::setPDFPageDrawer(nullptr); }
    _LayoutParam& layout() { return params->userParams().record().layout; }
};

// A second-generation text stamp fitted to a 3000-dot line and centred in
// a 3600 x 1200 mark.
const Rect kTextMark = Rect::make(600, 3000, 3600, 1200);

void BM_TextStamp(benchmark::State& state)
{
    DrawingJob job;
    job.layout().stampType = 8;
    job.layout().stampMarkNo = 40;
    filter::params::SecurityInfoArea& secu = job.params->userParams().securityInfo();
    secu.stampStringCount = 1;
    std::strcpy(secu.stampMarkName[0], "CONFIDENTIAL");
    secu.stampSystemEncoding = 0x08000100;
    std::strcpy(reinterpret_cast<char*>(job.layout().fontInformation.fontText1), "LiberationSans");
    job.layout().fontInformation.fontValue2 = 36;
    filter::security::Security security(*job.params);
    security.setAdjustStampTextRect(Rect::make(0, 0, 3000, 600));
    Page page;
    for (auto _ : state) {
        security.drawWaterMark(*page.ctx, Rect::make(0, 0, kPageWidth, kPageHeight), kTextMark);
        benchmark::DoNotOptimize(page.pixels.data());
    }
    reportInk(state, page);
}
BENCHMARK(BM_TextStamp)->Unit(benchmark::kMillisecond);

void BM_TextStampAreaFill(benchmark::State& state)
{
    CairoPage page;
    for (auto _ : state) {
        page.fill(kTextMark);
    }
}
BENCHMARK(BM_TextStampAreaFill)->Unit(benchmark::kMillisecond);

// Preset watermark 5 over the whole page, its mark 4000 x 2000 dots.
void BM_PresetWatermark(benchmark::State& state)
{
    DrawingJob job;
    job.layout().stampType = 1;
    job.layout().stampMarkNo = 5;
    filter::security::Security security(*job.params);
    Page page;
    for (auto _ : state) {
        security.drawWaterMark(*page.ctx, Rect::make(0, 0, kPageWidth, kPageHeight), Rect::make(480, 2500, 4000, 2000));
        benchmark::DoNotOptimize(page.pixels.data());
    }
    reportInk(state, page);
}
BENCHMARK(BM_PresetWatermark)->Unit(benchmark::kMillisecond);

// The peer: the watermark's cell made once (a page-sized PNG pattern) and
// painted by cairo as a repeated pattern over the page.
void BM_WatermarkPngPatternPaint(benchmark::State& state)
{
    DrawingJob job;
    job.layout().stampType = 1;
    job.layout().stampMarkNo = 5;
    filter::security::Security security(*job.params);
    filter::security::_Info info{};
    security.setInfo(&info, Rect::make(0, 0, kPageWidth, kPageHeight), Rect::make(480, 2500, 4000, 2000));
    // The cell as drawn into the pattern: the page's marks in the colour.
    Page cell;
    cell.ctx->clearRect(Rect::make(0, 0, kPageWidth, kPageHeight));
    cell.ctx->setFillColor({0, 0, 1, 0.5});
    security.drawPDFPattern(&info, *cell.ctx);
    cell.ctx.reset();
    const std::string png = job.root.path("/cell.png").string();
    platform::gfx::writePNGFile(png, cell.pixels.data(), kPageWidth, kPageHeight, kPageWidth * 4,
                                platform::gfx::PixelLayout::RGBAPremultipliedLast);
    cairo_surface_t* pattern = cairo_image_surface_create_from_png(png.c_str());
    CairoPage page;
    for (auto _ : state) {
        cairo_set_source_surface(page.cr, pattern, 0, 0);
        cairo_pattern_set_extend(cairo_get_source(page.cr), CAIRO_EXTEND_REPEAT);
        cairo_paint(page.cr);
        cairo_surface_flush(page.surface);
    }
    cairo_surface_destroy(pattern);
}
BENCHMARK(BM_WatermarkPngPatternPaint)->Unit(benchmark::kMillisecond);

// The six positions (user, host, date, date and time, copy number, user)
// along the edges of the page.
void BM_SixHeaders(benchmark::State& state)
{
    DrawingJob job;
    _LayoutParam& l = job.layout();
    l.stampMark = 0;
    bench::askSixHeaders(l);
    filter::security::Security security(*job.params);
    Page page;
    for (auto _ : state) {
        security.drawHeader(*page.ctx, Rect::make(100, 100, kPageWidth - 200, kPageHeight - 200));
        benchmark::DoNotOptimize(page.pixels.data());
    }
    reportInk(state, page);
}
BENCHMARK(BM_SixHeaders)->Unit(benchmark::kMillisecond);

// cairo's fill of the six texts' areas: lines of 9 points (75 dots) a
// third of the page wide.
void BM_SixHeaderAreasFill(benchmark::State& state)
{
    CairoPage page;
    for (auto _ : state) {
        for (int pos = 0; pos < 6; ++pos) {
            page.fill(Rect::make(100 + (pos % 3) * 1550, pos < 3 ? kPageHeight - 175 : 100, 1550, 75));
        }
    }
}
BENCHMARK(BM_SixHeaderAreasFill)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
