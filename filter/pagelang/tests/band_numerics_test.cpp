// The writer's band numerics: the gamma curve and its Newton inversion,
// the luminance quantisers, the continuity marks and the small helpers.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "filter/interp/gfx_path.h"
#include "filter/pagelang/continuity.h"
#include "filter/pagelang/page_command.h"
#include "render/vora_records.h"

namespace {

// An XRGB word from its bytes in memory order.
uint32_t xrgb(uint8_t x, uint8_t r, uint8_t g, uint8_t b)
{
    // Copying the bytes keeps their memory order on hosts of either byte order; shifts would not.
    // On a little-endian host xrgb(0, 1, 2, 3) is the word 0x03020100.
    const uint8_t bytes[4] = {x, r, g, b};
    uint32_t word = 0;
    std::memcpy(&word, bytes, 4);
    return word;
}
// Equal channels make the luminance the level itself, so gray(110) and gray(100) lie 10 * kLevel
// apart.
uint32_t gray(uint8_t level)
{
    return xrgb(0, level, level, level);
}
// An RGBX word from its bytes in memory order.
uint32_t rgbx(uint8_t r, uint8_t g, uint8_t b, uint8_t attribute)
{
    // xrgb serves as a plain packer here: its first parameter takes the red byte and its last the
    // attribute, which ends up as byte 3.
    return xrgb(r, g, b, attribute);
}
// The reverse of xrgb: i is 0 to 3 in memory order. In an RGBX word byte 0 is red and byte 3 the
// attribute.
uint8_t byteOf(uint32_t word, int i)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &word, 4);
    return bytes[i];
}

// One gray level in 16.16 luminance units.
constexpr int32_t kLevel = 65536;

// The Bezier coordinate at t, in double.
double bezierAt(const float p[4], double t)
{
    // The four weights add up to 1. At t = 0 only p[0] is left, at t = 1 only p[3], and at 0.5 the
    // result is (p0 + 3 p1 + 3 p2 + p3) / 8.
    const double u = 1.0 - t;
    return u * u * u * p[0] + 3 * u * u * t * p[1] + 3 * u * t * t * p[2] + t * t * t * p[3];
}

// The curve's value at x by bisection on t: the reference for the table.
double curveAt(const float x[4], const float y[4], double v)
{
    // Outside the end points there is no t to find, so the end values hold. This also ensures that
    // the bisection starts with v between x(0) and x(1).
    if (v <= x[0]) {
        return y[0];
    }
    if (v >= x[3]) {
        return y[3];
    }
    double lo = 0;
    double hi = 1;
    // Needs an x that rises with t, which control points in ascending order give. Sixty halvings
    // leave an interval of 2^-60, finer than a double resolves near 1.
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (bezierAt(x, mid) < v ? lo : hi) = mid;
    }
    return bezierAt(y, (lo + hi) / 2);
}

TEST(GammaTable, MatchesTheCurveSolvedByBisection)
{
    const float x[4] = {0.1f, 0.3f, 0.6f, 0.9f};
    const float y[4] = {0.05f, 0.5f, 0.7f, 1.0f};
    uint8_t table[256];
    ASSERT_EQ(PageCommand::makeGammaTable(x, y, nullptr, table), 0);
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        // Adding 0.5 before the floor rounds to the nearest level. Input 0 lies below x[0], so it
        // takes y[0]: 0.05 x 255 + 0.5 = 13.25 gives 13. The tolerance of one level leaves room
        // for the table's approximate root.
        const double expected = std::clamp(curveAt(x, y, i / 255.0) * 255.0 + 0.5, 0.0, 255.0);
        EXPECT_NEAR(table[i], std::floor(expected), 1.0);
    }
}

TEST(GammaTable, ReadsItsInputThroughTheInputTable)
{
    // Evenly spaced points make x(t) = t and y(t) = 1 - t, so an entry should be 255 minus its
    // looked-up input.
    const float x[4] = {0.0f, 1.0f / 3, 2.0f / 3, 1.0f};
    const float y[4] = {1.0f, 2.0f / 3, 1.0f / 3, 0.0f};
    std::vector<uint8_t> input(256);
    std::iota(input.begin(), input.end(), 0);
    // The one entry that is not the identity: table[10] must be 255 - 200 = 55, where a table that
    // ignored its input would hold 245.
    input[10] = 200;
    uint8_t table[256];
    ASSERT_EQ(PageCommand::makeGammaTable(x, y, input.data(), table), 0);
    // A straight falling line: the output is the input's complement.
    EXPECT_NEAR(table[0], 255, 1);
    EXPECT_NEAR(table[128], 127, 1);
    EXPECT_NEAR(table[255], 0, 1);
    EXPECT_NEAR(table[10], 55, 1);
}

