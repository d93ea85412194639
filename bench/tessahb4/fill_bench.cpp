// Fills and clips beside cairo in the same run: edges to trapezoids alone,
// 20 000 random triangles recorded and run end to end, a 1001-vertex
// even-odd star, a full-page rectangle, and a fill through a clip region
// of 200 trapezoids beside the same fill unclipped. cairo fills the same
// outlines on an ARGB32 image surface of the page, antialiasing off.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <vector>

#include "render/core/device.h"
#include "render/core/replay.h"
#include "render/geometry/attributes.h"
#include "render/geometry/clip_stack.h"
#include "render/geometry/edges.h"
#include "render/geometry/fill.h"
#include "render/geometry/gstate.h"
#include "render/geometry/matrix_state.h"
#include "render/geometry/path_entries.h"
#include "render/geometry/region.h"
#include "render_standin/render_standin.h"

namespace {

using namespace render;

// Each library benchmark opens a page through Job, builds outlines as paths or raw edges, and ends
// the page with close(), which either replays what was recorded or throws it away. One Job serves
// a whole benchmark run, while most loops open a page per iteration. The outlines come from
// triangles() and star(), which the cairo peers draw as well, so both sides get identical
// vertices. Whatever sits outside a timing pause, page opening and closing included, counts in the
// result.
constexpr int32_t kWidth = 4961;
constexpr int32_t kHeight = 7016;
constexpr int32_t kRows = 64;
constexpr int kTriangles = 20000;

// Output callback that drops its data, so end-to-end times contain no cost of storing or writing
// the page.
uint32_t ignore(uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t, vora::Rect*, vora::Rect*)
{
    return 0;
}

// The function-local static is built on the first call and lives until the program ends, so the
// address given to jobInit outlives each Job.
const PcodeBehaviour& behaviour()
{
    static const PcodeBehaviour kBehaviour = hostBehaviour();
    return kBehaviour;
}

struct Triangle {
    vora::VORAPoint p[3];
};

// Random ~60-pixel triangles over the page, the same in every run.
const std::vector<Triangle>& triangles()
{
    static const std::vector<Triangle> kAll = [] {
        std::vector<Triangle> all;
        uint64_t s = 12345;
        auto next = [&s](int32_t n) {
            // The state is unsigned 64-bit, so the multiplication wraps modulo 2^64 by definition
            // and the sequence is the same on each platform.
            s = s * 6364136223846793005ULL + 1442695040888963407ULL;
            // The low bits of such a generator repeat after short periods, so the top 31 are used;
            // they also fit int32_t. The result lies in 0 to n - 1.
            return static_cast<int32_t>((s >> 33) % static_cast<uint64_t>(n));
        };
        for (int i = 0; i < kTriangles; ++i) {
            // Corners stay on the page: x is at most 4900 and the offset at most 59, giving 4959
            // on a page 4961 wide.
            const int32_t x = next(kWidth - 60);
            const int32_t y = next(kHeight - 60);
            // Braced initialisers are evaluated left to right, so the six next() calls have a
            // fixed order and the corners do not depend on the compiler.
            all.push_back(
                Triangle{{{x + next(60), y + next(60)}, {x + next(60), y + next(60)}, {x + next(60), y + next(60)}}});
        }
        return all;
    }();
    return kAll;
}

std::vector<vora::VORAPoint> star()
{
    std::vector<vora::VORAPoint> pts;
    for (int i = 0; i < 1001; ++i) {
        // Each step turns by 500/1001 of a circle, just under half, so the sides are nearly
        // diameters that cross around the centre. 500 and 1001 share no factor, so 1001 different
        // directions are visited before the outline closes. From (4880, 3500) at i = 0 the next
        // vertex is (80, 3507).
        const double a = 2.0 * M_PI * i * 500.0 / 1001.0;
        pts.push_back(vora::VORAPoint{static_cast<int32_t>(2480 + 2400 * std::cos(a)),
                                      static_cast<int32_t>(3500 + 2400 * std::sin(a))});
    }
    return pts;
}

// A 200-gon: its region is about 200 trapezoids, one under the other.
std::vector<vora::VORAPoint> polygon200()
{
    std::vector<vora::VORAPoint> pts;
    for (int i = 0; i < 200; ++i) {
        // The half step puts vertices on both sides of the axes, at 0.9 degrees either way, not on
        // them. The outline is 2300 by 3300 about the star's x and y centre, so as a clip it cuts
        // the star's left and right tips, whose radius is 2400, and leaves top and bottom inside.
        const double a = 2.0 * M_PI * (i + 0.5) / 200.0;
        pts.push_back(vora::VORAPoint{static_cast<int32_t>(2480 + 2300 * std::cos(a)),
                                      static_cast<int32_t>(3500 + 3300 * std::sin(a))});
    }
    return pts;
}

// Owns one job from construction to destruction. info and pageInfo are members because their
// addresses go to jobInit, and they stay alive until jobEnd has run.
struct Job {
    vora::JobInfo info{};
    vora::PageInfo pageInfo{kWidth - 1, kHeight - 1, kRows};
    gglobal* job;
    Job()
    {
        info.ImgDataOut = ignore;
        job = jobInit(&info, &pageInfo, &render_standin::services(), &behaviour());
    }
    ~Job() { jobEnd(job); }

