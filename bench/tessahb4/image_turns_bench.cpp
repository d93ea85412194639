// Image turns and resampling beside their peers in the same run: a per-pixel
// 1-bit quarter turn, pixman's 90-degree rotated SRC composite (8-bit and
// 32-bit) and nearest-scaled SRC composite, and memcpy of the source bytes;
// the ratios are printed at the end. The unrotated hand-over counts the
// bytes it allocates through the tests' tracked heap.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/keep_heap.h"
#include "bench/rate_reporter.h"
#include "render/core/memory.h"
#include "render/image/quantize.h"
#include "render/image/rotate.h"
#include "render_standin/tracked_heap.h"

namespace {

using render::image::Consume;
using vora::VORAImage;

// A letter page at 600 dpi is 4960 pixels wide; 512 rows keep every block
// under the heap's largest non-mapped size.
constexpr int32_t kWidth = 4960;
// The largest result is the 1.5 x scaled image: 7440 x 768 pixels at four bytes each, 22855680
// bytes.
constexpr int32_t kHeight = 512;
constexpr int64_t kPixels = int64_t{kWidth} * kHeight;

// The seed is fixed, so calls with the same n return the same bytes, and a benchmark and its peer
// work on equal data when their sizes agree.
std::vector<uint8_t> randomBytes(size_t n)
{
    std::mt19937 rng(5353);
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes) {
        b = static_cast<uint8_t>(rng());
    }
    return bytes;
}

// Starts from the default matrix so that fields not set here keep their defaults. With s = 1 the
// coefficients a, b, c, d are 0, 1, -1, 0.
render::GMatrix quarterTurn(float s = 1)
{
    render::GMatrix m = render::defaultGMatrix();
    m.a = 0;
    m.b = s;
    m.c = -s;
    m.d = 0;
    // The type is worked out from the coefficients, so it has to be computed after all four are in
    // place.
    m.type = render::Check_Mat_Type(&m);
    m.scale = s;
    return m;
}

// Call it after the loop, when iterations() holds the final count. Items are pixels, so the
// reported item rate is pixels per second.
void pixelsPerIteration(benchmark::State& state, int64_t pixels)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * pixels);
}

// The family call with the source kept, its result released.
template <class Turn>
void runTurn(benchmark::State& state, int bitsPerPixel, uint8_t depth, Turn turn)
{
    // Rounds up to whole bytes: 620 for 1 bit, 4960 for 8 and 19840 for 32. Storage bits and depth
    // are separate arguments because the colour image stores 32 bits per pixel but is declared
    // with depth 24.
    const int32_t rowBytes = static_cast<int32_t>((int64_t{kWidth} * bitsPerPixel + 7) / 8);
    std::vector<uint8_t> bytes = randomBytes(static_cast<size_t>(rowBytes) * kHeight);
    for (auto _ : state) {
        // The descriptor is rebuilt each round because the turn receives it by non-const pointer.
        // The pixels can be reused, as the callers pass kKeep.
        VORAImage image{bytes.data(), kWidth, kHeight, rowBytes, depth};
        render::image::Rotated result = turn(&image);
        benchmark::DoNotOptimize(result);
        // The result's pixels are released by hand, inside the timed part, so allocation and
        // release count in the rate.
        render::VORAMem_Free(result->baseAddr);
    }
    pixelsPerIteration(state, kPixels);
}

void Turn1Bit(benchmark::State& state)
{
    const render::GMatrix m = quarterTurn();
    runTurn(state, 1, 1, [&](VORAImage* image) { return render::image::Rotate1bitImage(image, &m, Consume::kKeep); });
}

void Turn8Bit(benchmark::State& state)
{
    const render::GMatrix m = quarterTurn();
    runTurn(state, 8, 8,
            [&](VORAImage* image) { return render::image::Rotate8bitImage(image, &m, Consume::kKeep, 8); });
}

void Turn32Bit(benchmark::State& state)
{
    const render::GMatrix m = quarterTurn();
    runTurn(state, 32, 24, [&](VORAImage* image) { return render::image::RotateRGBImage(image, &m, Consume::kKeep); });
}

// 1.5 x nearest, unturned: counted in result pixels.
void Scale32Bit(benchmark::State& state)
{
    render::GMatrix m = render::defaultGMatrix();
    m.a = m.d = 1.5F;
    m.type = render::Check_Mat_Type(&m);
    m.scale = 1.5F;
    std::vector<uint8_t> bytes = randomBytes(4 * static_cast<size_t>(kPixels));
    for (auto _ : state) {
        // Scaling needs the source handed over; a copy per round is timed apart.
        state.PauseTiming();
        // kTake hands this block over to the call, so it comes from the library's allocator and
        // not from the vector, and a new one is needed each round.
        auto* data = static_cast<uint8_t*>(render::VORAMem_Alloc(static_cast<uint32_t>(bytes.size()), 0));
        std::memcpy(data, bytes.data(), bytes.size());
        state.ResumeTiming();
        VORAImage image{data, kWidth, kHeight, 4 * kWidth, 24};
        render::image::Rotated result = render::image::RotateRGBImage(&image, &m, Consume::kTake);
        benchmark::DoNotOptimize(result);
        // Only the result is freed here; the source block went with kTake.
        render::VORAMem_Free(result->baseAddr);
    }
    // Result pixels are 7440 x 768 = 5713920 per round, the same count pixmanComposite uses for
    // its scaled case.
    pixelsPerIteration(state, static_cast<int64_t>(kWidth * 3 / 2) * (kHeight * 3 / 2));
}

