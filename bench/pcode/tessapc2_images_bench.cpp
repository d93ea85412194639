// TessaPC2's image road and glyph cache beside their peers in the same run,
// with encoders that record nothing (subsystem 28's cost is not the
// library's): a 35-Mpx RGB image drawn at twice its size on a page of mode 9
// (upright, sharing the caller's block, and under a quarter turn, turned
// beforehand) beside pixman's nearest composite of the same image at twice
// its size; 10 000 glyph placements beside pixman painting the same glyphs
// through a1 masks, with the allocations counted; 500 cells measured and
// written as the page's download beside memcpy of their rows.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/random_bytes.h"
#include "bench/rate_reporter.h"
#include "render/core/device.h"
#include "render/core/font_cache.h"
#include "render/core/memory.h"
#include "render/entries/geometry_entries.h"
#include "render/entries/handle.h"
#include "render/entries/job_entries.h"
#include "render/pcode/encoders.h"
#include "render/pcode/image_cache.h"
#include "render/pcode/image_placement.h"
#include "render/pcode/page_device.h"
#include "render/pcode/stream_behaviour.h"
#include "render/pcode/turn_services.h"
#include "render_standin/render_standin.h"

namespace {

using vora::VORAImage;

// 35 Mpx: 5000 x 7000 RGB pixels, 140 MB, drawn at 10 000 x 14 000.
constexpr int32_t kWidth = 5000;
constexpr int32_t kHeight = 7000;
constexpr int64_t kPixels = int64_t{kWidth} * kHeight;
constexpr int32_t kA4Width = 4960;
constexpr int32_t kA4Height = 7016;
constexpr int kPlacements = 10000;
constexpr int kGlyphCells = 64;
constexpr int kDownloadCells = 500;

render::Result recordNothing(int32_t, int32_t, int32_t, int32_t, render::device*)
{
    return render::kOK;
}

render::Result recordNoRun(int32_t, int32_t, int32_t, render::device*)
{
    return render::kOK;
}

int32_t rgbx(const render::device*)
{
    return 2;
}

const render::PcodeEncoders& silentEncoders()
{
    static constexpr render::PcodeEmitters kPair{recordNothing, recordNoRun};
    static const render::PcodeEncoders kEncoders = {kPair, kPair, kPair, kPair, kPair, kPair, kPair, kPair, kPair,
                                                    kPair, kPair, kPair, kPair, kPair, kPair, kPair, kPair, kPair,
                                                    kPair, kPair, kPair, kPair, kPair, kPair, rgbx};
    return kEncoders;
}

uint32_t discard(uint16_t, uint16_t, uint8_t* data, uint32_t length, uint64_t, vora::Rect*, vora::Rect*)
{
    benchmark::DoNotOptimize(data);
    benchmark::DoNotOptimize(length);
    return 0;
}

// A job of the library over the silent encoders.
class Job {
public:
    Job(int32_t width, int32_t height, int32_t bandHeight) : form_(render::pcode::streamForm(&silentEncoders()))
    {
        info_.ImgDataOut = discard;
        info_.dpi = 600;
        page_ = vora::PageInfo{width - 1, height - 1, bandHeight};
        job = render::jobInit(&info_, &page_, &render::pcode::turnServices(), &render::pcode::streamBehaviour(), form_);
        handle = reinterpret_cast<uintptr_t>(job);
    }
    ~Job() { render::entries::VORAEnd(handle); }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    void open(uint16_t mode, const vora::VORAMatrix& matrix)
    {
        render::entries::VORANewPage(static_cast<vora::VORAPageMode>(mode), handle);
        vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
        render::entries::VORASetMatrix(&unit, handle);
        vora::VORAMatrix m = matrix;
        render::entries::VORASetMatrix(&m, handle);
    }
    render::pageres* page() const { return job->page; }

