// Mutated PNG, JPEG and TIFF files never crash the image decoders.

#include <gtest/gtest.h>

#include <string>

#include "image_files.h"
#include "platform/gfx/image.h"
#include "test_support/fuzz_run.h"
#include "test_support/temp_root.h"

namespace platform::gfx {
namespace {

using image_files::makeJpeg;
using image_files::readAll;
using image_files::writeAll;
using image_files::writeTiff;

// Damaged files must fail or decode, never crash or read out of bounds.
TEST(Image, MutatedFilesDoNotCrashDecoders)
{
    test_support::TempRoot root;
    const auto pngPath = root.dir() / "seed.png";
    const uint8_t px[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_TRUE(writePNGFile(pngPath.string(), px, 2, 2, 8, PixelLayout::RGBAPremultipliedLast));
    const auto tiffPath = root.dir() / "seed.tif";
    ASSERT_TRUE(writeTiff(tiffPath, 3, 2, 4, std::vector<uint8_t>(24, 77), ORIENTATION_TOPLEFT, true));
    const auto path = root.dir() / "mutant";
    // Each format has its own kept inputs; the rounds run one format after
    // the other.
    using Decoder = std::shared_ptr<const Image> (*)(const std::string&, bool);
    const struct {
        const char* parser;
        std::string seed;
        Decoder decode;
    } decoders[] = {{"png_image", readAll(pngPath), &Image::fromPNGFile},
                    {"jpeg_image", makeJpeg(24, 16, 200, 100, 50), &Image::fromJPEGFile},
                    {"tiff_image", readAll(tiffPath), &Image::fromTIFFFile}};
    for (const auto& decoder : decoders) {
        SCOPED_TRACE(decoder.parser);
        test_support::FuzzRun fuzz(decoder.parser, 1234, {.maxEdits = 6});
        fuzz.run(1000, {decoder.seed}, [&](const std::string& bytes) {
            writeAll(path, bytes);
            auto image = decoder.decode(path.string(), true);
            if (image) {
                EXPECT_EQ(image->rgba().size(), static_cast<size_t>(image->width()) * image->height() * 4);
            }
        });
    }
}

}  // namespace
}  // namespace platform::gfx
