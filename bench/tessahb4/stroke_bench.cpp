// Strokes beside cairo in the same run: 20 000 random parallelograms painted
// directly, 20 000 random width-3 segments stroked and replayed, a zig-zag
// of 20 000 joins solid, dashed and XORed, 20 000 random polylines with
// round caps and joins, and the integer hypotenuse beside hypot. cairo draws on an ARGB32 image surface of
// the page, antialiasing off.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <vector>

#include "render/core/arith.h"
#include "render/core/device.h"
#include "render/core/fill_emitters.h"
#include "render/core/paint_prep.h"
#include "render/core/replay.h"
#include "render/geometry/attributes.h"
#include "render/geometry/gstate.h"
#include "render/geometry/matrix_state.h"
#include "render/geometry/parallelogram.h"
#include "render/geometry/path_entries.h"
#include "render/geometry/stroke.h"
#include "render/geometry/trapezoids.h"
#include "render_standin/render_standin.h"

namespace {

using namespace render;

constexpr int32_t kWidth = 4961;
constexpr int32_t kHeight = 7016;
constexpr int32_t kRows = 64;
// Shapes in each random set; the rate counters below multiply by it, so the sets must keep this
// length.
constexpr int kShapes = 20000;

uint32_t ignore(uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t, vora::Rect*, vora::Rect*)
{
    return 0;
}

// Held in a static because Job passes its address to jobInit; the object has to outlive the jobs.
const PcodeBehaviour& behaviour()
{
    static const PcodeBehaviour kBehaviour = hostBehaviour();
    return kBehaviour;
}

// Shared by all the generators below. A set's values therefore depend on which sets were drawn
// before it, and running a filtered selection of benchmarks can change the shapes.
uint64_t gSeed = 4343;
// A 64-bit linear congruential step that wraps by design. The low bits of such a generator are
// weak, so the top 31 are taken and reduced to 0 to n - 1. n must be positive.
int32_t next(int32_t n)
{
    gSeed = gSeed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int32_t>((gSeed >> 33) % static_cast<uint64_t>(n));
}

struct Quad {
    GDPoint p[4];  // 1/16 pixel
};

// Random parallelograms about 20 pixels across, in every orientation.
const std::vector<Quad>& quads()
{
    static const std::vector<Quad> kAll = [] {
        std::vector<Quad> all;
        for (int i = 0; i < kShapes; ++i) {
            // Corners are in 1/16 pixel. One side reaches 320 / 16 = 20 pixels along each axis and
            // the other 48 / 16 = 3, so the 40-pixel margin keeps all corners on the page.
            const int32_t x = 16 * (40 + next(kWidth - 80));
            const int32_t y = 16 * (40 + next(kHeight - 80));
            const int32_t ux = next(640) - 320, uy = next(640) - 320, vx = next(96) - 48, vy = next(96) - 48;
            // The third corner is the start plus both side vectors, which makes opposite sides
            // parallel.
            all.push_back(Quad{{{x, y}, {x + ux, y + uy}, {x + ux + vx, y + uy + vy}, {x + vx, y + vy}}});
        }
        return all;
    }();
    return kAll;
}

struct Segment {
    vora::VORAPoint a, b;
};

// Random segments up to 60 pixels long.
const std::vector<Segment>& segments()
{
    static const std::vector<Segment> kAll = [] {
        std::vector<Segment> all;
        for (int i = 0; i < kShapes; ++i) {
            const int32_t x = 40 + next(kWidth - 80);
            const int32_t y = 40 + next(kHeight - 80);
            // The offsets run from -30 to 29 on each axis, so the 40-pixel margin keeps the end on
            // the page. Braces evaluate left to right, so x draws its number before y and the
            // sequence does not depend on the compiler.
            all.push_back(Segment{{x, y}, {x + next(60) - 30, y + next(60) - 30}});
        }
        return all;
    }();
    return kAll;
}

// One job for a whole benchmark, with a page opened and closed in each iteration. jobInit receives
// the addresses of info and pageInfo, which live as long as the job because they are members of
// the same object.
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

