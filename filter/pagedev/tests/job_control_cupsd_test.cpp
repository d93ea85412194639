// A job's life under a private scheduler, on a tcpipvorna:// queue of a
// page-language sample model (our filter in its PPD, our backend in the
// scheduler's backend folder, the printer simulator behind it): the states
// the scheduler shows from queueing to completion, a cancel while the job
// prints (with the printer's reset on I/O type 1), a backend killed while
// the job prints, and the printer's status texts as the queue's message.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf_files.h"
#include "platform/cf/plist.h"
#include "platform/printcore/scheduler.h"
#include "test_support/command_ppd.h"
#include "test_support/cupsd.h"
#include "test_support/harness_files.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kQueue = "ctlq";
constexpr const char* kFilter = "pdftoklxpage";
constexpr const char* kBackend = "tcpipvorna";
using test_support::WaitKind;
// A small receive buffer, so that a stalled printer backs the job up
// through the backend into the filter after little data.
constexpr int kPrinterBufferBytes = 64 * 1024;
// Pages of one shared random image: each page carries the image again, so
// that a short file makes a job far larger than every buffer on its road.
constexpr int kImagePages = 24;
constexpr int kImageSide = 256;
// Where the printer stops reading in the jobs that are stopped mid-way.
constexpr size_t kStallAtBytes = 512 * 1024;
constexpr const char* kJobEnd = "@ZRK EJ\r\n";

// job-state values.
constexpr int kPending = 3;
constexpr int kProcessing = 5;
constexpr int kStopped = 6;
constexpr int kCanceled = 7;
constexpr int kCompleted = 9;

using test_support::countOf;