// Two thirds in each direction: counted in source pixels.
void Quantize8Bit(benchmark::State& state)
{
    std::vector<uint8_t> bytes = randomBytes(static_cast<size_t>(kPixels));
    for (auto _ : state) {
        state.PauseTiming();
        auto* data = static_cast<uint8_t*>(render::VORAMem_Alloc(static_cast<uint32_t>(bytes.size()), 0));
        std::memcpy(data, bytes.data(), bytes.size());
        state.ResumeTiming();
        VORAImage image{data, kWidth, kHeight, kWidth, 8};
        // Multiplying before dividing keeps the integer sizes close to two thirds: 9920 / 3 gives
        // 3306 and 1024 / 3 gives 341.
        benchmark::DoNotOptimize(render::image::Quantize_Image(&image, kWidth * 2 / 3, kHeight * 2 / 3));
        // Frees through the descriptor and not through data, since the call gets the descriptor by
        // pointer and the pixels are whatever it refers to afterwards.
        render::VORAMem_Free(image.baseAddr);
    }
    pixelsPerIteration(state, kPixels);
}

// The plain per-pixel quarter turn of a 1-bit image.
void Reference1Bit(benchmark::State& state)
{
    const size_t rowBytes = (kWidth + 7) / 8;
    const size_t outRow = (kHeight + 7) / 8;
    std::vector<uint8_t> bytes = randomBytes(rowBytes * kHeight);
    // The turned image has kWidth rows of kHeight pixels: 4960 rows of 64 bytes.
    std::vector<uint8_t> out(outRow * kWidth);
    for (auto _ : state) {
        // The loop below only sets bits, so without clearing, ones from the previous round would
        // remain.
        std::memset(out.data(), 0, out.size());
        for (int32_t y = 0; y < kWidth; ++y) {
            for (int32_t x = 0; x < kHeight; ++x) {
                const int32_t sx = y;
                // The source row runs backwards as x grows: result pixel (0, 0) comes from column
                // 0 of the last row, 511.
                const int32_t sy = kHeight - 1 - x;
                // The leftmost pixel is the highest bit of its byte. For sx = 10 that is byte 1,
                // shifted right by 5.
                if (((bytes[static_cast<size_t>(sy) * rowBytes + static_cast<size_t>(sx >> 3)] >> (7 - (sx & 7))) &
                     1) != 0) {
                    // Same bit order on output: x = 10 sets 0x20 in byte 1 of the row.
                    out[static_cast<size_t>(y) * outRow + static_cast<size_t>(x >> 3)] |=
                        static_cast<uint8_t>(0x80 >> (x & 7));
                }
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    pixelsPerIteration(state, kPixels);
}

// pixman's SRC composite of the source turned by 90 degrees (or scaled).
void pixmanComposite(benchmark::State& state, pixman_format_code_t format, int bytesPerPixel, bool rotate, double scale)
{
    const int32_t w = kWidth;
    const int32_t h = kHeight;
    // A turn swaps the sides, giving 512 x 4960; scaling by 1.5 gives 7440 x 768.
    const int32_t outW = rotate ? h : static_cast<int32_t>(w * scale);
    const int32_t outH = rotate ? w : static_cast<int32_t>(h * scale);
    // pixman addresses rows in 32-bit words, so strides are rounded up to a multiple of four
    // bytes.
    const int32_t stride = (w * bytesPerPixel + 3) / 4 * 4;
    const int32_t outStride = (outW * bytesPerPixel + 3) / 4 * 4;
    std::vector<uint8_t> bytes = randomBytes(static_cast<size_t>(stride) * h);
    std::vector<uint8_t> out(static_cast<size_t>(outStride) * outH);
    // pixman uses the vector's memory directly and does not copy it, so bytes and out must outlive
    // both images; they are unreferenced before the vectors go out of scope.
    pixman_image_t* src = pixman_image_create_bits(format, w, h, reinterpret_cast<uint32_t*>(bytes.data()), stride);
    pixman_image_t* dst =
        pixman_image_create_bits(format, outW, outH, reinterpret_cast<uint32_t*>(out.data()), outStride);
    pixman_transform_t t;
    if (rotate) {
        // Destination (x, y) reads source (y, h - 1 - x): the turn of the
        // family's rotate 90 member.
        pixman_transform_init_rotate(&t, 0, pixman_int_to_fixed(-1));
        // The rotation sends (x, y) to (y, -x), and the translation applied after it brings the
        // row back into the image. For the centre of result column 0 the row is 512 - 0.5 = 511.5,
        // inside source row 511.
        pixman_transform_translate(&t, nullptr, 0, pixman_int_to_fixed(h));
    } else {
        // The transform maps result to source, so enlarging by 1.5 takes the inverse, a step of
        // two thirds of a source pixel.
        pixman_transform_init_scale(&t, pixman_double_to_fixed(1.0 / scale), pixman_double_to_fixed(1.0 / scale));
    }
    pixman_image_set_transform(src, &t);
    // Nearest picks one source pixel per result pixel with no blending, the same sampling as
    // Scale32Bit.
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, outW, outH);
        benchmark::DoNotOptimize(out.data());
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    pixelsPerIteration(state, static_cast<int64_t>(outW) * outH);
}

void PixmanTurn8(benchmark::State& state)
{
    pixmanComposite(state, PIXMAN_a8, 1, true, 1);
}

void PixmanTurn32(benchmark::State& state)
{
    pixmanComposite(state, PIXMAN_x8r8g8b8, 4, true, 1);
}

void PixmanScale32(benchmark::State& state)
{
    pixmanComposite(state, PIXMAN_x8r8g8b8, 4, false, 1.5);
}

// Copies as many bytes as Quantize8Bit reads, 2539520, and serves as its yardstick.
void MemcpySource8(benchmark::State& state)
{
    std::vector<uint8_t> bytes = randomBytes(static_cast<size_t>(kPixels));
    std::vector<uint8_t> out(bytes.size());
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(out.data());
    }
    pixelsPerIteration(state, kPixels);
}

void printRatios(const std::map<std::string, double>& rates)
{
    // Each row holds a benchmark, its peer and the target ratio of their rates. The names have to
    // match the strings registered in main, which are the keys of rates.
    bench::printRatioTargets(rates, {
                                        {"Turn1Bit", "Reference1Bit", 4.0},
                                        {"Turn8Bit", "PixmanTurn8", 1.0},
                                        {"Turn32Bit", "PixmanTurn32", 1.0},
                                        {"Scale32Bit", "PixmanScale32", 1.0},
                                        {"Quantize8Bit", "MemcpySource8", 0.1},
                                    });
    // The entry can be absent, for instance when a filter on the command line leaves Turn1Bit out.
    const auto turn = rates.find("Turn1Bit");
    if (turn != rates.end()) {
        // Rates are in millions of pixels per second, so 1500 prints as 1.50 Gpx/s.
        std::printf("1-bit quarter turn %.2f Gpx/s (target >= 1)\n", turn->second / 1000.0);
    }
}

// An unrotated image handed over is shared, not copied.
void printUnrotatedCopy()
{
    // One row of 32-bit pixels, 19840 bytes, is enough, as the point is whether bytes are
    // allocated and not how fast.
    std::vector<uint8_t> bytes = randomBytes(4 * static_cast<size_t>(kWidth));
    // Allocated ahead of the tracked heap, so the image's own block stays out of the count printed
    // below.
    auto* data = static_cast<uint8_t*>(render::VORAMem_Alloc(static_cast<uint32_t>(bytes.size()), 0));
    std::memcpy(data, bytes.data(), bytes.size());
    const render::GMatrix unit = render::defaultGMatrix();
    render_standin::TrackedHeap heap;
    VORAImage image{data, kWidth, 1, 4 * kWidth, 24};
    render::image::Rotated result = render::image::RotateRGBImage(&image, &unit, Consume::kTake);
    std::printf("unrotated hand-over: %llu bytes allocated, data %s\n",
                static_cast<unsigned long long>(heap.allocatedBytes()),
                result && result->baseAddr == data ? "shared" : "copied");
    // One release is enough: when the data is shared, the result's block is the block allocated
    // above.
    render::VORAMem_Free(result ? result->baseAddr : nullptr);
}

}  // namespace

