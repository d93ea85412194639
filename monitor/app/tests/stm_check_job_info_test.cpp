// The job list over scripted job ticks: a printer whose job table the test
// changes between ticks, spooler jobs and the document records of the
// common store.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/launch_params.h"
#include "monitor/app/stm_check_job_info.h"
#include "scripted_printer.h"
#include "statora_test_util.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora;
using statora_test::ScriptedPrinter;

constexpr char kHost[] = "myhost";
constexpr char kOS[] = "Linux";
constexpr char kUser[] = "me";
constexpr int32_t kAll = kJobControlSNMP | kJobControlSpooler | kJobControlReserve;

STM_SpoolJobData spoolJob(int32_t cupsJob)
{
    STM_SpoolJobData job;
    job.stm_setCupsJobId(cupsJob);
    job.stm_setDocumentName(("spool" + std::to_string(cupsJob)).c_str());
    return job;
}

class CheckJobInfoTest : public ::testing::Test {
protected:
    void start(int32_t jobControl = kAll)
    {
        jobs_.stm_setInformation(4, STM_DocInfoModel{true, 0}, &printer_, jobControl, false, kHost, kUser, kOS, "Q",
                                 statora_test::statoraStrings(root_, "\"TEXT_9041\" = \"Unknown\";\n"));
    }

    // One job tick with these spooler jobs.
    void tick(std::vector<STM_SpoolJobData> spool = {}, int16_t displayMode = 0, int16_t reserveMode = 0,
              int32_t refresh = 0)
    {
        jobs_.stm_checkJobInfo(refresh, spool, 1, displayMode, reserveMode);
        EXPECT_TRUE(spool.empty());
    }

    // The display list as "<printer job>/<cups job>:<status>".
    std::vector<std::string> shown() const
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < jobs_.stm_JobListCount(); ++i) {
            out.push_back(std::to_string(jobs_.stm_JobListJobNo(i)) + "/" +
                          std::to_string(jobs_.stm_JobListcupsJobid(i)) + ":" +
                          std::to_string(jobs_.stm_JobListJobStatus(i)));
        }
        return out;
    }

    test_support::TempRoot root_;
    ScriptedPrinter printer_;
    STM_CheckJobInfo jobs_;
};

using Shown = std::vector<std::string>;

TEST_F(CheckJobInfoTest, PrinterStatesMapToStatusCodes)
{
    start();
    struct Case {
        bool jobMib;
        int16_t state;
        uint32_t reasons;
        uint32_t flags;
        int16_t status;
    };
    for (const Case& c :
         {Case{true, 5, 0x1000, 0, 2}, Case{true, 5, 0, 0, 1}, Case{true, 3, 0, 0, 1}, Case{true, 9, 0, 0, 3},
          Case{true, 6, 0, 0, 4}, Case{true, 7, 0, 0, 4}, Case{true, 8, 0, 0, 4}, Case{true, 4, 0, 0, 5},
          Case{true, 9, 0, 1, 6}, Case{true, 2, 0, 0, 0}, Case{false, 0, 0, 1, 1}, Case{false, 1, 0, 0, 2},
          Case{false, 4, 0, 0, 3}, Case{false, 20, 0, 0, 4}, Case{false, 36, 0, 0, 4}, Case{false, 512, 0, 0, 4},
          Case{false, 128, 0, 0, 5}, Case{false, 2, 0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.jobMib) + " state " + std::to_string(c.state));
        STM_CheckJobInfo jobs;
        jobs.stm_setInformation(4, STM_DocInfoModel{c.jobMib, 0}, nullptr, kAll, false, kHost, kUser, kOS, "Q", {});
        SNMPJobList record{};
        record.JobStatus = c.state;
        record.JobStatusReasons1 = c.reasons;
        record.JobAttr2Value = c.flags;
        EXPECT_EQ(jobs.stm_JobStatusSnmpToSTM(record), c.status);
    }
}