TEST(GammaTable, InputsBelowTheFirstPointTakeItsValue)
{
    const float x[4] = {0.2f, 0.4f, 0.6f, 0.8f};
    const float y[4] = {0.25f, 0.5f, 0.6f, 0.9f};
    uint8_t table[256];
    ASSERT_EQ(PageCommand::makeGammaTable(x, y, nullptr, table), 0);
    // The first point, 0.2, is input 51 of 255. The loop stops at 50 so that the result does not
    // hang on how that border value is rounded.
    for (int i = 0; i < 51; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i], 64);  // 0.25 x 255 + 0.5
    }
    EXPECT_GT(table[60], 64);
    // Input 255 is past the last point, 0.8, and takes its value: 0.9 x 255 + 0.5 = 230.
    EXPECT_EQ(table[255], 230);
}

TEST(GammaTable, RefusesControlPointsOutOfOrder)
{
    // The sets have, in turn, no width, a first point below 0, inner points that fall, a last
    // point above 1, and a NaN, which no ordinary comparison puts in order.
    const struct {
        float x[4];
    } cases[] = {
        {{0.5f, 0.5f, 0.5f, 0.5f}},  // x0 = x3
        {{-0.1f, 0.2f, 0.4f, 1.0f}}, {{0.0f, 0.5f, 0.4f, 1.0f}},
        {{0.0f, 0.2f, 0.4f, 1.5f}},  {{std::nanf(""), 0.2f, 0.4f, 1.0f}},
    };
    const float y[4] = {0, 0.3f, 0.6f, 1};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x[0]);
        // The 7 is a marker: a refused call must leave the caller's table as it was.
        uint8_t table[256] = {7};
        EXPECT_EQ(PageCommand::makeGammaTable(c.x, y, nullptr, table), PageCommand::kGammaPointsRefused);
        EXPECT_EQ(table[0], 7);
    }
}

TEST(NewtonRaphson, ConvergesOnASteepCurve)
{
    // X(t) = t^3: the root of X(t) = 0.125 is 0.5.
    const float cubic[4] = {0, 0, 0, 1};
    // The coefficients are those of the powers of t, lowest first, not Bezier control points as in
    // makeGammaTable. The slope 3t^2 is 0 at t = 0, so a search starting there has no step to
    // take.
    EXPECT_NEAR(PageCommand::Newton_Raphson(cubic, 0.125f), 0.5f, 0.01f);
}

TEST(NewtonRaphson, EndsOnCurvesWithoutAUsableStep)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        float c[4];
        float y;
    } cases[] = {
        {"flat", {0.5f, 0, 0, 0}, 0.3f},
        // t^3 - 2t + 2 from 0 jumps between 0 and 1 for ever.
        {"cycling", {2, -2, 0, 1}, 0.0f},
        {"not a number", {0, nan, 0, 0}, 0.4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The call has to return at all before this can be checked, so the cases also cover the
        // end of the iteration.
        EXPECT_TRUE(std::isfinite(PageCommand::Newton_Raphson(c.c, c.y)));
    }
    // With no slope to follow, the flat curve gives back the value asked for, 0.3, although the
    // curve is 0.5 everywhere. The flat case must stay first in the list.
    EXPECT_EQ(PageCommand::Newton_Raphson(cases[0].c, 0.3f), 0.3f);
}

