// Tests of images from memory, PNG, JPEG and TIFF files.

#include "platform/gfx/image.h"

#include <gtest/gtest.h>

#include "image_files.h"
#include "test_support/temp_root.h"

namespace platform::gfx {
namespace {

using Bytes = std::vector<uint8_t>;
using image_files::makeJpeg;
using image_files::writeAll;
using image_files::writeTiff;

TEST(Image, FromPixelsNormalisesEveryLayout)
{
    const uint8_t gray[] = {10, 20, 0, 0, 30, 40, 0, 0};  // 2 x 2 with padded rows
    // Each row takes 4 bytes but only its first 2 are pixels; the zeros after them must not show
    // up in the result.
    auto g = Image::fromPixels(gray, 2, 2, 4, PixelLayout::Gray8);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->rgba(), (Bytes{10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255, 40, 40, 40, 255}));
    // The fourth byte tells the two layouts apart: RGBX drops the 99 and gives opaque 255,
    // premultiplied RGBA keeps it as the alpha.
    const uint8_t rgbx[] = {1, 2, 3, 99};
    EXPECT_EQ(Image::fromPixels(rgbx, 1, 1, 4, PixelLayout::RGBX)->rgba(), (Bytes{1, 2, 3, 255}));
    EXPECT_EQ(Image::fromPixels(rgbx, 1, 1, 4, PixelLayout::RGBAPremultipliedLast)->rgba(), (Bytes{1, 2, 3, 99}));
    // Three gray pixels need 3 bytes a row and only 2 are given.
    EXPECT_EQ(Image::fromPixels(gray, 3, 2, 2, PixelLayout::Gray8), nullptr);  // rows too short
    EXPECT_EQ(Image::fromPixels(nullptr, 1, 1, 4, PixelLayout::RGBX), nullptr);
}

TEST(Image, PngRoundTripKeepsPremultipliedPixels)
{
    test_support::TempRoot root;
    const std::string path = (root.dir() / "t.png").string();
    // PNG holds straight alpha, so the premultiplied 64 at alpha 128 stands for about 127.5 in the
    // file and has to round back to 64. The clear pixel must come back as four zeros.
    const uint8_t px[] = {255, 0, 0, 255, 0, 64, 0, 128, 0, 0, 0, 0, 10, 20, 30, 255};
    ASSERT_TRUE(writePNGFile(path, px, 2, 2, 8, PixelLayout::RGBAPremultipliedLast));
    auto image = Image::fromPNGFile(path, false);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 2);
    EXPECT_FALSE(image->shouldInterpolate());
    EXPECT_EQ(image->rgba(), Bytes(std::begin(px), std::end(px)));

    // The same path is written again, now with a single gray row of four pixels, which is read
    // back as opaque RGBA.
    const uint8_t gray[] = {0, 128, 255, 7};
    ASSERT_TRUE(writePNGFile(path, gray, 4, 1, 4, PixelLayout::Gray8));
    EXPECT_EQ(Image::fromPNGFile(path)->rgba(),
              (Bytes{0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255, 7, 7, 7, 255}));
}

TEST(Image, JpegDecodesToOpaqueRgb)
{
    test_support::TempRoot root;
    const auto path = root.dir() / "t.jpg";
    writeAll(path, makeJpeg(16, 8, 0, 0, 255));
    auto image = Image::fromJPEGFile(path.string());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 16);
    EXPECT_EQ(image->height(), 8);
    const Bytes& p = image->rgba();
    // JPEG is lossy, so pure blue may come back up to 2 off in each colour channel. The alpha is
    // filled in by the decoder and has to be exact.
    EXPECT_LE(p[0], 2);
    EXPECT_LE(p[1], 2);
    EXPECT_GE(p[2], 253);
    EXPECT_EQ(p[3], 255);
}

// libtiff writes each kind; the decoder gives premultiplied top-first rows.
TEST(Image, TiffDecodesEveryKindToPremultipliedTopFirstRows)
{
    test_support::TempRoot root;
    const auto path = root.dir() / "t.tif";
    const struct {
        const char* name;
        // 1 is gray, 3 is RGB and 4 is RGB with straight alpha, one byte a sample.
        int samples;
        Bytes data;  // 2 x 2, rows top first as written
        uint16_t orientation;
        bool lzw;
        // RGBA bytes. For the straight alpha case 200 at alpha 128 gives 200 * 128 / 255 = 100.4,
        // so 100, and white at alpha 0 becomes four zeros. For the bottom-left case the stored
        // rows 1 2 and 3 4 come out as 3 4 above 1 2.
        Bytes expected;
    } cases[] = {
        {"gray",
         1,
         {0, 100, 200, 255},
         ORIENTATION_TOPLEFT,
         false,
         {0, 0, 0, 255, 100, 100, 100, 255, 200, 200, 200, 255, 255, 255, 255, 255}},
        {"rgb lzw",
         3,
         {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30},
         ORIENTATION_TOPLEFT,
         true,
         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255}},
        // Straight alpha comes out premultiplied.
        {"rgba",
         4,
         {200, 100, 50, 128, 255, 255, 255, 0, 0, 0, 0, 255, 40, 80, 120, 255},
         ORIENTATION_TOPLEFT,
         false,
         {100, 50, 25, 128, 0, 0, 0, 0, 0, 0, 0, 255, 40, 80, 120, 255}},
        // Stored bottom row first: the file's first row is the picture's last.
        {"bottom-left",
         1,
         {1, 2, 3, 4},
         ORIENTATION_BOTLEFT,
         false,
         {3, 3, 3, 255, 4, 4, 4, 255, 1, 1, 1, 255, 2, 2, 2, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, so a failed write has to end the test here;
        // otherwise the decoder would read the picture of the case before.
        ASSERT_TRUE(writeTiff(path, 2, 2, c.samples, c.data, c.orientation, c.lzw));
        auto image = Image::fromTIFFFile(path.string(), false);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width(), 2);
        EXPECT_EQ(image->height(), 2);
        EXPECT_FALSE(image->shouldInterpolate());
        EXPECT_EQ(image->rgba(), c.expected);
    }
}

TEST(Image, MissingOrForeignFilesGiveNull)
{
    test_support::TempRoot root;
    const auto path = root.dir() / "junk";
    // Paths with no file behind them give null, the same answer as files that cannot be decoded.
    EXPECT_EQ(Image::fromPNGFile((root.dir() / "none.png").string()), nullptr);
    EXPECT_EQ(Image::fromJPEGFile((root.dir() / "none.jpg").string()), nullptr);
    EXPECT_EQ(Image::fromTIFFFile((root.dir() / "none.tif").string()), nullptr);
    writeAll(path, "not an image at all");
    EXPECT_EQ(Image::fromPNGFile(path.string()), nullptr);
    EXPECT_EQ(Image::fromJPEGFile(path.string()), nullptr);
    EXPECT_EQ(Image::fromTIFFFile(path.string()), nullptr);
    // A good JPEG in a file without an extension: the PNG and TIFF readers have to refuse it by
    // its content and not pass it on to the JPEG decoder.
    writeAll(path, makeJpeg(4, 4, 1, 2, 3));
    EXPECT_EQ(Image::fromPNGFile(path.string()), nullptr);
    EXPECT_EQ(Image::fromTIFFFile(path.string()), nullptr);
}

}  // namespace
}  // namespace platform::gfx
