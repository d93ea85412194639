// The enhancement applied to lines, against its rules and its reference.
#include "photo/qwd/enhance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <vector>

#include "enhance_fixture.h"
#include "photo_ref/photo_ref.h"

namespace {

using namespace photo::qwd;
using qwd_test::Enhancement;

// Sample offsets of R, G, B and samples per pixel, by pixel format.
struct Layout {
    // The offsets count samples, not bytes, so one table serves both the 8-bit and the 16-bit
    // lines.
    int32_t r, g, b, samples;
};
// Indexed by pixelFormat, 0 to 4. The four-sample formats have one sample that no offset names:
// sample 0 in formats 2 and 4, sample 3 in format 3. Since pixelAt reads only the named ones, the
// comparisons say nothing about the fourth.
constexpr std::array<Layout, 5> kLayouts = {{{0, 1, 2, 3}, {2, 1, 0, 3}, {1, 2, 3, 4}, {2, 1, 0, 4}, {3, 2, 1, 4}}};

std::array<int32_t, 3> pixelAt(const std::vector<uint8_t>& line, const Layout& l, size_t i)
{
    // Pixel i starts at i times samples, so bytes left over at the end of a line are not reached
    // as long as i stays below the width.
    const size_t x = i * size_t(l.samples);
    return {line[x + size_t(l.r)], line[x + size_t(l.g)], line[x + size_t(l.b)]};
}

// One pixel through a fresh record: the output of the first line.
std::array<int32_t, 3> enhanceOne(Enhancement& x, std::array<int32_t, 3> rgb)
{
    std::vector<uint8_t> line = {uint8_t(rgb[0]), uint8_t(rgb[1]), uint8_t(rgb[2])};
    // The buffer holds one pixel while imageWidth keeps the constructor's value, so the call has
    // to go by rowBytes to stay within these three bytes.
    x.b.rowBytes = 3;
    // Source and destination are the same buffer, so the single-pixel tests also exercise the
    // in-place call. Each call advances the record's line counter, which sets the rounding of the
    // next one.
    EXPECT_EQ(photo_create_enhance(&x.b, &x.p, &x.e, line.data(), line.data()), 0);
    return {line[0], line[1], line[2]};
}

// 4096 lines of 4096 pixels make 2^24, so each 24-bit colour passes through once. Exact equality
// can hold on every row because a table value of 4v gives v again after adding any rounding offset
// from 0 to 3 and shifting right by two.
TEST(QwdEnhance, ZeroAmountsLeaveEveryColourAlone)
{
    Enhancement x(4096);
    ASSERT_EQ(x.build(), 0);
    x.b.rowBytes = 4096 * 3;
    std::vector<uint8_t> line(size_t(x.b.rowBytes)), out(line.size());
    for (uint32_t row = 0; row < 4096; ++row) {
        for (uint32_t i = 0; i < 4096; ++i) {
            // Row 1, pixel 2 is colour 4098, hex 1002, which is written as the bytes 0, 16, 2.
            const uint32_t colour = row * 4096 + i;
            line[3 * i] = uint8_t(colour >> 16);
            line[3 * i + 1] = uint8_t(colour >> 8);
            line[3 * i + 2] = uint8_t(colour);
        }
        ASSERT_EQ(photo_create_enhance(&x.b, &x.p, &x.e, line.data(), out.data()), 0);
        // Comparing to a bool keeps a failure message down to the row number instead of dumping
        // the line's contents.
        ASSERT_TRUE(out == line) << "row " << row;
    }
}

TEST(QwdEnhance, SinglePixelRules)
{
    struct Case {
        const char* name;
        // Runs before build(), since the tables are made from the amounts there. The lambdas
        // capture nothing, which lets them convert to this plain function pointer.
        void (*set)(Enhancement&);
        std::array<int32_t, 3> in;
        std::array<int32_t, 3> out;  // -1: equal to the input
    };
    // The plain mean of 200, 100 and 50 is about 117, so a grey of 124 shows that the channels are
    // weighted. In the saturation case the mean of 120, 100 and 80 is 100; red lies 20 above it,
    // and a gain of 50 percent adds 10, giving 130. In the clamp case blue lies about 127 below
    // the mean, so a gain of 400 would take it far below zero and it stops at 0.
    const Case cases[] = {
        {"grey conversion", [](Enhancement& x) { x.p.monoFlag = 1; }, {200, 100, 50}, {124, 124, 124}},
        {"grey weights from the amounts",
         [](Enhancement& x) { x.p.monoFlag = 1, x.m.reserved[3] = 128; },
         {0, 0, 255},
         {255, 255, 255}},
        {"memory colours spare greys",
         [](Enhancement& x) {
             // Slots 1 to 3 stand for R, G and B. All four colour families are shifted at once, so
             // a grey that leaked into any one of them would come out changed.
             x.m.greenShift[2] = 30, x.m.skyShift[3] = 30, x.m.skinShift[1] = 30, x.m.redShift[1] = 30;
         },
         {150, 150, 150},
         {-1, -1, -1}},
        {"saturation spreads from the mean",
         [](Enhancement& x) { x.m.saturationGain[1] = 50; },
         {120, 100, 80},
         {130, 100, 80}},
        {"saturation clamps", [](Enhancement& x) { x.m.saturationGain[3] = 400; }, {200, 200, 10}, {200, 200, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own record, so neither the amounts nor the line counter of the case
        // before can affect it.
        Enhancement x;
        c.set(x);
        ASSERT_EQ(x.build(), 0);
        const auto out = enhanceOne(x, c.in);
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(out[k], c.out[k] < 0 ? c.in[k] : c.out[k]) << k;
        }
    }
}

// With w = 2r - g - b, the four cases fit a share of min(w, 256 - w): it climbs from 1 at w = 1 to
// the full 128 at w = 128, falls to 1 again at 255 and is gone at 256.
TEST(QwdEnhance, TheSkinWeightPeaksAtHalfway)
{
    Enhancement x;
    // Only green is shifted, so the base and skin tables are compared through the green output
    // alone.
    x.m.skinShift[2] = 40;
    ASSERT_EQ(x.build(), 0);
    struct Case {
        std::array<int32_t, 3> in;
        int32_t skinShare;  // of 128
    };
    // 2r - g - b is 128, 1, 255 and 256.
    for (const Case& c :
         {Case{{164, 100, 100}, 128}, Case{{151, 150, 151}, 1}, Case{{227, 100, 99}, 1}, Case{{228, 100, 100}, 0}}) {
        SCOPED_TRACE(c.in[0]);
        const int32_t base = x.e.baseLut.lut[2][c.in[1]];
        const int32_t skin = x.e.skinLut.lut[2][c.in[1]];
        // The two tables are blended in 128ths before any rounding: a share of 1 takes 127 parts
        // base and 1 part skin, and a share of 128 takes the skin value alone. The result still
        // has the tables' two extra bits, which the last shift removes.
        const int32_t expected = (base * (128 - c.skinShare) + skin * c.skinShare) >> 7;
        // The call advances lineCount, so without this reset the second case would run as row 2,
        // where the first pixel is rounded with 0 instead of 2.
        x.e.lineCount = 0;  // row 1, first pixel: rounding 2
        EXPECT_EQ(enhanceOne(x, c.in)[1], (expected + 2) >> 2);
    }
}

TEST(QwdEnhance, RoundingFollowsRowAndByteParity)
{
    // Tables one to three above 4 x 100 reveal the rounding offset d.
    const auto decode = [](const std::vector<uint8_t>& line, const Layout& l, size_t i) {
        const auto v = pixelAt(line, l, i);
        return (v[2] - 100) + (v[0] - 100) + (v[1] - 100);  // d 0, 1, 2, 3 -> 0, 1, 2, 3
    };
    struct Case {
        int32_t format;
        std::array<int32_t, 4> evenRow, oddRow;  // d of pixels 0 to 3
    };
    // The offset depends on the parity of the row and of the pixel's first byte. Three-byte pixels
    // start at bytes 0, 3, 6 and 9, so their offsets alternate; four-byte pixels start at even
    // bytes only, so one offset holds for the whole row.
    for (const Case& c : {Case{0, {0, 2, 0, 2}, {2, 3, 2, 3}}, Case{2, {0, 0, 0, 0}, {2, 2, 2, 2}}}) {
        SCOPED_TRACE(c.format);
        const Layout& l = kLayouts[size_t(c.format)];
        Enhancement x(4, c.format);
        ASSERT_EQ(x.build(), 0);
        // Written after build(), which would otherwise replace them. Blue at 403 reaches 404 with
        // d = 1, red at 402 with d = 2 and green at 401 with d = 3, so the number of channels that
        // read 101 instead of 100 is d itself. All 256 entries are alike because each row is run
        // in place on the output of the row before.
        for (int32_t v = 0; v < 256; ++v) {
            x.e.baseLut.lut[1][v] = 402;
            x.e.baseLut.lut[2][v] = 401;
            x.e.baseLut.lut[3][v] = 403;
        }
        x.b.rowBytes = 4 * l.samples;
        std::vector<uint8_t> line(size_t(x.b.rowBytes));
        // Counting starts at 1 because the first call on a new record already counts as row 1.
        for (int32_t row = 1; row <= 4; ++row) {
            ASSERT_EQ(photo_create_enhance(&x.b, &x.p, &x.e, line.data(), line.data()), 0);
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(decode(line, l, i), (row % 2 == 0 ? c.evenRow : c.oddRow)[i]) << row << " " << i;
            }
        }
    }
}

TEST(QwdEnhance, LusterHalvesTheTintOfBrightHighlights)
{
    Enhancement x;
    x.m.lusterLevel = 13;
    ASSERT_EQ(x.build(), 0);
    // (250, 240, 235) is all above 231: half its tint stays; (250, 240, 230)
    // keeps its tint.
    const auto halved = enhanceOne(x, {250, 240, 235});
    const auto kept = enhanceOne(x, {250, 240, 230});
    // Red minus blue is 15 on the way in and must come out within 2 of 7, while the other pixel's
    // 20 must stay within 2 of 20. The two ranges do not meet, so the tolerance for rounding
    // cannot hide a wrong choice between halving and keeping.
    EXPECT_NEAR(halved[0] - halved[2], (250 - 235) / 2, 2);
    EXPECT_NEAR(kept[0] - kept[2], 250 - 230, 2);
    EXPECT_LT(halved[1], 240);
}

TEST(QwdEnhance, PixelFormatsPlaceTheSamples)
{
    struct Case {
        int32_t format, bits, r, g, b, bytes, result;
    };
    // At 16 bits the offsets stay the same, since they count samples, and only the bytes per pixel
    // double, from 3 to 6 and from 4 to 8. Formats outside 0 to 4 give 1204.
    const Case cases[] = {
        {0, 8, 0, 1, 2, 3, 0},  {1, 8, 2, 1, 0, 3, 0},        {2, 8, 1, 2, 3, 4, 0},
        {3, 8, 2, 1, 0, 4, 0},  {4, 8, 3, 2, 1, 4, 0},        {0, 16, 0, 1, 2, 6, 0},
        {4, 16, 3, 2, 1, 8, 0}, {5, 8, -7, -7, -7, -7, 1204}, {-1, 8, -7, -7, -7, -7, 1204},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.bits);
        B_PARAM b{};
        b.pixelFormat = c.format;
        b.bitsPerChannel = c.bits;
        E_PARAM e{};
        // No valid result is -7, so finding it afterwards proves that a rejected format leaves all
        // four fields as they were.
        e.rOffset = e.gOffset = e.bOffset = e.pixelBytes = -7;
        EXPECT_EQ(SetPixelFormat(&b, &e), c.result);
        EXPECT_EQ(e.rOffset, c.r);
        EXPECT_EQ(e.gOffset, c.g);
        EXPECT_EQ(e.bOffset, c.b);
        EXPECT_EQ(e.pixelBytes, c.bytes);
    }
}

