// Image scaling: the split of a magnification, the checks of the
// interpolators, flat and edge pixels against the weight tables' anchors,
// the fill byte, and nearest-neighbour picks.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bilinear_rows.h"
#include "filter/pagelang/image_scaling.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Exercises the image scaler through klxpage's interface functions and through the bilinear row
// loops on their own. Pixel bytes live in a vector, this helper wraps them in a tightly packed
// source descriptor, an interpolator writes into an output buffer, and the test compares bytes.
// Small cases carry expected values worked out by hand. Random ones are compared with
// referenceBiLinear, which repeats the fixed-point rounding and the edge thresholds, so a
// deliberate change of either has to be made there too.
_ScaleImage image(Bytes& data, int32_t w, int32_t h, uint32_t format, int32_t bpp)
{
    _ScaleImage s{};
    EXPECT_EQ(klxpage::setDimensions(&s, w, h, format, w * bpp, data.data()), klxpage::kDimensionsSet);
    return s;
}

TEST(ImageScaling, MagnificationSplitsAsListed)
{
    struct Case {
        int32_t sw, sh, tw, th;
        int32_t fw, fh, secondW, secondH;
    };
    // Each row gives source, target, first stage and second stage. A width of 300 from 100 goes
    // through 300 / 2 = 150, one of 1000 through 1000 / 5 = 200, and 49 halves to 24 because
    // integer division drops the rest. A second stage of 0, 0 means the first already has the
    // target size.
    const Case cases[] = {
        {100, 100, 300, 100, 150, 100, 300, 100}, {100, 100, 1000, 100, 200, 100, 1000, 100},
        {100, 100, 300, 300, 150, 150, 300, 300}, {100, 100, 50, 50, 50, 50, 0, 0},
        {100, 100, 100, 100, 0, 0, 100, 100},     {10, 10, 49, 30, 24, 15, 49, 30},
        {100, 100, 200, 100, 200, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " + std::to_string(c.tw) + "x" +
                     std::to_string(c.th));
        Bytes data(1);
        _ScaleImage s{c.sw, c.sh, c.sw * 3, 1, data.data()};
        // A result field that the call left unwritten would still hold -7, which tells a real 0
        // from a forgotten one.
        _MagnificationBalance b{c.tw, c.th, -7, -7, -7, -7};
        ASSERT_EQ(klxpage::divideMagnification(&s, &b), klxpage::kMagnificationSplit);
        EXPECT_EQ(b.firstWidth, c.fw);
        EXPECT_EQ(b.firstHeight, c.fh);
        EXPECT_EQ(b.secondWidth, c.secondW);
        EXPECT_EQ(b.secondHeight, c.secondH);
    }
    Bytes data(1);
    _ScaleImage s{0, 10, 3, 1, data.data()};
    _MagnificationBalance b{10, 10, 0, 0, 0, 0};
    EXPECT_EQ(klxpage::divideMagnification(&s, &b), klxpage::kScaleRefused);
    s.width = 10;
    b.targetHeight = 0;
    EXPECT_EQ(klxpage::divideMagnification(&s, &b), klxpage::kScaleRefused);
}

