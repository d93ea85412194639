// A whole one-page job in print mode 4 at 600 dpi on host-based colour
// models: the bitmap-to-library path through the installed TessaHB4 (the
// set 04 sample model in its colour form, on its own type flags) beside the
// bitmap path on the set 02 sample model, each with the stand-in colour
// module in the shipped module's exports and its writer into memory. And
// the same page on the host-based mono sample through the bitmap path,
// without marks and with a text stamp, the six header positions and the
// trust pattern over the page, in the same run.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "cmm_standin/stage_cmm_standin.h"
#include "common/hex_text.h"
#include "filter/bitmap/cmx_drv_output.h"
#include "filter/bitmap/cmx_output.h"
#include "filter/hostbase/host_based_sets.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/testing/offline_job.h"
#include "filter/params/print_parameter.h"
#include "hb_fixture.h"
#include "road_document.h"
#include "test_support/temp_root.h"

namespace {

constexpr int kLibraryModel = 384;  // host-based, set 04
constexpr int kBitmapModel = 167;   // host-based colour, set 02
constexpr char kLibraryModelFile[] =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/Printer384.bundle/Contents/Resources/"
    "Printer384.xml";
constexpr char kCMapTables[] = "/Library/Printers/VORNA/ZavadEduzero/RI2/CMapTables.bundle/Contents/Resources/rc3";

struct Fixture {
    test_support::TempRoot root;
    filter::params::PrintParameter params{kCMapTables};
    std::filesystem::path pdf = root.dir() / "mixed.pdf";

    Fixture()
    {
        cmm_standin::stageCMMStandin(root, "cmm_standin_shipped", "CMMRV", "2.10");
        std::string model = root.readFile(kLibraryModelFile);
        model.insert(model.find("<dict>") + 6, "\n\t<key>DumbModeUsesDriverPage</key>\n\t<integer>1</integer>"
                                               "\n\t<key>ColorPrinter</key>\n\t<integer>1</integer>");
        root.writeFile(kLibraryModelFile, model);
        road_document::mixedDocument().write(pdf);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

constexpr int kMarksModel = 169;  // host-based mono, set 03, a trust table

// A free text as the options carry it.
std::string nibbles(std::string text)
{
    text.resize(256);
    HexToChar(text.data());
    return text.c_str();
}

std::string markOptions(bool trust)
{
    return "KlxpageStampMarkSwitch=1 KlxpageStampType=3 KlxpageStampTextString=" + nibbles("Entwurf") +
           " KlxpageStampTextFontName=LiberationSans KlxpageStampOriginX=72 KlxpageStampOriginY=72"
           " KlxpagePrintHeader=1 KlxpageHeaderLeft=2 KlxpageHeaderCenter=3 KlxpageHeaderRight=4"
           " KlxpageFooterLeft=5 KlxpageFooterCenter=6 KlxpageFooterRight=2" +
           std::string(trust ? " KlxpageTrustMarkSwitch=1 KlxpageTrustMarkAlignment=1" : "");
}

std::unique_ptr<filter::job::GlobalVPParams> job(int model, const std::string& options = "")
{
    filter::job::testing::OfflineJob offline;
    offline.options = options;
    offline.ppd = filter::job::testing::samplePpd(model);
    auto j = filter::job::testing::makeOfflineJob(offline);
    j->printParams().setCurrentPrintMode(4);
    j->setTotalPages(1);
    return j;
}

// More than the largest stream here (the trust pattern's, about 3 MB).
constexpr size_t kSinkBytes = size_t{8} << 20;

template <class Path, class Set>
void printJob(benchmark::State& state, int model, const std::string& options = "")
{
    Fixture& f = fixture();
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto j = job(model, options);
        hostbase_test::Sink sink;
        // The sink's memory is touched before the clock runs: a printer's
        // pipe takes the bytes without a growing buffer's page faults.
        sink.bytes.resize(kSinkBytes);
        sink.bytes.clear();
        const auto makeWriter = [&sink](filter::job::GlobalVPParams& params, void*) {
            return std::unique_ptr<PageCommand>(std::make_unique<hostbase_test::SinkWriter<Set>>(params, sink));
        };
        state.ResumeTiming();
        {
            Path path("-", nullptr, nullptr, *j,
                      std::make_unique<road_document::PdfDocument>(f.pdf, &f.params, j.get()), makeWriter,
                      [] { return false; });
            if (!path.isOK()) {
                state.SkipWithError("the path was not set up");
                break;
            }
            path.doPrint();
            if (path.failed()) {
                state.SkipWithError("the job failed");
                break;
            }
        }
        bytes = sink.bytes.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_WholeJobLibraryPath(benchmark::State& state)
{
    printJob<filter::bitmap::CMXtoDrvPageOutput, HBS04Command>(state, kLibraryModel);
}
BENCHMARK(BM_WholeJobLibraryPath)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeJobBitmapPath(benchmark::State& state)
{
    printJob<filter::bitmap::CMXOutput, HBS02Command>(state, kBitmapModel);
}
BENCHMARK(BM_WholeJobBitmapPath)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MonoPageWithoutMarks(benchmark::State& state)
{
    printJob<filter::bitmap::CMXOutput, HBS03Command>(state, kMarksModel);
}
BENCHMARK(BM_MonoPageWithoutMarks)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MonoPageWithMarks(benchmark::State& state)
{
    printJob<filter::bitmap::CMXOutput, HBS03Command>(state, kMarksModel, markOptions(true));
}
BENCHMARK(BM_MonoPageWithMarks)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MonoPageWithStampAndHeaders(benchmark::State& state)
{
    printJob<filter::bitmap::CMXOutput, HBS03Command>(state, kMarksModel, markOptions(false));
}
BENCHMARK(BM_MonoPageWithStampAndHeaders)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
