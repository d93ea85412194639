// The host-based road end to end: a generated PDF printed with lp through a
// private scheduler to host-based queues, the filter's records relayed by
// our backend to the printer simulator over the two-way protocol. The bands
// the printer took are decoded and compared with the test's own drawing of
// each page; the records equal those of a standalone run of the filter.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cmm_standin/stage_cmm_standin.h"
#include "documents.h"
#include "golden_pages.h"
#include "hb_pages.h"
#include "pdf_files.h"
#include "road_document.h"
#include "road_scheduler.h"
#include "sheet_render.h"
#include "test_support/cupsd.h"
#include "test_support/harness_files.h"
#include "test_support/host_based_printer.h"
#include "test_support/printer_sim.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"
#include "test_support/wait_until.h"

namespace fs = std::filesystem;

namespace {

using namespace hb_pages;

using test_support::WaitKind;
constexpr double kDpi = 600.0;
constexpr int kMonoModel = 170;  // host-based, set 01
constexpr size_t kLongJobPages = 40;
constexpr auto kLogPollStep = std::chrono::milliseconds(100);
// Set 01 records by function.
constexpr uint8_t kStartDoc01 = 0x00;
constexpr uint8_t kFirstStatusRequest01 = 0x10;
constexpr uint8_t kLastStatusRequest01 = 0x1f;
// Set 02: the job start, and the requests the protocol adds.
constexpr uint8_t kStartDoc02 = 0x40;
constexpr uint8_t kStatusRequest02 = 'Q';
constexpr uint8_t kContinue02 = 'P';
constexpr uint8_t kExchange02 = 0x7f;
// Set 02: the page start.
constexpr uint8_t kStartPage02 = 'F';
constexpr int kColourModel = 167;  // host-based, set 02
// The filter's options for the bitmap path with the bi-level threshold.
const std::vector<std::string> kMonoOptions = {"KlxpagePrintingMode=4", "KlxpageModeMono=1"};
const std::vector<std::string> kColourOptions = {"KlxpagePrintingMode=4"};

// A4 pages, each one of three asymmetric arrangements of rectangles and a
// triangle, so that every orientation of a page differs from the others.
pdf_files::PdfBuilder shapesDocument(size_t pages = 3)
{
    const std::array<std::string, 3> contents = {
        "0 g 60 80 200 120 re f 300 500 m 520 520 l 400 760 l f 0.3 g 100 400 60 300 re f",
        "0 0 1 rg 50 50 495 20 re f 0 g 80 600 m 300 820 l 120 820 l f 400 100 100 400 re f",
        "1 0 0 rg 200 200 300 300 re f 0 g 40 40 30 760 re f 0 1 0 rg 450 700 m 560 700 l 560 800 l f",
    };
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (size_t i = 0; i < pages; ++i) {
        const int page = static_cast<int>(3 + 2 * i);
        kids += std::to_string(page) + " 0 R ";
        b.object(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents " + std::to_string(page + 1) +
                           " 0 R >>");
        b.stream(page + 1, "", contents[i % contents.size()]);
    }
    b.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    return b;
}

// Four A4 pages turned by /Rotate 0, 90, 180 and 270, each with a one-inch
// black square at the media box's lower left corner.
pdf_files::PdfBuilder rotatedMarkers()
{
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int i = 0; i < 4; ++i) {
        const int page = 3 + 2 * i;
        kids += std::to_string(page) + " 0 R ";
        b.object(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Rotate " + std::to_string(90 * i) +
                           " /Contents " + std::to_string(page + 1) + " 0 R >>");
        b.stream(page + 1, "", "0 g 0 0 72 72 re f");
    }
    b.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count 4 >>");
    return b;
}

