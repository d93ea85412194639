// Spool and page files: names, folders, private modes, and links or other
// users' files planted in the shared folders.

#include "cmdaccess/spool_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;

// Drives the spool and page file functions inside a temporary root and checks their effects from
// outside, with lstat, std::filesystem and the root's own read and write helpers. Spool calls work
// on an int16_t descriptor and answer 0 or -1; page opens hand back a FILE* or null, and the bulk
// page delete reports nothing, so its effect is read from the folder. The later tests plant links,
// a foreign owner or odd queue names before the call, then verify that the planted files kept
// their content.
constexpr const char* kSpool = "/Library/Printers/VORNA/ZavadEduzero/Preferences/VORNAPageSpool";
constexpr const char* kPages = "/Library/Caches/Vorna/RKPrinter/VORNAPageSpool";

// Uses lstat, so a link would report its own mode and not its target's. The mask 07777 keeps the
// sticky bit beside the permissions, which the 01777 folder check needs. A failed lstat is
// recorded without ending the test.
mode_t modeOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Appends 64-byte chunks until fread returns 0, which stands for the end of the file as well as
// for an error. The stream stays open; the caller closes it.
std::string contentsOf(FILE* stream)
{
    std::string text;
    char chunk[64];
    while (const size_t got = std::fread(chunk, 1, sizeof chunk, stream)) {
        text.append(chunk, got);
    }
    return text;
}

class SpoolFilesTest : public ::testing::Test {
protected:
    // Builds the expected path without creating anything, so a file found there was made by the
    // call under test or planted by the test.
    fs::path spoolFile(const char* queue, const char* name) const { return root_.path(kSpool) / queue / name; }
    fs::path pageFile(const char* queue, const char* name) const { return root_.path(kPages) / queue / name; }

    test_support::TempRoot root_;
};

TEST_F(SpoolFilesTest, SpoolFileIsWrittenReadAndDeleted)
{
    int16_t fd = -1;
    char path[256] = {};
    ASSERT_EQ(openSpoolFile("Office", 26, 7, O_RDWR | O_CREAT, &fd, path), 0);
    // The name is the job in four upper-case hex digits, then the page in four decimal digits: job
    // 26 is 0x1A, giving 001A, and page 7 gives 0007.
    EXPECT_EQ(fs::path(path), spoolFile("Office", "001A0007"));
    EXPECT_EQ(modeOf(path), 0600u) << "job content is the owner's alone";
    // Users share the queue folder: all may add files, while the sticky bit keeps them from
    // removing one another's. A plain mkdir under the common umask 022 would lose the write bits
    // for group and others.
    EXPECT_EQ(modeOf(root_.path(kSpool) / "Office"), 01777u);

    const std::string data = "page data";
    EXPECT_EQ(writeSpoolFile(fd, static_cast<long>(data.size()), data.data()), 0);
    // Offset 5 skips "page ", leaving four bytes. The read below asks for 15 and still answers 0,
    // so a short read counts as success; the zeroed buffer supplies the terminator.
    EXPECT_EQ(seekSpoolFile(fd, 5, SEEK_SET), 0);
    char back[16] = {};
    EXPECT_EQ(readSpoolFile(fd, sizeof back - 1, back), 0);
    EXPECT_STREQ(back, "data");
    EXPECT_EQ(seekSpoolFile(fd, -1, SEEK_SET), -1);
    EXPECT_EQ(closeSpoolFile(fd), 0);
    EXPECT_EQ(readSpoolFile(fd, 1, back), -1) << "closed";

    uint32_t size = 0;
    EXPECT_EQ(getSpoolFileSize(path, &size), 0);
    EXPECT_EQ(size, data.size());
    // Job 0x1001A keeps its low 16 bits; page 12345 its last four digits.
    ASSERT_EQ(openSpoolFile("Office", 0x1001A, 12345, O_WRONLY | O_CREAT, &fd, path), 0);
    EXPECT_EQ(fs::path(path).filename(), "001A2345");
    closeSpoolFile(fd);

    EXPECT_EQ(deleteSpoolFile("Office", 26, 7), 0);
    EXPECT_FALSE(fs::exists(spoolFile("Office", "001A0007")));
    EXPECT_EQ(deleteSpoolFile("Office", 26, 7), -1);
    // Here path names 001A2345, which still exists, so the -1 comes from the null size pointer and
    // not from a missing file.
    EXPECT_EQ(getSpoolFileSize(path, nullptr), -1);
    EXPECT_EQ(getSpoolFileSize(spoolFile("Office", "001A0007").c_str(), &size), -1);
}