TEST(Quantise, Check2x2ComparesLuminanceWithTheTopLeftPixel)
{
    // Expected is 1 for equal luminance in all four pixels, 2 when the others are within the
    // threshold of the first, and 0 otherwise. In the case of 108 and 92 the two are 16 apart,
    // over the threshold of 10, but each is only 8 from the top-left 100, so the answer is 2. In
    // the last case 0x400000 is 64 levels, and pure red is further than that from black.
    const struct {
        uint32_t a, b, c, d;
        int32_t threshold;
        int expected;
    } cases[] = {
        {gray(100), gray(100), gray(100), gray(100), 0, 1},
        // Same luminance, other bytes: still equal.
        {gray(100), xrgb(9, 100, 100, 100), gray(100), gray(100), 0, 1},
        {gray(100), gray(110), gray(120), gray(130), 64 * kLevel, 2},
        {gray(100), gray(200), gray(100), gray(100), 64 * kLevel, 0},
        {gray(100), gray(108), gray(92), gray(100), 10 * kLevel, 2},
        // Each within the threshold, but two of the differences are apart.
        {gray(100), gray(101), gray(130), gray(100), 20 * kLevel, 0},
        {gray(0), xrgb(0, 255, 0, 0), gray(0), gray(0), 0x400000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << byteOf(c.b, 1) << " " << byteOf(c.c, 1) << " " << c.threshold);
        // The two rows are passed as separate pointers, so in a band they can be a whole line
        // apart.
        const uint32_t first[2] = {c.a, c.b};
        const uint32_t second[2] = {c.c, c.d};
        EXPECT_EQ(PageCommand::Check2x2(first, second, c.threshold), c.expected);
    }
}

// Each pixel gets its own first byte and red value, so a copied pixel shows where it came from.
// Red rises by one a pixel, which keeps the small bands of these tests within the threshold of 64
// levels.
std::vector<uint32_t> rampBand(int32_t width, int32_t lines)
{
    std::vector<uint32_t> band(static_cast<size_t>(width) * lines);
    for (size_t i = 0; i < band.size(); ++i) {
        band[i] = xrgb(static_cast<uint8_t>(i), static_cast<uint8_t>(100 + i), 100, 100);
    }
    return band;
}

TEST(Quantise, TwoByTwoFillsWholeCellsOnly)
{
    const int32_t width = 5;
    const int32_t lines = 3;
    auto band = rampBand(width, lines);
    const auto before = band;
    PageCommand::Quant2x2_XRGB(width, lines, band.data(), 0x400000);
    for (int32_t y = 0; y < lines; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            // In a band of 5 x 3, column 4 and row 2 belong to no whole cell and must stay as they
            // were.
            const bool inCell = x < 4 && y < 2;
            // Clearing the lowest bit gives the cell's left column: x = 3 reads before[2]. Row 0
            // is the top row of both cells, so y is not needed.
            const uint32_t expected = inCell ? before[(x & ~1)] : before[y * width + x];
            EXPECT_EQ(band[y * width + x], expected);
        }
    }
}

TEST(Quantise, TwoByTwoLeavesCellsApart)
{
    uint32_t band[4] = {gray(0), gray(255), gray(0), gray(0)};
    PageCommand::Quant2x2_XRGB(2, 2, band, 0x400000);
    EXPECT_EQ(band[1], gray(255));
    EXPECT_EQ(band[2], gray(0));
}

TEST(Quantise, FourByFourFillsANearBlockWithItsTopLeftPixel)
{
    // One whole block fits. Its last pixel has index 3 x 6 + 3 = 21 and so differs from the first
    // by 21 levels of red alone. Columns 4 and 5 hold whole 2x2 cells, yet they must stay
    // unchanged.
    const int32_t width = 6;
    const int32_t lines = 5;
    auto band = rampBand(width, lines);
    const auto before = band;
    PageCommand::Quant4x4_XRGB(width, lines, band.data(), 0x400000);
    for (int32_t y = 0; y < lines; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const bool inBlock = x < 4 && y < 4;
            EXPECT_EQ(band[y * width + x], inBlock ? before[0] : before[y * width + x]);
        }
    }
}

TEST(Quantise, FourByFourKeepsTheBlockWhenASubCellIsApart)
{
    // In a row length of 4, index 6 is row 1, column 2, and index 10 is the top-left pixel of the
    // bottom-right cell. That cell spans 0 to 255, so the block is not filled as one, but the near
    // cells still take their own top-left pixel.
    std::vector<uint32_t> band(16, gray(100));
    band[1] = gray(101);      // top-left cell near
    band[4 + 2] = gray(102);  // top-right cell near
    band[10] = gray(0);       // bottom-right cell apart
    band[11] = gray(255);
    PageCommand::Quant4x4_XRGB(4, 4, band.data(), 8 * kLevel);
    EXPECT_EQ(band[1], gray(100));
    EXPECT_EQ(band[4 + 2], gray(100));
    EXPECT_EQ(band[10], gray(0));
    EXPECT_EQ(band[11], gray(255));
}

// 130 is 0x82. Its bits 2 and 3 are clear, so a short run length put there can be read back.
constexpr uint8_t kAttribute = 130;

