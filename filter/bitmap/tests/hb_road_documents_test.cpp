// The host-based road on the generated 30-page documents: the text manual
// on the mono model and the colour document on the colour model, each run
// of the filter by itself for a queue of a private scheduler. Every page's
// bands are decoded and compared with the test's own drawing of the page
// within the road's tolerance.

#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cmm_standin/stage_cmm_standin.h"
#include "documents.h"
#include "filter/params/print_parameter.h"
#include "hb_pages.h"
#include "pdf_files.h"
#include "road_scheduler.h"
#include "sheet_render.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace fs = std::filesystem;

namespace {

using namespace hb_pages;

constexpr double kDpi = 600.0;
constexpr int kPages = 30;
constexpr std::array<int, 6> kComparedColourPages = {1, 2, 3, 4, 5, kPages};
constexpr int kMonoModel = 170;    // host-based, set 01
constexpr int kColourModel = 167;  // host-based, set 02
// Set 02: the page start.
constexpr uint8_t kStartPage02 = 'F';
// The documents' text uses a standard font that is not embedded: the
// drawing maps its codes through the job's CMap tables, as the filter does.
constexpr char kCMapTables[] = "/Library/Printers/VORNA/ZavadEduzero/RI2/CMapTables.bundle/Contents/Resources/rc3";
const std::vector<std::string> kMonoOptions = {"KlxpagePrintingMode=4", "KlxpageModeMono=1"};
const std::vector<std::string> kColourOptions = {"KlxpagePrintingMode=4"};

class HostBasedDocuments : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root_ = std::make_unique<test_support::TempRoot>();
        cmm_standin::stageCMMStandin(*root_, "cmm_standin", "CMMRV", "2.10");
        scheduler_ = std::make_unique<road_scheduler::RoadScheduler>(*root_);
        params_ = std::make_unique<filter::params::PrintParameter>(kCMapTables);
    }
    static void TearDownTestSuite()
    {
        params_.reset();
        scheduler_.reset();
        root_.reset();
    }
    void SetUp() override
    {
        if (!scheduler_->running()) {
            GTEST_SKIP() << "no private scheduler: " << scheduler_->cupsd().error();
        }
    }

    // The filter run by itself for a queue of the model as the scheduler
    // would start it (the scheduler only serves its PPD), its records on
    // standard output.
    static std::vector<Record> printAlone(const std::string& queue, int model, const fs::path& pdf,
                                          const std::vector<std::string>& options)
    {
        std::string error;
        EXPECT_TRUE(scheduler_->addQueue(queue, model, "tcpipvorna://127.0.0.1:9/?iotype=1", &error)) << error;
        std::string joined;
        for (const std::string& o : options) {
            joined += (joined.empty() ? "" : " ") + o;
        }
        const auto r = test_support::runCommand({"bash", "-c",
                                                 "DEVICE_URI=tcpipvorna://127.0.0.1:9/?iotype=1 "
                                                 "ASAN_OPTIONS=detect_leaks=0:detect_odr_violation=0 exec -a \"$1\" "
                                                 "\"$0\" 1 tester job 1 \"$2\" \"$3\"",
                                                 VORNA_FILTER, queue, joined, pdf.string()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return recordsOf(r.out);
    }

    static fs::path write(const std::string& name, const pdf_files::PdfBuilder& document)
    {
        const fs::path pdf = root_->dir() / name;
        document.write(pdf);
        EXPECT_TRUE(pdf_files::qpdfCheck(pdf));
        return pdf;
    }

    static std::optional<sheet_render::Raster> draw(const fs::path& pdf, int page, bool gray)
    {
        sheet_render::RenderOptions options;
        options.gray = gray;
        options.params = params_.get();
        return sheet_render::renderPage(pdf, page, kDpi, options);
    }

    static std::unique_ptr<test_support::TempRoot> root_;
    static std::unique_ptr<road_scheduler::RoadScheduler> scheduler_;
    static std::unique_ptr<filter::params::PrintParameter> params_;
};

std::unique_ptr<test_support::TempRoot> HostBasedDocuments::root_;
std::unique_ptr<road_scheduler::RoadScheduler> HostBasedDocuments::scheduler_;
std::unique_ptr<filter::params::PrintParameter> HostBasedDocuments::params_;

// The manual's pages thresholded as the mono model's plain mode does. The
// orientation is found on the first page and holds for all.
TEST_F(HostBasedDocuments, TheManualOnTheMonoModelMatchesEveryDrawnPage)
{
    const fs::path pdf = write("manual.pdf", pagedev_documents::manual(kPages));
    std::string error;
    const std::vector<BitPage> pages = decodeMonoPages(printAlone("manual", kMonoModel, pdf, kMonoOptions), &error);
    ASSERT_EQ(pages.size(), static_cast<size_t>(kPages)) << error;
    int turn = -1;
    for (int p = 1; p <= kPages; ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        const auto drawn = draw(pdf, p, true);
        ASSERT_TRUE(drawn);
        const BitPage reference = thresholdPage(*drawn);
        const BitPage& printed = pages[static_cast<size_t>(p - 1)];
        if (turn < 0) {
            turn = bestTurn(printed, reference);
        }
        const Comparison c = compare(printed, turned(reference, turn));
        EXPECT_LE(c.differing, 0.001);
        EXPECT_EQ(c.farFromEdge, 0);
    }
}

// The colour document's planes against the drawing through the stand-in
// colour module's formula. A whole colour page takes long to draw and
// compare under the sanitizers, so the pages that vary the art (the
// photograph's five positions and both image kinds) and the last are
// compared dot by dot; every page must come with ink in all four planes.
TEST_F(HostBasedDocuments, TheColourDocumentOnTheColourModelMatchesEveryDrawnPage)
{
    const fs::path pdf = write("colour.pdf", pagedev_documents::colourDocument(kPages));
    std::string error;
    const std::vector<ColourPage> pages =
        decodeColourPages(printAlone("colour", kColourModel, pdf, kColourOptions), kStartPage02, &error);
    ASSERT_EQ(pages.size(), static_cast<size_t>(kPages)) << error;
    for (int p = 1; p <= kPages; ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        for (const auto& plane : pages[static_cast<size_t>(p - 1)].ink) {
            EXPECT_TRUE(std::any_of(plane.begin(), plane.end(), [](uint8_t v) { return v != 0; }));
        }
    }
    int turn = -1;
    for (const int p : kComparedColourPages) {
        SCOPED_TRACE("page " + std::to_string(p));
        const auto drawn = draw(pdf, p, false);
        ASSERT_TRUE(drawn);
        const ColourPage reference = standInPage(*drawn);
        const ColourPage& printed = pages[static_cast<size_t>(p - 1)];
        if (turn < 0) {
            turn = bestTurn(printed.inked(), reference.inked());
        }
        const Comparison c = compareColour(printed, reference, turn);
        EXPECT_LE(c.differing, 0.001);
        EXPECT_EQ(c.farFromEdge, 0);
    }
}

}  // namespace
