// The photo magnifiers enlarging a seeded 1000 x 750 RGB image: MCub2 by 2,
// MCub3, NMxt3 and CMxt3 by 3 and CMxt2 by 2, beside the scalar reference and
// pixman's BILINEAR and separable cubic filters on the same image, and the
// edge-directed kernels' level count by bit mask beside a cleared counter
// table. Items are output pixels (guide windows for the level counts); the
// allocations counter counts operator new calls inside the magnifier calls.
#include "bench/rate_reporter.h"
#include "cmxt_kernel.h"
#include "magnify_ref/magnify_ref.h"
#include "photo/magnify/magnifiers.h"
#include "photo/qwd/interface_checks.h"
#include "photo/qwd/manager.h"
#include "photo/qwd/sampling.h"
#include "photo/qwd/statistics.h"
#include "qwd_test_units.h"

#include <pixman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {

// Drives each enlarger over the same padded photograph and turns the measured rates into ratios
// and times per image. photo() builds the picture once, Tables prepares the lookup tables a
// magnifier reads, and enlarge() feeds source rows to it through a sliding window. pixmanEnlarge()
// and the manager benchmark enlarge the same pixels by other roads. The replaced global operator
// new bumps this counter, and the loops read it before and after their magnifier calls. main
// passes printRatios on to compare the collected rates with their targets.
std::atomic<long> allocations{0};

}  // namespace

