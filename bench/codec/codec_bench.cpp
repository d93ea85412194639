// Band plane coders per 64-line band of a 600 dpi A4 plane, beside memcpy
// (the ceiling), zlib level 1 and lz4 level 1 on the same bytes.

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "codec/plane_wrappers.h"
#include "make_planes.h"

namespace {

using codec_bench::kPageHeight;
using codec_bench::kPageWidth;

constexpr uint32_t kBand = 64;

// Both planes are built on the first call, whichever kind is asked for, and then shared by all
// benchmarks, so every coder sees the same bytes. Kind 0 is text; any other value gives the photo.
const std::vector<uint8_t>& plane(int kind)
{
    static const std::vector<uint8_t> text = codec_bench::makeTextPlane(kPageWidth, kPageHeight, 47);
    static const std::vector<uint8_t> photo = codec_bench::makePhotoPlane(kPageWidth, kPageHeight, 48);
    return kind == 0 ? text : photo;
}

// Runs code(band, bandBytes, out) over every band; reports bytes per second
// of input and the output's share of the input.
template <class Code>
void overBands(benchmark::State& state, Code code)
{
    const std::vector<uint8_t>& p = plane(static_cast<int>(state.range(0)));
    const size_t bandBytes = static_cast<size_t>(kPageWidth) * kBand;
    // Twice the band plus 1024 bytes leaves room for data that grows when coded; it is above the
    // worst case of both zlib and lz4.
    std::vector<uint8_t> out(2 * bandBytes + 1024);
    size_t total = 0;
    for (auto _ : state) {
        // Restarted on each pass, so after the loop it holds the output of one pass and the ratio
        // does not depend on the iteration count.
        total = 0;
        for (size_t at = 0; at + bandBytes <= p.size(); at += bandBytes) {
            total += code(p.data() + at, bandBytes, out);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(p.size()));
    // 1 means no saving, and 0.25 means the output is a quarter of the input.
    state.counters["ratio"] = static_cast<double>(total) / static_cast<double>(p.size());
}

void Memcpy(benchmark::State& state)
{
    overBands(state, [](const uint8_t* band, size_t n, std::vector<uint8_t>& out) {
        std::memcpy(out.data(), band, n);
        return n;
    });
}

void Zlib1(benchmark::State& state)
{
    overBands(state, [](const uint8_t* band, size_t n, std::vector<uint8_t>& out) {
        // compress2 reads the buffer's capacity from length and writes the compressed size back
        // into it, so it must be set again for each band.
        uLongf length = static_cast<uLongf>(out.size());
        compress2(out.data(), &length, band, static_cast<uLong>(n), 1);
        return static_cast<size_t>(length);
    });
}

void Lz4Level1(benchmark::State& state)
{
    overBands(state, [](const uint8_t* band, size_t n, std::vector<uint8_t>& out) {
        return static_cast<size_t>(LZ4_compress_default(reinterpret_cast<const char*>(band),
                                                        reinterpret_cast<char*>(out.data()), static_cast<int>(n),
                                                        static_cast<int>(out.size())));
    });
}

// As the band callbacks call them: capacity 64 x W, limit 1000, raw allowed.
size_t sent(int32_t result, size_t n)
{
    // A negative result means the band would go out uncoded, so it is charged at its raw size:
    // with n = 1000, a result of 240 counts 240 and a result of -1 counts 1000.
    return result >= 0 ? static_cast<size_t>(result) : n;
}

void Vip2Rhv2(benchmark::State& state)
{
    // Two bytes for each of the 64 lines, and below a work area of two rows. Both are made once
    // outside the loop and reused for every band, so allocation is not timed.
    std::vector<uint8_t> table(2 * kBand);
    std::vector<uint8_t> work(2 * kPageWidth);
    overBands(state, [&](const uint8_t* band, size_t n, std::vector<uint8_t>& out) {
        // The capacity passed is n, the raw band size, and not the larger size of out, so coded
        // output is limited to what sending the band raw would take.
        return sent(codec::band::CompressPlane(band, kPageWidth, kBand, out.data(), n, work.data(), work.size(),
                                               table.data(), 8, 1000, 0),
                    n);
    });
}

// Same buffers, capacity and limit as Vip2Rhv2, so a difference between the two comes from the
// coder call alone.
void Rep(benchmark::State& state)
{
    std::vector<uint8_t> table(2 * kBand);
    std::vector<uint8_t> work(2 * kPageWidth);
    overBands(state, [&](const uint8_t* band, size_t n, std::vector<uint8_t>& out) {
        return sent(codec::band::CompressPlaneREP(band, kPageWidth, kBand, out.data(), n, work.data(), work.size(),
                                                  table.data(), 8, 1000, 0),
                    n);
    });
}

// A colour band's four planes: text, photo, and the two again.
template <class Code>
void fourPlanes(benchmark::State& state, Code code)
{
    const size_t bandBytes = static_cast<size_t>(kPageWidth) * kBand;
    std::vector<uint8_t> out(2 * bandBytes + 1024);
    size_t total = 0;
    size_t input = 0;
    for (auto _ : state) {
        total = 0;
        input = 0;
        // Moves on eight bands at a time, so one band in eight is coded, four planes at each stop.
        // Testing the size of plane 0 is enough, as both planes are made with the same dimensions.
        for (size_t at = 0; at + bandBytes <= plane(0).size(); at += 8 * bandBytes) {
            for (int k = 0; k < 4; ++k) {
                // k & 1 picks the planes 0, 1, 0, 1: text, photo, text, photo.
                total += code(plane(k & 1).data() + at, bandBytes, out);
                // Input is counted as it is coded, because a pass covers a sample of the plane
                // four times over and the plane's size would give a wrong rate.
                input += bandBytes;
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input));
    state.counters["ratio"] = static_cast<double>(total) / static_cast<double>(input);
}

void ColourBandWrappers(benchmark::State& state)
{
    std::vector<uint8_t> table(2 * kBand);
    std::vector<uint8_t> work(2 * kPageWidth);
    fourPlanes(state, [&](const uint8_t* band, size_t n, std::vector<uint8_t>& out) {
        return sent(codec::band::CompressPlane(band, kPageWidth, kBand, out.data(), n, work.data(), work.size(),
                                               table.data(), 8, 1000, 0),
                    n);
    });
}

// The zlib peer of ColourBandWrappers, on the same bands in the same order.
void ColourBandZlib1(benchmark::State& state)
{
    fourPlanes(state, [](const uint8_t* band, size_t n, std::vector<uint8_t>& out) {
        uLongf length = static_cast<uLongf>(out.size());
        compress2(out.data(), &length, band, static_cast<uLong>(n), 1);
        return static_cast<size_t>(length);
    });
}

}  // namespace

// Argument 0: text plane, 1: photo plane.
BENCHMARK(Memcpy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Zlib1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Lz4Level1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Vip2Rhv2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Rep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// These two take no argument: fourPlanes mixes text and photo itself and never reads state.range.
BENCHMARK(ColourBandWrappers)->Unit(benchmark::kMillisecond);
BENCHMARK(ColourBandZlib1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
