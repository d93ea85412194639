// The image and index-image alpha painters on a 4961 x 64 RGBX band beside
// pixman's OVER of the same image in the same run; the ratios are printed
// at the end.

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

// The band holds 4961 * 64 = 317,504 pixels. The product is 64-bit and serves both to size the
// buffers and as the pixel count that both sides report, so their rates describe the same area.
constexpr int32_t kWidth = 4961;
constexpr int32_t kRows = 64;
constexpr int64_t kBandPixels = int64_t{kWidth} * kRows;

// Random bytes with an alpha byte (every fourth) spread over 0, 255 and between.
std::vector<uint8_t> imageBytes(size_t n, uint32_t seed)
{
    // A fixed seed makes mt19937 give the same bytes on each run, so timings are taken on the same
    // data.
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<uint8_t>(random());
        // The second draw happens just at offsets 3, 7, 11 and so on; about a third of those bytes
        // are then forced to 0 or 255. An index source made here gets the same treatment on every
        // fourth index.
        if (i % 4 == 3 && random() % 3 == 0) {
            bytes[i] = random() % 2 == 0 ? 0 : 255;
        }
    }
    return bytes;
}

// A colour band of random content and a band-sized source.
struct Scene {
    // piece.data is a raw pointer into source, so the vector must neither be resized nor go away
    // while a painter runs.
    CGBand band{&services(), &behaviour()};
    std::vector<uint8_t> source;
    std::vector<IMRgbColor> palette;
    SPImage piece{};

    // An index source takes one byte a pixel, 317,504 in all, and an RGBX source four, 1,270,016
    // in all.
    Scene(bool index, uint8_t constant)
        : source(imageBytes(static_cast<size_t>(kBandPixels) * (index ? 1 : 4), 11)), palette(256)
    {
        const uint8_t attributes[5] = {3, 1, 2, 1, 2};
        band.InitGBand(0, ignore, 0, 0);
        band.AllocBuffer(kWidth, kRows, kPageSpaceColour, 8, attributes, 5);
        // The length is asked for after AllocBuffer, so the copy fills exactly what the band
        // reports, and blending starts from varied destination pixels.
        const std::vector<uint8_t> content = imageBytes(static_cast<size_t>(band.GetLength()), 3);
        std::memcpy(band.GetBuf(), content.data(), content.size());
        CRGBXEnvironment* env = band.GetColourEnv();
        env->InitEnvironment(kWidth, kRows);
        env->SetConstAlphaBlend(constant);
        const std::vector<uint8_t> entries = imageBytes(256 * 4, 5);
        // 256 entries of four bytes make 1,024 bytes; the copy relies on IMRgbColor having that
        // size.
        std::memcpy(palette.data(), entries.data(), entries.size());
        env->InstallPalette(palette.data(), 256);
        piece.data = source.data();
        // Source and destination sizes are equal, so nothing is scaled. Rows are packed without
        // padding, which makes the pitch kWidth pixels in both layouts.
        piece.width = piece.srcWidth = piece.srcPitch = kWidth;
        piece.height = piece.srcHeight = kRows;
        piece.depth = 32;
    }
};

using Dispatcher = int32_t (*RenderServices::*)(CGBand*, CRGBXEnvironment*, SPImage*, uint32_t);

void Painter(benchmark::State& state, Dispatcher which, bool index, uint8_t constant)
{
    Scene s(index, constant);
    // The argument is a pointer to a member that itself holds a function pointer. Reading it once
    // here keeps the lookup out of the timed loop, while the call still goes through the pointer.
    const auto spread = services().*which;
    for (auto _ : state) {
        // The band is not refilled between iterations, so each pass blends over the result of the
        // one before.
        spread(&s.band, s.band.GetColourEnv(), &s.piece, 0);
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, kBandPixels);
}

// pixman OVER of the premultiplied image (a8r8g8b8), or of the opaque image
// (x8r8g8b8) through a constant mask, onto the band.
void PixmanOver(benchmark::State& state, bool constant)
{
    // This scene supplies the same image bytes and band content as the RGBX painter cases; pixman
    // does not look at the environment's constant.
    Scene s(false, 128);
    std::vector<uint32_t> source(static_cast<size_t>(kBandPixels));
    std::memcpy(source.data(), s.source.data(), source.size() * 4);
    // OVER expects a8r8g8b8 colours already multiplied by their alpha. With x8r8g8b8 the top byte
    // is ignored, so the constant case can use the words as they are.
    if (!constant) {
        for (uint32_t& p : source) {
            const uint32_t a = p >> 24;
            uint32_t out = a << 24;
            for (int shift = 0; shift < 24; shift += 8) {
                // Adding 127 before dividing rounds to nearest: channel 200 at alpha 128 gives
                // (25600 + 127) / 255 = 100. The result cannot exceed the alpha, so it stays
                // within its eight bits.
                out |= (((p >> shift) & 0xFF) * a + 127) / 255 << shift;
            }
            p = out;
        }
    }
    // The image wraps the band's own buffer without copying it. pixman wants the stride in bytes,
    // hence row words times four.
    pixman_image_t* dest = pixman_image_create_bits(
        PIXMAN_x8r8g8b8, kWidth, kRows, reinterpret_cast<uint32_t*>(s.band.GetBuf()), s.band.GetRowWords() * 4);
    pixman_image_t* from = pixman_image_create_bits(constant ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, kWidth, kRows,
                                                    source.data(), kWidth * 4);
    // Channels are 16 bits wide, and 0x8080 is 128 * 257, the same level as the painter's constant
    // 128. A mask of this kind contributes just its alpha.
    const pixman_color_t half{0, 0, 0, 0x8080};
    pixman_image_t* mask = constant ? pixman_image_create_solid_fill(&half) : nullptr;
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, from, mask, dest, 0, 0, 0, 0, 0, 0, kWidth, kRows);
        benchmark::ClobberMemory();
    }
    // The images refer to memory held by source and s, so they are released before those go out of
    // scope.
    if (mask != nullptr) {
        pixman_image_unref(mask);
    }
    pixman_image_unref(from);
    pixman_image_unref(dest);
    pixelsPerIteration(state, kBandPixels);
}

void registerAll()
{
    const auto reg = [](const char* name, auto&&... args) {
        benchmark::RegisterBenchmark(name, args...)->Unit(benchmark::kMicrosecond);
    };
    reg("ImageAlpha/own", Painter, &RenderServices::imImageSpread_A, false, uint8_t{255});
    reg("ImageAlpha/constant", Painter, &RenderServices::imImageSpread_A2, false, uint8_t{128});
    reg("ImageAlpha/indexOwn", Painter, &RenderServices::imIndexImageSpread_A, true, uint8_t{255});
    reg("Peer/pixmanOverA8R8G8B8", PixmanOver, false);
    reg("Peer/pixmanOverX8InConstant", PixmanOver, true);
}

void printRatios(const std::map<std::string, double>& rates)
{
    // The keys must match the names given in registerAll letter for letter. Both own-alpha
    // painters are measured against the same pixman case, with a lower target for the indexed one.
    bench::printRatioTargets(rates, {
                                        {"ImageAlpha/constant", "Peer/pixmanOverX8InConstant", 0.7},
                                        {"ImageAlpha/own", "Peer/pixmanOverA8R8G8B8", 0.7},
                                        {"ImageAlpha/indexOwn", "Peer/pixmanOverA8R8G8B8", 0.5},
                                    });
}

}  // namespace

int main(int argc, char** argv)
{
    // Registration has to come first, because the run works on the benchmarks registered by then.
    registerAll();
    return bench::runWithRates(argc, argv, printRatios);
}