// Out of line, so that no caller sees new and free meet.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    // Relaxed order is enough because only the total matters and no other data is published
    // through the counter. The default new[] forwards here, so arrays are counted too.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, while operator new must
    // return a distinct pointer even for size 0. One byte is asked for instead.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept
{
    // Must stay paired with the malloc in operator new; replacing only one of the two would mix
    // allocators.
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 750;
constexpr int kLeftPad = 2;   // column 0 copied twice to its left
constexpr int kRightPad = 4;  // the last column copied four times behind it

// Smooth gradients with noise and a few hard edges, like a photograph's detail.
struct Photo {
    // Each row holds (2 + 1000 + 4) * 3 = 3018 bytes, and column 0 starts at byte 6.
    std::vector<std::vector<unsigned char>> rows;  // padded, 3 bytes a pixel
    Photo()
    {
        // The fixed seed repeats the picture from run to run. The standard leaves the mapping of
        // uniform_int_distribution open, so another standard library may give different noise.
        std::mt19937 random(1000750);
        std::uniform_int_distribution<int> noise(-12, 12);
        for (int y = 0; y < kHeight; ++y) {
            std::vector<unsigned char> row(static_cast<size_t>(kLeftPad + kWidth + kRightPad) * 3);
            for (int x = 0; x < kWidth; ++x) {
                for (int c = 0; c < 3; ++c) {
                    // Without noise the sum runs from 0 to 199 + 54 + 60 = 313, so with noise it
                    // lies between -12 and 325 and needs the clamp below.
                    int v = (x * 200 / kWidth + y * 55 / kHeight + c * 30) + noise(random);
                    // Blocks of 90 x 70 pixels are inverted along every fifth diagonal, which
                    // makes the hard edges. Inversion comes before the clamp, so 325 becomes -70
                    // and ends as 0.
                    if ((x / 90 + y / 70) % 5 == 0)
                        v = 255 - v;
                    row[static_cast<size_t>(kLeftPad + x) * 3 + c] = static_cast<unsigned char>(std::clamp(v, 0, 255));
                }
            }
            // Repeats the first pixel into bytes 0 to 5, so columns -2 and -1 can be read without
            // a special case.
            for (int i = 0; i < kLeftPad; ++i)
                std::copy_n(&row[kLeftPad * 3], 3, &row[static_cast<size_t>(i) * 3]);
            // Pixel 1001 of the padded row, the last image column, is copied to pixels 1002 to
            // 1005.
            for (int i = 0; i < kRightPad; ++i)
                std::copy_n(&row[static_cast<size_t>(kLeftPad + kWidth - 1) * 3], 3,
                            &row[static_cast<size_t>(kLeftPad + kWidth + i) * 3]);
            rows.push_back(std::move(row));
        }
    }
    // Returns the address of column 0, from which columns -2 to 1003 can be read. Rows outside the
    // image repeat the nearest edge row: column0(-2) gives row 0 and column0(751) gives row 749.
    unsigned char* column0(int y)
    {
        return rows[static_cast<size_t>(std::clamp(y, 0, kHeight - 1))].data() + kLeftPad * 3;
    }
};

Photo& photo()
{
    static Photo p;
    return p;
}

// list points into storage, so the two must stay together. Moving a Tables keeps the pointers
// valid because the vector hands over its heap block; a copy would still point into the source's
// block.
struct Tables {
    std::vector<int32_t> storage = std::vector<int32_t>(6 * 256);
    std::vector<int*> list;
    Tables(int factor, int strength)
    {
        // The returned count must not exceed 6, the number of 256-entry tables that storage can
        // hold.
        const int count = photo::magnify::fillMCubTables(factor, {0, strength}, storage.data());
        for (int t = 0; t < count; ++t)
            list.push_back(&storage[static_cast<size_t>(t) * 256]);
    }
};

// The whole image through a magnifier as the units call it, into reused row buffers.
void enlarge(benchmark::State& state, MagnifierProc magnifier, int factor, bool edgeDirected, bool countAllocations)
{
    Photo& image = photo();
    Tables tables(factor, 5);
    // Edge-directed magnifiers get five rows, y - 2 to y + 2, and the cubic ones four, y - 1 to y
    // + 2. At y = 0 the five rows are clamped to 0, 0, 0, 1, 2.
    const int window = edgeDirected ? 5 : 4;
    const int reach = edgeDirected ? 2 : 1;
    // Byte offsets at 3 bytes a pixel for a window at the left edge: positions before column 0
    // also get 0, then 3 and 6 reach the next two pixels.
    std::vector<int> offsets = edgeDirected ? std::vector<int>{0, 0, 0, 3, 6} : std::vector<int>{0, 0, 3, 6};
    // The edge-directed calls get three output rows even at factor 2; the cubic ones get one for
    // each enlarged row.
    const int groupRows = edgeDirected ? 3 : factor;
    std::vector<std::vector<unsigned char>> buffers(
        static_cast<size_t>(groupRows), std::vector<unsigned char>(static_cast<size_t>(kWidth * factor + 20) * 3));
    std::vector<unsigned char*> dst;
    for (auto& b : buffers)
        dst.push_back(b.data());
    std::vector<unsigned char*> src(static_cast<size_t>(window));
    // For either factor this is the column just behind the image: at factor 3, 2999 / 3 + 1 =
    // 1000. The lastX + 3 passed below is then 1003, the last padded column, so a smaller
    // kRightPad would leave reads outside the row.
    const int lastX = (kWidth * factor - 1) / factor + 1;
    long counted = 0;
    for (auto _ : state) {
        // Taken after all buffers and tables exist, so the difference counts only what happens
        // inside the magnifier calls.
        const long before = allocations.load();
        for (int y = 0; y < kHeight; ++y) {
            for (int r = 0; r < window; ++r)
                src[static_cast<size_t>(r)] = image.column0(y - reach + r);
            // Every source row writes into the same output buffers, so the enlarged image is never
            // kept as a whole. factor * 3 is the number of output bytes one source pixel yields in
            // a row, 9 at factor 3.
            magnifier(lastX + 3, 0, lastX, src.data(), offsets.data(), 0, lastX, dst.data(), factor, factor * 3, 3, 2,
                      1, 0, tables.list.data());
        }
        counted += allocations.load() - before;
        benchmark::DoNotOptimize(dst[0][0]);
    }
    // At factor 3 one pass counts 1000 * 750 * 9 = 6,750,000 output pixels.
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight * factor * factor);
    // An average for each pass over the image. The reference runs pass false and show no counter.
    if (countAllocations)
        state.counters["allocations"] = static_cast<double>(counted) / static_cast<double>(state.iterations());
}

