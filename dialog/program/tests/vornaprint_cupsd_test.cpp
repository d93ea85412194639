// vornaprint's window over the real print core: a private scheduler with a
// queue of a page-language sample model (the filter named in its PPD, our
// backend, the printer simulator behind it). Print sends the job with the
// dialog's options to the filter, which drives the printer; Save as
// Defaults keeps the settings for the next window; a preset puts them back.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cmm_standin/stage_cmm_standin.h"
#include "dialog/program/print_window.h"
#include "pdf_files.h"
#include "platform/cf/url.h"
#include "platform/printcore/printer.h"
#include "platform/ui/main_loop.h"
#include "program_marks.h"
#include "program_samples.h"
#include "test_support/cupsd.h"
#include "test_support/harness_files.h"
#include "test_support/harness_rule.h"
#include "test_support/host_based_printer.h"
#include "test_support/klxpage_decoder.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/recording_views.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"
#include "test_support/wait_budget.h"

namespace fs = std::filesystem;

namespace {

using dialog::program::BoundPlugIn;
using dialog::program::CommandLine;
using dialog::program::PrintWindow;
using program_test::choice;

constexpr const char* kQueue = "office";
// A model with the confidential print pane.
constexpr const char* kSecureQueue = "secure";
// A model whose stamp pane makes stamps of the user's own.
constexpr const char* kStampQueue = "stamp";

// Two pages, so that duplex has a back side.
pdf_files::PdfBuilder twoPages()
{
    pdf_files::PdfBuilder pdf;
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 595 842] >>");
    pdf.object(3, "<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>");
    pdf.object(4, "<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>");
    pdf.stream(5, "", "0 0 1 rg 72 600 200 120 re f\n");
    return pdf;
}

// The decoded lines of the last job the printer received, one a line.
std::string lastJobLines(const std::string& received)
{
    const size_t start = received.rfind("@ZRK SJ");
    const test_support::KLXPageDecoded decoded =
        test_support::decodeKLXPage(start != std::string::npos ? received.substr(start) : std::string());
    std::string lines;
    for (const std::string& line : decoded.lines) {
        lines += line + "\n";
    }
    return lines + (decoded.ok ? "" : "undecoded: " + decoded.error + "\n");
}

// The decoded lines without the job's header lines (its number, time and
// document name differ from job to job).
std::string pageLines(const std::string& lines)
{
    std::istringstream in(lines);
    std::string pages;
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("@ZRK")) {
            pages += line + "\n";
        }
    }
    return pages;
}

class VornaprintRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root_ = std::make_unique<test_support::TempRoot>();
        root_->setOSVersion("10.15.7");
        // Run as root, the client library keeps a user's defaults in its
        // server folder: a private one, before any of its calls.
        const fs::path serverRoot = root_->dir() / "cups-client";
        fs::create_directories(serverRoot);
        clientRoot_ = std::make_unique<test_support::ScopedEnv>("CUPS_SERVERROOT", serverRoot.string());
        home_ = std::make_unique<test_support::ScopedEnv>("HOME", root_->dir().string());
        // The confidential queue's model renders on the host.
        cmm_standin::stageCMMStandin(*root_, "cmm_standin", "CMMRV", "2.10");
        hostBasedSim_ = std::make_unique<test_support::PrinterSim>();
        hostBasedSim_->addHandler(std::make_unique<test_support::HostBasedJobHandler>(
            std::make_shared<test_support::HostBasedPrinter>(test_support::PrinterKind::HostBased02)));
        sim_ = std::make_unique<test_support::PrinterSim>();
        test_support::PrinterState printer;
        printer.status.statusCode = 10001;
        sim_->setStatusReplies({test_support::jobLanguageStatusLine(printer)});
        cupsd_ = std::make_unique<test_support::Cupsd>(
            test_support::Cupsd::forOurPrograms(*root_, VORNA_BACKEND, {VORNA_FILTER, VORNA_CMDFILT}));
        if (!cupsd_->running() || !sim_->running() || !hostBasedSim_->running()) {
            return;
        }
        const fs::path document = root_->dir() / "doc.pdf";
        twoPages().write(document);
        ::chmod(document.c_str(), 0644);
        ready_ = addQueue(kQueue, 179, "tcpipvorna://127.0.0.1:" + std::to_string(sim_->port())) &&
                 addQueue(kSecureQueue, 167,
                          "tcpipvorna://127.0.0.1:" + std::to_string(hostBasedSim_->port()) + "/?iotype=1") &&
                 addQueue(kStampQueue, 165, "tcpipvorna://127.0.0.1:" + std::to_string(sim_->port()), {});
    }

    // A queue of the sample model with its units installed (the duplex unit
    // and disk unless told otherwise), the filter named by its path, the
    // printer simulator behind it.
    static bool addQueue(const std::string& name, int model, const std::string& device,
                         const std::vector<std::string>& units = {"Duplex", "HDDUnit"})
    {
        std::string ppd = program_test::samplePpd(model);
        const std::string filter = "*cupsFilter2: \"application/pdf application/vnd.vorna-klxpage 0 pdftoklxpage\"";
        for (const std::string& unit : units) {
            const std::string none = "*DefaultInstallable" + unit + ": 0";
            if (ppd.find(none) == std::string::npos) {
                return false;
            }
            ppd.replace(ppd.find(none), none.size(), "*DefaultInstallable" + unit + ": 1");
        }
        if (ppd.find(filter) == std::string::npos) {
            return false;
        }
        ppd.replace(ppd.find(filter), filter.size(),
                    "*cupsFilter2: \"application/pdf application/vnd.vorna-klxpage 0 " + std::string(VORNA_FILTER) +
                        "\"");
        // The window keeps the queue's marks and printer information through
        // a command job of the command filter.
        const std::string command = "*cupsFilter2: \"application/vnd.cups-command application/octet-stream 0 Cmdfilt\"";
        if (ppd.find(command) == std::string::npos) {
            return false;
        }
        ppd.replace(ppd.find(command), command.size(),
                    "*cupsFilter2: \"application/vnd.cups-command application/octet-stream 0 " +
                        std::string(VORNA_CMDFILT) + "\"");
        const fs::path ppdFile = root_->dir() / (name + ".ppd");
        return test_support::writeTextFile(ppdFile, ppd) && cupsd_->addQueue(name, device, ppdFile);
    }

    static void TearDownTestSuite()
    {
        cupsd_.reset();
        sim_.reset();
        hostBasedSim_.reset();
        home_.reset();
        clientRoot_.reset();
        root_.reset();
    }

    void SetUp() override
    {
        if (!cupsd_->running()) {
            VORNA_SKIP_OR_FAIL("no private scheduler: " << cupsd_->error());
        }
        ASSERT_TRUE(ready_ && sim_->running()) << cupsd_->error() << sim_->error();
        std::string error;
        bound_ = BoundPlugIn::load(root_->path(program_test::kPlugin).string(), views_, loop_, error);
        ASSERT_NE(bound_, nullptr) << error;
    }

    std::unique_ptr<PrintWindow> open(std::vector<std::pair<std::string, std::string>> options,
                                      std::optional<dialog::program::PresetStore> presets = std::nullopt,
                                      const char* queue = kQueue)
    {
        views_.clear();
        CommandLine command{
            .queue = queue, .options = std::move(options), .files = {(root_->dir() / "doc.pdf").string()}};
        std::string error;
        std::unique_ptr<PrintWindow> window =
            PrintWindow::open(views_, loop_, platform::printcore::printCore(), *bound_, std::move(command), error,
                              std::nullopt, std::move(presets));
        EXPECT_NE(window, nullptr) << error;
        if (window) {
            window->window().show();
        }
        return window;
    }

    // Print and Save as Defaults answer from their worker: turns the loop
    // until the answer arrived (the preview's own work runs meanwhile; the
    // budget guards against a hung scheduler).
    void settle(const PrintWindow& window)
    {
        const test_support::WaitBudget budget(test_support::WaitKind::Job);
        while (window.isBusy()) {
            ASSERT_TRUE(loop_.waitForWork(budget.leftMillis())) << budget.ranOutMessage("the worker to answer");
            loop_.runPending();
        }
    }

    // Presses Print and waits until the printer has the whole job; its id
    // (the scheduler numbers the jobs of all its queues in turn). Before it
    // the window may keep the queue's marks and printer information through
    // a command job of the command filter; that one must end well too.
    int printAndWait(const PrintWindow& window, const char* queue = kQueue)
    {
        const auto jobsSoFar = [] {
            return cupsd_->jobCount(kQueue) + cupsd_->jobCount(kSecureQueue) + cupsd_->jobCount(kStampQueue);
        };
        const int first = jobsSoFar() + 1;
        const int before = cupsd_->jobCount(queue);
        views_.click("PrintButton");
        settle(window);
        const int last = jobsSoFar();
        EXPECT_EQ(cupsd_->jobCount(queue) - before, last - first + 1) << "every job went to the queue";
        int job = 0;
        int printJobs = 0;
        for (int id = first; id <= last; ++id) {
            EXPECT_TRUE(cupsd_->waitForJob(
                id, [](const test_support::Cupsd::JobStatus& status) { return status.state >= 6; }, "to end"));
            const auto status = cupsd_->jobStatus(id);
            EXPECT_TRUE(status && status->state == 9) << cupsd_->describeJob(id) << "\n" << cupsd_->jobLogTail(id, 40);
            if (cupsd_->jobAttributes(id)["job-name"] != "Saving Printer Setting") {
                job = id;
                ++printJobs;
            }
        }
        EXPECT_EQ(printJobs, 1) << "one print job went out";
        return job;
    }

    // Prints from the queue's window without a stamp, then with the stamp
    // the action adds: the stamped job goes out with the stamp on, names
    // its whole file (of the extension), and its pages differ from the
    // plain ones.
    void expectStampOnThePages(const char* queue, const std::function<bool()>& addStamp, std::string_view extension)
    {
        std::string plain;
        {
            const auto window = open({}, std::nullopt, queue);
            ASSERT_NE(window, nullptr);
            printAndWait(*window, queue);
            plain = pageLines(lastJobLines(sim_->received()));
        }
        const auto window = open({}, std::nullopt, queue);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(addStamp()) << views_.text();
        const int job = printAndWait(*window, queue);
        EXPECT_EQ(window->result(), 0);
        std::map<std::string, std::string> attributes = cupsd_->jobAttributes(job);
        EXPECT_EQ(attributes["KlxpageStampMarkSwitch"], "1");
        const std::optional<std::string> file = platform::cf::pathFromFileURL(attributes["KlxpageStampMarkFile"]);
        ASSERT_TRUE(file.has_value()) << attributes["KlxpageStampMarkFile"];
        EXPECT_EQ(fs::path(*file).extension(), extension);
        EXPECT_EQ(program_test::markFileFault(*file), "");
        const std::string marked = pageLines(lastJobLines(sim_->received()));
        EXPECT_EQ(marked.find("undecoded"), std::string::npos) << marked;
        EXPECT_NE(marked, plain) << "the stamp is on the pages";
    }

    static inline std::unique_ptr<test_support::TempRoot> root_;
    static inline std::unique_ptr<test_support::ScopedEnv> clientRoot_;
    static inline std::unique_ptr<test_support::ScopedEnv> home_;
    static inline std::unique_ptr<test_support::PrinterSim> sim_;
    static inline std::unique_ptr<test_support::PrinterSim> hostBasedSim_;
    static inline std::unique_ptr<test_support::Cupsd> cupsd_;
    static inline bool ready_ = false;

    platform::ui::MainLoop loop_;
    test_support::RecordingViews views_;
    std::unique_ptr<BoundPlugIn> bound_;
};

