// The jobs tab, its two sheets and the end-of-job notice in both
// arrangements over the Qt views on the offscreen platform, each compared
// with its reviewed picture in screenshots/; after a reviewed change, rerun
// with VORNA_UPDATE_GOLDEN=1 to write them anew.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/launch_params.h"
#include "monitor/app/stm_end_job_window.h"
#include "monitor/app/stm_tab3_view.h"
#include "platform/ui/serial_worker.h"
#include "scripted_printer.h"
#include "statora_test_util.h"
#include "test_support/temp_root.h"
#include "ui_qt_testing/window_harness.h"

namespace {

using namespace statora;
using statora_test::ScriptedPrinter;
using ui_qt_testing::application;
namespace ui = platform::ui;

// One mask goes to the job list, the tab and the document information, so all three are set up for
// the same kinds of job control.
constexpr int32_t kJobControl = kJobControlSNMP | kJobControlSpooler | kJobControlReserve;

// The text of a .strings table. Its values are drawn in the compared pictures, so changing a label
// here also changes what the screenshots must show.
const char kStrings[] =
    "\"ColumnTitle_1\" = \"Document\";\n\"ColumnTitle_2\" = \"Status\";\n\"ColumnTitle_3\" = \"User\";\n"
    "\"ColumnTitle_4\" = \"Computer\";\n\"ColumnTitle_5\" = \"Job type\";\n\"STRN_129_1\" = \"Waiting\";\n"
    "\"STRN_129_2\" = \"Printing\";\n\"STRN_129_5\" = \"Held\";\n\"STRN_131_1\" = \"Normal\";\n"
    "\"STRN_131_2\" = \"Stored job\";\n\"CancelJob\" = \"Cancel Job\";\n\"PrintJob\" = \"Print...\";\n"
    "\"Refresh\" = \"Refresh\";\n\"DisplaySettings\" = \"Display...\";\n\"DispDocument\" = \"Document name\";\n"
    "\"DispStatus\" = \"Status\";\n\"DispUser\" = \"User\";\n\"DispComputer\" = \"Computer\";\n"
    "\"DispJobType\" = \"Job type\";\n\"DispReserve\" = \"Stored jobs only\";\n\"DispAllJob\" = \"All jobs\";\n"
    "\"DispMyJob\" = \"My jobs\";\n\"OK\" = \"OK\";\n\"Cancel\" = \"Cancel\";\n\"TEXT_9040\" = \"sheets\";\n"
    "\"TEXT_9041\" = \"None\";\n\"TEXT_9042\" = \"The job has ended.\";\n\"%d %@\" = \"%d %@\";\n\"EndJobUser\" = "
    "\"User\";\n"
    "\"EndJobJobName\" = \"Document\";\n\"EndJobSheet\" = \"Sheets\";\n\"EndJobHostName\" = \"Computer\";\n"
    "\"EndJobJobType\" = \"Job type\";\n\"EndJobNotices\" = \"Notices\";\n\"Close\" = \"Close\";\n"
    "\"Previous\" = \"Previous\";\n\"JobOrder\" = \"Order\";\n";

// The tab and the notice window need a notifier. These tests judge only pictures, so whatever is
// sent is dropped.
class NoNotices : public STM_Notifier {
    void stm_notify(std::string_view) override {}
};

// Ignores the request to close; the fixture itself hides the window in TearDown.
class StatusWindow : public ui::Window::Listener {
    void windowShouldClose(ui::Window&) override {}
};

// Member order is part of the fixture. Members are destroyed from last to first, so the tab goes
// before its window, and both go before the jobs, settings and strings they were given.
class JobsQt : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loaded first, because the job list and the tab both take the strings below.
        strings_ = statora_test::statoraStrings(root_, kStrings);
        // ThePrintSheet selects its job by row index, so adding or reordering entries can move the
        // job it needs, besides changing the pictures.
        printer_.table = {{.number = 3, .state = 5, .reasons = 0x1000},
                          {.number = 4, .host = "elsewhere", .user = "someone", .os = "x"},
                          {.number = 5, .state = 4, .id = "s", .userID = "u5"}};
        jobs_.stm_setInformation(4, STM_DocInfoModel{true, 0}, &printer_, kJobControl, false, statora_test::kMyHost,
                                 statora_test::kMyUser, statora_test::kMyOS, "Q", strings_);
        // With no spooler jobs passed in, the rows come from the scripted printer's table alone.
        std::vector<STM_SpoolJobData> none;
        jobs_.stm_checkJobInfo(0, none, 0, 0, 0);
        // Column widths and sort order are fixed before the tab receives the settings, so that the
        // picture does not depend on saved preferences.
        settings_.stm_createJobListColumnWidth();
        settings_.stm_setJobListOrder(1);
        window_ = application().views().window("Status", ui::WindowKind::Normal, listener_);
        tab_ = std::make_unique<STM_Tab3View>(application().views(), strings_, nullptr, *window_);
        tab_->stm_setTab3Information(false, jobs_, operations_, worker_, notices_, settings_, kJobControl, "Q");
        window_->setContent(tab_->stm_view());
        window_->show();
        ui_qt_testing::settle();
    }
    // Runs before the members are destroyed, so events caused by hiding the window still find the
    // tab and its data alive.
    void TearDown() override
    {
        window_->hide();
        ui_qt_testing::settle();
    }

    static std::string pinned(const std::string& name) { return std::string(VORNA_STATORA_SCREENSHOTS) + "/" + name; }

    // Compares the sheet while it runs, then presses the button.
    void whileSheet(const std::string& sheet, const std::string& picture, const std::string& button)
    {
        // Queued rather than run at once, because the sheet is not open yet. The strings are
        // captured by copy, since the arguments may be temporaries that are gone when the loop
        // runs this.
        application().loop().post([=] {
            ui_qt_testing::settle();
            ui::Element* shown = ui_qt_testing::findView(sheet);
            ASSERT_NE(shown, nullptr);
            // The comparison returns an empty string on a match. EXPECT lets a mismatch go on to
            // the click, so the sheet is still dismissed.
            EXPECT_EQ(ui_qt_testing::compareScreenshot(*shown, pinned(picture)), "");
            ASSERT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView(sheet, button)));
        });
    }

    test_support::TempRoot root_;
    platform::locale::LocalizedStrings strings_;
    ScriptedPrinter printer_;
    STM_CheckJobInfo jobs_;
    STM_Plist settings_;
    // No connection is opened on it here. It must be declared before operations_, which is
    // constructed from it.
    STM_SNMPControl unconnected_;
    STM_DirectJobOperations operations_{unconnected_};
    NoNotices notices_;
    StatusWindow listener_;
    std::unique_ptr<ui::Window> window_;
    std::unique_ptr<STM_Tab3View> tab_;
    // Destroyed first: its answers call the tab.
    ui::SerialWorker worker_{application().loop()};
};

