// The jobs tab against the recording views: the table in the stored order
// and columns, the buttons, cancelling, the print sheet's copies and job
// controls on the window's worker, and the display-settings sheet.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "monitor/app/stm_tab3_view.h"
#include "platform/ui/serial_worker.h"
#include "scripted_printer.h"
#include "simulated_loop.h"
#include "statora_test_util.h"
#include "test_support/recording_views.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora;
using statora_test::ScriptedPrinter;
namespace ui = platform::ui;

// All three job control bits, the default for start(). A test that leaves out kJobControlReserve
// gets a tab whose print button is hidden.
constexpr int32_t kSecure = kJobControlSNMP | kJobControlSpooler | kJobControlReserve;

// Records what the tab asks of the printer and the spooler (on the worker)
// and of its window (on the main loop), in one sequence: the worker's
// answers reach the main loop after its calls.
class Operations : public STM_JobOperations, public STM_Notifier {
public:
    // Shared by the worker and the main loop, so writers take mutex_. The tests read it without
    // the lock, and therefore first wait for the worker's answer whenever a click has given it
    // work.
    std::vector<std::string> calls;
    // What the spooler answers to a cancel. With 0 the tab is content; with 0x406 it goes on to
    // ask the printer. Set it before the click, since the worker reads it without the lock.
    int64_t spoolResult = 0;
    int32_t cancelResult = 0;
    // The number a copies request with set 0 reads back. A held verify job turns this 3 into a
    // proposal of 2.
    uint32_t copiesOnPrinter = 3;
    // The job the printer relates to the one asked about. At 0 the query leaves the caller's
    // number as it was.
    uint32_t relatedJob = 0;
    // A printer or spooler call made on the main loop's thread.
    bool ioOnMainThread = false;

    int64_t spoolJobCancel(int32_t cupsJobId, const char*) override
    {
        io("spool cancel " + std::to_string(cupsJobId));
        return spoolResult;
    }
    int32_t SNMPJobCancel(uint32_t job) override
    {
        io("cancel " + std::to_string(job));
        return cancelResult;
    }
    void SNMPJobControl(uint32_t job, uint32_t operation) override
    {
        io("control " + std::to_string(job) + " " + std::to_string(operation));
    }
    void SNMPJobCollationRequest(uint32_t job, uint32_t* copies, uint32_t set, uint32_t index) override
    {
        // Set 0 reads and any other value writes. The read fills in the number before the call is
        // logged, so its line shows the printer's 3, while a write logs the number the tab passed,
        // such as 5.
        if (set == 0) {
            *copies = copiesOnPrinter;
        }
        io("copies " + std::to_string(job) + " " + std::to_string(*copies) + " " + std::to_string(set) + " " +
           std::to_string(index));
    }
    void SNMPGetRelationJobNo(uint32_t, uint32_t* job) override
    {
        // Leaves no line in calls, so in an expected sequence this query is invisible between the
        // control of the stored job and the copies of the related one.
        if (relatedJob != 0) {
            *job = relatedJob;
        }
    }
    void stm_notify(std::string_view name) override
    {
        // Does not go through io(): notices rightly come on the main loop's thread, and io() would
        // count them as printer calls made there.
        const std::lock_guard lock(mutex_);
        calls.push_back(std::string(name));
    }

    // The main loop waits for these while the worker may be calling.
    size_t updates() const
    {
        const std::lock_guard lock(mutex_);
        // Counts from the last time calls was cleared. A test that clears it between two actions
        // can wait for one update again.
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), "notified_update"));
    }

private:
    void io(std::string call)
    {
        const std::lock_guard lock(mutex_);
        // Once set it stays set, so a single check at the end of a test covers every logged call
        // before it.
        ioOnMainThread = ioOnMainThread || std::this_thread::get_id() == mainThread_;
        calls.push_back(std::move(call));
    }

    // Mutable because updates() is const and must still lock.
    mutable std::mutex mutex_;
    // Taken when the fixture is built, which happens on the thread that later runs the test body
    // and turns the main loop.
    std::thread::id mainThread_ = std::this_thread::get_id();
};

class WindowListener : public ui::Window::Listener {
    void windowShouldClose(ui::Window&) override {}
};

