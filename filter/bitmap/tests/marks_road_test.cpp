// Security marks on the host-based road: the built filter run by itself for
// queues of a private scheduler (which serves the sample models' PPDs), its
// band records decoded and the marks found on the printed sheets.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "common/tint_block_data.h"
#include "filter/job/testing/offline_job.h"
#include "filter/security/security.h"
#include "golden_pages.h"
#include "hb_pages.h"
#include "mark_sheets.h"
#include "pdf_files.h"
#include "platform/gfx/context.h"
#include "platform/gfx/image.h"
#include "road_document.h"
#include "road_scheduler.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"
#include "vora_standin/stage_standin.h"

namespace fs = std::filesystem;

namespace {

using namespace hb_pages;
using namespace mark_sheets;

// A job of the kinds table: the kind on the model's road, N-up.
struct KindRow {
    const StampKind* kind;
    int model;
    int nUp;
};

class MarksRoad : public mark_sheets::FilterRoad {
protected:
    // Each row's job printed and its stamped sheet held to a reviewed
    // picture and to the drawer's painting; standIn prints the set 04 rows
    // through the rendering library built over the stand-in services, held
    // to the installed library's pictures.
    static void expectPrintedAsDrawn(const std::vector<KindRow>& rows, bool standIn = false);
};

// A6 pages, upright or lying; the first page of the second sheet of an
// N-up job has a black bar just under where the user text stamp of the
// job's first page goes (36 points from the top left, 24-point text).
pdf_files::PdfBuilder barPages(int nUp, bool lying)
{
    const int height = lying ? 297 : 420;
    const std::string box = lying ? "[0 0 420 297]" : "[0 0 297 420]";
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int i = 0; i < 2 * nUp; ++i) {
        const int page = 3 + 2 * i;
        kids += std::to_string(page) + " 0 R ";
        b.object(page, "<< /Type /Page /Parent 2 0 R /MediaBox " + box + " /Contents " + std::to_string(page + 1) +
                           " 0 R >>");
        b.stream(page + 1, "", i == nUp ? "0 g 36 " + std::to_string(height - 84) + " 80 20 re f" : "");
    }
    b.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(2 * nUp) + " >>");
    return b;
}

// Quadrants in clockwise order: upper left, upper right, lower right,
// lower left (band rows from the top).
int quadrantOf(const BitPage& page, double x, double y)
{
    const bool left = x < page.width / 2.0;
    const bool upper = y < page.height / 2.0;
    return upper ? (left ? 0 : 1) : (left ? 3 : 2);
}

std::array<int64_t, 4> quadrantInk(const BitPage& page)
{
    std::array<int64_t, 4> ink{};
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            if (page.at(x, y)) {
                ++ink[static_cast<size_t>(quadrantOf(page, x, y))];
            }
        }
    }
    return ink;
}

struct Ink {
    int64_t count = 0;
    double x = 0;
    double y = 0;
};

Ink inkOf(const BitPage& page)
{
    Ink ink;
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            if (page.at(x, y)) {
                ++ink.count;
                ink.x += x;
                ink.y += y;
            }
        }
    }
    if (ink.count > 0) {
        ink.x /= static_cast<double>(ink.count);
        ink.y /= static_cast<double>(ink.count);
    }
    return ink;
}

// The PPD lines of a queue of the model: the colour form's for the library
// road's.
std::vector<std::pair<std::string, std::string>> colourDefaults(int model)
{
    return model == road_document::kLibraryRoadModel ? road_scheduler::kColourFormDefaults
                                                     : std::vector<std::pair<std::string, std::string>>{};
}

// The model file of the sample, with A6 fed sideways.
std::string sideways(const std::string& shipped)
{
    const std::string a6 = "<integer>44</integer>\n\t\t\t<key>paperDirection</key>\n\t\t\t<integer>0</integer>";
    std::string model = shipped;
    const size_t at = model.find(a6);
    if (at == std::string::npos) {
        return {};
    }
    model.replace(at + a6.size() - std::string("0</integer>").size(), 1, "1");
    return model;
}

