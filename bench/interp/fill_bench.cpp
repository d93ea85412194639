// Shading speed: an axial shading page cut into its 256 bands beside the
// same 256 flat rectangles written as content. Image samples are measured
// in image_bench.

#include <benchmark/benchmark.h>

#include <string>

#include "content_stream.h"
#include "filter/interp/gfx.h"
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

}  // namespace

BENCHMARK_MAIN();