    pageres* open()
    {
        // The page record is read from the job only after jobNewPage and gOpenPageGeometry, and
        // the setters below need that page. The attributes are set again for each page, so a
        // benchmark's own settings must come after open().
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
    void close(bool replay = true)
    {
        // The geometry is closed first, while job->page still refers to the open page; both calls
        // below end that page.
        gClosePageGeometry(job->page);
        // With replay the page is painted and sent to ignore; without it the records are dropped,
        // leaving only the cost of making them.
        if (replay) {
            jobClosePage(job);
        } else {
            jobDisposePage(job);
        }
    }
};

struct Surface {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    // Declared after surface because members are initialised in that order and cairo_create needs
    // the surface.
    cairo_t* cr = cairo_create(surface);
    Surface()
    {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        // Close to the ink that Job::open sets: 10, 20 and 30 out of 255 are about 0.04, 0.08 and
        // 0.12.
        cairo_set_source_rgb(cr, 0.04, 0.08, 0.12);
    }
    ~Surface()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

void Parallelograms(benchmark::State& state, bool replay)
{
    Job j;
    for (auto _ : state) {
        pageres* page = j.open();
        // Done once a page: the paint does not change between the parallelograms, which go
        // straight to the painter without a path.
        GDPreparePaint(page->state, page->dev, page->state->rop);
        for (const Quad& q : quads()) {
            GDPaintParallelogram4(q.p, &page->state->clip, GDFillPaint, page->dev);
        }
        // These three calls work on the open page's device, so they have to come after the last
        // parallelogram and before j.close ends the page.
        dEncodeRemainedLset(page->dev);
        dEncodeRemainedVset(page->dev);
        dEncodeRemainedRectset(page->dev);
        j.close(replay);
    }
    state.counters["shapes/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kShapes, benchmark::Counter::kIsRate);
}
// Recorded disposes of the page and EndToEnd replays it, so the difference between the two is the
// cost of replay.
BENCHMARK_CAPTURE(Parallelograms, Recorded, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Parallelograms, EndToEnd, true)->Unit(benchmark::kMillisecond);

void CairoParallelograms(benchmark::State& state)
{
    Surface s;
    for (auto _ : state) {
        for (const Quad& q : quads()) {
            // From 1/16 pixel to cairo's pixels, keeping the fraction: 24 becomes 1.5.
            cairo_move_to(s.cr, q.p[0].x / 16.0, q.p[0].y / 16.0);
            for (int i = 1; i < 4; ++i) {
                cairo_line_to(s.cr, q.p[i].x / 16.0, q.p[i].y / 16.0);
            }
            cairo_close_path(s.cr);
            // The fill also empties the path, so the next parallelogram starts clean.
            cairo_fill(s.cr);
        }
        cairo_surface_flush(s.surface);
    }
    state.counters["shapes/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kShapes, benchmark::Counter::kIsRate);
}
BENCHMARK(CairoParallelograms)->Unit(benchmark::kMillisecond);

void Strokes(benchmark::State& state)
{
    Job j;
    for (auto _ : state) {
        pageres* page = j.open();
        // Set after each open because the page is new. CairoStrokes sets its width once, as its
        // context lasts for the whole run.
        VORASetLineWidth(3, page);
        for (const Segment& s : segments()) {
            VORAMoveTo(s.a.x, s.a.y, page);
            vora::VORAPoint b = s.b;
            VORALinesTo(&b, 1, page);
            // One stroke call a segment, so the figure includes 20000 path starts and strokes;
            // Joins measures one long path instead.
            VORAStroke(page);
        }
        j.close();
    }
    state.counters["segments/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kShapes, benchmark::Counter::kIsRate);
}
BENCHMARK(Strokes)->Unit(benchmark::kMillisecond);

void CairoStrokes(benchmark::State& state)
{
    Surface s;
    cairo_set_line_width(s.cr, 3.0);
    cairo_set_line_cap(s.cr, CAIRO_LINE_CAP_BUTT);
    for (auto _ : state) {
        for (const Segment& g : segments()) {
            cairo_move_to(s.cr, g.a.x, g.a.y);
            cairo_line_to(s.cr, g.b.x, g.b.y);
            cairo_stroke(s.cr);
        }
        cairo_surface_flush(s.surface);
    }
    state.counters["segments/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kShapes, benchmark::Counter::kIsRate);
}
BENCHMARK(CairoStrokes)->Unit(benchmark::kMillisecond);

// A zig-zag of kJoins vertices, 6 to 40 pixels a side, turning both ways.
constexpr int kJoins = 20000;
const std::vector<vora::VORAPoint>& zigzag()
{
    static const std::vector<vora::VORAPoint> kAll = [] {
        std::vector<vora::VORAPoint> all;
        int32_t x = 100;
        int32_t y = 100;
        // Counts to kJoins inclusive: 20001 vertices make 20000 sides.
        for (int i = 0; i <= kJoins; ++i) {
            all.push_back(vora::VORAPoint{x, y});
            x += 6 + next(34);
            // The sign alternates with i, so the line goes down and up in turn by 6 to 39 pixels
            // and turns at the vertices.
            y += (i % 2 == 0 ? 1 : -1) * (6 + next(34));
            // Past the right margin the line returns to x = 100, 60 pixels lower. The point is
            // pushed at the top of the next pass, so no vertex lies beyond 4861, and the path gets
            // a long side back across the page.
            if (x > kWidth - 100) {
                x = 100;
                y += 60;
            }
            if (y > kHeight - 100) {
                y = 100;
            }
        }
        return all;
    }();
    return kAll;
}

// The zig-zag stroked whole, 3 pixels wide, miter joins; dashed (10, 5) and
// XORed on request.
void Joins(benchmark::State& state, bool dashed, int32_t rop)
{
    Job j;
    const std::vector<vora::VORAPoint>& pts = zigzag();
    const int32_t dash[2] = {10, 5};
    for (auto _ : state) {
        pageres* page = j.open();
        // Replaces the function that open() set, so it must come after it.
        VORASetLogicalFunc(rop, page);
        VORASetLineWidth(3, page);
        if (dashed) {
            VORASetLineDash(dash, 2, 0, page);
        }
        VORAMoveTo(pts[0].x, pts[0].y, page);
        // The first point went to VORAMoveTo, hence the offset and the count of size - 1.
        VORALinesTo(pts.data() + 1, static_cast<uint32_t>(pts.size() - 1), page);
        VORAStroke(page);
        // Dropped without replay: these three figures cover stroking and recording only.
        j.close(false);
    }
    state.counters["joins/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kJoins, benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(Joins, Solid, false, 0xCC)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Joins, Dashed, true, 0xCC)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Joins, Xor5A, false, 0x5A)->Unit(benchmark::kMillisecond);

void CairoJoins(benchmark::State& state)
{
    Surface s;
    // Only the width is set; cairo's defaults are already miter joins and butt caps.
    cairo_set_line_width(s.cr, 3.0);
    const std::vector<vora::VORAPoint>& pts = zigzag();
    for (auto _ : state) {
        cairo_move_to(s.cr, pts[0].x, pts[0].y);
        for (size_t i = 1; i < pts.size(); ++i) {
            cairo_line_to(s.cr, pts[i].x, pts[i].y);
        }
        cairo_stroke(s.cr);
        cairo_surface_flush(s.surface);
    }
    state.counters["joins/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kJoins, benchmark::Counter::kIsRate);
}
BENCHMARK(CairoJoins)->Unit(benchmark::kMillisecond);

// Random polylines of four points, each side up to 60 pixels.
const std::vector<std::vector<vora::VORAPoint>>& polylines()
{
    static const std::vector<std::vector<vora::VORAPoint>> kAll = [] {
        std::vector<std::vector<vora::VORAPoint>> all;
        for (int i = 0; i < kShapes; ++i) {
            // Starts between 40 and 4840 across. Three steps of -30 to 29 can carry a vertex as
            // far as -50 on the left or 4927 on the right, so some lines may cross the left or top
            // edge.
            std::vector<vora::VORAPoint> p{{40 + next(kWidth - 160), 40 + next(kHeight - 160)}};
            for (int k = 0; k < 3; ++k) {
                p.push_back(vora::VORAPoint{p.back().x + next(60) - 30, p.back().y + next(60) - 30});
            }
            all.push_back(p);
        }
        return all;
    }();
    return kAll;
}

void RoundPolylines(benchmark::State& state)
{
    Job j;
    for (auto _ : state) {
        pageres* page = j.open();
        VORASetLineWidth(3, page);
        // 1 for the cap and 3 for the join select the round forms that CairoRoundPolylines asks
        // for by name.
        VORASetLineCap(1, page);
        VORASetLineJoin(3, page);
        for (const auto& p : polylines()) {
            VORAMoveTo(p[0].x, p[0].y, page);
            VORALinesTo(p.data() + 1, static_cast<uint32_t>(p.size() - 1), page);
            VORAStroke(page);
        }
        j.close();
    }
    state.counters["polylines/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kShapes, benchmark::Counter::kIsRate);
}
BENCHMARK(RoundPolylines)->Unit(benchmark::kMillisecond);

void CairoRoundPolylines(benchmark::State& state)
{
    Surface s;
    cairo_set_line_width(s.cr, 3.0);
    cairo_set_line_cap(s.cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(s.cr, CAIRO_LINE_JOIN_ROUND);
    for (auto _ : state) {
        for (const auto& p : polylines()) {
            cairo_move_to(s.cr, p[0].x, p[0].y);
            for (size_t i = 1; i < p.size(); ++i) {
                cairo_line_to(s.cr, p[i].x, p[i].y);
            }
            cairo_stroke(s.cr);
        }
        cairo_surface_flush(s.surface);
    }
    state.counters["polylines/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kShapes, benchmark::Counter::kIsRate);
}
BENCHMARK(CairoRoundPolylines)->Unit(benchmark::kMillisecond);

std::vector<int32_t> hypotInputs()
{
    std::vector<int32_t> v;
    for (int i = 0; i < 2048; ++i) {
        // Values from -536870912 to 536870911. Even two of the largest give a hypotenuse of about
        // 759 million, which fits an int32_t. The values are drawn anew on each call, not kept in
        // a static.
        v.push_back(next(1 << 30) - (1 << 29));
    }
    return v;
}

void CordicHypot(benchmark::State& state)
{
    const std::vector<int32_t> v = hypotInputs();
    for (auto _ : state) {
        // Takes the values in pairs, 1024 calls an iteration. Testing i + 1 keeps the second read
        // inside the vector even for an odd length.
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            benchmark::DoNotOptimize(CORDIC_HYPOT(v[i], v[i + 1]));
        }
    }
    // kInvert turns calls per second into time per call: elapsed time divided by iterations *
    // 1024.
    state.counters["ns/call"] = benchmark::Counter(static_cast<double>(state.iterations()) * (v.size() / 2),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(CordicHypot);

void LibmHypot(benchmark::State& state)
{
    const std::vector<int32_t> v = hypotInputs();
    for (auto _ : state) {
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            benchmark::DoNotOptimize(std::hypot(static_cast<double>(v[i]), static_cast<double>(v[i + 1])));
        }
    }
    state.counters["ns/call"] = benchmark::Counter(static_cast<double>(state.iterations()) * (v.size() / 2),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(LibmHypot);

}  // namespace
