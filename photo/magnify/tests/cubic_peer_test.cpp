// The cubic magnifiers against independent peers: a floating-point separable
// Keys kernel and pixman's bilinear filter.
#include "magnify_fixtures.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <cmath>

namespace {

using magnify_driver::Unit;

// Keys' cubic convolution kernel with parameter a.
double keys(double s, double a)
{
    // The kernel is even, is 1 at distance 0 and is 0 at distances 1 and 2 whatever a is, which is
    // why positions on the source grid return the source pixel. Halfway between pixels with a =
    // -3, distance 0.5 gives 0.875 and distance 1.5 gives -0.375; two of each add up to 1.
    s = std::fabs(s);
    if (s <= 1)
        return (a + 2) * s * s * s - (a + 3) * s * s + 1;
    if (s < 2)
        return a * s * s * s - 5 * a * s * s + 8 * a * s - 4 * a;
    return 0;
}

// Rows are factors 2 to 4 and columns are types B to D. Type A has no entry and would index before
// the row, so callers must leave it out.
double keysParameter(int factor, char type)
{
    static const double table[3][3] = {{-1.5, -2, -3}, {-1, -1.5, -2}, {-0.5, -1, -1.5}};
    return table[factor - 2][type - 'B'];
}

// Output pixel (X, Y), channel c, of the float kernel with clamped edges.
int keysPixel(const magnify_driver::Image& image, int factor, double a, int X, int Y, int c)
{
    // The quotient is the source pixel at or before the output position and the remainder is the
    // fraction towards the next one. At factor 3, X = 5 gives x = 1 and tx = 2/3, so the taps are
    // columns 0 to 3.
    const int x = X / factor, y = Y / factor;
    const double tx = static_cast<double>(X % factor) / factor, ty = static_cast<double>(Y % factor) / factor;
    double sum = 0;
    for (int i = -1; i <= 2; ++i) {
        // Taps outside the image take the nearest edge row or column, so the four weights still
        // apply in full at the borders.
        const int row = std::clamp(y + i, 0, image.height - 1);
        for (int j = -1; j <= 2; ++j) {
            const int column = std::clamp(x + j, 0, image.width - 1);
            sum += keys(i - ty, a) * keys(j - tx, a) *
                   image.rgb[(static_cast<size_t>(row) * image.width + column) * 3 + c];
        }
    }
    // Rounding and clamping happen once, after both directions are summed, and halves go up: 62.5
    // becomes 63. At factor 2 the magnifiers must match this with no tolerance.
    return std::clamp(static_cast<int>(std::floor(sum + 0.5)), 0, 255);
}

TEST(CubicPeers, SharpTypesFollowTheFloatKeysKernel)
{
    for (const auto& m : magnify_test::cubicMagnifiers()) {
        // Type A has no Keys parameter in the table; it is compared with a bilinear filter in a
        // test further down.
        if (m.type == 'A')
            continue;
        for (const auto pattern :
             {magnify_test::Pattern::Noise, magnify_test::Pattern::Steps, magnify_test::Pattern::Gradient}) {
            SCOPED_TRACE(testing::Message() << m.name << " " << magnify_test::name(pattern));
            const auto image = magnify_test::makeImage(pattern, 17, 12, 8);
            // The tables' strength and the parameter a below both follow from the type, so ownRow
            // and keysParameter have to change together.
            magnify_test::JobTables tables(m.factor, magnify_test::ownRow(m.type));
            const auto out = magnify_driver::run(Unit::Cubic, m.proc, image, m.factor,
                                                 magnify_driver::wholeImage(image, m.factor), tables.list());
            // Factor 2's weights are exact in 1/1024; the others are rounded.
            const int tolerance = m.factor == 2 ? 0 : 1;
            const double a = keysParameter(m.factor, m.type);
            // Format 0 stores blue first, so source channel c is found at output byte 2 - c.
            for (int Y = 0; Y < out.height; ++Y)
                for (int X = 0; X < out.width; ++X)
                    for (int c = 0; c < 3; ++c)
                        ASSERT_LE(std::abs(out.pixel(X, Y)[2 - c] - keysPixel(image, m.factor, a, X, Y, c)), tolerance)
                            << X << "," << Y << " channel " << c;
        }
    }
}

// pixman samples at pixel centres; the translation puts output pixel X on
// source position X / factor, the magnifiers' grid.
std::vector<uint32_t> pixmanBilinear(const magnify_driver::Image& image, int factor)
{
    std::vector<uint32_t> source(static_cast<size_t>(image.width) * image.height);
    for (size_t i = 0; i < source.size(); ++i) {
        const unsigned char* px = &image.rgb[i * 3];
        // The a8r8g8b8 format packs a pixel into one 32-bit integer with alpha on top. Alpha is
        // set to 255 so that the source is opaque.
        source[i] = 0xFF000000u | uint32_t{px[0]} << 16 | uint32_t{px[1]} << 8 | px[2];
    }
    const int width = image.width * factor, height = image.height * factor;
    std::vector<uint32_t> dest(static_cast<size_t>(width) * height);
    // pixman works directly on the vectors' memory and does not copy it. Both vectors therefore
    // have to stay alive and keep their size until the images are released. The stride is in
    // bytes, four for each pixel.
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, image.width, image.height, source.data(), image.width * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, dest.data(), width * 4);
    // Homogeneous, so that a third is exact: u = (X + 0.5 + (f - 1) / 2) / f.
    const pixman_fixed_t shift = pixman_int_to_fixed(factor - 1) / 2;
    pixman_transform_t transform;
    pixman_transform_init_identity(&transform);
    // pixman takes the half pixel off again when it filters. At factor 2 the shift is 0.5, so X =
    // 3 gives (3 + 0.5 + 0.5) / 2 - 0.5 = 1.5, which is 3 / 2. At factor 3 the shift is 1 and X =
    // 4 gives 5.5 / 3 - 0.5 = 4 / 3.
    transform.matrix[0][2] = shift;
    transform.matrix[1][2] = shift;
    transform.matrix[2][2] = pixman_int_to_fixed(factor);
    pixman_image_set_transform(src, &transform);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // Padding repeats the edge pixels, as the magnifiers do. Without it, samples past the last
    // column or row would mix in transparent black.
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, width, height);
    pixman_image_unref(src);
    pixman_image_unref(dst);
    return dest;
}

