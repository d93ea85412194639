// Tests of the status files: names, folders, whole-file rewrites, time-outs and links.

#include "common/status_files.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/os_version.h"
#include "platform/core/clock.h"
#include "platform/printcore/fake_print_core.h"
#include "test_support/other_user.h"
#include "test_support/temp_root.h"
#include "zrk_file_order.h"

namespace {

namespace fs = std::filesystem;
using kernova_test::bytesOf;
using kernova_test::fileOrderOf;
using kernova_test::patternedRecord;
using kernova_test::RecordBytes;
using platform::printcore::FakePrintCore;
using platform::printcore::FakeQueue;

constexpr const char* kCaches = "/Library/Caches/Vorna/RKPrinter";
constexpr const char* kPageLibraries = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries";
constexpr uint64_t kStart = 1'000'000;
// Attempts at 0, 1.5, 3, 4.5 and 6 s: the last one is past the 5 s.
constexpr uint64_t kTimeOut = 6000;

mode_t modeOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Each test gets its own root folder, a simulated clock and a fake print system with a local queue
// Q and a remote queue Shared. The guards put the clock and the print system in place for the code
// under test. They are declared after the objects they refer to, so they are destroyed first.
class StatusFilesTest : public ::testing::Test {
protected:
    StatusFilesTest() : clockGuard_(clock_), printCoreGuard_(printCore_)
    {
        kernova::resetOSVersionCache();
        printCore_.addQueue("Q", FakeQueue{});
        FakeQueue shared;
        shared.remote = true;
        printCore_.addQueue("Shared", shared);
        installFakeCupsora();
    }
    ~StatusFilesTest() override { kernova::resetOSVersionCache(); }

    void setOSVersion(const char* version)
    {
        root_.setOSVersion(version);
        kernova::resetOSVersionCache();
    }

    void installFakeCupsora() const
    {
        // The fake helper library goes where the real framework would be. Any old copy is removed
        // first, because copy_file fails when the target exists.
        const fs::path framework = root_.path(kPageLibraries) / "Cupsora.framework";
        fs::remove_all(framework);
        fs::create_directories(framework);
        fs::copy_file(KERNOVA_FAKE_CUPSORA, framework / "Cupsora");
    }

    fs::path statusFile(const std::string& name) const { return root_.path(kCaches) / name; }

    RecordBytes fileBytes(const std::string& name) const
    {
        const std::string contents = root_.readFile(std::string(kCaches) + "/" + name);
        RecordBytes bytes{};
        EXPECT_EQ(contents.size(), bytes.size());
        // The size check above does not stop the test, so the copy is limited to the shorter
        // length; a short file leaves zeros at the end.
        std::memcpy(bytes.data(), contents.data(), std::min(contents.size(), bytes.size()));
        return bytes;
    }

    // The simulated clock moves when the code under test waits, so 0 means that no retry took
    // place.
    uint64_t elapsed() { return clock_.nowMillis() - kStart; }

