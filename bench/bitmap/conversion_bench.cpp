// The bitmap path's pixel conversions on 600 dpi bands beside their peers in
// the same run: the copy forms of convertData beside memcpy of the same
// bytes, the quarter turn beside pixman's 90-degree rotated SRC composite of
// the same band, and the luminance and halftone rows beside plain per-pixel
// loops. The ratios are printed at the end.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/rate_reporter.h"
#include "filter/bitmap/halftone.h"
#include "filter/bitmap/pixel_conversion.h"

namespace {

namespace fb = filter::bitmap;

// An A4 sheet at 600 dpi is 4960 dots wide; 1024 lines stand for its height
// (a quarter-turned band reads one dot of every line).
constexpr int kWidth = 4960;
constexpr int kHeight = 1024;
// Blank dots on each side of the sheet: an upright row is 4960 + 2 * 40 = 5040 pixels and a turned
// one 1024 + 80 = 1104.
constexpr int kMargin = 40;
constexpr int kBandStart = 128;  // a band of data lines only
// Pixels converted per iteration, the basis of all rates: 4960 * 64 = 317440 for an upright band,
// and 1024 * 64 = 65536 for a turned one below.
constexpr int64_t kBandPixels = int64_t{kWidth} * fb::kBandLines;
constexpr int64_t kTurnPixels = int64_t{kHeight} * fb::kBandLines;

std::vector<uint8_t> randomBytes(size_t n)
{
    // The fixed seed gives the same bytes on every run, so rates from different runs are for the
    // same input.
    std::mt19937 rng(4848);
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes) {
        b = static_cast<uint8_t>(rng());
    }
    return bytes;
}

// Bytes of a row rounded up to a multiple of 8: 1001 gray pixels give (1001 + 7) / 8 * 8 = 1008.
// This also meets pixman's demand that a stride be a multiple of 4.
int rowBytesOf(int pixels, int pixelBytes)
{
    return (pixels * pixelBytes + 7) / 8 * 8;
}

// Counts pixels, not bytes, as the items, so that gray, colour and bit-packed forms can be
// compared by one rate. The count must match what one iteration of the caller's loop handles.
void perPixel(benchmark::State& state, int64_t pixels)
{
    state.SetItemsProcessed(state.iterations() * pixels);
}

// Filled on the first call and then shared, so that a conversion and its peer read the same bytes.
// Nobody may write to it, or later benchmarks would see other input.
const std::vector<uint8_t>& rgbSheet()
{
    static const std::vector<uint8_t> sheet = randomBytes(size_t{4} * kWidth * kHeight);
    return sheet;
}

const std::vector<uint8_t>& graySheet()
{
    static const std::vector<uint8_t> sheet = randomBytes(size_t{kWidth} * kHeight);
    return sheet;
}

// One band of a form: colour (RGBX, or XRGB with the model's own colour
// module) or gray, upright or turned.
void band(benchmark::State& state, bool color, bool turn, bool xrgb = false)
{
    const int pixelBytes = color ? 4 : 1;
    const auto& sheet = color ? rgbSheet() : graySheet();
    // A quarter turn swaps the axes: the sheet's 1024 lines become the row, and its 4960 columns
    // the length of the page, 5040 lines with both margins.
    const int across = turn ? kHeight : kWidth;
    const int dstRowBytes = rowBytesOf(across + 2 * kMargin, pixelBytes);
    const int pageLines = (turn ? kWidth : kHeight) + 2 * kMargin;
    // Sized before the timed loop, so that allocation is not part of the rate.
    std::vector<uint8_t> out(size_t{fb::kBandLines} * static_cast<size_t>(dstRowBytes));
    const fb::BandSetup setup{kMargin, false};
    for (auto _ : state) {
        // The source stride has no padding, while the destination rows are padded by rowBytesOf;
        // the last argument selects the quarter turn.
        fb::convertData(setup, color, xrgb, false, sheet.data(), out.data(), kBandStart, kWidth * pixelBytes, kWidth,
                        kHeight, dstRowBytes, 0, pageLines, 0x11, turn ? 1 : 0);
        // Makes the compiler treat the output as used, so it cannot drop the work being timed.
        benchmark::DoNotOptimize(out.data());
    }
    perPixel(state, turn ? kTurnPixels : kBandPixels);
}

