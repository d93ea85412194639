// The bitmap-to-library road end to end on the installed TessaHB4: a
// generated PDF with text, vector art and an image printed in print mode 4
// on a host-based set 04 sample model with its own type flags, the sheet
// handed to the library, its bands coded by the model's own writer; the
// band records are decoded and compared with the test's own drawing of the
// page.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cmm_standin/stage_cmm_standin.h"
#include "common/hex_text.h"
#include "filter/bitmap/cmx_drv_output.h"
#include "filter/hostbase/host_based_sets.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/testing/offline_job.h"
#include "filter/params/print_parameter.h"
#include "hb_fixture.h"
#include "hb_pages.h"
#include "pdf_files.h"
#include "road_document.h"
#include "sheet_render.h"
#include "test_support/host_based_records.h"
#include "test_support/temp_root.h"

namespace fs = std::filesystem;

namespace {

constexpr int kModel = road_document::kLibraryRoadModel;  // host-based, set 04
constexpr const char* kModelFile = road_document::kLibraryRoadModelFile;
constexpr double kDpi = 600.0;
constexpr char kGS = 0x1d;
constexpr char kEscape = 0x1b;
constexpr uint8_t kStartPage04 = 'H';
constexpr size_t kBlack = 3;
constexpr char kRedPlane[] = "1 0 0 rg 72 648 72 36 re f";
// The red rectangle, 72 x 36 points, in dots at 600 dpi.
constexpr int kRedWidth = 600;
constexpr int kRedHeight = 300;
constexpr size_t kCyan = 0;
constexpr size_t kMagenta = 1;
constexpr size_t kYellow = 2;
constexpr char kCMapTables[] = "/Library/Printers/VORNA/ZavadEduzero/RI2/CMapTables.bundle/Contents/Resources/rc3";

struct Printed {
    bool ok = false;
    bool failed = false;
    int jobs = 0;
    std::string err;
    std::string bytes;
};

// The staged root with a stand-in colour module that exports what the
// shipped one does, and the sample model marked for the bitmap-to-library
// road.
class DrvRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root_ = std::make_unique<test_support::TempRoot>();
        cmm_standin::stageCMMStandin(*root_, "cmm_standin_shipped", "CMMRV", "2.10");
        shipped_ = root_->readFile(kModelFile);
        const std::string model = road_document::libraryRoadModel(shipped_, true);
        ASSERT_FALSE(model.empty());
        root_->writeFile(kModelFile, model);
        params_ = std::make_unique<filter::params::PrintParameter>(kCMapTables);
        pdf_ = root_->dir() / "mixed.pdf";
        road_document::mixedDocument().write(pdf_);
        red_ = root_->dir() / "red.pdf";
        pdf_files::PdfBuilder red;
        red.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
        red.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        red.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>");
        red.stream(4, "", kRedPlane);
        red.write(red_);
    }
    static void TearDownTestSuite()
    {
        params_.reset();
        root_.reset();
    }

    static std::unique_ptr<filter::job::GlobalVPParams> job(const std::string& options = "")
    {
        filter::job::testing::OfflineJob offline;
        offline.options = options;
        offline.ppd = filter::job::testing::samplePpd(kModel);
        auto job = filter::job::testing::makeOfflineJob(offline);
        job->printParams().setCurrentPrintMode(4);
        job->setTotalPages(1);
        return job;
    }

    static Printed print(filter::job::GlobalVPParams& job, const fs::path& pdf = pdf_)
    {
        Printed out;
        hostbase_test::Sink sink;
        const auto makeWriter = [&sink](filter::job::GlobalVPParams& params, void*) {
            return std::unique_ptr<PageCommand>(
                std::make_unique<hostbase_test::SinkWriter<HBS04Command>>(params, sink));
        };
        testing::internal::CaptureStderr();
        {
            filter::bitmap::CMXtoDrvPageOutput path(
                "-", nullptr, nullptr, job, std::make_unique<road_document::PdfDocument>(pdf, params_.get(), &job),
                makeWriter, [] { return false; }, nullptr);
            out.ok = path.isOK();
            if (out.ok) {
                path.doPrint();
            }
            out.failed = path.failed();
            out.jobs = path.jobsOpened();
        }
        out.err = testing::internal::GetCapturedStderr();
        out.bytes = sink.bytes;
        return out;
    }

    static std::unique_ptr<test_support::TempRoot> root_;
    static std::unique_ptr<filter::params::PrintParameter> params_;
    static fs::path pdf_;
    static fs::path red_;
    static std::string shipped_;
};

