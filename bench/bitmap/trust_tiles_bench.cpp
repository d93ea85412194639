// The trust pattern on the bitmap road: an A4 600 dpi sheet tiled with a
// 64 x 64 gray tile (the sample tables' size at 600 dpi) by
// CMXOutput::doTrustTilingPattern, beside cairo painting the same tile as a
// repeating pattern over a sheet of the same size and format.

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "filter/bitmap/cmx_output.h"
#include "filter/pagelang/testing/memory_writer.h"
#include "model_job.h"
#include "platform/gfx/context.h"

namespace {

// A4 at 600 dpi.
constexpr int kW = 4960;
constexpr int kH = 7016;
constexpr int kTile = 64;

// Stands in for the document the CMXOutput constructor asks for: one unrotated A4 page, 595 x 842
// points, with nothing drawn. The benchmark paints straight onto its own context instead.
class BlankDocument : public filter::bitmap::CmxDocument {
public:
    int pageCount() override { return 1; }
    int pageRotate(int) override { return 0; }
    platform::gfx::Rect mediaBox(int) override { return platform::gfx::Rect::make(0, 0, 595, 842); }
    int draw(platform::gfx::Context&, int, const std::function<bool()>&) override { return 0; }
};

// About one dot in four inked, as the sample patterns.
std::vector<uint8_t> grayTile()
{
    std::vector<uint8_t> tile(kTile * kTile);
    // A fixed seed gives the same tile on every run and to both benchmarks. It must not be zero,
    // as xorshift never leaves zero.
    uint32_t x = 0x9E3779B9u;
    for (uint8_t& v : tile) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // The low two bits are both zero for about one value in four, and that dot becomes black.
        v = (x & 3) == 0 ? 0 : 255;
    }
    return tile;
}

void BM_TrustTiles(benchmark::State& state)
{
    auto job = renderdev_test::makeModelJob();
    filter::bitmap::CMXOutput out(
        "-", nullptr, nullptr, *job, std::make_unique<BlankDocument>(), [](filter::job::GlobalVPParams& params, void*) {
            return std::unique_ptr<PageCommand>(std::make_unique<filter::pagelang::testing::MemoryWriter>(&params));
        });
    // Holds 4960 x 7016 x 4 = 139,197,440 bytes. The context made next draws into this memory, so
    // the vector is declared first and outlives it.
    std::vector<uint8_t> sheet(size_t{kW} * kH * 4, 0xFF);
    auto ctx =
        platform::gfx::Context::createBitmap(sheet.data(), kW, kH, size_t{kW} * 4, platform::gfx::PixelLayout::RGBX);
    const std::vector<uint8_t> tile = grayTile();
    for (auto _ : state) {
        // The area is not a whole number of tiles: 4960 / 64 = 77.5 across and 7016 / 64 = 109.625
        // down, so the run includes cut tiles at two edges.
        out.doTrustTilingPattern(ctx.get(), tile.data(), platform::gfx::Rect::make(0, 0, kTile, kTile),
                                 platform::gfx::Rect::make(0, 0, kW, kH));
        benchmark::DoNotOptimize(sheet.data());
    }
}
BENCHMARK(BM_TrustTiles)->Unit(benchmark::kMillisecond);

void BM_CairoRepeatingPattern(benchmark::State& state)
{
    std::vector<uint8_t> sheet(size_t{kW} * kH * 4, 0xFF);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(sheet.data(), CAIRO_FORMAT_RGB24, kW, kH, kW * 4);
    const std::vector<uint8_t> gray = grayTile();
    std::vector<uint32_t> words(gray.size());
    for (size_t i = 0; i < gray.size(); ++i) {
        // RGB24 pixels are 32-bit words with the top byte unused, so the gray value goes into all
        // three colours: 0 becomes 0xFF000000 and 255 becomes 0xFFFFFFFF. The widening is done
        // before the loop and is not timed.
        words[i] = 0xFF000000u | uint32_t{gray[i]} << 16 | uint32_t{gray[i]} << 8 | gray[i];
    }
    cairo_surface_t* tile = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(words.data()),
                                                                CAIRO_FORMAT_RGB24, kTile, kTile, kTile * 4);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        // The tile is painted at its own size, so no interpolation between dots is wanted.
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
        cairo_pattern_destroy(pattern);
        cairo_destroy(cr);
        // Pending drawing has to reach the sheet's memory before the pass counts as done.
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(sheet.data());
    }
    // Both surfaces only borrow the vectors' memory, so they are released while the vectors still
    // exist.
    cairo_surface_destroy(tile);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoRepeatingPattern)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