// An A4 document of the given pages, each showing the same random RGB image
// over most of the sheet.
pdf_files::PdfBuilder imagePages(int pages)
{
    pdf_files::PdfBuilder pdf;
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    std::string samples;
    uint32_t seed = 3131;
    for (int i = 0; i < kImageSide * kImageSide * 3; ++i) {
        seed = seed * 1103515245u + 12345u;
        samples += static_cast<char>(seed >> 24);
    }
    const std::string side = std::to_string(kImageSide);
    pdf.stream(3,
               "/Type /XObject /Subtype /Image /Width " + side + " /Height " + side +
                   " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode",
               pdf_files::deflate(samples));
    pdf.stream(4, "/Filter /FlateDecode", pdf_files::deflate("q 30.72 0 0 30.72 48 600 cm /Im Do Q\n"));
    std::string kids;
    for (int p = 0; p < pages; ++p) {
        const int page = 10 + p;
        kids += std::to_string(page) + " 0 R ";
        pdf.object(page, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources << /XObject << /Im 3 0 R >> >> >>");
    }
    pdf.object(2,
               "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " /MediaBox [0 0 595 842] >>");
    return pdf;
}

class JobControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The backend and the filter run as the scheduler's user.
        ::chmod(root_.dir().c_str(), 0755);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_.dir())) {
            if (entry.is_directory() && !entry.is_symlink()) {
                fs::permissions(entry.path(),
                                fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec,
                                fs::perm_options::add);
            }
        }
        ASSERT_TRUE(sim_.running()) << sim_.error();
        // The printer reports its status on every connection, as the
        // filter's status request before the job waits for.
        test_support::PrinterState printer;
        printer.status.statusCode = 10001;
        sim_.reportStatus(printer);
        const fs::path backend = fs::path(VORNA_BACKEND);
        test_support::Cupsd::letFiltersReach(VORNA_FILTER);
        test_support::Cupsd::letFiltersReach(backend);
        test_support::Cupsd::Options options;
        options.backends = {{kBackend, backend}};
        // The job's lines stay in one log, however long the job.
        options.extraCupsdConf = "MaxLogSize 0\n";
        // The filter's writer brings the job library's common functions
        // beside the relay's, as installed; the status string library's
        // texts are English.
        options.extraFilesConf = "SetEnv VORNA_ROOT " + root_.dir().string() +
                                 "\nSetEnv ASAN_OPTIONS detect_leaks=0:detect_odr_violation=0\nSetEnv LANGUAGE en\n";
        cupsd_ = std::make_unique<test_support::Cupsd>(options);
        if (!cupsd_->running()) {
            GTEST_SKIP() << "no private scheduler: " << cupsd_->error();
        }
        test_support::Cupsd::letFiltersReach(cupsd_->dir() / "cups.sock");
        dir_ = cupsd_->dir() / "print";
        fs::create_directories(dir_);
        ::chmod(dir_.c_str(), 0755);
        ASSERT_TRUE(writeQueuePpd(VORNA_SAMPLE_PPD, dir_ / "queue.ppd"));
        ASSERT_TRUE(cupsd_->addQueue(kQueue, std::string(kBackend) + "://127.0.0.1:" + std::to_string(sim_.port()),
                                     dir_ / "queue.ppd"))
            << cupsd_->error();
    }

    // A sample page-language model's PPD with the filter named by its path.
    static bool writeQueuePpd(const fs::path& sample, const fs::path& to)
    {
        std::string ppd = test_support::readTextFile(sample);
        return test_support::nameBuiltFilter(ppd, test_support::kDocumentConversion, "pdftoklxpage", VORNA_FILTER) &&
               test_support::writeTextFile(to, ppd);
    }

    // Sets one key of a sample model's file below the test's root.
    void setModelKey(int id, const std::string& key, int value) const
    {
        const std::string name = "Printer" + std::to_string(id);
        const std::string file =
            std::string(VORNA_PAGELIBS) + "/Resources/" + name + ".bundle/Contents/Resources/" + name + ".xml";
        platform::cf::ReadResult model = platform::cf::readPlistFile(root_.path(file).string());
        ASSERT_TRUE(model.ok()) << file;
        model.value.set(key, platform::cf::Value(value));
        root_.writeFile(file, platform::cf::writeXmlPlist(model.value));
    }

    // A queue of a sample model's PPD behind the printer simulator.
    void addQueue(const std::string& queue, const fs::path& samplePpd)
    {
        const fs::path ppd = dir_ / (queue + ".ppd");
        ASSERT_TRUE(writeQueuePpd(samplePpd, ppd));
        ASSERT_TRUE(cupsd_->addQueue(queue, std::string(kBackend) + "://127.0.0.1:" + std::to_string(sim_.port()), ppd))
            << cupsd_->error();
    }

    // Waits until the queue's printer-state-message is the text.
    ::testing::AssertionResult queueMessageIs(int job, const std::string& queue, const std::string& want) const
    {
        // The harness points the client settings at the private scheduler.
        platform::printcore::Scheduler ipp;
        if (!ipp.connected()) {
            return ::testing::AssertionFailure() << "no connection to the scheduler";
        }
        return cupsd_->waitForJob(
            job,
            [&](const auto&) {
                const auto status = ipp.queueStatus(queue);
                return status && status->stateMessage == want;
            },
            "to have its queue show \"" + want + "\"");
    }

    void setPrinterStatus(int16_t code)
    {
        sim_.change([&](test_support::PrinterModel& m) { m.state->status.statusCode = code; });
    }

    int scheduler(std::vector<std::string> argv) const
    {
        argv.insert(argv.begin() + 1, {"-h", cupsd_->server()});
        const auto r = test_support::runCommand(argv);
        EXPECT_EQ(r.exitCode, 0) << argv[0] << ": " << r.err;
        return r.exitCode;
    }

    // Writes the document where the scheduler's user reads it.
    fs::path writePdf(const pdf_files::PdfBuilder& doc, const std::string& name) const
    {
        const fs::path pdf = dir_ / name;
        doc.write(pdf);
        ::chmod(pdf.c_str(), 0644);
        return pdf;
    }

    // Queues the file with lp; the job id, or 0.
    int print(const fs::path& pdf, const std::string& queue = kQueue) const
    {
        const int job = cupsd_->print(queue, pdf);
        EXPECT_GT(job, 0) << cupsd_->error();
        return job;
    }

    // Waits until the job has reached the state and both its processes have ended.
    bool ended(int job, int state) const
    {
        return cupsd_->waitForJob(
            job,
            [&](const test_support::Cupsd::JobStatus& s) {
                return s.state == state && !cupsd_->processEnd(job, kFilter).empty() && !cupsd_->processEnd(job, kBackend).empty();
            },
            "to reach its end state with both its processes ended");
    }

    // Starts the long image job and stops the printer's reading once part
    // of it has arrived, so that the job hangs mid-way on its printer; the
    // job id.
    int startJobAndStallThePrinter()
    {
        const int job = print(writePdf(imagePages(kImagePages), "images.pdf"));
        EXPECT_GT(job, 0);
        EXPECT_TRUE(sim_.waitForBytes(kStallAtBytes, WaitKind::Job)) << cupsd_->jobLog(job);
        sim_.setStalled(true);
        return job;
    }

    // Waits until the printer has read the job's end; false when it does not come.
    bool printerGotTheJobEnd() const
    {
        for (;;) {
            const std::string got = sim_.received();
            if (got.find(kJobEnd) != std::string::npos) {
                return true;
            }
            if (!sim_.waitForBytes(got.size() + 1, WaitKind::Job)) {
                return false;
            }
        }
    }

    // Lets the printer read again and waits until what was on its way has
    // come in (the job's processes have ended, so every sender has hung
    // up); what it got, without status requests.
    std::string resumeAndCollect()
    {
        sim_.setStalled(false);
        EXPECT_TRUE(sim_.waitForHangUps());
        return test_support::withoutStatusRequests(sim_.received());
    }

    test_support::TempRoot root_;
    test_support::PrinterSim sim_{{.receiveBufferBytes = kPrinterBufferBytes}};
    std::unique_ptr<test_support::Cupsd> cupsd_;
    fs::path dir_;
};