std::unique_ptr<test_support::TempRoot> DrvRoad::root_;
std::unique_ptr<filter::params::PrintParameter> DrvRoad::params_;
fs::path DrvRoad::pdf_;
fs::path DrvRoad::red_;
std::string DrvRoad::shipped_;

// The job's records: from the first record to the job-language lines that
// end the job.
std::vector<hb_pages::Record> jobRecords(const std::string& bytes, std::string* error)
{
    const size_t first = bytes.find(kGS);
    if (first == std::string::npos) {
        *error = "no records";
        return {};
    }
    const std::string_view stream = std::string_view(bytes).substr(first);
    const auto parse = test_support::parseHostBasedRecords(stream, test_support::HBStreamKind::Unframed);
    if (!parse.ok && (parse.errorOffset >= stream.size() || stream[parse.errorOffset] != kEscape)) {
        *error = parse.error;
        return {};
    }
    std::vector<hb_pages::Record> out;
    for (const auto& r : parse.records) {
        out.push_back({r.body});
    }
    return out;
}

TEST_F(DrvRoad, ThePageReachesTheBandsAsDrawn)
{
    auto j = job();
    ASSERT_NE(j->isDependDumbModeUsesDriverPage(), 0);
    const Printed p = print(*j);
    ASSERT_TRUE(p.ok) << p.err;
    EXPECT_FALSE(p.failed) << p.err;
    EXPECT_EQ(p.err.find("ERROR:"), std::string::npos) << p.err;
    EXPECT_NE(p.err.find("PAGE: 1 1\n"), std::string::npos) << p.err;
    EXPECT_EQ(p.jobs, 1);

    std::string error;
    const auto records = jobRecords(p.bytes, &error);
    const std::vector<hb_pages::ColourPage> pages = hb_pages::decodeColourPages(records, kStartPage04, &error);
    ASSERT_EQ(pages.size(), 1u) << error;
    sheet_render::RenderOptions options;
    options.params = params_.get();
    const auto drawn = sheet_render::renderPage(pdf_, 1, kDpi, options);
    ASSERT_TRUE(drawn);
    const hb_pages::Comparison c = hb_pages::compareColour(pages[0], hb_pages::standInPage(*drawn));
    EXPECT_LE(c.differing, 0.001);
    EXPECT_EQ(c.farFromEdge, 0);
}

// The sample model as shipped, on the bitmap-to-library road: its colour
// type code gives the library the type flags that choose the band callback
// of set 04 bands, which sends a mono page's word bands as two planes. The
// gray plane, decoded, is the page as drawn in gray, within the levels of
// the colour pages.
TEST_F(DrvRoad, AMonoPageReachesTheBandsAsDrawn)
{
    const std::string colourForm = root_->readFile(kModelFile);
    root_->writeFile(kModelFile, road_document::libraryRoadModel(shipped_, false));
    auto j = job();
    root_->writeFile(kModelFile, colourForm);
    ASSERT_NE(j->isDependDumbModeUsesDriverPage(), 0);
    ASSERT_EQ(j->iscurPageColor(), 0);
    const Printed p = print(*j);
    ASSERT_TRUE(p.ok) << p.err;
    EXPECT_FALSE(p.failed) << p.err;
    EXPECT_EQ(p.err.find("ERROR:"), std::string::npos) << p.err;
    EXPECT_NE(p.err.find("PAGE: 1 1\n"), std::string::npos) << p.err;

    std::string error;
    const auto records = jobRecords(p.bytes, &error);
    const std::optional<hb_pages::ColourPage> printed = hb_pages::decodeMonoPage04(records, &error);
    ASSERT_TRUE(printed) << error;
    sheet_render::RenderOptions options;
    options.params = params_.get();
    options.gray = true;
    const auto drawn = sheet_render::renderPage(pdf_, 1, kDpi, options);
    ASSERT_TRUE(drawn);
    hb_pages::ColourPage reference;
    reference.width = drawn->width;
    reference.height = drawn->height;
    for (auto& plane : reference.ink) {
        plane.assign(drawn->pixels.size(), 0);
    }
    std::transform(drawn->pixels.begin(), drawn->pixels.end(), reference.ink[kBlack].begin(),
                   [](uint8_t g) { return static_cast<uint8_t>(255 - g); });
    const hb_pages::Comparison c = hb_pages::compareColour(*printed, reference);
    EXPECT_LE(c.differing, 0.001);
    EXPECT_EQ(c.farFromEdge, 0);
}

