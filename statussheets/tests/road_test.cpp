// A status sheet printed the whole way: the plug-in's job through a private
// scheduler, our job filter and our backend to a page-language printer,
// which prints one page.

#include <gtest/gtest.h>

#include <string>

#include "road_scheduler.h"
#include "sheet_capture.h"
#include "status_sheet_test_host.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/temp_root.h"

namespace {

constexpr int kFirstEndedState = 7;
constexpr int kJobCompleted = 9;

TEST(SheetRoad, ASampleSheetReachesAPageLanguagePrinterAsOnePage)
{
    test_support::TempRoot root;
    road_scheduler::RoadScheduler scheduler(root);
    if (!scheduler.running()) {
        GTEST_SKIP() << "no private scheduler: " << scheduler.cupsd().error();
    }
    test_support::PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    // It reports its status on the network: the filter's status read at
    // each connection is answered at once.
    test_support::PrinterState ready;
    ready.status.statusCode = 10001;
    printer.reportStatus(ready);
    std::string error;
    ASSERT_TRUE(scheduler.addQueue("road179", 179,
                                   "tcpipvorna://127.0.0.1:" + std::to_string(printer.port()) + "/?iotype=4", &error))
        << error;
    const _LaunchParam3 launch = sheet_capture::launchFor(179, "road179", SS_MODE_SAMPLE);
    ASSERT_EQ(ssTestHostPrintSheet(sheet_capture::pluginPath(179).c_str(), &launch, nullptr), 0);

    // Guards against a hung scheduler, not timings: the job ends first (a
    // failed filter ends it too), then the printer has read all of it.
    const test_support::Cupsd& cupsd = scheduler.cupsd();
    ASSERT_TRUE(cupsd.waitForJob(
        1, [](const test_support::Cupsd::JobStatus& s) { return s.state >= kFirstEndedState; }, "to end"))
        << cupsd.errorLog();
    ASSERT_EQ(cupsd.jobStatus(1)->state, kJobCompleted) << cupsd.jobLog(1);
    ASSERT_TRUE(printer.waitForHangUps(test_support::WaitKind::Job));
    const test_support::PrintedCounts printed = printer.printed();
    EXPECT_TRUE(printed.decoded);
    EXPECT_EQ(printed.jobsStarted, 1u);
    EXPECT_EQ(printed.pages, 1u);
}

}  // namespace
