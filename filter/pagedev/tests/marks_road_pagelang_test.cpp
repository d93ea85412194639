// Marks on the page-language road: jobs sent with lp through a private
// scheduler, our backend and the printer simulator, their streams decoded
// and painted by the reference rasteriser. A table trust pattern on the
// mono sample is the pattern tiled, exactly; the tint block fills the
// page with its tile; every stamp kind and header item on the mono and the
// colour sample is what the job's mark drawer paints into a cairo sheet,
// the preset watermark's page laid as the pass lays a picture; 2-up on
// both puts the stamp and the headers in their cells, drawn alike. What
// cannot be printed ends the filter run alone with "ERROR:" before the
// printer sees a byte.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/tint_block_data.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/testing/offline_job.h"
#include "filter/jobrun/sheet_page_drawer.h"
#include "filter/security/security.h"
#include "filter_alone_run.h"
#include "golden_pages.h"
#include "header_marks.h"
#include "mark_pixels.h"
#include "mark_sheets.h"
#include "platform/core/wall_time.h"
#include "test_support/klxpage_decoder.h"
#include "test_support/klxpage_raster.h"
#include "test_support/nibble_text.h"
#include "test_support/printer_state.h"
#include "test_support/tint_block_test_support.h"
#include "user_text_stamp_sheet.h"

namespace fs = std::filesystem;

namespace {

using filter_alone::count;

// The mono page-language sample; its queue prints at 600 dpi on A4.
constexpr int kMono = 196;
// The colour page-language sample whose jobs print in colour.
constexpr int kColour = 189;
// A4 at 600 dpi.
constexpr int32_t kWidth = 4961;
constexpr int32_t kHeight = 7016;
constexpr int kFirstEndedState = 7;  // canceled, aborted and completed follow
constexpr int kJobCompleted = 9;
// The print mode of the vector devices' jobs.
constexpr int kPageLanguageMode = 3;
// The scheduler's filters run at a pinned moment (1700000000, as UTC).
constexpr const char* kPinnedTime = "1700000000";
constexpr LocalDateTime kPinnedMoment = {2023, 11, 14, 22, 13, 20};

// The numbers of a command line ("caE 120;120;4721;6776").
std::vector<long long> parametersOf(const std::string& line)
{
    std::vector<long long> out;
    std::istringstream in(line.substr(line.find(' ') + 1));
    for (std::string item; std::getline(in, item, ';');) {
        out.push_back(std::stoll(item));
    }
    return out;
}

// The last line starting with the mnemonic, or "".
std::string lastLine(const test_support::KLXPageDecoded& d, const std::string& mnemonic)
{
    std::string found;
    for (const std::string& l : d.lines) {
        if (l.rfind(mnemonic + " ", 0) == 0) {
            found = l;
        }
    }
    return found;
}

class MarksRoad : public filter_alone::FilterAloneRun {
protected:
    static constexpr const char* kResources = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/";

    static void SetUpTestSuite()
    {
        // The scheduler passes the pinned moment on to its filters.
        ::setenv(platform::core::kPinnedWallTimeVariable, kPinnedTime, 1);
        FilterAloneRun::SetUpTestSuite();
        // The tint block's hidden text is drawn by the job's interpreter.
        filter::jobrun::registerSheetPageDrawer();
        blank_ = root_->dir() / "blank.pdf";
        pdf_files::onePage("", "0 0 595 842").write(blank_);
        // The dialog's hidden text, for tiles of size 1.
        hiddenText_ = mark_sheets::stageHiddenText(*root_);
    }

    static std::string modelFile(int model)
    {
        return std::string(kResources) + "Printer" + std::to_string(model) + ".bundle/Contents/Resources/Printer" +
               std::to_string(model) + ".xml";
    }
    static std::string tableFile(int model)
    {
        return std::string(kResources) + "Printer" + std::to_string(model) + ".bundle/Contents/Resources/VPPTB" +
               std::to_string(model) + ".tbl";
    }

    // The mono sample taking its trust pattern from a table instead of the
    // tint block, with the support mode given: the host-based mono
    // sample's table, the one given, or none. The shipped model file comes
    // back with restoreMono.
    void tableTrustOnMono(int32_t supportMode, std::optional<std::string> table = std::nullopt, bool withTable = true)
    {
        shippedMono_ = root_->readFile(modelFile(kMono));
        std::string model = shippedMono_;
        const auto replace = [&model](const std::string& from, const std::string& to) {
            const size_t at = model.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            model.replace(at, from.size(), to);
        };
        replace("<key>PatternName</key>\n\t<string>TintBlock</string>",
                "<key>PatternName</key>\n\t<string>VPPTB" + std::to_string(kMono) + ".tbl</string>");
        replace("<key>TrustMarkSupportMode</key>\n\t<integer>25</integer>",
                "<key>TrustMarkSupportMode</key>\n\t<integer>" + std::to_string(supportMode) + "</integer>");
        root_->writeFile(modelFile(kMono), model);
        fs::remove(root_->path(tableFile(kMono)));
        if (withTable) {
            root_->writeFile(tableFile(kMono), table ? *table : root_->readFile(tableFile(169)));
        }
    }
    void restoreMono()
    {
        if (!shippedMono_.empty()) {
            root_->writeFile(modelFile(kMono), shippedMono_);
        }
    }
    void TearDown() override { restoreMono(); }

