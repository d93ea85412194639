// Matrices: classification, transforms, inverse and product beside the
// drawing library's, and the matrix entry points with the mirrored page.

#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "geometry_fixture.h"
#include "platform/gfx/cairo_matrix.h"
#include "render/geometry/matrix.h"
#include "render/geometry/matrix_state.h"

namespace {

using namespace render;
using geometry_test::TestPage;

// Checks matrix code at two levels: free functions working on a bare matrix, and page calls that
// store one. The MatrixTest group feeds fixed or seeded matrices straight to the functions and
// compares with a general formula, a double-precision inverse or the drawing library. The
// MatrixStateTest group opens a TestPage, sends a matrix, scale or translation through an entry
// point, then reads the effect back from the graphics state, the device and in places the job.
// Pages start at the identity with the integer path on, and those settings carry over between
// calls, so table-driven cases open a new page each turn.
TEST(MatrixTest, ClassifiesByExactComparisons)
{
    // The near misses matter most here: 1.0000001f is stored as the next float above 1, so it must
    // give GMat_Diag, not GMat_Unit. Reflections such as {1, 0, 0, -1} and {0, 1, 1, 0} hold only
    // ones and zeros yet are not unit types, and a single stray 0.5 off the diagonal is enough for
    // GMat_General.
    struct Case {
        DRMatrix m;
        int32_t type;
    } cases[] = {
        {{1, 0, 0, 1, 5, 6}, GMat_Unit},         {{-1, 0, 0, -1, 0, 0}, GMat_Unit180},
        {{2, 0, 0, 2, 0, 0}, GMat_Diag},         {{1.0000001f, 0, 0, 1.0000001f, 0, 0}, GMat_Diag},
        {{1, 0, 0, -1, 0, 0}, GMat_Diag},        {{0, 1, -1, 0, 0, 0}, GMat_RevsUnit},
        {{0, -1, 1, 0, 0, 0}, GMat_RevsUnit270}, {{0, 2, 2, 0, 0, 0}, GMat_Revs},
        {{0, 1, 1, 0, 0, 0}, GMat_Revs},         {{1, 1, 1, 1, 0, 0}, GMat_General},
        {{1, 0.5f, 0, 1, 0, 0}, GMat_General},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(Check_Mat_Type(&c.m), c.type);
    }
}

// Builds a GMatrix without a page: the six numbers go in through the DRMatrix base, so the
// remaining fields keep their defaults until the calls below. The type is stored before
// CalcCoefficient and SetTransFunc, which receive nothing but the matrix itself.
GMatrix classified(DRMatrix m)
{
    GMatrix g = defaultGMatrix();
    static_cast<DRMatrix&>(g) = m;
    g.type = Check_Mat_Type(&m);
    CalcCoefficient(&g);
    SetTransFunc(&g);
    return g;
}

// Compares the functions chosen for a type with Transform and DTransform by exact equality, not
// within a tolerance. That can hold because the terms a special form leaves out are products with
// zero, and the factors it skips are 1 or -1, so no rounding differs.
TEST(MatrixTest, EachTypesTransformsEqualTheGeneralFormulaAndAllowAliasing)
{
    // One matrix for each of the seven types; a new type needs a row here or its functions go
    // untested.
    const DRMatrix matrices[] = {
        {1, 0, 0, 1, 7, -3},  {-1, 0, 0, -1, 7, -3}, {2.5f, 0, 0, -3, 7, -3},     {0, 2, -4, 0, 7, -3},
        {0, -1, 1, 0, 7, -3}, {0, 1, -1, 0, 7, -3},  {1.5f, 2, -3, 0.25f, 7, -3},
    };
    std::mt19937 random(41);
    std::uniform_real_distribution<float> coord(-5000, 5000);
    for (const DRMatrix& m : matrices) {
        const GMatrix g = classified(m);
        SCOPED_TRACE(g.type);
        for (int i = 0; i < 100; ++i) {
            const DRPoint p{coord(random), coord(random)};
            DRPoint general;
            DRPoint special;
            Transform(&p, &general, &g);
            g.trans(&p, &special, &g);
            EXPECT_EQ(special.x, general.x);
            EXPECT_EQ(special.y, general.y);
            DTransform(&p, &general, &g);
            g.dtrans(&p, &special, &g);
            EXPECT_EQ(special.x, general.x);
            EXPECT_EQ(special.y, general.y);
            // With source and target the same point, a function that stores x before it has read x
            // for the y sum goes wrong on turned and general matrices. Callers may rely on trans
            // working in place; dtrans is not tried that way here.
            DRPoint inPlace = p;
            g.trans(&inPlace, &inPlace, &g);
            Transform(&p, &general, &g);
            EXPECT_EQ(inPlace.x, general.x);
            EXPECT_EQ(inPlace.y, general.y);
        }
    }
}

TEST(MatrixTest, CoefficientsFollowTheType)
{
    const GMatrix unit = classified({0, 1, -1, 0, 0, 0});
    EXPECT_EQ(unit.unitAxes, 1);
    EXPECT_EQ(unit.xNorm2, 1.0f);
    const GMatrix diag = classified({2, 0, 0, 3, 0, 0});
    EXPECT_EQ(diag.unitAxes, 0);
    EXPECT_EQ(diag.yNorm2, 9.0f);
    EXPECT_EQ(diag.xNorm2, 4.0f);
    // For {1, 2, 3, 4} the sums run over the coefficients feeding one output coordinate: yNorm2 is
    // b² + d² = 4 + 16 = 20, xyDot is ab + cd = 2 + 12 = 14, and xNorm2 is a² + c² = 1 + 9 = 10.
    const GMatrix general = classified({1, 2, 3, 4, 0, 0});
    EXPECT_EQ(general.yNorm2, 20.0f);
    EXPECT_EQ(general.xyDot, 14.0f);
    EXPECT_EQ(general.xNorm2, 10.0f);
}

platform::gfx::AffineTransform wide(const DRMatrix& m)
{
    return {m.a, m.b, m.c, m.d, m.tx, m.ty};
}

// Tolerances are relative to the largest linear coefficient, not to each one, since a small
// coefficient left by cancellation may have a large relative error of its own. The 1e-30 keeps the
// allowance above zero. Translations are judged apart, with a floor of 1: a shift of 10000 at 1e-5
// may differ by 0.1, one near zero by 0.00001.
void expectNear(const DRMatrix& ours, const platform::gfx::AffineTransform& ref, double tolerance)
{
    const double linear = std::max({std::fabs(ref.a), std::fabs(ref.b), std::fabs(ref.c), std::fabs(ref.d), 1e-30});
    EXPECT_NEAR(ours.a, ref.a, tolerance * linear);
    EXPECT_NEAR(ours.b, ref.b, tolerance * linear);
    EXPECT_NEAR(ours.c, ref.c, tolerance * linear);
    EXPECT_NEAR(ours.d, ref.d, tolerance * linear);
    const double shift = std::max({std::fabs(ref.tx), std::fabs(ref.ty), 1.0});
    EXPECT_NEAR(ours.tx, ref.tx, tolerance * shift);
    EXPECT_NEAR(ours.ty, ref.ty, tolerance * shift);
}

// A seeded matrix of any type, kept well conditioned.
DRMatrix randomMatrix(std::mt19937& random)
{
    std::uniform_real_distribution<float> coef(-50, 50);
    std::uniform_real_distribution<float> shift(-10000, 10000);
    std::uniform_int_distribution<int> shape(0, 3);
    // Draws again until the determinant exceeds a tenth of the largest coefficient squared. For a
    // diagonal of 50 and 4 that is 200 against 250, so it is rejected; 50 and 6 give 300 and pass.
    // An all-zero matrix fails too, because the comparison is strict. The quarter turn has
    // determinant 1 against 0.1 and passes at once.
    for (;;) {
        DRMatrix m{coef(random), coef(random), coef(random), coef(random), shift(random), shift(random)};
        switch (shape(random)) {
        case 0:
            m.b = m.c = 0;
            break;
        case 1:
            m.a = m.d = 0;
            break;
        case 2:
            m = DRMatrix{0, 1, -1, 0, m.tx, m.ty};
            break;
        default:
            break;
        }
        const float big = std::max({std::fabs(m.a), std::fabs(m.b), std::fabs(m.c), std::fabs(m.d)});
        if (std::fabs(m.a * m.d - m.b * m.c) > 0.1f * big * big) {
            return m;
        }
    }
}

TEST(MatrixTest, InverseAndProductAgreeWithTheDrawingLibraryOnSeededMatrices)
{
    std::mt19937 random(4110);
    for (int i = 0; i < 10000; ++i) {
        const DRMatrix m = randomMatrix(random);
        const DRMatrix n = randomMatrix(random);
        SCOPED_TRACE(i);

        const float det = m.a * m.d - m.b * m.c;
        DRMatrix inverse;
        // The determinant and type are worked out by the caller and must belong to the same
        // matrix. The inverse gets ten times the tolerance of the product below, as it also
        // carries the rounding of a float determinant.
        gInverse(&m, det, Check_Mat_Type(&m), &inverse);
        platform::gfx::AffineTransform ref = wide(m);
        ASSERT_TRUE(platform::gfx::drawingInvert(ref));
        expectNear(inverse, ref, 1e-4);

        DRMatrix product;
        gConcatMatrix(&m, &n, &product);
        expectNear(product, platform::gfx::drawingMultiply(wide(m), wide(n)), 1e-5);
        // The result is written over the first operand, so the product must not read a coefficient
        // of m after replacing it.
        DRMatrix inPlace = m;
        gConcatMatrix(&inPlace, &n, &inPlace);
        EXPECT_EQ(inPlace.tx, product.tx);
        EXPECT_EQ(inPlace.d, product.d);
        // Stops at the first bad pair, so one mistake does not print thousands of failures.
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
}

// The image point the walk reads at a device dot against the exact one:
// images enlarged 20 to 150 dots a pixel at fractional places, upright,
// flipped and turned, every dot across each image read in the pixel the
// exact inverse gives, or within a dot of that pixel's edge. (The steps'
// rounding moves an edge D dots from the image's centre by up to
// D x dots-a-pixel / 131072 dots: here under 0.7.)
TEST(MatrixTest, ImageInverseReadsEveryDotWithinADotOfItsPixel)
{
    std::mt19937 random(1550);
    std::uniform_real_distribution<float> scale(20.0f, 150.0f);
    std::uniform_real_distribution<float> place(0.0f, 6000.0f);
    std::uniform_int_distribution<int32_t> side(1, 8);
    for (int i = 0; i < 200; ++i) {
        const int32_t w = side(random);
        const int32_t h = side(random);
        const float sx = scale(random);
        const float sy = scale(random);
        // The index picks the placement: i % 4 of 0 is upright, 1 turned, 2 flipped, 3 both. As
        // the sample point changes with i % 3, the combinations repeat every 12 cases.
        const bool turned = i % 2 == 1;
        const float flip = i % 4 >= 2 ? -1.0f : 1.0f;
        const DRMatrix m = turned ? DRMatrix{0, sy * flip, -sx, 0, place(random), place(random)}
                                  : DRMatrix{sx * flip, 0, 0, sy, place(random), place(random)};
        // Where in a dot the image is sampled: 0 is its corner and 0.5 its centre. The exact
        // inverse below must add the same offset, or the two would disagree by half a dot.
        const double sample = i % 3 == 0 ? 0.0 : 0.5;
        SCOPED_TRACE(::testing::Message() << "case " << i << " " << w << "x" << h << " scale " << sx << "," << sy);
        GDMatrix fixed{};
        GDImageOrigin origin{};
        ASSERT_TRUE(GDImageInverse(m, w, h, sample, &fixed, &origin));
        const double det = double{m.a} * m.d - double{m.b} * m.c;
        // Dots along the image's middle row and column of pixels.
        for (int along = 0; along < 2; ++along) {
            // The first pass runs along u at half the height, the second along v at half the
            // width. With an even size the line lies on an edge between pixels: h = 4 gives v = 2,
            // where the edge allowance below is needed.
            const double pu = along == 0 ? 0.0 : w / 2.0;
            const double pv = along == 0 ? h / 2.0 : 0.0;
            const double du = along == 0 ? w : 0.0;
            const double dv = along == 0 ? 0.0 : h;
            const double x0 = m.a * pu + m.c * pv + m.tx;
            const double y0 = m.b * pu + m.d * pv + m.ty;
            const double x1 = x0 + m.a * du + m.c * dv;
            const double y1 = y0 + m.b * du + m.d * dv;
            // One step per dot along the longer extent, so no dot on the line is skipped: a width
            // of 4 at 25 dots a pixel gives about 100 steps. The loop leaves out both ends, which
            // lie on the image's border.
            const int steps = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0)));
            for (int k = 1; k < steps; ++k) {
                const auto x = static_cast<int32_t>(std::floor(x0 + (x1 - x0) * k / steps));
                const auto y = static_cast<int32_t>(std::floor(y0 + (y1 - y0) * k / steps));
                const ImageWalk at = GDImageWalk(fixed, origin, x, y, ImageCoordForm::kPlain);
                // Solves x = a·u + c·v + tx and y = b·u + d·v + ty in double. For an upright image
                // at 25 dots a pixel with tx = 100, dot 150 sampled at its centre gives 50.5 / 25
                // = 2.02, so pixel 2 is expected.
                const double ex = x + sample - m.tx;
                const double ey = y + sample - m.ty;
                const double u = (m.d * ex - m.c * ey) / det;
                const double v = (-m.b * ex + m.a * ey) / det;
                // A dot's width in image pixels along each image axis.
                const double dotU = std::abs(fixed.a) / 65536.0 + std::abs(fixed.c) / 65536.0;
                const double dotV = std::abs(fixed.b) / 65536.0 + std::abs(fixed.d) / 65536.0;
                // The walk's position has 16 fraction bits, so shifting right by 16 gives the
                // pixel index compared here. The allowance is one dot in image units, 0.04 at 25
                // dots a pixel.
                const auto near = [](double exact, int64_t got, double dot) {
                    return std::floor(exact) == static_cast<double>(got) || std::abs(exact - std::round(exact)) <= dot;
                };
                ASSERT_TRUE(near(u, at.u >> 16, dotU)) << x << "," << y << " u " << u << " read " << (at.u >> 16);
                ASSERT_TRUE(near(v, at.v >> 16, dotV)) << x << "," << y << " v " << v << " read " << (at.v >> 16);
            }
        }
    }
}