// Each test calls start() before it touches tab_, then drives the tab through views_ and looks at
// calls, the job list or the view log. The members refer to one another by address, so their order
// of declaration matters: they are destroyed from the last to the first.
class Tab3Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings need their columns before start() hands them to the tab, which builds its
        // table from them.
        settings_.stm_createJobListColumnWidth();
        window_ = views_.window("Status", ui::WindowKind::Normal, windowListener_);
    }

    // The display list from these printer jobs (and spooler jobs), and the tab set up over it.
    void start(std::vector<ScriptedPrinter::Job> table, int32_t jobControl = kSecure,
               std::vector<STM_SpoolJobData> spool = {})
    {
        // The table must be filled before stm_checkJobInfo, which reads the scripted printer to
        // build the job list that the tab then shows.
        printer_.table = std::move(table);
        jobs_.stm_setInformation(4, STM_DocInfoModel{true, 0}, &printer_, jobControl, false, statora_test::kMyHost,
                                 statora_test::kMyUser, statora_test::kMyOS, "Q", {});
        jobs_.stm_checkJobInfo(0, spool, 0, 0, 0);
        tab_ = std::make_unique<STM_Tab3View>(views_, strings_, nullptr, *window_);
        // operations_ goes in twice, as the job operations and as the notifier. That is what puts
        // printer calls and window notices into one sequence.
        tab_->stm_setTab3Information(false, jobs_, operations_, worker_, operations_, settings_, jobControl, "Q");
    }

    // Everything asked of the worker so far done and answered.
    void drainWorker()
    {
        bool drained = false;
        // The worker takes its tasks one after another, so when this empty task has answered,
        // whatever was queued before it has been done and answered too. It shows that a second
        // click queued nothing.
        worker_.run<bool>([](const ui::CancelFlag&) { return true; }, [&](bool) { drained = true; });
        loop_.runUntil([&] { return drained; });
    }
    // The main loop turned until the tab has told its window of n updates.
    void waitForUpdates(size_t n)
    {
        loop_.runUntil([&] { return operations_.updates() >= n; });
    }

    bool logged(const std::string& line) const
    {
        // Wants the whole line, anywhere in the log, whereas lastLineWith() takes a part and gives
        // the latest match.
        const auto& lines = views_.lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::string lastLineWith(std::string_view part) const { return statora_test::lastLineWith(views_, part); }

    test_support::TempRoot root_;
    test_support::RecordingViews views_;
    platform::locale::LocalizedStrings strings_;
    WindowListener windowListener_;
    std::unique_ptr<ui::Window> window_;
    ScriptedPrinter printer_;
    STM_CheckJobInfo jobs_;
    STM_Plist settings_;
    Operations operations_;
    statora_test::SimulatedLoop loop_;
    std::unique_ptr<STM_Tab3View> tab_;
    // Destroyed first: its answers call the tab.
    ui::SerialWorker worker_{loop_.loop};
};

TEST(Tab3Pictures, StatusPicturesAndColumnIdentifiers)
{
    struct Case {
        int16_t status;
        bool now;
        const char* picture;
    };
    // Only for status 2 do the cases try both values of the flag, and there it changes the
    // picture. Statuses 0 and 7 give an empty name rather than a default picture.
    for (const Case& c : {Case{1, false, "JobWaiting"}, Case{2, true, "JobNowPrinting"}, Case{2, false, "JobPrinting"},
                          Case{3, false, "JobComplete"}, Case{4, false, "JobDelete"}, Case{6, false, "JobDelete"},
                          Case{5, false, "JobHeld"}, Case{10, false, "JobSpooling"}, Case{11, false, "JobSpooling"},
                          Case{0, false, ""}, Case{7, true, ""}}) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(STM_Tab3View::stm_getJobStatusIconName(c.status, c.now), c.picture);
    }
    // The six columns must map to identifiers and back without loss. Beyond them, index 6 gives an
    // empty identifier and an unknown identifier gives -1.
    for (int index = 0; index < 6; ++index) {
        EXPECT_EQ(STM_Tab3View::stm_IndexOfIdentifier(STM_Tab3View::stm_identifier(index)), index);
    }
    EXPECT_EQ(STM_Tab3View::stm_identifier(6), "");
    EXPECT_EQ(STM_Tab3View::stm_IndexOfIdentifier("iOther"), -1);
}

