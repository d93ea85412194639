// The rectangle and span-list alpha painters on a 4961 x 64 RGBX band beside
// cairo's rgba rectangle fill and pixman's OVER in the same run; the ratios
// and the cost of a one-pixel list element are printed at the end.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "band_bench_kit.h"
#include "bench/rate_reporter.h"
#include "render/core/band.h"
#include "render/core/replay.h"
#include "render/painters/painters.h"
#include "render/painters/rect_alpha.h"
#include "render_standin/render_standin.h"

namespace {

using namespace render;
using namespace painters_bench;
using render::painters::PainterContext;

// Times blending at constant alpha through three painter entries: one large rectangle, a list of
// full rows and a list of single pixels. The peers blend the same colour or the same tile at the
// same alpha into an identical band, so their rates can be divided by each other. Each benchmark
// sets up its Band and library objects before the timed loop. printRatios then picks the rates up
// by the names given in registerAll, and turns the single-pixel rate into a time per element.
constexpr int32_t kWidth = 4961;
constexpr int32_t kRows = 64;
constexpr int64_t kBandPixels = int64_t{kWidth} * kRows;
// 128 of 255, about one half. The painters take it as it is, pixman as a 16-bit value and cairo as
// a fraction.
constexpr uint8_t kAlpha = 0x80;

// An RGBX band of random content under constant alpha kAlpha with a solid
// pattern, or a repeating 64 x 64 image pattern without alpha.
struct Band {
    // The pattern image points into tile, 64 x 64 pixels of 4 bytes, so the tile has to live as
    // long as the band that paints with it.
    CGBand band{&services(), &behaviour()};
    std::vector<uint8_t> tile = randomBytes(4 * 64 * 64, 7);
    IMImage pattern{};

    explicit Band(bool image)
    {
        const uint8_t attributes[5] = {3, 1, 2, 1, 2};
        band.InitGBand(0, ignore, 0, 0);
        band.AllocBuffer(kWidth, kRows, kPageSpaceColour, 8, attributes, 5);
        const std::vector<uint8_t> content = randomBytes(static_cast<size_t>(band.GetLength()), 3);
        std::memcpy(band.GetBuf(), content.data(), content.size());
        CRGBXEnvironment* env = band.GetColourEnv();
        env->InitEnvironment(kWidth, kRows);
        // The colour of the solid cases; the pixman and cairo peers repeat it as 0xC800, 0x0A00,
        // 0x1E00 and as fractions of 255.
        const IMRgbColor fg{200, 10, 30, 255};
        env->SetPatFGColorA(&fg);
        env->SetConstAlphaBlend(kAlpha);
        env->SetExecuteAlphaBlend(1);
        if (image) {
            pattern = IMImage{tile.data(), 64, 64, 64, 24, 0, 0};
            env->SetPattern(&pattern);
        }
    }
    uint32_t* words() { return reinterpret_cast<uint32_t*>(band.GetBuf()); }
};

// Takes the best routines for the running processor, so the ratios here depend on the machine and
// are not split by instruction set.
PainterContext context()
{
    return PainterContext{&painters::bestRoutines(), false};
}

// The whole band as one rectangle record.
void Rectangle(benchmark::State& state, bool image)
{
    Band b(image);
    const PainterContext c = context();
    // Last row 63 and last column 4960, both included.
    IMCRectangle r{0, 0, 0, 0, kRows - 1, kWidth - 1};
    for (auto _ : state) {
        painters::imRectangleSpread_A(c, &b.band, b.band.GetColourEnv(), &r);
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, kBandPixels);
}

// One-pixel elements, 64 a poly-raster record: items are elements.
void OnePixelElements(benchmark::State& state)
{
    Band b(false);
    const PainterContext c = context();
    std::vector<PcodeLsetData> runs;
    for (int32_t i = 0; i < 64; ++i) {
        // Element i is one pixel wide, at row i and column i * 71. The last lands at column 4473,
        // inside the 4961-pixel row.
        runs.push_back({static_cast<uint8_t>(i), static_cast<uint16_t>(i * 71), 1});
    }
    IMCPolyRaster p{0, static_cast<uint16_t>(runs.size()), runs.data()};
    for (auto _ : state) {
        painters::imPolyRasterSpread_A(c, &b.band, b.band.GetColourEnv(), &p);
        benchmark::ClobberMemory();
    }
    // Reports 64 elements an iteration, which makes this rate elements and not band pixels;
    // printRatios relies on that.
    pixelsPerIteration(state, static_cast<int64_t>(runs.size()));
}

// Full rows as a poly-raster record and as a poly-rectangle list of 64
// one-row rectangles: the list path over long elements.
void FullRowList(benchmark::State& state)
{
    Band b(false);
    const PainterContext c = context();
    std::vector<PcodeRectsetData> rows;
    for (int32_t y = 0; y < kRows; ++y) {
        // Left, right, top and bottom, ends included, so equal top and bottom give one row. Rows
        // are 8-bit here: a band of more than 256 rows would wrap.
        rows.push_back({0, kWidth - 1, static_cast<uint8_t>(y), static_cast<uint8_t>(y)});
    }
    IMCPolyRectangle p{0, static_cast<uint16_t>(rows.size()), rows.data()};
    for (auto _ : state) {
        painters::imPolyRectangleSpread_A(c, &b.band, b.band.GetColourEnv(), &p);
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, kBandPixels);
}

// pixman composites into the band's raster (red first in memory).
void PixmanOverSolidInConstant(benchmark::State& state)
{
    Band b(false);
    pixman_image_t* dest = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kRows, b.words(), b.band.GetRowBytes());
    const pixman_color_t colour{0xC800, 0x0A00, 0x1E00, 0xFFFF};
    // Multiplying by 257 widens 8 bits to 16 exactly: 0x80 becomes 0x8080, and 0xFF would become
    // 0xFFFF. Just the alpha of this mask takes part.
    const pixman_color_t alpha{0, 0, 0, kAlpha * 257};
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    pixman_image_t* mask = pixman_image_create_solid_fill(&alpha);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, solid, mask, dest, 0, 0, 0, 0, 0, 0, kWidth, kRows);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(mask);
    pixman_image_unref(solid);
    pixman_image_unref(dest);
    pixelsPerIteration(state, kBandPixels);
}