// The records the filter wrote, leaving out the status requests the
// backend's protocol adds and the job start's time code, which follows the
// wall clock.
std::vector<std::vector<uint8_t>> jobRecords(const std::vector<Record>& records)
{
    std::vector<std::vector<uint8_t>> out;
    for (const Record& r : records) {
        const uint8_t f = r.function();
        if ((f >= kFirstStatusRequest01 && f <= kLastStatusRequest01) || f == kStatusRequest02 || f == kContinue02 ||
            f == kExchange02) {
            continue;
        }
        std::vector<uint8_t> body = r.body;
        if ((f == kStartDoc01 || f == kStartDoc02) && body.size() >= 4) {
            body[2] = body[3] = 0;
        }
        out.push_back(std::move(body));
    }
    return out;
}

class HostBasedRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root_ = std::make_unique<test_support::TempRoot>();
        cmm_standin::stageCMMStandin(*root_, "cmm_standin", "CMMRV", "2.10");
        scheduler_ = std::make_unique<road_scheduler::RoadScheduler>(*root_);
        cupsd_ = &scheduler_->cupsd();
    }
    static void TearDownTestSuite()
    {
        cupsd_ = nullptr;
        scheduler_.reset();
        root_.reset();
    }
    void SetUp() override
    {
        if (!cupsd_->running()) {
            GTEST_SKIP() << "no private scheduler: " << cupsd_->error();
        }
    }

    // A queue of the model whose PPD names the built filter.
    static void addQueue(const std::string& name, int model, const std::string& uri)
    {
        std::string error;
        ASSERT_TRUE(scheduler_->addQueue(name, model, uri, &error)) << error;
    }

    // lp of the file to the queue; the job id.
    static int submit(const std::string& queue, const fs::path& file, const std::vector<std::string>& options)
    {
        std::string error;
        const int job = scheduler_->submit(queue, file, options, &error);
        EXPECT_NE(job, 0) << error;
        return job;
    }

    // The scheduler's log lines of the job.
    static std::string jobLog(int job)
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

    // The filter run by itself for the queue, as the scheduler would start
    // it (the queue's name as argv[0], its device in DEVICE_URI), with its
    // print data on standard output; without the device, the filter drives
    // the queue's device itself.
    static test_support::CommandResult standalone(const std::string& queue, const fs::path& file,
                                                  const std::vector<std::string>& options, bool withDevice = true)
    {
        std::string joined;
        for (const std::string& o : options) {
            joined += (joined.empty() ? "" : " ") + o;
        }
        return test_support::runCommand({"bash", "-c",
                                         std::string(withDevice ? "DEVICE_URI=tcpipvorna://127.0.0.1/ " : "") +
                                             "ASAN_OPTIONS=detect_leaks=0:detect_odr_violation=0 exec -a \"$1\" \"$0\" "
                                             "1 tester job 1 \"$2\" \"$3\"",
                                         VORNA_FILTER, queue, joined, file.string()});
    }

    static fs::path writeShapes(size_t pages = 3)
    {
        const fs::path pdf = root_->dir() / ("shapes" + std::to_string(pages) + ".pdf");
        shapesDocument(pages).write(pdf);
        EXPECT_TRUE(pdf_files::qpdfCheck(pdf));
        return pdf;
    }

    // Until the scheduler logs the job completed.
    static ::testing::AssertionResult waitJobCompleted(int job) { return waitForLog(job, "Job completed."); }

    // Until the job's lines in the scheduler's log hold the text.
    static ::testing::AssertionResult waitForLog(int job, const std::string& text)
    {
        return test_support::waitUntil(
            WaitKind::Job, "the scheduler to log \"" + text + "\" for job " + std::to_string(job),
            [&] { return jobLog(job).find(text) != std::string::npos; }, [job] { return cupsd_->jobLogTail(job); },
            kLogPollStep);
    }

    // lp's job printed on a host-based mono queue of the model in its default
    // print mode, through the printer simulator: the job completes without an
    // error and its one page's bands are decoded into `page`.
    static void printOneMonoPage(int model, test_support::PrinterKind kind, const fs::path& pdf, BitPage* page)
    {
        auto printer = std::make_shared<test_support::HostBasedPrinter>(kind);
        test_support::PrinterSim sim;
        ASSERT_TRUE(sim.running()) << sim.error();
        sim.addHandler(std::make_unique<test_support::HostBasedJobHandler>(printer));
        if (kind == test_support::PrinterKind::HostBased03) {
            // Set 03 asks the printer's status line between its writes.
            sim.setPrinter(printer->printer);
        }
        const std::string queue = "library" + std::to_string(model) + pdf.stem().string();
        addQueue(queue, model, "tcpipvorna://127.0.0.1:" + std::to_string(sim.port()) + "/?iotype=1");
        const int job = submit(queue, pdf, {});
        // A guard against a hung scheduler, not a timing.
        ASSERT_TRUE(sim.waitFor([&] { return printer->jobsEnded == 1; }, WaitKind::Job, "the printer to end the job"))
            << jobLog(job);
        ASSERT_TRUE(waitJobCompleted(job)) << jobLog(job);
        EXPECT_EQ(jobLog(job).find("ERROR:"), std::string::npos) << jobLog(job);
        sim.change([](test_support::PrinterModel&) {});
        ASSERT_EQ(printer->printedPages.size(), 1u) << jobLog(job);
        std::string error;
        const std::vector<Record> records = recordsOf(sim.received());
        const std::vector<BitPage> pages = kind == test_support::PrinterKind::HostBased01
                                               ? decodeMonoPages(records, &error)
                                               : decodeMonoPages03(records, &error);
        ASSERT_EQ(pages.size(), 1u) << error;
        *page = pages[0];
    }

    static std::unique_ptr<test_support::TempRoot> root_;
    static std::unique_ptr<road_scheduler::RoadScheduler> scheduler_;
    static test_support::Cupsd* cupsd_;
};