TEST_F(SpoolFilesTest, DeletingAllSpoolFilesLeavesFullSubFolders)
{
    // A missing queue folder is an error here, whereas deleteAllPageFiles creates the folder
    // instead.
    EXPECT_EQ(deleteAllSpoolFiles("Office"), -1) << "no spool folder yet";
    int16_t fd = -1;
    char path[256];
    ASSERT_EQ(openSpoolFile("Office", 1, 1, O_WRONLY | O_CREAT, &fd, path), 0);
    closeSpoolFile(fd);
    fs::create_directories(spoolFile("Office", "empty"));
    root_.writeFile(std::string(kSpool) + "/Office/full/keep", "x");

    // The sweep goes one level deep: it removes files and empty folders, and a folder that still
    // holds something stays without turning the result into a failure.
    EXPECT_EQ(deleteAllSpoolFiles("Office"), 0);
    EXPECT_FALSE(fs::exists(spoolFile("Office", "00010001")));
    EXPECT_FALSE(fs::exists(spoolFile("Office", "empty")));
    EXPECT_TRUE(fs::exists(spoolFile("Office", "full/keep")));
}

TEST_F(SpoolFilesTest, PageFilesAreWrittenAppendedAndRead)
{
    char path[256] = {};
    FILE* out = OpenPageFileForWrite("Office", 26, 7, path, sizeof path);
    ASSERT_NE(out, nullptr);
    // Page names use lower-case hex digits, 001a, where spool names for the same job use 001A.
    EXPECT_EQ(fs::path(path), pageFile("Office", "001a0007"));
    EXPECT_EQ(modeOf(path), 0600u);
    std::fputs("first", out);
    std::fclose(out);
    out = OpenPageFileForAppendWrite("Office", 26, 7, path, sizeof path);
    ASSERT_NE(out, nullptr);
    std::fputs("+more", out);
    std::fclose(out);
    FILE* in = OpenPageFileForRead("Office", 26, 7, path, sizeof path);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(contentsOf(in), "first+more");
    std::fclose(in);

    // Writing again starts the file anew; the path is cut to the buffer.
    char cut[10];
    // The ten-byte buffer takes nine characters and the terminator. Only the reported path is
    // shortened; the file opened is still the full one, as its size of 0 shows.
    out = OpenPageFileForWrite("Office", 26, 7, cut, sizeof cut);
    ASSERT_NE(out, nullptr);
    std::fclose(out);
    EXPECT_EQ(fs::file_size(pageFile("Office", "001a0007")), 0u);
    EXPECT_EQ(std::string(cut), std::string(path).substr(0, 9));
}

TEST_F(SpoolFilesTest, MissingPageStillMakesTheFolder)
{
    char path[256];
    EXPECT_EQ(OpenPageFileForRead("Lobby", 1, 2, path, sizeof path), nullptr);
    EXPECT_TRUE(fs::is_directory(root_.path(kPages) / "Lobby"));

    root_.writeFile(std::string(kPages) + "/Lobby/00010002", "x");
    root_.writeFile(std::string(kPages) + "/Lobby/00010003", "y");
    deleteAllPageFiles("Lobby");
    EXPECT_TRUE(fs::is_empty(root_.path(kPages) / "Lobby"));
    // No call has touched "Hall" before, so the folder found afterwards was made by the delete
    // itself.
    deleteAllPageFiles("Hall");
    EXPECT_TRUE(fs::is_directory(root_.path(kPages) / "Hall"));
}

