// The first whole job: a small vector PDF printed with lp through a private
// scheduler to a tcpipvorna:// queue of a page-language sample model (our
// filter named in its PPD, our backend in the scheduler's backend folder,
// the printer simulator behind it). The printer gets exactly the bytes of
// a standalone run of the filter to socket:// with the same job id, user,
// title and pinned wall time.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "pdf_files.h"
#include "platform/core/clock.h"
#include "platform/core/wall_time.h"
#include "test_support/cupsd.h"
#include "test_support/harness_files.h"
#include "test_support/klxpage_decoder.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/run_command.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kQueue = "pageq";
constexpr const char* kPinnedTime = "1700000000";
constexpr uint64_t kJobMillis = 60 * 1000;

std::string userName()
{
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr ? entry->pw_name : "";
}

std::string withoutStatusRequests(std::string bytes)
{
    const std::string request(test_support::StatusRequestHandler::kRequest);
    for (size_t at = bytes.find(request); at != std::string::npos; at = bytes.find(request, at)) {
        bytes.erase(at, request.size());
    }
    return bytes;
}

// Two pages of vector art: filled and stroked rectangles, a thin rule, a
// curve, a clipped triangle.
pdf_files::PdfBuilder vectorArt()
{
    pdf_files::PdfBuilder pdf;
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(2, "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /MediaBox [0 0 595 842] >>");
    pdf.object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>");
    pdf.stream(4, "",
               "0 0 1 rg 72 600 200 120 re f\n"
               "1 0 0 RG 3 w 72 400 m 300 560 l 500 420 l S\n"
               "0 g 72 300 450 0.5 re f\n"
               "0 0.5 0 RG 1 w 100 100 m 150 250 300 250 350 100 c S\n");
    pdf.object(5, "<< /Type /Page /Parent 2 0 R /Contents 6 0 R >>");
    pdf.stream(6, "",
               "q 100 100 300 300 re W n 0.8 0.2 0.2 rg 50 50 m 450 80 l 250 450 l h f Q\n"
               "0.5 g 300 600 m 500 600 l 500 700 l 300 700 l h B\n");
    return pdf;
}

class WholeJob : public ::testing::Test {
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
        test_support::PrinterState printer;
        printer.status.statusCode = 10001;
        sim_.setStatusReplies({test_support::jobLanguageStatusLine(printer)});
        const fs::path backend = fs::path(VORNA_STAGE) / "usr/lib/cups/backend/tcpipvorna";
        test_support::Cupsd::letFiltersReach(VORNA_FILTER);
        test_support::Cupsd::letFiltersReach(backend);
        test_support::Cupsd::Options options;
        options.backends = {{"tcpipvorna", backend}};
        // The filter's writer brings the job library's common functions
        // beside the relay's, as installed; the time is pinned for both runs.
        options.extraFilesConf = "SetEnv VORNA_ROOT " + root_.dir().string() +
                                 "\nSetEnv ASAN_OPTIONS detect_leaks=0:detect_odr_violation=0\n"
                                 "SetEnv " +
                                 std::string(platform::core::kPinnedWallTimeVariable) + " " + kPinnedTime + "\n";
        cupsd_ = std::make_unique<test_support::Cupsd>(options);
        if (!cupsd_->running()) {
            GTEST_SKIP() << "no private scheduler: " << cupsd_->error();
        }
        test_support::Cupsd::letFiltersReach(cupsd_->dir() / "cups.sock");
        dir_ = cupsd_->dir() / "print";
        fs::create_directories(dir_);
        ::chmod(dir_.c_str(), 0755);
        // The sample page-language model's PPD with the filter named by its path.
        std::string ppd = test_support::readTextFile(VORNA_SAMPLE_PPD);
        const std::string line = "*cupsFilter2: \"application/pdf application/vnd.vorna-klxpage 0 pdftoklxpage\"";
        const size_t at = ppd.find(line);
        ASSERT_NE(at, std::string::npos);
        ppd.replace(at, line.size(),
                    "*cupsFilter2: \"application/pdf application/vnd.vorna-klxpage 0 " + std::string(VORNA_FILTER) +
                        "\"");
        ASSERT_TRUE(test_support::writeTextFile(dir_ / "queue.ppd", ppd));
        const std::string port = std::to_string(sim_.port());
        ASSERT_TRUE(cupsd_->addQueue(kQueue, "tcpipvorna://127.0.0.1:" + port, dir_ / "queue.ppd")) << cupsd_->error();
    }

    std::string jobLog(int job) const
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

    // Polls the condition until it holds or the job's limit (a guard
    // against a hung test, not a timing) passes.
    static bool waitUntil(const std::function<bool()>& condition)
    {
        platform::core::Clock& clock = platform::core::clock();
        const uint64_t start = clock.nowMillis();
        while (!condition()) {
            if (clock.nowMillis() - start >= kJobMillis) {
                return false;
            }
            clock.sleepMillis(100);
        }
        return true;
    }

    bool completed(int job) const
    {
        const auto r = test_support::runCommand({"lpstat", "-h", cupsd_->server(), "-W", "completed", "-o", kQueue});
        return r.out.find(std::string(kQueue) + "-" + std::to_string(job) + " ") != std::string::npos;
    }

    test_support::TempRoot root_;
    test_support::PrinterSim sim_;
    std::unique_ptr<test_support::Cupsd> cupsd_;
    fs::path dir_;
};

}  // namespace