// Scales the whole photograph with a single composite call into a full-size destination. The
// conversion to 32-bit pixels and the filter set-up happen before the loop and are not timed.
void pixmanEnlarge(benchmark::State& state, int factor, bool cubic)
{
    Photo& image = photo();
    std::vector<uint32_t> source(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const unsigned char* px = image.column0(y) + x * 3;
            // Packs opaque alpha, then the three bytes from high to low: 16, 32, 48 becomes
            // 0xFF102030.
            source[static_cast<size_t>(y) * kWidth + x] =
                0xFF000000u | uint32_t{px[0]} << 16 | uint32_t{px[1]} << 8 | px[2];
        }
    const int width = kWidth * factor, height = kHeight * factor;
    std::vector<uint32_t> dest(static_cast<size_t>(width) * height);
    // Pixman uses these buffers in place, so source and dest must outlive both images. The stride
    // is given in bytes.
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, source.data(), kWidth * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, dest.data(), width * 4);
    pixman_transform_t transform;
    // The transform maps destination to source coordinates, so enlarging takes the inverse: at
    // factor 3, destination x = 3 reads near source x = 1.
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(1.0 / factor), pixman_double_to_fixed(1.0 / factor));
    pixman_image_set_transform(src, &transform);
    // Repeats edge pixels for samples outside the image, like the padding and row clamping of
    // Photo.
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    if (cubic) {
        int count = 0;
        // Impulse reconstruction with cubic sampling leaves a plain cubic kernel. The final 2, 2
        // are subsample bits, giving four phases for each axis.
        pixman_fixed_t* params = pixman_filter_create_separable_convolution(
            &count, pixman_double_to_fixed(1.0 / factor), pixman_double_to_fixed(1.0 / factor), PIXMAN_KERNEL_IMPULSE,
            PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_CUBIC, PIXMAN_KERNEL_CUBIC, 2, 2);
        pixman_image_set_filter(src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, count);
        // Setting the filter copies the parameters, so the allocated array can be freed at once.
        std::free(params);
    } else {
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    }
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, width, height);
        benchmark::DoNotOptimize(dest[0]);
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    state.SetItemsProcessed(state.iterations() * int64_t{width} * height);
}

