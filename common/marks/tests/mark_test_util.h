#pragma once
// Small builders shared by the mark tests.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/mark_records.h"
#include "platform/gfx/context.h"

namespace marks_test {

inline PDEDrawFontInfo fontInfo(const char* font, float size)
{
    PDEDrawFontInfo d{};
    std::strncpy(d.fontName, font, sizeof d.fontName - 1);
    d.fontSize_float = size;
    d.alpha_float = 1;
    return d;
}

// An RGBA bitmap whose pixels are probed with y counted from the bottom.
struct Canvas {
    int width;
    int height;
    std::vector<uint8_t> px;
    std::unique_ptr<platform::gfx::Context> ctx;

    Canvas(int w, int h)
        : width(w), height(h), px(static_cast<size_t>(w) * h * 4, 0),
          ctx(platform::gfx::Context::createBitmap(px.data(), w, h, static_cast<size_t>(w) * 4,
                                                   platform::gfx::PixelLayout::RGBAPremultipliedLast))
    {}

    const uint8_t* at(int x, int y) const { return &px[(static_cast<size_t>(height - 1 - y) * width + x) * 4]; }

    // Bounds of the pixels with any alpha (y-up); a zero rectangle when none.
    platform::gfx::Rect inked() const
    {
        int x0 = width, y0 = height, x1 = -1, y1 = -1;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (at(x, y)[3] != 0) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
            }
        }
        return x1 < 0 ? platform::gfx::Rect{} : platform::gfx::Rect::make(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    }
};

}  // namespace marks_test