// A user text stamp on the job's first page (only-one) lands, through the
// filter and the host-based bands, at that page's top left, next to the bar
// the same place of the second sheet's first page carries: on every row of
// the host-based orientation table, colour and mono, turned by 180 degrees
// and not, 1-up, 2-up (a turned layout) and 4-up, and on the set 04 sample
// through the rendering library (print modes 4 and 2), each sheet with the
// upright sheet's content. Sheet one less sheet two is the stamp,
// sheet two less sheet one the bar. At 1-up a header and a footer on the
// left keep to the page's left edge, the header at the bar's end, on every
// road.
TEST_F(MarksRoad, ACornerStampLandsAtThePagesTopLeftForEveryOrientationRow)
{
    struct Row {
        int model;
        int nUp;
        int orientation;  // orientation-requested: 3, 6 portrait, 4, 5 landscape
        bool sideTransport;
        int printMode = 4;
    };
    std::vector<Row> rows;
    for (const bool side : {false, true}) {
        for (const int model : {169, 167}) {
            for (const int nUp : {1, 2, 4}) {
                for (const int orientation : {3, 6, 4, 5}) {
                    rows.push_back({model, nUp, orientation, side});
                }
            }
        }
        // The set 04 sample on the bitmap-to-library road (TessaHB4), whose
        // placement is the colour models', and on the library's own road
        // (print mode 2), which turns its sheets with the same page matrix.
        for (const int printMode : {4, 2}) {
            for (const int orientation : {3, 6, 4, 5}) {
                for (const int nUp : {1, 4}) {
                    rows.push_back({road_document::kLibraryRoadModel, nUp, orientation, side, printMode});
                }
            }
        }
    }
    for (const int model : {169, 167, road_document::kLibraryRoadModel}) {
        std::string error;
        ASSERT_TRUE(scheduler_->addQueue("corner" + std::to_string(model), model, "tcpipvorna://127.0.0.1:9/?iotype=1",
                                         &error, colourDefaults(model)))
            << error;
    }
    for (const int nUp : {1, 2, 4}) {
        for (const bool lying : {false, true}) {
            barPages(nUp, lying).write(root_->dir() / ("bars" + std::to_string(nUp) + (lying ? "l" : "u") + ".pdf"));
        }
    }
    // The jobs run a few at a time, those with A6 fed sideways once the
    // model files say so.
    std::vector<test_support::CommandResult> runs(rows.size());
    const std::string shipped169 = root_->readFile(modelFile(169));
    const std::string shipped167 = root_->readFile(modelFile(167));
    const std::string shipped384 = root_->readFile(modelFile(road_document::kLibraryRoadModel));
    const std::string library384 = road_document::libraryRoadModel(shipped384, true);
    const std::string sideways169 = sideways(shipped169);
    const std::string sideways167 = sideways(shipped167);
    const std::string sideways384 = sideways(library384);
    ASSERT_FALSE(sideways169.empty());
    ASSERT_FALSE(sideways167.empty());
    ASSERT_FALSE(sideways384.empty());
    // Nothing stops the test before the shipped model files are back.
    root_->writeFile(modelFile(road_document::kLibraryRoadModel), library384);
    constexpr size_t kAtOnce = 4;
    size_t first = 0;
    while (first < rows.size()) {
        if (rows[first].sideTransport && (first == 0 || !rows[first - 1].sideTransport)) {
            root_->writeFile(modelFile(169), sideways169);
            root_->writeFile(modelFile(167), sideways167);
            root_->writeFile(modelFile(road_document::kLibraryRoadModel), sideways384);
        }
        // A batch ends where the model files change.
        size_t end = first;
        while (end < rows.size() && end < first + kAtOnce && rows[end].sideTransport == rows[first].sideTransport) {
            ++end;
        }
        std::vector<std::future<test_support::CommandResult>> batch;
        for (size_t i = first; i < end; ++i) {
            const Row& row = rows[i];
            // A 1-up job takes its paper direction from the first page's shape.
            const bool lying = row.orientation == 4 || row.orientation == 5;
            const fs::path pdf = root_->dir() / ("bars" + std::to_string(row.nUp) + (lying ? "l" : "u") + ".pdf");
            batch.push_back(std::async(std::launch::async, [row, pdf, job = i + 1] {
                return standalone("corner" + std::to_string(row.model), job, pdf,
                                  {"KlxpagePrintingMode=" + std::to_string(row.printMode),
                                   "KlxpageResolution=1",
                                   "media=A6",
                                   "number-up=" + std::to_string(row.nUp),
                                   "orientation-requested=" + std::to_string(row.orientation),
                                   "KlxpageStampMarkSwitch=1",
                                   "KlxpageStampType=3",
                                   "KlxpageStampTextString=" + nibbles("MMMM"),
                                   "KlxpageStampTextFontName=LiberationSans",
                                   "KlxpageStampTextFontSize=24",
                                   "KlxpageStampOriginX=36",
                                   "KlxpageStampOriginY=36",
                                   "KlxpageStampOnlyOne=1",
                                   "KlxpagePrintHeader=1",
                                   "KlxpageHeaderLeft=2",
                                   "KlxpageHeaderCenter=1",
                                   "KlxpageHeaderRight=1",
                                   "KlxpageFooterLeft=4",
                                   "KlxpageFooterCenter=1",
                                   "KlxpageFooterRight=1"});
            }));
        }
        for (size_t i = 0; i < batch.size(); ++i) {
            runs[first + i] = batch[i].get();
        }
        first = end;
    }
    root_->writeFile(modelFile(169), shipped169);
    root_->writeFile(modelFile(167), shipped167);
    root_->writeFile(modelFile(road_document::kLibraryRoadModel), shipped384);

    const auto traceOf = [](const Row& row) {
        return std::to_string(row.model) + " print mode " + std::to_string(row.printMode) + " " +
               std::to_string(row.nUp) + "-up orientation " + std::to_string(row.orientation) +
               (row.sideTransport ? " side transport" : "");
    };
    // Each sheet's ink, held to the upright row's: a sheet laid partly off
    // its page loses content the corners need not show.
    std::vector<std::array<int64_t, 2>> inks(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const test_support::CommandResult& run = runs[i];
        SCOPED_TRACE(traceOf(row));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::string error;
        std::vector<BitPage> sheets;
        if (row.model == 169) {
            sheets = decodeMonoPages03(recordsOf(run.out), &error);
        } else {
            const uint8_t pageStart = row.model == road_document::kLibraryRoadModel ? 'H' : 'F';
            for (const ColourPage& page : decodeColourPages(recordsOf(run.out), pageStart, &error)) {
                sheets.push_back(page.inked());
            }
        }
        ASSERT_EQ(sheets.size(), 2u) << error;
        inks[i] = {inkOf(sheets[0]).count, inkOf(sheets[1]).count};
        const Ink stamp = inkOf(inkOnlyIn(sheets[0], sheets[1]));
        const Ink bar = inkOf(inkOnlyIn(sheets[1], sheets[0]));
        EXPECT_GT(stamp.count, 200) << "no stamp";
        EXPECT_GT(bar.count, 200) << "no bar; the sheets hold " << inkOf(sheets[0]).count << " and "
                                  << inkOf(sheets[1]).count << " inked dots";
        // Text and bar centres lie 24 points apart at 1-up; a stamp placed
        // for another corner or turn lies a cell away.
        const double apart = std::hypot(stamp.x - bar.x, stamp.y - bar.y);
        EXPECT_LT(apart, 160.0) << "stamp at " << stamp.x << "," << stamp.y << ", bar at " << bar.x << "," << bar.y
                                << " on a sheet of " << sheets[0].width << " x " << sheets[0].height;
        if (row.nUp == 1) {
            // The header (the user's name, top left) and the footer (the
            // date, bottom left) on both sheets: ink in the bar's quadrant
            // and the one below it on the page, none on the page's right.
            const std::array<int64_t, 4> headers = quadrantInk(inkOnBoth(sheets[0], sheets[1]));
            const int top = quadrantOf(sheets[0], bar.x, bar.y);
            EXPECT_GT(headers[static_cast<size_t>(top)], 100) << "no header";
            EXPECT_GT(headers[static_cast<size_t>((top + 3) % 4)], 100) << "no footer";
            EXPECT_EQ(headers[static_cast<size_t>((top + 1) % 4)], 0);
            EXPECT_EQ(headers[static_cast<size_t>((top + 2) % 4)], 0);
        }
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(traceOf(row));
        const auto upright = std::find_if(rows.begin(), rows.end(), [&row](const Row& r) {
            return r.model == row.model && r.printMode == row.printMode && r.nUp == row.nUp && r.orientation == 3 &&
                   !r.sideTransport;
        });
        ASSERT_NE(upright, rows.end());
        const std::array<int64_t, 2>& reference = inks[static_cast<size_t>(upright - rows.begin())];
        for (size_t sheet = 0; sheet < 2; ++sheet) {
            EXPECT_NEAR(static_cast<double>(inks[i][sheet]), static_cast<double>(reference[sheet]),
                        0.1 * static_cast<double>(reference[sheet]))
                << "sheet " << sheet + 1;
        }
    }
}

