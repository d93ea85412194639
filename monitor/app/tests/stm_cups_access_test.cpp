// Spooler jobs at a private scheduler: held jobs on two queues carrying the
// driver's options, listed for one queue and cancelled.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <cups/ipp.h>

#include "common/os_version.h"
#include "monitor/app/stm_cups_access.h"
#include "monitor/app/stm_tab3_view.h"
#include "nibble_text.h"
#include "platform/ui/serial_worker.h"
#include "simulated_loop.h"
#include "tab_updates.h"
#include "test_support/cupsd.h"
#include "test_support/harness_rule.h"
#include "test_support/recording_views.h"
#include "test_support/temp_root.h"

namespace {

using statora::STM_CupsAccess;
using statora::STM_SpoolJobData;
using statora::STM_SpoolJobInfo;

using statora_test::nibbles;

// The two lookups agree on the job- names but not on the driver's own: a Klxpage name has a class
// only in the newer one, a com.vorna name only in the older one.
TEST(STM_CupsAccess, OptionNamesAreClassifiedByTheirTable)
{
    struct Case {
        const char* name;
        int32_t newer;
        int32_t older;
    };
    // The near misses pin down how a name is matched: "job" gets the class of "job-name", while
    // "job-i" and "job-name-x" get 0, as do the empty and the null name.
    const Case cases[] = {
        {"job-id", 10000, 10000},
        {"job-i", 0, 0},
        {"job", 10003, 10003},
        {"job-name", 10003, 10003},
        {"job-name-x", 0, 0},
        {"KlxpageMachineName", 10001, 0},
        {"KlxpageReserveJobMode", 10004, 0},
        {"KlxpageReserveJob", 10004, 0},
        {"KlxpageLongPrinterName", 11000, 0},
        {"com.vorna.laser.setting.LongPrinterName", 0, 11000},
        {"com.vorna.laser.setting.ReserveJob", 0, 10004},
        {"com.vorna.laser.setting.PasswordPrint", 0, 10010},
        {"", 0, 0},
        {nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name != nullptr ? c.name : "NULL");
        EXPECT_EQ(STM_CupsAccess::stm_needsOption2(c.name), c.newer);
        EXPECT_EQ(STM_CupsAccess::stm_needsOption(c.name), c.older);
    }
}

TEST(STM_CupsAccess, JobFieldsAreCutAndTyped)
{
    STM_SpoolJobData job;
    // The status of a job nobody has set one for; the jobs listed from the scheduler below show it
    // too.
    EXPECT_EQ(job.stm_getJobStatus(), 10);
    job.stm_setHostName(std::string(70, 'h').c_str());
    // The host field keeps 63 bytes, so 70 letters lose the last seven.
    EXPECT_EQ(std::string(job.stm_getHostName()), std::string(63, 'h'));
    job.stm_setDocumentName(std::string(300, 'd').c_str());
    EXPECT_EQ(std::strlen(job.stm_getDocumentName()), 255u);
    // A two-byte character is not split.
    job.stm_setUserName((std::string(62, 'u') + "\xC3\xA9").c_str());
    // 62 letters and the two bytes of the character make 64, one more than fits. Cutting at 63
    // would keep half the character, so the whole character goes and 62 bytes stay.
    EXPECT_EQ(std::strlen(job.stm_getUserName()), 62u);
    // The type is not the number in the text: "3" gives 2 and "4" gives 5. Texts without a type of
    // their own, here "0" and "x", give 1.
    const std::pair<const char*, int16_t> types[] = {{"1", 3}, {"2", 4}, {"3", 2}, {"4", 5}, {"0", 1}, {"x", 1}};
    for (const auto& [text, type] : types) {
        job.stm_setJobType(text);
        EXPECT_EQ(job.stm_getJobType(), type) << text;
    }
}

// Gives each test its own scheduler with two queues. The cached OS version is dropped before and
// after, so that a version one test sets in its root does not carry over into the next.
class SpoolerJobs : public ::testing::Test {
protected:
    SpoolerJobs() { kernova::resetOSVersionCache(); }
    ~SpoolerJobs() override { kernova::resetOSVersionCache(); }

    void SetUp() override
    {
        if (!cupsd_.running()) {
            VORNA_SKIP_OR_FAIL("cupsd cannot run here: " << cupsd_.error());
        }
        for (const char* queue : {"Office", "Other"}) {
            // A fatal failure in SetUp keeps the test body from running, so the tests can rely on
            // both queues.
            ASSERT_TRUE(cupsd_.addQueue(queue)) << cupsd_.error();
        }
        root_.writeFile("/job.txt", "text\n");
    }

