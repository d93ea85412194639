// Marks on the page-language device at 600 dpi. The share: pages of the
// generated manual (text) through the interpreter and the device into
// memory, once plain and once with a stamp, the six header and footer
// positions and the one-bit trust fill under each page, in the same run:
// the stamp a framed user text stamp of 36 points, or the preset text stamp fitted
// to half the page; the marked pages also with every mark coded anew (the
// device's test switch), as before equal marks took the bytes sent first. The tiling: an A4 sheet side tiled with a 256
// x 256 trust pattern (RGB in colour, gray in monochrome), the device's trust operation alone, beside memcpy of the
// tile's bytes as often as the sheet holds it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/marks.h"
#include "bench/random_bytes.h"
#include "documents.h"
#include "fake_models.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/jobrun/job_globals.h"
#include "filter/jobrun/pdf_catalog.h"
#include "filter/jobrun/pdf_page.h"
#include "filter/jobrun/pdf_reference.h"
#include "filter/pagedev/klxpage_output_dev.h"
#include "filter/pagelang/testing/memory_writer.h"
#include "filter/params/print_parameter.h"
#include "filter/security/security.h"
#include "model_job.h"
#include "platform/core/wall_time.h"
#include "security_standin/recording_security.h"
#include "test_support/klxpage_decoder.h"