TEST_F(WholeJob, AVectorPdfReachesThePrinterAsAStandaloneRunWritesIt)
{
    const fs::path pdf = dir_ / "art.pdf";
    vectorArt().write(pdf);
    ASSERT_TRUE(pdf_files::qpdfCheck(pdf));
    ::chmod(pdf.c_str(), 0644);

    const auto lp = test_support::runCommand({"lp", "-h", cupsd_->server(), "-d", kQueue, pdf.string()});
    ASSERT_EQ(lp.exitCode, 0) << lp.err;
    std::smatch m;
    const std::regex id(std::string(kQueue) + "-([0-9]+)");
    ASSERT_TRUE(std::regex_search(lp.out, m, id)) << lp.out;
    const int job = std::stoi(m[1]);

    // The job ends with the printer's "EJ" and the scheduler's completion.
    ASSERT_TRUE(waitUntil([this] { return sim_.printed().jobsEnded >= 1; })) << jobLog(job);
    ASSERT_TRUE(waitUntil([this, job] { return completed(job); })) << jobLog(job);
    const std::string log = jobLog(job);
    EXPECT_NE(log.find("PAGE: 1 1"), std::string::npos) << log;
    EXPECT_NE(log.find("PAGE: 2 1"), std::string::npos) << log;

    const std::string viaCupsd = withoutStatusRequests(sim_.received());
    const test_support::PrintedCounts printed = test_support::countPrinted(viaCupsd);
    EXPECT_TRUE(printed.decoded);
    EXPECT_EQ(printed.jobsStarted, 1u);
    EXPECT_EQ(printed.pages, 2u);
    const test_support::KLXPageDecoded decoded = test_support::decodeKLXPage(viaCupsd);
    EXPECT_TRUE(decoded.ok) << decoded.error << " at " << decoded.errorOffset;
    EXPECT_GE(std::count(decoded.lines.begin(), decoded.lines.end(), "drpG 0;1"), 2);

    // The same job run alone, to the simulator as a plain socket printer.
    const size_t before = sim_.received().size();
    {
        const test_support::ScopedEnv printer("PRINTER", kQueue);
        const test_support::ScopedEnv device("DEVICE_URI",
                                             "socket://127.0.0.1:" + std::to_string(sim_.port()) + "?iotype=4");
        const test_support::ScopedEnv pinned(platform::core::kPinnedWallTimeVariable, kPinnedTime);
        const test_support::ScopedEnv asan("ASAN_OPTIONS", "detect_leaks=0:detect_odr_violation=0");
        // As the scheduler starts a filter: the queue's name as argv[0], and
        // the scheduler's filter user (lp when we are root), whose name the
        // job information carries.
        std::vector<std::string> argv;
        if (::getuid() == 0) {
            argv = {"setpriv", "--reuid=lp", "--regid=lp", "--clear-groups"};
        }
        const std::vector<std::string> filter = {"bash",
                                                 "-c",
                                                 std::string("exec -a ") + kQueue + " \"$0\" \"$@\"",
                                                 VORNA_FILTER,
                                                 std::to_string(job),
                                                 userName(),
                                                 "art.pdf",
                                                 "1",
                                                 "",
                                                 pdf.string()};
        argv.insert(argv.end(), filter.begin(), filter.end());
        const auto alone = test_support::runCommand(argv);
        ASSERT_EQ(alone.exitCode, 0) << alone.err;
    }
    ASSERT_TRUE(waitUntil([this] { return sim_.printed().jobsEnded >= 2; }));
    const std::string standalone = withoutStatusRequests(sim_.received().substr(before));
    EXPECT_EQ(standalone.size(), viaCupsd.size());
    EXPECT_TRUE(standalone == viaCupsd) << "the streams differ";
}
