// TessaPC2's staged framework as the programs load it: exactly its 65
// entries, and a job on the installed library whose fills reach the p-code
// stream. The filter's binding of it is the filter's test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "render/vora_entries.h"
#include "test_support/pcode_capture.h"
#include "test_support/pcode_replay.h"
#include "test_support/staged_library.h"
#include "test_support/temp_root.h"
#include "test_support/vora_exports.h"

namespace {

using test_support::voraEntry;

// Rows of the shared table that TessaPC2 does not list.
const std::set<std::string> kNotListed = {"VORAColorAttributeEx", "VORAGetPageInfo",        "VORASetBandLayer",
                                          "VORASetBandLayerEx",   "VORASetColorCorrection", "VORASetQuantization",
                                          "VORASetReverseSide",   "VORAAdditionalInfo",     "VORASetGammaCorrection",
                                          "VORASetDither",        "VORASetTintBlock"};

TEST(TessaPC2, TheStagedFrameworkExportsItsOwnEntriesOnly)
{
    test_support::TempRoot root;
    EXPECT_EQ(test_support::expectStagedExports("TessaPC2.framework", kNotListed), 65);
}

// The installed library on its own tables: a filled rectangle in page mode
// 0 reaches the stream, and so does an image through the library's own
// encoders.
TEST(TessaPC2, TheInstalledLibraryWritesAFilledRectangleAsPcode)
{
    test_support::TempRoot root;
    const test_support::StagedLibrary library("TessaPC2.framework");
    ASSERT_TRUE(library.loaded());
    const test_support::PageEntries calls(library);
    auto setMatrix = voraEntry<vora::VORASetMatrixProc>(library, "VORASetMatrix");
    auto setColor = voraEntry<vora::VORASetColorProc>(library, "VORASetColor");
    auto rect = voraEntry<vora::VORARectPathProc>(library, "VORARectPath");
    auto fill = voraEntry<vora::VORAFillProc>(library, "VORAFill");
    auto putImage = voraEntry<vora::VORAPutImageProc>(library, "VORAPutImage");
    ASSERT_TRUE(calls.bound() && setMatrix && setColor && rect && fill && putImage);

    test_support::PcodeCapture capture;
    vora::JobInfo job{};
    job.ImgDataOut = test_support::PcodeCapture::callback;
    job.lParam = capture.user();
    vora::PageInfo refused{0, 100, 64};
    EXPECT_EQ(calls.init(&job, &refused), 0u);
    vora::PageInfo page{99, 99, 64};
    const uint64_t handle = calls.init(&job, &page);
    ASSERT_NE(handle, 0u);
    ASSERT_EQ(calls.newPage(0, handle), 0);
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
    EXPECT_EQ(calls.closePage(handle), 0);
    EXPECT_EQ(calls.end(handle), 0);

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
