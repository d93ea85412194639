// The bitmap and glyph alpha painters on a 4961 x 64 band beside pixman's
// OVER of a solid colour through an a1 mask, in the same run; the ratios are
// printed at the end.

#include <benchmark/benchmark.h>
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
#include "render_standin/render_standin.h"

namespace {

using namespace render;
using namespace painters_bench;

constexpr int32_t kWidth = 4961;
constexpr int32_t kRows = 64;
// Bytes in a 1-bit row, rounded up: (4961 + 7) / 8 = 621. That holds 4968 bits, so only one bit of
// the last byte belongs to the row.
constexpr int32_t kPitch = (kWidth + 7) / 8;
constexpr int64_t kBandPixels = int64_t{kWidth} * kRows;
constexpr uint8_t kAlpha = 0x80;

// Glyph-like bytes: half clear, a quarter set, a quarter mixed.
std::vector<uint8_t> glyphBytes()
{
    // The fixed seed repeats the same pattern in every Band, so the painters and pixman work
    // through identical mask bits.
    std::mt19937 random(11);
    std::vector<uint8_t> bytes(static_cast<size_t>(kPitch * kRows));
    for (uint8_t& b : bytes) {
        const uint32_t pick = random() % 8;
        b = pick < 4 ? 0 : pick < 6 ? 0xFF : static_cast<uint8_t>(random());
    }
    return bytes;
}

// A white band with alpha blending on, constant alpha kAlpha and opaque
// source colours.
struct Band {
    // The record points into this object's own bits. A copied Band would carry a pointer to the
    // original's buffer, so build one in place and keep it alive while a painter uses its record.
    CGBand band{&services(), &behaviour()};
    bool colour;
    std::vector<uint8_t> bits = glyphBytes();
    SPImage record{};