// The smallest colour page: a red rectangle on white, in image bands of the
// second callback. A module without the run-coded transform (as shipped)
// converts them with the block transform from unmarked pixels; one with it
// reads the continuity marks. Either way cyan and black stay empty and
// magenta and yellow are full over exactly the rectangle.
TEST_F(DrvRoad, ARedRectangleLandsAsDrawnWhicheverTransformTheModuleGives)
{
    for (const char* variant : {"cmm_standin_shipped", "cmm_standin"}) {
        SCOPED_TRACE(variant);
        cmm_standin::stageCMMStandin(*root_, variant, "CMMRV", "2.10");
        auto j = job();
        const Printed p = print(*j, red_);
        cmm_standin::stageCMMStandin(*root_, "cmm_standin_shipped", "CMMRV", "2.10");
        ASSERT_TRUE(p.ok) << p.err;
        EXPECT_FALSE(p.failed) << p.err;
        EXPECT_EQ(p.err.find("ERROR:"), std::string::npos) << p.err;

        std::string error;
        const auto records = jobRecords(p.bytes, &error);
        const std::vector<hb_pages::ColourPage> pages = hb_pages::decodeColourPages(records, kStartPage04, &error);
        ASSERT_EQ(pages.size(), 1u) << error;
        const hb_pages::ColourPage& page = pages[0];
        const hb_pages::BitPage inked = page.inked();
        const hb_pages::Box box = hb_pages::inkBox(inked);
        EXPECT_EQ(box.x1 - box.x0 + 1, kRedWidth);
        EXPECT_EQ(box.y1 - box.y0 + 1, kRedHeight);
        // Every inked dot of the page is a red one of the rectangle.
        const auto inkedDots = std::count(inked.ink.begin(), inked.ink.end(), uint8_t{1});
        EXPECT_EQ(inkedDots, kRedWidth * kRedHeight);
        int red = 0;
        for (int y = box.y0; y <= box.y1; ++y) {
            for (int x = box.x0; x <= box.x1; ++x) {
                red += page.at(kCyan, x, y) == 0 && page.at(kMagenta, x, y) == 255 && page.at(kYellow, x, y) == 255 &&
                               page.at(kBlack, x, y) == 0
                           ? 1
                           : 0;
            }
        }
        EXPECT_EQ(red, kRedWidth * kRedHeight);
    }
}

// The road's page pass puts the job's stamp and headers on the sheet: the
// page's ink beside the red rectangle is the stamp's text where the stamp
// sits and the header's near the top edge.
TEST_F(DrvRoad, TheStampAndTheHeadersOfAJobReachTheBands)
{
    std::string text = "1234";
    text.resize(256);
    HexToChar(text.data());
    auto j = job("KlxpageStampMarkSwitch=1 KlxpageStampType=3 KlxpageStampMarkNo=40 KlxpageStampTextString=" +
                 std::string(text.c_str()) +
                 " KlxpageStampTextFontName=LiberationSans KlxpageStampTextFontSize=36 KlxpageStampOriginX=300"
                 " KlxpageStampOriginY=400 KlxpageStampSizeWidth=100 KlxpageStampSizeHeight=50"
                 " KlxpagePrintHeader=1 KlxpageHeaderLeft=4 KlxpageHeaderCenter=1 KlxpageHeaderRight=1"
                 " KlxpageFooterLeft=1 KlxpageFooterCenter=1 KlxpageFooterRight=1");
    const Printed p = print(*j, red_);
    ASSERT_TRUE(p.ok) << p.err;
    EXPECT_FALSE(p.failed) << p.err;
    EXPECT_EQ(p.err.find("ERROR:"), std::string::npos) << p.err;

    std::string error;
    const auto records = jobRecords(p.bytes, &error);
    const std::vector<hb_pages::ColourPage> pages = hb_pages::decodeColourPages(records, kStartPage04, &error);
    ASSERT_EQ(pages.size(), 1u) << error;
    const hb_pages::BitPage inked = pages[0].inked();
    // The red rectangle's dots, from 72 points in and 72 points down.
    const auto red = [](int x, int y) { return x >= 600 && x < 600 + kRedWidth && y >= 600 && y < 600 + kRedHeight; };
    int header = 0;
    int stamp = 0;
    for (int y = 0; y < inked.height; ++y) {
        for (int x = 0; x < inked.width; ++x) {
            if (!inked.at(x, y) || red(x, y)) {
                continue;
            }
            // The stamp's text starts at its origin, 300 points from the
            // left and 400 points from the top.
            if (x >= 2400 && x < 2500 + 1400 && y >= 3000 && y < 3333 + 600) {
                ++stamp;
            } else if (y < 600) {
                ++header;
            }
        }
    }
    EXPECT_GT(stamp, 1000);
    EXPECT_GT(header, 100);
}

}  // namespace
