// The soft-focus and texture effects, the contrast curve and the random numbers.
#include "photo/qwd/effects.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "photo_ref/photo_ref.h"

namespace {

using namespace photo::qwd;
using Picture = photo_ref::Picture<int32_t>;

// A soft-focus record released at the end of the test.
struct Soft {
    // Pass this by reference: a copy would have its own destructor and call Exit a second time for
    // the same record.
    SOFT_PARAM s{};
    Soft(int32_t divisor, int32_t width, int32_t strength = 40)
    {
        // The strength must be in the record before Entry, which builds the strength tables from
        // it.
        s.softStrength = strength;
        EXPECT_EQ(photo_special_filter_SoftFocus_Entry(&s, divisor, width), 0);
    }
    ~Soft() { photo_special_filter_SoftFocus_Exit(&s); }
};

// Every line of a picture through the soft focus, lines beyond it repeated.
Picture softFocusPicture(const Picture& p, Soft& soft)
{
    std::vector<std::vector<uint8_t>> rows;
    for (int32_t y = 0; y < p.height; ++y) {
        rows.emplace_back(p.at(0, y), p.at(0, y) + 3 * p.width);
    }
    Picture out{p.width, p.height, {}};
    for (int32_t y = 0; y < p.height; ++y) {
        std::array<const uint8_t*, 9> lines{};
        for (int32_t k = 0; k < 9; ++k) {
            lines[size_t(k)] = rows[size_t(std::clamp(y - 4 + k, 0, p.height - 1))].data();
        }
        std::vector<uint8_t> line(size_t(3 * p.width));
        // The position holds column, row, width in pixels and the number of lines supplied.
        const FILTER_POS pos{0, y, p.width, 9};
        EXPECT_EQ(photo_special_filter_SoftFocus(&pos, lines.data(), line.data(), &soft.s), 0);
        out.samples.insert(out.samples.end(), line.begin(), line.end());
    }
    return out;
}

Picture filled(int32_t w, int32_t h, int32_t v)
{
    return Picture{w, h, std::vector<int32_t>(size_t(3 * w * h), v)};
}

TEST(QwdSoftFocus, DivisorsSetTheWeights)
{
    struct Case {
        int32_t divisor;
        std::array<int16_t, 9> weights;
        uint32_t norm;
    };
    // The norm is the square of the weight sum, since the weights apply both across and down: the
    // sums 24, 11 and 8 give 576, 121 and 64. Divisor 0 must give the same weights as 1.
    for (const Case& c : {Case{1, {1, 2, 3, 4, 4, 4, 3, 2, 1}, 576}, Case{3, {1, 1, 1, 2, 1, 2, 1, 1, 1}, 121},
                          Case{10, {1, 1, 1, 1, 0, 1, 1, 1, 1}, 64}, Case{0, {1, 2, 3, 4, 4, 4, 3, 2, 1}, 576}}) {
        SCOPED_TRACE(c.divisor);
        Soft soft(c.divisor, 4, 60);
        EXPECT_EQ(std::vector<int16_t>(soft.s.softWeights, soft.s.softWeights + 9),
                  std::vector<int16_t>(c.weights.begin(), c.weights.end()));
        EXPECT_EQ(soft.s.softNorm, c.norm);
        EXPECT_EQ(soft.s.strengthTable[0][254], 255);
        // With strength 60 the second and third tables split level 100 into 60 and 40 parts, which
        // add up to the level again.
        EXPECT_EQ(soft.s.strengthTable[1][100], 60);
        EXPECT_EQ(soft.s.strengthTable[2][100], 40);
    }
}

TEST(QwdSoftFocus, AUniformImageStays)
{
    // At 7 by 5 the picture is smaller than the nine-by-nine window, so every pixel depends on the
    // edge handling. A wrong norm or a border read as black would show at once.
    Soft soft(1, 7);
    const Picture p = filled(7, 5, 140);
    EXPECT_EQ(softFocusPicture(p, soft).samples, p.samples);
}

TEST(QwdSoftFocus, BlurLightensOnly)
{
    Soft soft(1, 12);
    Picture p = filled(12, 9, 20);
    for (int32_t y = 0; y < 9; ++y) {
        // The bright half starts at column 6 and the window reaches 4 pixels to each side. Column
        // 5 therefore sees it, while column 0 sees no further than column 4.
        for (int32_t x = 6; x < 12; ++x) {
            std::fill(p.at(x, y), p.at(x, y) + 3, 230);
        }
    }
    const Picture out = softFocusPicture(p, soft);
    EXPECT_GT(out.at(5, 4)[0], 20);   // dark beside bright: lit
    EXPECT_EQ(out.at(6, 4)[0], 230);  // bright beside dark: kept
    EXPECT_EQ(out.at(0, 4)[0], 20);   // out of reach
}

TEST(QwdSoftFocus, AZeroCentreLightsOnlyOffAxisPixels)
{
    // Divisor 10 has a zero weight in the middle, which makes this pattern possible.
    Soft soft(10, 13);
    Picture p = filled(13, 13, 0);
    std::fill(p.at(6, 6), p.at(6, 6) + 3, 255);
    const Picture out = softFocusPicture(p, soft);
    for (int32_t y = 0; y < 13; ++y) {
        for (int32_t x = 0; x < 13; ++x) {
            // A pixel in the row or column of the bright point meets it with the zero centre
            // weight in one direction, so the product is 0 and it stays dark. Pixels off both axes
            // and within 4 are lit, such as (2, 10). The bright point keeps its own light because
            // the effect does not darken.
            const bool lit = x != 6 && y != 6 && std::abs(x - 6) <= 4 && std::abs(y - 6) <= 4;
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(out.at(x, y)[0] > 0, lit || (x == 6 && y == 6));
        }
    }
}

TEST(QwdSoftFocus, LinesEqualTheReference)
{
    std::mt19937 rng(123);
    for (int32_t image = 0; image < 100; ++image) {
        const bool large = image % 10 == 9;
        // The first 16 images run through every size from 1 by 1 to 4 by 4; image 6 is 3 by 2.
        // Later ones are random, and every tenth may be as large as 257 by 67.
        const int32_t w = image < 16 ? image % 4 + 1 : std::uniform_int_distribution<int32_t>(1, large ? 257 : 40)(rng);
        const int32_t h = image < 16 ? image / 4 + 1 : std::uniform_int_distribution<int32_t>(1, large ? 67 : 20)(rng);
        const int32_t divisor = std::array{1, 3, 10}[size_t(image % 3)];
        SCOPED_TRACE(testing::Message() << "image " << image << " " << w << "x" << h << " d " << divisor);
        Picture p{w, h, {}};
        // A random ceiling per image gives dark pictures as well as ones using the full range.
        const int32_t ceiling = std::uniform_int_distribution<int32_t>(1, 255)(rng);
        for (int32_t i = 0; i < 3 * w * h; ++i) {
            p.samples.push_back(std::uniform_int_distribution<int32_t>(0, ceiling)(rng));
        }
        Soft soft(divisor, w);
        const Picture out = softFocusPicture(p, soft);
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                // The reference receives the weights and norm from the record, so this test checks
                // the filtering and leaves Entry's choice of weights to the divisor test.
                const auto expected = photo_ref::softFocused(p, soft.s.softWeights, soft.s.softNorm, x, y);
                ASSERT_EQ((std::array<int32_t, 3>{out.at(x, y)[0], out.at(x, y)[1], out.at(x, y)[2]}), expected)
                    << x << "," << y;
            }
        }
    }
}