    render::gglobal* job = nullptr;
    uint64_t handle = 0;

private:
    render::JobForm form_;
    vora::JobInfo info_{};
    vora::PageInfo page_{};
};

const std::vector<uint8_t>& rgbSource()
{
    static const std::vector<uint8_t> bytes = bench::randomBytes(static_cast<size_t>(kPixels) * 4, 90);
    return bytes;
}

// The image at twice its size on a page wide enough for it in mode 9, the
// caller's block made afresh (untimed) every round since the library takes it.
void drawTwice(benchmark::State& state, const vora::VORAMatrix& matrix)
{
    const std::vector<uint8_t>& bytes = rgbSource();
    Job job(16000, 2 * kHeight + 100, 255);
    for (auto _ : state) {
        state.PauseTiming();
        job.open(9, matrix);
        auto* data = static_cast<uint8_t*>(render::VORAMem_Alloc(static_cast<uint32_t>(bytes.size()), 0));
        std::memcpy(data, bytes.data(), bytes.size());
        VORAImage image{data, kWidth, kHeight, 4 * kWidth, 24};
        state.ResumeTiming();
        const render::Result result = render::pcode::VORAPutImage(&image, 0, 0, 2 * kWidth, 2 * kHeight, job.page());
        state.PauseTiming();
        if (result != render::kOK) {
            state.SkipWithError("the image was refused");
        }
        render::entries::closePage(job.handle);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPixels);
}

void UprightTwice(benchmark::State& state)
{
    drawTwice(state, {1, 0, 0, 1, 0, 0});
}

// Landscape: the page matrix turns a quarter, the image is turned beforehand.
void QuarterTwice(benchmark::State& state)
{
    drawTwice(state, {0, 1, -1, 0, 2 * kHeight + 99, 0});
}

// The same image at twice its size, nearest, into bands of 256 rows of the
// 10 000 x 14 000 result.
void PixmanTwice(benchmark::State& state)
{
    std::vector<uint8_t> bytes = rgbSource();
    constexpr int32_t kBandRows = 256;
    std::vector<uint32_t> band(static_cast<size_t>(2 * kWidth) * kBandRows);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight,
                                                   reinterpret_cast<uint32_t*>(bytes.data()), 4 * kWidth);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, 2 * kWidth, kBandRows, band.data(), 4 * 2 * kWidth);
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state) {
        for (int32_t top = 0; top < 2 * kHeight; top += kBandRows) {
            pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, top, 0, 0, 0, 0, 2 * kWidth,
                                     std::min(kBandRows, 2 * kHeight - top));
        }
        benchmark::DoNotOptimize(band.data());
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPixels);
}

struct Glyph {
    int32_t width;
    int32_t height;
    std::vector<uint8_t> rows;
};

std::vector<Glyph> glyphs(int count)
{
    std::mt19937 rng(91);
    std::vector<Glyph> out;
    for (int i = 0; i < count; ++i) {
        Glyph g{static_cast<int32_t>(8 + rng() % 16), static_cast<int32_t>(12 + rng() % 20), {}};
        g.rows = bench::randomBytes(static_cast<size_t>((g.width + 7) / 8) * g.height, 92 + i);
        out.push_back(std::move(g));
    }
    return out;
}

struct Place {
    int slot;
    int32_t x, y;
};

// Lines of text over an A4 page, 10 000 glyphs.
std::vector<Place> textLayout(const std::vector<Glyph>& cells)
{
    std::vector<Place> out;
    int32_t x = 100;
    int32_t y = 100;
    for (int i = 0; i < kPlacements; ++i) {
        const int slot = (i * 7 + i / 13) % kGlyphCells;
        if (x + 40 > kA4Width - 100) {
            x = 100;
            y += 50;
        }
        out.push_back(Place{slot, x, y});
        x += cells[static_cast<size_t>(slot)].width + 4;
    }
    return out;
}

void storeGlyphs(const Job& job, const std::vector<Glyph>& cells)
{
    for (size_t slot = 0; slot < cells.size(); ++slot) {
        std::vector<uint8_t> rows = cells[slot].rows;
        render::pcode::VORASetImageCache(static_cast<int16_t>(cells[slot].width),
                                         static_cast<int16_t>(cells[slot].height), rows.data(),
                                         static_cast<uint16_t>(slot), job.page());
    }
}

// 10 000 placements on a page each of whose bands already holds a glyph:
// the allocations of the timed placements are counted.
void GlyphPlacements(benchmark::State& state)
{
    const std::vector<Glyph> cells = glyphs(kGlyphCells);
    const std::vector<Place> text = textLayout(cells);
    Job job(kA4Width, kA4Height, 64);
    render::entries::VORASetImageCacheInfo(kGlyphCells, job.handle);
    uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        job.open(9, {1, 0, 0, 1, 0, 0});
        storeGlyphs(job, cells);
        for (int32_t y = 0; y < kA4Height; y += 64) {
            render::pcode::VORAPutImageCache(10, y, 0, job.page());
        }
        render_standin::failAllocation(0);
        state.ResumeTiming();
        for (const Place& p : text) {
            render::pcode::VORAPutImageCache(p.x, p.y, static_cast<uint16_t>(p.slot), job.page());
        }
        state.PauseTiming();
        allocations += render_standin::allocationCount();
        render::entries::closePage(job.handle);
        state.ResumeTiming();
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPlacements);
}

// The same glyphs painted on the host: each through its a1 mask into an a8
// A4 page.
void PixmanGlyphs(benchmark::State& state)
{
    const std::vector<Glyph> cells = glyphs(kGlyphCells);
    const std::vector<Place> text = textLayout(cells);
    std::vector<std::vector<uint32_t>> a1(cells.size());
    std::vector<pixman_image_t*> masks;
    for (size_t i = 0; i < cells.size(); ++i) {
        const int32_t stride = (cells[i].width + 31) / 32;
        a1[i].assign(static_cast<size_t>(stride) * cells[i].height, 0);
        std::memcpy(a1[i].data(), cells[i].rows.data(), std::min(cells[i].rows.size(), a1[i].size() * 4));
        masks.push_back(pixman_image_create_bits(PIXMAN_a1, cells[i].width, cells[i].height, a1[i].data(), stride * 4));
    }
    const int32_t pageStride = (kA4Width + 3) & ~3;
    std::vector<uint8_t> page(static_cast<size_t>(pageStride) * kA4Height);
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8, kA4Width, kA4Height, reinterpret_cast<uint32_t*>(page.data()), pageStride);
    pixman_color_t black{0, 0, 0, 0xFFFF};
    pixman_image_t* ink = pixman_image_create_solid_fill(&black);
    for (auto _ : state) {
        for (const Place& p : text) {
            const Glyph& g = cells[static_cast<size_t>(p.slot)];
            pixman_image_composite32(PIXMAN_OP_OVER, ink, masks[static_cast<size_t>(p.slot)], dst, 0, 0, 0, 0, p.x, p.y,
                                     g.width, g.height);
        }
        benchmark::DoNotOptimize(page.data());
    }
    for (pixman_image_t* m : masks) {
        pixman_image_unref(m);
    }
    pixman_image_unref(ink);
    pixman_image_unref(dst);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPlacements);
}

