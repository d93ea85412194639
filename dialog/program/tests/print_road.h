#pragma once
// The road the program's end-to-end tests print along: a private scheduler
// with queues of page-language sample models (the filter named in their
// PPDs, our backend, the printer simulator behind them), a two-page
// document (a blue box on page 1, a red one on page 2), and what the
// printer made of the last job.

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
#include "dialog/program/bound_plugin.h"
#include "pdf_files.h"
#include "platform/cf/url.h"
#include "platform/ui/main_loop.h"
#include "platform/ui/view_factory.h"
#include "program_marks.h"
#include "program_samples.h"
#include "sample_road_pages.h"
#include "test_support/command_ppd.h"
#include "test_support/cupsd.h"
#include "test_support/harness_files.h"
#include "test_support/harness_rule.h"
#include "test_support/host_based_printer.h"
#include "test_support/klxpage_decoder.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace program_test {

namespace road_fs = std::filesystem;

// The decoded lines of the last job the printer received, one a line.
inline std::string lastJobLines(const std::string& received)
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
inline std::string pageLines(const std::string& lines)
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

class PrintRoad {
public:
    // A4's width at 600 dots an inch.
    static constexpr int kA4WidthDots = 4960;
    static constexpr const char* kQueue = "office";  // sample 179
    // A model with the confidential print pane (sample 167, host-based).
    static constexpr const char* kSecureQueue = "secure";
    // A model whose stamp pane makes stamps of the user's own (sample 165).
    static constexpr const char* kStampQueue = "stamp";