TEST(QwdSoftFocus, WiderPositionsStopAtTheEntryWidth)
{
    Soft soft(1, 2);
    const std::vector<uint8_t> line(3 * 5, 9);
    const uint8_t* lines[9];
    std::fill(std::begin(lines), std::end(lines), line.data());
    std::vector<uint8_t> out(3 * 5, 0);
    // The position asks for 5 pixels from a record entered for 2. Pixel 1, at byte 3, is written,
    // and pixel 2, at byte 6, must keep its 0.
    const FILTER_POS pos{0, 0, 5, 9};
    EXPECT_EQ(photo_special_filter_SoftFocus(&pos, lines, out.data(), &soft.s), 0);
    EXPECT_EQ(out[3], 9);
    EXPECT_EQ(out[6], 0);
}

// A texture record over a texture whose sample at (column, row) is
// (column + row) mod 256.
struct Texture {
    // The record below points into this vector, so a copied Texture would still read the samples
    // of the one it was copied from.
    std::vector<uint8_t> samples = std::vector<uint8_t>(256 * 256);
    TEXTURE_PARAM t{};
    explicit Texture(int16_t sizeKind = 0, int16_t contrast = 40)
    {
        for (size_t i = 0; i < samples.size(); ++i) {
            samples[i] = uint8_t(i % 256 + i / 256);
        }
        t.sizeKind = sizeKind;
        t.texContrast = contrast;
        t.texPivot = 187;
        t.texOffset = 220;
        t.texSamples = samples.data();
    }
};