TEST(ImageScaling, UnusableArgumentsLeaveTheBufferAlone)
{
    Bytes src(2 * 2 * 3, 9);
    _ScaleImage s = image(src, 2, 2, 1, 3);
    _ScaleImage d{};
    Bytes out(64 * 64 * 3, 0xEE);
    struct Case {
        const char* name;
        int32_t rowBytes, tw, th;
        int expected;
    };
    // From a source of 2 pixels, 34 is 17 times, just past the limit of 16; the row bytes are
    // large enough there, so only the ratio can cause the refusal. Four pixels of 3 bytes need 12,
    // so 11 is one short.
    const Case cases[] = {
        {"same size", 6, 2, 2, klxpage::kScaleNothing},
        {"no width", 6, 0, 4, klxpage::kScaleNothing},
        {"17 times wider", 34 * 3, 34, 2, klxpage::kScaleRefused},
        {"17 times taller", 6, 2, 34, klxpage::kScaleRefused},
        {"row bytes 0", 0, 4, 4, klxpage::kScaleRefused},
        {"rows shorter than a target row", 11, 4, 4, klxpage::kScaleRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(klxpage::biLinearInterpolate(&s, &d, out.data(), c.rowBytes, c.tw, c.th), c.expected);
        EXPECT_EQ(out, Bytes(out.size(), 0xEE));
    }
    // Without the 16-times limit the nearest-neighbour scaler goes ahead.
    EXPECT_EQ(klxpage::nearestNeighborInterpolate(&s, &d, out.data(), 34 * 3, 34, 2), klxpage::kScaleDone);
    _ScaleImage empty{};
    EXPECT_EQ(klxpage::biLinearInterpolate(&empty, &d, out.data(), 12, 4, 4), klxpage::kScaleRefused);
    EXPECT_EQ(klxpage::biLinearInterpolate(&s, &d, nullptr, 12, 4, 4), klxpage::kScaleRefused);
    EXPECT_EQ(klxpage::setDimensions(&d, 0, 1, 1, 3, out.data()), klxpage::kDimensionsRefused);
    EXPECT_EQ(klxpage::setDimensions(&d, 1, 1, 1, 3, nullptr), klxpage::kDimensionsRefused);
}

TEST(ImageScaling, FlatSourcesEnlargeAsBlocksOfTheirPixels)
{
    // Sums of neighbouring bytes differ by at most 32: no edge anywhere.
    for (uint32_t format : {1u, 5u}) {
        SCOPED_TRACE(format);
        const int32_t bpp = format == 1 ? 3 : 4;
        // The fourth bytes differ from pixel to pixel, so passing on each pixel's own byte instead
        // of the first one's would fail below.
        Bytes src = format == 1 ? Bytes{100, 100, 100, 105, 105, 105, 110, 110, 110, 115, 115, 115}
                                : Bytes{100, 100, 100, 77, 105, 105, 105, 1, 110, 110, 110, 2, 115, 115, 115, 3};
        _ScaleImage s = image(src, 2, 2, format, bpp);
        _ScaleImage d{};
        Bytes out(4 * 4 * static_cast<size_t>(bpp), 0);
        ASSERT_EQ(klxpage::biLinearInterpolate(&s, &d, out.data(), 4 * bpp, 4, 4), klxpage::kScaleDone);
        EXPECT_EQ(d.width, 4);
        EXPECT_EQ(d.height, 4);
        EXPECT_EQ(d.data, out.data());
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const uint8_t* px = out.data() + (y * 4 + x) * bpp;
                // Doubling gives a step of 131072 and positions -65536, 65536, 196608 and 327680,
                // in units of 1/262144 pixel. The third is three quarters of the way from pixel 0
                // to pixel 1, the fourth a quarter past pixel 1, so the nearest columns are 0, 0,
                // 1, 1, which is x / 2.
                const uint8_t* from = src.data() + ((y / 2) * 2 + x / 2) * bpp;
                EXPECT_EQ(px[0], from[0]) << x << "," << y;
                if (format == 5) {
                    EXPECT_EQ(px[3], 77);  // the first pixel's fourth byte everywhere
                }
            }
        }
    }
}

