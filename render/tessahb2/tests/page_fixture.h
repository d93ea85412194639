#pragma once
// A 64 x 64 page device of TessaHB2 whose emitters mark a pixel set, for
// the fill and clip tests that compare with the reference rasteriser.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "render/tessahb2/page_device.h"
#include "render_standin/reference_raster.h"

namespace tessahb2_test {

constexpr int32_t kSize = 64;

// A page whose emitters mark a pixel set.
struct MarkPage {
    render::tessahb2::gglobal job{nullptr, kSize, kSize, kSize, 1, 0, 0, nullptr, nullptr};
    struct Free {
        void operator()(render::tessahb2::device* dev) const { render::tessahb2::GDDisposeGDevice(dev); }
    };
    std::unique_ptr<render::tessahb2::device, Free> dev{render::tessahb2::GDNewGDevice(&job)};
    render_standin::reference::PixelSet marks{kSize, kSize};
    int calls = 0;

    explicit MarkPage(int32_t rule)
    {
        dev->gdiRule = rule;
        dev->pcodeGlobal = reinterpret_cast<render::tessahb2::PcodeGlobal*>(this);
        dev->rasterEmitter = [](int32_t x0, int32_t x1, int32_t y, render::tessahb2::device* d) {
            return reinterpret_cast<MarkPage*>(d->pcodeGlobal)->mark(x0, x1, y, y);
        };
        dev->blockEmitter = [](int32_t x0, int32_t x1, int32_t y0, int32_t y1, render::tessahb2::device* d) {
            return reinterpret_cast<MarkPage*>(d->pcodeGlobal)->mark(x0, x1, y0, y1);
        };
    }
    ~MarkPage() { dev->pcodeGlobal = nullptr; }
    MarkPage(const MarkPage&) = delete;
    MarkPage& operator=(const MarkPage&) = delete;

    uint16_t mark(int32_t x0, int32_t x1, int32_t y0, int32_t y1)
    {
        ++calls;
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = x0; x <= x1; ++x) {
                EXPECT_TRUE(x >= 0 && x < kSize && y >= 0 && y < kSize) << x << "," << y;
                if (x >= 0 && x < kSize && y >= 0 && y < kSize) {
                    marks.bits[static_cast<size_t>(y) * kSize + x] = 1;
                }
            }
        }
        return 0;
    }
};

}  // namespace tessahb2_test