    test_support::TempRoot root_;
    platform::core::SimulatedClock clock_{kStart};
    platform::core::ScopedClock clockGuard_;
    FakePrintCore printCore_;
    platform::printcore::ScopedPrintCore printCoreGuard_;
};

TEST_F(StatusFilesTest, FileNamesCarryFourDigitsOfTheIOType)
{
    struct Case {
        const char* queue;
        int16_t ioType;
        const char* path;
    };
    // The number is reduced to four decimal digits: 12345 gives 2345, 3 is padded to 0003, and -1
    // wraps around to 9999.
    for (const Case& c : {Case{"Q", 12345, "/f/Q_2345_VP4ZRK"}, Case{"Q", 0, "/f/Q_0000_VP4ZRK"},
                          Case{"Office", 3, "/f/Office_0003_VP4ZRK"}, Case{"Q", -1, "/f/Q_9999_VP4ZRK"}}) {
        // The buffer works both ways: it brings the folder in and takes the full path out.
        char path[256] = "/f";
        EXPECT_EQ(getZRKSstatusFilePath(c.queue, c.ioType, path), 0);
        EXPECT_STREQ(path, c.path);
    }
}

TEST_F(StatusFilesTest, QueueNamesThatLeaveTheFolderOrDoNotFitOrNoQueueCouldHaveAreRefused)
{
    // The suffix _0001_VP4ZRK adds 12 characters, so the name alone would be 262 long and could
    // not fit in the 256-byte buffer.
    const std::string tooLong(250, 'q');
    for (const char* queue : {"", "a/b", "../x", "/abs", tooLong.c_str(), "..", "Off ice", "Off%ice", "Off\\ice"}) {
        char path[256] = "/f";
        EXPECT_EQ(getZRKSstatusFilePath(queue, 1, path), -1) << queue;
        // A refusal leaves the folder text as it was, without a half-built path.
        EXPECT_STREQ(path, "/f");
        _ZRKStatus record{};
        EXPECT_EQ(addZRKStatusDF(&record, queue, 1), -1) << queue;
        EXPECT_EQ(readZRKStatusFromDF(&record, queue, 1), -1) << queue;
    }
    char path[256] = "/f";
    EXPECT_EQ(getZRKSstatusFilePath(nullptr, 1, path), -1);
    EXPECT_EQ(elapsed(), 0u);
}

TEST_F(StatusFilesTest, TemporaryFolderFollowsTheOSVersion)
{
    char path[256] = {};
    EXPECT_EQ(checkTmpDirWithCreate("A", "B", path), 0);
    EXPECT_EQ(fs::path(path), root_.path(kCaches) / "A" / "B");
    // The parent folder gets the open mode too, not just the last one, so that other users can add
    // their own files below it.
    for (const char* folder : {"/Library/Caches/Vorna", kCaches}) {
        EXPECT_EQ(modeOf(root_.path(folder)), 01777u) << folder;
    }
    EXPECT_EQ(modeOf(root_.path(kCaches) / "A"), 01777u);
    EXPECT_EQ(modeOf(fs::path(path)), 01777u);

    // From this version setting on, getTmpDir answers with the folder under /tmp, while
    // checkCachesDirWithCreate stays in the caches folder. Null parts add no level to the path.
    setOSVersion("10.6.8");
    EXPECT_EQ(getTmpDir(nullptr, nullptr, path), 0);
    EXPECT_EQ(fs::path(path), root_.path("/tmp/VORNALaser"));
    EXPECT_EQ(modeOf(fs::path(path)), 01777u);
    EXPECT_EQ(checkCachesDirWithCreate("C", nullptr, path), 0);
    EXPECT_EQ(fs::path(path), root_.path(kCaches) / "C");
}

TEST_F(StatusFilesTest, WrittenFileHoldsTheRecordInFileOrder)
{
    if constexpr (std::endian::native != std::endian::little) {
        GTEST_SKIP() << "the file order is the host order here";
    }
    const _ZRKStatus record = patternedRecord();
    EXPECT_EQ(addZRKStatusDFV4(&record, "Q", 12345), 0);
    EXPECT_EQ(fileBytes("Q_2345_VP4ZRK"), fileOrderOf(record));
    // Mode 0666 lets any user's process read the status, whatever the umask of the writer.
    EXPECT_EQ(modeOf(statusFile("Q_2345_VP4ZRK")), 0666u);
    // Nothing else is left behind in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_.path(kCaches)), fs::directory_iterator()), 1);

    _ZRKStatus back{};
    EXPECT_EQ(readZRKStatusFromDFV4(&back, "Q", 12345), 0);
    EXPECT_EQ(bytesOf(back), bytesOf(record));
    EXPECT_EQ(elapsed(), 0u);
}

TEST_F(StatusFilesTest, RewritesReplaceTheWholeFile)
{
    _ZRKStatus first = patternedRecord();
    _ZRKStatus second{};
    second.statusCode = 42;
    EXPECT_EQ(addZRKStatusDF(&first, "Q", 3), 0);
    EXPECT_EQ(addZRKStatusDF(&second, "Q", 3), 0);
    // Starting from the first record makes bytes that the reader failed to overwrite show up as a
    // difference.
    _ZRKStatus back = first;
    EXPECT_EQ(readZRKStatusFromDF(&back, "Q", 3), 0);
    EXPECT_EQ(bytesOf(back), bytesOf(second));
}

TEST_F(StatusFilesTest, ShortFileReadsAsItsBytesFollowedByZeros)
{
    const _ZRKStatus record = patternedRecord();
    const RecordBytes inFile = fileOrderOf(record);
    root_.writeFile(std::string(kCaches) + "/Q_0001_VP4ZRK", std::string(inFile.begin(), inFile.begin() + 100));
    // The target starts with a full pattern, so the zeros after byte 100 must come from the
    // reader. A short file counts as a success.
    _ZRKStatus back = patternedRecord();
    EXPECT_EQ(readZRKStatusFromDFV4(&back, "Q", 1), 0);
    const RecordBytes bytes = bytesOf(back);
    const RecordBytes original = bytesOf(record);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 100, original.begin()));
    EXPECT_TRUE(std::all_of(bytes.begin() + 100, bytes.end(), [](unsigned char b) { return b == 0; }));
}