TEST(MatrixTest, ImageInverseRefusesWhatItCannotHold)
{
    GDMatrix fixed{};
    GDImageOrigin origin{};
    // The first matrix has determinant 2·2 - 4·1 = 0. The second inverts to 1e6, which with 16
    // fraction bits is about 6.6e10, more than 32 bits hold. The third has a translation already
    // beyond the 32-bit range.
    EXPECT_FALSE(GDImageInverse(DRMatrix{2, 4, 1, 2, 0, 0}, 8, 8, 0.5, &fixed, &origin));
    EXPECT_FALSE(GDImageInverse(DRMatrix{1e-6f, 0, 0, 1e-6f, 0, 0}, 8, 8, 0.5, &fixed, &origin));
    EXPECT_FALSE(GDImageInverse(DRMatrix{1, 0, 0, 1, 3e9f, 0}, 8, 8, 0.5, &fixed, &origin));
    // An unscaled image keeps the whole-dot translation of the fixed form.
    ASSERT_TRUE(GDImageInverse(DRMatrix{1, 0, 0, 1, 120, 40}, 8, 8, 0.5, &fixed, &origin));
    EXPECT_EQ(fixed.a, 0x10000);
    EXPECT_EQ(fixed.d, 0x10000);
    // The translation is in sixteenths of a pixel, and the 8 is the half-dot sample: -1920 + 8 =
    // -1912. Multiplying by 4096 turns sixteenths into 16 fraction bits, so the origin is -119.5
    // pixels and dot 120 reads u = 0.5, inside pixel 0.
    EXPECT_EQ(fixed.tx, -16 * 120 + 8);
    EXPECT_EQ(fixed.ty, -16 * 40 + 8);
    EXPECT_EQ(origin.u, int64_t{fixed.tx} * 4096);
}

