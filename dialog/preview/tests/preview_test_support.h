#pragma once
// A page card on a main loop turned by a simulated clock, and matrices to
// compare the card's poses with.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "dialog/preview/preview_animation.h"
#include "fake_pictures.h"
#include "platform/core/clock.h"
#include "platform/ui/main_loop.h"

namespace dialog::preview::test_support {

// The rotation by `degrees` about (x, y, z), counter-clockwise seen from the
// axis' tip, for row vectors: the transpose of the textbook matrix.
inline Matrix4 expectedRotation(double degrees, double x, double y, double z)
{
    const double n = std::sqrt(x * x + y * y + z * z);
    x /= n, y /= n, z /= n;
    const double a = degrees * 3.1415927 / 180;
    const double c = std::cos(a), s = std::sin(a), t = 1 - c;
    const double r[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                            {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                            {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
    Matrix4 m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.m[i][j] = r[j][i];
    return m;
}

inline void expectMatrixNear(const Matrix4& got, const Matrix4& want)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(got.m[i][j], want.m[i][j], 1e-6) << "m" << i + 1 << j + 1;
}

// The card of a 200 x 150 view at scale 1, its timers on a loop that the
// test turns by moving the clock.
struct LoopCardTest : ::testing::Test {
    platform::core::SimulatedClock clock{10000};
    platform::core::ScopedClock guard{clock};
    platform::ui::MainLoop loop;
    FakePictures pictures;
    std::unique_ptr<PDEPreviewAnimation> card = makeCard({200, 150});
    PreviewSettings settings;

    LoopCardTest() { settings.docRect = platform::gfx::Rect::make(29, 0, 142, 150); }
    std::unique_ptr<PDEPreviewAnimation> makeCard(platform::gfx::Size frame)
    {
        return std::make_unique<PDEPreviewAnimation>(frame, 1.0, &pictures, &loop);
    }
    uint64_t now() { return clock.nowMillis(); }
    // Runs every timer due up to `target`, each at its own time.
    void runUntil(uint64_t target)
    {
        for (;;) {
            loop.runPending();
            const auto next = loop.nextDeadline();
            if (!next || *next > target)
                break;
            if (*next > now())
                clock.advance(*next - now());
        }
        if (target > now())
            clock.advance(target - now());
        loop.runPending();
    }
    void runFor(uint64_t ms) { runUntil(now() + ms); }
};

}  // namespace dialog::preview::test_support
