// JPEG data decoded in memory: RGB and gray equal djpeg's output, CMYK
// follows the conversion formula, damaged data gives its good rows, and
// images over the pixel cap are refused.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "image_files.h"
#include "platform/gfx/jpeg.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace platform::gfx {
namespace {

using image_files::encodeJpeg;

// A view of the string's bytes, not a copy, so the string has to live until the decoder returns. A
// temporary made inside the call's argument does, since it lasts to the end of the full
// expression.
std::span<const uint8_t> span(const std::string& s)
{
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Smooth gradients with noise: every DCT block is busy.
std::vector<uint8_t> photo(int w, int h, int components, uint32_t seed)
{
    // The seed fixes the noise, and the standard fixes the output of mt19937, so each run encodes
    // the same pixels.
    std::mt19937 random(seed);
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < components; ++c) {
                // The mask wraps values above 255, which adds sharp edges to the gradients: at x
                // 66, y 44 and c 2 the sum is 198 + 264 plus up to 23 of noise, so 485 becomes
                // 229.
                px.push_back(static_cast<uint8_t>((x * 3 + y * (c + 1) * 2 + static_cast<int>(random() % 24)) & 0xFF));
            }
        }
    }
    return px;
}

// The pixel bytes of djpeg's PNM output for the file.
std::string djpeg(const std::filesystem::path& path, bool gray)
{
    std::vector<std::string> argv{"djpeg", "-pnm"};
    // Makes djpeg give gray output for colour files too.
    if (gray) {
        argv.push_back("-grayscale");
    }
    argv.push_back(path.string());
    const auto r = test_support::runCommand(argv);
    // The ASSERT macros cannot be used in a function that returns a value. After a failure here
    // the caller's comparison runs on whatever output there is.
    EXPECT_EQ(r.exitCode, 0) << "djpeg (libjpeg-turbo-progs) must be installed: " << r.err;
    // Header: magic, width height, maxval, each ended by one whitespace.
    size_t pos = 0;
    // "P6\n67 45\n255\n" holds four fields. Exactly one separator is skipped after each, because
    // the first pixel byte may itself equal a space or a newline.
    for (int fields = 0; fields < 4 && pos < r.out.size(); ++fields) {
        pos = r.out.find_first_of(" \n", pos);
        // With no separator left, pos stops at the end of the output and substr gives an empty
        // string instead of throwing.
        pos = pos == std::string::npos ? r.out.size() : pos + 1;
    }
    return r.out.substr(pos);
}

TEST(DecodeJpeg, RgbAndGrayEqualDjpeg)
{
    test_support::TempRoot root;
    const struct {
        const char* what;
        int components;
        bool progressive;
    } cases[] = {{"RGB baseline", 3, false}, {"RGB progressive", 3, true}, {"gray", 1, false}};
    // Neither side is a multiple of 8, so the blocks at the right and bottom edges are only partly
    // inside the picture.
    const int w = 67;
    const int h = 45;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string jpeg = encodeJpeg(w, h, c.components, photo(w, h, c.components, 3), 90, c.progressive);
        const auto path = root.dir() / "sample.jpg";
        image_files::writeAll(path, jpeg);

        const auto rgbx = decodeJpeg(span(jpeg), JpegOutput::RGBX, 1u << 20);
        ASSERT_TRUE(rgbx);
        EXPECT_TRUE(rgbx->complete);
        EXPECT_EQ(rgbx->width, w);
        EXPECT_EQ(rgbx->height, h);
        ASSERT_EQ(rgbx->pixels.size(), static_cast<size_t>(w * h * 4));
        const std::string ppm = djpeg(path, false);
        std::string rgb;
        bool opaque = true;
        for (size_t i = 0; i < rgbx->pixels.size(); i += 4) {
            rgb.append(reinterpret_cast<const char*>(&rgbx->pixels[i]), 3);
            opaque = opaque && rgbx->pixels[i + 3] == 255;
        }
        // djpeg writes gray files as gray: widen them to compare.
        std::string expected = ppm;
        if (c.components == 1) {
            expected.clear();
            for (char g : ppm) {
                expected.append(3, g);
            }
        }
        // Compared inside EXPECT_TRUE so that a mismatch does not print thousands of raw bytes.
        EXPECT_TRUE(rgb == expected);
        EXPECT_TRUE(opaque);

        const auto gray = decodeJpeg(span(jpeg), JpegOutput::Gray, 1u << 20);
        ASSERT_TRUE(gray);
        EXPECT_EQ(gray->pixels.size(), static_cast<size_t>(w * h));
        EXPECT_TRUE(std::string(gray->pixels.begin(), gray->pixels.end()) == djpeg(path, true));
    }
}

// (255 - colorant) * (255 - black) / 255 with the fraction cut off: colorant 0 and black 128 give
// 127, colorant 255 gives 0. The test compares exactly, so a decoder that rounds to nearest would
// fail.
uint8_t formula(unsigned colorant, unsigned black)
{
    return static_cast<uint8_t>(static_cast<float>(255 - colorant) * static_cast<float>(255 - black) / 255.0f);
}

