// The page controller's answers for a 1000-page booklet job with page
// ranges, per call, beside a plain walk of the same page list.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "filter/job/global_vp_params.h"
#include "filter/job/page_controller.h"

namespace {

using filter::job::GlobalVPParams;
using filter::job::kPageEndOfPass;
using filter::job::PageController;
using filter::job::PageControlParam;

constexpr int32_t kPages = 1000;

std::unique_ptr<GlobalVPParams> bookletJob()
{
    filter::job::JobServices services;
    services.ppd = nullptr;
    auto job = std::make_unique<GlobalVPParams>("queue", "1", "1", "page-ranges=1-300,350-700,720-1000", nullptr,
                                                std::move(services));
    job->setTotalPages(kPages);
    job->setPageInfoList();
    return job;
}

PageControlParam bookletPass(GlobalVPParams* job)
{
    PageControlParam p;
    p.endUnit = 1;
    p.firstPage = 1;
    p.lastPage = kPages;
    p.layoutPage = 2;
    p.effectivePages = kPages;
    p.params = job;
    p.isBooklet = 1;
    return p;
}

// Every answer of one pass; items are answers.
void BookletWithRanges(benchmark::State& state)
{
    const auto job = bookletJob();
    const PageControlParam param = bookletPass(job.get());
    int64_t answers = 0;
    for (auto _ : state) {
        PageController controller(param);
        int32_t page = 0;
        do {
            page = controller.getPageNumber();
            benchmark::DoNotOptimize(page);
            ++answers;
        } while (page != kPageEndOfPass);
    }
    state.SetItemsProcessed(answers);
}

// The baseline: reading the page list once per page, as a loop that only
// prints the listed pages in order would.
void ListWalk(benchmark::State& state)
{
    const auto job = bookletJob();
    const uint8_t* list = job->getPageInfoList();
    const size_t length = job->getPageInfoListLength();
    int64_t items = 0;
    for (auto _ : state) {
        int32_t sum = 0;
        for (size_t i = 0; i < length; ++i) {
            sum += list[i] != 0 ? static_cast<int32_t>(i) : 0;
        }
        benchmark::DoNotOptimize(sum);
        items += static_cast<int64_t>(length);
    }
    state.SetItemsProcessed(items);
}

BENCHMARK(BookletWithRanges);
BENCHMARK(ListWalk);

}  // namespace

BENCHMARK_MAIN();