std::unique_ptr<test_support::TempRoot> HostBasedRoad::root_;
std::unique_ptr<road_scheduler::RoadScheduler> HostBasedRoad::scheduler_;
test_support::Cupsd* HostBasedRoad::cupsd_ = nullptr;

using test_support::countOf;

TEST_F(HostBasedRoad, AMonoJobThroughTheSchedulerCarriesTheStandaloneRecordsAndCompletes)
{
    auto printer = std::make_shared<test_support::HostBasedPrinter>(test_support::PrinterKind::HostBased01);
    test_support::PrinterSim sim;
    ASSERT_TRUE(sim.running()) << sim.error();
    sim.addHandler(std::make_unique<test_support::HostBasedJobHandler>(printer));
    // The scheduler takes a query only behind a path.
    addQueue("mono", kMonoModel, "tcpipvorna://127.0.0.1:" + std::to_string(sim.port()) + "/?iotype=1");
    const fs::path pdf = writeShapes();
    const int job = submit("mono", pdf, kMonoOptions);
    // A guard against a hung scheduler, not a timing.
    ASSERT_TRUE(
        sim.waitFor([&] { return printer->printedPages.size() == 3 && printer->printer.status.jobRunning == 0; },
                    WaitKind::Job, "three pages printed and the job ended"))
        << jobLog(job);
    sim.change([](test_support::PrinterModel&) {});
    const std::vector<Record> wire = recordsOf(sim.received());
    std::string error;
    EXPECT_EQ(decodeMonoPages(wire, &error).size(), 3u) << error;

    // The same records as the filter writes by itself.
    const auto alone = standalone("mono", pdf, kMonoOptions);
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    EXPECT_EQ(jobRecords(recordsOf(alone.out)), jobRecords(wire));

    // The scheduler saw the job through with its three pages.
    EXPECT_TRUE(waitJobCompleted(job)) << jobLog(job);
    EXPECT_EQ(countOf(jobLog(job), "PAGE: "), 3u) << jobLog(job);
}