void BandRGBX(benchmark::State& state)
{
    band(state, true, false);
}

void BandXRGB(benchmark::State& state)
{
    band(state, true, false, true);
}

void BandGray(benchmark::State& state)
{
    band(state, false, false);
}

void TurnRGBX(benchmark::State& state)
{
    band(state, true, true);
}

void TurnGray(benchmark::State& state)
{
    band(state, false, true);
}

// memcpy of the band's source bytes.
void memcpyBand(benchmark::State& state, int pixelBytes)
{
    const auto& sheet = pixelBytes == 4 ? rgbSheet() : graySheet();
    const size_t bytes = static_cast<size_t>(kBandPixels) * static_cast<size_t>(pixelBytes);
    std::vector<uint8_t> out(bytes);
    const uint8_t* from = sheet.data() + size_t{kBandStart} * kWidth * static_cast<size_t>(pixelBytes);
    for (auto _ : state) {
        std::memcpy(out.data(), from, bytes);
        benchmark::DoNotOptimize(out.data());
    }
    perPixel(state, kBandPixels);
}

void MemcpyRGB(benchmark::State& state)
{
    memcpyBand(state, 4);
}

void MemcpyGray(benchmark::State& state)
{
    memcpyBand(state, 1);
}

// pixman's SRC composite of the same 64 source columns turned a quarter
// turn clockwise: destination (x, y) reads source column c + y, line
// h - 1 - x.
void pixmanTurn(benchmark::State& state, pixman_format_code_t format, int pixelBytes)
{
    // pixman's constructor takes a non-const pointer even for an image that is only read. The
    // sheet is just the source of the composite, so the shared bytes stay as they are.
    auto& sheet = const_cast<std::vector<uint8_t>&>(pixelBytes == 4 ? rgbSheet() : graySheet());
    const int stride = kWidth * pixelBytes;
    const int outStride = rowBytesOf(kHeight, pixelBytes);
    std::vector<uint8_t> out(size_t{fb::kBandLines} * static_cast<size_t>(outStride));
    pixman_image_t* src =
        pixman_image_create_bits(format, kWidth, kHeight, reinterpret_cast<uint32_t*>(sheet.data()), stride);
    pixman_image_t* dst =
        pixman_image_create_bits(format, kHeight, fb::kBandLines, reinterpret_cast<uint32_t*>(out.data()), outStride);
    pixman_transform_t t;
    // The transform maps destination to source. With cosine 0 and sine -1 it gives source x = y
    // and source y = -x.
    pixman_transform_init_rotate(&t, 0, pixman_int_to_fixed(-1));
    pixman_transform_translate(&t, nullptr, 0, pixman_int_to_fixed(kHeight));
    pixman_image_set_transform(src, &t);
    // The mapping is one pixel to one pixel, so nearest sampling reads the exact source pixel and
    // no interpolation is timed.
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
    const int column = kBandStart - kMargin;
    for (auto _ : state) {
        // The source offset is applied before the transform, in destination space; that is why the
        // column is passed as the y offset although it selects a source x.
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, column, 0, 0, 0, 0, kHeight, fb::kBandLines);
        benchmark::DoNotOptimize(out.data());
    }
    // Frees only the image objects; the pixels belong to the sheet and to the vector.
    pixman_image_unref(src);
    pixman_image_unref(dst);
    perPixel(state, kTurnPixels);
}

void PixmanTurn32(benchmark::State& state)
{
    // Source and destination share one format, so the composite only moves pixels and converts
    // nothing.
    pixmanTurn(state, PIXMAN_x8r8g8b8, 4);
}

void PixmanTurn8(benchmark::State& state)
{
    pixmanTurn(state, PIXMAN_a8, 1);
}

// Luminance: ink-gray rows, the gray band of an RGB sheet, bi-level rows.
void InkGrayRows(benchmark::State& state)
{
    // One byte a pixel and no margins, unlike GrayBandFromRGB, whose rows are 5040 bytes.
    std::vector<uint8_t> out(static_cast<size_t>(kBandPixels));
    for (auto _ : state) {
        fb::convertRGBtoGray(rgbSheet().data(), out.data(), size_t{4} * kWidth, kWidth, fb::kBandLines);
        benchmark::DoNotOptimize(out.data());
    }
    perPixel(state, kBandPixels);
}