TEST_F(JobControl, TheJobGoesFromPendingThroughProcessingToCompletedWithItsPages)
{
    // A stopped queue holds the job.
    ASSERT_EQ(scheduler({"cupsdisable", kQueue}), 0);
    const int job = print(writePdf(imagePages(kImagePages), "images.pdf"));
    ASSERT_GT(job, 0);
    std::vector<int> seen;
    ASSERT_TRUE(cupsd_->waitForJob(
        job, [](const auto& s) { return s.state == kPending; }, "to be pending", &seen));

    // Held mid-way on its printer, the job is processing.
    ASSERT_EQ(scheduler({"cupsenable", kQueue}), 0);
    ASSERT_TRUE(sim_.waitForBytes(kStallAtBytes, WaitKind::Job)) << cupsd_->jobLog(job);
    sim_.setStalled(true);
    ASSERT_TRUE(cupsd_->waitForJob(
        job, [](const auto& s) { return s.state == kProcessing; }, "to be processing", &seen))
        << cupsd_->jobLog(job);
    sim_.setStalled(false);
    ASSERT_TRUE(ended(job, kCompleted)) << cupsd_->jobLog(job);

    const std::optional<test_support::Cupsd::JobStatus> last = cupsd_->jobStatus(job);
    ASSERT_TRUE(last);
    seen.push_back(last->state);
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{kPending, kProcessing, kCompleted}));
    EXPECT_EQ(last->impressions, kImagePages) << cupsd_->jobLog(job);
    EXPECT_EQ(cupsd_->processEnd(job, kFilter), "exited with no errors.");
    EXPECT_EQ(cupsd_->processEnd(job, kBackend), "exited with no errors.");
    // The backend may end before the printer has read its last bytes.
    ASSERT_TRUE(printerGotTheJobEnd());
    const test_support::PrintedCounts printed =
        test_support::countPrinted(test_support::withoutStatusRequests(sim_.received()));
    EXPECT_EQ(printed.pages, static_cast<size_t>(kImagePages));
    EXPECT_EQ(printed.jobsEnded, 1u);
}

