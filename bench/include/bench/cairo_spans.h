#pragma once
// Random spans of a filled shape and cairo filling them one rectangle at a
// time (anti-aliasing off): the peer the span emitters' benchmarks print
// their ratios against; the XOR stroke they time.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <random>
#include <vector>

namespace bench {

struct Span {
    int32_t x0, x1, y;  // x1 inclusive
};

// perRow spans of up to 200 dots on each of rows rows, rows in order, from a fixed seed.
inline std::vector<Span> spansOf(int32_t width, int32_t rows, int32_t perRow)
{
    std::mt19937 random(12345);
    std::vector<Span> spans;
    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t i = 0; i < perRow; ++i) {
            const int32_t x0 = static_cast<int32_t>(random() % static_cast<uint32_t>(width - 200));
            spans.push_back(Span{x0, x0 + static_cast<int32_t>(random() % 200), y});
        }
    }
    return spans;
}

// A stroke of rows rows through a library's XOR emitters (found by the
// device's namespace): each row gets the overlapping pieces of two segments
// and a two-dot rectangle.
template <class Device>
void drawXorStroke(Device* dev, int32_t width, int32_t rows)
{
    for (int32_t y = 0; y < rows; ++y) {
        const int32_t x = (y * 3) % (width - 40);
        SetPCodeXORLset(x, x + 20, y, dev);
        SetPCodeXORLset(x + 10, x + 30, y, dev);
        SetPCodeXORRectangle(x + 35, x + 36, y, y, dev);
    }
}

// Fills the spans on an ARGB32 surface of width x rows; counts spans/s.
inline void cairoFillsSpans(benchmark::State& state, int32_t width, int32_t rows, const std::vector<Span>& spans)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, rows);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    for (auto _ : state) {
        // One fill a span: cairo's pixel-aligned rectangle path.
        for (const Span& s : spans) {
            cairo_rectangle(cr, s.x0, s.y, s.x1 - s.x0 + 1, 1);
            cairo_fill(cr);
        }
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    state.counters["spans/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * spans.size()), benchmark::Counter::kIsRate);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}  // namespace bench
