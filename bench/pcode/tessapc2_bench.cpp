// TessaPC2's turns and job frame beside their peers in the same run: a
// 35-Mpx RGB quarter turn beside pixman's 90-degree nearest composite, its
// half turn and mirrors beside memcpy of the same bytes, an A4 1-bit quarter
// turn, the job frame (init, an empty A4 page, end), and the page device's
// own share of writing a page's bands beside the writer serialising them.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/random_bytes.h"
#include "bench/rate_reporter.h"
#include "render/core/device.h"
#include "render/core/memory.h"
#include "render/image/pcode_turns.h"
#include "render/image/rotate.h"
#include "render/vora_entries.h"

namespace {

using vora::VORAImage;

// 35 Mpx: 5000 x 7000 RGB pixels, 140 MB.
constexpr int32_t kWidth = 5000;
constexpr int32_t kHeight = 7000;
constexpr int64_t kPixels = int64_t{kWidth} * kHeight;
// A4 at 600 dpi.
constexpr int32_t kA4Width = 4960;
constexpr int32_t kA4Height = 7016;

const std::vector<uint8_t>& rgbSource()
{
    static const std::vector<uint8_t> bytes = bench::randomBytes(static_cast<size_t>(kPixels) * 4, 89);
    return bytes;
}

void pixelsPerIteration(benchmark::State& state, int64_t pixels)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * pixels);
}

// One RGB member of the library on the 35-Mpx image, its result freed.
template <VORAImage* (*Member)(const VORAImage*)>
void rgbMember(benchmark::State& state)
{
    std::vector<uint8_t> bytes = rgbSource();
    const VORAImage image{bytes.data(), kWidth, kHeight, 4 * kWidth, 24};
    for (auto _ : state) {
        VORAImage* result = Member(&image);
        benchmark::DoNotOptimize(result->baseAddr);
        render::VORAMem_Free(result->baseAddr);
        render::VORAMem_Free(result);
    }
    pixelsPerIteration(state, kPixels);
}

void PixmanTurn90(benchmark::State& state)
{
    std::vector<uint8_t> bytes = rgbSource();
    std::vector<uint8_t> out(bytes.size());
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight,
                                                   reinterpret_cast<uint32_t*>(bytes.data()), 4 * kWidth);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, kHeight, kWidth,
                                                   reinterpret_cast<uint32_t*>(out.data()), 4 * kHeight);
    // Destination (x, y) reads source (y, h - 1 - x): the library's quarter turn.
    pixman_transform_t t;
    pixman_transform_init_rotate(&t, 0, pixman_int_to_fixed(-1));
    pixman_transform_translate(&t, nullptr, 0, pixman_int_to_fixed(kHeight));
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kHeight, kWidth);
        benchmark::DoNotOptimize(out.data());
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    pixelsPerIteration(state, kPixels);
}

void MemcpyRGB(benchmark::State& state)
{
    std::vector<uint8_t> bytes = rgbSource();
    std::vector<uint8_t> out(bytes.size());
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(out.data());
    }
    pixelsPerIteration(state, kPixels);
}

// The A4 bitmap turned a quarter as a cell (with its uncompressed copy), and
// by the kernel alone into a cleared block.
void OneBitCellA4(benchmark::State& state)
{
    std::vector<uint8_t> bits = bench::randomBytes(static_cast<size_t>((kA4Width + 7) / 8) * kA4Height, 89);
    render::GMatrix quarter = render::defaultGMatrix();
    quarter.a = 0;
    quarter.b = 1;
    quarter.c = -1;
    quarter.d = 0;
    quarter.type = render::Check_Mat_Type(&quarter);
    for (auto _ : state) {
        render::CImageCell* cell = render::image::pc2::RotateImageCache(kA4Width, kA4Height, bits.data(), &quarter, 0);
        benchmark::DoNotOptimize(cell);
        render::deleteObject(cell);
    }
    pixelsPerIteration(state, int64_t{kA4Width} * kA4Height);
}

