#pragma once
// The path-building benchmarks' outlines and cairo building the same ones
// (ARGB32 surface, antialiasing off): a zigzag of 4096 points as lines or
// as curves, and 1024 rectangles. Items are cells: a line, a curve, three
// a rectangle. Also the stroke benchmarks' zigzag of short steps.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <vector>

#include "render/vora_records.h"

namespace bench {

constexpr int kPathPoints = 4096;
constexpr int kPathRectangles = 1024;

inline std::vector<vora::VORAPoint> pathZigzag()
{
    std::vector<vora::VORAPoint> points(kPathPoints);
    for (int i = 0; i < kPathPoints; ++i) {
        points[i] = vora::VORAPoint{(i * 37) % 4000, (i * 91) % 7000};
    }
    return points;
}

// A zigzag of n points with steps of step dots across and down the page
// (columns of 200 points side by side).
inline std::vector<vora::VORAPoint> strokeZigzag(int n, int32_t step)
{
    std::vector<vora::VORAPoint> pts;
    for (int i = 0; i < n; ++i) {
        const int32_t x = 100 + (i % 2) * step + (i / 200) * (step + 10);
        const int32_t y = 100 + (i % 200) * step / 2;
        pts.push_back({x % 4800, y});
    }
    return pts;
}

struct CairoPathContext {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    cairo_t* cr = cairo_create(surface);
    CairoPathContext(double tx, double ty, double scale)
    {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_translate(cr, tx, ty);
        cairo_scale(cr, scale, scale);
    }
    ~CairoPathContext()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    CairoPathContext(const CairoPathContext&) = delete;
    CairoPathContext& operator=(const CairoPathContext&) = delete;
};

// The zigzag as lines from the origin, under translate (tx, ty) then scale.
inline void cairoPathLines(benchmark::State& state, double tx, double ty, double scale)
{
    CairoPathContext c(tx, ty, scale);
    const std::vector<vora::VORAPoint> points = pathZigzag();
    for (auto _ : state) {
        cairo_new_path(c.cr);
        cairo_move_to(c.cr, 0, 0);
        for (const vora::VORAPoint& p : points) {
            cairo_line_to(c.cr, p.x, p.y);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPathPoints);
}

// The zigzag as curves of three points each.
inline void cairoPathCurves(benchmark::State& state, double tx, double ty, double scale)
{
    CairoPathContext c(tx, ty, scale);
    const std::vector<vora::VORAPoint> points = pathZigzag();
    const int count = kPathPoints / 3 * 3;
    for (auto _ : state) {
        cairo_new_path(c.cr);
        cairo_move_to(c.cr, 0, 0);
        for (int i = 0; i < count; i += 3) {
            cairo_curve_to(c.cr, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, points[i + 2].x,
                           points[i + 2].y);
        }
    }
    state.SetItemsProcessed(state.iterations() * (count / 3));
}

inline void cairoPathRectangles(benchmark::State& state)
{
    CairoPathContext c(0, 0, 1);
    for (auto _ : state) {
        cairo_new_path(c.cr);
        for (int i = 0; i < kPathRectangles; ++i) {
            cairo_rectangle(c.cr, i, i, 30, 40);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPathRectangles * 3);
}

}  // namespace bench