// The mono sample's trust pattern at 300 dpi as its jobs load it: ink
// where the two-entry palette's colour is dark, rows from the top.
struct Tile {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> ink;
};

Tile monoTrustTile()
{
    filter::job::testing::OfflineJob offline;
    offline.options = "KlxpageResolution=1";
    offline.ppd = filter::job::testing::samplePpd(169);
    auto job = filter::job::testing::makeOfflineJob(offline);
    filter::security::Security security(*job);
    unsigned char* record = nullptr;
    if (security.getTrustPattern(&record, 0) != 0) {
        return {};
    }
    TintBlockDataImage head{};
    std::memcpy(&head, record, sizeof head);
    Tile tile;
    if (head.depth == 1 && head.paletteOffset != 0) {
        tile.width = static_cast<int>(head.width);
        tile.height = static_cast<int>(head.height);
        const size_t rowBytes = (head.width + 7) / 8;
        for (uint32_t y = 0; y < head.height; ++y) {
            for (uint32_t x = 0; x < head.width; ++x) {
                const uint8_t bit = (record[head.dataOffset + y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
                const uint8_t* colour = record + head.paletteOffset + 4 * bit;
                tile.ink.push_back(colour[0] + colour[1] + colour[2] < 3 * 128 ? 1 : 0);
            }
        }
    }
    security.releaseTrustPattern(record);
    return tile;
}

// The trust pattern on the bitmap road of the host-based mono sample, its
// table's one-bit pattern through its palette: over the page (alignment 1)
// every dot is the pattern's, tiled from the sheet's origin less the
// margin. The sample lays no pattern under a page: alignment 0 is refused
// before the first byte.
TEST_F(MarksRoad, TheTrustPatternTilesTheSheetOverThePage)
{
    const Tile tile = monoTrustTile();
    ASSERT_GT(tile.width, 0);
    const fs::path pdf = root_->dir() / "marker.pdf";
    pdf_files::onePage("0 g 0 0 72 72 re f").write(pdf);
    std::string error;
    ASSERT_TRUE(scheduler_->addQueue("trust169", 169, "tcpipvorna://127.0.0.1:9/?iotype=1", &error)) << error;
    const auto options = [](int alignment) {
        return std::vector<std::string>{"KlxpagePrintingMode=4", "KlxpageResolution=1", "media=A6",
                                        "KlxpageTrustMarkSwitch=1",
                                        "KlxpageTrustMarkAlignment=" + std::to_string(alignment)};
    };
    const auto under = standalone("trust169", 1, pdf, options(0));
    EXPECT_EQ(under.exitCode, 1);
    EXPECT_NE(under.err.find("ERROR: The trust mark (KlxpageTrustMarkAlignment) cannot be printed"), std::string::npos)
        << under.err;
    EXPECT_EQ(under.out, "");

    const auto over = standalone("trust169", 2, pdf, options(1));
    ASSERT_EQ(over.exitCode, 0) << over.err;
    const std::vector<BitPage> sheets = decodeMonoPages03(recordsOf(over.out), &error);
    ASSERT_EQ(sheets.size(), 1u) << error;
    const BitPage& sheet = sheets[0];
    // The path's two margins at 300 dpi (M1 + M2), and the page's width
    // (the table's A6 page, 2280 dots at 600 dpi); the band's last columns
    // pad its rows to whole bytes and stay blank.
    constexpr int kMargin = 60;
    constexpr int kPageWidth = 1140;
    size_t differing = 0;
    size_t ink = 0;
    for (int y = 0; y < sheet.height; ++y) {
        for (int x = 0; x < sheet.width; ++x) {
            const bool want =
                x < kPageWidth &&
                tile.ink[static_cast<size_t>(y % tile.height * tile.width + (x + kMargin) % tile.width)] != 0;
            differing += sheet.at(x, y) != want ? 1 : 0;
            ink += sheet.at(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(ink, static_cast<size_t>(sheet.width) * static_cast<size_t>(sheet.height) / 8);
}

// Headers and footers printed on the host-based mono sample are the
// drawer's own drawing of them: the job's headers painted into a sheet of
// the page's width and thresholded as the road does. The header and footer
// lines are the ink both sheets share, above and below the middle; a user
// text stamp on the first page only is not part of them.
TEST_F(MarksRoad, HeadersPrintAsTheDrawerPaintsThem)
{
    std::string error;
    ASSERT_TRUE(scheduler_->addQueue("pixels169", 169, "tcpipvorna://127.0.0.1:9/?iotype=1", &error)) << error;
    const fs::path pdf = root_->dir() / "blank2.pdf";
    blankPages(2).write(pdf);
    const std::vector<std::string> options = {"KlxpagePrintingMode=4",
                                              "KlxpageResolution=1",
                                              "media=A6",
                                              "KlxpageStampMarkSwitch=1",
                                              "KlxpageStampType=3",
                                              "KlxpageStampTextString=" + nibbles("Vorna 76"),
                                              "KlxpageStampTextFontName=LiberationSans",
                                              "KlxpageStampTextFontSize=24",
                                              "KlxpageStampOriginX=72",
                                              "KlxpageStampOriginY=150",
                                              "KlxpageStampOnlyOne=1",
                                              "KlxpagePrintHeader=1",
                                              "KlxpageHeaderLeft=6",
                                              "KlxpageHeaderCenter=3",
                                              "KlxpageHeaderRight=6",
                                              "KlxpageFooterLeft=3",
                                              "KlxpageFooterCenter=6",
                                              "KlxpageFooterRight=3"};
    const test_support::CommandResult run = standalone("pixels169", 1, pdf, options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<BitPage> sheets = decodeMonoPages03(recordsOf(run.out), &error);
    ASSERT_EQ(sheets.size(), 2u) << error;
    const BitPage shared = inkOnBoth(sheets[0], sheets[1]);
    const BitPage stamp = inkOnlyIn(sheets[0], sheets[1]);

    // The drawer of a job with the same options.
    filter::job::testing::OfflineJob offline;
    for (const std::string& o : options) {
        offline.options += (offline.options.empty() ? "" : " ") + o;
    }
    offline.ppd = filter::job::testing::samplePpd(169);
    auto job = filter::job::testing::makeOfflineJob(offline);
    job->printParams().setCurrentPrintMode(4);
    filter::security::Security security(*job);
    security.setSecurityMode(4);
    job->setUnitCount(1);

    // The headers along a frame of the page's width (A6 at 300 dpi) and the
    // printed sheet's height.
    constexpr int kPageWidth = 1140;
    constexpr int kInset = 60;
    DrawnSheet headers(kPageWidth + 2 * kInset, sheets[0].height + 2 * kInset);
    security.drawHeader(*headers.ctx, platform::gfx::Rect::make(kInset, kInset, kPageWidth, sheets[0].height));
    const BitPage drawnHeaders = headers.thresholded();
    {
        SCOPED_TRACE("headers");
        expectSameMark(rowsOf(shared, 0, shared.height / 2), rowsOf(drawnHeaders, 0, drawnHeaders.height / 2));
    }
    {
        SCOPED_TRACE("footers");
        expectSameMark(rowsOf(shared, shared.height / 2, shared.height),
                       rowsOf(drawnHeaders, drawnHeaders.height / 2, drawnHeaders.height));
    }

    // The stamp (at 60 % alpha, through the road's mono conversion) only
    // seen on its page.
    EXPECT_GT(inkOf(stamp).count, 200);
}

void MarksRoad::expectPrintedAsDrawn(const std::vector<KindRow>& rows, bool standIn)
{
    std::string error;
    for (const int model : {169, 167, road_document::kLibraryRoadModel}) {
        ASSERT_TRUE(scheduler_->addQueue("kinds" + std::to_string(model), model, "tcpipvorna://127.0.0.1:9/?iotype=1",
                                         &error, colourDefaults(model)))
            << error;
    }
    // Two sheets a job: the stamped first and a blank second.
    const auto pdfOf = [](const KindRow& row) {
        return root_->dir() / ("blank" + std::to_string(2 * row.nUp) + ".pdf");
    };
    for (const KindRow& row : rows) {
        blankPages(2 * row.nUp).write(pdfOf(row));
    }
    const auto optionsOf = [](const KindRow& row) {
        const std::vector<std::string> colour =
            row.model == 169 ? std::vector<std::string>{"KlxpageStampColor=1", "KlxpageStampDensity=6"}
                             : std::vector<std::string>{"KlxpageStampColor=2", "KlxpageStampDensity=3"};
        return with(with({"KlxpagePrintingMode=4", "KlxpageResolution=1", "media=A6",
                          "number-up=" + std::to_string(row.nUp), "KlxpageStampMarkSwitch=1", "KlxpageStampOnlyOne=1",
                          "KlxpageStampType=" + std::to_string(row.kind->type)},
                         row.kind->options),
                    colour);
    };
    // The jobs run a few at a time. Nothing stops the test before the
    // shipped model file and library are back.
    const std::string shipped384 = root_->readFile(modelFile(road_document::kLibraryRoadModel));
    root_->writeFile(modelFile(road_document::kLibraryRoadModel), road_document::libraryRoadModel(shipped384, true));
    const std::string library = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/TessaHB4.framework";
    const fs::path installed = root_->path(library + "/TessaHB4");
    const fs::path aside = root_->path(library + "/TessaHB4.installed");
    const std::string plist = root_->readFile(library + "/Resources/Info.plist");
    if (standIn) {
        fs::rename(installed, aside);
        vora_standin::stageStandin(*root_, "tessahb4_standin", "TessaHB4.framework", "2.0");
    }
    std::vector<Job> jobs;
    for (size_t i = 0; i < rows.size(); ++i) {
        jobs.push_back({"kinds" + std::to_string(rows[i].model), i + 1, pdfOf(rows[i]), optionsOf(rows[i])});
    }
    const std::vector<test_support::CommandResult> runs = standaloneAll(jobs);
    root_->writeFile(modelFile(road_document::kLibraryRoadModel), shipped384);
    if (standIn) {
        fs::remove(installed);
        fs::rename(aside, installed);
        root_->writeFile(library + "/Resources/Info.plist", plist);
    }

    for (size_t i = 0; i < rows.size(); ++i) {
        const KindRow& row = rows[i];
        SCOPED_TRACE(::testing::Message() << row.kind->name << " model " << row.model << " " << row.nUp << "-up");
        ASSERT_EQ(runs[i].exitCode, 0) << runs[i].err;
        // The stamped sheet of each road, reviewed once; the library over
        // the stand-in services prints the installed one's sheets.
        const fs::path reviewed =
            fs::path(VORNA_SHEET_GOLDEN_DIR) / ("marks_" + row.kind->name + "_model" + std::to_string(row.model) + "_" +
                                                std::to_string(row.nUp) + "up_300dpi.png");
        std::vector<BitPage> mono;
        std::vector<ColourPage> sheets;
        if (row.model == 169) {
            mono = decodeMonoPages03(recordsOf(runs[i].out), &error);
            ASSERT_EQ(mono.size(), 2u) << error;
            EXPECT_EQ(inkOf(mono[1]).count, 0);
            golden_pages::checkReviewedPNG(inkRaster(mono[0]), reviewed);
        } else {
            const uint8_t pageStart = row.model == road_document::kLibraryRoadModel ? 'H' : 'F';
            sheets = decodeColourPages(recordsOf(runs[i].out), pageStart, &error);
            ASSERT_EQ(sheets.size(), 2u) << error;
            EXPECT_EQ(inkOf(sheets[1].inked()).count, 0);
            golden_pages::checkReviewedPNG(standInPicture(sheets[0]), reviewed);
        }
        // A scaled cell's stamp starts at a fraction of a dot, which is the
        // placement's business: the drawing is made where it matches best,
        // fewest dots away from an edge first, sought at each eighth of a
        // dot and then at each thirty-second about the best eighth. A 2-up
        // cell lies turned a quarter turn: the stamp is drawn turned, as
        // its dots fall then, and held in the turn that matches best.
        const bool scaled = row.nUp != 1;
        const bool turned = row.nUp == 2;
        StampDrawer drawer(row.model, optionsOf(row));
        // A gray picture's dots fall where the road's threshold grid, laid
        // from the sheet's corner, puts them: the drawing is halftoned in
        // each phase of the grid and held in the one that matches best.
        const MonoHalftone halftone = row.kind->gray ? drawer.monoHalftone() : MonoHalftone{};
        if (row.kind->gray) {
            ASSERT_FALSE(halftone.dither.empty()) << "the mono road halftones nothing";
        }
        Comparison best;
        double allowed = 0;
        double dots = 0;
        std::pair<double, double> at{0, 0};
        const auto tryAt = [&](double dx, double dy) {
            DrawnSheet drawn = drawer.draw(dx, dy, turned);
            Comparison c;
            Box box;
            if (row.kind->gray) {
                for (int phase = 0; phase < halftone.period[0] * halftone.period[1]; ++phase) {
                    const BitPage ink =
                        drawn.halftoned(halftone, phase % halftone.period[0], phase / halftone.period[0]);
                    const Comparison p = compare(mono[0], ink);
                    if (c.farFromEdge < 0 || p.differing < c.differing) {
                        c = p;
                        box = inkBox(ink);
                    }
                }
            } else if (row.model == 169) {
                const BitPage ink = drawn.thresholded();
                box = inkBox(ink);
                c = compare(mono[0], ink);
            } else {
                const ColourPage planes = drawn.planes();
                box = inkBox(planes.inked());
                c = turned ? compareColour(sheets[0], planes) : compareColour(sheets[0], planes, 0);
            }
            ASSERT_GE(box.x1, box.x0) << "nothing drawn";
            ASSERT_TRUE(box.x0 > 0 && box.y0 > 0 && box.x1 < drawn.width - 1 && box.y1 < drawn.height - 1)
                << "the drawing leaves its sheet";
            if (best.farFromEdge < 0 ||
                std::pair(c.farFromEdge, c.differing) < std::pair(best.farFromEdge, best.differing)) {
                best = c;
                at = {dx, dy};
                allowed = 0.001 * double(box.x1 - box.x0 + 1) * double(box.y1 - box.y0 + 1);
                dots = double(drawn.width) * double(drawn.height);
            }
        };
        const int eighths = scaled ? 8 : 1;
        for (int n = 0; n < eighths * eighths; ++n) {
            tryAt(n % eighths / 8.0, n / eighths / 8.0);
        }
        if (scaled) {
            const auto [x, y] = at;
            for (int n = 0; n < 25; ++n) {
                tryAt(x + (n % 5 - 2) / 32.0, y + (n / 5 - 2) / 32.0);
            }
        }
        EXPECT_LE(best.differing * dots, allowed);
        EXPECT_EQ(best.farFromEdge, 0);
    }
}

// Every kind of stamp on the first of two blank pages prints as the drawer
// paints it, 1-up on the host-based roads: in black at full density on the
// mono sample, thresholded as its road does, and the gray pictures there,
// halftoned as its road does; in blue at density 3 on the colour sample and
// on the set 04 sample through the rendering library, the printed planes
// the stand-in colour module's of the drawing within two levels. The second
// sheet stays blank. At most 0.1 % of the stamp's box differs, never
// farther than one dot from an edge of the drawing.
TEST_F(MarksRoad, EveryStampKindPrintsAsTheDrawerPaintsIt)
{
    const std::vector<StampKind> kinds = stampKinds(stageStampFiles(*root_));
    std::vector<KindRow> rows;
    for (const StampKind& kind : kinds) {
        for (const int model : {169, 167, road_document::kLibraryRoadModel}) {
            if (!kind.gray || model == 169) {
                rows.push_back({&kind, model, 1});
            }
        }
    }
    expectPrintedAsDrawn(rows);
}

// The same in a scaled cell (4-up) on the mono and the colour sample.
TEST_F(MarksRoad, StampKindsPrintAsTheDrawerPaintsThemInScaledCells)
{
    const std::vector<StampKind> kinds = stampKinds(stageStampFiles(*root_));
    std::vector<KindRow> rows;
    for (const char* name : {"user_stamp", "turned_user_stamp", "png_stamp", "text_stamp"}) {
        for (const int model : {169, 167}) {
            rows.push_back({kindNamed(kinds, name), model, 4});
        }
    }
    expectPrintedAsDrawn(rows);
}

// The same on the set 04 sample through the rendering library in a scaled
// cell (4-up) and in a turned one (2-up).
TEST_F(MarksRoad, StampKindsPrintAsTheDrawerPaintsThemInScaledAndTurnedCellsThroughTheLibrary)
{
    const std::vector<StampKind> kinds = stampKinds(stageStampFiles(*root_));
    std::vector<KindRow> rows = {{kindNamed(kinds, "user_stamp"), road_document::kLibraryRoadModel, 2}};
    for (const char* name : {"user_stamp", "turned_user_stamp", "png_stamp", "text_stamp"}) {
        rows.push_back({kindNamed(kinds, name), road_document::kLibraryRoadModel, 4});
    }
    expectPrintedAsDrawn(rows);
}

// The same 1-up on the set 04 sample through the rendering library built
// over the stand-in services, which prints the installed library's sheets.
TEST_F(MarksRoad, EveryStampKindPrintsAsTheDrawerPaintsItThroughTheStandInLibrary)
{
    const std::vector<StampKind> kinds = stampKinds(stageStampFiles(*root_));
    std::vector<KindRow> rows;
    for (const StampKind& kind : kinds) {
        if (!kind.gray) {
            rows.push_back({&kind, road_document::kLibraryRoadModel, 1});
        }
    }
    expectPrintedAsDrawn(rows, true);
}

// Every stamp type the host-based road draws prints on the job's first page
// only (only-one), of the mono and the colour sample: the preset text, the
// user text, a PDF picture, PNG and JPEG pictures, a PDF stamp and a
// second-generation text stamp, each seen as ink the first sheet has and
// the second lacks.
TEST_F(MarksRoad, EveryStampTypePrintsOnTheFirstPage)
{
    const StampFiles files = stageStampFiles(*root_);
    const std::vector<std::string> picture = pictureStampPlace();
    struct Type {
        int type;
        std::vector<std::string> options;
    };
    const std::vector<Type> types = {
        {2, {"KlxpageStampMarkNo=23", "KlxpageStampTextFontName=LiberationSans"}},
        {3,
         {"KlxpageStampTextString=" + nibbles("MMMM"), "KlxpageStampTextFontName=LiberationSans",
          "KlxpageStampTextFontSize=24", "KlxpageStampOriginX=72", "KlxpageStampOriginY=150"}},
        {4, with(picture, {files.pdf})},
        {5, with(picture, {files.png})},
        {6, with(picture, {files.jpeg})},
        {7, with(picture, {files.pdf})},
        {8,
         {"KlxpageStampMarkNo=31", "KlxpageStampTextFontName=LiberationSans", "KlxpageStampTextFontSize=36",
          "KlxpageStampMarkTextEncoding=134217984", "KlxpageStampStringCount=1", "KlxpageStampDrawStringNum1=1",
          "KlxpageStampDrawString1=" + nibbles("MMMM"), "KlxpageStampUserTextRectW=200", "KlxpageStampUserTextRectH=50",
          "KlxpageStampOriginX=72", "KlxpageStampOriginY=150", "KlxpageStampSizeWidth=200",
          "KlxpageStampSizeHeight=50"}},
    };
    std::string error;
    for (const int model : {169, 167}) {
        ASSERT_TRUE(
            scheduler_->addQueue("types" + std::to_string(model), model, "tcpipvorna://127.0.0.1:9/?iotype=1", &error))
            << error;
    }
    const fs::path pdf = root_->dir() / "blank2.pdf";
    blankPages(2).write(pdf);
    size_t job = 0;
    for (const int model : {169, 167}) {
        std::vector<std::future<test_support::CommandResult>> runs;
        for (const Type& t : types) {
            std::vector<std::string> options = {
                "KlxpagePrintingMode=4",    "KlxpageResolution=1",   "media=A6",
                "KlxpageStampMarkSwitch=1", "KlxpageStampOnlyOne=1", "KlxpageStampType=" + std::to_string(t.type)};
            options.insert(options.end(), t.options.begin(), t.options.end());
            runs.push_back(std::async(std::launch::async, [model, pdf, options, j = ++job] {
                return standalone("types" + std::to_string(model), j, pdf, options);
            }));
        }
        for (size_t i = 0; i < types.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "model " << model << " stamp type " << types[i].type);
            const test_support::CommandResult run = runs[i].get();
            ASSERT_EQ(run.exitCode, 0) << run.err;
            std::vector<BitPage> sheets;
            if (model == 169) {
                sheets = decodeMonoPages03(recordsOf(run.out), &error);
            } else {
                for (const ColourPage& page : decodeColourPages(recordsOf(run.out), 'F', &error)) {
                    sheets.push_back(page.inked());
                }
            }
            ASSERT_EQ(sheets.size(), 2u) << error;
            EXPECT_GT(inkOf(inkOnlyIn(sheets[0], sheets[1])).count, 200) << "no stamp";
            EXPECT_EQ(inkOf(inkOnlyIn(sheets[1], sheets[0])).count, 0) << "ink on the second page";
        }
    }
}

}  // namespace
