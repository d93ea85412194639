#pragma once
// Comparing printed marks with the mark drawer's own painting: a sheet's
// dots as R, G, B, a white cairo sheet for the drawer, and the count of a
// mark's dots that differ (by more than 2 levels, in place or at the offset
// of at most one dot that fits best) or lie outside every mark.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/context.h"
#include "test_support/klxpage_raster.h"

namespace mark_pixels {

// A sheet's dots as R, G, B, rows from the top.
struct Dots {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3; }
    bool inked(int x, int y) const
    {
        const uint8_t* p = at(x, y);
        return std::min({p[0], p[1], p[2]}) < 255;
    }
    // Half or more of the way from white to the mark's colour.
    bool dark(int x, int y) const
    {
        const uint8_t* p = at(x, y);
        return std::min({p[0], p[1], p[2]}) < 128;
    }
};

inline Dots dotsOf(const test_support::KLXPageSheet& sheet)
{
    return Dots{sheet.width, sheet.height, sheet.rgb};
}

// A white sheet and a y-up context on it (premultiplied RGBA).
struct Sheet {
    Sheet(int32_t w, int32_t h) : width(w), height(h) {}
    int32_t width;
    int32_t height;
    std::vector<uint8_t> rgba = std::vector<uint8_t>(size_t(width) * size_t(height) * 4, 0xFF);
    std::unique_ptr<platform::gfx::Context> context = platform::gfx::Context::createBitmap(
        rgba.data(), width, height, size_t(width) * 4, platform::gfx::PixelLayout::RGBAPremultipliedLast);
};

// Paints into the sheet what draw paints into a mark bitmap of w x h dots
// whose top left corner lies at (x, y), y counted down from the sheet's
// top: y-up from the bitmap's bottom, cut at its edges.
inline void paintAsMark(Sheet& sheet, int32_t x, int32_t y, int32_t w, int32_t h,
                        const std::function<void(platform::gfx::Context&)>& draw)
{
    platform::gfx::Context& ctx = *sheet.context;
    ctx.saveGState();
    ctx.translateCTM(x, sheet.height - y - h);
    ctx.clipToRect(platform::gfx::Rect::make(0, 0, w, h));
    draw(ctx);
    ctx.restoreGState();
}

// Opaque RGBA dots of a cairo sheet over white; on toner their luminance,
// as the monochrome transfer takes it.
inline Dots dotsOf(const std::vector<uint8_t>& rgba, int32_t width, int32_t height, bool toner)
{
    Dots d{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 3)};
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        const uint8_t* p = rgba.data() + i * 4;
        uint8_t* q = d.rgb.data() + i * 3;
        if (toner) {
            q[0] = q[1] = q[2] = static_cast<uint8_t>(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
        } else {
            std::copy(p, p + 3, q);
        }
    }
    return d;
}

// The cairo sheet so; its context must be gone.
inline Dots dotsOf(const Sheet& sheet, bool toner)
{
    return dotsOf(sheet.rgba, sheet.width, sheet.height, toner);
}

// The w x h dots of the sheet from (x, y) on, white beyond the sheet.
inline Dots crop(const Dots& sheet, int64_t x, int64_t y, int32_t w, int32_t h)
{
    Dots d{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 3, 0xFF)};
    for (int32_t row = 0; row < h; ++row) {
        for (int32_t col = 0; col < w; ++col) {
            const int64_t sx = x + col;
            const int64_t sy = y + row;
            if (sx >= 0 && sy >= 0 && sx < sheet.width && sy < sheet.height) {
                std::copy_n(sheet.at(int(sx), int(sy)), 3, d.rgb.data() + (size_t(row) * size_t(w) + size_t(col)) * 3);
            }
        }
    }
    return d;
}

inline bool differ(const uint8_t* a, const uint8_t* b)
{
    return std::abs(a[0] - b[0]) > 2 || std::abs(a[1] - b[1]) > 2 || std::abs(a[2] - b[2]) > 2;
}

// The dots of the area differing by more than 2 levels between got and
// want, at the offset of at most a dot that fits best. The area and a dot
// around it lie on both sheets.
inline size_t differingAtBestOffset(const Dots& got, const Dots& want, const test_support::KLXPageSheet::Area& area)
{
    size_t best = SIZE_MAX;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            size_t differing = 0;
            for (int y = 0; y < area.height; ++y) {
                for (int x = 0; x < area.width; ++x) {
                    const int px = int(area.x) + x;
                    const int py = int(area.y) + y;
                    differing += differ(got.at(px, py), want.at(px + dx, py + dy)) ? 1 : 0;
                }
            }
            best = std::min(best, differing);
        }
    }
    return best;
}

// The dots of the area differing by more than 2 levels between got and
// want, and those of them more than a dot from an edge of want (where a
// dot's neighbours within a dot are not all alike).
struct Difference {
    size_t differing = 0;
    size_t awayFromEdges = 0;
};

// The same for any sheet of dots, differs(a, ax, ay, b, bx, by) telling
// whether a's dot at (ax, ay) and b's at (bx, by) differ.
template <class Page, class Differs>
Difference difference(const Page& got, const Page& want, const test_support::KLXPageSheet::Area& area, Differs differs)
{
    Difference d;
    for (int y = int(area.y); y < int(area.y) + area.height; ++y) {
        for (int x = int(area.x); x < int(area.x) + area.width; ++x) {
            if (!differs(got, x, y, want, x, y)) {
                continue;
            }
            ++d.differing;
            bool edge = false;
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, want.height - 1) && !edge; ++ny) {
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, want.width - 1) && !edge; ++nx) {
                    edge = differs(want, nx, ny, want, x, y);
                }
            }
            d.awayFromEdges += edge ? 0 : 1;
        }
    }
    return d;
}

inline Difference difference(const Dots& got, const Dots& want, const test_support::KLXPageSheet::Area& area)
{
    return difference(got, want, area, [](const Dots& a, int ax, int ay, const Dots& b, int bx, int by) {
        return differ(a.at(ax, ay), b.at(bx, by));
    });
}

// The mark printed in the sheet's area against the drawing of it alone, of
// the area's size, white round both.
inline Difference markDifference(const Dots& sheet, const test_support::KLXPageSheet::Area& area, const Dots& mark)
{
    return difference(crop(sheet, area.x - 1, area.y - 1, area.width + 2, area.height + 2),
                      crop(mark, -1, -1, mark.width + 2, mark.height + 2), {1, 1, area.width, area.height});
}

// The dots inked in got or want outside every printed mark and the dot
// around it.
inline size_t strays(const Dots& got, const Dots& want, const std::vector<test_support::KLXPageSheet::Area>& marks)
{
    const auto inside = [&](int x, int y) {
        for (const test_support::KLXPageSheet::Area& a : marks) {
            if (x >= a.x - 1 && y >= a.y - 1 && x <= a.x + a.width && y <= a.y + a.height) {
                return true;
            }
        }
        return false;
    };
    size_t n = 0;
    for (int y = 0; y < got.height; ++y) {
        for (int x = 0; x < got.width; ++x) {
            n += (got.inked(x, y) || want.inked(x, y)) && !inside(x, y) ? 1 : 0;
        }
    }
    return n;
}

}  // namespace mark_pixels