TEST(QwdTexture, TheCurveShiftsTheLevels)
{
    Texture x;
    ASSERT_EQ(photo_special_filter_texture_Entry(&x.t, 0), 0);
    EXPECT_EQ(x.t.periodX, 256);
    // These entries are set after Entry because Entry fills the contrast table and would overwrite
    // them.
    x.t.contrastTable[10] = 220;
    x.t.contrastTable[11] = 0;
    x.t.contrastTable[12] = 255;
    // Line 0 from column 10: texture samples 10, 11, 12.
    std::vector<uint8_t> line = {100, 100, 100, 200, 200, 5, 250, 100, 0};
    const uint8_t* lines[1] = {line.data()};
    const FILTER_POS pos{10, 0, 3, 1};
    ASSERT_EQ(photo_special_filter_texture(&pos, lines, line.data(), &x.t), 0);
    // Each pixel moves by half of (table entry - 220), cut to a whole number. 220 gives 0, so 100
    // stays. 0 gives -110, so 200 becomes 90 and 5 stops at 0. 255 gives 35 / 2 = 17, so 250 stops
    // at 255, 100 becomes 117 and 0 becomes 17.
    EXPECT_EQ(line, (std::vector<uint8_t>{100, 100, 100, 90, 90, 0, 255, 117, 17}));
}

