// The photo library's line filters beside their baselines in the same run:
// the enhancement beside a plain three-table pass over the same 12 Mpx,
// sharpness and soft focus beside their per-pixel references, and the
// colour-space converter beside lcms2 doing the same conversion.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <vector>

#include "photo/qwd/colour_space.h"
#include "photo/qwd/effects.h"
#include "photo/qwd/enhance.h"
#include "photo/qwd/interface_checks.h"
#include "photo/qwd/manager.h"
#include "photo/qwd/noise.h"
#include "photo/qwd/preview.h"
#include "photo/qwd/sampling.h"
#include "photo/qwd/sharpness.h"
#include "photo/qwd/statistics.h"
#include "photo/qwd/tone_tables.h"
#include "photo_ref/lcms_profiles.h"
#include "photo_ref/photo_ref.h"
#include "qwd_test_units.h"

namespace {

using namespace photo::qwd;

// Each benchmark fills its input with pseudo-random bytes before the timed loop, then has the
// library process that input in full on every iteration. The line filters are driven row by row:
// the caller works out byte offsets or builds a window of row pointers, and a setup call on the
// parameter record has to come before the first row. noise() restarts from one fixed seed, so a
// filter and its counterpart see identical pixels and their times can be compared directly. The
// manager and preview benchmarks go through the library's job-level calls instead, and skip
// themselves with an error when setup fails.
constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 3000;
// The references are slow: the filters and their references run on a strip.
constexpr int32_t kStripWidth = 1000;
// The strip has 200,000 pixels, a sixtieth of the 12 Mpx picture, so strip times compare only with
// other strip times.
constexpr int32_t kStripHeight = 200;

// The generator is seeded anew on each call, so equal sizes give equal bytes and a shorter buffer
// is a prefix of a longer one. Changing the seed changes the input of every benchmark here.
std::vector<uint8_t> noise(size_t bytes)
{
    std::vector<uint8_t> v(bytes);
    std::mt19937 rng(102);
    for (uint8_t& b : v) {
        // Keeps the top eight of the generator's 32 bits, which gives the full range 0 to 255.
        b = uint8_t(rng() >> 24);
    }
    return v;
}

// A record with tone, memory colours and saturation, for RGB lines.
struct Record {
    // The blocks are value-initialised, so a field the constructor does not set is zero when the
    // enhancement is set up.
    B_PARAM b{};
    P_PARAM p{};
    M_PARAM m{};
    EnhancementRecord e;
    explicit Record(int32_t width)
    {
        b.colorSpace = 1;
        b.bitsPerChannel = 8;
        b.imageWidth = width;
        b.rowBytes = 3 * width;
        m.contrastAmount = 10;
        m.brightnessShift = 12;
        m.skinShift[1] = 6;
        m.greenShift[2] = 8;
        m.saturationGain[1] = m.saturationGain[2] = m.saturationGain[3] = 20;
        m.sharpAmount = 4;
        m.sharpLimit = 4;
        // Has to stay last: it builds the enhancement record from the three blocks filled in
        // above. Changing b, p or m afterwards does not by itself rebuild the record.
        photo_create_initEnhance(&b, &p, &m, &e.e);
    }
};

void BM_enhance_12mpx(benchmark::State& state)
{
    Record r(kWidth);
    const std::vector<uint8_t> in = noise(size_t{3} * kWidth * kHeight);
    std::vector<uint8_t> out(in.size());
    for (auto _ : state) {
        for (int32_t y = 0; y < kHeight; ++y) {
            // Rows are packed without padding: rowBytes is 3 * 4000 = 12000, so row 2 starts at
            // byte 24000. The product is taken in size_t.
            const size_t at = size_t(y) * size_t(r.b.rowBytes);
            photo_create_enhance(&r.b, &r.p, &r.e.e, in.data() + at, out.data() + at);
        }
        // Makes the output count as used, so the compiler cannot drop the work that fills it.
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_enhance_12mpx)->Unit(benchmark::kMillisecond);

void BM_three_table_pass_12mpx(benchmark::State& state)
{
    // Three different tables, one for each channel: inverted, halved and unchanged. An input pixel
    // of 10, 10, 10 comes out as 245, 5, 10.
    std::array<std::array<uint8_t, 256>, 3> tables{};
    for (size_t i = 0; i < 256; ++i) {
        tables[0][i] = uint8_t(255 - i), tables[1][i] = uint8_t(i / 2), tables[2][i] = uint8_t(i);
    }
    const std::vector<uint8_t> in = noise(size_t{3} * kWidth * kHeight);
    std::vector<uint8_t> out(in.size());
    for (auto _ : state) {
        // The buffer size is a multiple of three, so i + 2 stays inside it on the last pixel.
        for (size_t i = 0; i < in.size(); i += 3) {
            out[i] = tables[0][in[i]];
            out[i + 1] = tables[1][in[i + 1]];
            out[i + 2] = tables[2][in[i + 2]];
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_three_table_pass_12mpx)->Unit(benchmark::kMillisecond);

// Widens the bytes to int32_t for the references. The size and seed match those of the strip
// filters' input, so the pixels are the same.
photo_ref::Picture<int32_t> stripPicture()
{
    const std::vector<uint8_t> bytes = noise(size_t{3} * kStripWidth * kStripHeight);
    return photo_ref::Picture<int32_t>{kStripWidth, kStripHeight, std::vector<int32_t>(bytes.begin(), bytes.end())};
}

void BM_sharpness_strip(benchmark::State& state)
{
    Record r(kStripWidth);
    const std::vector<uint8_t> in = noise(size_t{3} * kStripWidth * kStripHeight);
    std::vector<uint8_t> out(size_t{3} * kStripWidth);
    // Five row pointers centred on row y, with rows beyond the picture replaced by the nearest
    // edge row. Row 0 gets rows 0, 0, 0, 1, 2 and row 199 gets 197, 198, 199, 199, 199. The array
    // is returned by value, so a pointer from window(y).data() is good only within the call
    // expression that uses it.
    const auto window = [&](int32_t y) {
        std::array<const void*, 5> w{};
        for (int32_t k = 0; k < 5; ++k) {
            w[size_t(k)] = in.data() + size_t(std::clamp(y - 2 + k, 0, kStripHeight - 1)) * 3 * kStripWidth;
        }
        return w;
    };
    for (auto _ : state) {
        // Setup is repeated for every pass with the window of row 0, because each iteration starts
        // again at the top of the strip. Its cost is part of the measured time.
        photo_create_initEnhanceSharpness(&r.b, &r.e.e, window(0).data());
        for (int32_t y = 0; y < kStripHeight; ++y) {
            // Every row is written over the same one-row buffer, so only the last row remains
            // after a pass.
            photo_create_enhanceSharpness(&r.b, &r.p, &r.e.e, window(y).data(), out.data());
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_sharpness_strip)->Unit(benchmark::kMillisecond);

void BM_sharpness_reference_strip(benchmark::State& state)
{
    Record r(kStripWidth);
    const photo_ref::Picture<int32_t> picture = stripPicture();
    for (auto _ : state) {
        for (int32_t y = 0; y < kStripHeight; ++y) {
            benchmark::DoNotOptimize(photo_ref::sharpenedRow(r.e.e, picture, false, false, y));
        }
    }
}
BENCHMARK(BM_sharpness_reference_strip)->Unit(benchmark::kMillisecond);

void BM_soft_focus_strip(benchmark::State& state)
{
    SOFT_PARAM soft{};
    soft.softStrength = 40;
    // Entry and Exit bracket the whole loop, so the filter's setup and teardown are not timed. The
    // strength has to be in the block before this call.
    photo_special_filter_SoftFocus_Entry(&soft, 1, kStripWidth);
    const std::vector<uint8_t> in = noise(size_t{3} * kStripWidth * kStripHeight);
    std::vector<uint8_t> out(size_t{3} * kStripWidth);
    for (auto _ : state) {
        for (int32_t y = 0; y < kStripHeight; ++y) {
            std::array<const uint8_t*, 9> lines{};
            for (int32_t k = 0; k < 9; ++k) {
                // Nine rows centred on y and clamped at the edges: for row 0 the first five
                // pointers are all row 0, followed by rows 1 to 4.
                lines[size_t(k)] = in.data() + size_t(std::clamp(y - 4 + k, 0, kStripHeight - 1)) * 3 * kStripWidth;
            }
            const FILTER_POS pos{0, y, kStripWidth, 9};
            photo_special_filter_SoftFocus(&pos, lines.data(), out.data(), &soft);
        }
        benchmark::DoNotOptimize(out.data());
    }
    photo_special_filter_SoftFocus_Exit(&soft);
}
BENCHMARK(BM_soft_focus_strip)->Unit(benchmark::kMillisecond);

void BM_soft_focus_reference_strip(benchmark::State& state)
{
    const photo_ref::Picture<int32_t> picture = stripPicture();
    // The weights add up to 24, and the 576 passed below is 24 * 24, the total weight of a 9 x 9
    // kernel formed by applying them both across and down. A change to the weights needs a
    // matching change to that number.
    const int16_t weights[9] = {1, 2, 3, 4, 4, 4, 3, 2, 1};
    for (auto _ : state) {
        for (int32_t y = 0; y < kStripHeight; ++y) {
            for (int32_t x = 0; x < kStripWidth; ++x) {
                benchmark::DoNotOptimize(photo_ref::softFocused(picture, weights, 576, x, y));
            }
        }
    }
}
BENCHMARK(BM_soft_focus_reference_strip)->Unit(benchmark::kMillisecond);

constexpr int32_t kConvertPixels = 2000 * 1000;

void BM_colour_space_srgb_to_adobe(benchmark::State& state)
{
    tagColorSpaceInfo info{};
    info.srcSpace = 1;
    info.dstSpace = 2;
    info.srcGamma = info.dstGamma = 2.2;
    info.gammaMode = 1;
    info.offR = 0, info.offG = 1, info.offB = 2;
    info.stepX = info.stepY = 1;
    info.pixelBytes = 3;
    // Runs once, before timing, and needs the fields above filled in. The measured loop therefore
    // holds only the per-row conversion.
    photo_create_initColorSpace(&info);
    const std::vector<uint8_t> in = noise(size_t{3} * kConvertPixels);
    std::vector<uint8_t> out(in.size());
    B_PARAM b{};
    b.areaWidth = 2000;
    for (auto _ : state) {
        for (int32_t y = 0; y < 1000; ++y) {
            // A row is 2000 pixels of three bytes, hence 6000. With 1000 rows this covers exactly
            // kConvertPixels, and the row length must stay in step with areaWidth.
            const size_t at = size_t(y) * 6000;
            photo_create_ConvertColorSpace(&info, &b, in.data() + at, out.data() + at, 0, y);
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_colour_space_srgb_to_adobe)->Unit(benchmark::kMillisecond);

void BM_lcms2_srgb_to_adobe(benchmark::State& state)
{
    cmsHPROFILE srgb = photo_ref::srgbProfile();
    cmsHPROFILE adobe = photo_ref::adobeRgbProfile();
    // Built outside the loop, so the cost of creating the transform is not measured. The flag
    // turns off the lcms2 cache that reuses the previous pixel's result, so each pixel is really
    // converted.
    cmsHTRANSFORM transform =
        cmsCreateTransform(srgb, TYPE_RGB_8, adobe, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    const std::vector<uint8_t> in = noise(size_t{3} * kConvertPixels);
    std::vector<uint8_t> out(in.size());
    for (auto _ : state) {
        // The length is a count of pixels, not bytes, and the whole picture goes through in one
        // call rather than row by row.
        cmsDoTransform(transform, in.data(), out.data(), kConvertPixels);
        benchmark::DoNotOptimize(out.data());
    }
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(adobe);
}
BENCHMARK(BM_lcms2_srgb_to_adobe)->Unit(benchmark::kMillisecond);

// A tone-only manager for a noisy 12 Mpx picture, its statistics set.
struct ToneOnlyManager {
    // Members are initialised in declaration order: out takes its size from in, and destination is
    // a copy of info, so these must stay in this sequence.
    std::vector<uint8_t> in = noise(size_t{3} * kWidth * kHeight);
    std::vector<uint8_t> out = std::vector<uint8_t>(in.size());
    _StrBitmapInfo info{kWidth, kHeight, 24, QWD_FORMAT_RGB, 3 * kWidth, {0, 0, 0}};
    _StrBitmapInfo destination = info;
    tagCPhotoJob* job = nullptr;
    tagCPhotoMan* manager = nullptr;
    // Stays false when creation fails or the manager is not tone-only. Callers have to check it
    // before using manager.
    bool ready = false;

    ToneOnlyManager()
    {
        _QwdInfo settings = qwd_test::settings(0, -1);
        if (PhotoCreateJob(1, 0, &settings, nullptr, &job, QWD_TEXTURE_DIR) != 0 ||
            PhotoCreate(job, &settings, &manager) != 0) {
            return;
        }
        // The sampling block is zeroed and kept on the heap rather than on the stack. It is needed
        // only until the statistics have been calculated from it.
        auto sampling = std::make_unique<H_PARAM>();
        S_PARAM statistics{};
        PhotoInitSampNOI(job, sampling.get());
        PhotoDoSampNOI(job, &info, in.data(), sampling.get());
        PhotoCalcSampNOI(job, sampling.get(), &statistics);
        uint32_t resolution = 300u << 16, factor = 0;
        int32_t margins[4] = {};
        // The statistics are handed over only if PhotoInit reports kToneOnly, because && stops at
        // the first failure. Any other mode would measure more than the tone step.
        ready = PhotoInit(manager, 0, &info, &destination, &resolution, 1, &margins[0], &margins[1], &margins[2],
                          &margins[3], &factor, 0, 0) == kToneOnly &&
                PhotoSetSampNOI(manager, &statistics) == 0;
    }
    ~ToneOnlyManager()
    {
        // The manager was created from the job, so it is destroyed first.
        PhotoDestroy(manager);
        PhotoDestroyJob(job);
    }
};

// The manager correcting 12 Mpx with tone alone in one call, beside the
// same enhancement record run over the rows by itself: the pipeline's share.
void BM_manager_tone_only_12mpx(benchmark::State& state)
{
    // Building the manager, sampling the picture and filling the buffers all happen here, outside
    // the timed loop.
    ToneOnlyManager m;
    if (!m.ready) {
        state.SkipWithError("not a tone-only manager");
        return;
    }
    for (auto _ : state) {
        PhotoDoEnhance(m.manager, &m.info, m.in.data(), &m.destination, m.out.data());
        benchmark::DoNotOptimize(m.out.data());
    }
}
BENCHMARK(BM_manager_tone_only_12mpx)->Unit(benchmark::kMillisecond);

void BM_manager_record_alone_12mpx(benchmark::State& state)
{
    ToneOnlyManager m;
    if (!m.ready) {
        state.SkipWithError("not a tone-only manager");
        return;
    }
    // Works on a copy, so the manager's own bitmap block keeps its values. The enhancement record
    // below is a reference, so changes to it reach the manager.
    B_PARAM work = m.manager->bitmap;
    work.areaWidth = work.imageWidth = kWidth;
    work.areaHeight = work.imageHeight = kHeight;
    E_PARAM& e = m.manager->enhancement.e;
    SetPixelFormat(&work, &e);
    // Set after SetPixelFormat so that the packed 12000-byte row holds whatever that call does to
    // the block. The row offsets below depend on it.
    work.rowBytes = 3 * kWidth;
    for (auto _ : state) {
        for (int32_t y = 0; y < kHeight; ++y) {
            const size_t at = size_t(y) * size_t(work.rowBytes);
            photo_create_enhance(&work, &m.manager->process, &e, m.in.data() + at, m.out.data() + at);
        }
        benchmark::DoNotOptimize(m.out.data());
    }
}
BENCHMARK(BM_manager_record_alone_12mpx)->Unit(benchmark::kMillisecond);

// The noise filter over a 320 x 240 picture beside its per-pixel reference.
constexpr int32_t kNoiseWidth = 320;
constexpr int32_t kNoiseHeight = 240;

// Filters the whole picture into a new buffer. Setup and the allocation happen on every call, so
// they count towards the time when this runs inside a timed loop.
std::vector<uint8_t> removeNoise(E_PARAM& e, const std::vector<uint8_t>& in)
{
    B_PARAM b{};
    b.bitsPerChannel = 8;
    b.rowBytes = 3 * kNoiseWidth;
    const int32_t rows = noiseWindowOf(e.noiseClass), half = rows / 2;
    std::vector<const void*> window(static_cast<size_t>(rows));
    // Points the shared window at the rows around y, repeating the edge rows outside the picture.
    // For row 0 the first half + 1 pointers are all row 0. The vector is reused, so each call
    // replaces the previous row's window.
    const auto frame = [&](int32_t y) {
        for (int32_t r = 0; r < rows; ++r) {
            window[size_t(r)] = in.data() + size_t(b.rowBytes) * size_t(std::clamp(y - half + r, 0, kNoiseHeight - 1));
        }
    };
    std::vector<uint8_t> out(in.size());
    const P_PARAM p{};
    // The window has to hold row 0's pointers before the setup call, which is given them.
    frame(0);
    photo_create_initRemoveNoise(&b, &e, window.data());
    // Classes 3 and up share the 21p driver, class 2 takes 7p and anything lower takes 5p.
    const auto driver = e.noiseClass >= 3   ? photo_create_removeNoise21p
                        : e.noiseClass == 2 ? photo_create_removeNoise7p
                                            : photo_create_removeNoise5p;
    for (int32_t y = 0; y < kNoiseHeight; ++y) {
        frame(y);
        driver(&b, &p, &e, window.data(), out.data() + size_t(b.rowBytes) * size_t(y));
    }
    return out;
}

// The record points into its own ring buffer. A copy would still point at the original's ring, and
// resizing the ring would leave the line pointers dangling.
struct NoiseRecord {
    E_PARAM e{};
    std::vector<int32_t> ring;
    explicit NoiseRecord(int32_t noiseClass)
    {
        e.noiseClass = noiseClass;
        e.pixelBytes = 3;
        e.rOffset = 0, e.gOffset = 1, e.bOffset = 2;
        e.noiseWindow = noiseWindowOf(noiseClass);
        // Each line has room for the picture width plus one window, three values a pixel. A window
        // of 5 would give 325 * 3 = 975 values a line and 4875 in the ring.
        const size_t line = size_t(kNoiseWidth + e.noiseWindow) * 3;
        ring.assign(line * size_t(e.noiseWindow), 0);
        e.noiseLineMemory = ring.data();
        for (int32_t r = 0; r < e.noiseWindow; ++r) {
            e.noiseLines[r] = ring.data() + line * size_t(r);
        }
    }
};

void noiseFilter(benchmark::State& state, int32_t noiseClass, bool reference)
{
    NoiseRecord record(noiseClass);
    const std::vector<uint8_t> in = noise(size_t{3} * kNoiseWidth * kNoiseHeight);
    // The result is dropped. The call matters for the reference too, which reads the same record
    // but does no setup of its own here.
    removeNoise(record.e, in);  // sets the record's filters up
    for (auto _ : state) {
        if (reference) {
            benchmark::DoNotOptimize(photo_ref::noiseRemoved(record.e, in, kNoiseWidth, kNoiseHeight));
        } else {
            benchmark::DoNotOptimize(removeNoise(record.e, in));
        }
    }
}
// Classes 3 and 5 both run the 21p driver, so these four benchmarks do not time the 7p or 5p
// drivers.
void BM_noise_class3(benchmark::State& s)
{
    noiseFilter(s, 3, false);
}
void BM_noise_class3_reference(benchmark::State& s)
{
    noiseFilter(s, 3, true);
}
void BM_noise_class5(benchmark::State& s)
{
    noiseFilter(s, 5, false);
}
void BM_noise_class5_reference(benchmark::State& s)
{
    noiseFilter(s, 5, true);
}
BENCHMARK(BM_noise_class3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_noise_class3_reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_noise_class5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_noise_class5_reference)->Unit(benchmark::kMillisecond);

// The preview of a 320 x 240 picture with tone, an effect and its level.
void BM_preview_320x240(benchmark::State& state)
{
    std::vector<uint8_t> picture = noise(size_t{3} * 320 * 240);
    _StrBitmapInfo info{320, 240, 24, QWD_FORMAT_RGB, 3 * 320, {0, 0, 0}};
    tagCUIQwd* preview = nullptr;
    // The preview is created once, before timing, so the loop measures only UIProcQwd. On failure
    // the function returns before the loop and before UIDelete.
    if (UICreate(&info, picture.data(), &preview, QWD_TEXTURE_DIR) != 0) {
        state.SkipWithError("no preview");
        return;
    }
    std::vector<uint8_t> out(picture.size());
    _QwdInfo settings = qwd_test::settings(2, 1, 5);
    for (auto _ : state) {
        // The same info describes input and output, so out has to match the picture's size: 960
        // bytes a row, 230,400 in all.
        UIProcQwd(preview, &settings, &info, out.data(), nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    UIDelete(preview);
}
BENCHMARK(BM_preview_320x240)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so it sits outside the unnamed namespace. It runs the benchmarks that the
// BENCHMARK lines registered during static initialisation.
BENCHMARK_MAIN();
