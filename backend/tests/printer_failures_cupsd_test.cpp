// Jobs that must not print, under a private scheduler: a page-language
// sample model's queue with our filter and our backend, the printer
// simulator behind it dead, hung, silent, closing or stalling. Each job
// ends with one "ERROR:" line naming the printer and what failed, says
// what it waits for while it waits, and never counts as printed. The
// backend's clock runs fast, so its time limits pass in moments. And a job
// cancelled before its first byte reaches the backend sends nothing.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "pdf_files.h"
#include "test_support/command_ppd.h"
#include "test_support/cupsd.h"
#include "test_support/harness_files.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kQueue = "failq";
constexpr const char* kFilter = "pdftoklxpage";
constexpr const char* kBackend = "tcpipvorna";
// An hour of the backend's time passes in 18 s.
constexpr int kClockRate = 200;
// A small receive buffer, so that a printer that reads nothing backs the
// job up after little data.
constexpr int kPrinterBufferBytes = 64 * 1024;
// Where the printer stops in the jobs that stop mid-way: inside the first
// page, past the job's start.
constexpr size_t kMidPageBytes = 4096;

// job-state values.
constexpr int kHeld = 4;
constexpr int kProcessing = 5;
constexpr int kCanceled = 7;
constexpr int kCompleted = 9;

// The backend's exit statuses as the scheduler logs them.
constexpr const char* kTryAgain = "stopped with status 6.";
constexpr const char* kFailed = "stopped with status 1.";

// True once the process has a handler of its own for SIGTERM.
bool catchesTerm(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigCgt:")) {
            return (std::stoull(line.substr(7), nullptr, 16) & (1ULL << (SIGTERM - 1))) != 0;
        }
    }
    return false;
}

// Pages of many small filled rectangles: several kilobytes of page
// language each.
pdf_files::PdfBuilder rectanglePages()
{
    std::string content = "0 g\n";
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 25; ++x) {
            content += std::to_string(40 + 20 * x) + " " + std::to_string(40 + 18 * y) + " 9 7 re f\n";
        }
    }
    return pdf_files::samePages(4, content, "0 0 595 842");
}