TEST_F(StatusFilesTest, MissingFileGivesMinusOneAtOnce)
{
    const _ZRKStatus untouched = patternedRecord();
    _ZRKStatus record = untouched;
    // An absent file is a plain answer and is not waited for; the caller's record stays as it was.
    EXPECT_EQ(readZRKStatusFromDF(&record, "Q", 7), -1);
    EXPECT_EQ(bytesOf(record), bytesOf(untouched));
    EXPECT_EQ(elapsed(), 0u);
}

TEST_F(StatusFilesTest, EmptyFileIsRetriedUntilTheTimeOut)
{
    // The file exists but holds nothing, and that is retried, unlike a missing file. The attempts
    // run until 6000 ms, and the record is still untouched afterwards.
    root_.writeFile(std::string(kCaches) + "/Q_0007_VP4ZRK", "");
    const _ZRKStatus untouched = patternedRecord();
    _ZRKStatus record = untouched;
    EXPECT_EQ(readZRKStatusFromDFV4(&record, "Q", 7), -1);
    EXPECT_EQ(bytesOf(record), bytesOf(untouched));
    EXPECT_EQ(elapsed(), kTimeOut);
}

TEST_F(StatusFilesTest, WriterGivesUpAfterTheTimeOut)
{
    // A folder under the file's name makes each attempt fail, so the writer goes through all its
    // retries before it returns -1.
    fs::create_directories(statusFile("Q_0007_VP4ZRK"));
    const _ZRKStatus record = patternedRecord();
    EXPECT_EQ(addZRKStatusDFV4(&record, "Q", 7), -1);
    EXPECT_EQ(elapsed(), kTimeOut);
}

// A folder that takes no more bytes (the file-size limit stands for a full
// disk) is not waited for: the write fails at once and leaves nothing.
TEST_F(StatusFilesTest, AWriteThatCannotCompleteFailsAtOnce)
{
    const _ZRKStatus record = patternedRecord();
    // This runs in a child process, because the size limit and the ignored signal apply to the
    // whole process and would spoil later tests. By default SIGXFSZ ends the process; once
    // ignored, the write fails with an error. The result -2 tells this case from the -1 after a
    // time-out.
    const auto noRoom = [&] {
        const rlimit limit{1024, 1024};
        ::signal(SIGXFSZ, SIG_IGN);
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 && addZRKStatusDFV4(&record, "Q", 7) == -2 && elapsed() == 0;
    };
    EXPECT_EQ(test_support::runInChild(std::nullopt, noRoom), test_support::ChildEnd::Passed);
    // The folder itself exists, or the iterator would throw, but no partial file is left in it.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_.path(kCaches)), fs::directory_iterator()), 0);
}

TEST_F(StatusFilesTest, LinkAtTheStatusFileNameIsNotFollowed)
{
    fs::create_directories(root_.path(kCaches));
    root_.writeFile("/victim", "keep");
    fs::create_symlink(root_.path("/victim"), statusFile("Q_0002_VP4ZRK"));

    _ZRKStatus record = patternedRecord();
    // Reading refuses the link at once. The failed call leaves the record patterned, so the write
    // below still has real contents.
    EXPECT_EQ(readZRKStatusFromDF(&record, "Q", 2), -1);
    EXPECT_EQ(elapsed(), 0u);

    // Writing succeeds by putting a regular file in place of the link. The former target keeps
    // both its contents and its mode.
    EXPECT_EQ(addZRKStatusDF(&record, "Q", 2), 0);
    EXPECT_EQ(root_.readFile("/victim"), "keep");
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(statusFile("Q_0002_VP4ZRK"))));
    EXPECT_EQ(modeOf(root_.path("/victim")), 0644u);
}

TEST_F(StatusFilesTest, PipeAtTheStatusFileNameDoesNotStallTheReader)
{
    fs::create_directories(root_.path(kCaches));
    ASSERT_EQ(::mkfifo(statusFile("Q_0002_VP4ZRK").c_str(), 0666), 0);
    _ZRKStatus record{};
    // A plain open for reading would block on a pipe until some writer opened it, and this test
    // would hang.
    EXPECT_EQ(readZRKStatusFromDF(&record, "Q", 2), -1);
}

