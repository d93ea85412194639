// The band transforms on 4960 × 64 bands beside lcms2 running the same LUT
// as a device link (RGBA_8 to CMYK_8, chunky and planar) in the same run.
// Run on one core: taskset -c 2 build/release/bench/colour/colour_bench

#include <benchmark/benchmark.h>

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "cm_functions.h"
#include "cm_kernel.h"

namespace {

// Times the module's band transform, its bare interpolation kernel and its gray path on synthetic
// bands, with lcms2 and a plain copy as yardsticks. A SampleHandle supplies the enabled LUT,
// randomBand or pageBand the pixels, and lcmsTransform rebuilds that same LUT for lcms2. Setup
// stays outside the timed loops, and a benchmark that cannot get its handle skips with an error.
// Every case counts kPixels items an iteration, so the items-per-second figures are pixels per
// second and compare directly.
constexpr int kWidth = 4960;
constexpr int kRows = 64;
constexpr std::size_t kPixels = std::size_t{kWidth} * kRows;

// A file that cannot be opened gives an empty vector, which SampleHandle turns into a null handle.
std::vector<uint8_t> sampleBlock()
{
    std::ifstream in(CMMRV_SAMPLE_BLOCK, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One enabled handle over the sample model's 17-point LUT, with its block.
struct SampleHandle {
    // The table pointer given to CMOpen___ points into this vector, so it lives beside the handle;
    // the destructor body ends the handle before the bytes are freed.
    std::vector<uint8_t> block = sampleBlock();
    CMControl* h = nullptr;
    SampleHandle(int intent = 0)
    {
        char* table = reinterpret_cast<char*>(block.data());
        uint32_t offset = 0;
        // The || chain stops at the first failure, so each call runs only after the earlier ones
        // succeeded; the offset CMOpen___ fills in is what CMInitialize___ needs.
        if (block.empty() || CMOpen___(&table, 0, 0, &offset) != kCMNoErr ||
            CMInitialize___(&h, table, offset) != kCMNoErr || CMSetColorMatchIntent___(h, intent) != kCMNoErr ||
            CMSettingEnable___(h) != kCMNoErr) {
            h = nullptr;
        }
    }
    ~SampleHandle()
    {
        if (h != nullptr) {
            CMEnd___(&h);
        }
    }
    // A copy would call CMEnd___ on the same handle a second time.
    SampleHandle(const SampleHandle&) = delete;
    SampleHandle& operator=(const SampleHandle&) = delete;
};

// Puts red in the lowest byte, so on a little-endian machine memory holds R, G, B, attribute, the
// order TYPE_RGBA_8 reads. For example rgbx(200, 30, 40, 0) is 0x00281EC8. Values above 255 would
// spill into the next channel.
uint32_t rgbx(uint32_t r, uint32_t g, uint32_t b, uint32_t attribute)
{
    return r | g << 8 | b << 16 | attribute << 24;
}

// The fixed seed gives every random benchmark the same colours; only the top byte depends on the
// attribute.
std::vector<uint32_t> randomBand(uint8_t attribute)
{
    std::mt19937 rng(4960);
    std::vector<uint32_t> band(kPixels);
    for (uint32_t& w : band) {
        w = (static_cast<uint32_t>(rng()) & 0xFFFFFF) | uint32_t{attribute} << 24;
    }
    return band;
}

// A band shaped like a rendered office page: 60 % white paper, flat fills
// in a few colours, black text strokes on white and one photograph a
// quarter of the width wide, with smooth tones and grain.
std::vector<uint32_t> pageBand(uint8_t attribute)
{
    std::mt19937 rng(7016);
    std::vector<uint32_t> band(kPixels, rgbx(255, 255, 255, attribute));
    const uint32_t fills[] = {rgbx(230, 240, 255, attribute), rgbx(200, 30, 40, attribute),
                              rgbx(250, 220, 120, attribute)};
    // The cell, the last fill and the photograph take 1700 of 4960 pixels a row, and the bar adds
    // 300 in 40 of the 64 rows. Text goes on after the cell because its column overlaps it.
    for (int y = 0; y < kRows; ++y) {
        uint32_t* row = band.data() + static_cast<std::size_t>(y) * kWidth;
        // A tinted table cell and a coloured bar.
        std::fill(row + 300, row + 600, fills[0]);
        if (y < 40) {
            std::fill(row + 1600, row + 1900, fills[1]);
        }
        std::fill(row + 4500, row + 4700, fills[2]);
        // Text: short black strokes in the text column.
        for (int x = 320; x < 1480; x += 9) {
            if (rng() % 3 == 0) {
                std::fill(row + x, row + x + 1 + rng() % 4, rgbx(0, 0, 0, attribute));
            }
        }
        // The photograph.
        for (int x = 2400; x < 3600; ++x) {
            // The cast to int comes before the subtraction because rng() is unsigned and would
            // wrap below zero. One grain value serves all three channels, and 128 ± 100 ± 4 stays
            // within 24 to 232.
            const int grain = static_cast<int>(rng() % 9) - 4;
            const auto tone = [&](double phase) {
                return static_cast<uint32_t>(
                    std::clamp(128.0 + 100.0 * std::sin(x * 0.004 + y * 0.03 + phase) + grain, 0.0, 255.0));
            };
            row[x] = rgbx(tone(0), tone(1.5), tone(3.0), attribute);
        }
    }
    return band;
}

// Five planes of kPixels bytes lie back to back in one buffer. The pointers refer to this object's
// own bytes, so a copied Planes would still point into the original.
struct Planes {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kPixels * 5);
    uint8_t* planes[5];
    int32_t flags[4];
    Planes()
    {
        for (std::size_t p = 0; p < 5; ++p) {
            planes[p] = bytes.data() + p * kPixels;
        }
    }
};

void blockTransform(benchmark::State& state, bool page)
{
    const SampleHandle sample;
    if (sample.h == nullptr) {
        state.SkipWithError("no sample block");
        return;
    }
    // The attribute is read from the handle first because the band's pixels must be built with it
    // in their top byte.
    uint8_t attribute = 0;
    CMGetAttributeX___(sample.h, &attribute);
    const std::vector<uint32_t> band = page ? pageBand(attribute) : randomBand(attribute);
    Planes out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CMBlockTransformRGBXtoCMYKX64___(sample.h, nullptr, nullptr, nullptr, kRows, kWidth,
                                                                  band.data(), out.planes, out.flags));
        // Makes the compiler treat the written planes as observed, so the stores cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPixels));
}
void cmmrvRandom(benchmark::State& state)
{
    blockTransform(state, false);
}
void cmmrvPage(benchmark::State& state)
{
    blockTransform(state, true);
}
BENCHMARK(cmmrvRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(cmmrvPage)->Unit(benchmark::kMillisecond);

// The interpolation kernel alone on random colours, each routine forced.
void kernel(benchmark::State& state, colour::KernelPath path)
{
    const SampleHandle sample;
    // The support test must precede convert, since forcing a routine the processor lacks would
    // fail on an illegal instruction.
    if (sample.h == nullptr || !colour::KernelLut::supported(path)) {
        state.SkipWithError(sample.h == nullptr ? "no sample block" : "routine not supported here");
        return;
    }
    const colour::KernelLut lut(*sample.h);
    const std::vector<uint32_t> band = randomBand(0);
    std::vector<uint32_t> inks(kPixels);
    for (auto _ : state) {
        lut.convert(path, band.data(), kPixels, inks.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPixels));
}
void kernelScalar(benchmark::State& state)
{
    kernel(state, colour::KernelPath::kScalar);
}
void kernelSse2(benchmark::State& state)
{
    kernel(state, colour::KernelPath::kSse2);
}
void kernelAvx2(benchmark::State& state)
{
    kernel(state, colour::KernelPath::kAvx2);
}
BENCHMARK(kernelScalar)->Unit(benchmark::kMillisecond);
BENCHMARK(kernelSse2)->Unit(benchmark::kMillisecond);
BENCHMARK(kernelAvx2)->Unit(benchmark::kMillisecond);

// The same LUT as an lcms2 device link: per-axis curves to the grid
// positions the module's weights give, then the LUT's nodes.
cmsHTRANSFORM lcmsTransform(const CMControl& h, cmsUInt32Number outputFormat)
{
    const int n = h.lut.gridSize;
    const int cellWidth = n == 9 ? 32 : 16;
    std::vector<float> positions(256);
    for (int v = 0; v < 256; ++v) {
        // In the first cell the weight spreads over cellWidth - 1 steps, so level 0 sits exactly
        // on node 0; later cells start one step in. With 17 points, level 15 gives 65536 (node 1),
        // level 16 gives 4096 (position 1.0625) and level 255 reaches node 16.
        const double weight =
            v < cellWidth ? std::floor(v * 65536.0 / (cellWidth - 1)) : (v % cellWidth + 1) * (65536 / cellWidth);
        // v / cellWidth is deliberately an integer division, giving the cell number; dividing by n
        // - 1 scales positions to the 0 to 1 range of lcms2 curves, so level 255 becomes 1.0.
        positions[static_cast<std::size_t>(v)] = static_cast<float>((v / cellWidth + weight / 65536.0) / (n - 1));
    }
    cmsToneCurve* curve = cmsBuildTabulatedToneCurveFloat(nullptr, 256, positions.data());
    cmsToneCurve* curves[3] = {curve, curve, curve};
    const std::size_t n3 = static_cast<std::size_t>(n) * n * n;
    std::vector<cmsUInt16Number> table(n3 * 4);
    for (std::size_t node = 0; node < n3; ++node) {
        for (std::size_t p = 0; p < 4; ++p) {
            // The module keeps one whole plane per ink, while lcms2 wants the four inks of a node
            // together. The factor 257 widens 8 bits to 16 exactly: 255 becomes 65535.
            table[node * 4 + p] = static_cast<cmsUInt16Number>(h.lut.nodes[p * n3 + node] * 257);
        }
    }
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 3, 4);
    // The curves must come before the CLUT stage, as they turn levels into grid positions. lcms2
    // duplicates them, so the one shared curve is freed once below.
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, curves));
    cmsPipelineInsertStage(pipeline, cmsAT_END,
                           cmsStageAllocCLut16bit(nullptr, static_cast<cmsUInt32Number>(n), 3, 4, table.data()));
    cmsHPROFILE link = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(link, 4.3);
    cmsSetDeviceClass(link, cmsSigLinkClass);
    cmsSetColorSpace(link, cmsSigRgbData);
    // In a device link the PCS field holds the output colour space.
    cmsSetPCS(link, cmsSigCmykData);
    cmsWriteTag(link, cmsSigAToB0Tag, pipeline);
    // Flags of 0 leave lcms2's optimisation and its one-pixel cache on, so runs of equal colour in
    // the page band cost it less than random pixels. The transform outlives the profile, pipeline
    // and curve released next.
    cmsHTRANSFORM transform = cmsCreateTransform(link, TYPE_RGBA_8, nullptr, outputFormat, INTENT_PERCEPTUAL, 0);
    cmsCloseProfile(link);
    cmsPipelineFree(pipeline);
    cmsFreeToneCurve(curve);
    return transform;
}