// 500 cells (their run-length trial included) measured and written as the
// page's download with its first band.
void CellDownload(benchmark::State& state)
{
    const std::vector<Glyph> cells = glyphs(kDownloadCells);
    for (auto _ : state) {
        state.PauseTiming();
        auto job = std::make_unique<Job>(kA4Width, kA4Height, 64);
        render::entries::VORASetImageCacheInfo(kDownloadCells, job->handle);
        job->open(0, {1, 0, 0, 1, 0, 0});
        storeGlyphs(*job, cells);
        render::CColorPcodeGlobal* writer = job->job->streamGlobal;
        render::device* dev = job->page()->dev;
        render::CColorBandTbl* table = writer->GetBandTbl(0);
        table->NewPcodeManager(0, dev);
        state.ResumeTiming();
        writer->VORAPcodeEndBand(0, table, dev->pageMode, dev->pageSpace, job->job->fontCache.get(), nullptr, nullptr);
        state.PauseTiming();
        job.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDownloadCells);
}

void MemcpyCells(benchmark::State& state)
{
    const std::vector<Glyph> cells = glyphs(kDownloadCells);
    std::vector<uint8_t> out(64 * 1024 * 4);
    for (auto _ : state) {
        size_t at = 0;
        for (const Glyph& g : cells) {
            std::memcpy(out.data() + at, g.rows.data(), g.rows.size());
            at += g.rows.size();
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDownloadCells);
}

void printRatios(const std::map<std::string, double>& named)
{
    // The rounds of a fixed count carry it in their names.
    std::map<std::string, double> rates;
    for (const auto& [name, rate] : named) {
        rates[name.substr(0, name.find("/iterations:"))] = rate;
    }
    // Rates are millions of items a second; time is the inverse.
    bench::printRatioTargets(rates, {
                                        {"UprightTwice", "PixmanTwice", 0.5},
                                        {"QuarterTwice", "PixmanTwice", 0.5},
                                        {"GlyphPlacements", "PixmanGlyphs", 0},
                                        {"CellDownload", "MemcpyCells", 0},
                                    });
    const auto ms = [&](const char* name, double items) {
        const auto it = rates.find(name);
        return it == rates.end() || it->second <= 0 ? -1.0 : items / (it->second * 1e6) * 1e3;
    };
    const double image = static_cast<double>(kPixels);
    std::printf("35-Mpx image at 2x in mode 9: upright %.2f ms, quarter turn %.2f ms, pixman %.2f ms "
                "(target <= 60 ms and <= 2x pixman)\n",
                ms("UprightTwice", image), ms("QuarterTwice", image), ms("PixmanTwice", image));
    std::printf("10 000 glyph placements: %.3f ms, pixman %.3f ms (target <= 2 ms)\n",
                ms("GlyphPlacements", kPlacements), ms("PixmanGlyphs", kPlacements));
    std::printf("500 cells measured and written: %.3f ms, memcpy of their rows %.4f ms (target <= 1 ms)\n",
                ms("CellDownload", kDownloadCells), ms("MemcpyCells", kDownloadCells));
}

}  // namespace

int main(int argc, char** argv)
{
    // The caller's blocks and pixman's bands come from the heap without
    // being mapped anew each round.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_MAX, 0);
    // Rounds whose untimed set-up outweighs the timed part run a fixed count.
    benchmark::RegisterBenchmark("UprightTwice", UprightTwice)->Unit(benchmark::kMillisecond)->Iterations(8);
    benchmark::RegisterBenchmark("QuarterTwice", QuarterTwice)->Unit(benchmark::kMillisecond)->Iterations(8);
    benchmark::RegisterBenchmark("PixmanTwice", PixmanTwice)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("GlyphPlacements", GlyphPlacements)->Unit(benchmark::kMicrosecond)->Iterations(50);
    benchmark::RegisterBenchmark("PixmanGlyphs", PixmanGlyphs)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("CellDownload", CellDownload)->Unit(benchmark::kMicrosecond)->Iterations(50);
    benchmark::RegisterBenchmark("MemcpyCells", MemcpyCells)->Unit(benchmark::kMicrosecond);
    return bench::runWithRates(argc, argv, printRatios);
}
