// The numeric helpers' values to the rounding step.
#include "photo/qwd/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace photo::qwd;

TEST(QwdNumeric, GammaTablesFollowThePower)
{
    // Gamma is in units of 1/2048, so 1024 is the exponent 0.5 and 4096 is 2.
    for (int32_t g : {1024, 2048, 3072, 4096}) {
        SCOPED_TRACE(g);
        int32_t table[256] = {};
        MakeGammaTable(g, table);
        EXPECT_EQ(table[0], 0);
        EXPECT_EQ(table[255], 255);
        for (int i = 1; i < 255; ++i) {
            const double exact = 255.0 * std::pow(i / 255.0, g / 2048.0);
            // For gamma 1024, level 64 is 127.75 exactly; a tolerance of 1 accepts either
            // neighbouring integer, whether the table truncates or rounds.
            EXPECT_NEAR(table[i], exact, 1.0) << i;
            EXPECT_LE(table[i - 1], table[i]) << i;
        }
    }
    // The identity gamma lands on every level.
    int32_t table[256] = {};
    MakeGammaTable(2048, table);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(table[i], i);
    }
}

TEST(QwdNumeric, SplinePassesItsKnotsAndIsNatural)
{
    const int32_t x[] = {0, 64, 128, 192, 255};
    const int32_t y[] = {0, 40, 128, 220, 255};
    // Starts with nines, so the zeros expected at both ends must have been written by MakeSpline.
    // A natural spline has no curvature at its end knots.
    double z[5] = {9, 9, 9, 9, 9};
    ASSERT_EQ(MakeSpline(x, y, z, 5), 0);
    EXPECT_EQ(z[0], 0.0);
    EXPECT_EQ(z[4], 0.0);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(InterpolateSpline(x, y, z, 5, x[k]), y[k]);
    }
    // Straight knots give the straight line everywhere.
    const int32_t sx[] = {0, 100, 200};
    const int32_t sy[] = {10, 110, 210};
    double sz[3];
    ASSERT_EQ(MakeSpline(sx, sy, sz, 3), 0);
    // -50 and 260 lie outside the knots and must continue the same line, giving -40 and 270.
    for (int32_t t : {-50, 0, 37, 150, 200, 260}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(InterpolateSpline(sx, sy, sz, 3, t), t + 10);
    }
}

TEST(QwdNumeric, SplineExtrapolatesInIntegersWithoutRounding)
{
    const int32_t x[] = {10, 13, 20};
    const int32_t y[] = {0, 2, 9};
    double z[3];
    ASSERT_EQ(MakeSpline(x, y, z, 3), 0);
    // (2 − 0)(8 − 10)/3 + 0 = −4/3 → −1; (9 − 2)(24 − 20)/7 + 9 = 13.
    EXPECT_EQ(InterpolateSpline(x, y, z, 3, 8), -1);
    EXPECT_EQ(InterpolateSpline(x, y, z, 3, 24), 13);
    // 2 x (5 - 10) / 3 = -10 / 3, which integer division cuts to -3; rounding down would give -4.
    EXPECT_EQ(InterpolateSpline(x, y, z, 3, 5), -3);
}