TEST(Continuity, MarksRunsOfEqualPixels)
{
    const uint32_t white = rgbx(0xFF, 0xFF, 0xFF, kAttribute);
    const uint32_t red = rgbx(0xFF, 0, 0, kAttribute);
    // Runs of 2, 5 and 1. A length of up to 3 fits bits 2 and 3 of the first pixel's attribute: 2
    // << 2 is 0x08 and 1 << 2 is 0x04. The run of 5 needs the long form, with its length in the
    // following word.
    std::vector<uint32_t> band = {white, white, red, red, red, red, red, white};
    CContinuity2Bit marks;
    marks.CountContiLen(8, 1, band.data(), kAttribute, 0, 0, 0, 7);
    EXPECT_EQ(byteOf(band[0], 3), kAttribute | 0x08);  // two white pixels
    EXPECT_EQ(byteOf(band[2], 3), kAttribute | kContinuityLongRun);
    EXPECT_EQ(byteOf(band[3], 0), 5);  // the long run's length
    EXPECT_EQ(byteOf(band[7], 3), kAttribute | 0x04);
    EXPECT_EQ(byteOf(band[1], 3), kAttribute);
}

// A receiver stepping over the marks of a red pixel and a white run of
// any length lands only on pixels, each run's length in one byte with the
// rest of its count word clear, and covers the line exactly.
TEST(Continuity, MarksRunsLongerThanAByteCanCount)
{
    const uint32_t white = rgbx(0xFF, 0xFF, 0xFF, kAttribute);
    const uint32_t red = rgbx(0xFF, 0, 0, kAttribute);
    // The lengths lie around multiples of 255, the most one byte can count: 256 leaves a rest of
    // 1, 510 is exactly two full runs and 766 is three and 1.
    for (const int length : {4, 255, 256, 257, 258, 510, 511, 766, 1000}) {
        SCOPED_TRACE(length);
        std::vector<uint32_t> band(static_cast<size_t>(length) + 1, white);
        // Without the red pixel the whole line would be white, which has a mark of its own.
        band[0] = red;
        const auto width = static_cast<int32_t>(band.size());
        CContinuity2Bit marks;
        marks.CountContiLen(width, 1, band.data(), kAttribute, 0, 0, 0, width - 1);
        int32_t steps = 0;
        for (int32_t j = 0; j < width; ++steps) {
            const auto at = static_cast<size_t>(j);
            const uint8_t attribute = byteOf(band[at], 3);
            // Byte 1 is green: 0 in the red pixel, 0xFF in a white one and 0 in a count word, so a
            // step that lands on a count word is caught.
            ASSERT_EQ(byteOf(band[at], 1), j == 0 ? 0 : 0xFF) << "not a pixel at " << j;
            int32_t run = (attribute >> 2) & 3;
            if ((attribute & kContinuityLongRun) != 0) {
                ASSERT_LT(j + 1, width);
                run = byteOf(band[at + 1], 0);
                for (int i = 1; i < 4; ++i) {
                    EXPECT_EQ(byteOf(band[at + 1], i), 0);
                }
            }
            // A run of 0 would keep the walk on the same pixel for ever.
            ASSERT_GE(run, 1) << "at " << j;
            j += run;
            ASSERT_LE(j, width);
        }
        // One step for the red pixel and one for each started 255 of the white run: 255 gives 2
        // steps, 256 gives 3, and 1000 gives 2 + 999 / 255 = 5.
        EXPECT_EQ(steps, 2 + (length - 1) / 255);
    }
}

TEST(Continuity, MarksWhiteLinesAndLinesOutsideTheDrawnArea)
{
    const uint32_t white = rgbx(0xFF, 0xFF, 0xFF, kAttribute);
    const uint32_t blue = rgbx(0, 0, 0xFF, kAttribute);
    // Band rows 64 to 66 of the page; the drawn area is row 65 only, and
    // reaches past the band on the right.
    std::vector<uint32_t> band(3 * 4, white);
    band[4 + 1] = blue;
    // The order is top, left, bottom, right, and the ends are included: rows 64 to 66 and columns
    // 0 to 3 make the band of 4 x 3.
    const vora::Rect bandRect{64, 0, 66, 3};
    const vora::Rect drawnRect{65, 0, 65, 40};
    PageCommand::VPCMContinuity(4, 3, band.data(), &bandRect, &drawnRect, kAttribute);
    EXPECT_EQ(byteOf(band[0], 3), kAttribute | kContinuityWhiteLine);
    EXPECT_EQ(byteOf(band[8], 3), kAttribute | kContinuityWhiteLine);
    // Row 65 holds one white, one blue and two white pixels, hence 0x04, 0x04 and 0x08. The last
    // run must end at column 3 although the drawn area goes on to 40.
    EXPECT_EQ(byteOf(band[4], 3), kAttribute | 0x04);
    EXPECT_EQ(byteOf(band[5], 3), kAttribute | 0x04);
    EXPECT_EQ(byteOf(band[6], 3), kAttribute | 0x08);
}