TEST(QwdEnhance, LuminanceAndColourDifferences)
{
    Enhancement x(2, 1);
    ASSERT_EQ(x.build(), 0);
    x.b.rowBytes = 7;  // the seventh byte is no whole pixel
    // Format 1 stores blue first, so these are red 255 and then R 30, G 20, B 10. Each pixel
    // yields luminance, red minus luminance and blue minus luminance: 75, 180, -75 and 21, 9, -11.
    const uint8_t bgr[7] = {0, 0, 255, 10, 20, 30, 99};
    std::array<int32_t, 9> out{};
    // The third triple has to keep this filler, which shows that the stray seventh byte starts no
    // further pixel.
    out.fill(-1234);
    ASSERT_EQ(rgb2ycc(&x.b, &x.e, bgr, out.data()), 0);
    EXPECT_EQ(out, (std::array<int32_t, 9>{75, 180, -75, 21, 9, -11, -1234, -1234, -1234}));

    Enhancement wide(1, 0, 16);
    ASSERT_EQ(wide.build(), 0);
    // rowBytes counts bytes at either depth, so 6 is one pixel of three 16-bit samples.
    wide.b.rowBytes = 6;
    const uint16_t rgb[3] = {65535, 0, 0};
    ASSERT_EQ(rgb2ycc(&wide.b, &wide.e, rgb, out.data()), 0);
    // Both red luminances fit a weight of 76/256 with the fraction dropped: 255 gives 75.7 and
    // 65535 gives 19455.7.
    EXPECT_EQ(out[0], 19455);
    EXPECT_EQ(out[1], 65535 - 19455);
}

