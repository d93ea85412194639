// A colour page with photographs through the rendering-library device on the colour p-code sample, bound to the
// installed TessaPC2: the library's output callback is captured in page mode 9, the stream checker must accept it,
// and the pixels its image records paint must be those of the same page over the stand-in encoders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "documents.h"
#include "filter/drvdev/driver_page_output_dev.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/page_controller.h"
#include "filter/job/testing/offline_job.h"
#include "filter/jobrun/job_globals.h"
#include "filter/jobrun/pdf_reference.h"
#include "filter/pagelang/testing/memory_writer.h"
#include "filter/renderdev/vora.h"
#include "font_fixture.h"
#include "pcode_standin/encoders.h"
#include "render/core/device.h"
#include "replay_cells.h"
#include "test_support/pcode_capture.h"
#include "test_support/pcode_replay.h"
#include "test_support/temp_root.h"

namespace drvdev_test {
namespace {

namespace fs = std::filesystem;

constexpr vora::VORAPageMode kPageMode = 9;
constexpr vora::VORAPageMode kMirroredPage = 0x8000;
constexpr int kColourPcodeSample = 165;
constexpr int kDpi = 300;

// The fonts' own root is made before any test's, so that each test's root is set over it.
[[maybe_unused]] const auto& kFontEnvironment = pdffonts_test::env();

// The installed library behind the ordinary facade, its output callback swapped for a capture and its pages opened
// in mode 9 (the device opens colour p-code pages in mode 0, whose image records may be compressed). With standins
// set, the job's encoders are the stand-ins: they run from this program's copy of the core on the library's job,
// whose objects have the same layout (one build).
class PcodeTappingVora : public filter::renderdev::VORA {
public:
    PcodeTappingVora(uint8_t colour, uint8_t hostBased, uint8_t s4, const filter::renderdev::VoraInfoParam* info,
                     const filter::renderdev::VoraJobSettings& settings, test_support::PcodeCapture& capture,
                     bool standins)
        : VORA(colour, hostBased, s4, info, settings), capture_(capture), standins_(standins)
    {}
    using VORA::VORA_Init;
    using VORA::VORA_NewPage;

    uint64_t VORA_Init(vora::JobInfo* info, vora::PageInfo* pageInfo) override
    {
        info->ImgDataOut = test_support::PcodeCapture::callback;
        info->lParam = capture_.user();
        width = pageInfo->w + 1;
        height = pageInfo->h + 1;
        bandHeight = pageInfo->dh;
        const uint64_t job = VORA::VORA_Init(info, pageInfo);
        if (job != 0 && standins_) {
            auto* record = reinterpret_cast<render::gglobal*>(static_cast<uintptr_t>(job));
            form_ = *record->form;
            form_.encoders = &pcode_standin::encoders();
            record->form = &form_;
        }
        return job;
    }
    uint16_t VORA_NewPage(vora::VORAPageMode mode, uint64_t job) override
    {
        return VORA::VORA_NewPage(kPageMode | (mode & kMirroredPage), job);
    }