// Set 01 frames its records on every connection, so its job lines are
// framed too: over a plain network connection the backend's relay reads
// the stream frame by frame without losing step, and the scheduler's page
// log counts the job's pages.
TEST_F(HostBasedRoad, ASetOneJobOverAPlainConnectionCompletesAndLogsItsPages)
{
    auto printer = std::make_shared<test_support::HostBasedPrinter>(test_support::PrinterKind::HostBased01);
    test_support::PrinterSim sim;
    ASSERT_TRUE(sim.running()) << sim.error();
    sim.addHandler(std::make_unique<test_support::HostBasedJobHandler>(printer));
    addQueue("monoplain", kMonoModel, "tcpipvorna://127.0.0.1:" + std::to_string(sim.port()) + "/");
    const fs::path pdf = writeShapes();
    const int job = submit("monoplain", pdf, kMonoOptions);
    ASSERT_TRUE(waitJobCompleted(job)) << jobLog(job);
    sim.change([](test_support::PrinterModel&) {});
    EXPECT_EQ(printer->printedPages.size(), 3u);
    std::string error;
    EXPECT_EQ(decodeMonoPages(recordsOf(sim.received()), &error).size(), 3u) << error;

    // The page log holds the job's total from its "PAGE:" lines.
    std::ifstream file(cupsd_->dir() / "log" / "page_log");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::regex entry("(^|\\n)monoplain [^ ]+ " + std::to_string(job) + " \\[[^\\]]*\\] total 3 ");
    EXPECT_TRUE(std::regex_search(text, entry)) << text;
}

TEST_F(HostBasedRoad, AColourJobThroughTheSchedulerCompletesWithItsPageCount)
{
    auto printer = std::make_shared<test_support::HostBasedPrinter>(test_support::PrinterKind::HostBased02);
    test_support::PrinterSim sim;
    ASSERT_TRUE(sim.running()) << sim.error();
    sim.addHandler(std::make_unique<test_support::HostBasedJobHandler>(printer));
    addQueue("colour", kColourModel, "tcpipvorna://127.0.0.1:" + std::to_string(sim.port()) + "/?iotype=1");
    const fs::path pdf = writeShapes();
    const int job = submit("colour", pdf, kColourOptions);
    ASSERT_TRUE(waitJobCompleted(job)) << jobLog(job);
    EXPECT_EQ(countOf(jobLog(job), "PAGE: "), 3u) << jobLog(job);
}

TEST_F(HostBasedRoad, AColourJobCarriesTheStandaloneRecordsAndItsBands)
{
    auto printer = std::make_shared<test_support::HostBasedPrinter>(test_support::PrinterKind::HostBased02);
    test_support::PrinterSim sim;
    ASSERT_TRUE(sim.running()) << sim.error();
    sim.addHandler(std::make_unique<test_support::HostBasedJobHandler>(printer));
    addQueue("colourbands", kColourModel, "tcpipvorna://127.0.0.1:" + std::to_string(sim.port()) + "/?iotype=1");
    const fs::path pdf = writeShapes();
    const int job = submit("colourbands", pdf, kColourOptions);
    ASSERT_TRUE(waitJobCompleted(job)) << jobLog(job);
    sim.change([](test_support::PrinterModel&) {});
    EXPECT_EQ(printer->printedPages.size(), 3u);
    const std::vector<Record> wire = recordsOf(sim.received());
    const auto alone = standalone("colourbands", pdf, kColourOptions);
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    EXPECT_EQ(jobRecords(recordsOf(alone.out)), jobRecords(wire));

    // The planes against the test's drawing through the stand-in formula.
    std::string error;
    const std::vector<ColourPage> pages = decodeColourPages(wire, kStartPage02, &error);
    ASSERT_EQ(pages.size(), 3u) << error;
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        const auto drawn = sheet_render::renderPage(pdf, p, kDpi);
        ASSERT_TRUE(drawn);
        const Comparison c = compareColour(pages[static_cast<size_t>(p - 1)], standInPage(*drawn));
        EXPECT_LE(c.differing, 0.001);
        EXPECT_EQ(c.farFromEdge, 0);
    }
}