void GrayBandFromRGB(benchmark::State& state)
{
    const int dstRowBytes = rowBytesOf(kWidth + 2 * kMargin, 1);
    std::vector<uint8_t> out(size_t{fb::kBandLines} * static_cast<size_t>(dstRowBytes));
    const fb::BandSetup setup{kMargin, false};
    for (auto _ : state) {
        fb::convertDataMono0GCRGBtoGray(setup, rgbSheet().data(), out.data(), kBandStart, 4 * kWidth, kWidth, kHeight,
                                        dstRowBytes, 0, kHeight + 2 * kMargin, 0);
        benchmark::DoNotOptimize(out.data());
    }
    perPixel(state, kBandPixels);
}

void BitRowsFromRGB(benchmark::State& state)
{
    // Eight pixels share a byte: 620 bytes a row, and 39680 for the band.
    std::vector<uint8_t> out(static_cast<size_t>(kBandPixels / 8));
    for (auto _ : state) {
        fb::convertRGBtoBit(rgbSheet().data(), out.data(), size_t{4} * kWidth, kWidth, fb::kBandLines);
        benchmark::DoNotOptimize(out.data());
    }
    perPixel(state, kBandPixels);
}

// The plain loop: one luminance a pixel, truncated to ink gray.
void ReferenceLuminance(benchmark::State& state)
{
    std::vector<uint8_t> out(static_cast<size_t>(kBandPixels));
    for (auto _ : state) {
        const uint8_t* sp = rgbSheet().data();
        for (int64_t i = 0; i < kBandPixels; ++i, sp += 4) {
            const double l = fb::luminance(sp[0], sp[1], sp[2]);
            // Ink gray is inverted, so white becomes 0: a luminance of 100.4 gives 154.6, stored
            // as 154. A luminance above 255 is caught first because converting a negative double
            // to an unsigned byte is undefined.
            out[static_cast<size_t>(i)] = l > 255.0 ? 0 : static_cast<uint8_t>(255.0 - l);
        }
        benchmark::DoNotOptimize(out.data());
    }
    perPixel(state, kBandPixels);
}

// A dither record of w thresholds a row and h rows, thresholds spread over
// 0..254.
std::vector<uint8_t> ditherRecord(int w, int h)
{
    // The header holds width and height as 16-bit numbers, high byte first, followed by two zero
    // bytes; a width of 48 is stored as 0, 48. The thresholds follow row by row.
    std::vector<uint8_t> record{static_cast<uint8_t>(w >> 8),
                                static_cast<uint8_t>(w),
                                static_cast<uint8_t>(h >> 8),
                                static_cast<uint8_t>(h),
                                0,
                                0};
    // With a fixed seed, equal sizes give equal records, so Halftone1Bit and ReferenceHalftone
    // work with the same thresholds.
    std::mt19937 rng(16);
    for (int i = 0; i < w * h; ++i) {
        record.push_back(static_cast<uint8_t>(rng() % 255));
    }
    return record;
}

