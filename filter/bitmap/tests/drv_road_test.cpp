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

constexpr int kModel = road_document::kLibraryRoadModel;  // host-based, set 04
constexpr const char* kModelFile = road_document::kLibraryRoadModelFile;
constexpr double kDpi = 600.0;
constexpr char kGS = 0x1d;
constexpr char kEscape = 0x1b;
constexpr uint8_t kStartPage04 = 'H';
constexpr uint8_t kJobStart04 = 'B';
constexpr uint8_t kBand04 = 'L';
constexpr size_t kBandHead04 = 12;
constexpr uint8_t kPlaneREP = 4;
// A mono page's band plane that carries the gray.
constexpr uint8_t kGrayPosition = 4;
constexpr size_t kBlack = 3;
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
        const std::string model = road_document::libraryRoadModel(shipped_, true);
        ASSERT_FALSE(model.empty());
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

// The one mono page of set 04 records as black ink: band plane 4 holds the
// band's gray (255 white), and a band sent empty is white.
std::optional<hb_pages::ColourPage> monoPage04(const std::vector<hb_pages::Record>& records, std::string* error)
{
    std::optional<hb_pages::ColourPage> page;
    bool rep = false;
    for (const hb_pages::Record& r : records) {
        if (r.function() == kJobStart04 && r.body.size() > 9) {
            rep = r.body[9] == kPlaneREP;
        } else if (r.function() == kStartPage04) {
            if (page) {
                *error = "more than one page";
                return std::nullopt;
            }
            page.emplace();
            page->width = static_cast<int>(r.be16(4));
            page->height = static_cast<int>(r.be16(14));
            for (auto& plane : page->ink) {
                plane.assign(static_cast<size_t>(page->width) * static_cast<size_t>(page->height), 0);
            }
        } else if (r.function() == kBand04 && page && r.body.size() >= kBandHead04 && r.body[3] == kGrayPosition) {
            const size_t band = r.be16(4);
            if ((r.be16(8) | r.be16(10)) == 0) {
                continue;
            }
            const auto W = static_cast<uint32_t>(page->width);
            const auto plane = hb_pages::decodePlane02(r, W, rep);
            if (!plane) {
                *error = "band " + std::to_string(band) + " does not decode";
                return std::nullopt;
            }
            for (size_t y = 0; y < hb_pages::kBandLines; ++y) {
                const size_t row = band * hb_pages::kBandLines + y;
                if (row >= static_cast<size_t>(page->height)) {
                    break;
                }
                std::transform(plane->begin() + static_cast<std::ptrdiff_t>(y * W),
                               plane->begin() + static_cast<std::ptrdiff_t>((y + 1) * W),
                               page->ink[kBlack].begin() + static_cast<std::ptrdiff_t>(row * W),
                               [](uint8_t g) { return static_cast<uint8_t>(255 - g); });
            }
        }
    }
    if (!page) {
        *error = "no page";
    }
    return page;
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
    const std::optional<hb_pages::ColourPage> printed = monoPage04(records, &error);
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

}  // namespace
