// The photo library's line filters beside their baselines in the same run:
// the enhancement beside a plain three-table pass over the same 12 Mpx,
// sharpness and soft focus beside their per-pixel references, and the
// colour-space converter beside lcms2 doing the same conversion.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "photo/qwd/colour_space.h"
#include "photo/qwd/effects.h"
#include "photo/qwd/enhance.h"
#include "photo/qwd/sharpness.h"
#include "photo/qwd/tone_tables.h"
#include "photo_ref/lcms_profiles.h"
#include "photo_ref/photo_ref.h"

namespace {

using namespace photo::qwd;

constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 3000;
// The references are slow: the filters and their references run on a strip.
constexpr int32_t kStripWidth = 1000;
constexpr int32_t kStripHeight = 200;

std::vector<uint8_t> noise(size_t bytes)
{
    std::vector<uint8_t> v(bytes);
    std::mt19937 rng(102);
    for (uint8_t& b : v) {
        b = uint8_t(rng() >> 24);
    }
    return v;
}

// A record with tone, memory colours and saturation, for RGB lines.
struct Record {
    B_PARAM b{};
    P_PARAM p{};
    M_PARAM m{};
    EnhancementRecord e;
    explicit Record(int32_t width)
    {
        b.colorSpace = 1;
        b.bitsPerChannel = 8;
        b.imageWidth = width;
        b.rowBytes = 3 * width;
        m.contrastAmount = 10;
        m.brightnessShift = 12;
        m.skinShift[1] = 6;
        m.greenShift[2] = 8;
        m.saturationGain[1] = m.saturationGain[2] = m.saturationGain[3] = 20;
        m.sharpAmount = 4;
        m.sharpLimit = 4;
        photo_create_initEnhance(&b, &p, &m, &e.e);
    }
};

void BM_enhance_12mpx(benchmark::State& state)
{
    Record r(kWidth);
    const std::vector<uint8_t> in = noise(size_t{3} * kWidth * kHeight);
    std::vector<uint8_t> out(in.size());
    for (auto _ : state) {
        for (int32_t y = 0; y < kHeight; ++y) {
            const size_t at = size_t(y) * size_t(r.b.rowBytes);
            photo_create_enhance(&r.b, &r.p, &r.e.e, in.data() + at, out.data() + at);
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_enhance_12mpx)->Unit(benchmark::kMillisecond);

void BM_three_table_pass_12mpx(benchmark::State& state)
{
    std::array<std::array<uint8_t, 256>, 3> tables{};
    for (size_t i = 0; i < 256; ++i) {
        tables[0][i] = uint8_t(255 - i), tables[1][i] = uint8_t(i / 2), tables[2][i] = uint8_t(i);
    }
    const std::vector<uint8_t> in = noise(size_t{3} * kWidth * kHeight);
    std::vector<uint8_t> out(in.size());
    for (auto _ : state) {
        for (size_t i = 0; i < in.size(); i += 3) {
            out[i] = tables[0][in[i]];
            out[i + 1] = tables[1][in[i + 1]];
            out[i + 2] = tables[2][in[i + 2]];
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_three_table_pass_12mpx)->Unit(benchmark::kMillisecond);

photo_ref::Picture<int32_t> stripPicture()
{
    const std::vector<uint8_t> bytes = noise(size_t{3} * kStripWidth * kStripHeight);
    return photo_ref::Picture<int32_t>{kStripWidth, kStripHeight, std::vector<int32_t>(bytes.begin(), bytes.end())};
}

void BM_sharpness_strip(benchmark::State& state)
{
    Record r(kStripWidth);
    const std::vector<uint8_t> in = noise(size_t{3} * kStripWidth * kStripHeight);
    std::vector<uint8_t> out(size_t{3} * kStripWidth);
    const auto window = [&](int32_t y) {
        std::array<const void*, 5> w{};
        for (int32_t k = 0; k < 5; ++k) {
            w[size_t(k)] = in.data() + size_t(std::clamp(y - 2 + k, 0, kStripHeight - 1)) * 3 * kStripWidth;
        }
        return w;
    };
    for (auto _ : state) {
        photo_create_initEnhanceSharpness(&r.b, &r.e.e, window(0).data());
        for (int32_t y = 0; y < kStripHeight; ++y) {
            photo_create_enhanceSharpness(&r.b, &r.p, &r.e.e, window(y).data(), out.data());
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_sharpness_strip)->Unit(benchmark::kMillisecond);

void BM_sharpness_reference_strip(benchmark::State& state)
{
    Record r(kStripWidth);
    const photo_ref::Picture<int32_t> picture = stripPicture();
    for (auto _ : state) {
        for (int32_t y = 0; y < kStripHeight; ++y) {
            benchmark::DoNotOptimize(photo_ref::sharpenedRow(r.e.e, picture, false, false, y));
        }
    }
}
BENCHMARK(BM_sharpness_reference_strip)->Unit(benchmark::kMillisecond);

void BM_soft_focus_strip(benchmark::State& state)
{
    SOFT_PARAM soft{};
    soft.softStrength = 40;
    photo_special_filter_SoftFocus_Entry(&soft, 1, kStripWidth);
    const std::vector<uint8_t> in = noise(size_t{3} * kStripWidth * kStripHeight);
    std::vector<uint8_t> out(size_t{3} * kStripWidth);
    for (auto _ : state) {
        for (int32_t y = 0; y < kStripHeight; ++y) {
            std::array<const uint8_t*, 9> lines{};
            for (int32_t k = 0; k < 9; ++k) {
                lines[size_t(k)] = in.data() + size_t(std::clamp(y - 4 + k, 0, kStripHeight - 1)) * 3 * kStripWidth;
            }
            const FILTER_POS pos{0, y, kStripWidth, 9};
            photo_special_filter_SoftFocus(&pos, lines.data(), out.data(), &soft);
        }
        benchmark::DoNotOptimize(out.data());
    }
    photo_special_filter_SoftFocus_Exit(&soft);
}
BENCHMARK(BM_soft_focus_strip)->Unit(benchmark::kMillisecond);

void BM_soft_focus_reference_strip(benchmark::State& state)
{
    const photo_ref::Picture<int32_t> picture = stripPicture();
    const int16_t weights[9] = {1, 2, 3, 4, 4, 4, 3, 2, 1};
    for (auto _ : state) {
        for (int32_t y = 0; y < kStripHeight; ++y) {
            for (int32_t x = 0; x < kStripWidth; ++x) {
                benchmark::DoNotOptimize(photo_ref::softFocused(picture, weights, 576, x, y));
            }
        }
    }
}
BENCHMARK(BM_soft_focus_reference_strip)->Unit(benchmark::kMillisecond);

constexpr int32_t kConvertPixels = 2000 * 1000;

void BM_colour_space_srgb_to_adobe(benchmark::State& state)
{
    tagColorSpaceInfo info{};
    info.srcSpace = 1;
    info.dstSpace = 2;
    info.srcGamma = info.dstGamma = 2.2;
    info.gammaMode = 1;
    info.offR = 0, info.offG = 1, info.offB = 2;
    info.stepX = info.stepY = 1;
    info.pixelBytes = 3;
    photo_create_initColorSpace(&info);
    const std::vector<uint8_t> in = noise(size_t{3} * kConvertPixels);
    std::vector<uint8_t> out(in.size());
    B_PARAM b{};
    b.areaWidth = 2000;
    for (auto _ : state) {
        for (int32_t y = 0; y < 1000; ++y) {
            const size_t at = size_t(y) * 6000;
            photo_create_ConvertColorSpace(&info, &b, in.data() + at, out.data() + at, 0, y);
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_colour_space_srgb_to_adobe)->Unit(benchmark::kMillisecond);

void BM_lcms2_srgb_to_adobe(benchmark::State& state)
{
    cmsHPROFILE srgb = photo_ref::srgbProfile();
    cmsHPROFILE adobe = photo_ref::adobeRgbProfile();
    cmsHTRANSFORM transform =
        cmsCreateTransform(srgb, TYPE_RGB_8, adobe, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    const std::vector<uint8_t> in = noise(size_t{3} * kConvertPixels);
    std::vector<uint8_t> out(in.size());
    for (auto _ : state) {
        cmsDoTransform(transform, in.data(), out.data(), kConvertPixels);
        benchmark::DoNotOptimize(out.data());
    }
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(adobe);
}
BENCHMARK(BM_lcms2_srgb_to_adobe)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