TEST(MatrixStateTest, UnitMatricesFixTheRuleAndTheIntegerPath)
{
    // The last two columns are the expected direction flags. Each is 1 when the non-zero
    // coefficient feeding that page axis is positive: {0, 1, -1, 0} has c = -1 for x and b = 1 for
    // y, hence 0 and 1.
    struct Case {
        vora::VORAMatrix m;
        int32_t type;
        int32_t rule;
        uint8_t x;
        uint8_t y;
    } cases[] = {
        {{1, 0, 0, 1, 100, 200}, GMat_Unit, 0, 1, 1},
        {{0, 1, -1, 0, 30, 40}, GMat_RevsUnit, 1, 0, 1},
        {{-1, 0, 0, -1, 30, 40}, GMat_Unit180, 2, 0, 0},
        {{0, -1, 1, 0, 30, 40}, GMat_RevsUnit270, 3, 1, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.type);
        TestPage page;
        ASSERT_EQ(VORASetMatrix(&c.m, &page.page), kOK);
        EXPECT_EQ(page.state().matrix.type, c.type);
        EXPECT_EQ(page.dev.matType, c.type);
        EXPECT_EQ(page.dev.gdiRule, c.rule);
        EXPECT_EQ(page.state().intPath, 1);
        EXPECT_EQ(page.state().intTx, c.m.tx);
        EXPECT_EQ(page.state().intTy, c.m.ty);
        EXPECT_EQ(page.state().xDirection, c.x);
        EXPECT_EQ(page.state().yDirection, c.y);
        EXPECT_NE(page.state().clip.activeRegion, nullptr);
    }
}