    explicit Band(bool isColour) : colour(isColour)
    {
        const uint8_t attributes[5] = {3, 1, 2, 1, 2};
        band.InitGBand(0, ignore, 0, 0);
        // The buffer has to be allocated before its address and length are used for the white fill
        // below. One component byte per channel of 0xFF is white in both page spaces.
        band.AllocBuffer(kWidth, kRows, colour ? kPageSpaceColour : kPageSpaceGray, 8, attributes, 5);
        std::memset(band.GetBuf(), 0xFF, static_cast<size_t>(band.GetLength()));
        CEnvironment* env = band.GetEnv();
        if (colour) {
            CRGBXEnvironment* c = band.GetColourEnv();
            c->InitEnvironment(kWidth, kRows);
            c->SetParamEx(attributes, 5);
            const IMRgbColor fg{200, 10, 30, 255};
            const IMRgbColor bg{240, 240, 250, 255};
            c->SetSrcFGColorA(&fg);
            c->SetSrcBGColorA(&bg);
        } else {
            CGrayEnvironment* g = band.GetGrayEnv();
            g->InitEnvironment(kWidth, kRows);
            g->SetSrcFGColorA(30);
            g->SetSrcFGColorAlpha(255);
            g->SetSrcBGColorA(240);
            g->SetSrcBGColorAlpha(255);
        }
        env->SetExecuteAlphaBlend(1);
        env->SetConstAlphaBlend(kAlpha);
        record.data = bits.data();
        record.width = kWidth;
        record.height = kRows;
        // Source and target sizes are equal here, which gives the one-to-one case. BitmapAlpha
        // shrinks the source fields for its magnified case.
        record.srcWidth = kWidth;
        record.srcHeight = kRows;
        record.srcPitch = kPitch;
    }
};

// Times the glyph painter for one page space, called through the service table. The band is not
// whitened again between iterations, so each pass blends over the result of the one before; the
// pixman benchmark does the same. The rate counts all 317,504 band pixels, including those whose
// mask bit is clear.
void GlyphAlpha(benchmark::State& state, bool colour)
{
    Band b(colour);
    for (auto _ : state) {
        if (colour) {
            services().imFontSpread_A(&b.band, b.band.GetColourEnv(), &b.record);
        } else {
            services().imFontSpreadGray_A(&b.band, b.band.GetGrayEnv(), &b.record);
        }
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, kBandPixels);
}

// Opaque source (every pixel blended), one to one or magnified 2x from a
// source of half the size.
void BitmapAlpha(benchmark::State& state, bool colour, bool magnified)
{
    Band b(colour);
    b.band.GetEnv()->SetSrcMode(1);
    if (magnified) {
        // The factor has 16 fractional bits: 0x10000 is one, so 0x20000 doubles each axis.
        b.band.GetEnv()->SetXMagnify(0x20000);
        b.band.GetEnv()->SetYMagnify(0x20000);
        // Half of 4961 rounds down to 2480, which would cover only 4960 dots. The extra column
        // gives 2481, or 4962 when doubled, enough for the full width. The height divides evenly:
        // 32 rows make 64. The pitch stays 621, so the source is the left part of the first 32
        // rows of the same bitmap.
        b.record.srcWidth = kWidth / 2 + 1;
        b.record.srcHeight = kRows / 2;
    }
    for (auto _ : state) {
        if (colour) {
            services().imBitmapSpread_A(&b.band, b.band.GetColourEnv(), &b.record);
        } else {
            services().imBitmapSpreadGray_A(&b.band, b.band.GetGrayEnv(), &b.record);
        }
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, kBandPixels);
}

// pixman: a premultiplied solid colour of alpha kAlpha OVER the band through
// an a1 mask of the same bits (its bit order differs, its density not).
void PixmanOverSolidInA1(benchmark::State& state)
{
    Band b(true);
    // pixman wants rows in whole 32-bit words, so 4961 bits take 156 words or 624 bytes. The
    // 621-byte rows are therefore copied one at a time, leaving three zero bytes at the end of
    // each.
    const int32_t stride = (kWidth + 31) / 32 * 4;
    std::vector<uint32_t> bits(static_cast<size_t>(stride / 4 * kRows));
    for (int32_t y = 0; y < kRows; ++y) {
        std::memcpy(reinterpret_cast<uint8_t*>(bits.data()) + y * stride, b.bits.data() + y * kPitch, kPitch);
    }
    // The image wraps the band's own memory without taking ownership, so b must outlive it. The
    // mask refers to bits in the same way.
    pixman_image_t* dest = pixman_image_create_bits(PIXMAN_x8b8g8r8, kWidth, kRows,
                                                    reinterpret_cast<uint32_t*>(b.band.GetBuf()), b.band.GetRowBytes());
    pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a1, kWidth, kRows, bits.data(), stride);
    // Premultiplies an 8-bit channel by the alpha with rounding, then widens it to 16 bits. For
    // 200: (200 * 128 + 127) / 255 = 100, and 100 * 257 = 25700. The factor 257 maps 255 to
    // exactly 65535.
    const auto pre = [](int v) { return static_cast<uint16_t>((v * kAlpha + 127) / 255 * 257); };
    const pixman_color_t colour{pre(200), pre(10), pre(30), kAlpha * 257};
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, solid, mask, dest, 0, 0, 0, 0, 0, 0, kWidth, kRows);
        // Makes the compiler treat the band's memory as read, so the writes of each pass count as
        // used.
        benchmark::ClobberMemory();
    }
    pixman_image_unref(solid);
    pixman_image_unref(mask);
    pixman_image_unref(dest);
    pixelsPerIteration(state, kBandPixels);
}

void registerAll()
{
    // Forwards the trailing flags to the benchmark function: first colour, then magnified for
    // BitmapAlpha. They have to match that function's parameters after the state.
    const auto reg = [](const char* name, auto&&... args) {
        benchmark::RegisterBenchmark(name, args...)->Unit(benchmark::kMicrosecond);
    };
    reg("Painters/GlyphAlpha", GlyphAlpha, true);
    reg("Painters/GlyphAlphaGray", GlyphAlpha, false);
    reg("Painters/BitmapAlphaOpaque", BitmapAlpha, true, false);
    reg("Painters/BitmapAlphaOpaqueGray", BitmapAlpha, false, false);
    reg("Painters/BitmapAlphaEXP", BitmapAlpha, true, true);
    reg("Peer/pixmanOverSolidInA1", PixmanOverSolidInA1);
}

// The names are looked up as text, so they must equal the strings given to reg. Gray painters are
// also set against the colour pixman run, as no gray peer is registered.
void printRatios(const std::map<std::string, double>& rates)
{
    bench::printRatioTargets(rates, {
                                        {"Painters/GlyphAlpha", "Peer/pixmanOverSolidInA1", 0.5},
                                        {"Painters/GlyphAlphaGray", "Peer/pixmanOverSolidInA1", 0.0},
                                        {"Painters/BitmapAlphaOpaque", "Peer/pixmanOverSolidInA1", 0.0},
                                        {"Painters/BitmapAlphaEXP", "Peer/pixmanOverSolidInA1", 0.0},
                                    });
}

}  // namespace

int main(int argc, char** argv)
{
    // Benchmarks are registered at run time here, not by static macros, so this must come before
    // the run.
    registerAll();
    return bench::runWithRates(argc, argv, printRatios);
}