TEST_F(VornaprintRoad, PrintSendsTheDialogsOptionsAndThePrinterPrintsBothSides)
{
    const auto window = open({{"KlxpageDuplex", "1"}, {"KlxpageUserName", "abc"}});
    ASSERT_NE(window, nullptr);
    views_.type("Copies", "2");
    const std::vector<platform::printcore::JobOption> sent = window->jobOptions();
    const int job = printAndWait(*window);
    EXPECT_EQ(window->result(), 0);

    // The scheduler hands the filter what the dialog sent.
    const std::map<std::string, std::string> attributes = cupsd_->jobAttributes(job);
    const auto attribute = [&](const std::string& name) {
        const auto found = attributes.find(name);
        return found != attributes.end() ? found->second : std::string("(none)");
    };
    struct Case {
        const char* name;
        const char* sent;
        const char* held;  // as the scheduler holds it
    };
    for (const Case& c : {Case{"KlxpageDuplex", "1", "1"}, Case{"KlxpageUserName", "616263", "616263"},
                          Case{"copies", "2", "2"}, Case{"Collate", "True", "true"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(choice(sent, c.name), c.sent);
        EXPECT_EQ(attribute(c.name), c.held);
    }
    for (const platform::printcore::JobOption& option : sent) {
        if (option.name.starts_with("Klxpage")) {
            SCOPED_TRACE(option.name);
            EXPECT_EQ(attribute(option.name), option.value);
        }
    }

    // The filter asked the printer for both sides.
    const std::string lines = lastJobLines(sim_->received());
    EXPECT_NE(lines.find("\nsdE 1\n"), std::string::npos) << lines;
}

TEST_F(VornaprintRoad, SavedDefaultsOpenTheNextWindowAndAPresetPutsTheSettingsBack)
{
    const dialog::program::PresetStore presets((root_->dir() / "prefs" / "vornaprintPresets.plist").string());
    {
        const auto window = open({{"KlxpageDuplex", "1"}}, presets);
        ASSERT_NE(window, nullptr);
        views_.type("Copies", "3");
        views_.choose("Orientation", "Landscape");
        views_.click("SaveAsDefaults");
        settle(*window);
        views_.type("PresetName", "Both sides");
        views_.click("SavePreset");
    }
    auto window = open({}, presets);
    ASSERT_NE(window, nullptr);
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"KlxpageDuplex", "1"}, {"copies", "3"}, {"orientation-requested", "4"}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(choice(window->jobOptions(), name), value) << "from the saved defaults";
    }

    // The settings changed, then the preset chosen.
    views_.click("DuplexMode");
    views_.type("Copies", "1");
    views_.choose("Orientation", "Portrait");
    ASSERT_EQ(choice(window->jobOptions(), "KlxpageDuplex"), "0");
    views_.choose("Presets", "Both sides");
    const int job = printAndWait(*window);
    const std::map<std::string, std::string> attributes = cupsd_->jobAttributes(job);
    for (const auto& [name, value] :
         std::vector<std::pair<std::string, std::string>>{{"KlxpageDuplex", "1"}, {"copies", "3"}}) {
        SCOPED_TRACE(name);
        const auto found = attributes.find(name);
        EXPECT_EQ(found != attributes.end() ? found->second : "(none)", value) << "from the preset";
    }
    const std::string lines = lastJobLines(sim_->received());
    EXPECT_NE(lines.find("\nsdE 1\n"), std::string::npos) << lines;
}