    // The order matters: jobNewPage comes before job->page is read, and the geometry is opened
    // before matrix, logical function and colour are set. The unit matrix makes path coordinates
    // equal page pixels.
    pageres* open()
    {
        jobNewPage(job, 9);
        gOpenPageGeometry(job);
        pageres* page = job->page;
        const vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
        VORASetMatrix(&unit, page);
        VORASetLogicalFunc(0xF0, page);
        const vora::VORAColor ink{10, 20, 30, 0};
        VORASetColor(&ink, 0, page);
        return page;
    }
    // Undoes open() in reverse, geometry first and then the page. Without replay the recorded page
    // is discarded, which leaves recording as the measured work.
    void close(bool replay)
    {
        gClosePageGeometry(job->page);
        if (replay) {
            jobClosePage(job);
        } else {
            jobDisposePage(job);
        }
    }
};

// Needs at least two points. The first is the move, the other n - 1 are lines, and closing the
// path adds the last side: a triangle takes one move, two lines and a close.
void fillPolygon(const vora::VORAPoint* pts, size_t n, uint16_t rule, pageres* page)
{
    VORAMoveTo(pts[0].x, pts[0].y, page);
    // VORALinesTo takes a non-const pointer. The outlines are shared between iterations, so the
    // cast depends on the call leaving them unchanged.
    VORALinesTo(const_cast<vora::VORAPoint*>(pts + 1), static_cast<uint32_t>(n - 1), page);
    VORAClosePath(page);
    VORAFill(rule, page);
}

void EdgesToTrapezoids(benchmark::State& state)
{
    Job j;
    pageres* page = j.open();
    device* dev = page->dev;
    // The clip is copied once from the page state, as GDPaint is called directly here and has to
    // be given one.
    const GClip clip = page->state->clip;
    for (auto _ : state) {
        for (const Triangle& t : triangles()) {
            // Edges take 16.16 fixed point. The largest coordinate, 7014, becomes 459669504, well
            // inside int32_t. With no path to close the outline, the third edge leads back to the
            // first corner by hand.
            GDAppendEdge(t.p[0].x << 16, t.p[0].y << 16, t.p[1].x << 16, t.p[1].y << 16, dev);
            GDAppendEdge(t.p[1].x << 16, t.p[1].y << 16, t.p[2].x << 16, t.p[2].y << 16, dev);
            GDAppendEdge(t.p[2].x << 16, t.p[2].y << 16, t.p[0].x << 16, t.p[0].y << 16, dev);
            GDCloseEdge(dev);
            // A fill type past GDFillClip outputs nothing: region making alone.
            GDPaint(0, &clip, 3, dev);
        }
    }
    j.close(false);
    state.counters["triangles/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTriangles, benchmark::Counter::kIsRate);
}
BENCHMARK(EdgesToTrapezoids)->Unit(benchmark::kMillisecond);

// Page opening and ending are timed in both variants, so the gap between Recorded and EndToEnd is
// the cost of replaying the page.
void Triangles(benchmark::State& state, bool replay)
{
    Job j;
    for (auto _ : state) {
        pageres* page = j.open();
        for (const Triangle& t : triangles()) {
            fillPolygon(t.p, 3, 1, page);
        }
        j.close(replay);
    }
    state.counters["triangles/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTriangles, benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(Triangles, Recorded, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Triangles, EndToEnd, true)->Unit(benchmark::kMillisecond);

void Star(benchmark::State& state)
{
    Job j;
    const std::vector<vora::VORAPoint> pts = star();
    for (auto _ : state) {
        pageres* page = j.open();
        fillPolygon(pts.data(), pts.size(), 0, page);
        j.close(true);
    }
}
BENCHMARK(Star)->Unit(benchmark::kMillisecond);

void FullPageRectangle(benchmark::State& state)
{
    Job j;
    // The far corners lie at the full width and height, not at the last pixel, the same extent the
    // cairo peer passes to cairo_rectangle.
    const vora::VORAPoint pts[4] = {{0, 0}, {kWidth, 0}, {kWidth, kHeight}, {0, kHeight}};
    for (auto _ : state) {
        pageres* page = j.open();
        fillPolygon(pts, 4, 0, page);
        j.close(true);
    }
    state.counters["px/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kHeight, benchmark::Counter::kIsRate);
}
BENCHMARK(FullPageRectangle)->Unit(benchmark::kMillisecond);

// The star recorded without and with the 200-gon as clip region.
void ClippedStar(benchmark::State& state, bool clipped)
{
    Job j;
    const std::vector<vora::VORAPoint> pts = star();
    const std::vector<vora::VORAPoint> teeth = polygon200();
    for (auto _ : state) {
        // Opening the page and building the clip region are kept off the clock, so the two
        // variants differ by what the clip costs the fill itself.
        state.PauseTiming();
        pageres* page = j.open();
        if (clipped) {
            VORAMoveTo(teeth[0].x, teeth[0].y, page);
            VORALinesTo(const_cast<vora::VORAPoint*>(teeth.data() + 1), static_cast<uint32_t>(teeth.size() - 1), page);
            VORAClosePath(page);
            VORAClip(0, 0, page);
        }
        state.ResumeTiming();
        fillPolygon(pts.data(), pts.size(), 0, page);
        state.PauseTiming();
        j.close(false);
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(ClippedStar, Unclipped, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ClippedStar, Region200, true)->Unit(benchmark::kMillisecond);

// cairo on the page's surface.
struct Cairo {
    // The surface is declared before the context because members are initialised in declaration
    // order and cairo_create needs it.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    Cairo()
    {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        // About the library's ink of 10, 20, 30 out of 255: 10 / 255 is 0.039.
        cairo_set_source_rgb(cr, 0.04, 0.08, 0.12);
    }
    ~Cairo()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    void polygon(const vora::VORAPoint* pts, size_t n)
    {
        // Half a pixel moves the integer vertices onto pixel centres.
        cairo_move_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
        for (size_t i = 1; i < n; ++i) {
            cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
        }
        cairo_close_path(cr);
        // cairo_fill clears the current path, so the next polygon starts from nothing.
        cairo_fill(cr);
    }
};

void CairoTriangles(benchmark::State& state)
{
    Cairo c;
    for (auto _ : state) {
        for (const Triangle& t : triangles()) {
            c.polygon(t.p, 3);
        }
        cairo_surface_flush(c.surface);
    }
    state.counters["triangles/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTriangles, benchmark::Counter::kIsRate);
}
BENCHMARK(CairoTriangles)->Unit(benchmark::kMillisecond);

void CairoStar(benchmark::State& state)
{
    Cairo c;
    // cairo's default is the winding rule; the star needs even-odd to match rule 0 in Star.
    cairo_set_fill_rule(c.cr, CAIRO_FILL_RULE_EVEN_ODD);
    const std::vector<vora::VORAPoint> pts = star();
    for (auto _ : state) {
        c.polygon(pts.data(), pts.size());
        cairo_surface_flush(c.surface);
    }
}
BENCHMARK(CairoStar)->Unit(benchmark::kMillisecond);

void CairoFullPageRectangle(benchmark::State& state)
{
    Cairo c;
    for (auto _ : state) {
        cairo_rectangle(c.cr, 0, 0, kWidth, kHeight);
        cairo_fill(c.cr);
        cairo_surface_flush(c.surface);
    }
    state.counters["px/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kHeight, benchmark::Counter::kIsRate);
}
BENCHMARK(CairoFullPageRectangle)->Unit(benchmark::kMillisecond);

}  // namespace