TEST(MatrixStateTest, IdentityGivesTheUnitTransform)
{
    TestPage page;
    vora::VORAMatrix m{1, 0, 0, 1, 100, 200};
    ASSERT_EQ(VORASetMatrix(&m, &page.page), kOK);
    // The function's address is compared, so the identity must select the unit form itself;
    // another function with equal results would not do.
    EXPECT_EQ(page.state().matrix.trans, &Unit_Trans);
    EXPECT_EQ(page.state().matrix.inverse.tx, -100.0f);
}

TEST(MatrixStateTest, ZeroDeterminantIsRefusedAndChangesNothing)
{
    TestPage page;
    // A matrix other than the identity goes in first, so that values kept after the refusal can be
    // told from defaults and from the refused 5, 5.
    vora::VORAMatrix m{2, 0, 0, 3, 1, 1};
    ASSERT_EQ(VORASetMatrix(&m, &page.page), kOK);
    vora::VORAMatrix zero{0, 0, 0, 0, 5, 5};
    EXPECT_EQ(VORASetMatrix(&zero, &page.page), kBadArg);
    EXPECT_EQ(page.state().matrix.a, 2.0f);
    EXPECT_EQ(page.state().matrix.tx, 1.0f);
    EXPECT_EQ(VORASetMatrix(nullptr, &page.page), kBadArg);
}

