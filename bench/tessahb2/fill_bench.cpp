// TessaHB2's fills beside cairo in the same run, on a 600 dpi A4 page
// (4960 x 7040 dots, bands of 64 rows) into the band tables' line sets and
// rectangles: 20 000 random 60-dot triangles, a 1001-vertex even-odd star,
// that star through a clip region of about 200 trapezoids beside the same
// fill unclipped, and a full-page rectangle beside memset of the band bytes
// (through one band buffer, and through a buffer a band as the page has).
// cairo fills the same outlines on an A8 image surface, antialiasing off.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/rate_reporter.h"
#include "render/geometry/clip_stack.h"
#include "render/geometry/edges.h"
#include "render/geometry/region.h"
#include "render/tessahb2/band_table.h"
#include "render/tessahb2/page_clip.h"
#include "render/tessahb2/page_device.h"
#include "render/tessahb2/page_edges.h"
#include "render/tessahb2/page_fills.h"
#include "render/tessahb2/page_paint.h"

namespace {

using namespace render::tessahb2;
using render::GClip;

// The page is in whole dots and bytes: 4960 / 8 gives rows of 620 bytes with no bits left over,
// and 7040 / 64 gives exactly 110 bands. A size that does not divide evenly would lose its last
// dots or rows here.
constexpr int32_t kWidth = 4960;
constexpr int32_t kHeight = 7040;
constexpr int32_t kRowBytes = kWidth / 8;
constexpr int32_t kBandRows = 64;
constexpr int32_t kBands = kHeight / kBandRows;
constexpr int kTriangles = 20000;

struct Point {
    int32_t x, y;  // dots
};

// Random 60-dot triangles over the page, the same in every run.
const std::vector<Point>& triangles()
{
    // Built on the first call and kept. The benches fetch it before their loops, so making the
    // points is not timed.
    static const std::vector<Point> kAll = [] {
        std::vector<Point> all;
        uint64_t s = 12345;
        // A 64-bit linear congruential step. The low bits of such a generator repeat quickly, so
        // the top 31 are used, which also keeps the value non-negative before the remainder brings
        // it into 0 to n - 1.
        auto next = [&s](int32_t n) {
            s = s * 6364136223846793005ULL + 1442695040888963407ULL;
            return static_cast<int32_t>((s >> 33) % static_cast<uint64_t>(n));
        };
        for (int i = 0; i < kTriangles; ++i) {
            // Leaves room for the offsets below: x is at most 4899 and next(61) at most 60, so a
            // corner lies at 4959 or less, inside the page. The same holds for y.
            const int32_t x = next(kWidth - 60);
            const int32_t y = next(kHeight - 60);
            for (int k = 0; k < 3; ++k) {
                // Braces evaluate from left to right, so x draws before y with every compiler and
                // the points stay the same.
                all.push_back({x + next(61), y + next(61)});
            }
        }
        return all;
    }();
    return kAll;
}

std::vector<Point> star()
{
    std::vector<Point> pts;
    for (int i = 0; i < 1001; ++i) {
        // Each step turns 500/1001 of a circle, about 179.8 degrees, so the edges run nearly
        // through the centre and cross one another heavily. 500 and 1001 share no factor, so the
        // outline meets all 1001 vertices once before it closes.
        const double a = 2.0 * M_PI * i * 500.0 / 1001.0;
        pts.push_back(
            {static_cast<int32_t>(2480 + 2400 * std::cos(a)), static_cast<int32_t>(3500 + 2400 * std::sin(a))});
    }
    return pts;
}

// A 200-gon: its region is about 200 trapezoids, one under the other.
std::vector<Point> polygon200()
{
    std::vector<Point> pts;
    for (int i = 0; i < 200; ++i) {
        // The half step keeps vertices off the axes, so the top and bottom are flat edges. The
        // shape spans about 180 to 4780 across, less than the star's 80 to 4880, so as a clip it
        // cuts the star's tips at the left and right.
        const double a = 2.0 * M_PI * (i + 0.5) / 200.0;
        pts.push_back(
            {static_cast<int32_t>(2480 + 2300 * std::cos(a)), static_cast<int32_t>(3500 + 3300 * std::sin(a))});
    }
    return pts;
}

// A page's writer and device, its emitters the band tables' line sets and
// rectangles.
struct Page {
    PcodeGlobal* global = VORAPcodeInit(600, 0, 0, nullptr, 0, 0, 0, 0);
    gglobal job{};
    device* dev = nullptr;
    // 32 set bits, the solid pattern row. The device's tile points into this vector, so it has to
    // live as long as the device.
    std::vector<uint8_t> ones = std::vector<uint8_t>(4, 0xFF);
    GClip pageClip{};