TEST_F(Tab3Test, OrderZeroShowsTheLastEntryFirst)
{
    start({{.number = 1}, {.number = 2}, {.number = 3}});
    EXPECT_EQ(settings_.stm_JobListOrder(), 0);
    // With order 0 the rows run backwards through the list: of three jobs, row 0 is index 2. After
    // the click the order is 1 and row 0 is index 0.
    EXPECT_EQ(tab_->listIndex(0), 2);
    EXPECT_NE(lastLineWith("rows").find("doc3"), std::string::npos) << views_.text();
    // Both names stand in the same logged line, so the smaller position is the upper row.
    EXPECT_LT(lastLineWith("rows").find("doc3"), lastLineWith("rows").find("doc1"));
    views_.click("JobOrder");
    EXPECT_EQ(settings_.stm_JobListOrder(), 1);
    // Sorting needs no printer, so the notice is there as soon as the click returns and no wait is
    // needed.
    EXPECT_EQ(operations_.calls, std::vector<std::string>{"notified_jobsort"});
    EXPECT_EQ(tab_->listIndex(0), 0);
}

TEST_F(Tab3Test, AnotherUsersJobIsGreyAndCannotBeTouched)
{
    start({{.number = 1, .state = 4, .host = "elsewhere", .user = "you", .os = "x"}, {.number = 2, .state = 4}});
    // Order 0 puts job 2 into row 0 and the other user's job 1 into row 1, so the dimmed style
    // comes second although that job was listed first.
    EXPECT_EQ(lastLineWith("row styles"), "table JobList: row styles [JobHeld; JobHeld dimmed]") << views_.text();
    views_.selectRows("JobList", {1});
    EXPECT_NE(lastLineWith("CancelJob: enabled").find("off"), std::string::npos) << views_.text();
    EXPECT_NE(lastLineWith("PrintJob: enabled").find("off"), std::string::npos);
    views_.selectRows("JobList", {0});
    EXPECT_NE(lastLineWith("CancelJob: enabled").find("on"), std::string::npos);
}

TEST_F(Tab3Test, WithoutStoredJobsThereIsNoPrintButton)
{
    // The same job with the kJobControlReserve bit left out. The button is hidden, not just
    // disabled.
    start({{.number = 1}}, kJobControlSNMP | kJobControlSpooler);
    EXPECT_TRUE(logged("button PrintJob: hidden on")) << views_.text();
}

TEST_F(Tab3Test, HiddenAndShownColumnsFollowTheSettings)
{
    start({{.number = 1}});
    EXPECT_NE(lastLineWith("columns").find("iComputerName"), std::string::npos) << views_.text();
    // Column 4 is iComputerName and column 5 is iJobType. Changing the settings does not touch the
    // table by itself; the tab applies them in stm_upDateSTMStatus.
    settings_.stm_setShowColumn(4, 0);
    settings_.stm_setShowColumn(5, 1);
    tab_->stm_upDateSTMStatus();
    const std::string columns = lastLineWith("columns");
    EXPECT_EQ(columns.find("iComputerName"), std::string::npos) << columns;
    EXPECT_NE(columns.find("ColumnTitle_5=iJobType"), std::string::npos) << columns;
    EXPECT_EQ(columns.find("sortable"), std::string::npos);
    // Moved and sized columns are stored.
    views_.moveColumns("JobList", {"iStatusIcon", "iJobType", "iDocumentName", "iJobStatus", "iUser"});
    views_.resizeColumn("JobList", "iUser", 150);
    // Copies the table's present layout into the settings. iJobType (column 5) was moved to place
    // 1, which pushed iDocumentName (column 1) to place 2, and iUser (column 3) was made 150 wide.
    tab_->stm_setJobListColumnWidth();
    EXPECT_EQ(settings_.stm_ColumnIndex(5), 1);
    EXPECT_EQ(settings_.stm_ColumnIndex(1), 2);
    EXPECT_EQ(settings_.stm_ColumnWidth(3), 150.0F);
}