    int32_t width = 0;
    int32_t height = 0;
    int32_t bandHeight = 0;

private:
    test_support::PcodeCapture& capture_;
    bool standins_;
    render::JobForm form_{};
};

// What a printed page left: its capture, the page the library was given, and whether the device said nothing wrong.
struct PrintedPage {
    test_support::PcodeCapture capture;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bandHeight = 0;
    std::string errors;
};

// Prints page 1 of pdf on the colour p-code sample at 300 dpi in colour, through the device over the installed library
// or over its stand-in encoders.
void print(const fs::path& pdf, bool standins, PrintedPage& out)
{
    filter::job::testing::OfflineJob offline;
    offline.ppd = filter::job::testing::samplePpd(kColourPcodeSample);
    offline.options = "KlxpageResolution=1 KlxpageColorMode=1";
    auto job = filter::job::testing::makeOfflineJob(offline);
    job->printParams().setCurrentPrintMode(2);
    job->userParams().record().layout.layoutPage = 1;
    PcodeTappingVora* facade = nullptr;
    filter::drvdev::DriverDeviceSetup setup;
    setup.params = job.get();
    setup.makeRenderer = [&](uint8_t c, uint8_t hostBased, uint8_t s4, const filter::renderdev::VoraInfoParam& info) {
        auto made = std::make_unique<PcodeTappingVora>(c, hostBased, s4, &info,
                                                       filter::renderdev::voraJobSettings(*job), out.capture, standins);
        facade = made.get();
        return made;
    };
    setup.makeWriter = [&]() -> std::unique_ptr<PageCommand> {
        return std::make_unique<filter::pagelang::testing::MemoryWriter>(job.get());
    };
    testing::internal::CaptureStderr();
    {
        filter::drvdev::DriverPageOutputDev device(setup);
        ASSERT_TRUE(device.isOk()) << testing::internal::GetCapturedStderr();
        filter::job::PageControlParam param;
        param.endUnit = 1;
        param.firstPage = 1;
        param.lastPage = 1;
        param.layoutPage = 1;
        param.effectivePages = 1;
        param.params = job.get();
        filter::job::PageController controller(param);
        device.setPageController(&controller);
        globalVPParams = job.get();
        GString name(pdf.c_str());
        PDFReference doc(&name, nullptr, nullptr, &pdffonts_test::env().params);
        ASSERT_TRUE(doc.isOk());
        device.writePreCommands();
        doc.ProcessingPage(&device, 1, kDpi, 0);
        globalVPParams = nullptr;
        out.width = facade->width;
        out.height = facade->height;
        out.bandHeight = facade->bandHeight;
    }
    out.errors = testing::internal::GetCapturedStderr();
}

TEST(PcodePageTest, APhotographPageOnTessaPC2PaintsWhatTheStandInEncodersPaint)
{
    test_support::TempRoot root;
    // The document's 96 x 64 photograph at whole scales of 300 dpi (1, 2 and 4 device pixels a sample: 0.24 pt a
    // pixel), turned a quarter, mirrored and turned a half, with a caption and a filled rectangle.
    const fs::path pdf = root.dir() / "photographs.pdf";
    pagedev_documents::document({"q 23.04 0 0 15.36 72 720 cm /Photo Do Q\n"
                                 "q 46.08 0 0 30.72 120 700 cm /Photo Do Q\n"
                                 "q 92.16 0 0 61.44 200 660 cm /Photo Do Q\n"
                                 "q 0 46.08 -30.72 0 400 600 cm /Photo Do Q\n"
                                 "q -46.08 0 0 30.72 520 600 cm /Photo Do Q\n"
                                 "q -46.08 0 0 -30.72 300 560 cm /Photo Do Q\n"
                                 "0.2 0.4 0.8 rg 72 400 200 100 re f\n"
                                 "BT 0 g /F1 10 Tf 72 520 Td (Photographs at whole scales) Tj ET\n"})
        .write(pdf);

    std::vector<int64_t> painted[2];
    std::vector<uint8_t> streams[2];
    int32_t width = 1;
    for (const bool standins : {false, true}) {
        SCOPED_TRACE(standins ? "stand-in encoders" : "installed encoders");
        PrintedPage page;
        ASSERT_NO_FATAL_FAILURE(print(pdf, standins, page));
        EXPECT_EQ(page.errors.find("ERROR:"), std::string::npos) << page.errors;
        ASSERT_GT(page.bandHeight, 0);
        // The checker reads the stream in mode 9 and must accept it.
        const auto records = test_support::replayRecords(page.capture, kPageMode);
        width = page.width;
        streams[standins ? 1 : 0] = page.capture.received();
        painted[standins ? 1 : 0] =
            test_support::replayImages(records, page.width, page.height, page.bandHeight, pc2_test::decodeCellRows)
                .values;
    }
    const std::vector<int64_t>& installed = painted[0];
    const std::vector<int64_t>& standins = painted[1];
    ASSERT_EQ(installed.size(), standins.size());
    // The stand-ins took over: their records are not the installed encoders' (plain, whole sampled areas).
    EXPECT_NE(streams[0], streams[1]);
    // Six photographs of 96 x 64 samples: 1 + 4 + 16 + 4 * 3 device pixels a sample.
    const auto images = std::count_if(installed.begin(), installed.end(),
                                      [](int64_t v) { return v != test_support::ReplayedImage::kUnpainted; });
    EXPECT_GE(images, 96 * 64 * 33);
    size_t differ = 0;
    for (size_t i = 0; i < installed.size(); ++i) {
        if (installed[i] != standins[i] && differ++ < 5) {
            ADD_FAILURE() << "pixel " << i % width << "," << i / width << ": " << installed[i] << " vs " << standins[i];
        }
    }
    EXPECT_EQ(differ, 0u);
}

}  // namespace
}  // namespace drvdev_test
