/*
 * Builds one triangle list on first use and shares it, so the cairo fill and other callers in the
 * process draw identical shapes. The fill reads it three points at a time and reports triangles as
 * items.
 */
#pragma once
// The fill benchmarks' 20 000 random ~60-dot triangles on a 600 dpi A4
// page (the same in every run), and cairo filling them on an A8 surface of
// the page with antialiasing off.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <vector>

#include "render/vora_records.h"

namespace bench {

constexpr int32_t kA4Width = 4960;
// Differs from the 7016 rows of kA4Height600, so surfaces of the two sizes don't match.
constexpr int32_t kA4Height = 7040;
constexpr int kTriangles = 20000;

// Three points a triangle.
inline const std::vector<vora::VORAPoint>& a4Triangles()
{
    static const std::vector<vora::VORAPoint> kAll = [] {
        std::vector<vora::VORAPoint> all;
        uint64_t s = 12345;
        auto next = [&s](int32_t n) {
            s = s * 6364136223846793005ULL + 1442695040888963407ULL;
            // Drops the low 33 bits, the weakest of a power-of-two generator; the 31 left stay
            // non-negative.
            return static_cast<int32_t>((s >> 33) % static_cast<uint64_t>(n));
        };
        for (int i = 0; i < kTriangles; ++i) {
            const int32_t x = next(kA4Width - 60);
            const int32_t y = next(kA4Height - 60);
            for (int k = 0; k < 3; ++k) {
                // Braces evaluate left to right, fixing the draw order. The largest x is 4899 + 60
                // = 4959, the last column.
                all.push_back({x + next(61), y + next(61)});
            }
        }
        return all;
    }();
    return kAll;
}

inline void cairoFillsTriangles(benchmark::State& state)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, kA4Width, kA4Height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    const std::vector<vora::VORAPoint>& t = a4Triangles();
    for (auto _ : state) {
        for (size_t i = 0; i < t.size(); i += 3) {
            // Half a dot moves each vertex to its pixel's centre.
            cairo_move_to(cr, t[i].x + 0.5, t[i].y + 0.5);
            cairo_line_to(cr, t[i + 1].x + 0.5, t[i + 1].y + 0.5);
            cairo_line_to(cr, t[i + 2].x + 0.5, t[i + 2].y + 0.5);
            cairo_close_path(cr);
            // Filling also clears the path, so triangles never accumulate.
            cairo_fill(cr);
        }
        cairo_surface_flush(surface);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTriangles);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}  // namespace bench
