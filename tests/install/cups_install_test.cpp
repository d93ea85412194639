// The installed tree under a private scheduler whose program and data
// folders are the tree's CUPS folders: lpinfo lists every sample model and
// our device class, lpadmin makes queues from the installed PPDs, lp prints
// to the printer simulator through our backend, and cupsfilter with a PPD
// alone writes the stream the queue sent.

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install_run.h"
#include "test_support/cupsd.h"
#include "test_support/harness_files.h"
#include "test_support/harness_rule.h"
#include "test_support/host_based_printer.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/run_command.h"

namespace fs = std::filesystem;

namespace {

constexpr auto kJobLimit = std::chrono::seconds(120);
constexpr const char* kPinnedTime = "1767225600";
constexpr const char* kFrameworkDirs[] = {VORNA_FRAMEWORK_DIRS};

// A small two-page PDF with a filled shape and a line of text per page.
std::string twoPagePdf()
{
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 5 0 R /Resources << /Font << /F1 6 0 R >> >> >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 5 0 R /Resources << /Font << /F1 6 0 R >> >> >>",
    };
    const std::string content = "0 g 60 80 200 120 re f BT /F1 24 Tf 100 700 Td (Installed) Tj ET";
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[24];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

std::string withoutStatusRequests(std::string bytes)
{
    const std::string request(test_support::StatusRequestHandler::kRequest);
    for (size_t at = bytes.find(request); at != std::string::npos; at = bytes.find(request, at)) {
        bytes.erase(at, request.size());
    }
    return bytes;
}

class CupsInstall : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        destdir_ = new fs::path(test_support::makeTempFolder("vorna-cups-install"));
        install_error_ = new std::string(install_run::installInto(*destdir_));
        if (!install_error_->empty()) {
            return;
        }
        // The scheduler's user runs the filter and backend from the tree.
        ::chmod(destdir_->c_str(), 0755);
        test_support::Cupsd::letFiltersReach(*destdir_ / "x");
        test_support::Cupsd::Options options;
        options.installedTree = *destdir_;
        options.extraFilesConf = "SetEnv VORNA_ROOT " + root().string() + "\nSetEnv LD_LIBRARY_PATH " +
                                 libraryPath() + "\nSetEnv VORNA_PINNED_WALL_TIME " + kPinnedTime +
                                 "\nSetEnv ASAN_OPTIONS detect_leaks=0:detect_odr_violation=0\n";
        cupsd_ = new test_support::Cupsd(options);
    }
    static void TearDownTestSuite()
    {
        delete cupsd_;
        cupsd_ = nullptr;
        if (destdir_ != nullptr) {
            fs::remove_all(*destdir_);
        }
        delete destdir_;
        delete install_error_;
    }

    void SetUp() override
    {
        ASSERT_EQ(*install_error_, "");
        if (!cupsd_->running()) {
            VORNA_SKIP_OR_FAIL("cupsd cannot run here: " << cupsd_->error());
        }
        if (test_support::Cupsd::cupsHelper("cups-driverd").empty()) {
            VORNA_SKIP_OR_FAIL("no cups-driverd (package cups, or scripts/bootstrap)");
        }
    }

    static fs::path root() { return *destdir_ / fs::path(VORNA_INSTALL_ROOT).relative_path(); }

    // The installed frameworks' folders: the tree's binaries find them there
    // rather than below the root they were built for.
    static std::string libraryPath()
    {
        std::string path;
        for (const char* dir : kFrameworkDirs) {
            path += (path.empty() ? "" : ":") + (root() / dir).string();
        }
        return path;
    }

    static test_support::CommandResult run(std::vector<std::string> argv)
    {
        argv.insert(argv.begin() + 1, {"-h", cupsd_->server()});
        return test_support::runCommand(argv);
    }

    // lp of the file; the job id, 0 when lp failed.
    static int submit(const std::string& queue, const fs::path& file, const std::vector<std::string>& options)
    {
        std::vector<std::string> argv = {"lp", "-d", queue};
        for (const std::string& o : options) {
            argv.insert(argv.end(), {"-o", o});
        }
        argv.push_back(file.string());
        const auto r = run(argv);
        std::smatch m;
        const std::regex id(queue + "-([0-9]+)");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.exitCode == 0 && std::regex_search(r.out, m, id) ? std::stoi(m[1]) : 0;
    }

    static fs::path writePdf()
    {
        const fs::path pdf = cupsd_->dir() / "doc.pdf";
        test_support::writeTextFile(pdf, twoPagePdf());
        ::chmod(pdf.c_str(), 0644);
        return pdf;
    }

    static fs::path* destdir_;
    static std::string* install_error_;
    static test_support::Cupsd* cupsd_;
};

fs::path* CupsInstall::destdir_ = nullptr;
std::string* CupsInstall::install_error_ = nullptr;
test_support::Cupsd* CupsInstall::cupsd_ = nullptr;