    // One job: the file printed with lp and the options on a queue of the
    // model.
    struct Job {
        std::string queue;
        int model;
        fs::path pdf;
        std::vector<std::string> options;
    };

    // The jobs, each on a queue of its own whose device is a printer
    // simulator of its own, a few at a time; what each printer received for
    // its job, decoded, once the job completed.
    std::vector<test_support::KLXPageDecoded> printAll(const std::vector<Job>& jobs)
    {
        constexpr size_t kAtOnce = 4;
        std::vector<test_support::KLXPageDecoded> out;
        for (size_t first = 0; first < jobs.size(); first += kAtOnce) {
            const size_t end = std::min(jobs.size(), first + kAtOnce);
            std::vector<std::unique_ptr<test_support::PrinterSim>> printers;
            std::vector<int> ids;
            for (size_t i = first; i < end; ++i) {
                printers.push_back(std::make_unique<test_support::PrinterSim>());
                test_support::PrinterSim& sim = *printers.back();
                EXPECT_TRUE(sim.running()) << sim.error();
                // Our backend reads the printer's status before the job and
                // after it.
                test_support::PrinterState printer;
                printer.status.statusCode = 10001;
                sim.reportStatus(printer);
                std::string error;
                EXPECT_TRUE(scheduler_->addQueue(jobs[i].queue, jobs[i].model,
                                                 "tcpipvorna://127.0.0.1:" + std::to_string(sim.port()) + "/", &error))
                    << error;
                ids.push_back(scheduler_->submit(jobs[i].queue, jobs[i].pdf, jobs[i].options, &error));
                EXPECT_NE(ids.back(), 0) << error;
            }
            const test_support::Cupsd& cupsd = scheduler_->cupsd();
            for (size_t i = 0; i < ids.size(); ++i) {
                // Guards against a hung scheduler, not a timing.
                EXPECT_TRUE(cupsd.waitForJob(
                    ids[i], [](const test_support::Cupsd::JobStatus& s) { return s.state >= kFirstEndedState; },
                    "to end"));
                const auto status = cupsd.jobStatus(ids[i]);
                EXPECT_TRUE(status && status->state == kJobCompleted) << cupsd.jobLogTail(ids[i]);
                EXPECT_TRUE(printers[i]->waitForHangUps());
                out.push_back(
                    test_support::decodeKLXPage(test_support::withoutStatusRequests(printers[i]->received())));
                EXPECT_TRUE(out.back().ok) << out.back().error << " at " << out.back().errorOffset;
            }
        }
        return out;
    }

    test_support::KLXPageDecoded printThroughScheduler(const std::string& queue, int model, const fs::path& pdf,
                                                       const std::vector<std::string>& options)
    {
        return printAll({{queue, model, pdf, options}}).front();
    }

    static inline fs::path blank_;
    static inline std::string hiddenText_;
    std::string shippedMono_;
};

using Tile = mark_sheets::PatternTile;

std::unique_ptr<filter::job::GlobalVPParams> offlineJob(int model, const std::vector<std::string>& options)
{
    filter::job::testing::OfflineJob offline;
    for (const std::string& o : options) {
        offline.options += (offline.options.empty() ? "" : " ") + o;
    }
    offline.ppd = filter::job::testing::samplePpd(model);
    return filter::job::testing::makeOfflineJob(offline);
}

// The table's pattern as a job of the mono sample with these options loads
// it.
Tile tableTile(const std::vector<std::string>& options)
{
    auto job = offlineJob(kMono, options);
    filter::security::Security security(*job);
    unsigned char* record = nullptr;
    if (security.getTrustPattern(&record, 0) != 0) {
        return {};
    }
    const Tile tile = mark_sheets::patternTile(*reinterpret_cast<const TintBlockDataImage*>(record), false);
    security.releaseTrustPattern(record);
    return tile;
}

// The dots of the sheet that are not the tile tiled from the sheet's
// corner inside the printable area ("caE") and white beyond it; and the
// dots of ink.
struct Tiled {
    size_t wrong = 0;
    size_t ink = 0;
};

Tiled compareTiled(const test_support::KLXPageDecoded& d, const Tile& tile, bool colour)
{
    Tiled out;
    const std::vector<long long> area = parametersOf(lastLine(d, "caE"));
    if (area.size() != 4 || tile.width == 0) {
        out.wrong = SIZE_MAX;
        return out;
    }
    const test_support::KLXPageSheet sheet = test_support::rasteriseKLXPage(d, kWidth, kHeight);
    EXPECT_EQ(sheet.skipped, std::vector<std::string>{});
    const uint8_t white[3] = {255, 255, 255};
    const size_t channels = colour ? 3 : 1;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const bool inside = x >= area[0] && y >= area[1] && x < area[0] + area[2] && y < area[1] + area[3];
            const uint8_t* want =
                inside ? tile.dots.data() + (size_t(y) % tile.height * tile.width + size_t(x) % tile.width) * channels
                       : white;
            const uint8_t* got = sheet.at(x, y);
            bool same = true;
            for (size_t c = 0; c < 3; ++c) {
                same = same && got[c] == want[colour ? c : 0];
            }
            out.wrong += same ? 0 : 1;
            out.ink += std::min({got[0], got[1], got[2]}) < 255 ? 1 : 0;
        }
    }
    return out;
}

