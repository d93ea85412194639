// Pictures by name from a bundle: PNG and TIFF, localized first, cached.

#include "platform/ui/bundle_images.h"

#include <gtest/gtest.h>

#include "image_files.h"
#include "platform/cf/plist.h"
#include "platform/gfx/image.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace platform::ui {
namespace {

namespace fs = std::filesystem;

// Builds a small application bundle on disk for each test and looks its pictures up by name
// through BundleImages. SetUp writes PNG and TIFF files, two localized pictures under one name and
// a file that does not decode, then opens the bundle. Each test sets LANGUAGE before it constructs
// BundleImages, and tells the pictures apart by width or by a single colour byte.
class BundleImagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const uint8_t red[] = {255, 0, 0, 255};
        const uint8_t blue[] = {0, 0, 255, 255};
        root_.writeFile("/App.app/Contents/Info.plist",
                        cf::writeXmlPlist(cf::Value(cf::Dict{{"CFBundleDevelopmentRegion", "English"}})));
        const fs::path resources = root_.path("/App.app/Contents/Resources");
        fs::create_directories(resources / "English.lproj");
        fs::create_directories(resources / "Japanese.lproj");
        ASSERT_TRUE(gfx::writePNGFile((resources / "icon_ok.png").string(), red, 1, 1, 4,
                                      gfx::PixelLayout::RGBAPremultipliedLast));
        // Two green pixels of three bytes each: the first red byte is 0 and the width is 2, which
        // no other picture here has.
        ASSERT_TRUE(image_files::writeTiff(resources / "printer.tiff", 2, 1, 3, {0, 255, 0, 0, 255, 0}));
        // One pixel with a single sample of 9, which the lookup test expects to find again as the
        // red byte of the RGBA form.
        ASSERT_TRUE(image_files::writeTiff(resources / "old.tif", 1, 1, 1, {9}));
        ASSERT_TRUE(gfx::writePNGFile((resources / "English.lproj" / "flag.png").string(), red, 1, 1, 4,
                                      gfx::PixelLayout::RGBAPremultipliedLast));
        ASSERT_TRUE(gfx::writePNGFile((resources / "Japanese.lproj" / "flag.png").string(), blue, 1, 1, 4,
                                      gfx::PixelLayout::RGBAPremultipliedLast));
        image_files::writeAll(resources / "broken.png", "not a picture");
        bundle_ = bundle::Bundle::open(root_.path("/App.app").string());
        ASSERT_TRUE(bundle_);
    }

    test_support::TempRoot root_;
    // Optional because opening can fail. SetUp asserts that it holds a bundle, and gtest skips the
    // test body after a fatal failure there, so the tests dereference it unchecked.
    std::optional<bundle::Bundle> bundle_;
};

TEST_F(BundleImagesTest, NamesFindPngAndTiffPictures)
{
    test_support::ScopedEnv lang("LANGUAGE", "en");
    BundleImages images(*bundle_);
    const struct {
        const char* name;
        int width;
        uint8_t firstRed;
    } cases[] = {{"icon_ok", 1, 255}, {"printer", 2, 0}, {"printer.tiff", 2, 0}, {"old", 1, 9}, {"flag", 1, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = images.named(c.name);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width(), c.width);
        EXPECT_EQ(image->rgba()[0], c.firstRed);
    }
    // In turn: no such file, a file that does not decode, a path that climbs out of Resources, an
    // empty name, and an existing picture asked for with the wrong extension.
    for (const char* missing : {"nothing", "broken", "../App.app", "", "icon_ok.jpg"}) {
        SCOPED_TRACE(missing);
        EXPECT_EQ(images.named(missing), nullptr);
    }
}

TEST_F(BundleImagesTest, TheUsersLocalizationComesFirstAndPicturesAreDecodedOnce)
{
    test_support::ScopedEnv lang("LANGUAGE", "ja");
    BundleImages images(*bundle_);
    auto flag = images.named("flag");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->rgba()[2], 255);  // the Japanese picture is blue
    // Compares the image objects, not their pixels: a second decoding would give an equal picture
    // at another address.
    EXPECT_EQ(images.named("flag"), flag);
}

}  // namespace
}  // namespace platform::ui