TEST(QwdEnhance, SixteenToEightRoundsByTheCallersLine)
{
    std::vector<uint16_t> in(12, 0x7F40);  // 0x40 + d carries for d >= 0xC0
    std::vector<uint8_t> out(12);
    // The row position lives with the caller, not in an enhancement record. Each call adds one,
    // which makes 4 after the four lines.
    int32_t counter = 0;
    std::vector<std::vector<int32_t>> rows;
    for (int32_t row = 0; row < 4; ++row) {
        ASSERT_EQ(photo_create_enhance16to8(&counter, 4, in.data(), out.data()), 0);
        rows.emplace_back(out.begin(), out.end());
    }
    EXPECT_EQ(counter, 4);
    // Pixel s = 0, 3, 6, 9: offsets d[(row mod 4) + (s mod 4)].
    const int32_t d[7] = {0, 128, 32, 160, 192, 64, 224};
    // The counter is advanced before use, hence row + 1. Row 0 takes offsets 1, 4, 3 and 2 for its
    // four pixels, that is 128, 192, 160 and 32; only 192 lifts 0x7F40 to 0x8000, so the row reads
    // 127, 128, 127, 127. The index is at most 3 + 3, which is why d has seven entries.
    for (int32_t row = 0; row < 4; ++row) {
        for (int32_t s = 0; s < 12; ++s) {
            const int32_t pixel = s / 3 * 3;
            EXPECT_EQ(rows[size_t(row)][size_t(s)], (0x7F40 + d[(row + 1) % 4 + pixel % 4]) >> 8) << row << " " << s;
        }
    }
    // Another caller's counter starts afresh.
    int32_t other = 0;
    std::vector<uint8_t> first(12);
    ASSERT_EQ(photo_create_enhance16to8(&other, 4, in.data(), first.data()), 0);
    EXPECT_EQ(std::vector<int32_t>(first.begin(), first.end()), rows[0]);
    // This is the second line on this counter, so its first pixel gets offset 32. 65535 + 32
    // shifted right by eight is 256, which would wrap to 0 in a byte if the result were not
    // limited.
    const uint16_t white[3] = {65535, 65535, 65535};
    ASSERT_EQ(photo_create_enhance16to8(&other, 1, white, out.data()), 0);
    EXPECT_EQ(out[0], 255);
}