    // The plug-in reads the OS version once, so a process keeps to one.
    explicit PrintRoad(const char* osVersion)
    {
        root_.setOSVersion(osVersion);
        // Run as root, the client library keeps a user's defaults in its
        // server folder: a private one, before any of its calls.
        const road_fs::path serverRoot = root_.dir() / "cups-client";
        road_fs::create_directories(serverRoot);
        clientRoot_ = std::make_unique<test_support::ScopedEnv>("CUPS_SERVERROOT", serverRoot.string());
        home_ = std::make_unique<test_support::ScopedEnv>("HOME", root_.dir().string());
        // The confidential queue's model renders on the host.
        cmm_standin::stageCMMStandin(root_, "cmm_standin", "CMMRV", "2.10");
        hostBasedSim_.addHandler(std::make_unique<test_support::HostBasedJobHandler>(
            std::make_shared<test_support::HostBasedPrinter>(test_support::PrinterKind::HostBased02)));
        test_support::PrinterState printer;
        printer.status.statusCode = 10001;
        sim_.reportStatus(printer);
        cupsd_ = std::make_unique<test_support::Cupsd>(
            test_support::Cupsd::forOurPrograms(root_, VORNA_BACKEND, {VORNA_FILTER, VORNA_CMDFILT}));
        if (!cupsd_->running() || !sim_.running() || !hostBasedSim_.running()) {
            return;
        }
        pdf_files::PdfBuilder pdf;
        pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 595 842] >>");
        pdf.object(3, "<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>");
        pdf.object(4, "<< /Type /Page /Parent 2 0 R /Contents 6 0 R >>");
        pdf.stream(5, "", "0 0 1 rg 72 600 200 120 re f\n");
        pdf.stream(6, "", "1 0 0 rg 72 600 200 120 re f\n");
        // Two pages, so that duplex has a back side; blue and red, so that
        // where each lands on the sheets shows.
        pdf.write(document());
        ::chmod(document().c_str(), 0644);
        ready_ = addQueue(kQueue, 179, "tcpipvorna://127.0.0.1:" + std::to_string(sim_.port())) &&
                 addQueue(kSecureQueue, 167,
                          "tcpipvorna://127.0.0.1:" + std::to_string(hostBasedSim_.port()) + "/?iotype=1") &&
                 addQueue(kStampQueue, 165, "tcpipvorna://127.0.0.1:" + std::to_string(sim_.port()), {});
    }

    // Binds the staged plug-in over the views for a test. Without a
    // scheduler the test is skipped (or fails, where one is required); it
    // fails when the queues, the printers or the plug-in are not up.
    void bindPlugIn(platform::ui::ViewFactory& views, platform::ui::MainLoop& loop,
                    std::unique_ptr<dialog::program::BoundPlugIn>& bound)
    {
        if (!cupsd_->running()) {
            VORNA_SKIP_OR_FAIL("no private scheduler: " << cupsd_->error());
        }
        ASSERT_TRUE(ready_ && sim_.running()) << cupsd_->error() << sim_.error();
        std::string error;
        bound = dialog::program::BoundPlugIn::load(root_.path(kPlugin).string(), views, loop, error);
        ASSERT_NE(bound, nullptr) << error;
    }

    test_support::TempRoot& root() { return root_; }
    test_support::Cupsd& cupsd() { return *cupsd_; }
    road_fs::path document() const { return root_.dir() / "doc.pdf"; }

    // The decoded lines of the last job the printer received. The scheduler
    // may end a long job before the printer has read it whole, and the
    // backend's status polls come on connections of their own, merged into
    // what the printer received in arrival order.
    std::string lastJob() const
    {
        EXPECT_TRUE(sim_.waitForHangUps(test_support::WaitKind::Job));
        return lastJobLines(test_support::withoutStatusRequests(sim_.received()));
    }
    // Its lines without the job's header lines.
    std::string lastPages() const { return pageLines(lastJob()); }
    // The bytes of the last job the printer received, from its first
    // job-language line on.
    std::string lastJobBytes() const
    {
        EXPECT_TRUE(sim_.waitForHangUps(test_support::WaitKind::Job));
        const std::string received = test_support::withoutStatusRequests(sim_.received());
        const size_t start = received.rfind("@ZRK SJ");
        return start != std::string::npos ? received.substr(start) : std::string();
    }

    // Presses Print (the press returns once the window's worker answered)
    // and waits until the printer has the whole job; its id (the scheduler
    // numbers the jobs of all its queues in turn). Before it the window may
    // keep the queue's marks and printer information through a command job
    // of the command filter; that one must end well too.
    int printAndWait(const std::function<void()>& press, const char* queue = kQueue)
    {
        const auto jobsSoFar = [this] {
            return cupsd_->jobCount(kQueue) + cupsd_->jobCount(kSecureQueue) + cupsd_->jobCount(kStampQueue);
        };
        const int first = jobsSoFar() + 1;
        const int before = cupsd_->jobCount(queue);
        press();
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

    // Prints twice through print, which opens a window, adds a stamp when
    // told, prints and answers the job's id: the stamped job goes out with
    // the stamp on, names its whole file (of the extension), and its pages
    // differ from the plain ones.
    void expectStampOnThePages(const std::function<int(bool stamped)>& print, std::string_view extension)
    {
        print(false);
        const std::string plain = lastPages();
        expectStampedJob(print(true), extension);
        const std::string marked = lastPages();
        EXPECT_EQ(marked.find("undecoded"), std::string::npos) << marked;
        EXPECT_NE(marked, plain) << "the stamp is on the pages";
    }

    // Prints twice through print, as expectStampOnThePages, on the stamp
    // queue (a colour p-code model): the first sheet of each is read back
    // from its bands, and the dots the stamp inks lie in the rectangle the
    // job's keywords give the stamp, in the size shown on the preview. A
    // picture fills that rectangle; a text lies inside it.
    void expectStampInkOnTheSheet(const std::function<int(bool stamped)>& print, std::string_view extension,
                                  bool picture)
    {
        std::string error;
        print(false);
        const std::optional<sample_roads::InkPage> plain = sample_roads::readColourPcode(lastJobBytes(), &error);
        ASSERT_TRUE(plain.has_value()) << error;
        std::map<std::string, std::string> attributes = expectStampedJob(print(true), extension);
        const std::optional<sample_roads::InkPage> stamped = sample_roads::readColourPcode(lastJobBytes(), &error);
        ASSERT_TRUE(stamped.has_value()) << error;
        ASSERT_EQ(stamped->width, plain->width);
        ASSERT_EQ(stamped->height, plain->height);
        // The dots the stamp adds: inked on the stamped sheet, not on the
        // plain one.
        int x0 = stamped->width;
        int y0 = stamped->height;
        int x1 = -1;
        int y1 = -1;
        size_t added = 0;
        for (int y = 0; y < stamped->height; ++y) {
            for (int x = 0; x < stamped->width; ++x) {
                bool fresh = false;
                for (size_t plane = 0; plane < 4; ++plane) {
                    fresh = fresh || (stamped->at(plane, x, y) && !plain->at(plane, x, y));
                }
                if (fresh) {
                    ++added;
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
            }
        }
        ASSERT_GT(added, 0U) << "the stamp left no ink";
        // The keywords place the stamp from the page 14.4 points inside the
        // paper's edges; the sheet starts at the printable area, whose
        // margin is the same on every side of the A4 paper.
        const auto dots = [&](const char* keyword) { return std::stod(attributes[keyword]) * 600 / 72; };
        const double inset = 120 - (kA4WidthDots - stamped->width) / 2.0;
        const double left = dots("KlxpageStampOriginX") + inset;
        const double top = dots("KlxpageStampOriginY") + inset;
        const double width = dots("KlxpageStampSizeWidth");
        const double height = dots("KlxpageStampSizeHeight");
        SCOPED_TRACE("stamp at " + std::to_string(left) + "," + std::to_string(top) + " size " + std::to_string(width) +
                     "x" + std::to_string(height) + "; ink from " + std::to_string(x0) + "," + std::to_string(y0) +
                     " to " + std::to_string(x1) + "," + std::to_string(y1));
        // Half the paper's shorter side at the least: the size the preview
        // gives a new stamp.
        EXPECT_GT(width, kA4WidthDots / 2.0 - 2 * 120);
        constexpr double kSlack = 8;
        if (picture) {
            EXPECT_NEAR(x0, left, kSlack);
            EXPECT_NEAR(y0, top, kSlack);
            EXPECT_NEAR(x1 + 1 - x0, width, kSlack);
            EXPECT_NEAR(y1 + 1 - y0, height, kSlack);
            EXPECT_GE(static_cast<double>(added), 0.9 * width * height);
        } else {
            // The text's frame is centred in the stamp and fills its width.
            EXPECT_GE(x0, left - kSlack);
            EXPECT_GE(y0, top - kSlack);
            EXPECT_LE(x1, left + width + kSlack);
            EXPECT_LE(y1, top + height + kSlack);
            EXPECT_NEAR((x0 + x1) / 2.0, left + width / 2, width / 20);
            EXPECT_NEAR((y0 + y1) / 2.0, top + height / 2, height / 20);
            EXPECT_GE(x1 + 1 - x0, width / 2) << "the text spans the stamp";
        }
    }

private:
    // The stamped job's options: the stamp on, and its whole file, of the
    // extension, named.
    std::map<std::string, std::string> expectStampedJob(int job, std::string_view extension)
    {
        std::map<std::string, std::string> attributes = cupsd_->jobAttributes(job);
        EXPECT_EQ(attributes["KlxpageStampMarkSwitch"], "1");
        const std::optional<std::string> file = platform::cf::pathFromFileURL(attributes["KlxpageStampMarkFile"]);
        EXPECT_TRUE(file.has_value()) << attributes["KlxpageStampMarkFile"];
        if (file) {
            EXPECT_EQ(road_fs::path(*file).extension(), extension);
            EXPECT_EQ(markFileFault(*file), "");
        }
        return attributes;
    }

    // A queue of the sample model with its units installed (the duplex unit
    // and disk unless told otherwise), the filter named by its path, the
    // printer simulator behind it.
    bool addQueue(const std::string& name, int model, const std::string& device,
                  const std::vector<std::string>& units = {"Duplex", "HDDUnit"})
    {
        std::string ppd = samplePpd(model);
        for (const std::string& unit : units) {
            const std::string none = "*DefaultInstallable" + unit + ": 0";
            if (ppd.find(none) == std::string::npos) {
                return false;
            }
            ppd.replace(ppd.find(none), none.size(), "*DefaultInstallable" + unit + ": 1");
        }
        // The window keeps the queue's marks and printer information through
        // a command job of the command filter.
        if (!test_support::nameBuiltFilter(ppd, test_support::kDocumentConversion, "pdftoklxpage", VORNA_FILTER) ||
            !test_support::nameBuiltFilter(ppd, test_support::kCommandConversion, "Cmdfilt", VORNA_CMDFILT)) {
            return false;
        }
        const road_fs::path ppdFile = root_.dir() / (name + ".ppd");
        return test_support::writeTextFile(ppdFile, ppd) && cupsd_->addQueue(name, device, ppdFile);
    }

    test_support::TempRoot root_;
    std::unique_ptr<test_support::ScopedEnv> clientRoot_;
    std::unique_ptr<test_support::ScopedEnv> home_;
    test_support::PrinterSim hostBasedSim_;
    test_support::PrinterSim sim_;
    std::unique_ptr<test_support::Cupsd> cupsd_;
    bool ready_ = false;
};

}  // namespace program_test