    // Submits a held job; its id.
    int submit(const std::string& queue, const std::string& title, const std::vector<std::string>& options)
    {
        // A held job is not printed until it is released, so it stays in the queue for the listing
        // to find.
        const int job = cupsd_.submitHeld(queue, title, options, root_.path("/job.txt"));
        // This does not end the test, and the id is returned even when it is bad; callers that
        // depend on the job check it again with ASSERT_GT.
        EXPECT_GT(job, 0) << cupsd_.error();
        return job;
    }

    test_support::TempRoot root_;
    test_support::Cupsd cupsd_;
};

TEST_F(SpoolerJobs, OnlyThisQueuesPrintJobsAreListedWithDecodedNames)
{
    const std::string host70(70, 'm');
    // Of the five jobs submitted here, the listing for Office must return two. One of the others
    // is on the other queue, one is titled "Supplies Levels" and one has no title.
    const int mine = submit("Office", "Report",
                            {"KlxpageLongPrinterName=Office", "KlxpageMachineName=" + nibbles("host-a"),
                             "KlxpageUserName=" + nibbles("alice"), "KlxpageReserveJobMode=1",
                             "KlxpageReserveJobSwitch=1", "KlxpagePasswordUserName=" + nibbles("bob"),
                             "KlxpagePasswordJobName=" + nibbles("secret"), "KlxpagePasswordPrint=1"});
    const int longHost = submit("Office", "Long", {"KlxpageLongPrinterName=Office", "KlxpageMachineName=" + host70});
    submit("Other", "Elsewhere", {"KlxpageLongPrinterName=Other"});
    submit("Office", "Supplies Levels", {"KlxpageLongPrinterName=Office"});
    submit("Office", "", {"KlxpageLongPrinterName=Office"});
    ASSERT_GT(mine, 0);

    STM_SpoolJobInfo info;
    // Success is not one fixed value: a result below kListingFailed counts as a listing that
    // worked.
    EXPECT_LT(info.stm_MakeSpoolJobList("Office"), statora::kListingFailed);
    const std::vector<STM_SpoolJobData>& jobs = info.stm_getSpoolJobList();
    ASSERT_EQ(jobs.size(), 2u);
    const STM_SpoolJobData& job = jobs[0];
    EXPECT_EQ(job.stm_getCupsJobId(), mine);
    EXPECT_STREQ(job.stm_getDocumentName(), "Report");
    EXPECT_STREQ(job.stm_getHostName(), "host-a");
    EXPECT_STREQ(job.stm_getUserName(), "alice");
    // An option value of 1 comes out as type 3, the mapping checked in the field test above.
    EXPECT_EQ(job.stm_getJobType(), 3);
    EXPECT_EQ(job.stm_getIsReserveJob(), 1);
    EXPECT_EQ(job.stm_getIsPasswordJob(), 1);
    EXPECT_STREQ(job.stm_getReserveUserName(), "bob");
    EXPECT_STREQ(job.stm_getReserveJobName(), "secret");
    EXPECT_EQ(job.stm_getJobStatus(), 10);
    EXPECT_EQ(jobs[1].stm_getCupsJobId(), longHost);
    // Not nibble text: decoded as it comes, within the field.
    EXPECT_LE(std::strlen(jobs[1].stm_getHostName()), 63u);

    STM_SpoolJobInfo all;
    EXPECT_LT(all.stm_MakeSpoolJobList(nullptr), statora::kListingFailed);
    // Without a queue name the job on Other joins the two from Office, which makes three; the
    // supplies job and the untitled one are still left out.
    EXPECT_EQ(all.stm_getSpoolJobList().size(), 3u);
}

TEST_F(SpoolerJobs, CancellingRemovesTheJobAndAVanishedIdIsAnError)
{
    const int job = submit("Office", "Report", {"KlxpageLongPrinterName=Office"});
    ASSERT_GT(job, 0);
    EXPECT_EQ(STM_CupsAccess::stm_spoolJobCancelWithCupsJobid(job, "Office"), 0);
    STM_SpoolJobInfo info;
    info.stm_MakeSpoolJobList("Office");
    EXPECT_TRUE(info.stm_getSpoolJobList().empty());
    // A second cancel of the same job gives the same error as 99999, an id this scheduler never
    // gave out, so the result does not tell a job already gone from one that never existed.
    EXPECT_EQ(STM_CupsAccess::stm_spoolJobCancelWithCupsJobid(job, "Office"), IPP_STATUS_ERROR_NOT_FOUND);
    EXPECT_EQ(STM_CupsAccess::stm_spoolJobCancelWithCupsJobid(99999, "Office"), IPP_STATUS_ERROR_NOT_FOUND);
}

TEST_F(SpoolerJobs, BeforeTenFiveTheOlderNamesAreRead)
{
    root_.setOSVersion("10.4.11");
    // The version may have been cached while the fixture was set up, so it has to be dropped again
    // after the change for the listing to see 10.4.11.
    kernova::resetOSVersionCache();
    // The user name is given under both names with different values, so reading "carol" and not
    // "x" proves that the older name was used.
    const int job = submit("Office", "Report",
                           {"com.vorna.laser.setting.LongPrinterName=Office",
                            "com.vorna.laser.setting.UserName=" + nibbles("carol"), "KlxpageUserName=" + nibbles("x")});
    ASSERT_GT(job, 0);
    STM_SpoolJobInfo info;
    EXPECT_LT(info.stm_MakeSpoolJobList("Office"), statora::kListingFailed);
    ASSERT_EQ(info.stm_getSpoolJobList().size(), 1u);
    EXPECT_STREQ(info.stm_getSpoolJobList()[0].stm_getUserName(), "carol");
}

}  // namespace