TEST(MatrixStateTest, DeterminantIsTakenIn64Bits)
{
    // 65536·65536 wraps to 0 in 32 bits.
    TestPage page;
    vora::VORAMatrix m{65536, 0, 0, 65536, 0, 0};
    EXPECT_EQ(VORASetMatrix(&m, &page.page), kOK);
    EXPECT_EQ(page.state().matrix.det, 4294967296.0f);
    // Both products have the same sign here: the determinant is -2·(2^31 - 1)², about -9.22e18,
    // which still just fits a signed 64-bit integer.
    vora::VORAMatrix big{2147483647, 2147483647, 2147483647, -2147483647, 0, 0};
    EXPECT_EQ(VORASetMatrix(&big, &page.page), kOK);
    EXPECT_LT(page.state().matrix.det, 0.0f);
    EXPECT_EQ(page.state().matrix.detSign, -1);
}

TEST(MatrixStateTest, ScaledMatrixLeavesTheRuleUnfixed)
{
    TestPage page;
    vora::VORAMatrix m{2, 0, 0, 2, 0, 0};
    ASSERT_EQ(VORASetMatrix(&m, &page.page), kOK);
    EXPECT_EQ(page.state().matrix.type, GMat_Diag);
    EXPECT_EQ(page.state().intPath, 0);
    EXPECT_EQ(page.dev.gdiRule, -1);
    EXPECT_EQ(page.job.defaultClip.region, nullptr);
}

