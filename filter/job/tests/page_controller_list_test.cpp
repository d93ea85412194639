// The page controller over a job's page-selection list: pages come out in
// list order, each once, and no read leaves the list even when overlapping
// ranges or ranges past the document count more pages than it holds.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "filter/job/global_vp_params.h"
#include "filter/job/page_controller.h"
#include "page_sequence.h"

namespace filter::job {
namespace {

using testing::runPass;
using testing::trace;

// Job parameters without scheduler, PPD, printer or status: only the
// options and the document's page count.
std::unique_ptr<GlobalVPParams> jobWithRanges(const std::string& ranges, int32_t documentPages)
{
    JobServices services;
    services.ppd = nullptr;
    const std::string options = "page-ranges=" + ranges;
    auto job = std::make_unique<GlobalVPParams>("queue", "1", "1", options.c_str(), nullptr, std::move(services));
    job->setTotalPages(documentPages);
    job->setPageInfoList();
    return job;
}

PageControlParam pass(GlobalVPParams* job, int32_t lastPage, int32_t nUp)
{
    PageControlParam p;
    p.endUnit = 1;
    p.firstPage = 1;
    p.lastPage = lastPage;
    p.layoutPage = nUp;
    p.effectivePages = lastPage;
    p.params = job;
    return p;
}

TEST(PageControllerListTest, PrintsTheListedPagesInOrder)
{
    const auto job = jobWithRanges("1-2,5-5", 6);
    ASSERT_NE(job->getPageInfoList(), nullptr);
    ASSERT_EQ(job->getLogicalPages(), 3);
    PageController controller(pass(job.get(), 6, 2));
    EXPECT_EQ(trace(runPass(controller)), "1 2f 5fe -2");
}

TEST(PageControllerListTest, ABookletFoldsTheListedPages)
{
    const auto job = jobWithRanges("1-2,5-6", 6);
    PageControlParam param = pass(job.get(), 6, 2);
    param.isBooklet = 1;
    PageController controller(param);
    EXPECT_EQ(trace(runPass(controller)), "2 5f 6 1fe -2");
}

TEST(PageControllerListTest, OverlappingRangesGiveNoEmptyCells)
{
    // Pages selected twice once counted twice left three empty cells at the
    // end of the job: blank sheets on a host-based printer.
    for (const char* ranges : {"1-4,2-4", "1-4,1-4"}) {
        SCOPED_TRACE(ranges);
        const auto job = jobWithRanges(ranges, 4);
        PageControlParam param = pass(job.get(), 4, 1);
        param.effectivePages = job->getLogicalPages();
        PageController oneUp(param);
        EXPECT_EQ(trace(runPass(oneUp)), "1f 2f 3f 4fe -2");
        param.layoutPage = 2;
        PageController twoUp(param);
        EXPECT_EQ(trace(runPass(twoUp)), "1 2f 3 4fe -2");
    }
}

TEST(PageControllerListTest, OverlappingAndTrailingRangesStayInsideTheList)
{
    // Overlapping ranges and ranges past the end, with every selected page
    // of a 4-page document: each page is one logical page.
    for (const char* ranges : {"1-4,2-4", "1-4,1-4,1-4", "3-4,1-9", "2-3,1-4", "4-4,1-3,2-3"}) {
        const auto job = jobWithRanges(ranges, 4);
        ASSERT_NE(job->getPageInfoList(), nullptr);
        EXPECT_EQ(job->getLogicalPages(), 4) << ranges;
        for (int32_t nUp : {1, 2, 4}) {
            for (int mode = 0; mode < 4; ++mode) {  // simplex, printer duplex, manual duplex, booklet
                for (int mask = 0; mask < 4; ++mask) {
                    PageControlParam param = pass(job.get(), 4, nUp);
                    param.effectivePages = job->getLogicalPages();
                    param.isHostbase = mode == 1 ? 1 : 0;
                    param.isBothSide = mode == 1 || mode == 2 ? 1 : 0;
                    param.isManualDuplex = mode == 2 ? 1 : 0;
                    param.isBooklet = mode == 3 ? 1 : 0;
                    param.isReverse = (mask & 1) != 0 ? 1 : 0;
                    param.endUnit = (mask & 2) != 0 ? 2 : 1;
                    SCOPED_TRACE(std::string(ranges) + " nUp " + std::to_string(nUp) + " mode " + std::to_string(mode) +
                                 " mask " + std::to_string(mask));
                    PageController controller(param);
                    std::map<int32_t, int> seen;
                    const auto answers = runPass(controller, 1000);
                    ASSERT_EQ(answers.back().page, kPageEndOfPass);
                    for (const auto& a : answers) {
                        ASSERT_TRUE(a.page == kPageEndOfPass || a.page == kPageNone || a.page == kPageBookletBlank ||
                                    (a.page >= 1 && a.page <= 4))
                            << a.page;
                        if (a.page > 0) {
                            ++seen[a.page];
                        }
                    }
                    EXPECT_EQ(seen.size(), 4u);
                    for (const auto& [page, count] : seen) {
                        EXPECT_EQ(count, param.endUnit) << "page " << page;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace filter::job
