// Statora's jobs on the whole printer road, in process on Qt's offscreen
// platform: a page printed with lp goes through the private scheduler, our
// filter and backend to the printer simulator, whose job table net-snmp's
// agent serves live beside it, reached through the I/O framework's SNMP
// pass-through. The jobs tab lists the job while the printer prints it, and
// its end opens the end-of-job notice; a job the printer stores is printed
// or cancelled from the tab.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "job_mib_snmpd.h"
#include "jobs_road.h"
#include "monitor/app/stm_application.h"
#include "platform/ui/table_view.h"
#include "statora_road_app.h"
#include "test_support/preferred_languages.h"
#include "ui_qt_testing/window_harness.h"

namespace {

using namespace statora;
using ui_qt_testing::application;
using ui_qt_testing::turnUntil;

constexpr int16_t kModel = 197;
constexpr const char* kQueue = "c6100";
constexpr const char* kPage = "0 0 1 rg 72 600 200 120 re f";

class StatoraJobsRoad : public jobs_road::JobsRoadTest {
protected:
    void SetUp() override
    {
        JobsRoadTest::SetUp();
        languages_.set({"en"});
    }
    void TearDown() override
    {
        app_.end();
        JobsRoadTest::TearDown();
    }

    // The queue's details window as the program opens it for the user, once
    // it shows the printer's status.
    STM_Window* open()
    {
        addQueue(kQueue, kModel);
        STM_Window* window = app_.load(root_) ? app_.open(kQueue) : nullptr;
        const bool shown =
            window != nullptr &&
            turnUntil(
                "the printer's status",
                [&] { return window->statusRead() && !window->stm_StmComErrpOrNoStatus(); },
                [&] { return printer_.describe(); });
        EXPECT_TRUE(shown);
        window_ = shown ? window : nullptr;
        return window_;
    }

    // Waits for done while time passes for the open window (its polls).
    ::testing::AssertionResult turnPolling(std::string_view what, const std::function<bool()>& done,
                                           const std::function<std::string()>& lastSeen)
    {
        return time_.turnWithTime(what, window_->controller()->stm_worker(), done, lastSeen);
    }

    // The jobs tab's table.
    static platform::ui::TableView* jobTable()
    {
        return dynamic_cast<platform::ui::TableView*>(ui_qt_testing::findView("details", "JobList"));
    }

    // Whether the tab's only row shows the job status of the code.
    bool onlyRowShows(int status) const
    {
        const platform::ui::TableView* table = jobTable();
        if (table == nullptr || table->rowCount() != 1) {
            return false;
        }
        const std::vector<std::string> cells = ui_qt_testing::rowTexts(*table, 0);
        return std::find(cells.begin(), cells.end(), app_.strings().lookup("STRN_129_" + std::to_string(status))) !=
               cells.end();
    }

    // A job stored at the printer, once the jobs tab shows it held.
    ::testing::AssertionResult storedJobShownHeld()
    {
        table_.setStoring(true);
        if (::testing::AssertionResult printed = printHeld(kQueue, pdf_files::onePage(kPage)); !printed) {
            return printed;
        }
        platform::ui::Element* tabs = ui_qt_testing::findView("details", "tabs");
        if (tabs == nullptr || !ui_qt_testing::choose(*tabs, app_.strings().lookup("Job Infomation"))) {
            return ::testing::AssertionFailure() << "no jobs tab";
        }
        return turnPolling(
            "the stored job held in the jobs tab", [&] { return onlyRowShows(kJobHeld); }, [&] { return jobsSeen(); });
    }

    // Selects the only row and presses the tab's button, as the user does;
    // a reload between the two clears the selection, so it is tried again.
    ::testing::AssertionResult pressForTheJob(std::string_view button)
    {
        std::string step;
        return turnUntil(
            std::string("the ") + std::string(button) + " button taken",
            [&] {
                platform::ui::Element* pressed = ui_qt_testing::findView("details", button);
                step = jobTable() == nullptr || !ui_qt_testing::clickRow(*jobTable(), 0) ? "no row clicked"
                       : pressed == nullptr || !ui_qt_testing::click(*pressed)           ? "the button not taken"
                                                                                         : "";
                return step.empty();
            },
            [&] { return step + "; " + jobsSeen(); });
    }

    // The Sets the agent logged, for failure messages.
    std::string setsSeen() const
    {
        std::string seen = "Sets:";
        for (const std::string& set : agent_.loggedSets()) {
            seen += "\n  " + set;
        }
        return seen;
    }