TEST_F(CheckJobInfoTest, TheSpoolerJobHandsOverToThePrinterJobBySubmissionID)
{
    start();
    DocInformation record{};
    record.jobMonitoring = 1;
    record.jobID = 41;
    std::strcpy(record.documentName, "letter");
    record.jobType = 1;
    std::strcpy(record.submissionID, "SUB-41");
    ASSERT_EQ(writeDocInformationXML("Q", -1, &record), 0);
    ASSERT_EQ(jobs_.stm_ReadDocInfoFile(false), 0);

    tick({spoolJob(41)});
    EXPECT_EQ(shown(), (Shown{"0/41:10"}));
    EXPECT_TRUE(jobs_.stm_JobListIsMyJob(0));
    EXPECT_STREQ(jobs_.stm_JobListDocumentName(0), "spool41");

    // The printer has it; the scheduler still lists it for a while.
    printer_.table = {{.number = 9, .state = 5, .reasons = 0x1000, .id = "SUB-41"}};
    printer_.numbers["SUB-41"] = 9;
    tick({spoolJob(41)});
    EXPECT_EQ(shown(), (Shown{"9/-1:2"}));
    EXPECT_TRUE(jobs_.stm_JobListIsPrinting(0));
    ASSERT_EQ(jobs_.stm_DocInfoList().size(), 1u);
    EXPECT_EQ(jobs_.stm_DocInfoList()[0].stm_LastStatus(), kDocListed);

    // Completed with 2 sheets: one notice.
    printer_.table[0].state = 9;
    printer_.table[0].reasons = 0;
    tick();
    EXPECT_EQ(shown(), (Shown{"9/-1:3"}));
    EXPECT_EQ(jobs_.stm_NoticesCount(), 1);
    EXPECT_EQ(jobs_.stm_DocInfoList()[0].stm_Succeeded(), 2);
}

TEST_F(CheckJobInfoTest, ADisplayModeChangeRebuildsTheDisplayList)
{
    start(kJobControlSNMP | kJobControlSpooler);
    printer_.table = {{.number = 1, .host = "other", .user = "you", .os = "x"}, {.number = 2}};
    tick();
    EXPECT_EQ(shown(), (Shown{"1/-1:1", "2/-1:1"}));
    EXPECT_FALSE(jobs_.stm_JobListIsMyJob(0));
    // Nothing changed at the printer, nothing read again: own jobs only.
    tick({}, 1, 0, 1);
    EXPECT_EQ(shown(), (Shown{"2/-1:1"}));
}

TEST_F(CheckJobInfoTest, BothSourcesEmptyEmptyTheDisplayButKeepTheJobs)
{
    start(kJobControlSNMP);
    printer_.table = {{.number = 1}, {.number = 2, .state = 4}};
    tick();
    ASSERT_EQ(shown().size(), 2u);
    const std::vector<ScriptedPrinter::Job> before = printer_.table;
    printer_.table.clear();
    tick();
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(jobs_.stm_JobList().size(), 2u);
    // The jobs come back with their source. Without the spooler bit a
    // vanished job stays listed, but is not shown.
    printer_.table = {before[1]};
    tick();
    EXPECT_EQ(jobs_.stm_JobList().size(), 2u);
    EXPECT_EQ(shown(), (Shown{"2/-1:5"}));
}

TEST_F(CheckJobInfoTest, WithTheSpoolerBitVanishedPrinterJobsGo)
{
    start();
    printer_.table = {{.number = 1}, {.number = 2}};
    tick({spoolJob(50)});
    EXPECT_EQ(shown(), (Shown{"1/-1:1", "2/-1:1", "0/50:10"}));
    printer_.table = {{.number = 2}};
    tick({spoolJob(50)});
    EXPECT_EQ(shown(), (Shown{"2/-1:1", "0/50:10"}));
    // The spooler job left the scheduler.
    tick();
    EXPECT_EQ(shown(), (Shown{"2/-1:1"}));
}

TEST_F(CheckJobInfoTest, OnlyTheFirstPrintingJobIsFlagged)
{
    start();
    printer_.table = {{.number = 1, .state = 5, .reasons = 0x1000}, {.number = 2, .state = 5, .reasons = 0x1000}};
    tick();
    EXPECT_TRUE(jobs_.stm_JobListIsPrinting(0));
    EXPECT_FALSE(jobs_.stm_JobListIsPrinting(1));
}

TEST_F(CheckJobInfoTest, AStoredJobThatPrintedStaysListedAsHeld)
{
    start();
    printer_.table = {{.number = 3, .state = 9, .id = "x", .holdKind = 4}};
    tick({}, 0, 1);
    ASSERT_EQ(shown(), (Shown{"3/-1:5"}));
    EXPECT_EQ(jobs_.stm_JobListJobType(0), kJobTypeStoredPrinter);
    EXPECT_EQ(jobs_.stm_JobListTrueStatus(0), 3);
    // Another tick keeps it so.
    tick({}, 0, 1);
    EXPECT_EQ(shown(), (Shown{"3/-1:5"}));
    EXPECT_EQ(jobs_.stm_JobListTrueStatus(0), 3);
}

