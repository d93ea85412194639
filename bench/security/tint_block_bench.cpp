// The tint block: a 3072-dot tile and a whole A4 page at 600 dpi made as the
// pre-flight makes them (the hidden text drawn by the job's interpreter,
// the camouflage read, the generator run, its output read back), with the
// share of the generator itself measured on the same inputs in the same
// iterations; and the hidden text's drawing beside cairo drawing the same
// text into a bitmap of the same size.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "common/tint_block_data.h"
#include "filter/jobrun/sheet_page_drawer.h"
#include "filter/security/generate_tint_block.h"
#include "hidden_text.h"
#include "model_job.h"
#include "platform/bundle/bundle.h"
#include "test_support/pattern_harness.h"
#include "test_support/temp_root.h"

namespace {

using filter::security::GenerateTintBlock;
using tint_block_test::HiddenText;

constexpr const char* kMarks = "/Library/Caches/Vorna/RKPrinter/Stampmarks";
constexpr const char* kPageLibraries = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries";
// The mono page-language sample and its staged ticket.
constexpr const char* kModelFolder =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/Printer178.bundle/Contents/Resources/";
constexpr const char* kModelName = "ZE M3800";
constexpr int16_t kCamouflage = 4;

void setPascal(uint8_t* field, size_t size, const std::string& text)
{
    const size_t n = std::min(text.size(), size - 1);
    field[0] = static_cast<uint8_t>(n);
    std::memcpy(field + 1, text.data(), n);
}

// A root with the staged generator, camouflage data and ticket, the hidden
// text of the case in the mark folder, and a job asking for its tint block.
struct TintJob {
    test_support::TempRoot root;
    std::unique_ptr<filter::job::GlobalVPParams> params;
    HiddenText text;

    explicit TintJob(bool wholePage)
    {
        filter::jobrun::registerSheetPageDrawer();
        text.width = wholePage ? 4958 : 3072;
        text.height = wholePage ? 7017 : 3072;
        text.size = 900;
        text.x = 300;
        text.y = wholePage ? 3800 : 2000;
        root.writeFile(std::string(kMarks) + "/hidden.pdf", tint_block_test::hiddenTextPdf(text));
        const std::string folder = root.path(kModelFolder).string();
        params = renderdev_test::makeModelJob([folder](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
            env.mTrustMarkSupportMode = 0x11;
            setPascal(env.mResourceURL, sizeof env.mResourceURL, folder);
            setPascal(env.mPrinterName, sizeof env.mPrinterName, kModelName);
        });
        auto& security = params->userParams().record().layout.security;
        security.isTrustMark = 1;
        security.trustMarkPosition = wholePage ? 1 : 2;
        security.trustMarkSize = 2;
        security.trustMarkPattern = kCamouflage;
        security.trustMarkDensity = 100;
        security.trustMarkCopy = 1;
        std::strcpy(reinterpret_cast<char*>(security.reserveName), "hidden.pdf");
        params->userParams().securityInfo().trustMarkPaperRect = {0, 0, 595, 842};
    }
    ~TintJob() { filter::job::test::setFakeModels({}); }

    std::unique_ptr<GenerateTintBlock> generator() const
    {
        const auto param = filter::security::tintBlockParamOf(*params);
        return std::make_unique<GenerateTintBlock>(&*param, *params);
    }
};

// The generator bound by name and driven on a raster and camouflage the
// test holds, its output kept in memory.
struct DirectRun {
    platform::bundle::Bundle bundle;
    alloc_TintBlockProc alloc = nullptr;
    init_TintBlockProc init = nullptr;
    start_TintBlockProc start = nullptr;
    free_TintBlockProc release = nullptr;
    release_TintBlockProc releaseTicket = nullptr;
    tindrel_test::GrayImage mask;
    tindrel_test::GrayImage camouflage;
    std::string ticket;
    bool wholePage;