namespace {

namespace fs = std::filesystem;
using filter::pagelang::testing::MemoryWriter;

constexpr int kPages = 3;
constexpr const char* kTable = "VPPTB.tbl";
// Marks on pages and the one-bit fill pattern.
constexpr int16_t kFillSupport = 0x101;
constexpr int kTile = 256;
// 2026-12-15 09:41:07 UTC, the moment the header date is pinned to.
constexpr const char* kJobMoment = "1797327667";

enum class Marks { None, UserText, Preset };

class Jobs {
public:
    Jobs()
    {
        ::setenv("VORNA_ROOT", VORNA_STAGE_DIR, 1);
        // The job's submission time goes out in its DATE line, to the
        // second: pinned, so that two prints compare whenever they run.
        ::setenv(platform::core::kPinnedWallTimeVariable, kJobMoment, 1);
        printParameter_ = std::make_unique<filter::params::PrintParameter>(pagedev_bench::kRc3);
        dir_ = fs::temp_directory_path() / ("pagedev-marks-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        writeTable();
        const std::string folder = dir_.string() + "/";
        pagedev_bench::serveModel(kFillSupport, [folder](_TabrixEnvironment& env) {
            env.mResourceURL[0] = static_cast<uint8_t>(folder.size());
            std::memcpy(env.mResourceURL + 1, folder.data(), folder.size());
            env.mPatternName[0] = static_cast<uint8_t>(std::strlen(kTable));
            std::memcpy(env.mPatternName + 1, kTable, std::strlen(kTable));
        });
        for (const Marks m : {Marks::None, Marks::UserText, Marks::Preset}) {
            jobs_[static_cast<int>(m)] = makeJob(m);
        }
        pagedev_documents::manual(kPages).write(dir_ / "manual.pdf");
    }
    ~Jobs()
    {
        globalVPParams = nullptr;
        filter::job::test::setFakeModels({});
        ::unsetenv(platform::core::kPinnedWallTimeVariable);
        fs::remove_all(dir_);
    }

    filter::job::GlobalVPParams& job(Marks marks) { return *jobs_[static_cast<int>(marks)]; }

    // The manual's pages through the interpreter and the device into memory;
    // with recode, every mark coded anew instead of taking the bytes of an
    // equal one sent before. *reused: the marks that took such bytes.
    std::string print(Marks marks, bool recode = false, size_t* reused = nullptr)
    {
        filter::job::GlobalVPParams& g = job(marks);
        globalVPParams = &g;
        GString name((dir_ / "manual.pdf").c_str());
        PDFReference doc(&name, nullptr, nullptr, printParameter_.get());
        filter::pagedev::KLXPageDeviceSetup setup;
        setup.outputName = "-";
        setup.params = &g;
        setup.printParameter = printParameter_.get();
        setup.numPages = doc.GetNumPages();
        setup.pageResources = [&doc](int page) -> Dict* {
            PDFPage* p = doc.GetCatalog() != nullptr ? doc.GetCatalog()->GetPage(page) : nullptr;
            return p != nullptr ? p->resourceDict() : nullptr;
        };
        MemoryWriter* writer = nullptr;
        std::string stream;
        setup.makeWriter = [&]() -> std::unique_ptr<KLXPageCommand> {
            auto w = std::make_unique<MemoryWriter>(&g);
            writer = w.get();
            return w;
        };
        // One moment for the date header, as for the submission time.
        setup.makeSecurity = [](filter::job::GlobalVPParams& params) {
            auto security = std::make_unique<filter::security::Security>(params);
            security->setHeaderDateTime({2026, 12, 15, 9, 41, 7});
            return security;
        };
        {
            filter::pagedev::KLXPageOutputDev device(setup);
            device.markCodes().keepNone(recode);
            doc.ProcessingPages(&device, 1, kPages, g.getResolution(), 0);
            stream = writer->bytes();
            if (reused != nullptr) {
                *reused = device.markCodes().reused();
            }
        }
        return stream;
    }

private:
    // The pattern table the model names.
    void writeTable() const
    {
        const tintblock_test::Bytes bytes = bench::oneBitTrustTable();
        std::FILE* f = std::fopen((dir_ / kTable).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    std::unique_ptr<filter::job::GlobalVPParams> makeJob(Marks marks) const
    {
        auto job = pagedev_bench::modelJob("KlxpageResolution=2");
        _LayoutParam& l = job->userParams().record().layout;
        job->userParams().record().printCommon.colorMode = 0;
        l.layoutPage = 1;
        if (marks != Marks::None) {
            l.stampMark = 1;
            l.stampDensity = 6;
            if (marks == Marks::Preset) {
                l.stampType = 2;
                l.stampMarkNo = 3;
            } else {
                l.stampType = 3;
                std::strcpy(l.stampName, "CONFIDENTIAL");
                std::strcpy(reinterpret_cast<char*>(l.fontInformation.fontText1), "LiberationSans");
                l.fontInformation.fontValue2 = 36;
                l.stampRotateAngle = 0x80;  // the style bits: a frame
                l.rotateAngle = 0;
                l.stampMarkRect = {{72, 72}, {360, 60}};
            }
            bench::askSixHeaders(l);
            l.security.isTrustMark = 1;
            l.security.trustMarkAlignment = 0;
        }
        return job;
    }

    fs::path dir_;
    std::unique_ptr<filter::params::PrintParameter> printParameter_;
    std::unique_ptr<filter::job::GlobalVPParams> jobs_[3];
};

Jobs& jobs()
{
    static Jobs j;
    return j;
}

size_t linesStarting(const test_support::KLXPageDecoded& d, const std::string& prefix)
{
    return static_cast<size_t>(
        std::count_if(d.lines.begin(), d.lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// recode: each mark converted and coded on every page, as before marks
// equal to one sent took its bytes.
void BM_TextPages(benchmark::State& state, Marks marks, bool recode)
{
    size_t reused = 0;
    const std::string stream = jobs().print(marks, recode, &reused);
    const test_support::KLXPageDecoded d = test_support::decodeKLXPage(stream);
    const test_support::KLXPageDecoded plain = test_support::decodeKLXPage(jobs().print(Marks::None));
    // Seven images a page (stamp and six positions) and the fill.
    const size_t images = linesStarting(d, "scrI") - linesStarting(plain, "scrI");
    if (!d.ok || (marks != Marks::None && (images < size_t{7} * kPages || linesStarting(d, "sp{E") == 0))) {
        state.SkipWithError("the marks were not all drawn");
        return;
    }
    if (stream != jobs().print(marks, !recode)) {
        state.SkipWithError("the stream differs with the marks coded anew");
        return;
    }
    for (auto _ : state) {
        const std::string again = jobs().print(marks, recode);
        benchmark::DoNotOptimize(again.data());
    }
    state.counters["dpi"] = jobs().job(marks).getResolution();
    state.counters["mark_images"] = static_cast<double>(images);
    state.counters["reused"] = static_cast<double>(reused);
}
BENCHMARK_CAPTURE(BM_TextPages, plain, Marks::None, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextPages, user_text_stamp, Marks::UserText, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextPages, user_text_stamp_recoded, Marks::UserText, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextPages, preset_stamp, Marks::Preset, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextPages, preset_stamp_recoded, Marks::Preset, true)->Unit(benchmark::kMillisecond);

// A device on a job of its own whose drawer holds a 256 x 256 pattern.
struct TiledSheet {
    std::unique_ptr<filter::job::GlobalVPParams> job;
    std::unique_ptr<filter::pagedev::KLXPageOutputDev> device;
    MemoryWriter* writer = nullptr;
    GfxState state{600, 600, 0, 0, 595, 842, 0, 1};
    std::vector<uint8_t> tile;

    explicit TiledSheet(bool colour)
    {
        pagedev_bench::serveModel(0x001);
        job = pagedev_bench::modelJob("KlxpageResolution=2");
        job->userParams().record().printCommon.colorMode = colour ? 1 : 0;
        job->userParams().record().layout.security.isTrustMark = 1;
        const int depth = colour ? 24 : 8;
        // About one dot in four inked, as the sample patterns.
        tile = bench::randomBytes(size_t{kTile} * kTile * static_cast<size_t>(depth / 8), 7);
        for (uint8_t& v : tile) {
            v = (v & 3) == 0 ? 0 : 255;
        }
        const std::vector<uint8_t> record = security_standin::patternRecord(kTile, kTile, depth, tile);
        filter::pagedev::KLXPageDeviceSetup setup;
        setup.outputName = "-";
        setup.params = job.get();
        setup.makeWriter = [this]() -> std::unique_ptr<KLXPageCommand> {
            auto w = std::make_unique<MemoryWriter>(job.get());
            writer = w.get();
            return w;
        };
        setup.makeSecurity = [record](filter::job::GlobalVPParams&) {
            auto drawer = std::make_unique<security_standin::RecordingSecurity>();
            drawer->trustPatternRecord = record;
            return drawer;
        };
        globalVPParams = job.get();
        device = std::make_unique<filter::pagedev::KLXPageOutputDev>(setup);
    }
    ~TiledSheet()
    {
        device.reset();
        globalVPParams = nullptr;
        filter::job::test::setFakeModels({});
    }
};

void BM_TrustTiling(benchmark::State& state, bool colour)
{
    TiledSheet sheet(colour);
    if (!sheet.device->isOk() || sheet.writer == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    sheet.writer->clear();
    sheet.device->drawTrustPattern(&sheet.state);
    const test_support::KLXPageDecoded d = test_support::decodeKLXPage(sheet.writer->bytes());
    const size_t tiles = linesStarting(d, "scrI");
    if (!d.ok || tiles == 0) {
        state.SkipWithError("no tile was sent");
        return;
    }
    for (auto _ : state) {
        sheet.writer->clear();
        sheet.device->drawTrustPattern(&sheet.state);
        benchmark::DoNotOptimize(sheet.writer);
    }
    state.counters["tiles"] = static_cast<double>(tiles);
    state.counters["bytes"] = static_cast<double>(sheet.writer->bytes().size());
}
BENCHMARK_CAPTURE(BM_TrustTiling, colour, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TrustTiling, mono, false)->Unit(benchmark::kMillisecond);

// Baseline: the tile's bytes copied once for each of the sheet's 20 x 28
// tiles.
void BM_CopyTiles(benchmark::State& state, bool colour)
{
    const size_t bytes = size_t{kTile} * kTile * (colour ? 3 : 1);
    const std::vector<uint8_t> tile(bytes, 0x5A);
    std::vector<uint8_t> sheet(bytes);
    for (auto _ : state) {
        for (int i = 0; i < 20 * 28; ++i) {
            std::memcpy(sheet.data(), tile.data(), bytes);
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK_CAPTURE(BM_CopyTiles, colour, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CopyTiles, mono, false)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
