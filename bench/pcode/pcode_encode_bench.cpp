// The colour p-code library's image encoders on an A4 600 dpi page in page
// mode 2 (record bytes a second: plain records), beside lz4 level 1 and
// zlib level 1 compressing the same bytes; and in page mode 0 with the rgbx
// coder beside the coder alone on the same band.

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/rate_reporter.h"
#include "render/core/device.h"
#include "render/core/memory.h"
#include "render/core/pcode_global.h"
#include "render/image/image_forms.h"
#include "render/pcode/encode/image_encoders.h"
#include "render/pcode/stream_behaviour.h"

namespace {

using namespace render;

// A4 at 600 dpi.
constexpr int32_t kWidth = 4960;
constexpr int32_t kHeight = 7016;
constexpr int32_t kBand = 64;
constexpr int32_t kBands = (kHeight + kBand - 1) / kBand;

uint32_t sink(uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t, vora::Rect*, vora::Rect*)
{
    return 0;
}

// A photograph's worth of smooth gradients with a little grain, w x h
// pixels of bytes each.
std::vector<uint8_t> photo(int32_t w, int32_t h, int bytes)
{
    std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(bytes));
    uint32_t grain = 12345;
    size_t i = 0;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            for (int b = 0; b < bytes; ++b) {
                grain = grain * 1103515245u + 12345u;
                out[i++] = static_cast<uint8_t>(x / (7 + b) + y / 11 + ((grain >> 16) & 3));
            }
        }
    }
    return out;
}

struct Page {
    CColorPcodeGlobal global{&pcode::streamBehaviour()};
    CTargetType target;
    device dev{};

    Page(int32_t mode, int32_t space)
    {
        static_cast<void>(global.InitPcodeGlobal(kWidth + 1, kHeight, kBand, kBands, sink, 0, 0, 0));
        static_cast<void>(global.InitBandTbl(kBands));
        global.VORAPcodeSelectSpace(space);
        dev.pcodeGlobal = &global;
        dev.pageMode = mode;
        dev.pageSpace = space;
        dev.pageWidth = kWidth + 1;
        dev.pageHeight = kHeight + 1;
        dev.bandHeight = kBand;
        dev.bandCount = kBands;
        dev.targetType = &target;
        dev.compressType = 2;
    }
    // Encodes the page band by band, dropping each band's records; answers
    // the record bytes made.
    int64_t encode(RectEmitter block, int bytesPerPixel)
    {
        for (int32_t band = 0; band < kBands; ++band) {
            const int32_t top = band * kBand;
            const int32_t last = std::min(kHeight, top + kBand) - 1;
            benchmark::DoNotOptimize(block(0, kWidth - 1, top, last, &dev));
            CColorBandTbl* table = global.GetBandTbl(static_cast<uint16_t>(band));
            table->VORAPcodeFreeBlock();
            table->DisposeBuffers();
        }
        return int64_t{kWidth} * kHeight * bytesPerPixel;
    }
};

struct Case {
    int32_t imageWidth;
    int32_t imageHeight;
    uint8_t depth;
    double degrees;
};

void encodes(benchmark::State& state, const Case& c, int32_t mode)
{
    const bool gray = c.depth == 255;
    const int bytes = gray ? 1 : 4;
    std::vector<uint8_t> pixels = photo(c.imageWidth, c.imageHeight, bytes);
    Page page(mode, gray ? kPageSpaceGray : kPageSpaceColour);
    page.dev.image = vora::VORAImage{pixels.data(), c.imageWidth, c.imageHeight, c.imageWidth * bytes, c.depth};
    const double scale = static_cast<double>(c.imageWidth) / kWidth;
    const double r = c.degrees * 3.14159265358979 / 180;
    const auto fixed = [](double v) { return static_cast<int32_t>(std::trunc(v * 65536)); };
    page.dev.scaleMatrix = {fixed(std::cos(r) * scale),
                            fixed(-std::sin(r) * scale),
                            fixed(std::sin(r) * scale),
                            fixed(std::cos(r) * scale),
                            0,
                            0};
    const RectEmitter block = gray ? pcode::encode::SetPCodeGrayImageBlock : pcode::encode::SetPCodeImageBlock;
    int64_t done = 0;
    for (auto _ : state) {
        done += page.encode(block, bytes);
    }
    state.SetItemsProcessed(done);
}

