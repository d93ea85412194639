// TessaHB2's staged framework as the programs load it: exactly its
// entries, the gamma entry only under its C++ name, and a page through the
// installed library. The filter's binding of it is the filter's test.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "render/vora_entries.h"
#include "test_support/staged_library.h"
#include "test_support/temp_root.h"
#include "test_support/vora_exports.h"

namespace {

using test_support::voraEntry;

// Rows of the shared table that TessaHB2 does not list.
const std::set<std::string> kNotListed = {"VORAAdditionalInfo", "VORAAlphaBlend",         "VORAColorAttributeEx",
                                          "VORAFitImage",       "VORASetAlphaBlendTable", "VORASetBandLayer",
                                          "VORASetBandLayerEx", "VORASetConstAlphaBlend", "VORASetGammaCorrection",
                                          "VORASetTintBlock"};

uint32_t countBands(uint16_t /*kind*/, uint16_t /*band*/, uint8_t* /*data*/, uint32_t /*length*/, uint64_t user,
                    vora::Rect* /*bandRect*/, vora::Rect* /*drawnRect*/)
{
    ++*reinterpret_cast<int*>(static_cast<uintptr_t>(user));
    return 0;
}

TEST(TessaHB2, TheStagedFrameworkExportsItsOwnEntriesOnly)
{
    test_support::TempRoot root;
    EXPECT_EQ(test_support::expectStagedExports("TessaHB2.framework", kNotListed), 66);
    // The gamma entry only under its C++ name.
    const test_support::StagedLibrary library("TessaHB2.framework");
    EXPECT_NE(library.getFunctionPointerForName("_Z22VORASetGammaCorrectionPhm"), nullptr);
    EXPECT_EQ(library.getFunctionPointerForName("VORASetGammaCorrection"), nullptr);
}

TEST(TessaHB2, TheInstalledLibraryRunsAPage)
{
    test_support::TempRoot root;
    const test_support::StagedLibrary library("TessaHB2.framework");
    ASSERT_TRUE(library.loaded());
    const test_support::PageEntries calls(library);
    auto setMatrix = voraEntry<vora::VORASetMatrixProc>(library, "VORASetMatrix");
    auto push = voraEntry<vora::VORAPushGStateProc>(library, "VORAPushGState");
    auto pop = voraEntry<vora::VORAPopGStateProc>(library, "VORAPopGState");
    auto fill = voraEntry<vora::VORAFillProc>(library, "VORAFill");
    auto rectPath = voraEntry<vora::VORARectPathProc>(library, "VORARectPath");
    ASSERT_TRUE(calls.bound() && setMatrix && push && pop && fill && rectPath);

    int bands = 0;
    vora::JobInfo job{};
    job.ImgDataOut = countBands;
    job.lParam = reinterpret_cast<uintptr_t>(&bands);
    job.dpi = 600;
    job.lpi = 141;
    vora::PageInfo tooTall{99, 99, 256};
    EXPECT_EQ(calls.init(&job, &tooTall), 0u);
    vora::PageInfo page{99, 199, 64};
    const uint64_t handle = calls.init(&job, &page);
    ASSERT_NE(handle, 0u);
    ASSERT_EQ(calls.newPage(0, handle), 0);
    vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    EXPECT_EQ(setMatrix(&unit, handle), 0);
    EXPECT_EQ(push(handle), 0);
    EXPECT_EQ(rectPath(10, 10, 50, 50, handle), 0);
    EXPECT_EQ(fill(0, handle), 0);
    EXPECT_EQ(pop(handle), 0);
    EXPECT_EQ(pop(handle), vora::kVoraBaseGState);
    EXPECT_EQ(calls.closePage(handle), 0);
    EXPECT_EQ(bands, 4);
    EXPECT_EQ(calls.end(handle), 0);
}

}  // namespace
