#pragma once
// cairo painting one A4 RGB image at 600 dpi onto a page surface, and a
// 35-Mpx gray image scaled onto an A4 gray page with the nearest filter,
// anti-aliasing off: the peers the image benchmarks print their ratios
// against.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <vector>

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

// The 35-Mpx gray image the library benchmarks scale onto the page.
inline constexpr int32_t kGrayImageWidth = 5000;
inline constexpr int32_t kGrayImageHeight = 7000;
inline constexpr int64_t kGrayImagePixels = int64_t{kGrayImageWidth} * kGrayImageHeight;

// A gradient with a ripple: every level, no long runs.
inline const std::vector<uint8_t>& grayImagePixels()
{
    static const std::vector<uint8_t> kAll = [] {
        std::vector<uint8_t> all(static_cast<size_t>(kGrayImagePixels));
        for (int32_t y = 0; y < kGrayImageHeight; ++y) {
            for (int32_t x = 0; x < kGrayImageWidth; ++x) {
                all[static_cast<size_t>(y) * kGrayImageWidth + x] =
                    static_cast<uint8_t>((x + y / 3 + (x * y % 7)) & 0xFF);
            }
        }
        return all;
    }();
    return kAll;
}

// cairo painting the gray image from an A8 surface onto an A8 A4 page under
// the page's scale, nearest filter; items are the image's pixels.
inline void cairoPaintsNearestGrayImage(benchmark::State& state)
{
    cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_A8, kGrayImageWidth, kGrayImageHeight);
    cairo_surface_flush(source);
    const int stride = cairo_image_surface_get_stride(source);
    unsigned char* bytes = cairo_image_surface_get_data(source);
    for (int32_t y = 0; y < kGrayImageHeight; ++y) {
        std::memcpy(bytes + static_cast<ptrdiff_t>(y) * stride,
                    grayImagePixels().data() + static_cast<size_t>(y) * kGrayImageWidth, kGrayImageWidth);
    }
    cairo_surface_mark_dirty(source);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_A8, kA4Width600, kA4Height600);
    cairo_t* cr = cairo_create(target);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_scale(cr, static_cast<double>(kA4Width600) / kGrayImageWidth,
                static_cast<double>(kA4Height600) / kGrayImageHeight);
    for (auto _ : state) {
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_surface_flush(target);
    }
    state.SetItemsProcessed(state.iterations() * kGrayImagePixels);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    cairo_surface_destroy(source);
}

}  // namespace bench