// A printer gone mid-job: the backend fails with its error and the job is
// not completed. (The backend keeps taking the filter's data meanwhile, so
// the filter still draws every page.) The printer went before the job's
// start took its first answer: nothing of the job went out, and the job
// is to be tried again.
TEST_F(HostBasedRoad, APrinterStoppedMidJobEndsTheJobWithAnError)
{
    auto printer = std::make_shared<test_support::HostBasedPrinter>(test_support::PrinterKind::HostBased01);
    test_support::PrinterSim sim;
    ASSERT_TRUE(sim.running()) << sim.error();
    sim.addHandler(std::make_unique<test_support::HostBasedJobHandler>(printer));
    addQueue("stopped", kMonoModel, "tcpipvorna://127.0.0.1:" + std::to_string(sim.port()) + "/?iotype=1");
    const fs::path pdf = writeShapes(kLongJobPages);
    // The printer takes nothing until it goes, so the filter is held up by
    // the full pipe well before its last page.
    sim.setStalled(true);
    const int job = submit("stopped", pdf, kMonoOptions);
    ASSERT_TRUE(sim.waitForConnections(1, WaitKind::Job)) << jobLog(job);
    sim.setDropping(true);
    sim.setStalled(false);
    const auto ended = [job] {
        const std::string log = jobLog(job);
        return log.find("pdftoklxpage) exited") != std::string::npos ||
               log.find("pdftoklxpage) stopped") != std::string::npos;
    };
    EXPECT_TRUE(test_support::waitUntil(
        WaitKind::Job, "the filter of job " + std::to_string(job) + " to end", ended,
        [job] { return cupsd_->jobLogTail(job); }, kLogPollStep));
    EXPECT_TRUE(waitForLog(job, "Backend returned status 6"));
    const std::string log = jobLog(job);
    EXPECT_EQ(countOf(log, "E ["), 1u) << log;
    EXPECT_NE(log.find("] Printer stopped (127.0.0.1) ended the connection"), std::string::npos) << log;
    EXPECT_EQ(log.find("Job completed."), std::string::npos) << log;
}

// The decoded bands against the test's own drawing, thresholded as the
// mono model's plain mode does.
TEST_F(HostBasedRoad, TheMonoBandsMatchTheDrawnPages)
{
    auto printer = std::make_shared<test_support::HostBasedPrinter>(test_support::PrinterKind::HostBased01);
    test_support::PrinterSim sim;
    ASSERT_TRUE(sim.running()) << sim.error();
    sim.addHandler(std::make_unique<test_support::HostBasedJobHandler>(printer));
    addQueue("monoraster", kMonoModel, "tcpipvorna://127.0.0.1:" + std::to_string(sim.port()) + "/?iotype=1");
    const fs::path pdf = writeShapes();
    const int job = submit("monoraster", pdf, kMonoOptions);
    ASSERT_TRUE(sim.waitFor([&] { return printer->printedPages.size() == 3; }, WaitKind::Job, "three pages printed"))
        << jobLog(job);
    sim.change([](test_support::PrinterModel&) {});
    std::string error;
    const std::vector<BitPage> pages = decodeMonoPages(recordsOf(sim.received()), &error);
    ASSERT_EQ(pages.size(), 3u) << error;
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        sheet_render::RenderOptions gray;
        gray.gray = true;
        const auto drawn = sheet_render::renderPage(pdf, p, kDpi, gray);
        ASSERT_TRUE(drawn);
        const Comparison c = bestOrientation(pages[static_cast<size_t>(p - 1)], thresholdPage(*drawn));
        EXPECT_LE(c.differing, 0.001);
        EXPECT_EQ(c.farFromEdge, 0);
    }
}

