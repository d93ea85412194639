// The colour p-code library's image encoders on an A4 600 dpi page in page
// mode 2 (record bytes a second: plain records), beside lz4 level 1 and
// zlib level 1 compressing the same bytes; in page mode 0 with the rgbx
// coder beside the coder alone on the same band; the 1-bit kinds (masks in
// device pixels a second, bitmaps in record bytes beside lz4 level 1 on a
// bitmap band), the pre-rotated colour road at 3x, and a call's cost apart
// from its pixels.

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
// Not a multiple of the band height: 7016 rows are 109 full bands of 64 and a last one of 40, so
// band loops have to clip at the page's end.
constexpr int32_t kHeight = 7016;
constexpr int32_t kBand = 64;
// Rounds up so the short last band is counted: (7016 + 63) / 64 = 110, where plain division would
// give 109 and lose the last 40 rows.
constexpr int32_t kBands = (kHeight + kBand - 1) / kBand;

// Output callback given to InitPcodeGlobal. It ignores its arguments and returns 0, so no time
// goes into storing or writing output here.
uint32_t sink(uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t, vora::Rect*, vora::Rect*)
{
    return 0;
}

// A photograph's worth of smooth gradients with a little grain, w x h
// pixels of bytes each.
std::vector<uint8_t> photo(int32_t w, int32_t h, int bytes)
{
    // Widened before multiplying, so the product is not computed in 32-bit int.
    std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(bytes));
    // A fixed seed: each run and each peer gets the same bytes for the same size, which keeps the
    // rates comparable.
    uint32_t grain = 12345;
    size_t i = 0;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            for (int b = 0; b < bytes; ++b) {
                // A linear congruential step; unsigned overflow wraps and is intended. The grain
                // is taken from bits 16 and 17 because the lowest bits of such a generator repeat
                // after a few steps.
                grain = grain * 1103515245u + 12345u;
                // At x = 70, y = 22 the first byte is 70/7 + 22/11 = 12 plus 0 to 3 of grain, the
                // second 70/8 + 2 = 10 plus grain. The cast wraps past 255, so over a wide page
                // the gradient is a sawtooth.
                out[i++] = static_cast<uint8_t>(x / (7 + b) + y / 11 + ((grain >> 16) & 3));
            }
        }
    }
    return out;
}

// The encoder state for one page. dev holds raw pointers to the global and target members beside
// it, so a Page must stay where it was built and outlive every encoder call; a copy's dev would
// still point into the first object. The caller fills in the image and matrix before encode.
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
    // Encodes the page band by band, dropping each band's records.
    void encode(RectEmitter block)
    {
        for (int32_t band = 0; band < kBands; ++band) {
            const int32_t top = band * kBand;
            // The last row is inclusive, as is the right edge kWidth - 1. Band 109 starts at 6976
            // and ends at min(7016, 7040) - 1 = 7015.
            const int32_t last = std::min(kHeight, top + kBand) - 1;
            benchmark::DoNotOptimize(block(0, kWidth - 1, top, last, &dev));
            CColorBandTbl* table = global.GetBandTbl(static_cast<uint16_t>(band));
            // Done for each band inside the timed loop, so records do not pile up over the page
            // and iterations; the cost of dropping them is therefore part of the measured rate.
            table->VORAPcodeFreeBlock();
            table->DisposeBuffers();
        }
    }
};

// One image placement: the source's size in pixels, its depth and its turn. The image is scaled by
// width alone, so width and height should keep the page's proportions.
struct Case {
    int32_t imageWidth;
    int32_t imageHeight;
    uint8_t depth;
    double degrees;
};