// Random amounts, each group on or off.
void randomAmounts(std::mt19937& rng, Enhancement& x)
{
    // All draws come from one generator, so adding, removing or reordering a call changes every
    // image that follows. The distribution's algorithm is left to the standard library, so a seed
    // repeats its images only with the same library.
    const auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    // Zero in at least one draw out of three, so that groups are often absent and the paths
    // without them are run as well.
    const auto sometimes = [&](int32_t lo, int32_t hi) { return pick(0, 2) == 0 ? 0 : pick(lo, hi); };
    M_PARAM& m = x.m;
    m.blackShift[0] = sometimes(0, 30);
    m.whiteShift[0] = sometimes(0, 30);
    m.contrastAmount = sometimes(-20, 20);
    m.brightnessShift = sometimes(-30, 30);
    for (int32_t c = 1; c <= 3; ++c) {
        m.balanceShift[c] = sometimes(-15, 15);
        m.toneOffset[c] = sometimes(-10, 10);
        m.saturationGain[c] = sometimes(-50, 60);
        m.greenShift[c] = sometimes(-20, 20);
        m.skyShift[c] = sometimes(-20, 20);
        m.skinShift[c] = sometimes(-20, 20);
        m.redShift[c] = sometimes(-20, 20);
    }
    m.gammaShift = sometimes(-30, 30);
    // Luster is either off or at level 13, each half of the time.
    m.lusterLevel = pick(0, 1) * 13;
    m.reserved[1] = sometimes(-5, 5);
    x.p.monoFlag = pick(0, 3) == 0 ? 1 : 0;
}

