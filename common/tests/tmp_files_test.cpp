// Tests of reading and writing temporary files: offsets, missing folders and links.

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/status_files.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;

class TmpFilesTest : public ::testing::Test {
protected:
    // Returns a string by value; a call such as path("/none").c_str() stays valid until the end of
    // the full expression that uses it.
    std::string path(const char* name) const { return root_.path(name).string(); }

    test_support::TempRoot root_;
};

TEST_F(TmpFilesTest, WritesAtTheStartAndKeepsALongerTail)
{
    const std::string file = path("/state");
    EXPECT_EQ(writeTmpFile(file.c_str(), "0123456789", 10), 10);
    EXPECT_EQ(root_.readFile("/state"), "0123456789");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // All permission bits are expected, whatever the umask. The mode given when a file is created
    // would lose the umask bits, so it isn't enough by itself.
    EXPECT_EQ(info.st_mode & 07777, 0777u);

    // The file isn't truncated: four new bytes replace "0123" and the old "456789" stays behind
    // them.
    EXPECT_EQ(writeTmpFile(file.c_str(), "abcd", 4), 4);
    EXPECT_EQ(root_.readFile("/state"), "abcd456789");

    char buffer[16] = {};
    EXPECT_EQ(readTmpFile(file.c_str(), buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    // Asking for 16 bytes returns the 10 that exist.
    EXPECT_EQ(readTmpFile(file.c_str(), buffer, sizeof buffer), 10);
}

TEST_F(TmpFilesTest, MissingFilesAndFolders)
{
    char buffer[4];
    // A missing file reads as 0 bytes, the same as an empty one, while a write into a missing
    // folder fails because folders aren't created.
    EXPECT_EQ(readTmpFile(path("/none").c_str(), buffer, sizeof buffer), 0);
    EXPECT_EQ(writeTmpFile(path("/no/folder/file").c_str(), "x", 1), -1);
}

TEST_F(TmpFilesTest, LinksAreNotFollowed)
{
    root_.writeFile("/victim", "keep");
    fs::create_symlink(root_.path("/victim"), root_.path("/link"));
    char buffer[8];
    EXPECT_EQ(readTmpFile(path("/link").c_str(), buffer, sizeof buffer), 0);
    // The write puts a regular file in place of the link, so the link's target keeps its text.
    EXPECT_EQ(writeTmpFile(path("/link").c_str(), "new", 3), 3);
    EXPECT_EQ(root_.readFile("/victim"), "keep");
    EXPECT_EQ(root_.readFile("/link"), "new");
    // symlink_status looks at the entry itself; status would follow a link and never report one.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(root_.path("/link"))));
}

}  // namespace