    DirectRun(const TintJob& job, bool whole)
        : bundle(*platform::bundle::Bundle::open(
              job.root.path(std::string(kPageLibraries) + "/Tindrel.framework").string())),
          wholePage(whole)
    {
        bundle.load();
        bundle.function("alloc_TintBlock", &alloc);
        bundle.function("init_TintBlock", &init);
        bundle.function("start_TintBlock", &start);
        bundle.function("free_TintBlock", &release);
        bundle.function("release_TintBlock", &releaseTicket);
        auto g = job.generator();
        g->pdfToRawData();
        const filter::security::TintBlockImage& raster = g->hiddenText();
        mask = {raster.rowBytes, raster.rows, {}};
        for (uint32_t y = 0; y < raster.rows; ++y) {
            const uint8_t* row = raster.pixels.data() + size_t{y} * raster.rowBytes;
            mask.rows.emplace_back(row, row + raster.rowBytes);
        }
        const std::string back = job.root.readFile(std::string(kPageLibraries) +
                                                   "/Resources/TintBlockData.bundle/Contents/Resources/Clouds.raw");
        camouflage = {256, 256, {}};
        for (size_t y = 0; y < 256; ++y) {
            camouflage.rows.emplace_back(back.begin() + y * 256, back.begin() + (y + 1) * 256);
        }
        ticket = job.root.path(std::string(kModelFolder) + kModelName + "_Ticket.plist").string();
    }

    void run()
    {
        tindrel_test::PatternRun pattern{mask, camouflage};
        _t_TBConfig config = pattern.config(0, wholePage ? 1 : 0, 0);
        const _t_TBcallbackFunctions callbacks = pattern.callbacks();
        alloc(ticket.c_str());
        init(&config, &callbacks);
        start();
        release();
        releaseTicket();
        benchmark::DoNotOptimize(pattern.writes.data());
    }
};

void makeTintBlock(benchmark::State& state, bool wholePage)
{
    const TintJob job(wholePage);
    DirectRun direct(job, wholePage);
    double generator = 0;
    for (auto _ : state) {
        auto g = job.generator();
        g->InitTintBlock();
        unsigned char* record = nullptr;
        if (g->makeTintBlockHeader(&record, 0) != 0) {
            state.SkipWithError("no tint block");
            break;
        }
        delTintBlockData(reinterpret_cast<TintBlockDataImage*>(record));
        g.reset();
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        direct.run();
        generator += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    state.counters["generator_ms"] = benchmark::Counter(generator * 1e3 / static_cast<double>(state.iterations()));
}

void BM_TintBlockTile3072(benchmark::State& state)
{
    makeTintBlock(state, false);
}
BENCHMARK(BM_TintBlockTile3072)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TintBlockA4Page600(benchmark::State& state)
{
    makeTintBlock(state, true);
}
BENCHMARK(BM_TintBlockA4Page600)->Unit(benchmark::kMillisecond)->UseRealTime();

// The hidden text as the generator receives it: the job's copy of the PDF
// drawn by the interpreter into a grey bitmap of the page.
void BM_HiddenTextDrawn(benchmark::State& state)
{
    const TintJob job(true);
    const auto g = job.generator();
    for (auto _ : state) {
        if (!g->pdfToRawData()) {
            state.SkipWithError("not drawn");
            break;
        }
        benchmark::DoNotOptimize(g->hiddenText().pixels.data());
    }
}
BENCHMARK(BM_HiddenTextDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: cairo drawing the same text, anti-aliasing off, into an A8
// surface of the same size made and cleared for each drawing.
void BM_HiddenTextCairo(benchmark::State& state)
{
    const TintJob job(true);
    for (auto _ : state) {
        const tint_block_test::Bytes a8 = tint_block_test::cairoText(job.text);
        benchmark::DoNotOptimize(a8.data());
    }
}
BENCHMARK(BM_HiddenTextCairo)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