TEST(QwdEnhance, EightBitLinesEqualTheReference)
{
    std::mt19937 rng(20261214);
    for (int32_t image = 0; image < 100; ++image) {
        const int32_t format = image % 5;
        const Layout& l = kLayouts[size_t(format)];
        // The first image is a single pixel, the smallest line there is; the others vary around
        // widths that leave partial blocks.
        const int32_t width = image == 0 ? 1 : std::uniform_int_distribution<int32_t>(1, 257)(rng);
        const int32_t height = image == 0 ? 1 : std::uniform_int_distribution<int32_t>(1, 67)(rng);
        SCOPED_TRACE(testing::Message() << "image " << image << " " << width << "x" << height);
        Enhancement x(width, format);
        randomAmounts(rng, x);
        ASSERT_EQ(x.build(), 0);
        // Up to two spare bytes follow the pixels. That is less than a pixel in any format, so the
        // number of whole pixels stays equal to width.
        x.b.rowBytes = width * l.samples + image % 3;
        // The built table tells whether luster is active: its last entry falls below 255 only
        // then, and the reference's luster step is applied only in that case.
        const bool luster = x.e.lusterTable[255] < 255;
        std::vector<uint8_t> line(size_t(x.b.rowBytes)), out(line.size());
        for (int32_t row = 1; row <= height; ++row) {
            for (uint8_t& v : line) {
                v = uint8_t(rng());
            }
            // Even rows are run in place and odd rows into a separate buffer, so both ways of
            // calling meet both rounding rows.
            const bool inPlace = row % 2 == 0;
            if (inPlace) {
                out = line;
            }
            // In-place rows overwrite their input, so the reference works from this copy.
            const std::vector<uint8_t> src = line;
            ASSERT_EQ(photo_create_enhance(&x.b, &x.p, &x.e, inPlace ? out.data() : line.data(), out.data()), 0);
            for (int32_t i = 0; i < width; ++i) {
                const auto in = pixelAt(src, l, size_t(i));
                // The reference is given the row, counted from 1 as the record counts it, and the
                // pixel's first byte, because both choose the rounding offset. Luster comes second
                // and works on the values already rounded to bytes.
                auto expected =
                    photo_ref::enhanced8(x.e, x.p.monoFlag != 0, in[0], in[1], in[2], row, int64_t{i} * l.samples);
                if (luster) {
                    expected = photo_ref::lustered(x.e, false, expected[0], expected[1], expected[2]);
                }
                ASSERT_EQ(pixelAt(out, l, size_t(i)), expected) << "row " << row << " pixel " << i;
            }
        }
    }
}