TEST_F(JobControl, CancelWhilePrintingStopsTheFilterAndTheBackend)
{
    const int job = startJobAndStallThePrinter();
    ASSERT_GT(job, 0);
    ASSERT_EQ(cupsd_->jobStatus(job).value_or(test_support::Cupsd::JobStatus{}).state, kProcessing);
    ASSERT_EQ(scheduler({"cancel", std::string(kQueue) + "-" + std::to_string(job)}), 0);

    // Both processes end while the printer still reads nothing: the backend
    // drops the job's data instead of waiting for the printer.
    ASSERT_TRUE(ended(job, kCanceled)) << cupsd_->jobLog(job);
    const std::string log = cupsd_->jobLog(job);
    EXPECT_EQ(cupsd_->processEnd(job, kFilter), "exited with no errors.") << log;
    EXPECT_EQ(cupsd_->processEnd(job, kBackend), "exited with no errors.") << log;
    // The filter stopped at a page boundary, far from the end.
    EXPECT_LT(countOf(log, "PAGE: "), static_cast<size_t>(kImagePages)) << log;

    // What had reached the printer's buffer before the cancel comes in; the
    // rest of the job never does, its end included.
    const std::string got = resumeAndCollect();
    const test_support::PrintedCounts printed = test_support::countPrinted(got);
    EXPECT_EQ(printed.jobsStarted, 1u);
    EXPECT_LT(printed.pages, static_cast<size_t>(kImagePages));
    EXPECT_EQ(countOf(got, kJobEnd), 0u);
}

// A backend killed by a signal is no backend failure to the scheduler (it
// stops backends so itself); the filter's failure stops the job.
// On I/O type 1 the backend's relay tells the printer to drop the partial
// job once the cancelled data are through.
TEST_F(JobControl, CancelOnIoType1EndsWithTheResetBytes)
{
    constexpr char kReset[] = "\x1b\x01@ZRK \r\n\x1b\x01@ZRK \r\n@ZRK EJ\r\n\x1b\x01";
    const std::string reset(kReset, sizeof kReset - 1);
    ASSERT_TRUE(cupsd_->addQueue("ctlq1",
                                 std::string(kBackend) + "://127.0.0.1:" + std::to_string(sim_.port()) + "/?iotype=1",
                                 dir_ / "queue.ppd"))
        << cupsd_->error();
    const int job = print(writePdf(imagePages(kImagePages), "images.pdf"), "ctlq1");
    ASSERT_GT(job, 0);
    ASSERT_TRUE(sim_.waitForBytes(kStallAtBytes, WaitKind::Job)) << cupsd_->jobLog(job);
    sim_.setStalled(true);
    ASSERT_EQ(scheduler({"cancel", "ctlq1-" + std::to_string(job)}), 0);
    sim_.setStalled(false);
    ASSERT_TRUE(ended(job, kCanceled)) << cupsd_->jobLog(job);

    const std::string got = resumeAndCollect();
    EXPECT_EQ(countOf(got, reset), 1u);
    EXPECT_EQ(got.substr(got.size() - std::min(got.size(), reset.size())), reset);
    EXPECT_LT(test_support::countPrinted(got).pages, static_cast<size_t>(kImagePages));
}