// A row of black and white pixels: strongly horizontal edges, so the
// weights come from the tables; the target fractions fall on the anchors.
TEST(ImageScaling, EdgesBlendWithTheTableOfTheirPixelPair)
{
    Bytes src = {0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255};
    _ScaleImage s = image(src, 4, 1, 2, 3);
    _ScaleImage d{};
    Bytes out(32 * 3, 0);
    // Four pixels over 32 targets give a step of 32768 from a start of 16384 - 131072 = -114688.
    // Targets 0 to 3 lie before position 0, target 4 is at 16384, which is table index 16, and
    // each further one adds 32.
    ASSERT_EQ(klxpage::biLinearInterpolate(&s, &d, out.data(), 32 * 3, 32, 1), klxpage::kScaleDone);
    // Anchors are 16 table entries apart, from index 0 to 256, so element 1 + 2 * j is the weight
    // at index 16 + 32 * j. A change to the tables' anchors has to be repeated here.
    const int topLeft[] = {20, 24, 31, 41, 57, 73, 89, 107, 124, 144, 161, 179, 218, 242, 249, 253, 256};
    const int bottomRight[] = {0, 3, 7, 15, 41, 78, 96, 112, 132, 149, 167, 183, 199, 215, 225, 232, 236};
    const int curve[] = {0, 3, 8, 15, 38, 80, 97, 113, 129, 145, 161, 179, 218, 242, 249, 253, 256};
    auto blend = [](int a, int b, int t) { return (a * (256 - t) * 256 + b * t * 256 + 32768) >> 16; };
    std::vector<int> expected;
    for (int i = 0; i < 4; ++i) {
        // The weight at index 0 is 20, not 0, so these targets become 255 * 20 / 256, rounded to
        // 20, although the nearest pixel is black.
        expected.push_back(blend(0, 255, topLeft[0]));  // before the first pixel's centre
    }
    for (int j = 0; j < 8; ++j) {
        expected.push_back(blend(0, 255, topLeft[1 + 2 * j]));
    }
    for (int j = 0; j < 8; ++j) {
        expected.push_back(blend(255, 0, curve[1 + 2 * j]));
    }
    for (int j = 0; j < 8; ++j) {
        expected.push_back(blend(0, 255, bottomRight[1 + 2 * j]));
    }
    for (int i = 0; i < 4; ++i) {
        expected.push_back(255);  // past the last pixel's centre: a copy
    }
    for (int i = 0; i < 32; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[static_cast<size_t>(3 * i)], expected[static_cast<size_t>(i)]);
        EXPECT_EQ(out[static_cast<size_t>(3 * i + 2)], expected[static_cast<size_t>(i)]);
    }
}

TEST(ImageScaling, WeightTablesRiseThroughTheirAnchors)
{
    for (const klxpage::WeightTable* t : {&klxpage::connect_weight_top_left, &klxpage::connect_weight_bottom_right,
                                          &klxpage::correct_Curve_weight_expansion}) {
        // Index 256 belongs to the weights because a fraction can reach a whole pixel, 262144, and
        // 262144 >> 10 is 256.
        for (size_t f = 1; f <= 256; ++f) {
            EXPECT_GE((*t)[f], (*t)[f - 1]);
        }
        for (size_t f = 257; f < 264; ++f) {
            EXPECT_EQ((*t)[f], 0);
        }
    }
    EXPECT_EQ(klxpage::connect_weight_top_left[128], 124);
    EXPECT_EQ(klxpage::connect_weight_bottom_right[256], 236);
    EXPECT_EQ(klxpage::correct_Curve_weight_expansion[80], 80);
}

TEST(ImageScaling, NearestNeighbourPicksByTheAccumulatedStep)
{
    // The step is 4 / 2 = 2, so columns 0 and 2 are picked, the left one of each pair. In format 3
    // the 9 is a colour byte and must come through in last place, while byte 0 gives way to the
    // first pixel's.
    Bytes src = {1, 1, 1, 9, 2, 2, 2, 9, 3, 3, 3, 9, 4, 4, 4, 9};
    _ScaleImage s = image(src, 4, 1, 3, 4);
    _ScaleImage d{};
    Bytes out(2 * 4, 0);
    ASSERT_EQ(klxpage::nearestNeighborInterpolate(&s, &d, out.data(), 8, 2, 1), klxpage::kScaleDone);
    // Format 3: the extra byte first (the fill, 1), the colour bytes after it.
    EXPECT_EQ(out, (Bytes{1, 1, 1, 9, 1, 3, 3, 9}));
    Bytes wide(9 * 3, 0);
    Bytes two = {10, 10, 10, 20, 20, 20};
    _ScaleImage t = image(two, 2, 1, 1, 3);
    ASSERT_EQ(klxpage::nearestNeighborInterpolate(&t, &d, wide.data(), 27, 9, 1), klxpage::kScaleDone);
    // 2/9 a step: columns 0 for the first five targets, then 1.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(wide[static_cast<size_t>(3 * i)], i < 5 ? 10 : 20) << i;
    }
}

