// TessaHB4 through its entry points on its own painters and image services:
// cached glyphs placed on an A4 page at 600 dpi beside cairo masking the
// same 1-bit glyph at the same points, an A4 RGB image recorded and
// replayed into bands beside cairo painting it onto a page surface, and the
// page test's scripted page recorded and replayed beside cairo drawing it.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/cairo_a4_image.h"
#include "render/vora_entries.h"
#include "render_standin/tracked_heap.h"
#include "scripted_page.h"

namespace {

// A4 at 600 dpi: 210 mm comes to 4960.6 pixels and 297 mm to 7015.7. BM_CairoPaintsA4Image asserts
// that both sizes match the shared cairo bench.
constexpr int32_t kWidth = 4960;
constexpr int32_t kHeight = 7016;
constexpr int32_t kBandHeight = 64;
constexpr uint32_t kWholePage = 9;
// A 10-point glyph at 600 dpi.
constexpr int16_t kGlyphWidth = 40;
constexpr int16_t kGlyphHeight = 52;
constexpr int32_t kGlyphs = 10000;

// Output callback for the jobs here. It leaves the band data alone and returns 0, so a timed close
// includes the library's sending step but no work by a receiver.
uint32_t ignore(uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t, vora::Rect*, vora::Rect*)
{
    return 0;
}

// Owns one library handle for a benchmark run. Copying is deleted because the destructor ends the
// handle, and two owners would end it twice. The handle stays the same from page to page: open()
// only starts the next page, and the caller has to finish it with VORAClosePage or
// VORADisposePage.
class Job {
public:
    Job()
    {
        // The callback and resolution have to be in info_ before VORAInit gets its address. page_
        // is already filled, since member initialisers run before this body.
        info_.ImgDataOut = ignore;
        info_.dpi = 600;
        handle_ = VORAInit(&info_, &page_);
        VORASetImageCacheInfo(16, handle_);
    }
    ~Job() { VORAEnd(handle_); }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    uint64_t open()
    {
        VORANewPage(static_cast<vora::VORAPageMode>(kWholePage), handle_);
        vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
        VORASetMatrix(&unit, handle_);
        return handle_;
    }

private:
    vora::JobInfo info_{};
    // The first two values are the last column and row, 4959 and 7015, not the counts.
    vora::PageInfo page_{kWidth - 1, kHeight - 1, kBandHeight};
    uint64_t handle_ = 0;
};

std::vector<uint8_t> glyphBits()
{
    // Rows are padded to whole bytes: (40 + 7) / 8 is 5, and 52 rows make 260 bytes.
    std::vector<uint8_t> bits(static_cast<size_t>((kGlyphWidth + 7) / 8) * kGlyphHeight);
    for (size_t i = 0; i < bits.size(); ++i) {
        // A fixed formula, so the library and cairo get the same glyph in each run. Byte 7, for
        // example, is 259 % 251 = 8.
        bits[i] = static_cast<uint8_t>(i * 37 % 251);
    }
    return bits;
}

// Points of a page of text: lines of glyphs 44 pixels apart, 70 apart.
std::vector<std::pair<int32_t, int32_t>> glyphPoints()
{
    std::vector<std::pair<int32_t, int32_t>> at;
    for (int32_t i = 0; i < kGlyphs; ++i) {
        // There are 108 glyphs to a line, so glyph 109 lands at (144, 170). The last column ends
        // at 100 + 107 * 44 + 40 = 4848 and the 93rd line at 100 + 92 * 70 + 52 = 6592, which
        // keeps all 10000 inside the page.
        at.emplace_back(100 + i % 108 * 44, 100 + i / 108 * 70);
    }
    return at;
}

void placeAll(uint64_t h, const std::vector<std::pair<int32_t, int32_t>>& at)
{
    for (const auto& [x, y] : at) {
        // The 5 must be the number given to VORASetImageCache after the bits, or the call would
        // not refer to that glyph.
        benchmark::DoNotOptimize(VORAPutImageCache(x, y, 5, h));
    }
}

void BM_PlaceCachedGlyphs(benchmark::State& state)
{
    Job job;
    std::vector<uint8_t> bits = glyphBits();
    const auto at = glyphPoints();
    {
        // Heap use of one page of glyphs, counted once outside the timing.
        const uint64_t h = job.open();
        // The first 5 is the row length in bytes, the second the cache number that placeAll uses.
        VORASetImageCache(0, kGlyphWidth, kGlyphHeight, 5, bits.data(), 5, h);
        // Created only after the page and the cached glyph exist, and read before the page is
        // disposed, so that the counters cover placing alone.
        render_standin::TrackedHeap heap;
        placeAll(h, at);
        state.counters["allocs/glyph"] = static_cast<double>(heap.allocations()) / kGlyphs;
        state.counters["bytes/glyph"] = static_cast<double>(heap.allocatedBytes()) / kGlyphs;
        VORADisposePage(h);
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration needs its own page with the glyph cached again. Both steps run with the
        // clock stopped.
        const uint64_t h = job.open();
        VORASetImageCache(0, kGlyphWidth, kGlyphHeight, 5, bits.data(), 5, h);
        state.ResumeTiming();
        placeAll(h, at);
        state.PauseTiming();
        // Disposed, not closed: a close would paint and send the bands, which
        // BM_PlaceAndReplayGlyphs measures.
        VORADisposePage(h);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_PlaceCachedGlyphs)->Unit(benchmark::kMillisecond);

// The glyphs placed and the page's bands painted and sent.
void BM_PlaceAndReplayGlyphs(benchmark::State& state)
{
    Job job;
    std::vector<uint8_t> bits = glyphBits();
    const auto at = glyphPoints();
    for (auto _ : state) {
        state.PauseTiming();
        const uint64_t h = job.open();
        VORASetImageCache(0, kGlyphWidth, kGlyphHeight, 5, bits.data(), 5, h);
        state.ResumeTiming();
        placeAll(h, at);
        // The clock is still running here, so the figure is placing plus replay. Subtracting
        // BM_PlaceCachedGlyphs gives roughly the replay's share.
        benchmark::DoNotOptimize(VORAClosePage(h));
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_PlaceAndReplayGlyphs)->Unit(benchmark::kMillisecond);

// The same glyph as an A1 mask, the same points, on an RGB24 page.
void BM_CairoMasksGlyphs(benchmark::State& state)
{
    cairo_surface_t* glyph = cairo_image_surface_create(CAIRO_FORMAT_A1, kGlyphWidth, kGlyphHeight);
    const std::vector<uint8_t> bits = glyphBits();
    const int stride = cairo_image_surface_get_stride(glyph);
    unsigned char* data = cairo_image_surface_get_data(glyph);
    for (int32_t y = 0; y < kGlyphHeight; ++y) {
        // Copied row by row because cairo aligns its rows: a 40-pixel A1 row takes 8 bytes there
        // but 5 in bits, so one copy of the whole block would shift the rows after the first.
        std::memcpy(data + static_cast<size_t>(y) * stride, &bits[static_cast<size_t>(y) * ((kGlyphWidth + 7) / 8)],
                    (kGlyphWidth + 7) / 8);
    }
    // Tells cairo that the pixels were written behind its back. Without it cairo may go on using
    // what it knew of the surface before.
    cairo_surface_mark_dirty(glyph);
    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(page);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    const auto at = glyphPoints();
    for (auto _ : state) {
        for (const auto& [x, y] : at) {
            cairo_mask_surface(cr, glyph, x, y);
        }
        // Finishes pending drawing inside the timed loop, so no work is left out of the figure.
        cairo_surface_flush(page);
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
    cairo_destroy(cr);
    cairo_surface_destroy(page);
    cairo_surface_destroy(glyph);
}
BENCHMARK(BM_CairoMasksGlyphs)->Unit(benchmark::kMillisecond)->Iterations(3);

// An A4 RGB image, handed over to the library (which frees it).
vora::VORAImage a4Image()
{
    // 4 bytes a pixel, 139197440 bytes in all.
    const size_t bytes = 4ULL * kWidth * kHeight;
    auto* pixels = static_cast<uint8_t*>(std::malloc(bytes));
    for (size_t i = 0; i < bytes; i += 4) {
        // The three channels step at different rates: the first every 4 pixels, the second every
        // 1024, the third every 262144. The image is therefore neither flat nor quickly repeating.
        pixels[i] = static_cast<uint8_t>(i >> 4);
        pixels[i + 1] = static_cast<uint8_t>(i >> 12);
        pixels[i + 2] = static_cast<uint8_t>(i >> 20);
        pixels[i + 3] = 0;
    }
    return vora::VORAImage{pixels, kWidth, kHeight, 4 * kWidth, 24};
}

void BM_RecordA4Image(benchmark::State& state)
{
    Job job;
    for (auto _ : state) {
        state.PauseTiming();
        const uint64_t h = job.open();
        VORASetLogicalFunc(0xCC, h);
        // Built anew for each iteration because the library frees the pixels it is handed; a
        // second use would read freed memory. The clock is stopped meanwhile, as filling 139 MB
        // would swamp the recording.
        vora::VORAImage image = a4Image();
        state.ResumeTiming();
        benchmark::DoNotOptimize(VORAPutImage(&image, 0, 0, kWidth, kHeight, h));
        state.PauseTiming();
        VORADisposePage(h);
        state.ResumeTiming();
    }
}
// A fixed count keeps the run short. Left to itself the framework picks iterations by measured
// time and does not see the long untimed setup.
BENCHMARK(BM_RecordA4Image)->Unit(benchmark::kMillisecond)->Iterations(8);

// Replay: the close page paints the 110 bands from the recorded image and
// sends each one.
void BM_ReplayA4Image(benchmark::State& state)
{
    Job job;
    for (auto _ : state) {
        state.PauseTiming();
        const uint64_t h = job.open();
        VORASetLogicalFunc(0xCC, h);
        vora::VORAImage image = a4Image();
        // Recording is setup here, so only the close below is timed.
        VORAPutImage(&image, 0, 0, kWidth, kHeight, h);
        state.ResumeTiming();
        benchmark::DoNotOptimize(VORAClosePage(h));
    }
    // One page is 4960 * 7016 / 1e6 = 34.8 megapixels; kIsRate divides the total by the elapsed
    // time.
    state.counters["Mpx/s"] = benchmark::Counter(static_cast<double>(kWidth) * kHeight / 1e6 * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayA4Image)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_CairoPaintsA4Image(benchmark::State& state)
{
    // Stops the build if the shared cairo benchmark ever paints another size, since the two
    // figures would no longer compare.
    static_assert(kWidth == bench::kA4Width600 && kHeight == bench::kA4Height600);
    bench::cairoPaintsA4Image(state);
}
BENCHMARK(BM_CairoPaintsA4Image)->Unit(benchmark::kMillisecond);

// The scripted page: a new page, the script, and the close that replays
// and sends its five bands.
void BM_ScriptedPage(benchmark::State& state)
{
    vora::JobInfo info{};
    info.ImgDataOut = ignore;
    info.dpi = 600;
    // Last column 159, last row 119 and bands of 24 rows: 120 / 24 gives the five bands.
    vora::PageInfo page{159, 119, 24};
    const uint64_t h = VORAInit(&info, &page);
    VORASetImageCacheInfo(8, h);
    std::vector<uint8_t> glyph = tessahb4_scripted::glyphBits();
    for (auto _ : state) {
        VORANewPage(static_cast<vora::VORAPageMode>(kWholePage), h);
        // 12 pixels need 2 bytes a row. Unlike the glyph benchmarks, opening the page and caching
        // the glyph are timed here.
        VORASetImageCache(0, 12, 16, 2, glyph.data(), 3, h);
        benchmark::DoNotOptimize(tessahb4_scripted::script(h));
        benchmark::DoNotOptimize(VORAClosePage(h));
    }
    VORAEnd(h);
}
BENCHMARK(BM_ScriptedPage)->Unit(benchmark::kMicrosecond);

// cairo draws the same page on a white 160 x 120 surface.
void BM_CairoScriptedPage(benchmark::State& state)
{
    cairo_surface_t* glyph = cairo_image_surface_create(CAIRO_FORMAT_A1, 12, 16);
    const std::vector<uint8_t> bits = tessahb4_scripted::glyphBits();
    for (int32_t y = 0; y < 16; ++y) {
        // Rows are 2 bytes in bits but cairo's stride apart in the surface, so each is copied on
        // its own.
        std::memcpy(cairo_image_surface_get_data(glyph) +
                        static_cast<size_t>(y) * cairo_image_surface_get_stride(glyph),
                    &bits[static_cast<size_t>(y) * 2], 2);
    }
    cairo_surface_mark_dirty(glyph);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 30);
    for (int32_t y = 0; y < 30; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image) +
                                                static_cast<size_t>(y) * cairo_image_surface_get_stride(image));
        for (int32_t x = 0; x < 40; ++x) {
            // RGB24 holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. The last
            // pixel (39, 29) has red 234, green 232 and blue 255 - 3 * 68 = 51, so no channel
            // wraps and the masks cut nothing off.
            row[x] = static_cast<uint32_t>((6 * x & 0xFF) << 16 | (8 * y & 0xFF) << 8 | ((255 - 3 * (x + y)) & 0xFF));
        }
    }
    cairo_surface_mark_dirty(image);
    cairo_surface_t* checker = cairo_image_surface_create(CAIRO_FORMAT_A1, 8, 8);
    const uint8_t cells[8] = {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F};
    for (int32_t y = 0; y < 8; ++y) {
        cairo_image_surface_get_data(checker)[static_cast<size_t>(y) * cairo_image_surface_get_stride(checker)] =
            cells[y];
    }
    cairo_surface_mark_dirty(checker);
    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 159, 120);
    cairo_t* cr = cairo_create(page);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Adds an ellipse by its bounding box: a unit circle drawn under a moved and scaled matrix.
    // The box (92, 10, 152, 62) gives centre (122, 36) and radii 30 and 26. The path survives
    // cairo_restore, which brings back only the matrix, so the caller can fill or clip with it.
    // The path must be empty before the call, or cairo_arc would join the old current point to the
    // circle with a line.
    const auto ellipse = [cr](double x0, double y0, double x1, double y1) {
        cairo_save(cr);
        cairo_translate(cr, (x0 + x1) / 2, (y0 + y1) / 2);
        cairo_scale(cr, (x1 - x0) / 2, (y1 - y0) / 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    };
    for (auto _ : state) {
        // Whitening the page first makes each iteration start from the same pixels.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 200 / 255.0, 220 / 255.0, 1);
        cairo_rectangle(cr, 6, 6, 148, 50);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 220 / 255.0, 30 / 255.0, 40 / 255.0);
        ellipse(14, 30, 84, 100);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 20 / 255.0, 140 / 255.0, 60 / 255.0);
        cairo_set_line_width(cr, 5);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(cr, 10, 112);
        cairo_line_to(cr, 40, 70);
        cairo_line_to(cr, 70, 112);
        cairo_line_to(cr, 100, 70);
        cairo_line_to(cr, 150, 108);
        cairo_stroke(cr);
        // cairo can only narrow a clip, so the save and restore around it are what give the later
        // drawing the whole page back.
        cairo_save(cr);
        ellipse(92, 10, 152, 62);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (int32_t i = 0; i < 5; ++i) {
            // The glyphs start at 86, 100, 114, 128 and 142. The ellipse spans 92 to 152, so the
            // first and last are cut by the clip.
            cairo_mask_surface(cr, glyph, 86 + 14 * i, 28);
        }
        cairo_restore(cr);
        // The restore also brought back the green source of the zig-zag, so black is set again.
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_mask_surface(cr, glyph, 60, 8);
        // Outside its 40 x 30 pixels the image counts as transparent, so the paint below touches
        // only x 112 to 151 and y 66 to 95.
        cairo_set_source_surface(cr, image, 112, 66);
        cairo_paint(cr);
        cairo_save(cr);
        cairo_rectangle(cr, 92, 40, 16, 40);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 30 / 255.0, 60 / 255.0, 200 / 255.0);
        cairo_pattern_t* screen = cairo_pattern_create_for_surface(checker);
        // The 8 x 8 tile repeats from the page origin, not from the clip's corner. The clip starts
        // at x = 92 = 11 * 8 + 4, half way through a tile, and at y = 40 on a tile edge.
        cairo_pattern_set_extend(screen, CAIRO_EXTEND_REPEAT);
        cairo_mask(cr, screen);
        // A pattern is created in each iteration, so its reference must be dropped here or they
        // would pile up.
        cairo_pattern_destroy(screen);
        cairo_restore(cr);
        cairo_surface_flush(page);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(page);
    cairo_surface_destroy(checker);
    cairo_surface_destroy(image);
    cairo_surface_destroy(glyph);
}
BENCHMARK(BM_CairoScriptedPage)->Unit(benchmark::kMicrosecond);

}  // namespace
