// The photo library's job creation with the three textures of the texture
// set, and a pass-through chain moving a 12 Mpx image in 64-line bands
// beside memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "photo/qwd/interface_checks.h"
#include "photo/qwd/job.h"
#include "photo/qwd/pipeline.h"
#include "photo/qwd/sampling.h"
#include "photo/qwd/statistics.h"

namespace {

using namespace photo::qwd;

// Times the photo library's job set-up, its unit chain, its sampling and its statistics on a
// generated 4000 x 3000 image. The chain benchmark moves the picture band by band through a source
// unit and a destination, and a plain memcpy of the same bytes gives the floor for it. Sampling is
// set beside a bare histogram loop, and statistics are timed apart from the sampling that feeds
// them. Fixtures are built before each timed loop.
constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 3000;
constexpr int32_t kBand = 64;

void BM_create_job_three_textures(benchmark::State& state)
{
    _QwdInfo q{};
    // The structure carries its own size, set after the rest has been zeroed.
    q.size = sizeof q;
    q.mode = 3;
    q.tone = 1;
    q.effect = 2;
    q.effectLevel = 5;
    for (auto _ : state) {
        tagCPhotoJob* job = nullptr;
        // Any result but 0 is a failure; the break leaves before the job pointer is used.
        if (PhotoCreateJob(1, 0, &q, nullptr, &job, QWD_TEXTURE_DIR) != 0) {
            state.SkipWithError("job not created");
            break;
        }
        // Destroying is timed along with creating, and keeps jobs from piling up over the
        // iterations.
        PhotoDestroyJob(job);
    }
}
BENCHMARK(BM_create_job_three_textures)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> image()
{
    std::vector<uint8_t> p(size_t{3} * kWidth * kHeight);
    for (size_t i = 0; i < p.size(); ++i) {
        // A multiplicative hash gives repeatable, scattered bytes without a generator. The cast
        // keeps bits 24 to 31 of the product: i = 1 gives 158 and i = 2 gives 60.
        p[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
    }
    return p;
}

void BM_pass_through_chain(benchmark::State& state)
{
    const std::vector<uint8_t> source = image();
    std::vector<uint8_t> out(source.size());
    const _StrBitmapInfo info{kWidth, kHeight, 24, QWD_FORMAT_RGB, 3 * kWidth, {0, 0, 0}};
    ChainContext context;
    context.sourceInfo = info;
    std::unique_ptr<CSUnit> head;
    CSUnit::NewCSUnit(context, 1, false, &head);
    // Ownership leaves head with the release() below, so this plain pointer is kept for feeding
    // the unit and must not be deleted here.
    CSUnit* unit = head.get();
    // Source and destination descriptions are the same, so no change of size or format is asked
    // for.
    CDestina destination(context, info, info, false, UnitLink{head.release(), CSUnit::functions()});
    for (auto _ : state) {
        for (int32_t y = 0; y < kHeight; y += kBand) {
            // 3000 is no multiple of 64: after 46 full bands, or 2944 lines, the last band has 56.
            const int32_t rows = std::min(kBand, kHeight - y);
            const _StrBitmapInfo band{kWidth, rows, 24, QWD_FORMAT_RGB, 3 * kWidth, {0, 0, 0}};
            const size_t at = size_t{3} * kWidth * static_cast<size_t>(y);
            // Each band is added, fetched and then released, in that order, since the destination
            // draws on the source lines while they are held. Release takes inclusive corners: 0,
            // 0, 3999, 63 for the first band.
            unit->CSUSrcAdd(0, y, band, source.data() + at);
            destination.CDSDestGet(band, out.data() + at, 0, y);
            unit->CSUSrcRelease(0, y, kWidth - 1, y + rows - 1);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_pass_through_chain)->Unit(benchmark::kMillisecond);

void BM_memcpy_same_bytes(benchmark::State& state)
{
    const std::vector<uint8_t> source = image();
    std::vector<uint8_t> out(source.size());
    for (auto _ : state) {
        std::memcpy(out.data(), source.data(), source.size());
        benchmark::DoNotOptimize(out.data());
        // Tells the compiler that memory may be read elsewhere, so repeated identical copies
        // cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_memcpy_same_bytes)->Unit(benchmark::kMillisecond);

// Page-road sampling of the whole image beside a plain pass over the same
// lattice that only computes the luminance and one histogram.
void BM_page_sampling(benchmark::State& state)
{
    std::vector<uint8_t> source = image();
    tagCPhotoJob* job = nullptr;
    PhotoCreateJob(0, 1, nullptr, nullptr, &job, QWD_TEXTURE_DIR);
    _StrBitmapInfo info{kWidth, kHeight, 24, QWD_FORMAT_RGB, 3 * kWidth, {0, 0, 0}};
    auto h = std::make_unique<H_PARAM>();
    for (auto _ : state) {
        // Every pass starts from a freshly initialised record, and that initialisation is part of
        // the time.
        PhotoInitSampNOI(job, h.get());
        PhotoDoSampNOI(job, &info, source.data(), h.get());
        benchmark::DoNotOptimize(h->allCount);
    }
    PhotoDestroyJob(job);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_page_sampling)->Unit(benchmark::kMillisecond);

void BM_plain_lattice_histogram(benchmark::State& state)
{
    const std::vector<uint8_t> source = image();
    std::vector<uint32_t> hist(256);
    for (auto _ : state) {
        // Cleared in each pass; otherwise the counts would grow with the number of iterations.
        std::fill(hist.begin(), hist.end(), 0u);
        for (int32_t y = 0; y < kHeight; y += 2) {
            const uint8_t* row = source.data() + size_t{3} * kWidth * static_cast<size_t>(y);
            for (int32_t x = 0; x < kWidth; x += 2) {
                const uint8_t* px = row + 3 * x;
                // The weights add up to 128, so the shift by 7 divides them out and the index
                // stays within 0 to 255. For 200, 100, 50 the sum is 15,900 and the index 124.
                ++hist[static_cast<size_t>((38 * px[0] + 76 * px[1] + 14 * px[2]) >> 7)];
            }
        }
        benchmark::DoNotOptimize(hist.data());
    }
    // Counts all 12,000,000 pixels although the lattice visits every second column and row,
    // 3,000,000 in all. BM_page_sampling uses the same base, so the two rates compare directly.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_plain_lattice_histogram)->Unit(benchmark::kMillisecond);

// Statistics of a sampled image's record (copied first, as the calculation
// consumes it).
void BM_statistics(benchmark::State& state)
{
    std::vector<uint8_t> source = image();
    tagCPhotoJob* job = nullptr;
    PhotoCreateJob(0, 1, nullptr, nullptr, &job, QWD_TEXTURE_DIR);
    _StrBitmapInfo info{kWidth, kHeight, 24, QWD_FORMAT_RGB, 3 * kWidth, {0, 0, 0}};
    auto sampled = std::make_unique<H_PARAM>();
    // Sampled once outside the loop; this record stays unchanged as the master for every pass.
    PhotoDoSampNOI(job, &info, source.data(), sampled.get());
    auto work = std::make_unique<H_PARAM>();
    S_PARAM s{};
    for (auto _ : state) {
        *work = *sampled;
        // The copy before this call falls inside the timed loop, so the figure includes it.
        PhotoCalcSampNOI(job, work.get(), &s);
        benchmark::DoNotOptimize(s.valid);
    }
    PhotoDestroyJob(job);
}
BENCHMARK(BM_statistics)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
