// Shading and image speed: an axial shading page cut into its 256 bands
// beside the same 256 flat rectangles written as content, and 8-bit RGB
// samples read through ImagePDFStream and converted by the colour map's
// getRGB beside a copy of the same bytes.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "content_stream.h"
#include "filter/interp/gfx.h"
#include "filter/interp/gfx_color_space.h"
#include "filter/interp/gfx_image_color_map.h"
#include "filter/pdf/object.h"
#include "filter/pdf/pdf_stream.h"
#include "pdf_text.h"
#include "test_support/recording_output_dev.h"

namespace {

// Three sawtooth components never agree within 1/256 at neighbouring
// slots, so the fill uses all 256 bands.
const char* const kAxialResources =
    "<< /Shading << /Sh << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 612 0] /Function << /FunctionType 4 "
    "/Domain [0 1] /Range [0 1 0 1 0 1] >> stream { dup 19.37 mul dup floor sub exch dup 23.71 mul dup floor sub "
    "exch 29.13 mul dup floor sub } endstream >> >> >>";

void runPage(test_support::RecordingOutputDev& dev, Dict* res, const std::string& content)
{
    ContentStream str(content);
    const GfxBox box{0, 0, 612, 792};
    Gfx gfx(&dev, 1, res, 600, box, 0, box, 0, nullptr);
    gfx.display(&str, 1);
}

void BM_AxialShadingPage(benchmark::State& state)
{
    pdf_text::Obj res(kAxialResources);
    test_support::RecordingOutputDev dev(nullptr, test_support::RecordingOutputDev::Mode::Count);
    for (auto _ : state) {
        runPage(dev, res->getDict(), "/Sh sh");
    }
    state.counters["bands"] = static_cast<double>(dev.count("fill")) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AxialShadingPage)->Unit(benchmark::kMicrosecond);

// The baseline: 256 flat bands as rectangles with their colours.
void BM_FlatBandsPage(benchmark::State& state)
{
    std::string content;
    for (int i = 0; i < 256; ++i) {
        const double x = 612.0 * i / 256;
        content += std::to_string((i % 7) / 7.0) + " 0.5 0.5 rg " + std::to_string(x) + " 0 2.39 792 re f\n";
    }
    pdf_text::Obj res("<< >>");
    test_support::RecordingOutputDev dev(nullptr, test_support::RecordingOutputDev::Mode::Count);
    for (auto _ : state) {
        runPage(dev, res->getDict(), content);
    }
}
BENCHMARK(BM_FlatBandsPage)->Unit(benchmark::kMicrosecond);

constexpr int kWidth = 1024;
constexpr int kHeight = 1024;

std::string rgbSamples()
{
    std::string s(static_cast<size_t>(kWidth) * kHeight * 3, '\0');
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<char>((i * 7) & 0xFF);
    }
    return s;
}

void BM_ImageGetRGB(benchmark::State& state)
{
    const std::string samples = rgbSamples();
    pdf_text::Obj decode("null");
    GfxImageColorMap map(8, decode.get(), new GfxDeviceRGBColorSpace());
    uint64_t sum = 0;
    ContentStream str(samples);
    for (auto _ : state) {
        ImagePDFStream reader(&str, kWidth, 3, 8);
        reader.Reset();
        unsigned char pixel[3];
        for (int i = 0; i < kWidth * kHeight; ++i) {
            reader.GetPixel(pixel);
            GfxRGB rgb;
            map.getRGB(pixel, &rgb);
            sum += static_cast<uint64_t>(rgb.g);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_ImageGetRGB)->Unit(benchmark::kMillisecond);

// The baseline: the same bytes copied once.
void BM_ImageBytesCopy(benchmark::State& state)
{
    const std::string samples = rgbSamples();
    std::vector<char> out(samples.size());
    for (auto _ : state) {
        std::memcpy(out.data(), samples.data(), samples.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_ImageBytesCopy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