void encodes(benchmark::State& state, const Case& c, int32_t mode)
{
    // 255 is a marker here, not a bit count: it selects one byte a pixel, the gray page space and
    // the gray encoder. Other depths take four bytes a pixel and the colour encoder.
    const bool gray = c.depth == 255;
    const int bytes = gray ? 1 : 4;
    // Must live until the loop ends, since the image below points into it.
    std::vector<uint8_t> pixels = photo(c.imageWidth, c.imageHeight, bytes);
    Page page(mode, gray ? kPageSpaceGray : kPageSpaceColour);
    page.dev.image = vora::VORAImage{pixels.data(), c.imageWidth, c.imageHeight, c.imageWidth * bytes, c.depth};
    // Image pixels per device pixel, the inverse of the magnification: a 2480 pixel wide image on
    // 4960 gives 0.5, which is the 2x case.
    const double scale = static_cast<double>(c.imageWidth) / kWidth;
    const double r = c.degrees * 3.14159265358979 / 180;
    // To 16.16 fixed point, cut toward zero so the two sine entries keep equal size with opposite
    // signs. At 30 degrees and scale 0.5 the cosine entry is 0.43301 * 65536 = 28377.9, stored as
    // 28377.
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
        page.encode(block);
        // Counts the page's record bytes, not the source image's, so 2x and unit cases compare
        // directly. A colour page is 139,197,440 bytes; 16 iterations would already overflow 32
        // bits.
        done += int64_t{kWidth} * kHeight * bytes;
    }
    state.SetItemsProcessed(done);
}

// The cost of a call apart from its pixels: Raster calls of one pixel of
// a small colour image, 1000 into a band before its records are dropped.
void callOverhead(benchmark::State& state)
{
    std::vector<uint8_t> pixels = photo(16, 16, 4);
    Page page(2, kPageSpaceColour);
    page.dev.image = vora::VORAImage{pixels.data(), 16, 16, 64, 24};
    page.dev.scaleMatrix = {65536, 0, 0, 65536, 0, 0};
    int64_t done = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < 1000; ++i) {
            // Equal first and second arguments make an inclusive span of one pixel. The row i %
            // kBand stays in 0 to 63, so all records land in band 0, the one table emptied below.
            benchmark::DoNotOptimize(pcode::encode::SetPCodeImageRaster(i % 16, i % 16, i % kBand, &page.dev));
        }
        CColorBandTbl* table = page.global.GetBandTbl(0);
        table->VORAPcodeFreeBlock();
        table->DisposeBuffers();
        // Items are calls, not bytes; each carries a thousandth of the cost of dropping the band.
        done += 1000;
    }
    state.SetItemsProcessed(done);
}