TEST(Continuity, KeepsMarksInsideTheBandForAnyArea)
{
    const vora::Rect bandRect{0, 0, 1, 3};
    // The areas, in turn, surround the band, begin outside it, have their ends swapped, and lie
    // far beyond it. No mark is compared; the calls only have to stay within the eight pixels.
    const vora::Rect areas[] = {{-500, -500, 500, 500}, {5, 5, 1, 1}, {1, 3, 0, 0}, {32767, 32767, 32767, 32767}};
    for (const auto& area : areas) {
        SCOPED_TRACE(area.top);
        std::vector<uint32_t> band(2 * 4, rgbx(1, 2, 3, 0));
        PageCommand::VPCMContinuity(4, 2, band.data(), &bandRect, &area, 0);
    }
}

TEST(BandHelpers, EffectiveBitsKeepTwoBitsOfEveryByteOfThePaddedRows)
{
    std::vector<uint8_t> plane(16 * 2);
    // The values wrap from 255 to 0 at index 6, so the bytes cover both ends of the range. A row
    // of 9 takes 16 bytes here, and the padding is masked as well.
    std::iota(plane.begin(), plane.end(), 250);
    PageCommand::EffectiveBits4X(plane.data(), 9, 2);
    for (size_t i = 0; i < plane.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plane[i], static_cast<uint8_t>(250 + i) % 4);
    }
}

TEST(BandHelpers, RotationReversesThePixelOrder)
{
    std::vector<uint32_t> band(3 * 2);
    std::iota(band.begin(), band.end(), 1);
    PageCommand::RGBQUADRotate180(band.data(), 3, 2);
    EXPECT_EQ(band, (std::vector<uint32_t>{6, 5, 4, 3, 2, 1}));
    // A single pixel has no partner to change places with, so the 6 from the first rotation must
    // stay.
    PageCommand::RGBQUADRotate180(band.data(), 1, 1);
    EXPECT_EQ(band[0], 6u);
}

TEST(BandHelpers, StrokeFillPathIsOneStraightSubpathOfAtMostTwoPoints)
{
    const auto pathOf = [](auto build) {
        auto path = std::make_unique<GfxPath>();
        build(*path);
        return path;
    };
    // Points that repeat their predecessor do not count, so the four points of the line with
    // repeats are two. A curve is refused even when its control points lie on a straight line, as
    // they do here.
    const struct {
        const char* name;
        std::unique_ptr<GfxPath> path;
        bool expected;
    } cases[] = {
        {"single point", pathOf([](GfxPath& p) {
             p.moveTo(1, 1);
             p.lineTo(1, 1);
         }),
         true},
        {"line", pathOf([](GfxPath& p) {
             p.moveTo(1, 1);
             p.lineTo(5, 1);
         }),
         true},
        {"line with repeats", pathOf([](GfxPath& p) {
             p.moveTo(1, 1);
             p.lineTo(1, 1);
             p.lineTo(5, 1);
             p.lineTo(5, 1);
         }),
         true},
        {"three points", pathOf([](GfxPath& p) {
             p.moveTo(1, 1);
             p.lineTo(5, 1);
             p.lineTo(5, 5);
         }),
         false},
        {"curve", pathOf([](GfxPath& p) {
             p.moveTo(1, 1);
             p.curveTo(1, 1, 5, 1, 5, 1);
         }),
         false},
        {"two subpaths", pathOf([](GfxPath& p) {
             p.moveTo(1, 1);
             p.lineTo(2, 1);
             p.moveTo(3, 3);
             p.lineTo(4, 3);
         }),
         false},
        {"empty", std::make_unique<GfxPath>(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PageCommand::isStrokeFillPath(c.path.get()), c.expected);
    }
}

}  // namespace