TEST_F(Tab3Test, CancellingASpoolerJobFallsBackToThePrinter)
{
    std::vector<STM_SpoolJobData> spool(1);
    // Larger than 65535, so a job number cut to 16 bits would be logged as 4464 instead of 70000.
    spool[0].stm_setCupsJobId(70000);
    start({}, kSecure, spool);
    views_.selectRows("JobList", {0});
    // Both ways of cancelling are made to fail: the spooler's answer sends the tab on to the
    // printer, and the printer's -1 brings up the error sheet.
    operations_.spoolResult = 0x406;
    operations_.cancelResult = -1;
    views_.answerAlert("JobError", 0);
    views_.click("CancelJob");
    // Nothing is marked before the worker answers.
    EXPECT_EQ(jobs_.stm_JobListJobStatus(0), kJobSpooled);
    waitForUpdates(1);
    // The printer is asked for job 0 because this entry came from the spooler alone and has no
    // printer job number.
    EXPECT_EQ(operations_.calls, (std::vector<std::string>{"spool cancel 70000", "cancel 0", "notified_update"}));
    EXPECT_EQ(jobs_.stm_JobListJobStatus(0), kJobSpooled);
    EXPECT_NE(views_.text().find("JobError"), std::string::npos) << views_.text();

    // Without clearing, waitForUpdates(1) would return at once on the first round's notice.
    operations_.calls.clear();
    operations_.spoolResult = 0;
    views_.click("CancelJob");
    waitForUpdates(1);
    // A spooler that accepts the cancel ends the matter; the printer is not asked.
    EXPECT_EQ(operations_.calls, (std::vector<std::string>{"spool cancel 70000", "notified_update"}));
    EXPECT_EQ(jobs_.stm_JobListJobStatus(0), kJobSpoolCancelled);
    EXPECT_FALSE(operations_.ioOnMainThread);
}

TEST_F(Tab3Test, CancellingAPrinterJob)
{
    start({{.number = 8, .state = 5, .reasons = 0x1000}});
    views_.selectRows("JobList", {0});
    // A second click while the cancel is on its way asks nothing more.
    views_.click("CancelJob");
    views_.click("CancelJob");
    waitForUpdates(1);
    // The first answer alone would not show that the second click was ignored. A second cancel
    // still in the queue would be logged by the time this returns.
    drainWorker();
    EXPECT_EQ(operations_.calls, (std::vector<std::string>{"cancel 8", "notified_update"}));
    EXPECT_EQ(jobs_.stm_JobListJobStatus(0), kJobCancelling);
    EXPECT_FALSE(operations_.ioOnMainThread);
}

// The list is rebuilt while the cancel is on its way: the answer marks the
// same job, now in another row.
TEST_F(Tab3Test, ACancelsAnswerFindsItsJobInTheRebuiltList)
{
    start({{.number = 8, .state = 5, .reasons = 0x1000}});
    views_.selectRows("JobList", {0});
    views_.click("CancelJob");
    // Job 7 goes in front, so job 8 moves from index 0 to index 1. The main loop is not turned
    // between the click and the rebuild, so the cancel's answer is handled only after the list has
    // changed.
    printer_.table.insert(printer_.table.begin(), {.number = 7});
    std::vector<STM_SpoolJobData> none;
    jobs_.stm_checkJobInfo(0, none, 0, 0, 0);
    ASSERT_EQ(jobs_.stm_JobListJobNo(1), 8);
    waitForUpdates(1);
    EXPECT_EQ(jobs_.stm_JobListJobStatus(1), kJobCancelling);
    // An answer that marked the row remembered from the click would have hit job 7, which must
    // still be waiting.
    EXPECT_EQ(jobs_.stm_JobListJobStatus(0), kJobWaiting);
}

// A failed cancel of a printer job shows the error sheet and marks nothing.
TEST_F(Tab3Test, AFailedCancelShowsTheErrorSheet)
{
    start({{.number = 8, .state = 5, .reasons = 0x1000}});
    operations_.cancelResult = -1;
    views_.selectRows("JobList", {0});
    // The reply is laid down before the click, because the sheet comes up while waitForUpdates
    // turns the loop.
    views_.answerAlert("JobError", 0);
    views_.click("CancelJob");
    waitForUpdates(1);
    EXPECT_NE(views_.text().find("JobError"), std::string::npos) << views_.text();
    // The job keeps the status it had before the click; only a successful cancel changes it to
    // kJobCancelling.
    EXPECT_EQ(jobs_.stm_JobListJobStatus(0), kJobPrinting);
}