// Text-like 1-bit rows of w x h pixels: lines of glyph cells of strokes.
std::vector<uint8_t> textBits(int32_t w, int32_t h)
{
    const int32_t rowBytes = (w + 7) / 8;
    std::vector<uint8_t> out(static_cast<size_t>(rowBytes) * static_cast<size_t>(h), 0);
    for (int32_t y = 0; y < h; ++y) {
        // A text line takes 100 rows, with ink possible in rows 20 to 79 and the rest blank, which
        // gives the coders long empty runs.
        const int32_t inLine = y % 100;
        if (inLine < 20 || inLine >= 80) {
            continue;
        }
        for (int32_t x = 0; x < w; ++x) {
            // Hashes the cell's number, so a cell keeps its shape on all its rows. At most 141
            // cells fit across, below the factor 1000, so numbers do not collide between lines.
            // Cell 0 hashes to 0 and stays blank.
            const auto cell = static_cast<uint32_t>((y / 100) * 1000 + x / 50) * 2654435761u;
            const int32_t cx = x % 50;
            const bool stem = (cell >> 28 & 1) != 0 && cx >= 10 && cx < 17;
            const bool bar = (cell >> 29 & 1) != 0 && inLine >= 44 && inLine < 51 && cx >= 5 && cx < 40;
            // A disc of radius about 12 round column 28, row 55 of the cell.
            const bool bowl = (cell >> 30 & 1) != 0 && (cx - 28) * (cx - 28) + (inLine - 55) * (inLine - 55) < 150;
            if (stem || bar || bowl) {
                // The leftmost pixel is the top bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
                out[static_cast<size_t>(y) * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    return out;
}

// The A4 page's worth of text-like bits, upright or lying (turned a
// quarter onto the page).
const std::vector<uint8_t>& pageBits(bool lying = false)
{
    // Both pages are built on the first call, whichever is asked for, and then shared by the 1-bit
    // benchmarks. Callers fetch them before their timed loops.
    static const std::vector<uint8_t> upright = textBits(kWidth, kHeight);
    static const std::vector<uint8_t> side = textBits(kHeight, kWidth);
    return lying ? side : upright;
}

constexpr int64_t kBitmapRowBytes = (kWidth + 7) / 8;

// A 1-bit kind over the whole page: items are device pixels (masks) or
// record bytes (bitmaps).
void oneBit(benchmark::State& state, RectEmitter block, GDMatrix m, bool pixels, bool lying = false)
{
    Page page(2, kPageSpaceColour);
    const int32_t w = lying ? kHeight : kWidth;
    const int32_t h = lying ? kWidth : kHeight;
    // The cast drops const from bits shared with other benchmarks, so an encoder run here must not
    // write to its source. The row length has to match the rounding in textBits.
    page.dev.image = vora::VORAImage{const_cast<uint8_t*>(pageBits(lying).data()), w, h, (w + 7) / 8, 1};
    page.dev.scaleMatrix = m;
    // Bitmaps are copied, not pointed at.
    page.dev.imageDataState = 0;
    int64_t done = 0;
    for (auto _ : state) {
        page.encode(block);
        // A mask page counts 34,799,360 pixels, a bitmap page 620 * 7016 = 4,349,920 bytes, so the
        // two kinds' rates do not compare. A lying bitmap has the same byte count: 877 * 4960.
        done += pixels ? int64_t{kWidth} * kHeight : kBitmapRowBytes * kHeight;
    }
    state.SetItemsProcessed(done);
}

void lz4Level1Bits(benchmark::State& state)
{
    const std::vector<uint8_t>& bits = pageBits();
    const auto bandSize = static_cast<int>(kBitmapRowBytes * kBand);
    std::vector<char> out(static_cast<size_t>(LZ4_compressBound(bandSize)));
    int64_t done = 0;
    for (auto _ : state) {
        for (int32_t band = 0; band < kBands; ++band) {
            const size_t at = static_cast<size_t>(band) * static_cast<size_t>(bandSize);
            // The last band is short: 24,800 bytes (40 rows of 620) instead of 39,680. Without the
            // limit lz4 would read past the bits.
            const int n = static_cast<int>(std::min(bits.size() - at, static_cast<size_t>(bandSize)));
            benchmark::DoNotOptimize(LZ4_compress_default(reinterpret_cast<const char*>(bits.data() + at), out.data(),
                                                          n, static_cast<int>(out.size())));
            done += n;
        }
    }
    state.SetItemsProcessed(done);
}

// The pre-rotated colour road: a third-size photograph magnified 3 times
// (the placement's scales, the unturned walk, its origin at 0, 0).
void placedColour(benchmark::State& state)
{
    // Rounded up so three times the image covers the page: 1654 * 3 = 4962 columns and 2339 * 3 =
    // 7017 rows.
    const int32_t w = kWidth / 3 + 1;
    const int32_t h = kHeight / 3 + 1;
    std::vector<uint8_t> pixels = photo(w, h, 4);
    Page page(2, kPageSpaceColour);
    page.dev.image = vora::VORAImage{pixels.data(), w, h, w * 4, 24};
    page.dev.scaleMatrix = {3, 3, 3, 0, 0, 0};
    page.dev.gdiRule = -1;
    int64_t done = 0;
    for (auto _ : state) {
        page.encode(pcode::encode::SetPCodeImageBlock_I);
        done += int64_t{kWidth} * kHeight * 4;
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
        // The same band is compressed 110 times, the last one at full height too. The byte count
        // follows what is really compressed, so the rate stays right.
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
            // compress2 reads this as the room available and overwrites it with the compressed
            // size. It must be reset for each band, or the next call would see only the previous
            // result's size as its room.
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
            // The coder's result belongs to the caller and is freed for each band, after
            // DoNotOptimize has used the pointer.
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
BENCHMARK_CAPTURE(oneBit, mask_unit, pcode::encode::SetPCodeMaskImageBlock, GDMatrix{65536, 0, 0, 65536, 0, 0}, true)
    ->Unit(benchmark::kMillisecond);
// 32768 is 0.5 in 16.16: half an image pixel per device pixel.
BENCHMARK_CAPTURE(oneBit, mask_2x, pcode::encode::SetPCodeMaskImageBlock, GDMatrix{32768, 0, 0, 32768, 0, 0}, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(oneBit, mask_placed_3x, pcode::encode::SetPCodeMaskImageBlock_I, GDMatrix{3, 3, 3, 0, 0, 0}, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(oneBit, bitmap_unit_copy, pcode::encode::SetPCodeBitmapBlock, GDMatrix{65536, 0, 0, 65536, 0, 0},
                  false)
    ->Unit(benchmark::kMillisecond);
// The turns' translations put the page's bitmap under the page.
BENCHMARK_CAPTURE(oneBit, bitmap_90, pcode::encode::SetPCode90BitmapBlock, GDMatrix{0, 0, 0, 0, (kHeight - 1) * 16, 0},
                  false, true)
    ->Unit(benchmark::kMillisecond);
// A half turn starts from the far corner: last column 4959 and last row 7015, each times 16.
BENCHMARK_CAPTURE(oneBit, bitmap_180, pcode::encode::SetPCode180BitmapBlock,
                  GDMatrix{0, 0, 0, 0, (kWidth - 1) * 16, (kHeight - 1) * 16}, false)
    ->Unit(benchmark::kMillisecond);
// The lying image is 4960 rows high, so its last row 4959 is the offset, times 16.
BENCHMARK_CAPTURE(oneBit, bitmap_270, pcode::encode::SetPCode270BitmapBlock, GDMatrix{0, 0, 0, 0, 0, (kWidth - 1) * 16},
                  false, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(placedColour)->Unit(benchmark::kMillisecond);
BENCHMARK(callOverhead)->Unit(benchmark::kMicrosecond);
BENCHMARK(lz4Level1)->Unit(benchmark::kMillisecond);
BENCHMARK(lz4Level1Bits)->Unit(benchmark::kMillisecond);
BENCHMARK(zlibLevel1)->Unit(benchmark::kMillisecond);
BENCHMARK(rgbxCoderAlone)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runWithRates(argc, argv, [](const std::map<std::string, double>& rates) {
        // Rows are looked up by registered name, function then capture name after a slash, so
        // renaming a benchmark means changing its rows here. Both names in a row must count the
        // same kind of item; the masks, counted in pixels, and callOverhead, counted in calls,
        // have no row.
        bench::printRatioTargets(rates, {
                                            {"encodes/colour_unit", "lz4Level1", 1.5},
                                            {"encodes/colour_2x", "lz4Level1", 1.5},
                                            {"encodes/colour_30deg", "lz4Level1", 1.0},
                                            {"encodes/gray_2x", "lz4Level1", 1.5},
                                            {"encodes/colour_unit", "zlibLevel1", 0},
                                            {"encodes/colour_unit_rgbx_coder", "rgbxCoderAlone", 0.8},
                                            {"oneBit/bitmap_unit_copy", "lz4Level1Bits", 1.0},
                                            {"oneBit/bitmap_90", "oneBit/bitmap_unit_copy", 0.5},
                                            {"oneBit/bitmap_180", "oneBit/bitmap_unit_copy", 0.5},
                                            {"oneBit/bitmap_270", "oneBit/bitmap_unit_copy", 0.5},
                                            {"placedColour", "lz4Level1", 1.5},
                                        });
    });
}
