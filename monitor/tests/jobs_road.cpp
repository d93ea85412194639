// The printer road of the monitors' jobs road tests.

#include "jobs_road.h"

#include <filesystem>

#include "common/os_version.h"
#include "job_mib_snmpd.h"
#include "test_support/harness_rule.h"
#include "test_support/printer_state.h"
#include "ui_qt_testing/window_harness.h"

namespace jobs_road {

namespace {

// The filter writes a job's record for the monitor only while the monitor's
// launcher is installed.
constexpr const char* kLauncher = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Lanzer.app";

}  // namespace

// Brings the peers up in order of need. A simulator that does not run is a failure, while a
// missing agent or scheduler goes through the skip macro. Clients are pointed at the agent only
// once it is known to run.
void JobsRoadTest::SetUp()
{
    // The status is read at the printer itself on this system.
    root_.setOSVersion("10.5.8");
    kernova::resetOSVersionCache();
    ASSERT_TRUE(printer_.running()) << printer_.error();
    if (!agent_.running()) {
        VORNA_SKIP_OR_FAIL("no private agent: " << agent_.error());
    }
    if (!scheduler_.running()) {
        VORNA_SKIP_OR_FAIL("no private scheduler: " << scheduler_.cupsd().error());
    }
    snmp_test::pointClientsAt(root_, agent_, test_support::PrinterJobTable::kWriteCommunity);
    root_.writeFile(std::string(kLauncher) + "/Contents/Info.plist", "<plist version=\"1.0\"><dict/></plist>\n");
    // From here the simulator passes what it receives to the job table, which the agent serves.
    printer_.addHandler(table_.handler());
}

void JobsRoadTest::TearDown()
{
    // Lets work already due finish while the fixture's members still exist; they are destroyed
    // only after this method.
    ui_qt_testing::settle();
    kernova::resetOSVersionCache();
}

// The printer's state is set before the queue exists, so the first query through the queue already
// finds a ready printer of this model. A queue that cannot be added is recorded as a failure, but
// the caller carries on.
void JobsRoadTest::addQueue(const std::string& queue, int16_t model)
{
    test_support::PrinterState state;
    state.kind = test_support::PrinterKind::PageLanguage;
    state.status.printerID = model;
    state.status.statusCode = 1000;
    printer_.reportStatus(state);
    std::string error;
    EXPECT_TRUE(scheduler_.addQueue(queue, model, "tcpipvorna://127.0.0.1:" + std::to_string(printer_.port()), &error))
        << error;
}

::testing::AssertionResult JobsRoadTest::printHeld(const std::string& queue, const pdf_files::PdfBuilder& document)
{
    // Holding is switched on before the job is sent, otherwise it could be printed before the test
    // looks at it.
    table_.setHolding(true);
    const std::filesystem::path pdf = root_.dir() / "document.pdf";
    document.write(pdf);
    std::string error;
    // Sent by the desktop's user: the job names the user who sent it.
    const int job = scheduler_.submit(queue, pdf, {"KlxpageVPWRunning=1"}, &error, kConsoleUser);
    // Job number 0 means that the submission failed, with the reason in error.
    if (job == 0) {
        return ::testing::AssertionFailure() << error;
    }
    if (::testing::AssertionResult completed = scheduler_.cupsd().waitForCompletion(job); !completed) {
        return completed;
    }
    // Completion at the scheduler does not prove arrival, so the table is checked too. It must
    // list exactly one job, and one left from an earlier call counts as well.
    if (table_.jobs().size() != 1) {
        return ::testing::AssertionFailure() << table_.jobs().size() << " jobs at the printer";
    }
    return ::testing::AssertionSuccess();
}

std::string JobsRoadTest::printerJobs() const
{
    std::string seen = "printer jobs:";
    for (const test_support::PrinterJobTable::Job& job : table_.jobs()) {
        // The first matching state wins: a job both printed and stored is shown as printed, and
        // one with no flag set as printing.
        seen += " " + std::to_string(job.number) + " " +
                (job.printed     ? "printed"
                 : job.cancelled ? "cancelled"
                 : job.stored    ? "stored"
                                 : "printing") +
                " by " + job.user;
    }
    return seen;
}

}  // namespace jobs_road