// A table trust pattern on blank A4 pages of the mono sample, as a fill
// pattern under the page (alignment 0) and over it (1), and as one-bit
// image tiles: inside the printable area every dot is the pattern's, tiled
// from the area's corner, exactly; beyond it every dot is white.
TEST_F(MarksRoad, ATableTrustPatternPrintsAsThePatternTiled)
{
    struct Row {
        const char* name;
        int32_t supportMode;  // the sample's 25 without the tint block
        int alignment;
        bool filled;  // a pattern fill, else images
    };
    const Row rows[] = {
        {"fill pattern under the page", 0x109, 0, true},
        {"fill pattern over the page", 0x109, 1, true},
        {"one-bit tiles under the page", 0x009, 0, false},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        tableTrustOnMono(row.supportMode);
        const std::vector<std::string> options = {"KlxpageTrustMarkSwitch=1",
                                                  "KlxpageTrustMarkAlignment=" + std::to_string(row.alignment)};
        const Tile tile = tableTile(options);
        ASSERT_GT(tile.width, 0u);
        const test_support::KLXPageDecoded d =
            printThroughScheduler("trust" + std::to_string(++n), kMono, blank_, options);
        restoreMono();
        const test_support::KLXPageSheet sheet = test_support::rasteriseKLXPage(d, kWidth, kHeight);
        EXPECT_EQ(sheet.fills.empty(), !row.filled);
        EXPECT_EQ(sheet.images.empty(), row.filled);
        const Tiled tiled = compareTiled(d, tile, false);
        EXPECT_EQ(tiled.wrong, 0u);
        EXPECT_GT(tiled.ink, size_t(kWidth) * size_t(kHeight) / 8);
    }
}

