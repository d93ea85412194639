// The older monitor's jobs on the whole printer road, in process on Qt's
// offscreen platform: a page printed with lp goes through the private
// scheduler, our filter and backend to the printer simulator, whose job
// table net-snmp's agent serves live beside it. The window's job view
// lists the job while the printer prints it, and its end gives one notice.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/os_version.h"
#include "job_mib_snmpd.h"
#include "monitor/older/stm_application.h"
#include "monitor/older/stm_status_window.h"
#include "own_resources.h"
#include "pdf_files.h"
#include "platform/core/root.h"
#include "platform/printcore/printer.h"
#include "road_scheduler.h"
#include "test_support/harness_rule.h"
#include "test_support/printer_job_table.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"
#include "test_support/wait_budget.h"
#include "ui_qt_testing/window_harness.h"

namespace {

using namespace statora3;
using test_support::PrinterJobTable;
using ui_qt_testing::application;

constexpr int16_t kModel = 179;
constexpr const char* kQueue = "c7900";
constexpr int kFirstEndedState = 7;
constexpr int kCupsCompleted = 9;
// The filter writes a job's record for the monitor only while the monitor's
// launcher is installed.
constexpr const char* kLauncher = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Lanzer.app";

test_support::Snmpd::Options liveJobs()
{
    test_support::Snmpd::Options options;
    options.liveSubtrees = PrinterJobTable::liveSubtrees();
    return options;
}

class OlderJobsRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_.setOSVersion("10.5.8");
        kernova::resetOSVersionCache();
        ASSERT_TRUE(printer_.running()) << printer_.error();
        if (!agent_.running()) {
            VORNA_SKIP_OR_FAIL("no private agent: " << agent_.error());
        }
        if (!scheduler_.running()) {
            VORNA_SKIP_OR_FAIL("no private scheduler: " << scheduler_.cupsd().error());
        }
        snmp_test::pointClientsAt(root_, agent_);
        root_.writeFile(std::string(kLauncher) + "/Contents/Info.plist", "<plist version=\"1.0\"><dict/></plist>\n");
        printer_.addHandler(table_.handler());
    }
    void TearDown() override
    {
        application_.reset();
        ui_qt_testing::settle();
        kernova::resetOSVersionCache();
    }

    // Turns the main loop (the window's worker answering meanwhile) until
    // done holds or the window budget runs out.
    static ::testing::AssertionResult turnUntil(std::string_view what, const std::function<bool()>& done,
                                                const std::function<std::string()>& lastSeen)
    {
        const test_support::WaitBudget budget(test_support::WaitKind::Window);
        while (!done() && !budget.ranOut()) {
            ui_qt_testing::settle();
            application().loop().waitForWork(std::min(100, budget.leftMillis()));
        }
        ui_qt_testing::settle();
        if (done()) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << budget.ranOutMessage(what, lastSeen());
    }

    // The queue's window as `Statora3 -P queue` opens it, once it shows the
    // printer ready.
    STM_OlderStatusWindow* open()
    {
        test_support::PrinterState state;
        state.kind = test_support::PrinterKind::PageLanguage;
        state.status.printerID = kModel;
        state.status.statusCode = 1000;
        printer_.setPrinter(state);
        printer_.change([](test_support::PrinterModel& m) { m.announceStatus = true; });
        std::string error;
        EXPECT_TRUE(
            scheduler_.addQueue(kQueue, kModel, "tcpipvorna://127.0.0.1:" + std::to_string(printer_.port()), &error))
            << error;
        application_ = std::make_unique<STM_Application>(
            STM_WindowContext{
                application().loop(), application().views(), center_, resources_.strings, {}, &resources_.bundle},
            platform::printcore::printCore(), [] {}, [] {});
        const std::optional<platform::events::Event> request = stm_userRequestEvent(kQueue, kernova::launch::kModeUser);
        if (!request) {
            ADD_FAILURE() << "no request for " << kQueue;
            return nullptr;
        }
        application_->menu().stm_myEventHandler(*request);
        const auto window = [&]() -> STM_OlderStatusWindow* {
            const auto& windows = application_->menu().menu().windows();
            return windows.empty() ? nullptr : dynamic_cast<STM_OlderStatusWindow*>(windows.front().get());
        };
        const bool ready = turnUntil(
            "the window to show the printer ready",
            [&] { return window() != nullptr && window()->views().thisStatus() == 1000; },
            [&] { return printer_.describe(); });
        EXPECT_TRUE(ready);
        return ready ? window() : nullptr;
    }

    // One page printed with lp while the printer holds its jobs on the
    // engine, once the scheduler has completed it.
    ::testing::AssertionResult printHeldPage()
    {
        table_.setHolding(true);
        const std::filesystem::path pdf = root_.dir() / "page.pdf";
        pdf_files::onePage("0 0 1 rg 72 600 200 120 re f").write(pdf);
        std::string error;
        const int job = scheduler_.submit(kQueue, pdf, {"KlxpageVPWRunning=1"}, &error);
        if (job == 0) {
            return ::testing::AssertionFailure() << error;
        }
        const test_support::Cupsd& cupsd = scheduler_.cupsd();
        if (!cupsd.waitForJob(
                job, [](const test_support::Cupsd::JobStatus& s) { return s.state >= kFirstEndedState; }, "to end") ||
            cupsd.jobStatus(job)->state != kCupsCompleted) {
            return ::testing::AssertionFailure() << cupsd.jobLog(job);
        }
        if (table_.jobs().size() != 1) {
            return ::testing::AssertionFailure() << table_.jobs().size() << " jobs at the printer";
        }
        return ::testing::AssertionSuccess();
    }

    static bool shownAs(const STM_CheckJobInfo& shown, int16_t status)
    {
        return shown.stm_JobListCount() == 1 && shown.stm_JobListJobStatus(0) == status;
    }

    std::string jobsSeen(STM_OlderStatusWindow& window) const
    {
        STM_CheckJobInfo& jobs = window.views().shownJobs();
        std::string seen = std::to_string(jobs.stm_JobListCount()) + " jobs shown (";
        for (int i = 0; i < jobs.stm_JobListCount(); ++i) {
            seen += " " + std::to_string(jobs.stm_JobListJobStatus(i));
        }
        seen += " ), " + std::to_string(jobs.stm_NoticesCount()) + " notices; printer jobs:";
        for (const PrinterJobTable::Job& job : table_.jobs()) {
            seen += " " + std::to_string(job.number) + (job.printed ? " printed" : " printing") + " by " + job.user;
        }
        return seen;
    }

    test_support::TempRoot root_;
    // The job's owner on the printer is the desktop's user the filter reads;
    // the window counts the job as this user's only when it reads the same.
    test_support::ScopedEnv consoleUser_{"VORNA_CONSOLE_USER", platform::core::processUserName()};
    statora3_test::OwnResources resources_{root_};
    test_support::Snmpd agent_{liveJobs()};
    PrinterJobTable table_{agent_};
    test_support::PrinterSim printer_;
    road_scheduler::RoadScheduler scheduler_{root_};
    platform::ui::NotificationCenter center_;
    std::unique_ptr<STM_Application> application_;
};

