// The mono p-code road end to end: the filter run by itself in the default
// print mode on the mono p-code sample model draws its page through
// TessaPC2m. Its stream is read as the printer reads it: every block's
// announcement and checksum, every download, each band's p-code replayed or
// its raster decoded. A black-and-white page (text, a filled, a clipped and
// a stroked shape, an image) is compared dot by dot with the test's own
// drawing of it; a gray page must read whole with its halftones.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "hb_pages.h"
#include "mono_stream/mono_stream.h"
#include "pdf_files.h"
#include "road_document.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace fs = std::filesystem;

namespace {

constexpr int kModel = 186;  // mono p-code
constexpr double kDpi = 600.0;
// The rows of a band as the filter asks for them.
constexpr int kBandHeight = 64;
// A shape clipped by a triangle, right of the page's text.
constexpr char kClippedShape[] = "q 340 600 m 540 640 l 420 760 l h W n 320 580 240 200 re f Q ";

// A gray page: the road page in grays (a dashed stroke, a gray image) with
// an even-odd curve fill, a rectangle and an even-odd clip, and inline
// colour and stencil images; its grays go out as halftone patterns.
pdf_files::PdfBuilder grayPage()
{
    std::string ramp;
    for (int i = 0; i < 64 * 64; ++i) {
        ramp += static_cast<char>(i % 64 * 4);
    }
    std::string rgb;
    for (int i = 0; i < 4 * 4; ++i) {
        rgb += {static_cast<char>(i * 16), static_cast<char>(255 - i * 16), static_cast<char>(128)};
    }
    const std::string stencil = std::string(16, '\xAA') + std::string(16, '\x55');
    return road_document::roadPage(
        "0.2 g 100 300 m 150 400 250 200 300 300 c 200 250 l h f* "
        "q 330 600 150 150 re W n 0.7 g 300 580 200 200 re f Q "
        "q 300 200 m 400 320 l 500 200 l h W* n 0 g 280 180 240 160 re f Q "
        "q 100 0 0 100 60 60 cm BI /W 4 /H 4 /CS /RGB /BPC 8 ID " +
            rgb + " EI Q q 0 0 1 rg 50 0 0 50 450 60 cm BI /W 16 /H 16 /IM true /BPC 1 ID " + stencil + " EI Q 0.5 g",
        "[6 3] 0 d 0.4 G", "/Width 64 /Height 64 /ColorSpace /DeviceGray /BitsPerComponent 8", ramp);
}

// The page the filter prints alone for the model in its default print
// mode, read back as the printer reads it: every block whole, every
// download taken, every band replayed or decoded without a fault.
struct PrintedPage {
    hb_pages::BitPage page;
    mono_stream::PrinterState printer;
    int rasterBands = 0;  // bands sent as rasters, painted on the host
};

// The filter run by itself for the model; with a device named, it leaves
// the print data on its output.
test_support::CommandResult runAlone(const fs::path& pdf, const std::string& jobOptions)
{
    const fs::path ppd = fs::path(VORNA_PPD_DIR) / ("Printer" + std::to_string(kModel) + ".ppd");
    test_support::RunOptions options;
    options.environment = {"PPD=" + ppd.string(), "DEVICE_URI=tcpipvorna://127.0.0.1/",
                           "ASAN_OPTIONS=detect_leaks=0:detect_odr_violation=0"};
    return test_support::runCommand({VORNA_FILTER, "1", "tester", "job", "1", jobOptions, pdf.string()}, {}, options);
}

PrintedPage printAlone(const fs::path& pdf, const std::string& jobOptions = {})
{
    PrintedPage out;
    const test_support::CommandResult run = runAlone(pdf, jobOptions);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("ERROR:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("PAGE: 1 1"), std::string::npos) << run.err;

    mono_stream::PrintedStream printed = mono_stream::printStream(run.out, kBandHeight);
    EXPECT_TRUE(printed.errors.empty()) << printed.errors.front();
    out.printer = std::move(printed.printer);
    out.rasterBands = printed.rasterBands;
    out.page = hb_pages::BitPage{printed.width, printed.height, std::move(printed.ink)};
    return out;
}

TEST(MonoPcodeRoad, TheDefaultModePrintsThePageThroughTheLibrary)
{
    test_support::TempRoot root;
    const fs::path pdf = root.dir() / "blackandwhite.pdf";
    road_document::blackAndWhiteDocument(kClippedShape).write(pdf);
    const auto drawn = hb_pages::drawnThresholdPage(pdf, 1, kDpi);
    ASSERT_TRUE(drawn);
    // With 1 MB of printer memory the busiest bands go out as rasters.
    for (const std::string memory : {"", "InstallableMemorySize=1"}) {
        SCOPED_TRACE(memory);
        const PrintedPage printed = printAlone(pdf, memory);
        ASSERT_FALSE(printed.page.ink.empty());
        EXPECT_FALSE(printed.printer.cells.empty()) << "text went out without the glyph cache";
        EXPECT_EQ(printed.rasterBands > 0, !memory.empty());
        // The page lands upright; its dots differ from the drawing's only
        // on the drawing's edges: a fill's right edge one dot further (the
        // library's pixel rule), the checker cells' edges up to one dot off
        // (image positions kept in 1/16 of a pixel, about 4 dots a pixel
        // here). About 0.11 % of the page's dots.
        const hb_pages::Comparison c = hb_pages::compare(printed.page, *drawn);
        EXPECT_LE(c.differing, 0.002);
        EXPECT_EQ(c.farFromEdge, 0);
    }
}

TEST(MonoPcodeRoad, AGrayPageGoesOutWithItsHalftonesAndReadsWhole)
{
    test_support::TempRoot root;
    const fs::path pdf = root.dir() / "gray.pdf";
    grayPage().write(pdf);
    const PrintedPage printed = printAlone(pdf);
    ASSERT_FALSE(printed.page.ink.empty());
    EXPECT_FALSE(printed.printer.patterns.empty()) << "grays went out without halftones";
    EXPECT_FALSE(printed.printer.cells.empty());
    // Halftoned grays leave some dots white: less ink than the shapes' area.
    const hb_pages::Box box = hb_pages::inkBox(printed.page);
    EXPECT_GT(box.x1, box.x0);
    const auto inked = static_cast<size_t>(std::count(printed.page.ink.begin(), printed.page.ink.end(), 1));
    EXPECT_GT(inked, 0u);
    EXPECT_LT(inked, size_t(box.x1 - box.x0 + 1) * size_t(box.y1 - box.y0 + 1) / 2);
}

TEST(MonoPcodeRoad, MonoModeThreePrintsThePageThroughTheMultiLevelScreen)
{
    // The sample's mono-mode-3 screen holds three thresholds a dot, the
    // form the library screens with in that mode.
    test_support::TempRoot root;
    const fs::path pdf = root.dir() / "blackandwhite.pdf";
    road_document::blackAndWhiteDocument(kClippedShape).write(pdf);
    const auto drawn = hb_pages::drawnThresholdPage(pdf, 1, kDpi);
    ASSERT_TRUE(drawn);
    const PrintedPage printed = printAlone(pdf, "KlxpageModeMono=3");
    ASSERT_FALSE(printed.page.ink.empty());
    const hb_pages::Comparison c = hb_pages::compare(printed.page, *drawn);
    EXPECT_LE(c.differing, 0.002);
    EXPECT_EQ(c.farFromEdge, 0);
}

TEST(MonoPcodeRoad, ATrustMarkTheLibraryCannotLayIsRefusedBeforeAnyPage)
{
    // The model lays its trust pattern into the library's bands, and this
    // library has no entry that takes such a layer: the job says so rather
    // than print without the mark.
    test_support::TempRoot root;
    const fs::path pdf = root.dir() / "blackandwhite.pdf";
    road_document::blackAndWhiteDocument().write(pdf);
    const test_support::CommandResult run = runAlone(pdf, "KlxpageTrustMarkSwitch=1");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "ERROR: The trust mark (KlxpageTrustMarkSwitch) cannot be printed: this printer's rendering "
                       "library cannot lay the pattern into its bands; the job is not printed without it\n");
    EXPECT_EQ(run.out, "");
}

}  // namespace
