// The mono p-code road end to end: the filter run by itself in the default
// print mode on the mono p-code sample model draws a black-and-white page
// (text, a filled, a clipped and a stroked shape, an image) through
// TessaPC2m. Its stream is read as the printer reads it: every block's
// announcement and checksum, every download, each band's p-code replayed or
// its raster decoded. The printed page is compared dot by dot with the
// test's own drawing of the page.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hb_pages.h"
#include "mono_stream/mono_stream.h"
#include "road_document.h"
#include "sheet_render.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace fs = std::filesystem;

namespace {

constexpr int kModel = 186;  // mono p-code
constexpr double kDpi = 600.0;
// The rows of a band as the filter asks for them.
constexpr int kBandHeight = 64;
constexpr char kCMapTables[] = "/Library/Printers/VORNA/ZavadEduzero/RI2/CMapTables.bundle/Contents/Resources/rc3";
// A shape clipped by a triangle, right of the page's text.
constexpr char kClippedShape[] = "q 340 600 m 540 640 l 420 760 l h W n 320 580 240 200 re f Q ";

TEST(MonoPcodeRoad, TheDefaultModePrintsThePageThroughTheLibrary)
{
    test_support::TempRoot root;
    const fs::path pdf = root.dir() / "blackandwhite.pdf";
    road_document::blackAndWhiteDocument(kClippedShape).write(pdf);
    const fs::path ppd = fs::path(VORNA_PPD_DIR) / ("Printer" + std::to_string(kModel) + ".ppd");
    // With a device named, the filter leaves the print data on its output.
    test_support::RunOptions options;
    options.environment = {"PPD=" + ppd.string(), "DEVICE_URI=tcpipvorna://127.0.0.1/",
                           "ASAN_OPTIONS=detect_leaks=0:detect_odr_violation=0"};
    const test_support::CommandResult run =
        test_support::runCommand({VORNA_FILTER, "1", "tester", "job", "1", "", pdf.string()}, {}, options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("ERROR:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("PAGE: 1 1"), std::string::npos) << run.err;

    size_t skipped = 0;
    const mono_stream::Reading reading = mono_stream::readStream(mono_stream::callsOfPrinterStream(run.out, &skipped));
    ASSERT_TRUE(reading.ok()) << reading.errors.front();
    ASSERT_FALSE(reading.blocks.empty());
    int bands = 0;
    int lastColumn = -1;
    for (const mono_stream::Block& block : reading.blocks) {
        EXPECT_TRUE(block.complete && block.checksumOk) << block.band;
        bands = std::max(bands, block.band + 1);
        if (block.bytes.size() == 8 && block.bytes[0] == 0xF0) {
            lastColumn = block.bytes[2] << 8 | block.bytes[3];
        }
    }
    ASSERT_GT(lastColumn, 0) << "no page width";

    mono_stream::PrinterState printer;
    printer.bandHeight = kBandHeight;
    printer.rowBytes = (lastColumn + 1 + 31) / 32 * 4;
    const std::vector<std::string> downloads = mono_stream::takeDownloads(reading, printer);
    ASSERT_TRUE(downloads.empty()) << downloads.front();
    EXPECT_FALSE(printer.cells.empty()) << "text went out without the glyph cache";
    const mono_stream::Page printed = mono_stream::printPage(reading, printer, bands);
    ASSERT_TRUE(printed.errors.empty()) << printed.errors.front();

    hb_pages::BitPage page{lastColumn + 1, bands * kBandHeight, {}};
    page.ink.resize(size_t(page.width) * size_t(page.height));
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            const uint8_t byte = printed.plane[size_t(y) * size_t(printer.rowBytes) + size_t(x / 8)];
            page.ink[size_t(y) * size_t(page.width) + size_t(x)] = (byte >> (7 - x % 8)) & 1;
        }
    }
    filter::params::PrintParameter params(kCMapTables);
    sheet_render::RenderOptions gray;
    gray.gray = true;
    gray.params = &params;
    const auto drawn = sheet_render::renderPage(pdf, 1, kDpi, gray);
    ASSERT_TRUE(drawn);
    // The page lands upright; its dots differ from the drawing's only on
    // the drawing's edges: a fill's right edge one dot further (the
    // library's pixel rule), the checker cells' edges up to one dot off
    // (image positions kept in 1/16 of a pixel, about 4 dots a pixel
    // here). About 0.11 % of the page's dots.
    const hb_pages::Comparison c = hb_pages::compare(page, hb_pages::thresholdPage(*drawn));
    EXPECT_LE(c.differing, 0.002);
    EXPECT_EQ(c.farFromEdge, 0);
}

}  // namespace