// /Rotate turns a page clockwise as it is shown: through the whole filter
// the marker of each turned page lies one corner further clockwise than on
// the upright page, whichever way the model lays pages into its bands.
TEST_F(HostBasedRoad, RotatedPagesTurnTheirMarkerClockwiseCornerByCorner)
{
    addQueue("rotations", kMonoModel, "tcpipvorna://127.0.0.1:9/?iotype=1");
    const fs::path pdf = root_->dir() / "rotations.pdf";
    rotatedMarkers().write(pdf);
    ASSERT_TRUE(pdf_files::qpdfCheck(pdf));
    const auto alone = standalone("rotations", pdf, kMonoOptions);
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    std::string error;
    const std::vector<BitPage> pages = decodeMonoPages(recordsOf(alone.out), &error);
    ASSERT_EQ(pages.size(), 4u) << error;
    // Corners in clockwise order: upper left, upper right, lower right,
    // lower left (band rows from the top).
    const auto cornerOf = [](const BitPage& page) {
        int64_t sx = 0;
        int64_t sy = 0;
        int64_t n = 0;
        for (int y = 0; y < page.height; ++y) {
            for (int x = 0; x < page.width; ++x) {
                if (page.at(x, y)) {
                    sx += x;
                    sy += y;
                    ++n;
                }
            }
        }
        if (n == 0) {
            return -1;
        }
        const bool left = sx / n < page.width / 2;
        const bool upper = sy / n < page.height / 2;
        return upper ? (left ? 0 : 1) : (left ? 3 : 2);
    };
    const int upright = cornerOf(pages[0]);
    ASSERT_GE(upright, 0);
    for (int turn = 1; turn < 4; ++turn) {
        SCOPED_TRACE(90 * turn);
        EXPECT_EQ(cornerOf(pages[static_cast<size_t>(turn)]), (upright + turn) % 4);
    }
}

fs::path reviewedPNG(const std::string& name)
{
    return fs::path(VORNA_SHEET_GOLDEN_DIR) / name;
}

// The host-based mono models without set 04 print lp's job in their default
// print mode through their rendering library: the job completes with its
// page, text, shapes and an image land where the drawing puts them, and the
// decoded bands equal their reviewed PNG (VORNA_UPDATE_GOLDEN=1 writes it).
TEST_F(HostBasedRoad, TheMonoModelsDefaultModeDrawsThePageThroughTheLibrary)
{
    const struct {
        int model;
        test_support::PrinterKind kind;
    } cases[] = {{170, test_support::PrinterKind::HostBased01}, {169, test_support::PrinterKind::HostBased03}};
    for (const auto& [model, kind] : cases) {
        SCOPED_TRACE(model);
        const fs::path pdf = root_->dir() / "blackandwhite.pdf";
        road_document::blackAndWhiteDocument().write(pdf);
        ASSERT_TRUE(pdf_files::qpdfCheck(pdf));
        BitPage page;
        ASSERT_NO_FATAL_FAILURE(printOneMonoPage(model, kind, pdf, &page));
        const auto drawn = drawnThresholdPage(pdf, 1, kDpi);
        ASSERT_TRUE(drawn);
        const Comparison c = bestOrientation(page, *drawn);
        EXPECT_LE(c.differing, 0.001);
        EXPECT_EQ(c.farFromEdge, 0);
        // The printed bands themselves, reviewed once.
        golden_pages::checkReviewedPNG(inkRaster(page),
                                       reviewedPNG("library_model" + std::to_string(model) + "_600dpi.png"));
    }
}

// A second page on the same road, one the threshold cannot stand for: a
// heading and text from 24 down to 6 points in a standard and an embedded
// font, a colour photograph and a gray image that come out halftoned, and
// hairlines to two-point lines. Its decoded bands equal their reviewed PNG.
TEST_F(HostBasedRoad, TheSetOneMonoModelHalftonesAPhotographBesideTextAndThinLines)
{
    std::string content =
        "BT 0 g /F1 24 Tf 72 770 Td (Toner and paper report) Tj ET\n"
        "BT /F1 12 Tf 72 740 Td (Twelve points: the queue holds three jobs for tray 2.) Tj ET\n"
        "BT /F1 9 Tf 72 724 Td (Nine points: duplex sheets are turned on their long edge.) Tj ET\n"
        "BT /F2 6 Tf 72 712 Td (Six points, embedded font: status (4.2) of the driver and the page.) Tj ET\n"
        "q 240 0 0 160 72 530 cm /Photo Do Q\n"
        "q 120 0 0 120 340 570 cm /Gray Do Q\n"
        "BT /F1 8 Tf 72 518 Td (A photograph, and a gray image of 8 x 8 levels.) Tj ET\n"
        "0 G\n";
    const std::array<const char*, 5> widths = {"0", "0.25", "0.5", "1", "2"};
    for (size_t i = 0; i < widths.size(); ++i) {
        const std::string y = std::to_string(480 - 16 * static_cast<int>(i));
        content += std::string(widths[i]) + " w 72 " + y + " m 523 " + y + " l S\n";
    }
    content += "0.25 w 72 300 m 300 400 l 523 300 l S 72 280 451 100 re S\n";
    const fs::path pdf = root_->dir() / "photograph.pdf";
    pagedev_documents::document({content}).write(pdf);
    ASSERT_TRUE(pdf_files::qpdfCheck(pdf));
    BitPage page;
    ASSERT_NO_FATAL_FAILURE(printOneMonoPage(kMonoModel, test_support::PrinterKind::HostBased01, pdf, &page));
    golden_pages::checkReviewedPNG(inkRaster(page), reviewedPNG("library_model170_photograph_600dpi.png"));
}

}  // namespace

