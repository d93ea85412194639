// The lite panel's text and file helpers.

#include "panel/lite_utilities.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "test_support/temp_root.h"

namespace panel {
namespace {

using U = PanelixLiteUtilities;
namespace fs = std::filesystem;

// Reads the file as raw bytes. A file that cannot be opened gives an empty string, so callers
// compare with text that is not empty.
std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LiteUtilities, NumbersAndTextsAreFormatted)
{
    EXPECT_EQ(U::strFloatToNS(1.5F), "1.500000");
    EXPECT_EQ(U::strLongToNS(-42), "-42");
    EXPECT_EQ(U::strShortToNS(int16_t{-1}), "-1");
    EXPECT_EQ(U::strNumToNS(1234567890123L), "1234567890123");
    EXPECT_EQ(U::strToNS("Laser"), "Laser");
    EXPECT_EQ(U::strToNS(nullptr), "");
    // The encodings are passed as plain numbers, named here for the conversions below.
    constexpr uint32_t kUTF8 = 4;
    constexpr uint32_t kMacRoman = 30;
    // In Mac Roman the byte 0x8E is an e with an acute accent, which is C3 A9 in UTF-8. The next
    // line converts it back.
    EXPECT_EQ(U::strCToNS("caf\x8e", kMacRoman), "caf\xc3\xa9");
    EXPECT_EQ(U::strNSToC("caf\xc3\xa9", kMacRoman), "caf\x8e");
    EXPECT_EQ(U::strNSToC("\xe2\x82\xac", kUTF8), "\xe2\x82\xac");
    // 0xFF cannot occur in UTF-8, so the conversion gives no value, which differs from an empty
    // text.
    EXPECT_EQ(U::strCToNS("\xff", kUTF8), std::nullopt);
}

TEST(LiteUtilities, WriteReplacesTheFileWithoutFollowingALink)
{
    test_support::TempRoot root;
    const fs::path file = root.dir() / "status";
    const fs::path target = root.dir() / "elsewhere";
    {
        std::ofstream(target) << "keep";
    }
    // The link stands at the path to be written. Writing through it would change the target, so
    // the checks look at both files.
    fs::create_symlink(target, file);
    ASSERT_EQ(U::writeFile(file.c_str(), "abc", 3), 0);
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(contents(file), "abc");
    EXPECT_EQ(contents(target), "keep");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The file is open to all users, whatever the umask of the process would have removed.
    EXPECT_EQ(info.st_mode & 0777, 0777u);
    // Nothing of the temporary name stays.
    for (const fs::directory_entry& entry : fs::directory_iterator(root.dir())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("status.")) << entry.path();
    }
    EXPECT_EQ(U::writeFile((root.dir() / "missing" / "file").c_str(), "abc", 3), -1);
}

TEST(LiteUtilities, FilesAreFoundMovedAndDeleted)
{
    test_support::TempRoot root;
    const fs::path old = root.dir() / "old";
    const fs::path moved = root.dir() / "new";
    EXPECT_EQ(U::isExistFile(old.c_str()), 0);
    // The destination is the first argument and the source the second. A missing source counts as
    // success.
    EXPECT_EQ(U::moveFile(moved.c_str(), old.c_str()), 0);  // nothing to move
    ASSERT_EQ(U::writeFile(old.c_str(), "x", 1), 0);
    EXPECT_EQ(U::isExistFile(old.c_str()), 1);
    EXPECT_EQ(U::moveFile(moved.c_str(), old.c_str()), 0);
    EXPECT_EQ(U::isExistFile(old.c_str()), 0);
    EXPECT_EQ(contents(moved), "x");
    // Here the source exists but the destination's directory does not, which is an error. The file
    // stays where it was, as the successful delete after it shows.
    EXPECT_EQ(U::moveFile((root.dir() / "no" / "such").c_str(), moved.c_str()), -1);
    EXPECT_EQ(U::deleteFile(moved.c_str()), 0);
    // Unlike a move, deleting a file that is not there fails.
    EXPECT_EQ(U::deleteFile(moved.c_str()), -1);
}

}  // namespace
}  // namespace panel