TEST(QwdNumeric, KnotsThatDoNotRiseKeepTheStraightLine)
{
    struct Case {
        const char* what;
        std::vector<int32_t> x, y;
    };
    const Case cases[] = {
        {"equal positions", {0, 64, 64, 255}, {0, 60, 80, 255}},
        {"falling", {0, 128, 100, 255}, {0, 60, 80, 255}},
        {"too many", {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
        {"two knots", {0, 255}, {0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto n = static_cast<int32_t>(c.x.size());
        // Filled with 7 so that the count of zeros below proves the failing call cleared each
        // entry, not just the ends.
        std::vector<double> z(c.x.size(), 7.0);
        EXPECT_EQ(MakeSpline(c.x.data(), c.y.data(), z.data(), n), -1);
        EXPECT_EQ(std::count(z.begin(), z.end(), 0.0), n);
        // The results are ignored; the loop shows that evaluation survives refused knots,
        // including the segment from 64 to 64, whose width of zero must not become a divisor.
        for (int32_t t = -5; t <= 260; t += 5) {
            (void)InterpolateSpline(c.x.data(), c.y.data(), z.data(), n, t);
        }
    }
    const int32_t x[] = {0, 64, 64, 255};
    const int32_t y[] = {0, 60, 80, 255};
    double z[4];
    MakeSpline(x, y, z, 4);
    // On the straight line from (0, 0) to (64, 60), position 32 gives 60 x 32 / 64 = 30. At 64,
    // shared by two knots, the first one's 60 wins.
    EXPECT_EQ(InterpolateSpline(x, y, z, 4, 32), 30);
    EXPECT_EQ(InterpolateSpline(x, y, z, 4, 64), 60);
}

TEST(QwdNumeric, HlsConversions)
{
    struct Case {
        int32_t r, g, b, h, l, s, grey;
    };
    // For 200, 100, 50: lightness is 250 / 2 = 125, saturation 150 x 255 / 250 = 153, and hue 60 x
    // (100 - 50) / 150 = 20. Above half lightness the divisor changes: 250, 240, 230 gives 20 x
    // 255 / (510 - 480) = 170. Grey returns 1 and leaves the caller's hue alone, hence the -7.
    for (const Case& c : {Case{255, 0, 255, 300, 127, 255, 0}, Case{128, 128, 128, -7, 128, 0, 1},
                          Case{255, 0, 0, 0, 127, 255, 0}, Case{0, 255, 255, 180, 127, 255, 0},
                          Case{200, 100, 50, 20, 125, 153, 0}, Case{250, 240, 230, 30, 240, 170, 0}}) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        int32_t h = -7, l = -1, s = -1;
        EXPECT_EQ(rgb2hls(c.r, c.g, c.b, &h, &l, &s), c.grey);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(l, c.l);
        EXPECT_EQ(s, c.s);
    }
    int32_t r = 0, g = 0, b = 0;
    // Without saturation the lightness goes straight to all three channels and the hue has no
    // effect, even when negative.
    for (int32_t h : {0, 90, 359, -30}) {
        hls2rgb(h, 77, 0, &r, &g, &b);
        EXPECT_EQ(r, 77);
        EXPECT_EQ(g, 77);
        EXPECT_EQ(b, 77);
    }
    hls2rgb(300, 127, 255, &r, &g, &b);
    // The round trip loses one level: 255, 0, 255 has lightness 127 after truncation, and the
    // bright channels come back as 2 x 127 = 254.
    EXPECT_EQ(r, 254);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 254);
    struct Hue {
        int32_t hue, v;
    };
    // The hue wraps into one turn first: 361 acts as 1 and gives 100 / 60 = 1, and -60 acts as
    // 300. It climbs up to 60, holds the top, then falls from 180 to 240, so 210 gives 50.
    for (const Hue& c : {Hue{30, 50}, Hue{360, 0}, Hue{361, 1}, Hue{-60, 0}, Hue{120, 100}, Hue{210, 50}}) {
        SCOPED_TRACE(c.hue);
        EXPECT_EQ(value(0, 100, c.hue), c.v);
    }
    // Bounds outside 0 to 255 are clamped in the result: 400 becomes 255, and -50 becomes 0.
    EXPECT_EQ(value(-50, 400, 120), 255);
    EXPECT_EQ(value(-50, 400, 300), 0);
}

TEST(QwdNumeric, HistogramMeasures)
{
    uint32_t hist[256] = {};
    hist[0] = 5;
    hist[10] = 10;
    hist[200] = 10;
    hist[255] = 5;
    const uint32_t n = 30;
    // The sum is 100 + 2000 + 1275 = 3375, and 3375 / 30 = 112.5 is cut to 112. A count of 0 must
    // give 0 and not divide.
    EXPECT_EQ(ave_v(hist, n), (10u * 10 + 200 * 10 + 255 * 5) / 30);
    EXPECT_EQ(ave_v(hist, 0), 0u);
    // A page's summed histogram whose weighted sum passes 2^32.
    uint32_t page[256] = {};
    page[200] = 100'000'000;
    EXPECT_EQ(ave_v(page, 100'000'000), 200u);
    // The result is the bin before the one that exceeds the limit, so stopping at bin 0 wraps to
    // the largest unsigned value. A caller must handle that before using it as an index.
    EXPECT_EQ(min_v(hist, n, 10), 0xFFFFFFFFu);  // limit 3: bin 0 alone exceeds it
    EXPECT_EQ(min_v(hist, n, 2), 199u);          // limit 15: reached at bin 10, exceeded at 200
    EXPECT_EQ(max_v(hist, n, 2), 11u);           // from the top: 5, 15, then 25 at bin 10
    // The mirror case: one above bin 255 is 256, just outside a 256-entry table.
    EXPECT_EQ(max_v(hist, n, 10), 256u);         // bin 255 alone exceeds 3
    EXPECT_EQ(med_v(hist, n), 10u);              // 15 reached at bin 10
    // A divisor of 0 gives the full range, 0 and 255, as does the empty histogram below.
    EXPECT_EQ(min_v(hist, n, 0), 0u);
    EXPECT_EQ(max_v(hist, n, 0), 255u);
    uint32_t empty[256] = {};
    EXPECT_EQ(min_v(empty, 0, 4), 0u);
    EXPECT_EQ(max_v(empty, 0, 4), 255u);
}

TEST(QwdNumeric, IntegerSquareRoot)
{
    struct Case {
        uint32_t n, root;
    };
    // The root is rounded down, so 15 gives 3 and 17 gives 4. For the largest input it must stop
    // at 65535, since 65536 squared no longer fits in 32 bits.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{3, 1}, Case{15, 3}, Case{16, 4}, Case{17, 4}, Case{65535, 255},
                          Case{65536, 256}, Case{4294967295u, 65535}}) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(isqrt(c.n), c.root);
    }
}

}  // namespace
