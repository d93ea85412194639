// TessaPC2m's staged framework as the programs load it: exactly its
// entries, and a page with an image through the installed library read back
// as the printer would. The filter's binding of it is the filter's test.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "mono_stream/mono_stream.h"
#include "render/vora_entries.h"
#include "test_support/pcode_capture.h"
#include "test_support/staged_library.h"
#include "test_support/temp_root.h"
#include "test_support/vora_exports.h"

namespace {

using test_support::voraEntry;

// Rows of the shared table that TessaPC2m does not list.
const std::set<std::string> kNotListed = {"VORAAlphaBlend",         "VORAColorAttributeEx", "VORAFitImage",
                                          "VORASetAlphaBlendTable", "VORASetBandLayer",     "VORASetBandLayerEx",
                                          "VORASetConstAlphaBlend", "VORASetDither",        "VORASetGammaCorrection"};

TEST(TessaPC2m, TheStagedFrameworkExportsItsOwnEntriesOnly)
{
    test_support::TempRoot root;
    EXPECT_EQ(test_support::expectStagedExports("TessaPC2m.framework", kNotListed), 67);
    // Nor the gamma entry under its C++ name.
    const test_support::StagedLibrary library("TessaPC2m.framework");
    EXPECT_EQ(library.getFunctionPointerForName("_Z22VORASetGammaCorrectionPhm"), nullptr);
}

TEST(TessaPC2m, TheInstalledLibraryWritesAPageThePrinterReads)
{
    test_support::TempRoot root;
    const test_support::StagedLibrary library("TessaPC2m.framework");
    ASSERT_TRUE(library.loaded());
    const test_support::PageEntries calls(library);
    auto setMatrix = voraEntry<vora::VORASetMatrixProc>(library, "VORASetMatrix");
    auto putImage = voraEntry<vora::VORAPutImageProc>(library, "VORAPutImage");
    ASSERT_TRUE(calls.bound() && setMatrix && putImage);

    test_support::PcodeCapture capture;
    uint8_t thresholds[4] = {64, 128, 192, 255};
    struct {
        uint16_t width, height, size;
        const uint8_t* thresholds;
    } dither{0x0200, 0x0200, 4, thresholds};  // 2 x 2, most significant byte first
    vora::JobInfo job{};
    job.ImgDataOut = test_support::PcodeCapture::callback;
    job.lParam = capture.user();
    job.dpi = 600;
    job.dither = &dither;
    job.memorySize = 4;
    job.overrunLimit = 1u << 30;
    job.BandBoundary = 4;
    vora::PageInfo page{99, 199, 64};
    const uint64_t handle = calls.init(&job, &page);
    ASSERT_NE(handle, 0u);
    ASSERT_EQ(calls.newPage(0, handle), 0);
    vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    EXPECT_EQ(setMatrix(&unit, handle), 0);
    // The library takes the image's data over.
    auto* rows = static_cast<uint8_t*>(std::malloc(8));
    std::memset(rows, 0xFF, 8);
    vora::VORAImage image{rows, 8, 8, 1, 1};
    EXPECT_EQ(putImage(&image, 10, 60, 8, 8, handle), 0);
    EXPECT_EQ(calls.closePage(handle), 0);
    EXPECT_EQ(calls.end(handle), 0);
    const mono_stream::Reading reading = mono_stream::readStream(capture.calls);
    EXPECT_TRUE(reading.ok());
    // The page width block, then the two bands the image crosses.
    ASSERT_GE(reading.blocks.size(), 3u);
    EXPECT_EQ(reading.blocks[0].bytes[0], 0xF0);
    for (const uint16_t band : {0, 1}) {
        const mono_stream::BandCode code = mono_stream::decodeRecords(mono_stream::bandCodeOnly(reading, band));
        EXPECT_TRUE(code.ok()) << (code.errors.empty() ? "" : code.errors.front());
        EXPECT_FALSE(code.records.empty());
    }
}

}  // namespace
