// The mono band spread on a 600 dpi band of 4960 x 64 dots (620 x 64
// bytes), beside memset and memcpy of the same bytes: bitmap copies, fills
// of the constant codes, other codes, TessaHB2's quicker loops against the
// plain workers, the four-operand spread against the two-operand one, and
// the dispatcher's guard on 10-dot spans. Rates are dots a second; the
// ratios are printed at the end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/rate_reporter.h"
#include "render/mono/spread_hb2.h"
#include "render/mono/spread_pc2m.h"
#include "render/mono/spread_rops.h"

namespace {

using namespace render::mono;

constexpr int kDots = 4960;
constexpr int kRowBytes = kDots / 8;
constexpr int kRows = 64;
constexpr size_t kBandBytes = static_cast<size_t>(kRowBytes) * kRows;
// Room for a source read 7 bits further on.
constexpr int kSourceRowBytes = kRowBytes + 1;

std::vector<uint8_t> randomBytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) {
        b = static_cast<uint8_t>(rng());
    }
    return v;
}

// A band with a 128 x 16 pattern (a screen tile), an 8 x 8 mask and an
// 8 x 8 gray source colour.
struct Band {
    std::vector<uint8_t> raster = randomBytes(kBandBytes, 1);
    std::vector<uint8_t> source = randomBytes(static_cast<size_t>(kSourceRowBytes) * kRows, 2);
    std::vector<uint8_t> maskPlane = randomBytes(static_cast<size_t>(kSourceRowBytes) * kRows, 3);
    std::vector<uint8_t> screen = randomBytes(16 * 16, 4);
    std::vector<uint8_t> tile = {0x88, 0x22, 0x55, 0xAA, 0x11, 0x44, 0xCC, 0x33};
    std::vector<uint8_t> tileMask = {0xF0, 0x0F, 0xFF, 0x3C, 0xC3, 0x00, 0xFF, 0x5A};
    SpreadMode mode{};

    explicit Band(uint8_t code, uint8_t code2 = 0xAA)
    {
        mode.raster = raster.data();
        mode.width = kDots;
        mode.height = kRows;
        mode.rowBytes = kRowBytes;
        mode.depth = 1;
        mode.logicalFunc = logicalFuncTable[code];
        mode.logicalFunc2 = logicalFuncTable[code2];
        mode.srcColor = {tile.data(), 0, 8, 1};
        mode.srcOpaque = 1;
        mode.mask = {tileMask.data(), 0, 8, 1};
        mode.pattern = {screen.data(), 0, 16, 16};
        mode.patternOpaque = 1;
    }
    // The whole band from source column `offset` on.
    IMBitmap bitmap(int offset)
    {
        mode.srcColumnOffset = offset;
        return IMBitmap{source.data(), kSourceRowBytes, 0, kRows - 1, 0, kDots - 1};
    }
};

