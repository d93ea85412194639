// The answers of a pre-scan object without duty, and the controller's use
// of a pre-scan's blank pages and pass state.
#include <gtest/gtest.h>

#include "fake_two_pass.h"
#include "filter/job/page_controller.h"
#include "filter/job/two_pass.h"
#include "page_sequence.h"

namespace filter::job {
namespace {

using testing::FakeTwoPass;
using testing::runPass;
using testing::trace;

// An object that is not on duty must still give usable answers, so that callers need no special
// case: no scan to run, no blank pages, and every page asked about is to be printed.
TEST(TwoPassTest, WithoutDutyAnswersAsWithoutTables)
{
    TwoPass twoPass(1, 10);
    EXPECT_EQ(twoPass.getTwoPassProc(), kTwoPassNoScan);
    EXPECT_EQ(twoPass.getTwoPassStatus(), 0);
    EXPECT_TRUE(twoPass.checkTwoPassMode(kTwoPassColorDiscrimination));
    EXPECT_EQ(twoPass.getTwoPassColorMode(3), 1);
    EXPECT_EQ(twoPass.getTwoPassBlankPage(3), 0);
    EXPECT_EQ(twoPass.getTwoPassBookletPageNum(3), 1);
    EXPECT_EQ(twoPass.checkTwoPassPrint(3), 1);
    EXPECT_EQ(twoPass.execPostprocess(), kTwoPassNoJudgement);
    // Both ends count: 5 - 2 + 1 = 4.
    EXPECT_EQ(twoPass.getTwoPassEffectivePages(2, 5), 4);
    EXPECT_EQ(twoPass.getTwoPassEffectivePages(0, 5), 10);  // invalid range: 1 to the last page
    EXPECT_EQ(twoPass.checkOpacity(1.0, 1.0), 1);
    EXPECT_EQ(twoPass.checkOpacity(1.0, 0.5), 0);
    // No controller has been attached, so there is no current page to report.
    EXPECT_EQ(twoPass.getCurPageNum(), 0);
}

TEST(TwoPassTest, CurrentPageIsTheControllersLastAnswer)
{
    TwoPass twoPass(1, 3);
    PageControlParam param;
    param.endUnit = 1;
    param.firstPage = 1;
    param.lastPage = 3;
    param.layoutPage = 1;
    param.effectivePages = 3;
    // The link runs both ways: the controller consults the pre-scan through this pointer, and the
    // pre-scan reads the current page through setPageController. The pre-scan is declared first,
    // so it outlives the controller that points to it.
    param.twoPass = &twoPass;
    PageController controller(param);
    twoPass.setPageController(&controller);
    controller.getPageNumber();
    controller.getPageNumber();
    EXPECT_EQ(twoPass.getCurPageNum(), 2);
}

TEST(TwoPassTest, SkipBlankDropsWholeBlankSheetsOnly)
{
    FakeTwoPass twoPass(8);
    twoPass.blankPages = {2, 5, 6};
    PageControlParam param;
    param.endUnit = 1;
    param.firstPage = 1;
    param.lastPage = 8;
    param.layoutPage = 2;
    param.isHostbase = 1;
    param.isSkipBlank = 1;
    param.twoPass = &twoPass;
    param.effectivePages = twoPass.getTwoPassEffectivePages(1, 8);
    // Three blank pages out of 8 leave 5, yet the trace below holds 6 pages, because blank page 2
    // shares its side with page 1 and is kept.
    EXPECT_EQ(param.effectivePages, 5);
    PageController controller(param);
    // Sheet 1-2 keeps its blank cell; sheet 5-6 is left out.
    EXPECT_EQ(trace(runPass(controller)), "1 2f 3 4f 7 8fe -2");
    EXPECT_EQ(controller.getFirstPaperNumber(), 1);

    twoPass.blankPages = {1, 2, 3};
    // The parameters still fit: three pages are blank again, so 5 stay effective, and the shared
    // pointer shows the new blanks. Page 4 is the first with content.
    PageController later(param);
    EXPECT_EQ(later.getFirstPaperNumber(), 4);
}

TEST(TwoPassTest, ThePrescanPassIgnoresThePageSet)
{
    FakeTwoPass twoPass(4);
    // In a normal pass page set 2 would give just pages 2 and 4. The scan pass has to visit all
    // four.
    twoPass.proc = kTwoPassScanPass;
    PageControlParam param;
    param.endUnit = 1;
    param.firstPage = 1;
    param.lastPage = 4;
    param.layoutPage = 1;
    param.pageSet = 2;
    param.effectivePages = 4;
    param.twoPass = &twoPass;
    PageController controller(param);
    EXPECT_EQ(trace(runPass(controller)), "1f 2f 3f 4fe -2");
}

TEST(TwoPassTest, CancelEndsThePassForGood)
{
    PageControlParam param;
    // A second copy remains to be started, which is what makes the repeated call after the cancel
    // meaningful.
    param.endUnit = 2;
    param.firstPage = 1;
    param.lastPage = 5;
    param.effectivePages = 5;
    for (int32_t booklet : {0, 1}) {
        SCOPED_TRACE(booklet);
        param.isBooklet = booklet;
        PageController controller(param);
        controller.getPageNumber();
        controller.setJobCancel();
        EXPECT_EQ(controller.getPageNumber(), kPageEndOfPass);
        // A collated booklet must not start its next copy after a cancel.
        EXPECT_EQ(controller.getPageNumber(), kPageEndOfPass);
    }
}

// Four pages times 2147483647 units is 8589934588, far past int32_t, so the total has to stop at
// INT32_MAX instead of wrapping.
TEST(TwoPassTest, SideCountsOfAllUnitsSaturate)
{
    PageControlParam param;
    param.endUnit = INT32_MAX;
    param.firstPage = 1;
    param.lastPage = INT32_MAX;
    param.effectivePages = 4;
    PageController controller(param);
    EXPECT_EQ(controller.getLogicalAllPapers(), INT32_MAX);
}

}  // namespace
}  // namespace filter::job