// A plain scaler written from the rules: positions in closed form, the
// edge state decided afresh at every pixel.
Bytes referenceBiLinear(const Bytes& src, int32_t w, int32_t h, uint32_t format, int32_t tw, int32_t th)
{
    const int bpp = format <= 2 ? 3 : 4;
    const int colour = format == 3 ? 1 : 0;
    const int fillAt = format == 3 ? 0 : 3;
    // Steps are in units of 1/262144 pixel. The float division and the cut to an integer are both
    // part of the expected result; double precision could shift a position by a unit and carry a
    // fraction across a threshold.
    const auto stepX = static_cast<int32_t>(static_cast<float>(w) / static_cast<float>(tw) * 262144);
    const auto stepY = static_cast<int32_t>(static_cast<float>(h) / static_cast<float>(th) * 262144);
    auto place = [](int64_t pos, int32_t& index, int32_t& fraction) {
        // Subtracting 1 keeps a position exactly on a pixel with the pair before it: 262144 gives
        // index 0 and fraction 262144, so weight 256 on the right-hand pixel, not index 1 and
        // fraction 0. At or below 0 the index stays 0 and the fraction is not positive.
        index = pos <= 0 ? 0 : static_cast<int32_t>((pos - 1) / 262144);
        fraction = static_cast<int32_t>(pos - int64_t{index} * 262144);
    };
    auto table = [](int32_t a, int32_t b, int32_t n) -> const klxpage::WeightTable& {
        // The first pixel is tested first, so in a row of two the pair 0, 1 takes the top-left
        // table although 1 is also the last.
        return a == 0       ? klxpage::connect_weight_top_left
               : b == n - 1 ? klxpage::connect_weight_bottom_right
                            : klxpage::correct_Curve_weight_expansion;
    };
    Bytes out(static_cast<size_t>(tw * th * bpp), 0);
    for (int32_t j = 0; j < th; ++j) {
        int32_t yi = 0;
        int32_t fy = 0;
        // Half a step minus half a pixel lines up the centres of target and source. The product is
        // 64 bits wide because positions approach the source size times 262144, which reaches 2^31
        // at 8192 pixels.
        place(stepY / 2 - 131072 + int64_t{j} * stepY, yi, fy);
        const int32_t y0 = std::min(yi, h - 1);
        const int32_t y1 = std::min(y0 + 1, h - 1);
        for (int32_t i = 0; i < tw; ++i) {
            int32_t xi = 0;
            int32_t fx = 0;
            place(stepX / 2 - 131072 + int64_t{i} * stepX, xi, fx);
            const int32_t x0 = std::min(xi, w - 1);
            const int32_t x1 = std::min(x0 + 1, w - 1);
            auto at = [&](int32_t x, int32_t y) { return src.data() + (y * w + x) * bpp + colour; };
            const uint8_t* q[4] = {at(x0, y0), at(x1, y0), at(x0, y1), at(x1, y1)};
            auto A = [](const uint8_t* p) { return p[0] + p[1]; };
            auto B = [](const uint8_t* p) { return p[1] + p[2]; };
            // Compared are sums of two neighbouring colour bytes, not single bytes: black beside
            // white gives 510. hd sets left against right in both rows, vd top against bottom in
            // both columns.
            const int hd[4] = {std::abs(A(q[0]) - A(q[1])), std::abs(B(q[0]) - B(q[1])), std::abs(A(q[3]) - A(q[2])),
                               std::abs(B(q[3]) - B(q[2]))};
            const int vd[4] = {std::abs(A(q[0]) - A(q[2])), std::abs(B(q[0]) - B(q[2])), std::abs(A(q[3]) - A(q[1])),
                               std::abs(B(q[3]) - B(q[1]))};
            bool edge = false;
            bool strongH = false;
            bool strongV = false;
            for (int k = 0; k < 4; ++k) {
                // Exactly 32 is still flat, 33 to 84 is an edge blended with linear weights, and
                // from 85 on the weight comes from a table. Strength is kept per direction, so a
                // purely horizontal edge leaves the vertical weight linear.
                edge = edge || hd[k] > 32 || vd[k] > 32;
                strongH = strongH || hd[k] >= 85;
                strongV = strongV || vd[k] >= 85;
            }
            uint8_t* o = out.data() + (j * tw + i) * bpp;
            for (int c = 0; c < 3; ++c) {
                if (!edge) {
                    o[colour + c] = q[(fy <= 131072 ? 0 : 2) + (fx <= 131072 ? 0 : 1)][c];
                    continue;
                }
                // Fractions before the first pixel's centre are negative and are raised to 0, as
                // the result also indexes the tables.
                int wx = fx <= 0 ? 0 : fx >> 10;
                int wy = fy <= 0 ? 0 : fy >> 10;
                if (strongV) {
                    wy = table(y0, y1, h)[static_cast<size_t>(wy)];
                }
                if (strongH) {
                    wx = table(x0, x1, w)[static_cast<size_t>(wx)];
                }
                const int v = (q[0][c] * (256 - wx) * (256 - wy) + q[1][c] * wx * (256 - wy) +
                               q[2][c] * (256 - wx) * wy + q[3][c] * wx * wy + 32768) >>
                              16;
                o[colour + c] = static_cast<uint8_t>(std::min(v, 255));
            }
            if (bpp == 4) {
                o[fillAt] = src[static_cast<size_t>(fillAt)];
            }
        }
    }
    return out;
}

