// The pixel forms a mark bitmap is sent in, and the strengths of a stamp.

#include "filter/security/mark_transfer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using filter::security::MarkPixels;

// Pixels of a one-row bitmap, four bytes each.
MarkPixels row(const std::vector<uint8_t>& bytes)
{
    // Four bytes make one pixel, so 12 bytes give a width of 3; the integer division drops any odd
    // bytes at the end. Callers keep the vector in a named variable for as long as they use the
    // result.
    return MarkPixels{bytes.data(), static_cast<int32_t>(bytes.size() / 4), 1};
}

TEST(MarkTransfer, StrengthsOfAStampAndOfOtherMarks)
{
    struct Case {
        const char* name;
        // Kind 1 is the one whose strength follows the density. Kinds 2 and 3 expect full strength
        // whatever density and maximum they are given.
        int16_t kind;
        int density;
        int most;
        // The alpha is cut down, not rounded: 3 / 6 x 255 = 127.5 gives 127, and 1 / 6 x 255 =
        // 42.5 gives 42.
        int alpha;
        float strength;
    };
    const Case cases[] = {
        {"density 3 of 6", 1, 3, 6, 127, 0.5f},
        {"density 3, maximum 0 counts as 6", 1, 3, 0, 127, 0.5f},
        {"density 1 of 6: 0.1, not a sixth", 1, 1, 6, 42, 0.1f},
        {"density 6 of 6", 1, 6, 6, 255, 1.0f},
        {"density 2 of 4", 1, 2, 4, 127, 0.5f},
        // Beyond the model's range: full strength or none, never past a byte.
        {"density 6 of 5", 1, 6, 5, 255, 1.0f},
        {"density 10 of 5", 1, 10, 5, 255, 1.0f},
        {"density 8, maximum 0 counts as 6", 1, 8, 0, 255, 1.0f},
        {"density -1 of 6", 1, -1, 6, 0, 0.0f},
        {"density 3, a negative maximum counts as 6", 1, 3, -4, 127, 0.5f},
        {"a watermark ignores the density", 2, 1, 6, 255, 1.0f},
        {"a header ignores the density", 3, 3, 4, 255, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(filter::security::markAlpha(c.kind, c.density, c.most), c.alpha);
        EXPECT_FLOAT_EQ(filter::security::markStrength(c.kind, c.density, c.most), c.strength);
    }
}

TEST(MarkTransfer, AWhiteBitmapGoesOutTransparentOrWhite)
{
    const std::vector<uint8_t> white(3 * 4, 255);
    const MarkPixels mark = row(white);
    // Filled with 1, a value no expected result holds, so a byte left unwritten fails the
    // comparison.
    std::vector<uint8_t> out(3 * 4, 1);
    filter::security::toAlphaPixels(mark, out.data(), 200, false);
    EXPECT_EQ(out, (std::vector<uint8_t>{255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0}));
    filter::security::toStrengthPixels(mark, out.data(), 0.5f, 3);
    // Three bytes a pixel fill only 9 of the 12 bytes. The last three still hold what the alpha
    // call wrote, so they are left out.
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 9), std::vector<uint8_t>(9, 255));
    std::vector<uint8_t> bytes(3, 7);
    filter::security::toTonerBytes(mark, bytes.data(), 0.5f, false);
    // Toner counts ink and gray counts light, so the same white pixels are 0 here and 255 in the
    // gray form below.
    EXPECT_EQ(bytes, std::vector<uint8_t>(3, 0));
    filter::security::toGrayBytes(mark, bytes.data(), 0.5f, false);
    EXPECT_EQ(bytes, std::vector<uint8_t>(3, 255));
}

TEST(MarkTransfer, MarkedPixelsTakeTheAlphaOrTheStrength)
{
    // A red pixel, a white one inside the mark (background), a black one.
    const std::vector<uint8_t> pixels{200, 100, 50, 255, 255, 255, 255, 255, 0, 0, 0, 255};
    std::vector<uint8_t> out(12);
    filter::security::toAlphaPixels(row(pixels), out.data(), 127, false);
    // The colour bytes stay unscaled and the strength goes into the fourth byte alone. White is
    // told by its colour, not its place, and gets alpha 0.
    EXPECT_EQ(out, (std::vector<uint8_t>{200, 100, 50, 127, 255, 255, 255, 0, 0, 0, 0, 127}));
    // Gray output: 0.299 x 200 + 0.587 x 100 + 0.114 x 50 = 124.2.
    filter::security::toAlphaPixels(row(pixels), out.data(), 127, true);
    EXPECT_EQ(out, (std::vector<uint8_t>{124, 124, 124, 127, 255, 255, 255, 0, 0, 0, 0, 127}));
    std::vector<uint8_t> pairs(6);
    // Reads the gray pixels the previous call left in out, so it must run before out is written
    // again. Each pair is one gray byte and the alpha.
    filter::security::toGrayAlphaPairs(out.data(), 3, 1, pairs.data());
    EXPECT_EQ(pairs, (std::vector<uint8_t>{124, 127, 255, 0, 0, 127}));

    filter::security::toStrengthPixels(row(pixels), out.data(), 0.5f, 4);
    // Here the strength scales the colour itself: 200 x 0.5 = 100. White stays 255 instead of
    // falling to 127, or the background would print as a gray box.
    EXPECT_EQ(out, (std::vector<uint8_t>{100, 50, 25, 255, 255, 255, 255, 255, 0, 0, 0, 255}));
    std::vector<uint8_t> three(9);
    filter::security::toStrengthPixels(row(pixels), three.data(), 0.5f, 3);
    EXPECT_EQ(three, (std::vector<uint8_t>{100, 50, 25, 255, 255, 255, 0, 0, 0}));

    std::vector<uint8_t> bytes(3);
    // Toner: (255 - 124.2) x 0.5 = 65.4; black (255 - 0) x 0.5 = 127.5.
    filter::security::toTonerBytes(row(pixels), bytes.data(), 0.5f, false);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{65, 0, 127}));
    // Gray: 255 - 130.8 x 0.5 = 189.6; at full strength L itself.
    filter::security::toGrayBytes(row(pixels), bytes.data(), 0.5f, false);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{189, 255, 127}));
    filter::security::toGrayBytes(row(pixels), bytes.data(), 1.0f, false);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{124, 255, 0}));
}

TEST(MarkTransfer, ANearWhitePixelIsInkOnBothThresholdPaths)
{
    // Luminance 254.886: below 255 on both paths.
    const std::vector<uint8_t> pixels{255, 255, 254, 255, 255, 255, 255, 255};
    std::vector<uint8_t> bytes(2);
    filter::security::toTonerBytes(row(pixels), bytes.data(), 1.0f, true);
    // The last argument asks for the threshold form. The first pixel is only 0.114 darker than
    // white, which a graded toner byte would cut to 0, yet it must come out as full ink.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{255, 0}));
    filter::security::toGrayBytes(row(pixels), bytes.data(), 1.0f, true);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 255}));
}

TEST(MarkTransfer, LuminanceBytesRoundInSinglePrecisionAndHoldAt255)
{
    // Floats near 255 lie about 0.000015 apart, so this value becomes 255.0 before the fraction is
    // cut off. Cutting the double directly would give 254.
    EXPECT_EQ(filter::security::luminanceByte(254.9999999), 255);
    EXPECT_EQ(filter::security::luminanceByte(254.9), 254);
    EXPECT_EQ(filter::security::luminanceByte(300.0), 255);
    EXPECT_EQ(filter::security::luminanceByte(-1.0), 0);
}

}  // namespace