// The photo library's whole road at factor 3: a manager with the standard
// tone (its sharpness included) takes the image as one band and gives the
// tripled image, set-up and statistics of the image included.
void BM_manager_x3_tone_sharpness(benchmark::State& state)
{
    Photo& image = photo();
    std::vector<uint8_t> source(static_cast<size_t>(kWidth) * kHeight * 3);
    // Drops the padding: the manager takes tightly packed rows of 3000 bytes.
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(image.column0(y), kWidth * 3, source.data() + static_cast<size_t>(y) * kWidth * 3);
    _StrBitmapInfo in{kWidth, kHeight, 24, QWD_FORMAT_RGB, kWidth * 3, {0, 0, 0}};
    _QwdInfo settings = qwd_test::settings(0, -1);
    tagCPhotoJob* job = nullptr;
    if (PhotoCreateJob(1, 1, &settings, nullptr, &job, QWD_TEXTURE_DIR) != 0) {
        state.SkipWithError("no job");
        return;
    }
    auto sampling = std::make_unique<H_PARAM>();
    S_PARAM statistics{};
    // The record is initialised, filled from the image and turned into statistics, in that order.
    // This runs once before the loop; the timed part only hands the finished statistics to each
    // manager.
    PhotoInitSampNOI(job, sampling.get());
    PhotoDoSampNOI(job, &in, source.data(), sampling.get());
    PhotoCalcSampNOI(job, sampling.get(), &statistics);
    // 27 bytes for each source pixel: 3 x 3 output pixels of 3 bytes, so this buffer fits factor 3
    // and nothing larger.
    std::vector<uint8_t> out(static_cast<size_t>(kWidth) * kHeight * 27);
    // Declared outside the loop because the item count at the end reads its final width and
    // height.
    _StrBitmapInfo destination{};
    for (auto _ : state) {
        tagCPhotoMan* manager = nullptr;
        PhotoCreate(job, &settings, &manager);
        // A page five times the image's size at 300 dpi: 60 dpi in, tripled.
        destination = {kWidth * 5, kHeight * 5, 24, QWD_FORMAT_RGB, kWidth * 15, {0, 0, 0}};
        // The resolution is shifted into the upper 16 bits, as 16.16 fixed point. factor starts at
        // 0, so the test below passes only if PhotoInit stores 3.
        uint32_t resolution = 300u << 16, factor = 0;
        int32_t margins[4] = {};
        PhotoInit(manager, 1, &in, &destination, &resolution, 1, &margins[0], &margins[1], &margins[2], &margins[3],
                  &factor, 0, 0);
        PhotoSetSampNOI(manager, &statistics);
        PhotoSrcAdd(manager, 0, 0, &in, source.data());
        // PhotoInit got destination by address, so the row size is derived again from the width it
        // now holds. A width of 3000 gives 9000 bytes, and 2250 such rows fill out exactly.
        destination.rowBytes = destination.width * 3;
        // The factor is tested first, so PhotoDestGet is not called with a buffer sized for
        // another factor.
        if (factor != 3 ||
            PhotoDestGet(manager, 0, 0, destination.width, destination.height, &destination, out.data(), 0, 0) != 0) {
            state.SkipWithError(("the road did not triple the image: factor " + std::to_string(factor) + ", " +
                                 std::to_string(destination.width) + " x " + std::to_string(destination.height))
                                    .c_str());
        }
        // The corner coordinates are inclusive, hence the - 1. This and the destroy also run after
        // a reported error, so no manager is left behind.
        PhotoSrcRelease(manager, 0, 0, kWidth - 1, kHeight - 1);
        PhotoDestroy(manager);
        benchmark::DoNotOptimize(out.data());
    }
    PhotoDestroyJob(job);
    state.SetItemsProcessed(state.iterations() * int64_t{destination.width} * destination.height);
}

void BM_pixman_bilinear_x3(benchmark::State& s)
{
    pixmanEnlarge(s, 3, false);
}

void BM_MCub2(benchmark::State& s)
{
    enlarge(s, MCub2MagTypeC, 2, false, true);
}
void BM_MCub2_reference(benchmark::State& s)
{
    // The lookup is an argument, so it is done once before enlarge() starts timing.
    enlarge(s, magnify_ref::magnifier("MCub", 2, 'C'), 2, false, false);
}
void BM_MCub3(benchmark::State& s)
{
    enlarge(s, MCub3MagTypeC, 3, false, true);
}
void BM_NMxt3(benchmark::State& s)
{
    enlarge(s, NMxt3MagTypeC, 3, true, true);
}
void BM_NMxt3_reference(benchmark::State& s)
{
    enlarge(s, magnify_ref::magnifier("NMxt", 3, 'C'), 3, true, false);
}
void BM_CMxt2(benchmark::State& s)
{
    enlarge(s, CMxt2MagTypeC, 2, true, true);
}
void BM_CMxt2_reference(benchmark::State& s)
{
    enlarge(s, magnify_ref::magnifier("CMxt", 2, 'C'), 2, true, false);
}
void BM_CMxt3(benchmark::State& s)
{
    enlarge(s, CMxt3MagTypeC, 3, true, true);
}
void BM_CMxt3_reference(benchmark::State& s)
{
    enlarge(s, magnify_ref::magnifier("CMxt", 3, 'C'), 3, true, false);
}

// The guide windows (channel means) of the photograph's first rows.
std::vector<std::array<unsigned char, 25>> guideWindows()
{
    Photo& image = photo();
    // 100 rows of 1000 columns make 100,000 windows of 25 bytes, built before timing.
    std::vector<std::array<unsigned char, 25>> windows;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::array<unsigned char, 25> w;
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 5; ++c) {
                    // Rows are clamped by column0 and columns here. x = 999 with c = 4 asks for
                    // column 1001 and gets 1000, which is padding and a copy of column 999.
                    const unsigned char* px = image.column0(y - 2 + r) + std::clamp(x - 2 + c, -kLeftPad, kWidth) * 3;
                    w[static_cast<size_t>(5 * r + c)] = static_cast<unsigned char>((px[0] + px[1] + px[2]) / 3);
                }
            windows.push_back(w);
        }
    return windows;
}