class BackendJobs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim_.running()) << sim_.error();
        test_support::Cupsd::Options options =
            test_support::Cupsd::forOurPrograms(root_, fs::path(VORNA_BACKEND), {fs::path(VORNA_FILTER)});
        options.extraFilesConf += "SetEnv VORNA_TEST_CLOCK_RATE " + std::to_string(kClockRate) + "\n";
        // One log however long the job; a job to be tried again waits
        // while the test looks at it.
        options.extraCupsdConf = "MaxLogSize 0\nErrorPolicy retry-job\nJobRetryInterval 3600\n";
        cupsd_ = std::make_unique<test_support::Cupsd>(options);
        if (!cupsd_->running()) {
            GTEST_SKIP() << "no private scheduler: " << cupsd_->error();
        }
        test_support::Cupsd::letFiltersReach(cupsd_->dir() / "cups.sock");
        dir_ = cupsd_->printFolder();
        std::string ppd = test_support::readTextFile(VORNA_SAMPLE_PPD);
        ASSERT_TRUE(test_support::nameBuiltFilter(ppd, test_support::kDocumentConversion, kFilter, VORNA_FILTER));
        ASSERT_TRUE(test_support::writeTextFile(dir_ / "queue.ppd", ppd));
        const fs::path pdf = dir_ / "pages.pdf";
        rectanglePages().write(pdf);
        fs::permissions(pdf, fs::perms::others_read, fs::perm_options::add);
    }

    // A ready printer that says so on every connection.
    void reportReady()
    {
        test_support::PrinterState printer;
        printer.status.statusCode = 10001;
        sim_.reportStatus(printer);
    }

    // Prints the document on a queue whose device is the port; the job id.
    int print(int port, const fs::path& ppd = {}) const
    {
        EXPECT_TRUE(cupsd_->addQueue(kQueue, std::string(kBackend) + "://127.0.0.1:" + std::to_string(port),
                                     ppd.empty() ? dir_ / "queue.ppd" : ppd))
            << cupsd_->error();
        const int job = cupsd_->print(kQueue, dir_ / "pages.pdf");
        EXPECT_GT(job, 0) << cupsd_->error();
        return job;
    }

    // Waits until the backend has ended and the job is no longer printing.
    ::testing::AssertionResult backendEnded(int job) const
    {
        return cupsd_->waitForJob(
            job,
            [&](const test_support::Cupsd::JobStatus& s) {
                return s.state != kProcessing && !cupsd_->processEnd(job, kBackend).empty();
            },
            "to stop processing with its backend ended");
    }

    // The job failed the one way it should: one error line that says
    // error, the states its waits showed, the backend's exit, and no
    // completion.
    void expectFailed(int job, const std::string& error, const std::vector<std::string>& states,
                      const std::string& exit) const
    {
        ASSERT_TRUE(backendEnded(job)) << cupsd_->jobLog(job);
        const std::string log = cupsd_->jobLog(job);
        // The scheduler logs the job's "ERROR:" lines at its error level.
        EXPECT_EQ(test_support::countOf(log, "] Printer failq (127.0.0.1) " + error + "\n"), 1u) << log;
        EXPECT_EQ(test_support::countOf("\n" + log, "\nE ["), 1u) << log;
        // The filter's status request before the job shows its own
        // connection to the printer.
        EXPECT_EQ(test_support::countOf(log, "] Waiting for printer failq to answer its status request\n"), 1u) << log;
        for (const std::string& state : states) {
            const size_t times = state == "connecting-to-device" ? 2 : 1;
            EXPECT_EQ(test_support::countOf(log, "STATE: +" + state), times) << state << "\n" << log;
            EXPECT_EQ(test_support::countOf(log, "STATE: -" + state), times) << state << "\n" << log;
        }
        EXPECT_EQ(cupsd_->processEnd(job, kBackend), exit) << log;
        const auto status = cupsd_->jobStatus(job);
        ASSERT_TRUE(status);
        EXPECT_NE(status->state, kCompleted) << log;
        EXPECT_EQ(test_support::countOf(log, "Job completed"), 0u) << log;
    }

    // The job waits for another try, and the printer has nothing of it.
    void expectTriedAgainLater(int job) const
    {
        const auto status = cupsd_->jobStatus(job);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->state, kHeld) << cupsd_->jobLog(job);
        EXPECT_EQ(test_support::countOf(cupsd_->jobLog(job), "Backend returned status 6 (retry job later)"), 1u)
            << cupsd_->jobLog(job);
        EXPECT_EQ(test_support::countPrinted(test_support::withoutStatusRequests(sim_.received())).jobsStarted, 0u);
    }

    test_support::TempRoot root_;
    test_support::PrinterSim sim_{{.receiveBufferBytes = kPrinterBufferBytes}};
    std::unique_ptr<test_support::Cupsd> cupsd_;
    fs::path dir_;
};

TEST_F(BackendJobs, ADeadAddressEndsWithTheJobToBeTriedAgain)
{
    int port = 0;
    {
        test_support::PrinterSim gone;
        port = gone.port();
    }
    const int job = print(port);
    ASSERT_GT(job, 0);
    expectFailed(job, "could not be reached within 30 s", {"connecting-to-device"}, kTryAgain);
    EXPECT_EQ(test_support::countOf(cupsd_->jobLog(job), "STATE: +offline-report"), 1u) << cupsd_->jobLog(job);
    expectTriedAgainLater(job);
}

// A printer that accepts connections and then answers nothing, on the
// job's connection or on one of its own.
TEST_F(BackendJobs, APrinterThatNeverAnswersItsStatusFailsBeforeTheJobGoesOut)
{
    for (const bool reads : {false, true}) {
        SCOPED_TRACE(reads ? "reads what it is sent" : "reads nothing");
        sim_.setSilent(true);
        sim_.setStalled(!reads);
        const int job = print(sim_.port());
        ASSERT_GT(job, 0);
        expectFailed(job, "did not answer its status request within 30 s", {"connecting-to-device", "timed-out"},
                     kTryAgain);
        expectTriedAgainLater(job);
        ASSERT_EQ(test_support::runCommand({"cancel", "-h", cupsd_->server(), "-a", kQueue}).exitCode, 0);
    }
}

// It answers its status on every connection but never reads the job: the
// backend waits the hour a busy printer gets, its status read every 10 s.
TEST_F(BackendJobs, APrinterThatNeverReadsFailsAfterItsHour)
{
    reportReady();
    sim_.setStalled(true);
    const int job = print(sim_.port());
    ASSERT_GT(job, 0);
    expectFailed(job, "took no data for 60 min", {"connecting-to-device", "timed-out"}, kFailed);
}