void Halftone1Bit(benchmark::State& state)
{
    const auto record = ditherRecord(16, 16);
    std::vector<uint8_t> out(static_cast<size_t>(kBandPixels / 8));
    for (auto _ : state) {
        fb::MakeBareImage(record, false, kWidth, fb::kBandLines, graySheet().data(), out.data(), 0, 128, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    perPixel(state, kBandPixels);
}

void Halftone2Bit(benchmark::State& state)
{
    const auto record = ditherRecord(48, 16);
    // Two bits a pixel put four pixels in a byte, twice the output of the 1-bit form.
    std::vector<uint8_t> out(static_cast<size_t>(kBandPixels / 4));
    for (auto _ : state) {
        // Clearing the buffer is inside the timed loop and counts towards the rate, as it does in
        // ReferenceHalftone.
        std::memset(out.data(), 0, out.size());
        fb::MakePGIImage(record, false, kWidth, fb::kBandLines, graySheet().data(), out.data(), 0, 128, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    perPixel(state, kBandPixels);
}

// The plain loop: a threshold looked up by position for every pixel.
void ReferenceHalftone(benchmark::State& state)
{
    const auto record = ditherRecord(16, 16);
    const uint8_t* t = record.data() + fb::kDitherHeaderBytes;
    const size_t pitch = kWidth / 8;
    std::vector<uint8_t> out(static_cast<size_t>(kBandPixels / 8));
    for (auto _ : state) {
        // The loop below only sets bits, so dots from the previous iteration would remain without
        // this.
        std::memset(out.data(), 0, out.size());
        const uint8_t* sp = graySheet().data();
        for (int y = 0; y < fb::kBandLines; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t v = *sp++;
                // The thresholds repeat every 16 pixels both ways: for y = 3 and x = 21 the index
                // is 131 % 16 * 16 + 21 % 16 = 3 * 16 + 5 = 53. A value of 255 sets no dot
                // whatever the threshold.
                if (v != 255 && v <= t[(y + 128) % 16 * 16 + x % 16]) {
                    // The leftmost pixel is the highest bit: x = 21 falls in byte 2 of the row,
                    // with mask 0x80 >> 5 = 0x04.
                    out[static_cast<size_t>(y) * pitch + static_cast<size_t>(x >> 3)] |=
                        static_cast<uint8_t>(0x80u >> (x & 7));
                }
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    perPixel(state, kBandPixels);
}

// Looks results up by the names registered in main, so a benchmark renamed there must be renamed
// here too. The pairs given 0 are the five that the loop below judges by absolute rate.
void printRatios(const std::map<std::string, double>& rates)
{
    bench::printRatioTargets(rates, {
                                        {"BandRGBX", "MemcpyRGB", 0.15},
                                        {"BandXRGB", "MemcpyRGB", 0.15},
                                        {"BandGray", "MemcpyGray", 0.15},
                                        {"TurnRGBX", "PixmanTurn32", 0.5},
                                        {"TurnGray", "PixmanTurn8", 0.5},
                                        {"InkGrayRows", "ReferenceLuminance", 0},
                                        {"GrayBandFromRGB", "ReferenceLuminance", 0},
                                        {"BitRowsFromRGB", "ReferenceLuminance", 0},
                                        {"Halftone1Bit", "ReferenceHalftone", 0},
                                        {"Halftone2Bit", "ReferenceHalftone", 0},
                                    });
    std::printf("\n");
    for (const char* name : {"InkGrayRows", "GrayBandFromRGB", "BitRowsFromRGB", "Halftone1Bit", "Halftone2Bit"}) {
        const auto it = rates.find(name);
        // A benchmark that did not run has no rate and is left out.
        if (it != rates.end()) {
            // The comparison uses the unrounded rate: 299.6 is printed as 300 and still reported
            // as missed.
            std::printf("%-16s %6.0f Mpx/s (target >= 300) %s\n", name, it->second,
                        it->second >= 300 ? "met" : "MISSED");
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Each name is registered by hand and must match the strings in printRatios exactly. The
    // benchmark library owns the returned objects, so they are only configured here.
    for (auto* b :
         {benchmark::RegisterBenchmark("BandRGBX", BandRGBX), benchmark::RegisterBenchmark("BandXRGB", BandXRGB),
          benchmark::RegisterBenchmark("BandGray", BandGray), benchmark::RegisterBenchmark("MemcpyRGB", MemcpyRGB),
          benchmark::RegisterBenchmark("MemcpyGray", MemcpyGray), benchmark::RegisterBenchmark("TurnRGBX", TurnRGBX),
          benchmark::RegisterBenchmark("TurnGray", TurnGray),
          benchmark::RegisterBenchmark("PixmanTurn32", PixmanTurn32),
          benchmark::RegisterBenchmark("PixmanTurn8", PixmanTurn8),
          benchmark::RegisterBenchmark("InkGrayRows", InkGrayRows),
          benchmark::RegisterBenchmark("GrayBandFromRGB", GrayBandFromRGB),
          benchmark::RegisterBenchmark("BitRowsFromRGB", BitRowsFromRGB),
          benchmark::RegisterBenchmark("ReferenceLuminance", ReferenceLuminance),
          benchmark::RegisterBenchmark("Halftone1Bit", Halftone1Bit),
          benchmark::RegisterBenchmark("Halftone2Bit", Halftone2Bit),
          benchmark::RegisterBenchmark("ReferenceHalftone", ReferenceHalftone)}) {
        b->Unit(benchmark::kMicrosecond);
    }
    return bench::runWithRates(argc, argv, printRatios);
}
