// Jobs and pages: VORAInit's checks, page modes, which bands go out in which
// order and form, the retry after a failing callback, and allocation
// failures anywhere in a scripted job.

#include <gtest/gtest.h>

#include "band_fixture.h"
#include "render/core/device.h"
#include "render/core/state_entries.h"

namespace render {
namespace {

using testing::CallbackLog;

// Holds one job from jobInit to jobEnd, so a test that returns early from a failed assertion still
// ends it. A Job must stay where it was built: info.lParam holds the address of callbacks, and a
// second copy would end the same job again.
struct Job {
    CallbackLog callbacks;
    vora::JobInfo info{};
    vora::PageInfo page{};
    gglobal* job = nullptr;

    Job(int32_t lastX, int32_t lastY, int32_t bandHeight, uint32_t flags = 0)
    {
        info.ImgDataOut = testing::recordCallback;
        // The log's address travels as an integer. It stays valid through jobEnd, since the
        // destructor body runs before the members are destroyed.
        info.lParam = reinterpret_cast<uint64_t>(&callbacks);
        info.capabilities = flags;
        info.dpi = 600;
        page = vora::PageInfo{lastX, lastY, bandHeight};
        // A refused job leaves job null, which is what InitChecksThePageRecord looks for, so the
        // destructor tests it before ending anything.
        job = jobInit(&info, &page, &render_standin::services(), &testing::behaviour());
    }
    ~Job()
    {
        if (job != nullptr) {
            jobEnd(job);
        }
    }
    // A rectangle in one band, through the band's table as the emitters do.
    Result draw(uint16_t band, uint16_t x, uint16_t width, uint8_t row = 0, uint8_t rows = 1)
    {
        // Needs a page opened by jobNewPage, because the list is made with job->page->dev. The
        // first draw on a band makes its list; later draws append to that one.
        CColorBandTbl* table = job->pcodeGlobal->GetBandTbl(band);
        if (table->IsExisted() == 0) {
            const Result result = table->NewPcodeManager(band, job->page->dev);
            if (result != kOK) {
                return result;
            }
        }
        // The row counts from the top of the band, not of the page: with bands of 8 rows, draw(1,
        // 3, 4, 2, 2) covers page rows 10 to 11.
        const PcodeSetsBBA pos{row, x, {}};
        return table->GetPcode()->MakePcodeRectangle(&pos, width, rows, static_cast<uint16_t>(job->bandHeight), 0);
    }
};

TEST(Job, InitChecksThePageRecord)
{
    struct Case {
        const char* name;
        int32_t lastX, lastY, bandHeight;
        uint32_t flags;
        bool made;
        int32_t bands;
    };
    // The band count is the page height divided by the band height, rounded up: lastY 99 gives 100
    // rows, which is three bands of 32 and a last one of 4 rows. The width cases sit on either
    // side of a 16-bit row length: 16382 pixels of four bytes take 65528 bytes. The last case
    // matters because 0x7FFFFFFF + 1 does not fit in int32_t, so the height has to be refused
    // before that sum is relied on.
    const Case cases[] = {
        {"bands of 32", 100, 99, 32, 0, true, 4},
        {"one band", 100, 99, 100, 0, true, 1},
        {"band height 255", 100, 99, 255, 0, true, 1},
        {"band height 256", 100, 99, 256, 0, false, 0},
        {"band height 0", 100, 99, 0, 0, false, 0},
        {"no width", 0, 99, 32, 0, false, 0},
        {"negative height", 100, -1, 32, 0, false, 0},
        {"widest colour row", 16381, 9, 8, 0, true, 2},
        {"colour row past 16 bits", 16382, 9, 8, 0, false, 0},
        {"widest row of whole groups", 16375, 9, 8, kFlagWholeGroups, true, 2},
        {"row of whole groups past 16 bits", 16376, 9, 8, kFlagWholeGroups, false, 0},
        {"most bands", 100, 32765, 1, 0, true, 32766},
        {"bands past the 16-bit ranges", 100, 32766, 1, 0, false, 0},
        {"height near the top of 32 bits", 100, 0x7FFFFFFF, 255, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job j(c.lastX, c.lastY, c.bandHeight, c.flags);
        ASSERT_EQ(j.job != nullptr, c.made);
        if (j.job != nullptr) {
            EXPECT_EQ(j.job->bandCount, c.bands);
            EXPECT_EQ(j.job->pageWidth, c.lastX + 1);
            EXPECT_EQ(j.job->pageHeight, c.lastY + 1);
        }
    }
}

TEST(Job, NoContinuityImpliesImageBoxes)
{
    Job j(100, 99, 32, kFlagNoContinuity);
    ASSERT_NE(j.job, nullptr);
    // jobInit writes the widened flags back into the caller's record as well as into the job:
    // 0x220000 is 0x200000 | 0x20000, though just the one named flag was passed.
    EXPECT_EQ(j.info.capabilities, 0x220000u);
    EXPECT_EQ(j.job->jobFlags, 0x220000u);
}

TEST(Job, AnIncompleteServicesTableRefusesTheJob)
{
    // Works on a copy, so that clearing one pointer does not spoil the table the other tests use.
    RenderServices partial = render_standin::services();
    partial.imFontSpread_A = nullptr;
    vora::JobInfo info{};
    info.ImgDataOut = testing::recordCallback;
    vora::PageInfo page{100, 99, 32};
    EXPECT_EQ(jobInit(&info, &page, &partial, &testing::behaviour()), nullptr);
}

TEST(Job, PageEntriesNeedAPageAndOnlyOne)
{
    Job j(63, 31, 8);
    ASSERT_NE(j.job, nullptr);
    EXPECT_EQ(jobClosePage(j.job), kBadArg);
    EXPECT_EQ(jobDisposePage(j.job), kBadArg);
    EXPECT_EQ(jobNextBand(j.job, 1), kBadArg);
    // No page is open here, so this refusal comes from the mode itself: 10 is one past the last
    // mode that EveryPageModeSendsItsForm opens.
    EXPECT_EQ(jobNewPage(j.job, 10), kBadArg);
    // The low bits are the page mode and 0x8000 asks for mirroring, so 0x8002 gives mode 2 with
    // mirrored set to 1.
    ASSERT_EQ(jobNewPage(j.job, 0x8002), kOK);
    EXPECT_EQ(j.job->page->dev->pageMode, 2);
    EXPECT_EQ(j.job->page->dev->mirrored, 1);
    EXPECT_EQ(jobNewPage(j.job, 2), kBadArg);
    EXPECT_EQ(jobClosePage(j.job), kOK);
    EXPECT_TRUE(j.callbacks.sent.empty());
}

TEST(Job, EveryPageModeSendsItsForm)
{
    struct Case {
        uint32_t mode;
        const char* golden;
    };
    // Band 1 holds rows 8..15; a rectangle at x 3..6 on its rows 2..3.
    const Case cases[] = {
        {0, ""},
        {1, ""},
        {2, "1000 band 1 len 2048 rect 2,3,3,6\n"},
        {3, "1000 band 1 len 2048 rect 2,3,3,6\n"},
        {4, "1000 band 1 len 2048 rect 2,3,3,6\n"},
        {5, "1000 band 1 len 2048 rect 2,3,3,6\n"},
        {6, "1000 band 1 len 2048 rect 2,3,3,6\n"},
        {7, "1000 band 1 len 2048 rect 2,3,3,6\n"},
        {8, "700 band 1 len 2112 rect 0,0,7,65\n"},
        {9, "700 band 1 len 2112 rect 0,0,7,65\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // lastX 64 makes an odd width of 65 pixels on purpose. The whole-band modes then show the
        // padded row: 2112 bytes over 8 rows is 264 bytes, or 66 four-byte words.
        Job j(64, 31, 8, kFlagBandStatus);
        ASSERT_EQ(jobNewPage(j.job, c.mode), kOK);
        // The golden rectangles read top, left, bottom, right with both ends included: rows 2 to
        // 3, and x 3 to 3 + 4 - 1 = 6. Modes 0 and 1 accept the same drawing and close with kOK,
        // but send nothing.
        ASSERT_EQ(j.draw(1, 3, 4, 2, 2), kOK);
        ASSERT_EQ(jobClosePage(j.job), kOK);
        EXPECT_EQ(j.callbacks.text(), c.golden);
    }
}

TEST(Job, OnlyDrawnBandsGoOutUnlessEveryBandIsAsked)
{
    Job j(63, 31, 8);
    ASSERT_EQ(jobNewPage(j.job, 2), kOK);
    ASSERT_EQ(j.draw(0, 0, 2), kOK);
    // Bands 1 and 2 get no list and are skipped; the bands that do go out keep their place on the
    // page as their number.
    ASSERT_EQ(j.draw(3, 0, 2), kOK);
    ASSERT_EQ(jobClosePage(j.job), kOK);
    EXPECT_EQ(j.callbacks.text(), "1000 band 0 len 2048 rect 0,0,0,1\n1000 band 3 len 2048 rect 0,0,0,1\n");
}

TEST(Job, ALayerOnEveryBandSendsEveryBandOfAnEmptyPage)
{
    Job j(63, 31, 8, kFlagLayerEveryBand);
    ASSERT_EQ(jobNewPage(j.job, 8), kOK);
    // One black pixel tiled over the whole page, laid over everything.
    auto* bits = static_cast<uint8_t*>(VORAMem_Alloc(1, 1));
    // The image is one pixel wide at one bit, so the top bit is the pixel, and being set it picks
    // colors[1], the black entry.
    bits[0] = 0x80;
    const vora::VORAImage image{bits, 1, 1, 1, 1};
    const vora::VORAColor colors[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};
    ASSERT_EQ(VORASetBandLayerExJob(j.job, &image, colors, kLayerOver, 15, 0, 0), kOK);
    VORAPcodeSetBandLayerParam(j.job->pcodeGlobal, j.job->bandCount, 0, j.job->pageHeight, nullptr,
                               static_cast<int32_t>(j.job->bandHeight));
    // Nothing was drawn, yet the four bands go out whole: 8 rows of 64 four-byte pixels make 2048
    // bytes each.
    ASSERT_EQ(jobClosePage(j.job), kOK);
    EXPECT_EQ(j.callbacks.text(), "500 band 0 len 2048 rect 0,0,7,63\n500 band 1 len 2048 rect 0,0,7,63\n"
                                  "500 band 2 len 2048 rect 0,0,7,63\n500 band 3 len 2048 rect 0,0,7,63\n");
}

TEST(Job, TheReverseSideGoesBottomUpNumberedFromZero)
{
    Job j(63, 23, 8);
    ASSERT_EQ(jobNewPage(j.job, 2), kOK);
    for (uint16_t band = 0; band < 3; ++band) {
        // Each band gets its own x, so the expected text shows which band was sent under which
        // number: band 2, drawn at x 20, goes out first as number 0.
        ASSERT_EQ(j.draw(band, static_cast<uint16_t>(band * 10), 2), kOK);
    }
    // Set after the drawing and before the close, which is when the sending order is chosen.
    j.job->page->dev->reverseSide = 1;
    ASSERT_EQ(jobClosePage(j.job), kOK);
    EXPECT_EQ(j.callbacks.text(), "1000 band 0 len 2048 rect 0,20,0,21\n1000 band 1 len 2048 rect 0,10,0,11\n"
                                  "1000 band 2 len 2048 rect 0,0,0,1\n");
}

TEST(Job, AFailingCallbackIsRetriedOnceFromTheFirstBand)
{
    struct Case {
        std::vector<int> failAt;
        const char* numbers;
        uint32_t lost;
    };
    // failAt counts callback calls from 0 across both passes, and failed calls are logged too.
    // With {1}, call 1 fails on band 1 and the second pass sends 0 1 2. With {2, 3}, call 2 fails
    // on band 2 and call 3 fails on the retry's band 0, so the job gives up and counts all three
    // bands as lost, even though bands 0 and 1 got through in the first pass.
    const Case cases[] = {
        {{1}, "0 1 0 1 2 ", 0},
        {{0}, "0 0 1 2 ", 0},
        {{2, 3}, "0 1 2 0 ", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numbers);
        Job j(63, 23, 8);
        j.callbacks.failAt = c.failAt;
        ASSERT_EQ(jobNewPage(j.job, 2), kOK);
        for (uint16_t band = 0; band < 3; ++band) {
            ASSERT_EQ(j.draw(band, 0, 2), kOK);
        }
        // Lost bands do not turn into an error from the close; lostBands is where they show.
        EXPECT_EQ(jobClosePage(j.job), kOK);
        std::string numbers;
        for (const testing::Sent& s : j.callbacks.sent) {
            numbers += std::to_string(s.band) + " ";
        }
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(j.job->lostBands, c.lost);
    }
}

TEST(Job, PageModeThreesExtraBandIsNeverSent)
{
    Job j(63, 15, 8);
    ASSERT_EQ(jobNewPage(j.job, 3), kOK);
    // 16 rows in bands of 8 make two bands, so band 2 is the extra one: it can be drawn on, but
    // the close leaves it out.
    EXPECT_EQ(j.job->page->dev->bandCount, 3);
    ASSERT_EQ(j.draw(2, 0, 2), kOK);
    ASSERT_EQ(jobClosePage(j.job), kOK);
    EXPECT_TRUE(j.callbacks.sent.empty());
}

TEST(Job, BandWindowsSendWhatIsDrawnAndStayOnThePage)
{
    Job j(63, 31, 8);
    ASSERT_EQ(jobNewPage(j.job, 2), kOK);
    device* dev = j.job->page->dev;
    ASSERT_EQ(jobNextBand(j.job, 2), kOK);
    EXPECT_EQ(dev->windowFirst, 0);
    EXPECT_EQ(dev->windowLast, 1);
    ASSERT_EQ(j.draw(1, 0, 2), kOK);
    // Moving on sends the window being left, here bands 0 to 1 with band 1 drawn, and empties its
    // lists. The request for 9 bands is then cut to the two that remain.
    ASSERT_EQ(jobNextBand(j.job, 9), kOK);
    EXPECT_EQ(j.callbacks.sent.size(), 1u);
    EXPECT_EQ(GDCheckPcode(dev), 0);
    EXPECT_EQ(dev->windowFirst, 2);
    EXPECT_EQ(dev->windowLast, 3);
    // A negative count gives an empty window, written as first one past last, and the page can
    // still be closed.
    ASSERT_EQ(jobNextBand(j.job, -4), kOK);
    EXPECT_EQ(dev->windowFirst, 4);
    EXPECT_EQ(dev->windowLast, 3);
    ASSERT_EQ(jobClosePage(j.job), kOK);
}

TEST(Job, EndDisposesOfAnOpenPage)
{
    Job j(63, 31, 8);
    ASSERT_EQ(jobNewPage(j.job, 8), kOK);
    ASSERT_EQ(j.draw(1, 0, 2), kOK);
    // The job ends with the page open: nothing is sent and nothing leaks.
}

TEST(Job, AnyAllocationFailingEndsCleanly)
{
    bool completed = false;
    // Each round makes the nth allocation fail. The loop ends at the first round where no
    // allocation failed, which means n has passed the number the script makes. It starts at 1
    // because 0 switches the failure off.
    for (uint64_t n = 1; !completed && n < 10000; ++n) {
        SCOPED_TRACE(n);
        render_standin::failAllocation(n);
        {
            // The inner braces end the job before allocationFailed is read below, so allocations
            // made by jobEnd count as well.
            Job j(100, 63, 8, kFlagLayerEveryBand | kFlagBandStatus);
            if (j.job == nullptr) {
                EXPECT_TRUE(render_standin::allocationFailed());
                continue;
            }
            for (uint32_t mode : {8u, 2u, 9u}) {
                Result result = jobNewPage(j.job, mode);
                if (result != kOK) {
                    EXPECT_EQ(result, kMemFull);
                    // A page that fails to open must leave the job usable, so the next mode is
                    // tried on the same job.
                    continue;
                }
                for (uint16_t band = 0; band < 8; band += 3) {
                    for (uint16_t k = 0; k < 3; ++k) {
                        // The x steps of 5 leave gaps between the rectangles. A draw may report
                        // kMemFull, but the page must still close or be disposed of with kOK.
                        result = j.draw(band, static_cast<uint16_t>(k * 5), 3, static_cast<uint8_t>(k), 1);
                        EXPECT_TRUE(result == kOK || result == kMemFull) << result;
                    }
                }
                if (mode == 9) {
                    // Takes the other way out of a page: the first window is bands 0 to 1, so
                    // bands 3 and 6 are still unsent when the page is disposed of.
                    EXPECT_EQ(jobNextBand(j.job, 2), kOK);
                    EXPECT_EQ(jobDisposePage(j.job), kOK);
                } else {
                    EXPECT_EQ(jobClosePage(j.job), kOK);
                }
            }
        }
        completed = !render_standin::allocationFailed();
    }
    // The setting outlives this test, so it is switched off here for the tests that follow.
    render_standin::failAllocation(0);
    EXPECT_TRUE(completed);
}

}  // namespace
}  // namespace render