// Benchmarks are registered by hand because the ratio table looks their rates up by name once the
// run is over.
int main(int argc, char** argv)
{
    // Result blocks come back from the heap each round instead of from the
    // kernel: pixman's peers write into blocks that exist already.
    const bench::KeepHeap keepHeap;
    for (auto* b :
         {benchmark::RegisterBenchmark("Turn1Bit", Turn1Bit), benchmark::RegisterBenchmark("Turn8Bit", Turn8Bit),
          benchmark::RegisterBenchmark("Turn32Bit", Turn32Bit), benchmark::RegisterBenchmark("Scale32Bit", Scale32Bit),
          benchmark::RegisterBenchmark("Quantize8Bit", Quantize8Bit),
          benchmark::RegisterBenchmark("Reference1Bit", Reference1Bit),
          benchmark::RegisterBenchmark("PixmanTurn8", PixmanTurn8),
          benchmark::RegisterBenchmark("PixmanTurn32", PixmanTurn32),
          benchmark::RegisterBenchmark("PixmanScale32", PixmanScale32),
          benchmark::RegisterBenchmark("MemcpySource8", MemcpySource8)}) {
        b->Unit(benchmark::kMillisecond);
    }
    // The callback receives the collected rates; the hand-over check runs there too, apart from
    // the timed benchmarks.
    return bench::runWithRates(argc, argv, [](const std::map<std::string, double>& rates) {
        printRatios(rates);
        printUnrotatedCopy();
    });
}