// A model that passes the printer's status on: the backend's relay turns
// each status it reads into a "WARNING:" line, which the scheduler shows as
// the queue's printer-state-message.
TEST_F(JobControl, APrinterStatusChangeShowsAsTheQueueMessage)
{
    constexpr int16_t kReady = 10001;
    constexpr int16_t kChanged = 40021;
    constexpr const char* kStatusQueue = "statq";
    // The status string library's stand-in, laid out where the relay loads
    // the library from, in place of the staged one.
    const fs::path statlet = root_.path(VORNA_PAGELIBS) / "Statlet.framework";
    fs::create_directories(statlet);
    fs::permissions(statlet,
                    fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
    fs::remove(statlet / "Statlet");
    fs::create_symlink(STATLET_STANDIN, statlet / "Statlet");
    test_support::Cupsd::letFiltersReach(STATLET_STANDIN);
    addQueue(kStatusQueue, VORNA_PROXY_PPD);
    const auto messageIs = [&](int job, int16_t code) {
        return queueMessageIs(job, kStatusQueue, "Printer status " + std::to_string(code));
    };

    // This model's pages are smaller: twice the pages outgrow the buffers.
    const int job = print(writePdf(imagePages(2 * kImagePages), "images.pdf"), kStatusQueue);
    ASSERT_GT(job, 0);
    ASSERT_TRUE(sim_.waitForBytes(kStallAtBytes, WaitKind::Job)) << cupsd_->jobLog(job);
    sim_.setStalled(true);
    ASSERT_TRUE(messageIs(job, kReady)) << cupsd_->jobLog(job);

    // The stalled printer reports another status; the backend, waiting on
    // it, reads and passes on the new status, and again once the printer
    // reports that it has recovered.
    setPrinterStatus(kChanged);
    EXPECT_TRUE(messageIs(job, kChanged)) << cupsd_->jobLog(job);
    setPrinterStatus(kReady);
    EXPECT_TRUE(messageIs(job, kReady)) << cupsd_->jobLog(job);
    sim_.setStalled(false);
    ASSERT_TRUE(ended(job, kCompleted)) << cupsd_->jobLog(job);
}

// The staged status string library itself, for a model with status tables
// of the third generation that passes the printer's status on: the queue's
// message is the status in the model's words.
TEST_F(JobControl, TheStatusLibraryGivesTheQueueMessageOfAGeneration3Model)
{
    constexpr const char* kStatusQueue = "gen3q";
    setModelKey(197, "PrinterProxySupport", 1);
    addQueue(kStatusQueue, VORNA_GENERATION3_PPD);
    setPrinterStatus(1000);

    // This model's pages are smaller too.
    const int job = print(writePdf(imagePages(3 * kImagePages), "images.pdf"), kStatusQueue);
    ASSERT_GT(job, 0);
    ASSERT_TRUE(sim_.waitForBytes(kStallAtBytes, WaitKind::Job)) << cupsd_->jobLog(job);
    sim_.setStalled(true);
    ASSERT_TRUE(queueMessageIs(job, kStatusQueue, "Ready")) << cupsd_->jobLog(job);
    setPrinterStatus(3010);
    EXPECT_TRUE(queueMessageIs(job, kStatusQueue, "A cover is open.")) << cupsd_->jobLog(job);
    setPrinterStatus(1000);
    EXPECT_TRUE(queueMessageIs(job, kStatusQueue, "Ready")) << cupsd_->jobLog(job);
    sim_.setStalled(false);
    ASSERT_TRUE(ended(job, kCompleted)) << cupsd_->jobLog(job);
}

// The same library for a model whose status tables are of the first
// generation: it gives no text, and the relay writes no status line.
TEST_F(JobControl, AModelWithFirstGenerationTablesGetsNoStatusLine)
{
    constexpr const char* kStatusQueue = "gen1q";
    setModelKey(179, "VPWNewTableSupport", 0);
    addQueue(kStatusQueue, VORNA_PROXY_PPD);
    setPrinterStatus(3010);

    const int job = print(writePdf(imagePages(1), "one.pdf"), kStatusQueue);
    ASSERT_GT(job, 0);
    ASSERT_TRUE(ended(job, kCompleted)) << cupsd_->jobLog(job);
    const std::string log = cupsd_->jobLog(job);
    EXPECT_EQ(countOf(log, "WARNING:"), 0u) << log;
}

TEST_F(JobControl, AKilledBackendEndsTheFilterWithOneErrorAndStopsTheJob)
{
    const int job = startJobAndStallThePrinter();
    ASSERT_GT(job, 0);
    const pid_t backend = cupsd_->jobProcess(job, kBackend);
    ASSERT_GT(backend, 0) << cupsd_->jobLog(job);
    ASSERT_EQ(::kill(backend, SIGKILL), 0);

    // The filter ends at once, with one error and without waiting for a
    // printer that is not what failed.
    ASSERT_TRUE(ended(job, kStopped)) << cupsd_->jobLog(job);
    const std::string log = cupsd_->jobLog(job);
    EXPECT_NE(cupsd_->processEnd(job, kBackend).find("signal 9"), std::string::npos) << log;
    EXPECT_EQ(cupsd_->processEnd(job, kFilter), "stopped with status 1.") << log;
    // The error line, and the scheduler's copy of it as the job's message.
    EXPECT_EQ(countOf(log, "The print data could not be written to standard output"), 2u) << log;
    EXPECT_EQ(countOf(log, "did not take the job"), 0u) << log;
    EXPECT_EQ(countOf(log, "printer_not_responding"), 0u) << log;
    EXPECT_LT(countOf(log, "PAGE: "), static_cast<size_t>(kImagePages)) << log;
    resumeAndCollect();

    // The queue goes on: the next job prints whole.
    const int next = print(writePdf(imagePages(1), "one.pdf"));
    ASSERT_TRUE(ended(next, kCompleted)) << cupsd_->jobLog(next);
}

}  // namespace