namespace {

using namespace statora;

class StatusWindow : public platform::ui::Window::Listener {
    void windowShouldClose(platform::ui::Window&) override {}
};

// The jobs tab cancels a spooler job at the scheduler; one the scheduler
// does not know, and no printer to ask, ends in the error sheet.
TEST_F(SpoolerJobs, TheTabCancelsASpoolerJobAtTheScheduler)
{
    const int job = submit("Office", "Report", {"KlxpageLongPrinterName=Office"});
    ASSERT_GT(job, 0);
    STM_SpoolJobInfo spooler;
    ASSERT_LT(spooler.stm_MakeSpoolJobList("Office"), kListingFailed);
    std::vector<STM_SpoolJobData> spool = spooler.stm_getSpoolJobList();
    // A job that exists only in this vector: the tab can show and select it, but the scheduler has
    // no such id to cancel.
    STM_SpoolJobData unknown;
    unknown.stm_setCupsJobId(99999);
    spool.push_back(unknown);

    constexpr int32_t kJobControl = kJobControlSNMP | kJobControlSpooler;
    STM_SNMPControl printer;  // not connected
    STM_CheckJobInfo jobs;
    jobs.stm_setInformation(4, STM_DocInfoModel{}, &printer, kJobControl, false, "h", "me", "os", "Office", {});
    // The list takes the jobs out of spool, which is empty afterwards; from here on the two jobs
    // are looked up in jobs, the real one at row 0 and the unknown one at row 1.
    jobs.stm_checkJobInfo(0, spool, 0, 0, 0);
    ASSERT_EQ(jobs.stm_JobListCount(), 2);

    test_support::RecordingViews views;
    StatusWindow listener;
    auto window = views.window("Status", platform::ui::WindowKind::Normal, listener);
    STM_Plist settings;
    settings.stm_setJobListOrder(1);
    STM_DirectJobOperations operations(printer);
    statora_test::TabUpdates updates;
    const platform::locale::LocalizedStrings strings;
    statora_test::SimulatedLoop loop;
    STM_Tab3View tab(views, strings, nullptr, *window);
    // Declared after the loop it posts to and after the tab and operations it serves, so it is
    // destroyed before them.
    platform::ui::SerialWorker worker(loop.loop);
    tab.stm_setTab3Information(false, jobs, operations, worker, updates, settings, kJobControl, "Office");

    views.selectRows("JobList", {0});
    views.click("CancelJob");
    // The worker's answer reaches the tab only when the loop runs, so the status is checked after
    // the update has come, not straight after the click.
    loop.runUntil([&] { return updates.count == 1; });
    EXPECT_EQ(jobs.stm_JobListJobStatus(0), kJobSpoolCancelled);
    // The earlier listing is a snapshot, so it is made again to see the cancel at the scheduler.
    // The real job was the only one there, hence the empty list.
    spooler.stm_MakeSpoolJobList("Office");
    EXPECT_TRUE(spooler.stm_getSpoolJobList().empty());

    views.selectRows("JobList", {1});
    // Set before the click, so that the answer is ready when the error sheet opens.
    views.answerAlert("JobError", 0);
    views.click("CancelJob");
    // The count runs on from the first cancel, so 2 means one more update: a failed cancel reports
    // one as well.
    loop.runUntil([&] { return updates.count == 2; });
    EXPECT_EQ(jobs.stm_JobListJobStatus(1), kJobSpooled);
    EXPECT_NE(views.text().find("JobError"), std::string::npos) << views.text();
}

}  // namespace
