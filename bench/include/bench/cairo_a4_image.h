#pragma once
// cairo painting one A4 RGB image at 600 dpi onto a page surface, anti-aliasing
// off: the peer the recorded-image benchmarks print their ratios against.

#include <benchmark/benchmark.h>
#include <cairo.h>

namespace bench {

inline constexpr int kA4Width600 = 4960;
inline constexpr int kA4Height600 = 7016;

inline void cairoPaintsA4Image(benchmark::State& state)
{
    cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kA4Width600, kA4Height600);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kA4Width600, kA4Height600);
    cairo_t* cr = cairo_create(target);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (auto _ : state) {
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_paint(cr);
        cairo_surface_flush(target);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    cairo_surface_destroy(source);
}

}  // namespace bench
