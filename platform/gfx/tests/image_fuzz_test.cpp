#include <gtest/gtest.h>

#include <random>

#include "image_files.h"
#include "platform/gfx/image.h"
#include "test_support/temp_root.h"

namespace platform::gfx {
namespace {

using image_files::makeJpeg;
using image_files::readAll;
using image_files::writeAll;

// Damaged files must fail or decode, never crash or read out of bounds.
TEST(Image, MutatedFilesDoNotCrashDecoders) {
    test_support::TempRoot root;
    const auto pngPath = root.dir() / "seed.png";
    const uint8_t px[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_TRUE(writePNGFile(pngPath.string(), px, 2, 2, 8, PixelLayout::RGBAPremultipliedLast));
    const std::string seeds[] = {readAll(pngPath), makeJpeg(24, 16, 200, 100, 50)};
    std::mt19937 rng(1234);
    const auto path = root.dir() / "mutant";
    for (int i = 0; i < 2000; ++i) {
        std::string bytes = seeds[i % 2];
        const int edits = 1 + static_cast<int>(rng() % 6);
        for (int e = 0; e < edits; ++e) {
            const size_t at = rng() % bytes.size();
            switch (rng() % 3) {
            case 0:
                bytes[at] = static_cast<char>(rng());
                break;
            case 1:
                bytes.resize(at + 1);
                break;
            default:
                bytes.insert(at, 1, static_cast<char>(rng()));
                break;
            }
        }
        writeAll(path, bytes);
        auto image = i % 2 == 0 ? Image::fromPNGFile(path.string()) : Image::fromJPEGFile(path.string());
        if (image) {
            EXPECT_EQ(image->rgba().size(), static_cast<size_t>(image->width()) * image->height() * 4);
        }
    }
}

}  // namespace
}  // namespace platform::gfx
