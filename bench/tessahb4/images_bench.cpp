// Images and screens: an A4 RGB image at 600 dpi (4960 x 7016, 35 Mpx)
// recorded through the stand-in paste and the image emitters, beside cairo
// painting the same image onto a page surface; and a screen installed again
// when the cache already holds it, beside cairo making a repeating pattern of
// the same 8 x 8 bitmap.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include "bench/cairo_a4_image.h"
#include "render/core/device.h"
#include "render/core/memory.h"
#include "render/core/replay.h"
#include "render/core/screens.h"
#include "render/geometry/gstate.h"
#include "render/geometry/matrix_state.h"
#include "render_standin/render_standin.h"

namespace {

using namespace render;

// Times recording an image onto a page and setting an already installed screen, each next to a
// cairo peer. Job wraps the job's lifetime, and open() and drop() bracket one page, which is
// discarded without replay. The image benchmark takes a new page per iteration with set-up off the
// clock, while the screen benchmark keeps one page open for the whole loop.
constexpr int32_t kWidth = 4960;
constexpr int32_t kHeight = 7016;
constexpr uint32_t kWholePage = 9;

uint32_t ignore(uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t, vora::Rect*, vora::Rect*)
{
    return 0;
}

const PcodeBehaviour& behaviour()
{
    static const PcodeBehaviour kBehaviour = hostBehaviour();
    return kBehaviour;
}

struct Job {
    vora::JobInfo info{};
    vora::PageInfo page{kWidth - 1, kHeight - 1, 64};
    gglobal* job = nullptr;

    Job()
    {
        info.ImgDataOut = ignore;
        info.dpi = 600;
        job = jobInit(&info, &page, &render_standin::services(), &behaviour());
    }
    ~Job() { jobEnd(job); }
    // A copy would hold the same job pointer and call jobEnd on it a second time.
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    pageres* open()
    {
        jobNewPage(job, kWholePage);
        gOpenPageGeometry(job);
        const vora::VORAMatrix identity{1, 0, 0, 1, 0, 0};
        VORASetMatrix(&identity, job->page);
        return job->page;
    }
    // Closes the geometry while the page still exists, then disposes of the page.
    void drop()
    {
        gClosePageGeometry(job->page);
        jobDisposePage(job);
    }
};

void BM_RecordA4Image(benchmark::State& state)
{
    Job job;
    // 4 x 4960 x 7016 is 139197440 bytes, which fits uint32_t.
    const uint32_t bytes = 4u * kWidth * kHeight;
    for (auto _ : state) {
        state.PauseTiming();
        pageres* page = job.open();
        // Written after open(), because the state belongs to the page and each iteration has a new
        // one.
        page->state->rop = 0xCC;
        vora::VORAImage image{static_cast<uint8_t*>(VORAMem_Alloc(bytes, 0)), kWidth, kHeight, 4 * kWidth, 24};
        state.ResumeTiming();
        benchmark::DoNotOptimize(render_standin::putImage(&image, 0, 0, kWidth, kHeight, page));
        state.PauseTiming();
        job.drop();  // the bands are not replayed
        state.ResumeTiming();
    }
    state.counters["Mpx"] = static_cast<double>(kWidth) * kHeight / 1e6;
}
BENCHMARK(BM_RecordA4Image)->Unit(benchmark::kMillisecond);

void BM_CairoPaintsA4Image(benchmark::State& state)
{
    // The cairo peer takes its size from its own constants, so a change on one side stops the
    // build before unequal images are compared.
    static_assert(kWidth == bench::kA4Width600 && kHeight == bench::kA4Height600);
    bench::cairoPaintsA4Image(state);
}
BENCHMARK(BM_CairoPaintsA4Image)->Unit(benchmark::kMillisecond);

void BM_SameScreenAgain(benchmark::State& state)
{
    Job job;
    pageres* page = job.open();
    uint8_t bits[8] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
    vora::VORAImage screen{bits, 8, 8, 1, 1};
    // The first installation happens before the loop, so the timed calls find the screen in the
    // cache.
    VORASetScreenPage(&screen, 0, page);
    for (auto _ : state) {
        benchmark::DoNotOptimize(VORASetScreenPage(&screen, 0, page));
    }
    job.drop();
}
BENCHMARK(BM_SameScreenAgain);

void BM_CairoRepeatingPattern(benchmark::State& state)
{
    cairo_surface_t* cell = cairo_image_surface_create(CAIRO_FORMAT_A1, 8, 8);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 64, 64);
    cairo_t* cr = cairo_create(target);
    for (auto _ : state) {
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(cell);
        // A surface pattern does not repeat by default; this makes the 8 x 8 cell tile like a
        // screen.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_set_source(cr, pattern);
        // cairo_set_source holds its own reference, so this gives up only the local one, and the
        // pattern lives until the next source replaces it.
        cairo_pattern_destroy(pattern);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    cairo_surface_destroy(cell);
}
BENCHMARK(BM_CairoRepeatingPattern);

}  // namespace