TEST_F(StatusFilesTest, RemoteQueueKeepsNoFileAndReadsTheBlankRecord)
{
    const _ZRKStatus record = patternedRecord();
    // For a remote queue the writer reports success although it stores nothing, so 0 does not mean
    // that a file exists.
    EXPECT_EQ(addZRKStatusDF(&record, "Shared", 3), 0);
    EXPECT_FALSE(fs::exists(statusFile("Shared_0003_VP4ZRK")));

    // The pattern shows that the reader fills the entire record and not just the two fields set
    // below.
    _ZRKStatus blank = patternedRecord();
    EXPECT_EQ(readZRKStatusFromDF(&blank, "Shared", 3), 0);
    _ZRKStatus expected{};
    // The identifier comes by way of the helper library: once that is removed, further down, the
    // field reads -1.
    expected.printerID = 0x0123;
    expected.statusCode = 1000;
    EXPECT_EQ(bytesOf(blank), bytesOf(expected));

    // Without the CUPS helpers the identifier stays -1 and the load error shows.
    fs::remove_all(root_.path(kPageLibraries) / "Cupsora.framework");
    // The load error is returned, yet the blank record is filled in all the same, with status code
    // 1000.
    EXPECT_EQ(readZRKStatusFromDF(&blank, "Shared", 3), -4960);
    expected.printerID = -1;
    EXPECT_EQ(bytesOf(blank), bytesOf(expected));
}

TEST_F(StatusFilesTest, BeforeOS106EveryQueueIsLocal)
{
    setOSVersion("10.5.8");
    const _ZRKStatus record = patternedRecord();
    EXPECT_EQ(addZRKStatusDF(&record, "Shared", 3), 0);
    EXPECT_TRUE(fs::exists(root_.path("/tmp/VORNALaser/Shared_0003_VP4ZRK")));
    _ZRKStatus back{};
    EXPECT_EQ(readZRKStatusFromDF(&back, "Shared", 3), 0);
    EXPECT_EQ(bytesOf(back), bytesOf(record));
    // On this version the print system is not asked at all, so even the queue marked as remote
    // gets a file, here in the folder under /tmp.
    EXPECT_EQ(printCore_.lookups(), 0);
}

TEST_F(StatusFilesTest, UnknownQueueIsLoggedAndCountsAsLocal)
{
    // Logging is off until this file exists; it also names the folder for Debug.log.
    root_.writeFile("/Users/Shared/k9Rt4XbvPq3NzLw", "PUT_LOGFILE:1\nPUT_PATH:/logs\n");
    fs::create_directories(root_.path("/logs"));
    const _ZRKStatus record = patternedRecord();
    EXPECT_EQ(addZRKStatusDF(&record, "Nowhere", 1), 0);
    EXPECT_TRUE(fs::exists(statusFile("Nowhere_0001_VP4ZRK")));
    // The queue is unknown to the fake print system. One line is logged, and the write goes on as
    // for a local queue.
    EXPECT_EQ(root_.readFile("/logs/Debug.log"), "pmPrinter NULL\n");
}

// In the sticky folder only a file's owner may replace it, and a folder may
// be closed to a writer altogether: another user's writer then fails at
// once, without the retries' waits that would hold up a job, and the file
// stays as its owner wrote it.
TEST_F(StatusFilesTest, AnotherUsersWriterLeavesTheFileAlone)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as a second user";
    }
    constexpr uid_t kNobody = 65534;
    // The second user has to be able to reach the folder through the root. Otherwise the child
    // would fail for that reason and the test would prove nothing.
    fs::permissions(root_.dir(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    // With 01777 the second user may create files but not replace another's; with 0755 they cannot
    // create any.
    for (const mode_t folderMode : {mode_t{01777}, mode_t{0755}}) {
        const _ZRKStatus first = patternedRecord();
        ASSERT_EQ(addZRKStatusDFV4(&first, "Q", 5), 0);
        // The mode is set after the write, since on the first pass it is the write that creates
        // the folder.
        ASSERT_EQ(::chmod(root_.path(kCaches).c_str(), folderMode), 0);

        _ZRKStatus second{};
        // Any value that differs from the first record will do: 01777 is 1023 and 0755 is 493.
        second.statusCode = static_cast<int16_t>(folderMode);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child reports through its exit code: 0 for written, 1 for refused without waiting, 2
        // for refused after waiting and 99 when the user could not be changed. It leaves by _exit,
        // so the destructors that belong to the parent's test do not run twice.
        if (child == 0) {
            // The group must change first, because after setuid the process no longer has the
            // right to change it.
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
                ::_exit(99);
            }
            const bool written = addZRKStatusDFV4(&second, "Q", 5) == 0;
            ::_exit(written ? 0 : clock_.nowMillis() == kStart ? 1 : 2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // Code 1 is the only good result: the write was refused and the child's copy of the clock
        // had not moved.
        EXPECT_EQ(WEXITSTATUS(status), 1) << std::oct << folderMode;

        _ZRKStatus back{};
        EXPECT_EQ(readZRKStatusFromDFV4(&back, "Q", 5), 0);
        EXPECT_EQ(bytesOf(back), bytesOf(first)) << std::oct << folderMode;
        EXPECT_EQ(modeOf(statusFile("Q_0005_VP4ZRK")), 0666u);
    }
}

}  // namespace