TEST_F(JobsQt, TheJobsTab)
{
    EXPECT_EQ(ui_qt_testing::compareScreenshot(*window_, pinned("jobs-tab.png")), "");
}

TEST_F(JobsQt, TheDisplaySheet)
{
    // Queued before the sheet opens, so that the check can run from the loop while the sheet is
    // up.
    whileSheet("DisplaySheet", "display-sheet.png", "DispCancel");
    tab_->stm_SetJobList();
}

TEST_F(JobsQt, ThePrintSheet)
{
    // The held stored job.
    auto* table = dynamic_cast<ui::TableView*>(ui_qt_testing::findView("Status", "JobList"));
    // Null if the element is missing or is not a table.
    ASSERT_NE(table, nullptr);
    table->setSelection({2});
    // The sheet shows once the worker has read the job's copies.
    tab_->stm_SetPrint();
    // Waits for the answer without running it, so the check queued next lies behind it. The settle
    // that follows runs both.
    ASSERT_TRUE(application().loop().waitForWork(10000)) << "the worker did not answer";
    whileSheet("PrintSheet", "print-sheet.png", "PrintCancel");
    ui_qt_testing::settle();
}

TEST_F(JobsQt, TheNoticeInBothArrangements)
{
    // 1 shows the notice through stm_showEndJobWindow, 0 through stm_showOldEndJobWindow, which
    // also needs the entry's list ID.
    for (const int16_t indication : {int16_t{1}, int16_t{0}}) {
        SCOPED_TRACE(indication);
        STM_DocInfo docs;
        docs.stm_initDocInfo("Q", 4, kJobControl, statora_test::kMyHost, statora_test::kMyUser, {true, indication},
                             nullptr);
        DocInformation stored{};
        stored.jobID = 41;
        std::strcpy(stored.documentName, "Quarterly report.pdf");
        stored.jobType = 1;
        // The entry goes through the document file and is read back, so the queue name must match
        // the one given to stm_initDocInfo.
        ASSERT_EQ(writeDocInformationXML("Q", -1, &stored), 0);
        ASSERT_EQ(docs.stm_ReadDocInfoFile(false), 0);
        // The entry is marked as pending before the list for the notice is created from it.
        docs.stm_setLastIndex(docs.stm_DocInfoList()[0].stm_ListID(), kDocNoticePending);
        docs.stm_CreateDocIifoList();
        STM_EndJobWindow notice(application().views(), strings_, nullptr);
        notice.stm_CreateWindow(false, indication, notices_, docs);
        if (indication != 0) {
            notice.stm_showEndJobWindow("Office");
        } else {
            notice.stm_showOldEndJobWindow(docs.stm_DocInfoList()[0].stm_ListID(), "Office");
        }
        ui_qt_testing::settle();
        EXPECT_EQ(ui_qt_testing::compareScreenshot(
                      *notice.stm_isWindow(), pinned(indication != 0 ? "notice-one-window.png" : "notice-per-job.png")),
                  "");
        // Hidden and settled while docs and the notice still exist; both end with this pass of the
        // loop.
        notice.stm_isWindow()->hide();
        ui_qt_testing::settle();
    }
}

}  // namespace
