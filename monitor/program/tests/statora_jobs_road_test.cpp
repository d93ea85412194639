// Statora's jobs on the whole printer road, in process on Qt's offscreen
// platform: a page printed with lp goes through the private scheduler, our
// filter and backend to the printer simulator, whose job table net-snmp's
// agent serves live beside it, reached through the I/O framework's SNMP
// pass-through. The jobs tab lists the job while the printer prints it, and
// its end opens the end-of-job notice.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/os_version.h"
#include "job_mib_snmpd.h"
#include "monitor/app/stm_application.h"
#include "monitor/status/stm_bundle.h"
#include "pdf_files.h"
#include "platform/bundle/bundle.h"
#include "platform/core/root.h"
#include "platform/locale/localized_strings.h"
#include "platform/printcore/printer.h"
#include "platform/ui/bundle_images.h"
#include "platform/ui/table_view.h"
#include "road_scheduler.h"
#include "test_support/harness_rule.h"
#include "test_support/preferred_languages.h"
#include "test_support/printer_job_table.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"
#include "test_support/wait_budget.h"
#include "ui_qt_testing/window_harness.h"

namespace {

using namespace statora;
using test_support::PrinterJobTable;
using ui_qt_testing::application;

constexpr int16_t kModel = 197;
constexpr const char* kQueue = "c6100";
constexpr const char* kApp = "/Library/Printers/VORNA/ZavadEduzero/Utilities/Statora.app";
// The filter writes a job's record for the monitor only while the monitor's
// launcher is installed.
constexpr const char* kLauncher = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Lanzer.app";
constexpr int kFirstEndedState = 7;
constexpr int kCupsCompleted = 9;

test_support::Snmpd::Options liveJobs()
{
    test_support::Snmpd::Options options;
    options.liveSubtrees = PrinterJobTable::liveSubtrees();
    return options;
}

class StatoraJobsRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The status is read at the printer itself on this system.
        root_.setOSVersion("10.5.8");
        kernova::resetOSVersionCache();
        languages_.set({"en"});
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

    // The queue's details window as the program opens it for the user, once
    // it shows the printer's status.
    STM_Window* open()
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

        bundle_ = platform::bundle::Bundle::open(root_.path(kApp).string());
        if (!bundle_) {
            ADD_FAILURE() << "no " << kApp;
            return nullptr;
        }
        strings_ = platform::locale::LocalizedStrings::load(*bundle_);
        images_.emplace(*bundle_);
        own_ = STM_Bundle::open(bundle_->path());
        STM_WindowEnvironment environment{.loop = application().loop(),
                                          .views = application().views(),
                                          .strings = strings_,
                                          .images = &*images_,
                                          .applicationBundle = own_ ? &*own_ : nullptr};
        environment.bundleVersion = std::string(bundle_->version());
        environment.measure = [](std::string_view text) { return 6.0 * static_cast<double>(text.size()); };
        application_ = std::make_unique<STM_Application>(environment, platform::printcore::printCore(), [] {});

        int32_t requestError = 0;
        const std::optional<platform::events::Event> request = stm_userRequestEvent(kQueue, &requestError);
        if (!request || !application_->delegate().stm_myEventHandler(*request) ||
            application_->delegate().windows().size() != 1) {
            ADD_FAILURE() << "no window for " << kQueue << " (" << requestError << ")";
            return nullptr;
        }
        auto* window = dynamic_cast<STM_Window*>(application_->delegate().windows()[0].get());
        const bool shown =
            window != nullptr &&
            turnUntil(
                "the printer's status",
                [&] { return window->stm_detailsWindowVisible() && !window->stm_StmComErrpOrNoStatus(); },
                [&] { return printer_.describe(); });
        EXPECT_TRUE(shown);
        return shown ? window : nullptr;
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

    // The jobs tab's table.
    static platform::ui::TableView* jobTable()
    {
        return dynamic_cast<platform::ui::TableView*>(ui_qt_testing::findView("details", "JobList"));
    }

    std::string jobsSeen() const
    {
        const platform::ui::TableView* table = jobTable();
        std::string seen = table == nullptr ? "no job table" : std::to_string(table->rowCount()) + " rows";
        seen += ui_qt_testing::findView("EndJob") != nullptr ? ", a notice" : ", no notice";
        seen += "; printer jobs:";
        for (const PrinterJobTable::Job& job : table_.jobs()) {
            seen += " " + std::to_string(job.number) + (job.printed ? " printed" : " printing") + " by " + job.user;
        }
        return seen;
    }

    test_support::TempRoot root_;
    // The job's owner on the printer is the desktop's user the filter reads;
    // the window counts the job as this user's only when it reads the same.
    test_support::ScopedEnv consoleUser_{"VORNA_CONSOLE_USER", platform::core::processUserName()};
    test_support::PreferredLanguages languages_{root_};
    test_support::Snmpd agent_{liveJobs()};
    PrinterJobTable table_{agent_};
    test_support::PrinterSim printer_;
    road_scheduler::RoadScheduler scheduler_{root_};
    std::optional<platform::bundle::Bundle> bundle_;
    platform::locale::LocalizedStrings strings_;
    std::optional<platform::ui::BundleImages> images_;
    std::optional<STM_Bundle> own_;
    std::unique_ptr<STM_Application> application_;
};

// The printer holds the job on its engine after the last byte came: the
// jobs tab lists it and no notice is open.
TEST_F(StatoraJobsRoad, AJobPrintedWithLpIsListedWhilePrinting)
{
    STM_Window* window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(printHeldPage());

    ASSERT_TRUE(turnUntil(
        "the job in the jobs tab", [] { return jobTable() != nullptr && jobTable()->rowCount() == 1; },
        [&] { return jobsSeen(); }));
    EXPECT_EQ(ui_qt_testing::findView("EndJob"), nullptr);
    EXPECT_TRUE(table_.published());
}

// Once the printer lets the job go, the end-of-job notice opens.
TEST_F(StatoraJobsRoad, AJobPrintedWithLpEndsInANotice)
{
    STM_Window* window = open();
    ASSERT_NE(window, nullptr);
    // Notices at a job's end are the user's choice, off by default.
    window->stm_PlistClass()->stm_setNoticeJobEnd(1);
    ASSERT_TRUE(printHeldPage());
    table_.setHolding(false);
    ASSERT_TRUE(turnUntil(
        "the end-of-job notice", [] { return ui_qt_testing::findView("EndJob") != nullptr; },
        [&] { return jobsSeen(); }));
}

}  // namespace
