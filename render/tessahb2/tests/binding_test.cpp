// TessaHB2 as the filter binds it for host-based mono printers: the staged
// framework with exactly its entries on the unified road, the gamma entry
// only under its C++ name, and a page through the installed library.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "filter/renderdev/vora.h"
#include "filter/renderdev/vora_results.h"
#include "render/vora_entries.h"
#include "test_support/temp_root.h"
#include "test_support/vora_exports.h"

namespace {

using filter::renderdev::VORA;
using filter::renderdev::VoraInfoParam;
using test_support::voraEntry;

// Rows of the shared table that TessaHB2 does not list.
const std::set<std::string> kNotListed = {"VORAAdditionalInfo", "VORAAlphaBlend",         "VORAColorAttributeEx",
                                          "VORAFitImage",       "VORASetAlphaBlendTable", "VORASetBandLayer",
                                          "VORASetBandLayerEx", "VORASetConstAlphaBlend", "VORASetGammaCorrection",
                                          "VORASetTintBlock"};

// Printer mode 1: mono, host-based.
std::unique_ptr<VORA> bindHostBasedMono()
{
    const VoraInfoParam info{};
    testing::internal::CaptureStderr();
    auto facade = std::make_unique<VORA>(0, 1, 0, &info, filter::renderdev::VoraJobSettings{});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    return facade;
}

uint32_t countBands(uint16_t /*kind*/, uint16_t /*band*/, uint8_t* /*data*/, uint32_t /*length*/, uint64_t user,
                    vora::Rect* /*bandRect*/, vora::Rect* /*drawnRect*/)
{
    ++*reinterpret_cast<int*>(static_cast<uintptr_t>(user));
    return 0;
}

TEST(TessaHB2, TheStagedFrameworkBindsModeOneUnifiedWithItsOwnEntriesOnly)
{
    test_support::TempRoot root;
    auto facade = bindHostBasedMono();
    EXPECT_EQ(facade->getPrinterMode(), 1);
    EXPECT_EQ(facade->status(), filter::renderdev::kVoraStatusBound);
    EXPECT_TRUE(facade->isUnified());
    EXPECT_EQ(test_support::expectListedRowsExported(*facade, kNotListed), 66);
    EXPECT_NE(facade->getFunctionPointerForName("_Z22VORASetGammaCorrectionPhm"), nullptr);
    EXPECT_EQ(facade->getFunctionPointerForName("VORASetGammaCorrection"), nullptr);
}

TEST(TessaHB2, TheInstalledLibraryRunsAPage)
{
    test_support::TempRoot root;
    auto facade = bindHostBasedMono();
    ASSERT_EQ(facade->status(), filter::renderdev::kVoraStatusBound);
    auto init = voraEntry<vora::VORAInitProc>(*facade, "VORAInit");
    auto newPage = voraEntry<vora::VORANewPageProc>(*facade, "VORANewPage");
    auto setMatrix = voraEntry<vora::VORASetMatrixProc>(*facade, "VORASetMatrix");
    auto push = voraEntry<vora::VORAPushGStateProc>(*facade, "VORAPushGState");
    auto pop = voraEntry<vora::VORAPopGStateProc>(*facade, "VORAPopGState");
    auto fill = voraEntry<vora::VORAFillProc>(*facade, "VORAFill");
    auto rectPath = voraEntry<vora::VORARectPathProc>(*facade, "VORARectPath");
    auto closePage = voraEntry<vora::VORAClosePageProc>(*facade, "VORAClosePage");
    auto end = voraEntry<vora::VORAEndProc>(*facade, "VORAEnd");
    ASSERT_TRUE(init && newPage && setMatrix && push && pop && fill && rectPath && closePage && end);

    int bands = 0;
    vora::JobInfo job{};
    job.ImgDataOut = countBands;
    job.lParam = reinterpret_cast<uintptr_t>(&bands);
    job.dpi = 600;
    job.lpi = 141;
    vora::PageInfo tooTall{99, 99, 256};
    EXPECT_EQ(init(&job, &tooTall), 0u);
    vora::PageInfo page{99, 199, 64};
    const uint64_t handle = init(&job, &page);
    ASSERT_NE(handle, 0u);
    ASSERT_EQ(newPage(0, handle), 0);
    vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    EXPECT_EQ(setMatrix(&unit, handle), 0);
    EXPECT_EQ(push(handle), 0);
    EXPECT_EQ(rectPath(10, 10, 50, 50, handle), 0);
    EXPECT_EQ(fill(0, handle), 0);
    EXPECT_EQ(pop(handle), 0);
    EXPECT_EQ(pop(handle), vora::kVoraBaseGState);
    EXPECT_EQ(closePage(handle), 0);
    EXPECT_EQ(bands, 4);
    EXPECT_EQ(end(handle), 0);
}

}  // namespace