TEST_F(Tab3Test, AHeldVerifyJobProposesOneCopyLess)
{
    start({{.number = 9, .state = 4, .id = "v", .holdKind = 4}});
    ASSERT_EQ(jobs_.stm_JobListJobType(0), kJobTypeStoredPrinter);
    ASSERT_EQ(jobs_.stm_JobListTrueStatus(0), kJobHeld);
    views_.selectRows("JobList", {0});
    // The expectations below run only if the sheet opens, so the flag is what proves that it did.
    bool shown = false;
    views_.whileModal("PrintSheet", [&] {
        shown = true;
        // The printer reports 3 copies and the sheet offers 3 - 1 = 2.
        EXPECT_EQ(lastLineWith("PrintCopies: text"), "field PrintCopies: text 2") << views_.text();
        views_.type("PrintCopies", "999");
        // 999 is the most the stepper reaches; one more step up leaves it there.
        views_.step("PrintStepper", 1);
        EXPECT_NE(lastLineWith("PrintCopies: text").find("999"), std::string::npos) << views_.text();
        views_.click("PrintCancel");
    });
    // A second click while the copies are read asks nothing more.
    views_.click("PrintJob");
    views_.click("PrintJob");
    loop_.runUntil([&] { return shown; });
    drainWorker();
    // Only the copies were read; a cancelled sheet sends nothing.
    EXPECT_EQ(operations_.calls, (std::vector<std::string>{"copies 9 3 0 0"}));
}

TEST_F(Tab3Test, PrintingAStoredJobSendsItsControlsInOrder)
{
    start({{.number = 12, .state = 4, .id = "s", .userID = "u1"}});
    // A stored job: the user ID marks it.
    ASSERT_EQ(jobs_.stm_JobListJobType(0), kJobTypeStored) << jobs_.stm_JobListJobType(0);
    // The printer names job 13 as the one made from stored job 12, so the later steps must go to
    // 13.
    operations_.relatedJob = 13;
    views_.selectRows("JobList", {0});
    // Zero copies is not accepted: OK brings the sheet up again with 1, which the second block
    // below finds. The copies are not read again for it, as the single read in the expected calls
    // shows.
    views_.whileModal("PrintSheet", [&] {
        views_.type("PrintCopies", "0");
        views_.click("PrintOK");
    });
    views_.whileModal("PrintSheet", [&] {
        EXPECT_EQ(lastLineWith("PrintCopies: text"), "field PrintCopies: text 1");
        views_.type("PrintCopies", "5");
        views_.click("PrintOK");
    });
    views_.click("PrintJob");
    waitForUpdates(1);
    // Job 12's copies are read (3), then job 12 gets control 40. The related job is looked up
    // without a log line and gives 13. The 5 copies are written to job 13 with set 1 and index 12,
    // the stored job, and must come before job 13's own control 4.
    EXPECT_EQ(operations_.calls, (std::vector<std::string>{"copies 12 3 0 0", "control 12 40", "copies 13 5 1 12",
                                                           "control 13 4", "notified_update"}));
    EXPECT_FALSE(operations_.ioOnMainThread);
    // The new record follows job 13, the copy that prints, not the stored job 12 the user
    // selected.
    ASSERT_EQ(jobs_.stm_DocInfoList().size(), 1u);
    EXPECT_EQ(jobs_.stm_DocInfoList()[0].stm_JobNo(), 13);
    EXPECT_EQ(jobs_.stm_DocInfoList()[0].stm_VerifyFlag(), kDocCopyJob);
}

TEST_F(Tab3Test, TheDisplaySheetStoresItsChoicesOnOK)
{
    start({{.number = 1}});
    // The clicks in the sheet are only choices until OK. Then column 4 goes off, column 5 goes on,
    // DispMyJob becomes display mode 1, and the settings are written once.
    views_.whileModal("DisplaySheet", [&] {
        views_.click("DispComputer");
        views_.click("DispJobType");
        views_.choose("DispJobs", "DispMyJob");
        views_.click("DispOK");
    });
    views_.click("DisplaySettings");
    EXPECT_EQ(settings_.stm_ShowColumn(4), 0);
    EXPECT_EQ(settings_.stm_ShowColumn(5), 1);
    EXPECT_EQ(settings_.stm_DisplayMode(), 1);
    EXPECT_EQ(operations_.calls, std::vector<std::string>{"stm_writePlist_notify"});

    // The same click would switch column 4 back on. Cancel drops it, so the column stays 0 and no
    // second write is announced.
    views_.whileModal("DisplaySheet", [&] {
        views_.click("DispComputer");
        views_.click("DispCancel");
    });
    views_.click("DisplaySettings");
    EXPECT_EQ(settings_.stm_ShowColumn(4), 0);
    EXPECT_EQ(operations_.calls.size(), 1u);
}

}  // namespace
