// Mark bitmap transfers: each pixel form a vector device sends a mark in,
// made from a page-wide strip of a mark bitmap (4960 x 256 premultiplied
// R, G, B, A, about a third of it marked as a text stamp's strip is),
// beside memcpy of the same bitmap. Rates count the bitmap's bytes read.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "filter/security/mark_transfer.h"

namespace {

using filter::security::MarkPixels;

constexpr int32_t kWidth = 4960;
constexpr int32_t kHeight = 256;
constexpr size_t kPixels = size_t{kWidth} * kHeight;

// Runs of white and of a dark blue-gray, seeded.
const std::vector<uint8_t>& strip()
{
    static const std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> p(kPixels * 4, 255);
        uint32_t x = 0x9E3779B9u;
        for (size_t i = 0; i < kPixels;) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            const size_t run = 4 + (x & 31);
            const bool marked = (x >> 8) % 3 == 0;
            for (size_t k = 0; k < run && i < kPixels; ++k, ++i) {
                if (marked) {
                    p[i * 4] = 40;
                    p[i * 4 + 1] = 60;
                    p[i * 4 + 2] = static_cast<uint8_t>(90 + (x >> 24) % 100);
                }
            }
        }
        return p;
    }();
    return pixels;
}

MarkPixels mark()
{
    return {strip().data(), kWidth, kHeight};
}

void rate(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPixels * 4));
}

void BM_Memcpy(benchmark::State& state)
{
    std::vector<uint8_t> out(kPixels * 4);
    for (auto _ : state) {
        std::memcpy(out.data(), strip().data(), out.size());
        benchmark::ClobberMemory();
    }
    rate(state);
}
BENCHMARK(BM_Memcpy);

// The alpha forms: colour (R, G, B, A) and gray.
void BM_AlphaPixels(benchmark::State& state, bool gray)
{
    std::vector<uint8_t> out(kPixels * 4);
    for (auto _ : state) {
        filter::security::toAlphaPixels(mark(), out.data(), 127, gray);
        benchmark::ClobberMemory();
    }
    rate(state);
}
BENCHMARK_CAPTURE(BM_AlphaPixels, colour, false);
BENCHMARK_CAPTURE(BM_AlphaPixels, gray, true);

// The forms without alpha: R, G, B times a strength, three or four bytes.
void BM_StrengthPixels(benchmark::State& state, int outBytes)
{
    std::vector<uint8_t> out(kPixels * 4);
    for (auto _ : state) {
        filter::security::toStrengthPixels(mark(), out.data(), 0.5f, outBytes);
        benchmark::ClobberMemory();
    }
    rate(state);
}
BENCHMARK_CAPTURE(BM_StrengthPixels, rgb, 3);
BENCHMARK_CAPTURE(BM_StrengthPixels, rgbx, 4);

// The page language's toner bytes and the library's gray bytes, scaled
// and thresholded.
void BM_TonerBytes(benchmark::State& state, bool threshold)
{
    std::vector<uint8_t> out(kPixels);
    for (auto _ : state) {
        filter::security::toTonerBytes(mark(), out.data(), 0.5f, threshold);
        benchmark::ClobberMemory();
    }
    rate(state);
}
BENCHMARK_CAPTURE(BM_TonerBytes, scaled, false);
BENCHMARK_CAPTURE(BM_TonerBytes, threshold, true);

void BM_GrayBytes(benchmark::State& state, bool threshold)
{
    std::vector<uint8_t> out(kPixels);
    for (auto _ : state) {
        filter::security::toGrayBytes(mark(), out.data(), 0.5f, threshold);
        benchmark::ClobberMemory();
    }
    rate(state);
}
BENCHMARK_CAPTURE(BM_GrayBytes, scaled, false);
BENCHMARK_CAPTURE(BM_GrayBytes, threshold, true);

}  // namespace

BENCHMARK_MAIN();