// The 256-entry counter table cleared for every window.
bool fewLevelsByTable(const unsigned char* window)
{
    int counts[256];
    std::memset(counts, 0, sizeof counts);
    // Makes the cleared table observable, so the compiler must really perform the memset whose
    // cost is being compared.
    benchmark::DoNotOptimize(counts);
    for (int i = 0; i < 25; ++i)
        ++counts[window[i]];
    int levels = 0;
    for (int c : counts)
        levels += c > 0;
    // True for at most five distinct values among the 25; a sixth makes it false.
    return levels < 6;
}

// Both counters are called through the same pointer type, so each carries the same call overhead.
// The summed results are kept alive so that the calls cannot be dropped.
void countLevels(benchmark::State& state, bool (*fewLevels)(const unsigned char*))
{
    const auto windows = guideWindows();
    for (auto _ : state) {
        int few = 0;
        for (const auto& w : windows)
            few += fewLevels(w.data());
        benchmark::DoNotOptimize(few);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(windows.size()));
}

// What the kernels count with: a 256-bit mask.
void BM_levels_mask(benchmark::State& state)
{
    countLevels(state, photo::magnify::cmxt::fewLevels);
}
void BM_levels_table(benchmark::State& state)
{
    countLevels(state, fewLevelsByTable);
}

void BM_pixman_bilinear_x2(benchmark::State& s)
{
    pixmanEnlarge(s, 2, false);
}
void BM_pixman_cubic_x2(benchmark::State& s)
{
    pixmanEnlarge(s, 2, true);
}
void BM_pixman_cubic_x3(benchmark::State& s)
{
    pixmanEnlarge(s, 3, true);
}

// All 24 magnifiers over the first 16 rows, for the allocation count.
void BM_every_magnifier(benchmark::State& state)
{
    // Groups of four by factor: the loop derives factor 2 + m / 4 from the position, so the order
    // must be kept.
    const MagnifierProc cubic[] = {MCub2MagTypeA, MCub2MagTypeB, MCub2MagTypeC, MCub2MagTypeD,
                                   MCub3MagTypeA, MCub3MagTypeB, MCub3MagTypeC, MCub3MagTypeD,
                                   MCub4MagTypeA, MCub4MagTypeB, MCub4MagTypeC, MCub4MagTypeD};
    // Here the factors run 3, 2, 3 by groups of four, which is why the loop tests for positions 4
    // to 7.
    const MagnifierProc edgeDirected[] = {NMxt3MagTypeA, NMxt3MagTypeB, NMxt3MagTypeC, NMxt3MagTypeD,
                                          CMxt2MagTypeA, CMxt2MagTypeB, CMxt2MagTypeC, CMxt2MagTypeD,
                                          CMxt3MagTypeA, CMxt3MagTypeB, CMxt3MagTypeC, CMxt3MagTypeD};
    Photo& image = photo();
    std::vector<Tables> tables;
    // The tables for a factor are found at index factor - 2. Growth of the vector moves the
    // elements, so their inner pointers stay valid.
    for (int factor = 2; factor <= 4; ++factor)
        tables.emplace_back(factor, 10);
    // Sized for factor 4: four rows of 4020 pixels, 48,240 bytes, with a new row starting every
    // 12,060 bytes.
    std::vector<unsigned char> buffer(static_cast<size_t>(kWidth * 4 + 20) * 4 * 3);
    unsigned char* dst[4] = {&buffer[0], &buffer[buffer.size() / 4], &buffer[buffer.size() / 2],
                             &buffer[3 * buffer.size() / 4]};
    int cubicOffsets[4] = {0, 0, 3, 6};
    int triplingOffsets[5] = {0, 0, 0, 3, 6};
    long counted = 0;
    for (auto _ : state) {
        const long before = allocations.load();
        for (int y = 0; y < 16; ++y) {
            unsigned char* rows[5] = {image.column0(y - 2), image.column0(y - 1), image.column0(y),
                                      image.column0(y + 1), image.column0(y + 2)};
            for (int m = 0; m < 12; ++m) {
                const int factor = 2 + m / 4;
                // rows + 1 skips y - 2 and leaves the four-row window from y - 1 that the cubic
                // magnifiers take.
                cubic[m](kWidth + 3, 0, kWidth, rows + 1, cubicOffsets, 0, kWidth, dst, factor, factor * 3, 3, 2, 1, 0,
                         tables[static_cast<size_t>(factor - 2)].list.data());
            }
            for (int m = 0; m < 12; ++m) {
                const int factor = m >= 4 && m < 8 ? 2 : 3;
                edgeDirected[m](kWidth + 3, 0, kWidth, rows, triplingOffsets, 0, kWidth, dst, factor, factor * 3, 3, 2,
                                1, 0, tables[static_cast<size_t>(factor - 2)].list.data());
            }
        }
        counted += allocations.load() - before;
        benchmark::DoNotOptimize(buffer[0]);
    }
    state.counters["allocations"] = static_cast<double>(counted) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_every_magnifier)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MCub2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MCub2_reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MCub3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NMxt3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NMxt3_reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CMxt2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CMxt2_reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CMxt3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CMxt3_reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_levels_mask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_levels_table)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pixman_bilinear_x2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pixman_cubic_x2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pixman_cubic_x3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_manager_x3_tone_sharpness)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pixman_bilinear_x3)->Unit(benchmark::kMillisecond);

