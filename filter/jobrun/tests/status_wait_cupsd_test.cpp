// The filter's status request before the job, the filter run as the
// scheduler runs it for a queue of our backend whose printer takes
// connections but never answers: while the request waits, the queue shows
// what the job waits for, and takes it back before the job goes on. The
// filter's clock runs fast, so the request's limits pass in moments.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "pdf_files.h"
#include "road_scheduler.h"
#include "test_support/harness_rule.h"
#include "test_support/printer_sim.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kQueue = "silentq";
constexpr int kReservingModel = 183;  // keeps reserved jobs: asks the printer's status before each job
constexpr int kClockRate = 200;

TEST(StatusBeforeTheJob, ASilentPrinterShowsWhatTheJobWaitsForUntilTheRequestEnds)
{
    test_support::TempRoot root;
    road_scheduler::RoadScheduler scheduler(root);
    if (!scheduler.running()) {
        VORNA_SKIP_OR_FAIL("cupsd cannot run here: " << scheduler.cupsd().error());
    }
    test_support::PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    printer.setSilent(true);
    const std::string uri = "tcpipvorna://127.0.0.1:" + std::to_string(printer.port());
    std::string error;
    ASSERT_TRUE(scheduler.addQueue(kQueue, kReservingModel, uri, &error)) << error;
    const fs::path pdf = root.dir() / "page.pdf";
    pdf_files::onePage("0 g 72 72 200 100 re f").write(pdf);
    ::chmod(pdf.c_str(), 0644);

    // The scheduler's arguments and environment; its standard output
    // would go to our backend.
    test_support::RunOptions options;
    options.environment = {"DEVICE_URI=" + uri, "PRINTER=" + std::string(kQueue),
                           "VORNA_TEST_CLOCK_RATE=" + std::to_string(kClockRate),
                           "ASAN_OPTIONS=detect_leaks=0:detect_odr_violation=0"};
    const test_support::CommandResult run = test_support::runCommand(
        {"bash", "-c", "exec -a \"$1\" \"$0\" 1 tester job 1 '' \"$2\"", VORNA_FILTER, kQueue, pdf.string()}, {},
        options);
    EXPECT_GT(printer.connections(), 0u) << run.err;

    const std::string& err = run.err;
    const std::string shown = "STATE: +connecting-to-device\n";
    const std::string info = "INFO: Waiting for printer silentq to answer its status request\n";
    const std::string gone = "STATE: -connecting-to-device\n";
    const size_t at = err.find(shown);
    ASSERT_NE(at, std::string::npos) << err;
    EXPECT_EQ(err.find(shown, at + 1), std::string::npos) << err;
    EXPECT_EQ(err.find(info), at + shown.size()) << err;
    const size_t end = err.find(gone);
    ASSERT_NE(end, std::string::npos) << err;
    EXPECT_GT(end, at) << err;
    EXPECT_EQ(err.find(gone, end + 1), std::string::npos) << err;
    // The job goes on without the printer's status once the request ends.
    const size_t page = err.find("PAGE: 1 1\n");
    ASSERT_NE(page, std::string::npos) << err;
    EXPECT_GT(page, end) << err;
    EXPECT_EQ(run.exitCode, 0) << err;
    EXPECT_EQ(err.find("ERROR:"), std::string::npos) << err;
}

}  // namespace
