// The bitmap-to-library road through the private scheduler: a generated PDF
// printed with lp on a host-based set 04 queue goes through the filter in
// print mode 4, the installed TessaHB4 and our backend to the printer
// simulator, which counts the page and the job; the band records it took,
// decoded, match the test's own drawing of the page.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cmm_standin/stage_cmm_standin.h"
#include "filter/params/print_parameter.h"
#include "hb_pages.h"
#include "road_document.h"
#include "road_scheduler.h"
#include "sheet_render.h"
#include "test_support/cupsd.h"
#include "test_support/host_based_printer.h"
#include "test_support/printer_sim.h"
#include "test_support/temp_root.h"

namespace fs = std::filesystem;

namespace {

constexpr double kDpi = 600.0;
constexpr uint8_t kStartPage04 = 'H';
constexpr int kJobCompleted = 9;
constexpr int kFirstEndedState = 7;  // canceled, aborted and completed follow
constexpr char kCMapTables[] = "/Library/Printers/VORNA/ZavadEduzero/RI2/CMapTables.bundle/Contents/Resources/rc3";

TEST(DrvRoadScheduler, ASetFourJobCompletesAndItsBandsMatchTheDrawnPage)
{
    test_support::TempRoot root;
    cmm_standin::stageCMMStandin(root, "cmm_standin_shipped", "CMMRV", "2.10");
    const std::string model =
        road_document::libraryRoadModel(root.readFile(road_document::kLibraryRoadModelFile), true);
    ASSERT_FALSE(model.empty());
    root.writeFile(road_document::kLibraryRoadModelFile, model);
    const fs::path pdf = root.dir() / "mixed.pdf";
    road_document::mixedDocument().write(pdf);

    road_scheduler::RoadScheduler scheduler(root);
    if (!scheduler.running()) {
        GTEST_SKIP() << "no private scheduler: " << scheduler.cupsd().error();
    }
    // On I/O type 1, and at the printer's plain network address as a user
    // sets it up.
    for (const std::string device : {"/?iotype=1", ""}) {
        SCOPED_TRACE(device);
        auto printer = std::make_shared<test_support::HostBasedPrinter>(test_support::PrinterKind::HostBased03);
        test_support::PrinterSim sim;
        ASSERT_TRUE(sim.running()) << sim.error();
        sim.addHandler(std::make_unique<test_support::HostBasedJobHandler>(printer));
        // Set 04 is sent as it stands, the backend asking the printer's status
        // line between its writes.
        sim.setPrinter(printer->printer);
        std::string error;
        // The scheduler takes a query only behind a path.
        const std::string queue = device.empty() ? "librarynet" : "library";
        ASSERT_TRUE(scheduler.addQueue(queue, road_document::kLibraryRoadModel,
                                       "tcpipvorna://127.0.0.1:" + std::to_string(sim.port()) + device, &error,
                                       road_scheduler::kColourFormDefaults))
            << error;
        const int job = scheduler.submit(queue, pdf, {"KlxpagePrintingMode=4"}, &error);
        ASSERT_NE(job, 0) << error;

        // Guards against a hung scheduler, not timings. The printer's end of
        // the job comes first: polling the scheduler all along would crowd the
        // job's lines out of its log.
        const test_support::Cupsd& cupsd = scheduler.cupsd();
        ASSERT_TRUE(sim.waitFor([&] { return printer->jobsEnded == 1; }, test_support::WaitKind::Job,
                                "the printer to end the job"))
            << cupsd.jobLog(job) << "\n"
            << printer->records.size() << " records";
        ASSERT_TRUE(cupsd.waitForJob(
            job, [](const test_support::Cupsd::JobStatus& s) { return s.state >= kFirstEndedState; }, "to end"));
        const auto status = cupsd.jobStatus(job);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->state, kJobCompleted) << cupsd.jobLog(job);
        EXPECT_EQ(status->impressions, 1) << cupsd.jobLog(job);
        sim.change([](test_support::PrinterModel&) {});  // the simulator is done with the job
        EXPECT_EQ(printer->printedPages.size(), 1u);
        // A plain CUPS job has no dialog options: the job names the PPD's model.
        EXPECT_NE(sim.received().find("@ZRK JI PRINTER=\"Vorna ZE M1400\""), std::string::npos);

        std::vector<hb_pages::Record> records;
        for (const test_support::HBRecord& r : printer->records) {
            records.push_back({r.body});
        }
        const std::vector<hb_pages::ColourPage> pages = hb_pages::decodeColourPages(records, kStartPage04, &error);
        ASSERT_EQ(pages.size(), 1u) << error;
        filter::params::PrintParameter params(kCMapTables);
        sheet_render::RenderOptions options;
        options.params = &params;
        const auto drawn = sheet_render::renderPage(pdf, 1, kDpi, options);
        ASSERT_TRUE(drawn);
        const hb_pages::Comparison c = hb_pages::compareColour(pages[0], hb_pages::standInPage(*drawn));
        EXPECT_LE(c.differing, 0.001);
        EXPECT_EQ(c.farFromEdge, 0);
    }
}

}  // namespace
