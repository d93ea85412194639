// The job frame's hot paths beside a peer measured in the same run: an
// empty page and a page of empty layered bands, band clearing beside
// cairo's full-band rectangle fill (image surface, antialiasing off), and
// record making and replay beside the painters called directly.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <vector>

#include "render/core/band_layer.h"
#include "render/core/device.h"
#include "render/core/replay.h"
#include "render_standin/render_standin.h"

namespace {

using namespace render;

constexpr int32_t kWidth = 4962;
constexpr int32_t kRows = 64;
constexpr int32_t kBands = 110;

uint32_t ignore(uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t, vora::Rect*, vora::Rect*)
{
    return 0;
}

// A plain solid rectangle painter, as fast as a row fill gets.
int32_t fillRectangle(CGBand* band, CRGBXEnvironment* env, IMCRectangle* r)
{
    auto* words = reinterpret_cast<uint32_t*>(band->GetBuf());
    // The low 24 bits carry the colour; the attribute is ORed in exactly as the environment
    // returns it.
    const uint32_t colour = (env->GetPatFGColorPack() & 0xFFFFFF) | env->GetAttribute(kAttrSelected);
    for (int32_t y = r->top; y <= r->bottom; ++y) {
        // std::fill stops before its end pointer, hence the + 1: left 10 and right 13 write four
        // words.
        std::fill(words + y * band->GetRowWords() + r->left, words + y * band->GetRowWords() + r->right + 1, colour);
    }
    // Reports the touched area to the environment, as part of the painter's work and so of its
    // timing.
    env->GetBBox()->Grow(r->left, r->right, r->top, r->bottom);
    return 8;
}

const RenderServices& benchServices()
{
    static const RenderServices kServices = [] {
        RenderServices s = render_standin::services();
        s.imRectangleSpread = fillRectangle;
        return s;
    }();
    return kServices;
}

const PcodeBehaviour& behaviour()
{
    static const PcodeBehaviour kBehaviour = hostBehaviour();
    return kBehaviour;
}

// A layer of one blank 8 x 8 tile: it paints nothing, but every band goes
// through its white test.
CBandLayer* blankLayer()
{
    // Eight rows of one byte each, 1 bit a pixel.
    auto* bits = static_cast<uint8_t*>(VORAMem_Alloc(8, 0));
    std::fill_n(bits, 8, uint8_t{0});
    const vora::VORAImage image{bits, 8, 8, 1, 1};
    const vora::VORAColor colours[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};
    return newObject<CBandLayer>(&benchServices(), &image, colours, uint8_t{0}, uint8_t{0});
}

// The job with the bench services. The flags have to be in info before jobInit sees it; the page's
// last row is 110 * 64 - 1 = 7039, which makes exactly kBands full bands.
struct BenchJob {
    vora::JobInfo info{};
    vora::PageInfo page{kWidth - 1, kBands* kRows - 1, kRows};
    gglobal* job;
    explicit BenchJob(uint32_t flags)
    {
        info.ImgDataOut = ignore;
        info.capabilities = flags;
        job = jobInit(&info, &page, &benchServices(), &behaviour());
    }
    ~BenchJob() { jobEnd(job); }
};

// Nothing is recorded between opening and closing, so this is the fixed cost of a page frame and
// its bands.
void EmptyPage(benchmark::State& state)
{
    BenchJob j(0);
    for (auto _ : state) {
        jobNewPage(j.job, 8);
        jobClosePage(j.job);
    }
}
BENCHMARK(EmptyPage)->Unit(benchmark::kMicrosecond);

void EmptyLayeredPage(benchmark::State& state)
{
    BenchJob j(kFlagLayerEveryBand);
    for (auto _ : state) {
        jobNewPage(j.job, 8);
        // The layer is set between opening and closing, as the close is what runs through the
        // bands. A new one is made for each page, inside the timing.
        j.job->pcodeGlobal->GetBand()->SetBandLayer(blankLayer());
        jobClosePage(j.job);
    }
    state.counters["bands/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBands, benchmark::Counter::kIsRate);
}
BENCHMARK(EmptyLayeredPage)->Unit(benchmark::kMillisecond);

void ClearBand(benchmark::State& state)
{
    CGBand band(&benchServices(), &behaviour());
    const uint8_t attributes[5] = {3, 1, 2, 1, 2};
    band.InitGBand(0, ignore, 0, 0);
    // The buffer is allocated before the loop, so only PrepareSpread, which clears the band, is
    // timed.
    band.AllocBuffer(kWidth, kRows, kPageSpaceColour, 8, attributes, 5);
    for (auto _ : state) {
        band.PrepareSpread(nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(band.GetBuf());
    }
    state.counters["px/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kRows, benchmark::Counter::kIsRate);
}
BENCHMARK(ClearBand);

void CairoFillBand(benchmark::State& state)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kRows);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // SOURCE overwrites the pixels instead of blending, which is the nearest match to a clear.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    for (auto _ : state) {
        // Added in each iteration because cairo_fill empties the path.
        cairo_rectangle(cr, 0, 0, kWidth, kRows);
        cairo_fill(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    state.counters["px/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kRows, benchmark::Counter::kIsRate);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(CairoFillBand);

constexpr int kRecords = 10000;

// Rectangles of width x rows scattered over a band, none merging with the one before.
IMCRectangle rectangleAt(int i, int width, int rows)
{
    // For i = 3, width 4 and 2 rows: x = 111 and row = 21, so the rectangle covers columns 111 to
    // 114 and rows 21 to 22. The remainders keep the right edge at 4960 or less and the bottom at
    // 62 or less. Width and rows must be smaller than the band, or the divisor would not be
    // positive.
    const uint16_t x = static_cast<uint16_t>((i * 37) % (kWidth - width));
    const uint8_t row = static_cast<uint8_t>((i * 7) % (kRows - rows));
    return IMCRectangle{0, row, x, 0, static_cast<uint8_t>(row + rows - 1), static_cast<uint16_t>(x + width - 1)};
}

void MakeAndReplayRecords(benchmark::State& state)
{
    CGBand band(&benchServices(), &behaviour());
    const uint8_t attributes[5] = {3, 1, 2, 1, 2};
    band.InitGBand(0, ignore, 0, 0);
    band.AllocBuffer(kWidth, kRows, kPageSpaceColour, 2, attributes, 5);
    for (auto _ : state) {
        // Target and manager are made in each iteration, so their setup and teardown count too.
        // The target is declared first so that it outlives the manager holding its address.
        CTargetType target;
        CPcodeManager manager(&target);
        manager.InitPcodeManager(2, kPageSpaceColour, 0);
        for (int i = 0; i < kRecords; ++i) {
            const IMCRectangle r = rectangleAt(i, 4, 2);
            const PcodeSetsBBA pos{r.top, r.left, {}};
            manager.MakePcodeRectangle(&pos, 4, 2, kRows, 0);
            // Called after each record, here and in ReplayOfRecords, so both work on one record
            // per rectangle.
            manager.RectClear();
        }
        // Ends the record list, so it must follow the last rectangle and precede SpreadCode.
        manager.MakePcodeTermination();
        manager.SpreadCode(&band, nullptr, nullptr, nullptr);
    }
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRecords, benchmark::Counter::kIsRate);
}
BENCHMARK(MakeAndReplayRecords);

// The same rectangles straight into the painter, and then through replay.
void PaintersAlone(benchmark::State& state)
{
    CGBand band(&benchServices(), &behaviour());
    const uint8_t attributes[5] = {3, 1, 2, 1, 2};
    band.InitGBand(0, ignore, 0, 0);
    band.AllocBuffer(kWidth, kRows, kPageSpaceColour, 2, attributes, 5);
    band.PrepareSpread(nullptr, nullptr, nullptr);
    std::vector<IMCRectangle> rects;
    for (int i = 0; i < kRecords; ++i) {
        // Computed beforehand, so the timed loop holds nothing but painter calls. The two
        // arguments are width and rows.
        rects.push_back(rectangleAt(i, static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    }
    // Through the table, as every painter is reached.
    auto* paint = benchServices().imRectangleSpread;
    // Hides the pointer's value from the compiler, which could otherwise inline fillRectangle and
    // skip the indirect call that replay has to make.
    benchmark::DoNotOptimize(paint);
    for (auto _ : state) {
        for (IMCRectangle& r : rects) {
            paint(&band, band.GetColourEnv(), &r);
        }
        // Makes the compiler treat the band's memory as read here, so the writes cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PaintersAlone)->Args({4, 2})->Args({32, 4})->Args({128, 8});

// The library's replay loop without the band's clearing, which
// PaintersAlone does not do; a function of its own, as in the library, so
// that the benchmark's loop does not crowd its registers.
[[gnu::noinline]] void replayRecords(const CPcodeBlock* first, const PcodeBehaviour::Replay* table, CGBand* band)
{
    // Follows the chain of blocks and calls the table entry for each record's kind. It ends with
    // the chain or at the first result other than kOK; a null first block does nothing. The table
    // needs an entry for each kind that occurs.
    for (const CPcodeBlock* block = first; block != nullptr; block = block->GetNextBlock()) {
        const uint16_t count = block->GetRegistNumber();
        for (uint16_t i = 0; i < count; ++i) {
            CPcode* record = block->GetPcode(i);
            if (table[static_cast<int>(record->kind)](record, band) != kOK) {
                return;
            }
        }
    }
}

void ReplayOfRecords(benchmark::State& state)
{
    CGBand band(&benchServices(), &behaviour());
    const uint8_t attributes[5] = {3, 1, 2, 1, 2};
    band.InitGBand(0, ignore, 0, 0);
    band.AllocBuffer(kWidth, kRows, kPageSpaceColour, 2, attributes, 5);
    CTargetType target;
    CPcodeManager manager(&target);
    manager.InitPcodeManager(2, kPageSpaceColour, 0);
    const auto width = static_cast<uint16_t>(state.range(0));
    const auto rows = static_cast<uint8_t>(state.range(1));
    for (int i = 0; i < kRecords; ++i) {
        const IMCRectangle r = rectangleAt(i, width, rows);
        const PcodeSetsBBA pos{r.top, r.left, {}};
        manager.MakePcodeRectangle(&pos, width, rows, kRows, 0);
        manager.RectClear();
    }
    manager.MakePcodeTermination();
    // Once, before the loop: the band is prepared for painting, but its clearing stays out of the
    // figure, as in PaintersAlone.
    band.PrepareSpread(nullptr, nullptr, nullptr);
    const PcodeBehaviour& b = behaviour();
    for (auto _ : state) {
        // The same records are replayed in each iteration, so making them is not timed.
        replayRecords(manager.GetBlockControl()->GetPcodeBlock(), b.colour, &band);
        benchmark::ClobberMemory();
    }
}
// The same sizes as PaintersAlone: 8, 128 and 1024 pixels a rectangle. The gap between the two is
// the cost of fetching and dispatching records, and it weighs most at the smallest size.
BENCHMARK(ReplayOfRecords)->Args({4, 2})->Args({32, 4})->Args({128, 8});

}  // namespace
