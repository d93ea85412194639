// Whole relayed jobs over the real I/O framework: the printer simulator on
// loopback, a capture-style file:// device and standard output.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "common/launch_event.h"
#include "common/launch_params.h"
#include "io_handlers.h"
#include "platform/core/clock.h"
#include "relay/ferlay.h"
#include "relay_test_job.h"
#include "test_support/printer_sim.h"
#include "test_support/other_user.h"
#include "test_support/printer_state.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"
#include "write_functions.h"

namespace {

using relay_test::randomBytes;
using relay_test::RelayJob;
using test_support::PrinterSim;
using test_support::ScopedEnv;

// Runs whole jobs through the relay and looks at what reaches the far end: the simulator's
// received bytes, a file or standard output. A test first names the queue and device in the
// environment, then sets any options on the RelayJob, starts it, writes and finishes; the relay
// opens its device only when data comes. Cancel and the result queries are free functions without
// a job argument, so the tests run their jobs one after another. Other tests cover refused
// connections, early cancels, and the status, capture and launch files written beside a job.
constexpr const char* kQueue = "relay_flow";
constexpr size_t kJobBytes = 20 * 1024 * 1024;

std::string statusLine()
{
    test_support::PrinterState printer;
    printer.status.statusCode = 10001;
    return test_support::jobLanguageStatusLine(printer);
}

std::string readFile(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty string, which then fails the comparison with the
    // expected contents.
    std::ifstream in(path, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

class RelayFlow : public ::testing::Test {
protected:
    // The device of the queue for this process, as under the scheduler.
    void useDevice(const std::string& uri)
    {
        // emplace() ends the earlier setting before it makes the new one, so a test can change
        // devices several times.
        printer_.emplace("PRINTER", kQueue);
        device_.emplace("DEVICE_URI", uri);
    }

    test_support::TempRoot root_;
    std::optional<ScopedEnv> printer_;
    std::optional<ScopedEnv> device_;
};

TEST_F(RelayFlow, TwentyMegabytesArriveByteIdenticalOverSocketFileAndStandardOutput)
{
    const std::string job = randomBytes(kJobBytes);

    PrinterSim sim;
    ASSERT_TRUE(sim.running()) << sim.error();
    sim.setStatusReplies({statusLine()});
    useDevice("socket://127.0.0.1:" + std::to_string(sim.port()) + "?iotype=4");
    {
        RelayJob relay(kQueue);
        relay.start();
        // Opened on the first data, not before.
        EXPECT_EQ(sim.connections(), 0u);
        ASSERT_TRUE(relay.write(job));
        EXPECT_EQ(relay.finish(), 0);
    }
    // Status requests (on connections of their own) aside, the printer got the job.
    sim.waitForBytes(job.size() + ferlay::kStatusRequestLength);
    // The wait above allows for one status request on top of the job. Its result is not checked,
    // as the size check below shows any shortfall.
    const std::string received = test_support::withoutStatusRequests(sim.received());
    ASSERT_EQ(received.size(), job.size());
    EXPECT_TRUE(received == job) << "socket:// changed bytes";

    const std::filesystem::path file = root_.dir() / "job.prn";
    useDevice("file://" + file.string());
    {
        RelayJob relay(kQueue);
        relay.start();
        ASSERT_TRUE(relay.write(job));
        EXPECT_EQ(relay.finish(), 0);
    }
    EXPECT_TRUE(readFile(file) == job) << "file:// lost or changed bytes";

    const std::filesystem::path out = root_.dir() / "stdout.prn";
    // Text still buffered for the real standard output would otherwise be flushed into the file
    // that is compared with the job.
    std::fflush(stdout);
    // Keeps the real standard output so that it can be put back after the job.
    const int saved = ::dup(1);
    const int target = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(target, 0);
    ::dup2(target, 1);
    ::close(target);
    {
        RelayJob relay(kQueue);
        relay.info().optionFlags = kFerlayDataToStandardOutput;
        relay.start();
        // The result is not asserted: a fatal check would leave the test with descriptor 1 still
        // pointing at the file. Lost data shows in the comparison at the end.
        relay.write(job);
        EXPECT_EQ(relay.finish(), 0);
    }
    // Whatever was printed meanwhile has to leave the buffer before descriptor 1 is switched back.
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    EXPECT_TRUE(readFile(out) == job) << "standard output lost or changed bytes";
}

TEST_F(RelayFlow, CancelOnUsbTypeEndsWithTheEndAndEjectBytesAndOnTcpWithNone)
{
    // The first byte of the array holds the length, here 29, and the sequence itself starts at
    // index 1.
    const std::string reset(reinterpret_cast<const char*>(ferlay::kZRK_EndAndEJ + 1), ferlay::kZRK_EndAndEJ[0]);
    ASSERT_EQ(reset.size(), 29u);
    struct Case {
        int ioType;
        bool resetSent;
    };
    for (const Case c : {Case{1, true}, Case{4, false}}) {
        SCOPED_TRACE(c.ioType);
        PrinterSim sim;
        ASSERT_TRUE(sim.running()) << sim.error();
        sim.setStatusReplies({statusLine()});
        useDevice("socket://127.0.0.1:" + std::to_string(sim.port()) + "?iotype=" + std::to_string(c.ioType));
        const std::string first = randomBytes(64 * 1024, 7);
        RelayJob relay(kQueue);
        relay.start();
        ASSERT_TRUE(relay.write(first));
        // The cancel has to hit a job whose device is open and in use; sent earlier, it could end
        // the job before the device was opened.
        ASSERT_TRUE(sim.waitForBytes(first.size()));
        setFerlayCancelJob();
        // A cancelled job may refuse this data, so the result is left unchecked.
        relay.write(randomBytes(64 * 1024, 8));
        // Cancelling does not count as an I/O error: the job still ends with 0.
        EXPECT_EQ(relay.finish(), 0);
        const std::string received = sim.received();
        EXPECT_EQ(received.ends_with(reset), c.resetSent);
        // The first block is searched for, not compared, because other bytes may stand around it
        // in the stream.
        EXPECT_NE(received.find(first), std::string::npos);
    }
}

TEST_F(RelayFlow, RefusedConnectionDropsTheWritesAndEndsWithAnIOError)
{
    // The retries of a failing open wait on this clock, so the test does not sit through them in
    // real time.
    platform::core::SimulatedClock simulated;
    platform::core::ScopedClock scoped(simulated);
    int port = 0;
    {
        // The simulator lives just long enough to give a port number; once it is gone nothing
        // listens there and the connection is refused.
        PrinterSim gone;
        port = gone.port();
    }
    useDevice("socket://127.0.0.1:" + std::to_string(port) + "?iotype=4");
    RelayJob relay(kQueue);
    relay.start();
    // The write still reports success: the data is dropped, and the error shows in the queries and
    // in the result of finish().
    ASSERT_TRUE(relay.write(randomBytes(256 * 1024)));
    EXPECT_EQ(isFerlayIOOpenAndStatusError(), 1);
    EXPECT_EQ(relay.finish(), 1);
    EXPECT_EQ(isFerlayIOError(), 1);
    EXPECT_EQ(isFerlayComplete(), 0);
}

TEST_F(RelayFlow, EmptyJobAndEarlyCancelEndWithoutOpeningTheDevice)
{
    PrinterSim sim;
    ASSERT_TRUE(sim.running()) << sim.error();
    sim.setStatusReplies({statusLine()});
    useDevice("socket://127.0.0.1:" + std::to_string(sim.port()) + "?iotype=4");
    {
        RelayJob relay(kQueue);
        relay.start();
        EXPECT_EQ(relay.finish(), 0);
    }
    {
        RelayJob relay(kQueue);
        // Ferlay() is called directly on this thread after the cancel is set, so the order is
        // fixed and does not depend on when a new thread gets to run.
        runFerlay();
        setFerlayCancelJob();
        // The thread sees the cancel before anything: open-complete at once.
        void* result = Ferlay(&relay.info());
        EXPECT_EQ(result, nullptr);
        // Open-complete is reported although no device was opened, while the job as a whole does
        // not count as complete.
        EXPECT_EQ(isFerlayOpenComplete(), 1);
        EXPECT_EQ(isFerlayComplete(), 0);
    }
    {
        // A cancel that came while the caller waited for the job's first
        // byte, before the job's start, is not forgotten by the start.
        setFerlayCancelJob();
        RelayJob relay(kQueue);
        relay.start();
        ASSERT_TRUE(relay.write(randomBytes(64 * 1024)));
        EXPECT_EQ(relay.finish(), 0);
    }
    // One check covers all three jobs above, as they share this simulator.
    EXPECT_EQ(sim.connections(), 0u);
    EXPECT_TRUE(sim.received().empty());
    // That job has seen its cancel: the next one starts clean.
    RelayJob next(kQueue);
    next.start();
    ASSERT_TRUE(next.write(randomBytes(1024)));
    EXPECT_EQ(next.finish(), 0);
    // A connection now shows that the address was right, so the zero count above came from the
    // cancels and the empty job.
    EXPECT_GT(sim.connections(), 0u);
}

// A status file that cannot be written (the file-size limit stands for a
// full shared folder) is said once and never waited for: the job goes
// through, its clock moved less than one retry of a status file.
TEST_F(RelayFlow, AStatusFileThatCannotBeWrittenIsReportedOnceAndNeverSlowsTheJob)
{
    // The file-size limit applies to regular files, not to a device such as /dev/null, so the
    // job's data passes while the status file fails.
    useDevice("file:///dev/null");
    const std::filesystem::path errors = root_.dir() / "errors.txt";
    const auto job = [&] {
        // Both the soft and the hard limit are lowered to 1024 bytes. An ordinary process cannot
        // raise a hard limit again, so the job runs in a child. With SIGXFSZ ignored, a write past
        // the limit returns an error and does not end the process.
        const rlimit limit{1024, 1024};
        ::signal(SIGXFSZ, SIG_IGN);
        platform::core::SimulatedClock simulated;
        platform::core::ScopedClock clock(simulated);
        // The log is a regular file under the same limit, so no more than its first 1024 bytes can
        // be read back.
        const int logged = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (logged < 0 || ::dup2(logged, STDERR_FILENO) < 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return false;
        }
        RelayJob relay(kQueue);
        relay.start();
        const bool sent = relay.write(randomBytes(256 * 1024));
        return sent && relay.finish() == 0 && simulated.nowMillis() < 1500;
    };
    EXPECT_EQ(test_support::runInChild(std::nullopt, job), test_support::ChildEnd::Passed) << readFile(errors);
    const std::string said = readFile(errors);
    size_t warnings = 0;
    // Each search starts one place after the last hit, so every warning is counted once.
    for (size_t at = said.find("WARNING: "); at != std::string::npos; at = said.find("WARNING: ", at + 1)) {
        ++warnings;
    }
    EXPECT_EQ(warnings, 1u) << said;
    EXPECT_NE(said.find("status file of printer relay_flow could not be written"), std::string::npos) << said;
}

TEST_F(RelayFlow, CaptureFilesAre0600AndNeverFollowAPlantedLink)
{
    const std::filesystem::path folder = root_.path("/Library/Caches/Vorna/RKPrinter/PrinterDebugData");
    std::filesystem::create_directories(folder);
    const std::filesystem::path victim = root_.dir() / "victim";
    {
        std::ofstream(victim) << "keep";
    }
    // The link takes the first capture name, so the relay has to leave it alone and move on to
    // Data-02.
    std::filesystem::create_symlink(victim, folder / "Data-01.klxpage");

    useDevice("file:///dev/null");
    RelayJob relay(kQueue);
    relay.info().capture = 1;
    relay.start();
    ASSERT_TRUE(relay.write("@ZRK SET PASSWORD=1234\r\n"));
    EXPECT_EQ(relay.finish(), 0);

    EXPECT_EQ(readFile(victim), "keep");
    const std::filesystem::path made = folder / "Data-02.klxpage";
    EXPECT_EQ(readFile(made), "@ZRK SET PASSWORD=1234\r\n");
    struct stat info {};
    // lstat looks at the entry itself, so a link under this name would not pass with the mode of
    // its target.
    ASSERT_EQ(::lstat(made.c_str(), &info), 0);
    // The mask drops the file type but keeps the set-id and sticky bits, so these must be clear as
    // well.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(RelayFlow, LaunchFileIsBigEndianWithTheMonitorSignatureForZero)
{
    useDevice("file://" + (root_.dir() / "out.prn").string());
    RelayJob relay(kQueue, 0x7F02);
    relay.info().launchMonitor = 1;
    relay.start();
    // Nothing was written to the job, yet the launch file must be there.
    EXPECT_EQ(relay.finish(), 0);

    unsigned char record[sizeof(_LaunchParam)]{};
    // Reading also deletes the file, so all checks below work on this one copy.
    ASSERT_EQ(readAndDeleteLaunchFile(record), 0);
    // Put together byte by byte, so the check gives the same result on any host: 00 00 7F 02 gives
    // 0x7F02.
    auto bigEndian = [&](size_t at) {
        return (uint32_t{record[at]} << 24) | (uint32_t{record[at + 1]} << 16) | (uint32_t{record[at + 2]} << 8) |
               record[at + 3];
    };
    EXPECT_EQ(bigEndian(0), 1u);
    EXPECT_EQ(bigEndian(4), 0x7F02u);
    // The job set no value for this field; the monitor signature stands where a zero would have
    // been.
    EXPECT_EQ(bigEndian(780), kernova::launch::kStatusMonitorSignature);
    EXPECT_STREQ(reinterpret_cast<const char*>(record + 8), kQueue);
}

}  // namespace
