// TessaPC2 as the filter binds it for colour p-code printers: the staged
// framework with exactly its 65 entries on the unified road, and a job on
// the installed library whose fills reach the p-code stream.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "filter/renderdev/vora.h"
#include "filter/renderdev/vora_results.h"
#include "render/vora_entries.h"
#include "test_support/pcode_capture.h"
#include "test_support/pcode_replay.h"
#include "test_support/temp_root.h"
#include "test_support/vora_exports.h"

namespace {

using filter::renderdev::VORA;
using filter::renderdev::VoraInfoParam;
using test_support::voraEntry;

// Rows of the shared table that TessaPC2 does not list.
const std::set<std::string> kNotListed = {"VORAColorAttributeEx", "VORAGetPageInfo",        "VORASetBandLayer",
                                          "VORASetBandLayerEx",   "VORASetColorCorrection", "VORASetQuantization",
                                          "VORASetReverseSide",   "VORAAdditionalInfo",     "VORASetGammaCorrection",
                                          "VORASetDither",        "VORASetTintBlock"};

// Printer mode 2: colour, not host-based.
std::unique_ptr<VORA> bindColourPcode()
{
    const VoraInfoParam info{};
    testing::internal::CaptureStderr();
    auto facade = std::make_unique<VORA>(1, 0, 0, &info, filter::renderdev::VoraJobSettings{});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    return facade;
}

TEST(TessaPC2, TheStagedFrameworkBindsUnifiedWithItsOwnEntriesOnly)
{
    test_support::TempRoot root;
    auto facade = bindColourPcode();
    EXPECT_EQ(facade->status(), filter::renderdev::kVoraStatusBound);
    EXPECT_TRUE(facade->isUnified());
    EXPECT_EQ(test_support::expectListedRowsExported(*facade, kNotListed), 65);
}

// The installed library on its own tables: a filled rectangle in page mode
// 0 reaches the stream, and so does an image through the library's own
// encoders.
TEST(TessaPC2, TheInstalledLibraryWritesAFilledRectangleAsPcode)
{
    test_support::TempRoot root;
    auto facade = bindColourPcode();
    ASSERT_EQ(facade->status(), filter::renderdev::kVoraStatusBound);
    auto setMatrix = voraEntry<vora::VORASetMatrixProc>(*facade, "VORASetMatrix");
    auto setColor = voraEntry<vora::VORASetColorProc>(*facade, "VORASetColor");
    auto rect = voraEntry<vora::VORARectPathProc>(*facade, "VORARectPath");
    auto fill = voraEntry<vora::VORAFillProc>(*facade, "VORAFill");
    auto putImage = voraEntry<vora::VORAPutImageProc>(*facade, "VORAPutImage");
    ASSERT_TRUE(setMatrix && setColor && rect && fill && putImage);

    test_support::PcodeCapture capture;
    vora::JobInfo job{};
    job.ImgDataOut = test_support::PcodeCapture::callback;
    job.lParam = capture.user();
    vora::PageInfo refused{0, 100, 64};
    EXPECT_EQ(facade->VORA_Init(&job, &refused), 0u);
    vora::PageInfo page{99, 99, 64};
    const uint64_t handle = facade->VORA_Init(&job, &page);
    ASSERT_NE(handle, 0u);
    ASSERT_EQ(facade->VORA_NewPage(vora::VORAPageMode{0}, handle), 0);
    vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    ASSERT_EQ(setMatrix(&unit, handle), 0);
    vora::VORAColor red{255, 0, 0, 0};
    ASSERT_EQ(setColor(&red, 0, handle), 0);
    ASSERT_EQ(rect(10, 60, 20, 10, handle), 0);
    ASSERT_EQ(fill(0, handle), 0);
    // The library frees what it takes, with free.
    auto* pixels = static_cast<uint8_t*>(std::calloc(16, 1));
    vora::VORAImage image{pixels, 2, 2, 8, 24};
    EXPECT_EQ(putImage(&image, 0, 0, 2, 2, handle), 0);
    EXPECT_EQ(facade->VORA_ClosePage(handle), 0);
    EXPECT_EQ(facade->VORA_End(handle), 0);

    // The rectangle lies in band 0 from row 60 and in band 1 to row 69;
    // band 1 is the page's last.
    const std::vector<test_support::PcodeRecord> records = test_support::replayRecords(capture, 0);
    const render_standin::reference::PixelSet painted = test_support::replayFills(records, 100, 100, 64);
    render_standin::reference::PixelSet expected(100, 100);
    for (int32_t y = 60; y < 70; ++y) {
        for (int32_t x = 10; x < 30; ++x) {
            expected.bits[static_cast<size_t>(y) * 100 + x] = 1;
        }
    }
    EXPECT_TRUE(painted == expected);
    std::set<int32_t> bands;
    int images = 0;
    for (const test_support::PcodeRecord& r : records) {
        bands.insert(r.band);
        if (r.opcode == 0x82) {
            ++images;
            EXPECT_EQ(r.band, 0);
            EXPECT_EQ(r.number("width"), 2);
            EXPECT_EQ(r.number("height"), 2);
        }
    }
    EXPECT_EQ(images, 1);
    EXPECT_EQ(bands, (std::set<int32_t>{0, 1}));
    EXPECT_NE(capture.dump().out.find("A8 PatternColor fore FF0000"), std::string::npos);
}

}  // namespace