// The tint block of 2048-dot tiles on blank A4 pages: on the mono sample
// as one-bit image tiles, on the colour sample as the pattern the page
// set-up registers for the printer to fill every page with. Inside the
// printable area every dot is the tile the job's generator makes, tiled,
// exactly; beyond it every dot is white.
TEST_F(MarksRoad, TheTintBlockPrintsAsItsTileTiled)
{
    const std::vector<std::string> options = {"KlxpageTrustMarkSwitch=1",     "KlxpageTrustMarkPosition=2",
                                              "KlxpageTrustMarkTileSize=1",   "KlxpageTrustMarkBackPatternName=4",
                                              "KlxpageTrustMarkCopyResult=1", "KlxpageTrustMarkFile=" + hiddenText_};
    struct Row {
        const char* name;
        int model;
        bool colour;
        const char* form;  // the stream's command for the tile
    };
    const Row rows[] = {
        {"mono sample", kMono, false, "srI"},
        {"colour sample", kColour, true, "awmG"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Tile tile = mark_sheets::tintBlockTile(*offlineJob(row.model, options), row.colour);
        ASSERT_EQ(tile.width, 2048u);
        const test_support::KLXPageDecoded d =
            printThroughScheduler("tint" + std::to_string(row.model), row.model, blank_, options);
        EXPECT_NE(lastLine(d, row.form), "");
        const Tiled tiled = compareTiled(d, tile, row.colour);
        EXPECT_EQ(tiled.wrong, 0u);
        EXPECT_GT(tiled.ink, size_t(kWidth) * size_t(kHeight) / 100);
    }
}

// The user text stamp of a job of the model with these options, as the
// job's drawer paints it into a y-up A4 sheet at the job's resolution.
mark_pixels::Sheet paintUserTextStamp(int model, const std::vector<std::string>& options,
                                      const test_support::KLXPageSheet::Area& printed)
{
    auto job = offlineJob(model, options);
    return mark_pixels::paintUserTextStamp(*job, printed, job->getResolution(), kWidth, kHeight);
}

// A user text stamp on a blank A4 page of the colour sample, in blue at
// the model's full density (5), prints as the job's drawer paints it: at most 0.1 % of the
// mark's dots differ by more than 2 levels (at the offset of at most a dot
// that fits best), and nothing is inked beyond the mark.
TEST_F(MarksRoad, AUserTextStampOnTheColourSamplePrintsAsTheDrawerPaintsIt)
{
    const std::vector<std::string> options = {"media=A4",
                                              "KlxpageResolution=2",
                                              "KlxpageStampMarkSwitch=1",
                                              "KlxpageStampType=3",
                                              "KlxpageStampTextString=" + test_support::nibbleText("Vorna 75"),
                                              "KlxpageStampTextFontName=LiberationSans",
                                              "KlxpageStampTextFontSize=36",
                                              "KlxpageStampOriginX=72",
                                              "KlxpageStampOriginY=150",
                                              "KlxpageStampRotateAngle=0",
                                              "KlxpageStampColor=2",
                                              "KlxpageStampDensity=5"};
    const test_support::KLXPageDecoded d = printThroughScheduler("stamp", kColour, blank_, options);
    const test_support::KLXPageSheet printed = test_support::rasteriseKLXPage(d, kWidth, kHeight);
    EXPECT_EQ(printed.skipped, std::vector<std::string>{});
    ASSERT_EQ(printed.images.size(), 1u);
    const test_support::KLXPageSheet::Area& area = printed.images[0];
    ASSERT_TRUE(area.x >= 1 && area.y >= 1 && area.x + area.width + 1 < kWidth && area.y + area.height + 1 < kHeight);
    const mark_pixels::Dots got = mark_pixels::dotsOf(printed);
    const mark_pixels::Dots want = mark_pixels::dotsOf(paintUserTextStamp(kColour, options, area), false);
    const size_t differing = mark_pixels::differingAtBestOffset(got, want, area);
    EXPECT_LE(differing * 1000, size_t(area.width) * size_t(area.height)) << differing << " dots differ";
    EXPECT_EQ(mark_pixels::strays(got, want, printed.images), 0u);
    size_t blue = 0;
    for (int32_t y = 0; y < area.height; ++y) {
        for (int32_t x = 0; x < area.width; ++x) {
            const uint8_t* p = printed.at(int32_t(area.x) + x, int32_t(area.y) + y);
            blue += p[2] > 128 && p[0] < 128 ? 1 : 0;
        }
    }
    EXPECT_GT(blue * 20, size_t(area.width) * size_t(area.height)) << blue << " blue dots";
}

// The box of a sheet's inked dots; empty when none is.
struct InkBox {
    int x0 = INT_MAX;
    int y0 = INT_MAX;
    int x1 = -1;
    int y1 = -1;
    bool empty() const { return x1 < x0; }
};

InkBox inkBox(const mark_pixels::Dots& d)
{
    InkBox box;
    for (int y = 0; y < d.height; ++y) {
        for (int x = 0; x < d.width; ++x) {
            if (d.inked(x, y)) {
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
            }
        }
    }
    return box;
}

// A printed mark's dots against the drawer's drawing of it, the inks' boxes
// laid on each other and moved by at most a dot where they match best
// (fewest differing dots away from an edge, then fewest in all): the dots
// of the mark that differ by more than 2 levels.
mark_pixels::Difference againstDrawing(const mark_pixels::Dots& mark, const mark_pixels::Dots& drawn)
{
    mark_pixels::Difference best{SIZE_MAX, SIZE_MAX};
    const InkBox got = inkBox(mark);
    const InkBox want = inkBox(drawn);
    if (got.empty() || want.empty()) {
        return best;
    }
    for (int n = 0; n < 9; ++n) {
        const mark_pixels::Dots moved = mark_pixels::crop(drawn, want.x0 - got.x0 + n % 3 - 1,
                                                          want.y0 - got.y0 + n / 3 - 1, mark.width, mark.height);
        const mark_pixels::Difference d = mark_pixels::difference(mark, moved, {0, 0, mark.width, mark.height});
        if (std::pair(d.awayFromEdges, d.differing) < std::pair(best.awayFromEdges, best.differing)) {
            best = d;
        }
    }
    return best;
}

// The printed sheet's dots about the area, for review.
sheet_render::Raster reviewPicture(const test_support::KLXPageSheet& sheet,
                                   const test_support::KLXPageSheet::Area& area)
{
    constexpr int kMargin = 8;
    const mark_pixels::Dots d = mark_pixels::crop(mark_pixels::dotsOf(sheet), area.x - kMargin, area.y - kMargin,
                                                  area.width + 2 * kMargin, area.height + 2 * kMargin);
    sheet_render::Raster r{d.width, d.height, std::vector<uint8_t>(d.rgb.size() / 3 * 4, 0xFF), 4};
    for (size_t i = 0; i < d.rgb.size() / 3; ++i) {
        std::copy_n(d.rgb.data() + i * 3, 3, r.pixels.data() + i * 4);
    }
    return r;
}

// Each kind of stamp the drawer makes (the preset text stamp, the user
// text stamp upright and turned, the PDF, PNG and JPEG pictures, the PDF
// stamp and the second-generation text stamp) on a blank A4 page of the
// mono sample in black and of the colour sample in blue, both at the
// models' full density, is the page's only mark and prints as drawn: a
// picture or second-generation stamp as the pass lays it, its bitmap in
// place; a text stamp as the drawer paints it in the vector devices' print
// mode, the inks' boxes alike within a dot and laid on each other. At most
// 0.1 % of the mark's dots differ by more than 2 levels, none more than a
// dot from an edge of the drawing. One reviewed picture a kind, of the
// colour sample. The samples' jobs run as two tests.
class StampKinds : public MarksRoad, public ::testing::WithParamInterface<int> {};

TEST_P(StampKinds, EveryStampKindPrintsAsTheDrawerPaintsIt)
{
    const mark_sheets::StampFiles files = mark_sheets::stageStampFiles(*root_);
    // The scheduler's user reads the stamp files.
    for (fs::path folder = root_->path("/tmp/VORNALaser/Stampmarks"); folder != root_->dir();
         folder = folder.parent_path()) {
        fs::permissions(folder,
                        fs::perms::others_read | fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec,
                        fs::perm_options::add);
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            fs::permissions(entry.path(), fs::perms::others_read | fs::perms::group_read, fs::perm_options::add);
        }
    }
    std::vector<mark_sheets::StampKind> kinds = mark_sheets::stampKinds(files);
    // The gray pictures check the mono bitmap road's halftone.
    std::erase_if(kinds, [](const mark_sheets::StampKind& kind) { return kind.gray; });
    constexpr int kResolution = 600;
    const int model = GetParam();
    const std::vector<std::string> colour = {model == kMono ? "KlxpageStampColor=1" : "KlxpageStampColor=2",
                                             "KlxpageStampDensity=5"};
    std::vector<Job> jobs;
    for (const mark_sheets::StampKind& kind : kinds) {
        jobs.push_back(
            {kind.name + std::to_string(model), model, blank_,
             mark_sheets::with(mark_sheets::with({"media=A4", "KlxpageResolution=2", "KlxpageStampMarkSwitch=1",
                                                  "KlxpageStampType=" + std::to_string(kind.type)},
                                                 kind.options),
                               colour)});
    }
    const std::vector<test_support::KLXPageDecoded> printed = printAll(jobs);
    ASSERT_EQ(printed.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
        const mark_sheets::StampKind& kind = kinds[i];
        SCOPED_TRACE(kind.name);
        const test_support::KLXPageSheet sheet = test_support::rasteriseKLXPage(printed[i], kWidth, kHeight);
        EXPECT_EQ(sheet.skipped, std::vector<std::string>{});
        ASSERT_EQ(sheet.images.size(), 1u);
        const test_support::KLXPageSheet::Area& area = sheet.images[0];
        if (model == kColour) {
            golden_pages::checkReviewedPNG(reviewPicture(sheet, area),
                                           fs::path(VORNA_PAGEDEV_GOLDEN_DIR) /
                                               ("marks_" + kind.name + "_colour_600dpi.png"));
        }
        const bool toner = model == kMono;
        // Pictures and the second-generation stamp (types 4 to 8).
        if (kind.type > 3) {
            const mark_sheets::LaidMark want =
                mark_sheets::pictureAsLaid(model, jobs[i].options, kPageLanguageMode, kResolution / 72.0);
            EXPECT_EQ(area.x, want.area.x);
            EXPECT_EQ(area.y, want.area.y);
            ASSERT_EQ(area.width, want.area.width);
            ASSERT_EQ(area.height, want.area.height);
            const mark_pixels::Difference d =
                mark_pixels::markDifference(mark_pixels::dotsOf(sheet), area,
                                            mark_pixels::dotsOf(want.rgba, want.area.width, want.area.height, toner));
            EXPECT_LE(d.differing * 1000, size_t(area.width) * size_t(area.height)) << d.differing << " dots differ";
            EXPECT_EQ(d.awayFromEdges, 0u);
            continue;
        }
        // Text stamps against the drawer's drawing, where it fits best.
        const mark_pixels::Dots got =
            mark_pixels::crop(mark_pixels::dotsOf(sheet), area.x, area.y, area.width, area.height);
        mark_sheets::StampDrawer drawer(model, jobs[i].options, kPageLanguageMode,
                                        mark_sheets::floatScale(kResolution / 72.0, kResolution));
        // The preset text is fitted to the printable area.
        const std::vector<long long> printable = parametersOf(lastLine(printed[i], "caE"));
        ASSERT_EQ(printable.size(), 4u);
        drawer.fitPresetTo(platform::gfx::Rect::make(printable[0], printable[1], printable[2], printable[3]));
        mark_sheets::DrawnSheet drawing = drawer.draw();
        drawing.ctx.reset();
        const mark_pixels::Dots want = mark_pixels::dotsOf(drawing.rgba, drawing.width, drawing.height, toner);
        const InkBox gotBox = inkBox(got);
        const InkBox wantBox = inkBox(want);
        EXPECT_NEAR(gotBox.x1 - gotBox.x0, wantBox.x1 - wantBox.x0, 1);
        EXPECT_NEAR(gotBox.y1 - gotBox.y0, wantBox.y1 - wantBox.y0, 1);
        const mark_pixels::Difference d = againstDrawing(got, want);
        EXPECT_LE(d.differing * 1000, size_t(area.width) * size_t(area.height))
            << d.differing << " dots differ; mark at " << area.x << "," << area.y << " " << area.width << "x"
            << area.height;
        EXPECT_EQ(d.awayFromEdges, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(MonoAndColour, StampKinds, ::testing::Values(kMono, kColour));

// A bitmap laid as the pass lays it (its area on the sheet and its RGBA)
// against the printed sheet: the reference draws something (over 1 % of
// its area inked), at most 0.1 % of its dots differ by more than 2 levels,
// none more than a dot from an edge.
void expectPrintedAsLaid(const test_support::KLXPageSheet& sheet, const test_support::KLXPageSheet::Area& area,
                         const std::vector<uint8_t>& rgba, bool toner)
{
    const mark_pixels::Dots wantDots = mark_pixels::dotsOf(rgba, area.width, area.height, toner);
    size_t inked = 0;
    for (int y = 0; y < wantDots.height; ++y) {
        for (int x = 0; x < wantDots.width; ++x) {
            inked += wantDots.inked(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(inked * 100, size_t(area.width) * size_t(area.height)) << "the reference drew " << inked << " dots";
    const mark_pixels::Difference d = mark_pixels::markDifference(mark_pixels::dotsOf(sheet), area, wantDots);
    EXPECT_LE(d.differing * 1000, size_t(area.width) * size_t(area.height)) << d.differing << " dots differ";
    EXPECT_EQ(d.awayFromEdges, 0u);
}

// The preset watermark (a PDF the watermark framework names by the mark's
// number) on a blank A4 page of the mono sample in black and of the colour
// sample in blue, at full density: laid as the pass lays a picture, its
// bitmap in place and of the same size, at most 0.1 % of its dots
// differing by more than 2 levels, none more than a dot from an edge.
class PresetWatermark : public MarksRoad, public ::testing::WithParamInterface<int> {};

TEST_P(PresetWatermark, PrintsAsThePassLaysItsPage)
{
    constexpr int kResolution = 600;
    const int model = GetParam();
    const bool toner = model == kMono;
    const std::vector<std::string> options = mark_sheets::with(
        mark_sheets::pictureStampPlace(),
        {"media=A4", "KlxpageResolution=2", "KlxpageStampMarkSwitch=1", "KlxpageStampType=1", "KlxpageStampMarkNo=5",
         "KlxpageStampDensity=5", toner ? "KlxpageStampColor=1" : "KlxpageStampColor=2"});
    const test_support::KLXPageDecoded printed =
        printThroughScheduler("watermark" + std::to_string(model), model, blank_, options);
    const test_support::KLXPageSheet sheet = test_support::rasteriseKLXPage(printed, kWidth, kHeight);
    EXPECT_EQ(sheet.skipped, std::vector<std::string>{});
    ASSERT_EQ(sheet.images.size(), 1u);
    const test_support::KLXPageSheet::Area& area = sheet.images[0];
    const mark_sheets::LaidMark want =
        mark_sheets::pictureAsLaid(model, options, kPageLanguageMode, kResolution / 72.0);
    EXPECT_EQ(area.x, want.area.x);
    EXPECT_EQ(area.y, want.area.y);
    ASSERT_EQ(area.width, want.area.width);
    ASSERT_EQ(area.height, want.area.height);
    expectPrintedAsLaid(sheet, area, want.rgba, toner);
}

INSTANTIATE_TEST_SUITE_P(MonoAndColour, PresetWatermark, ::testing::Values(kMono, kColour));

// The six header positions on a blank A4 page of the mono and of the
// colour sample, with every item (user and host names as job options, the
// date and the date and time at the pinned moment, the copy number; one
// position left empty): each item's bitmap lies where the pass lays it in
// the layout's frame and is the drawer's drawing of it, at most 0.1 % of
// its dots differing by more than 2 levels, none more than a dot from an
// edge.
TEST_F(MarksRoad, TheHeaderItemsPrintAsThePassDrawsThem)
{
    const std::vector<std::string> options = {"media=A4",
                                              "KlxpageResolution=2",
                                              "KlxpageUserName=" + test_support::nibbleText("Ilse"),
                                              "KlxpageMachineName=" + test_support::nibbleText("press-room"),
                                              "KlxpagePrintHeader=1",
                                              "KlxpageHeaderLeft=2",
                                              "KlxpageHeaderCenter=3",
                                              "KlxpageHeaderRight=4",
                                              "KlxpageFooterLeft=6",
                                              "KlxpageFooterCenter=1",
                                              "KlxpageFooterRight=5"};
    // The items at positions 0 to 5; 1 leaves a position empty.
    constexpr int16_t kItems[] = {2, 3, 4, 6, 1, 5};
    const std::vector<test_support::KLXPageDecoded> printed =
        printAll({{"headers196", kMono, blank_, options}, {"headers189", kColour, blank_, options}});
    ASSERT_EQ(printed.size(), 2u);
    for (size_t i = 0; i < printed.size(); ++i) {
        const int model = i == 0 ? kMono : kColour;
        SCOPED_TRACE(::testing::Message() << "model " << model);
        const test_support::KLXPageSheet sheet = test_support::rasteriseKLXPage(printed[i], kWidth, kHeight);
        EXPECT_EQ(sheet.skipped, std::vector<std::string>{});
        ASSERT_EQ(sheet.images.size(), 5u);
        const mark_pixels::Dots got = mark_pixels::dotsOf(sheet);
        auto job = offlineJob(model, options);
        int x = 0, y = 0, w = 0, h = 0;
        double dpi = 0;
        filter::job::PMRect cell;
        job->calcLayoutParam(1, job->getResolution(), &x, &y, &w, &h, &dpi, &cell);
        job->printParams().setCurrentPrintMode(kPageLanguageMode);
        job->setUnitCount(1);
        filter::security::Security security(*job);
        security.setHeaderDateTime(kPinnedMoment);
        const double scale = job->getResolution() / 72.0;
        const double ctm[4] = {scale, 0, 0, scale};
        const platform::gfx::Rect frame = mark_pixels::headerFrame(*job);
        size_t mark = 0;
        for (int16_t position = 0; position < 6; ++position) {
            if (kItems[position] == 1) {
                continue;
            }
            SCOPED_TRACE(::testing::Message() << "position " << position);
            const mark_pixels::HeaderMark want = mark_pixels::headerMark(security, *job, kItems[position], position,
                                                                         ctm, kHeight, frame, model == kMono);
            ASSERT_LT(mark, sheet.images.size());
            const test_support::KLXPageSheet::Area& area = sheet.images[mark++];
            EXPECT_EQ(area.x, want.area.x);
            EXPECT_EQ(area.y, want.area.y);
            ASSERT_EQ(area.width, want.area.width);
            ASSERT_EQ(area.height, want.area.height);
            const mark_pixels::Difference d = mark_pixels::markDifference(got, area, want.dots);
            EXPECT_LE(d.differing * 1000, size_t(area.width) * size_t(area.height)) << d.differing << " dots differ";
            EXPECT_EQ(d.awayFromEdges, 0u);
        }
    }
}

// Two blank A4 pages printed 2-up, on the mono sample in black and on the
// colour sample in blue, with a user text stamp on the first page only and
// all six header positions: the stamp (the largest mark) lies in the first
// page's cell of the sheet, each header wholly in one of the two cells,
// both cells get all six, and every mark is ink. At the cells' scale the
// stamp is the drawer's drawing of it and each header the pass's drawing
// of its item, within the tolerance.
class TwoUp : public MarksRoad, public ::testing::WithParamInterface<int> {};

TEST_P(TwoUp, PutsTheStampInTheFirstCellAndHeadersInBoth)
{
    const int model = GetParam();
    const bool toner = model == kMono;
    const fs::path pdf = root_->dir() / "blank2.pdf";
    pdf_files::PdfBuilder two;
    two.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    two.object(2, "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>");
    for (const int page : {3, 5}) {
        two.object(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents " + std::to_string(page + 1) +
                             " 0 R >>");
        two.stream(page + 1, "", "");
    }
    two.write(pdf);
    const std::vector<std::string> options = {"media=A4",
                                              "number-up=2",
                                              "KlxpageStampMarkSwitch=1",
                                              "KlxpageStampType=3",
                                              "KlxpageStampTextString=" + test_support::nibbleText("Vorna 75"),
                                              "KlxpageStampTextFontName=LiberationSans",
                                              "KlxpageStampTextFontSize=36",
                                              "KlxpageStampOriginX=72",
                                              "KlxpageStampOriginY=150",
                                              "KlxpageStampRotateAngle=0",
                                              "KlxpageStampDensity=5",  // the model's most: full strength
                                              "KlxpageStampOnlyOne=1",
                                              "KlxpagePrintHeader=1",
                                              "KlxpageHeaderLeft=6",
                                              "KlxpageHeaderCenter=3",
                                              "KlxpageHeaderRight=6",
                                              "KlxpageFooterLeft=3",
                                              "KlxpageFooterCenter=6",
                                              "KlxpageFooterRight=3",
                                              toner ? "KlxpageStampColor=1" : "KlxpageStampColor=2"};
    const test_support::KLXPageDecoded d = printThroughScheduler("twoup" + std::to_string(model), model, pdf, options);
    // The sheet lies turned, the two pages' cells side by side in the
    // printable area, the first on the left.
    const std::vector<long long> area = parametersOf(lastLine(d, "caE"));
    ASSERT_EQ(area.size(), 4u);
    ASSERT_GT(area[2], area[3]);
    const test_support::KLXPageSheet sheet = test_support::rasteriseKLXPage(d, kHeight, kWidth);
    EXPECT_EQ(sheet.skipped, std::vector<std::string>{});
    ASSERT_GE(sheet.images.size(), 3u);
    const long long middle = area[0] + area[2] / 2;
    const auto cellOf = [&area, middle](const test_support::KLXPageSheet::Area& a) {
        if (a.y < area[1] || a.y + a.height > area[1] + area[3]) {
            return -1;
        }
        return a.x >= area[0] && a.x + a.width <= middle             ? 0
               : a.x >= middle && a.x + a.width <= area[0] + area[2] ? 1
                                                                     : -1;
    };
    const auto largest = std::max_element(sheet.images.begin(), sheet.images.end(), [](const auto& a, const auto& b) {
        return int64_t{a.width} * a.height < int64_t{b.width} * b.height;
    });
    std::vector<size_t> headers(2);
    for (auto a = sheet.images.begin(); a != sheet.images.end(); ++a) {
        SCOPED_TRACE(::testing::Message() << "mark at " << a->x << "," << a->y << " " << a->width << "x" << a->height);
        const int cell = cellOf(*a);
        ASSERT_GE(cell, 0);
        if (a == largest) {
            EXPECT_EQ(cell, 0);
        } else {
            ++headers[size_t(cell)];
        }
        size_t ink = 0;
        for (int32_t y = 0; y < a->height; ++y) {
            for (int32_t x = 0; x < a->width; ++x) {
                const uint8_t* p = sheet.at(int32_t(a->x) + x, int32_t(a->y) + y);
                ink += std::min({p[0], p[1], p[2]}) < 128 ? 1 : 0;
            }
        }
        EXPECT_GT(ink * 20, size_t(a->width) * size_t(a->height)) << ink << " dots of ink";
    }
    EXPECT_EQ(headers, (std::vector<size_t>{6, 6}));

    // Each mark as drawn at the cells' scale: the stamp as the drawer
    // paints it, where it fits best; each header as the pass draws its
    // item, in place.
    auto job = offlineJob(model, options);
    int x = 0, y = 0, w = 0, h = 0;
    double cellDpi = 0;
    filter::job::PMRect cell;
    job->calcLayoutParam(1, job->getResolution(), &x, &y, &w, &h, &cellDpi, &cell);
    job->printParams().setCurrentPrintMode(kPageLanguageMode);
    job->setUnitCount(1);
    filter::security::Security security(*job);
    const double scale = cellDpi / 72.0;
    const double ctm[4] = {scale, 0, 0, scale};
    const platform::gfx::Rect frame = mark_pixels::headerFrame(*job);
    std::vector<mark_pixels::Dots> items;
    for (const int16_t item : {3, 6}) {
        items.push_back(mark_pixels::headerMark(security, *job, item, 0, ctm, kHeight, frame, toner).dots);
    }
    const mark_pixels::Dots got = mark_pixels::dotsOf(sheet);
    for (auto a = sheet.images.begin(); a != sheet.images.end(); ++a) {
        SCOPED_TRACE(::testing::Message() << "mark at " << a->x << "," << a->y << " " << a->width << "x" << a->height);
        mark_pixels::Difference d;
        if (a == largest) {
            mark_sheets::StampDrawer drawer(model, options, kPageLanguageMode,
                                            mark_sheets::floatScale(scale, job->getResolution()));
            mark_sheets::DrawnSheet drawing = drawer.draw();
            drawing.ctx.reset();
            d = againstDrawing(mark_pixels::crop(got, a->x, a->y, a->width, a->height),
                               mark_pixels::dotsOf(drawing.rgba, drawing.width, drawing.height, toner));
        } else {
            const auto item = std::find_if(items.begin(), items.end(), [&a](const mark_pixels::Dots& i) {
                return i.width == a->width && i.height == a->height;
            });
            ASSERT_NE(item, items.end()) << "no item of the mark's size";
            d = mark_pixels::markDifference(got, *a, *item);
        }
        EXPECT_LE(d.differing * 1000, size_t(a->width) * size_t(a->height)) << d.differing << " dots differ";
        EXPECT_EQ(d.awayFromEdges, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(MonoAndColour, TwoUp, ::testing::Values(kMono, kColour));

// What the page-language device cannot lay ends the filter's run, alone
// with the simulator as its device, with one "ERROR:" line naming the trust
// mark and exit status 1 before the printer sees a byte: a table entry of
// width 0 (its tiles would never end a row) and a table that is not there.
TEST_F(MarksRoad, AZeroWideTileOrAMissingTableIsRefusedBeforeTheFirstByte)
{
    tintblock_test::EntrySpec entry =
        tintblock_test::codedEntry(5, 8, 1, 64, 64, tintblock_test::Bytes(64 / 8 * 64, 0x11));
    entry.variant = 2;
    entry.palette = {255, 255, 255, 0, 0, 0, 0, 0};
    entry.width = 0;
    const tintblock_test::Bytes zeroWide = tintblock_test::ContainerBuilder().add(entry).build();
    struct Row {
        const char* name;
        std::optional<std::string> table;
        bool withTable;
        const char* reason;
    };
    const Row rows[] = {
        {"a zero-wide tile", std::string(zeroWide.begin(), zeroWide.end()), true,
         "the printer's pattern table holds a damaged pattern"},
        {"no table", std::nullopt, false, "the printer's pattern table cannot be read"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        tableTrustOnMono(0x109, row.table, row.withTable);
        const auto run = printAlone("refused" + std::to_string(++n), kMono, {"KlxpageTrustMarkSwitch=1"});
        restoreMono();
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(count(run.err, "ERROR:"), 1u) << run.err;
        EXPECT_NE(run.err.find("ERROR: The trust mark (KlxpageTrustMark"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(row.reason), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("PAGE:"), std::string::npos) << run.err;
        EXPECT_EQ(sim_.connections(), 0u);
        EXPECT_EQ(sim_.received(), "");
    }
}

// The second-generation text stamp tiled (a stamp position other than 0)
// over a rectangle of several strips' rows, on a blank A4 page of the mono
// sample in black and of the colour sample in blue at full density: the
// page carries one mark image a strip, page-wide and at most 256 rows high,
// from the rectangle's first row to its last, in order; together they are
// the tiles drawn at once over those rows, at most 0.1 % of their dots
// differing by more than 2 levels, none more than a dot from an edge.
class TiledTextStamp : public MarksRoad, public ::testing::WithParamInterface<int> {};

TEST_P(TiledTextStamp, PrintsAsPageWideStripsOfTheTilesDrawnAtOnce)
{
    constexpr int kResolution = 600;
    const int model = GetParam();
    const bool toner = model == kMono;
    const std::vector<mark_sheets::StampKind> kinds = mark_sheets::passLaidKinds();
    const mark_sheets::StampKind& kind = *mark_sheets::kindNamed(kinds, "tiled_text_stamp");
    const std::vector<std::string> options =
        mark_sheets::with(mark_sheets::with({"media=A4", "KlxpageResolution=2", "KlxpageStampMarkSwitch=1",
                                             "KlxpageStampType=" + std::to_string(kind.type)},
                                            kind.options),
                          {toner ? "KlxpageStampColor=1" : "KlxpageStampColor=2", "KlxpageStampDensity=5"});
    const test_support::KLXPageDecoded printed =
        printThroughScheduler("tiled" + std::to_string(model), model, blank_, options);
    const test_support::KLXPageSheet sheet = test_support::rasteriseKLXPage(printed, kWidth, kHeight);
    EXPECT_EQ(sheet.skipped, std::vector<std::string>{});
    const mark_sheets::TiledMark want =
        mark_sheets::tiledStampAsLaid(model, options, kPageLanguageMode, kResolution / 72.0);
    ASSERT_GE(want.strips.size(), 3u) << "the rectangle makes too few strips";
    ASSERT_EQ(sheet.images.size(), want.strips.size());
    for (size_t i = 0; i < want.strips.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "strip " << i);
        EXPECT_EQ(sheet.images[i].x, want.strips[i].x);
        EXPECT_EQ(sheet.images[i].y, want.strips[i].y);
        EXPECT_EQ(sheet.images[i].width, want.strips[i].width);
        EXPECT_EQ(sheet.images[i].height, want.strips[i].height);
    }
    expectPrintedAsLaid(sheet, want.whole.area, want.whole.rgba, toner);
}

INSTANTIATE_TEST_SUITE_P(MonoAndColour, TiledTextStamp, ::testing::Values(kMono, kColour));

}  // namespace