void PixmanOverImageInConstant(benchmark::State& state)
{
    // Built with the image so that b.tile holds the bytes the painter's image case uses; pixman
    // reads them directly.
    Band b(true);
    pixman_image_t* dest = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kRows, b.words(), b.band.GetRowBytes());
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, 64, 64, reinterpret_cast<uint32_t*>(b.tile.data()), 64 * 4);
    // Without repeating, pixman treats everything outside the 64 x 64 source as transparent, and
    // just the band's top left corner would be blended.
    pixman_image_set_repeat(source, PIXMAN_REPEAT_NORMAL);
    const pixman_color_t alpha{0, 0, 0, kAlpha * 257};
    pixman_image_t* mask = pixman_image_create_solid_fill(&alpha);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, source, mask, dest, 0, 0, 0, 0, 0, 0, kWidth, kRows);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(mask);
    pixman_image_unref(source);
    pixman_image_unref(dest);
    pixelsPerIteration(state, kBandPixels);
}

// cairo fills the rectangle in an rgba colour, anti-aliasing off.
void CairoRgbaRectangle(benchmark::State& state)
{
    Band b(false);
    // The surface draws straight into the band's memory, so it must be destroyed before b is.
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(b.band.GetBuf(), CAIRO_FORMAT_RGB24, kWidth, kRows, b.band.GetRowBytes());
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgba(cr, 200 / 255.0, 10 / 255.0, 30 / 255.0, kAlpha / 255.0);
    for (auto _ : state) {
        // cairo_fill clears the path, so the rectangle has to be added again on each pass or later
        // passes would fill nothing.
        cairo_rectangle(cr, 0, 0, kWidth, kRows);
        cairo_fill(cr);
        // Kept inside the timing so that any drawing cairo has put off is finished and counted.
        cairo_surface_flush(surface);
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    pixelsPerIteration(state, kBandPixels);
}

void registerAll()
{
    // Passes the extra arguments on to the benchmark after its state; for Rectangle that is the
    // flag choosing the image pattern.
    const auto reg = [](const char* name, auto&&... args) {
        benchmark::RegisterBenchmark(name, args...)->Unit(benchmark::kMicrosecond);
    };
    reg("Painters/RectangleAlpha/solid", Rectangle, false);
    reg("Painters/RectangleAlpha/imageConstant", Rectangle, true);
    reg("Painters/PolyRectangleAlpha/rows", FullRowList);
    reg("Painters/PolyRasterAlpha/onePixelElements", OnePixelElements);
    reg("Peer/pixmanOverSolidInConstant", PixmanOverSolidInConstant);
    reg("Peer/pixmanOverX8InConstant", PixmanOverImageInConstant);
    reg("Peer/cairoRgbaRectangle", CairoRgbaRectangle);
}

void printRatios(const std::map<std::string, double>& rates)
{
    bench::printRatioTargets(rates, {
                                        {"Painters/RectangleAlpha/solid", "Peer/cairoRgbaRectangle", 0.5},
                                        {"Painters/RectangleAlpha/solid", "Peer/pixmanOverSolidInConstant", 1.0},
                                        {"Painters/PolyRectangleAlpha/rows", "Peer/pixmanOverSolidInConstant", 1.0},
                                        {"Painters/RectangleAlpha/imageConstant", "Peer/pixmanOverX8InConstant", 0.6},
                                    });
    // Looked up with find because a run may leave this case out; then the line is not printed.
    const auto one = rates.find("Painters/PolyRasterAlpha/onePixelElements");
    if (one != rates.end()) {
        // The rate is in millions a second, so 1000 divided by it gives nanoseconds: a rate of 20
        // is 50 ns, which just meets the target.
        const double ns = 1e3 / one->second;
        std::printf("%-40s %.1f ns an element, target <= 50 ns %s\n", "one-pixel list element", ns,
                    ns <= 50 ? "met" : "MISSED");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    registerAll();
    return bench::runWithRates(argc, argv, printRatios);
}