void lcmsBand(benchmark::State& state, bool page, bool planar)
{
    const SampleHandle sample;
    if (sample.h == nullptr) {
        state.SkipWithError("no sample block");
        return;
    }
    cmsHTRANSFORM transform = lcmsTransform(*sample.h, planar ? TYPE_CMYK_8_PLANAR : TYPE_CMYK_8);
    if (transform == nullptr) {
        state.SkipWithError("lcms2 refused the device link");
        return;
    }
    // Attribute 0 will do here, because lcms2 skips the fourth byte of TYPE_RGBA_8 as an extra
    // channel.
    const std::vector<uint32_t> band = page ? pageBand(0) : randomBand(0);
    std::vector<uint8_t> out(kPixels * 4);
    for (auto _ : state) {
        // Strides are in bytes. Planar output advances kWidth a line and kPixels a plane, which
        // packs four planes back to back; chunky output advances four bytes a pixel and needs no
        // plane stride. Both fill exactly kPixels * 4 bytes.
        cmsDoTransformLineStride(transform, band.data(), out.data(), kWidth, kRows, kWidth * 4,
                                 planar ? kWidth : kWidth * 4, 0, planar ? static_cast<cmsUInt32Number>(kPixels) : 0);
        benchmark::ClobberMemory();
    }
    cmsDeleteTransform(transform);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPixels));
}
void lcmsRandomChunky(benchmark::State& state)
{
    lcmsBand(state, false, false);
}
void lcmsRandomPlanar(benchmark::State& state)
{
    lcmsBand(state, false, true);
}
void lcmsPageChunky(benchmark::State& state)
{
    lcmsBand(state, true, false);
}
void lcmsPagePlanar(benchmark::State& state)
{
    lcmsBand(state, true, true);
}
BENCHMARK(lcmsRandomChunky)->Unit(benchmark::kMillisecond);
BENCHMARK(lcmsRandomPlanar)->Unit(benchmark::kMillisecond);
BENCHMARK(lcmsPageChunky)->Unit(benchmark::kMillisecond);
BENCHMARK(lcmsPagePlanar)->Unit(benchmark::kMillisecond);