TEST(CubicPeers, TypeAIsPixmansBilinearWithTheLinearTables)
{
    for (const auto& m : magnify_test::cubicMagnifiers()) {
        if (m.type != 'A')
            continue;
        for (const auto pattern : {magnify_test::Pattern::Noise, magnify_test::Pattern::Lines}) {
            SCOPED_TRACE(testing::Message() << m.name << " " << magnify_test::name(pattern));
            const auto image = magnify_test::makeImage(pattern, 21, 13, 6);
            // The row that ownRow gives for type A, written out because this comparison only holds
            // for linear weights.
            magnify_test::JobTables tables(m.factor, {0, 7});
            const auto out = magnify_driver::run(Unit::Cubic, m.proc, image, m.factor,
                                                 magnify_driver::wholeImage(image, m.factor), tables.list());
            const auto peer = pixmanBilinear(image, m.factor);
            // pixman weighs in 1/128: a third becomes 42/128, up to 1.3 levels
            // off before our own 1/1024 rounding.
            const int tolerance = m.factor == 3 ? 2 : 1;
            for (int Y = 0; Y < out.height; ++Y) {
                for (int X = 0; X < out.width; ++X) {
                    const uint32_t p = peer[static_cast<size_t>(Y) * out.width + X];
                    // Unpacked to red, green, blue, the order of the source channels; the output
                    // is read from its last byte back to match.
                    const int expected[3] = {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
                    for (int c = 0; c < 3; ++c)
                        ASSERT_LE(std::abs(out.pixel(X, Y)[2 - c] - expected[c]), tolerance)
                            << X << "," << Y << " channel " << c;
                }
            }
        }
    }
}

// Under every table row: the pixels on the source grid are the source's.
TEST(CubicPeers, PixelsAtMultiplesOfTheFactorAreTheSource)
{
    // On these positions both fractions are 0, so the neighbours' weights vanish and the table row
    // must not matter. That is why the rows meant for other types are tried as well.
    const auto image = magnify_test::makeImage(magnify_test::Pattern::Noise, 11, 8, 2);
    for (const auto& m : magnify_test::cubicMagnifiers()) {
        for (const auto& row : magnify_test::tableRows()) {
            SCOPED_TRACE(testing::Message() << m.name << " strength " << row.strength << " effect " << row.effect);
            magnify_test::JobTables tables(m.factor, row);
            // Format 1 stores red, green, blue like the source image, so the three bytes can be
            // compared directly.
            const auto out =
                magnify_driver::run(Unit::Cubic, m.proc, image, m.factor, magnify_driver::wholeImage(image, m.factor),
                                    tables.list(), {.format = 1, .canary = 0, .scrambleUnread = false});
            // The loops run over source pixels, and each one is looked up at its coordinates times
            // the factor.
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x)
                    ASSERT_EQ(0, std::memcmp(out.pixel(x * m.factor, y * m.factor),
                                             &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3], 3))
                        << x << "," << y;
        }
    }
}

}  // namespace
