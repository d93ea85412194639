// The bitmap-to-library road end to end on the installed TessaHB4: a
// generated PDF with text, vector art and an image printed in print mode 4
// on a host-based set 04 sample model, the sheet handed to the library, its
// bands coded by the model's own writer; the band records are decoded and
// compared with the test's own drawing of the page.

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

constexpr int kModel = 384;  // host-based, set 04
constexpr char kModelFile[] =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/Printer384.bundle/Contents/Resources/"
    "Printer384.xml";
constexpr double kDpi = 600.0;
constexpr char kGS = 0x1d;
constexpr char kEscape = 0x1b;
constexpr uint8_t kStartPage04 = 'H';
constexpr char kCMapTables[] = "/Library/Printers/VORNA/ZavadEduzero/RI2/CMapTables.bundle/Contents/Resources/rc3";

struct Printed {
    bool ok = false;
    bool failed = false;
    int jobs = 0;
    std::string err;
    std::string bytes;
};

// The staged root with the stand-in colour module, and the sample model
// marked for the bitmap-to-library road.
class DrvRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root_ = std::make_unique<test_support::TempRoot>();
        cmm_standin::stageCMMStandin(*root_, "cmm_standin", "CMMRV", "2.10");
        shipped_ = root_->readFile(kModelFile);
        std::string model = shipped_;
        const size_t dict = model.find("<dict>");
        ASSERT_NE(dict, std::string::npos);
        // The bitmap mode through the library, on the colour form of the
        // model (its colour type code named, as host-based colour models do).
        model.insert(dict + 6, "\n\t<key>DumbModeUsesDriverPage</key>\n\t<integer>1</integer>"
                               "\n\t<key>ColorPrinter</key>\n\t<integer>1</integer>"
                               "\n\t<key>DriverPageSupportLevel</key>\n\t<integer>2</integer>");
        root_->writeFile(kModelFile, model);
        params_ = std::make_unique<filter::params::PrintParameter>(kCMapTables);
        pdf_ = root_->dir() / "mixed.pdf";
        road_document::mixedDocument().write(pdf_);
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

    static Printed print(filter::job::GlobalVPParams& job, filter::bitmap::CmxFacadeMaker facade = nullptr)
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
                "-", nullptr, nullptr, job, std::make_unique<road_document::PdfDocument>(pdf_, params_.get(), &job),
                makeWriter, [] { return false; }, std::move(facade));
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
    static std::string shipped_;
};

std::unique_ptr<test_support::TempRoot> DrvRoad::root_;
std::unique_ptr<filter::params::PrintParameter> DrvRoad::params_;
fs::path DrvRoad::pdf_;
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

// The sample model as shipped, on the bitmap-to-library road: no colour
// type code, so its library's type flags are below 255 and its band
// callback cannot take the word bands of a mono page. The job fails with
// one "ERROR:" line instead of printing a blank side as done.
TEST_F(DrvRoad, AMonoPageWhoseBandsAreRefusedFailsTheJob)
{
    const std::string colourForm = root_->readFile(kModelFile);
    std::string model = shipped_;
    model.insert(model.find("<dict>") + 6, "\n\t<key>DumbModeUsesDriverPage</key>\n\t<integer>1</integer>");
    root_->writeFile(kModelFile, model);
    auto j = job();
    root_->writeFile(kModelFile, colourForm);
    ASSERT_NE(j->isDependDumbModeUsesDriverPage(), 0);
    ASSERT_EQ(j->iscurPageColor(), 0);
    const Printed p = print(*j);
    ASSERT_TRUE(p.ok) << p.err;
    EXPECT_TRUE(p.failed);
    ASSERT_NE(p.err.find("ERROR: "), std::string::npos) << p.err;
    EXPECT_EQ(p.err.find("ERROR: "), p.err.rfind("ERROR: ")) << p.err;
    EXPECT_EQ(p.err.find("PAGE: "), std::string::npos) << p.err;
}

}  // namespace
