// A standalone filter run in print mode 2 on a host-based sample model (set 01, mono): the recording stand-in
// library renders the pages, and the filter's own relay takes the records to the printer simulator over the two-way
// protocol. The printer prints every page with the bands the library handed over.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pdf_files.h"
#include "test_support/cupsd.h"
#include "test_support/harness_files.h"
#include "test_support/host_based_printer.h"
#include "test_support/printer_sim.h"
#include "test_support/run_command.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"
#include "vora_standin/stage_standin.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kQueue = "hbmode2";
constexpr int kMonoModel = 170;  // host-based, set 01
constexpr int kPages = 2;

// Two A4 pages of vector art.
pdf_files::PdfBuilder twoPages()
{
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.object(2, "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>");
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>");
    b.stream(4, "", "0 g 60 80 200 120 re f");
    b.object(5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 6 0 R >>");
    b.stream(6, "", "0.5 g 300 500 m 520 520 l 400 760 l f");
    b.trailer("/Root 1 0 R");
    return b;
}

TEST(HostBandRun, AStandaloneModeTwoJobPrintsEveryPageWithTheLibrarysBands)
{
    test_support::TempRoot root;
    vora_standin::stageStandin(root, "vora_standin", "TessaHB2.framework", "2.0");
    // The scheduler only names the queue's socket:// device, which the
    // filter drives itself: any backend accepts the scheme.
    test_support::Cupsd::Options options;
    options.backends = {{"socket", "/bin/true"}};
    test_support::Cupsd cupsd(options);
    if (!cupsd.running()) {
        GTEST_SKIP() << "no private scheduler: " << cupsd.error();
    }
    auto printer = std::make_shared<test_support::HostBasedPrinter>(test_support::PrinterKind::HostBased01);
    test_support::PrinterSim sim;
    ASSERT_TRUE(sim.running()) << sim.error();
    sim.addHandler(std::make_unique<test_support::HostBasedJobHandler>(printer));

    // The filter reads the model from the queue's PPD and, run without
    // DEVICE_URI, drives the queue's device itself. The scheduler takes a
    // query only behind a path.
    const fs::path ppd = fs::path(VORNA_PPD_DIR) / ("Printer" + std::to_string(kMonoModel) + ".ppd");
    ASSERT_TRUE(cupsd.addQueue(kQueue, "socket://127.0.0.1:" + std::to_string(sim.port()) + "/?iotype=1", ppd))
        << cupsd.error();

    const fs::path pdf = root.dir() / "art.pdf";
    twoPages().write(pdf);
    ASSERT_TRUE(pdf_files::qpdfCheck(pdf));

    const test_support::ScopedEnv queue("PRINTER", kQueue);
    const test_support::ScopedEnv asan("ASAN_OPTIONS", "detect_leaks=0:detect_odr_violation=0");
    const auto run =
        test_support::runCommand({"bash", "-c", std::string("exec -a ") + kQueue + " \"$0\" \"$@\"", VORNA_FILTER, "1",
                                  "tester", "art", "1", "KlxpagePrintingMode=2", pdf.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("ERROR:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("PAGE: 2 1"), std::string::npos) << run.err;

    // A guard against a hung relay, not a timing.
    ASSERT_TRUE(
        sim.waitFor([&] { return printer->printedPages.size() == kPages && printer->printer.status.jobRunning == 0; },
                    test_support::WaitKind::Job, "both pages printed and the job ended"))
        << run.err;
    sim.change([](test_support::PrinterModel&) {});
    // The stand-in hands over bands 0 and 1 of 16 bytes each, filled with the band number; each reaches the printer
    // behind its 6-byte band head (sequence, data mode, big-endian size).
    const std::string size("\0\0\0\x10", 4);
    ASSERT_EQ(printer->printedPages.size(), static_cast<size_t>(kPages));
    for (const std::string& page : printer->printedPages) {
        ASSERT_EQ(page.size(), 2u * (6 + 16)) << testing::PrintToString(page);
        EXPECT_EQ(page.substr(2, 4), size);
        EXPECT_EQ(page.substr(6, 16), std::string(16, '\0'));
        EXPECT_EQ(page.substr(24, 4), size);
        EXPECT_EQ(page.substr(28, 16), std::string(16, '\1'));
    }
}

}  // namespace
