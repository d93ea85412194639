// TessaHB2's strokes through its entry points beside cairo's in the same
// run: 20 000 random width-3 segments over an A4 page at 600 dpi (cairo on
// an A8 surface of the page's size, antialiasing off), a 1000-segment
// zigzag of 30-dot steps dashed [10, 5] beside the same solid, and a
// 4096-point polyline of 8-dot steps whose items are its miter joins.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/cairo_paths.h"
#include "bench/rate_reporter.h"
#include "render/vora_entries.h"

namespace {

constexpr int kWidth = 4960;
constexpr int kHeight = 7013;
constexpr int kSegments = 20000;

uint32_t ignoreBand(uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t, vora::Rect*, vora::Rect*)
{
    return 0;
}

// A job with an open A4 page under the unit matrix painting black with a
// pen 3 dots wide, its join and dashes (none when empty).
struct Page {
    vora::JobInfo info{};
    vora::PageInfo pageInfo{kWidth, kHeight, 128};
    uint64_t handle = 0;
    uint16_t join;
    std::vector<int32_t> dash;
    explicit Page(uint16_t lineJoin = 2, std::vector<int32_t> lengths = {}) : join(lineJoin), dash(std::move(lengths))
    {
        info.ImgDataOut = ignoreBand;
        info.dpi = 600;
        info.lpi = 141;
        handle = VORAInit(&info, &pageInfo);
        open();
    }
    ~Page()
    {
        VORADisposePage(handle);
        VORAEnd(handle);
    }
    void open()
    {
        vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
        VORANewPage(0, handle);
        VORASetMatrix(&unit, handle);
        VORASetLogicalFunc(0xF0, handle);
        VORASetLineWidth(3, handle);
        VORASetLineJoin(join, handle);
        if (!dash.empty()) {
            VORASetLineDash(dash.data(), static_cast<uint32_t>(dash.size()), 0, handle);
        }
    }
    // A fresh page, out of the timing, so band tables do not pile up.
    void renew(benchmark::State& state)
    {
        state.PauseTiming();
        VORADisposePage(handle);
        open();
        state.ResumeTiming();
    }
};

// Random segments up to 60 dots long over the page, the same in every run.
const std::vector<vora::VORAPoint>& segments()
{
    static const std::vector<vora::VORAPoint> kAll = [] {
        std::vector<vora::VORAPoint> all;
        uint64_t s = 98765;
        auto next = [&s](int32_t n) {
            s = s * 6364136223846793005ULL + 1442695040888963407ULL;
            return static_cast<int32_t>((s >> 33) % static_cast<uint64_t>(n));
        };
        for (int i = 0; i < kSegments; ++i) {
            const int32_t x = 30 + next(kWidth - 120);
            const int32_t y = 30 + next(kHeight - 120);
            all.push_back({x, y});
            all.push_back({x + next(61), y + next(61)});
        }
        return all;
    }();
    return kAll;
}

void BM_Hb2Strokes(benchmark::State& state)
{
    Page page;
    const auto& s = segments();
    for (auto _ : state) {
        for (size_t i = 0; i < s.size(); i += 2) {
            VORAMoveTo(s[i].x, s[i].y, page.handle);
            vora::VORAPoint end = s[i + 1];
            VORALinesTo(&end, 1, page.handle);
            benchmark::DoNotOptimize(VORAStroke(page.handle));
        }
        page.renew(state);
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_Hb2Strokes)->Unit(benchmark::kMillisecond);

void BM_CairoStrokes(benchmark::State& state)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 3);
    const auto& s = segments();
    for (auto _ : state) {
        for (size_t i = 0; i < s.size(); i += 2) {
            cairo_move_to(cr, s[i].x, s[i].y);
            cairo_line_to(cr, s[i + 1].x, s[i + 1].y);
            cairo_stroke(cr);
        }
        cairo_surface_flush(surface);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_CairoStrokes)->Unit(benchmark::kMillisecond);

void zigzagStroke(benchmark::State& state, bool dashed, int points, int32_t step)
{
    Page page(2, dashed ? std::vector<int32_t>{10, 5} : std::vector<int32_t>{});
    std::vector<vora::VORAPoint> pts = bench::strokeZigzag(points, step);
    for (auto _ : state) {
        VORAMoveTo(pts[0].x, pts[0].y, page.handle);
        VORALinesTo(pts.data() + 1, static_cast<uint32_t>(pts.size() - 1), page.handle);
        benchmark::DoNotOptimize(VORAStroke(page.handle));
        page.renew(state);
    }
    state.SetItemsProcessed(state.iterations() * (points - 2));
}

void BM_Hb2ZigzagSolid(benchmark::State& state)
{
    zigzagStroke(state, false, 1001, 30);
}
BENCHMARK(BM_Hb2ZigzagSolid)->Unit(benchmark::kMillisecond);

void BM_Hb2ZigzagDashed(benchmark::State& state)
{
    zigzagStroke(state, true, 1001, 30);
}
BENCHMARK(BM_Hb2ZigzagDashed)->Unit(benchmark::kMillisecond);

// Items: the polyline's joins.
void BM_Hb2Joins(benchmark::State& state)
{
    zigzagStroke(state, false, bench::kPathPoints, 8);
}
BENCHMARK(BM_Hb2Joins)->Unit(benchmark::kMillisecond);

void report(const std::map<std::string, double>& rates)
{
    bench::printRatioTargets(rates, {
                                        {"BM_Hb2Strokes", "BM_CairoStrokes", 0.5},
                                        {"BM_Hb2ZigzagDashed", "BM_Hb2ZigzagSolid", 1.0 / 1.5},
                                    });
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::runWithRates(argc, argv, report);
}