// An upright matrix is reflected in x, negating a and replacing tx by W - 1 - tx, so 10 becomes
// 999 - 10 = 989. A turned one is reflected in y, negating b and replacing ty by 1999 - 20 = 1979.
// The type then becomes GMat_Diag or GMat_Revs, yet the rule is still fixed, unlike for a scaled
// matrix of the same type, and the integer path is off.
TEST(MatrixStateTest, MirroredPageMirrorsTheFirstUnitMatrix)
{
    // Page 1000 x 2000: W - 1 = 999, H - 1 = 1999.
    struct Case {
        vora::VORAMatrix m;
        DRMatrix mirrored;
        int32_t type;
        int32_t rule;
    } cases[] = {
        {{1, 0, 0, 1, 10, 20}, {-1, 0, 0, 1, 989, 20}, GMat_Diag, 1},
        {{-1, 0, 0, -1, 10, 20}, {1, 0, 0, -1, 989, 20}, GMat_Diag, 3},
        {{0, 1, -1, 0, 10, 20}, {0, -1, -1, 0, 10, 1979}, GMat_Revs, 2},
        {{0, -1, 1, 0, 10, 20}, {0, 1, 1, 0, 10, 1979}, GMat_Revs, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.rule);
        TestPage page(1000, 2000, 0, true);
        ASSERT_EQ(VORASetMatrix(&c.m, &page.page), kOK);
        const GMatrix& g = page.state().matrix;
        EXPECT_EQ(g.a, c.mirrored.a);
        EXPECT_EQ(g.b, c.mirrored.b);
        EXPECT_EQ(g.c, c.mirrored.c);
        EXPECT_EQ(g.d, c.mirrored.d);
        EXPECT_EQ(g.tx, c.mirrored.tx);
        EXPECT_EQ(g.ty, c.mirrored.ty);
        EXPECT_EQ(g.type, c.type);
        EXPECT_EQ(g.mirrored, 1);
        EXPECT_EQ(page.dev.gdiRule, c.rule);
        EXPECT_EQ(page.state().intPath, 0);
    }
}

TEST(MatrixStateTest, MirroringLeavesOtherTypesAlone)
{
    TestPage page(1000, 2000, 0, true);
    ASSERT_EQ(VORASetScale(2.0f, &page.page), kOK);
    // Called directly on a matrix that is already scaled: it answers kOK without reflecting
    // anything, so callers cannot tell from the result whether a mirror was applied.
    EXPECT_EQ(SetReflectiveMatrix(page.page.state, &page.dev), kOK);
    EXPECT_EQ(page.state().matrix.a, 2.0f);
    EXPECT_EQ(page.state().matrix.tx, 0.0f);
    EXPECT_EQ(page.dev.gdiRule, -1);
    EXPECT_EQ(page.job.defaultClip.region, nullptr);
}

// The matrix multiplies up, 2 · 2 = 4 with determinant 16, but matrix.scale and stateScale hold
// the latest factor, 2, not the product.
TEST(MatrixStateTest, ScaleCompoundsAndLeavesTheIntegerPath)
{
    TestPage page;
    ASSERT_EQ(VORASetScale(2.0f, &page.page), kOK);
    ASSERT_EQ(VORASetScale(2.0f, &page.page), kOK);
    EXPECT_EQ(page.state().matrix.a, 4.0f);
    EXPECT_EQ(page.state().matrix.d, 4.0f);
    EXPECT_EQ(page.state().matrix.det, 16.0f);
    EXPECT_EQ(page.state().matrix.scale, 2.0f);
    EXPECT_EQ(page.state().stateScale, 2.0f);
    EXPECT_EQ(page.state().intPath, 0);
    EXPECT_EQ(page.state().matrix.inverse.a, 0.25f);
}

