// The older monitor's job view against the recording views, over a job list
// filled from a printer double; printer requests go through a serial worker.

#include "monitor/older/stm_tab3_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job_printer_double.h"
#include "monitor/older/stm_job_info.h"
#include "monitor/older/stm_tabrix.h"
#include "platform/cf/value.h"
#include "platform/core/clock.h"
#include "platform/ui/main_loop.h"
#include "test_support/model_files.h"
#include "test_support/recording_views.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora3;
using namespace statora3_test;
using Lines = std::vector<std::string>;

constexpr int32_t kModel = 9514;
constexpr uint64_t kBound = 10000;  // real milliseconds a test waits for the worker at most
// Host, system and user match what open() gives to the job list as this computer's own, while the
// other job differs in all three. That is what makes jobs 1 and 3 "mine" and job 2 someone else's.
const JobText kMine{"myhost", "myos", "me", "report.pdf"};
const JobText kTheirs{"otherhost", "otheros", "you", "secret.pdf"};

// open() fills the job list from the printer double and then sets up the view on it. Clicks that
// reach the printer run on the worker, so a test has to call deliver() before looking at their
// outcome.
class JobViewTest : public ::testing::Test {
protected:
    void open(int32_t mode)
    {
        // The model file must be written before stm_Tabrix() loads the model by its number.
        test_support::writeModel(root_, kModel, {{"IsJobMonitoringMib", platform::cf::Value(1)}});
        model_.stm_Tabrix(kModel);
        opened_ = openOnDouble(model_, mode);
        jobs_.stm_setInformation(4, &model_, opened_.access.get(), mode, false, "myhost", "me", "myos", "Q");
        PrinterDouble& p = *opened_.printer;
        // Two waiting jobs in state 3 and one held job in state 4. The records are completed
        // before listRecords() and read into jobs_ before the view is set up, so the view starts
        // with all three.
        p.records[1] = jobRecord(1, 3, kMine);
        p.records[2] = jobRecord(2, 3, kTheirs);
        p.records[3] = jobRecord(3, 4, kMine);
        setText(p.records[3].JobTitle, "held plans");
        p.records[3].JobAttr313 = 4;
        p.listRecords();
        jobs_.stm_checkJobInfo(0, 1);
        view_.stm_setInformation(
            jobs_, *opened_.access, worker_, [this](std::string_view name) { posted_.emplace_back(name); }, mode);
        view_.setBeeper([this] { ++beeps_; });
    }
    // Waits for the worker's answers and runs them.
    void deliver(size_t posts)
    {
        // posts is the total reached since the test began, not a number of further ones. The
        // ASSERT leaves only this function, so after a timeout the test itself still runs on.
        while (posted_.size() < posts) {
            ASSERT_TRUE(loop_.waitForWork(kBound)) << "the worker did not answer";
            loop_.runPending();
        }
    }
    Lines tableLines()
    {
        Lines out;
        for (const std::string& line : views_.takeLines()) {
            if (line.starts_with("table jobs: rows") || line.starts_with("  ")) {
                out.push_back(line);
            }
        }
        return out;
    }

    platform::core::SimulatedClock clock_{0};
    platform::core::ScopedClock scoped_{clock_};
    platform::ui::MainLoop loop_;
    test_support::TempRoot root_;
    STM_Tabrix model_;
    OpenedAccess opened_;
    STM_CheckJobInfo jobs_;
    test_support::RecordingViews views_;
    // The parent window needs a listener; this one ignores requests to close. It is declared
    // before parent_, whose initializer already uses it.
    struct NoClose : platform::ui::Window::Listener {
        void windowShouldClose(platform::ui::Window&) override {}
    } noClose_;
    std::unique_ptr<platform::ui::Window> parent_ = views_.window("status", platform::ui::WindowKind::Normal, noClose_);
    platform::ui::SerialWorker worker_{loop_};
    STM_Tab3View view_{views_, *parent_, nullptr, nullptr};
    Lines posted_;
    int beeps_ = 0;
};

TEST_F(JobViewTest, RowsAreNewestFirstWithTitlesUnderSecurityJobControl)
{
    open(4);
    ASSERT_EQ(jobs_.stm_JobListCount(), 3);
    // The list runs from oldest to newest and the table the other way: with three jobs, row 0 is
    // index 2. Row 3 is past the end and gives -1.
    EXPECT_EQ(view_.jobIndexOfRow(0), 2);
    EXPECT_EQ(view_.jobIndexOfRow(3), -1);
    const std::string log = views_.text();
    EXPECT_NE(log.find("STRN_129_5 | held plans | me | myhost | STRN_131_4"), std::string::npos) << log;
    // For another user's job only the title is replaced by dashes; the user and host stay
    // readable.
    EXPECT_NE(log.find("STRN_129_1 | ---------- | you | otherhost | STRN_131_1"), std::string::npos) << log;
}