    Page()
    {
        // The writer's page is started before the device is made from the job that names the
        // writer.
        VORAPcodeStartPage(kWidth, kRowBytes, kBandRows, kBands, global);
        job = {global, kWidth, kHeight, kBandRows, kBands, 0, 0, nullptr, nullptr};
        dev = GDNewGDevice(&job);
        dev->gdiRule = 0;
        dev->logicalFunc = dev->requestedFunc = 0xFF;
        dev->patternTile = {ones.data(), 32, 1, 4, 1};
        // These two choose what a fill ends in: spans go to the line sets and blocks to the
        // rectangles of the band tables.
        dev->rasterEmitter = SetPCodeLset;
        dev->blockEmitter = SetPCodeRectangle;
        // Has to run before the copy below, since it fills in the job's default clip by way of the
        // device.
        DefaultClip(dev);
        pageClip = job.defaultClip;
    }
    // Takes things down in the reverse order of the constructor. The default clip is released
    // through the job alone; pageClip is just a copy of it and is not released a second time.
    ~Page()
    {
        DisposeDefaultClip(&job);
        GDDisposeGDevice(dev);
        VORAPcodeEndPage(global);
        VORAPcodeEnd(global);
    }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    void outline(const Point* pts, size_t n)
    {
        for (size_t k = 0; k < n; ++k) {
            const Point a = pts[k];
            // The remainder closes the outline: with three points, k = 2 joins pts[2] back to
            // pts[0]. A caller must not repeat the first point.
            const Point b = pts[(k + 1) % n];
            // Edges take 16.16 fixed point. The largest coordinate, 7040, becomes 461 373 440,
            // well within 32 bits; dots from 32768 up would overflow.
            GDAppendEdge(a.x << 16, a.y << 16, b.x << 16, b.y << 16, dev);
        }
        GDCloseEdge(dev);
    }
    void fill(const Point* pts, size_t n, int32_t rule, const GClip& clip)
    {
        outline(pts, n);
        GDPaint(rule, &clip, GDFillPaint, dev);
    }
    // The encoders may still hold spans and blocks after a fill. The benches call this inside the
    // timed loop, so that work counts in the round that caused it.
    void flush()
    {
        dEncodeRemainedLset(dev);
        dEncodeRemainedVset(dev);
    }
};

// A clip region made by a clip fill, its edges in storage of their own.
struct Region {
    GClip clip{};
    explicit Region(Page& page)
    {
        const std::vector<Point> teeth = polygon200();
        render::_EdgeStorage* pageEdges = page.dev->edgeStorage;
        // With the device's storage set aside, the clip fill has to start a new one. That one then
        // goes to the clip and the page's own is put back, so later fills on the page do not share
        // storage with the region's edges.
        page.dev->edgeStorage = nullptr;
        page.outline(teeth.data(), teeth.size());
        // Filling with GDFillClip makes a region instead of painting; GDGetRegion then fetches it
        // and sets the clip's box.
        GDPaint(render::VORARuleNonZero, &page.pageClip, GDFillClip, page.dev);
        clip.storage = page.dev->edgeStorage;
        page.dev->edgeStorage = pageEdges;
        clip.region = GDGetRegion(&clip.box, page.dev);
        // The same region under both names, not a second one, so it is cleared once.
        clip.activeRegion = clip.region;
        clip.isRect = render::GDIsRegionRect(clip.region) ? 1 : 0;
    }
    ~Region()
    {
        // The region goes first, then the storage that holds its edges.
        render::GDClearRegion(&clip);
        render::dAllUnlinkEdgeStorage(&clip.storage);
    }
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;
};

void Triangles(benchmark::State& state)
{
    Page page;
    const auto& t = triangles();
    for (auto _ : state) {
        for (size_t i = 0; i < t.size(); i += 3) {
            page.fill(&t[i], 3, render::VORARuleNonZero, page.pageClip);
        }
        // One flush for all 20 000 triangles, so its cost is spread over them.
        page.flush();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTriangles);
}

void Star(benchmark::State& state, bool clipped)
{
    Page page;
    // Made in the unclipped case too, so both cases have the same setup and differ only in the
    // clip passed to the fill. Declared after the page, it is also destroyed before it.
    const Region region(page);
    const std::vector<Point> pts = star();
    for (auto _ : state) {
        page.fill(pts.data(), pts.size(), render::VORARuleEvenOdd, clipped ? region.clip : page.pageClip);
        page.flush();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void FullPageRectangle(benchmark::State& state)
{
    Page page;
    const Point rect[4] = {{0, 0}, {kWidth, 0}, {kWidth, kHeight}, {0, kHeight}};
    for (auto _ : state) {
        page.fill(rect, 4, render::VORARuleNonZero, page.pageClip);
        page.flush();
    }
    // Items are bytes: 620 x 7040 = 4 364 800 a round, the same as 110 bands of 39 680 in the
    // memset benches, so the rates compare directly.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRowBytes * kHeight);
}

void MemsetBands(benchmark::State& state)
{
    // One buffer of 39 680 bytes written 110 times, so the writes can stay in the cache.
    std::vector<uint8_t> band(static_cast<size_t>(kRowBytes) * kBandRows);
    for (auto _ : state) {
        for (int32_t b = 0; b < kBands; ++b) {
            std::memset(band.data(), 0xFF, band.size());
            benchmark::DoNotOptimize(band.data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRowBytes * kHeight);
}

// The same bytes written where a page keeps them: every band its own
// buffer, so the writes leave the cache as the rectangle's do.
void MemsetPageBands(benchmark::State& state)
{
    std::vector<std::vector<uint8_t>> bands(kBands, std::vector<uint8_t>(static_cast<size_t>(kRowBytes) * kBandRows));
    for (auto _ : state) {
        for (auto& band : bands) {
            std::memset(band.data(), 0xFF, band.size());
            benchmark::DoNotOptimize(band.data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRowBytes * kHeight);
}

// cairo on an A8 surface of the page.
struct Cairo {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    Cairo()
    {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        // An A8 surface keeps alpha alone. This colour is opaque, so a filled dot becomes 255.
        cairo_set_source_rgb(cr, 0, 0, 0);
    }
    ~Cairo()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    Cairo(const Cairo&) = delete;
    Cairo& operator=(const Cairo&) = delete;
    void polygon(const Point* pts, size_t n)
    {
        // Pixel n covers n to n + 1 in cairo, so the half puts each vertex on a pixel's centre.
        // There must be at least one point.
        cairo_move_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
        for (size_t i = 1; i < n; ++i) {
            cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
        }
        cairo_close_path(cr);
        // Filling also clears the path, so the next polygon starts empty.
        cairo_fill(cr);
    }
};

void CairoTriangles(benchmark::State& state)
{
    Cairo c;
    const auto& t = triangles();
    for (auto _ : state) {
        for (size_t i = 0; i < t.size(); i += 3) {
            c.polygon(&t[i], 3);
        }
        cairo_surface_flush(c.surface);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTriangles);
}

void CairoStar(benchmark::State& state)
{
    Cairo c;
    // cairo's default is the winding rule, which suits the triangles; the star needs even-odd to
    // match the TessaHB2 fill.
    cairo_set_fill_rule(c.cr, CAIRO_FILL_RULE_EVEN_ODD);
    const std::vector<Point> pts = star();
    for (auto _ : state) {
        c.polygon(pts.data(), pts.size());
        cairo_surface_flush(c.surface);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void report(const std::map<std::string, double>& rates)
{
    // Each row gives a bench, the one it is measured against and the least ratio of their rates.
    // Both must count the same items: triangles, stars or bytes.
    bench::printRatioTargets(rates, {
                                        {"Triangles", "CairoTriangles", 1},
                                        {"Star/Unclipped", "CairoStar", 0.2},
                                        {"Star/Region200", "Star/Unclipped", 1.0 / 3},
                                        {"FullPageRectangle", "MemsetBands", 0.5},
                                        {"FullPageRectangle", "MemsetPageBands", 0.5},
                                    });
}

}  // namespace

BENCHMARK(Triangles)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Star, Unclipped, false)->Unit(benchmark::kMillisecond);
// The capture's name becomes part of the bench's name, Star/Region200, which report looks up; the
// two must change together.
BENCHMARK_CAPTURE(Star, Region200, true)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoStar)->Unit(benchmark::kMillisecond);
BENCHMARK(FullPageRectangle)->Unit(benchmark::kMillisecond);
BENCHMARK(MemsetBands)->Unit(benchmark::kMillisecond);
BENCHMARK(MemsetPageBands)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runWithRates(argc, argv, report);
}
