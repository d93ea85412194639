// The installed tree under a private scheduler whose program and data
// folders are the tree's CUPS folders: lpinfo lists every sample model and
// our device class, lpadmin makes queues from the installed PPDs, lp prints
// to the printer simulator through our backend, and cupsfilter with a PPD
// alone writes the stream the queue sent.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "install_run.h"
#include "pdf_files.h"
#include "test_support/cupsd.h"
#include "test_support/harness_files.h"
#include "test_support/harness_rule.h"
#include "test_support/host_based_printer.h"
#include "test_support/klxpage_decoder.h"
#include "test_support/model_files.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/run_command.h"
#include "test_support/wait_budget.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPinnedTime = "1767225600";

// Two A4 pages sharing one content stream: a filled shape and a line of
// text.
pdf_files::PdfBuilder twoPages()
{
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
    const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 5 0 R /Resources << /Font "
                             "<< /F1 6 0 R >> >> >>";
    b.object(3, page);
    b.object(4, page);
    b.stream(5, "", "0 g 60 80 200 120 re f BT /F1 24 Tf 100 700 Td (Installed) Tj ET");
    b.object(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    return b;
}

// The stream without the lines that name the job's number and the user the
// filter ran as: cupsfilter numbers every job 1, and the scheduler runs the
// filter as its own user. Empty when one of them is missing.
std::string withoutJobOwner(std::string stream)
{
    for (const std::string_view key : {"@ZRK SJ ID=", "@ZRK JI ID=", "@ZRK JI SUBMISSION=", "@ZRK JI USER="}) {
        const size_t at = stream.find(key);
        const size_t end = at == std::string::npos ? at : stream.find('\n', at);
        if (end == std::string::npos) {
            return {};
        }
        stream.erase(at, end + 1 - at);
    }
    return stream;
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
        for (const auto& [name, value] : filterSettings()) {
            options.extraFilesConf += "SetEnv " + name + " " + value + "\n";
        }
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

    // What the test's programs need beyond what an installed system gives
    // them: the root inside the DESTDIR, the pinned wall time, the
    // sanitizer's settings.
    static std::vector<std::pair<std::string, std::string>> filterSettings()
    {
        return {{"VORNA_ROOT", root().string()},
                {"VORNA_PINNED_WALL_TIME", kPinnedTime},
                {"ASAN_OPTIONS", "detect_leaks=0:detect_odr_violation=0"}};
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

    // A new queue of the model on the printer; the job id of the file
    // printed there, 0 when either failed.
    static int printOnNewQueue(const std::string& queue, int model, const test_support::PrinterSim& sim,
                               const fs::path& file, const std::vector<std::string>& options = {})
    {
        const auto added =
            run({"lpadmin", "-p", queue, "-E", "-v", "tcpipvorna://127.0.0.1:" + std::to_string(sim.port()), "-m",
                 "vorna/Printer" + std::to_string(model) + ".ppd"});
        EXPECT_EQ(added.exitCode, 0) << added.err;
        return added.exitCode == 0 ? submit(queue, file, options) : 0;
    }

    // Waits until the scheduler has ended the job and the printer has read
    // every connection to its end: the tail of the stream can still be on
    // its way when the backend has exited.
    static ::testing::AssertionResult waitForEnd(int job, const test_support::PrinterSim& sim)
    {
        ::testing::AssertionResult ended = cupsd_->waitForJob(
            job, [](const test_support::Cupsd::JobStatus& s) { return s.state >= 7; }, "to end");
        return ended ? sim.waitForHangUps(test_support::WaitKind::Job) : ended;
    }

    static fs::path writePdf()
    {
        const fs::path pdf = cupsd_->dir() / "doc.pdf";
        twoPages().write(pdf);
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
    std::set<std::string> samples;
    for (const std::string& id : test_support::modelIDList(VORNA_SAMPLE_MODEL_IDS)) {
        samples.insert("vorna/Printer" + id + ".ppd");
    }
    EXPECT_EQ(ours, samples) << models.out;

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
            sim.reportStatus(state);
        }
        const int job = printOnNewQueue(c.queue, c.model, sim, pdf, c.options);
        ASSERT_NE(job, 0) << cupsd_->errorLog();
        ASSERT_TRUE(waitForEnd(job, sim));
        const std::optional<test_support::Cupsd::JobStatus> status = cupsd_->jobStatus(job);
        ASSERT_TRUE(status);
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
// knows: the filter reads the model from the file and writes the stream it
// writes under the scheduler, with the wall time pinned, but for the job's
// number and user. The conversion to the printer data's type comes from
// the installed MIME files.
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
    sim.reportStatus(state);
    const int job = printOnNewQueue("same", 179, sim, pdf);
    ASSERT_NE(job, 0);
    ASSERT_TRUE(waitForEnd(job, sim));
    const std::string sent = test_support::withoutStatusRequests(sim.received());

    // cupsfilter gives its filters a fixed environment: the settings reach
    // the installed filter through a wrapper in a program folder of its own.
    const fs::path serverBin = cupsd_->dir() / "cupsfilter-bin";
    fs::create_directories(serverBin / "filter");
    const fs::path link = *destdir_ / "usr/lib/cups/filter/pdftoklxpage";
    std::string wrapper = "#!/bin/sh\n";
    for (const auto& [name, value] : filterSettings()) {
        wrapper += "export " + name + "='" + value + "'\n";
    }
    wrapper += "exec '" + (*destdir_ / fs::read_symlink(link).relative_path()).string() + "' \"$@\"\n";
    test_support::writeTextFile(serverBin / "filter/pdftoklxpage", wrapper);
    ::chmod((serverBin / "filter/pdftoklxpage").c_str(), 0755);
    const fs::path conf = cupsd_->dir() / "cupsfilter-files.conf";
    test_support::writeTextFile(conf, test_support::readTextFile(cupsd_->dir() / "conf/cups-files.conf") +
                                          "ServerBin " + serverBin.string() + "\n");

    // The README's command: the printer data's own type reaches our filter.
    const fs::path ppd = *destdir_ / fs::path(VORNA_PPD_DIR).relative_path() / "Printer179.ppd";
    const auto alone = test_support::runCommand({cupsfilter.string(), "-c", conf.string(), "-p", ppd.string(), "-m",
                                                 "application/vnd.vorna-klxpage", pdf.string()});
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    const std::string& written = alone.out;
    EXPECT_EQ(test_support::countPrinted(written).pages, 2u) << alone.err;
    const std::string queueStream = withoutJobOwner(sent);
    ASSERT_FALSE(queueStream.empty()) << "the queue's stream names no job and user";
    EXPECT_TRUE(withoutJobOwner(written) == queueStream)
        << "cupsfilter wrote " << written.size() << " bytes, the queue sent " << sent.size();
}

// A user's job on a queue made as the README says, with a default the
// administrator set: her name, the pages, sides and size she asked for and
// the queue's default reach the printer, and the colour default the
// scheduler adds to every job leaves the queue in colour.
TEST_F(CupsInstall, AUsersJobCarriesHerNameHerAttributesAndTheQueuesDefaults)
{
    const fs::path pdf = cupsd_->dir() / "four.pdf";
    pdf_files::samePages(4, "0 g 60 80 200 120 re f", "0 0 595 842").write(pdf);
    ::chmod(pdf.c_str(), 0644);
    test_support::PrinterSim sim;
    ASSERT_TRUE(sim.running()) << sim.error();
    test_support::PrinterState state;
    state.status.statusCode = 10001;
    sim.reportStatus(state);
    const auto added = run({"lpadmin", "-p", "users", "-E", "-v",
                            "tcpipvorna://127.0.0.1:" + std::to_string(sim.port()), "-m", "vorna/Printer179.ppd"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    const auto set = run({"lpadmin", "-p", "users", "-o", "KlxpageResolution=1"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    const auto sent = run({"lp", "-d", "users", "-U", "alice", "-o", "sides=two-sided-long-edge", "-o", "media=A3",
                           "-o", "page-ranges=2-3", pdf.string()});
    ASSERT_EQ(sent.exitCode, 0) << sent.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(sent.out, m, std::regex("users-([0-9]+)"))) << sent.out;
    const int job = std::stoi(m[1]);
    ASSERT_TRUE(waitForEnd(job, sim));
    EXPECT_EQ(cupsd_->jobStatus(job).value_or(test_support::Cupsd::JobStatus{}).state, 9) << cupsd_->jobLog(job);

    const test_support::KLXPageDecoded decoded =
        test_support::decodeKLXPage(test_support::withoutStatusRequests(sim.received()));
    ASSERT_TRUE(decoded.ok) << decoded.error;
    std::string stream;
    for (const std::string& line : decoded.lines) {
        stream += line + "\n";
    }
    // A job sent on this computer names this computer.
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    const std::string machine = std::string("@ZRK JI MACHINE=\"") + host + "\"\n";
    for (const std::string& text :
         {std::string("@ZRK JI USER=\"alice\"\n"), machine, std::string("@ZRK JI PAGES=\"2\"\n"),
          std::string(" PS=A3 "), std::string("sdE 1\n"), std::string("drE 0;300;300\n"),
          std::string("@ZRK EN LA=KLX/PAGE-COLOR\n")}) {
        EXPECT_NE(stream.find(text), std::string::npos) << text << "\n" << stream.substr(0, 3000);
    }
    EXPECT_EQ(sim.printed().pages, 2u);
}

}  // namespace