// Whether the text holds the digits as a number of their own: a longer
// number (a process id, a port) that contains them does not count.
bool holdsNumber(std::string_view text, std::string_view digits)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (size_t at = text.find(digits); at != std::string_view::npos; at = text.find(digits, at + 1)) {
        const size_t end = at + digits.size();
        if ((at == 0 || !isDigit(text[at - 1])) && (end == text.size() || !isDigit(text[end]))) {
            return true;
        }
    }
    return false;
}

// The files below the folder that hold the digits as a number.
std::vector<std::string> filesHolding(const fs::path& folder, const std::string& digits)
{
    std::vector<std::string> holding;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && !entry.is_symlink() &&
            holdsNumber(test_support::readTextFile(entry.path()), digits)) {
            holding.push_back(entry.path().string());
        }
    }
    return holding;
}

// A confidential job goes out with its password in the job's options, as
// the printer needs it; nothing the dialog, our filter or our backend
// leaves behind holds it in clear. The only copy on disk is the
// scheduler's own debug line of the filter's arguments.
TEST_F(VornaprintRoad, AConfidentialJobLeavesItsPasswordNowhereInClear)
{
    constexpr const char* kPassword = "7305";
    // Data files that hold the digits anyway (font tables) are not ours to judge.
    const std::vector<std::string> before = filesHolding(root_->dir(), kPassword);
    const auto window = open(std::vector<std::pair<std::string, std::string>>{}, std::nullopt, kSecureQueue);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(program_test::showPane(views_, "Security")) << views_.text();
    views_.choose("SecurityItemTab", "Confidential Print");
    views_.click("PasswordPrint");
    views_.type("PasswordUserName", "ann");
    views_.type("PasswordJobName", "report");
    views_.edit("PasswordPass", kPassword);
    const int job = printAndWait(*window, kSecureQueue);
    EXPECT_EQ(window->result(), 0);
    const std::map<std::string, std::string> attributes = cupsd_->jobAttributes(job);
    const auto held = attributes.find("KlxpagePasswordPrint");
    EXPECT_EQ(held != attributes.end() ? held->second : "(none)", "1");
    EXPECT_NE(attributes.find("KlxpagePasswordPass"), attributes.end()) << "the password goes with the job";

    EXPECT_EQ(filesHolding(root_->dir(), kPassword), before);
    // The scheduler's log (and the rotated one) holds it only in its debug
    // line of the filter's arguments.
    for (const std::string& file : filesHolding(cupsd_->dir(), kPassword)) {
        SCOPED_TRACE(file);
        EXPECT_EQ(fs::path(file).parent_path(), cupsd_->dir() / "log");
        std::istringstream log(test_support::readTextFile(file));
        for (std::string line; std::getline(log, line);) {
            if (holdsNumber(line, kPassword)) {
                EXPECT_NE(line.find("] argv[5]=\""), std::string::npos) << line;
            }
        }
    }
    for (const std::string& line : views_.lines()) {
        EXPECT_FALSE(holdsNumber(line, kPassword)) << line;
    }
}

// A stamp of the user's own text printed through the window reaches the
// printer: the filter reads the stamp's file (a stamp file it cannot read
// ends the job) and the pages differ from the same print without it.
TEST_F(VornaprintRoad, AStampPrintedThroughTheWindowReachesThePrinter)
{
    expectStampOnThePages(
        kStampQueue, [&] { return program_test::addUserStamp(views_); }, ".pdf");
}

}  // namespace
