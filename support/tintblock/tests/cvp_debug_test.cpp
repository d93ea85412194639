// The dump file writer: contents, its private mode, and names it refuses.

#include "tintblock/cvp_debug.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;

std::string contentsOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

mode_t modeOf(const fs::path& file)
{
    // lstat looks at the name itself, so a link would not report its target's mode; 07777 drops
    // the file type bits and keeps the permission, setuid, setgid and sticky bits.
    struct stat info {};
    EXPECT_EQ(::lstat(file.c_str(), &info), 0);
    return info.st_mode & 07777;
}

class CVPDebugTest : public testing::Test {
protected:
    fs::path file(const char* name) const { return root_.dir() / name; }

    test_support::TempRoot root_;
    CVP_Debug dump_;
};

TEST_F(CVPDebugTest, WritesBytesAndTextIntoAPrivateFile)
{
    const fs::path path = file("dump.bin");
    ASSERT_TRUE(dump_.DDebugOpenFile(path.c_str()));
    // The zero byte and the newline show that the count decides the length and that nothing is
    // translated.
    const uint8_t bytes[] = {0x00, 0xFF, 0x1B, 0x0A};
    EXPECT_TRUE(dump_.DDebugWriteFile(bytes, sizeof bytes));
    EXPECT_TRUE(dump_.DDebugWriteText("row 1\n"));
    EXPECT_TRUE(dump_.DDebugWriteText(""));
    EXPECT_TRUE(dump_.DDebugClose());

    // The explicit length 4 is needed: built from the literal alone, the string would end at its
    // leading zero byte.
    EXPECT_EQ(contentsOf(path), std::string("\x00\xFF\x1B\x0A", 4) + "row 1\n");
    EXPECT_EQ(modeOf(path), 0600u);
}

TEST_F(CVPDebugTest, ExistingFileIsEmptiedAndMadePrivate)
{
    const fs::path path = file("old.bin");
    std::ofstream(path) << "earlier contents";
    // The umask can narrow the mode of a new file, so chmod makes sure there is something to
    // tighten.
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);

    ASSERT_TRUE(dump_.DDebugOpenFile(path.c_str()));
    // Checked before the first write, so the open itself has to tighten the mode.
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_TRUE(dump_.DDebugWriteText("new"));
    EXPECT_TRUE(dump_.DDebugClose());
    EXPECT_EQ(contentsOf(path), "new");
}

TEST_F(CVPDebugTest, SecondOpenClosesTheFirstFile)
{
    const fs::path first = file("first.bin");
    const fs::path second = file("second.bin");
    ASSERT_TRUE(dump_.DDebugOpenFile(first.c_str()));
    EXPECT_TRUE(dump_.DDebugWriteText("one"));
    ASSERT_TRUE(dump_.DDebugOpenFile(second.c_str()));
    EXPECT_EQ(contentsOf(first), "one");  // flushed by the close
    EXPECT_TRUE(dump_.DDebugWriteText("two"));
    EXPECT_TRUE(dump_.DDebugClose());
    EXPECT_EQ(contentsOf(second), "two");
}

TEST_F(CVPDebugTest, LinksAndOtherNamesAreRefusedAndLeftAlone)
{
    const fs::path target = file("target.bin");
    std::ofstream(target) << "keep";
    fs::create_symlink(target, file("symlink.bin"));
    // This second name is why target.bin itself is refused below.
    fs::create_hard_link(target, file("hardlink.bin"));
    fs::create_symlink(file("absent.bin"), file("dangling.bin"));
    // Opening a FIFO for writing normally waits for a reader, and there is none here.
    ASSERT_EQ(::mkfifo(file("fifo").c_str(), 0600), 0);
    fs::create_directory(file("folder"));

    for (const char* name : {"symlink.bin", "hardlink.bin", "target.bin", "dangling.bin", "fifo", "folder"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(dump_.DDebugOpenFile(file(name).c_str()));
        // A refused open must leave no file open for later writes.
        EXPECT_FALSE(dump_.DDebugWriteText("x"));
    }
    EXPECT_EQ(contentsOf(target), "keep");
    // Following the dangling link with a creating open would have made this file.
    EXPECT_FALSE(fs::exists(file("absent.bin")));
}

TEST_F(CVPDebugTest, CallsWithoutAnOpenFileFail)
{
    EXPECT_FALSE(dump_.DDebugOpenFile(nullptr));
    EXPECT_FALSE(dump_.DDebugOpenFile(""));
    EXPECT_FALSE(dump_.DDebugWriteFile("x", 1));
    EXPECT_FALSE(dump_.DDebugWriteText("x"));
    EXPECT_FALSE(dump_.DDebugClose());

    ASSERT_TRUE(dump_.DDebugOpenFile(file("a.bin").c_str()));
    // Null data fails the write but leaves the file open, so the first close succeeds and the
    // second fails.
    EXPECT_FALSE(dump_.DDebugWriteFile(nullptr, 1));
    EXPECT_FALSE(dump_.DDebugWriteText(nullptr));
    EXPECT_TRUE(dump_.DDebugClose());
    EXPECT_FALSE(dump_.DDebugClose());
}

}  // namespace
