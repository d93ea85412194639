// The picture check: what decodes, and which files get read access.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialog/preview/mark_geometry.h"
#include "image_files.h"
#include "platform/cf/url.h"
#include "platform/gfx/image.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;

// Written as an absolute path and placed under the temporary root by root_.path. The user name in
// it is the one that user_ sets below.
constexpr const char* kPictures = "/Users/tester/Library/Preferences/VORNALaser/Stampmarks/Model179";

class ImageFileCheck : public ::testing::Test {
protected:
    ImageFileCheck()
    {
        fs::create_directories(root_.path(kPictures));
        // Four bytes for each of 4 x 4 pixels, hence the row length of 16. The JPEG below has
        // three channels and so needs 48 bytes.
        const std::vector<uint8_t> pixels(4 * 4 * 4, 0x80);
        EXPECT_TRUE(platform::gfx::writePNGFile(file("1.png"), pixels.data(), 4, 4, 16,
                                                platform::gfx::PixelLayout::RGBAPremultipliedLast));
        image_files::writeAll(file("2.jpg"), image_files::encodeJpeg(4, 4, 3, std::vector<uint8_t>(48, 0x40)));
        // Plain text under a PDF name, so a check that passes on it cannot have decoded it.
        image_files::writeAll(file("3.pdf"), "not a picture");
        for (const char* name : {"1.png", "2.jpg", "3.pdf"}) {
            // All start at 0600 whatever the umask, so a later 0644 can only come from the check.
            fs::permissions(file(name), fs::perms::owner_read | fs::perms::owner_write);
        }
    }

    std::string file(const std::string& name) const { return root_.path(kPictures).string() + "/" + name; }
    static std::string url(const std::string& path) { return platform::cf::fileURLFromPath(path); }
    static mode_t modeOf(const std::string& path)
    {
        struct stat info {};
        EXPECT_EQ(::lstat(path.c_str(), &info), 0);
        // The mask drops the file type bits and leaves the permissions.
        return info.st_mode & 07777;
    }

    test_support::TempRoot root_;
    test_support::ScopedEnv user_{"VORNA_CONSOLE_USER", "tester"};
};

// Type 5 accepts only the PNG and type 6 only the JPEG, while types 3 and 4 pass without a look at
// the contents, even for a file that does not exist.
TEST_F(ImageFileCheck, PicturesDecodeAsTheirOwnTypeOnly)
{
    const struct {
        const char* name;
        int16_t type;
        bool decodes;
    } cases[] = {{"1.png", 5, true},     {"1.png", 6, false},   {"2.jpg", 6, true},
                 {"2.jpg", 5, false},    {"3.pdf", 4, true},    {"3.pdf", 6, false},
                 {"none.png", 5, false}, {"none.pdf", 4, true}, {"3.pdf", 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " as " << c.type);
        EXPECT_EQ(checkImageFileData(url(file(c.name)).c_str(), c.type), c.decodes);
    }
    // No picture at all counts as a pass; a URL that is not a file URL fails when the type has to
    // be decoded.
    EXPECT_TRUE(checkImageFileData(nullptr, 5));
    EXPECT_TRUE(checkImageFileData("", 6));
    EXPECT_FALSE(checkImageFileData("http://example.invalid/1.png", 5));
}

TEST_F(ImageFileCheck, OnlyTheUsersOwnPicturesBecomeReadableByAll)
{
    // A PDF is not checked, and its permissions are still set.
    EXPECT_TRUE(checkImageFileData(url(file("3.pdf")).c_str(), 4));
    EXPECT_EQ(modeOf(file("3.pdf")), 0644U);
    // The PDF fails as type 5, but the permissions given by the earlier call are not taken back.
    EXPECT_FALSE(checkImageFileData(url(file("3.pdf")).c_str(), 5));
    EXPECT_EQ(modeOf(file("3.pdf")), 0644U);

    // Outside the picture folder nothing changes, through a link or not.
    const std::string outside = root_.path("/Users/tester/secret.png").string();
    fs::copy_file(file("1.png"), outside);
    fs::permissions(outside, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(outside, file("link.png"));
    // Five steps up from the model folder lead to /Users/tester, so this names the outside file by
    // a path that begins inside the picture folder.
    const std::string dotted = root_.path(kPictures).string() + "/../../../../../secret.png";
    for (const std::string& path : {outside, file("link.png"), dotted}) {
        SCOPED_TRACE(path);
        // The picture is sound and passes the check; only the change of permissions is withheld.
        // All three paths lead to one file, so its mode is what is read.
        EXPECT_TRUE(checkImageFileData(url(path).c_str(), 5));
        EXPECT_EQ(modeOf(outside), 0600U);
    }
    // This picture was never checked, so it keeps 0600: access is given file by file, not to the
    // whole folder.
    EXPECT_EQ(modeOf(file("2.jpg")), 0600U);
}

}  // namespace