TEST(DecodeJpeg, AdobeInvertedCmykBecomesRgbByTheFormula)
{
    // Adobe CMYK files store 255 minus each value.
    const int w = 24;
    const int h = 16;
    std::vector<uint8_t> stored = photo(w, h, 4, 9);
    const std::string jpeg = encodeJpeg(w, h, 4, stored, 95);
    // The expected values start from the samples in the encoded file, not from `stored`, because
    // even quality 95 changes the values a little.
    const std::vector<uint8_t> samples = image_files::rawJpegSamples(jpeg);
    const auto out = decodeJpeg(span(jpeg), JpegOutput::RGBX, 1u << 20);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->cmyk);
    ASSERT_EQ(out->pixels.size(), samples.size());
    for (size_t i = 0; i < samples.size(); i += 4) {
        const unsigned c = 255u - samples[i];
        const unsigned m = 255u - samples[i + 1];
        const unsigned y = 255u - samples[i + 2];
        const unsigned k = 255u - samples[i + 3];
        ASSERT_EQ(out->pixels[i], formula(c, k)) << i;
        ASSERT_EQ(out->pixels[i + 1], formula(m, k)) << i;
        ASSERT_EQ(out->pixels[i + 2], formula(y, k)) << i;
        // For CMYK input the unused fourth byte is 0, whereas the RGB and gray files above give
        // 255.
        ASSERT_EQ(out->pixels[i + 3], 0) << i;
    }
}

TEST(DecodeJpeg, FlatCmykColoursGiveTheExpectedRgb)
{
    // Inks first, then the colour they give. Full magenta and yellow without black leave only red;
    // black 128 alone gives 255 - 128 = 127 in each channel.
    const struct {
        uint8_t c, m, y, k;
        uint8_t r, g, b;
    } cases[] = {{0, 255, 255, 0, 255, 0, 0}, {0, 0, 0, 128, 127, 127, 127}, {0, 0, 0, 0, 255, 255, 255}};
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << int(t.c) << "," << int(t.m) << "," << int(t.y) << "," << int(t.k));
        std::vector<uint8_t> px;
        // 64 equal pixels fill one 8 x 8 block, so there is no detail for the compression to lose
        // and the results can be compared exactly. The pixel cap of 64 is just met.
        for (int i = 0; i < 64; ++i) {
            px.insert(px.end(), {static_cast<uint8_t>(255 - t.c), static_cast<uint8_t>(255 - t.m),
                                 static_cast<uint8_t>(255 - t.y), static_cast<uint8_t>(255 - t.k)});
        }
        const auto out = decodeJpeg(span(encodeJpeg(8, 8, 4, px, 100)), JpegOutput::RGBX, 64);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->pixels[0], t.r);
        EXPECT_EQ(out->pixels[1], t.g);
        EXPECT_EQ(out->pixels[2], t.b);
        EXPECT_EQ(out->pixels[3], 0);
    }
}

TEST(DecodeJpeg, DataThatBreaksOffGivesTheRowsThatDecoded)
{
    const int w = 64;
    const int h = 64;
    const std::string jpeg = encodeJpeg(w, h, 3, photo(w, h, 3, 5), 90);
    const auto whole = decodeJpeg(span(jpeg), JpegOutput::RGBX, 1u << 20);
    ASSERT_TRUE(whole);
    // Cutting off the last third leaves the header whole and the picture data broken in the
    // middle.
    const auto cut = decodeJpeg(span(jpeg.substr(0, jpeg.size() * 2 / 3)), JpegOutput::RGBX, 1u << 20);
    ASSERT_TRUE(cut);
    EXPECT_FALSE(cut->complete);
    EXPECT_GT(cut->rows, 0);
    EXPECT_LT(cut->rows, h);
    // A broken image holds only the rows that decoded; it is not padded to the full height. Those
    // rows have to equal the first rows of the whole picture.
    ASSERT_EQ(cut->pixels.size(), static_cast<size_t>(cut->rows * w * 4));
    EXPECT_TRUE(std::equal(cut->pixels.begin(), cut->pixels.end(), whole->pixels.begin()));
    // Only the header: nothing decodes.
    EXPECT_FALSE(decodeJpeg(span(jpeg.substr(0, 200)), JpegOutput::RGBX, 1u << 20));
    EXPECT_FALSE(decodeJpeg(span(std::string("not a jpeg")), JpegOutput::Gray, 1u << 20));
}

TEST(DecodeJpeg, ImagesOverThePixelCapAreRefusedBeforeDecoding)
{
    const std::string jpeg = encodeJpeg(64, 32, 3, photo(64, 32, 3, 1), 50);
    // The cap is inclusive: 64 * 32 = 2048 pixels pass at 2048 and are refused at 2047.
    EXPECT_TRUE(decodeJpeg(span(jpeg), JpegOutput::RGBX, 64 * 32));
    EXPECT_FALSE(decodeJpeg(span(jpeg), JpegOutput::RGBX, 64 * 32 - 1));
    // A header claiming 65500 x 65500 pixels over a few bytes of data.
    std::string huge = jpeg;
    // FF C0 starts the baseline frame header. After the marker come two length bytes and one
    // precision byte, so the height is at offsets 5 and 6 and the width at 7 and 8, high byte
    // first. FF DC is 65500.
    const size_t sof = huge.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    huge[sof + 5] = huge[sof + 7] = static_cast<char>(0xFF);
    huge[sof + 6] = huge[sof + 8] = static_cast<char>(0xDC);
    // 65500 * 65500 is 4,290,250,000 pixels, well below the 2^40 passed as the cap, so the
    // caller's cap is not what refuses this image.
    EXPECT_FALSE(decodeJpeg(span(huge), JpegOutput::RGBX, uint64_t{1} << 40));
}

}  // namespace
}  // namespace platform::gfx
