// The image walk's start points and steps in the three coordinate forms.

#include <cstdint>

#include <gtest/gtest.h>

#include "render/core/image_walk.h"

namespace {

using render::GDImageWalk;
using render::GDMatrix;
using render::ImageCoordForm;
using render::ImageWalk;

TEST(ImageWalk, StartsAtTheFlooredPointOfEachForm)
{
    struct Case {
        const char* name;
        GDMatrix m;
        int32_t x, y;
        ImageCoordForm form;
        int64_t u, v;
    };
    const Case cases[] = {
        // Held to 1/16 pixel: 65536 + 100 at x = 3 loses its low 12 bits.
        {"plain", {65636, 0, 0, 65536, 16, 32}, 3, 2, ImageCoordForm::kPlain, (48 + 16) * 4096, (32 + 32) * 4096},
        // A negative sum floors toward minus infinity.
        {"plain negative", {-1, 0, 0, -1, 0, 0}, 1, 1, ImageCoordForm::kPlain, -4096, -4096},
        // FX4 floors each product before the sum.
        {"fx4", {-1, 0, -1, 0, 5, 0}, 1, 1, ImageCoordForm::kFX4, -1 - 1 + 5, 0},
        {"wide", {-1, 3, 7, 65536, 1, -1}, 2, 3, ImageCoordForm::kWide, -2 + 21 + 4096, 6 + 3 * 65536 - 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageWalk w = GDImageWalk(c.m, c.x, c.y, c.form);
        EXPECT_EQ(w.u, c.u);
        EXPECT_EQ(w.v, c.v);
    }
}

TEST(ImageWalk, FromAnOriginTheStartKeepsEveryBitOrFloorsTo28Point4)
{
    const GDMatrix m{65636, 0, -3, 65536, 16, 32};
    const render::GDImageOrigin origin{16 * 4096 + 100, -7};
    EXPECT_EQ(render::GDImageOriginOf(m).u, 16 * 4096);
    EXPECT_EQ(render::GDImageOriginOf(m).v, 32 * 4096);
    const ImageWalk plain = GDImageWalk(m, origin, 3, 2, ImageCoordForm::kPlain);
    EXPECT_EQ(plain.u, 3 * 65636 - 6 + 16 * 4096 + 100);
    EXPECT_EQ(plain.v, 2 * 65536 - 7);
    EXPECT_EQ(plain.shift, 16);
    const ImageWalk fx4 = GDImageWalk(m, origin, 3, 2, ImageCoordForm::kFX4);
    EXPECT_EQ(fx4.u, (3 * 65636 >> 12) + (-6 >> 12) + ((16 * 4096 + 100) >> 12));
    EXPECT_EQ(fx4.v, 2 * 16 + (-7 >> 12));
    EXPECT_EQ(fx4.shift, 4);
}

TEST(ImageWalk, AWideImageOnAFourFiveHundredPixelRowStartsRightInEveryColumn)
{
    // 40000 image pixels over 4961 device pixels: a * x passes 2^31 from
    // about column 4064; the start is still the exact floor.
    const int32_t a = static_cast<int32_t>(int64_t{40000} * 65536 / 4961);
    const GDMatrix m{a, 0, 0, 65536, 0, 0};
    for (int32_t x = 0; x < 4961; ++x) {
        const ImageWalk w = GDImageWalk(m, x, 0, ImageCoordForm::kFX4);
        ASSERT_EQ(w.u >> w.shift, int64_t{a} * x / 65536) << x;
    }
}

TEST(ImageWalk, FX4StepsLoseTheMatrixsLowTwelveBits)
{
    const GDMatrix m{65536 + 4095, -65536 - 1, 8191, -4095, 0, 0};
    const ImageWalk w = GDImageWalk(m, 0, 0, ImageCoordForm::kFX4);
    EXPECT_EQ(w.shift, 4);
    EXPECT_EQ(w.stepU, 16);
    EXPECT_EQ(w.stepV, -17);
    EXPECT_EQ(w.rowU, 1);
    EXPECT_EQ(w.rowV, -1);
    // The drift is pinned: 1000 steps of 16 land on column 1000, where the
    // exact matrix reaches column 1062.
    EXPECT_EQ((w.u + 1000 * w.stepU) >> w.shift, 1000);
}

TEST(ImageWalk, PlainAndWideStepByTheMatrix)
{
    const GDMatrix m{70000, -3, 5, 60000, 0, 0};
    for (const ImageCoordForm form : {ImageCoordForm::kPlain, ImageCoordForm::kWide}) {
        const ImageWalk w = GDImageWalk(m, 0, 0, form);
        EXPECT_EQ(w.shift, 16);
        EXPECT_EQ(w.stepU, 70000);
        EXPECT_EQ(w.stepV, -3);
        EXPECT_EQ(w.rowU, 5);
        EXPECT_EQ(w.rowV, 60000);
    }
}

TEST(ImageWalk, TheFX4FormTakesImagesFrom32768PixelsEitherWay)
{
    EXPECT_EQ(render::GDImageCoordForm(32767, 32767), ImageCoordForm::kPlain);
    EXPECT_EQ(render::GDImageCoordForm(32768, 1), ImageCoordForm::kFX4);
    EXPECT_EQ(render::GDImageCoordForm(1, 32768), ImageCoordForm::kFX4);
}

}  // namespace