// Gray to black over a band of gray levels, beside a copy of the band.
void grayToBlack(benchmark::State& state)
{
    // This handle is enabled with intent 0x80, unlike the other benchmarks, which use the default
    // 0.
    const SampleHandle sample(0x80);
    if (sample.h == nullptr) {
        state.SkipWithError("no sample block");
        return;
    }
    std::mt19937 rng(255);
    std::vector<uint8_t> gray(kPixels), black(kPixels);
    for (uint8_t& level : gray) {
        // The cast keeps the low eight bits, so all 256 levels are equally likely.
        level = static_cast<uint8_t>(rng());
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(CMBlockTransformGraytoK64___(sample.h, kRows, kWidth, gray.data(), black.data()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPixels));
}
BENCHMARK(grayToBlack)->Unit(benchmark::kMicrosecond);

// Reads and writes as many bytes as grayToBlack, one each way per pixel, so the gap between the
// two is the cost of the conversion beyond moving memory.
void copyGrayBand(benchmark::State& state)
{
    std::vector<uint8_t> gray(kPixels, 7), black(kPixels);
    for (auto _ : state) {
        std::memcpy(black.data(), gray.data(), kPixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPixels));
}
BENCHMARK(copyGrayBand)->Unit(benchmark::kMicrosecond);

}  // namespace