// Table values or gains too wide for 32-bit sums and products still give
// the reference's bytes, in either block of a line.
TEST(QwdEnhance, WideTableValuesAndGainsEqualTheReference)
{
    struct Case {
        const char* name;
        int32_t baseValue, greenValue, gain;
    };
    // 2^24 times a full weight of 128 is 2^31, one more than a signed 32-bit product can hold. A
    // gain of 2^22 reaches the same limit when multiplied by 512.
    const Case cases[] = {
        {"wide base value", 1 << 24, 0, 20},
        {"wide memory-colour value", 0, 3 << 23, -30},
        {"wide gain", 0, 0, 1 << 22},
    };
    constexpr int32_t kWidth = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enhancement x(kWidth);
        x.m.greenShift[2] = 8;
        x.m.skinShift[1] = 6;
        ASSERT_EQ(x.build(), 0);
        // Without this flag the altered green table might not be consulted, and the case would
        // pass without testing anything.
        ASSERT_NE(x.e.memoryColors & kMemoryColorGreen, 0);
        // The values are changed after build(), since no amount would produce tables or gains this
        // wide. Adding zero leaves the tables of the other cases intact.
        x.e.baseLut.lut[1][40] += c.baseValue;
        x.e.greenLut.lut[2][200] += c.greenValue;
        for (int32_t ch = 1; ch <= 3; ++ch) {
            x.e.saturationGain[ch] = c.gain;
        }
        x.b.rowBytes = 3 * kWidth;
        std::mt19937 rng(102);
        std::vector<uint8_t> line(size_t(x.b.rowBytes));
        for (uint8_t& v : line) {
            v = uint8_t(rng());
        }
        // The pair is planted so that the two altered entries, red 40 and green 200, are certainly
        // read, whatever the random bytes are. Pixels 5 and 280 put it once near the start of the
        // line and once near its end.
        for (const size_t pixel : {5, 280}) {
            const std::array<uint8_t, 6> pair = {40, 90, 90, 10, 200, 10};  // red 40, then green 200 with weight
            std::copy(pair.begin(), pair.end(), line.begin() + std::ptrdiff_t(3 * pixel));
        }
        std::vector<uint8_t> out(line.size());
        ASSERT_EQ(photo_create_enhance(&x.b, &x.p, &x.e, line.data(), out.data()), 0);
        for (int32_t i = 0; i < kWidth; ++i) {
            const auto in = pixelAt(line, kLayouts[0], size_t(i));
            // The record is new and runs one line, so the row is 1.
            const auto expected = photo_ref::enhanced8(x.e, false, in[0], in[1], in[2], 1, int64_t{i} * 3);
            ASSERT_EQ(pixelAt(out, kLayouts[0], size_t(i)), expected) << "pixel " << i;
        }
    }
}

TEST(QwdEnhance, SixteenBitLinesEqualTheReference)
{
    std::mt19937 rng(1214);
    for (int32_t image = 0; image < 40; ++image) {
        const int32_t format = image % 5;
        const Layout& l = kLayouts[size_t(format)];
        const int32_t width = std::uniform_int_distribution<int32_t>(1, 97)(rng);
        const int32_t height = std::uniform_int_distribution<int32_t>(1, 9)(rng);
        SCOPED_TRACE(testing::Message() << "image " << image << " " << width << "x" << height);
        Enhancement x(width, format, 16);
        randomAmounts(rng, x);
        ASSERT_EQ(x.build(), 0);
        // rowBytes is in bytes, hence the factor of 2, while the vectors below are sized in
        // samples.
        x.b.rowBytes = 2 * width * l.samples;
        const bool luster = x.e.lusterTable[255] < 255;
        std::vector<uint16_t> line(size_t(width * l.samples)), out(line.size());
        for (int32_t row = 0; row < height; ++row) {
            for (uint16_t& v : line) {
                // Bright pixels often, so that luster's highlight rule is met.
                v = uint16_t(rng() % 4 == 0 ? 59000 + rng() % 6536 : rng());
            }
            ASSERT_EQ(photo_create_enhance16(&x.b, &x.p, &x.e, line.data(), out.data()), 0);
            for (int32_t i = 0; i < width; ++i) {
                const size_t at = size_t(i * l.samples);
                const int32_t r = line[at + size_t(l.r)], g = line[at + size_t(l.g)], b = line[at + size_t(l.b)];
                // Unlike the 8-bit reference, this one takes neither row nor position: 16-bit
                // output has no rounding pattern.
                auto expected = photo_ref::corrected(x.e, true, x.p.monoFlag != 0, r, g, b);
                if (luster) {
                    expected = photo_ref::lustered(x.e, true, expected[0], expected[1], expected[2]);
                }
                const std::array<int32_t, 3> got = {out[at + size_t(l.r)], out[at + size_t(l.g)],
                                                    out[at + size_t(l.b)]};
                ASSERT_EQ(got, expected) << "row " << row << " pixel " << i;
            }
        }
        // The 16-bit path leaves the line counter alone, however many rows were run.
        EXPECT_EQ(x.e.lineCount, 0);
    }
}