// The printer holds the job on its engine after the last byte came: the
// job view shows it printing; once the printer lets it go, the view shows
// it completed.
TEST_F(OlderJobsRoad, AJobPrintedWithLpShowsWhilePrintingThenCompleted)
{
    STM_OlderStatusWindow* window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(printHeldPage());
    EXPECT_EQ(table_.jobs()[0].pages, 1u);

    STM_CheckJobInfo& shown = window->views().shownJobs();
    ASSERT_TRUE(turnUntil(
        "the job printing in the job view", [&] { return shownAs(shown, kJobPrinting); },
        [&] { return jobsSeen(*window); }));
    EXPECT_EQ(shown.stm_NoticesCount(), 0);

    table_.setHolding(false);
    ASSERT_TRUE(turnUntil(
        "the job completed in the job view", [&] { return shownAs(shown, kJobCompleted); },
        [&] { return jobsSeen(*window); }));
    EXPECT_TRUE(table_.published());
}

// Its end gives one notice.
TEST_F(OlderJobsRoad, AJobPrintedWithLpEndsInOneNotice)
{
    STM_OlderStatusWindow* window = open();
    ASSERT_NE(window, nullptr);
    // Notices at a job's end are the user's choice, off by default.
    window->stm_PlistClass()->stm_setNoticeJobEnd(1);
    ASSERT_TRUE(printHeldPage());
    table_.setHolding(false);

    // The notice window stands ready from the start; it shows once the
    // job's end is known.
    STM_CheckJobInfo& shown = window->views().shownJobs();
    ASSERT_TRUE(turnUntil(
        "the job's notice", [&] { return shown.stm_NoticesCount() == 1 && window->views().endJobWindowVisible(); },
        [&] { return jobsSeen(*window); }));
    EXPECT_EQ(window->views().noticeWindowCount(), 1u);
    // The sheets come from the printer's count of the job.
    ASSERT_EQ(shown.stm_DocInfoList().size(), 1u);
    EXPECT_EQ(shown.stm_DocInfoList()[0]->stm_Succeeded(), 1);
}

}  // namespace