TEST(QwdTexture, ImageCoordinatesWrapOnThePeriod)
{
    struct Case {
        int16_t sizeKind;
        int32_t x, y;
        int32_t sample;
    };
    // Column 300 wraps to 44 and row 260 to 4. Size kind 1 has period 128, also used as the line
    // length: (130, 129) wraps to (2, 1), which is sample 1 * 128 + 2 = 130. Negative positions
    // wrap upwards: (-1, -2) becomes (255, 254), whose sum 509 is stored as 253.
    for (const Case& c : {Case{0, 300, 0, 44}, Case{0, 0, 260, 4}, Case{1, 130, 129, 130}, Case{0, -1, -2, 253}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Texture x(c.sizeKind);
        ASSERT_EQ(photo_special_filter_texture_Entry(&x.t, 0), 0);
        for (int32_t i = 0; i < 256; ++i) {
            // Only the expected sample leads to 250, a shift of 30 / 2 = 15 and an output of 115.
            // Any other sample gives 220 and leaves the pixel at 100.
            x.t.contrastTable[i] = uint8_t(i == c.sample ? 250 : 220);
        }
        std::vector<uint8_t> line(3, 100), out(3);
        const uint8_t* lines[1] = {line.data()};
        const FILTER_POS pos{c.x, c.y, 1, 1};
        ASSERT_EQ(photo_special_filter_texture(&pos, lines, out.data(), &x.t), 0);
        EXPECT_EQ(out[0], 115);
    }
    Texture bad(2);
    EXPECT_EQ(photo_special_filter_texture_Entry(&bad.t, 0), 1);
    EXPECT_EQ(bad.t.periodX, 0);
}

TEST(QwdTexture, ContrastTables)
{
    struct Case {
        int16_t contrast;
        int32_t firstAbove0, first255, at187;
    };
    // The limits fit a line through 187 with slope 100 / (100 - contrast), cut to whole levels. At
    // contrast 20 the slope is 1.25: level 38 gives 0.75 and so 0, and level 242 gives 255.75 and
    // so 255. The pivot may come out one level low. Zero and negative contrast leave the levels
    // unchanged.
    for (const Case& c : {Case{20, 39, 242, 186}, Case{40, 76, 228, 187}, Case{60, 113, 215, 186}, Case{0, 1, 255, 187},
                          Case{-7, 1, 255, 187}}) {
        SCOPED_TRACE(c.contrast);
        std::array<uint8_t, 256> table{};
        Pc4_MakeContrastTable(c.contrast, 0, table.data(), 187.0f);
        const auto above0 = std::find_if(table.begin(), table.end(), [](uint8_t v) { return v > 0; });
        const auto at255 = std::find(table.begin(), table.end(), 255);
        EXPECT_EQ(above0 - table.begin(), c.firstAbove0);
        EXPECT_EQ(at255 - table.begin(), c.first255);
        EXPECT_EQ(table[187], c.at187);
    }
    std::array<uint8_t, 256> steep{}, capped{};
    // Contrast 95 is held at 80, but 100 is a case of its own: a hard step that sends 186 to 0 and
    // 187 to 255.
    Pc4_MakeContrastTable(95, 0, steep.data(), 187.0f);
    Pc4_MakeContrastTable(80, 0, capped.data(), 187.0f);
    EXPECT_EQ(steep, capped);
    Pc4_MakeContrastTable(100, 0, steep.data(), 187.0f);
    EXPECT_EQ(steep[186], 0);
    EXPECT_EQ(steep[187], 255);
}

TEST(QwdEffects, ContextMargins)
{
    int32_t l = -1, t = -1, r = -1, b = -1;
    // One null pointer makes the call fail before it writes any of the margins, as the untouched
    // -1 shows.
    EXPECT_EQ(photo_ref_filter_SoftFocus(&l, &t, nullptr, &b), 1);
    EXPECT_EQ(l, -1);
    EXPECT_EQ(photo_ref_filter_SoftFocus(&l, &t, &r, &b), 0);
    // Four pixels on each side are half of the nine-pixel window around the centre. The texture
    // works on single pixels and needs no margin.
    EXPECT_EQ((std::array{l, t, r, b}), (std::array{4, 4, 4, 4}));
    EXPECT_EQ(photo_ref_filter_Texture(&l, &t, &r, &b), 0);
    EXPECT_EQ((std::array{l, t, r, b}), (std::array{0, 0, 0, 0}));
}

TEST(QwdEffects, EachGeneratorStartsAtTheSeed)
{
    // The state belongs to the caller. Drawing from the second seed in between must not disturb
    // the sequence of the first.
    uint32_t one = 1, other = 1;
    EXPECT_EQ(MyRand(&one), 16838);
    EXPECT_EQ(MyRand(&one), 5758);
    EXPECT_EQ(MyRand(&other), 16838);
    EXPECT_EQ(MyRand(&one), 10113);
    EXPECT_EQ(MyRand(&one), 17515);
    EXPECT_EQ(_myAbs(-5), 5);
    EXPECT_EQ(_myAbs(7), 7);
    // The positive counterpart of INT32_MIN does not fit in 32 bits, so the value comes back
    // unchanged and still negative.
    EXPECT_EQ(_myAbs(INT32_MIN), INT32_MIN);
}

TEST(QwdTexture, LinesEqualTheReference)
{
    std::mt19937 rng(1123);
    for (int32_t image = 0; image < 100; ++image) {
        const int16_t sizeKind = int16_t(image % 2);
        Texture x(sizeKind, int16_t(20 * (image % 3 + 1)));
        for (uint8_t& v : x.samples) {
            v = uint8_t(rng());
        }
        ASSERT_EQ(photo_special_filter_texture_Entry(&x.t, 0), 0);
        const int32_t width = std::uniform_int_distribution<int32_t>(1, 257)(rng);
        // Positions from -300 to 600 cover wrapping from below zero and across several periods.
        const FILTER_POS pos{std::uniform_int_distribution<int32_t>(-300, 600)(rng),
                             std::uniform_int_distribution<int32_t>(-300, 600)(rng), width, 1};
        SCOPED_TRACE(testing::Message() << "line " << image << " at " << pos.x << "," << pos.y << " width " << width);
        std::vector<uint8_t> in(size_t(3 * width));
        for (uint8_t& v : in) {
            v = uint8_t(rng());
        }
        // Every fourth line is filtered in place. The untouched input stays in its own vector
        // because the expected values are computed from it afterwards.
        std::vector<uint8_t> out = image % 4 == 0 ? in : std::vector<uint8_t>(in.size());
        const uint8_t* lines[1] = {image % 4 == 0 ? out.data() : in.data()};
        ASSERT_EQ(photo_special_filter_texture(&pos, lines, out.data(), &x.t), 0);
        for (int32_t i = 0; i < width; ++i) {
            const auto expected = photo_ref::textured(
                x.samples.data(), x.t.periodX, x.t.periodY, x.t.contrastTable, x.t.texOffset, pos.x + i, pos.y,
                {in[size_t(3 * i)], in[size_t(3 * i + 1)], in[size_t(3 * i + 2)]});
            ASSERT_EQ((std::array<int32_t, 3>{out[size_t(3 * i)], out[size_t(3 * i + 1)], out[size_t(3 * i + 2)]}),
                      expected)
                << i;
        }
    }
}

}  // namespace
