// The older monitor's jobs on the whole printer road, in process on Qt's
// offscreen platform: a document printed with lp goes through the private
// scheduler, our filter and backend to the printer simulator, whose job
// table net-snmp's agent serves live beside it. The window's job view
// lists the job while the printer prints it, and its end gives one notice
// that counts the sheets.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "jobs_road.h"
#include "monitor/older/stm_application.h"
#include "monitor/older/stm_status_window.h"
#include "own_resources.h"
#include "platform/printcore/printer.h"
#include "ui_qt_testing/window_harness.h"

namespace {

using namespace statora3;
using ui_qt_testing::application;
using ui_qt_testing::turnUntil;

constexpr int16_t kModel = 179;
constexpr const char* kQueue = "c7900";
constexpr const char* kPage = "0 0 1 rg 72 600 200 120 re f";

class OlderJobsRoad : public jobs_road::JobsRoadTest {
protected:
    void TearDown() override
    {
        application_.reset();
        JobsRoadTest::TearDown();
    }

    // The queue's window as `Statora3 -P queue` opens it, once it shows the
    // printer ready.
    STM_OlderStatusWindow* open()
    {
        addQueue(kQueue, kModel);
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
        return seen + " ), " + std::to_string(jobs.stm_NoticesCount()) + " notices; " + printerJobs();
    }

    statora3_test::OwnResources resources_{root_};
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
    ASSERT_TRUE(printHeld(kQueue, pdf_files::onePage(kPage)));
    EXPECT_EQ(table_.jobs()[0].pages, 1u);

    STM_CheckJobInfo& shown = window->views().shownJobs();
    ASSERT_TRUE(time_.turnWithTime(
        "the job printing in the job view", window->controller().worker(), [&] { return shownAs(shown, kJobPrinting); },
        [&] { return jobsSeen(*window); }));
    EXPECT_EQ(shown.stm_NoticesCount(), 0);

    table_.setHolding(false);
    ASSERT_TRUE(time_.turnWithTime(
        "the job completed in the job view", window->controller().worker(),
        [&] { return shownAs(shown, kJobCompleted); }, [&] { return jobsSeen(*window); }));
    EXPECT_TRUE(table_.published());
}

// Its end gives one notice.
TEST_F(OlderJobsRoad, AJobPrintedWithLpEndsInOneNotice)
{
    STM_OlderStatusWindow* window = open();
    ASSERT_NE(window, nullptr);
    // Notices at a job's end are the user's choice, off by default.
    window->stm_PlistClass()->stm_setNoticeJobEnd(1);
    ASSERT_TRUE(printHeld(kQueue, pdf_files::onePage(kPage)));
    table_.setHolding(false);

    // The notice window stands ready from the start; it shows once the
    // job's end is known.
    STM_CheckJobInfo& shown = window->views().shownJobs();
    ASSERT_TRUE(time_.turnWithTime(
        "the job's notice", window->controller().worker(),
        [&] { return shown.stm_NoticesCount() == 1 && window->views().endJobWindowVisible(); },
        [&] { return jobsSeen(*window); }));
    EXPECT_EQ(window->views().noticeWindowCount(), 1u);
    // The sheets come from the printer's count of the job.
    ASSERT_EQ(shown.stm_DocInfoList().size(), 1u);
    EXPECT_EQ(shown.stm_DocInfoList()[0]->stm_Succeeded(), 1);
}

// A two-page job's notice counts the two sheets the printer gave out.
TEST_F(OlderJobsRoad, ATwoPageJobsNoticeCountsTwoSheets)
{
    STM_OlderStatusWindow* window = open();
    ASSERT_NE(window, nullptr);
    window->stm_PlistClass()->stm_setNoticeJobEnd(1);
    ASSERT_TRUE(printHeld(kQueue, pdf_files::samePages(2, kPage)));
    EXPECT_EQ(table_.jobs()[0].pages, 2u);
    table_.setHolding(false);

    STM_CheckJobInfo& shown = window->views().shownJobs();
    ASSERT_TRUE(time_.turnWithTime(
        "the job's notice", window->controller().worker(),
        [&] { return shown.stm_NoticesCount() == 1 && window->views().endJobWindowVisible(); },
        [&] { return jobsSeen(*window); }));
    ASSERT_EQ(shown.stm_DocInfoList().size(), 1u);
    EXPECT_EQ(shown.stm_DocInfoList()[0]->stm_Succeeded(), 2);
}

}  // namespace
