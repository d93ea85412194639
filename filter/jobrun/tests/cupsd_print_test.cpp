// The filter under a private cupsd: a queue whose PPD names the filter
// (built with the recording device), its printer stream read from a FIFO.
// lp of each fixture walks the pages in order; cancel stops after the side
// in hand; a mode without a device and a file that is no PDF end with an
// "ERROR:" line.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>

#include "page_tree_fixtures.h"
#include "test_support/command_ppd.h"
#include "test_support/cupsd.h"
#include "test_support/harness_files.h"
#include "test_support/harness_rule.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"
#include "test_support/wait_until.h"

namespace fs = std::filesystem;

namespace {

using test_support::WaitKind;

class CupsdPrint : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root_ = new test_support::TempRoot;
        test_support::Cupsd::Options options;
        // The filter loads the staged common framework beside the linked
        // one: both carry the common objects, as installed, which ASan would
        // report as duplicate globals.
        options.extraFilesConf = "SetEnv VORNA_ROOT " + root_->dir().string() +
                                 "\nSetEnv ASAN_OPTIONS detect_leaks=0:detect_odr_violation=0\n";
        cupsd_ = new test_support::Cupsd(options);
    }
    static void TearDownTestSuite()
    {
        delete cupsd_;
        cupsd_ = nullptr;
        delete root_;
        root_ = nullptr;
    }

    void SetUp() override
    {
        if (!cupsd_->running()) {
            VORNA_SKIP_OR_FAIL("cupsd cannot run here: " << cupsd_->error());
        }
        // The filter runs as the scheduler's user: it reads the root's model
        // files and asks the scheduler for the queue's PPD on its socket.
        test_support::Cupsd::letFiltersReach(VORNA_RECORDING_FILTER);
        test_support::Cupsd::letFiltersReach(root_->dir() / "Library");
        test_support::Cupsd::letFiltersReach(cupsd_->dir() / "cups.sock");
        dir_ = cupsd_->dir() / "print";
        fs::create_directories(dir_);
        ::chmod(dir_.c_str(), 0777);
        fifo_ = dir_ / "printer.fifo";
        fs::remove(fifo_);
        ASSERT_EQ(::mkfifo(fifo_.c_str(), 0666), 0);
        // The sample PPD with the filter named by its path.
        std::string ppd = test_support::readTextFile(VORNA_SAMPLE_PPD);
        ASSERT_TRUE(test_support::nameBuiltFilter(ppd, test_support::kDocumentConversion, "pdftoklxpage",
                                                  VORNA_RECORDING_FILTER));
        ASSERT_TRUE(test_support::writeTextFile(dir_ / "queue.ppd", ppd));
        ASSERT_TRUE(cupsd_->addQueue("rec", "file://" + fifo_.string(), dir_ / "queue.ppd")) << cupsd_->error();
        // A failing job must not stop the queue for the next.
        ASSERT_EQ(test_support::runCommand({"lpadmin", "-p", "rec", "-o", "printer-error-policy=abort-job"}).exitCode,
                  0);
        readFd_ = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(readFd_, 0);
    }
    void TearDown() override
    {
        if (readFd_ >= 0) {
            ::close(readFd_);
        }
    }

    // Submits the file; the job id.
    int submit(const fs::path& file, const std::vector<std::string>& options = {})
    {
        std::vector<std::string> argv = {"lp", "-d", "rec"};
        for (const std::string& o : options) {
            argv.push_back("-o");
            argv.push_back(o);
        }
        argv.push_back(file.string());
        const auto r = test_support::runCommand(argv);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::smatch m;
        const std::regex id("rec-([0-9]+)");
        return std::regex_search(r.out, m, id) ? std::stoi(m[1]) : 0;
    }

    // What the printer stream holds now, without waiting.
    std::string drainStream()
    {
        std::string out;
        char buf[4096];
        for (ssize_t n; (n = ::read(readFd_, buf, sizeof buf)) > 0;) {
            out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }

    // The printer stream up to the writer's close, or until stop is seen
    // (stop empty: the close), within a job's wait budget.
    std::string readStream(const std::string& stop = {})
    {
        std::string out;
        bool opened = false;
        const test_support::WaitBudget budget(WaitKind::Job);
        while (!budget.ranOut()) {
            pollfd p{readFd_, POLLIN, 0};
            if (::poll(&p, 1, std::min(200, budget.leftMillis())) < 0) {
                break;
            }
            char buf[4096];
            const ssize_t n = ::read(readFd_, buf, sizeof buf);
            if (n > 0) {
                opened = true;
                out.append(buf, static_cast<size_t>(n));
                if (!stop.empty() && out.find(stop) != std::string::npos) {
                    return out;
                }
            } else if (n == 0 && opened) {
                return out;  // the writer closed
            }
        }
        ADD_FAILURE() << budget.ranOutMessage(
            stop.empty() ? "the printer stream to close" : "\"" + stop + "\" in the printer stream", out);
        return out;
    }

    // The filter's report in the scheduler's log for the job.
    std::string jobLog(int job)
    {
        const std::string tag = "[Job " + std::to_string(job) + "]";
        std::string lines;
        std::istringstream in(cupsd_->errorLog());
        for (std::string l; std::getline(in, l);) {
            if (l.find(tag) != std::string::npos) {
                lines += l + "\n";
            }
        }
        return lines;
    }

    // Until the scheduler has logged the filter's end.
    ::testing::AssertionResult waitJobEnd(int job)
    {
        const std::regex ended("pdftoklxpage_recording\\) (exited|stopped|crashed)");
        return test_support::waitUntil(
            WaitKind::Job, "the filter of job " + std::to_string(job) + " to end",
            [&] { return std::regex_search(jobLog(job), ended); },
            [&] { return cupsd_->describeJob(job) + "; its log ends:\n" + cupsd_->jobLogTail(job); });
    }

    static test_support::TempRoot* root_;
    static test_support::Cupsd* cupsd_;
    fs::path dir_;
    fs::path fifo_;
    int readFd_ = -1;
};