TEST_F(JobViewTest, EachJobShowsItsStatePictureAndOnlyThisComputersOpenJobsAreBlack)
{
    open(4);
    const std::string log = views_.text();
    EXPECT_NE(log.find("table jobs: columns [\"\"=iStatusIcon 24 fixed picture title picture HeaderCell, "
                       "Status=iJobStatus cut middle, "),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("table jobs: alternating rows on"), std::string::npos) << log;
    // The styles follow the rows, newest first: job 3 is held, job 2 belongs to the other computer
    // and is dimmed, and job 1 is waiting.
    EXPECT_NE(log.find("table jobs: row styles [JobHeld; JobWaiting dimmed; JobWaiting]"), std::string::npos) << log;
}

TEST_F(JobViewTest, ButtonsFollowTheSelectedJob)
{
    open(4);
    views_.clear();
    // Row 0 is the own held job, which can be cancelled and printed. Row 1 is the other computer's
    // and allows neither. Row 2 is the own waiting job, which can only be cancelled.
    views_.selectRows("jobs", {0});
    views_.selectRows("jobs", {1});
    views_.selectRows("jobs", {2});
    Lines buttons;
    for (const std::string& line : views_.takeLines()) {
        if (line.starts_with("button cancel:") || line.starts_with("button print:")) {
            buttons.push_back(line);
        }
    }
    EXPECT_EQ(buttons, (Lines{"button cancel: enabled on", "button print: enabled on", "button cancel: enabled off",
                              "button print: enabled off", "button cancel: enabled on", "button print: enabled off"}));
}

TEST_F(JobViewTest, ACancelledJobIsBeingRemoved)
{
    open(4);
    // Row 2 is the oldest job, so the request names job 1 and the changed state is found at list
    // index 0.
    views_.selectRows("jobs", {2});
    views_.click("cancel");
    deliver(1);
    EXPECT_EQ(opened_.printer->requests, Lines{"cancel 1"});
    EXPECT_EQ(jobs_.stm_JobListJobStatus(0), kJobRemoving);
    EXPECT_EQ(posted_, Lines{"notified_update"});
}

TEST_F(JobViewTest, AFailedCancelKeepsTheJob)
{
    open(4);
    // The double refuses the cancel. The view still posts, which is why deliver(1) ends, but the
    // job stays waiting.
    opened_.printer->cancelResult = -1;
    views_.selectRows("jobs", {2});
    views_.click("cancel");
    deliver(1);
    EXPECT_EQ(jobs_.stm_JobListJobStatus(0), kJobWaiting);
}

TEST_F(JobViewTest, TheDisplayMenuSetsTheModeAndAsksForASort)
{
    open(4);
    // No deliver() is needed, as the mode and the notification are there as soon as the choice is
    // made.
    views_.choose("display", "Held Jobs");
    EXPECT_EQ(jobs_.displayMode(), 2);
    EXPECT_EQ(posted_, Lines{"notified_jobsort"});
}

TEST_F(JobViewTest, WithoutSecurityJobControlOnlyAllJobsAndNoPrint)
{
    open(1);
    const std::string log = views_.text();
    EXPECT_NE(log.find("popup display: items [All Jobs=0*]"), std::string::npos) << log;
    EXPECT_NE(log.find("button print: hidden on"), std::string::npos) << log;
}

TEST_F(JobViewTest, PrintingAHeldReserveJobAsksCopiesAndReleasesIt)
{
    open(4);
    views_.selectRows("jobs", {0});
    // The script is registered before the click on "print", because that click opens the modal
    // window and the script has to act while it is up.
    views_.whileModal("printWin", [this] {
        views_.type("copies", "1000");
        views_.type("copies", "0");
        views_.click("printOK");
        // The entries 1000 and 0 cause one beep between them, and the window stays open for
        // another try.
        EXPECT_EQ(beeps_, 1);
        views_.type("copies", "2");
        views_.click("printOK");
    });
    views_.click("print");
    deliver(1);
    // The 2 is the accepted entry; the refused ones leave no request. The copies are written
    // before the control request, so the job is released with its new count.
    EXPECT_EQ(opened_.printer->requests,
              (Lines{"read copies 3", "related 3", "write copies 9 2 held 3", "control 3 4"}));
    const std::string log = views_.text();
    EXPECT_NE(log.find("field copies: text 3"), std::string::npos) << log;
    EXPECT_NE(log.find("beep"), std::string::npos) << log;
}

}  // namespace