// One band of the unit colour page's record bytes, the peers' input.
const std::vector<uint8_t>& bandBytes()
{
    static const std::vector<uint8_t> band = photo(kWidth, kBand, 4);
    return band;
}

void lz4Level1(benchmark::State& state)
{
    const std::vector<uint8_t>& in = bandBytes();
    std::vector<char> out(static_cast<size_t>(LZ4_compressBound(static_cast<int>(in.size()))));
    int64_t done = 0;
    for (auto _ : state) {
        for (int32_t band = 0; band < kBands; ++band) {
            benchmark::DoNotOptimize(LZ4_compress_default(reinterpret_cast<const char*>(in.data()), out.data(),
                                                          static_cast<int>(in.size()), static_cast<int>(out.size())));
            done += static_cast<int64_t>(in.size());
        }
    }
    state.SetItemsProcessed(done);
}

void zlibLevel1(benchmark::State& state)
{
    const std::vector<uint8_t>& in = bandBytes();
    std::vector<Bytef> out(compressBound(static_cast<uLong>(in.size())));
    int64_t done = 0;
    for (auto _ : state) {
        for (int32_t band = 0; band < kBands; ++band) {
            uLongf length = static_cast<uLongf>(out.size());
            benchmark::DoNotOptimize(compress2(out.data(), &length, in.data(), static_cast<uLong>(in.size()), 1));
            done += static_cast<int64_t>(in.size());
        }
    }
    state.SetItemsProcessed(done);
}

// The rgbx coder alone on the same bands as the mode-0 encoder.
void rgbxCoderAlone(benchmark::State& state)
{
    const std::vector<uint8_t>& in = bandBytes();
    Page page(0, kPageSpaceColour);
    int64_t done = 0;
    for (auto _ : state) {
        for (int32_t band = 0; band < kBands; ++band) {
            uint8_t* code = image::GDCompressData(kWidth, kBand, image::kCmpRgbx, in.data(), &page.dev);
            benchmark::DoNotOptimize(code);
            VORAMem_Free(code);
            done += static_cast<int64_t>(in.size());
        }
    }
    state.SetItemsProcessed(done);
}

}  // namespace

BENCHMARK_CAPTURE(encodes, colour_unit, Case{kWidth, kHeight, 24, 0}, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encodes, colour_2x, Case{kWidth / 2, kHeight / 2, 24, 0}, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encodes, colour_30deg, Case{kWidth / 2, kHeight / 2, 24, 30}, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encodes, gray_2x, Case{kWidth / 2, kHeight / 2, 255, 0}, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encodes, colour_unit_rgbx_coder, Case{kWidth, kHeight, 24, 0}, 0)->Unit(benchmark::kMillisecond);
BENCHMARK(lz4Level1)->Unit(benchmark::kMillisecond);
BENCHMARK(zlibLevel1)->Unit(benchmark::kMillisecond);
BENCHMARK(rgbxCoderAlone)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runWithRates(argc, argv, [](const std::map<std::string, double>& rates) {
        bench::printRatioTargets(rates, {
                                            {"encodes/colour_unit", "lz4Level1", 1.5},
                                            {"encodes/colour_2x", "lz4Level1", 1.5},
                                            {"encodes/colour_30deg", "lz4Level1", 1.0},
                                            {"encodes/gray_2x", "lz4Level1", 1.5},
                                            {"encodes/colour_unit", "zlibLevel1", 0},
                                            {"encodes/colour_unit_rgbx_coder", "rgbxCoderAlone", 0.8},
                                        });
    });
}