TEST_F(CheckJobInfoTest, AJobWithoutHostIsReadAgainEachTick)
{
    start();
    printer_.table = {{.number = 4, .host = ""}, {.number = 5}};
    tick();
    tick();
    tick();
    EXPECT_EQ(printer_.detailReads[4], 3);
    EXPECT_EQ(printer_.detailReads[5], 1);
    EXPECT_STREQ(jobs_.stm_JobListComputerName(0), "Unknown");
}

TEST_F(CheckJobInfoTest, TheTabsStatusSurvivesUntilTheJobChanges)
{
    start();
    printer_.table = {{.number = 6, .state = 5}};
    tick();
    jobs_.stm_setJobListJobStatus(0, kJobCancelling);
    tick();
    EXPECT_EQ(jobs_.stm_JobListJobStatus(0), kJobCancelling);
    printer_.table[0].state = 7;
    tick();
    EXPECT_EQ(jobs_.stm_JobListJobStatus(0), kJobCancelled);
    // Out of range reads an empty job.
    EXPECT_EQ(jobs_.stm_JobListcupsJobid(5), -1);
    EXPECT_STREQ(jobs_.stm_JobListDocumentName(-1), "");
}

// What the jobs tab shows is a copy: the list's next tick does not reach it,
// it asks no printer, and a job the tab marks is marked again in the list by
// its numbers, wherever the list has it.
TEST_F(CheckJobInfoTest, ADisplayCopyIsItsOwnAndItsMarksGoBackByJobNumber)
{
    start();
    printer_.table = {{.number = 6, .state = 5}, {.number = 7, .state = 5}};
    tick();
    auto copy = jobs_.stm_copyForDisplay();
    ASSERT_EQ(copy->stm_JobListCount(), 2);
    const int32_t seven = copy->stm_JobListJobNo(0) == 7 ? 0 : 1;
    copy->stm_setJobListJobStatus(seven, kJobCancelling);
    // The copy's lists share their jobs as the list's do.
    for (const auto& job : copy->stm_JobList()) {
        EXPECT_EQ(job->stm_STMJobStatus() == kJobCancelling, job->stm_JobNo() == 7);
    }
    for (int32_t i = 0; i < jobs_.stm_JobListCount(); ++i) {
        EXPECT_NE(jobs_.stm_JobListJobStatus(i), kJobCancelling);
    }
    STM_STMJobInfo read;
    EXPECT_EQ(copy->stm_GetOneJobInfo(6, read), kNoJobConnection);

    // The list's next tick changes its order; the mark finds job 7.
    printer_.table = {{.number = 7, .state = 5}, {.number = 8, .state = 5}};
    tick();
    jobs_.stm_applyEdits(copy->stm_takeEdits());
    EXPECT_TRUE(copy->stm_takeEdits().jobs.empty());
    for (int32_t i = 0; i < jobs_.stm_JobListCount(); ++i) {
        EXPECT_EQ(jobs_.stm_JobListJobStatus(i) == kJobCancelling, jobs_.stm_JobListJobNo(i) == 7);
    }
    EXPECT_EQ(copy->stm_JobListCount(), 2);

    // A mark made while a newer copy was on its way is made again to it and
    // still goes back.
    auto newer = jobs_.stm_copyForDisplay();
    copy->stm_setJobListJobStatus(seven, kJobCancelled);
    copy->stm_replaceWithCopy(std::move(newer));
    ASSERT_EQ(copy->stm_JobListCount(), 2);
    for (int32_t i = 0; i < copy->stm_JobListCount(); ++i) {
        EXPECT_EQ(copy->stm_JobListJobStatus(i) == kJobCancelled, copy->stm_JobListJobNo(i) == 7);
    }
    EXPECT_EQ(copy->stm_takeEdits().jobs.size(), 1u);
}

TEST_F(CheckJobInfoTest, WithoutJobControlNothingHappens)
{
    start(0);
    printer_.table = {{.number = 1}};
    std::vector<STM_SpoolJobData> spool = {spoolJob(3)};
    jobs_.stm_checkJobInfo(0, spool, 1, 0, 0);
    EXPECT_EQ(spool.size(), 1u);
    EXPECT_TRUE(jobs_.stm_JobList().empty());
    EXPECT_TRUE(printer_.detailReads.empty());
}

}  // namespace