// Past 8191:1 the bilinear step would overflow its fixed point: such
// reductions take the nearest pixels instead.
TEST(ImageScaling, HugeReductionsTakeTheNearestPixels)
{
    // Only the last entry stays under the limit and is compared with the plain scaler. 8191 to 1
    // is exactly at it, 20000 to 2 exceeds it in width alone, and 16382 to 2 meets it in height
    // alone, so one axis is enough.
    for (const auto& [w, h, tw, th] :
         std::vector<std::array<int32_t, 4>>{{8191, 1, 1, 1}, {20000, 2, 2, 1}, {1, 16382, 1, 2}, {8190, 1, 1, 1}}) {
        SCOPED_TRACE(::testing::Message() << w << "x" << h << " to " << tw << "x" << th);
        Bytes src(static_cast<size_t>(w) * h * 3);
        for (size_t i = 0; i < src.size(); ++i) {
            // Values grow by 7 from pixel to pixel and wrap at 256, so a pick one column off gives
            // different bytes.
            src[i] = static_cast<uint8_t>(i * 7 / 3);
        }
        _ScaleImage s = image(src, w, h, 1, 3);
        _ScaleImage d{};
        Bytes got(static_cast<size_t>(tw) * th * 3, 0xEE);
        ASSERT_EQ(klxpage::biLinearInterpolate(&s, &d, got.data(), tw * 3, tw, th), klxpage::kScaleDone);
        if (w < tw * 8191 && h < th * 8191) {
            EXPECT_EQ(got, referenceBiLinear(src, w, h, 1, tw, th));
            continue;
        }
        Bytes nearest(got.size(), 0xEE);
        ASSERT_EQ(klxpage::nearestNeighborInterpolate(&s, &d, nearest.data(), tw * 3, tw, th), klxpage::kScaleDone);
        EXPECT_EQ(got, nearest);
    }
}