TEST_F(CupsInstall, LpinfoListsEverySampleModelAndOurNetworkBackend)
{
    const auto models = run({"lpinfo", "-m"});
    ASSERT_EQ(models.exitCode, 0) << models.err;
    std::set<std::string> ours;
    const std::regex line("(^|\n)(vorna/Printer[0-9]+\\.ppd) ");
    for (std::sregex_iterator it(models.out.begin(), models.out.end(), line), end; it != end; ++it) {
        ours.insert((*it)[2].str());
    }
    EXPECT_EQ(ours.size(), 17u) << models.out;
    EXPECT_TRUE(ours.count("vorna/Printer179.ppd"));

    const auto devices = run({"lpinfo", "-v"});
    ASSERT_EQ(devices.exitCode, 0) << devices.err;
    EXPECT_NE(devices.out.find("network tcpipvorna\n"), std::string::npos) << devices.out;
}

TEST_F(CupsInstall, AQueueFromAnInstalledPpdPrintsToThePrinterAndCompletesWithItsPages)
{
    struct Case {
        const char* queue;
        int model;
        std::vector<std::string> options;
        bool hostBased;
    };
    const Case cases[] = {
        {"pagelanguage", 179, {}, false},
        {"hostbased", 170, {"KlxpagePrintingMode=4", "KlxpageModeMono=1"}, true},
    };
    const fs::path pdf = writePdf();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue);
        test_support::PrinterSim sim;
        ASSERT_TRUE(sim.running()) << sim.error();
        auto printer = std::make_shared<test_support::HostBasedPrinter>(test_support::PrinterKind::HostBased01);
        if (c.hostBased) {
            sim.addHandler(std::make_unique<test_support::HostBasedJobHandler>(printer));
        } else {
            test_support::PrinterState state;
            state.status.statusCode = 10001;
            sim.setStatusReplies({test_support::jobLanguageStatusLine(state)});
        }
        const std::string ppd = "vorna/Printer" + std::to_string(c.model) + ".ppd";
        const auto added = run({"lpadmin", "-p", c.queue, "-E", "-v",
                                "tcpipvorna://127.0.0.1:" + std::to_string(sim.port()), "-m", ppd});
        ASSERT_EQ(added.exitCode, 0) << added.err << cupsd_->errorLog();
        const int job = submit(c.queue, pdf, c.options);
        ASSERT_NE(job, 0);
        const bool done = cupsd_->waitForJob(
            job, [](const test_support::Cupsd::JobStatus& s) { return s.state >= 7; }, kJobLimit);
        const std::optional<test_support::Cupsd::JobStatus> status = cupsd_->jobStatus(job);
        ASSERT_TRUE(done && status) << cupsd_->jobLog(job);
        EXPECT_EQ(status->state, 9) << cupsd_->jobLog(job);
        EXPECT_EQ(status->impressions, 2) << cupsd_->jobLog(job);
        if (c.hostBased) {
            EXPECT_EQ(printer->printedPages.size(), 2u);
        } else {
            EXPECT_EQ(sim.printed().pages, 2u);
            EXPECT_EQ(sim.printed().jobsEnded, 1u);
        }
    }
}

// cupsfilter gives the filter the PPD in $PPD and no queue the scheduler
// knows: the filter reads the model from the file and writes the same
// stream as under the scheduler, with the wall time pinned.
TEST_F(CupsInstall, CupsfilterWithThePpdAloneWritesTheStreamTheQueueSent)
{
    const fs::path cupsfilter = test_support::Cupsd::cupsHelper("cupsfilter");
    if (cupsfilter.empty()) {
        VORNA_SKIP_OR_FAIL("no cupsfilter (package cups, or scripts/bootstrap)");
    }
    const fs::path pdf = writePdf();
    test_support::PrinterSim sim;
    ASSERT_TRUE(sim.running()) << sim.error();
    test_support::PrinterState state;
    state.status.statusCode = 10001;
    sim.setStatusReplies({test_support::jobLanguageStatusLine(state)});
    const auto added = run({"lpadmin", "-p", "same", "-E", "-v",
                            "tcpipvorna://127.0.0.1:" + std::to_string(sim.port()), "-m", "vorna/Printer179.ppd"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    const int job = submit("same", pdf, {});
    ASSERT_NE(job, 0);
    ASSERT_TRUE(sim.waitFor([&] { return sim.printed().jobsEnded == 1; }, kJobLimit)) << cupsd_->jobLog(job);
    ASSERT_TRUE(cupsd_->waitForJob(
        job, [](const test_support::Cupsd::JobStatus& s) { return s.state >= 7; }, kJobLimit));
    const std::string sent = withoutStatusRequests(sim.received());

    const fs::path ppd = *destdir_ / "usr/share/ppd/vorna/Printer179.ppd";
    const fs::path out = cupsd_->dir() / "cupsfilter.out";
    const auto alone = test_support::runCommand(
        {"env", "VORNA_ROOT=" + root().string(), "LD_LIBRARY_PATH=" + libraryPath(),
         std::string("VORNA_PINNED_WALL_TIME=") + kPinnedTime, "ASAN_OPTIONS=detect_leaks=0:detect_odr_violation=0",
         "sh", "-c", "exec \"$0\" -c \"$1\" -p \"$2\" -m printer/foo -e \"$3\" > \"$4\"", cupsfilter.string(),
         (cupsd_->dir() / "conf/cups-files.conf").string(), ppd.string(), pdf.string(), out.string()});
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    const std::string written = test_support::readTextFile(out);
    EXPECT_EQ(test_support::countPrinted(written).pages, 2u) << alone.err;
    EXPECT_TRUE(written == sent) << "cupsfilter wrote " << written.size() << " bytes, the queue sent " << sent.size();
}

}  // namespace