TEST_F(BackendJobs, APrinterThatStallsMidPageAndFallsSilentFails)
{
    reportReady();
    sim_.stallAt(kMidPageBytes);
    const int job = print(sim_.port());
    ASSERT_GT(job, 0);
    ASSERT_TRUE(sim_.waitForBytes(kMidPageBytes, test_support::WaitKind::Job)) << cupsd_->jobLog(job);
    // Hung: it stops answering its status too.
    sim_.setSilent(true);
    expectFailed(job, "did not answer its status request within 30 s", {"connecting-to-device", "timed-out"}, kFailed);
    const test_support::PrintedCounts printed =
        test_support::countPrinted(test_support::withoutStatusRequests(sim_.received()));
    EXPECT_EQ(printed.jobsStarted, 1u);
    EXPECT_EQ(printed.jobsEnded, 0u);
}

TEST_F(BackendJobs, APrinterThatClosesMidJobFails)
{
    reportReady();
    sim_.dropAt(kMidPageBytes);
    const int job = print(sim_.port());
    ASSERT_GT(job, 0);
    expectFailed(job, "ended the connection before it had taken the job", {"connecting-to-device"}, kFailed);
    EXPECT_EQ(test_support::countPrinted(test_support::withoutStatusRequests(sim_.received())).jobsEnded, 0u);
}

// The backend waits for the job's first byte before it opens the printer.
// A cancel that comes meanwhile, while the filter still works on its first
// page and then writes it, as ours does, leaves the printer untouched: the
// relay's start does not forget it. The filter here is a script that holds
// its page until the test opens its gate, and notes the scheduler's SIGTERM.
TEST_F(BackendJobs, AJobCancelledBeforeItsFirstByteSendsNothing)
{
    reportReady();
    // The scheduler runs no filter that others may change: the script
    // stays in a folder of its own, the gate and the note in an open one.
    const fs::path signals = dir_ / "signals";
    fs::create_directories(signals);
    ::chmod(signals.c_str(), 0777);
    const fs::path gate = signals / "gate";
    const fs::path signalled = signals / "signalled";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0666), 0);
    ::chmod(gate.c_str(), 0666);
    const fs::path script = dir_ / "gated-filter";
    std::ofstream(script) << "#!/usr/bin/python3\n"
                             "import signal, sys\n"
                             "signal.signal(signal.SIGTERM, lambda n, f: open('"
                          << signalled.string()
                          << "', 'w').close())\n"
                             "open('"
                          << gate.string()
                          << "', 'rb').read()\n"
                             "sys.stdout.buffer.write(b'\\x1b\\x01@ZRK SJ\\r\\n' + b'x' * 65536)\n";
    fs::permissions(script, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    std::string ppd = test_support::readTextFile(VORNA_SAMPLE_PPD);
    ASSERT_TRUE(test_support::nameBuiltFilter(ppd, test_support::kDocumentConversion, kFilter, script.string()));
    ASSERT_TRUE(test_support::writeTextFile(dir_ / "gated.ppd", ppd));

    const int job = print(sim_.port(), dir_ / "gated.ppd");
    ASSERT_GT(job, 0);
    // Both wait, the backend for the first byte, each with its handler.
    ASSERT_TRUE(cupsd_->waitForJob(
        job,
        [&](const auto&) {
            const pid_t backend = cupsd_->jobProcess(job, kBackend);
            const pid_t filter = cupsd_->jobProcess(job, "gated-filter");
            return backend > 0 && filter > 0 && catchesTerm(backend) && catchesTerm(filter);
        },
        "to start its filter and backend"))
        << cupsd_->jobLog(job);
    ASSERT_EQ(
        test_support::runCommand({"cancel", "-h", cupsd_->server(), std::string(kQueue) + "-" + std::to_string(job)})
            .exitCode,
        0);
    // The scheduler signals the filter and the backend together.
    ASSERT_TRUE(cupsd_->waitForJob(
        job, [&](const auto&) { return fs::exists(signalled); }, "to have its filter signalled"))
        << cupsd_->jobLog(job);
    {
        // The page comes after the cancel.
        const int open = ::open(gate.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(open, 0);
        ::close(open);
    }
    ASSERT_TRUE(cupsd_->waitForJob(
        job, [&](const auto&) { return !cupsd_->processEnd(job, kBackend).empty() && !cupsd_->processEnd(job, "gated-filter").empty(); },
        "to end its filter and backend"))
        << cupsd_->jobLog(job);
    EXPECT_EQ(sim_.connections(), 0u) << cupsd_->jobLog(job);
    EXPECT_TRUE(sim_.received().empty());
    EXPECT_EQ(cupsd_->jobStatus(job).value_or(test_support::Cupsd::JobStatus{}).state, kCanceled);
}

}  // namespace
