#include "platform/gfx/image.h"

#include <gtest/gtest.h>

#include "image_files.h"
#include "test_support/temp_root.h"

namespace platform::gfx {
namespace {

using Bytes = std::vector<uint8_t>;
using image_files::makeJpeg;
using image_files::writeAll;

TEST(Image, FromPixelsNormalisesEveryLayout)
{
    const uint8_t gray[] = {10, 20, 0, 0, 30, 40, 0, 0};  // 2 x 2 with padded rows
    auto g = Image::fromPixels(gray, 2, 2, 4, PixelLayout::Gray8);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->rgba(), (Bytes{10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255, 40, 40, 40, 255}));
    const uint8_t rgbx[] = {1, 2, 3, 99};
    EXPECT_EQ(Image::fromPixels(rgbx, 1, 1, 4, PixelLayout::RGBX)->rgba(), (Bytes{1, 2, 3, 255}));
    EXPECT_EQ(Image::fromPixels(rgbx, 1, 1, 4, PixelLayout::RGBAPremultipliedLast)->rgba(), (Bytes{1, 2, 3, 99}));
    EXPECT_EQ(Image::fromPixels(gray, 3, 2, 2, PixelLayout::Gray8), nullptr);  // rows too short
    EXPECT_EQ(Image::fromPixels(nullptr, 1, 1, 4, PixelLayout::RGBX), nullptr);
}

TEST(Image, PngRoundTripKeepsPremultipliedPixels)
{
    test_support::TempRoot root;
    const std::string path = (root.dir() / "t.png").string();
    const uint8_t px[] = {255, 0, 0, 255, 0, 64, 0, 128, 0, 0, 0, 0, 10, 20, 30, 255};
    ASSERT_TRUE(writePNGFile(path, px, 2, 2, 8, PixelLayout::RGBAPremultipliedLast));
    auto image = Image::fromPNGFile(path, false);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 2);
    EXPECT_FALSE(image->shouldInterpolate());
    EXPECT_EQ(image->rgba(), Bytes(std::begin(px), std::end(px)));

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
    EXPECT_LE(p[0], 2);
    EXPECT_LE(p[1], 2);
    EXPECT_GE(p[2], 253);
    EXPECT_EQ(p[3], 255);
}

TEST(Image, MissingOrForeignFilesGiveNull)
{
    test_support::TempRoot root;
    const auto path = root.dir() / "junk";
    EXPECT_EQ(Image::fromPNGFile((root.dir() / "none.png").string()), nullptr);
    EXPECT_EQ(Image::fromJPEGFile((root.dir() / "none.jpg").string()), nullptr);
    writeAll(path, "not an image at all");
    EXPECT_EQ(Image::fromPNGFile(path.string()), nullptr);
    EXPECT_EQ(Image::fromJPEGFile(path.string()), nullptr);
    writeAll(path, makeJpeg(4, 4, 1, 2, 3));
    EXPECT_EQ(Image::fromPNGFile(path.string()), nullptr);
}

}  // namespace
}  // namespace platform::gfx