// Random content of one of three kinds: noise (edges everywhere), soft
// noise (no edges), or flat blocks with sharp borders and a soft gradient
// (every edge state, mixed within a row).
Bytes randomImage(std::mt19937& rng, int32_t w, int32_t h, int32_t bpp)
{
    Bytes src(static_cast<size_t>(w * h * bpp));
    const unsigned kind = rng() % 3;
    const auto base = static_cast<uint8_t>(rng() % 200);
    const int32_t block = 1 + static_cast<int32_t>(rng() % 9);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            for (int32_t c = 0; c < bpp; ++c) {
                uint8_t& b = src[static_cast<size_t>((y * w + x) * bpp + c)];
                if (kind == 0) {
                    b = static_cast<uint8_t>(rng());
                } else if (kind == 1) {
                    b = static_cast<uint8_t>(base + rng() % 24);
                } else {
                    // The byte index shifts the pattern, so the colours of a pixel have their
                    // borders in different places: in the top row of blocks, byte 0 is dark in
                    // block 0, byte 2 in block 2 and byte 1 in block 3.
                    const bool dark = ((x / block) + (y / block) * 3 + c) % 4 == 0;
                    b = static_cast<uint8_t>(dark ? 20 + rng() % 4 : base / 4 + (x + y) % 40);
                }
            }
        }
    }
    return src;
}

// Every row loop, through the interface and on its own, against the plain
// scaler: enlargements up to 16 times, reductions, widths around the
// groups of four pixels, every format.
TEST(ImageScaling, BiLinearMatchesAPlainScalerOnRandomImages)
{
    // The fixed seed repeats the same images and sizes in each run. Adding or moving a call of rng
    // changes the rounds after it.
    std::mt19937 rng(109);
    for (int k = 0; k < 600; ++k) {
        const uint32_t format = 1 + rng() % 5;
        const int32_t bpp = format <= 2 ? 3 : 4;
        const bool large = k % 3 == 2;
        const int32_t w = 1 + static_cast<int32_t>(rng() % (large ? 300 : 12));
        const int32_t h = 1 + static_cast<int32_t>(rng() % (large ? 40 : 12));
        auto target = [&](int32_t s) {
            // Reductions to a sixteenth, enlargements to 16 times.
            const uint32_t kind = rng() % 3;
            const int32_t t = kind == 0 ? 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(s))
                                        : 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(16 * s));
            // The caps, 1200 columns here and 60 rows below, bound the work of the plain scaler,
            // which decides everything anew at each pixel.
            return large ? std::min(t, 1200) : t;
        };
        const int32_t tw = target(w);
        const int32_t th = std::min(target(h), large ? 60 : 16 * h);
        // Equal sizes return kScaleNothing and write no pixels, so there would be nothing to
        // compare.
        if (tw == w && th == h) {
            continue;
        }
        SCOPED_TRACE(std::to_string(format) + ": " + std::to_string(w) + "x" + std::to_string(h) + " to " +
                     std::to_string(tw) + "x" + std::to_string(th));
        Bytes src = randomImage(rng, w, h, bpp);
        const Bytes expected = referenceBiLinear(src, w, h, format, tw, th);
        _ScaleImage s = image(src, w, h, format, bpp);
        _ScaleImage d{};
        // Rows with a spare byte, which no loop may touch.
        const int32_t rowBytes = tw * bpp + 1;
        Bytes out(static_cast<size_t>(rowBytes * th), 0xA5);
        ASSERT_EQ(klxpage::biLinearInterpolate(&s, &d, out.data(), rowBytes, tw, th), klxpage::kScaleDone);
        // Each path fills a fresh 0xA5 buffer and has to agree with the interface's output over
        // its whole length, spare bytes included.
        for (auto path : {klxpage::bilinear::RowsPath::kPlain, klxpage::bilinear::RowsPath::kPacked}) {
            SCOPED_TRACE(path == klxpage::bilinear::RowsPath::kPlain ? "plain" : "packed");
            Bytes alone(out.size(), 0xA5);
            ASSERT_TRUE(klxpage::bilinear::scaleRows(path, s, alone.data(), rowBytes, tw, th));
            EXPECT_EQ(alone, out);
        }
        Bytes packedOut;
        // The plain scaler's rows are tightly packed, so the spare byte is cut from each row
        // before the two are compared.
        for (int32_t y = 0; y < th; ++y) {
            const auto row = out.begin() + y * rowBytes;
            packedOut.insert(packedOut.end(), row, row + tw * bpp);
            EXPECT_EQ(row[tw * bpp], 0xA5);
        }
        EXPECT_EQ(packedOut, expected);
    }
}

}  // namespace