TEST_F(SpoolFilesTest, LinksAreNeverFollowed)
{
    root_.writeFile("/victim/file", "keep");
    fs::create_directories(root_.path(kPages) / "Office");
    fs::create_symlink(root_.path("/victim/file"), pageFile("Office", "001a0007"));
    char path[256];
    EXPECT_EQ(OpenPageFileForWrite("Office", 26, 7, path, sizeof path), nullptr);
    EXPECT_EQ(OpenPageFileForRead("Office", 26, 7, path, sizeof path), nullptr);

    fs::create_directories(root_.path(kSpool) / "Office");
    fs::create_symlink(root_.path("/victim/file"), spoolFile("Office", "001A0007"));
    int16_t fd = -1;
    // O_TRUNC makes a followed link visible, since it would empty the victim's file.
    EXPECT_EQ(openSpoolFile("Office", 26, 7, O_WRONLY | O_CREAT | O_TRUNC, &fd, path), -1);

    // A queue folder replaced by a link to another folder.
    fs::create_directory_symlink(root_.path("/victim"), root_.path(kSpool) / "Evil");
    EXPECT_EQ(deleteAllSpoolFiles("Evil"), -1);
    EXPECT_EQ(deleteSpoolFile("Evil", 0, 0), -1);
    fs::create_directory_symlink(root_.path("/victim"), root_.path(kPages) / "Evil");
    deleteAllPageFiles("Evil");

    EXPECT_EQ(root_.readFile("/victim/file"), "keep");
    // Had the private mode 0600 been set through one of the links, it would show here.
    EXPECT_EQ(modeOf(root_.path("/victim/file")), 0644u);
}

TEST_F(SpoolFilesTest, AnotherUsersFileIsNotWrittenInto)
{
    // Giving a file to another user takes root, so other accounts skip the test.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to plant another user's file";
    }
    constexpr uid_t kNobody = 65534;
    root_.writeFile(std::string(kPages) + "/Office/001a0007", "theirs");
    const fs::path planted = pageFile("Office", "001a0007");
    ASSERT_EQ(::chown(planted.c_str(), kNobody, kNobody), 0);
    // Mode 0666 lets everyone write, so the refusals below must rest on the owner and not on the
    // permission bits.
    ASSERT_EQ(::chmod(planted.c_str(), 0666), 0);

    char path[256];
    EXPECT_EQ(OpenPageFileForWrite("Office", 26, 7, path, sizeof path), nullptr);
    EXPECT_EQ(OpenPageFileForAppendWrite("Office", 26, 7, path, sizeof path), nullptr);
    EXPECT_EQ(root_.readFile(std::string(kPages) + "/Office/001a0007"), "theirs");
    EXPECT_EQ(modeOf(planted), 0666u);
    FILE* in = OpenPageFileForRead("Office", 26, 7, path, sizeof path);
    ASSERT_NE(in, nullptr) << "reading needs no ownership";
    std::fclose(in);
}

TEST_F(SpoolFilesTest, QueueNamesOutsideTheFolderAreRefused)
{
    root_.writeFile(std::string(kSpool) + "/canary", "x");
    root_.writeFile(std::string(kPages) + "/canary", "x");
    char path[256];
    int16_t fd = -1;
    // The cast gives the null entry the type of the others; a bare nullptr would keep the list
    // from deducing one element type. With "" or "." the queue folder would be the shared folder
    // itself, and a bulk delete would take the canary.
    for (const char* queue : {static_cast<const char*>(nullptr), "", ".", "..", "a/b", "../Preferences"}) {
        const char* shown = queue ? queue : "(null)";
        EXPECT_EQ(openSpoolFile(queue, 1, 1, O_RDWR | O_CREAT, &fd, path), -1) << shown;
        EXPECT_EQ(deleteSpoolFile(queue, 1, 1), -1) << shown;
        EXPECT_EQ(deleteAllSpoolFiles(queue), -1) << shown;
        EXPECT_EQ(OpenPageFileForWrite(queue, 1, 1, path, sizeof path), nullptr) << shown;
        deleteAllPageFiles(queue);
    }
    EXPECT_EQ(openSpoolFile("Office", 1, 1, O_RDWR | O_CREAT, nullptr, path), -1);
    EXPECT_TRUE(fs::exists(root_.path(kSpool) / "canary"));
    EXPECT_TRUE(fs::exists(root_.path(kPages) / "canary"));
}

}  // namespace