TEST(QwdEnhance, DisplayRecordHoldsHistogramsAndCurves)
{
    Enhancement x;
    x.m.brightnessShift = 20;
    x.m.redShift[1] = 10;
    ASSERT_EQ(x.build(), 0);
    // make_unique value-initialises the record, so the bins that are not set here are zero.
    auto h = std::make_unique<H_PARAM>();
    h->allCount = 2000;
    h->allHist[1][64] = 150;
    h->allHist[0][10] = 40;
    auto d = std::make_unique<D_PARAM>();
    ASSERT_EQ(photo_create_dispEnhInfo(&x.b, h.get(), &x.e, d.get()), 0);
    EXPECT_EQ(d->inputHist[1][64], 150);
    EXPECT_EQ(d->histMax, 100);  // 150 capped at 2000 / 20
    // The tables hold byte values with two extra bits. The 150 pixels counted in input bin 64 must
    // reappear in the output bin that the curve sends 64 to.
    const int32_t v = x.e.baseLut.lut[1][64] >> 2;
    EXPECT_EQ(d->baseCurve[1][64], v);
    EXPECT_EQ(d->outputHist[1][v], 150);
    EXPECT_EQ(d->redCurve[1][128], x.e.redLut.lut[1][128] >> 2);

    h->stepX = 2;
    h->stepY = 3;
    x.b.areaWidth = 3;
    const uint8_t line[9] = {255, 0, 0, 9, 9, 9, 1, 2, 3};
    ASSERT_EQ(photo_create_dispEnhHist(&x.b, h.get(), d.get(), line, 4), 0);  // not a sampled line
    EXPECT_EQ(d->outputHist[2][2], 0);
    ASSERT_EQ(photo_create_dispEnhHist(&x.b, h.get(), d.get(), line, 6), 0);
    EXPECT_EQ(d->outputHist[0][75], 1);
    EXPECT_EQ(d->outputHist[2][2], 1);
    EXPECT_EQ(d->outputHist[2][9], 0);  // pixel 1 is skipped
    // A step of zero would never advance along the line, so it is refused with its own code.
    h->stepX = 0;
    EXPECT_EQ(photo_create_dispEnhHist(&x.b, h.get(), d.get(), line, 6), kDisplayBadStep);

    // A zeroed record that was never built has no tables to draw curves from, and it is refused.
    E_PARAM empty{};
    EXPECT_EQ(photo_create_dispEnhInfo(&x.b, h.get(), &empty, d.get()), kEnhanceBadRecord);
}

TEST(QwdEnhance, WideDisplayCurvesReadTheLuminanceTableAsTenBits)
{
    Enhancement x(8, 0, 16);
    x.m.brightnessShift = 20;
    ASSERT_EQ(x.build(), 0);
    auto h = std::make_unique<H_PARAM>();
    auto d = std::make_unique<D_PARAM>();
    ASSERT_EQ(photo_create_dispEnhInfo(&x.b, h.get(), &x.e, d.get()), 0);
    // In a 16-bit record the luminance table is still indexed by byte, while the colour tables are
    // indexed by the full sample. Display position 200 therefore reads entry 200 of the first and
    // entry 51200 of the others, with shifts of 2 and 8 to bring each back to a byte.
    for (int32_t i : {0, 64, 200, 255}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d->baseCurve[0][i], x.e.baseLut.lut[0][i] >> 2);
        EXPECT_EQ(d->baseCurve[1][i], x.e.baseLut.lut[1][i * 256] >> 8);
    }
    // The brightness amount must lift the curve above the identity; otherwise a table that was
    // never adjusted would also pass.
    EXPECT_GT(d->baseCurve[0][64], 64);
}

}  // namespace
