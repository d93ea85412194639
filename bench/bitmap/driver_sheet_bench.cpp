// The bitmap path's own time a sheet at 600 dpi: the page loop, the cell
// placement, the page's frame on the context, the border, the hand-over
// and its page line, over a document that draws nothing and with the
// sheet's clear and page printer left out; and the whole of such a job
// (set-up, the sheet's allocation, job lines). Beside them in the same run:
// the same sheets cleared and printed by the model's page printer (the
// baseline the driver's share is taken of).

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <type_traits>

#include "cmm_standin/stage_cmm_standin.h"
#include "filter/bitmap/cmx_output.h"
#include "filter/hostbase/host_based_sets.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/testing/offline_job.h"
#include "filter/pagelang/testing/memory_writer.h"
#include "hb_fixture.h"
#include "platform/gfx/context.h"
#include "test_support/temp_root.h"

namespace {

using filter::bitmap::CMXOutput;

constexpr int kHostMonoModel = 170;    // host-based mono, set 01
constexpr int kHostColourModel = 167;  // host-based colour, set 02
constexpr int kPageMonoModel = 196;    // page language, mono

// The colour module the host-based colour model binds at construction.
struct Fixture {
    test_support::TempRoot root;
    Fixture() { cmm_standin::stageCMMStandin(root, "cmm_standin_shipped", "CMMRV", "2.10"); }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// A4 pages that draw nothing: what is left of a sheet is the driver's.
class BlankDocument final : public filter::bitmap::CmxDocument {
public:
    explicit BlankDocument(int pages) : pages_(pages) {}
    int pageCount() override { return pages_; }
    int pageRotate(int) override { return 0; }
    platform::gfx::Rect mediaBox(int) override { return platform::gfx::Rect::make(0, 0, 595, 842); }
    int draw(platform::gfx::Context&, int, const std::function<bool()>&) override { return 0; }

private:
    int pages_;
};

// The driver alone: sheets neither cleared nor printed. The page loop's
// time runs from after the job-start lines to the loop's end.
class DriverOnly final : public CMXOutput {
public:
    using CMXOutput::CMXOutput;
    std::chrono::steady_clock::duration loopTime{};

private:
    void clearSheet() override {}
    int printSheet(filter::job::PageController&) override { return 0; }
    int libraryJobStart() override
    {
        loopStart_ = std::chrono::steady_clock::now();
        return 0;
    }
    void libraryJobEnd() override { loopTime = std::chrono::steady_clock::now() - loopStart_; }

    std::chrono::steady_clock::time_point loopStart_;
};

std::unique_ptr<filter::job::GlobalVPParams> job(int model, int pages, const std::string& options)
{
    filter::job::testing::OfflineJob offline;
    offline.ppd = filter::job::testing::samplePpd(model);
    offline.options = options;
    auto j = filter::job::testing::makeOfflineJob(offline);
    j->printParams().setCurrentPrintMode(4);
    j->setTotalPages(pages);
    return j;
}

template <class Output>
filter::bitmap::CmxWriterMaker writerFor(int model, hostbase_test::Sink& sink)
{
    if (model == kHostMonoModel) {
        return [&sink](filter::job::GlobalVPParams& params, void*) {
            return std::unique_ptr<PageCommand>(
                std::make_unique<hostbase_test::SinkWriter<HBS01Command>>(params, sink));
        };
    }
    if (model == kHostColourModel) {
        return [&sink](filter::job::GlobalVPParams& params, void*) {
            return std::unique_ptr<PageCommand>(
                std::make_unique<hostbase_test::SinkWriter<HBS02Command>>(params, sink));
        };
    }
    return [](filter::job::GlobalVPParams& params, void*) {
        return std::unique_ptr<PageCommand>(std::make_unique<filter::pagelang::testing::MemoryWriter>(&params));
    };
}

// state.range(0): the model; state.range(1): the pages of the job. With
// loopOnly the iteration's time is the page loop's alone.
template <class Output>
void printSheets(benchmark::State& state, bool loopOnly = false)
{
    fixture();
    const int model = static_cast<int>(state.range(0));
    const int pages = static_cast<int>(state.range(1));
    const std::string options = model == kHostMonoModel ? "KlxpagePrintingMode=4 KlxpageResolution=2 KlxpageModeMono=1"
                                                        : "KlxpagePrintingMode=4 KlxpageResolution=2";
    for (auto _ : state) {
        state.PauseTiming();
        auto j = job(model, pages, options);
        hostbase_test::Sink sink;
        state.ResumeTiming();
        {
            Output out("-", nullptr, nullptr, *j, std::make_unique<BlankDocument>(pages),
                       writerFor<Output>(model, sink), [] { return false; });
            if (!out.isOK()) {
                state.SkipWithError("the driver was not set up");
                break;
            }
            out.doPrint();
            if (out.failed()) {
                state.SkipWithError("the job failed");
                break;
            }
            if constexpr (std::is_same_v<Output, DriverOnly>) {
                if (loopOnly) {
                    state.SetIterationTime(std::chrono::duration<double>(out.loopTime).count());
                }
            }
        }
    }
    // Seconds a sheet, the job's start and end shared out over its sheets.
    state.counters["sheet"] =
        benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The page loop of a 30-page job: the driver's time a sheet.
void BM_DriverSheets(benchmark::State& state)
{
    printSheets<DriverOnly>(state, true);
}
BENCHMARK(BM_DriverSheets)
    ->ArgsProduct({{kHostMonoModel, kHostColourModel, kPageMonoModel}, {30}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8)
    ->UseManualTime();

// The whole one-page job of the driver alone: mostly the sheet's making.
void BM_DriverJob(benchmark::State& state)
{
    printSheets<DriverOnly>(state);
}
BENCHMARK(BM_DriverJob)
    ->ArgsProduct({{kHostMonoModel, kHostColourModel, kPageMonoModel}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

void BM_WholeSheets(benchmark::State& state)
{
    printSheets<CMXOutput>(state);
}
BENCHMARK(BM_WholeSheets)
    ->ArgsProduct({{kHostMonoModel, kHostColourModel, kPageMonoModel}, {3}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
