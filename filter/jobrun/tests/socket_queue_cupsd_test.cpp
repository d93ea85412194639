// A queue on a plain socket:// backend, the common network queue: the
// filter hands its print data to standard output and the backend carries
// them, so the printer simulator sees one connection a job, in the
// page-language print mode and on the bitmap path. The backend is a stand-in
// for the scheduler's own socket backend, which ships with the scheduler's
// full package only: it copies the job to the device URI's host and port.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pdf_files.h"
#include "road_scheduler.h"
#include "test_support/cupsd.h"
#include "test_support/harness_files.h"
#include "test_support/printer_sim.h"
#include "test_support/temp_root.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPageLanguageModel = 189;  // asks for status beside our backend only
constexpr int kFirstEndedState = 7;      // canceled, aborted and completed follow
constexpr int kJobCompleted = 9;

constexpr char kSocketBackend[] = "#!/bin/bash\n"
                                  "[ $# -eq 0 ] && exit 0\n"
                                  "address=${DEVICE_URI#socket://}\n"
                                  "address=${address%%[/?]*}\n"
                                  "exec 3<>\"/dev/tcp/${address%:*}/${address##*:}\" || exit 1\n"
                                  "if [ $# -ge 6 ]; then cat \"$6\" >&3; else cat >&3; fi\n";

TEST(SocketQueue, EachPrintModeCompletesOnTheBackendsOneConnection)
{
    test_support::TempRoot root;
    const fs::path pdf = root.dir() / "page.pdf";
    pdf_files::onePage("0 0 1 rg 72 600 200 120 re f 0 g 300 300 m 500 320 l 400 500 l f").write(pdf);
    ASSERT_TRUE(pdf_files::qpdfCheck(pdf));
    const fs::path backend = root.dir() / "socket";
    ASSERT_TRUE(test_support::writeTextFile(backend, kSocketBackend));
    road_scheduler::RoadScheduler scheduler(root, {{"socket", backend}});
    if (!scheduler.running()) {
        GTEST_SKIP() << "no private scheduler: " << scheduler.cupsd().error();
    }
    const test_support::Cupsd& cupsd = scheduler.cupsd();

    for (const char* mode : {"KlxpagePrintingMode=3", "KlxpagePrintingMode=4"}) {
        SCOPED_TRACE(mode);
        test_support::PrinterSim sim;
        ASSERT_TRUE(sim.running()) << sim.error();
        const std::string queue = std::string("socket") + mode[sizeof "KlxpagePrintingMode=" - 1];
        std::string error;
        ASSERT_TRUE(scheduler.addQueue(queue, kPageLanguageModel, sim.deviceUri(), &error)) << error;
        const int job = scheduler.submit(queue, pdf, {mode}, &error);
        ASSERT_NE(job, 0) << error;

        ASSERT_TRUE(cupsd.waitForJob(
            job, [](const test_support::Cupsd::JobStatus& s) { return s.state >= kFirstEndedState; }, "to end"));
        const auto status = cupsd.jobStatus(job);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->state, kJobCompleted) << cupsd.jobLog(job);
        // The backend has gone; the simulator reads what it left.
        ASSERT_TRUE(sim.waitForHangUps());
        EXPECT_EQ(sim.connections(), 1u) << cupsd.jobLog(job);
        const test_support::PrintedCounts printed = sim.printed();
        EXPECT_TRUE(printed.decoded);
        EXPECT_EQ(printed.jobsStarted, 1u);
        EXPECT_EQ(printed.jobsEnded, 1u);
        EXPECT_EQ(printed.pages, 1u);
    }
}

}  // namespace
