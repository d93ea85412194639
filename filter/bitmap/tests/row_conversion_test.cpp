// Row converters and mirrors: the worked examples, and the mirrors checked
// against each other and against reversing twice.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "filter/bitmap/pixel_conversion.h"
#include "test_support/run_command.h"

namespace filter::bitmap {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(RowConversion, BiLevelThresholds)
{
    struct Case {
        uint8_t r, g, b;
        bool black;
    };
    // (22, 206, 0) has a luminance of exactly 127.5: white.
    for (const Case& c : {Case{255, 255, 255, false}, Case{0, 0, 0, true}, Case{22, 206, 0, false},
                          Case{127, 127, 127, true}, Case{128, 128, 128, false}}) {
        SCOPED_TRACE(testing::Message() << int{c.r} << "," << int{c.g} << "," << int{c.b});
        Bytes src(8 * 4, 255);
        src[0] = c.r;
        src[1] = c.g;
        src[2] = c.b;
        uint8_t out = 0xAA;
        convertRGBtoBit(src.data(), &out, src.size(), 8, 1);
        EXPECT_EQ(out, c.black ? 0x80 : 0x00);
    }
    const Bytes gray{127, 128, 0, 255, 255, 255, 255, 0};
    uint8_t out = 0;
    convertGrayToBit(gray.data(), &out, gray.size(), 1, 1);
    EXPECT_EQ(out, 0xA1);
}

TEST(RowConversion, AShortLastGroupIsDropped)
{
    Bytes src(2 * 13 * 4, 0);  // two black rows of 13 pixels
    Bytes dst(4, 0x55);
    convertRGBtoBit(src.data(), dst.data(), 13 * 4, 13, 2);
    EXPECT_EQ(dst, (Bytes{0xFF, 0xFF, 0x55, 0x55})) << "one byte a row, nothing after";
}

TEST(RowConversion, WhiteGivesNoInkAndInversionIsBitwise)
{
    const Bytes white(4, 255);
    uint8_t ink = 7;
    convertRGBtoGray(white.data(), &ink, 4, 1, 1);
    EXPECT_EQ(ink, 0);
    const Bytes src{0, 1, 128, 255, 9, 9};  // second row starts at byte 3
    Bytes dst(4);
    beforeCompressTrans(src.data(), dst.data(), 3, 2, 2);
    EXPECT_EQ(dst, (Bytes{255, 254, 0, 246}));
}

TEST(RowConversion, MirrorsKeepPixelsWholeAndTheMiddleInPlace)
{
    Bytes mono{1, 2, 3, 4, 5};
    makeMonoFlippedData(mono.data(), 5);
    EXPECT_EQ(mono, (Bytes{5, 4, 3, 2, 1}));
    Bytes rgbx{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    makeRGBXColorFlippedData(rgbx.data(), 12);
    EXPECT_EQ(rgbx, (Bytes{9, 10, 11, 12, 5, 6, 7, 8, 1, 2, 3, 4}));

    std::mt19937 rng(11);
    for (int length : {0, 4, 8, 36, 400}) {
        SCOPED_TRACE(length);
        Bytes row(static_cast<size_t>(length));
        for (auto& b : row) {
            b = static_cast<uint8_t>(rng());
        }
        Bytes a = row, b = row;
        makeRGBXColorFlippedData(a.data(), length);
        makeRGBColorFlippedData(b.data(), length);
        EXPECT_EQ(a, b);
        // flipData over two rows: each row mirrored on its own, twice is identity.
        Bytes two = row;
        two.insert(two.end(), row.begin(), row.end());
        flipData(two.data(), 2, length, 1);
        EXPECT_TRUE(std::equal(a.begin(), a.end(), two.begin() + length));
        flipData(two.data(), 2, length, 0);
        flipData(two.data(), 2, length, 0);
        flipData(two.data(), 2, length, 1);
        EXPECT_TRUE(std::equal(row.begin(), row.end(), two.begin()));
    }
}

// netpbm's pnmflip turns and mirrors gray images independently of us; the
// check runs where it is installed.
TEST(RowConversion, QuarterTurnAndMirrorMatchPnmflip)
{
    if (test_support::runCommand({"pnmflip", "-version"}).exitCode != 0) {
        GTEST_SKIP() << "pnmflip is not installed";
    }
    const int w = 37, h = 23;
    std::mt19937 rng(5);
    Bytes src(static_cast<size_t>(w * h));
    for (auto& b : src) {
        b = static_cast<uint8_t>(rng());
    }
    const std::string pgm =
        "P5 " + std::to_string(w) + " " + std::to_string(h) + " 255\n" + std::string(src.begin(), src.end());
    auto flipped = [&pgm](const char* how) {
        const auto r = test_support::runCommand({"pnmflip", how}, pgm);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // Header "P5\n<w> <h>\n255\n" then the pixels.
        size_t at = 0;
        for (int fields = 0; fields < 4 && at < r.out.size(); ++at) {
            if (r.out[at] == '\n' || r.out[at] == ' ') {
                ++fields;
            }
        }
        return Bytes(r.out.begin() + static_cast<std::ptrdiff_t>(at), r.out.end());
    };

    // The quarter turn: h pixels a line, w lines, in bands of 64 lines.
    const Bytes cw = flipped("-cw");
    ASSERT_EQ(cw.size(), src.size());
    Bytes band(64 * 64);
    convertDataMonochrome90({0, false}, src.data(), band.data(), 0, w, w, h, 64, 0, w, 1);
    for (int y = 0; y < w; ++y) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(std::equal(cw.begin() + y * h, cw.begin() + (y + 1) * h, band.begin() + y * 64));
    }

    const Bytes lr = flipped("-lr");
    Bytes mirrored = src;
    flipData(mirrored.data(), h, w, 0);
    EXPECT_EQ(mirrored, lr);
}

}  // namespace
}  // namespace filter::bitmap