void OneBitKernelA4(benchmark::State& state)
{
    std::vector<uint8_t> bits = bench::randomBytes(static_cast<size_t>((kA4Width + 7) / 8) * kA4Height, 89);
    std::vector<uint8_t> out(static_cast<size_t>((kA4Height + 7) / 8) * ((kA4Width + 7) / 8 * 8));
    for (auto _ : state) {
        std::memset(out.data(), 0, out.size());
        render::image::Rotate90(kA4Width, kA4Height, bits.data(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    pixelsPerIteration(state, int64_t{kA4Width} * kA4Height);
}

uint32_t discard(uint16_t, uint16_t, uint8_t* data, uint32_t length, uint64_t, vora::Rect*, vora::Rect*)
{
    benchmark::DoNotOptimize(data);
    benchmark::DoNotOptimize(length);
    return 0;
}

uint64_t initA4(vora::JobInfo& info, vora::PageInfo& page)
{
    info.ImgDataOut = discard;
    info.dpi = 600;
    page = vora::PageInfo{kA4Width - 1, kA4Height - 1, 64};
    return VORAInit(&info, &page);
}

// Init, an empty A4 page in mode 0, end: one item a job.
void JobFrame(benchmark::State& state)
{
    for (auto _ : state) {
        vora::JobInfo info{};
        vora::PageInfo page{};
        const uint64_t h = initA4(info, page);
        VORANewPage(static_cast<vora::VORAPageMode>(0), h);
        VORAClosePage(h);
        VORAEnd(h);
    }
    state.SetItemsProcessed(state.iterations());
}

// A page whose every band holds one rectangle record.
void drawEveryBand(uint64_t h)
{
    VORANewPage(static_cast<vora::VORAPageMode>(0), h);
    vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    VORASetMatrix(&unit, h);
    VORARectPath(100, 0, 200, kA4Height, h);
    VORAFill(1, h);
}

constexpr int32_t kBands = (kA4Height + 63) / 64;

// The page's close: the device's band walk, BandEnd and clearing records,
// the writer's serialising and the page's release. One item a band.
void ClosePageBands(benchmark::State& state)
{
    vora::JobInfo info{};
    vora::PageInfo page{};
    const uint64_t h = initA4(info, page);
    for (auto _ : state) {
        state.PauseTiming();
        drawEveryBand(h);
        state.ResumeTiming();
        VORAClosePage(h);
    }
    VORAEnd(h);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBands);
}

// The same bands serialised by the writer alone, as the device hands them
// over; the page is then dropped untimed. One item a band.
void SerialiseBands(benchmark::State& state)
{
    vora::JobInfo info{};
    vora::PageInfo page{};
    const uint64_t h = initA4(info, page);
    render::gglobal* job = reinterpret_cast<render::gglobal*>(static_cast<uintptr_t>(h));
    for (auto _ : state) {
        state.PauseTiming();
        drawEveryBand(h);
        render::device* dev = job->page->dev;
        state.ResumeTiming();
        for (int32_t b = 0; b < kBands; ++b) {
            render::CColorBandTbl* table = job->streamGlobal->GetBandTbl(static_cast<uint16_t>(b));
            job->streamGlobal->VORAPcodeEndBand(static_cast<uint16_t>(b), table, dev->pageMode, dev->pageSpace,
                                                job->fontCache.get(), job->patternCache.get(), job->indexTable.get());
            table->VORAPcodeFreeBlock();
        }
        state.PauseTiming();
        VORADisposePage(h);
        state.ResumeTiming();
    }
    VORAEnd(h);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBands);
}

void printRatios(const std::map<std::string, double>& rates)
{
    // Rates are Mpx/s (items in millions a second); a time ratio is the inverse.
    bench::printRatioTargets(rates, {
                                        {"Turn90RGB", "PixmanTurn90", 1.0 / 1.5},
                                        {"Turn180RGB", "MemcpyRGB", 0.5},
                                        {"MirrorRGB0", "MemcpyRGB", 0.5},
                                        {"MirrorRGB180", "MemcpyRGB", 0.5},
                                    });
    const auto ms = [&](const char* name, double items) {
        const auto it = rates.find(name);
        return it == rates.end() || it->second <= 0 ? -1.0 : items / (it->second * 1e6) * 1e3;
    };
    const double a4 = static_cast<double>(kA4Width) * kA4Height;
    std::printf("A4 1-bit quarter turn: cell %.2f ms, kernel %.2f ms (target <= 8 ms)\n", ms("OneBitCellA4", a4),
                ms("OneBitKernelA4", a4));
    std::printf("init, empty A4 page, end: %.1f us (target <= 100 us)\n", ms("JobFrame", 1) * 1e3);
    const double close = ms("ClosePageBands", 1) * 1e3;
    const double serialise = ms("SerialiseBands", 1) * 1e3;
    std::printf("page device beyond serialising: %.3f us a band (close %.3f, serialise %.3f; target <= 2 us)\n",
                close - serialise, close, serialise);
}

}  // namespace

int main(int argc, char** argv)
{
    // pixman and memcpy write into blocks that exist: the turns' result
    // blocks come back from the heap each round instead of being mapped
    // anew from the kernel.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_MAX, 0);
    using render::image::pc2::ReflectiveRGBRotate0;
    using render::image::pc2::ReflectiveRGBRotate180;
    using render::image::pc2::RGBRotate180;
    using render::image::pc2::RGBRotate90;
    for (auto* b : {benchmark::RegisterBenchmark("Turn90RGB", rgbMember<RGBRotate90>),
                    benchmark::RegisterBenchmark("PixmanTurn90", PixmanTurn90),
                    benchmark::RegisterBenchmark("Turn180RGB", rgbMember<RGBRotate180>),
                    benchmark::RegisterBenchmark("MirrorRGB0", rgbMember<ReflectiveRGBRotate0>),
                    benchmark::RegisterBenchmark("MirrorRGB180", rgbMember<ReflectiveRGBRotate180>),
                    benchmark::RegisterBenchmark("MemcpyRGB", MemcpyRGB),
                    benchmark::RegisterBenchmark("OneBitCellA4", OneBitCellA4),
                    benchmark::RegisterBenchmark("OneBitKernelA4", OneBitKernelA4)}) {
        b->Unit(benchmark::kMillisecond);
    }
    for (auto* b : {benchmark::RegisterBenchmark("JobFrame", JobFrame),
                    benchmark::RegisterBenchmark("ClosePageBands", ClosePageBands),
                    benchmark::RegisterBenchmark("SerialiseBands", SerialiseBands)}) {
        b->Unit(benchmark::kMicrosecond);
    }
    return bench::runWithRates(argc, argv, printRatios);
}