namespace {

// A device without a back channel, as the filter run alone drives a
// file:// queue: set 02 goes one way, unasked, and the job ends with its
// stream; set 01's two-way protocol cannot run there, and the job ends at
// once with one line saying so and nothing written.
TEST_F(HostBasedRoad, OnAOneWayDeviceSetTwoGoesOneWayAndSetOneEndsAtOnce)
{
    const fs::path colour = root_->dir() / "colour.prn";
    addQueue("colourfile", kColourModel, "file://" + colour.string());
    const auto written = standalone("colourfile", writeShapes(1), kColourOptions, false);
    EXPECT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(written.err.find("ERROR:"), std::string::npos) << written.err;
    std::error_code ec;
    EXPECT_GT(fs::file_size(colour, ec), 0u);

    const fs::path mono = root_->dir() / "mono.prn";
    addQueue("monofile", kMonoModel, "file://" + mono.string());
    const auto refused = standalone("monofile", writeShapes(1), kMonoOptions, false);
    EXPECT_NE(refused.exitCode, 0) << refused.err;
    EXPECT_EQ(countOf(refused.err, "ERROR:"), 1u) << refused.err;
    EXPECT_NE(refused.err.find("two-way connection"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(mono) && fs::file_size(mono) > 0);
}

}  // namespace

namespace {

// Host-based printers as a user sets them up, at their plain network
// address, answering status requests from their state as a real printer
// does (nothing said unasked): lp's job in the model's default print mode,
// and the colour model's bitmap road, completes with every page printed.
TEST_F(HostBasedRoad, NetworkPrintersThatAnswerTheirStatusPrintEveryPage)
{
    const struct {
        int model;
        test_support::PrinterKind kind;
        std::vector<std::string> options;
    } cases[] = {{kColourModel, test_support::PrinterKind::HostBased02, {}},
                 {kColourModel, test_support::PrinterKind::HostBased02, kColourOptions},
                 {169, test_support::PrinterKind::HostBased03, {}},
                 {kMonoModel, test_support::PrinterKind::HostBased01, {}}};
    const fs::path pdf = writeShapes(2);
    int round = 0;
    for (const auto& [model, kind, options] : cases) {
        SCOPED_TRACE(std::to_string(model) + (options.empty() ? "" : " " + options.front()));
        auto printer = std::make_shared<test_support::HostBasedPrinter>(kind);
        test_support::PrinterSim sim;
        ASSERT_TRUE(sim.running()) << sim.error();
        sim.addHandler(std::make_unique<test_support::HostBasedJobHandler>(printer));
        sim.setPrinter(printer->printer);
        const std::string queue = "network" + std::to_string(++round);
        addQueue(queue, model, "tcpipvorna://127.0.0.1:" + std::to_string(sim.port()));
        const int job = submit(queue, pdf, options);
        ASSERT_TRUE(waitJobCompleted(job)) << jobLog(job);
        sim.change([](test_support::PrinterModel&) {});
        EXPECT_EQ(printer->printedPages.size(), 2u) << jobLog(job);
        EXPECT_EQ(jobLog(job).find("E ["), std::string::npos) << jobLog(job);
    }
}

}  // namespace
