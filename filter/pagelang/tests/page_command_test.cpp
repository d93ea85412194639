// The command writer base against the relay: the pipe's place and mode,
// the hand-over at destruction (however late the relay opens the pipe), the
// write discipline, and failures of the pipe or the thread that must end
// without a hang.

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <semaphore>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "filter/pagelang/page_command.h"
#include "platform/core/clock.h"
#include "platform/core/unique_fd.h"
#include "relay_started.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using test_support::ScopedEnv;

// A PageCommand makes its pipe and starts the relay thread in its constructor, takes text through
// writePageASCII(), and hands over in its destructor. The tests therefore give each writer a scope
// of its own and look at the output file and at RecordingLink after it closes. The link shows
// whether a thread was announced, how often, and whether an I/O error was passed on.
// PageCommandSystem holds the functions used for the pipe, the thread and the relay body, so a
// test swaps one of them to bring about a failure or a late reader.
class RecordingLink : public PageCommandJobLink {
public:
    void setCreateThread(int value) override
    {
        createThread = value;
        ++createThreadCalls;
    }
    int isCreateThread() const override { return createThread; }
    void setCIOErr() override { ++cioErrors; }

    int createThread = 0;
    int createThreadCalls = 0;
    int cioErrors = 0;
};

std::string readFile(const std::filesystem::path& path)
{
    // A file that does not exist reads as an empty string, because the stream then yields no
    // bytes.
    std::ifstream in(path, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

class PageCommandTest : public ::testing::Test {
protected:
    PageCommandTest()
    {
        job_.queueName = "pc_queue";
        job_.printerID = 0x7F03;
        job_.displayPrinterName = "Office";
    }

    // These members are initialised in the order they stand in: the path needs root_, and
    // DEVICE_URI needs the path.
    test_support::TempRoot root_;
    std::filesystem::path out_ = root_.dir() / "out.prn";
    ScopedEnv printer_{"PRINTER", "pc_queue"};
    ScopedEnv device_{"DEVICE_URI", "file://" + out_.string()};
    PageCommandJob job_;
    RecordingLink link_;
};

TEST_F(PageCommandTest, JobTravelsThroughAPrivatePipeThatGoesAtTheEnd)
{
    std::string pipe;
    {
        PageCommand writer(job_, link_);
        ASSERT_FALSE(writer.failed());
        // Copied while the writer lives, since the checks after its scope need the path of a pipe
        // that is gone by then.
        pipe = writer.pipePath();
        struct stat info {};
        // lstat does not follow links, so a symbolic link to a FIFO would not pass for the pipe
        // itself.
        ASSERT_EQ(::lstat(pipe.c_str(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
        // The mask 07777 takes in the set-id and sticky bits, so the mode must be exactly 0600.
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        ASSERT_EQ(::lstat(std::filesystem::path(pipe).parent_path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        EXPECT_EQ(link_.createThread, 1);
        EXPECT_EQ(writer.ferlayInfo().printerID, 0x7F03);
        EXPECT_STREQ(writer.ferlayInfo().queueName, "pc_queue");

        char text[] = "@ZRK JOB\r\n";
        writer.writePageASCII(text);
        writer.flushBuffer();
    }
    EXPECT_EQ(readFile(out_), "@ZRK JOB\r\n");
    EXPECT_EQ(link_.createThread, 0);
    EXPECT_EQ(link_.cioErrors, 0);
    EXPECT_FALSE(std::filesystem::exists(pipe));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(pipe).parent_path()));
}

TEST_F(PageCommandTest, EmptyJobStillHandsOverAndEnds)
{
    {
        // Nothing is written between construction and destruction, so the hand-over has to work
        // without a single byte in the pipe.
        PageCommand writer(job_, link_);
        ASSERT_FALSE(writer.failed());
    }
    EXPECT_EQ(readFile(out_), "");
    EXPECT_EQ(link_.createThread, 0);
}

TEST_F(PageCommandTest, WritesAreDroppedOnceTheRelayReportsTheDeviceFailed)
{
    {
        PageCommand writer(job_, link_);
        char first[] = "kept ";
        writer.writePageASCII(first);
        // Flushed before the flag goes up, so that the first text has left the stream's buffer and
        // cannot be dropped with the second.
        writer.flushBuffer();
        ASSERT_TRUE(relayJobStarted());
        ferlay::flags().gIsOpenAndStatusError.store(1);
        char second[] = "dropped";
        writer.writePageASCII(second);
        writer.flushBuffer();
        ferlay::flags().gIsOpenAndStatusError.store(0);
    }
    EXPECT_EQ(readFile(out_), "kept ");
}

TEST_F(PageCommandTest, OtherTransmissionModesWriteNothing)
{
    {
        PageCommand writer(job_, link_);
        writer.setTransMode(1);
        char text[] = "nothing";
        writer.writePageASCII(text);
        writer.flushBuffer();
    }
    EXPECT_EQ(readFile(out_), "");
    EXPECT_EQ(link_.createThread, 0);
}

TEST_F(PageCommandTest, FailingPipeOrThreadEndsWithAnErrorAndNothingJoined)
{
    struct Case {
        const char* name;
        PageCommandSystem system;
    };
    PageCommandSystem noFifo = PageCommandSystem::standard();
    noFifo.makeFifo = [](const char*, mode_t) {
        errno = EACCES;
        return -1;
    };
    // A link planted where the pipe goes is never followed.
    PageCommandSystem planted = PageCommandSystem::standard();
    // The link is put at the path first and mkfifo is then called for real. It fails with EEXIST
    // on an existing name, even when that name is a symbolic link.
    planted.makeFifo = [](const char* path, mode_t mode) {
        ::symlink("/dev/null", path);
        return ::mkfifo(path, mode);
    };
    PageCommandSystem noThread = PageCommandSystem::standard();
    noThread.startThread = [](pthread_t*, void* (*)(void*), void*) { return EAGAIN; };
    for (const Case& c : {Case{"mkfifo", noFifo}, Case{"planted link", planted}, Case{"pthread_create", noThread}}) {
        SCOPED_TRACE(c.name);
        RecordingLink link;
        testing::internal::CaptureStderr();
        {
            PageCommand writer(job_, link, c.system);
            EXPECT_TRUE(writer.failed());
            char text[] = "lost";
            // Writing to a writer that failed must neither block nor crash; the text is simply
            // lost.
            writer.writePageASCII(text);
        }
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(errors.starts_with("ERROR: ")) << errors;
        // The count of calls is checked, not the value, because a value of 0 could also mean set
        // to 1 and back.
        EXPECT_EQ(link.createThreadCalls, 0);
        EXPECT_EQ(link.cioErrors, 0);
    }
}

TEST_F(PageCommandTest, RelayThatNeverOpensThePipeEndsTheWriterWithoutAWait)
{
    platform::core::SimulatedClock simulated;
    platform::core::ScopedClock scoped(simulated);
    PageCommandSystem silent = PageCommandSystem::standard();
    // This relay body returns at once without opening the pipe, so nobody will ever read the text.
    silent.relayEntry = [](void*) -> void* { return reinterpret_cast<void*>(1); };
    const uint64_t start = simulated.nowMillis();
    {
        PageCommand writer(job_, link_, silent);
        ASSERT_FALSE(writer.failed());
        char text[] = "never read";
        writer.writePageASCII(text);
    }
    // The simulated clock has not moved, so the writer did not sit out a timeout on it before
    // giving up.
    EXPECT_EQ(simulated.nowMillis(), start);
    // Its result 1 is the relay's I/O error.
    EXPECT_EQ(link_.cioErrors, 1);
}

// Set by lateRelay once it watches the pipe for the writer's close.
std::binary_semaphore gLateRelayWatching{0};

// The relay, started only after the writer has closed its end of the pipe.
void* lateRelay(void* info)
{
    const platform::core::UniqueFd watch(::inotify_init1(IN_CLOEXEC));
    // IN_CLOSE_WRITE arrives when a descriptor that was open for writing is closed, which here is
    // the writer's end of the pipe.
    const bool watching =
        watch.valid() && ::inotify_add_watch(watch.get(), static_cast<FerlayInfo*>(info)->path, IN_CLOSE_WRITE) >= 0;
    // Released even when the watch failed; otherwise the test would wait in acquire() for good and
    // never show the failure.
    gLateRelayWatching.release();
    if (!watching) {
        ADD_FAILURE() << "the pipe could not be watched";
    } else {
        // Room for one event with the longest possible name, aligned so that the kernel's record
        // can be stored in it.
        alignas(inotify_event) char event[sizeof(inotify_event) + NAME_MAX + 1];
        // Blocks until the close. An event that came between the watch and this read is queued, so
        // it is not missed.
        [[maybe_unused]] const ssize_t got = ::read(watch.get(), event, sizeof event);
    }
    return Ferlay(info);
}

TEST_F(PageCommandTest, RelayThatOpensThePipeAfterTheWriterClosedStillGetsTheWholeStream)
{
    PageCommandSystem late = PageCommandSystem::standard();
    late.relayEntry = lateRelay;
    // Half in the pipe before the close, half left in the stream's buffer.
    std::string first;
    // No one reads before the close, so what is written has to fit in the pipe: about 32 KiB in
    // both strings, against the 64 KiB a Linux pipe holds by default.
    std::string second;
    for (int i = 0; second.size() < 16 * 1024; ++i) {
        (first.size() < 16 * 1024 ? first : second) += "@ZRK LINE " + std::to_string(i) + "\r\n";
    }
    {
        PageCommand writer(job_, link_, late);
        ASSERT_FALSE(writer.failed());
        // The watch must stand before the writer can close; a close that came earlier would leave
        // the relay waiting for an event that is already past.
        gLateRelayWatching.acquire();
        writer.writePageASCII(first.data());
        writer.flushBuffer();
        writer.writePageASCII(second.data());
    }
    EXPECT_EQ(readFile(out_), first + second);
    EXPECT_EQ(link_.cioErrors, 0);
}

}  // namespace