TEST(MatrixStateTest, ScaleThatCannotBeInvertedOrIsNotPositiveIsRefusedAndChangesNothing)
{
    // The two extremes fail through their determinant in float: 1e30 squared overflows to infinity
    // and 1e-30 squared underflows to 0. NaN needs care because it is neither below nor equal to
    // zero, so a plain test for s <= 0 lets it through.
    const float refused[] = {0.0f,
                             -0.0f,
                             -1.0f,
                             -2.5f,
                             std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             1e30f,
                             1e-30f};
    for (float s : refused) {
        SCOPED_TRACE(s);
        TestPage page;
        EXPECT_EQ(VORASetScale(s, &page.page), kBadArg);
        EXPECT_EQ(page.state().matrix.a, 1.0f);
        EXPECT_EQ(page.state().matrix.type, GMat_Unit);
        EXPECT_EQ(page.state().stateScale, 1.0f);
        EXPECT_EQ(page.state().intPath, 1);
    }
}

TEST(MatrixStateTest, TranslationFollowsTheMirror)
{
    TestPage page;
    vora::VORAMatrix m{1, 0, 0, 1, 100, 200};
    ASSERT_EQ(VORASetMatrix(&m, &page.page), kOK);
    EXPECT_EQ(VORASetTranslation(5, 7, &page.page), kOK);
    EXPECT_EQ(page.state().matrix.tx, 105.0f);
    EXPECT_EQ(page.state().matrix.ty, 207.0f);
    // The integer copies and the inverse must move together with the float translation, or the
    // integer path would place things differently from the float one.
    EXPECT_EQ(page.state().intTx, 105);
    EXPECT_EQ(page.state().intTy, 207);
    EXPECT_EQ(page.state().matrix.inverse.tx, -105.0f);

    TestPage mirrored(1000, 2000, 0, true);
    ASSERT_EQ(VORASetMatrix(&m, &mirrored.page), kOK);
    EXPECT_EQ(VORASetTranslation(5, 7, &mirrored.page), kOK);
    // The mirrored matrix starts at tx = 999 - 100 = 899 with a = -1, so moving by 5 gives 899 - 5
    // = 894. The y axis is not reflected and moves forward to 207.
    EXPECT_EQ(mirrored.state().matrix.tx, 894.0f);
    EXPECT_EQ(mirrored.state().matrix.ty, 207.0f);
}

// Unlike VORASetMatrix, this call replaces the matrix and the device's matType but keeps intPath
// and gdiRule from the earlier unit matrix, even though the new type is general.
TEST(MatrixStateTest, FloatRestoreKeepsTheIntegerPathAndTheRule)
{
    TestPage page;
    vora::VORAMatrix m{1, 0, 0, 1, 0, 0};
    ASSERT_EQ(VORASetMatrix(&m, &page.page), kOK);
    const DRMatrix general{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(DRSetMatrix(&general, 3.0f, &page.page), kOK);
    EXPECT_EQ(page.state().matrix.type, GMat_General);
    EXPECT_EQ(page.state().matrix.scale, 3.0f);
    EXPECT_EQ(page.state().intPath, 1);
    EXPECT_EQ(page.dev.gdiRule, 0);
    EXPECT_EQ(page.dev.matType, GMat_General);
    // Determinant 1·4 - 2·2 = 0, so the call is refused.
    const DRMatrix flat{1, 2, 2, 4, 0, 0};
    EXPECT_EQ(DRSetMatrix(&flat, 1.0f, &page.page), kBadArg);
    EXPECT_EQ(page.state().matrix.a, 1.0f);
    EXPECT_EQ(page.state().matrix.b, 2.0f);
}

TEST(MatrixStateTest, RuleOfEachType)
{
    // The types are consecutive integers with GMat_RevsUnit at -3, so adding 3 indexes this table.
    // The three entries of -1 are the scaled, reflected and general types, which have no fixed
    // rule; renumbering the types means reordering the table.
    const int32_t rules[] = {1, 3, -1, -1, -1, 2, 0};  // GMat_RevsUnit .. GMat_Unit
    for (int32_t type = GMat_RevsUnit; type <= GMat_Unit; ++type) {
        SCOPED_TRACE(type);
        device dev{};
        SetGDIRule(&dev, type);
        EXPECT_EQ(dev.gdiRule, rules[type + 3]);
    }
}

}  // namespace