// Time targets as rate ratios: at most 0.4x the reference's time is at least
// 2.5x its rate, and so on.
void printRatios(const std::map<std::string, double>& rates)
{
    // Each entry names the measured run, its baseline and the least rate ratio wanted. 1 / 0.12
    // asks for about 8.3 times the baseline's rate, 1 / 6.0 allows six times its time, and 0 sets
    // no bar.
    bench::printRatioTargets(rates, {{"BM_MCub2", "BM_MCub2_reference", 2.5},
                                     {"BM_MCub2", "BM_pixman_cubic_x2", 1 / 0.12},
                                     {"BM_MCub2", "BM_pixman_bilinear_x2", 1 / 6.0},
                                     {"BM_NMxt3", "BM_NMxt3_reference", 2.5},
                                     {"BM_NMxt3", "BM_pixman_cubic_x3", 1 / 0.3},
                                     {"BM_CMxt2", "BM_CMxt2_reference", 2.5},
                                     {"BM_CMxt3", "BM_CMxt3_reference", 2.5},
                                     {"BM_levels_mask", "BM_levels_table", 3},
                                     {"BM_CMxt2", "BM_pixman_cubic_x2", 0},
                                     {"BM_CMxt3", "BM_pixman_cubic_x3", 0},
                                     {"BM_manager_x3_tone_sharpness", "BM_pixman_bilinear_x3", 0.1}});
    // Whole-image times against the absolute targets.
    const double pixels = double{kWidth} * kHeight;
    for (const auto& [name, factor, limit] : {std::tuple<const char*, int, double>{"BM_MCub2", 2, 20},
                                              {"BM_MCub3", 3, 40},
                                              {"BM_NMxt3", 3, 100},
                                              {"BM_CMxt2", 2, 60},
                                              {"BM_CMxt3", 3, 120}}) {
        const auto it = rates.find(name);
        // A benchmark left out by a filter has no rate, so its line is skipped.
        if (it == rates.end())
            continue;
        // Rates are in millions of items a second. For BM_MCub2 an image is 3,000,000 output
        // pixels, so a rate of 300 gives 10 ms.
        const double ms = pixels * factor * factor / (it->second * 1e6) * 1e3;
        // A missed target is only printed; nothing is returned from here that could change the
        // exit status.
        std::printf("%-10s %7.1f ms per image, target <= %.0f ms %s\n", name, ms, limit,
                    ms <= limit ? "met" : "MISSED");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::runWithRates(argc, argv, printRatios);
}
