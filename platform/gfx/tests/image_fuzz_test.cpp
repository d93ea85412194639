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

// Damaged files must fail or decode, never crash or read out of bounds.
TEST(Image, MutatedFilesDoNotCrashDecoders)
{
    test_support::TempRoot root;
    const auto pngPath = root.dir() / "seed.png";
    const uint8_t px[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_TRUE(writePNGFile(pngPath.string(), px, 2, 2, 8, PixelLayout::RGBAPremultipliedLast));
    const std::string seeds[] = {readAll(pngPath), makeJpeg(24, 16, 200, 100, 50)};
    const auto path = root.dir() / "mutant";
    // PNG and JPEG have their own kept inputs; the rounds alternate as one
    // run each after the other.
    const struct {
        const char* parser;
        bool png;
    } decoders[] = {{"png_image", true}, {"jpeg_image", false}};
    for (const auto& decoder : decoders) {
        SCOPED_TRACE(decoder.parser);
        test_support::FuzzRun fuzz(decoder.parser, 1234, {.maxEdits = 6});
        fuzz.run(1000, {seeds[decoder.png ? 0 : 1]}, [&](const std::string& bytes) {
            writeAll(path, bytes);
            auto image = decoder.png ? Image::fromPNGFile(path.string()) : Image::fromJPEGFile(path.string());
            if (image) {
                EXPECT_EQ(image->rgba().size(), static_cast<size_t>(image->width()) * image->height() * 4);
            }
        });
    }
}

}  // namespace
}  // namespace platform::gfx