template <class Paint>
void run(benchmark::State& state, Band& band, Paint paint)
{
    for (auto _ : state) {
        paint();
        benchmark::DoNotOptimize(band.raster.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDots * kRows);
}

void Memset(benchmark::State& state)
{
    Band band(0x00);
    run(state, band, [&] { std::memset(band.raster.data(), 0xFF, kBandBytes); });
}

// The same bytes a row at a time, at the rows' second byte: the most a
// fill that keeps each row's edge bytes can take from memset.
void MemsetRows(benchmark::State& state)
{
    Band band(0x00);
    size_t bytes = kRowBytes - 2;
    run(state, band, [&] {
        // A size the compiler cannot see, or it inlines a slow string store.
        benchmark::DoNotOptimize(bytes);
        for (int y = 0; y < kRows; ++y) {
            std::memset(band.raster.data() + static_cast<size_t>(y) * kRowBytes + 1, 0xFF, bytes);
        }
    });
}

void Memcpy(benchmark::State& state)
{
    Band band(0x00);
    run(state, band, [&] { std::memcpy(band.raster.data(), band.source.data(), kBandBytes); });
}

// Arg: the source column offset (0 aligned, 3 shifted).
void CopyBitmap(benchmark::State& state)
{
    Band band(0xCC);
    const IMBitmap b = band.bitmap(static_cast<int>(state.range(0)));
    run(state, band, [&] { pc2m::spread().imBitmapSpread(&band.mode, &b); });
}

// Args: the code, 0 for TessaPC2m's workers or 1 for TessaHB2's.
void Rectangle(benchmark::State& state)
{
    Band band(static_cast<uint8_t>(state.range(0)));
    const IMRectangle r{0, kDots - 1, 0, kRows - 1};
    if (state.range(1) == 0) {
        run(state, band, [&] { pc2m::spread().imRectangleSpread(&band.mode, &r); });
    } else {
        run(state, band, [&] { hb2::spread().imRectangleSpread(&band.mode, &r); });
    }
}

// One span a row across the band.
void Spans(benchmark::State& state)
{
    Band band(static_cast<uint8_t>(state.range(0)));
    std::vector<_lsetdata> spans;
    for (int y = 0; y < kRows; ++y) {
        spans.push_back({0, kDots - 1, static_cast<uint8_t>(y), 0});
    }
    if (state.range(1) == 0) {
        const pc2m::IMPolyRaster list{static_cast<uint16_t>(spans.size()), spans.data()};
        run(state, band, [&] { pc2m::spread().imPolyRasterSpread(&band.mode, &list); });
    } else {
        const hb2::IMPolyRaster list{spans.data(), static_cast<uint16_t>(spans.size())};
        run(state, band, [&] { hb2::spread().imPolyRasterSpread(&band.mode, &list); });
    }
}

// Arg: the code; a shifted source through the operation.
void OperationBitmap(benchmark::State& state)
{
    Band band(static_cast<uint8_t>(state.range(0)));
    const IMBitmap b = band.bitmap(3);
    run(state, band, [&] { pc2m::spread().imBitmapSpread(&band.mode, &b); });
}

// A glyph-like bitmap over a gray source colour (code 0xCC, transparent).
void GlyphGray(benchmark::State& state)
{
    Band band(0xCC);
    const IMBitmap b = band.bitmap(3);
    run(state, band, [&] { pc2m::spread().imCharSpread(&band.mode, &b); });
}

// Arg: 0 the two-operand spread of code 0x66; the four-operand spread of
// 0x66 and 0xB8 on the same source with 1 a random mask plane, 2 the mask
// of a shape (solid runs with edges).
void FourOperand(benchmark::State& state)
{
    Band band(0x66, state.range(0) == 0 ? 0x66 : 0xB8);
    band.mode.srcColumnOffset = 3;
    if (state.range(0) == 2) {
        for (int y = 0; y < kRows; ++y) {
            uint8_t* row = band.maskPlane.data() + static_cast<size_t>(y) * kSourceRowBytes;
            for (int b = 0; b < kSourceRowBytes; ++b) {
                const int inside = (b / 40 + y / 16) % 2;
                row[b] = static_cast<uint8_t>(inside != 0 ? 0xFF : 0x00);
            }
            row[(y * 7) % kSourceRowBytes] = 0x3C;
        }
    }
    const IMRop4Bitmap b{band.source.data(), band.maskPlane.data(), kSourceRowBytes, 0, kDots - 1, 0, kRows - 1};
    run(state, band, [&] { hb2::imRop4BitmapSpread(&band.mode, &b); });
}

// Args: the code, 0 through the dispatcher or 1 the worker alone; 64 rows
// of 10-dot spans 40 dots apart.
void TenDotSpans(benchmark::State& state)
{
    Band band(static_cast<uint8_t>(state.range(0)));
    std::vector<_lsetdata> spans;
    for (int y = 0; y < kRows; ++y) {
        for (int x = y % 8; x + 9 < kDots; x += 40) {
            spans.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(x + 9), static_cast<uint8_t>(y), 0});
        }
    }
    const pc2m::IMPolyRaster list{static_cast<uint16_t>(spans.size()), spans.data()};
    const bool noPattern = state.range(0) == 0x00 || state.range(0) == 0xFF;
    const FillWorkers<pc2m::IMPolyRaster>& workers = pc2m::spreadTable().polyRaster;
    const auto worker = noPattern ? workers.noPattern : workers.opaquePattern;
    if (state.range(1) == 0) {
        run(state, band, [&] { pc2m::spread().imPolyRasterSpread(&band.mode, &list); });
    } else {
        run(state, band, [&] { worker(&band.mode, &list); });
    }
    // Rate in dots of the spans, not of the band.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(spans.size()) * 10);
}

BENCHMARK(Memset);
BENCHMARK(MemsetRows);
BENCHMARK(Memcpy);
BENCHMARK(CopyBitmap)->Arg(0)->Arg(3);
BENCHMARK(Rectangle)->ArgsProduct({{0x00, 0xFF, 0xA5, 0xF0, 0xB8}, {0, 1}});
BENCHMARK(Spans)->ArgsProduct({{0x00, 0xFF}, {0, 1}});
BENCHMARK(OperationBitmap)->Arg(0x66)->Arg(0xB8);
BENCHMARK(GlyphGray);
BENCHMARK(FourOperand)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(TenDotSpans)->ArgsProduct({{0xFF, 0xB8}, {0, 1}});

std::string rect(int code, int library)
{
    return "Rectangle/" + std::to_string(code) + "/" + std::to_string(library);
}

void report(std::map<std::string, double> rates)
{
    // 300 MB/s of raster in dots.
    rates["300 MB/s"] = 300.0 * 8;
    std::vector<bench::RatioTarget> rows = {
        {"CopyBitmap/0", "Memcpy", 0.5},
        {"CopyBitmap/3", "Memcpy", 0.5},
    };
    for (int code : {0x00, 0xFF}) {
        for (int library : {0, 1}) {
            rows.push_back({rect(code, library), "Memset", 0.5});
            rows.push_back({"Spans/" + std::to_string(code) + "/" + std::to_string(library), "Memset", 0.5});
            rows.push_back({"Spans/" + std::to_string(code) + "/" + std::to_string(library), "MemsetRows", 0});
        }
    }
    rows.push_back({rect(0xB8, 0), "300 MB/s", 1});
    rows.push_back({"OperationBitmap/102", "300 MB/s", 1});
    rows.push_back({"OperationBitmap/184", "300 MB/s", 1});
    rows.push_back({"GlyphGray", "300 MB/s", 1});
    for (int code : {0xA5, 0x00, 0xFF, 0xF0}) {
        rows.push_back({rect(code, 1), rect(code, 0), 1.5});
    }
    rows.push_back({"FourOperand/1", "FourOperand/0", 0.5});
    rows.push_back({"FourOperand/2", "FourOperand/0", 0.5});
    rows.push_back({"MemsetRows", "Memset", 0});
    rows.push_back({"TenDotSpans/255/0", "TenDotSpans/255/1", 0.97});
    rows.push_back({"TenDotSpans/184/0", "TenDotSpans/184/1", 0.97});
    bench::printRatioTargets(rates, rows);
    std::printf("\n(Rectangle/Spans args: code, 0 TessaPC2m or 1 TessaHB2; rates in dots)\n");
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::runWithRates(argc, argv, report);
}
