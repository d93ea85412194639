// The relay job's FIFO: private, where the OS version puts it, fed and
// removed; and the failures of its set-up.

#include "relay_job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;

// What the stand-in relay saw of its job.
struct Seen {
    std::string path;
    mode_t fifoMode = 0;
    mode_t folderMode = 0;
    // The queue name, display name and path are also copied into strings of their own, because the
    // tests read them after the job that supplied them has gone.
    FerlayInfo info{};
    std::string queue;
    std::string display;
    std::string bytes;
};

Seen& seen()
{
    static Seen last;
    return last;
}

// Reads the FIFO to its end, as the relay does.
void* standInRelay(void* argument)
{
    const auto* info = static_cast<const FerlayInfo*>(argument);
    Seen& s = seen();
    // Starts from an empty record, so that nothing seen by an earlier test's relay can satisfy a
    // later check.
    s = Seen{};
    s.info = *info;
    s.path = info->path;
    s.queue = info->queueName;
    s.display = info->displayName;
    struct stat facts {};
    // fifoMode stays 0 unless the path really is a FIFO, so the later comparison with 0600 proves
    // the kind of file as well as its permissions. The mask drops the file type bits.
    if (::stat(info->path, &facts) == 0 && S_ISFIFO(facts.st_mode)) {
        s.fifoMode = facts.st_mode & 07777;
    }
    if (::stat(fs::path(info->path).parent_path().c_str(), &facts) == 0) {
        s.folderMode = facts.st_mode & 07777;
    }
    // As the relay does: the writer may be gone already, with its bytes
    // still in the FIFO.
    const int fd = ::open(info->path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    char buffer[256];
    // Read returns 0 once the FIFO is empty and no writer holds it open, which ends the loop.
    // Blocking mode matters here: a nonblocking read of an empty FIFO would fail with EAGAIN and
    // cut the bytes short.
    for (ssize_t got = 0; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
        s.bytes.append(buffer, static_cast<size_t>(got));
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return nullptr;
}

// Fails the way mkfifo does, with -1 and the reason in errno.
int refuseFifo(const char*, mode_t)
{
    errno = EACCES;
    return -1;
}

// Fails the way pthread_create does: the error number is the return value and errno is not
// touched.
int refuseThread(pthread_t*, void* (*)(void*), void*)
{
    return EAGAIN;
}

// Drops the attributes parameter of pthread_create to fit the three-parameter shape that
// RelaySystem takes.
int startThread(pthread_t* thread, void* (*entry)(void*), void* argument)
{
    return pthread_create(thread, nullptr, entry, argument);
}

class RelayJobFifo : public ::testing::Test {
protected:
    RelayJobFifo() { environment.mPrinterID = 197; }

    // The folders left in parent.
    static size_t entriesIn(const fs::path& parent)
    {
        // Files count as well as folders, so 0 means that nothing at all is left. The iterator
        // throws if parent does not exist.
        size_t count = 0;
        for (auto it = fs::directory_iterator(parent); it != fs::directory_iterator(); ++it) {
            ++count;
        }
        return count;
    }

    test_support::TempRoot root;
    _TabrixEnvironment environment{};
    // Only the relay's body is replaced. The FIFO and the thread are real, so modes, blocking and
    // removal are those of the system.
    const cmdfilt::RelaySystem standIn{::mkfifo, startThread, standInRelay};
};

TEST_F(RelayJobFifo, APrivateFifoInTheCachesFolderCarriesTheBytesAndGoes)
{
    std::string folder;
    {
        cmdfilt::RelayJob job(environment, "office", false, standIn);
        ASSERT_TRUE(job.running());
        folder = job.folder();
        job.writeKLXPAGEData(cmdfilt::kConfigurationSheet);
        // Reset by hand here, so the destructor then meets a job that has already ended.
        job.resetRelay();
        EXPECT_FALSE(job.running());
    }
    const Seen& s = seen();
    EXPECT_EQ(fs::path(s.path).parent_path(), fs::path(folder));
    EXPECT_EQ(fs::path(folder).parent_path(), root.path("/Library/Caches/Vorna/RKPrinter"));
    EXPECT_EQ(s.fifoMode, 0600);
    EXPECT_EQ(s.folderMode, 0700);
    EXPECT_EQ(s.bytes, cmdfilt::kConfigurationSheet);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(s.info.printerID, 197);
    EXPECT_EQ(s.queue, "office");
    EXPECT_EQ(s.display, "office");
    EXPECT_EQ(s.info.optionFlags, kFerlayNoProxyStatus);
    EXPECT_EQ(s.info.launchMonitor, 0);
    EXPECT_EQ(s.info.capture, 0);
    EXPECT_EQ(s.info.printSharing, 0);
}

TEST_F(RelayJobFifo, OlderSystemsKeepItInTmpAndTheBackendGetsTheData)
{
    // The version has to be set before the job is constructed, since it decides where the folder
    // is made.
    root.setOSVersion("10.6.8");
    fs::create_directories(root.path("/tmp"));
    std::string folder;
    {
        cmdfilt::RelayJob job(environment, "office", true, standIn);
        ASSERT_TRUE(job.running());
        folder = job.folder();
        // No resetRelay follows: the destructor alone has to let the relay finish and remove the
        // folder, or the checks below fail.
        job.writeKLXPage();
    }
    EXPECT_EQ(fs::path(folder).parent_path(), root.path("/tmp"));
    EXPECT_EQ(seen().bytes, std::string("\x1b\x01", 2));
    EXPECT_EQ(seen().info.optionFlags, kFerlayNoProxyStatus | kFerlayDataToStandardOutput);
    EXPECT_EQ(entriesIn(root.path("/tmp")), 0U);
}

// A failed set-up says so once, starts nothing, takes no bytes and leaves
// nothing behind.
TEST_F(RelayJobFifo, FailuresWriteOneErrorLineAndLeaveNothing)
{
    struct Case {
        const char* name;
        cmdfilt::RelaySystem system;
        const char* message;
    };
    const Case cases[] = {
        {"fifo", {refuseFifo, startThread, standInRelay}, "ERROR: The relay's FIFO could not be made"},
        {"thread", {::mkfifo, refuseThread, standInRelay}, "ERROR: The relay could not be started"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        {
            cmdfilt::RelayJob job(environment, "office", false, c.system);
            EXPECT_FALSE(job.running());
            // Writing to and resetting a job that never started must do nothing; a second message
            // from either would break the count of one line below.
            job.writeKLXPAGEData(cmdfilt::kSuppliesSheet);
            job.resetRelay();
        }
        const std::string lines = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(lines.starts_with(c.message)) << lines;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
        EXPECT_EQ(entriesIn(root.path("/Library/Caches/Vorna/RKPrinter")), 0U);
    }

    // No folder to be had: /tmp is missing below the root of an old system.
    root.setOSVersion("10.5.8");
    testing::internal::CaptureStderr();
    const cmdfilt::RelayJob job(environment, "office", false, standIn);
    EXPECT_FALSE(job.running());
    EXPECT_TRUE(
        testing::internal::GetCapturedStderr().starts_with("ERROR: The folder of the relay's FIFO could not be made"));
}

}  // namespace