    std::string jobsSeen() const
    {
        const platform::ui::TableView* table = jobTable();
        std::string seen = table == nullptr ? "no job table" : std::to_string(table->rowCount()) + " rows";
        if (table != nullptr && table->rowCount() > 0) {
            for (const std::string& cell : ui_qt_testing::rowTexts(*table, 0)) {
                seen += " [" + cell + "]";
            }
        }
        seen += ui_qt_testing::findView("EndJob") != nullptr ? ", a notice; " : ", no notice; ";
        return seen + printerJobs();
    }

    test_support::PreferredLanguages languages_{root_};
    statora_test::StatoraRoadApp app_;
    STM_Window* window_ = nullptr;
};

// The printer holds the job on its engine after the last byte came: the
// jobs tab lists it and no notice is open.
TEST_F(StatoraJobsRoad, AJobPrintedWithLpIsListedWhilePrinting)
{
    STM_Window* window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(printHeld(kQueue, pdf_files::onePage(kPage)));

    ASSERT_TRUE(turnPolling(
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
    ASSERT_TRUE(printHeld(kQueue, pdf_files::onePage(kPage)));
    table_.setHolding(false);
    ASSERT_TRUE(turnPolling(
        "the end-of-job notice", [] { return ui_qt_testing::findView("EndJob") != nullptr; },
        [&] { return jobsSeen(); }));
}

// A two-page job's notice says the two sheets the printer gave out.
TEST_F(StatoraJobsRoad, ATwoPageJobsNoticeSaysTwoSheets)
{
    STM_Window* window = open();
    ASSERT_NE(window, nullptr);
    window->stm_PlistClass()->stm_setNoticeJobEnd(1);
    ASSERT_TRUE(printHeld(kQueue, pdf_files::samePages(2, kPage)));
    table_.setHolding(false);
    ASSERT_TRUE(turnPolling(
        "the end-of-job notice", [] { return ui_qt_testing::findView("EndJob") != nullptr; },
        [&] { return jobsSeen(); }));
    const platform::ui::Element* sheets = ui_qt_testing::findView("EndJob", "TextSheet");
    ASSERT_NE(sheets, nullptr);
    EXPECT_EQ(ui_qt_testing::labelText(*sheets), "2 " + app_.strings().lookup("TEXT_9040"));
}

// A job stored at the printer is listed held; the tab's print sheet sends
// its copies and the print control, and the printer prints it.
TEST_F(StatoraJobsRoad, AStoredJobIsPrintedFromTheJobsTab)
{
    STM_Window* window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(storedJobShownHeld());
    const uint32_t number = table_.jobs()[0].number;

    ui_qt_testing::whenShown("PrintSheet", [] {
        platform::ui::Element* ok = ui_qt_testing::findView("PrintSheet", "PrintOK");
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ui_qt_testing::click(*ok));
    });
    ASSERT_TRUE(pressForTheJob("PrintJob"));
    ASSERT_TRUE(turnPolling(
        "the printer to print the job",
        [&] {
            table_.followControl();
            return table_.jobs()[0].printed;
        },
        [&] { return jobsSeen() + "\n" + setsSeen(); }));
    // One copy, then the print control.
    const std::vector<std::string> sets = agent_.loggedSets();
    const std::string copies = snmp_test::dotted(snmp_test::privateOid({1, 5, 7, 1, 1, 3, 1, number, 403, 1}));
    const std::string print = snmp_test::dotted(snmp_test::controlOid(3, number));
    const auto copiesSet = std::find(sets.begin(), sets.end(), copies + " integer 1");
    EXPECT_LT(copiesSet, std::find(sets.begin(), sets.end(), print + " integer 4")) << setsSeen();

    EXPECT_TRUE(turnPolling(
        "the job completed in the jobs tab", [&] { return onlyRowShows(kJobCompleted); }, [&] { return jobsSeen(); }));
}

// The tab's cancel of a job stored at the printer reaches the printer,
// which cancels it.
TEST_F(StatoraJobsRoad, AStoredJobIsCancelledFromTheJobsTab)
{
    STM_Window* window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(storedJobShownHeld());

    ASSERT_TRUE(pressForTheJob("CancelJob"));
    ASSERT_TRUE(turnPolling(
        "the printer to cancel the job",
        [&] {
            table_.followControl();
            return table_.jobs()[0].cancelled;
        },
        [&] { return jobsSeen() + "\n" + setsSeen(); }));
    EXPECT_TRUE(turnPolling(
        "the job cancelled in the jobs tab", [&] { return onlyRowShows(kJobCancelled); }, [&] { return jobsSeen(); }));
    EXPECT_FALSE(table_.jobs()[0].printed);
}

}  // namespace