test_support::TempRoot* CupsdPrint::root_ = nullptr;
test_support::Cupsd* CupsdPrint::cupsd_ = nullptr;

std::string startedPages(const std::string& log)
{
    std::string out;
    std::istringstream in(log);
    for (std::string l; std::getline(in, l);) {
        if (l.rfind("startPage ", 0) == 0) {
            out += l.substr(10, l.find(' ', 10) - 10) + " ";
        }
    }
    return out;
}

int countOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

TEST_F(CupsdPrint, EachFixtureWalksItsPagesInOrder)
{
    for (const auto& f : page_tree_fixtures::handWritten()) {
        SCOPED_TRACE(f.name);
        const fs::path file = page_tree_fixtures::write(f, dir_);
        const int job = submit(file);
        ASSERT_TRUE(waitJobEnd(job));
        const std::string stream = drainStream();
        std::string want;
        const int pages = f.name == "inherit.pdf"       ? 3
                          : f.name == "grandparent.pdf" ? 2
                          : f.name == "rotate.pdf"      ? 4
                          : f.name == "cropbox.pdf"     ? 6
                          : f.name == "deep.pdf"        ? 1
                          : f.name == "mixed.pdf"       ? 3
                                                        : 2;
        for (int p = 1; p <= pages; ++p) {
            want += std::to_string(p) + " ";
        }
        EXPECT_EQ(startedPages(stream), want) << stream << jobLog(job);
        // Every page's content is interpreted: one blue rectangle each.
        EXPECT_EQ(countOf(stream, "\nfill [DeviceRGB 0 0 1"), pages) << stream;
        EXPECT_NE(jobLog(job).find("exited with no errors"), std::string::npos) << jobLog(job);
        // The filter, running as the scheduler's user, reads the queue's PPD
        // and finds its model.
        EXPECT_EQ(jobLog(job).find("PPGetDependEnvironment error"), std::string::npos) << jobLog(job);
    }
}

TEST_F(CupsdPrint, CancelStopsAfterTheSideInHand)
{
    const fs::path file = dir_ / "five.pdf";
    page_tree_fixtures::flat(5).write(file);
    const int job = submit(file, {"recording-hold-page=2"});
    std::string stream = readStream("startPage 2");
    ASSERT_EQ(test_support::runCommand({"cancel", "rec-" + std::to_string(job)}).exitCode, 0);
    stream += readStream();
    ASSERT_TRUE(waitJobEnd(job));
    EXPECT_EQ(startedPages(stream), "1 2 ") << stream;
    EXPECT_NE(jobLog(job).find("pdftoklxpage_recording) exited with no errors"), std::string::npos) << jobLog(job);
    // Page 2 stops at the first operator that sees the cancel: nothing
    // drawn, every saved state given back, the page ended.
    const std::string tail = stream.substr(stream.rfind("updateBlendMode"));
    EXPECT_EQ(countOf(tail, "saveState"), countOf(tail, "restoreState")) << tail;
    EXPECT_TRUE(tail.ends_with("restoreState\nendPage state\n")) << tail;
    EXPECT_EQ(countOf(stream.substr(stream.rfind("startPage 2")), "fill"), 0) << stream;
}

TEST_F(CupsdPrint, AModeWithoutADeviceAndAFileThatIsNoPdfEndWithAnError)
{
    const fs::path pdf = dir_ / "one.pdf";
    page_tree_fixtures::flat(1).write(pdf);
    int job = submit(pdf, {"recording-modes=none"});
    ASSERT_TRUE(waitJobEnd(job));
    EXPECT_TRUE(std::regex_search(jobLog(job), std::regex("print mode [0-9]+ is not available"))) << jobLog(job);
    EXPECT_NE(jobLog(job).find("stopped with status 1"), std::string::npos) << jobLog(job);

    const fs::path text = dir_ / "letter.pdf";
    ASSERT_TRUE(test_support::writeTextFile(text, "Dear printer,\nthis is not a PDF.\n"));
    job = submit(text, {"document-format=application/pdf"});
    ASSERT_TRUE(waitJobEnd(job));
    EXPECT_NE(jobLog(job).find("the document is not a readable PDF file"), std::string::npos) << jobLog(job);
}

}  // namespace
